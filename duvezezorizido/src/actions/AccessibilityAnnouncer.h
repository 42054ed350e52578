#pragma once

#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// How urgently a screen reader should speak an announcement.
enum class AnnouncementPriority
{
    Low,
    Medium,
    High,
};

// The accessibility mode: the user's accessibility switch, kept in the
// maker's accessibility state file and set by the "EnableAccessibility"
// setting. Off until one of them sets it. Process-wide, any thread.
bool IsAccessibilityModeOn();
void SetAccessibilityMode(bool on);

// While the accessibility mode is on, posts the text as a screen-reader
// announcement of that priority; otherwise nothing. The toolkit delivers it
// only while an accessibility client is active (there is no client back end
// on Linux). Message thread.
void AccessibilityAnnounce(const std::string& text, AnnouncementPriority priority);

// Receives what AccessibilityAnnounce posts instead of the toolkit while it
// lives (tests observe the announcements this way). The newest observer
// hears; the one before it hears again once it ends. Message thread.
class ScopedAnnouncementObserver
{
public:
    using Receiver = std::function<void(const std::string& text, AnnouncementPriority priority)>;
    explicit ScopedAnnouncementObserver(Receiver receiver);
    ~ScopedAnnouncementObserver();
    ScopedAnnouncementObserver(const ScopedAnnouncementObserver&) = delete;
    ScopedAnnouncementObserver& operator=(const ScopedAnnouncementObserver&) = delete;

private:
    friend void AccessibilityAnnounce(const std::string& text, AnnouncementPriority priority);
    Receiver receiver;
    ScopedAnnouncementObserver* previous = nullptr;
};

// Where the editor's spoken announcements go (the focus reached by Tab).
// The default announces through AccessibilityAnnounce; tests install their
// own. Message thread.
class IAccessibilityAnnouncer
{
public:
    virtual ~IAccessibilityAnnouncer() = default;
    virtual void Announce(const std::string& text) = 0;
};

// AccessibilityAnnounce at medium priority.
class ToolkitAccessibilityAnnouncer : public IAccessibilityAnnouncer
{
public:
    void Announce(const std::string& text) override;
};

} // namespace Vellmar::DuveZezorizIdo
