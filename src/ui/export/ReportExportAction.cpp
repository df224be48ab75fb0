/*
 * Takes one report from a menu or button press to a saved file. Triggering runs start(), which
 * asks for a path; write() then does the slow work on a worker thread, and finish() returns to the
 * action's thread to restore the caption and emit exported() or failed(). m_running spans write()
 * to finish() and, together with m_hasReport, decides whether the action is enabled.
 */
#include "ui/export/ReportExportAction.h"

#include "core/settings/AppSettings.h"
#include "export/ReportFormExport.h"
#include "ui/common/FileDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {
const QString Caption = QStringLiteral("Excelə çıxar");
const QString Running = QStringLiteral("Çıxarılır…");
} // namespace

ReportExportAction::ReportExportAction(QWidget *parent)
    : QAction(Caption, parent)
{
    setObjectName(QStringLiteral("exportReportAction"));
    setToolTip(QStringLiteral("Hesabatı zavodun formasında Excel və ya PDF faylına çıxar"));
    setEnabled(false);
    connect(this, &QAction::triggered, this, &ReportExportAction::start);
}

ReportExportAction::~ReportExportAction() = default;

void ReportExportAction::setReport(const ReportFormValues &values, const QString &suggestedName)
{
    // A report set during an export is stored for the next one; the action stays disabled until
    // finish() enables it.
    m_values = values;
    m_suggestedName = suggestedName;
    m_hasReport = true;
    setEnabled(!m_running);
}

QStringList ReportExportAction::filters()
{
    return { QStringLiteral("Excel iş kitabı (*.xlsx)"), QStringLiteral("PDF sənədi (*.pdf)") };
}

QStringList ReportExportAction::filters(Format format)
{
    QStringList all = filters();
    if (format == Format::Pdf)
        all.move(1, 0);
    return all;
}

QString ReportExportAction::suggestedFolder()
{
    for (const auto location : { QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation }) {
        const QString folder = QStandardPaths::writableLocation(location);
        // writableLocation() may name a folder that does not exist, so the path is checked on disk
        // before it is proposed.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::tempPath();
}

QString ReportExportAction::targetFor(const QString &chosen, const QString &filter)
{
    if (chosen.isEmpty())
        return {};
    // Only the two known extensions count as typed, in either case: "a.PDF" is kept as it is,
    // while "report.v2" with the PDF filter becomes "report.v2.pdf". An empty choice has already
    // returned an empty path, which start() takes as nothing to write.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("pdf"))
        return chosen;
    return chosen + (filter.contains(QLatin1String("*.pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".xlsx"));
}

void ReportExportAction::start()
{
    if (!m_hasReport || m_running)
        return;
    const QString extension = m_format == Format::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
    const QString suggested = QDir(suggestedFolder()).filePath(m_suggestedName + extension);
    const QStringList offered = filters(m_format);
    // The filter list is captured by value, so the fallback extension matches the format proposed
    // here even if setFormat() is called while the dialog is open.
    FileDialogs::saveFile(qobject_cast<QWidget *>(parent()), this, QStringLiteral("Hesabatı saxla"), suggested, offered,
        [this, offered](const QString &chosen) {
            // The dialog adds the chosen filter's extension to a bare name.
            const QString target = targetFor(chosen, offered.first());
            if (!target.isEmpty())
                write(target);
        });
}

void ReportExportAction::write(const QString &target)
{
    m_running = true;
    setEnabled(false);
    setText(Running);
    const QString logo = AppSettings::instance().logoPath();
    // The worker gets its own copies of the report and the logo path, so a later setReport()
    // cannot change what is being written.
    const ReportFormValues values = m_values;
    // Shared by the worker and the finished handler: the worker fills it, and the handler reads it
    // only once the thread has finished. Shared ownership keeps it alive for the worker even if
    // the action is destroyed meanwhile.
    auto result = std::make_shared<std::pair<bool, QString>>(false, QString());
    // Reading 30 photos and drawing the PDF takes a while: off the window's thread.
    QThread *worker = QThread::create([target, logo, values, result] {
        QString error;
        result->first = ReportFormExport::write(target, values, logo, &error);
        result->second = error;
    });
    // With this as context, finish() runs in the action's thread, where widgets may be touched,
    // and is dropped if the action no longer exists.
    connect(
        worker, &QThread::finished, this, [this, target, result] { finish(target, result->first, result->second); });
    // Tied to the worker itself, so the thread object is deleted even when the action has gone.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void ReportExportAction::finish(const QString &target, bool ok, const QString &error)
{
    m_running = false;
    setText(Caption);
    setEnabled(m_hasReport);
    if (ok) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
        Q_EMIT exported(target);
        return;
    }
    const QString message = QStringLiteral("Hesabat çıxarıla bilmədi: ") + error;
    // The box deletes itself on closing, which resets the QPointer, so the next failure builds a
    // new one. If the last box is still open, it is reused with the new message.
    if (!m_errorBox) {
        m_errorBox = new QMessageBox(
            QMessageBox::Warning, Caption, message, QMessageBox::Ok, qobject_cast<QWidget *>(parent()));
        m_errorBox->setObjectName(QStringLiteral("exportErrorBox"));
        m_errorBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_errorBox->setText(message);
    m_errorBox->open();
    Q_EMIT failed(message);
}
