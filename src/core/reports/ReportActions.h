#pragma once

#include <QList>
#include <QString>

// The steps an administrator takes with a report, and which of them its
// workflow state allows.
enum class ReportAction {
    Accept,     // 1 -> 2
    EditOffice, // fill the root cause and the corrective action (2 and 4)
    Submit,     // 2, 4 -> 3, once the root cause and the action are filled
    Approve,    // 3 -> 5, signed
    Return,     // 3 -> 4, signed, with a comment
    Cancel,     // 1..4 -> 6, signed, with a reason
};

namespace ReportActions {

// The actions offered for a report in `state` to a user of that role, in the
// order the page shows them. `officeComplete`: the root cause (cause and at
// least one "why") and the corrective action are filled.
QList<ReportAction> allowed(int state, bool isAdmin, bool officeComplete);
// Approve, return and cancel are electronic signatures: the password again.
bool needsSignature(ReportAction action);
// Return and cancel need a comment (the reason).
bool needsComment(ReportAction action);
// The action's name in the transition request ("accept"...), empty for EditOffice.
QString wireName(ReportAction action);
// The button text.
QString label(ReportAction action);

} // namespace ReportActions
