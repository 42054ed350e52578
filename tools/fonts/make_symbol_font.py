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
  U+E900  star        featured presets, factory folders: a solid five-pointed star
  U+E908  dropdown    combobox drop-down arrow: a chevron pointing down
  U+E90F  tag         tag items: a label with its hole
  U+E914  search      search and discover items: a magnifying glass
  U+E97D  adjust      edit buttons of highlight containers: two sliders
  U+E982  playlist    playlist items: three lines with a play triangle
  U+E9F1  eraser      eraser cursor: a tilted eraser on its line
  U+E9F2  folder      folder rows: a folder outline
  U+E9F5  library     library button: three books on a shelf
  U+E9FE  rename      rename items and the drawing cursor: a pencil
  U+EA0D  recommend   recommendation mark: a tick
  U+EA12  settings    settings: a cog wheel
  U+EA16  sample      sample rows: a waveform
  U+EA1A  export      export: an arrow leaving a tray
  U+EA1B  import      import: an arrow entering a tray
  U+EA46  expanded    expanded folders: a solid triangle pointing down
  U+EA48  collapsed   collapsed folders: a solid triangle pointing right
  U+EA82  user        user folders: a person
  U+EAAC  likehint    like hint: a heart outline
  U+EAAD  liked       liked presets: a solid heart
  U+EB2B  new         new items: a plus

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


def arc(cx, cy, r, start_degrees, end_degrees, steps=24):
    # Angles counter-clockwise from the positive x axis.
    return polyline(*[(cx + r * math.cos(math.radians(start_degrees + (end_degrees - start_degrees) * i / steps)),
                       cy + r * math.sin(math.radians(start_degrees + (end_degrees - start_degrees) * i / steps)))
                      for i in range(steps + 1)])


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


def star_symbol():
    # Five points on a radius of 400 around (400, 380), the inner corners at 0.4 of it.
    points = []
    for i in range(10):
        r = 400 if i % 2 == 0 else 160
        a = math.radians(90 + 36 * i)
        points.append((400 + r * math.cos(a), 370 + r * math.sin(a)))
    return dict(fills=[polygon(*points)])


def dropdown_symbol():
    return dict(strokes=[polyline((150, 540), (400, 290), (650, 540))])


def tag_symbol():
    # A label pointing left, with its string hole.
    return dict(strokes=[polygon((80, 400), (300, 680), (720, 680), (720, 120), (300, 120)), circle(300, 400, 60)])


def search_symbol():
    return dict(strokes=[circle(330, 470, 230), polyline((500, 300), (720, 80))])


def adjust_symbol():
    # Two slider tracks with their knobs at different places.
    return dict(strokes=[polyline((80, 560), (720, 560)), polyline((80, 240), (720, 240))],
                fills=[circle(280, 560, 110), circle(540, 240, 110)])


def playlist_symbol():
    return dict(strokes=[polyline((80, 680), (720, 680)), polyline((80, 480), (720, 480)),
                         polyline((80, 280), (360, 280)), polyline((80, 80), (360, 80))],
                fills=[polygon((460, 360), (460, 20), (740, 190))])


def eraser_symbol():
    # An eraser tilted 45 degrees, its tip split off, resting on a line.
    return dict(strokes=[polygon((120, 330), (470, 680), (720, 430), (370, 80)),
                         polyline((250, 460), (500, 210)),
                         polyline((370, 80), (720, 80))])


def folder_symbol():
    return dict(strokes=[polygon((60, 60), (60, 700), (320, 700), (400, 600), (740, 600), (740, 60))])


def library_symbol():
    # Two upright books and a leaning one on a shelf.
    return dict(strokes=[polyline((40, 40), (760, 40)),
                         polygon((100, 120), (100, 720), (240, 720), (240, 120)),
                         polygon((320, 120), (320, 720), (460, 720), (460, 120)),
                         polygon((530, 140), (630, 720), (750, 690), (650, 120))])


def rename_symbol():
    # A pencil lying at 45 degrees, its point at the bottom left.
    return dict(strokes=[polygon((90, 90), (130, 290), (560, 720), (720, 560), (290, 130)),
                         polyline((470, 630), (630, 470))])


def recommend_symbol():
    return dict(strokes=[polyline((110, 400), (320, 170), (700, 620))])


def settings_symbol():
    # A wheel of eight teeth around a hole.
    points = []
    for i in range(8):
        centre = 22.5 + 45 * i
        for a, r in ((centre - 17, 270), (centre - 9, 390), (centre + 9, 390), (centre + 17, 270)):
            points.append((400 + r * math.cos(math.radians(a)), 400 + r * math.sin(math.radians(a))))
    return dict(fills=[polygon(*points), circle(400, 400, 120)])


def sample_symbol():
    return dict(strokes=[polyline((40, 400), (140, 400), (220, 620), (300, 180), (380, 720), (460, 80),
                                  (540, 560), (620, 300), (680, 400), (760, 400))])


def export_symbol():
    return dict(strokes=[polyline((80, 380), (80, 60), (720, 60), (720, 380)),
                         polyline((400, 220), (400, 740)), polyline((230, 570), (400, 740), (570, 570))])


def import_symbol():
    return dict(strokes=[polyline((80, 380), (80, 60), (720, 60), (720, 380)),
                         polyline((400, 740), (400, 230)), polyline((230, 400), (400, 230), (570, 400))])


def expanded_symbol():
    return dict(fills=[polygon((120, 600), (680, 600), (400, 180))])


def collapsed_symbol():
    return dict(fills=[polygon((220, 680), (220, 120), (640, 400))])


def user_symbol():
    return dict(strokes=[circle(400, 560, 170), arc(400, 60, 300, 0, 180)])


def heart_points(scale=22.0, cx=400, cy=440, steps=64):
    # The classic heart curve, 32 x 30 units before scaling, its notch at the top.
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + scale * x, cy + scale * y))
    return points


def like_hint_symbol():
    return dict(strokes=[polygon(*heart_points(scale=20.5))])


def liked_symbol():
    return dict(fills=[polygon(*heart_points(scale=22.5))])


def new_symbol():
    return dict(strokes=[polyline((400, 100), (400, 700)), polyline((100, 400), (700, 400))])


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
    make_glyph(font, 0xE900, "star", 800, **star_symbol())
    make_glyph(font, 0xE908, "dropdown", 800, **dropdown_symbol())
    make_glyph(font, 0xE90F, "tag", 800, **tag_symbol())
    make_glyph(font, 0xE914, "search", 800, **search_symbol())
    make_glyph(font, 0xE97D, "adjust", 800, **adjust_symbol())
    make_glyph(font, 0xE982, "playlist", 800, **playlist_symbol())
    make_glyph(font, 0xE9F1, "eraser", 800, **eraser_symbol())
    make_glyph(font, 0xE9F2, "folder", 800, **folder_symbol())
    make_glyph(font, 0xE9F5, "library", 800, **library_symbol())
    make_glyph(font, 0xE9FE, "rename", 800, **rename_symbol())
    make_glyph(font, 0xEA0D, "recommend", 800, **recommend_symbol())
    make_glyph(font, 0xEA12, "settings", 800, **settings_symbol())
    make_glyph(font, 0xEA16, "sample", 800, **sample_symbol())
    make_glyph(font, 0xEA1A, "export", 800, **export_symbol())
    make_glyph(font, 0xEA1B, "import", 800, **import_symbol())
    make_glyph(font, 0xEA46, "expanded", 800, **expanded_symbol())
    make_glyph(font, 0xEA48, "collapsed", 800, **collapsed_symbol())
    make_glyph(font, 0xEA82, "user", 800, **user_symbol())
    make_glyph(font, 0xEAAC, "likehint", 800, **like_hint_symbol())
    make_glyph(font, 0xEAAD, "liked", 800, **liked_symbol())
    make_glyph(font, 0xEB2B, "new", 800, **new_symbol())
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
