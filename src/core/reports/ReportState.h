#pragma once

#include <QString>

// A report's workflow state as the server numbers it ("state", "mesajStatus").
enum class ReportState : int {
    None = 0, // no state (as a list filter: every report)
    Waiting = 1,
    Accepted = 2,
    AwaitingApproval = 3,
    Returned = 4,
    Approved = 5,
    Cancelled = 6,
};

namespace ReportStates {

// The state a server number stands for; None for any other number.
ReportState fromNumber(int number);
constexpr int number(ReportState state)
{
    return static_cast<int>(state);
}
// The drawer label that selects it ("Gözləyən"…); empty for None.
QString name(ReportState state);

} // namespace ReportStates
