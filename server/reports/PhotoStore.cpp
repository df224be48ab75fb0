#include "reports/PhotoStore.h"

#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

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
    return m_folder / sha256.substr(0, 2) / sha256;
}

std::unique_ptr<PhotoStore::Upload> PhotoStore::begin(std::size_t maxBytes)
{
    return std::unique_ptr<Upload>(new Upload(*this, maxBytes));
}

PhotoStore::Upload::Upload(PhotoStore &store, std::size_t maxBytes)
    : m_store(store)
    , m_maxBytes(maxBytes)
{
    std::string pattern = (store.m_folder / "tmp" / "upload-XXXXXX").string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        m_problem = Problem::Io;
    else
        m_tempPath = pattern;
}

PhotoStore::Upload::~Upload()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_done && !m_tempPath.empty())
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
    if (m_size + length > m_maxBytes) {
        m_problem = Problem::TooLarge;
        return false;
    }
    m_size += length;
    m_hash.addData(QByteArrayView(data, static_cast<qsizetype>(length)));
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

std::optional<ReportPhoto> PhotoStore::Upload::finish(bool &createdFile)
{
    createdFile = false;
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
    ReportPhoto photo;
    photo.sha256 = m_hash.result().toHex().toStdString();
    photo.contentType = m_contentType;
    photo.bytes = static_cast<std::int64_t>(m_size);
    const std::filesystem::path target = m_store.pathOf(photo.sha256);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (std::filesystem::exists(target, ec)) {
        ::unlink(m_tempPath.c_str());
    } else {
        if (::rename(m_tempPath.c_str(), target.c_str()) != 0) {
            m_problem = Problem::Io;
            return std::nullopt;
        }
        syncFolder(target.parent_path());
        createdFile = true;
    }
    m_done = true;
    return photo;
}

void PhotoStore::discard(const std::string &sha256)
{
    std::error_code ec;
    std::filesystem::remove(pathOf(sha256), ec);
}

std::optional<ReportPhoto> PhotoStore::put(const std::string &bytes)
{
    auto upload = begin(bytes.size());
    if (!upload->write(bytes.data(), bytes.size()))
        return std::nullopt;
    bool created = false;
    return upload->finish(created);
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
    if (size.isValid() && (size.width() > 256 || size.height() > 256))
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio)); // JPEG decodes at the small size
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() > 256 || image.height() > 256)
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const double a = c.alphaF();
                flat.setPixelColor(x, y,
                    QColor::fromRgbF(static_cast<float>(c.redF() * a + (1 - a)),
                        static_cast<float>(c.greenF() * a + (1 - a)), static_cast<float>(c.blueF() * a + (1 - a))));
            }
        image = flat;
    }
    // Written whole under a temporary name, so readers never see half a tile.
    QSaveFile file(QString::fromStdString(target.string()));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", 85) || !file.commit())
        return std::nullopt;
    return target;
}
