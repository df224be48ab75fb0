/*
 * Draws the logo from the data folder in one colour, at a height that follows the window. All
 * instances share one SVG renderer: relayout takes the aspect ratio from it to fix the widget's
 * size, and paintEvent renders it at that size into a pixmap that later paints reuse. Without a
 * readable logo the widget stays square and paints nothing.
 */
#include "ui/document/HeaderLeftLogo.h"

#include "core/settings/DataFolder.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Both statics are set on the first call, so a logo file added or replaced later shows only after
// a restart.
QSvgRenderer &renderer()
{
    static const QString logo = DataFolder::file(QStringLiteral("logo/logo.svg"));
    static QSvgRenderer r(QFile::exists(logo) ? logo : QString());
    return r;
}
} // namespace

HeaderLeftLogo::HeaderLeftLogo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerLeftLogo"));
    setAccessibleName(QStringLiteral("Loqo"));
    new WindowResizeHook(this, [this] { relayout(); });
    relayout();
}

void HeaderLeftLogo::relayout()
{
    const int h = qMax(1, qRound(ResponsiveLayout::windowSize(this).height() * 0.12));
    QSizeF svg = renderer().isValid() ? QSizeF(renderer().defaultSize()) : QSizeF(1, 1);
    if (svg.isEmpty())
        svg = QSizeF(1, 1);
    // With a window 1000 high h is 120, so a 200 by 100 logo becomes 240 by 120.
    const QSize size(qMax(1, qRound(h * svg.width() / svg.height())), h);
    // A resize that leaves the height alone ends here and starts no new layout pass.
    if (size != m_size) {
        m_size = size;
        setFixedSize(size);
        updateGeometry();
    }
}

QSize HeaderLeftLogo::sizeHint() const
{
    return m_size;
}

void HeaderLeftLogo::paintEvent(QPaintEvent *)
{
    if (!renderer().isValid())
        return;
    const qreal dpr = devicePixelRatioF();
    if (m_tinted.isNull() || m_tintedSize != size() || m_tintedDpr != dpr) {
        // Paint the logo into an image, then tint every painted pixel navy;
        // kept until the size or the pixel ratio changes.
        QImage img((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is moved into the pixmap.
            QPainter ip(&img);
            renderer().render(&ip, QRectF(QPointF(0, 0), QSizeF(size())));
            // SourceIn keeps the alpha already drawn and replaces the colour, so smooth edges stay
            // smooth.
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), AppConstantsColor::brandNavy());
        }
        m_tinted = QPixmap::fromImage(std::move(img));
        m_tintedSize = size();
        m_tintedDpr = dpr;
    }
    QPainter p(this);
    p.drawPixmap(QPointF(0, 0), m_tinted);
}
