#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// The options of a menu shown below the anchor (none: at the mouse), at
// least minimumWidth pixels wide, in at most maximumColumns columns (0: as
// many as JUCE chooses).
inline juce::PopupMenu::Options PopupMenuOptionsAt(juce::Component* anchor, int minimumWidth, int maximumColumns)
{
    juce::PopupMenu::Options options;
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor).withMinimumWidth(minimumWidth);
    if (maximumColumns > 0)
        options = options.withMaximumNumColumns(maximumColumns);
    return options;
}

// Runs a copy of the menu modally with those options; the picked item's id,
// 0 when dismissed. The default of the widgets' menu seams. Message thread.
inline int ShowPopupMenuAt(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth = 0,
                           int maximumColumns = 0)
{
    juce::PopupMenu shown(menu);
    return shown.showMenu(PopupMenuOptionsAt(anchor, minimumWidth, maximumColumns));
}

} // namespace Vellmar::DuveZezorizIdo
