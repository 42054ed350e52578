#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// Runs a copy of the menu modally below the anchor (none: at the mouse), at
// least minimumWidth pixels wide; the picked item's id, 0 when dismissed. The
// default of the widgets' menu seams. Message thread.
inline int ShowPopupMenuAt(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth = 0)
{
    juce::PopupMenu::Options options;
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor).withMinimumWidth(minimumWidth);
    juce::PopupMenu shown(menu);
    return shown.showMenu(options);
}

} // namespace Vellmar::DuveZezorizIdo
