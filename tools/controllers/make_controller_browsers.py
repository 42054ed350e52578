#!/usr/bin/python3
"""Writes the controller browsers of the third-generation controller keyboards:
resources/controllers/browser/<controller name>-generated.xml, one per model
whose screen and eight screen buttons the instrument draws itself (the models
with built-in displays have none: their output manager draws them).

A browser is the tree of screens the keyboard shows, below its "pn3_browser"
root, and the connections between them. The browser's state picks the page
shown (a tab group follows its "StateChanged"):

  0 PRESETS          the preset shown, its type and instrument icons; the
                     encoder browses, its release loads. Buttons: PRESETS,
                     FILTERS (all presets), LIKED, GENRES (each opens the
                     filter page on that category), PLAYLISTS and MORE (the
                     more menu: edit preset, add/replace/remove part 2,
                     keyboard settings), the last three as tabs of the page
  1 FILTERS          the values of the filter category; DONE back to presets
  2 PART             browsing the preset of a part; FILTERS, CANCEL
  3 REMOVE PART      the confirmation popup; the encoder's release confirms
  4 KEYBOARD         keyboard settings: glide and arpeggiator switches
  5 EDIT PRESET      the master volume, edited with the encoder while its
                     button is lit

Always present, above the pages: the popups of a moved parameter, of the
split point and of a part's octave or transpose; below them the back button,
which walks back through the states entered since the presets page.

Every parameter a button controls is checked against the product
description (resources/Kestrolyn One.xml).

Run with --check to compare with the committed files instead of writing them.
"""
import argparse
import pathlib
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "resources"
BROWSERS = RESOURCES / "controllers" / "browser"
DESCRIPTION = RESOURCES / "Kestrolyn One.xml"

# The browser's colours: neutral, part 1, part 2 (as the browser sends them).
COLOURS = [("PN3_NEUTRAL", "00BCFA"), ("PN3_PART1", "FF792F"), ("PN3_PART2", "2AFF86"), ("PN3_WHITE", "FFFFFF")]

# Browser states, in order; each state's page.
STATES = ["Presets Page", "Filters Page", "Part Page", "Remove Part Page", "Keyboard Settings Page",
          "Edit Preset Page"]

# Filter categories of the output manager the presets page opens.
CATEGORY_LIKED, CATEGORY_GENRES, CATEGORY_ALL = 0, 1, 3


def sub(parent, tag, **attributes):
    return ET.SubElement(parent, tag, {key.replace("_", "-"): str(value) for key, value in attributes.items()})


def connect(actions, src, signal, dest, slot):
    sub(actions, "connect", src=src, signal=signal, dest=dest, slot=slot)


def button(parent, title, index, text, **attributes):
    return sub(parent, "pn3_button", title=title, index=index, text=text, **attributes)


def controlled(parent, title, index, text, param, **attributes):
    return sub(parent, "pn3_buttoncontrolled", title=title, index=index, text=text, param=param, **attributes)


def command(parent, actions, title, index, text, slots, **attributes):
    """A button that acts once per press: on its release each (dest, slot) in order."""
    button(parent, title, index, text, monostable=1, **attributes)
    for dest, slot in slots:
        connect(actions, title, "ToggleOn", dest, slot)


def presets_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Presets Page")
    view = sub(page, "syxcomponent", title="Presets View")
    sub(view, "pn3_browse_presets", title="Presets Screen", color_l1="PN3_WHITE")
    sub(page, "pn3_playlist_view", title="Playlists List")
    sub(page, "pn3_more_menu", title="More Menu")
    tabs = {"Presets Tab": (0, "PRESETS", "Presets View"), "Playlists Tab": (6, "PLAYLISTS", "Playlists List"),
            "More Tab": (7, "MORE", "More Menu")}
    for title, (index, text, _) in tabs.items():
        button(page, title, index, text, style="active-tab", color_active="PN3_NEUTRAL")
    for title, index, text, category in (("All Filters Button", 1, "FILTERS", CATEGORY_ALL),
                                         ("Liked Button", 2, "LIKED", CATEGORY_LIKED),
                                         ("Genres Button", 3, "GENRES", CATEGORY_GENRES)):
        command(page, actions, title, index, text,
                [("Browser", "SetCurrentFilterCategory(%d)" % category), ("Browser", "ChangeState(1)")])
    group = sub(actions, "tab_group", title="Presets Page Tabs")
    sub(group, "default", index=0)
    for title, (_, _, component) in tabs.items():
        sub(sub(group, "controller", control=title), "component", name=component)
    # Back on the page, the preset is shown again.
    connect(actions, "Presets Page", "Shown", "Presets Page Tabs", "Reset")


def filters_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Filters Page")
    sub(page, "pn3_browse_filters", title="Filters Screen")
    command(page, actions, "Filters Done Button", 7, "DONE", [("Browser", "ChangeState(0)")], icon="validate")


def part_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Part Page")
    sub(page, "pn3_browse_presets", title="Part Screen", is_hotswap_slot=1, color_l1="PN3_PART2")
    command(page, actions, "Part Filters Button", 1, "FILTERS", [("Browser", "ChangeState(1)")])
    command(page, actions, "Part Cancel Button", 7, "CANCEL", [("Browser", "UndoState")])


def remove_part_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Remove Part Page")
    sub(page, "pn3_screen2l", title="Remove Part Screen", text_l1="REMOVE PART 2 ?", text_l2="PRESS TO CONFIRM",
        color_l1="PN3_PART2", icon_left="delete")
    command(page, actions, "Remove Part Cancel Button", 7, "CANCEL", [("Browser", "UndoState")])


def keyboard_settings_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Keyboard Settings Page")
    sub(page, "pn3_keyboard_settings", title="Keyboard Settings Screen", color_l1="PN3_PART1", color_l2="PN3_WHITE")
    controlled(page, "Glide Button", 0, "GLIDE", "Glider_On", param_control_state=1, style="active",
               color_active="PN3_PART1")
    controlled(page, "Arpeggiator Button", 1, "ARP", "Arp_OffOn", param_control_state=1, style="active",
               color_active="PN3_PART1")
    command(page, actions, "Keyboard Settings Done Button", 7, "DONE", [("Browser", "ChangeState(0)")],
            icon="validate")


def edit_preset_page(browser, actions):
    page = sub(browser, "syxcomponent", title="Edit Preset Page")
    sub(page, "pn3_edit_preset", title="Edit Preset Screen", color_l1="PN3_NEUTRAL", color_l2="PN3_WHITE")
    # The master (control 2): its volume page (4) while the button is lit,
    # the button's value text on line 1.
    controlled(page, "Master Volume Button", 3, "VOLUME", "Synth_Master_Volume", unit=1, style="active",
               color_active="PN3_NEUTRAL")
    command(page, actions, "Edit Preset Done Button", 7, "DONE", [("Browser", "ChangeState(0)")], icon="validate")
    connect(actions, "Edit Preset Page", "Shown", "Edit Preset Screen", "SetActiveControl(2)")
    connect(actions, "Master Volume Button", "ToggleOn", "Edit Preset Screen", "SetControlActiveParam(2,4)")
    connect(actions, "Master Volume Button", "ToggleOff", "Edit Preset Screen", "SetControlActiveParam(2,0)")
    connect(actions, "Master Volume Button", "SendParamValueAndIndex", "Edit Preset Screen", "SetParamValue($1,2,3)")


def third_generation_browser():
    root = ET.Element("rootnode")
    constants = sub(root, "constants")
    for name, value in COLOURS:
        sub(constants, "color", name=name, value=value)
    components = sub(root, "syxcomponents")
    actions = ET.Element("actions")
    browser = sub(components, "pn3_browser", title="Browser")
    # Popups first: they take the parameter, split-point and part-offset
    # events on every page; they show only what such an event brought.
    sub(browser, "pn3_popup", title="Parameter Popup", event_type="param-value")
    sub(browser, "pn3_popup", title="Split Point Popup", event_type="split-point", text_l1="SPLIT POINT")
    sub(browser, "pn3_popup", title="Part Offset Popup", event_type="transpose-event")
    # The tab group's switches, one per state: never on the hardware.
    switches = sub(browser, "syxcomponent", title="State Switches", hide=1)
    for state, _ in enumerate(STATES):
        sub(switches, "pn3_button", title="State %d" % state)
    for page in (presets_page, filters_page, part_page, remove_part_page, keyboard_settings_page, edit_preset_page):
        page(browser, actions)
    # Last: the pages' screens take the back event first where they handle it.
    sub(browser, "pn3_back_button", title="Back Button")
    connect(actions, "Back Button", "ToggleOn", "Browser", "UndoState")
    group = sub(actions, "tab_group", title="Browser States")
    sub(group, "default", index=0)
    for state, page in enumerate(STATES):
        sub(sub(group, "controller", control="State %d" % state), "component", name=page)
    connect(actions, "Browser", "StateChanged", "Browser States", "SetActive")
    # The groups first: the connections name them.
    ordered = sorted(actions, key=lambda element: element.tag != "tab_group")
    actions[:] = ordered
    root.append(actions)
    return root


# Controller name -> its browser.
BROWSERS_BY_CONTROLLER = {"Pendrel mk3": third_generation_browser}


def product_parameters():
    tree = ET.parse(DESCRIPTION)
    return {element.get("name") for element in tree.iter("param")}


def check_parameters(root, parameters):
    missing = sorted({element.get("param") for element in root.iter("pn3_buttoncontrolled")} - parameters)
    if missing:
        raise SystemExit("parameters not in %s: %s" % (DESCRIPTION.name, ", ".join(missing)))


def serialise(root):
    ET.indent(root, space="  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' \
        + "<!-- Generated by tools/controllers/make_controller_browsers.py; edit that, not this file. -->\n" \
        + ET.tostring(root, encoding="unicode") + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    parameters = product_parameters()
    outputs = {}
    for controller, make in BROWSERS_BY_CONTROLLER.items():
        root = make()
        check_parameters(root, parameters)
        outputs[BROWSERS / (controller + "-generated.xml")] = serialise(root)
    stale = [path for path in sorted(BROWSERS.glob("*-generated.xml")) if path not in outputs] \
        if BROWSERS.is_dir() else []
    if args.check:
        different = [path for path, text in outputs.items()
                     if not path.exists() or path.read_text(encoding="utf-8") != text]
        for path in different + stale:
            print("%s differs from its recipe: run tools/controllers/make_controller_browsers.py" % path,
                  file=sys.stderr)
        return 1 if different or stale else 0
    for path, text in outputs.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    for path in stale:
        path.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
