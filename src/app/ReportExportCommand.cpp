/*
 * Exports one report without a window and turns each outcome into an exit code with a message on
 * stderr. run() obtains a token, installs it on the shared HTTP client, lets exportWith() fetch
 * the report and write the file, and then takes the token off again. Requests answer through
 * callbacks, so local event loops wait for them and keep the steps in sequence; this needs a
 * running application object.
 */
#include "app/ReportExportCommand.h"

#include "core/network/FormEncoding.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "core/signin/ServerSignInLookup.h"
#include "export/ReportFormExport.h"

#include <QEventLoop>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace ReportExportCommand {

namespace {

// Returns the code it was given, so a caller can report and leave in one statement.
int fail(int code, const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("ncrdesk: ") + message + QLatin1Char('\n')), stderr);
    return code;
}

// The session's token: the environment's, or one the server gives for the
// mail address and the typed password.
int signIn(const Options &options, HttpClient &http, QString *token)
{
    // A given token wins: no password is asked, no sign-in request is sent, and a mail address is
    // ignored.
    if (!options.token.isEmpty()) {
        *token = options.token;
        return Done;
    }
    if (options.email.isEmpty())
        return fail(Usage, QStringLiteral("--export-report needs NCRDESK_TOKEN set or --email to sign in with"));
    // The prompt goes to stderr, which leaves stdout free of it.
    const QString password = readPassword(stdin, stderr, QStringLiteral("Password for %1: ").arg(options.email));
    if (password.isEmpty())
        return fail(NoAccess, QStringLiteral("no password given"));
    ServerSignInLookup lookup(http);
    QEventLoop loop;
    SignInAnswer answer;
    lookup.lookUp(options.email, password, &loop, [&](const SignInAnswer &a) {
        answer = a;
        loop.quit();
    });
    loop.exec();
    switch (answer.kind) {
    case SignInAnswer::Kind::Found:
        // A match without a token is treated as a refusal, since the export requests would have
        // nothing to identify them.
        if (answer.token.isEmpty())
            return fail(NoAccess, QStringLiteral("the server gave no session"));
        *token = answer.token;
        return Done;
    // An unknown address and a wrong password give the same message and code.
    case SignInAnswer::Kind::NoMatch:
    case SignInAnswer::Kind::Mismatch:
        return fail(NoAccess, QStringLiteral("sign-in refused: wrong mail address or password"));
    case SignInAnswer::Kind::Refused:
        return fail(NoAccess, QStringLiteral("sign-in refused: ") + answer.message);
    case SignInAnswer::Kind::Unreachable:
        break;
    }
    return fail(Unreachable, QStringLiteral("cannot reach the server at %1").arg(http.baseUrl()));
}

} // namespace

// Also works when input is a pipe or a file: the echo is then left alone and no closing line break
// is printed. Returns an empty string when input ends at once, which signIn() refuses.
QString readPassword(std::FILE *in, std::FILE *out, const QString &prompt)
{
    std::fputs(qPrintable(prompt), out);
    std::fflush(out);
    // The typed password is not shown: the terminal's echo is off meanwhile.
#ifdef Q_OS_WIN
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in)));
    DWORD saved = 0;
    const bool terminal = GetConsoleMode(console, &saved) != 0;
    if (terminal)
        SetConsoleMode(console, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
    const int fd = fileno(in);
    termios saved {};
    // True only when the current mode was read successfully, so the restore below never writes
    // back an unfilled structure.
    const bool terminal = isatty(fd) && tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed before this point, so stray keys do not become part
        // of the password.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
#endif
    QByteArray line;
    // The character is held as int so that EOF stays distinct from a byte of value 0xFF.
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in))
        line.append(static_cast<char>(c));
    if (terminal) {
#ifdef Q_OS_WIN
        SetConsoleMode(console, saved);
#else
        tcsetattr(fd, TCSAFLUSH, &saved);
#endif
        // The user's Enter was not echoed either, so the line is ended here.
        std::fputc('\n', out);
    }
    // Input with Windows line ends stops at the "\n" and leaves "\r" behind, which would otherwise
    // count as part of the password.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

namespace {

// Ends the session this run opened with a password (the client carries its
// token); the answer does not matter (an unheard session lapses on the server).
void signOut(HttpClient &http)
{
    QEventLoop loop;
    http.post(QStringLiteral("/auth/logout"), {}, QString::fromLatin1(FormEncoding::kContentType), &loop,
        [&loop](const HttpResult &) { loop.quit(); });
    loop.exec();
}

int exportWith(const Options &options, HttpClient &http);

} // namespace

int run(const Options &options)
{
    if (options.reportId <= 0)
        return fail(Usage, QStringLiteral("--export-report needs a report number"));
    if (options.output.isEmpty())
        return fail(Usage, QStringLiteral("--export-report needs --output FILE"));
    HttpClient &http = *ProjectNetworkManager::instance().client();
    QString token;
    if (const int code = signIn(options, http, &token); code != Done)
        return code;
    // Every request of the export carries this session's token.
    http.setTokenProvider([token] { return token; });
    // The code is kept rather than returned, so the clean-up below also runs after a failed
    // export.
    const int code = exportWith(options, http);
    // An empty option means signIn() opened the session itself; a token passed in belongs to the
    // caller and stays valid. This must come before the provider is cleared, because the logout
    // request needs the token.
    if (options.token.isEmpty())
        signOut(http);
    http.setTokenProvider({});
    return code;
}

namespace {

int exportWith(const Options &options, HttpClient &http)
{
    ReportFormExport form(http);
    ReportFormExport::Fetched fetched;
    bool answered = false;
    QEventLoop loop;
    form.fetch(options.reportId, {}, [&](const ReportFormExport::Fetched &f) {
        fetched = f;
        answered = true;
        loop.quit();
    });
    // fetch() may call back before it returns. quit() has no effect on a loop that is not yet
    // running, so entering it then would wait forever.
    if (!answered)
        loop.exec();
    if (!fetched.localError.isEmpty())
        return fail(WriteFailed, fetched.localError);
    const ReportDownload::Result &result = fetched.download;
    switch (result.failure) {
    case ReportDownload::Failure::None:
        break;
    case ReportDownload::Failure::NotFound:
        return fail(NotFound, QStringLiteral("there is no report %1").arg(options.reportId));
    case ReportDownload::Failure::NotSignedIn:
        return fail(NoAccess, QStringLiteral("the server does not accept the session (signed out or expired)"));
    case ReportDownload::Failure::NoAccess:
        return fail(NoAccess, QStringLiteral("report %1 is not yours to see").arg(options.reportId));
    case ReportDownload::Failure::Unreachable:
        return fail(Unreachable, QStringLiteral("cannot reach the server at %1: %2").arg(http.baseUrl(), result.error));
    // A 200 with an unusable body and a plain 500 both end with the Unreachable code; only the
    // message tells them apart.
    case ReportDownload::Failure::Other:
        // Also a 200 that is not the whole report: nothing is written from it.
        if (result.status >= 200 && result.status < 300)
            return fail(Unreachable, QStringLiteral("the server's answer is not usable: %1").arg(result.error));
        return fail(Unreachable, QStringLiteral("the server answered %1: %2").arg(result.status).arg(result.error));
    }
    // Photo problems are only warnings: the form is still written and the exit code can still be
    // Done.
    for (const QString &why : std::as_const(result.photoErrors))
        std::fputs(qPrintable(QStringLiteral("ncrdesk: warning: ") + why + QLatin1Char('\n')), stderr);

    QString error;
    const bool ok = ReportFormExport::write(options.output, fetched.values, AppSettings::instance().logoPath(), &error);
    if (!ok)
        return fail(WriteFailed, QStringLiteral("export failed: ") + error);
    return Done;
}

} // namespace

} // namespace ReportExportCommand
