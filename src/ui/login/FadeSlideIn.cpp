/*
 * Plays a one-time entrance for a content widget. The first show starts the animation, each step
 * goes through setProgress(), and place() turns the progress and the holder's size into the
 * content's geometry. Resizes and layout requests call place() as well, so the content stays in
 * position when the holder changes midway.
 */
#include "ui/login/FadeSlideIn.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

FadeSlideIn::FadeSlideIn(QWidget *content, Placement placement, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_placement(placement)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_animation(new QVariantAnimation(this))
{
    m_content->setParent(this);
    m_content->show();
    m_opacity->setOpacity(0);
    m_content->setGraphicsEffect(m_opacity);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setProgress(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        setProgress(1);
        // Once in place the content paints without the effect.
        m_content->setGraphicsEffect(nullptr);
        // Removing the effect deleted it, so the pointer is cleared for setProgress() to test.
        m_opacity = nullptr;
    });
}

void FadeSlideIn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_animation->start();
    }
}

void FadeSlideIn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool FadeSlideIn::event(QEvent *event)
{
    // The content's size hint may have changed, which moves it when it is centred.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

void FadeSlideIn::setProgress(qreal t)
{
    m_progress = t;
    if (m_opacity)
        m_opacity->setOpacity(t);
    place();
}

void FadeSlideIn::place()
{
    // Runs from -100 at progress 0 through -50 at 0.5 to 0 at 1.
    const int offset = qRound(-(1.0 - m_progress) * kDistance);
    QRect r = rect();
    if (m_placement == Placement::CentreVertically) {
        const int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(r.width())
                                                     : qMax(m_content->sizeHint().height(), m_content->minimumHeight());
        r = QRect(0, (height() - h) / 2, width(), h);
    }
    m_content->setGeometry(r.translated(0, offset));
}

void FadeSlideIn::finishAnimation()
{
    m_started = true;
    if (m_animation->state() != QAbstractAnimation::Running) {
        if (m_progress >= 1)
            return;
        m_animation->start();
    }
    // Reaching the end makes the running animation emit finished, so the effect is removed as in a
    // normal run.
    m_animation->setCurrentTime(m_animation->duration());
}
