/*
 * Turns the argument list into a CommandLine value that names one action and carries its data. The
 * public functions all go through interpret(), which strips the toolkit's options, parses the
 * rest, checks the values and picks the action. Only parse() lets it go on to write overrides into
 * AppSettings; the two yes/no questions stop before that. Every refusal returns before the first
 * override is written, so a rejected command line leaves the settings as they were.
 */
#include "app/CommandLine.h"

#include "core/settings/AppSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
// The one set of ncrdesk options, shared by parse() and needsWindow().
struct Options
{
    Q_DISABLE_COPY_MOVE(Options)

    Options()
        : help(parser.addHelpOption())
        , version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "NCR Desk: nonconformity reports and catalogues for the quality-management office."));
        parser.addOption(baseUrl);
        parser.addOption(users);
        parser.addOption(exportForm);
        parser.addOption(logo);
        parser.addOption(dataDir);
        parser.addOption(signIn);
        parser.addOption(caFile);
        parser.addOption(exportReport);
        parser.addOption(output);
        parser.addOption(email);
    }

    // Must stay above help and version: members are built in declaration order, and those two are
    // initialised by calls on the parser. The other options are added in the constructor body,
    // when all members exist.
    QCommandLineParser parser;
    const QCommandLineOption help;
    const QCommandLineOption version;
    // The help text quotes the built-in default, not the value in force, so it reads the same
    // whatever has been overridden.
    const QCommandLineOption baseUrl { QStringList { QStringLiteral("base-url") },
        QStringLiteral("Server base address (default %1).")
            .arg(AppSettings::instance().defaultValue(AppSettings::Key::BaseUrl).toString()),
        QStringLiteral("URL") };
    const QCommandLineOption users{QStringList{QStringLiteral("users")},
                                   QStringLiteral("User directory file used at sign-in."), QStringLiteral("FILE")};
    const QCommandLineOption exportForm{QStringList{QStringLiteral("export-form")},
                                        QStringLiteral("Write the nonconformity report workbook to FILE and exit."),
                                        QStringLiteral("FILE")};
    const QCommandLineOption logo{QStringList{QStringLiteral("logo")},
                                  QStringLiteral("Logo picture (PNG or JPEG) for the workbook."), QStringLiteral("FILE")};
    const QCommandLineOption dataDir{QStringList{QStringLiteral("data-dir")},
                                     QStringLiteral("Folder of the local drafts and unsent reports."),
                                     QStringLiteral("DIR")};
    const QCommandLineOption signIn{
        QStringList{QStringLiteral("sign-in")},
        QStringLiteral("Where sign-in looks users up: \"server\" (default) or \"file\" (the user directory file)."),
        QStringLiteral("SOURCE")};
    const QCommandLineOption caFile{QStringList{QStringLiteral("ca-file")},
                                    QStringLiteral("Certificate authorities (PEM) trusted for https besides the "
                                                   "system's, e.g. the plant's own."),
                                    QStringLiteral("FILE")};
    const QCommandLineOption exportReport{
        QStringList{QStringLiteral("export-report")},
        QStringLiteral("Write report ID of the server in the plant's form to the --output file (a PDF when it ends "
                       ".pdf) and exit. Signs in with the token in NCRDESK_TOKEN, or asks for the password of "
                       "--email. Exit codes: 0 done, 1 not written, 2 wrong command line, 3 no such report, "
                       "4 no access, 5 server unreachable."),
        QStringLiteral("ID")};
    const QCommandLineOption output{QStringList{QStringLiteral("output")},
                                    QStringLiteral("The file --export-report writes."), QStringLiteral("FILE")};
    const QCommandLineOption email{QStringList{QStringLiteral("email")},
                                   QStringLiteral("Mail address --export-report signs in with when NCRDESK_TOKEN is "
                                                  "not set (the password is asked on the terminal)."),
                                   QStringLiteral("MAIL")};
};
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    return interpret(arguments, true);
}

namespace {
// The toolkit's own window options, which the window application takes out of
// the arguments before ncrdesk reads them ("-platform offscreen", "--style=fusion").
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    // Names are listed without dashes, because the loop strips one or two before it looks them up.
    // These options take a value, either after "=" or as the next argument. Left in, "-platform"
    // would be read by the parser as a cluster of one-letter options and refused as unknown.
    static const QStringList withValue{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),   QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("display"),        QStringLiteral("geometry"),
        QStringLiteral("style"),    QStringLiteral("stylesheet"),         QStringLiteral("session")};
    // These stand alone, so the argument after them is kept.
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The program name and plain words pass through unchanged, including the values of
        // ncrdesk's own options: in "--output style" the word "style" has no dash and is not taken
        // for a toolkit option.
        if (i == 0 || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("--")) {
            // The marker itself is copied along with what follows it, so the parser stops looking
            // for options at the same place.
            if (arg == QLatin1String("--")) // the rest are not options
                return kept + arguments.mid(i);
            kept.append(arg);
            continue;
        }
        QStringView name = QStringView(arg).mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool inlineValue = name.contains(QLatin1Char('='));
        // Without "=", indexOf() gives -1 and left(-1) returns the whole name. For
        // "--style=fusion" the name shrinks from "style=fusion" to "style", and since the value is
        // inline the next argument is not skipped.
        name = name.left(name.indexOf(QLatin1Char('=')));
        if (withValue.contains(name)) {
            // "-platform offscreen" drops both arguments. If the value is missing at the end of
            // the list, the index just runs past the end and the loop stops.
            if (!inlineValue)
                ++i; // and its value
            continue;
        }
        // A flag written with a value, such as "--sync=1", is not dropped here; it reaches the
        // parser, which reports it as unknown.
        if (!inlineValue && flags.contains(name))
            continue;
        kept.append(arg);
    }
    return kept;
}
} // namespace

// False for a refused value too, for instance an unknown --sign-in source, because interpret()
// turns that into Exit. Such an error can then be reported without a window.
bool CommandLine::needsWindow(const QStringList &arguments)
{
    return interpret(arguments, false).action == Action::RunWindow;
}

// True only for a complete request: "--export-report 12" without --output is an Exit, not an
// export.
bool CommandLine::exportsReport(const QStringList &arguments)
{
    return interpret(arguments, false).action == Action::ExportReport;
}

// The order of the checks decides which one wins. A parse error comes first, then help, then
// version, then bad values, so "--help --base-url" with a bad address prints the help and keeps
// exit code 0. When no check or export option applies, the action stays at its default, RunWindow.
CommandLine CommandLine::interpret(const QStringList &arguments, bool applyOverrides)
{
    Options options;
    QCommandLineParser &parser = options.parser;

    CommandLine cl;
    // Without a window application nobody else takes the toolkit's options out.
    if (!parser.parse(withoutToolkitOptions(arguments))) {
        // parse() only returns false on an error, whereas process() would print and end the
        // program itself. The caller gets the text and the code and does the exiting.
        cl.action = Action::Exit;
        cl.exitCode = 2;
        cl.message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return cl;
    }
    // parse() does not act on help or version by itself, so both are handled here.
    if (parser.isSet(options.help)) {
        cl.action = Action::Exit;
        cl.message = parser.helpText();
        return cl;
    }
    if (parser.isSet(options.version)) {
        cl.action = Action::Exit;
        // The two literals are joined at compile time, so NCRDESK_VERSION has to be defined as a
        // quoted string.
        cl.message = QStringLiteral("ncrdesk " NCRDESK_VERSION);
        return cl;
    }
    QString baseUrl;
    if (parser.isSet(options.baseUrl)) {
        QString problem;
        // Checked now but stored only at the end, so a bad address stops the run before any
        // setting changes. The normalised form is what gets stored, not the text as typed.
        const auto url = AppSettings::normalisedBaseUrl(parser.value(options.baseUrl), &problem);
        if (!url) {
            cl.action = Action::Exit;
            cl.exitCode = 2;
            cl.message = QStringLiteral("ncrdesk: --base-url ") + problem;
            return cl;
        }
        baseUrl = *url;
    }
    std::optional<AppSettings::SignInSourceKind> signInSource;
    if (parser.isSet(options.signIn)) {
        signInSource = AppSettings::signInSourceFromName(parser.value(options.signIn));
        if (!signInSource) {
            cl.action = Action::Exit;
            cl.exitCode = 2;
            cl.message = QStringLiteral("ncrdesk: --sign-in needs \"server\" or \"file\", got \"%1\"")
                             .arg(parser.value(options.signIn));
            return cl;
        }
    }
    // Does not return yet: the block below must still see a clash with --export-report, and
    // overrides such as --logo must still be applied for this export.
    if (parser.isSet(options.exportForm)) {
        cl.action = Action::ExportForm;
        cl.exportFile = parser.value(options.exportForm);
    }
    if (parser.isSet(options.exportReport)) {
        bool number = false;
        // Text that is not a number, or one too large for 64 bits, clears the flag. "12" is
        // accepted, "12a" fails the conversion, and "0" converts but is refused by the range check
        // below.
        cl.reportId = parser.value(options.exportReport).toLongLong(&number);
        // Overwrites the action chosen so far. With both exports given, the block above has
        // already set ExportForm, and this turns it into Exit. The result is returned as a copy of
        // cl.
        const auto usage = [&](const QString &message) {
            cl.action = Action::Exit;
            cl.exitCode = 2;
            cl.message = QStringLiteral("ncrdesk: ") + message;
            return cl;
        };
        if (!number || cl.reportId <= 0)
            return usage(QStringLiteral("--export-report needs a report number, got \"%1\"")
                             .arg(parser.value(options.exportReport)));
        if (!parser.isSet(options.output) || parser.value(options.output).isEmpty())
            return usage(QStringLiteral("--export-report needs --output FILE"));
        if (parser.isSet(options.exportForm))
            return usage(QStringLiteral("--export-report and --export-form cannot go together"));
        cl.action = Action::ExportReport;
        cl.exportFile = parser.value(options.output);
        // May be empty: an address is needed only when there is no token, and the export command
        // checks that when it signs in.
        cl.email = parser.value(options.email);
    }
    // needsWindow() and exportsReport() end here, with the same checks done as for parse() but no
    // setting written.
    if (!applyOverrides)
        return cl;

    // Each override depends on whether the option was given, not on its value: an option left out
    // keeps the current setting, while an explicitly empty one is passed on as empty.
    auto &settings = AppSettings::instance();
    if (parser.isSet(options.baseUrl))
        settings.setOverride(AppSettings::Key::BaseUrl, baseUrl);
    if (parser.isSet(options.users))
        settings.setOverride(AppSettings::Key::UserDirectoryPath, parser.value(options.users));
    if (parser.isSet(options.logo))
        settings.setOverride(AppSettings::Key::LogoPath, parser.value(options.logo));
    if (parser.isSet(options.dataDir))
        settings.setOverride(AppSettings::Key::LocalStoreFolder, parser.value(options.dataDir));
    if (signInSource)
        settings.setOverride(AppSettings::Key::SignInSource, AppSettings::signInSourceName(*signInSource));
    if (parser.isSet(options.caFile))
        settings.setOverride(AppSettings::Key::CaFile, parser.value(options.caFile));
    return cl;
}
