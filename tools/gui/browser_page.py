"""The editor's BROWSER page and the browser's popups, for make_gui.py.

The page is one "presetbrowser" view over the page's area; the browser
controller finds its parts by name, so the names below are the code's:

  left     filter lists of types, subtypes, characteristics, banks and
           sound designers ("List ... Filter"), then "My Playlists" ("List
           Playlists Filter": a click opens the playlist in the right
           column's playlist view), each paged by the arrows of its caption;
           a right-click on a bank opens the bank menu (delete, rename,
           export, the bank's picture)
  centre   the search bar ("searchbar") with the active filter chips
           ("Active Filters"), then the result list ("PRL Body") under its
           header ("PRL Header": sorting by column, liked-only, featured-only);
           under the list the preset count and the hardware controller's
           name ("MIDI Controller Name") with its lock indicator ("MIDI
           Controller Lock", shown while the controller's port is locked to
           this instance)
  right    three switches choosing the view below them: the "Liked" entry
           over the tags list ("Tags List") and the preset information panel
           ("preset-viewer": name, sound designer, bank, type, subtype,
           characteristics, genres and comment of the current or selected
           presets), or the playlists, or the live view
           (playlist_views.py); under the views the save, save-as and preset
           menu buttons (the toolbar's slots; the menu holds rename, delete,
           import and export) and the file drop zone, which loads a dropped
           preset file

Over the editor, hidden until opened: the search bar's result dialog
("SearchResultDialog", its zones and result rows named per category) and
the save popup ("PresetSavePopup": name, designer, bank, type, comment,
characteristics). Every length is in 100 % units, written through gui.px;
every colour is a skin colour constant.
"""
import playlist_views

# Browser page geometry at 100 %, inside the page (below the header).
LEFT_X = 8
LEFT_W = 236
CENTRE_X = LEFT_X + LEFT_W + 8
RIGHT_W = 244
SEARCH_H = 28
HEADER_H = 28        # result list header: column titles
ROW_H = 22           # result list rows
TAGS_H = 144         # right column: tags panel, then the preset information
INFO_H = 268
FILTER_ITEM_H = 20
FILTER_PAD = 2
CAPTION_ARROW = 18   # the paging arrows in a filter panel's caption
MIDI_NAME_W = 220    # the hardware controller's name, under the result list
MIDI_LOCK_W = 44     # its lock indicator, at the row's right end

# Filter panels of the left column: (caption, [(list title, tag, height)]),
# the panel's height following its lists.
FILTER_PANELS = [
    ("TYPES", [("List Types Filter", "smartfilledcomponent", 72)]),
    ("SUBTYPES", [("List Subtypes Filter", "smartfilledcomponent", 72)]),
    ("CHARACTERISTICS", [("List Characteristics Styles Filter", "smartfilledcomponent", 60),
                         ("List Characteristics Characteristics Filter", "smartfilledcomponent", 60)]),
    ("BANKS", [("List Packs Filter", "smartfilledbanklist", 50)]),
    ("SOUND DESIGNERS", [("List Designers Filter", "smartfilledcomponent", 50)]),
    ("MY PLAYLISTS", [("List Playlists Filter", "smartfilledcomponent", 50)]),
]

# The result dialog's categories, top to bottom: the four it fills first (so
# that the rows it shows are the top ones), then the others.
SEARCH_ZONES = ["Type", "Subtype", "Style", "Banks", "Instrument", "Designer", "Artist"]
SEARCH_ZONE_LABELS = {"Type": "TYPE", "Subtype": "SUBTYPE", "Style": "STYLE", "Banks": "BANK",
                      "Instrument": "INSTRUMENT", "Designer": "DESIGNER", "Artist": "ARTIST"}
SEARCH_ZONE_H = 32
SEARCH_DIALOG_W = 480

SAVE_POPUP = "PresetSavePopup"
SEARCH_DIALOG = "SearchResultDialog"
# Drawn over the editor, hidden until opened.
POPUPS = {SAVE_POPUP, SEARCH_DIALOG}

ICON_HEART = "\uf004"
ICON_STAR = "\uf005"


def result_list_look(gui):
    """The attributes a result list and its header both need."""
    return {"title_color": "TEXT", "header_color": "TEXT_DIM", "bar_color": "TRACK", "font": gui.FONT,
            "fontsize_title": gui.px(12), "fontsize": gui.px(11), "scrollbar_width": gui.px(6),
            "row_height": gui.px(ROW_H), "bg_hover_color": "KNOB_HOVER", "bg_active_color": "ACCENT",
            "text_hover_color": "TEXT", "text_active_color": "RECESS", "text_color_grey": "TEXT_DIM"}


def filter_list_look(gui, item_h=FILTER_ITEM_H):
    """Items of a filter list: recessed chips, the selected ones in the accent."""
    return {"item_h": gui.px(item_h), "padding": gui.px(FILTER_PAD), "item_bg_color": "RECESS",
            "item_active_color": "ACCENT", "item_hover_color": "KNOB_HOVER", "hover_active_color": "ACCENT",
            "text_color_active": "RECESS", "text_color_hover": "TEXT", "item_bg_disable_color": "RECESS",
            "item_disable_color": "TEXT_DIM", "item_rounded_corners_size": gui.px(3),
            **gui.text_attributes(10, "TEXT")}


def max_rows(height, item_h=FILTER_ITEM_H):
    """The rows of items a list of that height shows at once (it grows by one
    pixel per row and a padding above each row and below the last)."""
    return max(1, (height - FILTER_PAD) // (item_h + 1 + FILTER_PAD))


def caption_button(gui, parent, title, x, text):
    return gui.sub(parent, "ibutton", title=title, x=gui.px(x), y=gui.px(2), w=gui.px(CAPTION_ARROW),
                   h=gui.px(CAPTION_ARROW), text=text, monostable="1", bg_color="TAB", hover_bg_color="KNOB_HOVER",
                   rounded_corners_size=gui.px(3), **gui.text_attributes(11, "TEXT"))


def build_filter_column(gui, browser, actions, page_h):
    y = gui.MARGIN
    count = len(FILTER_PANELS)
    for index, (caption, lists) in enumerate(FILTER_PANELS):
        inner = sum(h for _, _, h in lists) + 4 * (len(lists) - 1)
        panel_h = gui.PANEL_TITLE_H + inner + gui.PANEL_PAD
        if index == count - 1:
            # The last panel takes the column's rest, its last list too.
            rest = page_h - gui.MARGIN - y
            lists = lists[:-1] + [lists[-1][:2] + (lists[-1][2] + rest - panel_h,)]
            panel_h = rest
        title = "Browser " + caption.title().replace(" ", "") + " Panel"
        element = gui.panel(browser, title, caption, LEFT_X, y, LEFT_W, panel_h)
        # The caption leaves the band's right end to the arrows.
        element[0].set("w", gui.px(LEFT_W - 2 * gui.PANEL_PAD - 2 * (CAPTION_ARROW + 4)))
        list_y = gui.PANEL_TITLE_H
        for list_title, tag, list_h in lists:
            gui.sub(element, tag, title=list_title, x=gui.px(gui.PANEL_PAD), y=gui.px(list_y),
                    w=gui.px(LEFT_W - 2 * gui.PANEL_PAD), h=gui.px(list_h), elem_by_row="2",
                    max_rows=str(max_rows(list_h)), multiple_selection="1", **filter_list_look(gui))
            list_y += list_h + 4
        # Paging arrows in the caption band, for the panel's first list.
        first = lists[0][0]
        for offset, (suffix, text, slot) in enumerate((("Previous", "<", "ScrollPrevious"),
                                                       ("Next", ">", "ScrollNext"))):
            arrow = title + " " + suffix
            caption_button(gui, element, arrow, LEFT_W - gui.PANEL_PAD - (2 - offset) * (CAPTION_ARROW + 4) + 4,
                           text)
            gui.sub(actions, "connect", src=arrow, signal="MouseUpVoid", dest=first, slot=slot)
        y += panel_h + gui.MARGIN


def build_results(gui, browser, actions, centre_w, page_h):
    """The search row and the result list panel of the centre column."""
    search_w = 232
    gui.sub(browser, "smartsearchbarpresetbrowser", title="searchbar", x=gui.px(CENTRE_X), y=gui.px(gui.MARGIN),
            w=gui.px(search_w), h=gui.px(SEARCH_H), editable="1", empty_text="Search types, styles, banks",
            bg_color="RECESS", border="1", border_thickness=gui.px(1), border_color="TRACK",
            rounded_corners_size=gui.px(4), refresh_delay="250", **gui.text_attributes(12, "TEXT", "l"))
    chips_x = CENTRE_X + search_w + 8
    gui.sub(browser, "activefilterscomponent", title="Active Filters", x=gui.px(chips_x),
            y=gui.px(gui.MARGIN + 3), w=gui.px(CENTRE_X + centre_w - chips_x), h=gui.px(SEARCH_H - 6),
            dynamic_width="1", cross="1", **filter_list_look(gui, 22))

    top = gui.MARGIN + SEARCH_H + gui.MARGIN
    panel_h = page_h - gui.MARGIN - top
    results = gui.panel(browser, "Browser Results Panel", None, CENTRE_X, top, centre_w, panel_h)
    inner_w = centre_w - 2 * gui.PANEL_PAD
    look = result_list_look(gui)
    # The header draws its sort column's title in its text colour, the
    # others in the header colour.
    header = gui.sub(results, "presetbrowserresultlistheader", title="PRL Header", x=gui.px(gui.PANEL_PAD),
                     y=gui.px(6), w=gui.px(inner_w), h=gui.px(HEADER_H), bg_color="PANEL", text_color="TEXT",
                     **look)
    # The header centres the liked-only switch in the name column's inset
    # and the featured-only switch near the column's end.
    for title, icon in (("PRL Header Favorites Button", ICON_HEART), ("PRL Header Featured Button", ICON_STAR)):
        gui.sub(header, "ibutton", title=title, x=gui.px(4 if "Favorites" in title else 120), y=gui.px(4),
                w=gui.px(20), h=gui.px(20), text=icon, font=gui.ICON_FONT, text_fontsize=gui.px(11),
                text_color="TEXT_DIM", active_text_color="ACCENT", hover_bg_color="KNOB_HOVER",
                rounded_corners_size=gui.px(3), text_justify="c")
    count_h = 18
    body_top = 6 + HEADER_H + 4
    body_h = panel_h - body_top - count_h - gui.PANEL_PAD
    # The list grows with its rows; the viewport around it scrolls them.
    viewport = gui.sub(results, "zoomablecomponent", title="PRL Viewport", x=gui.px(gui.PANEL_PAD),
                       y=gui.px(body_top), w=gui.px(inner_w), h=gui.px(body_h), zooming="0", stretch_width="1", scroll_x_on_drag="0", scrollbar_width=gui.px(6),
                       scrollbar_color="TRACK", scrollbar_bg_color="PANEL")
    viewport.set("attached_comp", "PRL Body")  # the builder's spelling, with its underscore
    gui.sub(viewport, "presetbrowserresultlist", title="PRL Body", x="0", y="0", w=gui.px(inner_w),
            h=gui.px(body_h), bg_color="PANEL", text_color="TEXT", **look)
    count_y = body_top + body_h + 2
    # The count at the row's left; the hardware controller at its right.
    count_w = inner_w - MIDI_NAME_W - MIDI_LOCK_W - 2 * 8
    gui.sub(results, "label", title="Browser Result Count", x=gui.px(gui.PANEL_PAD), y=gui.px(count_y),
            w=gui.px(count_w), h=gui.px(count_h), text="", **gui.text_attributes(10, "TEXT_DIM", "l"))
    build_midi_controller(gui, results, gui.PANEL_PAD + inner_w, count_y, count_h)
    gui.sub(actions, "connect", src="PRL Header", signal="NumSelectedText", dest="Browser Result Count",
            slot="SetText")


def build_midi_controller(gui, parent, right, y, h):
    """The hardware controller the instance uses: its name ("MIDI Controller
    Name", set by the browser view) and, while its port is locked to this
    instance, the lock indicator ("MIDI Controller Lock", hidden until the
    view shows it), right-aligned so that they end at right."""
    lock_x = right - MIDI_LOCK_W
    gui.sub(parent, "autoscroll-label", title="MIDI Controller Name", x=gui.px(lock_x - 8 - MIDI_NAME_W),
            y=gui.px(y), w=gui.px(MIDI_NAME_W), h=gui.px(h), text="", **gui.text_attributes(10, "TEXT_DIM", "r"))
    gui.sub(parent, "label", title="MIDI Controller Lock", x=gui.px(lock_x), y=gui.px(y), w=gui.px(MIDI_LOCK_W),
            h=gui.px(h), text="LOCKED", hide="1", **gui.text_attributes(9, "ACCENT", "r"))


def info_field(gui, parent, owner, suffix, label, y, h=24, multiline=False):
    gui.sub(parent, "label", title=owner + suffix + " Label", x="0", y=gui.px(y), w=gui.px(RIGHT_W - 16),
            h=gui.px(14), text=label, **gui.text_attributes(9, "TEXT_DIM", "l"))
    # The editor's own "multiline" wraps the text; "text-multiline" only the text shown unfocused.
    extra = {"text_multiline": "1", "multiline": "1"} if multiline else {}
    return gui.sub(parent, "textbox", title=owner + suffix, x="0", y=gui.px(y + 14), w=gui.px(RIGHT_W - 16),
                   h=gui.px(h), editable="1", bg_color="RECESS", rounded_corners_size=gui.px(3),
                   **gui.text_attributes(11, "TEXT", "l"), **extra)


COMBO_BUTTON_W = 20  # the drop-down button's width at a combobox's right


def combo_button(gui, combo, title, w, h):
    """The button that opens a browser combobox's menu: the drop-down arrow
    at the combobox's right."""
    gui.sub(combo, "button", title=title, x=gui.px(w - COMBO_BUTTON_W), y="0", w=gui.px(COMBO_BUTTON_W), h=gui.px(h),
            text="\uf0d7", monostable="1", text_color_hover="TEXT", disable_color="SHADOW",
            **dict(gui.text_attributes(10, "TEXT_DIM"), font=gui.ICON_FONT))


def info_combo(gui, parent, owner, suffix, label, x, y, w, item_type="Other", text_box=True):
    """A labelled browser combobox of the information panel: a text box for
    a typed value, or for a picked one the combobox's own text, and the
    drop-down button at its right. A click on the button (on the whole field
    without a text box) opens the menu."""
    gui.sub(parent, "label", title=owner + suffix + " Label", x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(14),
            text=label, **gui.text_attributes(9, "TEXT_DIM", "l"))
    look = {} if text_box else gui.text_attributes(11, "TEXT", "l")
    combo = gui.sub(parent, "browsercombobox", title=owner + suffix, x=gui.px(x), y=gui.px(y + 14), w=gui.px(w),
                    h=gui.px(24), item_type=item_type, bg_color="RECESS", rounded_corners_size=gui.px(3),
                    text_ellipsize="1", **look)
    if text_box:
        gui.sub(combo, "textbox", title=owner + suffix + " text", x="0", y="0", w=gui.px(w - COMBO_BUTTON_W),
                h=gui.px(24), editable="1", bg_color="RECESS", rounded_corners_size=gui.px(3),
                **gui.text_attributes(11, "TEXT", "l"))
    else:
        combo.set("text-x", gui.px(5))
        combo.set("text-w", gui.px(w - COMBO_BUTTON_W - 5))
    combo_button(gui, combo, owner + suffix + " button", w, 24)
    return combo


def build_preset_view(gui, view, w):
    """The tags over the preset information, in the right column's first view."""
    inner_w = RIGHT_W - 2 * gui.PANEL_PAD
    tags_h = TAGS_H
    tags = gui.panel(view, "Browser Tags Panel", "TAGS", 0, 0, w, tags_h)
    gui.sub(tags, "button", title="Liked", x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H), w=gui.px(inner_w),
            h=gui.px(22), text="LIKED", bg_color="RECESS", bg_active_color="ACCENT", text_color_active="RECESS",
            hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(3), **gui.text_attributes(11, "TEXT", "l"))
    list_y = gui.PANEL_TITLE_H + 22 + 4
    gui.sub(tags, "tagslistcomponent", title="Tags List", x=gui.px(gui.PANEL_PAD), y=gui.px(list_y),
            w=gui.px(inner_w), h=gui.px(tags_h - list_y - gui.PANEL_PAD), item_h=gui.px(20), item_spacing=gui.px(2),
            tag_icon_x=gui.px(inner_w - 18), switch_color="ACCENT", item_active_color="KNOB_HOVER", bg_color="PANEL",
            **gui.text_attributes(11, "TEXT", "l"))
    y = tags_h + gui.MARGIN

    info_h = INFO_H
    info = gui.panel(view, "Browser Info Panel", "PRESET", 0, y, w, info_h)
    owner = "Preset Info"
    viewer = gui.sub(info, "preset-viewer", title=owner, x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H),
                     w=gui.px(inner_w), h=gui.px(info_h - gui.PANEL_TITLE_H - gui.PANEL_PAD))
    # Name over three rows of two fields, then the comment; the type's and
    # characteristics' choices are the database's, picked from their menus.
    half = (inner_w - 8) // 2
    right = inner_w - half - 8
    info_field(gui, viewer, owner, " Name", "NAME", 0)
    rows = [((" Sound Designer", "SOUND DESIGNER", "Other", True), (" Pack", "BANK", "Packs", True)),
            ((" Type", "TYPE", "Other", False), (" Subtype", "SUBTYPE", "Other", False)),
            ((" Characteristics Characteristics", "CHARACTERISTICS", "Other", False),
             (" Characteristics Genres", "GENRES", "Other", False))]
    y = 42
    for row in rows:
        for column, (suffix, label, item_type, text_box) in enumerate(row):
            info_combo(gui, viewer, owner, suffix, label, column * (half + 8), y, half if column == 0 else right,
                       item_type, text_box)
        y += 42
    viewer_h = info_h - gui.PANEL_TITLE_H - gui.PANEL_PAD
    info_field(gui, viewer, owner, " Comment", "COMMENT", y, h=viewer_h - y - 14, multiline=True)


def build_right_column(gui, browser, actions, right_x, page_h):
    inner_w = RIGHT_W - 2 * gui.PANEL_PAD
    y = gui.MARGIN
    # The switches and their views (preset, playlists, live) over the actions.
    views_h = playlist_views.TAB_H + gui.MARGIN + TAGS_H + gui.MARGIN + INFO_H
    playlist_views.build_side_views(gui, browser, actions, right_x, y, RIGHT_W, views_h,
                                    lambda view, w, h: build_preset_view(gui, view, w))
    y += views_h + gui.MARGIN

    actions_h = page_h - gui.MARGIN - y
    tools = gui.panel(browser, "Browser Actions Panel", None, right_x, y, RIGHT_W, actions_h)
    button_w = (inner_w - 2 * 6) // 3
    for index, (title, text, slot) in enumerate((("Browser Save", "SAVE", "Save"),
                                                 ("Browser Save As", "SAVE AS", "SaveAs"),
                                                 ("Browser Preset Menu", "MENU", "OpenSettingsMenu"))):
        gui.sub(tools, "ibutton", title=title, x=gui.px(gui.PANEL_PAD + index * (button_w + 6)), y=gui.px(8),
                w=gui.px(button_w), h=gui.px(24), text=text, monostable="1", bg_color="TAB",
                hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4), **gui.text_attributes(11, "TEXT"))
        gui.sub(actions, "connect", src=title, signal="MouseUpVoid", dest="ToolbarPreset", slot=slot)
    hint_y = 8 + 24 + 6
    gui.sub(tools, "label", title="Browser Drop Zone Hint", x=gui.px(gui.PANEL_PAD), y=gui.px(hint_y),
            w=gui.px(inner_w), h=gui.px(16), text="DROP A PRESET FILE BELOW TO IMPORT IT",
            **gui.text_attributes(9, "TEXT_DIM", "l"))
    drop_y = hint_y + 18
    gui.sub(tools, "filedroptarget", title="Browser Drop Zone", x=gui.px(gui.PANEL_PAD), y=gui.px(drop_y),
            w=gui.px(inner_w), h=gui.px(actions_h - drop_y - gui.PANEL_PAD), accept_file="1", use_bg_color="1",
            bg_color="RECESS", fg_color_drag="ACCENT", rounded_corners_size=gui.px(4),
            drag_text="Release to import the preset")
    # A dropped file becomes a user preset in the list; its copy is loaded.
    gui.sub(actions, "connect", src="Browser Drop Zone", signal="FileDropped", dest="ToolbarPreset",
            slot="ImportPresetFile($1)")
    # The menu's "Delete Preset" asks the browser view, which confirms first.
    gui.sub(actions, "connect", src="ToolbarPreset", signal="DeletePreset", dest="Browser", slot="DeletePreset")


def build_browser_page(gui, page, actions, width, page_h):
    """The browser view over the whole page, its three columns inside."""
    browser = gui.sub(page, "presetbrowser", title="Browser", x="0", y="0", w=gui.px(width), h=gui.px(page_h))
    right_x = width - gui.MARGIN - RIGHT_W
    centre_w = right_x - gui.MARGIN - CENTRE_X
    build_filter_column(gui, browser, actions, page_h)
    build_results(gui, browser, actions, centre_w, page_h)
    build_right_column(gui, browser, actions, right_x, page_h)


def popup_frame(gui, components, tag, title, x, y, w, h):
    return gui.sub(components, tag, title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h), hide="1",
                   bg_color="PANEL", rounded_corners_size=gui.px(6), border="1", border_thickness=gui.px(1),
                   border_color="TRACK", **gui.PANEL_SHADOW)


def build_search_dialog(gui, components):
    """The search bar's results: a row per category, its chips added by the
    dialog; it opens under the bar, as wide as the centre column."""
    h = SEARCH_ZONE_H * len(SEARCH_ZONES)
    dialog = popup_frame(gui, components, "search-result-dialog", SEARCH_DIALOG, CENTRE_X,
                         gui.HEADER_H + gui.MARGIN + SEARCH_H, SEARCH_DIALOG_W, h)
    dialog.attrib.update({"search-result-width": gui.px(SEARCH_DIALOG_W), "item-bg-color": "RECESS",
                          "item-text-color": "TEXT", "item-text-color-active": "ACCENT"})
    label_w = 76
    # The dialog shrinks to the rows it shows: a column stacks the shown
    # zones from the top, each keeping its height.
    rows = gui.sub(dialog, "flex-vertical", title=SEARCH_DIALOG + " Rows", x="0", y="0", w=gui.px(SEARCH_DIALOG_W),
                   h=gui.px(h), align_items="flex-start")
    for index, zone in enumerate(SEARCH_ZONES):
        row = gui.sub(rows, "label", title=zone + " Filter Zone", x="0", y=gui.px(index * SEARCH_ZONE_H),
                      w=gui.px(SEARCH_DIALOG_W), h=gui.px(SEARCH_ZONE_H), using_scale="1")
        gui.sub(row, "label", title=zone + " Filter Caption", x=gui.px(8), y="0", w=gui.px(label_w - 8),
                h=gui.px(SEARCH_ZONE_H), text=SEARCH_ZONE_LABELS[zone], **gui.text_attributes(9, "TEXT_DIM", "l"))
        # A flex row: it places the chips the dialog adds, one after the other.
        gui.sub(row, "flex-horizontal", title=zone + " Filter Result", x=gui.px(label_w), y=gui.px(4),
                w=gui.px(SEARCH_DIALOG_W - label_w - 8), h=gui.px(SEARCH_ZONE_H - 8))


def save_field(gui, popup, suffix, label, y, w):
    gui.sub(popup, "label", title=SAVE_POPUP + suffix + " Label", x=gui.px(16), y=gui.px(y), w=gui.px(96),
            h=gui.px(24), text=label, **gui.text_attributes(11, "TEXT_DIM", "l"))
    return gui.sub(popup, "textbox", title=SAVE_POPUP + suffix, x=gui.px(116), y=gui.px(y), w=gui.px(w - 132),
                   h=gui.px(24), editable="1", bg_color="RECESS", border="1", border_thickness=gui.px(1),
                   border_color="TRACK", rounded_corners_size=gui.px(3), **gui.text_attributes(11, "TEXT", "l"))


def save_selector(gui, popup, suffix, part, item_type, label, y, w):
    """The bank ("Packs") or type ("Types") selector of the save popup: its
    text box ("... text") and its drop-down button ("... button")."""
    gui.sub(popup, "label", title=SAVE_POPUP + suffix + " Label", x=gui.px(16), y=gui.px(y), w=gui.px(96),
            h=gui.px(24), text=label, **gui.text_attributes(11, "TEXT_DIM", "l"))
    selector_w = w - 132
    selector = gui.sub(popup, "browsercombobox", title=SAVE_POPUP + suffix, x=gui.px(116), y=gui.px(y),
                       w=gui.px(selector_w), h=gui.px(24), item_type=item_type, bg_color="RECESS",
                       rounded_corners_size=gui.px(3))
    gui.sub(selector, "textbox", title=SAVE_POPUP + " " + part + " text", x="0", y="0",
            w=gui.px(selector_w - COMBO_BUTTON_W), h=gui.px(24), editable="1", bg_color="RECESS",
            **gui.text_attributes(11, "TEXT", "l"))
    combo_button(gui, selector, SAVE_POPUP + " " + part + " button", selector_w, 24)


def build_save_popup(gui, components, actions, width, height):
    """Save-as: name, designer, bank, type, comment, the characteristics and
    the tags, opened by the toolbar; centred over the editor. Each
    characteristics list pages with the arrows at the end of its caption; the
    popup ends each list with its " + " entry."""
    w, h = 440, 488
    popup = popup_frame(gui, components, "presetsavepopup", SAVE_POPUP, (width - w) // 2, (height - h) // 2, w, h)
    popup.set("center-on-opening", "1")
    gui.sub(popup, "label", title=SAVE_POPUP + " Toolbar_Save Title", x=gui.px(16), y=gui.px(8), w=gui.px(w - 32),
            h=gui.px(28), text="Save As", **gui.text_attributes(14, "ACCENT", "l"))
    save_field(gui, popup, " Save Preset Name Editor", "Name", 48, w)
    save_field(gui, popup, " Save Author Name Editor", "Designer", 80, w)
    save_selector(gui, popup, " Save Pack Selector", "Pack", "Packs", "Bank", 112, w)
    save_selector(gui, popup, " Save Type Selector", "Type", "Types", "Type", 144, w)
    save_field(gui, popup, " Save Comment Name Editor", "Comment", 176, w)
    y = 212
    for group in ("Styles", "Characteristics"):
        gui.sub(popup, "label", title=SAVE_POPUP + " " + group + " Label", x=gui.px(16), y=gui.px(y),
                w=gui.px(w - 32 - 2 * (CAPTION_ARROW + 4)), h=gui.px(16), text=group.upper(),
                **gui.text_attributes(9, "TEXT_DIM", "l"))
        list_h = 58
        viewer = SAVE_POPUP + " Save Viewer Characteristics " + group
        for offset, (suffix, text, slot) in enumerate((("Previous", "<", "ScrollPrevious"),
                                                       ("Next", ">", "ScrollNext"))):
            arrow = SAVE_POPUP + " " + group + " " + suffix
            gui.sub(popup, "ibutton", title=arrow, x=gui.px(w - 16 - (2 - offset) * (CAPTION_ARROW + 4) + 4),
                    y=gui.px(y), w=gui.px(CAPTION_ARROW), h=gui.px(CAPTION_ARROW), text=text, monostable="1",
                    bg_color="TAB", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(3),
                    **gui.text_attributes(11, "TEXT"))
            gui.sub(actions, "connect", src=arrow, signal="MouseUpVoid", dest=viewer, slot=slot)
        gui.sub(popup, "editablesmartfilledcomponent", title=viewer,
                x=gui.px(16), y=gui.px(y + 18), w=gui.px(w - 32), h=gui.px(list_h), elem_by_row="4",
                max_rows=str(max_rows(list_h)), multiple_selection="1", edit_width=gui.px(96), edit_text_color="TEXT",
                **filter_list_look(gui))
        y += 18 + list_h + 6
    # The tags list's tags as toggles; the chosen ones take the saved preset.
    gui.sub(popup, "label", title=SAVE_POPUP + " Tags Label", x=gui.px(16), y=gui.px(y), w=gui.px(w - 32),
            h=gui.px(16), text="TAGS", **gui.text_attributes(9, "TEXT_DIM", "l"))
    tags_h = 44
    gui.sub(popup, "simplefilledcomponent", title=SAVE_POPUP + " Save Viewer Tags", x=gui.px(16), y=gui.px(y + 18),
            w=gui.px(w - 32), h=gui.px(tags_h), elem_by_row="4", max_rows=str(max_rows(tags_h)),
            multiple_selection="1", **filter_list_look(gui))
    for index, (suffix, text) in enumerate(((" Save Buttons Ok", "SAVE"), (" Save Buttons Cancel", "CANCEL"))):
        gui.sub(popup, "ibutton", title=SAVE_POPUP + suffix, x=gui.px(w - 96 - index * 90), y=gui.px(h - 44),
                w=gui.px(80), h=gui.px(28), monostable="1", text=text,
                bg_color="ACCENT" if index == 0 else "TRACK", hover_bg_color="KNOB_HOVER",
                rounded_corners_size=gui.px(4), **gui.text_attributes(11, "RECESS" if index == 0 else "TEXT"))


def build_browser_popups(gui, components, actions, width, height):
    build_search_dialog(gui, components)
    build_save_popup(gui, components, actions, width, height)


def connect_browser_entries(gui, actions, page_index):
    """A "Show All" entry of the toolbar's quick menu (and a pick of a preset
    the filters hid) shows the browser page with its new filters, and so does
    a controller keyboard's filter browsing."""
    gui.sub(actions, "connect", src="ToolbarPreset", signal="PresetSelectedInToolbar", dest="PageTabs",
            slot="SetActive(%d)" % page_index)
    # A controller keyboard's filter browsing shows the browser's filter lists.
    gui.sub(actions, "connect", src="Browser", signal="OpenFilterPanel", dest="PageTabs",
            slot="SetActive(%d)" % page_index)
