// ncrdesk-users [--file PATH] COMMAND: keeps the sign-in user directory.
// ncrdesk-users --database URL COMMAND: keeps the users of the server's database
// (the same commands, plus disable, enable and import --file users.json).
//   add --mail M --status 0|1   adds a user (password from the terminal, or stdin)
//   passwd --mail M             sets a new password
//   remove --mail M             removes the user
//   list                        lists addresses and roles (never the hashes)
// The file is written atomically; entries a command does not touch keep their bytes.
// Changes hold the lock file PATH.lock from reading to writing, so two runs at
// once cannot lose one another's change.
#ifdef NCR_USERS_DATABASE
#include "DatabaseCommands.h"
#endif
#include "PasswordInput.h"

#include "core/settings/AppSettings.h"
#include "core/signin/PasswordHash.h"
#include "core/signin/StringValidatorExtension.h"
#include "core/signin/UserDirectory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>

namespace {
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

void print(FILE *to, const QString &text)
{
    const QByteArray utf8 = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), to);
}

int fail(const QString &text, int code = Failed)
{
    print(stderr, QStringLiteral("ncrdesk-users: ") + text);
    return code;
}

QString roleName(const std::optional<int> &status)
{
    if (status == 1)
        return QStringLiteral("1 (administrator)");
    if (status == 0)
        return QStringLiteral("0 (user)");
    return status ? QString::number(*status) + QStringLiteral(" (no access)") : QStringLiteral("none (no access)");
}

// The new password: asked twice on a terminal, one line from a pipe.
std::optional<QString> askPassword(QString *error)
{
    std::optional<QString> password;
    if (PasswordInput::stdinIsTerminal()) {
        password = PasswordInput::readHidden(QStringLiteral("Password: "));
        const std::optional<QString> again = PasswordInput::readHidden(QStringLiteral("Repeat password: "));
        if (password && again != password) {
            *error = QStringLiteral("the two passwords differ");
            return std::nullopt;
        }
    } else {
        password = PasswordInput::readLine();
    }
    if (!password || password->isEmpty()) {
        *error = QStringLiteral("no password given");
        return std::nullopt;
    }
    if (!StringValidatorExtension::isValidPass(*password)) {
        *error = QStringLiteral("the password would not pass the sign-in form: at least 8 characters with an "
                                "ASCII capital, a small letter, a digit and one of ! @ # $ & * ~");
        return std::nullopt;
    }
    return password;
}

std::optional<QString> newHash(QString *error)
{
    const std::optional<QString> password = askPassword(error);
    if (!password)
        return std::nullopt;
    const QString hash = PasswordHash::hash(*password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("hashing the password failed (out of memory?)");
        return std::nullopt;
    }
    return hash;
}

// Takes PATH.lock for a read-modify-write, waiting up to `waitSeconds` for
// another run (or an administrator's script using the same lock) to finish.
bool lockDirectory(QLockFile &lock, const QString &path, int waitSeconds, QString *error)
{
    if (lock.tryLock(waitSeconds * 1000))
        return true;
    const QString lockPath = path + QStringLiteral(".lock");
    if (lock.error() != QLockFile::LockFailedError) {
        *error = QStringLiteral("cannot create the lock file %1").arg(lockPath);
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString holder;
    if (lock.getLockInfo(&pid, &host, &holder))
        *error = QStringLiteral("user directory %1 is being changed by %2 (process %3 on %4); nothing was changed, "
                                "try again when it has finished (lock file %5)")
                     .arg(path, holder.isEmpty() ? QStringLiteral("another program") : holder)
                     .arg(pid)
                     .arg(host.isEmpty() ? QStringLiteral("an unknown host") : host, lockPath);
    else
        *error = QStringLiteral("user directory %1 is locked by another program; nothing was changed, "
                                "try again when it has finished (lock file %2)")
                     .arg(path, lockPath);
    return false;
}

int countMail(const UserDirectory &directory, const QString &mail)
{
    int n = 0;
    for (const auto &e : directory.entries())
        n += e.problem.isEmpty() && e.user.mail == mail;
    return n;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the program, so the default file is the one it reads.
    QCoreApplication::setApplicationName(QStringLiteral("ncrdesk"));
    QCoreApplication::setOrganizationName(QStringLiteral("NcrDesk"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Keeps the NCR Desk user directory.\n\n"
        "Commands:\n"
        "  add --mail M --status 0|1   add a user (1 administrator, 0 ordinary user)\n"
        "  passwd --mail M             set a user's password\n"
        "  remove --mail M             remove a user\n"
        "  list                        list the users and their roles\n\n"
        "With --database URL the users of the server's database are kept instead\n"
        "(sqlite:PATH or postgresql://USER:PASSWORD@HOST/DB, as the server's --database):\n"
        "  the commands above, and\n"
        "  disable --mail M            refuse the user's sign-in and end their sessions\n"
        "  enable --mail M             allow the user's sign-in again\n"
        "  import --file users.json    add the users of a directory file (digests kept as they are)\n\n"
        "Passwords are read from the terminal without echo, or as one line from\n"
        "standard input when it is not a terminal. They are stored as argon2id hashes."));
    parser.addHelpOption();
    const QCommandLineOption fileOption(QStringList{QStringLiteral("file")},
                                        QStringLiteral("User directory file (default: %1).")
                                            .arg(AppSettings::instance().userDirectoryPath()),
                                        QStringLiteral("PATH"));
    const QCommandLineOption mailOption(QStringList{QStringLiteral("mail")}, QStringLiteral("E-mail address."),
                                        QStringLiteral("M"));
    const QCommandLineOption statusOption(QStringList{QStringLiteral("status")},
                                          QStringLiteral("Role: 1 administrator, 0 ordinary user."),
                                          QStringLiteral("0|1"));
    const QCommandLineOption waitOption(QStringList { QStringLiteral("wait") },
        QStringLiteral("Seconds to wait while another run changes the file "
                       "(default 5)."),
        QStringLiteral("S"), QStringLiteral("5"));
    const QCommandLineOption databaseOption(QStringList { QStringLiteral("database") },
        QStringLiteral("The server's database (sqlite:PATH or postgresql://...) instead of a directory file."),
        QStringLiteral("URL"));
    parser.addOption(databaseOption);
    parser.addOption(fileOption);
    parser.addOption(mailOption);
    parser.addOption(statusOption);
    parser.addOption(waitOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("add, passwd, remove or list."));

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral("\n\n") + parser.helpText(), Usage);
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return Ok;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("give exactly one command (add, passwd, remove, list); see --help"), Usage);
    const QString command = positional.first();
    if (parser.isSet(databaseOption)) {
#ifndef NCR_USERS_DATABASE
        return fail(QStringLiteral("--database is not available in this build (the server's library is missing)"), Usage);
#else
        static const QStringList commands { QStringLiteral("add"), QStringLiteral("passwd"), QStringLiteral("remove"),
            QStringLiteral("list"), QStringLiteral("disable"), QStringLiteral("enable"), QStringLiteral("import") };
        if (!commands.contains(command))
            return fail(QStringLiteral("unknown command \"%1\"; see --help").arg(command), Usage);
        const bool takesMail = command != QLatin1String("list") && command != QLatin1String("import");
        if (takesMail != parser.isSet(mailOption))
            return fail(takesMail ? QStringLiteral("%1 needs --mail").arg(command)
                                  : QStringLiteral("%1 takes no --mail").arg(command),
                Usage);
        if ((command == QLatin1String("import")) != parser.isSet(fileOption))
            return fail(command == QLatin1String("import") ? QStringLiteral("import needs --file users.json")
                                                           : QStringLiteral("with --database only import takes --file"),
                Usage);
        if ((command == QLatin1String("add")) != parser.isSet(statusOption))
            return fail(command == QLatin1String("add") ? QStringLiteral("add needs --status 0 or 1")
                                                        : QStringLiteral("only add takes --status"),
                Usage);
        DatabaseCommands::Request request;
        request.databaseUrl = parser.value(databaseOption);
        request.command = command;
        request.mail = parser.value(mailOption);
        request.importFile = parser.value(fileOption);
        if (command == QLatin1String("add")) {
            bool ok = false;
            request.status = parser.value(statusOption).toInt(&ok);
            if (!ok || (request.status != 0 && request.status != 1))
                return fail(QStringLiteral("--status must be 0 or 1"), Usage);
            if (!StringValidatorExtension::isValidEmail1(request.mail))
                return fail(
                    QStringLiteral("\"%1\" would not pass the sign-in form's e-mail check").arg(request.mail), Usage);
        }
        return DatabaseCommands::run(request, askPassword);
#endif
    }
    const QString path = parser.isSet(fileOption) ? parser.value(fileOption)
                                                  : AppSettings::instance().userDirectoryPath();
    const bool needsMail = command != QLatin1String("list");
    if (command != QLatin1String("add") && command != QLatin1String("passwd") && command != QLatin1String("remove")
        && command != QLatin1String("list"))
        return fail(QStringLiteral("unknown command \"%1\"; see --help").arg(command), Usage);
    if (needsMail && !parser.isSet(mailOption))
        return fail(QStringLiteral("%1 needs --mail").arg(command), Usage);
    if (!needsMail && parser.isSet(mailOption))
        return fail(QStringLiteral("list takes no --mail"), Usage);
    if ((command == QLatin1String("add")) != parser.isSet(statusOption))
        return fail(command == QLatin1String("add") ? QStringLiteral("add needs --status 0 or 1")
                                                    : QStringLiteral("only add takes --status"),
                    Usage);
    const QString mail = parser.value(mailOption);
    bool waitOk = false;
    const int waitSeconds = parser.value(waitOption).toInt(&waitOk);
    if (!waitOk || waitSeconds < 0 || waitSeconds > 3600)
        return fail(QStringLiteral("--wait must be a number of seconds from 0 to 3600"), Usage);

    // Reads the directory; for add, a file that does not exist yet is empty.
    UserDirectory directory;
    const auto load = [&](QString *error) {
        if (directory.read(path))
            return true;
        if (directory.exists() || command != QLatin1String("add")) {
            *error = QStringLiteral("user directory %1: %2").arg(path, directory.errorString());
            return false;
        }
        directory.clear(); // add creates the file
        return true;
    };
    // Whether the command fits the users in the directory.
    const auto fits = [&](QString *error) {
        const int n = countMail(directory, mail);
        if (command == QLatin1String("add") && n > 0)
            *error = QStringLiteral("%1 is already in %2; use passwd or remove").arg(mail, path);
        else if (command != QLatin1String("add") && n == 0)
            *error = QStringLiteral("no user %1 in %2").arg(mail, path);
        else
            return true;
        return false;
    };

    QString error;
    if (!load(&error))
        return fail(error);

    if (command == QLatin1String("list")) {
        const auto &entries = directory.entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto &e = entries.at(i);
            if (!e.problem.isEmpty())
                print(stdout, QStringLiteral("#%1\t(unusable: %2)").arg(i + 1).arg(e.problem));
            else
                print(stdout, QStringLiteral("%1\tstatus %2%3")
                                  .arg(e.user.mail.value_or(QStringLiteral("(no mail)")), roleName(e.user.status),
                                       e.user.password ? QString() : QStringLiteral(", no password")));
        }
        return Ok;
    }

    int status = 0;
    if (command == QLatin1String("add")) {
        bool ok = false;
        status = parser.value(statusOption).toInt(&ok);
        if (!ok || (status != 0 && status != 1))
            return fail(QStringLiteral("--status must be 0 or 1"), Usage);
        if (!StringValidatorExtension::isValidEmail1(mail))
            return fail(QStringLiteral("\"%1\" would not pass the sign-in form's e-mail check").arg(mail), Usage);
    }
    if (!fits(&error))
        return fail(error);
    // The password is asked before the lock is taken: nobody waits while it is typed.
    std::optional<QString> hash;
    if (command != QLatin1String("remove")) {
        hash = newHash(&error);
        if (!hash)
            return fail(error);
    }

    // Read, edit and write under the lock, so a change made meanwhile by
    // another run is neither lost nor overwritten. (list needs no lock: the
    // file is only ever replaced whole.)
    QLockFile lock(path + QStringLiteral(".lock"));
    const QString folder = QFileInfo(path).absolutePath();
    if (command == QLatin1String("add"))
        QDir().mkpath(folder); // add creates the file, and its folder
    if (QFileInfo(folder).isDir() && !lockDirectory(lock, path, waitSeconds, &error))
        return fail(error);
    if (!load(&error) || !fits(&error))
        return fail(error);

    if (command == QLatin1String("add")) {
        directory.append(TestUserModel{mail, *hash, status});
        if (!directory.write(path))
            return fail(QStringLiteral("cannot write %1: %2").arg(path, directory.errorString()));
        print(stdout, QStringLiteral("added %1 with status %2 to %3").arg(mail, roleName(status), path));
        return Ok;
    }

    if (command == QLatin1String("passwd")) {
        const int changed = directory.setPassword(mail, *hash);
        if (!directory.write(path))
            return fail(QStringLiteral("cannot write %1: %2").arg(path, directory.errorString()));
        print(stdout, QStringLiteral("password of %1 changed (%2 entr%3)").arg(mail).arg(changed).arg(changed == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
        return Ok;
    }

    const int removed = directory.remove(mail);
    if (!directory.write(path))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, directory.errorString()));
    print(stdout, QStringLiteral("removed %1 (%2 entr%3)").arg(mail).arg(removed).arg(removed == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
    return Ok;
}
