#pragma once

// The message and text input popups with their mandatory parts, hidden: the
// components section that a widget requiring them is built beside.
namespace Vellmar::DuveZezorizIdo::dialogtest {

inline constexpr const char* kPopupsXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
    R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)"
    R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1">)"
    R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
    R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
    R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/></textinputpopup>)";

} // namespace Vellmar::DuveZezorizIdo::dialogtest
