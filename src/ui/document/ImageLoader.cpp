/*
 * Fetches pictures over the network and hands results out by signal, keeping decoded ones in a
 * cache. A caller asks cached() first, because request() returns without a signal for an address
 * already held. For a new address it starts a download whose handlers judge redirects and cap the
 * size, aborting where needed. An aborted reply also ends in finish(), which frees the address in
 * m_pending, checks and decodes the data, and emits loaded or failed.
 */
#include "ui/document/ImageLoader.h"

#include "core/log/Console.h"
#include "core/network/HttpClient.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ImageLoader &ImageLoader::instance()
{
    // Never deleted, so its destructor cannot run during static destruction, after the application
    // object has gone.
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
    // Costs count in KiB: the default 128 MiB becomes 131072. At least 1 is kept for tiny limits,
    // and lowering the limit evicts entries at once.
    m_cache.setMaxCost(qMax<qsizetype>(1, bytes / 1024));
}

void ImageLoader::clearCache()
{
    m_cache.clear();
}

bool ImageLoader::cached(const QString &url, QImage *out) const
{
    // The lookup also marks the picture as recently used, which delays its eviction.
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
    // Each redirect is judged below: a request that carries headers of its
    // own (the session's Authorization) stays within its origin.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(HttpClient::kMaxRedirects);
    const auto headers = m_headers ? m_headers(u) : QList<QPair<QByteArray, QByteArray>>();
    for (const auto &[name, value] : headers)
        req.setRawHeader(name, value);
    QNetworkReply *reply = m_manager->get(req);
    m_pending.insert(url, reply);
    // Two addresses matter here: a relative target is resolved against the current hop, while a
    // request with headers is judged against `u`, the address first asked for.
    connect(reply, &QNetworkReply::redirected, reply, [reply, u, credentials = !headers.isEmpty()](const QUrl &to) {
        const QUrl target = reply->url().resolved(to);
        const bool downgrade
            = reply->url().scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        if (credentials ? HttpClient::followsRedirect("GET", u, target) : !downgrade && target.isValid()) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcNet).noquote() << "the server redirected to" << target.toString(QUrl::RemoveUserInfo)
                                   << "(not followed: a picture from" << u.toString(QUrl::RemoveUserInfo) << ")";
        // Set before abort(), which emits finished: finish() reads the property to report the
        // refused redirect rather than a plain cancellation.
        reply->setProperty("ncrdesk.redirectTo", target);
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Exactly 32 MiB still passes; one byte more aborts the reply, and finish() reports its
        // error.
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void ImageLoader::finish(QNetworkReply *reply, const QString &url)
{
    reply->deleteLater();
    // Removed before any signal goes out, so that a slot may request the same address again.
    m_pending.remove(url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl redirectTo = reply->property("ncrdesk.redirectTo").toUrl();
    if (!redirectTo.isEmpty()) {
        Q_EMIT failed(url,
            QStringLiteral("the server redirected to %1 (not followed)")
                .arg(redirectTo.toString(QUrl::RemoveUserInfo)));
        return;
    }
    // Status 0 means that the reply carries no HTTP status, as with other schemes; the error code
    // alone decides then.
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
    // The size comes from the picture's header, before decoding. The default bound is 33554432
    // pixels: 8000 x 4000 passes, 8000 x 4200 is refused. When the format does not tell its size,
    // decoding goes ahead.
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
    // A 4000 x 3000 picture at four bytes a pixel costs 48000000 / 1024 = 46875. It is inserted
    // before loaded is emitted, so a slot that calls cached() finds it.
    if (cost <= m_cache.maxCost())
        m_cache.insert(url, new QImage(image), cost);
    Q_EMIT loaded(url, image);
}
