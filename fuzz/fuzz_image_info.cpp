// The PNG/JPEG header reader of the workbook writer: pictures attached to
// reports come from users' files.
#include "xlsx/ImageInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto info = xlsx::ImageInfo::read(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (info && (info->width <= 0 || info->height <= 0))
        std::abort();
    return 0;
}
