/*
 * Builds the markup of a hidden save popup as one string: three text boxes and two selectors from
 * loops, then the two buttons and the title label. Each part's title starts with the popup's own
 * title, since the popup finds its parts by that prefix plus a fixed suffix.
 */
#pragma once

#include <string>

namespace savepopuptest {

// The smallest hidden "PresetSavePopup" the main preset toolbar accepts: its
// mandatory editors, selectors, buttons and title.
inline std::string Xml()
{
    std::string popup = R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="400" h="160" hide="1">)";
    for (const char* box : {"Save Preset Name Editor", "Save Author Name Editor", "Save Comment Name Editor"})
        popup += std::string(R"(<textbox title="PresetSavePopup )") + box +
                 R"(" x="0" y="0" w="200" h="20" editable="1"/>)";
    // The nested text box has no second "Save" in its title: "Pack" gives "PresetSavePopup Save
    // Pack Selector" and, inside it, "PresetSavePopup Pack text".
    for (const char* selector : {"Pack", "Type"})
        popup += std::string(R"(<browsercombobox title="PresetSavePopup Save )") + selector +
                 R"( Selector" x="0" y="40" w="200" h="20" item-type="Other"><textbox title="PresetSavePopup )" +
                 selector + R"( text" x="0" y="0" w="180" h="20" editable="1"/></browsercombobox>)";
    return popup + R"(<ibutton title="PresetSavePopup Save Buttons Cancel" x="0" y="100" w="50" h="20"/>)"
                   R"(<ibutton title="PresetSavePopup Save Buttons Ok" x="60" y="100" w="50" h="20"/>)"
                   R"(<label title="PresetSavePopup Toolbar_Save Title" x="0" y="120" w="200" h="20"/>)"
                   R"(</preset-save-popup>)";
}

} // namespace savepopuptest
