#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the user has put into the new report form: the typed texts, the
// choices, the chosen persons (by name) and the attached pictures (by path).
// The idempotency key is made once per draft and travels with the report to
// the server, so a report sent twice (a retry, a restart while sending) is
// filed once.
struct ReportDraft
{
    QString idempotencyKey;
    QString date; // the form's date (yyyy-MM-dd), set when the report is filed
    QString initiator; // "Aşkralayan/Initiator"
    QString title;
    QString description;
    QString standard;
    QStringList persons;
    // The workers behind `persons`, position by position (empty where a
    // person is no worker), and the records behind section and area: set
    // when the form offers the organisation's own lists.
    QStringList personIds;
    QString raised;
    QString section;
    QString sectionId;
    QString area;
    QString areaId;
    QString finding;
    QString root;
    QStringList photoPaths;
    // Who filed it at this desk (the signed-in address; empty without a
    // server session): the outbox belongs to the desk, each person sees the
    // reports they queued. Kept locally, not sent.
    QString account;
    qint64 createdAtMs = 0;

    // A new draft with a fresh key.
    static ReportDraft create();

    // True when the user has typed, chosen a person or attached a picture:
    // the choices alone always hold a value and do not count.
    bool hasUserInput() const;

    QJsonObject toJson() const;
    // Reads what toJson wrote; nothing when the object is not a draft.
    static std::optional<ReportDraft> fromJson(const QJsonObject &object);
    // The draft as the local store keeps it (compact JSON text), and back:
    // nothing when the text is not a JSON object holding a draft.
    QByteArray toText() const;
    static std::optional<ReportDraft> fromText(const QByteArray &text);

    bool operator==(const ReportDraft &) const = default;
};
