#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class BottomInfoBar;
class SoundDesignerModeController;
class TabPresetValidator;

// The findings of one issue code in the validation tab: a collapse toggle,
// the code's name and count, "Fix All" when fixes are offered, and a list
// with one line per finding. Fixes are offered only for fixable codes in
// sound-designer mode. Message thread.
class GroupPresetToValidate : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    static constexpr int kFixAllWidth = 40;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kBottomMargin = 5;
    static constexpr int kRowHeight = 25;
    static constexpr int kIndent = 12;

    // Sizes itself from the number of findings: n rows of 25 plus a header
    // when they fit in height, else half the height plus the margin; its
    // width is width - 20. controller and tab outlive the group.
    GroupPresetToValidate(const int32_t& code, const std::vector<ValidationIssue>& findings, bool fixable,
                          SoundDesignerModeController* controller, float width, float height,
                          TabPresetValidator* tab);
    ~GroupPresetToValidate() override;

    // juce::ListBoxModel
    int getNumRows() override;
    // Selected rows are white; the others are left unpainted.
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;

    // juce::Component
    void resized() override;

    // While the pointer rests on Fix All the bottom bar shows the help text;
    // on leaving, the bar's earlier colour and text come back.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // juce::Button::Listener: the collapse toggle and Fix All.
    void buttonClicked(juce::Button* button) override;

    // Queries.
    int32_t GetCode() const { return code; }
    bool IsFixable() const { return fixable; }
    const std::vector<ValidationIssue>& GetIssues() const { return issues; }
    const std::string& GetHelpText() const { return helpText; }
    juce::ListBox& GetIssueList() { return issueList; }
    juce::ToggleButton& GetExpandToggle() { return expandToggle; }
    juce::TextButton& GetFixAllButton() { return fixAllButton; }
    const juce::Label& GetTitleLabel() const { return titleLabel; }
    TabPresetValidator* GetTab() const { return tab; }
    SoundDesignerModeController* GetController() const { return controller; }

    // Run after the group changed its own height (the tab lays out again).
    std::function<void()> onResize;

private:
    // The window's bottom bar: the one in this group's window, if any.
    BottomInfoBar* FindInfoBar() const;
    int ListHeightNeeded() const { return static_cast<int>(issues.size()) * kRowHeight; }

    SDLookAndFeel lookAndFeel;
    TabPresetValidator* tab = nullptr;
    bool fixable = false;
    SoundDesignerModeController* controller = nullptr;
    std::vector<ValidationIssue> issues; // a snapshot: the rebuild after a fix replaces the group
    juce::ListBox issueList;
    int savedHeight = 0;                 // the height before the last collapse
    juce::ToggleButton expandToggle;
    juce::TextButton fixAllButton;
    juce::Label titleLabel;
    std::string helpText;                // "[HELP] " + the fix's description, or empty
    int32_t code = 0;
};

// The code's display name; the decimal code for one the table lacks.
std::string IssueCodeDisplayName(int32_t code);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
