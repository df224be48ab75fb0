/*
 * Builds a band outline with a curved lower edge and logs each size it is given.
 */
#include "ui/login/MyClipper.h"

#include "core/log/Console.h"

#include <QLocale>

QString MyClipper::formatLength(qreal value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Exponents, "inf" and "nan" contain an 'e' or 'n' and stay as they are; 400 becomes "400.0".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

QPainterPath MyClipper::getClip(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    Console::line(QStringLiteral("clipper w ") + formatLength(w));
    Console::line(QStringLiteral("clipper h ") + formatLength(h));
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, h - 80);
    // The curve gets halfway to its control point: for h = 300 the sides end at 220 and the middle
    // reaches 260.
    path.quadTo(w / 2, h, w, h - 80);
    path.lineTo(w, 0);
    path.closeSubpath();
    return path;
}
