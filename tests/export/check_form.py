"""Reads an exported nonconformity report workbook back with openpyxl (and the
raw package XML where openpyxl hides things) and compares it with form_map.

usage: check_form.py WORKBOOK LOGO
Prints one line per mismatch and exits 1, or prints "OK <checks>" and exits 0."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import form_map  # noqa: E402
import openpyxl  # noqa: E402
from PIL import Image  # noqa: E402

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
problems = []
checks = 0


def expect(what, got, want):
    global checks
    checks += 1
    if got != want:
        problems.append(f"{what}: got {got!r}, want {want!r}")


def rgb(color):
    if color is None or color.rgb is None or not isinstance(color.rgb, str):
        return form_map.BLACK  # automatic colour shows black
    return color.rgb.upper()


def main(path, logo_path):
    form = form_map.build()
    wb = openpyxl.load_workbook(path)
    expect("sheet names", wb.sheetnames, ["Sheet1"])
    ws = wb["Sheet1"]
    expect("gridlines shown", ws.sheet_view.showGridLines, False)

    # Named styles, in order, with their properties.
    named = list(wb._named_styles)
    expect("named styles", [s.name for s in named], ["Normal"] + [n for n, _ in form_map.STYLES])
    for name, (font, size, bold, color, fill, wrap, h, v) in form_map.STYLES:
        s = wb._named_styles[name]
        got = (s.font.name, s.font.sz, bool(s.font.b), rgb(s.font.color),
               s.fill.fgColor.rgb if s.fill.patternType == "solid" else None, bool(s.alignment.wrapText),
               s.alignment.horizontal or "general", s.alignment.vertical or "bottom")
        expect(f"style {name}", got, (font, size, bold, color, fill, wrap, h, v))
        for side in form_map.BORDER_SIDES:
            line = getattr(s.border, side)
            expect(f"style {name} {side} border", (line.style, rgb(line.color)), ("thick", form_map.BLACK))

    expect("merged ranges", sorted(str(r) for r in ws.merged_cells.ranges), sorted(form.merges))
    for col, width in form_map.WIDTHS.items():
        expect(f"width {col}", ws.column_dimensions[col].width, width)
    for row in range(1, 53):
        expect(f"height {row}", ws.row_dimensions[row].height, form_map.HEIGHTS.get(row))

    # Every cell, read from the package itself (openpyxl hides merged cells' contents).
    z = zipfile.ZipFile(path)
    strings = ["".join(si.itertext()) for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS)]
    sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    styles = ET.fromstring(z.read("xl/styles.xml"))
    raw_xfs = styles.find("m:cellXfs", NS).findall("m:xf", NS)
    raw = {}
    for c in sheet.iter(f"{{{NS['m']}}}c"):
        raw[c.get("r")] = c
    outside = sorted(set(raw) - set(form.cells))
    expect("cells outside A1:G52", outside, [])

    for name, cell in form.cells.items():
        c = raw.get(name)
        text = None
        s = 0
        if c is not None:
            s = int(c.get("s", "0"))
            v = c.find("m:v", NS)
            if v is not None:
                expect(f"{name} type", c.get("t"), "s")
                text = strings[int(v.text)]
        expect(f"{name} text", text, cell["text"])

        st = wb._cell_styles[s]
        style_name = named[st.xfId].name
        expect(f"{name} named style", style_name, cell["style"] or "Normal")
        want = form_map.effective(cell)
        font = wb._fonts[st.fontId]
        fill = wb._fills[st.fillId]
        border = wb._borders[st.borderId]
        al = wb._alignments[st.alignmentId]
        got = {"font": font.name, "size": font.sz, "bold": bool(font.b), "color": rgb(font.color),
               "fill": fill.fgColor.rgb if fill.patternType == "solid" else None, "wrap": bool(al.wrapText),
               "h": al.horizontal or "general", "v": al.vertical or "bottom",
               "borders": {side: getattr(border, side).style for side in form_map.BORDER_SIDES}}
        expect(f"{name} format", got, want)
        for side in form_map.BORDER_SIDES:
            if getattr(border, side).style:
                expect(f"{name} {side} border colour", rgb(getattr(border, side).color), form_map.BLACK)

        # The cell keeps its named style and flags the groups it formats itself.
        own = cell["own"]
        xf = raw_xfs[s]
        flags = {g: xf.get(f"apply{g}") == "1" for g in ("Font", "Fill", "Border", "Alignment")}
        expect(f"{name} apply flags", flags, {
            "Font": "bold" in own,
            "Fill": "fill" in own,
            "Border": any(side in own for side in form_map.BORDER_SIDES),
            "Alignment": any(k in own for k in ("h", "v", "wrap")),
        })

        # openpyxl sees the top-left cells' values as text.
        value = ws[name].value
        if cell["text"] is not None and not isinstance(ws[name], openpyxl.cell.cell.MergedCell):
            expect(f"{name} openpyxl value", (value, ws[name].data_type), (cell["text"], "s"))

    # The logo: one picture at A1 at its own size, the file's own bytes.
    logo = open(logo_path, "rb").read()
    with Image.open(logo_path) as im:
        size = im.size
    expect("pictures", len(ws._images), 1)
    if ws._images:
        img = ws._images[0]
        anchor = img.anchor
        expect("picture anchor type", type(anchor).__name__, "OneCellAnchor")
        f = anchor._from
        expect("picture anchor", (f.col, f.colOff, f.row, f.rowOff), (0, 0, 0, 0))
        expect("picture extent", (anchor.ext.width, anchor.ext.height), (size[0] * 9525, size[1] * 9525))
        expect("picture size", (img.width, img.height), size)
    media = [n for n in z.namelist() if n.startswith("xl/media/")]
    expect("media parts", len(media), 1)
    if media:
        expect("picture bytes equal the logo", z.read(media[0]) == logo, True)

    for p in problems:
        print("MISMATCH", p)
    if problems:
        return 1
    print("OK", checks)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
