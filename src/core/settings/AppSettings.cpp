/*
 * Resolves each setting in three layers: a run-only override first, then the ini file, then a
 * built-in default. The typed accessors, text() and baseUrl() all end in value(), so that order is
 * decided in one place. Overrides live in memory, while setValue() writes to the file and leaves
 * them alone. The base address and the sign-in source are checked when read, not when stored, so
 * an unusable text can sit in the file until someone asks for it.
 */
#include "core/settings/AppSettings.h"

#include "core/log/Console.h"
#include "core/settings/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
QString defaultBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:8080/brenmor");
}

QString defaultUserDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/users.json");
}

QString defaultLogoPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Users\\Rovan\\Desktop\\excel\\excellogo.jpg");
#else
    // The logo shipped with the program.
    return DataFolder::file(QStringLiteral("logo/excellogo.png"));
#endif
}

QString defaultWindowsOutput()
{
    return QStringLiteral("C:\\Users\\Rovan\\Desktop\\excel\\rovan.xlsx");
}

// The server serves the two sample pictures at /static/ on its own
// root, whatever path the catalogues live under, so they follow the server in
// use (http://127.0.0.1:8080/static/sample-N.jpg for the built-in address).
QStringList defaultPictureUrls(const QString &baseUrl)
{
    // An unusable base address falls back to the built-in one here, so the picture addresses stay
    // well formed. With the built-in address, /brenmor is cut off and /static/sample-1.jpg follows
    // the port directly.
    const QUrl server(AppSettings::normalisedBaseUrl(baseUrl).value_or(defaultBaseUrl()));
    const QString root = server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    return { root + QStringLiteral("/static/sample-1.jpg"), root + QStringLiteral("/static/sample-2.jpg") };
}
} // namespace

AppSettings &AppSettings::instance()
{
    static AppSettings settings;
    return settings;
}

// The two names decide which ini file is opened; changing either points the program at another
// file and leaves the stored settings behind.
AppSettings::AppSettings()
    : m_settings(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NcrDesk"), QStringLiteral("ncrdesk")))
{ }

AppSettings::~AppSettings() = default;

// These texts are the keys inside existing ini files. Renaming one leaves the stored value unread,
// and the default takes over.
QString AppSettings::keyName(Key key)
{
    switch (key) {
    case Key::BaseUrl:
        return QStringLiteral("server/baseUrl");
    case Key::UserDirectoryPath:
        return QStringLiteral("signin/userDirectoryPath");
    case Key::LogoPath:
        return QStringLiteral("export/logoPath");
    case Key::WindowsOutputPath:
        return QStringLiteral("export/windowsOutputPath");
    case Key::SamplePictureUrls:
        return QStringLiteral("report/samplePictureUrls");
    case Key::SamplePermissionPassword:
        return QStringLiteral("sample/permissionPassword");
    case Key::SampleProfilePassword:
        return QStringLiteral("sample/profilePassword");
    case Key::LocalStoreFolder:
        return QStringLiteral("storage/localStoreFolder");
    case Key::SignInSource:
        return QStringLiteral("signin/source");
    case Key::CaFile:
        return QStringLiteral("server/caFile");
    }
    return {};
}

QVariant AppSettings::defaultValue(Key key) const
{
    switch (key) {
    case Key::BaseUrl:
        return defaultBaseUrl();
    case Key::UserDirectoryPath:
        return defaultUserDirectory();
    case Key::LogoPath:
        return defaultLogoPath();
    case Key::WindowsOutputPath:
        return defaultWindowsOutput();
    case Key::SamplePictureUrls:
        // baseUrl() reads Key::BaseUrl through value(), which calls this function again for that
        // key. The BaseUrl case must therefore not use baseUrl() itself, or the calls would never
        // end.
        return defaultPictureUrls(baseUrl());
    // Sample data only: eight small letters each, never printed or shown unmasked.
    case Key::SamplePermissionPassword:
        return QStringLiteral("parolkod");
    case Key::SampleProfilePassword:
        return QStringLiteral("sifrekod");
    case Key::LocalStoreFolder:
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    case Key::SignInSource:
        return signInSourceName(SignInSourceKind::Server);
    case Key::CaFile:
        return QString(); // the system's store only
    }
    return {};
}

QVariant AppSettings::value(Key key) const
{
    // Presence decides, not content: an override holding an empty text still wins over the file.
    const auto it = m_overrides.constFind(static_cast<int>(key));
    if (it != m_overrides.constEnd())
        return *it;
    return m_settings->value(keyName(key), defaultValue(key));
}

// The file is synced before the signal goes out. While the key has an override, value() keeps
// returning that override, not the text stored here.
void AppSettings::setValue(Key key, const QVariant &v)
{
    m_settings->setValue(keyName(key), v);
    m_settings->sync();
    Q_EMIT changed(key);
}

void AppSettings::setOverride(Key key, const QVariant &v)
{
    m_overrides.insert(static_cast<int>(key), v);
    Q_EMIT changed(key);
}

void AppSettings::clearOverrides()
{
    m_overrides.clear();
}

// Overrides and the remembered bad address belong to the previous setup, so both are dropped; an
// unusable address in the new file is warned about afresh. No changed() is emitted.
void AppSettings::useFile(const QString &iniPath)
{
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    m_overrides.clear();
    m_reportedBaseUrl.reset();
}

std::optional<QString> AppSettings::normalisedBaseUrl(const QString &text, QString *problem)
{
    QString candidate = text.trimmed();
    while (candidate.endsWith(QLatin1Char('/')))
        candidate.chop(1);
    const QUrl url(candidate, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // Request paths are appended to the address as text: after a query or a
    // fragment they would not reach the server as paths.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()
        && !url.hasQuery() && !url.hasFragment())
        return candidate;
    if (problem)
        *problem = QStringLiteral("needs an http(s) address, got \"%1\"").arg(text);
    return std::nullopt;
}

QString AppSettings::baseUrl() const
{
    const QString configured = text(Key::BaseUrl);
    QString problem;
    if (const auto url = normalisedBaseUrl(configured, &problem))
        return *url;
    // An unset optional differs from every text, so even an empty address is reported the first
    // time. Repeated reads of the same text stay silent; a different unusable text is reported
    // again.
    if (m_reportedBaseUrl != configured) {
        m_reportedBaseUrl = configured;
        const QString source = m_overrides.contains(static_cast<int>(Key::BaseUrl))
            ? QStringLiteral("--base-url")
            : keyName(Key::BaseUrl) + QStringLiteral(" in ") + m_settings->fileName();
        qCWarning(lcApp).noquote() << source << problem << "- the server cannot be reached";
    }
    return configured;
}

QString AppSettings::signInSourceName(SignInSourceKind kind)
{
    return kind == SignInSourceKind::File ? QStringLiteral("file") : QStringLiteral("server");
}

std::optional<AppSettings::SignInSourceKind> AppSettings::signInSourceFromName(const QString &name)
{
    // Case and outer spaces are forgiven, so " File " gives File. The names compared here must
    // match those signInSourceName() writes.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("server"))
        return SignInSourceKind::Server;
    if (n == QLatin1String("file"))
        return SignInSourceKind::File;
    return std::nullopt;
}

AppSettings::SignInSourceKind AppSettings::signInSource() const
{
    // An unknown value signs in through the server: a mistyped setting never
    // opens the desk to a local file nobody chose.
    return signInSourceFromName(text(Key::SignInSource)).value_or(SignInSourceKind::Server);
}
