#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The one place the installation's settings come from: QSettings (the user's
// ini file, or a file given for tests) overlaid with command-line options for
// the run. Screens and controllers ask here instead of carrying literals.
class AppSettings final : public QObject
{
    Q_OBJECT
public:
    enum class Key {
        BaseUrl, // the server's base address, path included
        UserDirectoryPath, // JSON user directory used at sign-in
        LogoPath, // picture placed at A1 of the exported workbook
        WindowsOutputPath, // where the workbook is written on Windows
        SamplePictureUrls, // the two sample picture addresses of the report detail
        SamplePermissionPassword, // sample password of the built-in permission rows (never shown)
        SampleProfilePassword, // sample password of the profile page (shown only as bullets)
        LocalStoreFolder, // local database of drafts and unsent reports, with their photos
        SignInSource, // where sign-in looks users up: "server" (default) or "file" (the user directory file)
        CaFile, // extra certificate authorities (PEM) trusted for https, besides the system's
    };
    Q_ENUM(Key)

    static AppSettings &instance();

    QVariant value(Key key) const;
    QString text(Key key) const { return value(key).toString(); }
    // Stores the value in the settings file.
    void setValue(Key key, const QVariant &value);
    // Overrides the value for this run only (command-line options).
    void setOverride(Key key, const QVariant &value);
    void clearOverrides();
    // The value used when neither the settings file nor an override sets one.
    // The sample picture addresses follow the base URL in use.
    QVariant defaultValue(Key key) const;
    static QString keyName(Key key);

    // Re-points the settings at an ini file (tests use a temporary one).
    void useFile(const QString &iniPath);

    // The server's base address, the same way from the command line, the
    // settings file or the default: whitespace around it and slashes at its
    // end removed. An unusable text (see normalisedBaseUrl) is kept as it is,
    // so requests to it fail as they would, and a warning names the setting
    // and the problem once.
    QString baseUrl() const;
    // The base address as it is used, or absent with `problem` saying why it
    // is no http(s) address with a host: no scheme, another scheme, not a URL,
    // or a query or fragment the request paths could not follow.
    static std::optional<QString> normalisedBaseUrl(const QString &text, QString *problem = nullptr);

    // Typed accessors for the common keys.
    QString userDirectoryPath() const { return text(Key::UserDirectoryPath); }
    QString logoPath() const { return text(Key::LogoPath); }
    QString windowsOutputPath() const { return text(Key::WindowsOutputPath); }
    QString localStoreFolder() const { return text(Key::LocalStoreFolder); }
    QStringList samplePictureUrls() const { return value(Key::SamplePictureUrls).toStringList(); }
    QString caFile() const { return text(Key::CaFile); }

    // Where sign-in looks users up.
    enum class SignInSourceKind { Server, File };
    SignInSourceKind signInSource() const;
    // The setting's text for a source, and back (absent for an unknown text).
    static QString signInSourceName(SignInSourceKind kind);
    static std::optional<SignInSourceKind> signInSourceFromName(const QString &name);

    ~AppSettings() override;

Q_SIGNALS:
    void changed(AppSettings::Key key);

private:
    AppSettings();
    std::unique_ptr<QSettings> m_settings;
    QHash<int, QVariant> m_overrides;
    mutable std::optional<QString> m_reportedBaseUrl; // the unusable address already warned about
};
