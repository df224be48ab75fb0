#pragma once

#include <QString>

#include <optional>

// Reads a password for the users tool: from the terminal without echo, or
// one line from standard input when that is not a terminal.
namespace PasswordInput {

bool stdinIsTerminal();

// Prompts on standard error and reads one line with echo off. Absent on end of input.
std::optional<QString> readHidden(const QString &prompt);

// Reads one line from standard input (without its line break). Absent on end of input.
std::optional<QString> readLine();

} // namespace PasswordInput
