/*
 * Loads the history key from its file, making the file first if asked, and derives a short name
 * for the key. load creates a random key only when nothing exists at the path, then reads and
 * checks the file the same way whether it was just made or not. id works on the raw bytes that
 * load returns.
 */
#include "reports/HistoryKey.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace HistoryKey {

namespace {

// Strict because QByteArray::fromHex skips characters that are not hex digits, so a damaged text
// would still decode, to a different key.
bool isKeyText(const std::string &text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::optional<std::string> load(const std::string &path, bool create, std::string *error, bool *created)
{
    const auto fail = [&](const std::string &why) -> std::optional<std::string> {
        if (error)
            *error = "history key " + path + ": " + why;
        return std::nullopt;
    };
    if (created)
        *created = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // Written whole under a name of its own, then linked to its name: a
        // server starting at the same moment sees no file or a whole one, and
        // of two that make one, one wins and both use it.
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::absolute(path, ec).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        const std::string temporary = path + ".new-" + std::to_string(::getpid());
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            return fail(std::string("cannot be made: ") + std::strerror(errno));
        ::fchmod(out, 0600);
        unsigned char bytes[32];
        randombytes_buf(bytes, sizeof bytes);
        char hex[2 * sizeof bytes + 1];
        sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
        sodium_memzero(bytes, sizeof bytes);
        hex[2 * sizeof bytes] = '\n';
        // The line break has replaced the terminating zero, so 65 bytes go out. They are synced
        // before the link, so the final name is never given to content that failed to be saved.
        const bool written = ::write(out, hex, sizeof hex) == static_cast<ssize_t>(sizeof hex) && ::fsync(out) == 0;
        sodium_memzero(hex, sizeof hex);
        ::close(out);
        const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
        // link does not replace an existing name: EEXIST means another server made the key first.
        // errno is kept here because unlink may change it.
        const int linkError = errno;
        ::unlink(temporary.c_str());
        if (!written)
            return fail("cannot be written");
        if (!linked && linkError != EEXIST)
            return fail(std::string("cannot be made: ") + std::strerror(linkError));
        if (linked && created)
            *created = true;
        // Opened by the final name, so the server that lost the race reads the winner's key, not
        // its own.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return fail(errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno));
    // Larger than a key and its line break, so 70 digits are read as 70 and refused rather than
    // cut to 64. A failed read gives an empty text, refused by the same check.
    char buffer[80];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!isKeyText(text))
        return fail("does not hold a key (64 lower-case hex digits)");
    // The caller gets 32 raw bytes, which may include zeros, not the hex text.
    return QByteArray::fromHex(QByteArray::fromStdString(text)).toStdString();
}

std::string id(const std::string &key)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, QByteArray::fromStdString(key));
    mac.addData("ncrdesk-report-history-key-id");
    return mac.result().toHex().left(16).toStdString();
}

} // namespace HistoryKey
