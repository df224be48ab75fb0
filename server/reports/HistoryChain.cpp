/*
 * Computes the digest that ties a history row to the one before it, and replays a stored chain to
 * find the first row that does not fit. verify() recomputes digests with the same hashOf() that
 * defines them, so the field order and encoding there act as a storage format: changing either
 * makes rows already written fail.
 */
#include "reports/HistoryChain.h"

#include <QCryptographicHash>

namespace HistoryChain {

namespace {

// Length-prefixed fields, so no value can be shifted into its neighbour.
void field(QCryptographicHash &hash, const std::string &value)
{
    // Counts bytes: "ab" goes in as 2:ab and an empty value as 0:, so "ab","c" and "a","bc" hash
    // differently.
    const std::string prefix = std::to_string(value.size()) + ':';
    hash.addData(QByteArrayView(prefix.data(), static_cast<qsizetype>(prefix.size())));
    hash.addData(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())));
}

} // namespace

std::string hashOf(const HistoryRow &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    field(hash, "ncrdesk-report-history-1");
    field(hash, row.prevHash);
    field(hash, std::to_string(row.seq));
    field(hash, std::to_string(row.reportId));
    field(hash, std::to_string(row.at));
    field(hash, std::to_string(row.actorUserId));
    field(hash, row.actorName);
    field(hash, row.action);
    field(hash, std::to_string(row.fromState));
    field(hash, std::to_string(row.toState));
    field(hash, row.changedFields);
    field(hash, row.comment);
    field(hash, row.signatureMeaning);
    return hash.result().toHex().toStdString();
}

std::optional<Break> verify(
    const std::function<std::optional<HistoryRow>()> &next, std::int64_t headSeq, const std::string &headHash)
{
    std::int64_t expectedSeq = 1;
    std::string previous = genesisHash;
    while (const auto row = next()) {
        // Tested before the link, so a gap is reported as a missing row: seq 1, 2, 4 breaks at 3.
        if (row->seq != expectedSeq)
            return Break { expectedSeq,
                "row " + std::to_string(expectedSeq) + " is missing (the next row is " + std::to_string(row->seq)
                    + ")" };
        if (row->prevHash != previous)
            return Break { row->seq, "row " + std::to_string(row->seq) + " does not follow the row before it" };
        if (hashOf(*row) != row->hash)
            return Break { row->seq, "row " + std::to_string(row->seq) + " was changed after it was written" };
        previous = row->hash;
        ++expectedSeq;
    }
    // Rows cut off the end leave a consistent chain, which only the head exposes. Three rows
    // against headSeq 5 break at 4.
    if (expectedSeq - 1 != headSeq || previous != headHash)
        return Break { expectedSeq - 1 < headSeq ? expectedSeq : headSeq,
            "the chain ends at row " + std::to_string(expectedSeq - 1) + " but its head records row "
                + std::to_string(headSeq) + " (rows were removed from the end or the head was changed)" };
    return std::nullopt;
}

} // namespace HistoryChain
