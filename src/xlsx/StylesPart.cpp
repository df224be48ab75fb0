/*
 * Turns named styles and the cells' own formats into tables that refer to each other by index, and
 * writes them as the style sheet. The constructor fills the tables from the named styles, cellXf()
 * adds whatever a cell needs and returns its index, and xml() writes what has gathered. Call xml()
 * after the last cellXf(), or indices handed out later point past the written records. Entries are
 * only appended, so an index stays valid once returned.
 */
#include "xlsx/StylesPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

namespace {
// Linear search by operator==, so a field added to a compared type must take part in its equality,
// or differing formats collapse into one entry.
template<typename T>
int indexOrAppend(QList<T> &list, const T &value)
{
    const qsizetype i = list.indexOf(value);
    if (i >= 0)
        return int(i);
    list.append(value);
    return int(list.size() - 1);
}

QString borderStyleName(BorderStyle s)
{
    switch (s) {
    case BorderStyle::Thin: return QStringLiteral("thin");
    case BorderStyle::Medium: return QStringLiteral("medium");
    case BorderStyle::Thick: return QStringLiteral("thick");
    case BorderStyle::None: break;
    }
    // None has no name here; xml() writes such a side as an empty element and does not ask for
    // one.
    return {};
}

QString horizontalName(HAlign a)
{
    switch (a) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    case HAlign::General: break;
    }
    return {};
}

QString verticalName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Center: return QStringLiteral("center");
    case VAlign::Bottom: break;
    }
    return {};
}
} // namespace

StylesPart::StylesPart(const QList<NamedStyle> &namedStyles)
    : m_named(namedStyles)
{
    // Appended without looking for duplicates, because a position in m_styleXfs must equal the
    // position in m_named: cellStyles and xfId both use it. Two styles with equal formats still
    // get two records.
    for (const NamedStyle &n : m_named)
        m_styleXfs.append(xfFor(n.style));
    // cellXfs[0]: the plain default cell.
    Xf plain = m_styleXfs.value(0);
    plain.styleXf = 0;
    // Cells that carry no style index use record 0, so it has to be in place before cellXf()
    // appends others.
    m_cellXfs.append(plain);
}

int StylesPart::fontId(const Font &font) { return indexOrAppend(m_fonts, font); }

int StylesPart::fillId(const std::optional<Color> &fill)
{
    if (!fill)
        return 0;
    // Indices 0 and 1 belong to the two fixed fills that xml() writes first. The first colour gets
    // 2, a second one 3, and the first colour again 2.
    return 2 + indexOrAppend(m_fills, fill);
}

int StylesPart::borderId(const Border &border) { return indexOrAppend(m_borders, border); }

StylesPart::Xf StylesPart::xfFor(const Style &style)
{
    Xf xf;
    xf.font = fontId(style.font);
    xf.fill = fillId(style.fill);
    xf.border = borderId(style.border);
    xf.alignment = style.alignment;
    return xf;
}

int StylesPart::cellXf(int styleIndex, const OwnFormat &own)
{
    // An index outside the list falls back to the first named style, which keeps at() below within
    // bounds.
    if (styleIndex < 0 || styleIndex >= m_named.size())
        styleIndex = 0;
    // The record holds the complete merged format, not just the differences from the named style.
    Xf xf = xfFor(own.over(m_named.at(styleIndex).style));
    xf.styleXf = styleIndex;
    // The flags take part in the comparison of records: a cell bold by its own format and one bold
    // through its named style look alike but get separate entries.
    xf.applyFont = own.touchesFont();
    xf.applyFill = own.touchesFill();
    xf.applyBorder = own.touchesBorder();
    xf.applyAlignment = own.touchesAlignment();
    return indexOrAppend(m_cellXfs, xf);
}

void StylesPart::writeXf(XmlWriter &w, const Xf &xf, bool cellXf) const
{
    XmlWriter::Attributes attrs{{u"numFmtId", QStringLiteral("0")},
                                {u"fontId", number(xf.font)},
                                {u"fillId", number(xf.fill)},
                                {u"borderId", number(xf.border)}};
    // xfId points into cellStyleXfs, so the records of that table itself carry neither it nor the
    // apply flags.
    if (cellXf) {
        attrs.append({u"xfId", number(xf.styleXf)});
        const QString one = QStringLiteral("1");
        if (xf.applyFont)
            attrs.append({u"applyFont", one});
        if (xf.applyFill)
            attrs.append({u"applyFill", one});
        if (xf.applyBorder)
            attrs.append({u"applyBorder", one});
        if (xf.applyAlignment)
            attrs.append({u"applyAlignment", one});
    }
    if (xf.alignment.isDefault()) {
        w.empty(u"xf", attrs);
        return;
    }
    w.start(u"xf", attrs);
    XmlWriter::Attributes a;
    // Attributes are written only where they differ from the defaults General, Bottom and no wrap.
    // At least one is present, since a fully default alignment has returned above.
    if (xf.alignment.horizontal != HAlign::General)
        a.append({u"horizontal", horizontalName(xf.alignment.horizontal)});
    if (xf.alignment.vertical != VAlign::Bottom)
        a.append({u"vertical", verticalName(xf.alignment.vertical)});
    if (xf.alignment.wrap)
        a.append({u"wrapText", QStringLiteral("1")});
    w.empty(u"alignment", a);
    w.end(u"xf");
}

QByteArray StylesPart::xml() const
{
    XmlWriter w;
    // The schema fixes the sequence of the child elements from fonts to tableStyles; spreadsheet
    // applications may refuse a file that has them in another order.
    w.start(u"styleSheet", {{u"xmlns", ns::main()}});

    w.start(u"fonts", {{u"count", number(int(m_fonts.size()))}});
    for (const Font &f : m_fonts) {
        w.start(u"font");
        if (f.bold)
            w.empty(u"b");
        w.empty(u"sz", {{u"val", number(f.size)}});
        if (f.color)
            w.empty(u"color", {{u"rgb", f.color->toArgbHex()}});
        w.empty(u"name", {{u"val", f.name}});
        w.end(u"font");
    }
    w.end(u"fonts");

    // The two fixed fills are not in m_fills, so the count adds them: three colours give 5. It has
    // to agree with the offset in fillId().
    w.start(u"fills", {{u"count", number(int(m_fills.size()) + 2)}});
    w.start(u"fill");
    w.empty(u"patternFill", {{u"patternType", QStringLiteral("none")}});
    w.end(u"fill");
    w.start(u"fill");
    w.empty(u"patternFill", {{u"patternType", QStringLiteral("gray125")}});
    w.end(u"fill");
    // Dereferencing is fine for each entry, because fillId() returns before storing an empty fill.
    for (const auto &fill : m_fills) {
        w.start(u"fill");
        w.start(u"patternFill", {{u"patternType", QStringLiteral("solid")}});
        // In a solid pattern the visible colour is the foreground one.
        w.empty(u"fgColor", {{u"rgb", fill->toArgbHex()}});
        w.empty(u"bgColor", {{u"indexed", QStringLiteral("64")}});
        w.end(u"patternFill");
        w.end(u"fill");
    }
    w.end(u"fills");

    w.start(u"borders", {{u"count", number(int(m_borders.size()))}});
    for (const Border &b : m_borders) {
        w.start(u"border");
        // Spelled out because the schema wants this sequence, whatever the order of the Side
        // values.
        const std::pair<QStringView, Side> order[] = {
            {u"left", Side::Left}, {u"right", Side::Right}, {u"top", Side::Top}, {u"bottom", Side::Bottom}};
        for (const auto &[tag, side] : order) {
            const BorderLine &line = b[side];
            if (line.style == BorderStyle::None) {
                w.empty(tag);
                continue;
            }
            w.start(tag, {{u"style", borderStyleName(line.style)}});
            w.empty(u"color", {{u"rgb", line.color.toArgbHex()}});
            w.end(tag);
        }
        w.empty(u"diagonal");
        w.end(u"border");
    }
    w.end(u"borders");

    w.start(u"cellStyleXfs", {{u"count", number(int(m_styleXfs.size()))}});
    for (const Xf &xf : m_styleXfs)
        writeXf(w, xf, false);
    w.end(u"cellStyleXfs");

    w.start(u"cellXfs", {{u"count", number(int(m_cellXfs.size()))}});
    for (const Xf &xf : m_cellXfs)
        writeXf(w, xf, true);
    w.end(u"cellXfs");

    w.start(u"cellStyles", {{u"count", number(int(m_named.size()))}});
    for (qsizetype i = 0; i < m_named.size(); ++i) {
        // builtinId 0 marks the built-in Normal style, so the first entry of m_named has to be
        // that style.
        if (i == 0)
            w.empty(u"cellStyle",
                    {{u"name", m_named.at(i).name}, {u"xfId", QStringLiteral("0")}, {u"builtinId", QStringLiteral("0")}});
        else
            w.empty(u"cellStyle", {{u"name", m_named.at(i).name}, {u"xfId", number(int(i))}});
    }
    w.end(u"cellStyles");

    w.empty(u"dxfs", {{u"count", QStringLiteral("0")}});
    w.empty(u"tableStyles", {{u"count", QStringLiteral("0")},
                             {u"defaultTableStyle", QStringLiteral("TableStyleMedium9")},
                             {u"defaultPivotStyle", QStringLiteral("PivotStyleLight16")}});
    w.end(u"styleSheet");
    return w.data();
}

} // namespace xlsx
