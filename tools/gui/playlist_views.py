"""The playlist views of the BROWSER page's right column, for browser_page.py.

Three switches at the column's top choose what the column shows below them
("tabbed_group" "BrowserSideViews"):

  PRESET     the tags and the preset information (browser_page.py)
  PLAYLISTS  the playlists ("playlistsmenu": a click opens one, its menu
             renames, duplicates, exports or deletes it) under the new
             playlist button ("newplaylistbutton": a click asks for a name, a
             drop of presets makes a playlist of them), over the rename and
             delete buttons of the open playlist, and the open
             playlist ("playlistcomponent": presets dragged in from the
             result list or a playlist of the menu, rows reordered by drag,
             renamed and deleted from its menu)
  LIVE       the stage view of the open playlist ("liveplaylistpanel": a
             button per song; "liveplaylistcomponent": the song's presets),
             the song and preset names large, previous and next buttons that
             step through it and load each entry

The widgets find their parts by name: the names below are the code's. Every
length is in 100 % units, written through gui.px; every colour is a skin
colour constant.
"""

TAB_H = 24
VIEWS_GROUP = "BrowserSideViews"
# The views of the right column, one shown at a time: (title, switch, caption).
VIEWS = [("Browser Side Preset", "Browser Side Preset Tab", "PRESET"),
         ("Browser Side Playlists", "Browser Side Playlists Tab", "PLAYLISTS"),
         ("Browser Side Live", "Browser Side Live Tab", "LIVE")]
OVERLAPPING = {title for title, _, _ in VIEWS}
PLAYLISTS_VIEW = 1  # the index of "Browser Side Playlists" in VIEWS

MENU = "Playlists Menu"
NEW_BUTTON = "New Playlist"
EDITOR = "Playlist Editor"
LIVE_PANEL = "Playlist Live Panel"
LIVE_LIST = "Live Playlist Component"
LIVE_MENU_BUTTON = "Stage Choose Playlist Menu Button"
MENU_H = 170
ITEM_H = 20


def item_look(gui):
    """Rows of the playlist lists: hover and selection in the skin's colours."""
    return {"item_h": gui.px(ITEM_H), "item_spacing": gui.px(2), "item_hover_color": "KNOB_HOVER",
            "item_active_color": "ACCENT", "text_color_hover": "TEXT", "text_color_active": "RECESS",
            "text_color_grey": "TEXT_DIM", "separator_color": "TRACK", "dragging_line_color": "ACCENT",
            "item_rounded_corners_size": gui.px(3), "bg_color": "PANEL", **gui.text_attributes(11, "TEXT", "l")}


def live_look(gui, item_h, size):
    return {"item_height": gui.px(item_h), "item_text_color_active": "RECESS", "item_text_color_inactive": "TEXT",
            "item_bg_color_active": "ACCENT", "item_hover_color": "KNOB_HOVER", "item_text_x_pos": gui.px(8),
            "bg_color": "PANEL", **gui.text_attributes(size, "TEXT", "l")}


def viewport(gui, parent, title, attached, x, y, w, h):
    element = gui.sub(parent, "zoomablecomponent", title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h),
                      zooming="0", stretch_width="1", scroll_x_on_drag="0", scrollbar_width=gui.px(6),
                      scrollbar_color="TRACK", scrollbar_bg_color="PANEL")
    element.set("attached_comp", attached)  # the builder's spelling, with its underscore
    return element


def small_button(gui, parent, title, x, y, w, text, h=22):
    return gui.sub(parent, "ibutton", title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h), text=text,
                   monostable="1", bg_color="TAB", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(3),
                   **gui.text_attributes(10, "TEXT"))


def build_side_switches(gui, browser, actions, x, y, w):
    """The three switches; returns the tabbed group the views join."""
    gap = 6
    switch_w = (w - 2 * gap) // 3
    group = gui.sub(actions, "tabbed_group", title=VIEWS_GROUP)
    for index, (view, switch, caption) in enumerate(VIEWS):
        gui.sub(browser, "ibutton", title=switch, x=gui.px(x + index * (switch_w + gap)), y=gui.px(y),
                w=gui.px(switch_w), h=gui.px(TAB_H), text=caption, bg_color="TAB", active_bg_color="ACCENT",
                active_text_color="RECESS", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4),
                **gui.text_attributes(10, "TEXT"))
        gui.sub(group, "controller", control=switch, component=view)
    gui.sub(group, "default", idx="0")


def side_view(gui, browser, index, x, y, w, h):
    return gui.sub(browser, "label", title=VIEWS[index][0], x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(h))


def build_playlists_view(gui, view, actions, w, h):
    inner_w = w - 2 * gui.PANEL_PAD
    menu = gui.panel(view, "Browser Playlists Panel", "PLAYLISTS", 0, 0, w, MENU_H)
    new_w = 56
    menu[0].set("w", gui.px(inner_w - new_w - 4))
    gui.sub(menu, "newplaylistbutton", title=NEW_BUTTON, x=gui.px(w - gui.PANEL_PAD - new_w), y=gui.px(2),
            w=gui.px(new_w), h=gui.px(18), text="+ NEW", monostable="1", bg_color="TAB", hover_bg_color="KNOB_HOVER",
            bg_active_color="ACCENT", rounded_corners_size=gui.px(3), **gui.text_attributes(10, "TEXT"))
    row_h = 22
    list_h = MENU_H - gui.PANEL_TITLE_H - gui.PANEL_PAD - row_h - 4
    gui.sub(menu, "playlistsmenu", title=MENU, x=gui.px(gui.PANEL_PAD), y=gui.px(gui.PANEL_TITLE_H),
            w=gui.px(inner_w), h=gui.px(list_h), **item_look(gui))
    # The open playlist renamed (the name popup) or deleted (after a confirmation).
    button_w = (inner_w - 6) // 2
    for index, (title, text, slot) in enumerate((("Playlist Rename", "RENAME", "RenameCurrentPlaylist"),
                                                 ("Playlist Delete", "DELETE", "DeleteCurrentPlaylist"))):
        small_button(gui, menu, title, gui.PANEL_PAD + index * (button_w + 6), MENU_H - gui.PANEL_PAD - row_h,
                     button_w, text, h=row_h)
        gui.sub(actions, "connect", src=title, signal="MouseUpVoid", dest=MENU, slot=slot)
    # A playlist opened from elsewhere (the browser's "My Playlists" list) shows this view.
    gui.sub(actions, "connect", src=MENU, signal="OpenPlaylistsView", dest=VIEWS_GROUP,
            slot="SetActive(%d)" % PLAYLISTS_VIEW)

    editor_y = MENU_H + gui.MARGIN
    editor_h = h - editor_y
    panel = gui.panel(view, "Browser Playlist Editor Panel", None, 0, editor_y, w, editor_h)
    # The open playlist's name as the caption; under it, its size and when
    # it last changed ("2 Songs - Last updated on 31/12/2026 - 18:40").
    gui.sub(panel, "label", title=EDITOR + " Current Playlist Name", x=gui.px(gui.PANEL_PAD), y="0",
            w=gui.px(inner_w), h=gui.px(gui.PANEL_TITLE_H - 4), text="NO PLAYLIST OPEN",
            **gui.text_attributes(12, "TEXT", "l"))
    info_h = 12
    gui.sub(panel, "label", title=EDITOR + " Current Playlist Info", x=gui.px(gui.PANEL_PAD),
            y=gui.px(gui.PANEL_TITLE_H - 4), w=gui.px(inner_w), h=gui.px(info_h), text="",
            **gui.text_attributes(9, "TEXT_DIM", "l"))
    body_top = gui.PANEL_TITLE_H - 4 + info_h + 2
    hint_h = 14
    body_h = editor_h - body_top - hint_h - 2 - gui.PANEL_PAD
    body = viewport(gui, panel, EDITOR + " Zoomable", EDITOR, gui.PANEL_PAD, body_top, inner_w, body_h)
    gui.sub(body, "playlistcomponent", title=EDITOR, x="0", y="0", w=gui.px(inner_w), h=gui.px(body_h),
            **item_look(gui))
    gui.sub(panel, "label", title=EDITOR + " Hint", x=gui.px(gui.PANEL_PAD),
            y=gui.px(body_top + body_h + 2), w=gui.px(inner_w), h=gui.px(hint_h),
            text="DRAG PRESETS HERE FROM THE LIST", **gui.text_attributes(9, "TEXT_DIM", "l"))


def build_live_view(gui, view, actions, w, h):
    inner_w = w - 2 * gui.PANEL_PAD
    panel = gui.panel(view, "Browser Live Panel", "LIVE", 0, 0, w, h)
    panel[0].set("w", gui.px(inner_w - 120 - 4))
    gui.sub(panel, "button", title=LIVE_MENU_BUTTON, x=gui.px(w - gui.PANEL_PAD - 120), y=gui.px(2), w=gui.px(120),
            h=gui.px(18), text="CHOOSE PLAYLIST", monostable="1", bg_color="TAB", hover_bg_color="KNOB_HOVER",
            rounded_corners_size=gui.px(3), **gui.text_attributes(10, "TEXT"))
    y = gui.PANEL_TITLE_H
    # Until a playlist plays, the song's line says how to start one.
    gui.sub(panel, "label", title="Live Song Name", x=gui.px(gui.PANEL_PAD), y=gui.px(y), w=gui.px(inner_w),
            h=gui.px(18), text="Choose a playlist to play it live", **gui.text_attributes(11, "TEXT_DIM", "l"))
    gui.sub(panel, "label", title="Live Preset Name", x=gui.px(gui.PANEL_PAD), y=gui.px(y + 18), w=gui.px(inner_w),
            h=gui.px(28), text="", **gui.text_attributes(18, "ACCENT", "l"))
    y += 18 + 28 + 4
    step_w = (inner_w - 3 * 4) // 4
    # Symbols of the icon font: step backward, chevrons, step forward.
    for index, (title, text, slot) in enumerate((("Live Previous Song", "\uf048", "previous-song"),
                                                 ("Live Previous Preset", "\uf053", "previous-preset"),
                                                 ("Live Next Preset", "\uf054", "next-preset"),
                                                 ("Live Next Song", "\uf051", "next-song"))):
        button = small_button(gui, panel, title, gui.PANEL_PAD + index * (step_w + 4), y, step_w, text, h=28)
        button.set("font", gui.ICON_FONT)
        button.set("text-fontsize", gui.px(12))
        gui.sub(actions, "connect", src=title, signal="MouseUpVoid", dest=LIVE_PANEL, slot=slot)
    y += 28 + 6
    songs_h = 96
    songs = viewport(gui, panel, "Playlist Live Viewport", LIVE_PANEL, gui.PANEL_PAD, y, inner_w, songs_h)
    gui.sub(songs, "liveplaylistpanel", title=LIVE_PANEL, x="0", y="0", w=gui.px(inner_w), h=gui.px(songs_h),
            **live_look(gui, 24, 12))
    y += songs_h + 6
    presets_h = h - y - gui.PANEL_PAD
    presets = viewport(gui, panel, "Playlist Content Viewport", LIVE_LIST, gui.PANEL_PAD, y, inner_w, presets_h)
    gui.sub(presets, "liveplaylistcomponent", title=LIVE_LIST, x="0", y="0", w=gui.px(inner_w), h=gui.px(presets_h),
            **live_look(gui, 30, 14))
    for signal, label in (("song-name-changed", "Live Song Name"), ("preset-name-changed", "Live Preset Name")):
        gui.sub(actions, "connect", src=LIVE_PANEL, signal=signal, dest=label, slot="SetText")


def build_side_views(gui, browser, actions, x, y, w, h, build_preset_view):
    """The switches at (x, y), the views below them in the rest of h; the
    preset view's contents come from build_preset_view(view, w, height)."""
    build_side_switches(gui, browser, actions, x, y, w)
    top = y + TAB_H + gui.MARGIN
    views_h = h - TAB_H - gui.MARGIN
    build_preset_view(side_view(gui, browser, 0, x, top, w, views_h), w, views_h)
    build_playlists_view(gui, side_view(gui, browser, 1, x, top, w, views_h), actions, w, views_h)
    build_live_view(gui, side_view(gui, browser, 2, x, top, w, views_h), actions, w, views_h)
