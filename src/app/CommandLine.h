#pragma once

#include <QString>
#include <QStringList>

// Options of the ncrdesk command line. Overrides go to AppSettings for the run.
struct CommandLine
{
    enum class Action { RunWindow, ExportForm, Exit };
    Action action = Action::RunWindow;
    int exitCode = 0;
    QString exportFile;
    QString message; // what to print before exiting

    // Parses the arguments (QCoreApplication must exist) and applies overrides.
    static CommandLine parse(const QStringList &arguments);

    // Whether these arguments start the windowed application: they parse and
    // ask for none of help, version or the workbook export. Changes no setting
    // and needs no application object, so main() can ask before choosing one.
    static bool needsWindow(const QStringList &arguments);

private:
    static CommandLine interpret(const QStringList &arguments, bool applyOverrides);
};
