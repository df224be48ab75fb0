/*
 * Decodes UTF-8 one code point at a time and builds the text checks on that single walk, so they
 * agree on what a character is. The walk ends at the first malformed sequence, so nameProblem
 * checks the encoding before anything else; otherwise the later checks would judge only the part
 * before it. parseId works on the raw digits instead.
 */
#include "catalogue/TextRules.h"

#include <charconv>

namespace TextRules {
namespace {

// Decodes one code point at text[pos]; returns its length or 0 when the bytes are not strict UTF-8.
std::size_t decode(std::string_view text, std::size_t pos, char32_t &out)
{
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // pass the b0 < 0x80 test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        // min is the smallest code point that needs this length: C0 AF decodes to 0x2F, below
        // 0x80, and is refused as overlong.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (pos + len > text.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    out = cp;
    return len;
}

// Returns false only for malformed bytes. When f returns false the walk stops early with true, and
// the rest stays unchecked.
template <typename F> bool forEachCodePoint(std::string_view text, F &&f)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t len = decode(text, pos, cp);
        if (len == 0)
            return false;
        if (!f(cp))
            return true;
        pos += len;
    }
    return true;
}

bool isSpace(char32_t cp)
{
    switch (cp) {
    case 0x20:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0x200B:
    case 0xFEFF:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    return forEachCodePoint(text, [](char32_t) { return true; });
}

std::size_t codePointCount(std::string_view utf8)
{
    std::size_t n = 0;
    forEachCodePoint(utf8, [&](char32_t) {
        ++n;
        return true;
    });
    return n;
}

bool hasControlCharacter(std::string_view utf8)
{
    bool found = false;
    forEachCodePoint(utf8, [&](char32_t cp) {
        // Overwritten at each code point, so the walk has to stop at the first hit or a later
        // ordinary character would clear it.
        found = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        return !found;
    });
    return found;
}

bool hasDirectionControl(std::string_view utf8)
{
    bool found = false;
    forEachCodePoint(utf8, [&](char32_t cp) {
        found = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        return !found;
    });
    return found;
}

bool isBlank(std::string_view utf8)
{
    // Starts true so that empty text counts as blank.
    bool blank = true;
    forEachCodePoint(utf8, [&](char32_t cp) {
        blank = isSpace(cp);
        return blank;
    });
    return blank;
}

std::optional<std::string> nameProblem(std::string_view name)
{
    if (!isValidUtf8(name))
        return std::string("The name is not valid UTF-8 text.");
    if (hasControlCharacter(name))
        return std::string("The name must not contain control characters.");
    if (isBlank(name))
        return std::string("The name must not be blank.");
    if (codePointCount(name) > kMaxNameCharacters)
        return std::string("The name must not be longer than 255 characters.");
    return std::nullopt;
}

std::optional<long long> parseId(std::string_view text)
{
    // Eighteen digits fit a long long, so the parse cannot overflow. Refusing a leading zero
    // leaves one spelling per id: "7" passes, "07" does not.
    if (text.empty() || text.size() > 18 || text.front() == '0')
        return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" parses as 12 but stops before the end, and from_chars accepts "-5"; both are refused
    // here.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace TextRules
