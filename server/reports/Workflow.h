#pragma once

#include <optional>
#include <string_view>

// The workflow of a report as one table: which action moves a report from
// which states to which, who may take it and what it needs. A pure function
// of its inputs, so the whole table is tested row by row.
namespace Workflow {

// "mesajStatus" values.
enum State : int { Waiting = 1, Accepted = 2, AwaitingApproval = 3, Returned = 4, Approved = 5, Cancelled = 6 };

enum class Action { Accept, Submit, Approve, Return, Cancel };

std::optional<Action> actionFromName(std::string_view name);
std::string_view actionName(Action action);
// The word the history records for it: accepted, submitted, approved, returned, cancelled.
std::string_view historyAction(Action action);

struct Rule
{
    int to = 0;
    bool administratorOnly = true;
    bool needsSignature = false; // the signer's password, checked as at sign-in
    bool needsComment = false;
    bool needsOfficeWork = false; // root cause and corrective action filled
};

const Rule &rule(Action action);
bool allowedFrom(Action action, int state);

enum class Verdict { Allowed, NotAdministrator, WrongState, MissingOfficeWork, MissingComment };

// Everything about a transition except the version and the signature itself.
Verdict decide(Action action, int state, bool administrator, bool officeWorkDone, bool hasComment);

bool isState(int value);

} // namespace Workflow
