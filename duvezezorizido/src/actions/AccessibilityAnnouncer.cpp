/*
 * Lets an announcement through while the process-wide mode is on, and sends it either to the
 * newest observer or to JUCE's screen-reader support. Observers form a stack linked through their
 * previous pointers: construction pushes, destruction pops.
 */
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Atomic because the mode may be read and set from any thread, unlike the observer pointer below.
std::atomic<bool> accessibilityMode{false};
// The newest observer; message thread.
ScopedAnnouncementObserver* currentObserver = nullptr;

juce::AccessibilityHandler::AnnouncementPriority ToolkitPriority(AnnouncementPriority priority)
{
    switch (priority) {
    case AnnouncementPriority::Low:
        return juce::AccessibilityHandler::AnnouncementPriority::low;
    case AnnouncementPriority::High:
        return juce::AccessibilityHandler::AnnouncementPriority::high;
    case AnnouncementPriority::Medium:
        // Medium shares the return after the switch, which also covers a value outside the
        // enumerators.
        break;
    }
    return juce::AccessibilityHandler::AnnouncementPriority::medium;
}

} // namespace

bool IsAccessibilityModeOn()
{
    return accessibilityMode.load();
}

void SetAccessibilityMode(bool on)
{
    accessibilityMode.store(on);
}

void AccessibilityAnnounce(const std::string& text, AnnouncementPriority priority)
{
    if (!IsAccessibilityModeOn())
        return;
    if (currentObserver != nullptr) {
        // An observer with an empty receiver still swallows the announcement; nothing falls
        // through to the toolkit.
        if (currentObserver->receiver)
            currentObserver->receiver(text, priority);
        return;
    }
    // The text is UTF-8, so it is decoded explicitly; JUCE's plain char constructor expects ASCII.
    juce::AccessibilityHandler::postAnnouncement(juce::String::fromUTF8(text.c_str()), ToolkitPriority(priority));
}

ScopedAnnouncementObserver::ScopedAnnouncementObserver(Receiver receiverIn)
    : receiver(std::move(receiverIn)), previous(currentObserver)
{
    currentObserver = this;
}

ScopedAnnouncementObserver::~ScopedAnnouncementObserver()
{
    // Observers end in the reverse order of their start.
    if (currentObserver == this)
        currentObserver = previous;
}

void ToolkitAccessibilityAnnouncer::Announce(const std::string& text)
{
    AccessibilityAnnounce(text, AnnouncementPriority::Medium);
}

} // namespace Vellmar::DuveZezorizIdo
