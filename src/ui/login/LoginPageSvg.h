#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

class QSvgRenderer;
class QVariantAnimation;

// The logo "assets/logo/logo.svg", scaled to fit `height` and centred. With a
// colour the whole logo is painted in that one colour where it is opaque.
// The first time it is shown it fades in while sliding down into place from
// 100 logical pixels above, over 800 ms.
class LoginPageSvg final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 800;
    static constexpr qreal kDistance = 100;

    explicit LoginPageSvg(qreal height, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    qreal logoHeight() const { return m_height; }
    void setLogoHeight(qreal height);
    std::optional<QColor> color() const { return m_color; }
    qreal progress() const { return m_progress; }
    // Jumps to the end of the entrance (pictures of the finished screen).
    void finishAnimation();

    // The logo as painted at the given height (no animation).
    QImage render(qreal height) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSizeF logoSize(qreal height) const;

    qreal m_height;
    std::optional<QColor> m_color;
    QSvgRenderer *m_renderer;
    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    bool m_started = false;
    mutable QImage m_cache;
};
