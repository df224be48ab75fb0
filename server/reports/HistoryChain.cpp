/*
 * Computes and checks the hashes that tie the report history rows together. hashOf feeds a row's
 * fields, through the length-prefixing helpers, into plain SHA-256 or HMAC-SHA-256 depending on
 * the row's chain version, and legacySeal does the same for one sequence number and hash. verify
 * pulls the rows one at a time, recomputes each with hashOf, and carries the expected sequence
 * number and previous hash forward. What it holds at the end is compared with the head, then with
 * the seal.
 */
#include "reports/HistoryChain.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace HistoryChain {

namespace {

// Length-prefixed fields, so no value can be shifted into its neighbour.
void field(QCryptographicHash &hash, const std::string &value)
{
    // The length ends at the colon, so "ab" then "c" goes in as 2:ab1:c while "a" then "bc" goes
    // in as 1:a2:bc. An empty value still adds 0: to the input. The length counts bytes, not
    // characters.
    const std::string prefix = std::to_string(value.size()) + ':';
    hash.addData(QByteArrayView(prefix.data(), static_cast<qsizetype>(prefix.size())));
    hash.addData(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())));
}

void field(QMessageAuthenticationCode &mac, const std::string &value)
{
    const std::string prefix = std::to_string(value.size()) + ':';
    mac.addData(prefix.data(), static_cast<qsizetype>(prefix.size()));
    mac.addData(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

std::string hashOf(const HistoryRow &row, const std::string &key)
{
    // Any version other than 2 takes this unkeyed path; verify turns unknown versions away before
    // calling. The label, the field order and the decimal text all shape the stored hash, so
    // changing one of them makes existing rows fail to verify.
    if (row.chainVersion != 2) {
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
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, QByteArray::fromStdString(key));
    field(mac, "ncrdesk-report-history-2");
    field(mac, row.prevHash);
    field(mac, std::to_string(row.seq));
    field(mac, std::to_string(row.reportId));
    field(mac, std::to_string(row.at));
    field(mac, std::to_string(row.actorUserId));
    field(mac, row.actorName);
    field(mac, row.action);
    field(mac, std::to_string(row.fromState));
    field(mac, std::to_string(row.toState));
    field(mac, row.changedFields);
    field(mac, row.comment);
    field(mac, row.signatureMeaning);
    // The four fields from here on are covered in version 2 only.
    field(mac, std::to_string(row.contentVersion));
    field(mac, row.contentDigest);
    field(mac, row.signedDigest);
    field(mac, row.signatureStatement);
    return mac.result().toHex().toStdString();
}

std::string legacySeal(std::int64_t seq, const std::string &hash, const std::string &key)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, QByteArray::fromStdString(key));
    field(mac, "ncrdesk-report-history-legacy-seal");
    field(mac, std::to_string(seq));
    field(mac, hash);
    return mac.result().toHex().toStdString();
}

std::optional<Break> verify(
    const std::function<std::optional<HistoryRow>()> &next, const Head &head, const std::string &key, Summary *summary)
{
    Summary counts;
    std::int64_t expectedSeq = 1;
    // The first row must have seq 1 and name genesisHash as its prevHash. With no rows at all,
    // only a head with seq 0 and this hash passes.
    std::string previous = genesisHash;
    std::int64_t lastLegacySeq = 0;
    std::string lastLegacyHash;
    while (const auto row = next()) {
        const std::string at = "row " + std::to_string(row->seq);
        if (row->seq != expectedSeq)
            return Break { expectedSeq,
                "row " + std::to_string(expectedSeq) + " is missing (the next row is " + std::to_string(row->seq)
                    + ")" };
        if (row->prevHash != previous)
            return Break { row->seq, at + " does not follow the row before it" };
        if (row->chainVersion == 1) {
            if (counts.keyedRows > 0)
                return Break { row->seq, at + " is written unkeyed after keyed rows (a rewrite without the key)" };
            lastLegacySeq = row->seq;
            lastLegacyHash = row->hash;
            ++counts.legacyRows;
        } else if (row->chainVersion == 2) {
            // Checked before hashing, since an HMAC under an empty key would not match and the row
            // would be reported as changed.
            if (key.empty())
                return Break { row->seq, at + " is keyed: the history key is needed to check it" };
            ++counts.keyedRows;
        } else {
            return Break { row->seq, at + " has an unknown chain version " + std::to_string(row->chainVersion) };
        }
        if (hashOf(*row, key) != row->hash)
            return Break { row->seq,
                at
                    + (row->chainVersion == 2 ? " was changed after it was written, or written without the history key"
                                              : " was changed after it was written") };
        previous = row->hash;
        ++expectedSeq;
        ++counts.rows;
    }
    // Filled once the whole loop has passed, so also when the head or seal check below fails; a
    // break inside the loop leaves it untouched.
    if (summary)
        *summary = counts;
    // expectedSeq is one past the last row read. If the rows end at 5 and the head says 8, row 6
    // is reported; if the head says 3, row 3 is.
    if (expectedSeq - 1 != head.seq || previous != head.hash)
        return Break { expectedSeq - 1 < head.seq ? expectedSeq : head.seq,
            "the chain ends at row " + std::to_string(expectedSeq - 1) + " but its head records row "
                + std::to_string(head.seq) + " (rows were removed from the end or the head was changed)" };
    // The rows from before keying are held by the seal of their last one.
    if (lastLegacySeq > 0 && !key.empty()) {
        if (head.legacySeal.empty())
            return Break { lastLegacySeq,
                "rows 1 to " + std::to_string(lastLegacySeq)
                    + " were written before the history was keyed and carry no seal (start the server once with "
                      "its history key to seal them)" };
        // Each hash takes in the one before it, so sealing the last version 1 row holds all the
        // earlier ones too.
        if (head.legacySeq != lastLegacySeq || head.legacySeal != legacySeal(lastLegacySeq, lastLegacyHash, key))
            return Break { lastLegacySeq,
                "rows 1 to " + std::to_string(lastLegacySeq)
                    + ", written before the history was keyed, do not match their seal (rewritten)" };
    }
    return std::nullopt;
}

} // namespace HistoryChain
