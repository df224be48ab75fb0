/*
 * Creates a PostgreSQL database with a random name through the psql command and drops it in the
 * destructor. m_name is set only after CREATE DATABASE succeeded, so it also tells the destructor
 * whether there is anything to drop.
 */
#include "support/PgTestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>

bool PgTestDatabase::psql(const QString &url, const QString &sql, QString *output)
{
    QProcess p;
    // -X keeps a user's psqlrc from changing the output, and -tA prints bare values without
    // headers or padding.
    p.start(QStringLiteral("psql"),
        { QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-d"), url, QStringLiteral("-c"), sql });
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(ok ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
    return ok;
}

bool PgTestDatabase::create()
{
    m_adminUrl = qEnvironmentVariable("NCR_TEST_PG_URL");
    if (m_adminUrl.isEmpty()) {
        m_error = QStringLiteral("NCR_TEST_PG_URL is not set");
        return false;
    }
    const QString name = QStringLiteral("ncr_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    if (!psql(m_adminUrl, QStringLiteral("CREATE DATABASE ") + name, &m_error))
        return false;
    m_name = name;
    QUrl url(m_adminUrl);
    // Only the path changes, so user, host and options of the admin URL carry over.
    url.setPath(QLatin1Char('/') + m_name);
    m_url = url.toString();
    return true;
}

PgTestDatabase::~PgTestDatabase()
{
    // FORCE ends sessions still connected, which would otherwise make the drop fail.
    if (!m_name.isEmpty())
        psql(m_adminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}
