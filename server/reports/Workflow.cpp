#include "reports/Workflow.h"

#include <initializer_list>
#include <span>

namespace Workflow {

namespace {

struct Entry
{
    Action action;
    std::string_view name;
    std::string_view history;
    std::initializer_list<int> from;
    Rule rule;
};

// Approve, return and cancel are electronic signatures. Cancel is open from
// every state but the two final ones.
// One row per action; the states it leaves from live as long as the table.
const Entry kTable[] = {
    { Action::Accept, "accept", "accepted", { Waiting }, { Accepted, true, false, false, false } },
    { Action::Submit, "submit", "submitted", { Accepted, Returned }, { AwaitingApproval, true, false, false, true } },
    { Action::Approve, "approve", "approved", { AwaitingApproval }, { Approved, true, true, false, false } },
    { Action::Return, "return", "returned", { AwaitingApproval }, { Returned, true, true, true, false } },
    { Action::Cancel, "cancel", "cancelled", { Waiting, Accepted, AwaitingApproval, Returned },
        { Cancelled, true, true, true, false } },
};

std::span<const Entry> table()
{
    return kTable;
}

const Entry &entry(Action action)
{
    for (const Entry &e : table())
        if (e.action == action)
            return e;
    return table().front();
}

} // namespace

std::optional<Action> actionFromName(std::string_view name)
{
    for (const Entry &e : table())
        if (e.name == name)
            return e.action;
    return std::nullopt;
}

std::string_view actionName(Action action)
{
    return entry(action).name;
}

std::string_view historyAction(Action action)
{
    return entry(action).history;
}

const Rule &rule(Action action)
{
    return entry(action).rule;
}

bool allowedFrom(Action action, int state)
{
    for (const int s : entry(action).from)
        if (s == state)
            return true;
    return false;
}

Verdict decide(Action action, int state, bool administrator, bool officeWorkDone, bool hasComment)
{
    const Rule &r = rule(action);
    if (r.administratorOnly && !administrator)
        return Verdict::NotAdministrator;
    if (!allowedFrom(action, state))
        return Verdict::WrongState;
    if (r.needsComment && !hasComment)
        return Verdict::MissingComment;
    if (r.needsOfficeWork && !officeWorkDone)
        return Verdict::MissingOfficeWork;
    return Verdict::Allowed;
}

bool isState(int value)
{
    return value >= Waiting && value <= Cancelled;
}

std::vector<Action> actions()
{
    std::vector<Action> out;
    for (const Entry &e : table())
        out.push_back(e.action);
    return out;
}

Offer offer(int state, bool administrator, const std::vector<std::string> &missingOfficeWork)
{
    Offer out;
    // The comment is given with the transition itself: it blocks nothing here.
    for (const Entry &e : table()) {
        switch (decide(e.action, state, administrator, missingOfficeWork.empty(), true)) {
        case Verdict::Allowed:
            out.open.push_back(e.action);
            break;
        case Verdict::MissingOfficeWork:
            out.waiting.emplace_back(e.action, missingOfficeWork);
            break;
        case Verdict::NotAdministrator:
        case Verdict::WrongState:
        case Verdict::MissingComment:
            break;
        }
    }
    out.editable = officeEditable(state, administrator);
    return out;
}

bool officeEditable(int state, bool administrator)
{
    return administrator && (state == Accepted || state == Returned);
}

} // namespace Workflow
