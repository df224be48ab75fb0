/*
 * Lists the office fields still blank before approval, and rates a report against its acceptance
 * deadline.
 */
#include "reports/Report.h"

#include "catalogue/TextRules.h"

#include <algorithm>

std::vector<std::string> OfficeFields::missingForApproval() const
{
    std::vector<std::string> missing;
    if (causeId.empty())
        missing.emplace_back("cause");
    // One filled why is enough; an empty list counts as missing.
    if (std::all_of(whys.begin(), whys.end(), [](const std::string &why) { return TextRules::isBlank(why); }))
        missing.emplace_back("why");
    if (TextRules::isBlank(correctiveAction))
        missing.emplace_back("correctiveAction");
    return missing;
}

int Report::timerStatus(std::int64_t nowMs) const
{
    if (timerFixed >= 0)
        return timerFixed;
    if (acceptedAt > 0)
        return acceptedAt <= acceptDeadline ? 1 : 2;
    // Never accepted: a report cancelled in time stays "in time".
    const std::int64_t until = state == 1 ? nowMs : acceptDeadline;
    // With a deadline of 1000, state 1 gives 0 at time 1000 and 2 at 1001; other states compare
    // the deadline with itself and give 0.
    return until <= acceptDeadline ? 0 : 2;
}
