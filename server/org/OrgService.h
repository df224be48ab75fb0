#pragma once

#include "reports/Report.h"
#include "reports/ReportService.h"

#include <QJsonObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OrgStore;

// The organisation's routes, JSON in and out (docs/openapi.yaml):
//   /workers, /under-sections, /corrective-actions  every signed-in account
//       reads them; administrators add (POST), change (PATCH) and hide (DELETE)
//   /accounts  administrators only: who signs in, in which role, seeing what
//   /me, /me/password  the signed-in account's own profile and password
// Requests and replies are those of the report routes, so both share the
// HTTP side. Who the caller is and whether a password is right are handed in.
class OrgService final
{
public:
    enum class PasswordCheck { Valid, Wrong, Throttled };
    using Identify = std::function<std::optional<Caller>(const std::string &authorization)>;
    // Checks the caller's password under the sign-in throttle; a throttled
    // answer puts the wait left into `waitMs`.
    using CheckPassword = std::function<PasswordCheck(
        const Caller &caller, const std::string &password, const std::string &peer, std::int64_t &waitMs)>;

    OrgService(OrgStore &store, Identify identify, CheckPassword checkPassword);

    // True for the paths this service answers.
    static bool owns(const std::string &path);
    ReportReply handle(const ReportRequest &request);

    // Clock for changed times (tests move it).
    std::function<std::int64_t()> now;

private:
    ReportReply workers(const Caller &caller, const ReportRequest &request, std::int64_t id);
    ReportReply underSections(const Caller &caller, const ReportRequest &request, std::int64_t id);
    ReportReply correctiveActions(const Caller &caller, const ReportRequest &request, std::int64_t id);
    ReportReply accounts(const Caller &caller, const ReportRequest &request, std::int64_t id);
    ReportReply me(const Caller &caller, const ReportRequest &request);
    ReportReply password(const Caller &caller, const ReportRequest &request);
    std::optional<QJsonObject> body(const ReportRequest &request, std::optional<ReportReply> &refused) const;

    // The workers' list as its answers' JSON, held until its revision in the
    // database moves on (also when another server changed it): a search
    // looks through the folded texts in memory instead of the table.
    struct WorkerList
    {
        std::pair<std::int64_t, std::int64_t> revision { -1, -1 };
        std::vector<std::string> folded;
        std::vector<std::string> json;
        std::vector<bool> hidden;
    };
    std::shared_ptr<const WorkerList> workerList();

    OrgStore &m_store;
    std::mutex m_workerListMutex;
    std::shared_ptr<const WorkerList> m_workerList;
    Identify m_identify;
    CheckPassword m_checkPassword;
};
