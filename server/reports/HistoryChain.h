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
    // 1: written before the chain was keyed (SHA-256, no content digest);
    // 2: HMAC-SHA-256 with the history key over every field below as well.
    int chainVersion = 2;
    int contentVersion = 0; // ReportContent::kVersion of contentDigest; 0: none
    std::string contentDigest; // the report's content after this change
    std::string signedDigest; // a signature: the content the signer approved (before the change)
    std::string signatureStatement; // a signature: "Təsdiq etdi / Approved", ...
};

// The history rows form one chain: each row carries the hash of the row
// before it and of its own content, so a changed, inserted or removed row
// breaks the chain from that row on. Rows of chain version 2 are hashed with
// HMAC-SHA-256 under the history key, so nobody without the key can write a
// row, or rewrite the chain, that verifies. Rows of version 1 (written before
// the key) are plain SHA-256; their last one is sealed with the key once
// (`legacySeal`), so they cannot be rewritten unseen either.
namespace HistoryChain {

inline constexpr const char *genesisHash = "0000000000000000000000000000000000000000000000000000000000000000";

// The row's hash (lower-case hex) of its content and its prevHash; `hash`
// itself is not part of it. Version 2 rows need the key.
std::string hashOf(const HistoryRow &row, const std::string &key = {});

// The seal of the last row written before keying (its seq and hash).
std::string legacySeal(std::int64_t seq, const std::string &hash, const std::string &key);

struct Break
{
    std::int64_t seq = 0; // the first row that does not fit (or the head's seq)
    std::string reason;
};

struct Head
{
    std::int64_t seq = 0;
    std::string hash;
    std::int64_t legacySeq = 0; // the sealed last row of version 1 (0: none sealed)
    std::string legacySeal;
};

struct Summary
{
    std::int64_t rows = 0;
    std::int64_t keyedRows = 0;
    std::int64_t legacyRows = 0;
};

// Reads the rows in seq order through `next` (which returns nothing at the
// end) and checks them against each other, against the chain head and the
// seal, with the history key. Returns the first break.
std::optional<Break> verify(const std::function<std::optional<HistoryRow>()> &next, const Head &head,
    const std::string &key, Summary *summary = nullptr);

} // namespace HistoryChain
