#pragma once

#include <QString>

#include <optional>

// Looks a sign-in up in the user directory file named by the settings. The
// file is read afresh on every call; nothing of it is kept between calls.
class TestJson final
{
public:
    // What loginPage answers when no entry matches.
    static constexpr int kNoMatch = 3;

    // The status of the first entry whose "mail" equals `email` exactly and
    // whose password hash verifies against `password` (absent when that entry
    // has no status), or kNoMatch. A missing or malformed directory matches
    // nobody and writes one warning naming the file and the problem.
    static std::optional<int> loginPage(const QString &email, const QString &password);
    static std::optional<int> loginPage(const QString &directoryPath, const QString &email, const QString &password);

    TestJson() = delete;
};
