// The client's readers of the organisation's records: a server answer (a
// list of workers, under-sections, corrective-action kinds or accounts, or
// the profile) read by each list controller and by the profile reader. A
// list either is taken whole or changes nothing; a worker that reads must
// read the same from the body it writes for a change.
#include "core/network/HttpClient.h"
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/CorrectiveActionsController.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/OrgRecords.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
template <typename C> void readList(HttpClient &client, const QJsonDocument &doc)
{
    C list(client);
    const QJsonValue body = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    QString error;
    if (!list.applyAnswer(body, &error)) {
        if (error.isEmpty() || list.allCount() != 0 || list.hasRead())
            std::abort(); // a refusal says why and keeps nothing
        return;
    }
    list.search(QStringLiteral("İı"));
    if (list.shownCount() > list.allCount())
        std::abort();
    list.search(QString());
    if (list.shownCount() != list.allCount())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_org_records";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static HttpClient client(QStringLiteral("http://127.0.0.1:9"));

    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    readList<WorkersController>(client, doc);
    readList<UnderSectionsController>(client, doc);
    readList<CorrectiveActionsController>(client, doc);
    readList<AccountsController>(client, doc);
    if (doc.isObject())
        (void)ProfileRecord::fromJson(doc.object());

    const QJsonArray array = doc.isArray() ? doc.array() : QJsonArray { QJsonValue(doc.object()) };
    QList<WorkerRecord> workers;
    for (const QJsonValue &value : array) {
        const std::optional<WorkerRecord> w = WorkerRecord::fromJson(value.toObject());
        if (!w)
            continue;
        // What a change sends reads back as the same fields.
        QJsonObject sent = w->toJson();
        sent.insert(QStringLiteral("id"), OrgJson::idValue(w->id));
        const std::optional<WorkerRecord> back = WorkerRecord::fromJson(sent);
        if (!back || back->fullName() != w->fullName() || back->sectionId != w->sectionId
            || back->underSectionId != w->underSectionId || back->mail != w->mail)
            std::abort();
        workers.append(*w);
    }
    // The pickers' entries are unique and each finds its worker.
    const QList<OrgChoice> choices = OrgChoices::workers(workers);
    for (const OrgChoice &c : choices)
        if (OrgChoices::byText(choices, c.text) != &c)
            std::abort();
    return 0;
}
