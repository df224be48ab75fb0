#pragma once

#include <string_view>

// The users and sessions tables (schema version 2).
namespace AuthSchema {

extern const std::string_view sql;

} // namespace AuthSchema
