/*
 * Checks how options, the settings file and built-in defaults combine into one outcome: run the
 * window or exit, with a code and a message. A test builds its own TestEnv, may put values into
 * the settings first, hands an argument list to CommandLine and reads the effective values back
 * from the AppSettings singleton. An accepted option stays in that singleton as an override above
 * the file, so state can pass from one test to the next unless it is cleared. The table-driven
 * tests pair a _data function with a body that runs once per row.
 */
#include "app/CommandLine.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private:
    // Puts the program name in front, so the list has the shape of argv, where element 0 is not an
    // option; callers list only the options. The list is taken by value, so the caller's own is
    // not changed.
    static CommandLine parse(QStringList args)
    {
        args.prepend(QStringLiteral("ncrdesk"));
        return CommandLine::parse(args);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. Without it an
    // accepted --base-url of one row would still win in the next one and hide its built-in or file
    // address.
    void init() { AppSettings::instance().clearOverrides(); }

    void helpAndVersionExitCleanly()
    {
        TestEnv env;
        const CommandLine help = parse({QStringLiteral("--help")});
        QCOMPARE(help.action, CommandLine::Action::Exit);
        QCOMPARE(help.exitCode, 0);
        // Two option names stand for the whole help text, so its wording may change as long as
        // both options stay listed.
        QVERIFY(help.message.contains(QStringLiteral("--base-url")));
        QVERIFY(help.message.contains(QStringLiteral("--export-form")));
        const CommandLine version = parse({QStringLiteral("--version")});
        QCOMPARE(version.action, CommandLine::Action::Exit);
        // The macro has to expand to a string literal, as QStringLiteral takes nothing else.
        // Comparing with it lets the version change without touching the test.
        QVERIFY(version.message.contains(QStringLiteral(NCRDESK_VERSION)));
    }

    void baseUrlOverridesForTheRunOnly()
    {
        TestEnv env;
        // The value is given with a trailing slash and read back without it, so the option is
        // normalized before it is stored.
        const CommandLine cl = parse({QStringLiteral("--base-url"), QStringLiteral("http://10.0.0.5:9000/brenmor/")});
        QCOMPARE(cl.action, CommandLine::Action::RunWindow);
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://10.0.0.5:9000/brenmor"));
        // Clearing the overrides brings back the built-in address, which shows that parse() did
        // not write the option into the settings file.
        AppSettings::instance().clearOverrides();
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://127.0.0.1:8080/brenmor"));
    }

    // One rule for the server's address, typed after --base-url or written
    // in the settings file: whitespace and trailing slashes go, anything that
    // is not an http(s) address with a host is refused with the same words.
    // The command line stops the program; the settings file is kept as
    // written (its requests fail) and a warning names the file.
    void baseUrlFromEitherSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("used"); // empty: refused
        const QString plant = QStringLiteral("http://10.0.0.5:9000/brenmor");
        QTest::newRow("as it is") << plant << plant;
        QTest::newRow("trailing slash") << plant + QLatin1Char('/') << plant;
        QTest::newRow("trailing slashes") << plant + QStringLiteral("///") << plant;
        QTest::newRow("spaces around") << QStringLiteral("  ") + plant + QStringLiteral("/ ") << plant;
        QTest::newRow("https, server root")
            << QStringLiteral("https://qms.example/") << QStringLiteral("https://qms.example");
        QTest::newRow("capital scheme") << QStringLiteral("HTTP://qms.example/brenmor")
                                        << QStringLiteral("HTTP://qms.example/brenmor");
        QTest::newRow("no scheme") << QStringLiteral("10.0.0.5:9000/brenmor") << QString();
        QTest::newRow("host name without scheme") << QStringLiteral("qms.example/brenmor") << QString();
        QTest::newRow("another scheme") << QStringLiteral("ftp://qms.example/brenmor") << QString();
        // Three slashes leave the host part empty and make the rest the path, so the scheme alone
        // is not enough.
        QTest::newRow("no host") << QStringLiteral("http:///brenmor") << QString();
        // Only white space at the two ends is dropped; a space within the address makes it
        // refused, not repaired.
        QTest::newRow("space inside") << QStringLiteral("http://qms.example/bren mor") << QString();
        // A query or a fragment is refused even though scheme, host and path are in order, and it
        // is not silently cut off.
        QTest::newRow("query") << QStringLiteral("http://qms.example/brenmor?plant=1") << QString();
        QTest::newRow("fragment") << QStringLiteral("http://qms.example/brenmor#top") << QString();
        QTest::newRow("not an address") << QStringLiteral("not a url") << QString();
        // An empty value does not mean "use the default". It is refused like the others, and so is
        // one that becomes empty once its spaces are trimmed.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
    }
    // Takes one text through both sources in turn: first written to a settings file, then typed
    // after --base-url with another file in use. The two halves share the expected words, so a
    // message that differs between the sources fails the row.
    void baseUrlFromEitherSource()
    {
        QFETCH(QString, text);
        QFETCH(QString, used);
        // The message quotes the text as it was given, before any trimming: the row of three
        // spaces expects three spaces between the quotes.
        const QString problem = QStringLiteral("needs an http(s) address, got \"%1\"").arg(text);
        const QString builtIn = QStringLiteral("http://127.0.0.1:8080/brenmor");
        TestEnv env;
        auto &settings = AppSettings::instance();

        // The settings file, as an administrator writes it.
        const QString ini = env.path(QStringLiteral("ncrdesk.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The quotes make leading and trailing spaces part of the INI value. Without them the rows
        // about spaces could arrive already trimmed and would prove nothing.
        file.write("[server]\nbaseUrl=\"" + text.toUtf8() + "\"\n");
        // Closed before useFile(), so the buffered text is on disk when the settings read it.
        file.close();
        settings.useFile(ini);
        if (used.isEmpty()) {
            // An expectation, not just a filter: Qt Test fails the row if the message never comes.
            // It has to be registered before the call that warns. The path and the quoted text are
            // escaped because characters such as '.' and '?' would otherwise act as a pattern.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QLatin1Char('^')
                    + QRegularExpression::escape(
                        QStringLiteral("server/baseUrl in ") + ini + QLatin1Char(' ') + problem)));
            QCOMPARE(settings.baseUrl(), text);
            // Warned once, not at every request.
            QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(problem)));
            // The pattern set just above stays active for the rest of the row, so a second read
            // must be silent, and the command-line half below must report a refusal in its message
            // and not through this warning.
            QCOMPARE(settings.baseUrl(), text);
        } else {
            QCOMPARE(settings.baseUrl(), used);
        }

        // The command line, over the built-in address.
        settings.useFile(env.path(QStringLiteral("empty.ini")));
        // The test writes nothing to empty.ini, so the address below the option is the built-in
        // one. Had the first file stayed in use, the refused rows would read its text back
        // instead.
        const CommandLine cl = parse({ QStringLiteral("--base-url"), text });
        if (used.isEmpty()) {
            QCOMPARE(cl.action, CommandLine::Action::Exit);
            QCOMPARE(cl.exitCode, 2);
            QCOMPARE(cl.message, QStringLiteral("ncrdesk: --base-url ") + problem);
            // A refused option leaves no override behind, so the address is still the one from
            // before parse().
            QCOMPARE(settings.baseUrl(), builtIn);
        } else {
            QCOMPARE(cl.action, CommandLine::Action::RunWindow);
            QCOMPARE(settings.baseUrl(), used);
        }
    }

    // Where sign-in looks: the option over the settings file over the default (the server).
    void signInSource_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("inFile");
        // The enum travels as an int, which Qt Test can store and print without a declared
        // metatype.
        QTest::addColumn<int>("source");
        using K = AppSettings::SignInSourceKind;
        QTest::newRow("default") << QStringList{} << QString() << int(K::Server);
        QTest::newRow("--sign-in file") << QStringList{QStringLiteral("--sign-in"), QStringLiteral("file")} << QString()
                                        << int(K::File);
        // The value is matched without regard to case, works in the --option=value form, and wins
        // over "file" in the settings.
        QTest::newRow("--sign-in SERVER") << QStringList{QStringLiteral("--sign-in=SERVER")} << QStringLiteral("file")
                                          << int(K::Server);
        QTest::newRow("settings file") << QStringList{} << QStringLiteral("file") << int(K::File);
        // An unknown word in the settings falls back to the server and the program still runs,
        // whereas the same word after --sign-in ends it; see badInputExitsWithError_data().
        QTest::newRow("unknown in the settings file") << QStringList{} << QStringLiteral("ldap") << int(K::Server);
    }
    void signInSource()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, inFile);
        QFETCH(int, source);
        TestEnv env;
        auto &settings = AppSettings::instance();
        // Set only when the row names a value, so the default row tests a missing key and not an
        // empty one.
        if (!inFile.isEmpty())
            settings.setValue(AppSettings::Key::SignInSource, inFile);
        QCOMPARE(parse(args).action, CommandLine::Action::RunWindow);
        QCOMPARE(int(settings.signInSource()), source);
        settings.clearOverrides();
    }

    void caFileForTheRun()
    {
        TestEnv env;
        QVERIFY(AppSettings::instance().caFile().isEmpty());
        // The test does not create this file: parse() is expected to store the path and go on,
        // without requiring the file to exist.
        QCOMPARE(parse({QStringLiteral("--ca-file"), QStringLiteral("/etc/plant/ca.pem")}).action,
                 CommandLine::Action::RunWindow);
        QCOMPARE(AppSettings::instance().caFile(), QStringLiteral("/etc/plant/ca.pem"));
    }

    void badInputExitsWithError_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")};
        QTest::newRow("base-url without scheme") << QStringList{QStringLiteral("--base-url"), QStringLiteral("127.0.0.1:8080")};
        QTest::newRow("base-url of another scheme") << QStringList{QStringLiteral("--base-url"), QStringLiteral("ftp://x/brenmor")};
        // The option is the last argument, so there is nothing to take as its value.
        QTest::newRow("missing value") << QStringList{QStringLiteral("--base-url")};
        QTest::newRow("unknown sign-in source") << QStringList{QStringLiteral("--sign-in"), QStringLiteral("ldap")};
    }
    void badInputExitsWithError()
    {
        QFETCH(QStringList, args);
        TestEnv env;
        const CommandLine cl = parse(args);
        QCOMPARE(cl.action, CommandLine::Action::Exit);
        // Any code but 0 will do here; baseUrlFromEitherSource() pins the code 2 for a refused
        // address.
        QVERIFY(cl.exitCode != 0);
        QVERIFY(!cl.message.isEmpty());
        // In these rows nothing of the refused command line may reach the settings.
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://127.0.0.1:8080/brenmor"));
    }

    void needsWindowOnlyForAGoodWindowedRun_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("window");
        QTest::newRow("no options") << QStringList{} << true;
        QTest::newRow("base-url and users")
            << QStringList{QStringLiteral("--base-url=http://10.0.0.5:9000/x"), QStringLiteral("--users"),
                           QStringLiteral("/tmp/u.json")}
            << true;
        QTest::newRow("help") << QStringList{QStringLiteral("-h")} << false;
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << false;
        // A valid run, yet one without a window: false here does not mean that the arguments are
        // wrong.
        QTest::newRow("export-form") << QStringList{QStringLiteral("--export-form=/tmp/f.xlsx")} << false;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << false;
        // The option is known but its value is refused, so needsWindow() has to check values too,
        // not only option names.
        QTest::newRow("rejected base-url") << QStringList{QStringLiteral("--base-url"), QStringLiteral("ftp://x")}
                                           << false;
    }
    void needsWindowOnlyForAGoodWindowedRun()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, window);
        TestEnv env;
        args.prepend(QStringLiteral("ncrdesk"));
        // Asked before parse(), because parse() stores a good --base-url and the check for an
        // unchanged address would then fail in the row that has one.
        QCOMPARE(CommandLine::needsWindow(args), window);
        // Asking changes nothing for the run.
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://127.0.0.1:8080/brenmor"));
        // The early answer and the full parse must agree for the same list, or the program could
        // start with the wrong kind of application.
        QCOMPARE(CommandLine::parse(args).action == CommandLine::Action::RunWindow, window);
    }

    // The toolkit's window options are the window application's to take;
    // they neither count as unknown nor hide a bad option of ncrdesk's.
    void toolkitOptionsLeaveTheChoiceOfWindowAlone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("window");
        // The option takes its value from the next argument, so "offscreen" must not be left over
        // as a stray argument.
        QTest::newRow("-platform NAME") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << true;
        // One option has its value attached and the other takes none, so neither may swallow the
        // argument after it.
        QTest::newRow("--style=NAME and -reverse")
            << QStringList{QStringLiteral("--style=fusion"), QStringLiteral("-reverse")} << true;
        QTest::newRow("with base-url")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--base-url"),
                           QStringLiteral("http://127.0.0.1:9000/x")}
            << true;
        QTest::newRow("with an unknown option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")} << false;
        QTest::newRow("with export-form")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--export-form=/tmp/f.xlsx")}
            << false;
    }
    void toolkitOptionsLeaveTheChoiceOfWindowAlone()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, window);
        TestEnv env;
        args.prepend(QStringLiteral("ncrdesk"));
        // QGuiApplication would have removed its own options from the arguments. No such object
        // exists in this test, so the list still holds them.
        QCOMPARE(CommandLine::needsWindow(args), window);
        // Read without a window application, the same arguments mean the same.
        QCOMPARE(CommandLine::parse(args).action == CommandLine::Action::RunWindow, window);
    }

    // The sample pictures come from the catalogue server in use, unless set.
    void samplePicturesFollowTheServerInUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("baseUrlInFile");
        QTest::addColumn<QStringList>("picturesInFile");
        QTest::addColumn<QStringList>("expected");
        // The root is scheme, host and port only. The pictures lie at the top of the server, so
        // the base URL's path is dropped whole: /plant/brenmor leaves nothing of itself in the
        // expected addresses.
        const auto pictures = [](const QString &root) {
            return QStringList{root + QStringLiteral("/static/sample-1.jpg"), root + QStringLiteral("/static/sample-2.jpg")};
        };
        QTest::newRow("built-in address") << QStringList{} << QString() << QStringList{}
                                          << QStringList{QStringLiteral("http://127.0.0.1:8080/static/sample-1.jpg"),
                                                         QStringLiteral("http://127.0.0.1:8080/static/sample-2.jpg")};
        QTest::newRow("--base-url") << QStringList{QStringLiteral("--base-url"), QStringLiteral("http://127.0.0.1:9191/brenmor/")}
                                    << QString() << QStringList{} << pictures(QStringLiteral("http://127.0.0.1:9191"));
        QTest::newRow("base URL in the settings file")
            << QStringList{} << QStringLiteral("https://qms.example/plant/brenmor") << QStringList{}
            << pictures(QStringLiteral("https://qms.example"));
        QTest::newRow("--base-url over the settings file")
            << QStringList{QStringLiteral("--base-url=http://10.0.0.5:9000/brenmor")}
            << QStringLiteral("https://qms.example/brenmor") << QStringList{}
            << pictures(QStringLiteral("http://10.0.0.5:9000"));
        // The configured pictures are on a host of their own, so the row shows that they are
        // returned as written, with neither base URL mixed in.
        const QStringList own{QStringLiteral("http://pictures.example/a.jpg"), QStringLiteral("http://pictures.example/b.jpg")};
        QTest::newRow("picture setting wins")
            << QStringList{QStringLiteral("--base-url=http://10.0.0.5:9000/brenmor")}
            << QStringLiteral("https://qms.example/brenmor") << own << own;
        // baseUrl() hands an unusable text back unchanged, but no server root can be taken from
        // it, so the pictures fall back to the built-in server.
        QTest::newRow("unusable base URL in the settings file")
            << QStringList{} << QStringLiteral("not a url") << QStringList{}
            << pictures(QStringLiteral("http://127.0.0.1:8080"));
    }
    void samplePicturesFollowTheServerInUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, baseUrlInFile);
        QFETCH(QStringList, picturesInFile);
        QFETCH(QStringList, expected);
        TestEnv env;
        auto &s = AppSettings::instance();
        if (!baseUrlInFile.isEmpty())
            s.setValue(AppSettings::Key::BaseUrl, baseUrlInFile);
        if (!picturesInFile.isEmpty())
            s.setValue(AppSettings::Key::SamplePictureUrls, picturesInFile);
        // Parsed after the settings are filled, so an option in the row has a stored value to win
        // over.
        QCOMPARE(parse(args).action, CommandLine::Action::RunWindow);
        QCOMPARE(s.samplePictureUrls(), expected);
    }

    void settingsFilePersistsAndOverrideWins()
    {
        TestEnv env;
        auto &s = AppSettings::instance();
        s.setValue(AppSettings::Key::BaseUrl, QStringLiteral("http://127.0.0.2:1/brenmor"));
        QCOMPARE(s.baseUrl(), QStringLiteral("http://127.0.0.2:1/brenmor"));
        s.useFile(env.path(QStringLiteral("settings.ini")));
        // Still the stored address after useFile(), so setValue() must have written it to this
        // file and not only kept it in memory.
        QCOMPARE(s.baseUrl(), QStringLiteral("http://127.0.0.2:1/brenmor"));
        // Only the effect on the settings matters here: the override now hides the value in the
        // file.
        parse({QStringLiteral("--base-url"), QStringLiteral("http://127.0.0.3:2/x")});
        QCOMPARE(s.baseUrl(), QStringLiteral("http://127.0.0.3:2/x"));
    }
};

// Creates a QCoreApplication, so the tests need no display. The moc file is included below because
// a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
