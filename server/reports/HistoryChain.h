#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One row of the report history, as stored.
struct HistoryRow
{
    std::int64_t seq = 0;
    std::int64_t reportId = 0;
    std::int64_t at = 0; // ms since 1970, UTC
    std::int64_t actorUserId = 0; // 0: no account
    std::string actorName;
    std::string action; // filed, accepted, submitted, approved, returned, cancelled, edited
    int fromState = 0; // 0: none (filed)
    int toState = 0;
    std::string changedFields; // comma-separated
    std::string comment;
    std::string signatureMeaning; // approved, returned, cancelled; empty when not signed
    std::string prevHash;
    std::string hash;
};

// The history rows form one chain: each row carries the SHA-256 of the row
// before it and of its own content, so a changed, inserted or removed row
// breaks the chain from that row on.
namespace HistoryChain {

inline constexpr const char *genesisHash = "0000000000000000000000000000000000000000000000000000000000000000";

// SHA-256 (lower-case hex) of the row's content and its prevHash; `hash` itself is not part of it.
std::string hashOf(const HistoryRow &row);

struct Break
{
    std::int64_t seq = 0; // the first row that does not fit (or the head's seq)
    std::string reason;
};

// Reads the rows in seq order through `next` (which returns nothing at the
// end) and checks them against each other and against the chain head (the
// last seq and hash recorded beside the table). Returns the first break.
std::optional<Break> verify(
    const std::function<std::optional<HistoryRow>()> &next, std::int64_t headSeq, const std::string &headHash);

} // namespace HistoryChain
