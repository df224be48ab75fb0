#pragma once

#include "reports/HistoryChain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which reports an ordinary account sees: every one, those of its worker's
// section and its own, or only its own. Administrators see every report.
enum class Vision { All, Section, Own };

// Who makes a request, as the HTTP layer found it (from the bearer token).
struct Caller
{
    std::int64_t userId = 0;
    std::string name; // shown as sender, acceptor, signer: the worker's name, or the sign-in address
    bool administrator = false;
    std::int64_t workerId = 0; // 0: no worker linked
    Vision vision = Vision::Own;
    std::int64_t sectionId = 0; // the worker's section, 0: none
};

// What the new report form collects.
struct ReportFiling
{
    std::string date; // YYYY-MM-DD
    std::string initiator; // the filing account's worker, set by the server
    std::vector<std::string> persons; // names as chosen
    std::vector<std::int64_t> personIds; // their workers, in the same order (0: a name only)
    std::string raisedTo;
    std::string appliesTo;
    std::string section; // names as filed
    std::string area;
    std::int64_t sectionId = 0; // the record of the section catalogue (0: a name only)
    std::int64_t areaId = 0; // the under-section
    std::string title;
    std::string findingType;
    std::string description;
    std::string standardClause;
    bool rcaRequired = false;
};

// What the office adds later, stored as one JSON object (the `office` column);
// absent values are empty.
struct OfficeFields
{
    std::string causeId;
    std::string causeName;
    std::string sectionId;
    std::string sectionName;
    std::vector<std::string> whys;
    std::string correctiveAction;
    std::string actionDueDate;
    std::string responsiblePerson;
    std::string responsibleWorkerId; // the worker chosen, empty for a typed name
    std::string effectivenessCheck;

    // What sending for approval still waits for, in the form's order: "cause"
    // (none chosen), "why" (no answered why), "correctiveAction" (blank).
    std::vector<std::string> missingForApproval() const;
    // Root cause (a cause and at least one "why") and corrective action filled.
    bool readyForApproval() const { return missingForApproval().empty(); }
    bool operator==(const OfficeFields &) const = default;
};

struct ReportPhoto
{
    std::int64_t id = 0;
    int position = 0;
    std::string sha256;
    std::string contentType;
    std::int64_t bytes = 0;
};

struct Report
{
    std::int64_t id = 0;
    std::int64_t version = 0;
    int state = 0;
    std::int64_t senderUserId = 0; // 0: a name that is no account (sample data)
    std::string senderName;
    std::int64_t senderWorkerId = 0;
    std::string idempotencyKey;
    std::int64_t sentAt = 0; // ms since 1970, UTC
    std::int64_t acceptDeadline = 0;
    std::int64_t acceptedByUserId = 0;
    std::string acceptedByName; // empty while nobody has accepted
    std::int64_t acceptedByWorkerId = 0;
    std::int64_t acceptedAt = 0;
    int timerFixed = -1; // sample data keeps its timer state; -1 computes it
    ReportFiling form;
    OfficeFields office;
    std::vector<ReportPhoto> photos; // filled for one report, not for lists
    std::vector<HistoryRow> history; // idem
    int photoCount = 0;

    // 0 waiting within the deadline, 1 accepted within it, 2 the deadline passed before acceptance.
    int timerStatus(std::int64_t nowMs) const;
};
