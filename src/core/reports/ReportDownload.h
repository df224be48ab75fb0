#pragma once

#include "core/network/HttpClient.h"
#include "core/reports/ReportData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One report of the server as the form export needs it: the report of
// GET /reports/{id} as the client reads it (ReportDetail), and each of its
// photos saved under a folder, in the report's order. The requests carry `token` (empty: the client's session
// token). Only a whole
// answer that is report `id` counts: one cut short, too large, too deeply
// nested or not that report is a failure, never an empty report.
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
        ReportDetail report;
        QStringList photoFiles; // one per photo of `report`; "" where a photo could not be fetched
        QStringList photoErrors; // why, for each photo that could not be fetched ("photo 2: …")
        bool ok() const { return failure == Failure::None; }
    };
    using Done = std::function<void(const Result &)>;

    explicit ReportDownload(HttpClient &http, QString token = {}, QObject *parent = nullptr);

    // Fetches report `id` and its photos into `folder` (which must exist);
    // `done` runs once, on this object's thread.
    void fetch(qint64 id, const QString &folder, Done done);

    // The failure an HTTP status stands for (0: no answer).
    static Failure failureFor(int status);
    // The failure a failed request stands for (never None).
    static Failure failureFor(const HttpError &error);

private:
    void fetchPhoto(int index);
    void finish();

    HttpClient &m_http;
    QString m_token;
    QString m_folder;
    Done m_done;
    Result m_result;
    QList<QPair<QString, QString>> m_photos; // server path, file name
};
