#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

// Decodes picture files at tile size on worker threads and keeps the results,
// so that a form with many large photos stays responsive. The window's thread
// only asks and is told when a picture is ready. A key names the file as it
// is now (path, size and modification time), so a replaced file is read
// again and a missing one is known at once.
class TilePictureLoader final : public QObject
{
    Q_OBJECT
public:
    enum class State { Loading, Ready, Broken };

    // The loader of the running application (made on first use, owned by it).
    static TilePictureLoader &instance();

    explicit TilePictureLoader(QObject *parent = nullptr);
    ~TilePictureLoader() override;
    Q_DISABLE_COPY_MOVE(TilePictureLoader)

    static QString keyFor(const QString &path, QSize box);

    // The state of the picture under `key`; starts decoding when it is not
    // known yet. `image` receives the decoded picture when Ready.
    State request(const QString &key, const QString &path, QSize box, QImage *image = nullptr);

    // Forgets every decoded picture: each is read from its file when next asked.
    void clear();

Q_SIGNALS:
    void finished(const QString &key);

private:
    void deliver(const QString &key, const QImage &image);

    QThreadPool m_pool;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_broken;
    QSet<QString> m_pending;
};
