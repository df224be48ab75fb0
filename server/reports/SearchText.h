#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text search folds case the Azerbaijani way: İ and i are one letter, I and ı
// another (a default Unicode lower-casing would make I into i and lose that).
// Titles and descriptions are folded when stored and the query the same way,
// so SQLite FTS5 and PostgreSQL full-text only ever see lower-case words.
namespace SearchText {

// NFC, then İ→i, I→ı, then the default lower-casing of everything else.
std::string fold(std::string_view utf8);
// The words of a folded text (letters and digits; everything else separates).
std::vector<std::string> words(std::string_view folded);
// An FTS5 MATCH expression: every word as a quoted prefix term.
std::string sqliteQuery(const std::vector<std::string> &words);
// A to_tsquery('simple', ...) expression: every word as a prefix term, joined by &.
std::string postgresQuery(const std::vector<std::string> &words);

} // namespace SearchText
