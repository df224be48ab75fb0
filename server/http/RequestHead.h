#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The head of one HTTP request (request line and header lines, up to and with
// its empty line) as the connection front sees it before anyone parses it:
// where it ends, how its body is framed, and whether that framing is one a
// proxy in front of the server could read differently.
class RequestHead final
{
public:
    // Heads longer than this are refused (431).
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // Where the head in `buffer` ends (the offset just after "\r\n\r\n"), or
    // npos while it is incomplete. Empty lines ahead of a request line (allowed
    // between requests) are part of the head.
    static std::size_t findEnd(std::string_view buffer);

    // Reads a complete head. A request with two Content-Length headers, with
    // Content-Length and Transfer-Encoding, or with a Transfer-Encoding other
    // than exactly "chunked" is refused with 400: a proxy could take its body
    // to end elsewhere and smuggle a second request behind it. Range and
    // If-Range headers are dropped from `head` (no answer of this server is
    // sent in parts).
    static RequestHead scan(std::string_view head);

    // 0 when the request may go on, else the status to answer before closing.
    int refusal = 0;
    // The head to hand on (Range headers removed).
    std::string head;
    // The declared body length, -1 without one.
    long long contentLength = -1;
    bool chunked = false;
};
