/*
 * Converts colours to and from hex text and lays a cell's own format over a base style.
 */
#include "xlsx/Format.h"

namespace xlsx {

std::optional<Color> Color::fromHex(QStringView hex)
{
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    bool ok = false;
    const quint32 value = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits get full alpha, so "d9d9d9" becomes 0xFFD9D9D9; eight keep the alpha they carry.
    return Color{hex.size() == 6 ? (0xFF000000u | value) : value};
}

QString Color::toArgbHex() const
{
    // Padding restores leading zeros that number() drops: 0x00D9D9D9 gives "00D9D9D9".
    return QString::number(argb, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

void Style::setBorder(BorderStyle style, Color color)
{
    for (auto &line : border.sides)
        line = BorderLine{style, color};
}

bool OwnFormat::touchesBorder() const
{
    // A side set to BorderStyle::None counts too, since it can remove a base line.
    for (const auto &line : border)
        if (line)
            return true;
    return false;
}

// Tests whether a property is set, not its value, so bold = false switches off a bold base. An own
// fill can replace the base fill but not clear it.
Style OwnFormat::over(Style base) const
{
    if (fontName)
        base.font.name = *fontName;
    if (fontSize)
        base.font.size = *fontSize;
    if (bold)
        base.font.bold = *bold;
    if (fontColor)
        base.font.color = *fontColor;
    if (fill)
        base.fill = *fill;
    if (wrap)
        base.alignment.wrap = *wrap;
    if (horizontal)
        base.alignment.horizontal = *horizontal;
    if (vertical)
        base.alignment.vertical = *vertical;
    for (size_t i = 0; i < border.size(); ++i)
        if (border[i])
            base.border.sides[i] = *border[i];
    return base;
}

} // namespace xlsx
