#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineOption;
class QCommandLineParser;

// The options of ncrdesk-server read from a file (/etc/ncrdesk/server.conf for
// the service). One option a line, `name = value` with the long option's name
// without its dashes; a switch stands alone or takes true/false. Blank lines
// and lines starting with # or ; are skipped; a value may be in double quotes.
// Each line is checked against the parser's own options, so every option the
// command line knows works in the file too, with the same checks.
namespace ServerConfigFile {

// The file's options as command-line arguments ("--port=8080", "--sample-data").
// Refuses unknown names, switches with a value, values missing, and the
// options that make no sense in a file (help, version, config), with
// "FILE:LINE: reason" in `error`.
std::optional<QStringList> read(const QString &path, QCommandLineParser &parser, QString *error);

// The arguments to parse: the program's name, the options of the file named
// by `configOption` on the command line (if given), then the rest of the
// command line. The last value given wins, so the command line wins over the
// file. A command line that does not parse is returned as it is, for the
// parser to report.
std::optional<QStringList> withFileOptions(
    QCommandLineParser &parser, const QCommandLineOption &configOption, const QStringList &commandLine, QString *error);

// The names of the options whose value differs between two argument lists
// of the parser ("--name=value" or "--name"; the last value of a name counts),
// sorted.
QStringList changedOptions(const QStringList &before, const QStringList &after);

} // namespace ServerConfigFile
