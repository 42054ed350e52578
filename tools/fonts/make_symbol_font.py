#!/usr/bin/python3
"""Writes the editor's symbol font, resources/fonts/Vellmar.ttf.

The font holds the product's symbols, drawn on a 1000-unit em (ascent 800,
descent 200) inside an 800-unit square standing on the baseline:

  U+E905  close       window title bars: a diagonal cross
  U+E90E  alert       message popups (information, warning, error): "!" in a ring
  U+E913  knob        centre icon of vector knobs: a ring with a pointer
  U+EA0A  delete      delete buttons: a bin
  U+EA1C  save        save buttons: a floppy disk outline
  U+EA4A  updown      text sliders' arrows: a small up and down arrow, half wide

Each symbol is a list of strokes (polylines, arcs) drawn with a round pen of
the stroke width, plus filled shapes; FontForge turns the strokes into
outlines, merges the overlaps and writes TrueType outlines. Run with --check
to compare with the committed file instead of writing it.

Needs python3-fontforge. The output is byte-reproducible: the creation and
modification dates come from SOURCE_DATE_EPOCH (fixed to 0 here) and the
FontForge time-stamp table is left out.
"""
import argparse
import math
import os
import pathlib
import sys
import tempfile

UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = 200
STROKE = 64          # pen width of outlined symbols, font units
KAPPA = 0.5522847498  # cubic Bezier control distance of a quarter circle

# Fixed dates, set before FontForge reads them.
os.environ["SOURCE_DATE_EPOCH"] = "0"
import fontforge  # noqa: E402  (must see the fixed date)


# --- Shapes: lists of points in font units -------------------------------------------------------

def polyline(*points):
    return {"kind": "line", "points": list(points), "closed": False}


def polygon(*points):
    return {"kind": "line", "points": list(points), "closed": True}


def circle(cx, cy, r):
    return {"kind": "circle", "centre": (cx, cy), "radius": r}


def rounded_rect(x0, y0, x1, y1, r):
    return {"kind": "rrect", "box": (x0, y0, x1, y1), "radius": r}


# --- Drawing through a FontForge pen -------------------------------------------------------------

def draw_circle(pen, cx, cy, r):
    k = r * KAPPA
    pen.moveTo((cx + r, cy))
    pen.curveTo((cx + r, cy + k), (cx + k, cy + r), (cx, cy + r))
    pen.curveTo((cx - k, cy + r), (cx - r, cy + k), (cx - r, cy))
    pen.curveTo((cx - r, cy - k), (cx - k, cy - r), (cx, cy - r))
    pen.curveTo((cx + k, cy - r), (cx + r, cy - k), (cx + r, cy))
    pen.closePath()


def draw_rounded_rect(pen, x0, y0, x1, y1, r):
    k = r * (1 - KAPPA)
    pen.moveTo((x0 + r, y0))
    pen.lineTo((x1 - r, y0))
    pen.curveTo((x1 - k, y0), (x1, y0 + k), (x1, y0 + r))
    pen.lineTo((x1, y1 - r))
    pen.curveTo((x1, y1 - k), (x1 - k, y1), (x1 - r, y1))
    pen.lineTo((x0 + r, y1))
    pen.curveTo((x0 + k, y1), (x0, y1 - k), (x0, y1 - r))
    pen.lineTo((x0, y0 + r))
    pen.curveTo((x0, y0 + k), (x0 + k, y0), (x0 + r, y0))
    pen.closePath()


def draw(pen, shape):
    if shape["kind"] == "circle":
        draw_circle(pen, *shape["centre"], shape["radius"])
    elif shape["kind"] == "rrect":
        draw_rounded_rect(pen, *shape["box"], shape["radius"])
    else:
        points = shape["points"]
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        if shape["closed"]:
            pen.closePath()
        else:
            pen.endPath()


def make_glyph(font, code, name, advance, strokes=(), fills=()):
    glyph = font.createChar(code, name) if code is not None else font.createChar(-1, name)
    if strokes:
        pen = glyph.glyphPen()
        for shape in strokes:
            draw(pen, shape)
        pen = None  # the pen writes into the glyph when released
        glyph.stroke("circular", STROKE, "round", "round")
    if fills:
        pen = glyph.glyphPen(replace=not strokes)
        for shape in fills:
            draw(pen, shape)
        pen = None
    if strokes or fills:
        # Nested contours alternate: a shape inside a counter is filled again.
        glyph.correctDirection()
        if strokes:
            glyph.removeOverlap()
            glyph.correctDirection()
        glyph.round()
    glyph.width = advance
    return glyph


# --- The symbols ---------------------------------------------------------------------------------

def close_outline():
    # Two bars of width 2 * h crossing at the centre of the square, as one
    # twelve-point outline.
    c, r, h = 400, 340, 60
    return polygon(
        (c - r, c - r + h), (c - r + h, c - r), (c, c - h), (c + r - h, c - r), (c + r, c - r + h), (c + h, c),
        (c + r, c + r - h), (c + r - h, c + r), (c, c + h), (c - r + h, c + r), (c - r, c + r - h), (c - h, c))


def alert_symbol():
    # A ring with an exclamation mark: bar from 330 to 600, dot at 210.
    return dict(strokes=[circle(400, 400, 340), polyline((400, 600), (400, 340))],
                fills=[circle(400, 215, 44)])


def knob_symbol():
    # A ring with its pointer turned 40 degrees left of the top, from near the centre to the rim.
    a = math.radians(-40)
    return dict(strokes=[circle(400, 400, 320),
                         polyline((400 + 60 * math.sin(a), 400 + 60 * math.cos(a)),
                                  (400 + 250 * math.sin(a), 400 + 250 * math.cos(a)))])


def delete_symbol():
    # A bin: the lid with its handle, the tapering body and three ribs.
    return dict(strokes=[
        polyline((110, 640), (690, 640)),
        polyline((300, 640), (320, 730), (480, 730), (500, 640)),
        polygon((150, 540), (210, 60), (590, 60), (650, 540)),
        polyline((290, 430), (305, 170)),
        polyline((400, 430), (400, 170)),
        polyline((510, 430), (495, 170)),
    ])


def save_symbol():
    # A floppy disk: the case with its cut corner, the shutter and the label.
    return dict(strokes=[
        polygon((80, 60), (80, 740), (590, 740), (720, 610), (720, 60)),
        polyline((230, 740), (230, 540), (530, 540), (530, 740)),
        polygon((210, 60), (210, 330), (590, 330), (590, 60)),
    ], fills=[polygon((410, 710), (410, 580), (480, 580), (480, 710))])


def updown_symbol():
    # Two small solid triangles, one above the other, in a 500-unit advance.
    return dict(fills=[
        polygon((90, 450), (410, 450), (250, 720)),
        polygon((90, 350), (250, 80), (410, 350)),
    ])


def notdef_symbol():
    return dict(fills=[polygon((100, 0), (100, 700), (500, 700), (500, 0)),
                       polygon((150, 50), (450, 50), (450, 650), (150, 650))])


def build_font():
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = UNITS_PER_EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.fontname = "Vellmar"
    font.familyname = "Vellmar"
    font.fullname = "Vellmar"
    font.weight = "Regular"
    font.version = "1.000"
    font.copyright = "Symbols of the product's editor"
    font.os2_typoascent = ASCENT
    font.os2_typodescent = -DESCENT
    font.os2_typoascent_add = False
    font.os2_typodescent_add = False
    font.os2_winascent = ASCENT
    font.os2_windescent = DESCENT
    font.os2_winascent_add = False
    font.os2_windescent_add = False
    font.hhea_ascent = ASCENT
    font.hhea_descent = -DESCENT
    font.hhea_ascent_add = False
    font.hhea_descent_add = False

    make_glyph(font, None, ".notdef", 600, **notdef_symbol())
    make_glyph(font, 0x20, "space", 300)
    make_glyph(font, 0xE905, "close", 800, fills=[close_outline()])
    make_glyph(font, 0xE90E, "alert", 800, **alert_symbol())
    make_glyph(font, 0xE913, "knob", 800, **knob_symbol())
    make_glyph(font, 0xEA0A, "delete", 800, **delete_symbol())
    make_glyph(font, 0xEA1C, "save", 800, **save_symbol())
    make_glyph(font, 0xEA4A, "updown", 500, **updown_symbol())
    return font


def build():
    font = build_font()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "Vellmar.ttf")
        font.generate(path, flags=("opentype", "no-FFTM-table", "omit-instructions"))
        font.close()
        return pathlib.Path(path).read_bytes()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    root = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--output", default=str(root / "resources" / "fonts" / "Vellmar.ttf"))
    args = parser.parse_args()
    data = build()
    target = pathlib.Path(args.output)
    if args.check:
        if not target.exists() or target.read_bytes() != data:
            print(f"{target} differs from its generator; run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
