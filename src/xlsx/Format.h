#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace xlsx {

// An opaque RGB colour, stored as the spreadsheet writes it (ARGB, alpha FF).
struct Color
{
    quint32 argb = 0xFF000000u;

    // "#d9d9d9", "d9d9d9" or "#FFd9d9d9"; nullopt for anything else.
    static std::optional<Color> fromHex(QStringView hex);
    static constexpr Color rgb(quint32 rgb) { return Color{0xFF000000u | rgb}; }
    // "FFD9D9D9"
    QString toArgbHex() const;
    friend bool operator==(const Color &, const Color &) = default;
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Top, Center };
enum class BorderStyle { None, Thin, Medium, Thick };
enum class Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct BorderLine
{
    BorderStyle style = BorderStyle::None;
    Color color;
    friend bool operator==(const BorderLine &, const BorderLine &) = default;
};

struct Font
{
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false;
    std::optional<Color> color; // unset: automatic (black)
    friend bool operator==(const Font &, const Font &) = default;
};

struct Border
{
    std::array<BorderLine, 4> sides; // indexed by Side
    BorderLine &operator[](Side s) { return sides[static_cast<size_t>(s)]; }
    const BorderLine &operator[](Side s) const { return sides[static_cast<size_t>(s)]; }
    friend bool operator==(const Border &, const Border &) = default;
};

struct Alignment
{
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    bool isDefault() const { return *this == Alignment{}; }
    friend bool operator==(const Alignment &, const Alignment &) = default;
};

// A complete cell format: what a named style holds and what a cell finally shows.
// Default-constructed it is the workbook's default format (Calibri 11, no fill,
// no border, general/bottom, no wrapping).
struct Style
{
    Font font;
    std::optional<Color> fill; // solid fill; unset: none
    Border border;
    Alignment alignment;

    // Sets the same line on all four sides.
    void setBorder(BorderStyle style, Color color);
    friend bool operator==(const Style &, const Style &) = default;
};

// The format a cell carries of its own, on top of its named style (or the
// default format): only the properties that were set.
struct OwnFormat
{
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<Color> fontColor;
    std::optional<Color> fill;
    std::optional<bool> wrap;
    std::optional<HAlign> horizontal;
    std::optional<VAlign> vertical;
    std::array<std::optional<BorderLine>, 4> border;

    bool touchesFont() const { return fontName || fontSize || bold || fontColor; }
    bool touchesFill() const { return fill.has_value(); }
    bool touchesBorder() const;
    bool touchesAlignment() const { return wrap || horizontal || vertical; }
    bool isEmpty() const { return !touchesFont() && !touchesFill() && !touchesBorder() && !touchesAlignment(); }

    // The style with these properties laid over it.
    Style over(Style base) const;
    friend bool operator==(const OwnFormat &, const OwnFormat &) = default;
};

} // namespace xlsx
