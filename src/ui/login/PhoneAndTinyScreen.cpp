/*
 * Shows the sign-in form over an animated picture that covers the widget and is then darkened.
 * Each new movie frame requests a repaint, and paintEvent() layers white, the frame and the shade
 * in that order. The movie pauses while the screen is hidden, and the form's lengths follow the
 * window size on every resize.
 */
#include "ui/login/PhoneAndTinyScreen.h"

#include "core/settings/DataFolder.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/login/FadeSlideIn.h"
#include "ui/login/LoginPageForm.h"

#include <QMovie>
#include <QPainter>
#include <QVBoxLayout>

PhoneAndTinyScreen::PhoneAndTinyScreen(QWidget *parent)
    : QWidget(parent)
    , m_movie(new QMovie(DataFolder::file(QStringLiteral("image/backround.gif")), QByteArray(), this))
    , m_form(new LoginPageForm(0, 0, 0, 0, 0))
    , m_slide(new FadeSlideIn(m_form, FadeSlideIn::Placement::CentreVertically))
{
    setObjectName(QStringLiteral("phoneAndTinyScreen"));
    // Holds because paintEvent() first fills the whole rectangle with opaque white, even when
    // there is no frame yet.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slide);
    // The form was built with zero lengths and needs real ones before it is first laid out.
    updateSizes();
}

void PhoneAndTinyScreen::updateSizes()
{
    const QSizeF win = ResponsiveLayout::windowSize(this);
    // The order is button height, button width, then left, right and top padding. A 400×800 window
    // gives 56, 360, 12, 12 and 32.
    m_form->setSizes({0.07 * win.height(), 0.9 * win.width(), 0.03 * win.width(), 0.03 * win.width(),
                      0.04 * win.height()});
}

void PhoneAndTinyScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSizes();
}

void PhoneAndTinyScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A paused movie goes on from the frame where it stopped; start() is for one that has not run
    // or has ended.
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

void PhoneAndTinyScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
}

void PhoneAndTinyScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QPixmap frame = m_movie->currentPixmap();
    if (!frame.isNull()) {
        // Cover the area, centred, not repeated.
        const QSizeF fs = frame.deviceIndependentSize();
        // The larger ratio leaves no edge bare: a 200×100 frame in a 400×800 widget is scaled by 8
        // to 1600×800, losing 600 on each side.
        const qreal scale = qMax(width() / fs.width(), height() / fs.height());
        const QSizeF drawn = fs * scale;
        const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, frame, QRectF(QPointF(0, 0), frame.size()));
    }
    QColor shade = AppConstantsColor::brandNavy();
    shade.setAlphaF(0.5);
    // Channels already darker than the navy keep their value, and brighter ones move halfway
    // towards it because of the 0.5 alpha.
    p.setCompositionMode(QPainter::CompositionMode_Darken);
    p.fillRect(rect(), shade);
}
