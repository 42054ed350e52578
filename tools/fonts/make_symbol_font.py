#!/usr/bin/python3
"""Writes the editor's symbol font, resources/fonts/Vellmar.ttf.

The font holds the product's symbols as outlines drawn on a 1000-unit em:
U+E905, the close mark of window title bars (a diagonal cross). Run with
--check to compare with the committed file instead of writing it.

Needs python3-fonttools.
"""
import argparse
import io
import pathlib
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = 200


def empty_glyph():
    return TTGlyphPen(None).glyph()


def box_glyph():
    pen = TTGlyphPen(None)
    for contour in (((100, 0), (100, 700), (500, 700), (500, 0)),
                    ((150, 50), (450, 50), (450, 650), (150, 650))):
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def close_glyph():
    # Two bars of width 2 * h crossing at the centre of a 800-unit square
    # standing on the baseline, drawn as one twelve-point outline.
    c, r, h = 400, 340, 60
    points = [
        (c - r, c - r + h), (c - r + h, c - r), (c, c - h), (c + r - h, c - r), (c + r, c - r + h), (c + h, c),
        (c + r, c + r - h), (c + r - h, c + r), (c, c + h), (c - r + h, c + r), (c - r, c + r - h), (c - h, c),
    ]
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def build():
    order = [".notdef", "space", "close"]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0xE905: "close"})
    builder.setupGlyf({".notdef": box_glyph(), "space": empty_glyph(), "close": close_glyph()})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "space": (300, 0), "close": (800, 60)})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({"familyName": "Vellmar", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, usWinAscent=ASCENT, usWinDescent=DESCENT)
    builder.setupPost()
    builder.setupHead(created=0, modified=0)
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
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
