"""The guided tours, written by make_gui.py: the runner, its views and the
tutorial files of resources/gui_xml/tutorials/.

  "Tutorial"          the runner ("tuto_action"); a fresh installation offers
                      its first tour once ("launch-first-time")
  Tutorial_Focus      the overlay over the pages that darkens all but the
                      step's lit controls; the header and the keyboard stay
                      free
  Tutorial_Zones      the tutorial editor's zone layer over the same area,
                      shown while an author draws a step's zones
  Tutorial_Main       the step panel over the overlay, bottom left (clear of
                      the lit controls of the tours, on BROWSER over the
                      filter column alone): the
                      tutorial's title, the step's texts in a viewport, the
                      step counter, previous, next (reading "Close" on the
                      last step) and close
  TutoListPanel       the tutorial list ("Tuto_List") below the header's "?"
                      button, which opens and closes it; the settings menu's
                      "Tutorials" entry opens it; a tour's start closes it
  First Start MessagePopup
                      the one-time offer of the first tour

Each tutorial is a list of steps; a step names the controls it lights
("components", ";"-separated) and the pre-signals sent before it shows. A
name the editor lacks fails the run.

The functions take make_gui's module (gui) for its writers and constants.
"""
import pathlib
import xml.etree.ElementTree as ET

RUNNER = "Tutorial"
FOCUS = RUNNER + "_Focus"
ZONES = RUNNER + "_Zones"
MAIN = RUNNER + "_Main"
LIST_PANEL = "TutoListPanel"
LIST = "Tuto_List"
FIRST_START = "First Start MessagePopup"
HELP_BUTTON = "TutoHelpButton"
# Over the editor, hidden until a tour or the list shows them.
OVERLAYS = {FOCUS, ZONES, MAIN, LIST_PANEL, FIRST_START}
FOLDER = pathlib.Path("gui_xml") / "tutorials"

# As wide as the browser's filter column: over that column the panel leaves
# the result list, lit by the browser's steps, free.
STEP_W, STEP_H = 236, 230
LIST_W, LIST_H = 260, 100
TEXT_Y = 40          # the step's texts below the title
BUTTONS_H = 28

# The browser's result list as shown: its panel, the list itself growing
# with its rows past the panel's end.
RESULTS = "Browser Results Panel"

# The tours: file name (without ".xml") -> steps. A step: title, body text,
# lit controls, pre-signals (dest, slot, value).
TUTORIALS = {
    "01_First Steps": [
        ("Welcome", "This short tour shows you how to play a note, shape the sound and find, load and save "
         "presets. Click NEXT to go on, or the cross to leave the tour at any time.", [], []),
        ("Play A Note", "Click a key of the keyboard below the pages, or play one on your MIDI keyboard.", [], []),
        ("Turn The Cutoff", "The lit knob is the filter's cutoff: drag it up or down while a note plays and hear "
         "the sound open and close.", ["Cutoff"], [("PageTabs", "SetActive", "0")]),
        ("The Browser", "BROWSER lists the presets. Filter them by type or tag, or search them by name.",
         [RESULTS], [("PageTabs", "SetActive", "3")]),
        ("Load A Preset", "Double-click a preset of the list to load it, then play a few notes.",
         [RESULTS], [("PageTabs", "SetActive", "3")]),
        ("Save It", "Changed the sound? SAVE AS keeps it as a preset of your own, under the name you give.",
         ["Browser Save As"], [("PageTabs", "SetActive", "3")]),
    ],
}


# The text styles' formats at 100 %: style name -> font size, colour, gap
# after the text, upper case. The step's title and headers read as the
# panels' titles do, the body as the controls' texts, tips and the line above
# a header dimmed. An image takes no format.
DISPLAY_STYLES = {
    "maintitle": (14, "ACCENT", 6, False),
    "title": (13, "ACCENT", 6, False),
    "above-header": (10, "TEXT_DIM", 2, True),
    "header": (12, "TEXT", 4, False),
    "header2": (12, "TEXT", 4, False),
    "header3": (11, "TEXT", 3, False),
    "body": (11, "TEXT", 8, False),
    "body2": (11, "TEXT", 6, False),
    "body3": (10, "TEXT", 6, False),
    "tips": (10, "TEXT_DIM", 6, False),
}
# The list draws its title ("maintitle"), its category headers ("header")
# and its tours' buttons ("body"); the header's gap also follows each group.
LIST_STYLES = {
    "maintitle": (13, "ACCENT", 6, False),
    "header": (10, "TEXT_DIM", 4, True),
    "body": (11, "TEXT", 6, False),
}


def add_formats(gui, parent, styles, with_text_x):
    """One format child per style; the list's texts also take a left offset."""
    for name, (size, colour, gap, uppercase) in styles.items():
        attributes = {"font": gui.FONT, "fontsize": gui.px(size), "text-color": colour, "text-y": gui.px(gap)}
        if with_text_x:
            attributes["text-x"] = "0"
        if uppercase:
            attributes["uppercase"] = "1"
        element = ET.SubElement(parent, name)
        for key, value in attributes.items():
            element.set(key, value)


def button(gui, parent, title, x, y, w, text, **extra):
    return gui.sub(parent, "ibutton", title=title, x=gui.px(x), y=gui.px(y), w=gui.px(w), h=gui.px(BUTTONS_H),
                   text=text, monostable="1", bg_color="TRACK", hover_bg_color="KNOB_HOVER",
                   rounded_corners_size=gui.px(4), **gui.text_attributes(11, "TEXT"), **extra)


def add_help_button(gui, tools, actions):
    """The "?" button of the header's upper row, opening the tutorial list."""
    gui.flex_item(gui.header_button(tools, HELP_BUTTON, 0, 24, "?", monostable="1",
                                    tooltip="Opens the guided tours"), 8, 8)
    gui.sub(actions, "connect", src=HELP_BUTTON, signal="MouseUpVoid", dest=LIST_PANEL, slot="OpenOrCloseVoid")


def build(gui, components, actions, width, height, pages_y, pages_h):
    """The runner, the overlay, the step panel, the list and the offer, as
    children of the components after the editor's main label."""
    gui.sub(actions, "tuto_action", title=RUNNER, launch_first_time="1")
    gui.sub(components, "tuto_focus_component", title=FOCUS, x="0", y=gui.px(pages_y), w=gui.px(width),
            h=gui.px(pages_h), hide="1", focus_color="ACCENT")
    # Zones are stored from the pages' top-left, where the focus overlay draws them.
    gui.sub(components, "tuto_zones_selection", title=ZONES, x="0", y=gui.px(pages_y), w=gui.px(width),
            h=gui.px(pages_h), hide="1")

    panel = gui.sub(components, "label", title=MAIN, x=gui.px(gui.MARGIN),
                    y=gui.px(pages_y + pages_h - gui.MARGIN - STEP_H), w=gui.px(STEP_W), h=gui.px(STEP_H), hide="1",
                    bg_color="PANEL", rounded_corners_size=gui.px(6), border="1", border_thickness=gui.px(1),
                    border_color="ACCENT", **gui.PANEL_SHADOW)
    gui.sub(panel, "label", title=RUNNER + "_Title", x=gui.px(12), y=gui.px(8), w=gui.px(STEP_W - 24 - 32),
            h=gui.px(24), **gui.text_attributes(13, "ACCENT", "l"))
    box = gui.sub(panel, "label", title="tuto_TextBox", x="0", y=gui.px(TEXT_Y), w=gui.px(STEP_W),
                  h=gui.px(STEP_H - TEXT_Y))
    view_h = STEP_H - TEXT_Y - BUTTONS_H - 20
    viewport = gui.sub(box, "zoomablecomponent", title="Tuto Text Viewport", x=gui.px(12), y="0",
                       w=gui.px(STEP_W - 24), h=gui.px(view_h), zooming="0", stretch_width="1",
                       scroll_x_on_drag="0", scrollbar_width=gui.px(4), scrollbar_color="TRACK",
                       scrollbar_bg_color="PANEL")
    viewport.set("attached_comp", RUNNER + "_TextDisplay")  # the builder's spelling, with its underscore
    # The display justifies the lines fully; each style's look is its format child.
    display = gui.sub(viewport, "tuto_text_display", title=RUNNER + "_TextDisplay", x="0", y="0",
                      w=gui.px(STEP_W - 24 - 6), h=gui.px(view_h))
    add_formats(gui, display, DISPLAY_STYLES, False)
    buttons_y = STEP_H - TEXT_Y - BUTTONS_H - 10
    gui.sub(box, "label", title="tuto_TextBox_Steps", x=gui.px(12), y=gui.px(buttons_y), w=gui.px(40),
            h=gui.px(BUTTONS_H), **gui.text_attributes(11, "TEXT_DIM", "l"))
    button(gui, box, "tuto_TextBox_Prev", STEP_W - 12 - 60 - 8 - 60, buttons_y, 60, "PREV")
    following = button(gui, box, "tuto_TextBox_Next", STEP_W - 12 - 60, buttons_y, 60, "NEXT")
    following.set("bg-color", "ACCENT")
    following.set("text-color", "RECESS")
    close = button(gui, box, "tuto_TextBox_Close", STEP_W - 12 - 60 - 8 - 60 - 8 - 28, buttons_y, 28, "X")
    close.set("tooltip", "Leaves the tour")

    # Under the header's right end, where the "?" button is.
    x = width - 8 - LIST_W
    listing = gui.sub(components, "label", title=LIST_PANEL, x=gui.px(x), y=gui.px(pages_y - 4), w=gui.px(LIST_W),
                      h=gui.px(LIST_H), hide="1", bg_color="PANEL", rounded_corners_size=gui.px(6), border="1",
                      border_thickness=gui.px(1), border_color="TRACK", **gui.PANEL_SHADOW)
    tours = gui.sub(listing, "tuto-list", title=LIST, x=gui.px(16), y=gui.px(12), w=gui.px(LIST_W - 32),
                    h=gui.px(LIST_H - 24), bg_color="PANEL")
    add_formats(gui, tours, LIST_STYLES, True)

    offer_w, offer_h = 360, 190
    offer = gui.sub(components, "message-popup", title=FIRST_START, x=gui.px((width - offer_w) // 2),
                    y=gui.px((height - offer_h) // 2), w=gui.px(offer_w), h=gui.px(offer_h), hide="1",
                    bg_color="PANEL", rounded_corners_size=gui.px(6), border="1", border_thickness=gui.px(1),
                    border_color="ACCENT", **gui.PANEL_SHADOW)
    # No title icon: the runner's glyph is none of the icon font's.
    gui.sub(offer, "label", title=FIRST_START + " Title", x=gui.px(16), y=gui.px(8), w=gui.px(offer_w - 32),
            h=gui.px(28), **gui.text_attributes(14, "ACCENT", "l"))
    gui.sub(offer, "label", title=FIRST_START + " Message", x=gui.px(16), y=gui.px(44), w=gui.px(offer_w - 32),
            h=gui.px(80), text_multiline="1", **gui.text_attributes(11, "TEXT", "l"))
    for index in range(2):
        gui.sub(offer, "ibutton", title="%s Buttons %d" % (FIRST_START, index + 1),
                x=gui.px(offer_w - 76 - index * 70), y=gui.px(offer_h - 40), w=gui.px(60), h=gui.px(28),
                monostable="1", bg_color="TRACK", hover_bg_color="KNOB_HOVER", rounded_corners_size=gui.px(4),
                **gui.text_attributes(11, "TEXT"))

    # The settings menu's "Tutorials" entry opens the list; a tour's start closes it.
    gui.sub(actions, "connect", src="ToolbarPreset", signal="TutoClicked", dest=LIST_PANEL,
            slot="OpenComponentVoid")
    gui.sub(actions, "connect", src=RUNNER, signal="TutoLaunchedVoid", dest=LIST_PANEL, slot="CloseComponentVoid")


def editor_names(gui, root, fx_pages):
    """Every name a component or an action of the editor has, template cells
    and loops expanded."""
    templates = {t.get("id"): t for t in root.find("templates")}
    names = set()

    def walk(element, scope):
        for child in element:
            if child.tag == "for":
                for value in range(int(child.get("from")), int(child.get("to")) + 1):
                    walk(child, dict(scope, **{child.get("src"): value}))
                continue
            if child.tag.startswith("template:"):
                inner = dict(scope)
                inner.update((key, gui.expand_text(value, scope)) for key, value in child.attrib.items())
                walk(templates[child.tag[len("template:"):]], inner)
                continue
            if child.get("title") is not None and child.tag != "attribute":
                names.add(gui.expand_text(child.get("title"), scope))
            walk(child, scope)

    walk(root.find("components"), {})
    walk(root.find("actions"), {})
    for page in fx_pages.values():
        walk(page.find("components"), {})
    return names


def write_tutorial(steps):
    root = ET.Element("rootnode")
    for title, text, lit, signals in steps:
        if signals:
            settings = ET.SubElement(root, "set")
            for dest, slot, value in signals:
                ET.SubElement(settings, "signal", dest=dest, slot=slot, value=value)
        screen = ET.SubElement(root, "screen", cond="next", title=title, components=";".join(lit))
        ET.SubElement(screen, "body", style="body", text=text)
    return root


def check_names(name, root, known):
    """A "components", "parent" or "dest" naming nothing of the editor fails the run."""
    for element in root.iter():
        for attribute in ("components", "parent", "dest"):
            for part in filter(None, (element.get(attribute) or "").split(";")):
                if part not in known:
                    raise SystemExit("tutorial %s: %s \"%s\" names nothing of the editor" % (name, attribute, part))


def tutorial_files(gui, root, fx_pages):
    """Path below the resources folder -> document of every tutorial."""
    known = editor_names(gui, root, fx_pages)
    files = {}
    for name, steps in TUTORIALS.items():
        document = write_tutorial(steps)
        check_names(name, document, known)
        files[FOLDER / (name + ".xml")] = document
    return files
