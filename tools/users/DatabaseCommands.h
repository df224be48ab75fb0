#pragma once

#include <QString>

#include <functional>
#include <optional>

// The users tool's commands on the server's database (--database URL):
// add, passwd, remove, list, disable, enable and import of a directory file.
namespace DatabaseCommands {

struct Request
{
    QString databaseUrl;
    QString command;
    QString mail; // add, passwd, remove, disable, enable
    int status = 0; // add
    QString importFile; // import
};

// Asks for a new password (terminal or standard input); absent with `error` set.
using AskPassword = std::function<std::optional<QString>(QString *error)>;

// Runs the command; prints its result on standard output and problems on
// standard error. Returns the exit code (0 done, 1 failed).
int run(const Request &request, const AskPassword &askPassword);

} // namespace DatabaseCommands
