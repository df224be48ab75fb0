#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct z_stream_s;

namespace xlsx {

// Raw deflate (no zlib header or trailer), the form a zip entry holds.
// One compression state serves any number of inputs: it is set up once and
// reset between them, so a package with many small parts does not pay for a
// fresh half-megabyte state (and its page faults) per part.
class Deflater final
{
public:
    explicit Deflater(int level = 6);
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The compressed form of `data` (at most about 4 GiB); nullopt on failure
    // (see errorString()).
    std::optional<QByteArray> compress(QByteArrayView data);
    QString errorString() const { return m_error; }

    // The CRC-32 a zip entry records for `data`.
    static quint32 crc32(QByteArrayView data);

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_ready = false;
    QString m_error;
};

} // namespace xlsx
