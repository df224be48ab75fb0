#pragma once

#include "core/network/HttpClient.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One report of the server as the form export needs it: the report object of
// GET /reports/{id} as sent, and each photo saved under a folder, in the
// report's order. The Authorization header's value ("Bearer TOKEN") is handed
// in and only ever sent in that header.
class ReportDownload final : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, NotSignedIn, NoAccess, NotFound, Unreachable, Other };

    struct Result
    {
        Failure failure = Failure::None;
        int status = 0; // HTTP status, 0 when no answer came
        QString error; // the server's sentence or the connection's failure
        QJsonObject report;
        QStringList photoFiles; // one per photo of the report; "" where a photo could not be fetched
        bool ok() const { return failure == Failure::None; }
    };
    using Done = std::function<void(const Result &)>;

    ReportDownload(HttpClient &http, QByteArray authorization, QObject *parent = nullptr);

    // Fetches report `id` and its photos into `folder` (which must exist);
    // `done` runs once, on this object's thread.
    void fetch(qint64 id, const QString &folder, Done done);

    // The failure an HTTP status stands for (0: no answer).
    static Failure failureFor(int status);

private:
    void fetchPhoto(int index);
    void finish();

    HttpClient &m_http;
    QByteArray m_authorization;
    QString m_folder;
    Done m_done;
    Result m_result;
    QList<QPair<QString, QString>> m_photos; // server path, file name
};
