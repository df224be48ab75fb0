#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The three fields every catalogue record carries. All are text, also where
// they look numeric; any of them may be absent when the server leaves it out.
struct CatalogueFields
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> status;

    // A record is shown only while its status is exactly "0".
    bool isInUse() const { return status && *status == u"0"; }

    friend bool operator==(const CatalogueFields &, const CatalogueFields &) = default;
};

namespace CatalogueJson {
// Reads "id", "name" and "status" of one JSON object. A string becomes the
// text, a missing key or null leaves the field absent, any other JSON type is
// an error (false, with a readable description). Other keys are ignored.
bool read(const QJsonObject &object, CatalogueFields &out, QString *error);
// An object with the keys in the order "id", "name", "status"; absent fields are null.
QJsonObject write(const CatalogueFields &fields);
// The JSON text of a record with its keys in that order (QJsonObject sorts its keys).
QByteArray writeText(const CatalogueFields &fields);
} // namespace CatalogueJson

// Common form of the four catalogue record types. Each type is distinct
// (a section is never taken for a cause) but reads and writes alike.
template <typename Self>
struct CatalogueRecord : CatalogueFields
{
    // Builds a record from one decoded JSON object; nothing when a member has
    // the wrong type (the description goes to `error`).
    static std::optional<Self> fromJson(const QJsonObject &object, QString *error = nullptr)
    {
        Self record;
        if (!CatalogueJson::read(object, record, error))
            return std::nullopt;
        return record;
    }

    QJsonObject toJson() const { return CatalogueJson::write(*this); }

    friend bool operator==(const CatalogueRecord &, const CatalogueRecord &) = default;
};
