"""The main page's modulation sources, used by make_gui.py: two buttons above
the page's panels, PRESSURE and BRIGHTNESS, pick the matrix source whose
amounts the page's knobs show ("ModMatrix_FocusedSource", an internal
parameter no sound keeps). A "modulationmanager" action binds the buttons
and the knobs: clicking or hovering a source draws, on every knob it moves,
the span of the amount the matrix cells add up to for that pair (the
"ModMatrix_Dst<d>_Src<s>" sums, derived: shown, never dragged); hovering a
knob colours the sources that move it.

The manager takes one "dest" node per matrix destination, in the matrix's
order, naming the main page knob it moves; a destination no main page knob
stands for gets an empty node. Each sum rests where its own range holds 0
(the knobs' "mod-neutral-from-range"), so a destination moved by a unipolar
and a bipolar sum shows both from their own rest.
"""

FOCUS = "ModMatrix_FocusedSource"
FIRST_AMOUNT = "ModMatrix_Dst1_Src1"
DESTINATIONS = "ModMatrix_Destination1"  # its items after "None": the destinations in order
SOURCES = [("ModSourcePressure", "PRESSURE"), ("ModSourceBrightness", "BRIGHTNESS")]
MANAGER = "MainModulation"
STRIP_H = 24         # the source buttons' row, above the panels
BUTTON_W = 96

# The main page knob each matrix destination moves, by destination name.
KNOBS = {
    "Ultrasaw Amount": "KestrolynVCO_UltrasawAmount", "Ultrasaw Rate": "KestrolynVCO_UltrasawRate",
    "Pulse Width": "KestrolynVCO_PulseWidth", "PW Env Amount": "KestrolynVCO_AmtEnvPW",
    "Metalizer": "KestrolynVCO_Metalizer", "Sub Osc Level": "KestrolynVCO_VolumeSubOsc",
    "Saw Level": "KestrolynVCO_VolumeSaw", "Square Level": "KestrolynVCO_VolumeSquare",
    "Triangle Level": "KestrolynVCO_VolumeTriangle", "Noise Level": "KestrolynVCO_VolumeNoise",
    "Cutoff": "Cutoff", "Resonance": "KestrolynVCF_Resonance", "Brute Factor": "KestrolynVCF_BruteFactor",
    "Filter Env Amount": "KestrolynVCF_AmtEnvCutoff",
    "Filter Attack": "FilterEnvs_Attack", "Filter Decay": "FilterEnvs_Decay",
    "Filter Sustain": "FilterEnvs_Sustain", "Filter Release": "FilterEnvs_Release",
    "Amp Attack": "AmpEnvs_Attack", "Amp Decay": "AmpEnvs_Decay", "Amp Sustain": "AmpEnvs_Sustain",
    "Amp Release": "AmpEnvs_Release",
    "LFO PW Met Amount": "AmtLfoPWMet", "LFO Pitch Amount": "AmtLfoPitch", "LFO Cutoff Amount": "AmtLfoCutoff",
    "LFO Amp Amount": "AmtLfoAmp", "LFO Rate": "RateUnSynced", "Arp Rate": "Arp_RateSynced",
    "Glide Time": "Glider_Time", "Vibrato Amount": "VibratoAmount",
}


def pair(destination, source):
    """The sum's name of the 0-based destination and source."""
    return "ModMatrix_Dst%d_Src%d" % (destination + 1, source + 1)


def destination_knobs(gui, parameters, knobs):
    """Per matrix destination, the main page knob it moves or None; knobs:
    the names the main page shows as knobs."""
    if DESTINATIONS not in parameters or FOCUS not in parameters:
        raise SystemExit("parameter %s or %s is not in the description" % (DESTINATIONS, FOCUS))
    names = parameters[DESTINATIONS].items[1:]
    result = []
    for d, name in enumerate(names):
        sums = [pair(d, s) for s in range(len(SOURCES))]
        for sum_name in sums:
            if sum_name not in parameters:
                raise SystemExit("parameter %s is not in the description" % sum_name)
        knob = KNOBS.get(name)
        result.append(knob if knob in knobs else None)
    return result


def main_page_knobs(gui, parameters):
    """The parameters the main page shows as knobs."""
    names = set()
    for row in gui.MAIN_LAYOUT:
        for _, grid in row:
            for controls in grid:
                for control in controls:
                    if isinstance(control, tuple) and control[0] in parameters \
                            and parameters[control[0]].kind == "continuous" \
                            and not parameters[control[0]].read_only and control[0] not in gui.STRIP_KNOBS:
                        names.add(control[0])
    return names


def amounts(gui, parameters):
    """Knob name -> the amount it first shows (its destination's first sum)."""
    knobs = destination_knobs(gui, parameters, main_page_knobs(gui, parameters))
    return {knob: pair(d, 0) for d, knob in enumerate(knobs) if knob is not None}


def build(gui, page, actions, parameters, bound):
    """The source buttons at the top of the main page and the manager."""
    sub, px = gui.sub, gui.px
    bound.add(FOCUS)
    x = gui.MARGIN
    for title, caption in SOURCES:
        sub(page, "buttoncontrolled", title=title, param=FOCUS, internal="1", x=px(x), y=px(gui.MARGIN), w=px(BUTTON_W),
            h=px(STRIP_H), text=caption, bg_color="TAB", hover_bg_color="KNOB_HOVER", bg_active_color="ACCENT",
            text_color_active="RECESS", rounded_corners_size=px(4), **gui.text_attributes(11, "TEXT"))
        x += BUTTON_W + gui.MARGIN
    manager = sub(actions, "modulationmanager", title=MANAGER, hover_on_src="1", src_color_assigned="MODULATION",
                  src_color_default="TAB")
    sub(manager, "multiple_params", param=FIRST_AMOUNT, title="first-amount")
    sub(manager, "multiple_params", param=FOCUS, title="current-mod-src")
    for title, _ in SOURCES:
        sub(manager, "src", title=title)
    for knob in destination_knobs(gui, parameters, main_page_knobs(gui, parameters)):
        if knob is None:
            sub(manager, "dest")
        else:
            sub(manager, "dest", title=knob)
