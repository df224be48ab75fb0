#include "ui/document/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ImageLoader &ImageLoader::instance()
{
    static ImageLoader *loader = new ImageLoader; // lives for the run
    return *loader;
}

ImageLoader::ImageLoader()
    : m_manager(new QNetworkAccessManager(this))
{
    setCacheLimitBytes(kDefaultCacheBytes);
}

void ImageLoader::setCacheLimitBytes(qint64 bytes)
{
    m_cache.setMaxCost(qMax<qsizetype>(1, bytes / 1024));
}

void ImageLoader::clearCache()
{
    m_cache.clear();
}

bool ImageLoader::cached(const QString &url, QImage *out) const
{
    if (const QImage *img = m_cache.object(url)) {
        if (out)
            *out = *img;
        return true;
    }
    return false;
}

void ImageLoader::request(const QString &url)
{
    if (m_cache.contains(url) || m_pending.contains(url))
        return;
    const QUrl u(url);
    if (!u.isValid() || u.isRelative()) {
        // Reported from the event loop, like every other answer.
        QMetaObject::invokeMethod(
            this, [this, url] { Q_EMIT failed(url, QStringLiteral("invalid address")); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest req(u);
    req.setTransferTimeout(m_timeoutMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_headers)
        for (const auto &[name, value] : m_headers(u))
            req.setRawHeader(name, value);
    QNetworkReply *reply = m_manager->get(req);
    m_pending.insert(url, reply);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void ImageLoader::finish(QNetworkReply *reply, const QString &url)
{
    reply->deleteLater();
    m_pending.remove(url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        Q_EMIT failed(url, reply->errorString());
        return;
    }
    const QByteArray bytes = reply->readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Refuse pictures that would not fit the cache once decoded.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels()) {
        Q_EMIT failed(url, QStringLiteral("picture too large"));
        return;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        Q_EMIT failed(url, reader.errorString());
        return;
    }
    // Some formats take more than four bytes a pixel; such a picture may still
    // be too large for the cache, which then drops it: the boxes waiting now
    // show it from the signal, later ones load it again.
    const qsizetype cost = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    if (cost <= m_cache.maxCost())
        m_cache.insert(url, new QImage(image), cost);
    Q_EMIT loaded(url, image);
}
