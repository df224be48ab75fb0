/*
 * Turns the server's state numbers into ReportState values and those into labels, with None
 * standing for whatever is not a known state.
 */
#include "core/reports/ReportState.h"

ReportState ReportStates::fromNumber(int number)
{
    // The enum has int as its fixed underlying type, so casting any number is well defined. 5
    // matches Approved and is returned; 7 matches no case and, like 0, ends as None.
    switch (static_cast<ReportState>(number)) {
    case ReportState::Waiting:
    case ReportState::Accepted:
    case ReportState::AwaitingApproval:
    case ReportState::Returned:
    case ReportState::Approved:
    case ReportState::Cancelled:
        return static_cast<ReportState>(number);
    case ReportState::None:
        break;
    }
    return ReportState::None;
}

QString ReportStates::name(ReportState state)
{
    switch (state) {
    case ReportState::Waiting:
        return QStringLiteral("Gözləyən");
    case ReportState::Accepted:
        return QStringLiteral("Qəbul edilən");
    case ReportState::AwaitingApproval:
        return QStringLiteral("Təsdiq gözləyən");
    case ReportState::Returned:
        return QStringLiteral("Geri dönüş");
    case ReportState::Approved:
        return QStringLiteral("Təsdiqlənən");
    case ReportState::Cancelled:
        return QStringLiteral("Ləvğ");
    case ReportState::None:
        // None has no label and gives the empty string below.
        break;
    }
    return QString();
}
