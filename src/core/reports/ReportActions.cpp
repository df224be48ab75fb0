/*
 * Decides from a report's state and the user's role which actions are offered, and gives each
 * action its requirements, request name and button text. The functions keep no state, so each
 * answer depends on the arguments alone.
 */
#include "core/reports/ReportActions.h"

QList<ReportAction> ReportActions::allowed(int state, bool isAdmin, bool officeComplete)
{
    // The role is checked before the state: other users get an empty list whatever the report's
    // state.
    if (!isAdmin)
        return {};
    switch (state) {
    case 1:
        return {ReportAction::Accept, ReportAction::Cancel};
    case 2:
    case 4:
        // States 2 and 4 offer the same actions. Submit is added only when the office part is
        // complete; otherwise the list is EditOffice and Cancel.
        if (officeComplete)
            return {ReportAction::EditOffice, ReportAction::Submit, ReportAction::Cancel};
        return {ReportAction::EditOffice, ReportAction::Cancel};
    case 3:
        return {ReportAction::Approve, ReportAction::Return, ReportAction::Cancel};
    default: // approved, cancelled, unknown
        return {};
    }
}

bool ReportActions::needsSignature(ReportAction action)
{
    // Each action that needs a comment is also in this list; Approve is the one that needs a
    // signature but no comment.
    return action == ReportAction::Approve || action == ReportAction::Return || action == ReportAction::Cancel;
}

bool ReportActions::needsComment(ReportAction action)
{
    return action == ReportAction::Return || action == ReportAction::Cancel;
}

QString ReportActions::wireName(ReportAction action)
{
    // There is no default case, so a compiler can warn when a new action is not handled.
    // EditOffice leaves the switch and gets the empty name.
    switch (action) {
    case ReportAction::Accept:
        return QStringLiteral("accept");
    case ReportAction::Submit:
        return QStringLiteral("submit");
    case ReportAction::Approve:
        return QStringLiteral("approve");
    case ReportAction::Return:
        return QStringLiteral("return");
    case ReportAction::Cancel:
        return QStringLiteral("cancel");
    case ReportAction::EditOffice:
        break;
    }
    return QString();
}

QString ReportActions::label(ReportAction action)
{
    switch (action) {
    case ReportAction::Accept:
        return QStringLiteral("Qəbul et");
    case ReportAction::EditOffice:
        return QStringLiteral("Yadda saxla");
    case ReportAction::Submit:
        return QStringLiteral("Təsdiqə göndər");
    case ReportAction::Approve:
        return QStringLiteral("Təsdiqlə");
    case ReportAction::Return:
        return QStringLiteral("Geri qaytar");
    case ReportAction::Cancel:
        return QStringLiteral("Ləğv et");
    }
    // Reached only by a value outside the enum, since each named action returns above.
    return QString();
}
