#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of the user directory: the address, the stored password hash and
// the role (1 administrator, 0 ordinary user; any other value grants nothing).
struct TestUserModel
{
    std::optional<QString> mail;
    std::optional<QString> password; // the stored hash text, never a password
    std::optional<int> status;

    // Reads "mail", "password" and "status"; a missing key or a JSON null
    // leaves the field absent. A value of the wrong type also leaves the
    // field absent and is described in *problem (when given).
    static TestUserModel fromJson(const QJsonObject &json, QString *problem = nullptr);
    // Writes the three keys back, absent fields as JSON null.
    QJsonObject toJson() const;

    friend bool operator==(const TestUserModel &, const TestUserModel &) = default;
};
