/*
 * Draws an SVG logo at a chosen height and plays a one-time entrance when the widget is first
 * shown. The animation moves a progress value from 0 to 1 and asks for a repaint at each step;
 * paintEvent() turns that value into opacity and a vertical offset. logoSize() is the one place
 * that derives the width from a height, and sizeHint(), render() and paintEvent() all rely on it.
 */
#include "ui/login/LoginPageSvg.h"

#include "core/settings/DataFolder.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

namespace {
QString logoPath()
{
    return DataFolder::file(QStringLiteral("logo/logo.svg"));
}
} // namespace

LoginPageSvg::LoginPageSvg(qreal height, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_color(color)
    , m_renderer(new QSvgRenderer(logoPath(), this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("loginPageSvg"));
    setAccessibleName(QStringLiteral("Loqo"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Rounded up so that a fractional height is not cut off: 52.3 gives a widget 53 pixels high,
    // with the logo centred in it.
    setFixedHeight(qCeil(height));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

void LoginPageSvg::setLogoHeight(qreal height)
{
    if (qFuzzyCompare(height, m_height))
        return;
    m_height = height;
    setFixedHeight(qCeil(height));
    m_cache = QImage();
    updateGeometry();
    update();
}

QSizeF LoginPageSvg::logoSize(qreal height) const
{
    // A picture that did not load counts as 1×1, which gives a square of the asked height.
    // Otherwise the proportions are kept: 200×50 at height 40 becomes 160×40.
    const QSizeF natural = m_renderer->isValid() ? QSizeF(m_renderer->defaultSize()) : QSizeF(1, 1);
    if (natural.isEmpty() || height <= 0)
        return {};
    return QSizeF(natural.width() * height / natural.height(), height);
}

QSize LoginPageSvg::sizeHint() const
{
    return logoSize(m_height).toSize();
}

QImage LoginPageSvg::render(qreal height) const
{
    const QSizeF s = logoSize(height);
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels but painted in logical units: 160×40 at a ratio of 2 makes 320×80
    // pixels. An empty size gives a null image, which cannot be painted on.
    QImage image((s * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    m_renderer->render(&p, QRectF(QPointF(0, 0), s));
    if (m_color) {
        // One colour wherever the picture is opaque, keeping its coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), s), *m_color);
    }
    return image;
}

void LoginPageSvg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag stays set when the widget is hidden, so showing it again does not replay the
    // entrance.
    if (!m_started) {
        m_started = true;
        m_animation->start();
    }
}

void LoginPageSvg::paintEvent(QPaintEvent *)
{
    // Fit the available box: the given height, or less when the width is short.
    qreal h = m_height;
    const QSizeF full = logoSize(h);
    // Too narrow a widget lowers the height in proportion: a 160×40 logo in a width of 80 is drawn
    // 20 high.
    if (full.width() > width() && full.width() > 0)
        h = h * width() / full.width();
    const QSizeF s = logoSize(h);
    if (s.isEmpty())
        return;
    if (m_cache.isNull() || m_cache.deviceIndependentSize() != s)
        m_cache = render(h);
    QPainter p(this);
    p.setOpacity(m_progress);
    // At progress 0.25 the logo sits 75 pixels above its resting place; at 1 the offset is gone.
    const QPointF topLeft((width() - s.width()) / 2, (height() - s.height()) / 2 - (1.0 - m_progress) * kDistance);
    p.drawImage(topLeft, m_cache);
}

void LoginPageSvg::finishAnimation()
{
    // Also set here so that a first show after this call does not start the entrance from the
    // beginning.
    m_started = true;
    m_animation->stop();
    m_progress = 1;
    update();
}
