#pragma once

#include "reports/Report.h"

#include <QCryptographicHash>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Photos live as files in the photo folder, named by the SHA-256 of their
// bytes (ab/abcdef...). An upload streams into a temporary file in the same
// folder while it is hashed, is synced and then renamed into place, so a
// photo is never held whole in memory, a retried upload finds its file
// already there, and the database only ever names complete files.
class PhotoStore final
{
public:
    explicit PhotoStore(std::filesystem::path folder);

    enum class Problem { None, TooLarge, NotAPicture, Io };

    class Upload final
    {
    public:
        ~Upload(); // removes the temporary file unless finished
        Upload(const Upload &) = delete;
        Upload &operator=(const Upload &) = delete;

        // False once the photo is refused (problem() says why) or cannot be written.
        bool write(const char *data, std::size_t length);
        // Syncs and moves the file into place. `createdFile` is true when no
        // file with these bytes existed before.
        std::optional<ReportPhoto> finish(bool &createdFile);
        Problem problem() const { return m_problem; }

    private:
        friend class PhotoStore;
        Upload(PhotoStore &store, std::size_t maxBytes);
        bool flushHead();

        PhotoStore &m_store;
        std::size_t m_maxBytes;
        std::size_t m_size = 0;
        std::string m_head; // the first bytes, to judge the content
        std::string m_contentType;
        QCryptographicHash m_hash { QCryptographicHash::Sha256 };
        std::filesystem::path m_tempPath;
        int m_fd = -1;
        Problem m_problem = Problem::None;
        bool m_done = false;
    };

    std::unique_ptr<Upload> begin(std::size_t maxBytes);
    std::filesystem::path pathOf(const std::string &sha256) const;
    // Removes a photo file this server just created for a filing that then failed.
    void discard(const std::string &sha256);
    // A JPEG whose longer side is at most 256 pixels, made on first use and kept.
    std::optional<std::filesystem::path> tile(const ReportPhoto &photo);
    // Stores bytes that are already in memory (the bundled sample pictures).
    std::optional<ReportPhoto> put(const std::string &bytes);

    const std::filesystem::path &folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};
