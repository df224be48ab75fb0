#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The workflow of a report as one table: which action moves a report from
// which states to which, who may take it and what it needs. A pure function
// of its inputs, so the whole table is tested row by row. A new action is a
// value of `Action` and one row of the table; every answer then offers it.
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

// Every action of the table, in its order (the order a reader shows them).
std::vector<Action> actions();

// What a caller may do with a report now, as every answer carries it.
struct Offer
{
    std::vector<Action> open; // may be taken now
    // Open from this state to this caller once the office work is done,
    // with what is still missing.
    std::vector<std::pair<Action, std::vector<std::string>>> waiting;
    bool editable = false; // may edit the office's root cause and corrective action
};

// `missingOfficeWork`: what the office work still lacks (empty: done).
Offer offer(int state, bool administrator, const std::vector<std::string> &missingOfficeWork);

// The office's root cause and corrective action are worked on while a report
// is accepted or returned, by an administrator.
bool officeEditable(int state, bool administrator);

} // namespace Workflow
