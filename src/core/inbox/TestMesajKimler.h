#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One recipient of a report message.
struct TestMesajKimler
{
    std::optional<QString> ad;

    // A missing key, a null or a value of another type gives an absent name.
    static TestMesajKimler fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    friend bool operator==(const TestMesajKimler &, const TestMesajKimler &) = default;
};
