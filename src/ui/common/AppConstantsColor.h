#pragma once

#include <QColor>

// Colours shared by the screens. Style sheets take them with name().
namespace AppConstantsColor {
// Grey of the standard palette (Material grey 500).
inline QColor compColorGtrey() { return QColor(0xFF9E9E9E); }
inline QColor brandNavy() { return QColor::fromRgba(0xFF143C66); }
// A navy text button's background while hovered or focused.
inline QColor brandNavyTint()
{
    return QColor(0xE3, 0xEA, 0xF2);
}
inline QColor canvas() { return QColor::fromRgba(0xFF0D193E); }
inline QColor confirmGreen() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor cancelRed() { return QColor(0xD3, 0x2F, 0x2F); }
// The confirming and cancelling action buttons of the forms (new report,
// profile): the same green and red wherever such a pair stands.
inline QColor confirmButtonGreen() { return QColor(0x4C, 0xAF, 0x50); }
inline QColor cancelButtonRed() { return QColor(0xF4, 0x43, 0x36); }
// Text on white (Material grey 900).
inline QColor textDark()
{
    return QColor(0x21, 0x21, 0x21);
}
// A field's message under it on the navy forms (sign-in, new report).
inline QColor errorOnNavy()
{
    return QColor(0xFF, 0x8A, 0x80);
}
// The red that reads on white: a problem on the new report's white cards, a refusing button.
inline QColor darkRed()
{
    return QColor(0xC6, 0x28, 0x28);
}
// Dividers, table rows' lines and the frames of cards (Material grey 300).
inline QColor lineGrey()
{
    return QColor(0xE0, 0xE0, 0xE0);
}
// Stronger lines: under a table's header, around a dialog (Material grey 400).
inline QColor outlineGrey()
{
    return QColor(0xBD, 0xBD, 0xBD);
}
// Something still waiting: a report kept for sending, the queue's badge.
inline QColor pendingAmber()
{
    return QColor(0xB2, 0x6A, 0x00);
}
} // namespace AppConstantsColor
