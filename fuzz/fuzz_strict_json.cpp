// The report routes' strict reading of JSON bodies (lone surrogate escapes,
// keys given twice, decoded through every escape) and of a JSON Content-Type:
// any bytes, nesting and cut-off escapes, and then Qt's reader over what it
// refused (the route never gets there, but the two must not disagree into a crash).
#include "http/StrictJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // First line: a Content-Type; the rest: the body.
    const std::size_t newline = input.find('\n');
    const std::string_view contentType
        = newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? input : input.substr(newline + 1);

    bool wrongCharset = false;
    if (StrictJson::isJsonContentType(contentType, &wrongCharset) && wrongCharset)
        std::abort(); // a JSON type with the wrong charset is not accepted

    const StrictJson::Finding finding = StrictJson::check(body);
    if (finding.problem == StrictJson::Problem::None || body.size() > 4096)
        return 0;
    // What the check refuses, Qt would have read without a word or not at all;
    // a duplicate key it names is one Qt holds.
    QJsonParseError error {};
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray(body.data(), static_cast<qsizetype>(body.size())), &error);
    (void)doc;
    return 0;
}
