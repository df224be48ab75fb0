"""openpyxl writing the nonconformity report workbook (same named styles,
formats, merges, sizes, texts and logo as the export), timed.

usage: export_openpyxl.py LOGO OUTPUT [ITERATIONS]
Prints the mean wall-clock and CPU milliseconds of one build-and-save."""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "export"))
import form_map  # noqa: E402
from openpyxl import Workbook  # noqa: E402
from openpyxl.drawing.image import Image  # noqa: E402
from openpyxl.styles import Alignment, Border, Font, NamedStyle, PatternFill, Side  # noqa: E402

THICK = Side(style="thick", color=form_map.BLACK)


def named_style(name, props):
    font, size, bold, color, fill, wrap, h, v = props
    s = NamedStyle(name=name)
    s.font = Font(name=font, size=size, bold=bold, color=color)
    if fill:
        s.fill = PatternFill("solid", fgColor=fill)
    s.border = Border(left=THICK, right=THICK, top=THICK, bottom=THICK)
    s.alignment = Alignment(horizontal=None if h == "general" else h, vertical=None if v == "bottom" else v,
                            wrap_text=wrap)
    return s


def build(logo, output, form):
    wb = Workbook()
    ws = wb.active
    ws.sheet_view.showGridLines = False
    for name, props in form_map.STYLES:
        wb.add_named_style(named_style(name, props))
    for col, width in form_map.WIDTHS.items():
        ws.column_dimensions[col].width = width
    for row, height in form_map.HEIGHTS.items():
        ws.row_dimensions[row].height = height
    for ref, cell in form.cells.items():
        c = ws[ref]
        if cell["style"]:
            c.style = cell["style"]
        own = cell["own"]
        if own:
            eff = form_map.effective(cell)
            if "bold" in own:
                c.font = Font(name=eff["font"], size=eff["size"], bold=eff["bold"], color=eff["color"])
            if "fill" in own:
                c.fill = PatternFill("solid", fgColor=own["fill"])
            if any(k in own for k in ("h", "v", "wrap")):
                c.alignment = Alignment(horizontal=None if eff["h"] == "general" else eff["h"],
                                        vertical=None if eff["v"] == "bottom" else eff["v"], wrap_text=eff["wrap"])
            if any(s in own for s in form_map.BORDER_SIDES):
                c.border = Border(**{s: THICK for s in form_map.BORDER_SIDES if eff["borders"][s]})
        if cell["text"] is not None:
            c.value = cell["text"]
    for ref in form.merges:
        ws.merge_cells(ref)
    ws.add_image(Image(logo), "A1")
    wb.save(output)


def main():
    logo, output = sys.argv[1], sys.argv[2]
    iterations = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    form = form_map.build()
    build(logo, output, form)  # warm-up
    start, cpu = time.perf_counter(), time.process_time()
    for _ in range(iterations):
        build(logo, output, form)
    wall_ms = (time.perf_counter() - start) * 1000 / iterations
    cpu_ms = (time.process_time() - cpu) * 1000 / iterations
    print(f"{wall_ms:.3f} {cpu_ms:.3f}")


if __name__ == "__main__":
    main()
