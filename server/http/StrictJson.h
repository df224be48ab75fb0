#pragma once

#include <string>
#include <string_view>

// What Qt's JSON reader lets through without a word: a lone UTF-16 surrogate
// escape ("\ud800") becomes a replacement character, and a key given twice in
// one object keeps its last value. Both are refused before a body is read, so
// a stored text is always what the client wrote and no value hides behind
// another. Also the one reading of a JSON Content-Type.
namespace StrictJson {

enum class Problem { None, LoneSurrogate, DuplicateKey };

struct Finding
{
    Problem problem = Problem::None;
    std::string key; // the key given twice (decoded), or the key of the string holding the surrogate
};

// Scans JSON text (valid UTF-8) for the two problems above. Text that is not
// JSON at all is left to the JSON reader: the scan stops there with None.
Finding check(std::string_view text);

// "application/json", with an optional charset parameter that must be UTF-8
// (case-insensitive, spaces allowed around ';'); no other type such as
// "application/jsonx". `wrongCharset` tells a refused charset apart.
bool isJsonContentType(std::string_view contentType, bool *wrongCharset = nullptr);

} // namespace StrictJson
