#include "xlsx/Deflater.h"

#include <zlib.h>

#include <limits>

namespace xlsx {

namespace {
QString zlibError(const char *what, int code, const z_stream &stream)
{
    return QStringLiteral("deflate: %1 failed (%2)")
        .arg(QLatin1String(what), stream.msg ? QString::fromLatin1(stream.msg) : QString::number(code));
}
} // namespace

Deflater::Deflater(int level)
    : m_stream(std::make_unique<z_stream>())
{
    // Negative window bits: raw deflate. Memory level 8 is zlib's default.
    const int rc = deflateInit2(m_stream.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    m_ready = rc == Z_OK;
    if (!m_ready)
        m_error = zlibError("deflateInit2", rc, *m_stream);
}

Deflater::~Deflater()
{
    if (m_ready)
        deflateEnd(m_stream.get());
}

std::optional<QByteArray> Deflater::compress(QByteArrayView data)
{
    if (!m_ready)
        return std::nullopt;
    z_stream &zs = *m_stream;
    if (const int rc = deflateReset(&zs); rc != Z_OK) {
        m_error = zlibError("deflateReset", rc, zs);
        return std::nullopt;
    }
    // deflateBound is room enough for the whole output, so one call finishes;
    // zlib counts a call's bytes in uInt, which bounds the size of a part.
    const uLong bound = deflateBound(&zs, uLong(data.size()));
    if (bound > std::numeric_limits<uInt>::max()) {
        m_error = QStringLiteral("deflate: a part of %1 bytes is too large").arg(data.size());
        return std::nullopt;
    }
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    if (const int rc = deflate(&zs, Z_FINISH); rc != Z_STREAM_END) {
        m_error = zlibError("deflate", rc, zs);
        return std::nullopt;
    }
    out.truncate(qsizetype(zs.total_out));
    return out;
}

quint32 Deflater::crc32(QByteArrayView data)
{
    uLong crc = ::crc32_z(0L, Z_NULL, 0);
    crc = ::crc32_z(crc, reinterpret_cast<const Bytef *>(data.data()), z_size_t(data.size()));
    return quint32(crc);
}

} // namespace xlsx
