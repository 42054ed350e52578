#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

void ToolkitAccessibilityAnnouncer::Announce(const std::string& text)
{
    juce::AccessibilityHandler::postAnnouncement(juce::String::fromUTF8(text.c_str()),
                                                 juce::AccessibilityHandler::AnnouncementPriority::medium);
}

} // namespace Vellmar::DuveZezorizIdo
