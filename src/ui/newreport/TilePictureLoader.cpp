/*
 * Decodes pictures to box size on background threads and remembers the outcome by key. A request
 * is answered from the broken keys or the cache, or else starts a job; the job posts its image
 * back to the loader's thread, where deliver records it and emits finished so that callers ask
 * again. The cache and key sets have no lock, so requests and clearing belong on the loader's
 * thread.
 */
#include "ui/newreport/TilePictureLoader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>

namespace {
QImage decodeToFit(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Scaling while reading avoids holding the full image: 4000x3000 in a 200x200 box is read as
    // 200x150. Smaller pictures are not enlarged.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // The size read above ignores rotation. A 400x200 picture in a 200x100 box that is turned on
    // reading comes out as 100x200 and is reduced here to 50x100.
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
} // namespace

TilePictureLoader &TilePictureLoader::instance()
{
    static QPointer<TilePictureLoader> loader;
    if (!loader)
        loader = new TilePictureLoader(QCoreApplication::instance());
    return *loader;
}

TilePictureLoader::TilePictureLoader(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(2);
    m_cache.setMaxCost(64 * 1024 * 1024);
}

TilePictureLoader::~TilePictureLoader()
{
    // Drops jobs not yet started, so only the running ones are waited for.
    m_pool.clear();
    m_pool.waitForDone();
}

QString TilePictureLoader::keyFor(const QString &path, QSize box)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QStringLiteral("missing|") + path;
    // File size and modification time give a changed file a new key, so its old image is not
    // reused.
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(box.width())
        .arg(box.height());
}

TilePictureLoader::State TilePictureLoader::request(const QString &key, const QString &path, QSize box,
                                                    QImage *image)
{
    if (key.startsWith(QStringLiteral("missing|")) || m_broken.contains(key))
        return State::Broken;
    if (const QImage *cached = m_cache.object(key)) {
        if (image)
            *image = *cached;
        return State::Ready;
    }
    // Tiles asking for the same key share one decoding job.
    if (!m_pending.contains(key)) {
        m_pending.insert(key);
        // The destructor waits for running jobs, so `this` outlives every job;
        // a result posted to a loader deleted meanwhile is simply dropped.
        m_pool.start([this, key, path, box] {
            const QImage decoded = decodeToFit(path, box);
            QMetaObject::invokeMethod(this, [this, key, decoded] { deliver(key, decoded); }, Qt::QueuedConnection);
        });
    }
    return State::Loading;
}

void TilePictureLoader::deliver(const QString &key, const QImage &image)
{
    if (!m_pending.remove(key))
        return; // forgotten by clear() meanwhile: the picture is asked again when drawn
    // The outcome is stored before finished is emitted, because a directly connected slot calls
    // request at once.
    if (image.isNull())
        m_broken.insert(key);
    else
        m_cache.insert(key, new QImage(image), static_cast<int>(std::max<qsizetype>(1, image.sizeInBytes())));
    Q_EMIT finished(key);
}

void TilePictureLoader::clear()
{
    m_cache.clear();
    m_broken.clear();
    m_pending.clear();
}
