#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

// A chart on screen: draws itself with a painting function over its whole
// rectangle, and renders the same drawing to a PNG or an SVG of any size.
class ChartView final : public QWidget
{
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter &, const QRectF &)>;

    ChartView(Paint paint, const QString &accessibleName, QWidget *parent = nullptr);

    // The drawing at `size` logical pixels, `ratio` device pixels each.
    QImage image(QSize size, qreal ratio = 2.0) const;
    QByteArray png(QSize size, qreal ratio = 2.0) const;
    QByteArray svg(QSize size, const QString &title) const;

    QSize sizeHint() const override { return { 480, 280 }; }
    QSize minimumSizeHint() const override { return { 160, 140 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Paint m_paint;
};
