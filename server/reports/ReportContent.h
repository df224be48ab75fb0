#pragma once

#include "reports/Report.h"

#include <string>

// What a report says, as one canonical text and its digest: every field the
// report form shows (the filed form, the state, sender and acceptance, the
// office's fields, the photos by their SHA-256), as JSON with keys in byte
// order, no white space, integers in decimal, strings in UTF-8 with only `"`,
// `\` and control characters escaped (\uXXXX, lower-case hex). Each history
// row records the digest after its change, so a report changed behind the
// server's back no longer matches its last row. A field added to the form
// comes with a new kVersion (old rows keep being checked by their own).
namespace ReportContent {

inline constexpr int kVersion = 1;

std::string canonicalJson(const Report &report);
// SHA-256 of canonicalJson, lower-case hex.
std::string digest(const Report &report);

// The meaning a signature states, in both languages of the form:
// "Təsdiq etdi / Approved", "Geri qaytardı / Returned", "Ləğv etdi / Cancelled".
std::string signatureStatement(const std::string &meaning);

} // namespace ReportContent
