#pragma once

#include <stdexcept>
#include <string>

// A database failure. The message is for the server log, never for clients.
class StoreError final : public std::runtime_error
{
public:
    explicit StoreError(const std::string &message)
        : std::runtime_error(message)
    { }
};
