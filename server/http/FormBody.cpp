/*
 * Splits a form body at "&" and "=", decodes names and values, and checks whether a Content-Type
 * fits such a body. Parsing stops at the first bad escape or repeated name and records it in the
 * result, so callers need to look at error() before relying on value().
 */
#include "http/FormBody.h"

#include <algorithm>
#include <cctype>

namespace {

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

bool decodeComponent(std::string_view in, std::string &out)
{
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both hex digits must exist: "%4" at the end of the input is refused, not read past.
            if (i + 2 >= in.size())
                return false;
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign. It is not looked at again, so it does not
            // become a space.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

FormBody FormBody::parse(std::string_view body)
{
    FormBody form;
    std::string key;
    std::string value;
    std::size_t start = 0;
    // An empty body makes one pass with an empty piece and ends without fields or error. Empty
    // pieces, as in "a=1&&b=2", are skipped.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const std::size_t eq = piece.find('=');
        // Only the first "=" splits: "a=b=c" is the field "a" with the value "b=c".
        const std::string_view rawKey = piece.substr(0, eq);
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        if (!decodeComponent(rawKey, key) || !decodeComponent(rawValue, value)) {
            form.m_error = Error::BadEncoding;
            return form;
        }
        // Names are compared after decoding, so "a=1&%61=2" is a duplicate.
        if (form.m_fields.contains(key)) {
            form.m_error = Error::DuplicateField;
            form.m_errorField = key;
            return form;
        }
        form.m_fields.emplace(key, value);
    }
    return form;
}

std::optional<std::string> FormBody::value(std::string_view name) const
{
    const auto it = m_fields.find(name);
    if (it == m_fields.end())
        return std::nullopt;
    return it->second;
}

// Only the header's side is lowered, so a mediaType containing capitals would never match.
bool isMediaTypeInUtf8(std::string_view contentType, std::string_view mediaType, bool *wrongCharset)
{
    // Cleared first, so a false result with the flag unset means the media type itself did not
    // fit.
    if (wrongCharset)
        *wrongCharset = false;
    std::size_t semi = contentType.find(';');
    if (lower(trim(contentType.substr(0, semi))) != mediaType)
        return false;
    while (semi != std::string_view::npos) {
        const std::size_t next = contentType.find(';', semi + 1);
        const std::string_view param = trim(
            contentType.substr(semi + 1, next == std::string_view::npos ? std::string_view::npos : next - semi - 1));
        semi = next;
        const std::size_t eq = param.find('=');
        // Other parameters, such as a boundary, are passed over and do not affect the result.
        if (eq == std::string_view::npos || lower(trim(param.substr(0, eq))) != "charset")
            continue;
        std::string_view charset = trim(param.substr(eq + 1));
        // The value may be quoted: charset="UTF-8" is compared as utf-8. The size check keeps a
        // lone quote from counting as a pair.
        if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
            charset = charset.substr(1, charset.size() - 2);
        const std::string cs = lower(charset);
        if (cs != "utf-8" && cs != "utf8") {
            if (wrongCharset)
                *wrongCharset = true;
            return false;
        }
    }
    return true;
}

bool isFormContentType(std::string_view contentType, bool *wrongCharset)
{
    return isMediaTypeInUtf8(contentType, "application/x-www-form-urlencoded", wrongCharset);
}
