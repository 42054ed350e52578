/*
 * Builds one row of the validation list and turns its mouse events into actions on a single
 * preset. The label carries its own row index and path, so a press can select the row and a double
 * click can load the preset without asking the line. The Fix button runs the controller's fix on a
 * copy of the finding and then saves that copy; the save can delete the line, so it comes last.
 * When the list reuses a line, message, row and path must change together.
 */
#include "duvezezorizido/src/sounddesign/LinePresetToValidate.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/GroupPresetToValidate.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "basictools/log/CLog.h"

#include <exception>
#include <utility>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr uint32_t kLineTextColour = 0xFFFFFFFF;
constexpr uint32_t kFixButtonColour = 0xFF47464D;
constexpr uint32_t kFixButtonTextColour = 0xFFFFFFFF;
// LoadPresetFromPath: the whole preset, read with the browser's flags.
constexpr int32_t kLineLoadFlag = 0;
constexpr uint32_t kLineLoadWholePreset = 0;
constexpr int32_t kLineLoadMode = 3;

} // namespace

// CustomLabelListener --------------------------------------------------------

CustomLabelListener::CustomLabelListener(GroupPresetToValidate* owner, int32_t listRow, std::string path)
    : group(owner), row(listRow), filePath(std::move(path))
{
    setEditable(false, false, false);
}

// The first press of a double click has a click count of 1 and just selects; the second has 2,
// selects again and loads. A third quick press counts 3 and does not load again.
void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    if (group == nullptr)
        return;
    group->GetIssueList().selectRowsBasedOnModifierKeys(row, event.mods, false);
    if (event.getNumberOfClicks() != 2)
        return;
    // The event boundary: a missing browser must leave the window usable.
    try {
        // A missing controller and a missing manager both end as a null `presets`, so one throw
        // covers them and the handler below logs it with the path.
        SoundDesignerModeController* controller = group->GetController();
        IPresetManager* presets = controller != nullptr ? controller->presetManager : nullptr;
        if (presets == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        presets->GetBrowserController().LoadPresetFromPath(kLineLoadFlag, kLineLoadWholePreset, filePath, kLineLoadMode, false);
    } catch (const std::exception& exception) {
        CLog::Log("preset", 4, "[LinePresetToValidate] ", filePath, " : ", exception.what());
    }
}

// LinePresetToValidate -------------------------------------------------------

LinePresetToValidate::LinePresetToValidate(const ValidationIssue& finding, GroupPresetToValidate* owner,
                                           bool offersFix, int32_t row)
    : issue(finding), group(owner), fixable(offersFix), messageLabel(owner, row, finding.targetPath)
{
    messageLabel.setText(juce::String::fromUTF8(issue.message.c_str()), juce::dontSendNotification);
    messageLabel.setColour(juce::Label::textColourId, juce::Colour(kLineTextColour));
    addAndMakeVisible(messageLabel);
    if (fixable) {
        fixButton.setButtonText("Fix");
        fixButton.addListener(this);
        addAndMakeVisible(fixButton);
    }
    fixButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kFixButtonColour));
    fixButton.setColour(juce::TextButton::textColourOffId, juce::Colour(kFixButtonTextColour));
    // The button only borrows this pointer, so the destructor clears it before the look-and-feel
    // member is destroyed.
    fixButton.setLookAndFeel(&lookAndFeel);
}

LinePresetToValidate::~LinePresetToValidate()
{
    fixButton.setLookAndFeel(nullptr);
}

// `fixable` and `group` stay as constructed, so a reused line suits another finding of the same
// group.
void LinePresetToValidate::SetIssue(const ValidationIssue& newIssue, int32_t row)
{
    issue = newIssue;
    messageLabel.setText(juce::String::fromUTF8(issue.message.c_str()), juce::dontSendNotification);
    messageLabel.row = row;
    messageLabel.filePath = issue.targetPath;
}

void LinePresetToValidate::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // The label fills the row; the button, added after it, lies on top at the right edge. With
    // width 300 and height 25 the button gets x 270, y 1 and height 25 - 3 = 22.
    messageLabel.setBounds(0, 0, width, height);
    if (fixable) {
        const int buttonWidth = static_cast<int>(kFixButtonWidth);
        fixButton.setBounds(width - buttonWidth, height / 16, buttonWidth, height - height / 8);
    }
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button != &fixButton || group == nullptr || group->GetController() == nullptr)
        return;
    SoundDesignerModeController& controller = *group->GetController();
    if (controller.RefuseWhileTaskRuns())
        return;
    // The save tells the observers, and the tab's rebuild deletes this line:
    // work on a copy and touch nothing of the line afterwards.
    ValidationIssue fixed = issue;
    if (!controller.ApplyFix(fixed)) {
        // A fix that did not apply is not saved (and not reported as done).
        controller.SetStatus(kStatusError, "Error when trying to fix " + issue.preset.id.name);
        controller.RefreshInfoBar();
        return;
    }
    // Must come before the save: `fixed` and the controller reference are usable after the line is
    // deleted, this member is not.
    issue = fixed;
    controller.SaveFixedPreset(fixed, true);
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
