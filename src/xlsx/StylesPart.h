#pragma once

#include "xlsx/Format.h"

#include <QByteArray>
#include <QList>

namespace xlsx {

struct NamedStyle;

// xl/styles.xml: fonts, fills and borders without duplicates, one
// cellStyleXfs record and one cellStyles entry per named style ("Normal"
// first), and the cellXfs records the cells point at.
class StylesPart final
{
public:
    explicit StylesPart(const QList<NamedStyle> &namedStyles);

    // The cellXfs index for a cell with this named style and own format.
    // Groups the cell formats itself are flagged with apply*="1".
    int cellXf(int styleIndex, const OwnFormat &own);

    QByteArray xml() const;

private:
    struct Xf
    {
        int font = 0;
        int fill = 0;
        int border = 0;
        Alignment alignment;
        int styleXf = 0;
        bool applyFont = false;
        bool applyFill = false;
        bool applyBorder = false;
        bool applyAlignment = false;
        friend bool operator==(const Xf &, const Xf &) = default;
    };

    int fontId(const Font &font);
    int fillId(const std::optional<Color> &fill);
    int borderId(const Border &border);
    Xf xfFor(const Style &style);
    void writeXf(class XmlWriter &w, const Xf &xf, bool cellXf) const;

    QList<NamedStyle> m_named;
    QList<Font> m_fonts;
    QList<std::optional<Color>> m_fills; // after the two reserved fills
    QList<Border> m_borders;
    QList<Xf> m_styleXfs;
    QList<Xf> m_cellXfs;
};

} // namespace xlsx
