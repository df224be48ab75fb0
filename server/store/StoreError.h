#pragma once

#include <stdexcept>
#include <string>

// A database failure. The message is for the server log, never for clients.
// `unwritable()`: the database cannot store anything now (its disk is full,
// it is read-only, its files cannot be written): writes are answered 503
// while reads go on.
class StoreError final : public std::runtime_error
{
public:
    enum class Kind { Other, Unwritable };

    explicit StoreError(const std::string &message, Kind kind = Kind::Other)
        : std::runtime_error(message)
        , m_kind(kind)
    { }
    bool unwritable() const { return m_kind == Kind::Unwritable; }

private:
    Kind m_kind;
};
