#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One form field: name and value; an absent value is written as the name alone.
using FormField = std::pair<QString, std::optional<QString>>;
using FormFields = QList<FormField>;

namespace FormEncoding {
// The content type every catalogue change carries, byte for byte.
inline constexpr char kContentType[] = "application/x-www-form-urlencoded;charset=utf-8";

// HTML form URL encoding with UTF-8: unreserved characters stay, a space
// becomes '+', everything else is %XX of its UTF-8 bytes in capital hex.
QByteArray encodeValue(const QString &value);
QByteArray encode(const FormFields &fields);
} // namespace FormEncoding
