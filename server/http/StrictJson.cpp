/*
 * Walks JSON text once, without building values, looking for repeated keys and lone surrogate
 * escapes. `check` keeps a stack with one Frame for each open object or array and has `readString`
 * decode every string, since keys can only be compared once decoded. It does not test the grammar:
 * numbers, literals and misplaced punctuation pass unnoticed, so None does not mean that the text
 * is JSON.
 */
#include "http/StrictJson.h"

#include "http/FormBody.h"

#include <set>
#include <vector>

namespace StrictJson {

namespace {

// An open object or array. `keys` belongs to one object, so {"a":{"a":1}} holds no duplicate;
// arrays leave it empty.
struct Frame
{
    bool object = false;
    bool expectKey = false;
    std::set<std::string> keys;
};

// The value 0 to 15 of a hex digit in either case, or -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hex digits at `at`, or -1.
int hex4(std::string_view text, std::size_t at)
{
    if (at + 4 > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(text[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Writes a code point as one to four bytes: 0xE9 becomes C3 A9. The caller has already refused or
// joined surrogates, so none arrives here.
void appendUtf8(std::string &out, unsigned int cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The two failures are kept apart because `check` reports a lone surrogate but leaves malformed
// text to the JSON reader.
enum class StringEnd { Ok, Malformed, LoneSurrogate };

// Reads the string starting after its opening quote at `i`; leaves `i` after
// the closing quote and the decoded text in `out`.
StringEnd readString(std::string_view text, std::size_t &i, std::string &out)
{
    out.clear();
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"')
            return StringEnd::Ok;
        // Multi-byte UTF-8 can be copied bytewise: all its bytes are 0x80 or above, so none looks
        // like a quote or a backslash.
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i >= text.size())
            return StringEnd::Malformed;
        const char e = text[i++];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out.push_back(e);
            break;
        case 'b':
            out.push_back('\b');
            break;
        case 'f':
            out.push_back('\f');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u': {
            const int unit = hex4(text, i);
            if (unit < 0)
                return StringEnd::Malformed;
            i += 4;
            // A low surrogate is valid only as the second half of a pair, and those are consumed
            // below, so one met here stands alone.
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return StringEnd::LoneSurrogate;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int low = i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'u' ? hex4(text, i + 2) : -1;
                if (low < 0xDC00 || low > 0xDFFF)
                    return StringEnd::LoneSurrogate;
                i += 6;
                appendUtf8(out,
                    0x10000 + ((static_cast<unsigned int>(unit) - 0xD800) << 10)
                        + (static_cast<unsigned int>(low) - 0xDC00));
            } else {
                appendUtf8(out, static_cast<unsigned int>(unit));
            }
            break;
        }
        default:
            return StringEnd::Malformed;
        }
    }
    return StringEnd::Malformed;
}

} // namespace

Finding check(std::string_view text)
{
    std::vector<Frame> stack;
    std::string value;
    std::string lastKey;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        switch (c) {
        case '{':
            // An object starts by expecting a key. In {"a":"b","c":1} the colon turns that off, so
            // "b" is a value, and the comma turns it on again for "c".
            stack.push_back(Frame { true, true, {} });
            break;
        case '[':
            stack.push_back(Frame { false, false, {} });
            break;
        case '}':
        case ']':
            // A closing bracket with nothing open is not JSON, so the scan ends. The kind of
            // bracket is not compared with the frame.
            if (stack.empty())
                return {};
            stack.pop_back();
            break;
        case ',':
            if (!stack.empty() && stack.back().object)
                stack.back().expectKey = true;
            break;
        case ':':
            if (!stack.empty() && stack.back().object)
                stack.back().expectKey = false;
            break;
        case '"': {
            const StringEnd end = readString(text, i, value);
            if (end == StringEnd::Malformed)
                return {};
            const bool isKey = !stack.empty() && stack.back().object && stack.back().expectKey;
            // A key that holds the surrogate itself is reported without a name, as its decoding
            // stopped halfway.
            if (end == StringEnd::LoneSurrogate)
                return Finding { Problem::LoneSurrogate, isKey ? std::string() : lastKey };
            if (isKey) {
                if (!stack.back().keys.insert(value).second)
                    return Finding { Problem::DuplicateKey, value };
                lastKey = value;
            }
            break;
        }
        default:
            break; // numbers, literals, white space
        }
    }
    return {};
}

bool isJsonContentType(std::string_view contentType, bool *wrongCharset)
{
    return isMediaTypeInUtf8(contentType, "application/json", wrongCharset);
}

} // namespace StrictJson
