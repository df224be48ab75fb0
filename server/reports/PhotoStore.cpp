#include "reports/PhotoStore.h"

#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Goes by the leading bytes alone. An empty result means neither type matched, and flushHead()
// turns that into a refusal.
std::string contentTypeOf(const std::string &head)
{
    static const std::string png("\x89PNG\r\n\x1a\n", 8);
    if (head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xD8
        && static_cast<unsigned char>(head[2]) == 0xFF)
        return "image/jpeg";
    if (head.size() >= 8 && head.compare(0, 8, png) == 0)
        return "image/png";
    return {};
}

// write() may take only part of the data, so the loop advances by what was accepted. An
// interrupted call is retried; a result of zero counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

PhotoStore::PhotoStore(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    std::filesystem::create_directories(m_folder / "tmp");
    std::filesystem::create_directories(m_folder / "tiles");
}

std::filesystem::path PhotoStore::pathOf(const std::string &sha256) const
{
    // A hash starting "ab12" lands in ab/ab12..., and candidates() checks files against this same
    // prefix.
    return m_folder / sha256.substr(0, 2) / sha256;
}

std::unique_ptr<PhotoStore::Upload> PhotoStore::begin(std::size_t maxBytes)
{
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Upload>(new Upload(*this, maxBytes));
}

bool PhotoStore::ensureFolder(const std::filesystem::path &folder) const
{
    // Made again when it went away under the running server (removed by
    // hand, a storage remounted); each new level is synced into its parent.
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    if (folder != m_folder && folder.has_parent_path() && !ensureFolder(folder.parent_path()))
        return false;
    const bool made = folder == m_folder ? std::filesystem::create_directories(folder, ec)
                                         : std::filesystem::create_directory(folder, ec);
    if (!made && !std::filesystem::is_directory(folder, ec))
        return false;
    syncFolder(folder.parent_path());
    return true;
}

PhotoStore::Upload::Upload(PhotoStore &store, std::size_t maxBytes)
    : m_store(store)
    , m_maxBytes(maxBytes)
{
    const std::filesystem::path folder = store.m_folder / "tmp";
    std::string pattern = (folder / "upload-XXXXXX").string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0 && errno == ENOENT && store.ensureFolder(folder)) {
        pattern = (folder / "upload-XXXXXX").string();
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    }
    if (m_fd < 0)
        m_problem = Problem::Io;
    else
        m_tempPath = pattern;
}

PhotoStore::Upload::~Upload()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A finished upload that was not placed loses its file here too; only place() gives it up.
    if (!m_placed && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

bool PhotoStore::Upload::flushHead()
{
    m_contentType = contentTypeOf(m_head);
    if (m_contentType.empty()) {
        m_problem = Problem::NotAPicture;
        return false;
    }
    if (!writeAll(m_fd, m_head.data(), m_head.size())) {
        m_problem = Problem::Io;
        return false;
    }
    return true;
}

bool PhotoStore::Upload::write(const char *data, std::size_t length)
{
    if (m_problem != Problem::None)
        return false;
    // Tested before hashing or writing: exactly maxBytes still passes, one byte more is refused.
    if (m_size + length > m_maxBytes) {
        m_problem = Problem::TooLarge;
        return false;
    }
    m_size += length;
    m_hash.addData(QByteArrayView(data, static_cast<qsizetype>(length)));
    // An empty type means the head is still being collected. With chunks of 5 and 10 bytes, the
    // first is only buffered; the second adds 3 to the head, which is judged and written, and the
    // other 7 follow directly. The hash above has already taken both chunks whole.
    if (m_contentType.empty()) {
        // Judge the content once the first eight bytes are here.
        const std::size_t take = std::min<std::size_t>(8 - m_head.size(), length);
        m_head.append(data, take);
        data += take;
        length -= take;
        if (m_head.size() < 8)
            return true;
        if (!flushHead())
            return false;
    }
    if (length > 0 && !writeAll(m_fd, data, length)) {
        m_problem = Problem::Io;
        return false;
    }
    return true;
}

bool PhotoStore::Upload::decode()
{
    // The format its first bytes named, and no other: bytes that only start
    // like a JPEG (a web page behind a JPEG marker) do not decode as one.
    QImageReader reader(QString::fromStdString(m_tempPath.string()), m_contentType == "image/png" ? "png" : "jpeg");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size(); // from the header: nothing decoded yet
    if (!size.isValid() || size.isEmpty()) {
        m_problem = Problem::NotAPicture;
        return false;
    }
    if (std::int64_t { size.width() } * size.height() > kMaxPixels) {
        m_problem = Problem::TooManyPixels;
        return false;
    }
    // A JPEG decodes straight at the small size (a fraction of the work);
    // a PNG decodes whole and is then scaled.
    if (size.width() > 256 || size.height() > 256)
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        m_problem = Problem::NotAPicture;
        return false;
    }
    m_tile = std::make_unique<QImage>(tileOf(std::move(image)));
    return true;
}

std::optional<ReportPhoto> PhotoStore::Upload::finish()
{
    if (m_problem == Problem::None && m_contentType.empty() && !flushHead())
        return std::nullopt;
    if (m_problem != Problem::None)
        return std::nullopt;
    if (::fsync(m_fd) != 0) {
        m_problem = Problem::Io;
        return std::nullopt;
    }
    ::close(m_fd);
    m_fd = -1;
    if (!decode())
        return std::nullopt;
    m_sha256 = m_hash.result().toHex().toStdString();
    m_finished = true;
    ReportPhoto photo;
    photo.sha256 = m_sha256;
    photo.contentType = m_contentType;
    photo.bytes = static_cast<std::int64_t>(m_size);
    return photo;
}

bool PhotoStore::Upload::place()
{
    if (m_placed)
        return true;
    if (!m_finished)
        return false;
    const std::filesystem::path target = m_store.pathOf(m_sha256);
    // A new prefix folder is synced into the photo folder, so the file's
    // name survives a crash once the filing commits.
    if (!m_store.ensureFolder(target.parent_path())) {
        m_problem = Problem::Io;
        return false;
    }
    if (::access(target.c_str(), F_OK) == 0) {
        // The same bytes are there already. Its time is moved on, so the sweep's
        // grace period counts from this use too.
        ::unlink(m_tempPath.c_str());
        ::utimensat(AT_FDCWD, target.c_str(), nullptr, 0);
    } else {
        if (::rename(m_tempPath.c_str(), target.c_str()) != 0) {
            m_problem = Problem::Io;
            return false;
        }
        syncFolder(target.parent_path());
    }
    m_placed = true;
    // The tile made while decoding saves decoding the photo again at its first showing.
    if (m_tile)
        m_store.writeTile(m_sha256, *m_tile);
    return true;
}

std::vector<std::string> PhotoStore::candidates(std::chrono::seconds grace)
{
    const auto cutoff = std::filesystem::file_time_type::clock::now() - grace;
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool temporary = name == "tmp";
        if (name == "tiles" || !entry.is_directory(ec))
            continue;
        // Besides tmp, only two-character folders starting with a hex digit are searched, so other
        // folders are left alone.
        if (!temporary && (name.size() != 2 || !std::isxdigit(static_cast<unsigned char>(name[0]))))
            continue;
        for (const auto &file : std::filesystem::directory_iterator(entry.path(), ec)) {
            std::error_code fileError;
            const auto changed = file.last_write_time(fileError);
            // A file that vanishes during the walk sets fileError and is skipped, as is one
            // changed within the grace period.
            if (fileError || changed > cutoff || !file.is_regular_file(fileError))
                continue;
            // rfind(name, 0) tests for a prefix: inside ab only names starting with "ab" are
            // reported, since pathOf() would not find others there.
            if (temporary)
                std::filesystem::remove(file.path(), fileError);
            else if (file.path().filename().string().rfind(name, 0) == 0)
                out.push_back(file.path().filename().string());
        }
    }
    return out;
}

void PhotoStore::remove(const std::string &sha256)
{
    std::error_code ec;
    // The error code keeps a failure from throwing; a photo whose tile was not made yet is normal.
    std::filesystem::remove(pathOf(sha256), ec);
    std::filesystem::remove(m_folder / "tiles" / (sha256 + ".jpg"), ec);
}

std::optional<ReportPhoto> PhotoStore::put(const std::string &bytes)
{
    // The limit equals the data's own size, so TooLarge cannot occur here.
    auto upload = begin(bytes.size());
    if (!upload->write(bytes.data(), bytes.size()))
        return std::nullopt;
    auto photo = upload->finish();
    if (!photo || !upload->place())
        return std::nullopt;
    return photo;
}

QImage PhotoStore::tileOf(QImage image)
{
    if (image.width() > 256 || image.height() > 256)
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Whatever the decoder gave (grey, 16 bits a channel, a palette, alpha):
    // plain RGB, on white where it was transparent, which every JPEG writer takes.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    image = image.convertToFormat(QImage::Format_ARGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            const auto blend = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            out[x] = qRgb(blend(qRed(in[x])), blend(qGreen(in[x])), blend(qBlue(in[x])));
        }
    }
    return flat;
}

bool PhotoStore::writeTile(const std::string &sha256, const QImage &tile) const
{
    const std::filesystem::path target = m_folder / "tiles" / (sha256 + ".jpg");
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        return true;
    if (!ensureFolder(target.parent_path()))
        return false;
    // Written whole under a temporary name, so readers never see half a tile.
    QSaveFile file(QString::fromStdString(target.string()));
    return file.open(QIODevice::WriteOnly) && tile.save(&file, "JPEG", 85) && file.commit();
}

std::optional<std::filesystem::path> PhotoStore::tile(const ReportPhoto &photo)
{
    const std::filesystem::path target = m_folder / "tiles" / (photo.sha256 + ".jpg");
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        return target;
    QImageReader reader(QString::fromStdString(pathOf(photo.sha256).string()));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A stored photo from before photos were decoded at filing may name more
    // pixels than can be decoded: no tile, rather than seconds of work.
    if (!size.isValid() || std::int64_t { size.width() } * size.height() > kMaxPixels)
        return std::nullopt;
    if (size.width() > 256 || size.height() > 256)
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio)); // JPEG decodes at the small size
    QImage image = reader.read();
    if (image.isNull() || !writeTile(photo.sha256, tileOf(std::move(image))))
        return std::nullopt;
    return target;
}
