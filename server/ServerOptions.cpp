#include "ServerOptions.h"

#include "ServerConfigFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

#include <arpa/inet.h>

namespace {

std::nullopt_t fail(int &exitCode, const QString &message)
{
    std::fprintf(stderr, "ncrdesk-server: %s\n", qPrintable(message));
    exitCode = 2;
    return std::nullopt;
}

} // namespace

std::string ServerOptions::defaultDatabaseUrl()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return "sqlite:" + QDir(dir).filePath(QStringLiteral("catalogue.sqlite")).toStdString();
}

std::string ServerOptions::photoFolder() const
{
    if (!photoDir.empty())
        return photoDir;
    if (databaseUrl.rfind("sqlite:", 0) == 0) {
        std::string path = databaseUrl.substr(7);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        const QFileInfo file(QString::fromStdString(path));
        return file.absoluteDir().filePath(QStringLiteral("photos")).toStdString();
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("photos")).toStdString();
}

std::string ServerOptions::historyKeyFile() const
{
    if (!historyKey.empty())
        return historyKey;
    if (databaseUrl.rfind("sqlite:", 0) == 0) {
        std::string path = databaseUrl.substr(7);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        const QFileInfo file(QString::fromStdString(path));
        return file.absoluteDir().filePath(QStringLiteral("history.key")).toStdString();
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("history.key")).toStdString();
}

std::optional<std::int64_t> ServerOptions::durationMs(const QString &text)
{
    const QString t = text.trimmed().toLower();
    qsizetype digits = 0;
    while (digits < t.size() && t.at(digits).isDigit() && t.at(digits).unicode() < 0x80)
        ++digits;
    if (digits == 0 || digits > 12)
        return std::nullopt;
    const std::int64_t n = t.left(digits).toLongLong();
    const QString unit = t.mid(digits).trimmed();
    std::int64_t factor = 0;
    if (unit.isEmpty() || unit == u"s")
        factor = 1000;
    else if (unit == u"ms")
        factor = 1;
    else if (unit == u"m" || unit == u"min")
        factor = 60 * 1000;
    else if (unit == u"h")
        factor = 3600 * 1000;
    else if (unit == u"d")
        factor = 24 * 3600 * 1000;
    else
        return std::nullopt;
    if (n <= 0)
        return std::nullopt;
    return n * factor;
}

std::optional<ServerOptions> ServerOptions::parse(const QCoreApplication &app, int &exitCode)
{
    exitCode = 0;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The NCR Desk server: the catalogues, the accounts and the reports with their photos. It "
                       "serves, among others:\n"
                       "  GET  BASE/CATALOGUE/all      every record as JSON, in the order added\n"
                       "  POST BASE/CATALOGUE/save     form fields name, status (\"0\" or \"1\")\n"
                       "  POST BASE/CATALOGUE/update   form fields id, name\n"
                       "  POST BASE/CATALOGUE/vis      form fields id, status\n"
                       "  POST BASE/auth/login         form fields mail, password: a session token\n"
                       "  POST BASE/auth/logout        ends the session of the bearer token\n"
                       "  GET  /static/sample-1.jpg, /static/sample-2.jpg   sample pictures\n"
                       "Changes need an administrator's token (Authorization: Bearer TOKEN); reads are open.\n"
                       "Prints \"listening on http://HOST:PORT/BASE\" once it accepts connections, logs one line per\n"
                       "request on standard error and stops cleanly on SIGINT or SIGTERM (exit code 0)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
        QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for all)."), QStringLiteral("ADDR"),
        QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("TCP port (default 8080; 0 picks a free one)."), QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("sqlite:PATH (default: catalogue.sqlite under the user's data location, %1) or "
                       "postgresql://USER@HOST:PORT/DBNAME (several servers may share one). Leave the "
                       "password out of the URL, where ps shows it: libpq reads it from the file PGPASSFILE "
                       "names (default ~/.pgpass) or from PGPASSWORD; or put `database = URL` in the --config file.")
            .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
        QStringLiteral("URL"));
    const QCommandLineOption basePath(QStringLiteral("base-path"),
        QStringLiteral("Path the catalogues are served under (default /brenmor)."), QStringLiteral("PATH"),
        QStringLiteral("/brenmor"));
    const QCommandLineOption threads(QStringLiteral("threads"),
        QStringLiteral("HTTP worker threads, one per open connection (default 64)."), QStringLiteral("N"),
        QStringLiteral("64"));
    const QCommandLineOption connections(QStringLiteral("db-connections"),
        QStringLiteral("Database connections for reads (default 8), plus one writer."), QStringLiteral("N"),
        QStringLiteral("8"));
    const QCommandLineOption photoDir(QStringLiteral("photo-dir"),
        QStringLiteral("Folder of the report photos (default: \"photos\" beside the SQLite file, or under the "
                       "user's data location). Servers sharing one PostgreSQL database need one shared folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption timeZone(QStringLiteral("time-zone"),
        QStringLiteral("The plant's time zone for the inbox times, e.g. Asia/Baku (default: the server's own)."),
        QStringLiteral("ZONE"));
    const QCommandLineOption acceptHours(QStringLiteral("accept-hours"),
        QStringLiteral("Hours from sending within which a report is to be accepted (default 24)."), QStringLiteral("N"),
        QStringLiteral("24"));
    const QCommandLineOption filingsPerHour(QStringLiteral("filings-per-hour"),
        QStringLiteral("Reports one account may file in an hour; more are refused (429) (default 120, 0: no limit)."),
        QStringLiteral("N"), QStringLiteral("120"));
    const QCommandLineOption accountStorage(QStringLiteral("account-storage"),
        QStringLiteral("MiB of photos all the reports of one account may hold; a filing beyond it is refused (413) "
                       "(default 4096, 0: no limit)."),
        QStringLiteral("MIB"), QStringLiteral("4096"));
    const QCommandLineOption verifyHistory(QStringLiteral("verify-history"),
        QStringLiteral("Check the report history's keyed chain and every report's content against its last "
                       "history row, name the first break and exit (0 intact, 1 broken). Needs the history key."));
    const QCommandLineOption verifyHead(QStringLiteral("head"),
        QStringLiteral("With --verify-history: a head hash written down earlier (the log's daily \"history head\" "
                       "line) that the chain must still hold."),
        QStringLiteral("HEX"));
    const QCommandLineOption historyKey(QStringLiteral("history-key"),
        QStringLiteral("File of the key that seals the report history (made at the first start, mode 0600; "
                       "default: history.key beside the SQLite file, or under the data location). Keep it where "
                       "the database's other writers cannot read it, and back it up apart from the database: "
                       "without it the history cannot be checked. Servers sharing a database share the key."),
        QStringLiteral("FILE"));
    const QCommandLineOption sampleData(QStringLiteral("sample-data"),
        QStringLiteral("Fill a fresh database with the sample reports of the inbox, a sample organisation (sections, "
                       "under-sections, workers, kinds of corrective action) and, when it holds no user, the two "
                       "sample users admin@ncrdesk.az (administrator) and user@ncrdesk.az, linked to two workers."));
    const QCommandLineOption sampleUsers(QStringLiteral("sample-users"),
        QStringLiteral("Only the two sample users of --sample-data, with no worker: an empty organisation to try "
                       "or test the settings on."));
    const QCommandLineOption samplePassword(QStringLiteral("sample-password"),
        QStringLiteral("Password of the sample users made by --sample-data (default: the README's). Rather than "
                       "here, where ps shows it, set `sample-password = ...` in the --config file or the "
                       "environment variable NCRDESK_SAMPLE_PASSWORD (this option wins, then the file, then the "
                       "environment)."),
        QStringLiteral("PASSWORD"), QStringLiteral("Sample#2026"));
    const QCommandLineOption openChanges(QStringLiteral("open-catalogue-changes"),
        QStringLiteral("Accept catalogue changes without an administrator's sign-in (a trusted network only; "
                       "logged as a warning at start)."));
    const QCommandLineOption sessionIdle(QStringLiteral("session-idle"),
        QStringLiteral("A session ends after this long unused: 12h (default), 30m, 90s, 500ms, or seconds."),
        QStringLiteral("TIME"), QStringLiteral("12h"));
    const QCommandLineOption headerTimeout(QStringLiteral("header-timeout"),
        QStringLiteral("A request's whole head (and a new connection's TLS handshake) must arrive within this "
                       "time, or the connection is cut off: 10s (default), 500ms, or seconds."),
        QStringLiteral("TIME"), QStringLiteral("10s"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
        QStringLiteral("A keep-alive connection with no next request is closed after this time: 60s (default)."),
        QStringLiteral("TIME"), QStringLiteral("60s"));
    const QCommandLineOption minBodyRate(QStringLiteral("min-body-rate"),
        QStringLiteral("Bytes per second a request body must keep up, on average after the header time, or the "
                       "connection is cut off (default 1024; 0: no minimum)."),
        QStringLiteral("N"), QStringLiteral("1024"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
        QStringLiteral("Connections held at once; more are refused at once with 503 (default 10000)."),
        QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption maxPerAddress(QStringLiteral("max-connections-per-address"),
        QStringLiteral("Connections held at once from one client address (default 1000; behind a reverse proxy "
                       "every client has the proxy's address)."),
        QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption signInAttempts(QStringLiteral("sign-in-attempts"),
        QStringLiteral("Failed sign-ins (and signatures) allowed per account before each further one makes it "
                       "wait, longer every time up to 5 minutes (default 5)."),
        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption clientAttempts(QStringLiteral("sign-in-attempts-per-client"),
        QStringLiteral("Failed sign-ins allowed from one client address (whatever the accounts) before it waits "
                       "likewise; a success does not clear it, and it never holds back the right password of an "
                       "account that has not failed itself (default 100)."),
        QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption trustedProxy(QStringLiteral("trusted-proxy"),
        QStringLiteral("Address of a reverse proxy in front of this server (comma-separated for several): for "
                       "requests from it the client address is taken from X-Forwarded-For (the last address "
                       "there that is not a trusted proxy). Without it X-Forwarded-For is ignored."),
        QStringLiteral("ADDR"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
        QStringLiteral("Serve HTTPS with this PEM certificate (chain) file; needs --tls-key."), QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(
        QStringLiteral("tls-key"), QStringLiteral("The PEM private key of --tls-cert."), QStringLiteral("FILE"));
    const QCommandLineOption webRoot(QStringLiteral("web-root"),
        QStringLiteral("The folder of the shop-floor web page served at {base}/m/ (default: the installed "
                       "share/ncrdesk-server/m, or web/m beside the program in the build folder)."),
        QStringLiteral("DIR"));
    parser.addOptions({ filingsPerHour, accountStorage });
    parser.addOptions(
        { listen, port, database, basePath, threads, connections, photoDir, timeZone, acceptHours, verifyHistory,
            sampleData, sampleUsers, samplePassword, openChanges, sessionIdle, headerTimeout, idleTimeout, minBodyRate,
            maxConnections, maxPerAddress, signInAttempts, clientAttempts, trustedProxy, tlsCert, tlsKey, webRoot });
    parser.addOptions({ verifyHead, historyKey });
    const QCommandLineOption config(QStringLiteral("config"),
        QStringLiteral("Read options from FILE first, one `name = value` a line (e.g. `port = 8080`; a switch "
                       "alone); options on the command line win. SIGHUP reads it again (and says what changed). "
                       "The service uses /etc/ncrdesk/server.conf."),
        QStringLiteral("FILE"));
    parser.addOption(config);
    QString configError;
    const std::optional<QStringList> arguments
        = ServerConfigFile::withFileOptions(parser, config, app.arguments(), &configError);
    if (!arguments)
        return fail(exitCode, configError);
    // The file's lines were each checked against these options, so only the
    // command line can make this exit (with its usage message).
    parser.process(*arguments);

    ServerOptions o;
    o.configFile = parser.value(config).toStdString();
    o.arguments = arguments->mid(1);
    o.listen = parser.value(listen).toStdString();
    bool ok = false;
    const int p = parser.value(port).toInt(&ok);
    if (!ok || p < 0 || p > 65535)
        return fail(exitCode, QStringLiteral("--port must be a number from 0 to 65535"));
    o.port = p;
    const int t = parser.value(threads).toInt(&ok);
    if (!ok || t < 1 || t > 1024)
        return fail(exitCode, QStringLiteral("--threads must be a number from 1 to 1024"));
    o.threads = static_cast<std::size_t>(t);
    const int c = parser.value(connections).toInt(&ok);
    if (!ok || c < 1 || c > 256)
        return fail(exitCode, QStringLiteral("--db-connections must be a number from 1 to 256"));
    o.dbConnections = static_cast<std::size_t>(c);

    QString base = parser.value(basePath);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.isEmpty() && !base.startsWith(QLatin1Char('/')))
        base.prepend(QLatin1Char('/'));
    o.basePath = base.toStdString();

    o.photoDir = parser.value(photoDir).toStdString();
    o.timeZone = parser.value(timeZone).toStdString();
    const int hours = parser.value(acceptHours).toInt(&ok);
    if (!ok || hours < 1 || hours > 24 * 365)
        return fail(exitCode, QStringLiteral("--accept-hours must be a number from 1 to 8760"));
    o.acceptHours = hours;
    const int filingRate = parser.value(filingsPerHour).toInt(&ok);
    if (!ok || filingRate < 0 || filingRate > 1000000)
        return fail(exitCode, QStringLiteral("--filings-per-hour must be a number from 0 to 1000000"));
    o.filingsPerHour = filingRate;
    const qint64 storage = parser.value(accountStorage).toLongLong(&ok);
    if (!ok || storage < 0 || storage > 1024LL * 1024 * 1024)
        return fail(exitCode, QStringLiteral("--account-storage must be a number of MiB from 0 to 1073741824"));
    o.accountStorageBytes = storage * 1024 * 1024;
    o.verifyHistory = parser.isSet(verifyHistory);
    o.verifyHead = parser.value(verifyHead).toLower().toStdString();
    if (!o.verifyHead.empty()
        && (o.verifyHead.size() != 64 || o.verifyHead.find_first_not_of("0123456789abcdef") != std::string::npos))
        return fail(exitCode, QStringLiteral("--head must be a history hash of 64 hex digits"));
    if (!o.verifyHead.empty() && !o.verifyHistory)
        return fail(exitCode, QStringLiteral("--head goes with --verify-history"));
    o.historyKey = parser.value(historyKey).toStdString();
    o.sampleData = parser.isSet(sampleData);
    o.sampleUsers = parser.isSet(sampleUsers);
    o.samplePassword = parser.value(samplePassword).toStdString();
    if (!parser.isSet(samplePassword) && qEnvironmentVariableIsSet("NCRDESK_SAMPLE_PASSWORD"))
        o.samplePassword = qEnvironmentVariable("NCRDESK_SAMPLE_PASSWORD").toStdString();
    if (o.samplePassword.empty())
        return fail(exitCode, QStringLiteral("--sample-password must not be empty"));
    o.openCatalogueChanges = parser.isSet(openChanges);
    const std::optional<std::int64_t> idle = durationMs(parser.value(sessionIdle));
    if (!idle)
        return fail(exitCode, QStringLiteral("--session-idle must be a time such as 12h, 30m, 90s or 500ms"));
    o.sessionIdleMs = *idle;
    const std::optional<std::int64_t> header = durationMs(parser.value(headerTimeout));
    if (!header || *header > 3600 * 1000)
        return fail(exitCode, QStringLiteral("--header-timeout must be a time such as 10s or 500ms, up to 1h"));
    o.headerTimeoutMs = *header;
    const std::optional<std::int64_t> idleConnection = durationMs(parser.value(idleTimeout));
    if (!idleConnection || *idleConnection > 24 * 3600 * 1000)
        return fail(exitCode, QStringLiteral("--idle-timeout must be a time such as 60s or 5m, up to 24h"));
    o.idleTimeoutMs = *idleConnection;
    const qlonglong rate = parser.value(minBodyRate).toLongLong(&ok);
    if (!ok || rate < 0 || rate > (1LL << 30))
        return fail(exitCode, QStringLiteral("--min-body-rate must be a number of bytes per second from 0"));
    o.minBodyRate = static_cast<std::size_t>(rate);
    const qlonglong most = parser.value(maxConnections).toLongLong(&ok);
    if (!ok || most < 1 || most > 1000000)
        return fail(exitCode, QStringLiteral("--max-connections must be a number from 1 to 1000000"));
    o.maxConnections = static_cast<std::size_t>(most);
    const qlonglong perAddress = parser.value(maxPerAddress).toLongLong(&ok);
    if (!ok || perAddress < 1 || perAddress > 1000000)
        return fail(exitCode, QStringLiteral("--max-connections-per-address must be a number from 1 to 1000000"));
    o.maxConnectionsPerAddress = static_cast<std::size_t>(perAddress);
    const int attempts = parser.value(signInAttempts).toInt(&ok);
    if (!ok || attempts < 1 || attempts > 1000000)
        return fail(exitCode, QStringLiteral("--sign-in-attempts must be a number from 1 to 1000000"));
    o.signInAttempts = attempts;
    const int perClient = parser.value(clientAttempts).toInt(&ok);
    if (!ok || perClient < 1 || perClient > 1000000)
        return fail(exitCode, QStringLiteral("--sign-in-attempts-per-client must be a number from 1 to 1000000"));
    o.clientSignInAttempts = perClient;
    for (const QString &value : parser.values(trustedProxy))
        for (const QString &address : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = address.trimmed();
            const QByteArray text = trimmed.toLatin1();
            unsigned char buffer[16];
            if (trimmed.isEmpty()
                || (inet_pton(AF_INET, text.constData(), buffer) != 1
                    && inet_pton(AF_INET6, text.constData(), buffer) != 1))
                return fail(exitCode, QStringLiteral("--trusted-proxy: not an address: ") + trimmed);
            o.trustedProxies.push_back(trimmed.toStdString());
        }
    o.tlsCert = parser.value(tlsCert).toStdString();
    o.tlsKey = parser.value(tlsKey).toStdString();
    o.webRoot = parser.value(webRoot).toStdString();
    o.programPath = app.applicationFilePath().toStdString();
    if (o.tlsCert.empty() != o.tlsKey.empty())
        return fail(exitCode, QStringLiteral("--tls-cert and --tls-key go together"));

    o.databaseUrl = parser.isSet(database) ? parser.value(database).toStdString() : defaultDatabaseUrl();
    // Secrets typed on the command line itself (not read from the file) are
    // visible to every user of the machine: say where they belong.
    const QStringList typed = app.arguments().mid(1);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString &word = typed.at(i);
        const QString next = i + 1 < typed.size() ? typed.at(i + 1) : QString();
        if (word == u"--sample-password" || word.startsWith(u"--sample-password="))
            o.warnings.push_back("--sample-password on the command line is visible to every user of this machine "
                                 "(ps); use `sample-password` in the --config file or NCRDESK_SAMPLE_PASSWORD");
        const QString url = word.startsWith(u"--database=") ? word.mid(11) : word == u"--database" ? next : QString();
        if (!url.isEmpty() && url.startsWith(u"postgres")
            && (!QUrl(url).password().isEmpty() || url.contains(u"password=")))
            o.warnings.push_back("the --database URL on the command line holds a password, visible to every user of "
                                 "this machine (ps); leave it out and use PGPASSFILE (~/.pgpass), or `database` in the "
                                 "--config file");
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(exitCode, QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst());
    return o;
}
