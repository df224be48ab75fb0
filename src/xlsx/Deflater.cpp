#include "xlsx/Deflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace xlsx {

namespace {
// zlib counts in uInt; bigger buffers go through in slices of this size.
constexpr qsizetype MaxSlice = std::numeric_limits<uInt>::max();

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
    // deflateBound is enough room for the whole output in one go.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    auto *in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    qsizetype inLeft = data.size();
    qsizetype written = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const qsizetype inSlice = std::min(inLeft, MaxSlice);
        zs.next_in = in;
        zs.avail_in = uInt(inSlice);
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + written);
        const qsizetype outSlice = std::min(out.size() - written, MaxSlice);
        zs.avail_out = uInt(outSlice);
        rc = deflate(&zs, inSlice == inLeft ? Z_FINISH : Z_NO_FLUSH);
        const qsizetype consumed = inSlice - qsizetype(zs.avail_in);
        in += consumed;
        inLeft -= consumed;
        written += outSlice - qsizetype(zs.avail_out);
        if (rc == Z_BUF_ERROR) // no progress possible; cannot happen within deflateBound
            break;
    }
    if (rc != Z_STREAM_END) {
        m_error = zlibError("deflate", rc, zs);
        return std::nullopt;
    }
    out.truncate(written);
    return out;
}

quint32 Deflater::crc32(QByteArrayView data)
{
    uLong crc = ::crc32_z(0L, Z_NULL, 0);
    crc = ::crc32_z(crc, reinterpret_cast<const Bytef *>(data.data()), z_size_t(data.size()));
    return quint32(crc);
}

} // namespace xlsx
