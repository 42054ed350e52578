#!/usr/bin/python3
"""Writes the editor's GUI file, resources/Kestrolyn One_gui.xml.

The editor is laid out from the recipes below: rows of titled panels, each
panel a grid of labelled controls bound to the instrument's parameters by
name. The parameter names, and whether a parameter is continuous, an item
list or an on/off switch, come from the product description
(resources/Kestrolyn One.xml, its <vst> section); a recipe naming a parameter
the description lacks fails the run.

  continuous parameter   "softknob", a vector knob (ring track, accent arc)
  item list              "textslider" showing the item's text
  on/off switch          "ibutton" toggling the parameter

The editor has the resolutions "100%", "150%" and "200%". The builder scales
the components by the resolution's percentage over the largest one's, so
every coordinate and size is written at 200 %: the recipes use 100 % units
and the writer doubles them.

Run with --check to compare with the committed file instead of writing it.
"""
import argparse
import pathlib
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
DESCRIPTION = ROOT / "resources" / "Kestrolyn One.xml"
OUTPUT = ROOT / "resources" / "Kestrolyn One_gui.xml"

# Percentage names of the resolutions; the last is the one written at scale 1.
RESOLUTIONS = ["100%", "150%", "200%"]
WRITE_SCALE = 2  # 200 % over 100 %

# The instrument's palette (ARGB as the builder reads it).
BACKGROUND = "FF1E2126"
PANEL = "FF2A2E35"
ACCENT = "FFF2A03D"
TEXT = "FFE6E6E6"
TEXT_DIM = "FFA9AEB6"
TRACK = "FF3A3F48"
RECESS = "FF16181C"
FONT = "Inter-Regular.ttf"

# Geometry at 100 %, in pixels.
MARGIN = 8           # around and between panels
HEADER_H = 36        # title bar at the top
PANEL_TITLE_H = 22   # panel caption band
PANEL_PAD = 8        # inside a panel, below the caption and at the sides
CELL_W = 64          # one control with its label
CELL_H = 70
LABEL_H = 14
KNOB = 46            # knob square
FIELD_H = 20         # text slider and switch height

# Layout recipes: rows of panels; a panel is (title, rows of controls); a
# control is (parameter name, label). Panels of a row share the editor's
# width in proportion to their columns.
LAYOUT = [
    [
        ("OSCILLATOR", [
            [("KestrolynVCO_VolumeSaw", "Saw"), ("KestrolynVCO_VolumeSquare", "Pulse"),
             ("KestrolynVCO_PulseWidth", "Width"), ("KestrolynVCO_VolumeSubOsc", "Sub"),
             ("KestrolynVCO_SubOscOctave", "Sub Oct")],
            [("KestrolynVCO_VolumeTriangle", "Triangle"), ("KestrolynVCO_VolumeNoise", "Noise"),
             ("KestrolynVCO_Metalizer", "Metalizer"), ("KestrolynVCO_UltrasawAmount", "Ultrasaw"),
             ("KestrolynVCO_UltrasawRate", "Ultra Rate")],
        ]),
        ("FILTER", [
            [("Cutoff", "Cutoff"), ("KestrolynVCF_Resonance", "Resonance"),
             ("KestrolynVCF_BruteFactor", "Drive")],
            [("KestrolynVCF_AmtEnvCutoff", "Env Amt"), ("KestrolynVCF_AmtKbd", "Key Track"),
             ("KestrolynVCF_Mode", "Mode")],
        ]),
        ("LFO", [
            [("RateUnSynced", "Rate"), ("Waveform", "Wave"), ("LFORateType", "Sync")],
            [("AmtLfoPitch", "Pitch"), ("AmtLfoCutoff", "Cutoff"), ("AmtLfoPWMet", "Width")],
        ]),
        ("VIBRATO", [
            [("KestrolynVibrato_RateUnSynced", "Rate"), ("VibratoAmount", "Amount")],
            [("KestrolynVibrato_Waveform", "Wave"), ("KestrolynVibrato_Mode", "Mode")],
        ]),
    ],
    [
        ("FILTER ENVELOPE", [
            [("FilterEnvs_Attack", "Attack"), ("FilterEnvs_Decay", "Decay"),
             ("FilterEnvs_Sustain", "Sustain"), ("FilterEnvs_Release", "Release"),
             ("FilterEnvs_VelocityAmount", "Velocity")],
        ]),
        ("AMP ENVELOPE", [
            [("AmpEnvs_Attack", "Attack"), ("AmpEnvs_Decay", "Decay"),
             ("AmpEnvs_Sustain", "Sustain"), ("AmpEnvs_Release", "Release"),
             ("AmpEnvs_VelocityAmount", "Velocity")],
        ]),
        ("GLIDE & PLAY", [
            [("Glider_On", "Glide"), ("Glider_Time", "Time"), ("PlayMode", "Play Mode")],
        ]),
    ],
    [
        ("UNISON", [
            [("UnisonOn", "Unison"), ("UnisonVoiceNb", "Voices"), ("Detune", "Detune")],
        ]),
        ("ARPEGGIATOR", [
            [("Arp_OffOn", "Arp"), ("Arp_Pattern", "Pattern"), ("Arp_RateSynced", "Rate"),
             ("Arp_Spread", "Octaves"), ("Arp_Hold", "Latch"), ("Arp_Gate", "Gate"),
             ("Arp_Swing", "Swing")],
        ]),
        ("MASTER", [
            [("Synth_Master_Volume", "Volume"), ("FineTune", "Tune"), ("BendRange", "Bend")],
        ]),
    ],
    [
        ("MACROS", [
            [("__Macro%d" % n, "Macro %d" % n) for n in range(1, 9)],
        ]),
    ],
]


def read_parameters():
    """Name -> (kind, display name) of the description's <vst> parameters."""
    root = ET.parse(DESCRIPTION).getroot()
    parameters = {}
    for param in root.find("vst").findall("param"):
        items = [item.get("text") for item in param.findall("item")]
        if items == ["Off", "On"]:
            kind = "switch"
        elif items and all(text is not None for text in items):
            kind = "items"
        else:
            kind = "continuous"
        parameters[param.get("name")] = (kind, param.get("display_name"))
    return parameters


def px(value):
    """A 100 % length as written (at the largest resolution)."""
    return str(int(round(value * WRITE_SCALE)))


def sub(parent, tag, **attributes):
    element = ET.SubElement(parent, tag)
    for key, value in attributes.items():
        element.set(key.replace("_", "-"), value)
    return element


def text_attributes(size, colour, justify="c"):
    return {"font": FONT, "text_fontsize": px(size), "text_color": colour, "text_justify": justify}


def add_control(panel, parameters, name, label, x, y, width):
    if name not in parameters:
        raise SystemExit("parameter %s is not in the description" % name)
    kind, _ = parameters[name]
    cell = sub(panel, "label", title="cell_" + name, x=px(x), y=px(y), w=px(width), h=px(CELL_H))
    sub(cell, "label", title="label_" + name, x="0", y="0", w=px(width), h=px(LABEL_H), text=label,
        text_auto_reduce_fontsize="1", **text_attributes(11, TEXT_DIM))
    if kind == "continuous":
        sub(cell, "softknob", title=name, param=name, x=px((width - KNOB) // 2), y=px(LABEL_H + 4), w=px(KNOB),
            h=px(KNOB), fg_color=ACCENT, bg_color=TRACK, ring_outline_thickness="0",
            ring_thickness="0.22", center_size="0.62", center_color="FF3D434D", center_hover_color="FF474E59",
            center_value_color=TEXT, value_marker_width="0.02")
    else:
        field_w = width - 8
        field_y = LABEL_H + 4 + (KNOB - FIELD_H) // 2
        if kind == "items":
            sub(cell, "textslider", title=name, param=name, x=px(4), y=px(field_y), w=px(field_w),
                h=px(FIELD_H), bg_color=RECESS, rounded_corners_size=px(4), text_auto_reduce_fontsize="1",
                **text_attributes(10, TEXT))
        else:
            sub(cell, "ibutton", title=name, param=name, x=px(4 + (field_w - 40) // 2), y=px(field_y), w=px(40),
                h=px(FIELD_H), bg_color=RECESS, active_bg_color=ACCENT, rounded_corners_size=px(4))


def build(parameters):
    width = MARGIN + sum(len(panel[1][0]) * CELL_W + 2 * PANEL_PAD for panel in LAYOUT[0]) \
        + MARGIN * len(LAYOUT[0])
    root = ET.Element("rootnode")
    existing = ET.parse(OUTPUT).getroot() if OUTPUT.exists() else None
    database = existing.find("database") if existing is not None else None
    root.append(database if database is not None else ET.Element("database", instruments="Kestrolyn One"))

    y = HEADER_H + MARGIN
    placed = []
    for row in LAYOUT:
        columns = sum(len(panel[1][0]) for panel in row)
        spare = width - MARGIN * (len(row) + 1) - sum(2 * PANEL_PAD + len(p[1][0]) * CELL_W for p in row)
        height = PANEL_TITLE_H + len(row[0][1]) * CELL_H + PANEL_PAD
        for panel in row[1:]:
            assert len(panel[1]) == len(row[0][1]), "the panels of a row have as many control rows"
        x = MARGIN
        given = 0
        for index, (title, grid) in enumerate(row):
            cols = len(grid[0])
            extra = spare - given if index == len(row) - 1 else spare * cols // columns
            given += extra
            panel_w = 2 * PANEL_PAD + cols * CELL_W + extra
            placed.append((title, grid, x, y, panel_w, height))
            x += panel_w + MARGIN
        y += height + MARGIN
    height = y

    resolutions = sub(root, "resolutions")
    for name in RESOLUTIONS:
        factor = int(name[:-1]) / 100.0
        sub(resolutions, "resolution", name=name, w=str(int(round(width * factor))),
            h=str(int(round(height * factor))))

    components = sub(root, "components", x="0", y="0", w=px(width), h=px(height))
    main = sub(components, "label", title="Main", x="0", y="0", w=px(width), h=px(height), bg_color=BACKGROUND)
    header = sub(main, "label", title="Header", x="0", y="0", w=px(width), h=px(HEADER_H), bg_color=PANEL)
    sub(header, "label", title="ProductName", x=px(16), y="0", w=px(300), h=px(HEADER_H - 2), text="KESTROLYN ONE",
        **text_attributes(16, ACCENT, "l"))
    sub(header, "label", title="HeaderRule", x="0", y=px(HEADER_H - 2), w=px(width), h=px(2), bg_color=ACCENT)

    for title, grid, x, y, panel_w, panel_h in placed:
        key = title.title().replace(" ", "").replace("&", "And")
        panel = sub(main, "label", title="Panel" + key, x=px(x), y=px(y), w=px(panel_w), h=px(panel_h),
                    bg_color=PANEL, rounded_corners_size=px(6))
        sub(panel, "label", title="Title" + key, x=px(PANEL_PAD), y="0", w=px(panel_w - 2 * PANEL_PAD),
            h=px(PANEL_TITLE_H), text=title, **text_attributes(12, TEXT, "l"))
        cols = len(grid[0])
        # Whole pixels: the cells of a grid share the panel's width, the rest centres them.
        cell_w = (panel_w - 2 * PANEL_PAD) // cols
        left = PANEL_PAD + (panel_w - 2 * PANEL_PAD - cols * cell_w) // 2
        for r, controls in enumerate(grid):
            for c, (name, label) in enumerate(controls):
                add_control(panel, parameters, name, label, left + c * cell_w, PANEL_TITLE_H + r * CELL_H, cell_w)
    return root


def check_bounds(element, path="components"):
    """Every widget lies inside its parent and overlaps none of its siblings."""
    children = [child for child in element if child.get("w") is not None]
    width, height = int(element.get("w")), int(element.get("h"))
    boxes = []
    for child in children:
        name = path + "/" + child.get("title")
        x, y, w, h = (int(child.get(key)) for key in ("x", "y", "w", "h"))
        if x < 0 or y < 0 or x + w > width or y + h > height:
            raise SystemExit("%s lies outside its parent" % name)
        for other, (ox, oy, ow, oh) in boxes:
            if x < ox + ow and ox < x + w and y < oy + oh and oy < y + h:
                raise SystemExit("%s overlaps %s" % (name, other))
        boxes.append((name, (x, y, w, h)))
        check_bounds(child, name)


def serialise(root):
    ET.indent(root, space="  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' \
        + "<!-- Generated by tools/gui/make_gui.py from its layout recipes; edit those, not this file. -->\n" \
        + ET.tostring(root, encoding="unicode") + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    root = build(read_parameters())
    check_bounds(root.find("components"))
    text = serialise(root)
    if args.check:
        current = OUTPUT.read_text(encoding="utf-8") if OUTPUT.exists() else ""
        if current != text:
            print("%s differs from its recipes: run tools/gui/make_gui.py" % OUTPUT, file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
