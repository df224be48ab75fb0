#pragma once

#include "core/inbox/TestMesaj.h"
#include "core/reports/ReportState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A person as the report server shows them; `userId` is absent for names
// that are no account.
struct ReportPerson
{
    std::optional<int> userId;
    QString name;

    static std::optional<ReportPerson> fromJson(const QJsonValue &json);
    friend bool operator==(const ReportPerson &, const ReportPerson &) = default;
};

// The structured root cause: a record of the causes catalogue, a record of
// the section catalogue and a chain of up to five "why" answers.
struct RootCause
{
    static constexpr int maxWhys = 5;
    QString causeId;
    QString causeName; // as named when chosen (read only)
    QString sectionId;
    QString sectionName;
    QStringList whys;

    bool isEmpty() const { return causeId.isEmpty() && sectionId.isEmpty() && whys.isEmpty(); }
    friend bool operator==(const RootCause &, const RootCause &) = default;
};

// What the office adds after filing.
struct ReportOfficeFields
{
    RootCause rootCause;
    QString correctiveAction;
    QString actionDueDate; // yyyy-MM-dd, empty when not set
    QString responsiblePerson;
    // The worker chosen as the responsible person (empty for a typed name):
    // the server then names them.
    QString responsibleWorkerId;
    QString effectivenessCheck;

    // The edit body: every field, empty texts as null (the worker only when one is chosen).
    QJsonObject toJson() const;
    friend bool operator==(const ReportOfficeFields &, const ReportOfficeFields &) = default;
};

struct ReportPhotoRef
{
    int id = 0;
    QString contentType;
    qint64 bytes = 0;
    QString url; // path under the server, base path included
    QString tileUrl;
};

// One row of a report's history.
struct HistoryEntry
{
    qint64 seq = 0;
    QDateTime at; // UTC
    ReportPerson actor;
    QString action; // filed, accepted, submitted, approved, returned, cancelled, edited
    std::optional<int> fromState;
    int toState = 0;
    QStringList changedFields;
    QString comment;
    // Set on electronic signatures (approved / returned / cancelled).
    std::optional<ReportPerson> signer;
    QDateTime signedAt; // UTC
    QString signatureMeaning;
    // What the signature states ("Təsdiq etdi / Approved", ...) and the digest
    // of the report's content it approved, as the server recorded them.
    QString signatureStatement;
    QString signedContentDigest;
};

// One report as the server keeps it: what was filed, what the office added,
// its workflow state and version, its photos and its history (oldest first,
// as the server sends it).
struct ReportDetail
{
    int id = 0;
    int version = 0;
    ReportState state = ReportState::None;
    int timerStatus = 0;
    ReportPerson sender;
    QDateTime sentAt;
    QDateTime acceptDeadline;
    std::optional<ReportPerson> acceptedBy;
    QDateTime acceptedAt;

    QString date; // the form's date, yyyy-MM-dd
    QString initiator;
    QStringList persons;
    QString raisedTo;
    QString appliesTo;
    QString section;
    QString area;
    QString title;
    QString findingType;
    QString description;
    QString standardClause;
    bool rcaRequired = false;

    ReportOfficeFields office;
    QList<ReportPhotoRef> photos;
    QList<HistoryEntry> history;

    // What the reader may do with it now, in the server's words: the
    // transitions open ("accept"…), whether the office's fields may be
    // edited, and the transitions that still wait for something, with what
    // ("submit" → "cause", "why", "correctiveAction").
    QStringList actions;
    bool editable = false;
    QMap<QString, QStringList> missing;

    bool isValid() const { return id > 0; }
    // A report object of the server; anything of the wrong type is left
    // empty, and an object without a positive "id" gives an invalid report.
    static ReportDetail fromJson(const QJsonObject &json);
    // Brings an inbox card of this report up to date (state, timer, who accepted).
    void applyTo(TestMesaj &card) const;
};

// One page of the inbox list.
struct ReportPage
{
    QList<TestMesaj> items;
    QString nextCursor; // empty on the last page

    static ReportPage fromJson(const QJsonObject &json);
};

// The workflow states' names (drawer labels) and the history's words.
namespace ReportWords {
QString stateName(int state); // a server number; empty for none
QString actionName(const QString &action);
// An office field the history names as changed, in the page's words; a name
// it does not know stays as it came.
QString fieldName(const QString &field);
// The changed fields of a history row, in words, joined by ", ".
QString changedFieldsText(const QStringList &fields);
// What a history row did: the action, the move between states and the
// fields it changed, in words ("Təsdiqə göndərildi: Qəbul edilən → Təsdiq gözləyən").
QString historyWhat(const HistoryEntry &entry);
// A date of the report as the plant writes it: "2026-12-16" -> "16.12.2026";
// anything else unchanged.
QString day(const QString &isoDate);
} // namespace ReportWords
