#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// Holds one content widget and, the first time it is shown, fades it in
// while sliding it down into place from 100 logical pixels above (800 ms).
// The content either fills the holder or, as tall as it needs, stands in its
// vertical centre at full width.
class FadeSlideIn final : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Fill, CentreVertically };

    static constexpr int kDurationMs = 800;
    static constexpr qreal kDistance = 100;

    FadeSlideIn(QWidget *content, Placement placement, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // 0 before the first show, 1 once the content stands in place.
    qreal progress() const { return m_progress; }
    // Jumps to the end of the entrance (pictures of the finished screen).
    void finishAnimation();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    void setProgress(qreal t);

    QWidget *m_content;
    Placement m_placement;
    QGraphicsOpacityEffect *m_opacity;
    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    bool m_started = false;
};
