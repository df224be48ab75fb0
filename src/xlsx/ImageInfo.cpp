/*
 * Finds the type and pixel size of a PNG or JPEG from its header bytes, without decoding the
 * image. ImageInfo::read() picks the reader by the leading bytes; readPng() uses fixed offsets,
 * while readJpeg() walks the segments up to the first frame header. Unknown, cut-off or zero-sized
 * input gives nullopt.
 */
#include "xlsx/ImageInfo.h"

namespace xlsx {

namespace {
// Reads big-endian and does no bounds check, so callers must first make sure that at + 4 bytes
// exist. The unsigned pointer keeps bytes above 0x7F from being sign-extended.
quint32 be32(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 be16(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + at;
    return quint16((p[0] << 8) | p[1]);
}

unsigned char byteAt(const QByteArray &d, qsizetype at)
{
    return static_cast<unsigned char>(d.at(at));
}

std::optional<ImageInfo> readPng(const QByteArray &d)
{
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (d.size() < 24 || d.mid(12, 4) != "IHDR")
        return std::nullopt;
    const quint32 w = be32(d, 16);
    const quint32 h = be32(d, 20);
    // The upper limit keeps the casts to int below from overflowing.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return ImageInfo{ImageInfo::Type::Png, int(w), int(h)};
}

bool isStartOfFrame(unsigned char marker)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageInfo> readJpeg(const QByteArray &d)
{
    // Starts after the two-byte start marker that read() has checked. The loop condition
    // guarantees a marker and its length field are readable, and every pass moves i forward.
    qsizetype i = 2;
    while (i + 4 <= d.size()) {
        if (byteAt(d, i) != 0xFF)
            return std::nullopt;
        const unsigned char marker = byteAt(d, i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // end of image or scan data before any frame header
        const quint16 length = be16(d, i + 2);
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            // length, precision, height, width
            if (i + 9 > d.size())
                return std::nullopt;
            // Height comes before width here, the reverse of PNG.
            const int h = be16(d, i + 5);
            const int w = be16(d, i + 7);
            if (w == 0 || h == 0)
                return std::nullopt;
            return ImageInfo{ImageInfo::Type::Jpeg, w, h};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20.
        i += 2 + length;
    }
    return std::nullopt;
}
} // namespace

std::optional<ImageInfo> ImageInfo::read(const QByteArray &data)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (data.startsWith(pngSignature))
        return readPng(data);
    // The size test must come first, as byteAt() needs a valid index.
    if (data.size() >= 2 && byteAt(data, 0) == 0xFF && byteAt(data, 1) == 0xD8)
        return readJpeg(data);
    return std::nullopt;
}

} // namespace xlsx
