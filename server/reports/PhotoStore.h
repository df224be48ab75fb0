#pragma once

#include "reports/Report.h"

#include <QCryptographicHash>

class QImage;

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Photos live as files in the photo folder, named by the SHA-256 of their
// bytes (ab/abcdef...). An upload streams into a temporary file of its own
// while it is hashed and is synced (finish); it is moved to its shared name
// only by place(), which the filing calls inside the transaction that then
// names it. So a photo is never held whole in memory, the database only ever
// names complete files, and a request never removes a file another request
// may be about to use: a failed or repeated filing only drops its own
// temporary files. Files nobody names (left by a crash between place() and
// the commit) are removed by the orphan sweep, under the same lock.
class PhotoStore final
{
public:
    explicit PhotoStore(std::filesystem::path folder);

    // NotAPicture: neither JPEG nor PNG by its first bytes, or it does not
    // decode as what it says; TooManyPixels: its header names more than
    // kMaxPixels (refused before anything is decoded).
    enum class Problem { None, TooLarge, NotAPicture, TooManyPixels, Io };

    // The most pixels a photo may have (a 50-megapixel camera's photo fits);
    // decoding a PNG holds all of them, 4 bytes each.
    static constexpr std::int64_t kMaxPixels = 52'000'000;

    class Upload final
    {
    public:
        ~Upload(); // removes the temporary file unless finished
        Upload(const Upload &) = delete;
        Upload &operator=(const Upload &) = delete;

        // False once the photo is refused (problem() says why) or cannot be written.
        bool write(const char *data, std::size_t length);
        // Syncs the temporary file and decodes it (at tile size where the
        // format allows): the photo's hash, type and size, or nothing when it
        // does not decode or has too many pixels (problem()).
        std::optional<ReportPhoto> finish();
        // Moves the finished file to its shared name (or drops it when a file
        // with these bytes is there already, marking that one as just used).
        // Call with the report store's write lock held; false on a file error.
        bool place();
        Problem problem() const { return m_problem; }

    private:
        friend class PhotoStore;
        Upload(PhotoStore &store, std::size_t maxBytes);
        bool flushHead();
        bool decode();

        PhotoStore &m_store;
        std::size_t m_maxBytes;
        std::size_t m_size = 0;
        std::string m_head; // the first bytes, to judge the content
        std::string m_contentType;
        QCryptographicHash m_hash { QCryptographicHash::Sha256 };
        std::filesystem::path m_tempPath;
        std::unique_ptr<QImage> m_tile; // made while decoding, written when placed
        int m_fd = -1;
        std::string m_sha256;
        Problem m_problem = Problem::None;
        bool m_finished = false;
        bool m_placed = false;
    };

    std::unique_ptr<Upload> begin(std::size_t maxBytes);
    std::filesystem::path pathOf(const std::string &sha256) const;

    // The orphan sweep, in two steps. candidates(): photo files not changed
    // for `grace` (as hashes); temporary files that old are removed at once,
    // since no row ever names them. remove(): drops a photo and its tile;
    // call only for a hash no report names, with the store's write lock held.
    std::vector<std::string> candidates(std::chrono::seconds grace);
    void remove(const std::string &sha256);
    // A JPEG whose longer side is at most 256 pixels, made on first use and kept.
    std::optional<std::filesystem::path> tile(const ReportPhoto &photo);
    // Stores bytes that are already in memory (the bundled sample pictures).
    std::optional<ReportPhoto> put(const std::string &bytes);

    const std::filesystem::path &folder() const { return m_folder; }

private:
    // The tile of a decoded picture: at most 256 pixels a side, on white.
    static QImage tileOf(QImage image);
    bool writeTile(const std::string &sha256, const QImage &tile) const;
    // The folder exists (made again, with its parents up to the photo
    // folder, each synced into its parent); false when it cannot be made.
    bool ensureFolder(const std::filesystem::path &folder) const;

    std::filesystem::path m_folder;
};
