/*
 * Downloads one report and then its photos, one after another, into a folder. fetch() checks the
 * answer and lists the photos in m_photos; fetchPhoto() takes one index, and its answer starts the
 * next, until the index passes the end and finish() hands over m_result. A failure of the report
 * itself ends the run at once, while a failed photo only adds a note and leaves the result ok.
 */
#include "core/reports/ReportDownload.h"

#include <QDir>
#include <QFile>
#include <QUrl>

// The HTTP client is held by reference and must outlive this object.
ReportDownload::ReportDownload(HttpClient &http, QString token, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_token(std::move(token))
{ }

ReportDownload::Failure ReportDownload::failureFor(int status)
{
    switch (status) {
    case 0:
        return Failure::Unreachable;
    case 401:
        return Failure::NotSignedIn;
    case 403:
        return Failure::NoAccess;
    case 404:
        return Failure::NotFound;
    default:
        // Any 2xx is a success; the remaining codes, such as 302 or 500, share Other.
        return status >= 200 && status < 300 ? Failure::None : Failure::Other;
    }
}

ReportDownload::Failure ReportDownload::failureFor(const HttpError &error)
{
    switch (error.kind) {
    case HttpError::Kind::Status:
        // A request can fail although its status is 2xx. Passing 200 on to the other overload
        // would give None and make the failure look like a success, so it becomes Other here.
        return error.status >= 200 && error.status < 300 ? Failure::Other : failureFor(error.status);
    case HttpError::Kind::Connection:
    case HttpError::Kind::TimedOut:
        return Failure::Unreachable;
    case HttpError::Kind::CutShort:
    case HttpError::Kind::TooLarge:
    case HttpError::Kind::Redirected:
    case HttpError::Kind::Malformed:
        break;
    }
    return Failure::Other;
}

void ReportDownload::fetch(qint64 id, const QString &folder, Done done)
{
    // These members belong to the running download and are reused by the next one, so call fetch()
    // again only after `done` has run.
    m_folder = folder;
    m_done = std::move(done);
    m_result = {};
    m_photos.clear();
    HttpClient::Request request;
    request.path = QStringLiteral("/reports/%1").arg(id);
    request.answer = HttpClient::Answer::Report;
    request.token = m_token;
    m_http.send(std::move(request), this, [this, id](const HttpResult &r) {
        if (!r.ok) {
            m_result.status = r.error.status;
            m_result.failure = failureFor(r.error);
            m_result.error = r.error.serverMessage.isEmpty() ? r.error.description : r.error.serverMessage;
            finish();
            return;
        }
        m_result.status = r.response.status;
        const QJsonValue answerId = r.response.json.toObject().value(QLatin1String("id"));
        // The id must be a JSON number equal to the one asked for: for report 7, both "7" as text
        // and 8 are refused. The status keeps the server's value, so a failure here can carry 200.
        if (!r.response.json.isObject() || !answerId.isDouble() || answerId.toInteger() != id) {
            m_result.failure = Failure::Other;
            m_result.error = QStringLiteral("the server's answer is not report %1").arg(id);
            finish();
            return;
        }
        m_result.report = ReportDetail::fromJson(r.response.json.toObject());
        // Photo paths come with the server's base path; requests go below it.
        const QString basePath = QUrl(m_http.baseUrl()).path();
        int position = 0;
        for (const ReportPhotoRef &photo : std::as_const(m_result.report.photos)) {
            // With a base path of "/api", "/api/photos/7" becomes "/photos/7". The added slash
            // keeps a path such as "/apix/7" whole.
            QString path = photo.url; // a path on this server: ReportDetail keeps no other
            if (!basePath.isEmpty() && path.startsWith(basePath + QLatin1Char('/')))
                path = path.mid(basePath.size());
            const bool png = photo.contentType == QLatin1String("image/png");
            // Our own names: nothing of the answer reaches the file system.
            m_photos.append({ path,
                QStringLiteral("photo-%1.%2")
                    .arg(++position)
                    .arg(png ? QStringLiteral("png") : QStringLiteral("jpg")) });
        }
        // One empty entry per photo up front, so each answer can write to its own index and photos
        // that fail keep their place.
        m_result.photoFiles = QStringList(m_photos.size(), QString());
        fetchPhoto(0);
    });
}

void ReportDownload::fetchPhoto(int index)
{
    if (index >= m_photos.size()) {
        finish();
        return;
    }
    const QString path = m_photos.at(index).first;
    const QString name = m_photos.at(index).second;
    // An entry without a path sends no request; its file name stays empty and the later photos
    // keep their positions.
    if (path.isEmpty()) {
        fetchPhoto(index + 1);
        return;
    }
    HttpClient::Request request;
    request.path = path;
    request.answer = HttpClient::Answer::Photo;
    request.token = m_token;
    m_http.send(std::move(request), this, [this, index, name](const HttpResult &r) {
        // A photo that cannot be fetched or kept leaves a note in its box.
        QString why;
        if (!r.ok) {
            why = r.error.description;
        } else if (r.response.body.isEmpty()) {
            why = QStringLiteral("the server sent no picture");
        } else {
            QFile file(QDir(m_folder).filePath(name));
            // The file counts as saved only when every byte was accepted and flushed. A short
            // write, or an error that shows up only on flushing, goes to the other branch, which
            // removes the partial file.
            if (file.open(QIODevice::WriteOnly) && file.write(r.response.body) == r.response.body.size()
                && file.flush()) {
                file.close();
                m_result.photoFiles[index] = file.fileName();
            } else {
                why = QStringLiteral("not saved: ") + file.errorString();
                file.remove();
            }
        }
        if (!why.isEmpty())
            m_result.photoErrors.append(QStringLiteral("photo %1: %2").arg(index + 1).arg(why));
        // Moves on whether or not this photo was kept. Only one photo request runs at a time, and
        // the notes stay in photo order.
        fetchPhoto(index + 1);
    });
}

void ReportDownload::finish()
{
    if (m_done) {
        // The callback is moved out before it is called, so it runs once and a fetch() started
        // inside it keeps its own callback. The result is passed by reference to m_result, which
        // the next fetch() clears, so copy what is needed before starting one.
        const Done done = std::move(m_done);
        m_done = {};
        done(m_result);
    }
}
