/*
 * Runs one report download at a time into a temporary folder it owns, hands the form texts to the
 * caller's callback, and separately writes such texts to a file.
 */
#include "export/ReportFormExport.h"

#include "export/FormPdf.h"
#include "export/ReportForm.h"
#include "export/ReportWorkbook.h"

#include <QTemporaryDir>

ReportFormExport::ReportFormExport(HttpClient &http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{ }

// Defaulted here, where QTemporaryDir is a complete type, because m_photos has to delete one.
ReportFormExport::~ReportFormExport() = default;

bool ReportFormExport::fetch(qint64 id, const QString &token, Done done)
{
    if (isFetching())
        return false;
    m_photos = std::make_unique<QTemporaryDir>();
    if (!m_photos->isValid()) {
        Fetched failed;
        failed.localError = QStringLiteral("cannot make a temporary folder for the photos");
        // Here done runs before fetch returns; the true below means the call was accepted, not
        // that it succeeded.
        done(failed);
        return true;
    }
    m_download = new ReportDownload(m_http, token, this);
    m_download->fetch(id, m_photos->path(), [this, done = std::move(done)](const ReportDownload::Result &result) {
        m_download->deleteLater();
        // Cleared before done runs, so isFetching() is already false there and done can start the
        // next fetch.
        m_download = nullptr;
        Fetched fetched;
        fetched.download = result;
        if (result.ok())
            fetched.values = ReportForm::values(result.report, result.photoFiles);
        done(fetched);
    });
    return true;
}

bool ReportFormExport::write(
    const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error)
{
    const bool pdf = target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return pdf ? FormPdf::exportTo(target, values, logoPath, error)
               : ReportWorkbook::exportTo(target, values, logoPath, error);
}
