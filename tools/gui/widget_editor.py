"""The widget editor's own GUI file and its template catalogue, written by
make_gui.py into resources/gui_xml/:

  gui-widget-editor-generated.xml     the editor window: the two panel
                                      buttons, the catalogue panel (tiles,
                                      previous, next, back) and the advanced
                                      panel (preview area, component and style
                                      code boxes, their file labels and save
                                      buttons, erase all)
  widgetEditorTemplatesGenerated/     one folder per category; a template
                                      file holds the component element, then
                                      the styles it uses, separated by ","

Saves from the widget editor land in the built bundle's resources; carry them
into these recipes, or a build overwrites them.

The functions take make_gui's module (gui) for its writers and constants.
"""
import pathlib
import xml.etree.ElementTree as ET

FILE = pathlib.Path("gui_xml") / "gui-widget-editor-generated.xml"
TEMPLATES = pathlib.Path("gui_xml") / "widgetEditorTemplatesGenerated"

WINDOW_W, WINDOW_H = 900, 640
TOP_H = 40
BUTTON_H = 28


def editor_document(gui):
    """The widget editor window's GUI file (sizes in window pixels)."""
    root = ET.Element("rootnode", syntax_version=gui.SYNTAX_VERSION)
    constants = gui.sub(root, "constants")
    gui.sub(constants, "xmlfile", filename="gui_xml/skins/default.xml")
    resolutions = gui.sub(root, "resolutions")
    gui.sub(resolutions, "resolution", name="100%", w=str(WINDOW_W), h=str(WINDOW_H))
    components = gui.sub(root, "components", x="0", y="0", w=str(WINDOW_W), h=str(WINDOW_H))
    text = {"font": gui.FONT, "text_fontsize": "14", "text_color": "TEXT", "text_justify": "c"}

    def button(parent, title, x, y, w, caption):
        return gui.sub(parent, "button", title=title, x=str(x), y=str(y), w=str(w), h=str(BUTTON_H), text=caption,
                       monostable="1", bg_color="TAB", rounded_corners_size="6", **text)

    def label(parent, title, x, y, w, h, caption=""):
        return gui.sub(parent, "label", title=title, x=str(x), y=str(y), w=str(w), h=str(h), text=caption, **text)

    def codebox(parent, title, x, y, w, h):
        # Loaded XML keeps its line breaks.
        return gui.sub(parent, "codebox", title=title, x=str(x), y=str(y), w=str(w), h=str(h), bg_color="RECESS",
                       multiline="1", **text)

    button(components, "open-templates-panel-button", 8, 6, 140, "Templates")
    button(components, "open-advanced-editor-panel-button", 156, 6, 140, "Advanced Editor")
    label(components, "side-panel", WINDOW_W - 208, TOP_H, 200, WINDOW_H - TOP_H - 8)
    body_h = WINDOW_H - TOP_H - 8

    catalog = gui.sub(components, "label", title="catalog-panel", x="8", y=str(TOP_H), w=str(WINDOW_W - 16),
                      h=str(body_h), bg_color="PANEL")
    gui.sub(catalog, "label", title="catalog-templates", x="8", y="8", w=str(WINDOW_W - 32),
            h=str(body_h - BUTTON_H - 24))
    bottom = body_h - BUTTON_H - 8
    button(catalog, "catalog-templates-back-button", 8, bottom, 100, "Back")
    button(catalog, "catalog-templates-previous-button", WINDOW_W - 240, bottom, 100, "Previous")
    button(catalog, "catalog-templates-next-button", WINDOW_W - 132, bottom, 100, "Next")

    advanced = gui.sub(components, "label", title="advanced-editor-panel", x="8", y=str(TOP_H),
                       w=str(WINDOW_W - 16), h=str(body_h), bg_color="PANEL")
    half = (WINDOW_W - 40) // 2
    gui.sub(advanced, "label", title="widget-previewer", x="8", y="8", w=str(half), h=str(body_h - 16),
            bg_color="BACKGROUND")
    right = half + 16
    label(advanced, "component-editor-filename", right, 8, half - 108, BUTTON_H)
    button(advanced, "component-editor-save", right + half - 100, 8, 100, "Save")
    codebox(advanced, "component-editor", right, 44, half, 250)
    label(advanced, "style-editor-filename", right, 302, half - 224, BUTTON_H)
    label(advanced, "style-editor-button-notifications", right + half - 216, 302, 40, BUTTON_H)
    button(advanced, "style-editor-previous", right + half - 172, 302, 36, "<")
    button(advanced, "style-editor-next", right + half - 132, 302, 36, ">")
    button(advanced, "style-editor-save", right + half - 92, 302, 92, "Save")
    codebox(advanced, "style-editor", right, 338, half, body_h - 338 - BUTTON_H - 16)
    button(advanced, "erase-all-button", right, body_h - BUTTON_H - 8, 120, "Erase All")
    return root


# Categories: folder -> template file name (without ".xml") -> (component
# element, the styles it uses).
STYLE_BUTTON = '<predefined-style title="WeButton" bg-color="FF23272D" hover-bg-color="FF474E59" ' \
               'rounded-corners-size="8" font="Inter-Regular.ttf" text-fontsize="22" text-color="FFE6E6E6" ' \
               'text-justify="c"/>'
STYLE_ACCENT = '<predefined-style title="WeAccent:WeButton" text-color="FFF2A03D"/>'
STYLE_LABEL = '<predefined-style title="WeLabel" font="Inter-Regular.ttf" text-fontsize="22" ' \
              'text-color="FFA9AEB6" text-justify="l"/>'
CATALOGUE = {
    "Buttons": {
        "Push Button": ('<button title="Push Button" predefined-style="WeButton" x="0" y="0" w="160" h="48" '
                        'text="PUSH" monostable="1"/>', [STYLE_BUTTON]),
        "Accent Button": ('<button title="Accent Button" predefined-style="WeAccent" x="0" y="0" w="160" h="48" '
                          'text="ACCENT" monostable="1"/>', [STYLE_BUTTON, STYLE_ACCENT]),
        "Toggle Button": ('<button title="Toggle Button" predefined-style="WeButton" x="0" y="0" w="160" h="48" '
                          'text="TOGGLE" active-bg-color="FFF2A03D"/>', [STYLE_BUTTON]),
    },
    "Labels": {
        "Caption": ('<label title="Caption" predefined-style="WeLabel" x="0" y="0" w="200" h="40" text="Caption"/>',
                    [STYLE_LABEL]),
        "Panel": ('<label title="Panel" x="0" y="0" w="200" h="120" bg-color="FF2A2E35" rounded-corners-size="12"/>',
                  []),
    },
}


def template_files():
    """Path (below the resources folder) -> text of every template file."""
    files = {}
    for category, templates in CATALOGUE.items():
        for name, (component, styles) in templates.items():
            files[TEMPLATES / category / (name + ".xml")] = ",\n".join([component] + styles) + "\n"
    return files
