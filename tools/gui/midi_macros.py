"""The editor's MIDI page and macro panel, for make_gui.py.

MIDI page (its tab after BROWSER):

  left     the configuration panel: the configuration's name and its menu
           ("toolbar_midiconfig": load a factory or user configuration,
           save as through the save popup, save, delete, set as default,
           import, export, reset to the factory default), the learn switch
           (the reserved internal parameter "MIDI Assign", as the header's
           MIDI LEARN) and the list's learn button, which offers the
           parameters in a menu ("Midi Assign From List")
  right    the assignment list under its header: a row per assigned
           controller with its channel, controller number, the parameter
           and the range (minimum and maximum sliders)

The macro panel lies over the editor, hidden until the EDIT button in the
macro row's caption opens it ("macroPanel"): the eight macros with their
knobs and names, a tab per macro (the internal "Macro Edited" parameter
follows it), "ADD" (assign mode: the next control touched becomes a
destination) and the rows of the edited macro ("macro-content-panel"): per
row the destination picked in the parameter selector, its range and the
response curve. The code finds the parts by name, so the names below are
the code's. Every length is in 100 % units, written through gui.px; every
colour is a skin colour constant.
"""

PAGE = ("PageMidi", "MIDI")
PAGE_ICON = "\uf001"  # a note

MIDI_SAVE_POPUP = "MidiSavePopup"
MACRO_PANEL = "macroPanel"
# Drawn over the editor, hidden until opened.
POPUPS = {MIDI_SAVE_POPUP, MACRO_PANEL}

CONFIG_W = 260        # left column of the MIDI page
LIST_HEADER_H = 28
LIST_ROW_H = 24

MACROS = range(1, 9)
MACRO_ROWS = range(1, 17)
MACRO_W, MACRO_H = 760, 600
MACRO_PITCH = 90      # a macro's column in the panel's strip
MACRO_ROW_H = 24
# Columns of a destination row, inside the content panel.
DEST_W = 200          # the parameter selector
RANGE_X = DEST_W + 8  # the row's button: name, range, macro position, curve
# Inside the row's button.
MIN_X = 160
VIEW_X = MIN_X + 2 * 26 + 8
CURVE_X = VIEW_X + 28


def midi_list_look(gui):
    """What the assignment list and its header both read; the list's range
    sliders are filled bars in the accent over the track."""
    return {"title_color": "TEXT", "header_color": "TEXT_DIM", "bar_color": "TRACK", "font": gui.FONT,
            "fontsize_title": gui.px(11), "fontsize": gui.px(11), "scrollbar_width": gui.px(6),
            "row_height": gui.px(LIST_ROW_H), "bg_hover_color": "KNOB_HOVER", "bg_active_color": "TAB",
            "text_hover_color": "TEXT", "text_active_color": "ACCENT", "text_color_grey": "TEXT_DIM",
            "slider_margin": gui.px(3), "slider_border_thickness": gui.px(1), "slider_background_transparency": "0",
            "slider_empty_color": "RECESS", "slider_fill_color": "ACCENT", "slider_border_color": "TRACK",
            "slider_text_color": "TEXT"}


def small_button(gui, parent, title, x, y, w, h, text, **extra):
    return gui.sub(parent, "ibutton", title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h), text=text,
                   bg_color="TAB", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4),
                   **gui.text_attributes(11, "TEXT"), **extra)


def build_config_column(gui, page, page_h):
    inner_w = CONFIG_W - 2 * gui.PANEL_PAD
    config_h = 128
    config = gui.panel(page, "MidiConfigPanel", "CONFIGURATION", gui.MARGIN, gui.MARGIN, CONFIG_W, config_h)
    toolbar = gui.sub(config, "toolbar_midiconfig", title="MidiConfigToolbar", x=gui.px(gui.PANEL_PAD),
                      y=gui.px(gui.PANEL_TITLE_H), w=gui.px(inner_w), h=gui.px(60), extension="kmidi")
    gui.sub(toolbar, "label", title="Toolbar_MidiConfig_ConfigName", x="0", y="0", w=gui.px(inner_w), h=gui.px(24),
            bg_color="RECESS", rounded_corners_size=gui.px(3), **gui.text_attributes(12, "ACCENT", "l"))
    # Opens on the press, as a menu does.
    small_button(gui, toolbar, "Toolbar_MidiConfig_MidiMenu", 0, 32, inner_w, 24, "CONFIGURATION MENU",
                 monostable="1")
    gui.sub(config, "label", title="MidiConfigHint", x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H + 64),
            w=gui.px(inner_w), h=gui.px(32), text_multiline="1",
            text="Load, save, import or export the controller assignments.", **gui.text_attributes(10, "TEXT_DIM", "l"))

    learn_y = gui.MARGIN + config_h + gui.MARGIN
    learn_h = 160
    learn = gui.panel(page, "MidiLearnPanel", "LEARN", gui.MARGIN, learn_y, CONFIG_W, learn_h)
    # The learn switch (as the header's MIDI LEARN): on, a click on a control
    # selects it for the next controller moved.
    gui.sub(learn, "ibutton", title="MidiPageLearn", x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H),
            w=gui.px(inner_w), h=gui.px(24), text="LEARN", param="MIDI Assign", internal="1", bg_color="TAB",
            active_bg_color="ACCENT", active_text_color="RECESS", hover_bg_color="KNOB_HOVER",
            rounded_corners_size=gui.px(4), **gui.text_attributes(11, "TEXT"))
    # The list's own: a menu of the parameters, the one picked waits for the
    # next controller moved.
    gui.sub(learn, "button", title="Midi Assign From List", x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H + 30),
            w=gui.px(inner_w), h=gui.px(24), text="LEARN FOR A PARAMETER...", bg_color="TAB",
            hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4), **gui.text_attributes(11, "TEXT"))
    gui.sub(learn, "label", title="MidiLearnHint", x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H + 60),
            w=gui.px(inner_w), h=gui.px(60), text_multiline="1",
            text="Pick a parameter, then move a knob of your controller. On any page, MIDI LEARN in the header learns the control you click.",
            **gui.text_attributes(10, "TEXT_DIM", "l"))


def build_assignment_list(gui, page, width, page_h):
    x = gui.MARGIN + CONFIG_W + gui.MARGIN
    w = width - gui.MARGIN - x
    h = page_h - 2 * gui.MARGIN
    panel = gui.panel(page, "MidiAssignmentsPanel", "ASSIGNMENTS", x, gui.MARGIN, w, h)
    inner_w = w - 2 * gui.PANEL_PAD
    look = midi_list_look(gui)
    # Nothing sorts this list: the header's first column, which it draws as
    # the sort column in its text colour, takes the colour of the others.
    # The header draws no range sliders: the rows' slider look is the list's alone.
    header_look = {key: value for key, value in look.items() if not key.startswith("slider_")}
    # The list's font size is a line height, not a point size: 13 reads as
    # the skin's 11-point texts (every cell takes it, the range sliders too).
    look["fontsize"] = gui.px(13)
    gui.sub(panel, "midiassignmentresultlistheader", title="MidiAssignmentHeader", x=gui.px(gui.PANEL_PAD),
            y=gui.px(gui.PANEL_TITLE_H), w=gui.px(inner_w), h=gui.px(LIST_HEADER_H), bg_color="PANEL",
            text_color="TEXT_DIM", **header_look)
    body_top = gui.PANEL_TITLE_H + LIST_HEADER_H + 4
    body_h = h - body_top - gui.PANEL_PAD
    # The list grows with its rows; the viewport around it scrolls them.
    viewport = gui.sub(panel, "zoomablecomponent", title="MidiAssignmentViewport", x=gui.px(gui.PANEL_PAD),
                       y=gui.px(body_top), w=gui.px(inner_w), h=gui.px(body_h), zooming="0", stretch_width="1",
                       scroll_x_on_drag="0", scrollbar_width=gui.px(6), scrollbar_color="TRACK",
                       scrollbar_bg_color="PANEL")
    viewport.set("attached_comp", "MidiAssignmentList")  # the builder's spelling, with its underscore
    gui.sub(viewport, "midiassignmentresultlist", title="MidiAssignmentList", x="0", y="0", w=gui.px(inner_w),
            h=gui.px(body_h), bg_color="RECESS", text_color="TEXT", **look)


def build_midi_page(gui, page, width, page_h):
    build_config_column(gui, page, page_h)
    build_assignment_list(gui, page, width, page_h)


def popup_frame(gui, components, title, x, y, w, h):
    return gui.sub(components, "label", title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h), hide="1",
                   bg_color="PANEL", rounded_corners_size=gui.px(6), border="1", border_thickness=gui.px(1),
                   border_color="TRACK", **gui.PANEL_SHADOW)


def build_midi_save_popup(gui, components, width, height):
    """The configuration's name, asked on "Save Config As"; centred."""
    w, h = 360, 170
    popup = popup_frame(gui, components, MIDI_SAVE_POPUP, (width - w) // 2, (height - h) // 2, w, h)
    gui.sub(popup, "label", title="MidiConfig_Save Title", x=gui.px(16), y=gui.px(8), w=gui.px(w - 32),
            h=gui.px(28), text="Save MIDI Configuration", **gui.text_attributes(14, "ACCENT", "l"))
    gui.sub(popup, "label", title="Save MidiConfig Name Label", x=gui.px(16), y=gui.px(48), w=gui.px(72),
            h=gui.px(28), text="Name", **gui.text_attributes(11, "TEXT_DIM", "l"))
    gui.sub(popup, "textbox", title="Save MidiConfig Name Editor", x=gui.px(92), y=gui.px(48), w=gui.px(w - 108),
            h=gui.px(28), editable="1", max_length="64", bg_color="RECESS", border="1", border_thickness=gui.px(1),
            border_color="TRACK", rounded_corners_size=gui.px(3), **gui.text_attributes(12, "TEXT", "l"))
    for index, (suffix, text) in enumerate((("Ok", "SAVE"), ("Cancel", "CANCEL"), ("Discard", "DISCARD"))):
        gui.sub(popup, "ibutton", title="MidiConfig Save Buttons " + suffix, x=gui.px(w - 96 - index * 90),
                y=gui.px(h - 44), w=gui.px(80), h=gui.px(28), monostable="1", text=text,
                bg_color="ACCENT" if index == 0 else "TRACK", hover_bg_color="KNOB_HOVER",
                rounded_corners_size=gui.px(4), **gui.text_attributes(11, "RECESS" if index == 0 else "TEXT"))


def build_macro_strip(gui, panel, actions):
    """The eight macros: a tab each (the edited macro), the knob and the
    name; the tabs drive "Macro Edited"."""
    group = gui.sub(actions, "tabbed_group", title="MacroTabs")
    for m in MACROS:
        x = 16 + (m - 1) * MACRO_PITCH
        tab = "Macro %d Tab" % m
        gui.sub(panel, "ibutton", title=tab, x=gui.px(x), y=gui.px(44), w=gui.px(MACRO_PITCH - 8), h=gui.px(22),
                text="MACRO %d" % m, bg_color="TAB", active_bg_color="ACCENT", active_text_color="RECESS",
                hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4), **gui.text_attributes(10, "TEXT"))
        gui.sub(group, "controller", control=tab, component="Macro %d Destinations" % m)
        knob = (MACRO_PITCH - 8 - 40) // 2
        gui.sub(panel, "softknob", title="Macro %d Knob" % m, param="__Macro%d" % m, x=gui.px(x + knob),
                y=gui.px(72), w=gui.px(40), h=gui.px(40), param_tooltip_popup="1", **gui.KNOB_LOOK)
        gui.sub(panel, "textbox", title="Macro %d Name" % m, param="Macro%d_Name" % m, internal="1", x=gui.px(x),
                y=gui.px(118), w=gui.px(MACRO_PITCH - 8), h=gui.px(20), editable="1", max_length="24",
                bg_color="RECESS", rounded_corners_size=gui.px(3), **gui.text_attributes(10, "TEXT"))
    gui.sub(group, "default", param="Macro Edited")


def build_macro_rows(gui, panel, actions, top, inner_w):
    """The header line and the content panel with its rows."""
    for title, text, x, w in (("Destination", "DESTINATION", 0, DEST_W), ("Name", "NAME", RANGE_X, MIN_X - 8),
                              ("Range", "MIN  MAX", RANGE_X + MIN_X, VIEW_X - MIN_X),
                              ("Curve", "RESPONSE", RANGE_X + CURVE_X, inner_w - RANGE_X - CURVE_X)):
        gui.sub(panel, "label", title="Macro Panel %s Caption" % title, x=gui.px(16 + x), y=gui.px(top),
                w=gui.px(w), h=gui.px(16), text=text, **gui.text_attributes(9, "TEXT_DIM", "l"))
    rows_h = len(MACRO_ROWS) * MACRO_ROW_H
    content = gui.sub(panel, "macro-content-panel", title="MacroContent", x=gui.px(16), y=gui.px(top + 20),
                      w=gui.px(inner_w), h=gui.px(rows_h))
    # A page of selectors per macro, the edited macro's shown: row r picks
    # that macro's r-th destination.
    for m in MACROS:
        page = gui.sub(content, "label", title="Macro %d Destinations" % m, x="0", y="0", w=gui.px(DEST_W),
                       h=gui.px(rows_h))
        for r in MACRO_ROWS:
            gui.sub(page, "param-selector", title="Macro %d Destination %d" % (m, r), param="__Macro%d" % m,
                    mapping_index=str(r - 1), show_popup="1", x="0", y=gui.px((r - 1) * MACRO_ROW_H + 2),
                    w=gui.px(DEST_W), h=gui.px(MACRO_ROW_H - 4), arrow_color="TEXT_DIM", bg_color="RECESS",
                    rounded_corners_size=gui.px(3), **gui.text_attributes(10, "TEXT", "l"))
    knob = MACRO_ROW_H - 4
    row_w = inner_w - RANGE_X
    for r in MACRO_ROWS:
        # The row's button holds its parts: it shows while the row has a
        # destination, its name on the left; a click selects it.
        row = gui.sub(content, "button", title="Macro Container %d" % r, x=gui.px(RANGE_X),
                      y=gui.px((r - 1) * MACRO_ROW_H + 2), w=gui.px(row_w), h=gui.px(knob), bg_color="TAB",
                      bg_active_color="KNOB_HOVER", rounded_corners_size=gui.px(3),
                      **gui.text_attributes(10, "TEXT", "l"))
        for index, kind in enumerate(("Min", "Max")):
            gui.sub(row, "softknob", title="Macro %s %d Knob" % (kind, r), param="Macro1_%s%d" % (kind, r),
                    x=gui.px(MIN_X + index * (knob + 6)), y="0", w=gui.px(knob), h=gui.px(knob),
                    param_tooltip_popup="1", **gui.KNOB_LOOK)
        gui.sub(row, "softknob", title="Macro Envelope %d Macro View" % r, param="__Macro1", x=gui.px(VIEW_X),
                y="0", w=gui.px(knob), h=gui.px(knob), intercept_mouse="0", **dict(gui.KNOB_LOOK, fg_color="DISPLAY"))
        # The response curve's two points, dragged in the row: no tension
        # parameters, and points of a quarter size (16 px) within its height.
        gui.sub(row, "multisegment", title="Macro Envelope %d Editor" % r, param="Macro1_Env%d_0" % r,
                x=gui.px(CURVE_X), y="0", w=gui.px(row_w - CURVE_X - 2), h=gui.px(knob), bg_color="RECESS",
                fg_color="ACCENT", segment_color="ACCENT", max_points="2", has_tension="0", widgets_scale="0.25",
                segment_thickness="2", draw_glow="0")
    return top + 20 + rows_h


def build_macro_panel(gui, components, actions, width, height):
    x, y = (width - MACRO_W) // 2, gui.HEADER_H + 8
    panel = popup_frame(gui, components, MACRO_PANEL, x, y, MACRO_W, min(MACRO_H, height - y - 8))
    inner_w = MACRO_W - 32
    gui.sub(panel, "label", title="Macro Panel Title", x=gui.px(16), y=gui.px(8), w=gui.px(200), h=gui.px(28),
            text="MACROS", **gui.text_attributes(14, "ACCENT", "l"))
    # On, the next control clicked on the pages becomes the edited macro's destination.
    gui.sub(panel, "button", title="Panel Macro Add Destination", x=gui.px(MACRO_W - 16 - 28 - 8 - 120), y=gui.px(10),
            w=gui.px(120), h=gui.px(24), text="ADD DESTINATION", bg_color="TAB", hover_bg_color="KNOB_HOVER",
            bg_active_color="ACCENT", text_color_active="RECESS", rounded_corners_size=gui.px(4),
            **gui.text_attributes(11, "TEXT"))
    small_button(gui, panel, "Macro Panel Close", MACRO_W - 16 - 28, 10, 28, 24, "X", monostable="1")
    gui.sub(actions, "connect", src="Macro Panel Close", signal="MouseUpVoid", dest=MACRO_PANEL,
            slot="CloseComponentVoid")
    build_macro_strip(gui, panel, actions)
    build_macro_rows(gui, panel, actions, 150, inner_w)
    # The content panel's requests to show or leave it. While assigning it
    # stays open (hiding it ends the assign mode): the pages' outer columns
    # beside it take the click on the new destination.
    for signal, slot in (("OpenMacroPanel", "OpenComponentVoid"), ("CloseMacroPanel", "CloseComponentVoid")):
        gui.sub(actions, "connect", src="MacroContent", signal=signal, dest=MACRO_PANEL, slot=slot)


def add_macro_opener(gui, macros_panel, actions, panel_w):
    """The EDIT button in the macro row's caption band opens the panel."""
    small_button(gui, macros_panel, "MacrosEdit", panel_w - gui.PANEL_PAD - 56, 2, 56, 18, "EDIT",
                 monostable="1")
    caption = macros_panel[0]
    caption.set("w", gui.px(panel_w - 2 * gui.PANEL_PAD - 64))
    gui.sub(actions, "connect", src="MacrosEdit", signal="MouseUpVoid", dest=MACRO_PANEL,
            slot="OpenOrCloseVoid")


def build_midi_macro_popups(gui, components, actions, width, height):
    build_midi_save_popup(gui, components, width, height)
    build_macro_panel(gui, components, actions, width, height)
