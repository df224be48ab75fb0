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
// The confirming and cancelling action buttons of the forms (new report,
// profile): the same green and red wherever such a pair stands.
inline QColor confirmButtonGreen() { return QColor(0x4C, 0xAF, 0x50); }
inline QColor cancelButtonRed() { return QColor(0xF4, 0x43, 0x36); }
} // namespace AppConstantsColor
