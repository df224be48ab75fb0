#pragma once

#include "core/inbox/TestMesajKimler.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One report message of the inbox. Every field may be absent (missing key or
// null in the document).
struct TestMesaj
{
    std::optional<int> id;
    std::optional<QString> basliq;   // title
    std::optional<QString> gonderen; // sender
    // Recipients; an element is absent where the document holds null.
    std::optional<QList<std::optional<TestMesajKimler>>> kimler;
    std::optional<QString> qebulEtdi; // who accepted the report
    std::optional<QString> tarix;     // "yyyy-MM-dd HH:mm:ss", time of sending
    std::optional<QString> timer;
    std::optional<int> timerStatus;
    std::optional<int> mesajStatus; // workflow state 1..6

    // A missing key, a null or a value of the wrong JSON type gives an absent field.
    static TestMesaj fromJson(const QJsonObject &json);
    // Every key, absent fields as null (a JSON object does not keep key order).
    QJsonObject toJson() const;
    // Compact JSON text with the keys in document order, absent fields as null.
    QByteArray toJsonText() const;

    friend bool operator==(const TestMesaj &, const TestMesaj &) = default;
};
