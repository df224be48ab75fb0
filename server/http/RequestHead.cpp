/*
 * Finds where a request's head ends in the bytes received so far, and scans a complete head line
 * by line to learn how the body is framed. `findEnd` is the step before `scan`, which expects the
 * whole head. The scan copies the lines it keeps unchanged and collects framing faults in
 * `refusal`, so a caller must look at that before using the other fields.
 */
#include "http/RequestHead.h"

#include <algorithm>
#include <cctype>

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has. The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::size_t RequestHead::findEnd(std::string_view buffer)
{
    // Blank lines before the request line (allowed between requests) are not
    // the end of a head.
    std::size_t start = 0;
    while (start + 1 < buffer.size() && buffer[start] == '\r' && buffer[start + 1] == '\n')
        start += 2;
    const std::size_t end = buffer.find("\r\n\r\n", start);
    // For "GET / HTTP/1.1\r\n\r\n" the blank line is found at 14 and the result is 18; one empty
    // line ahead of it makes that 20.
    return end == std::string_view::npos ? end : end + 4;
}

RequestHead RequestHead::scan(std::string_view text)
{
    RequestHead result;
    // Refused before anything is copied, so `head` stays empty.
    if (text.size() > kMaxBytes) {
        result.refusal = 431;
        return result;
    }
    result.head.reserve(text.size());
    int lengths = 0;
    int encodings = 0;
    bool first = true;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t eol = rest.find("\r\n");
        // Without a further line end `eol` is npos, and substr then takes all that is left.
        const std::string_view line = rest.substr(0, eol);
        const std::string_view withEnd = rest.substr(0, eol == std::string_view::npos ? rest.size() : eol + 2);
        rest.remove_prefix(withEnd.size());
        if (first) {
            // Blank lines ahead of the request line are dropped.
            if (!line.empty()) {
                first = false;
                result.head.append(withEnd);
            }
            continue;
        }
        if (line.empty()) {
            result.head.append(withEnd);
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string_view name = colon == std::string_view::npos ? line : line.substr(0, colon);
        const std::string_view value
            = colon == std::string_view::npos ? std::string_view() : trim(line.substr(colon + 1));
        if (equalsNoCase(name, "Range") || equalsNoCase(name, "If-Range"))
            continue;
        if (equalsNoCase(name, "Content-Length")) {
            ++lengths;
            // Digits only, so "+5" and "5, 5" are refused. Eighteen digits fit a long long, so
            // stoll cannot throw; -2 marks a bad value, apart from -1 for no header.
            const bool digits = !value.empty() && value.size() <= 18
                && value.find_first_not_of("0123456789") == std::string_view::npos;
            result.contentLength = digits ? std::stoll(std::string(value)) : -2;
        } else if (equalsNoCase(name, "Transfer-Encoding")) {
            ++encodings;
            result.chunked = equalsNoCase(value, "chunked");
            // "gzip, chunked" ends here as well. The refusal stays even if a later header sets
            // `chunked` again.
            if (!result.chunked)
                result.refusal = 400;
        }
        result.head.append(withEnd);
    }
    // Two Content-Length headers are refused even when they agree.
    if (lengths > 1 || encodings > 1 || (lengths > 0 && encodings > 0) || result.contentLength == -2)
        result.refusal = 400;
    return result;
}
