#pragma once

#include <cstdint>
#include <string>

class AuthStore;

// The two sample users of the README: admin@ncrdesk.az (administrator) and
// user@ncrdesk.az (ordinary user), both with the given password.
namespace SampleUsers {

inline constexpr const char *kAdminMail = "admin@ncrdesk.az";
inline constexpr const char *kUserMail = "user@ncrdesk.az";

// Adds them when the database holds no user yet. Returns how many were added.
int install(AuthStore &store, const std::string &password, std::int64_t nowMs);

} // namespace SampleUsers
