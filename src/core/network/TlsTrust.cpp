/*
 * Builds the TLS configuration from the default one and an optional CA file. Trouble with the file
 * does not stop the caller: the reason gathers in `why`, is logged and handed out at the end, and
 * the configuration is returned without additions.
 */
#include "core/network/TlsTrust.h"

#include "core/log/Console.h"

#include <QFile>
#include <QSslCertificate>

QSslConfiguration TlsTrust::configuration(const QString &caFile, QString *error)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This return comes before `error` is written, so the caller's string keeps what it held.
    if (caFile.isEmpty())
        return configuration;
    QString why;
    QFile file(caFile);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("CA file %1 cannot be read: %2").arg(caFile, file.errorString());
    } else {
        // A CA bundle is small; anything far larger is not one.
        const QByteArray bytes = file.read(4 * 1024 * 1024);
        // PEM is tried first; the same bytes are read as binary DER only when that finds nothing.
        QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
        if (certificates.isEmpty())
            certificates = QSslCertificate::fromData(bytes, QSsl::Der);
        // Null entries go before the count is checked, so a file with nothing but those is
        // reported as holding no certificate.
        certificates.removeIf([](const QSslCertificate &c) { return c.isNull(); });
        if (certificates.isEmpty()) {
            why = QStringLiteral("CA file %1 holds no certificate").arg(caFile);
        } else {
            // Setting authorities switches off Qt's loading of the system's on
            // demand, so the system's go in explicitly.
            configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + certificates);
            qCDebug(lcNet) << "trusting" << certificates.size() << "certificate(s) of" << caFile;
        }
    }
    if (!why.isEmpty())
        qCWarning(lcNet).noquote() << why << "- trusting the system's authorities only";
    if (error)
        *error = why;
    return configuration;
}
