"""The editor's header, written by make_gui.py: two rows over the pages.

  upper row  the product's name; in a flex row the preset toolbar (previous,
             name, next, favourite, settings), undo, redo and the undo
             history, the A/B comparison (the switch between the two sounds
             and the copy of the playing one into the other), then at the
             right the MIDI learn switch, the "?" button opening the guided
             tours (tutorial_views.py) and the about button
  lower row  the page tabs, one per page of make_gui.PAGES whatever it
             holds, and the status line (the hovered control's name and
             value) in the rest of the row

The preset list opens below the toolbar as two columns: the categories
("All", "Filter" while the browser page filters, one per preset type) and
the presets of the chosen one; a click on a preset loads it.

The undo history opens below its button as a list of the states (the
current one selected; a click on a row goes to that state). The hovered or
dragged knob shows its value text in the message manager's bubble too.

The functions take make_gui's module (gui) for its writers and constants.
"""
import xml.etree.ElementTree as ET

ROW1_H = 40          # product name, preset toolbar and the tools
ROW2_H = 28          # page tabs and status line
HEADER_H = ROW1_H + ROW2_H
TOOLS_X = 190        # left edge of the upper row's flex row
TOOLBAR_W = 306
TAB_W = 104          # widest page tab; narrower when many pages share the row
TAB_GAP = 6
TABS_X = 16
STATUS_MIN_W = 240   # the status line keeps this much of the lower row
ICON_BUTTON_W = 28
# Symbols of the icon font.
UNDO_ICON, REDO_ICON, HISTORY_ICON = "\uf0e2", "\uf01e", "\uf1da"
DEFAULT_PAGE_ICON = "\uf0c9"  # bars, for a page that names no icon
HISTORY_PANEL = "HistoryPanel"
LIST_ICON = "\uf0ca"  # list
PRESET_LIST = "ToolbarPresetList"
PRESET_LIST_BUTTON = "Toolbar_Preset_List"
PRESET_LIST_COLUMN_W, PRESET_LIST_ROW_H, PRESET_LIST_ROWS = 220, 22, 14
HISTORY_W, HISTORY_H = 260, 320
PRESET_LIST_ITEM = "ToolbarPresetListItem"
# The overlays the header adds: over the pages, hidden until opened; and the
# preset list's row template, which only its columns' copies show.
POPUPS = {HISTORY_PANEL, PRESET_LIST, PRESET_LIST_ITEM}
COMPARISON = "ABComparison"
COMPARISON_VIEW = "ABView"  # the internal parameter: 0 while A plays, 1 while B


def build_header(gui, main, actions, width):
    """The header label at the top of main, with both rows; returns it."""
    header = gui.sub(main, "label", title="Header", x="0", y="0", w=gui.px(width), h=gui.px(HEADER_H),
                     bg_color="PANEL", bg_gradient="1", gradient_color="0,PANEL;1,PANEL_LOW",
                     gradient_direction="down")
    gui.sub(header, "label", title="ProductName", x=gui.px(16), y="0", w=gui.px(160), h=gui.px(ROW1_H - 2),
            text="KESTROLYN ONE", **gui.text_attributes(16, "ACCENT", "l"))
    gui.sub(header, "label", title="HeaderRowRule", x=gui.px(16), y=gui.px(ROW1_H - 1), w=gui.px(width - 32),
            h=gui.px(1), bg_color="TRACK")
    gui.sub(header, "label", title="HeaderRule", x="0", y=gui.px(HEADER_H - 2), w=gui.px(width), h=gui.px(2),
            bg_color="ACCENT")
    build_upper_row(gui, header, actions, width)
    tabs_end = build_page_tabs(gui, header, actions, width)
    # After the group: a click on the product's name brings the first page back: the group's
    # "SetActive" slot with the page's index as its argument.
    gui.sub(actions, "connect", src="ProductName", signal="MouseUpVoid", dest="PageTabs", slot="SetActive(0)")
    # The message manager's status line: the hovered control's name and value.
    gui.sub(header, "autoscroll-label", title="Toolbar_bottom_Description", x=gui.px(tabs_end + 16),
            y=gui.px(ROW1_H + 3), w=gui.px(width - 16 - tabs_end - 16), h=gui.px(22),
            **gui.text_attributes(11, "TEXT_DIM", "l"))
    return header


def build_page_tabs(gui, header, actions, width):
    """One composed tab (an icon button: its page's symbol left of its
    caption) per page, in a tabbed group; returns the right edge of the
    last tab, in 100 % units."""
    pages = gui.PAGES
    room = width - TABS_X - 16 - STATUS_MIN_W
    tab_w = min(TAB_W, (room + TAB_GAP) // max(len(pages), 1) - TAB_GAP)
    if tab_w < 60:
        raise SystemExit("%d page tabs do not fit in the header" % len(pages))
    group = gui.sub(actions, "tabbed_group", title="PageTabs")
    x = TABS_X
    for page_name, caption in pages:
        tab = "Tab" + page_name[len("Page"):]
        gui.sub(header, "ibutton", title=tab, x=gui.px(x), y=gui.px(ROW1_H + 2), w=gui.px(tab_w), h=gui.px(22),
                text=caption, bg_color="TAB", active_bg_color="ACCENT", rounded_corners_size=gui.px(4),
                active_text_color="RECESS", hover_bg_color="KNOB_HOVER", **gui.text_attributes(12, "TEXT"),
                type="icon", icon_text=gui.PAGE_ICONS.get(page_name, DEFAULT_PAGE_ICON), icon_text_font=gui.ICON_FONT,
                icon_text_fontsize=gui.px(11), icon_auto_position="l", icon_auto_position_padding="10")
        gui.sub(group, "controller", control=tab, component=page_name)
        x += tab_w + TAB_GAP
    gui.sub(group, "default", idx="0")
    return x - TAB_GAP


def icon_button(gui, parent, title, x, glyph):
    """A square momentary button ("button": the kind the undo display drives)
    showing a symbol of the icon font; shaded while it can do nothing."""
    return gui.sub(parent, "button", title=title, x=gui.px(x), y=gui.px(8), w=gui.px(ICON_BUTTON_W), h=gui.px(24),
                   text=glyph, monostable="1", bg_color="TAB", text_color_hover="ACCENT", disable_color="SHADOW",
                   rounded_corners_size=gui.px(4), **dict(gui.text_attributes(12, "TEXT"), font=gui.ICON_FONT))


def build_upper_row(gui, header, actions, width):
    tools = gui.sub(header, "flex-horizontal", title="HeaderTools", x=gui.px(TOOLS_X), y="0",
                    w=gui.px(width - 8 - TOOLS_X), h=gui.px(ROW1_H - 2), align_items="flex-start")
    toolbar = gui.sub(tools, "browser_toolbar_preset", title="ToolbarPreset", x="0", y="0", w=gui.px(TOOLBAR_W),
                      h=gui.px(ROW1_H - 2))
    gui.header_button(toolbar, "Toolbar_Preset_Previous", 0, 24, "<", monostable="1")
    name = gui.header_button(toolbar, "Toolbar_Preset_Preset", 28, 150, "")
    name.set("text-color", "ACCENT")
    # Opens and closes the two-column preset list under the toolbar.
    gui.sub(toolbar, "ibutton", title=PRESET_LIST_BUTTON, x=gui.px(182), y=gui.px(8), w=gui.px(20), h=gui.px(24),
            text=LIST_ICON, monostable="1", bg_color="TAB", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4),
            tooltip="Shows the presets by type", **dict(gui.text_attributes(11, "TEXT"), font=gui.ICON_FONT))
    gui.sub(actions, "connect", src=PRESET_LIST_BUTTON, signal="MouseUpVoid", dest=PRESET_LIST,
            slot="ToggleVisibleBrowser")
    gui.header_button(toolbar, "Toolbar_Preset_Next", 206, 24, ">", monostable="1")
    # The liked state of the preset (a toggle) and the settings menu.
    gui.header_button(toolbar, "Toolbar_Preset_Favorite", 234, 34, "FAV", active_bg_color="ACCENT",
                      active_text_color="RECESS")
    # A toggle: the toolbar opens its menu on the click that turns it on, and
    # turns it off when the menu closes.
    gui.header_button(toolbar, "Toolbar_Settings_Button", 272, 34, "...", active_bg_color="ACCENT",
                      active_text_color="RECESS")

    # Undo and redo (enabled when possible, their tooltips name the step) and
    # the history list's switch.
    step = ICON_BUTTON_W + 4
    undo = gui.sub(tools, "undosystemdisplay", title="UndoButtons", x="0", y="0", w=gui.px(3 * step - 4),
                   h=gui.px(ROW1_H - 2))
    icon_button(gui, undo, "Undo", 0, UNDO_ICON)
    icon_button(gui, undo, "Redo", step, REDO_ICON)
    icon_button(gui, undo, "ShowHistory", 2 * step, HISTORY_ICON)
    gui.flex_item(undo, 16, 0)
    # On the press, as a menu opens.
    gui.sub(actions, "connect", src="ShowHistory", signal="MouseDownVoid", dest=HISTORY_PANEL,
            slot="OpenOrCloseVoid")

    build_comparison(gui, tools, actions)

    gui.flex_item(gui.sub(tools, "label", title="HeaderToolsSpace", x="0", y="0", w=gui.px(1), h=gui.px(ROW1_H - 2)), 0, 0,
                  grow=True)
    # The reserved internal parameter "MIDI Assign": on, a click on a control
    # selects it for the next MIDI controller.
    gui.flex_item(gui.header_button(tools, "MidiLearn", 0, 76, "MIDI LEARN", param="MIDI Assign", internal="1",
                                    active_bg_color="ACCENT", active_text_color="RECESS"), 8, 8)
    gui.tutorial_views.add_help_button(gui, tools, actions)
    gui.flex_item(gui.header_button(tools, "AboutButton", 0, 52, "ABOUT", monostable="1"), 8, 8)
    gui.sub(actions, "connect", src="AboutButton", signal="MouseUpVoid", dest="View Component", slot="OpenAbout")


def build_comparison(gui, tools, actions):
    """The A/B switch, bound to the view parameter (showing "A" or "B"): a
    click flips it and swaps the sound playing with the one kept; "COPY"
    copies the playing sound into the other. Both steps are undoable."""
    group = gui.sub(tools, "label", title="ABGroup", x="0", y="0", w=gui.px(40 + 4 + 48), h=gui.px(ROW1_H - 2))
    gui.header_button(group, "ABSwitch", 0, 40, "A", param=COMPARISON_VIEW, internal="1", active_text="B",
                      active_bg_color="ACCENT", active_text_color="RECESS",
                      tooltip="Switches between the sounds A and B")
    gui.header_button(group, "ABCopy", 44, 48, "COPY", monostable="1",
                      tooltip="Copies the sound playing into the other of A and B")
    gui.flex_item(group, 12, 0)
    last_vst, last_internal = last_parameters(gui.DESCRIPTION)
    comparison = gui.sub(actions, "abcomparison", title=COMPARISON)
    gui.sub(comparison, "multiple_params", param=last_vst, title="LastVSTParam")
    gui.sub(comparison, "multiple_params", param=last_internal, title="LastInternalParam")
    gui.sub(comparison, "multiple_params", param=COMPARISON_VIEW, title="ABView")
    gui.sub(actions, "connect", src="ABSwitch", signal="MouseUpVoid", dest=COMPARISON, slot="SwitchStates")
    gui.sub(actions, "connect", src="ABCopy", signal="MouseUpVoid", dest=COMPARISON, slot="DuplicateState")


def last_parameters(description):
    """The names of the host parameter and of the internal parameter with
    the highest ids: the loader numbers each kind in the description's
    order."""
    root = ET.parse(description).getroot()
    internal = list(root.find("internal").iter("param"))
    if COMPARISON_VIEW not in {p.get("name") for p in internal}:
        raise SystemExit("the description has no parameter %s" % COMPARISON_VIEW)
    return root.find("vst").findall("param")[-1].get("name"), internal[-1].get("name")


def build_history_panel(gui, components, width):
    """The undo history below its button, over the pages, hidden until the
    button opens it."""
    x = TOOLS_X + TOOLBAR_W + 16 + 2 * (ICON_BUTTON_W + 4) + ICON_BUTTON_W // 2 - HISTORY_W // 2
    x = max(8, min(x, width - 8 - HISTORY_W))
    panel = gui.sub(components, "label", title=HISTORY_PANEL, x=gui.px(x), y=gui.px(ROW1_H - 4), w=gui.px(HISTORY_W),
                    h=gui.px(HISTORY_H), hide="1", bg_color="PANEL", rounded_corners_size=gui.px(6), border="1",
                    border_thickness=gui.px(1), border_color="TRACK", **gui.PANEL_SHADOW)
    gui.sub(panel, "label", title="HistoryPanelTitle", x=gui.px(12), y=gui.px(4), w=gui.px(HISTORY_W - 24),
            h=gui.px(24), text="HISTORY", **gui.text_attributes(12, "ACCENT", "l"))
    # The list grows with the history; its viewport scrolls it. The padding
    # is a share of the list's width.
    view_w, view_h = HISTORY_W - 16, HISTORY_H - 38
    viewport = gui.sub(panel, "zoomablecomponent", title="UndoHistoryViewport", x=gui.px(8), y=gui.px(30),
                       w=gui.px(view_w), h=gui.px(view_h))
    viewport.set("attached_comp", "UndoHistoryList")  # the builder's spelling, with its underscore
    gui.sub(viewport, "undosystemdisplaylist", title="UndoHistoryList", x="0", y="0", w=gui.px(view_w - 8),
            h=gui.px(view_h), font=gui.FONT, fontsize=gui.px(11), row_height=gui.px(22), padding_x="0.025",
            scrollbar_width=gui.px(6), text_color="TEXT", text_active_color="RECESS", bg_active_color="ACCENT",
            bg_hover_color="KNOB_HOVER", text_hover_color="TEXT", bar_color="TRACK", bg_color="RECESS",
            text_color_grey="TEXT_DIM", title_color="TEXT_DIM", header_color="PANEL", fontsize_title=gui.px(11),
            display_title="0")


def build_preset_list(gui, components):
    """The preset toolbar's two-column list under the toolbar, over the
    pages, hidden until its button opens it: the categories, then the
    presets of the chosen one (the list scrolls its rows)."""
    col_w, row_h = PRESET_LIST_COLUMN_W, PRESET_LIST_ROW_H
    list_h = row_h * PRESET_LIST_ROWS
    w, h = 2 * col_w + 3 * 8, list_h + 16
    browser = gui.sub(components, "mcbtoolbarbrowser", title=PRESET_LIST, x=gui.px(TOOLS_X), y=gui.px(ROW1_H - 4),
                      w=gui.px(w), h=gui.px(h), hide="1", bg_color="PANEL", rounded_corners_size=gui.px(6),
                      border="1", border_thickness=gui.px(1), border_color="TRACK", animation_duration_ms="0",
                      **gui.PANEL_SHADOW)
    gui.sub(browser, "MCBBrowsertextitem", title=PRESET_LIST_ITEM, x="0", y="0", w=gui.px(col_w),
            h=gui.px(row_h), list_names="ToolbarPresetCategories;ToolbarPresetPresets", bg_color="RECESS",
            bg_active_color="ACCENT", text_color_active="RECESS", text_color_hover="ACCENT",
            text_color_pre_selected="ACCENT", bg_color_pre_selected="KNOB_HOVER",
            **gui.text_attributes(11, "TEXT", "l"))
    for index, title in enumerate(("ToolbarPresetCategories", "ToolbarPresetPresets")):
        gui.sub(browser, "mcbbrowserlistcontainer", title=title, x=gui.px(8 + index * (col_w + 8)), y=gui.px(8),
                w=gui.px(col_w), h=gui.px(list_h), bg_color="RECESS")
