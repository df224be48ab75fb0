#pragma once

#include <QString>

#include <cstdio>

// `ncrdesk --export-report ID --output FILE`: signs in with the bearer token
// of NCRDESK_TOKEN (or, when it is not set, the password typed for --email),
// fetches the report and its photos and writes it in the plant's form: a
// workbook, or a PDF when FILE ends in .pdf. Needs a QGuiApplication (fonts)
// and its event loop; prints one line on failure and never the token.
namespace ReportExportCommand {

enum ExitCode {
    Done = 0,
    WriteFailed = 1,
    Usage = 2,
    NotFound = 3,
    NoAccess = 4, // not signed in, the sign-in refused, or the report is not the caller's
    Unreachable = 5,
};

struct Options
{
    qint64 reportId = 0;
    QString output;
    QString email; // used when there is no token in the environment
    QString token; // NCRDESK_TOKEN
};

// Reads a password from `in` with the terminal's echo off when it is one,
// after writing `prompt` to `out`.
QString readPassword(std::FILE *in, std::FILE *out, const QString &prompt);

int run(const Options &options);

} // namespace ReportExportCommand
