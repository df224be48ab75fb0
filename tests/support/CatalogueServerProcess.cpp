/*
 * Runs the server binary as a child process and learns its address from what it prints. start()
 * launches it and reads standard output until the listening line appears, then keeps the URL and
 * port from it. Standard error goes to a log in the temporary directory, which start() quotes when
 * the launch fails. stop() asks the process to end before forcing it, while kill() forces it at
 * once.
 */
#include "support/CatalogueServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

// The default database path uses m_dir, which works because m_dir is declared before m_databaseUrl
// and so is built first.
CatalogueServerProcess::CatalogueServerProcess(const QString &databaseUrl, const QStringList &extraArguments)
    : m_databaseUrl(databaseUrl.isEmpty() ? QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("catalogue.db"))
                                          : databaseUrl)
    , m_extraArguments(extraArguments)
{ }

// Stopping comes first so that the server has let go of its files before m_dir is destroyed and
// removes the directory.
CatalogueServerProcess::~CatalogueServerProcess()
{
    stop();
}

bool CatalogueServerProcess::start(int timeoutMs)
{
#ifndef NCR_SERVER_BINARY
    m_error = QStringLiteral("ncrdesk-server is not built");
    Q_UNUSED(timeoutMs)
    return false;
#else
    m_process.setProgram(QStringLiteral(NCR_SERVER_BINARY));
    m_process.setArguments(
        QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(m_fixedPort), QStringLiteral("--database"), m_databaseUrl }
        + m_extraArguments);
    // Keeping the channels apart leaves the log out of the output searched for the address.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The server logs every request on stderr: a file never fills up the way
    // an unread pipe does (which would stall the server).
    m_process.setStandardErrorFile(logPath(), QIODevice::Append);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    static const QRegularExpression re(QStringLiteral("listening on (https?://[^\\s]+)"));
    QByteArray seen;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The wait is at least 1 ms, since a negative value would make QProcess wait without
        // limit.
        if (!m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            // A server that exited (bad arguments, a database it refuses) is
            // noticed here rather than by waiting out the whole timeout.
            if (m_process.state() != QProcess::Running || m_process.waitForFinished(1))
                break;
            continue;
        }
        seen += m_process.readAllStandardOutput();
        const auto m = re.match(QString::fromUtf8(seen));
        if (m.hasMatch()) {
            m_baseUrl = m.captured(1);
            m_port = QUrl(m_baseUrl).port();
            return true;
        }
    }
    // The log is appended to, so after a restart this text also holds the output of earlier runs.
    QFile log(logPath());
    const QByteArray logText = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    m_error = QStringLiteral("server did not start: ") + QString::fromUtf8(seen + logText);
    return false;
#endif
}

// Waits up to 10 seconds for an orderly end, then kills and waits up to 5 more. Does nothing when
// the process is not running.
void CatalogueServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The server gets no chance to shut down in order, unlike with stop().
void CatalogueServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
