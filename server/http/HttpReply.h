#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the server answers to one request, independent of the HTTP library.
struct HttpReply
{
    int status = 200;
    std::string contentType;
    // Shared so that cached catalogue lists are not copied per request.
    std::shared_ptr<const std::string> body;
    // For 405: the methods the path accepts.
    std::string allow;
    // Further headers (Retry-After, WWW-Authenticate, Cache-Control).
    std::vector<std::pair<std::string, std::string>> headers;
};
