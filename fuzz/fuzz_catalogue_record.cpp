// The client's catalogue record decoder: a server answer (JSON array of
// records) decoded record by record. A record that decodes must write back to
// JSON that decodes to the same record.
#include "core/catalogue/CatalogueRecord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QJsonArray array = doc.isArray() ? doc.array() : QJsonArray { QJsonValue(doc.object()) };
    for (const QJsonValue &value : array) {
        CatalogueFields fields;
        QString error;
        if (!CatalogueJson::read(value.toObject(), fields, &error)) {
            if (error.isEmpty())
                std::abort(); // a refusal always says why
            continue;
        }
        CatalogueFields back;
        const QJsonDocument written = QJsonDocument::fromJson(CatalogueJson::writeText(fields));
        if (!written.isObject() || !CatalogueJson::read(written.object(), back, &error) || !(back == fields))
            std::abort();
    }
    return 0;
}
