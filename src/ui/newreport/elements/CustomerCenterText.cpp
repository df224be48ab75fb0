/*
 * Sets up a word-wrapped bold label whose text is centred both ways, with 6 pixels of padding
 * above and below.
 */
#include "ui/newreport/elements/CustomerCenterText.h"

CustomerCenterText::CustomerCenterText(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("centerText"));
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setWordWrap(true);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setStyleSheet(QStringLiteral("color: white; padding: 6px 0;"));
}
