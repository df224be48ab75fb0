#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Starts the real ncrdesk-server on 127.0.0.1 with a free port and a
// throw-away SQLite database (or the given database URL), and stops it.
// `extraArguments` go on its command line (e.g. --sample-data for the two
// sample users, --open-catalogue-changes for changes without signing in).
class CatalogueServerProcess final
{
public:
    explicit CatalogueServerProcess(const QString &databaseUrl = {}, const QStringList &extraArguments = {});
    ~CatalogueServerProcess();

    // The port the next start() listens on (0, the default: a free one).
    // Starting again on the port of an earlier run looks to a client like
    // the same server coming back.
    void setPort(int port) { m_fixedPort = port; }
    bool start(int timeoutMs = 15000);
    void stop();
    void kill();

    // http://127.0.0.1:PORT/brenmor
    QString baseUrl() const { return m_baseUrl; }
    int port() const { return m_port; }
    QString databaseUrl() const { return m_databaseUrl; }
    QString errorString() const { return m_error; }
    QProcess &process() { return m_process; }
    // The server's log (standard error), appended across restarts.
    QString logPath() const { return m_dir.filePath(QStringLiteral("server.log")); }

private:
    QTemporaryDir m_dir;
    QString m_databaseUrl;
    QStringList m_extraArguments;
    QProcess m_process;
    QString m_baseUrl;
    int m_port = 0;
    int m_fixedPort = 0;
    QString m_error;
};
