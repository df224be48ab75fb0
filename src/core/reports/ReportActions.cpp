/*
 * Holds one table that ties each report action to its wire name, button text and the way it is
 * confirmed, and answers the page's questions from it. Whether an action is offered comes from the
 * ReportDetail passed in, matched by wire name. No state is kept between calls.
 */
#include "core/reports/ReportActions.h"

namespace {

struct Row
{
    ReportAction action;
    QLatin1String wire; // the transition's name; empty for the office's save
    // UTF-16 literal, turned into a QString only when label() is called.
    const char16_t *label;
    QLatin1String objectName;
    bool signature;
    bool comment;
    bool danger;
};

// One row per action, in the order the page shows them.
const Row kRows[] = {
    { ReportAction::Accept, QLatin1String("accept"), u"Qəbul et", QLatin1String("acceptButton"), false, false, false },
    { ReportAction::EditOffice, QLatin1String(), u"Yadda saxla", QLatin1String("saveOfficeButton"), false, false,
        false },
    { ReportAction::Submit, QLatin1String("submit"), u"Təsdiqə göndər", QLatin1String("submitButton"), false, false,
        false },
    { ReportAction::Approve, QLatin1String("approve"), u"Təsdiqlə", QLatin1String("approveButton"), true, false,
        false },
    { ReportAction::Return, QLatin1String("return"), u"Geri qaytar", QLatin1String("returnButton"), true, true, true },
    { ReportAction::Cancel, QLatin1String("cancel"), u"Ləğv et", QLatin1String("cancelReportButton"), true, true,
        true },
};

// Each enumerator has a row, so the fallback is reached only by a value without one, which would
// then read as Accept. Add the row together with a new enumerator.
const Row &row(ReportAction action)
{
    for (const Row &r : kRows)
        if (r.action == action)
            return r;
    return kRows[0];
}

} // namespace

QList<ReportAction> ReportActions::shown(const ReportDetail &report)
{
    QList<ReportAction> out;
    if (!report.isValid())
        return out;
    // With editable true, actions ["cancel"] and missing {"submit": ["cause"]}, the result is
    // EditOffice, Submit, Cancel: the table's order, not the server's. The wire check keeps
    // EditOffice out of the lookup in missing, so it is shown only while the report is editable.
    for (const Row &r : kRows)
        if (isOpen(report, r.action) || (!r.wire.isEmpty() && report.missing.contains(r.wire)))
            out << r.action;
    return out;
}

bool ReportActions::isOpen(const ReportDetail &report, ReportAction action)
{
    if (!report.isValid())
        return false;
    const Row &r = row(action);
    return r.wire.isEmpty() ? report.editable : report.actions.contains(r.wire);
}

QStringList ReportActions::missing(const ReportDetail &report, ReportAction action)
{
    QStringList out;
    const Row &r = row(action);
    if (r.wire.isEmpty())
        return out;
    // A transition without an entry gives an empty list, so nothing is added.
    for (const QString &what : report.missing.value(r.wire))
        out << missingText(what);
    return out;
}

QString ReportActions::missingText(const QString &what)
{
    if (what == QLatin1String("cause"))
        return QStringLiteral("Səbəb seçilməyib");
    if (what == QLatin1String("why"))
        return QStringLiteral("«Niyə?» sualına cavab yazılmayıb");
    if (what == QLatin1String("correctiveAction"))
        return QStringLiteral("Düzəldici tədbir yazılmayıb");
    return what;
}

bool ReportActions::needsSignature(ReportAction action)
{
    return row(action).signature;
}

bool ReportActions::needsComment(ReportAction action)
{
    return row(action).comment;
}

bool ReportActions::isDanger(ReportAction action)
{
    return row(action).danger;
}

QString ReportActions::wireName(ReportAction action)
{
    return row(action).wire;
}

QString ReportActions::label(ReportAction action)
{
    return QString::fromUtf16(row(action).label);
}

QString ReportActions::objectName(ReportAction action)
{
    return row(action).objectName;
}
