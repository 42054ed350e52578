#pragma once

#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The preset search field: a text box that announces its text only once
// typing pauses ("SearchChanged", then "SearchChangedString"), so that a
// search runs once per pause rather than once per key. "IsEmpty" follows
// every change at once. At most 32 characters, letters, digits and
// ._- (){}[]&' only. Message thread.
class SmartSearchBar : public TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    enum TimerId : int
    {
        kSearchPauseTimer = 0, // from the last change to the announcement
        kReturnPauseTimer = 1, // from Return to OnReturnPause
    };
    static constexpr int kDefaultRefreshDelayMs = 400;
    static constexpr int kMaxSearchLength = 32;
    static constexpr const char* kSearchCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    // "smartsearchbar": the text box attributes and "refresh-delay" (ms, at
    // most 2147483647). Throws CException.
    static std::unique_ptr<SmartSearchBar> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes, int refreshDelayMs);
    ~SmartSearchBar() override;

    // Any delay: Return waits delayMs + 5, held at 2147483647.
    int GetRefreshDelay() const { return refreshDelay; }
    void SetRefreshDelay(int delayMs) { refreshDelay = delayMs; }

    // Empties the field, emits "IsEmpty" (1) and announces the empty search
    // after the pause (slot "ClearSearchBar").
    void ClearSearchBar();

    // The browser's variant fills these; empty here.
    virtual void OnSearchPause() {}
    virtual void OnReturnPause() {}

    // Keys of the bar and of its inner editor go to SmartComponent's handling.
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void UpdateChildrenBounds() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void timerCallback(int timerId) override;

protected:
    void NotifyTextChanged() override;

private:
    void RestartSearchPause();

    int refreshDelay = kDefaultRefreshDelayMs;
    juce::BorderSize<int> appliedIndents{-1, -1, -1, -1}; // top, left; -1: none yet
    Signal<void()> searchChanged;
    Signal<void(const std::string&)> searchChangedString;
    Signal<void(int)> isEmpty;
};

} // namespace Vellmar::DuveZezorizIdo
