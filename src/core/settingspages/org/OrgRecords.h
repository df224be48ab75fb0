#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The organisation's own records as the server keeps them: workers,
// under-sections, kinds of corrective action, accounts and the signed-in
// person. Ids arrive as JSON numbers or strings; they are held as text and
// sent back in the JSON type they came in.
namespace OrgJson {
// The text of an id (a string, or a whole number); empty for anything else.
QString idText(const QJsonValue &value);
// An id to send: a whole number when the text is one, else the text.
QJsonValue idValue(const QString &text);
// Azerbaijani case folding for searching: "İ" and "i" are one letter, "I" and
// "ı" another; everything else lower-cased by the default rules.
QString fold(const QString &text);
} // namespace OrgJson

struct WorkerRecord
{
    QString id;
    QString name;
    QString surname;
    QString position;
    QString phone;
    QString mail;
    QString sectionId;
    QString sectionName;
    QString underSectionId;
    QString underSectionName;
    bool hidden = false;

    // "Name Surname", as the pickers and the reports show the person.
    QString fullName() const;
    // The "Struktur" cell: the section, and the under-section after a slash.
    QString structure() const;
    // What the search looks at: name, surname, position and mail, folded.
    QString searchText() const;

    static std::optional<WorkerRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    // The body of an add or a change.
    QJsonObject toJson() const;
    friend bool operator==(const WorkerRecord &, const WorkerRecord &) = default;
};

struct UnderSectionRecord
{
    QString id;
    QString name;
    QString sectionId;
    QString sectionName;
    bool hidden = false;

    QString searchText() const;
    static std::optional<UnderSectionRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    QJsonObject toJson() const;
    friend bool operator==(const UnderSectionRecord &, const UnderSectionRecord &) = default;
};

struct CorrectiveRecord
{
    QString id;
    QString name;
    bool hidden = false;

    QString searchText() const;
    static std::optional<CorrectiveRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    QJsonObject toJson() const;
    friend bool operator==(const CorrectiveRecord &, const CorrectiveRecord &) = default;
};

// An account: who (a worker) may sign in under which address, in which role
// and seeing which reports. The password is only ever sent, never read.
struct AccountRecord
{
    QString id;
    QString workerId;
    QString workerName; // the worker's name and surname, when the server gives them
    QString position;
    QString mail;
    QString role; // "admin" or "user"
    QString vision; // "all", "section" or "own"
    bool hidden = false;

    QString searchText() const;
    static std::optional<AccountRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    // The body of an add or a change; `password` only when not empty.
    QJsonObject toJson(const QString &password = {}) const;
    // The body of a change: only the fields that differ from `before` (a
    // change of role or vision ends that account's sessions on the server,
    // so an unchanged one is not sent), and the password when one is typed.
    QJsonObject changesFrom(const AccountRecord &before, const QString &password = {}) const;
    friend bool operator==(const AccountRecord &, const AccountRecord &) = default;

    // The texts of the permission page for the codes, and back (empty for an unknown one).
    static QString roleText(const QString &role);
    static QString roleCode(const QString &text);
    static QString visionText(const QString &vision);
    static QString visionCode(const QString &text);
    static QStringList roleTexts();
    static QStringList visionTexts();
};

// The signed-in person (GET /me): the account and its worker.
struct ProfileRecord
{
    QString name;
    QString surname;
    QString position;
    QString phone;
    QString mail;
    QString sectionName;
    QString role;
    QString vision;

    QString fullName() const;
    static std::optional<ProfileRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    friend bool operator==(const ProfileRecord &, const ProfileRecord &) = default;
};
