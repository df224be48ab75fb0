#pragma once

#include <optional>
#include <string>

// The secret that keys the report history's chain (HMAC-SHA-256), kept in a
// file outside the database: whoever can write the database but cannot read
// this file cannot write a history row, or rewrite the chain, that verifies.
// The file holds 64 hex digits (32 random bytes) and a line break, mode 0600.
namespace HistoryKey {

// Reads the key file; when it does not exist and `create` is set, makes it
// first (mode 0600, whatever the umask; never over an existing file). Nothing,
// with `error` set, when it cannot be read, made, or holds anything else.
std::optional<std::string> load(const std::string &path, bool create, std::string *error, bool *created = nullptr);

// A short public name of the key (not the key): the first 16 hex digits of an
// HMAC of a fixed text, stored beside the chain so a server given another key
// notices before it writes a row nobody can verify.
std::string id(const std::string &key);

} // namespace HistoryKey
