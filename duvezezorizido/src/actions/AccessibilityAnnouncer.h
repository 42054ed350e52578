#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Where the editor's spoken announcements go (the focus reached by Tab).
// The default hands them to the toolkit's screen-reader announcement, which
// has no back end on Linux; tests install their own. Message thread.
class IAccessibilityAnnouncer
{
public:
    virtual ~IAccessibilityAnnouncer() = default;
    virtual void Announce(const std::string& text) = 0;
};

// The toolkit's announcement (juce::AccessibilityHandler::postAnnouncement).
class ToolkitAccessibilityAnnouncer : public IAccessibilityAnnouncer
{
public:
    void Announce(const std::string& text) override;
};

} // namespace Vellmar::DuveZezorizIdo
