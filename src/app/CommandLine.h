#pragma once

#include <QString>
#include <QStringList>

// Options of the ncrdesk command line. Overrides go to AppSettings for the run.
struct CommandLine
{
    enum class Action { RunWindow, ExportForm, ExportReport, Exit };
    Action action = Action::RunWindow;
    int exitCode = 0;
    QString exportFile; // --export-form, or --output of --export-report
    qint64 reportId = 0; // --export-report
    QString email; // --email: who signs in for --export-report without a token
    QString message; // what to print before exiting

    // Parses the arguments (QCoreApplication must exist) and applies overrides.
    static CommandLine parse(const QStringList &arguments);

    // Whether these arguments start the windowed application: they parse and
    // ask for none of help, version or the workbook export. Changes no setting
    // and needs no application object, so main() can ask before choosing one.
    static bool needsWindow(const QStringList &arguments);
    // Whether these arguments export a report: no window, but painting (fonts, PDF).
    static bool exportsReport(const QStringList &arguments);

private:
    static CommandLine interpret(const QStringList &arguments, bool applyOverrides);
};
