"""The editor's richer controls, used by make_gui.py's cells and pages:

  combo box     an item list a musician picks by name (effect type, filter
                mode or type, LFO shape, play mode, arpeggiator pattern,
                scale and root): a "combobox" showing the item, a click opens
                the menu of the items
  meter         a level the engine writes (a meter, a gain reduction, an
                input or output level): a "softvumeter" filled from the bottom
                in the display colour, no mouse
  envelope      an envelope's shape drawn from its attack, decay, sustain and
                release parameters ("adsrenvelope"), beside its knobs: its
                points are dragged to set them, and a dot shows where the
                running envelope is
  output meter  the left and right output levels the engine writes, two
                "softvumeter" bars under one label on the PPM scale: the
                level in the display colour, above -6 dB in the accent
                colour, a held peak cursor, the whole bar in the clip colour
                at full scale
  voice lights  eight lights ("voicemodulator"), one per voice, lit while
                the engine says its voice plays
  scope         the instrument's output as a steady waveform ("oscilloscope")
                over the engine's output stream and the notes' frequencies,
                no mouse; it takes its panel's whole width and height, at
                least SCOPE_MIN_W x SCOPE_MIN_H
  LFO shape     one period of the voice LFO's waveform ("lfoscreen"), beside
                its knobs: a vertical drag steps the waveform

Every colour is a skin colour constant; sizes are 100 % units, written by
the caller's px().
"""
import re

# Writable item lists shown as combo boxes, by display name.
COMBO = re.compile(r"(Module Type|Filter Mode|Filter Type|Multimode Filter Mode|Parametric EQ Mode \d|"
                   r"LFO Waveform|LFO Shape|Play Mode|Arpeggiator Pattern|Pitch Scale|Scale Root Note|"
                   r"Distortion Type|Multi Distortion Type)$")
# Engine-written levels drawn as meters, by display name.
METER = re.compile(r"Meter|Gain Reduction|Out (Input|Output) Level|Meters Level")

METER_W = 10         # one meter bar's width
ICON_FONT = "fontawesome-webfont.ttf"
DROP_DOWN_GLYPH = "\uf0d7"  # caret down
OUTPUT_METERS = ("VU_LevelLeft", "VU_LevelRight")
OUTPUT_METER_HOT_DB = "-6"      # the accent band's threshold
OUTPUT_METER_PEAK_HOLD = "1500"  # milliseconds the peak cursor stays
ENVELOPE_ROLES = (("attack", "Attack"), ("decay", "Decay"), ("sustain", "Sustain"), ("release", "Release"))
ENVELOPE_SPAN = 2    # cells an envelope display takes
VOICE_LIGHTS = tuple("DispersionLed%d" % n for n in range(1, 9))
VOICE_LIGHT_W = 10   # one voice light's side
SCOPE_PARAMS = ("OutputScope", "OutputScopeFrequencies")  # internal: the stream, the frequencies
SCOPE_SPAN = 3
# The scope prints its rate and period at fixed places (from x 10, at y 10
# and y 40, 14 pixels high) in the context's default font, which the
# resolution does not scale: at "100%" its view must hold "Sample rate :
# 192000.000000 Hz" and the period's whole line.
SCOPE_MIN_W = 216
SCOPE_MIN_H = 56


def span_of(controls):
    """The cells a row of controls takes."""
    return sum(getattr(control, "span", 1) for control in controls)


def is_combo(parameter):
    return parameter.kind == "items" and not parameter.read_only and bool(COMBO.search(parameter.display))


def is_meter(parameter):
    return parameter.kind == "continuous" and parameter.read_only and bool(METER.search(parameter.display))


def widget_of(parameter, widget):
    """The cell widget of the parameter: "combo" or "meter" where they serve,
    else the widget its kind gives."""
    if widget == "items" and is_combo(parameter):
        return "combo"
    if widget == "knob" and is_meter(parameter):
        return "meter"
    return widget


def combo(sub, px, text_attributes, parent, x, y, w, h, size, bound):
    """A combo box: the item's text from a small left inset, a drop-down arrow
    at its right. The arrow is sized to the text, not to the field's height;
    a name too long for the room left is drawn smaller to show whole (a cell's
    field is narrow: "Band Pass" or "Chromatic" would otherwise end in an
    ellipsis) instead of running under the arrow."""
    inset = 3
    arrow = max(8, size - 1)
    arrow_gap = 2
    control = sub(parent, "combobox", x=x, y=y, w=px(w), h=px(h), bg_color="RECESS", rounded_corners_size=px(4),
                  text_ellipsize="1", text_auto_reduce_fontsize="1", display_drop_down="1", drop_down_color="TEXT_DIM",
                  drop_down_font=ICON_FONT, custom_dropdown_icon=DROP_DOWN_GLYPH, drop_down_size=px(arrow),
                  dropdown_icon_offset_x=px(arrow_gap), **text_attributes(size, "TEXT", "l"), **bound)
    control.set("text-x", px(inset))
    return control


def meter(sub, px, parent, x, y, w, h, bound):
    """A vertical level meter of an engine-written value on its parameter's own scale:
    empty in the recess colour, the level in the display colour, falling back smoothly."""
    control = sub(parent, "softvumeter", x=x, y=y, w=px(w), h=px(h), bg_color="RECESS", fg_color="DISPLAY",
                  rounded_corners_size=px(2), vu_mapping="param", release_time="400", **bound)
    control.set("intercept-mouse", "0")
    return control


class EnvelopeCell:
    """An envelope's shape in a panel's grid: the envelope module's prefix
    ("AmpEnvs"), spanning ENVELOPE_SPAN cells."""
    span = ENVELOPE_SPAN

    def __init__(self, prefix, label):
        self.prefix, self.label = prefix, label

    def feedback(self):
        """The level the engine writes for the envelope ("FeedbackAmpEnvelope")."""
        return "Feedback%sEnvelope" % self.prefix[:-len("Envs")]

    def names(self):
        return ["%s_%s" % (self.prefix, suffix) for _, suffix in ENVELOPE_ROLES] + \
            ["%s_OutState" % self.prefix, self.feedback()]


class LfoShapeCell:
    """The voice LFO's waveform drawn in a panel's grid, spanning
    span cells; parameter is its waveform's item list."""
    span = 2

    def __init__(self, parameter, label):
        self.parameter, self.label = parameter, label

    def names(self):
        return [self.parameter]


class OutputMeterCell:
    """The left and right output meters under one label, in one cell."""
    span = 1

    def __init__(self, label):
        self.label = label

    def names(self):
        return list(OUTPUT_METERS)


class VoiceLightsCell:
    """The eight voice lights under one label, in one cell."""
    span = 1

    def __init__(self, label):
        self.label = label

    def names(self):
        return list(VOICE_LIGHTS)


class ScopeCell:
    """The output oscilloscope under one label, SCOPE_SPAN cells wide or more:
    its panel gives it the row's spare width (stretch)."""
    span = SCOPE_SPAN
    stretch = True

    def __init__(self, label):
        self.label = label

    def names(self):
        return list(SCOPE_PARAMS)


def make_scope_template(sub, px, text_attributes, templates, label_h):
    """The template "main-scope": a label over the oscilloscope of the output
    stream, its curve twice as tall as full scale would draw it; the cell's
    box is cw x ch (written size), the view fills it below the label."""
    element = sub(templates, "template", id="main-scope")
    sub(element, "attribute", type="string", name="t")
    for attribute in ("cx", "cy", "cw", "ch"):
        sub(element, "attribute", type="double", name=attribute)
    sub(element, "label", title="L_OutputScope", x="cx", y="cy", w="cw", h=px(label_h), text="${t}",
        text_auto_reduce_fontsize="1", **text_attributes(11, "TEXT_DIM"))
    top = label_h + 2
    scope = sub(element, "oscilloscope", title="OutputScope", x="cx", y="cy+%s" % px(top), w="cw",
                h="ch-%s" % px(top), bg_color="RECESS", rounded_corners_size=px(4), zoom="2")
    # Its rate and period texts in the skin's small font (their colour is the scope's own).
    font = text_attributes(9, "TEXT_DIM", "l")
    scope.set("font", font["font"])
    scope.set("text-fontsize", font["text_fontsize"])
    scope.set("intercept-mouse", "0")
    for name in SCOPE_PARAMS:
        sub(scope, "multiple_params", param=name)
    return element


def scope_view_size(w, h, label_h):
    """The scope's view in a cell of w x h (100 % units); fails the run when
    it cannot hold its texts."""
    view = (w, h - label_h - 2)
    if view[0] < SCOPE_MIN_W or view[1] < SCOPE_MIN_H:
        raise SystemExit("the scope's view of %dx%d is smaller than its texts need (%dx%d)"
                         % (view + (SCOPE_MIN_W, SCOPE_MIN_H)))
    return view


def make_voice_lights_template(sub, px, text_attributes, templates, cell_w, label_h, knob):
    """The template "main-voices": a label over two rows of four voice lights,
    voice n lit in the accent colour while its parameter VOICE_LIGHTS[n] is 1."""
    element = sub(templates, "template", id="main-voices")
    sub(element, "attribute", type="string", name="t")
    for attribute in ("cx", "cy"):
        sub(element, "attribute", type="double", name=attribute)
    sub(element, "label", title="L_VoiceLights", x="cx", y="cy", w=px(cell_w), h=px(label_h), text="${t}",
        text_auto_reduce_fontsize="1", **text_attributes(11, "TEXT_DIM"))
    gap = 4
    columns = len(VOICE_LIGHTS) // 2
    w = columns * VOICE_LIGHT_W + (columns - 1) * gap
    h = 2 * VOICE_LIGHT_W + gap
    lights = sub(element, "voicemodulator", title="VoiceLights", x="cx+%s" % px((cell_w - w) / 2),
                 y="cy+%s" % px(label_h + 2 + (knob - h) / 2), w=px(w), h=px(h), active_color="ACCENT")
    lights.set("intercept-mouse", "0")
    for name in VOICE_LIGHTS:
        sub(lights, "multiple_params", param=name)
    for index in range(len(VOICE_LIGHTS)):
        row, column = divmod(index, columns)
        sub(lights, "label", title="VoiceLight%d" % (index + 1), x=px(column * (VOICE_LIGHT_W + gap)),
            y=px(row * (VOICE_LIGHT_W + gap)), w=px(VOICE_LIGHT_W), h=px(VOICE_LIGHT_W), fg_color="RECESS",
            rounded_corners_size=px(2))
    return element


def make_envelope_template(sub, px, text_attributes, templates, cell_w, cell_h, label_h, knob):
    """The template "main-envelope": a label over the editable shape of the
    envelope "${e}" (its four parameters, its running stage and level "${f}"),
    ENVELOPE_SPAN cells wide."""
    element = sub(templates, "template", id="main-envelope")
    for attribute in ("e", "f", "t"):
        sub(element, "attribute", type="string", name=attribute)
    for attribute in ("cx", "cy"):
        sub(element, "attribute", type="double", name=attribute)
    w = ENVELOPE_SPAN * cell_w
    sub(element, "label", title="L_${e}Shape", x="cx", y="cy", w=px(w), h=px(label_h), text="${t}",
        text_auto_reduce_fontsize="1", **text_attributes(11, "TEXT_DIM"))
    shape = sub(element, "adsrenvelope", title="${e}Shape", x="cx+%s" % px(4), y="cy+%s" % px(label_h + 2),
                w=px(w - 8), h=px(knob), bg_color="RECESS", rounded_corners_size=px(4), fg_color="ACCENT", hl_color="ACCENT",
                linear_time="0", sustain_style="line", sustain_size="1", point_size=px(6),
                line_thickness=px(2), fill_below="1", pretty_alpha="1", pretty_alpha_amount="0.35")
    for role, suffix in ENVELOPE_ROLES:
        sub(shape, "multiple_params", title=role, param="${e}_%s" % suffix)
    sub(shape, "multiple_params", title="feedback_current_phase", param="${e}_OutState")
    sub(shape, "multiple_params", title="feedback_value", param="${f}")
    return element


# The screen's waveform names for the voice LFO's items, in item order: the
# two random waves are drawn as sample and hold.
LFO_SHAPE_WAVEFORMS = "Sine,Triangle,Ramp,Square,SampleAndHold,SampleAndHold"


def make_lfo_shape_template(sub, px, text_attributes, templates, cell_w, label_h, knob):
    """The template "main-lfo": a label over the shape of the LFO whose
    waveform is "${p}", LfoShapeCell.span cells wide; a vertical drag writes
    the waveform."""
    element = sub(templates, "template", id="main-lfo")
    for attribute in ("p", "t"):
        sub(element, "attribute", type="string", name=attribute)
    for attribute in ("cx", "cy"):
        sub(element, "attribute", type="double", name=attribute)
    w = LfoShapeCell.span * cell_w
    sub(element, "label", title="L_LfoShape", x="cx", y="cy", w=px(w), h=px(label_h), text="${t}",
        text_auto_reduce_fontsize="1", **text_attributes(11, "TEXT_DIM"))
    shape = sub(element, "lfoscreen", title="LfoShape", x="cx+%s" % px(4), y="cy+%s" % px(label_h + 2),
                w=px(w - 8), h=px(knob), bg_color="RECESS", rounded_corners_size=px(4), fg_color="ACCENT",
                waveforms=LFO_SHAPE_WAVEFORMS)
    sub(shape, "multiple_params", title="Shape", param="${p}")
    sub(shape, "multiple_params", title="ShapeEdit", param="${p}")
    return element


def output_meter(sub, px, parent, x, y, w, h, bound):
    """A vertical output meter on the PPM scale with its peak cursor."""
    control = sub(parent, "softvumeter", x=x, y=y, w=px(w), h=px(h), bg_color="RECESS", fg_color="DISPLAY",
                  rounded_corners_size=px(2), vu_mapping="ppm", release_time="400",
                  peak_hold_time=OUTPUT_METER_PEAK_HOLD, peak_release_time="800", peak_cursor_size=px(2),
                  peak_color="TEXT", **bound)
    control.set("intercept-mouse", "0")
    sub(control, "optionalcolor", threshold=OUTPUT_METER_HOT_DB, color="ACCENT")
    sub(control, "optionalclippingcolor", threshold="0", color="CLIP")
    return control


def make_output_meter_template(sub, px, text_attributes, templates, cell_w, label_h, knob):
    """The template "main-outmeter": a label over the left and right output meters."""
    element = sub(templates, "template", id="main-outmeter")
    sub(element, "attribute", type="string", name="t")
    for attribute in ("cx", "cy"):
        sub(element, "attribute", type="double", name=attribute)
    sub(element, "label", title="L_OutputMeters", x="cx", y="cy", w=px(cell_w), h=px(label_h), text="${t}",
        text_auto_reduce_fontsize="1", **text_attributes(11, "TEXT_DIM"))
    gap = 4
    left = (cell_w - 2 * METER_W - gap) / 2
    for index, name in enumerate(OUTPUT_METERS):
        output_meter(sub, px, element, "cx+%s" % px(left + index * (METER_W + gap)), "cy+%s" % px(label_h + 2),
                     METER_W, knob, {"title": name, "param": name})
    return element
