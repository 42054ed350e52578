#!/usr/bin/python3
"""Checks the resource tree of the bundle laid out by the build.

The bundle's Contents/Resources must hold the editor's fonts with their
licences, every image of resources/images/, every GUI file of
resources/gui_xml/ (the skins among them) and every file of
resources/controllers/ (the controller browsers among them), each file
identical to the one in the source tree's resources/ (the build copies that
tree).

  check_bundle_resources.py --resources <source>/resources --bundle <bundle>/Contents/Resources
"""
import argparse
import pathlib
import sys

FONT_FILES = ["fonts/Inter-Regular.ttf", "fonts/LICENSE-Inter.txt", "fonts/fontawesome-webfont.ttf",
              "fonts/LICENSE-FontAwesome.txt", "fonts/Vellmar.ttf"]
# At least these images, at every resolution.
RESOLUTIONS = ["100%", "150%", "200%"]
IMAGE_FILES = ["knob_64.png", "knob_64.astr", "knob_small_64.png", "knob_small_64.astr", "fader_track.png",
               "fader_handle.png", "button_2.png", "button_2.astr", "switch_2.png", "switch_2.astr",
               "switch_3.png", "switch_3.astr", "panel_tile.png"]
# At least the default skin, which the editor's GUI file names.
GUI_FILES = ["Kestrolyn One_gui.xml", "gui_xml/skins/default.xml"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--bundle", required=True)
    args = parser.parse_args()
    source, bundle = pathlib.Path(args.resources), pathlib.Path(args.bundle)
    expected = set(FONT_FILES) | set(GUI_FILES) | {f"images/{r}/{name}" for r in RESOLUTIONS for name in IMAGE_FILES}
    for folder in ("images", "gui_xml", "controllers"):
        if (source / folder).is_dir():
            expected |= {str(path.relative_to(source)) for path in (source / folder).rglob("*") if path.is_file()}
    failures = []
    for relative in sorted(expected):
        if not (source / relative).is_file():
            failures.append(f"{relative} is missing from {source}")
        elif not (bundle / relative).is_file():
            failures.append(f"{relative} is missing from {bundle}")
        elif (bundle / relative).read_bytes() != (source / relative).read_bytes():
            failures.append(f"{relative} in {bundle} differs from {source}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
