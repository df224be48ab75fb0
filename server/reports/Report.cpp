#include "reports/Report.h"

int Report::timerStatus(std::int64_t nowMs) const
{
    if (timerFixed >= 0)
        return timerFixed;
    if (acceptedAt > 0)
        return acceptedAt <= acceptDeadline ? 1 : 2;
    // Never accepted: a report cancelled in time stays "in time".
    const std::int64_t until = state == 1 ? nowMs : acceptDeadline;
    return until <= acceptDeadline ? 0 : 2;
}
