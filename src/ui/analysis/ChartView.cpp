/*
 * Runs one stored painting function against the widget, an image or an SVG generator. The target
 * rectangle is given in logical units in all three cases, so the function need not know where it
 * draws.
 */
#include "ui/analysis/ChartView.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

ChartView::ChartView(Paint paint, const QString &accessibleName, QWidget *parent)
    : QWidget(parent)
    , m_paint(std::move(paint))
{
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_paint(p, QRectF(rect()));
}

QImage ChartView::image(QSize size, qreal ratio) const
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in logical units: 960 by 540 at ratio 2 has 1920 by 1080 pixels.
    // Without it the drawing would fill only the top left quarter.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    m_paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QByteArray ChartView::png(QSize size, qreal ratio) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image(size, ratio).save(&buffer, "PNG");
    return bytes;
}

QByteArray ChartView::svg(QSize size, const QString &title) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setResolution(96);
    {
        // The inner block ends the painter before `bytes` is returned, because QSvgGenerator
        // writes its document to the device when painting ends.
        QPainter p(&generator);
        m_paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return bytes;
}
