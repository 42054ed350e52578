#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class GroupPresetToValidate;

// A finding's message in a group's list: a click selects its row, a double
// click loads the preset at filePath into the instrument. Not editable.
class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate* group, int32_t row, std::string filePath);

    void mouseDown(const juce::MouseEvent& event) override;

    GroupPresetToValidate* group = nullptr;
    int32_t row = 0;
    std::string filePath; // the finding's target path
};

// One row of a group's list: the finding's message and, for fixable codes,
// a "Fix" button that fixes and saves that one preset. Message thread.
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr float kFixButtonWidth = 30.0f;

    LinePresetToValidate(const ValidationIssue& issue, GroupPresetToValidate* group, bool fixable, int32_t row);
    ~LinePresetToValidate() override;

    // The row's finding, message and row index (the list reuses lines).
    void SetIssue(const ValidationIssue& newIssue, int32_t row);

    // juce::Component
    void resized() override;
    // juce::Button::Listener: the Fix button.
    void buttonClicked(juce::Button* button) override;

    const ValidationIssue& GetIssue() const { return issue; }
    CustomLabelListener& GetMessageLabel() { return messageLabel; }
    juce::TextButton& GetFixButton() { return fixButton; }
    bool IsFixable() const { return fixable; }

private:
    SDLookAndFeel lookAndFeel;
    ValidationIssue issue;
    GroupPresetToValidate* group = nullptr;
    bool fixable = false;
    CustomLabelListener messageLabel;
    juce::TextButton fixButton;
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
