// What the outbox reads from outside: the server's answer to a filing (is it
// the confirmation of this report?) and a kept photo's name from a row of the
// local database (is it a hash, and where does it lead?). Whatever the bytes,
// an answer confirms only with a positive integer id and the key sent, and a
// name is used as a path only when it is a hash, inside the photo folder.
#include "core/network/HttpClient.h"
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportOutbox.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
const QString kKey = QStringLiteral("0b6f5d2e-8a41-4c3f-9e27-5d1a7c9b3e10");

void answer(const QByteArray &bytes, int status)
{
    HttpResponse response;
    response.status = status;
    response.mediaType = QStringLiteral("application/json");
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    response.isJson = !doc.isNull();
    response.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const QString id = ReportOutbox::confirmedId(response, kKey);
    if (id.isEmpty())
        return;
    const QJsonObject report = doc.object();
    bool number = false;
    if ((status != 200 && status != 201) || report.value(QStringLiteral("idempotencyKey")).toString() != kKey
        || id.toLongLong(&number) < 1 || !number
        || id != QString::number(report.value(QStringLiteral("id")).toInteger()))
        std::abort();
}

void photoName(const LocalReportStore &store, const QByteArray &bytes)
{
    const QString name = QString::fromUtf8(bytes);
    const QString path = store.photoPath(name);
    if (!LocalReportStore::isPhotoHash(name)) {
        if (!path.isEmpty())
            std::abort();
        return;
    }
    if (name.size() != 64 || QFileInfo(path).absolutePath() != QDir(store.photoFolder()).absolutePath()
        || QFileInfo(path).fileName() != name)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const LocalReportStore store; // never opened: its folder is the current one's
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    answer(bytes, 201);
    answer(bytes, 200);
    answer(bytes, 202);
    photoName(store, bytes);
    return 0;
}
