"""The nonconformity report form, written down independently of the C++ code:
named styles, sizes, merged ranges and every cell of A1:G52 with its named
style, the formats it carries of its own and its text.

Used by the workbook checker (tests) and by the openpyxl timing (bench)."""

import re

BLACK = "FF000000"
WHITE = "FFFFFFFF"
LIGHT = "FFD9D9D9"
BAR = "FF808080"

TNR = "Times New Roman"
CAL = "Calibri"

# name: (font, size, bold, font colour, fill, wrap, horizontal, vertical)
STYLES = [
    ("borderEmptyColorAndNoBoldAndHLeftVTop", (TNR, 11, False, BLACK, None, False, "left", "top")),
    ("image", (CAL, 11, False, BLACK, None, False, "general", "bottom")),
    ("report", (TNR, 16, True, BLACK, None, True, "center", "center")),
    ("info", (TNR, 11, False, BLACK, None, False, "general", "bottom")),
    ("area", (TNR, 11, True, BLACK, None, False, "general", "bottom")),
    ("dateStyle", (CAL, 11, False, BLACK, None, False, "general", "bottom")),
    ("findingStyle", (CAL, 11, True, WHITE, None, False, "general", "bottom")),
    ("style77", (TNR, 11, True, BLACK, LIGHT, True, "general", "bottom")),
]
DATA = "borderEmptyColorAndNoBoldAndHLeftVTop"

WIDTHS = {"A": 21.71, "B": 21.86, "C": 38.86, "D": 20, "E": 18.29, "F": 17, "G": 26.71}
HEIGHTS = {r: 30 for r in (10, 11, 21, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 52)}
HEIGHTS[23] = 27

P = "Bura yazilacaq"
PC = "Bura Yazilacaq"
COLS = "ABCDEFG"


def cells_of(ref):
    m = re.fullmatch(r"([A-G])(\d+)(?::([A-G])(\d+))?", ref)
    c1, r1 = m.group(1), int(m.group(2))
    c2, r2 = (m.group(3), int(m.group(4))) if m.group(3) else (c1, r1)
    return [f"{c}{r}" for r in range(r1, r2 + 1) for c in COLS[COLS.index(c1):COLS.index(c2) + 1]]


class Form:
    def __init__(self):
        self.cells = {}   # "A1" -> {"style": name|None, "own": {}, "text": str|None}
        self.merges = []

    def put(self, ref, style=None, text=None, merged=False, own=None, text_everywhere=False):
        names = cells_of(ref)
        for i, name in enumerate(names):
            assert name not in self.cells, f"{name} covered twice"
            self.cells[name] = {"style": style, "own": dict(own or {}),
                                "text": text if (i == 0 or text_everywhere) else None}
        if merged:
            self.merges.append(ref)

    def own(self, ref, **props):
        for name in cells_of(ref):
            self.cells[name]["own"].update(props)


def build():
    f = Form()
    # header
    f.put("A1:A4", "image", merged=True)
    f.put("B1:E4", "report", "UYĞUNSUZLUQ HESABATI \nNONCONFORMITY REPORT", merged=True)
    for row, (label, value) in enumerate([("Doc. No.:", "KRV-QMS-F-009"), ("Issue date:", "19.11.2013"),
                                          ("Rev. No.:", "04"), ("Rev. date:", "10.10.2017")], start=1):
        f.put(f"F{row}", "info", label)
        f.put(f"G{row}", "info", value)
    # identification
    f.put("A5", "area", "Tarix / Date:", own={"fill": LIGHT})
    f.put("A6", "area", "Sahə / Area:", own={"fill": LIGHT})
    f.put("A7", "area", "Aşkarlayan / Initiator:", own={"fill": LIGHT})
    f.put("A8:A9", "area", "Aidiyyatı / Raised to:", merged=True)
    f.own("A8", v="center")
    f.put("A10", "area", "Tətbiq olunacaq /\nApplies to:", own={"wrap": True})
    f.put("A11", "area", "Digərləri / Others:", own={"v": "center"})
    f.put("B5:E5", DATA, P, merged=True)
    f.put("F5:G5", DATA)
    f.put("B6:E6", DATA, P, merged=True)
    f.put("F6:G6", DATA)
    f.put("B7:G7", DATA, P, merged=True)
    f.put("B8:G8", DATA, P, merged=True)
    f.put("B9", "area", "Ad/Name:", own={"fill": LIGHT})
    f.put("C9:G9", DATA, P, merged=True)
    f.put("B10:G10", DATA, P, merged=True)
    f.put("B11:G11", DATA, P, merged=True)
    # description of finding
    bar = {"fill": BAR}
    f.put("A12:G12", "findingStyle", "TAPINTININ AÇIQLAMASI / DESCRIPTION OF FINDING", merged=True, own=bar)
    f.put("A13:F14", DATA, P, merged=True)
    f.put("G13:G14", "dateStyle", "Standart və Maddə № \nStandard & Clause#", merged=True)
    f.own("G13", bold=True, wrap=True, h="center")
    f.put("A15:F20", DATA, P, merged=True)
    f.put("G15:G20", DATA, P, merged=True)
    f.put("A21:B21", "style77", "Aşkarlayan / Initiator \n(ad,soyad,imza,tarix/name,signature,date):", merged=True)
    f.put("C21", DATA, P)
    f.put("D21:E21", None, "Aidiyyatı / Raised to \n(ad,soyad,imza,tarix/name,signature,date):", merged=True,
          own={"bold": True, "wrap": True, "left": True, "right": True, "top": True, "bottom": True},
          text_everywhere=True)
    f.put("F21:G21", DATA, P, merged=True, text_everywhere=True)
    # root cause analysis
    f.put("A22:G22", "findingStyle", "KÖK SƏBƏB ANALİZİ / ROOT CAUSE ANALYSIS (RCA)", merged=True, own=bar)
    f.put("A23", None, "Tələb olunur? \n Required?", own={"bold": True, "wrap": True, "fill": LIGHT, "left": True})
    f.put("A24", None, "Səbəblər / Causes", own={"bold": True, "left": True})
    f.put("A25", None, "digər / other:", own={"bold": True, "left": True})
    for row in (23, 24, 25):
        f.put(f"B{row}:G{row}", None, PC, merged=True)
        f.own(f"B{row}", h="left", v="center")
        f.own(f"G{row}", right=True)
    f.put("A26:G29", None, PC, merged=True)
    f.own("A26", h="left", v="top")
    f.own("A26:A29", left=True)
    f.own("G26:G29", right=True)
    f.put("A30:B30", "style77", "Kök səbəb analiz komanda üzvləri \n Root Cause Analyse Team members:", merged=True)
    f.put("C30:G30", DATA, PC, merged=True)
    # correction and corrective action
    f.put("A31:G31", "findingStyle", "DÜZƏLTMƏ / DÜZƏLDİCİ TƏDBİR / CORRECTION / CORRECTIVE  ACTION", merged=True,
          own=bar)
    f.put("A32", None, "Növü / Type", own={"bold": True, "fill": LIGHT, "left": True})
    f.put("B32", None, PC, own={"h": "left", "v": "center"})
    f.put("C32:F32", None, "(ƏGƏR KÖK SƏBƏB ANALİZİ TƏLƏB OLUNURSA / IF RCA REQUIRED)", merged=True,
          text_everywhere=True)
    f.own("C32", h="center")
    f.put("G32", "style77", "TƏYİN OLUNAN ŞƏXS \nASSIGNED PERSON")
    f.put("A33:F37", None, PC, merged=True)
    f.own("A33", h="left", v="top")
    f.own("A33:A37", left=True)
    f.put("G33", DATA, PC)
    f.put("G34", "style77", "HƏDƏF BİTMƏ TARİXİ \nTARGET COMP. DATE")
    f.put("G35", DATA, PC)
    f.put("G36", "style77", "BİTMƏ TARİXİ \nCOMPLETION DATE")
    f.put("G37", DATA, PC)
    f.put("A38", None, "DT Qəbul olundu \nCA Accepted: ",
          own={"bold": True, "wrap": True, "fill": LIGHT, "h": "left", "v": "top", "left": True, "top": True})
    f.put("B38", None, "Bura yazilacaq ", own={"h": "left", "v": "top", "top": True})
    f.put("C38", "style77", "Əgər YOX, Səbəb göstər \nIf NO, Provide reason:")
    f.put("D38:G38", DATA, P, merged=True)
    f.put("A39:B39", "style77", "İzlənilmə qeydləri / Follow-up notes\n(DT effektivdir? / CA effective?):",
          merged=True)
    f.put("C39:G39", DATA, P, merged=True)
    f.put("A40:B40", "style77", "Doğruladı (ad, imza, tarix)\nVerified by (name, signature, date):", merged=True)
    f.put("C40:G40", DATA, P, merged=True)
    # documents revised, attachments, closure
    f.put("A41:G41", "findingStyle", "YENİLƏNMİŞ SƏNƏDLƏR / DOCUMENTS REVISED", merged=True, own=bar)
    f.put("A42:G45", DATA, P, merged=True)
    f.put("A46:G46", "findingStyle", "ƏLAVƏLƏR / ATTACHMENTS", merged=True, own=bar)
    f.put("A47:G50", DATA, P, merged=True)
    f.put("A51:G51", "findingStyle", "BAĞLANIŞ / CLOSURE", merged=True, own=bar)
    f.put("A52:C52", "style77", "KİS mütəxəssisi tərəfindən doğrulandı (ad, imza, tarix)\n"
          "Verified by QMS Personnel (name, signature, date):", merged=True)
    f.put("D52:G52", DATA, P, merged=True)

    missing = [c + str(r) for r in range(1, 53) for c in COLS if c + str(r) not in f.cells]
    assert not missing, f"cells not covered: {missing}"
    assert len(f.merges) == 40, len(f.merges)
    return f


DEFAULT = (CAL, 11, False, BLACK, None, False, "general", "bottom")
BORDER_SIDES = ("left", "right", "top", "bottom")


def effective(cell):
    """The format a cell finally shows: its named style (or the default) with its own format over it."""
    base = dict(STYLES)[cell["style"]] if cell["style"] else DEFAULT
    font, size, bold, color, fill, wrap, h, v = base
    own = cell["own"]
    borders = {s: ("thick" if cell["style"] else None) for s in BORDER_SIDES}
    for s in BORDER_SIDES:
        if own.get(s):
            borders[s] = "thick"
    return {"font": font, "size": size, "bold": own.get("bold", bold), "color": color,
            "fill": own.get("fill", fill), "wrap": own.get("wrap", wrap), "h": own.get("h", h),
            "v": own.get("v", v), "borders": borders}


# Where a filled-in report puts its texts: field -> (range of the placeholder,
# whether every cell of the range holds the text rather than its top-left one).
REPORT_PLACES = {
    "date": ("B5:E5", False),
    "area": ("B6:E6", False),
    "initiator": ("B7:G7", False),
    "raisedTo": ("B8:G8", False),
    "raisedToName": ("C9:G9", False),
    "appliesTo": ("B10:G10", False),
    "others": ("B11:G11", False),
    "finding": ("A13:F14", False),
    "description": ("A15:F20", False),
    "standardClause": ("G15:G20", False),
    "initiatorSigned": ("C21", False),
    "raisedToSigned": ("F21:G21", True),
    "rcaRequired": ("B23:G23", False),
    "causes": ("B24:G24", False),
    "otherCauses": ("B25:G25", False),
    "whyChain": ("A26:G29", False),
    "rcaTeam": ("C30:G30", False),
    "actionType": ("B32", False),
    "correctiveAction": ("A33:F37", False),
    "assignedPerson": ("G33", False),
    "targetDate": ("G35", False),
    "completionDate": ("G37", False),
    "actionAccepted": ("B38", False),
    "notAcceptedReason": ("D38:G38", False),
    "followUp": ("C39:G39", False),
    "verifiedBy": ("C40:G40", False),
    "documentsRevised": ("A42:G45", False),
    "attachments": ("A47:G50", False),
    "closureVerifiedBy": ("D52:G52", False),
}


def fill(form, values):
    """The blank form with a report's texts in the placeholders' places: an
    empty or missing text leaves its place empty; every cell of a place wraps."""
    for field, (ref, every) in REPORT_PLACES.items():
        text = values.get(field) or None
        for i, name in enumerate(cells_of(ref)):
            cell = form.cells[name]
            cell["text"] = text if (i == 0 or every) else None
            cell["own"]["wrap"] = True
    return form


PHOTO_SHEET = "Şəkillər"
PHOTO_PICTURE_ROWS = 11  # rows of a photo box; its name stands in the row below
PHOTO_BLOCK_ROWS = 13    # box, name row, gap row


def place_rows(ref):
    m = re.fullmatch(r"[A-G](\d+)(?::[A-G](\d+))?", ref)
    first = int(m.group(1))
    return range(first, int(m.group(2) or first) + 1)
