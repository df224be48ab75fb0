// The report server's answers as the client reads them: one report (with
// photos and history), a page of the inbox list, and a refusal carrying the
// current report. Whatever the bytes, reading gives a report that is either
// invalid or has a positive id, photos only on this server's paths and at
// most five "why" answers; the page offers only what the answer offers (an
// invalid report nothing, every open action shown, nothing open twice).
#include "core/reports/ReportActions.h"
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
    const QList<ReportAction> shown = ReportActions::shown(report);
    if (!report.isValid() && !shown.isEmpty())
        std::abort();
    for (const ReportAction action : { ReportAction::Accept, ReportAction::EditOffice, ReportAction::Submit,
             ReportAction::Approve, ReportAction::Return, ReportAction::Cancel }) {
        if (shown.count(action) > 1 || (ReportActions::isOpen(report, action) && !shown.contains(action)))
            std::abort();
        (void)ReportActions::missing(report, action);
    }
    const ReportPage page = ReportPage::fromJson(object);
    for (const TestMesaj &m : page.items)
        (void)m.toJsonText();
    (void)ReportDetail::fromJson(object.value(QLatin1String("report")).toObject());
    (void)ReportOfficeFields(report.office).toJson();
    return 0;
}
