"""The keyboard focus order of the editor: the accessibility layers of the
"actions" node. "Main Layer" holds one sub-layer for the header and one per
page; each lists the controls of its part (knobs, text sliders, buttons,
menus and the browser's lists) in reading order: by the top, then the left,
of their cells (a template instance's box, else the control's own) in
absolute coordinates. Tab and Shift+Tab walk the layers; the controls of the
hidden pages cannot take the focus, so the walk passes over them.

Controls of components built only when shown ("build-when-shown") do not
exist when the layers are resolved and are left out here: the editor adds
them to their page's layer, in the same reading order, as it builds them,
named by their parameter (else their own text, else their title).
The popups and the on-screen keyboard, which lie outside the header and the
pages, are left out too.

Each entry carries the control's accessible name: the caption of its cell
("t"), else its own text, else its title."""

import re

MAIN_LAYER = "Main Layer"
HEADER_LAYER = "Header Layer"

# The widgets the keyboard reaches.
FOCUSABLE = {"softknob", "textslider", "ibutton", "button", "combobox", "browsercombobox", "smartfilledcomponent",
             "smartfilledbanklist", "tagslistcomponent"}


def readable(title):
    """A widget's title as words: "Toolbar_Preset_List" -> "Preset List"."""
    words = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", " ", re.sub(r"^Toolbar_", "", title)).replace("_", " ").split()
    return " ".join(word for i, word in enumerate(words) if i == 0 or word != words[i - 1])


def page_layer_name(caption):
    return caption.title() + " Page Layer"


def _controls(gui, element, templates, scope, origin, cell, out):
    """Appends (top, left, title, name) of the focusable controls below
    element, whose top-left corner lies at origin (absolute)."""
    places = gui.flex_row_places(element) if element.tag == "flex-horizontal" else {}
    for child, inner in _children(gui, element, templates, scope):
        if child.get("build-when-shown") == "1":
            continue
        if child.tag.startswith("template:"):
            instance = dict(inner)
            instance.update((key, gui.expand_text(value, inner)) for key, value in child.attrib.items())
            body = templates[child.tag[len("template:"):]]
            if child.get("cx") is not None:
                x, y = gui.evaluate(child.get("cx"), inner), gui.evaluate(child.get("cy"), inner)
                instance["cx"], instance["cy"] = str(x), str(y)
                box = (origin[0] + x, origin[1] + y)
                _controls(gui, body, templates, instance, origin, (box, instance.get("t")), out)
            else:
                _controls(gui, body, templates, instance, origin, cell, out)
            continue
        if id(child) in places:
            x, y = places[id(child)][:2]
        elif child.get("x") is not None and child.get("y") is not None:
            x, y = gui.evaluate(child.get("x"), inner), gui.evaluate(child.get("y"), inner)
        else:
            x, y = 0, 0
        here = (origin[0] + x, origin[1] + y)
        if child.tag in FOCUSABLE and child.get("title"):
            title = gui.expand_text(child.get("title"), inner)
            if "${" not in title:
                (left, top), caption = cell if cell is not None else (here, None)
                text = gui.expand_text(child.get("text") or "", inner)
                if caption:
                    name = caption
                elif "${" not in text and sum(c.isalpha() and c < "\u2000" for c in text) >= 2:
                    name = text
                else:
                    name = readable(title)
                out.append((top, left, title, name.strip()))
        _controls(gui, child, templates, inner, here, cell, out)


def _children(gui, element, templates, scope):
    """The element's children with <for> iterations expanded (template
    instances are left to the caller)."""
    for child in element:
        if child.tag == "for":
            for value in range(int(child.get("from")), int(child.get("to")) + 1):
                inner = dict(scope)
                inner[child.get("src")] = value
                yield from _children(gui, child, templates, inner)
        elif child.tag not in ("attribute", "xmlfile_component"):
            yield child, scope


def ordered_controls(gui, element, templates, origin=(0, 0)):
    """(title, accessible name) of the focusable controls below element in
    reading order."""
    found = []
    _controls(gui, element, templates, {}, origin, None, found)
    seen, ordered = set(), []
    for top, left, title, name in sorted(found, key=lambda entry: (entry[0], entry[1])):
        if title not in seen:
            seen.add(title)
            ordered.append((title, name))
    return ordered


def build(gui, actions, header, pages, templates, page_top):
    """Declares the layers in actions: the header, then each page in tab
    order (pages: [(page element, caption)])."""
    main = gui.sub(actions, "accessibilitylayer", title=MAIN_LAYER)
    parts = [(HEADER_LAYER, header, (0, 0))]
    parts += [(page_layer_name(caption), page, (0, page_top)) for page, caption in pages]
    for name, element, origin in parts:
        layer = gui.sub(main, "accessibilitylayer", title=name)
        for title, accessible in ordered_controls(gui, element, templates, origin):
            gui.sub(layer, "smartcomponent", title=title, name=re.sub(r"\s+", " ", accessible))
    return main
