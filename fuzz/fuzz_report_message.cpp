// The report message decoder of the inbox: a document (JSON array of message
// objects) decoded as the inbox does, then every message written back and
// decoded again to the same message. (Filtering by state is left out: it
// prints its trace lines to the console by design.)
#include "core/inbox/AllMesaj.h"
#include "core/inbox/TestMesaj.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The decoder traces every message; the fuzzer needs none of it.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<TestMesaj> messages = AllMesaj::decode(document);
    for (const TestMesaj &m : messages) {
        const QJsonDocument back = QJsonDocument::fromJson(m.toJsonText());
        if (!back.isObject() || !(TestMesaj::fromJson(back.object()) == m))
            std::abort();
    }
    return 0;
}
