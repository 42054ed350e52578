#pragma once

// The accessibility mode for a test's length, and the announcements heard
// meanwhile.
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::accessibilitytest {

// Sets the mode; the process's own comes back at the end.
class ScopedAccessibilityMode
{
public:
    explicit ScopedAccessibilityMode(bool on) : previous(IsAccessibilityModeOn()) { SetAccessibilityMode(on); }
    ~ScopedAccessibilityMode() { SetAccessibilityMode(previous); }
    ScopedAccessibilityMode(const ScopedAccessibilityMode&) = delete;
    ScopedAccessibilityMode& operator=(const ScopedAccessibilityMode&) = delete;

private:
    bool previous;
};

using Heard = std::vector<std::pair<std::string, AnnouncementPriority>>;

// Every announcement posted while it lives, in order.
struct AnnouncementLog
{
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, priority] : heard)
            texts.push_back(text);
        return texts;
    }

    Heard heard;
    ScopedAnnouncementObserver observer{
        [this](const std::string& text, AnnouncementPriority priority) { heard.emplace_back(text, priority); }};
};

} // namespace Vellmar::DuveZezorizIdo::accessibilitytest
