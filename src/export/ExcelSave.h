#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QObject;

// The nonconformity report form "KRV-QMS-F-009" as a workbook: built in
// memory, written to disk atomically and handed to the system to open.
class ExcelSave final
{
public:
    // Writes `bytes` to `target`; false with `error` set when it fails. Runs on
    // a worker thread: it must not touch objects of the window thread.
    using Writer = std::function<bool(const QString &target, const QByteArray &bytes, QString *error)>;

    // What the export needs from the system; tests replace parts of it.
    struct Environment
    {
        bool windows = false;
        // The per-user application-support directory, created if needed;
        // empty when unavailable.
        std::function<QString()> applicationSupportDirectory;
        // Asks the system to open the written file; the answer is ignored.
        std::function<void(const QString &path)> open;
        QString logoPath;
        QString windowsOutputPath;
        // The final write (empty: writeFile).
        Writer write;
    };

    struct Outcome
    {
        bool ok = false;
        QString path;  // the written file
        QString error; // what failed, when not ok
    };
    using Done = std::function<void(const Outcome &)>;

    // This system, the settings' logo and Windows output paths; no opener.
    static Environment systemEnvironment();

    // Starts the export on the event loop of `context` and returns at once:
    // builds the workbook with the logo, looks up the application-support
    // directory, writes the file atomically on a worker thread (a slow or
    // network folder never holds up the thread of `context`) and, back on the
    // thread of `context`, asks `env.open` to open it. A failure stops at its
    // step, writes nothing, opens nothing and goes to the log of unhandled
    // errors. `done` (optional) receives the outcome on the thread of `context`.
    static void createExcel(QObject *context, Environment env, Done done = {});

    // Runs `write` for `target` on a worker thread; the future holds the outcome.
    static QFuture<Outcome> writeInBackground(const QString &target, const QByteArray &bytes, Writer write);

    // The form with the logo picture at A1; empty with `error` set when the
    // logo is empty or neither PNG nor JPEG.
    static QByteArray buildWorkbook(const QByteArray &logo, QString *error);
    // The whole logo file; nullopt with `error` set when missing, unreadable or empty.
    static std::optional<QByteArray> readLogo(const QString &path, QString *error);
    // Writes through a temporary file renamed over the target after a flush,
    // so a failure never leaves a truncated file in place of a good one.
    static bool writeFile(const QString &target, const QByteArray &bytes, QString *error);
    // Writes all of `bytes` to `device` (open for writing) in slices; false
    // with the device's `error` at the first write that fails or falls short,
    // after which nothing more is written.
    static bool writeAll(QIODevice &device, const QByteArray &bytes, QString *error);
    // windowsOutputPath on Windows, the application-support directory's
    // "Output.xlsx" elsewhere.
    static QString targetPath(bool windows, const QString &applicationSupportDirectory,
                              const QString &windowsOutputPath);
    // Reads the logo, builds and writes the workbook to `target` without
    // opening it (command line).
    static bool exportTo(const QString &target, const QString &logoPath, QString *error);

    static QString outputFileName() { return QStringLiteral("Output.xlsx"); }
};
