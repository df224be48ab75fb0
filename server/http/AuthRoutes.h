#pragma once

#include "http/HttpReply.h"

#include <optional>
#include <string>
#include <string_view>

class AuthService;

// The sign-in routes under the base path, and the check every change passes:
//   POST {base}/auth/login    form fields mail, password
//                             -> 200 {"token", "mail", "status", "expires"}
//   POST {base}/auth/logout   Authorization: Bearer TOKEN -> 204
namespace AuthRoutes {

// Nothing when the path (below the base path) is not a sign-in route.
std::optional<HttpReply> handle(AuthService &auth, std::string_view method, std::string_view relativePath,
    std::string_view contentType, std::string_view body, std::string_view authorization, const std::string &peer);

// Whether the request may change the catalogues: nothing when an
// administrator's valid token comes with it, otherwise the refusal (401
// without a valid token, 403 for an ordinary user).
std::optional<HttpReply> refuseChange(AuthService &auth, std::string_view authorization);

// ISO 8601 UTC text of a time in milliseconds ("2026-12-16T14:32:52Z").
std::string utcText(std::int64_t ms);

} // namespace AuthRoutes
