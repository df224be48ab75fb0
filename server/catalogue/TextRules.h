#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Checks applied to text that arrives from clients before it may be stored.
namespace TextRules {

inline constexpr std::size_t kMaxNameCharacters = 255;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Number of code points of valid UTF-8 text.
std::size_t codePointCount(std::string_view utf8);

// True when the valid UTF-8 text holds a C0 or C1 control character or DEL.
bool hasControlCharacter(std::string_view utf8);

// True when the valid UTF-8 text holds a bidirectional embedding, override or
// isolate (U+202A to U+202E, U+2066 to U+2069), which make it read otherwise
// than it is stored. The plain marks U+200E/U+200F stay allowed.
bool hasDirectionControl(std::string_view utf8);

// True when the text is empty or holds only white space.
bool isBlank(std::string_view utf8);

// Why a catalogue name cannot be stored, or nothing when it can.
std::optional<std::string> nameProblem(std::string_view name);

// A record id as the client sends it: a plain positive decimal number.
std::optional<long long> parseId(std::string_view text);

} // namespace TextRules
