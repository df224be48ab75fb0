#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Loads pictures from web addresses without blocking the window and keeps
// the decoded pictures in a cache. One request per address is under way at a
// time, whatever the number of boxes that wait for it; every request ends,
// with a picture or a failure, within the time-out. A redirect is followed
// only where the request's headers (the session's Authorization) may go:
// within the picture's origin for a request that carries any, anywhere but
// from https down to http for one that carries none. `loaded` carries the
// picture itself, so the boxes waiting for it show it even when the cache
// cannot keep it.
class ImageLoader final : public QObject
{
    Q_OBJECT
public:
    static ImageLoader &instance();

    // Starts loading `url` unless it is cached or already under way.
    void request(const QString &url);
    // The decoded picture, when cached.
    bool cached(const QString &url, QImage *out) const;

    // Headers for a picture's request (the signed-in session's Authorization
    // for the report server's photos); nothing is added when unset.
    using HeaderProvider = std::function<QList<QPair<QByteArray, QByteArray>>(const QUrl &)>;
    void setHeaderProvider(HeaderProvider provider) { m_headers = std::move(provider); }

    // Time after which an unfinished request counts as failed.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    void clearCache();
    // Room for decoded pictures. A picture is refused before decoding when it
    // has more pixels than `maxPixels()`: at four bytes a pixel, more than
    // the whole cache.
    void setCacheLimitBytes(qint64 bytes);
    qint64 cacheLimitBytes() const { return qint64{m_cache.maxCost()} * 1024; }
    qint64 maxPixels() const { return cacheLimitBytes() / 4; }
    // No request is under way.
    bool isIdle() const { return m_pending.isEmpty(); }

    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024; // download
    static constexpr qint64 kDefaultCacheBytes = 128 * 1024 * 1024;

Q_SIGNALS:
    void loaded(const QString &url, const QImage &image);
    void failed(const QString &url, const QString &reason);

private:
    ImageLoader();
    void finish(QNetworkReply *reply, const QString &url);

    QNetworkAccessManager *m_manager;
    QCache<QString, QImage> m_cache; // cost in KiB
    QHash<QString, QNetworkReply *> m_pending;
    int m_timeoutMs = 20000;
    HeaderProvider m_headers;
};
