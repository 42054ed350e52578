#!/usr/bin/python3
"""Checks that the editor's font files in resources/fonts/ hold the glyphs the editor draws.

  Vellmar.ttf              the symbols below, and every code point U+E000..U+EFFF the
                           editor's sources and GUI files name (as \\uE..., U+E..., 0xE...,
                           &#xE...;, UTF-8 escapes or the character itself), each with an
                           outline inside its advance
  fontawesome-webfont.ttf  the fader arrows U+F077 (up) and U+F078 (down)
  Inter-Regular.ttf        TrueType outlines for every character of Debian's
                           Inter-Regular.otf, with the same advance widths
                           (checked only while fonts-inter is installed)

Needs python3-fonttools. Exits with 1 and names each missing glyph on failure.
"""
import argparse
import pathlib
import re
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

SYMBOLS = {0xE900: "star", 0xE905: "close", 0xE908: "drop-down arrow", 0xE90E: "alert", 0xE90F: "tag",
           0xE913: "knob", 0xE914: "search", 0xE97D: "adjust", 0xE982: "playlist", 0xE9F1: "eraser",
           0xE9F2: "folder", 0xE9F5: "library", 0xE9FE: "rename", 0xEA0A: "delete", 0xEA0D: "recommend",
           0xEA12: "settings", 0xEA16: "sample", 0xEA1A: "export", 0xEA1B: "import", 0xEA1C: "save",
           0xEA46: "expanded", 0xEA48: "collapsed", 0xEA4A: "up and down arrow", 0xEA82: "user",
           0xEAAC: "like hint", 0xEAAD: "liked", 0xEB2B: "new"}
# Where the editor names its symbols: sources and the GUI descriptions.
SYMBOL_SOURCES = ("duvezezorizido/src", "wrapperlib/src", "product", "resources")
SYMBOL_SUFFIXES = (".cpp", ".h", ".xml")
SYMBOL_FORMS = re.compile(r"(?:\\u|U\+|0x|&#x)([Ee][0-9A-Fa-f]{3})(?![0-9A-Fa-f])")
SYMBOL_UTF8 = re.compile(r"\\x[Ee][Ee]\\x([89ABab][0-9A-Fa-f])\\x([89ABab][0-9A-Fa-f])")
FADER_ARROWS = {0xF077: "chevron up", 0xF078: "chevron down"}
INTER_SOURCE = pathlib.Path("/usr/share/fonts/opentype/inter/Inter-Regular.otf")


def glyph_bounds(font, code):
    """(xMin, yMin, xMax, yMax) of the code's outline, None when unmapped or empty."""
    name = font.getBestCmap().get(code)
    if name is None:
        return None
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    return pen.bounds


def check_symbols(path, codes, failures):
    font = TTFont(path)
    metrics = font["hmtx"].metrics
    cmap = font.getBestCmap()
    for code, what in codes.items():
        bounds = glyph_bounds(font, code)
        if bounds is None:
            failures.append(f"{path.name}: U+{code:04X} ({what}) has no outline")
            continue
        advance = metrics[cmap[code]][0]
        if bounds[0] < 0 or bounds[2] > advance:
            failures.append(f"{path.name}: U+{code:04X} ({what}) reaches outside its advance {advance}")


def used_symbols(root):
    """{code point: first file naming it} for the symbols the sources and GUI files use."""
    used = {}
    for folder in SYMBOL_SOURCES:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SYMBOL_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            codes = [int(match.group(1), 16) for match in SYMBOL_FORMS.finditer(text)]
            codes += [0xE000 | (int(m.group(1), 16) & 0x3F) << 6 | (int(m.group(2), 16) & 0x3F)
                      for m in SYMBOL_UTF8.finditer(text)]
            codes += [ord(ch) for ch in text if 0xE000 <= ord(ch) <= 0xEFFF]
            for code in codes:
                used.setdefault(code, str(path.relative_to(root)))
    return used


def check_inter(path, failures):
    converted = TTFont(path)
    if "glyf" not in converted:
        failures.append(f"{path.name}: no TrueType outlines")
        return
    if not INTER_SOURCE.exists():
        return
    source = TTFont(str(INTER_SOURCE))
    source_cmap, converted_cmap = source.getBestCmap(), converted.getBestCmap()
    missing = sorted(set(source_cmap) - set(converted_cmap))
    if missing:
        failures.append(f"{path.name}: {len(missing)} characters missing, the first U+{missing[0]:04X}")
    source_metrics, converted_metrics = source["hmtx"].metrics, converted["hmtx"].metrics
    for code in sorted(set(source_cmap) & set(converted_cmap)):
        had_outline = glyph_bounds(source, code) is not None
        has_outline = glyph_bounds(converted, code) is not None
        if had_outline != has_outline:
            failures.append(f"{path.name}: U+{code:04X} lost its outline")
        if source_metrics[source_cmap[code]][0] != converted_metrics[converted_cmap[code]][0]:
            failures.append(f"{path.name}: U+{code:04X} changed its advance width")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--fonts", default=str(root / "resources" / "fonts"), help="folder of the fonts")
    args = parser.parse_args()
    folder = pathlib.Path(args.fonts)
    failures = []
    check_symbols(folder / "Vellmar.ttf", SYMBOLS, failures)
    named = {code: f"named in {where}" for code, where in used_symbols(root).items() if code not in SYMBOLS}
    check_symbols(folder / "Vellmar.ttf", named, failures)
    check_symbols(folder / "fontawesome-webfont.ttf", FADER_ARROWS, failures)
    check_inter(folder / "Inter-Regular.ttf", failures)
    for failure in failures[:50]:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
