#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class GroupPresetToValidate;

// The groups of one section, stacked in creation order; it owns them.
class PresetValidatorContainer : public juce::Component
{
public:
    ~PresetValidatorContainer() override;
    // Deletes every group and empties the list.
    void ClearGroups();

    std::vector<std::unique_ptr<juce::Component>> ownedGroups;
};

// The "Validation" tab: the last validation's findings in an "Errors " and a
// "Warnings " section, one collapsible group per issue code, and their CSV
// export. Rebuilt when a task ends while it is on show. Message thread.
class TabPresetValidator : public juce::Component,
                           public juce::Button::Listener,
                           public ObserverSoundDesigner
{
public:
    // The file the export writes to; nothing when the user cancelled.
    using SaveFileChooser = std::function<std::optional<std::string>()>;

    // controller outlives the tab; width and height are the tab area's. The
    // tab registers itself as one of the controller's observers.
    TabPresetValidator(SoundDesignerModeController* controller, int width, int height);
    ~TabPresetValidator() override;

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;

    // juce::Button::Listener: only the export button.
    void buttonClicked(juce::Button* button) override;

    // ObserverSoundDesigner
    void OnPackLoaded() override {}
    // Rebuilds both sections from the controller's findings when activeTab
    // is 0 (this tab on show).
    void OnTaskFinished(const int32_t& activeTab) override;

    // Clears the row selection of every other group of both sections, so
    // that one row of the tab is selected at a time.
    void DeselectOtherGroups(GroupPresetToValidate* group);

    // Asks for a file ("Export validation results", "*.csv") and writes the
    // findings to it; nothing on a cancel or a file that does not open.
    // Refused, before the dialog and after it, while a task runs.
    void ExportValidationCsv();
    // The export's text at the given local time: title, empty line, header,
    // the errors' rows, an empty line, the warnings' rows, an empty line.
    std::string BuildValidationCsv(const std::tm& localTime) const;
    // One finding's row: name, designer, bank, instrument, type, comment,
    // code name, message, then each characteristic value; fields that hold a
    // comma, a double quote or a line break are quoted.
    static std::string ValidationCsvRow(const ValidationIssue& issue);
    // Replaces the save dialog (tests).
    void SetSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile = std::move(chooser); }
    // Replaces the clock of the export's title (tests); null reads the system's.
    void SetClock(std::function<std::time_t()> now) { clock = std::move(now); }

    // The layout's inputs: whether the tab counts as wide (at least half the
    // main display's user width; not wide without a display).
    bool IsWide() const;
    // Replaces the main display's user width (tests); nullopt asks the desktop.
    void SetDisplayWidthForLayout(std::optional<int> width) { displayWidthOverride = width; }

    // Parts, for the window and tests.
    const juce::GroupComponent& GetWarningsGroup() const { return warningsGroup; }
    const juce::GroupComponent& GetErrorsGroup() const { return errorsGroup; }
    const juce::Viewport& GetWarningsViewport() const { return warningsViewport; }
    const juce::Viewport& GetErrorsViewport() const { return errorsViewport; }
    const PresetValidatorContainer& GetWarningsContainer() const { return warningsContainer; }
    const PresetValidatorContainer& GetErrorsContainer() const { return errorsContainer; }
    juce::TextButton& GetExportButton() { return exportButton; }

private:
    enum class Section
    {
        Errors,
        Warnings,
    };
    void LayoutSection(Section section, bool alone, bool wide);
    void FillContainer(PresetValidatorContainer& container, const ValidationIssues& findings);

    SDLookAndFeel lookAndFeel;
    juce::GroupComponent warningsGroup;
    juce::GroupComponent errorsGroup;
    juce::Viewport warningsViewport;
    juce::Viewport errorsViewport;
    PresetValidatorContainer warningsContainer;
    PresetValidatorContainer errorsContainer;
    juce::TextButton exportButton;
    SoundDesignerModeController* controller = nullptr;
    juce::Colour backgroundColour{0xFF27272D};
    SaveFileChooser chooseSaveFile;
    std::function<std::time_t()> clock;
    std::optional<int> displayWidthOverride;
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
