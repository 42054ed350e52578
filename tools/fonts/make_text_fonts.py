#!/usr/bin/python3
"""Writes the editor's text and icon fonts and their licences into resources/fonts/.

  Inter-Regular.ttf        Debian's fonts-inter Inter-Regular.otf, its CFF
                           outlines converted to TrueType outlines
  LICENSE-Inter.txt        /usr/share/doc/fonts-inter/copyright
  fontawesome-webfont.ttf  Debian's fonts-font-awesome file, as shipped
  LICENSE-FontAwesome.txt  /usr/share/doc/fonts-font-awesome/copyright

Run with --check to compare with the committed files instead of writing
them; a difference means the Debian packages changed: rerun and commit.

Needs python3-fontforge, fonts-inter and fonts-font-awesome. The conversion
is byte-reproducible: the dates are the source font's own and the FontForge
time-stamp table is left out.
"""
import argparse
import os
import pathlib
import sys
import tempfile

INTER_SOURCE = pathlib.Path("/usr/share/fonts/opentype/inter/Inter-Regular.otf")
FONT_AWESOME_SOURCE = pathlib.Path("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")


def converted_inter():
    import fontforge

    font = fontforge.open(str(INTER_SOURCE))
    try:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "Inter-Regular.ttf")
            # The ".ttf" extension makes FontForge write quadratic outlines.
            font.generate(path, flags=("opentype", "no-FFTM-table"))
            return pathlib.Path(path).read_bytes()
    finally:
        font.close()


def outputs():
    """File name under fonts/ -> function giving its bytes."""
    return {
        "Inter-Regular.ttf": converted_inter,
        "LICENSE-Inter.txt": lambda: pathlib.Path("/usr/share/doc/fonts-inter/copyright").read_bytes(),
        "fontawesome-webfont.ttf": FONT_AWESOME_SOURCE.read_bytes,
        "LICENSE-FontAwesome.txt": lambda: pathlib.Path("/usr/share/doc/fonts-font-awesome/copyright").read_bytes(),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    root = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--output", default=str(root / "resources" / "fonts"), help="folder of the fonts")
    args = parser.parse_args()
    folder = pathlib.Path(args.output)
    failed = False
    for name, make in outputs().items():
        data = make()
        target = folder / name
        if args.check:
            if not target.exists() or target.read_bytes() != data:
                print(f"{target} differs from its generator; run {pathlib.Path(__file__).name}", file=sys.stderr)
                failed = True
        else:
            folder.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
