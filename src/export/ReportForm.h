#pragma once

#include "core/reports/ReportData.h"
#include "export/ReportFormValues.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

// The form's texts of a report as the client reads it (ReportDetail). Where
// the form has no place of its own for a field, it goes where the office
// reads it: the section beside the area, the persons concerned under
// "Others", the cause's section under "other" causes. The names and times of
// the workflow come from the history: acceptance, the last submission (the
// action done and verified), the last approval or return (the action
// accepted or not, with the reason) and the closing signature.
class ReportForm final
{
public:
    // `photoFiles[i]` is the saved file of the i-th photo of the report (an
    // empty or missing entry shows a note in its box); times are written in `zone`.
    static ReportFormValues values(const ReportDetail &report, const QStringList &photoFiles = {},
        const QTimeZone &zone = QTimeZone::systemTimeZone());

    // "2026-12-16" -> "16.12.2026"; anything else unchanged.
    static QString formDate(const QString &isoDate);
    // A time -> "16.12.2026 08:50" in `zone`; an invalid time gives "".
    static QString formTime(const QDateTime &time, const QTimeZone &zone);
    // The name a photo has on the form: "şəkil-31.jpg" for a JPEG with id 31.
    static QString photoName(const ReportPhotoRef &photo);
};
