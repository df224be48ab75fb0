// The report server's answers as the client reads them: one report (with
// photos and history), a page of the inbox list, and a refusal carrying the
// current report. Whatever the bytes, reading gives a report that is either
// invalid or has a positive id, photos only on this server's paths and at
// most five "why" answers.
#include "core/reports/ReportData.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const ReportDetail report = ReportDetail::fromJson(object);
    if (report.isValid() != (report.id > 0))
        std::abort();
    if (report.office.rootCause.whys.size() > RootCause::maxWhys)
        std::abort();
    for (const ReportPhotoRef &photo : report.photos)
        if (!photo.url.startsWith(QLatin1Char('/')) || photo.url.startsWith(QLatin1String("//")))
            std::abort();
    const ReportPage page = ReportPage::fromJson(object);
    for (const TestMesaj &m : page.items)
        (void)m.toJsonText();
    (void)ReportDetail::fromJson(object.value(QLatin1String("report")).toObject());
    (void)ReportOfficeFields(report.office).toJson();
    return 0;
}
