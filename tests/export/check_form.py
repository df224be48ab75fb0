"""Reads an exported nonconformity report workbook back with openpyxl (and the
raw package XML where openpyxl hides things) and compares it with form_map.

usage: check_form.py WORKBOOK LOGO [REPORT.json]
Without REPORT.json the workbook must be the blank form. With it, the form
filled in with a report: REPORT.json holds {"values": {field: text},
"photos": [{"name": ..., "path": ..., "readable": bool}]}.
Prints one line per mismatch and exits 1, or prints "OK <checks>" and exits 0."""

import json
import os
import re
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


def defined_names(z):
    book = ET.fromstring(z.read("xl/workbook.xml"))
    return {(d.get("name"), int(d.get("localSheetId"))): d.text for d in book.iter(f"{{{NS['m']}}}definedName")}


def check_print_setup(ws, names, sheet, area, titles):
    """A4 portrait, all columns on one page wide, rows running on; the print
    area and the rows repeated on every page as the workbook defines them."""
    expect("paper size", int(ws.page_setup.paperSize or 0), 9)
    expect("orientation", ws.page_setup.orientation, "portrait")
    expect("fit to page", ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage,
           True)
    expect("fit to width", (ws.page_setup.fitToWidth, ws.page_setup.fitToHeight), (1, 0))
    expect(f"print area of sheet {sheet}", names.get(("_xlnm.Print_Area", sheet)), area)
    expect(f"print titles of sheet {sheet}", names.get(("_xlnm.Print_Titles", sheet)), titles)
    m = ws.page_margins
    expect("margins", (m.left, m.right, m.top, m.bottom), (0.4, 0.4, 0.6, 0.6))


def check_photos(wb, photos):
    """Two boxes across, each picture scaled into 300 x 250 px with its
    proportions, the file's own bytes, its name in the row under the box."""
    ws = wb[form_map.PHOTO_SHEET]
    readable = [p for p in photos if p["readable"]]
    expect("photo pictures", len(ws._images), len(readable))
    # A new page after every three rows of boxes, so no box is cut in two.
    blocks = (len(photos) + 1) // 2
    expect("photo page breaks", [b.id for b in ws.row_breaks.brk],
           [1 + b * form_map.PHOTO_BLOCK_ROWS for b in range(3, blocks, 3)])
    images = iter(ws._images)
    for i, photo in enumerate(photos):
        top = 1 + (i // 2) * form_map.PHOTO_BLOCK_ROWS  # zero-based
        col = (i % 2) * 2
        name_cell = ws.cell(row=top + form_map.PHOTO_PICTURE_ROWS + 1, column=col + 1)
        expect(f"photo {i} name", name_cell.value, photo["name"])
        if not photo["readable"]:
            expect(f"photo {i} note", ws.cell(row=top + 1, column=col + 1).value,
                   "Şəkil oxunmadı / Picture could not be read")
            continue
        img = next(images, None)
        if img is None:
            continue
        f = img.anchor._from
        expect(f"photo {i} anchor", (f.row, f.col), (top, col))
        with Image.open(photo["path"]) as im:
            w, h = im.size
        scale = min(1.0, 300 / w, 250 / h)
        want = (max(1, round(w * scale)), max(1, round(h * scale)))
        expect(f"photo {i} size", (img.anchor.ext.width // 9525, img.anchor.ext.height // 9525), want)
        expect(f"photo {i} bytes", img._data() == open(photo["path"], "rb").read(), True)


def main(path, logo_path, report_path=None):
    report = None
    form = form_map.build()
    if report_path:
        with open(report_path, encoding="utf-8") as f:
            report = json.load(f)
        form_map.fill(form, report["values"])
    wb = openpyxl.load_workbook(path)
    photos = report["photos"] if report else []
    expect("sheet names", wb.sheetnames, ["Sheet1"] + ([form_map.PHOTO_SHEET] if photos else []))
    ws = wb["Sheet1"]
    z = zipfile.ZipFile(path)
    names = defined_names(z)
    check_print_setup(ws, names, 0, "Sheet1!$A$1:$G$52", "Sheet1!$1:$4")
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
    if report is None:
        for row in range(1, 53):
            expect(f"height {row}", ws.row_dimensions[row].height, form_map.HEIGHTS.get(row))
    else:
        # Rows only grow, never past the spreadsheet's limit, and a place has
        # at least a line's height for every line its text has.
        height = {row: ws.row_dimensions[row].height or 15 for row in range(1, 53)}
        for row in range(1, 53):
            expect(f"height {row} grows only", height[row] >= form_map.HEIGHTS.get(row, 15), True)
            expect(f"height {row} within the limit", height[row] <= 409, True)
        for field, (ref, _) in form_map.REPORT_PLACES.items():
            text = report["values"].get(field) or ""
            rows = form_map.place_rows(ref)
            need = min(15 * (text.count("\n") + 1), 409 * len(rows))
            expect(f"{field} rows hold its lines", sum(height[r] for r in rows) >= need, True)

    # Every cell, read from the package itself (openpyxl hides merged cells' contents).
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
    # The logo is the package's first picture; the photos follow it.
    media = sorted((n for n in z.namelist() if n.startswith("xl/media/")), key=lambda n: int(re.sub(r"\D", "", n)))
    expect("media parts", len(media), 1 + len([p for p in photos if p["readable"]]))
    if media:
        expect("picture bytes equal the logo", z.read(media[0]) == logo, True)

    if photos:
        rows = 1 + ((len(photos) + 1) // 2) * form_map.PHOTO_BLOCK_ROWS
        check_print_setup(wb[form_map.PHOTO_SHEET], names, 1, f"'{form_map.PHOTO_SHEET}'!$A$1:$C${rows}",
                          f"'{form_map.PHOTO_SHEET}'!$1:$1")
        check_photos(wb, photos)

    for p in problems:
        print("MISMATCH", p)
    if problems:
        return 1
    print("OK", checks)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
