#pragma once

#include <QSizeF>

// The window-size classes every adaptive screen uses.
namespace ResponsiveLayout {

inline constexpr qreal kTinyWidth = 235;
inline constexpr qreal kPhoneWidth = 550;
inline constexpr qreal kLargeTabletWidth = 800;
inline constexpr qreal kComputerWidth = 1100;
inline constexpr qreal kTinyHeight = 300;

enum class SizeClass { Tiny, Phone, SmallTablet, LargeTablet, Computer };

// Predicates on the size of the whole window.
inline bool isTinyLimit(QSizeF window) { return window.width() < kTinyWidth; }
inline bool isTinyHeightLimit(QSizeF window) { return window.height() < kTinyHeight; }
inline bool isPhone(QSizeF window) { return window.width() >= kTinyWidth && window.width() < kPhoneWidth; }
inline bool isLargeTablet(QSizeF window)
{
    return window.width() >= kLargeTabletWidth && window.width() < kComputerWidth;
}
inline bool isComputer(QSizeF window) { return window.width() >= kComputerWidth; }

// The chooser's decision for the space W x H it is allowed; a negative or
// infinite width counts as unbounded (computer).
inline SizeClass choose(qreal w, qreal h)
{
    if (w < kTinyWidth || h < kTinyHeight)
        return SizeClass::Tiny;
    if (w < kPhoneWidth)
        return SizeClass::Phone;
    if (w < kLargeTabletWidth)
        return SizeClass::SmallTablet;
    if (w < kComputerWidth)
        return SizeClass::LargeTablet;
    return SizeClass::Computer;
}

} // namespace ResponsiveLayout
