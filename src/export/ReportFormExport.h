#pragma once

#include "core/reports/ReportDownload.h"
#include "export/ReportFormValues.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class HttpClient;
class QTemporaryDir;

// A report of the server in the plant's form: fetches the report and its
// photos afresh (the photos as files in a folder of this object, kept until
// the next fetch or until it goes), reads them into the form's texts, and
// writes the form as a workbook, or a PDF when the target ends in .pdf. Used
// by the report page's "Excelə çıxar" and by `ncrdesk --export-report`.
class ReportFormExport final : public QObject
{
    Q_OBJECT
public:
    struct Fetched
    {
        ReportDownload::Result download; // why the server's part failed, when it did
        QString localError; // this machine's part failed (no folder for the photos)
        ReportFormValues values;
        bool ok() const { return localError.isEmpty() && download.ok(); }
        // One sentence for the user: the server's or this machine's failure.
        QString error() const { return localError.isEmpty() ? download.error : localError; }
    };
    using Done = std::function<void(const Fetched &)>;

    explicit ReportFormExport(HttpClient &http, QObject *parent = nullptr);
    ~ReportFormExport() override;
    Q_DISABLE_COPY_MOVE(ReportFormExport)

    // Fetches report `id` with its photos, with `token` (empty: the client's
    // session token); `done` runs once, on this object's thread. One fetch at
    // a time: a second while one runs is refused (false).
    bool fetch(qint64 id, const QString &token, Done done);
    bool isFetching() const { return !m_download.isNull(); }

    // Writes the form to `target`: a PDF when it ends in .pdf (any case),
    // else a workbook. Safe on a worker thread.
    static bool write(const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error);

private:
    HttpClient &m_http;
    QPointer<ReportDownload> m_download;
    std::unique_ptr<QTemporaryDir> m_photos;
};
