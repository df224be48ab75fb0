#pragma once

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCoreApplication;

// The command line of ncrdesk-server.
struct ServerOptions
{
    std::string listen = "127.0.0.1";
    int port = 8080;
    std::string databaseUrl; // sqlite:PATH or postgresql://...
    std::string basePath = "/brenmor";
    std::size_t threads = 64; // HTTP worker threads (one per open connection)
    std::size_t dbConnections = 8;
    // The file given with --config ("" without), and every option as parsed:
    // the file's first, then the command line's (a reload compares them).
    std::string configFile;
    QStringList arguments;
    // Report photos: files named by their SHA-256 (shared storage when several
    // servers share one PostgreSQL database). Empty: beside the SQLite file, or
    // under the user's data location.
    std::string photoDir;
    // The plant's time zone (IANA name) for the inbox's zone-less times; empty: the server's own.
    std::string timeZone;
    int acceptHours = 24; // deadline for accepting a report, from its sending
    int filingsPerHour = 120; // reports one account may file in an hour (0: no limit)
    std::int64_t accountStorageBytes = 4LL * 1024 * 1024 * 1024; // photo bytes in one account's reports (0: no limit)
    bool verifyHistory = false; // check the report history chain and exit
    std::string verifyHead; // with verifyHistory: a head hash written down earlier that the chain must hold
    // The key of the history chain; empty: history.key beside the SQLite file, or under the data location.
    std::string historyKey;
    bool sampleData = false; // a fresh database gets the sample reports, organisation and the two sample users
    bool sampleUsers = false; // only the two sample users (no worker)
    // The sample users' password (sample data only; never a built-in account of a real plant).
    std::string samplePassword = "Sample#2026";
    // Catalogue changes without signing in (a trusted network only).
    bool openCatalogueChanges = false;
    std::int64_t sessionIdleMs = 12LL * 3600 * 1000; // a session ends after this long unused
    // The whole head of a request (a new connection's TLS handshake included) arrives within this time.
    std::int64_t headerTimeoutMs = 10 * 1000;
    std::int64_t idleTimeoutMs = 60 * 1000; // a keep-alive connection without a request is closed
    std::size_t minBodyRate = 1024; // bytes per second a request body keeps up (0: no minimum)
    std::size_t maxConnections = 10000; // held at once; more are refused with a 503
    std::size_t maxConnectionsPerAddress = 1000; // from one client address
    int signInAttempts = 5; // failed sign-ins (and signatures) per account before they slow down
    // Failed sign-ins per client address before that address slows down the
    // accounts that failed themselves (never a correct password of one that did not).
    int clientSignInAttempts = 100;
    // Reverse proxies whose X-Forwarded-For names the client (exact addresses).
    std::vector<std::string> trustedProxies;
    // HTTPS: both files given, or neither (plain HTTP).
    std::string tlsCert;
    std::string tlsKey;
    // The shop-floor page's folder ("" finds it beside the program), and the program itself.
    std::string webRoot;
    std::string programPath;

    // What the start-up log warns about (secrets typed on the command line).
    std::vector<std::string> warnings;

    // The history key file to use (historyKey or its default for the database).
    std::string historyKeyFile() const;
    // The photo folder to use (photoDir or its default for the database).
    std::string photoFolder() const;

    // Parses the arguments of the application; prints --help / --version and
    // errors itself. Returns nothing when the program should exit with `exitCode`.
    static std::optional<ServerOptions> parse(const QCoreApplication &app, int &exitCode);

    // "12h", "30m", "90s", "500ms", or a number of seconds; nothing when unreadable or not positive.
    static std::optional<std::int64_t> durationMs(const QString &text);

    // The database file under the user's standard data location.
    static std::string defaultDatabaseUrl();
};
