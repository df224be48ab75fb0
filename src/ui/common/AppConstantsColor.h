#pragma once

#include <QColor>

// Colours shared by the screens.
namespace AppConstantsColor {
// Grey of the standard palette (Material grey 500).
inline QColor compColorGtrey() { return QColor(0xFF9E9E9E); }
inline QColor brandNavy() { return QColor::fromRgba(0xFF143C66); }
inline QColor canvas() { return QColor::fromRgba(0xFF0D193E); }
inline QColor confirmGreen() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor cancelRed() { return QColor(0xD3, 0x2F, 0x2F); }
} // namespace AppConstantsColor
