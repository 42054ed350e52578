#!/usr/bin/python3
"""Writes the editor's GUI files: resources/Kestrolyn One_gui.xml and the
skin files under resources/gui_xml/skins/; the widget editor's GUI file and
template catalogue come from tools/gui/widget_editor.py.

The editor has five pages, chosen by the tabs of its header ("tabbed_group"
actions); the header (header_tools.py) also holds the preset toolbar, undo,
redo and the undo history, the A/B comparison, the MIDI learn switch, the
guided tours' "?" button, the about button and the status line; under the
pages, always shown, the on-screen keyboard (tools/gui/keyboard_keys.py,
which also draws its key images); the popups, the undo history, the about
panel and the guided tours' views lie over the editor, hidden until opened
(tools/gui/tutorial_views.py, which also writes the tutorial files of
resources/gui_xml/tutorials/):

  MAIN      oscillator, filter, envelopes, LFO, vibrato, glide, unison,
            arpeggiator, master and macros, as rows of titled panels; above
            them the modulation sources, whose matrix amounts the knobs show
            (tools/gui/modulation_focus.py)
  EFFECTS   the four effect slots, one shown at a time; per slot its type,
            its common controls and one page of controls per effect type,
            the page following the slot's type parameter
  MATRIX    the modulation matrix (internal parameters): a source per row, a
            destination per column, a bipolar amount per cell
  BROWSER   the preset browser: filters, search, results, tags, preset
            information, save and drop zone (tools/gui/browser_page.py);
            beside the results, the playlists, the open playlist and the
            live view that steps through it (tools/gui/playlist_views.py)
  MIDI      the MIDI controller assignments and their configurations
            (tools/gui/midi_macros.py, also the macro panel over the
            editor, opened from the macro row)

Every control is bound to a parameter of the product description
(resources/Kestrolyn One.xml, its <vst> section) by name, and its widget
follows the parameter's kind:

  continuous parameter   "softknob", a vector knob (ring track, accent arc)
  item list              "textslider" showing the item's text, or a
                         "combobox" for the lists picked by name
                         (control_cells.py)
  on/off switch          "ibutton" toggling the parameter

A parameter the engine writes (its display name tells: a current value, a
meter, a light, a gain reduction or a level) is shown by the same widget
with the mouse switched off ("intercept-mouse" 0): it shows, it never writes;
a meter or level is a bar meter. The envelope panels draw their envelope's
shape, the master panel holds the output meters and the voice lights
(control_cells.py).

The cells are component templates of the GUI file, so each control is one
line; the look of panels, captions, labels, knobs, fields, buttons and
switches is a predefined style (styles inherit from each other), named on
each element whose attributes it supplies. The effect slots and the macro
row are <for> loops over the slot or macro number; each effect type's page
is a file of its own (resources/gui_xml/effects/), built in place by an
XML-file component for each slot. Colours are the skin's colour constants
(the skin in force is the text constant "__SKIN__"). A recipe naming a parameter the
description lacks fails the run, and so does a parameter that a factory
preset sets or an effect slot has but no control is bound to.

The editor has the resolutions "100%", "150%" and "200%". The builder scales
the components by the resolution's percentage over the largest one's, so
every coordinate and size is written at 200 %: the recipes use 100 % units
and the writer doubles them.

Run with --check to compare with the committed files instead of writing them
(key images the recipes no longer make count as differences).
"""
import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

import browser_page
import playlist_views
import control_cells
import focus_order
import header_tools
import keyboard_keys
import midi_macros
import modulation_focus
import tutorial_views
import widget_editor

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "resources"
DESCRIPTION = RESOURCES / "Kestrolyn One.xml"
PRESETS = RESOURCES / "presets" / "Kestrolyn One" / "Factory"
OUTPUT = RESOURCES / "Kestrolyn One_gui.xml"
SKINS = RESOURCES / "gui_xml" / "skins"

SYNTAX_VERSION = "2"
# Percentage names of the resolutions; the last is the one written at scale 1.
RESOLUTIONS = ["100%", "150%", "200%"]
SIZE_PARAMETER = "GUI Size"
WRITE_SCALE = 2  # 200 % over 100 %

# The skins: name -> (display name, colour constants). Every colour of the
# editor is one of these names.
SKIN_COLOURS = {
    "default": ("Default", [
        ("BACKGROUND", "FF1E2126"),   # behind the panels
        ("PANEL", "FF2A2E35"),        # panels and header
        ("ACCENT", "FFF2A03D"),       # value arcs, active switches, rules
        ("TEXT", "FFE6E6E6"),         # titles and values
        ("TEXT_DIM", "FFA9AEB6"),     # control labels
        ("TRACK", "FF3A3F48"),        # knob ring track
        ("RECESS", "FF16181C"),       # fields and switch wells
        ("KNOB_CENTER", "FF3D434D"),
        ("KNOB_HOVER", "FF474E59"),
        ("DISPLAY", "FF6FB3D2"),      # engine-written values
        ("TAB", "FF23272D"),          # inactive tab
        ("SHADOW", "8C000000"),       # panels' drop shadows
        ("PANEL_LOW", "FF24282E"),    # the header's lower edge
        ("CLIP", "FFE5484D"),         # a level meter at full scale
        ("MODULATION", "FF5FD38A"),   # a source's amounts on the knobs, the sources moving a knob
        ("FOCUS", "E6F2F2F2"),        # the outline of the control the keyboard focuses
    ]),
}
DEFAULT_SKIN = "default"
FONT = "Inter-Regular.ttf"

# Geometry at 100 %, in pixels.
EDITOR_W = 1000
PAGE_H = 640         # below the header; the main page's rows spread over it
MARGIN = 8           # around and between panels
HEADER_H = header_tools.HEADER_H  # two rows: tools, then page tabs and status line
PANEL_TITLE_H = 22   # panel caption band
PANEL_PAD = 8        # inside a panel, below the caption and at the sides
CELL_W = 58          # one control with its label (main page)
CELL_H = 70
LABEL_H = 14
KNOB = 46            # knob square
FIELD_H = 20         # text slider and switch height
FX_CELL_W = 60       # effect pages: smaller knobs, two-line labels
FX_CELL_H = 62
FX_LABEL_H = 24
FX_KNOB = 36

class LoopRow(list):
    """A row of controls written as one cell in a <for> over the numbers:
    the parameter and label patterns hold "${variable}". As a list, the
    row's (parameter, label) pairs."""

    def __init__(self, variable, numbers, name, label):
        self.variable, self.numbers, self.name, self.label = variable, list(numbers), name, label
        key = "${%s}" % variable
        super().__init__((name.replace(key, str(n)), label.replace(key, str(n))) for n in self.numbers)


# Main page recipes: rows of panels; a panel is (title, rows of controls); a
# control is (parameter name, label). Panels of a row share the editor's
# width in proportion to their columns; the panels of a row have as many
# control rows.
MAIN_LAYOUT = [
    [
        ("OSCILLATOR", [
            [("KestrolynVCO_VolumeSaw", "Saw"), ("KestrolynVCO_VolumeSquare", "Pulse"),
             ("KestrolynVCO_PulseWidth", "Width"), ("KestrolynVCO_AmtEnvPW", "PW Env"),
             ("KestrolynVCO_VolumeSubOsc", "Sub"), ("KestrolynVCO_SubOscOctave", "Sub Oct")],
            [("KestrolynVCO_VolumeTriangle", "Triangle"), ("KestrolynVCO_VolumeNoise", "Noise"),
             ("KestrolynVCO_Metalizer", "Metalizer"), ("KestrolynVCO_UltrasawAmount", "Ultrasaw"),
             ("KestrolynVCO_UltrasawRate", "Ultra Rate"), ("KestrolynVCO_SubOscWave", "Sub Wave")],
        ]),
        ("FILTER", [
            [("Cutoff", "Cutoff"), ("KestrolynVCF_Resonance", "Resonance"),
             ("KestrolynVCF_BruteFactor", "Drive")],
            [("KestrolynVCF_AmtEnvCutoff", "Env Amt"), ("KestrolynVCF_AmtKbd", "Key Track"),
             ("KestrolynVCF_Mode", "Mode")],
        ]),
        ("LFO", [
            [("RateUnSynced", "Rate"), ("RateSynced", "Sync Rate"), ("LFORateType", "Sync"),
             ("Waveform", "Wave"), control_cells.LfoShapeCell("Waveform", "Shape")],
            [("AmtLfoPitch", "Pitch"), ("AmtLfoCutoff", "Cutoff"), ("AmtLfoPWMet", "Width"),
             ("AmtLfoAmp", "Amp")],
        ]),
    ],
    [
        ("FILTER ENVELOPE", [
            [("FilterEnvs_Attack", "Attack"), ("FilterEnvs_Decay", "Decay"),
             ("FilterEnvs_Sustain", "Sustain"), ("FilterEnvs_Release", "Release"),
             ("FilterEnvs_VelocityAmount", "Velocity"), control_cells.EnvelopeCell("FilterEnvs", "Shape")],
        ]),
        ("AMP ENVELOPE", [
            [("AmpEnvs_Attack", "Attack"), ("AmpEnvs_Decay", "Decay"),
             ("AmpEnvs_Sustain", "Sustain"), ("AmpEnvs_Release", "Release"),
             ("AmpEnvs_VelocityAmount", "Velocity"), ("EnvelopeLink", "Link"),
             control_cells.EnvelopeCell("AmpEnvs", "Shape")],
        ]),
    ],
    [
        ("UNISON", [
            [("UnisonOn", "Unison"), ("UnisonVoiceNb", "Voices")],
            [("Detune", "Detune"), ("UnisonLegato", "Legato")],
        ]),
        ("ARPEGGIATOR", [
            [("Arp_OffOn", "Arp"), ("Arp_Pattern", "Pattern"), ("Arp_RateSynced", "Rate"),
             ("Arp_RateUnSynced", "Free Rate"), ("Arp_Spread", "Octaves"), ("Arp_Hold", "Latch"),
             ("Arp_Mode", "Mode"), ("Arp_PitchScale", "Scale")],
            [("Arp_Gate", "Gate"), ("Arp_Swing", "Swing"), ("Arp_MelodicPattern", "Melodic"),
             ("Arp_RandomAmount", "Random"), ("Arp_VelocityAmount", "Velocity"),
             ("Arp_Transpose", "Transpose"), ("Arp_RepeatNote", "Repeat"), ("Arp_ScaleRootNote", "Root")],
        ]),
        ("VIBRATO", [
            [("KestrolynVibrato_RateUnSynced", "Rate"), ("VibratoAmount", "Amount")],
            [("KestrolynVibrato_Waveform", "Wave"), ("KestrolynVibrato_Mode", "Mode")],
        ]),
        ("MASTER", [
            [("Synth_Master_Volume", "Volume"), ("FineTune", "Tune"), control_cells.OutputMeterCell("Output")],
            [("BendRange", "Bend"), ("VintageAmount", "Vintage"), control_cells.VoiceLightsCell("Voices")],
        ]),
    ],
    [
        ("GLIDE & PLAY", [
            [("Glider_On", "Glide"), ("Glider_Time", "Time"), ("PlayMode", "Play Mode"),
             ("MonoPriority", "Priority")],
        ]),
        ("MACROS", [
            LoopRow("macro", range(1, 9), "__Macro${macro}", "Macro ${macro}"),
        ]),
        # Under MASTER's output meters.
        ("SCOPE", [
            [control_cells.ScopeCell("Output")],
        ]),
    ],
]
# Macro knobs are drawn from the knob image strip.
STRIP_KNOBS = {"__Macro%d" % n for n in range(1, 9)}

# Effect slots and the types of their "FX<n>_ModuleType" parameter, in its
# item order after "Off": (name part of the parameters, page title).
FX_SLOTS = [1, 2, 3, 4]
FX_TYPES = [
    ("Reverb", "REVERB"), ("Delay", "DELAY"), ("TapeEcho", "TAPE ECHO"),
    ("OctaverDelay", "OCTAVER DELAY"), ("Chorus", "CHORUS"), ("EnsembleChorus", "ENSEMBLE CHORUS"),
    ("Flanger", "FLANGER"), ("Phaser", "PHASER"), ("Compressor", "COMPRESSOR"),
    ("MultibandCompressor", "MULTIBAND COMPRESSOR"), ("BitCrusher", "BIT CRUSHER"),
    ("MultiModeFilter", "MULTIMODE FILTER"), ("ParamEq", "PARAMETRIC EQ"), ("StereoPan", "STEREO PAN"),
    ("Distortion", "DISTORTION"), ("JetFlangerLite", "JET FLANGER"), ("SuperUnison", "SUPER UNISON"),
]
# The slot's own controls, in the slot strip: (name after "FX<n>_", label).
FX_SLOT_CONTROLS = [
    ("Bypass", "Bypass"), ("Dry_Wet", "Dry/Wet"), ("Dry_Wet_Internal", "Mix Now"),
    ("RoutingMode", "Routing"), ("SendLevel", "Send"), ("CopyOnBypass", "Copy Byp"),
    ("CrossfadeOnBypass", "XFade Byp"), ("FadeOnModuleChange", "Fade Type"),
    ("TranceGate_RateType", "Gate Rate"),
]
# A slot parameter that holds no setting of any effect: no control.
FX_PLACEHOLDER = "_BypassUselessParam"
FX_GLOBAL_CONTROLS = [("FX_Enable", "Effects"), ("FX_Routing", "Routing"), ("FX_Bus1_Volume", "Bus 1"),
                      ("FX_Bus2_Volume", "Bus 2")]

# Modulation matrix: rows (each a source) and columns (each a destination).
MATRIX_ROWS = [1, 2]
MATRIX_COLUMNS = list(range(1, 9))

PAGES = [("PageMain", "MAIN"), ("PageEffects", "EFFECTS"), ("PageMatrix", "MATRIX"), ("PageBrowser", "BROWSER"),
         midi_macros.PAGE]
# The page tabs' icons, left of their captions: symbols of the icon font.
ICON_FONT = "fontawesome-webfont.ttf"
PAGE_ICONS = {"PageMain": "\uf1de", "PageEffects": "\uf0d0", "PageMatrix": "\uf00a",
              "PageBrowser": "\uf002", midi_macros.PAGE[0]: midi_macros.PAGE_ICON}  # sliders, wand, grid, magnifier, note
# The page tabs in the header: left edge of the first, pitch, width.

# Display names of engine-written parameters.
READ_ONLY = re.compile(r"\bCurrent\b|Meter|Clipping Light|Gain Reduction|Out (Input|Output) Level")


class Parameter:
    def __init__(self, element, internal=False):
        self.name = element.get("name")
        self.display = element.get("display_name") or self.name
        items = [item.get("text") for item in element.findall("item")]
        if items == ["Off", "On"]:
            self.kind = "switch"
        elif items and all(text is not None for text in items):
            self.kind = "items"
        else:
            self.kind = "continuous"
        self.items = items
        self.default = float(element.get("defaultvalnorm", "0"))
        self.read_only = bool(READ_ONLY.search(self.display))
        low, high = element.get("mapping-min"), element.get("mapping-max")
        self.bipolar = low is not None and high is not None and float(low) < 0 < float(high)
        # A semitone knob moves in whole semitones: its number of values.
        self.steps = None
        if element.get("unit") == "st" and element.get("mapping") == "linear" and low is not None \
                and float(low).is_integer() and float(high).is_integer():
            self.steps = int(float(high) - float(low)) + 1
        # The engine-written parameter that shows this one's current value.
        self.feedback = None
        self.internal = internal


def read_parameters():
    """Name -> Parameter of the description's <vst> parameters, in order,
    then of its <internal> and <internal_appended> ones (bound with the
    attribute "internal")."""
    root = ET.parse(DESCRIPTION).getroot()
    parameters = {param.get("name"): Parameter(param) for param in root.find("vst").findall("param")}
    for section in ("internal", "internal_appended"):
        for node in root.findall(section):
            for param in node.iter("param"):
                parameters.setdefault(param.get("name"), Parameter(param, internal=True))
    by_display = {p.display: p for p in parameters.values() if not p.internal}
    for current in parameters.values():
        if current.read_only and current.display.endswith(" (Current)") and not current.internal:
            shown = by_display.get(current.display[:-len(" (Current)")])
            if shown is not None and shown.kind == "continuous" and not shown.read_only:
                shown.feedback = current.name
    return parameters


def preset_parameter_names():
    """The names of the parameters that the factory presets set.

    A preset is a text archive; each parameter is written as the length of
    its name, the name and its value in exponent form.
    """
    names = set()
    number = re.compile(r"^-?\d\.\d+e[+-]\d+$")
    for path in PRESETS.rglob("*"):
        if not path.is_file():
            continue
        words = path.read_text(encoding="utf-8", errors="replace").split()
        for i in range(len(words) - 2):
            if words[i].isdigit() and len(words[i + 1]) == int(words[i]) and number.match(words[i + 2]):
                names.add(words[i + 1])
    return names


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


# A panel casts a soft shadow, shorter than the margin between panels.
PANEL_SHADOW = {"fx1": "drop-shadow", "fx1_drop_shadow_color": "SHADOW", "fx1_drop_shadow_radius": px(4),
                "fx1_drop_shadow_offset": "0,%s" % px(1)}


def panel(parent, title, caption, x, y, w, h):
    """A titled panel; its controls go below the caption band."""
    element = sub(parent, "label", title=title, x=px(x), y=px(y), w=px(w), h=px(h), bg_color="PANEL",
                  rounded_corners_size=px(6), **PANEL_SHADOW)
    if caption:
        sub(element, "label", title=title + "Title", x=px(PANEL_PAD), y="0", w=px(w - 2 * PANEL_PAD),
            h=px(PANEL_TITLE_H), text=caption, **text_attributes(12, "TEXT", "l"))
    return element


# --- Templates -------------------------------------------------------------

# The slide switches: a toggle switch button whose knob drawable moves to
# the right when on.
SWITCH_LOOK = {"type": "toggle-switch", "bg_color": "RECESS", "active_bg_color": "ACCENT",
               "rounded_corners_size": px(9), "switch_w": px(14), "switch_h": px(14), "switch_bg_color": "TEXT_DIM",
               "switch_active_bg_color": "TEXT", "switch_rounded_corners_size": px(7)}


class CellTemplates:
    """The control cells, made on first use: a label over the control bound
    to parameter p.

    Arguments: p (parameter), t (label), cx, cy (the cell's corner, written
    size), and for some options f or s below. A cell's id names its family
    ("main", "fx": smaller knobs and two-line labels), its widget ("knob",
    "stripknob", "items", "switch", "combo", "meter") and its options: "bi" (a bipolar knob,
    its arc from the top, its value held a moment at 0 while dragged
    through unless it moves in steps), "step" (a knob that moves in steps
    of its plain value: s values across its range), "fb" (a knob that also marks the current
    value of the engine-written parameter f), "ro" (an engine-written value:
    shown in the display colour, no mouse), "int" (an internal parameter of
    the product).
    """

    def __init__(self, templates, modulated=None):
        self.templates = templates
        self.made = set()
        # Knob name -> the modulation amount it shows ("mod": its argument m).
        self.modulated = modulated or {}

    def instance(self, parameter, family, name):
        """The cell's template name and its arguments for the parameter
        name (the parameter itself or, on an effect page, its slot form)."""
        widget = {"continuous": "knob", "items": "items", "switch": "switch"}[parameter.kind]
        if parameter.name in STRIP_KNOBS:
            widget = "stripknob"
        widget = control_cells.widget_of(parameter, widget)
        options = [family, widget]
        arguments = {"p": name}
        if widget == "knob" and parameter.steps:
            options.append("step")
            arguments["s"] = str(parameter.steps)
        if widget == "knob" and parameter.bipolar:
            options.append("bi")
        if widget == "knob" and name in self.modulated:
            options.append("mod")
            arguments["m"] = self.modulated[name]
        if widget == "knob" and parameter.feedback:
            options.append("fb")
            # On an effect page the names are the slot's form "FX${n}_...".
            arguments["f"] = parameter.feedback if name == parameter.name \
                else name.split("_", 1)[0] + "_" + parameter.feedback.split("_", 1)[1]
        if parameter.read_only:
            options.append("ro")
        if parameter.internal:
            options.append("int")
        template = "-".join(options)
        if template not in self.made:
            self.made.add(template)
            self.make(template, family, widget, set(options[2:]))
        return template, arguments

    def special(self, name):
        """The template of an envelope's shape ("main-envelope") or of the
        output meters ("main-outmeter"), made on first use."""
        if name not in self.made:
            self.made.add(name)
            if name == "main-envelope":
                control_cells.make_envelope_template(sub, px, text_attributes, self.templates, CELL_W, CELL_H,
                                                     LABEL_H, KNOB)
            elif name == "main-lfo":
                control_cells.make_lfo_shape_template(sub, px, text_attributes, self.templates, CELL_W, LABEL_H,
                                                      KNOB)
            elif name == "main-voices":
                control_cells.make_voice_lights_template(sub, px, text_attributes, self.templates, CELL_W, LABEL_H,
                                                         KNOB)
            elif name == "main-scope":
                control_cells.make_scope_template(sub, px, text_attributes, self.templates, LABEL_H)
            else:
                control_cells.make_output_meter_template(sub, px, text_attributes, self.templates, CELL_W, LABEL_H,
                                                         KNOB)
        return name

    def make(self, name, family, widget, options):
        cell_w, label_h, label_size, knob = (CELL_W, LABEL_H, 11, KNOB) if family == "main" else \
            (FX_CELL_W, FX_LABEL_H, 10, FX_KNOB)
        read_only = "ro" in options
        element = sub(self.templates, "template", id=name)
        for attribute in ("p", "t") + (("f",) if "fb" in options else ()) + (("m",) if "mod" in options else ()):
            sub(element, "attribute", type="string", name=attribute)
        for attribute in ("cx", "cy") + (("s",) if "step" in options else ()):
            sub(element, "attribute", type="double", name=attribute)
        label = sub(element, "label", title="L_${p}", x="cx", y="cy", w=px(cell_w), h=px(label_h), text="${t}",
                    **text_attributes(label_size, "TEXT_DIM"))
        if label_h > LABEL_H:
            label.set("text-fitted", "1")
            label.set("text-fitted-max-lines", "2")
            label.set("text-fitted-max-amount", "0.92")  # wrap rather than squeeze
        else:
            label.set("text-auto-reduce-fontsize", "1")
        field_y = label_h + 2 + (knob - FIELD_H) // 2
        bound = {"title": "${p}", "param": "${p}"}
        if widget == "knob":
            control = sub(element, "softknob", x="cx+%s" % px((cell_w - knob) / 2), y="cy+%s" % px(label_h + 2),
                          w=px(knob), h=px(knob), fg_color="DISPLAY" if read_only else "ACCENT", bg_color="TRACK",
                          ring_outline_thickness="0", ring_thickness="0.22", center_size="0.62",
                          center_color="KNOB_CENTER", center_hover_color="KNOB_HOVER", center_value_color="TEXT",
                          value_marker_width="0.02", **bound, **VALUE_BUBBLE)
            # A stepped knob lands on 0 by its steps: no magnet.
            knob_features(control, "bi" in options, "fb" in options, not read_only and "step" not in options)
            if "step" in options:
                control.set("type", "discretized")
                control.set("steps", "s")
            if "mod" in options:
                modulated(control)
        elif widget == "stripknob":
            control = sub(element, "imageslider", x="cx+%s" % px((cell_w - 48) / 2), y="cy+%s" % px(label_h + 2),
                          w=px(48), h=px(48), image="images/__SIZE__/knob_64.astr", image_nb="64", **bound,
                          **VALUE_BUBBLE)
        elif widget == "combo":
            control = control_cells.combo(sub, px, text_attributes, element, "cx+%s" % px(1), "cy+%s" % px(field_y),
                                          cell_w - 2, FIELD_H, 10, bound)
        elif widget == "meter":
            control = control_cells.meter(sub, px, element, "cx+%s" % px((cell_w - control_cells.METER_W) / 2),
                                          "cy+%s" % px(label_h + 2), control_cells.METER_W, knob, bound)
        elif widget == "items":
            control = sub(element, "textslider", x="cx+%s" % px(1), y="cy+%s" % px(field_y), w=px(cell_w - 2),
                          h=px(FIELD_H), bg_color="RECESS", rounded_corners_size=px(4), text_auto_reduce_fontsize="1",
                          **text_attributes(10, "DISPLAY" if read_only else "TEXT"), **bound)
        elif read_only:
            control = sub(element, "ibutton", x="cx+%s" % px((cell_w - 40) / 2), y="cy+%s" % px(field_y + 1),
                          w=px(40), h=px(18), bg_color="RECESS", active_bg_color="DISPLAY",
                          rounded_corners_size=px(9), **bound)
        else:
            # A slide switch: its knob left when off, right when on.
            control = sub(element, "ibutton", x="cx+%s" % px((cell_w - 40) / 2), y="cy+%s" % px(field_y + 1),
                          w=px(40), h=px(18), **SWITCH_LOOK, **bound)
        if read_only:
            control.set("intercept-mouse", "0")
        if "int" in options:
            control.set("internal", "1")


# A hovered or dragged knob shows its value in the message manager's bubble
# beside its label, as well as in the status line.
VALUE_BUBBLE = {"param_tooltip_popup": "1", "tooltip_container": "L_${p}"}


def knob_features(knob, bipolar, feedback, editable=True):
    """The knob's feature set: a bipolar knob that the musician turns holds
    its value at 0 for a stretch of the drag (and the wheel steps onto 0); a
    knob with feedback marks the engine's current value (its parameter f) in
    the display colour."""
    if bipolar:
        knob.set("bipolar", "1")
    if bipolar and editable:
        knob.set("type", "magneticfeedback" if feedback else "magnetic")
        # The magnet takes a tenth of the drag; the whole drag stays one knob turn.
        knob.set("normalize-drag", "1")
        sub(knob, "magnet-values", mapped_values="0", dead_zone_size="0.1")
    elif feedback:
        knob.set("type", "feedback")
    if feedback:
        knob.set("feedback-color", "DISPLAY")
        sub(knob, "multiple_params", param="${f}", title="feedback")


# The modulated knobs' feature sets, by the set they have without modulation.
MODULATED_TYPES = {None: "modulation", "feedback": "modulation", "magnetic": "magneticmodulation",
                   "magneticfeedback": "magneticmodulation", "discretized": "modulationdiscretized"}


def modulated(knob):
    """The knob shows the span of its amount m while the modulation manager
    shows a source on it; the amount is derived, so every drag moves the
    knob's own value."""
    knob.set("type", MODULATED_TYPES[knob.get("type")])
    knob.set("mod-amount-click", "any")
    knob.set("mod-base-click", "any")
    knob.set("mod-color", "MODULATION")
    # Each source's sum rests at its own range's 0 (unipolar or bipolar).
    knob.set("mod-neutral-from-range", "1")
    sub(knob, "multiple_params", param="${m}", title="mod-amount")


def add_cell(parent, cells, parameters, bound, name, label, x, y, family="main"):
    """One cell of parameter name at (x, y), in 100 % units."""
    if name not in parameters:
        raise SystemExit("parameter %s is not in the description" % name)
    bound.add(name)
    template, arguments = cells.instance(parameters[name], family, name)
    sub(parent, "template:" + template, **arguments, t=label, cx=px(x), cy=px(y))


def add_wide_cell(parent, cells, parameters, bound, control, x, y, w=None, h=None):
    """An envelope's shape or the output meters at (x, y), in 100 % units; a
    stretching cell (the scope) fills the box w x h."""
    for name in control.names():
        if name not in parameters:
            raise SystemExit("parameter %s is not in the description" % name)
        bound.add(name)
    if isinstance(control, control_cells.EnvelopeCell):
        template, arguments = cells.special("main-envelope"), {"e": control.prefix, "f": control.feedback()}
    elif isinstance(control, control_cells.VoiceLightsCell):
        template, arguments = cells.special("main-voices"), {}
    elif isinstance(control, control_cells.ScopeCell):
        control_cells.scope_view_size(w, h, LABEL_H)
        template, arguments = cells.special("main-scope"), {"cw": px(w), "ch": px(h)}
    elif isinstance(control, control_cells.LfoShapeCell):
        template, arguments = cells.special("main-lfo"), {"p": control.parameter}
    else:
        template, arguments = cells.special("main-outmeter"), {}
    sub(parent, "template:" + template, **arguments, t=control.label, cx=px(x), cy=px(y))


# --- Pages -----------------------------------------------------------------

def is_stretching(grid):
    """The panel's grid is one cell that fills the panel."""
    stretch = [getattr(control, "stretch", False) for controls in grid for control in controls]
    assert not any(stretch) or stretch == [True], "a stretching cell is alone in its panel"
    return any(stretch)


def build_main_page(page, cells, parameters, bound, width):
    top = MARGIN + modulation_focus.STRIP_H + MARGIN  # the modulation sources' row above the panels
    fixed = top + sum(PANEL_TITLE_H + PANEL_PAD + MARGIN for row in MAIN_LAYOUT)
    control_rows = sum(len(row[0][1]) for row in MAIN_LAYOUT)
    pitch = (PAGE_H - fixed) // control_rows
    if pitch < CELL_H:
        raise SystemExit("the main page is higher than the editor")
    y = top
    for row in MAIN_LAYOUT:
        columns = sum(control_cells.span_of(p[1][0]) for p in row)
        spare = width - MARGIN * (len(row) + 1) - sum(2 * PANEL_PAD + control_cells.span_of(p[1][0]) * CELL_W
                                                      for p in row)
        if spare < 0:
            raise SystemExit("the main page's row %s is wider than the editor" % row[0][0])
        height = PANEL_TITLE_H + len(row[0][1]) * pitch + PANEL_PAD
        for other in row[1:]:
            assert len(other[1]) == len(row[0][1]), "the panels of a row have as many control rows"
        # A panel whose one cell stretches takes the row's whole spare width.
        stretching = [index for index, (_, grid) in enumerate(row) if is_stretching(grid)]
        assert len(stretching) <= 1, "one stretching panel per row"
        x = MARGIN
        given = 0
        for index, (title, grid) in enumerate(row):
            cols = control_cells.span_of(grid[0])
            stretches = bool(stretching) and index == stretching[0]
            if stretching:
                extra = spare if stretches else 0
            else:
                extra = spare - given if index == len(row) - 1 else spare * cols // columns
            given += extra
            panel_w = 2 * PANEL_PAD + cols * CELL_W + extra
            key = title.title().replace(" ", "").replace("&", "And")
            element = panel(page, "Panel" + key, title, x, y, panel_w, height)
            # Whole pixels: the cells of a grid share the panel's width, the rest centres them.
            cell_w = (panel_w - 2 * PANEL_PAD) // cols
            left = PANEL_PAD + (panel_w - 2 * PANEL_PAD - cols * cell_w) // 2 + (cell_w - CELL_W) // 2
            for r, controls in enumerate(grid):
                cell_y = PANEL_TITLE_H + r * pitch + (pitch - CELL_H) // 2
                if stretches:
                    add_wide_cell(element, cells, parameters, bound, controls[0], PANEL_PAD, cell_y,
                                  panel_w - 2 * PANEL_PAD, height - PANEL_PAD - cell_y)
                    continue
                if isinstance(controls, LoopRow):
                    v = controls.variable
                    add_loop_cell(loop(element, v, controls.numbers), cells, parameters, bound, controls.name,
                                  controls.label, "%s+(%s-%d)*%s" % (px(left), v, controls.numbers[0], px(cell_w)),
                                  cell_y, "main", v, controls.numbers)
                    continue
                c = 0
                for control in controls:
                    if isinstance(control, tuple):
                        add_cell(element, cells, parameters, bound, control[0], control[1], left + c * cell_w, cell_y)
                    else:
                        add_wide_cell(element, cells, parameters, bound, control, left + c * cell_w, cell_y)
                    c += control_cells.span_of([control])
            x += panel_w + MARGIN
        y += height + MARGIN
    return y


def fx_label(parameter, slot, type_title):
    """The control's label: its display name without the slot and type."""
    text = parameter.display
    prefix = "FX %d " % slot
    if text.startswith(prefix):
        text = text[len(prefix):]
    words = [type_title.title(), type_title.title().replace(" ", ""), "Multi Mode Filter", "Parametric EQ",
             "Jet Flanger Lite", "Param Eq"]
    # The longest first: "Jet Flanger Lite" before the type's own "Jet Flanger".
    for word in sorted(words, key=len, reverse=True):
        if text.lower().startswith(word.lower() + " "):
            text = text[len(word) + 1:]
            break
    text = text.replace("(Current)", "Now")
    for word, short in LABEL_WORDS:
        text = re.sub(r"\b%s\b" % re.escape(word), short, text)
    return text.strip()


# Shorter words for the effect pages' labels.
LABEL_WORDS = [("Out Input Level", "In"), ("Out Output Level", "Out"),  # a band's output meters: "Low In L"
               ("LPBand With", "LP Width"), ("HPBand With", "HP Width"), ("Frequency", "Freq"), ("Feedback", "Fdbk"), ("Threshold", "Thresh"), ("Follower", "Fol."),
               ("Envelope", "Env"), ("Compensated", "Comp."), ("Compensation", "Comp."), ("Crossover", "X-Over"),
               ("Release", "Rel"), ("Attack", "Att"), ("Output", "Out"), ("Input", "In"), ("Stereo", "St."),
               ("Synced", "Sync"), ("Amount", "Amt"), ("Multi Distortion", "Multi"), ("Overdrive", "OD"),
               ("Waveshaper", "Shaper"), ("Wavefolder", "Folder"), ("Octaver Delay", ""), ("Delay Line", "Line"),
               ("High-Pass", "HP"), ("Low-Pass", "LP"), ("Configuration", "Conf"), ("Connected", "On"),
               ("Module Change", "Type Chg"), ("Crossfade", "XFade"), ("Upsampling", "Upsmp"),
               ("Anti-Aliasing", "Anti-Alias"), ("Gain Staging", "Staging"), ("Mode Change", "Mode Chg"),
               ("Compute Gain", "Calc. Gain"), ("Song Position Hard Follow", "Song Pos Follow"),
               ("Current Value", "Value"), ("Current Phase", "Phase"), ("Sn HStereo", "S&H St."),
               ("Level Measure", "Level"), ("FMAudio Rate", "FM Audio Rate"), ("Waveform Now", "Wave Now")]


def sub_module(parameter, type_name):
    """The order of a parameter's group on its page: the type's own
    parameters first, then those of each inner module ("CompressorLow_...",
    "LFO_..."), in the order the parameters of the inner modules appear."""
    rest = parameter.name.split("_", 1)[1][len(type_name) + 1:]
    parts = rest.split("_")
    return parts[0] if len(parts) > 1 else ""


def grid_places(controls, type_name, columns, rows):
    """(column, row) of each control: a group that does not fit in the rest
    of a row starts the next one when the page has room for that; otherwise
    the controls simply follow each other."""
    sizes = {}
    for parameter in controls:
        key = sub_module(parameter, type_name)
        sizes[key] = sizes.get(key, 0) + 1
    places, column, row, group = [], 0, 0, None
    for parameter in controls:
        key = sub_module(parameter, type_name)
        # A new group starts a row unless it fits in what is left of this one.
        if group is not None and key != group and column and column + sizes[key] > columns:
            column, row = 0, row + 1
        group = key
        places.append((column, row))
        column += 1
        if column == columns:
            column, row = 0, row + 1
    if places and max(r for _, r in places) < rows:
        return places
    return [(i % columns, i // columns) for i in range(len(controls))]


def fx_type_parameters(parameters, slot, type_name):
    prefix = "FX%d_%s_" % (slot, type_name)
    return [p for name, p in parameters.items() if name.startswith(prefix)]


# The folder, under the resources, of the effect types' page files.
FX_PAGES = "gui_xml/effects"

# The screen atop an effect type's page, drawn from its parameters and
# dragged to edit them: type -> (tag, [(role title, parameter after
# "FX<slot>_")]). A role may take the same parameter as another.
FX_SCREENS = {
    "Reverb": ("reverbscreen", [("Size", "Reverb_E_Size"), ("DecayView", "Reverb_Decay"),
                                ("DecayControl", "Reverb_Decay"), ("Damping", "Reverb_Damping")]),
    "Delay": ("delayscreen", [("TimeView", "Delay_DelayTimeMs"), ("TimeControl", "Delay_DelayTimeMs"),
                              ("TimeSyncView", "Delay_DelayTimeSynced"), ("TimeSyncControl", "Delay_DelayTimeSynced"),
                              ("Sync", "Delay_MidiSync"), ("FeedbackView", "Delay_Feedback"),
                              ("FeedbackControl", "Delay_Feedback"), ("LPFreq", "Delay_LPFreq"),
                              ("StereoSpread", "Delay_StereoWidth"), ("StereoWidth", "Delay_StereoWidthPP"),
                              ("Pingpong", "Delay_StereoMode")]),
    "TapeEcho": ("delayscreen", [("TimeView", "TapeEcho_DelayTime"), ("TimeControl", "TapeEcho_DelayTime"),
                                 ("TimeSyncView", "TapeEcho_DelayTimeSynced"),
                                 ("TimeSyncControl", "TapeEcho_DelayTimeSynced"),
                                 ("FeedbackView", "TapeEcho_Intensity"), ("FeedbackControl", "TapeEcho_Intensity"),
                                 ("LPFreq", "TapeEcho_LPFreq"), ("StereoSpread", "TapeEcho_StereoWidth"),
                                 ("StereoWidth", "TapeEcho_StereoWidthPP"), ("Pingpong", "TapeEcho_DelayType")]),
    "OctaverDelay": ("pitchshiftdelayscreen", [
        ("TimeView", "OctaverDelay_DelayTimeMs"), ("TimeControl", "OctaverDelay_DelayTimeMs"),
        ("TimeSyncView", "OctaverDelay_DelayTimeSynced"), ("TimeSyncControl", "OctaverDelay_DelayTimeSynced"),
        ("Sync", "OctaverDelay_MidiSync"), ("Feedback", "OctaverDelay_Feedback"),
        ("PitchShift", "OctaverDelay_PitchShift"), ("PitchShiftControl", "OctaverDelay_PitchShift"),
        ("Offset", "OctaverDelay_DelayOffset")]),
    "Chorus": ("ensemblechorusscreen", [("RateHzView", "Chorus_Freq"), ("RateHzControl", "Chorus_Freq"),
                                        ("RateSyncedView", "Chorus_RateSynced"),
                                        ("RateSyncedControl", "Chorus_RateSynced"), ("Sync", "Chorus_MidiSync"),
                                        ("DepthView", "Chorus_Depth"), ("DepthControl", "Chorus_Depth")]),
    "EnsembleChorus": ("ensemblechorusscreen", [
        ("RateHzView", "EnsembleChorus_RateHz"), ("RateHzControl", "EnsembleChorus_RateHz"),
        ("RateSyncedView", "EnsembleChorus_RateSync"), ("RateSyncedControl", "EnsembleChorus_RateSync"),
        ("Sync", "EnsembleChorus_MidiSync"), ("DepthView", "EnsembleChorus_DepthMs"),
        ("DepthControl", "EnsembleChorus_DepthMs")]),
    "Flanger": ("flangerscreen", [("DelayView", "Flanger_MinDelay"), ("DelayControl", "Flanger_MinDelay"),
                                  ("FeedbackView", "Flanger_Chorus_Feedback"),
                                  ("FeedbackControl", "Flanger_Chorus_Feedback")]),
    "JetFlangerLite": ("flangerscreen", [("DelayView", "JetFlangerLite_ManualRange"),
                                         ("DelayControl", "JetFlangerLite_ManualRange"),
                                         ("FeedbackView", "JetFlangerLite_Regen"),
                                         ("FeedbackControl", "JetFlangerLite_Regen")]),
    "SuperUnison": ("unison-screen", [("VoicesView", "SuperUnison_Voices"), ("VoicesControl", "SuperUnison_Voices"),
                                      ("DetuneView", "SuperUnison_Detune"), ("DetuneControl", "SuperUnison_Detune"),
                                      ("BlendView", "SuperUnison_Wet")]),
    "Compressor": ("compressorscreen", [("ThresholdView", "Compressor_Threshold"),
                                        ("ThresholdControl", "Compressor_Threshold"),
                                        ("RatioView", "Compressor_Ratio"), ("RatioControl", "Compressor_Ratio"),
                                        ("MakeUp", "Compressor_Makeup")]),
    # The low band's scales serve all three bands.
    "MultibandCompressor": ("multibandcompscreen", [
        ("%s-%s-%s" % (band, side, kind), "MultibandCompressor_Compressor%s_%s%s" % (part, name, edge))
        for band, part in (("low", "Low"), ("mid", "Mid"), ("high", "High"))
        for side, edge in (("below", "Below"), ("above", "Above"))
        for kind, name in (("thresh", "Threshold"), ("ratio", "Ratio"))] + [
        ("low-onoff", "MultibandCompressor_LowOnOff"), ("high-onoff", "MultibandCompressor_HighOnOff"),
        ("mode", "MultibandCompressor_Mode")]),
    "BitCrusher": ("bitcrusherscreen", [("BitDepthView", "BitCrusher_Bitdepth"),
                                        ("BitDepthControl", "BitCrusher_Bitdepth"),
                                        ("DownSampleView", "BitCrusher_Downsample"),
                                        ("DownSampleControl", "BitCrusher_Downsample")]),
    "StereoPan": ("stereopanscreen", [("View", "StereoPan_Pan"), ("Control", "StereoPan_Pan")]),
    "Distortion": ("multidistscreen", [("View", "Distortion_Drive"), ("Control", "Distortion_Drive"),
                                       ("DistoType", "Distortion_MultiDist_DistType")]),
    # A vertical drag steps the poles.
    "Phaser": ("filterscreen_phaser", [("Cutoff", "Phaser_Freq"), ("Cutoff_Cont", "Phaser_Freq"),
                                       ("Order", "Phaser_NPoles"), ("Resonance", "Phaser_Feedback")]),
    # "Mode"'s first items are the screen's families in its order: low-pass,
    # high-pass, band-pass; the comb items show the comb screen instead.
    "MultiModeFilter": ("filterscreen_multimode", [
        ("Family", "MultiModeFilter_Mode"), ("Slope", "MultiModeFilter_Slope"),
        ("Cutoff", "MultiModeFilter_Freq"), ("Cutoff_Cont", "MultiModeFilter_Freq"),
        ("Resonance", "MultiModeFilter_Q"), ("Resonance_Cont", "MultiModeFilter_Q")]),
}
# Equaliser displays ("multibandeq"): type -> (parameter part of the bands'
# parameters, band count). Band i follows its mode parameter: each item is
# drawn as its type here, the other modes as no curve.
FX_EQ_SCREENS = {"ParamEq": ("ParamEq", 5)}
FX_EQ_BAND_TYPES = {"Low Shelf": "LowShelf", "Bell": "Peak", "High Shelf": "HiShelf"}
# Types whose screen follows an items parameter: type -> (parameter after
# "FX<slot>_", the screen of each item: None for the type's own screen, else
# (title part, tag, attributes, roles, converters) of one shown in its
# place). A converter (slot, parameter after "FX<slot>_", {item: value})
# sends the screen's slot the value of the parameter's item, 0 for items it
# does not name.
FX_ALTERNATE_SCREENS = {
    # The comb items draw the comb, whose gain is Q's normalized value; the
    # feed-forward item is the comb's feed-forward form (its index 1).
    "MultiModeFilter": ("MultiModeFilter_Mode", [None, None, None, "comb", "comb"], {
        "comb": ("Comb", "filterscreen_comb", {"with_q": "true"}, [
            ("Freq", "MultiModeFilter_CombFreq"), ("Freq_Cont", "MultiModeFilter_CombFreq"),
            ("Gain", "MultiModeFilter_Q"), ("Gain_Cont", "MultiModeFilter_Q")],
            [("SetFeedFwd", "MultiModeFilter_Mode", {"Feed-Forward Comb": 1})])}),
}
FX_SCREEN_W = 300
FX_SCREEN_H = 80
FX_SCREEN_GAP = 4   # between the screen and the controls below it
# Attributes a screen's tag needs besides its colours: the guides of the
# compressor screen (its border colour) and of the equaliser display.
FX_SCREEN_ATTRIBUTES = {"multibandcompscreen": {"border_color": "TRACK"},
                        "multibandeq": {"grid_color": "TRACK"}}
# Types whose page has no room for a screen above the controls: the screen
# takes that many (columns, rows) of cells at the right of the first rows.
FX_SCREEN_IN_GRID = {"MultibandCompressor": (5, 1)}


def add_screen_roles(screen, parameters, roles):
    for title, tail in roles:
        if "FX1_" + tail not in parameters:
            raise SystemExit("parameter FX1_%s is not in the description" % tail)
        sub(screen, "multiple_params", title=title, param="FX${%s}_%s" % (SLOT, tail))


def add_eq_bands(screen, parameters, type_name):
    part, count = FX_EQ_SCREENS[type_name]
    add_screen_roles(screen, parameters, [("Scale", "%s_Scale" % part)])
    for i in range(1, count + 1):
        mode = parameters.get("FX1_%s_Mode%d" % (part, i))
        if mode is None or not mode.items:
            raise SystemExit("parameter FX1_%s_Mode%d has no items" % (part, i))
        band = sub(screen, "band", mode_types=",".join(FX_EQ_BAND_TYPES.get(item, "None") for item in mode.items))
        item = mode.items[round(mode.default * (len(mode.items) - 1))]
        if item in FX_EQ_BAND_TYPES:
            band.set("type", FX_EQ_BAND_TYPES[item])
        add_screen_roles(band, parameters, [("Freq", "%s_Cutoff%d" % (part, i)), ("Gain", "%s_Gain%d" % (part, i)),
                                            ("Q", "%s_Q%d" % (part, i)), ("Active", "%s_On%d" % (part, i)),
                                            ("Mode", "%s_Mode%d" % (part, i))])


def add_fx_screen(root, element, parameters, type_name, x, y, w=FX_SCREEN_W, h=FX_SCREEN_H):
    """The type's screen "FX<slot>_<type>Screen" at (x, y) of its page, and
    in its place those of FX_ALTERNATE_SCREENS, one shown at a time."""
    tag, roles = FX_SCREENS[type_name] if type_name in FX_SCREENS else ("multibandeq", [])
    n = "${%s}" % SLOT
    # The screen paints no area of its own: its bg colour draws the guides,
    # its fg colour the curve, over the recess behind it.
    back = sub(element, "label", title="FX%s_%sScreenBack" % (n, type_name), x=px(x), y=px(y),
               w=px(w), h=px(h), bg_color="RECESS", rounded_corners_size=px(4))
    screen = sub(back, tag, title="FX%s_%sScreen" % (n, type_name), x="0", y="0", w=px(w),
                 h=px(h), bg_color="TAB", fg_color="ACCENT", **FX_SCREEN_ATTRIBUTES.get(tag, {}))
    add_screen_roles(screen, parameters, roles)
    if type_name in FX_EQ_SCREENS:
        add_eq_bands(screen, parameters, type_name)
    if type_name not in FX_ALTERNATE_SCREENS:
        return
    tail, per_item, others = FX_ALTERNATE_SCREENS[type_name]
    if "FX1_" + tail not in parameters or len(parameters["FX1_" + tail].items) != len(per_item):
        raise SystemExit("parameter FX1_%s does not have %d items" % (tail, len(per_item)))
    titles = {None: screen.get("title")}
    actions = sub(root, "actions")
    converters = []
    for key, (part, other_tag, attributes, other_roles, other_converters) in others.items():
        other = sub(back, other_tag, title="FX%s_%s%sScreen" % (n, type_name, part), x="0", y="0",
                    w=px(FX_SCREEN_W), h=px(FX_SCREEN_H), bg_color="TAB", fg_color="ACCENT", **attributes)
        add_screen_roles(other, parameters, other_roles)
        titles[key] = other.get("title")
        converters += [(other.get("title"), part) + converter for converter in other_converters]
    group = sub(actions, "tabbed_group", title="FX%s_%sScreens" % (n, type_name))
    for key in per_item:
        sub(group, "controller", component=titles[key])
    sub(group, "default", param="FX%s_%s" % (n, tail))
    for screen_title, part, slot, converter_tail, values in converters:
        if "FX1_" + converter_tail not in parameters:
            raise SystemExit("parameter FX1_%s is not in the description" % converter_tail)
        items = parameters["FX1_" + converter_tail].items
        if not set(values) <= set(items):
            raise SystemExit("parameter FX1_%s has no item %s" % (converter_tail, sorted(set(values) - set(items))))
        converter = sub(actions, "discrete_param_converter", title="FX%s_%s%s%s" % (n, type_name, part, slot),
                        type="int", param="FX%s_%s" % (n, converter_tail), dest=screen_title, slot=slot)
        for item in items:
            sub(converter, "child", int=str(values.get(item, 0)))


def build_fx_pages(cells, parameters, bound, page_w, page_h):
    """The file of each effect type's page: its controls for the slot
    "${slot}", built in place by an XML-file component per slot. File name
    under the resources -> its root element."""
    columns = (page_w - 2 * PANEL_PAD) // FX_CELL_W
    left = PANEL_PAD + (page_w - 2 * PANEL_PAD - columns * FX_CELL_W) // 2
    n = "${%s}" % SLOT
    files = {}
    for type_name, type_title in FX_TYPES:
        root = ET.Element("rootnode", syntax_version=SYNTAX_VERSION)
        element = sub(root, "components", x="0", y="0", w=px(page_w), h=px(page_h))
        files["%s/%s.xml" % (FX_PAGES, type_name)] = root
        sub(element, "label", title="FX%s_%sTitle" % (n, type_name), x=px(PANEL_PAD), y="0",
            w=px(page_w - 2 * PANEL_PAD), h=px(PANEL_TITLE_H), text=type_title,
            **text_attributes(12, "TEXT", "l"))
        top = PANEL_TITLE_H
        reserved = set()
        if type_name in FX_SCREEN_IN_GRID:
            wide, high = FX_SCREEN_IN_GRID[type_name]
            reserved = {(c, r) for c in range(columns - wide, columns) for r in range(high)}
            add_fx_screen(root, element, parameters, type_name, left + (columns - wide) * FX_CELL_W, top,
                          wide * FX_CELL_W, high * FX_CELL_H - FX_SCREEN_GAP)
        elif type_name in FX_SCREENS or type_name in FX_EQ_SCREENS:
            add_fx_screen(root, element, parameters, type_name, left, top)
            top += FX_SCREEN_H + FX_SCREEN_GAP
        rows = (page_h - top - PANEL_PAD) // FX_CELL_H
        controls = fx_type_parameters(parameters, 1, type_name)
        groups = [""]
        for parameter in controls:
            if sub_module(parameter, type_name) not in groups:
                groups.append(sub_module(parameter, type_name))
        controls.sort(key=lambda p: groups.index(sub_module(p, type_name)))
        if len(controls) > columns * rows - len(reserved):
            raise SystemExit("the %s page holds %d controls, room for %d" % (type_name, len(controls),
                                                                         columns * rows - len(reserved)))
        if reserved:
            places = [(c, r) for r in range(rows) for c in range(columns) if (c, r) not in reserved]
        else:
            places = grid_places(controls, type_name, columns, rows)
        for parameter, (column, row) in zip(controls, places):
            tail = parameter.name[len("FX1_"):]
            x = left + column * FX_CELL_W
            y = top + row * FX_CELL_H
            for slot in FX_SLOTS:
                bound.add("FX%d_%s" % (slot, tail))
            template, arguments = cells.instance(parameter, "fx", "FX%s_%s" % (n, tail))
            sub(element, "template:" + template, **arguments, t=fx_label(parameter, 1, type_title), cx=px(x),
                cy=px(y))
    return files


def loop(parent, variable, values):
    """A <for> over consecutive numbers: its children are written once with
    "${variable}" in texts and the number variable in expressions."""
    assert values == list(range(values[0], values[-1] + 1))
    return sub(parent, "for", src=variable, **{"from": str(values[0]), "to": str(values[-1])})


def add_loop_cell(parent, cells, parameters, bound, pattern, label, x, y, family, variable, values):
    """One cell per value of the loop variable around it: parameter and label
    patterns hold "${variable}"; x is an expression of the variable, in
    written size."""
    made = set()
    for value in values:
        name = pattern.replace("${%s}" % variable, str(value))
        if name not in parameters:
            raise SystemExit("parameter %s is not in the description" % name)
        bound.add(name)
        template, arguments = cells.instance(parameters[name], family, pattern)
        made.add((template, tuple(arguments.items())))
    assert len(made) == 1, "the cells of a loop are alike"
    sub(parent, "template:" + template, **arguments, t=label, cx=x, cy=px(y))


SLOT = "slot"  # the loop variable over the effect slots


def build_effects_page(page, cells, parameters, bound, width, height, actions):
    strip_h = PANEL_TITLE_H + FX_CELL_H + PANEL_PAD
    # The page's own strip: slot tabs and the controls of all slots.
    top = panel(page, "FXGlobal", "EFFECTS", MARGIN, MARGIN, width - 2 * MARGIN, strip_h)
    sub(loop(top, SLOT, FX_SLOTS), "ibutton", title="FXSlotTab${%s}" % SLOT,
        x="%s+(%s-1)*%s" % (px(PANEL_PAD), SLOT, px(76)), y=px(PANEL_TITLE_H + 16), w=px(70), h=px(26),
        text="FX ${%s}" % SLOT, bg_color="TAB", active_bg_color="ACCENT", rounded_corners_size=px(4),
        active_text_color="RECESS", **text_attributes(12, "TEXT"))
    x = PANEL_PAD + len(FX_SLOTS) * 76 + 24
    for name, label in FX_GLOBAL_CONTROLS:
        add_cell(top, cells, parameters, bound, name, label, x, PANEL_TITLE_H, "fx")
        x += FX_CELL_W
    slot_y = MARGIN + strip_h + MARGIN
    slot_h = height - slot_y - MARGIN
    slot_page = sub(loop(page, SLOT, FX_SLOTS), "label", title="FXSlot${%s}" % SLOT, x=px(MARGIN), y=px(slot_y),
                    w=px(width - 2 * MARGIN), h=px(slot_h))
    build_slot(slot_page, cells, parameters, bound, width - 2 * MARGIN, slot_h, actions)
    group = sub(actions, "tabbed_group", title="FXSlotTabs")
    sub(loop(group, SLOT, FX_SLOTS), "controller", control="FXSlotTab${%s}" % SLOT, component="FXSlot${%s}" % SLOT)
    sub(group, "default", idx="0")


def build_slot(slot_page, cells, parameters, bound, width, height, actions):
    """The page of the effect slot "${slot}" (inside the loop over the slots)."""
    n = "${%s}" % SLOT
    strip_h = PANEL_TITLE_H + FX_CELL_H + PANEL_PAD
    strip = panel(slot_page, "FXSlotStrip" + n, "FX " + n, 0, 0, width, strip_h)
    type_name = "FX%s_ModuleType" % n
    bound.update("FX%d_ModuleType" % slot for slot in FX_SLOTS)
    sub(strip, "label", title="L_" + type_name, x=px(PANEL_PAD), y=px(PANEL_TITLE_H), w=px(160),
        h=px(FX_LABEL_H), text="Type", **text_attributes(10, "TEXT_DIM", "l"))
    type_field = control_cells.combo(sub, px, text_attributes, strip, px(PANEL_PAD), px(PANEL_TITLE_H + FX_LABEL_H + 4),
                                     160, 26, 12, {"title": type_name, "param": type_name})
    type_field.set("text-color", "ACCENT")
    x = PANEL_PAD + 180
    for tail, label in FX_SLOT_CONTROLS:
        add_loop_cell(strip, cells, parameters, bound, "FX%s_%s" % (n, tail), label, px(x), PANEL_TITLE_H, "fx",
                      SLOT, FX_SLOTS)
        x += FX_CELL_W
    types_y = strip_h + MARGIN
    types_h = height - types_y
    types = panel(slot_page, "FXTypes" + n, None, 0, types_y, width, types_h)
    pages = []
    off = sub(types, "label", title="FX%sOff" % n, x="0", y="0", w=px(width), h=px(types_h))
    sub(off, "label", title="FX%sOffText" % n, x="0", y=px(types_h // 2 - 20), w=px(width), h=px(40),
        text="FX %s is off: choose an effect type to use this slot" % n, **text_attributes(13, "TEXT_DIM"))
    pages.append(off.get("title"))
    for type_name_part, _ in FX_TYPES:
        # One type page of a slot shows at a time: each is built the first time it shows.
        page = sub(types, "xmlfile_component", title="FX%s_%sPage" % (n, type_name_part),
                   filename="%s/%s.xml" % (FX_PAGES, type_name_part))
        page.set("build-when-shown", "1")
        pages.append(page.get("title"))
    group = sub(loop(actions, SLOT, FX_SLOTS), "tabbed_group", title="FX%sTypePages" % n)
    for name in pages:
        sub(group, "controller", component=name)
    sub(group, "default", param=type_name)


def build_matrix_page(page, cells, parameters, bound, width, height):
    """The modulation matrix: a source per row, a destination per column and
    the amount of each row's source on each column's destination."""
    names = ["ModMatrix_Source%d" % r for r in MATRIX_ROWS] \
        + ["ModMatrix_Destination%d" % c for c in MATRIX_COLUMNS] \
        + ["ModMatrix_Row%d_Col%d_Amount" % (r, c) for r in MATRIX_ROWS for c in MATRIX_COLUMNS]
    for name in names:
        if name not in parameters:
            raise SystemExit("parameter %s is not in the description" % name)
        bound.add(name)
    panel_w = width - 2 * MARGIN
    head_w = 150
    column_w = (panel_w - 2 * PANEL_PAD - head_w) // len(MATRIX_COLUMNS)
    head_h = 56
    row_h = 150
    knob = 60
    panel_h = PANEL_TITLE_H + head_h + len(MATRIX_ROWS) * row_h + PANEL_PAD
    element = panel(page, "PanelMatrix", "MODULATION MATRIX", MARGIN, MARGIN, panel_w, panel_h)

    def selector(name, caption, x, y, w):
        sub(element, "label", title="L_" + name, x=px(x), y=px(y), w=px(w), h=px(LABEL_H), text=caption,
            **text_attributes(10, "TEXT_DIM"))
        sub(element, "textslider", title=name, param=name, internal="1", x=px(x), y=px(y + LABEL_H + 4), w=px(w),
            h=px(24), bg_color="RECESS", rounded_corners_size=px(4), text_auto_reduce_fontsize="1",
            **text_attributes(11, "ACCENT"))

    left = PANEL_PAD + head_w
    for c in MATRIX_COLUMNS:
        selector("ModMatrix_Destination%d" % c, "DESTINATION %d" % c, left + (c - 1) * column_w + 3,
                 PANEL_TITLE_H + 8, column_w - 6)
    for r in MATRIX_ROWS:
        y = PANEL_TITLE_H + head_h + (r - 1) * row_h
        sub(element, "label", title="MatrixRule%d" % r, x=px(PANEL_PAD), y=px(y), w=px(panel_w - 2 * PANEL_PAD),
            h=px(1), bg_color="TRACK")
        selector("ModMatrix_Source%d" % r, "SOURCE %d" % r, PANEL_PAD, y + 1 + (row_h - LABEL_H - 28) // 2,
                 head_w - 16)
        for c in MATRIX_COLUMNS:
            name = "ModMatrix_Row%d_Col%d_Amount" % (r, c)
            amount = sub(element, "softknob", title=name, param=name, internal="1",
                         x=px(left + (c - 1) * column_w + (column_w - knob) // 2), y=px(y + 1 + (row_h - knob) // 2),
                         w=px(knob), h=px(knob), fg_color="ACCENT", bg_color="TRACK", ring_outline_thickness="0",
                         ring_thickness="0.2", center_size="0.64", center_color="KNOB_CENTER",
                         center_hover_color="KNOB_HOVER", center_value_color="TEXT", value_marker_width="0.02")
            knob_features(amount, True, False)
    hint_y = MARGIN + panel_h + MARGIN
    sub(page, "label", title="MatrixHint", x=px(MARGIN + PANEL_PAD), y=px(hint_y), w=px(panel_w - 2 * PANEL_PAD),
        h=px(40), text="Each row takes a source, each column a destination: a knob sets how far its row's source "
        "moves its column's destination, either way from the centre.", text_fitted="1", text_fitted_max_lines="2",
        **text_attributes(11, "TEXT_DIM", "l"))


# --- Styles ----------------------------------------------------------------

# The predefined styles: (name, base style or None, attributes, child
# elements). A style supplies the attributes its node leaves out; a style
# with a base supplies the base's too, its own winning.
KNOB_LOOK = {"fg-color": "ACCENT", "bg-color": "TRACK", "ring-outline-thickness": "0", "ring-thickness": "0.22",
             "center-size": "0.62", "center-color": "KNOB_CENTER", "center-hover-color": "KNOB_HOVER",
             "center-value-color": "TEXT", "value-marker-width": "0.02"}
STYLES = [
    ("Text", None, {"font": FONT, "text-fontsize": px(11), "text-color": "TEXT", "text-justify": "c"}, []),
    ("Caption", "Text", {"text-fontsize": px(12), "text-justify": "l"}, []),
    ("Dim", "Text", {"text-color": "TEXT_DIM"}, []),
    ("Label", "Dim", {"text-auto-reduce-fontsize": "1"}, []),
    ("FxLabel", "Dim", {"text-fontsize": px(10), "text-fitted": "1", "text-fitted-max-lines": "2",
                        "text-fitted-max-amount": "0.92"}, []),
    ("Hint", "Dim", {"text-justify": "l"}, []),
    ("Field", "Text", {"text-fontsize": px(10), "bg-color": "RECESS", "rounded-corners-size": px(4),
                       "text-auto-reduce-fontsize": "1"}, []),
    ("FieldDisplay", "Field", {"text-color": "DISPLAY", "intercept-mouse": "0"}, []),
    ("Button", "Text", {"bg-color": "TAB", "hover-bg-color": "KNOB_HOVER", "rounded-corners-size": px(4)}, []),
    ("ButtonAccent", "Button", {"text-color": "ACCENT"}, []),
    ("Tab", "Text", {"text-fontsize": px(12), "bg-color": "TAB", "active-bg-color": "ACCENT",
                     "active-text-color": "RECESS", "rounded-corners-size": px(4)}, []),
    ("Switch", None, SWITCH_LOOK, []),
    ("Panel", None, dict(bg_color="PANEL", rounded_corners_size=px(6), **PANEL_SHADOW), []),
    ("Popup", "Panel", {"border": "1", "border-thickness": px(1), "border-color": "TRACK"}, []),
    ("Knob", None, KNOB_LOOK, []),
    ("KnobBipolar", "Knob", {"bipolar": "1", "type": "magnetic", "normalize-drag": "1"},
     [("magnet-values", {"mapped-values": "0", "dead-zone-size": "0.1"})]),
    ("MatrixKnob", "KnobBipolar", {"ring-thickness": "0.2", "center-size": "0.64"}, []),
    ("KnobDisplay", "Knob", {"fg-color": "DISPLAY", "intercept-mouse": "0"}, []),
]


def flattened_styles():
    """Name -> (attributes, children) of each style with its bases'."""
    styles = {}
    for name, base, attributes, children in STYLES:
        attributes = dashed(attributes)
        merged = dict(styles[base][0]) if base else {}
        merged.update(attributes)
        styles[name] = (merged, (styles[base][1] if base else []) + children)
    return styles


def dashed(attributes):
    return {key.replace("_", "-"): value for key, value in attributes.items()}


def write_styles():
    section = ET.Element("predefined-styles")
    for name, base, attributes, children in STYLES:
        element = ET.SubElement(section, "predefined-style", title=name + (":" + base if base else ""))
        element.attrib.update(dashed(attributes))
        for tag, child_attributes in children:
            ET.SubElement(element, tag, child_attributes)
    return section


def apply_styles(element, styles):
    """Gives the element and each one below it the richest style whose
    attributes and children it all has, with the same values, and drops
    what the style supplies: the element reads the same as before."""
    for child in element:
        apply_styles(child, styles)
    best, best_size = None, 0
    for name, (attributes, children) in styles.items():
        if len(attributes) + len(children) <= best_size:
            continue
        if any(element.get(key) != value for key, value in attributes.items()):
            continue
        if any(not any(c.tag == tag and c.attrib == a for c in element) for tag, a in children):
            continue
        best, best_size = name, len(attributes) + len(children)
    if best is None:
        return
    attributes, children = styles[best]
    kept = {key: value for key, value in element.attrib.items() if key not in attributes}
    element.attrib.clear()
    element.set("predefined-style", best)
    element.attrib.update(kept)
    for tag, child_attributes in children:
        element.remove(next(c for c in element if c.tag == tag and c.attrib == child_attributes))


# --- The document ----------------------------------------------------------

def build(parameters):
    width = EDITOR_W
    root = ET.Element("rootnode", syntax_version=SYNTAX_VERSION)
    sub(root, "database", instruments="Kestrolyn One")

    constants = sub(root, "constants")
    sub(constants, "string", name="__SKIN__", value=DEFAULT_SKIN)
    sub(constants, "xmlfile", filename="gui_xml/skins/${__SKIN__}.xml")
    # The size parameter the resolutions follow: its items name them in order.
    size = parameters.get(SIZE_PARAMETER)
    if size is None or size.items != RESOLUTIONS:
        raise SystemExit(f"the description's {SIZE_PARAMETER!r} must have the items {RESOLUTIONS}")
    sub(constants, "string", name="__SIZE__", param=SIZE_PARAMETER)

    bound = set()
    page_h = PAGE_H
    height = HEADER_H + page_h + keyboard_keys.BAND_H

    resolutions = sub(root, "resolutions")
    for name in RESOLUTIONS:
        factor = int(name[:-1]) / 100.0
        sub(resolutions, "resolution", name=name, w=str(int(round(width * factor))),
            h=str(int(round(height * factor))))

    root.append(write_styles())
    shared = sub(root, "sharedcomponents")
    # Shows the hovered control's parameter as "<name>: <value text>".
    sub(shared, "messagemanager", show_description="2", popup_bg_color="RECESS", popup_text_color="TEXT",
        **text_attributes(11, "TEXT"))
    templates = sub(root, "templates")
    cells = CellTemplates(templates, modulation_focus.amounts(sys.modules[__name__], parameters))
    fx_page_w = width - 2 * MARGIN
    fx_strip_h = PANEL_TITLE_H + FX_CELL_H + PANEL_PAD
    fx_slot_h = page_h - (MARGIN + fx_strip_h + MARGIN) - MARGIN
    fx_types_h = fx_slot_h - fx_strip_h - MARGIN
    fx_pages = build_fx_pages(cells, parameters, bound, fx_page_w, fx_types_h)

    actions = ET.Element("actions")
    components = sub(root, "components", x="0", y="0", w=px(width), h=px(height))
    main = sub(components, "label", title="Main", x="0", y="0", w=px(width), h=px(height), bg_color="BACKGROUND")
    header = header_tools.build_header(sys.modules[__name__], main, actions, width)

    pages = {}
    for page_name, _ in PAGES:
        pages[page_name] = sub(main, "label", title=page_name, x="0", y=px(HEADER_H), w=px(width), h=px(page_h))
    build_main_page(pages["PageMain"], cells, parameters, bound, width)
    modulation_focus.build(sys.modules[__name__], pages["PageMain"], actions, parameters, bound)
    build_effects_page(pages["PageEffects"], cells, parameters, bound, width, page_h, actions)
    build_matrix_page(pages["PageMatrix"], cells, parameters, bound, width, page_h)
    browser_page.build_browser_page(sys.modules[__name__], pages["PageBrowser"], actions, width, page_h)
    browser_page.connect_browser_entries(sys.modules[__name__], actions, [p for p, _ in PAGES].index("PageBrowser"))
    midi_macros.build_midi_page(sys.modules[__name__], pages[midi_macros.PAGE[0]], width, page_h)
    keyboard_keys.build_keyboard(sys.modules[__name__], main, width, HEADER_H + page_h)
    macros = next(e for e in pages["PageMain"] if e.get("title") == "PanelMacros")
    midi_macros.add_macro_opener(sys.modules[__name__], macros, actions, int(macros.get("w")) // WRITE_SCALE)
    # The grip in the editor's corner, in the margin beside the last panels: a
    # drag scales the editor, the release snaps it to the nearest resolution
    # (the smallest is half the size written here).
    sub(main, "scalecornercomponent", title=SCALE_CORNER, x=px(width - MARGIN), y=px(height - MARGIN), w=px(MARGIN),
        h=px(MARGIN), min_scale="0.5")
    # Above the pages, below the popups a tour may open.
    tutorial_views.build(sys.modules[__name__], components, actions, width, height, HEADER_H, page_h)
    build_popups(components, width, height)
    header_tools.build_history_panel(sys.modules[__name__], components, width)
    header_tools.build_preset_list(sys.modules[__name__], components)
    browser_page.build_browser_popups(sys.modules[__name__], components, actions, width, height)
    midi_macros.build_midi_macro_popups(sys.modules[__name__], components, actions, width, height)
    # Tab and Shift+Tab: the header's controls, then the shown page's.
    focus_order.build(sys.modules[__name__], actions, header, [(pages[name], caption) for name, caption in PAGES],
                      {t.get("id"): t for t in templates}, int(px(HEADER_H)))
    root.append(actions)
    styles = flattened_styles()
    apply_styles(templates, styles)
    apply_styles(components, styles)
    for page in fx_pages.values():
        apply_styles(page, styles)
    return root, bound, fx_pages


def header_button(parent, title, x, w, text, **extra):
    return sub(parent, "ibutton", title=title, x=px(x), y=px(8), w=px(w), h=px(24), text=text, bg_color="TAB",
               hover_bg_color="KNOB_HOVER", rounded_corners_size=px(4), **text_attributes(11, "TEXT"), **extra)


def flex_item(element, left, top, grow=False):
    """A child of a flex row at the row's place, left of it a margin, above it
    a margin; growing, it takes the row's free width."""
    element.set("x", "0")
    element.set("y", "0")
    element.set("flex-margin-left", px(left))
    element.set("flex-margin-top", px(top))
    if grow:
        element.set("flex", "1")
    return element


# Popups, drawn above the editor and hidden until code opens them. The names
# of their parts are looked up by code, which fills their texts.
POPUPS = {"MessagePopup", "TextInputPopup", "ProgressBarPopup", "AboutPanel"} | browser_page.POPUPS | midi_macros.POPUPS
SCALE_CORNER = "ScaleCorner"
MESSAGE_DETAILS = "MessagePopup_Message_Details"


def build_popups(components, width, height):
    """The message, text input and progress popups and the about panel, as
    the last children of the components, centred over the editor."""
    def popup(tag, title, w, h):
        element = sub(components, tag, title=title, x=px((width - w) // 2), y=px((height - h) // 2), w=px(w),
                      h=px(h), hide="1", bg_color="PANEL", rounded_corners_size=px(6), border="1",
                      border_thickness=px(1), border_color="TRACK", **PANEL_SHADOW)
        if tag != "message-popup":
            element.set("center-on-opening", "1")
        sub(element, "label", title=title + " Title", x=px(16), y=px(8), w=px(w - 32), h=px(28),
            **text_attributes(14, "ACCENT", "l"))
        return element

    def buttons(element, title, w, y, count):
        for index in range(count):
            sub(element, "ibutton", title="%s Buttons %d" % (title, index + 1), x=px(w - 76 - index * 70), y=px(y),
                w=px(60), h=px(28), monostable="1", bg_color="TRACK", hover_bg_color="KNOB_HOVER",
                rounded_corners_size=px(4), **text_attributes(11, "TEXT"))

    message = popup("message-popup", "MessagePopup", 320, 170)
    sub(message, "label", title="MessagePopup Message", x=px(16), y=px(44), w=px(288), h=px(60),
        text_multiline="1", **text_attributes(11, "TEXT", "l"))
    # The details (a list of failed presets) under the message, hidden until
    # code gives them a text; the popup then grows by their height and a long
    # list scrolls inside them.
    sub(message, "textbox", title=MESSAGE_DETAILS, x=px(16), y=px(104), w=px(288), h=px(60),
        hide="1", editable="0", multiline="1", text_multiline="1", bg_color="BACKGROUND",
        disable_color="BACKGROUND", rounded_corners_size=px(3), **text_attributes(11, "TEXT", "l"))
    buttons(message, "MessagePopup", 320, 130, 2)

    entry = popup("textinputpopup", "TextInputPopup", 320, 180)
    # The name entry opens under the preset toolbar, centred on it.
    del entry.attrib["center-on-opening"]
    entry.set("rf-container-ref", "ToolbarPreset")
    entry.set("rf-alignment", "BOC")
    sub(entry, "label", title="TextInputPopup Message", x=px(16), y=px(40), w=px(288), h=px(30),
        **text_attributes(11, "TEXT", "l"))
    sub(entry, "textbox", title="TextInputPopup Text Entry", x=px(16), y=px(80), w=px(288), h=px(32), editable="1",
        max_length="64", empty_text="Name", bg_color="BACKGROUND", border="1", border_thickness=px(1),
        border_color="TRACK", rounded_corners_size=px(3), **text_attributes(12, "TEXT", "l"))
    buttons(entry, "TextInputPopup", 320, 136, 2)

    progress = popup("progressbarpopup", "ProgressBarPopup", 320, 140)
    sub(progress, "label", title="ProgressBarPopup Message", x=px(16), y=px(40), w=px(288), h=px(24),
        **text_attributes(11, "TEXT", "l"))
    sub(progress, "progressbar", title="ProgressBarPopup ProgressBar", x=px(16), y=px(72), w=px(288), h=px(10),
        fg_color="ACCENT", bg_color="BACKGROUND")
    buttons(progress, "ProgressBarPopup", 320, 100, 1)

    about_w, about_h = 400, 250
    about = sub(components, "aboutpanel", title="AboutPanel", x=px((width - about_w) // 2),
                y=px((height - about_h) // 2), w=px(about_w), h=px(about_h), hide="1", bg_color="PANEL",
                rounded_corners_size=px(6), border="1", border_thickness=px(1), border_color="ACCENT",
                **PANEL_SHADOW)
    content = sub(about, "label", title="AboutPanel_Content", x="0", y="0", w=px(about_w), h=px(about_h))
    sub(content, "label", title="AboutPanel_Name", x=px(20), y=px(20), w=px(360), h=px(36),
        **text_attributes(20, "ACCENT", "l"))
    sub(content, "label", title="AboutPanel_Version", x=px(20), y=px(60), w=px(200), h=px(20),
        **text_attributes(12, "TEXT", "l"))
    sub(content, "label", title="AboutPanel_BuildArch", x=px(220), y=px(60), w=px(100), h=px(20),
        **text_attributes(12, "TEXT_DIM", "l"))
    sub(content, "label", title="AboutPanel_BuildTime", x=px(20), y=px(84), w=px(360), h=px(18),
        **text_attributes(10, "TEXT_DIM", "l"))
    sub(content, "label", title="AboutPanel_Licences", x=px(20), y=px(120), w=px(360), h=px(100), text_multiline="1",
        text="Built with JUCE, Boost and the VST 3 SDK under their own licences. Click anywhere to close.",
        **text_attributes(10, "TEXT_DIM", "l"))


def check_coverage(parameters, bound):
    """Every parameter a factory preset sets, and every parameter of an
    effect slot, has a control."""
    wanted = preset_parameter_names()
    wanted |= {name for name in parameters if re.match(r"FX\d_", name) and not name.endswith(FX_PLACEHOLDER)}
    missing = sorted(wanted - bound)
    if missing:
        raise SystemExit("no control for %s" % ", ".join(missing))
    unknown = sorted(bound - set(parameters))
    if unknown:
        raise SystemExit("controls for unknown parameters %s" % ", ".join(unknown))


def check_bounds(element, templates, path="components", constants=None, files=None):
    """Every widget lies inside its parent and overlaps none of its siblings
    (pages, which the tabs show one at a time, excepted). A cell counts as its
    template's box; a page template's body counts as its instance's place; a
    <for> counts as each of its iterations."""
    constants = constants or {}
    width, height = int(element.get("w")), int(element.get("h"))
    boxes = []
    places = flex_row_places(element) if element.tag == "flex-horizontal" else {}
    for child, scope in expand_loops_and_pages(element, templates, constants, files):
        if id(child) in places:
            title = child.get("title")
            box = places[id(child)]
        elif child.tag.startswith("template:"):
            title = expand_text(child.get("p") or child.get("amount") or child.get("e") or child.get("t"), scope)
            box = cell_box(child, scope)
        elif child.get("w") is not None:
            title = expand_text(child.get("title"), scope)
            box = tuple(evaluate(child.get(key), scope) for key in ("x", "y", "w", "h"))
        else:
            continue
        name = path + "/" + title
        x, y, w, h = box
        if x < 0 or y < 0 or x + w > width or y + h > height:
            raise SystemExit("%s lies outside its parent" % name)
        for other, (ox, oy, ow, oh), other_title in boxes:
            if x < ox + ow and ox < x + w and y < oy + oh and oy < y + h and not may_overlap(title, other_title):
                raise SystemExit("%s overlaps %s" % (name, other))
        boxes.append((name, box, title))
        if not child.tag.startswith("template:"):
            check_bounds(child, templates, name, scope, files)


def flex_row_places(row):
    """id(child) -> (x, y, w, h) of the children of a flex row as it lays
    them out: from its left, each after its left margin, at its top margin;
    a growing child takes the width the others leave."""
    children = list(row)
    margin = lambda child, side: int(child.get("flex-margin-" + side, "0"))
    fixed = sum(margin(c, "left") + margin(c, "right") + (0 if c.get("flex") else int(c.get("w"))) for c in children)
    growing = sum(float(c.get("flex")) for c in children if c.get("flex"))
    places, x = {}, 0
    for child in children:
        w = int((int(row.get("w")) - fixed) * float(child.get("flex")) / growing) if child.get("flex") \
            else int(child.get("w"))
        x += margin(child, "left")
        places[id(child)] = (x, margin(child, "top"), w, int(child.get("h")))
        x += w + margin(child, "right")
    return places


def expand_text(text, scope):
    """The text with each "${name}" of the scope replaced."""
    return re.sub(r"\$\{(\w+)\}", lambda match: str(scope[match.group(1)]) if match.group(1) in scope
                  else match.group(0), text)


def evaluate(expression, scope):
    """A coordinate: a number or an arithmetic expression of the scope's
    numbers, as the builder evaluates it."""
    text = expand_text(expression, scope)
    if not re.fullmatch(r"[\w+\-*/(). ]+", text):
        raise SystemExit("cannot evaluate %s" % expression)
    numbers = {key: float(value) for key, value in scope.items() if re.fullmatch(r"-?\d+(\.\d+)?", str(value))}
    return int(round(eval(text, {"__builtins__": {}}, numbers)))


def expand_loops_and_pages(element, templates, scope, files):
    """(child, scope) of the element's children with <for> iterations, page
    template bodies and XML-file components (as their file's components
    element under the component's title) in their place."""
    for child in element:
        if child.tag == "for":
            for value in range(int(child.get("from")), int(child.get("to")) + 1):
                inner = dict(scope)
                inner[child.get("src")] = value
                yield from expand_loops_and_pages(child, templates, inner, files)
        elif child.tag.startswith("template:") and child.get("cx") is None:
            inner = dict(scope)
            inner.update((key, expand_text(value, scope)) for key, value in child.attrib.items())
            yield from expand_loops_and_pages(templates[child.tag[len("template:"):]], templates, inner, files)
        elif child.tag == "xmlfile_component":
            component = ET.Element("components", files[child.get("filename")].attrib, title=child.get("title"))
            component.extend(files[child.get("filename")])
            yield component, scope
        elif child.tag != "attribute":
            yield child, scope


def cell_box(instance, scope):
    kind = instance.tag[len("template:"):]
    x, y = evaluate(instance.get("cx"), scope), evaluate(instance.get("cy"), scope)
    w, h = (CELL_W, CELL_H) if kind.startswith("main-") else (FX_CELL_W, FX_CELL_H)
    if instance.get("cw") is not None:
        return x, y, evaluate(instance.get("cw"), scope), evaluate(instance.get("ch"), scope)
    if kind == "main-envelope":
        w = control_cells.ENVELOPE_SPAN * CELL_W
    elif kind == "main-lfo":
        w = control_cells.LfoShapeCell.span * CELL_W
    return x, y, int(px(w)), int(px(h))


def may_overlap(title, other_title):
    """Pages of one group (shown one at a time), the popups (over the
    editor, hidden until opened) and the corner grip (over the pages'
    margin) may overlap."""
    if {title, other_title} & (POPUPS | header_tools.POPUPS | tutorial_views.OVERLAYS):
        return True
    # The message popup's details, placed by code under the message when shown.
    if MESSAGE_DETAILS in (title, other_title):
        return True
    # The browser's side views, shown one at a time.
    if {title, other_title} <= playlist_views.OVERLAPPING:
        return True
    # The corner grip lies over the pages' margin.
    if SCALE_CORNER in (title, other_title):
        return bool(re.match(r"^Page[A-Z]", other_title if title == SCALE_CORNER else title))
    # The screens of an effect page, shown one at a time.
    screens = re.compile(r"^FX\d_(%s)\w*Screen$" % "|".join(FX_ALTERNATE_SCREENS))
    first, second = screens.match(title), screens.match(other_title)
    if first and second and first.group(1) == second.group(1):
        return True
    pages = re.compile(r"^(Page[A-Z]\w*|FXSlot\d|FX\d(Off|_\w+Page)|Macro \d Destinations)$")
    return bool(pages.match(title)) and bool(pages.match(other_title))


def serialise(root):
    ET.indent(root, space="  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' \
        + "<!-- Generated by tools/gui/make_gui.py from its layout recipes; edit those, not this file. -->\n" \
        + ET.tostring(root, encoding="unicode") + "\n"


def skin_files():
    """File path -> text of every skin file."""
    files = {}
    for name, (display, colours) in SKIN_COLOURS.items():
        root = ET.Element("rootnode", syntax_version=SYNTAX_VERSION)
        sub(root, "skin", display_name=display)
        constants = sub(root, "constants")
        for colour, value in colours:
            sub(constants, "color", name=colour, value=value)
        look = sub(root, "lookandfeel")
        for entry, colour in (("popupmenu-bg", "PANEL"), ("popupmenu-active-bg", "ACCENT"),
                              ("popupmenu-text", "TEXT"), ("popupmenu-active-text", "RECESS"),
                              ("popupmenu-header-color", "TEXT_DIM"), ("popupmenu-separator-color", "TRACK"),
                              ("scrollbar-thumb", "TRACK")):
            sub(look, "colour", name=entry, value=colour)
        files[SKINS / (name + ".xml")] = serialise(root)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    parameters = read_parameters()
    root, bound, fx_pages = build(parameters)
    check_coverage(parameters, bound)
    check_bounds(root.find("components"), {t.get("id"): t for t in root.find("templates")},
                 files={name: page.find("components") for name, page in fx_pages.items()})
    outputs = {OUTPUT: serialise(root)}
    outputs.update((RESOURCES / name, serialise(page)) for name, page in fx_pages.items())
    outputs.update(skin_files())
    outputs.update((RESOURCES / path, serialise(document))
                   for path, document in tutorial_views.tutorial_files(sys.modules[__name__], root, fx_pages).items())
    outputs[RESOURCES / widget_editor.FILE] = serialise(widget_editor.editor_document(sys.modules[__name__]))
    outputs.update((RESOURCES / path, text) for path, text in widget_editor.template_files().items())
    images = {RESOURCES / name: data for name, data in
              keyboard_keys.key_files(RESOLUTIONS, dict(SKIN_COLOURS[DEFAULT_SKIN][1])).items()}
    image_folder = RESOURCES / keyboard_keys.FOLDER
    stale = [path for path in sorted(image_folder.rglob("*")) if path.is_file() and path not in images] \
        if image_folder.is_dir() else []
    if args.check:
        different = [path for path, text in outputs.items()
                     if not path.exists() or path.read_text(encoding="utf-8") != text]
        different += [path for path, data in images.items() if not path.is_file() or path.read_bytes() != data]
        for path in different + stale:
            print("%s differs from its recipes: run tools/gui/make_gui.py" % path, file=sys.stderr)
        return 1 if different or stale else 0
    for path, text in outputs.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    for path in stale:
        path.unlink()
    for path, data in images.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
