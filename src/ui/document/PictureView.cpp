/*
 * Shows one picture through three states, fed by the shared ImageLoader. A cached picture is taken
 * directly in the constructor; otherwise the view starts the loading movie, listens to the loader
 * and sends the request. The first answer for its address moves it to Loaded or Failed for good,
 * and paintEvent draws from the state, the movie and the opacity.
 */
#include "ui/document/PictureView.h"

#include "core/settings/DataFolder.h"
#include "ui/common/Icons.h"
#include "ui/document/ImageLoader.h"

#include <QMovie>
#include <QPainter>
#include <QVariantAnimation>

PictureView::PictureView(const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
{
    setObjectName(QStringLiteral("pictureView"));
    setAccessibleName(QStringLiteral("Şəkil"));
    ImageLoader &loader = ImageLoader::instance();
    if (loader.cached(url, &m_image)) {
        // A cached picture shows at once.
        m_opacity = 1;
        m_state = State::Loaded;
        // No stateChanged is sent on this path, so a creator has to read state() as well as
        // connect to the signal.
        return;
    }
    m_movie = new QMovie(DataFolder::file(QStringLiteral("image/loading.gif")), QByteArray(), this);
    connect(m_movie, &QMovie::frameChanged, this, [this] { QWidget::update(); });
    m_movie->start();
    connect(&loader, &ImageLoader::loaded, this, &PictureView::onLoaded);
    connect(&loader, &ImageLoader::failed, this, &PictureView::onFailed);
    loader.request(url);
}

void PictureView::setState(State state)
{
    m_state = state;
    // Cuts only the loader's connections to this view; those of the movie and the fade stay.
    disconnect(&ImageLoader::instance(), nullptr, this, nullptr);
    Q_EMIT stateChanged(state);
    QWidget::update();
}

void PictureView::onLoaded(const QString &url, const QImage &image)
{
    // The loader's signals reach all waiting views, whatever the address, so each picks out its
    // own.
    if (url != m_url || m_state != State::Loading)
        return;
    m_image = image;
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(300);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        QWidget::update();
    });
    // The movie keeps playing under the picture until the fade is over, then is freed.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_opacity = 1;
        if (m_movie) {
            m_movie->stop();
            m_movie->deleteLater();
            m_movie = nullptr;
        }
        QWidget::update();
    });
    m_fade->start();
    // Loaded is announced as the fade begins, while the opacity is still near 0.
    setState(State::Loaded);
}

void PictureView::onFailed(const QString &url)
{
    if (url != m_url || m_state != State::Loading)
        return;
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
        m_movie = nullptr;
    }
    setAccessibleName(QStringLiteral("Şəkil yüklənmədi"));
    setToolTip(QStringLiteral("Şəkil yüklənmədi"));
    setState(State::Failed);
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    if (m_movie && m_opacity < 1) {
        const QPixmap frame = m_movie->currentPixmap();
        if (!frame.isNull()) {
            // A 128 by 64 frame in a 200 by 200 view is drawn at 64 by 32; smaller frames are
            // scaled up to the same limit.
            const QSize s = frame.size().scaled(r.size().boundedTo(QSize(64, 64)), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(QPoint(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), s), frame);
        }
    }
    if (m_state == State::Failed) {
        // A clear mark: grey box, broken-picture icon and a short text.
        p.fillRect(r, QColor(0xEE, 0xEE, 0xEE));
        // A 60 by 40 view gets an icon of 20; the result stays between 12 and 48.
        const int icon = qMax(12, qMin(48, qMin(r.width(), r.height()) / 2));
        p.setFont(Icons::font(icon));
        p.setPen(QColor(0x75, 0x75, 0x75));
        p.drawText(r, Qt::AlignCenter, Icons::text(Icons::BrokenImage));
        return;
    }
    if (!m_image.isNull() && m_opacity > 0) {
        p.setOpacity(m_opacity);
        const QSize s = m_image.size().scaled(r.size(), Qt::KeepAspectRatio);
        // QRect::center rounds down for even sizes, which the + 1 makes up for: in a view 100 wide
        // the centre is 49, and 49 - 50 + 1 starts a picture of full width at 0.
        p.drawImage(QRect(QPoint(r.center().x() - s.width() / 2 + 1, r.center().y() - s.height() / 2 + 1), s),
                    m_image);
    }
}
