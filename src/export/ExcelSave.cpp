/*
 * Builds the report workbook from a logo file and puts it on disk, either in one synchronous call
 * or spread over the event loop. Both ways run the same chain: readLogo checks the picture,
 * buildWorkbook turns it into bytes, and a writer stores them. exportTo returns when all of that
 * is done, while createExcel splits it into two event-loop turns and a pool task. A step signals
 * failure by its return value (nullopt, empty bytes or false) and leaves the reason in `error`, so
 * callers test the return value first.
 */
#include "export/ExcelSave.h"

#include "core/log/Console.h"
#include "core/settings/AppSettings.h"
#include "export/NonconformityForm.h"
#include "xlsx/ImageInfo.h"
#include "xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcExport, "ncrdesk.export")

namespace {
QString standardSupportDirectory()
{
    // mkpath also succeeds when the directory already exists, so an empty result means that there
    // is no such location or that it could not be created.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    return dir;
}

// Common exit for the failures of createExcel. `done` is tested because calling an empty
// std::function throws.
void fail(const ExcelSave::Done &done, const QString &error)
{
    qCWarning(lcExport).noquote() << error;
    Console::uncaught(QStringLiteral("workbook export failed: ") + error);
    if (done)
        done(ExcelSave::Outcome{false, {}, error});
}
} // namespace

ExcelSave::Environment ExcelSave::systemEnvironment()
{
    Environment env;
#ifdef Q_OS_WIN
    env.windows = true;
#endif
    // Stores the function itself, not its result: the directory is looked up, and created if
    // needed, when the export calls it. `open` and `write` stay empty, so nothing is opened and
    // writeFile does the writing.
    env.applicationSupportDirectory = standardSupportDirectory;
    env.logoPath = AppSettings::instance().logoPath();
    env.windowsOutputPath = AppSettings::instance().windowsOutputPath();
    return env;
}

QByteArray ExcelSave::buildWorkbook(const QByteArray &logo, QString *error)
{
    xlsx::Workbook book;
    NonconformityForm::fill(book);
    // After a failed fill the picture is skipped, which keeps sheet 0 from being used when it may
    // not be there; saving then yields the error.
    if (!book.hasError())
        book.worksheet(0)->addPicture(logo);
    QByteArray bytes = book.saveToBytes();
    // Empty bytes are the sign of failure that exportTo and createExcel test, and `error` is
    // touched in that case alone.
    if (bytes.isEmpty() && error)
        *error = book.errorString();
    return bytes;
}

std::optional<QByteArray> ExcelSave::readLogo(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the logo \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll has no way to report an error and may return just the part it had read, so the
    // file's error state is checked before the data is used.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read the logo \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("the logo \"%1\" is empty").arg(path);
        return std::nullopt;
    }
    // Decided by the bytes, not by the file name's extension.
    if (!xlsx::ImageInfo::read(data)) {
        if (error)
            *error = QStringLiteral("the logo \"%1\" is neither a PNG nor a JPEG picture").arg(path);
        return std::nullopt;
    }
    return data;
}

bool ExcelSave::writeFile(const QString &target, const QByteArray &bytes, QString *error)
{
    // Returns false so that a check can report its reason and leave in one statement.
    const auto failWith = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("cannot write \"%1\": %2").arg(target, why);
        return false;
    };
    if (target.isEmpty())
        return failWith(QStringLiteral("no output path"));
    // These checks come before the file is opened, so the user gets a plain reason and no
    // temporary file is made for a target that cannot work.
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return failWith(QStringLiteral("the folder does not exist"));
    if (info.isDir())
        return failWith(QStringLiteral("it is a folder"));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(file.errorString());
    QString why;
    if (!writeAll(file, bytes, &why)) {
        file.cancelWriting(); // the temporary file goes, the target stays as it was
        return failWith(why);
    }
    if (!file.commit()) // flushes, syncs and renames over the target
        return failWith(file.errorString());
    return true;
}

bool ExcelSave::writeAll(QIODevice &device, const QByteArray &bytes, QString *error)
{
    constexpr qsizetype slice = 64 * 1024;
    // Counts the bytes the device took, not slices. 150000 bytes go out as 65536, 65536 and 18928;
    // if a write takes just part of its slice, the next one continues from the first byte not
    // taken. Empty input succeeds without a write.
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 written = device.write(bytes.constData() + at, qMin(slice, bytes.size() - at));
        // Zero counts as a failure as well, since `at` would not move and the loop would never
        // end.
        if (written <= 0) {
            if (error)
                *error = device.errorString().isEmpty() ? QStringLiteral("the write failed") : device.errorString();
            return false;
        }
        at += written;
    }
    return true;
}

QString ExcelSave::targetPath(bool windows, const QString &applicationSupportDirectory,
                              const QString &windowsOutputPath)
{
    // The configured path is passed on as it is; if it is empty, writeFile refuses it with "no
    // output path".
    if (windows)
        return windowsOutputPath;
    return applicationSupportDirectory + QLatin1Char('/') + outputFileName();
}

bool ExcelSave::exportTo(const QString &target, const QString &logoPath, QString *error)
{
    const auto logo = readLogo(logoPath, error);
    if (!logo)
        return false;
    const QByteArray bytes = buildWorkbook(*logo, error);
    if (bytes.isEmpty())
        return false;
    return writeFile(target, bytes, error);
}

void ExcelSave::createExcel(QObject *context, Environment env, Done done)
{
    // Building runs in one go; the directory lookup and the write follow in
    // later turns of the event loop so the caller returns at once.
    QTimer::singleShot(0, context, [context, env = std::move(env), done = std::move(done)]() mutable {
        QString error;
        const auto logo = readLogo(env.logoPath, &error);
        if (!logo)
            return fail(done, error);
        QByteArray bytes = buildWorkbook(*logo, &error);
        if (bytes.isEmpty())
            return fail(done, error);

        QTimer::singleShot(0, context, [context, env = std::move(env), done = std::move(done),
                                        bytes = std::move(bytes)]() {
            const QString supportDir = env.applicationSupportDirectory ? env.applicationSupportDirectory() : QString();
            // Required on Windows too, although targetPath does not use the directory there.
            if (supportDir.isEmpty())
                return fail(done, QStringLiteral("the application-support directory is unavailable"));
            const QString target = targetPath(env.windows, supportDir, env.windowsOutputPath);
            // The watcher belongs to `context`: the outcome comes back on its
            // thread, and never once `context` is gone.
            auto *watcher = new QFutureWatcher<Outcome>(context);
            // Connected before setFuture, so that even a write that ends at once is noticed.
            // deleteLater waits for the event loop, which keeps the watcher usable for result()
            // below.
            QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, open = env.open, done] {
                watcher->deleteLater();
                const Outcome outcome = watcher->result();
                if (!outcome.ok)
                    return fail(done, outcome.error);
                qCInfo(lcExport).noquote() << "workbook written to" << outcome.path;
                if (open)
                    open(outcome.path);
                if (done)
                    done(outcome);
            });
            watcher->setFuture(writeInBackground(target, bytes, env.write ? env.write : Writer(&writeFile)));
        });
    });
}

QFuture<ExcelSave::Outcome> ExcelSave::writeInBackground(const QString &target, const QByteArray &bytes, Writer write)
{
    // QPromise can be moved but not copied. Holding it through a shared pointer lets the task be
    // copied and keeps the promise alive until the task has run, long after this function has
    // returned.
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, target, bytes, write = std::move(write)] {
        QString error;
        const bool ok = write(target, bytes, &error);
        promise->addResult(ok ? Outcome{true, target, {}} : Outcome{false, {}, error});
        // Comes after addResult, because finishing is what triggers the watcher, whose handler
        // reads the result straight away.
        promise->finish();
    });
    return future;
}
