#pragma once

#include "export/ReportFormValues.h"

#include <QAction>
#include <QPointer>

class QMessageBox;

// "Excelə çıxar" for one report, ready to put on the report detail page (a
// toolbar, a menu or a button through QToolButton::setDefaultAction): asks
// where to save the report in the plant's form, as a workbook (.xlsx) or as a
// PDF (.pdf, by the chosen filter or the typed extension), writes it on a
// worker thread while the window keeps running, and asks the system to open
// it. A failure is shown in a message box; nothing half-written is left.
class ReportExportAction final : public QAction
{
    Q_OBJECT
public:
    // What the save dialog proposes first (the other stays on offer).
    enum class Format { Workbook, Pdf };

    explicit ReportExportAction(QWidget *parent);
    ~ReportExportAction() override;

    void setFormat(Format format) { m_format = format; }
    Format format() const { return m_format; }

    // The report to export (its photos as saved files) and the file name to
    // propose, without extension; the action is disabled until it has one.
    void setReport(const ReportFormValues &values, const QString &suggestedName);
    bool isRunning() const { return m_running; }

    // The path the workbook or PDF goes to when the dialog answers `chosen`
    // with `filter`: the filter's extension is added when none is typed.
    static QString targetFor(const QString &chosen, const QString &filter);
    static QStringList filters();
    // The filters with the one of `format` first.
    static QStringList filters(Format format);
    // The folder the dialog proposes: Documents when it exists, else the
    // home folder (a fresh account may have no Documents), else the temporary one.
    static QString suggestedFolder();

Q_SIGNALS:
    void exported(const QString &path);
    void failed(const QString &message);

private:
    void start();
    void write(const QString &target);
    void finish(const QString &target, bool ok, const QString &error);

    ReportFormValues m_values;
    QString m_suggestedName;
    bool m_hasReport = false;
    bool m_running = false;
    Format m_format = Format::Workbook;
    QPointer<QMessageBox> m_errorBox;
};
