#pragma once

#include "store/ConnectionPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The organisation in the server's database (SQLite or PostgreSQL): workers,
// under-sections, kinds of corrective action, and the accounts (app_user) with
// the worker each stands for and the reports it sees. Every change is one
// transaction that checks what it refers to inside it, so a refused change
// stores nothing. Ids are counted and never given twice; nothing is deleted.
class OrgStore final
{
public:
    // Why a change was refused: an HTTP status, the field at fault, one sentence.
    struct Refusal
    {
        int status = 0;
        std::string field;
        std::string message;
        explicit operator bool() const { return status != 0; }
    };
    template <typename T> struct Result
    {
        std::optional<T> value;
        Refusal refusal;
    };

    struct Worker
    {
        std::int64_t id = 0;
        std::string name;
        std::string surname;
        std::string position;
        std::string phone;
        std::string mail;
        std::int64_t sectionId = 0; // 0: none
        std::string sectionName;
        std::int64_t underSectionId = 0;
        std::string underSectionName;
        bool hidden = false;
        std::string fullName() const;
    };
    // The fields a request gives (absent: unchanged; an id of 0: none).
    struct WorkerChange
    {
        std::optional<std::string> name, surname, position, phone, mail;
        std::optional<std::int64_t> sectionId, underSectionId;
        std::optional<bool> hidden;
    };

    struct UnderSection
    {
        std::int64_t id = 0;
        std::string name;
        std::int64_t sectionId = 0;
        std::string sectionName;
        bool hidden = false;
    };
    struct UnderSectionChange
    {
        std::optional<std::string> name;
        std::optional<std::int64_t> sectionId;
        std::optional<bool> hidden;
    };

    struct CorrectiveAction
    {
        std::int64_t id = 0;
        std::string name;
        bool hidden = false;
    };
    struct CorrectiveActionChange
    {
        std::optional<std::string> name;
        std::optional<bool> hidden;
    };

    struct Account
    {
        std::int64_t id = 0;
        std::string mail; // the sign-in name
        int status = 0; // 1 administrator, 0 ordinary user
        std::string vision; // all, section, own
        bool disabled = false;
        std::int64_t workerId = 0; // 0: no worker linked
        Worker worker; // empty without one
        // The worker's name and surname, or the sign-in address without a worker.
        std::string displayName() const;
    };
    struct AccountChange
    {
        std::optional<std::int64_t> workerId;
        std::optional<std::string> mail;
        std::optional<int> status;
        std::optional<std::string> vision;
        std::optional<std::string> digest;
        std::optional<bool> disabled;
    };

    OrgStore(ConnectionPool::Factory factory, std::size_t connections);
    ~OrgStore();
    OrgStore(const OrgStore &) = delete;
    OrgStore &operator=(const OrgStore &) = delete;

    // Opens "sqlite:PATH" or "postgresql://...", brings the schema up to date
    // and gives workers made by a migration their search text.
    static std::unique_ptr<OrgStore> open(const std::string &url, std::size_t connections = 2);

    // --- workers; `folded` is a query folded by SearchText::fold (empty: all)
    std::vector<Worker> workers(const std::string &folded, bool withHidden);
    std::optional<Worker> worker(std::int64_t id);
    // What the workers' list shows changes with these two: the workers' and
    // under-sections' revision and the section catalogue's.
    std::pair<std::int64_t, std::int64_t> workersRevision();
    // The folded text a search looks in (name and surname, position, mail).
    static std::string searchText(const Worker &worker);
    Result<Worker> addWorker(const WorkerChange &fields);
    Result<Worker> changeWorker(std::int64_t id, const WorkerChange &change);

    // --- under-sections; `sectionId` 0: of every section
    std::vector<UnderSection> underSections(bool withHidden, std::int64_t sectionId = 0);
    std::optional<UnderSection> underSection(std::int64_t id);
    Result<UnderSection> addUnderSection(const UnderSectionChange &fields);
    Result<UnderSection> changeUnderSection(std::int64_t id, const UnderSectionChange &change);

    // --- kinds of corrective action
    std::vector<CorrectiveAction> correctiveActions(bool withHidden);
    Result<CorrectiveAction> addCorrectiveAction(const CorrectiveActionChange &fields);
    Result<CorrectiveAction> changeCorrectiveAction(std::int64_t id, const CorrectiveActionChange &change);

    // --- accounts. A change of status, vision or digest, or disabling, ends
    // the account's sessions; the last enabled administrator stays one (409).
    std::vector<Account> accounts(bool withHidden);
    std::optional<Account> account(std::int64_t id);
    Result<Account> addAccount(const AccountChange &fields, std::int64_t nowMs);
    Result<Account> changeAccount(std::int64_t id, const AccountChange &change, std::int64_t nowMs);
    // The account's own phone and contact mail (its worker's); 409 without a worker.
    Result<Account> changeOwnContact(
        std::int64_t id, const std::optional<std::string> &phone, const std::optional<std::string> &mail);
    // A new digest; every session of the account but `keepTokenDigest` ends.
    void setOwnDigest(
        std::int64_t id, const std::string &digest, const std::string &keepTokenDigest, std::int64_t nowMs);

    // Links an account to a worker without further checks (sample data).
    void linkAccount(const std::string &mail, std::int64_t workerId);

private:
    ConnectionPool m_pool;
};
