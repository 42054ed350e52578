#pragma once

#include "duvezezorizido/src/sounddesign/ParameterNameTypeahead.h"
#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The "Utilities" tab: rows of controls, each starting one bulk operation of
// the controller on the presets to process (renaming, instrument check and
// change, macros, filters, set-for-all). Built in code and laid out from its
// size. Message thread only; the operations run as tasks on the controller's
// worker with copies of the texts taken here.
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner
{
public:
    // Ids of operationBox: the Get comparisons, then the Set operations.
    enum Operation : int
    {
        kEqual = 1,
        kGreaterOrEqual = 2,
        kLessOrEqual = 3,
        kGreater = 4,
        kLess = 5,
        kNotEqual = 6,
        kSet = 7,
        kSetNew = 8,
    };

    // Registers itself (after its parameter field) as an observer of controller.
    explicit TabUtils(SoundDesignerModeController* controller);
    ~TabUtils() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // ---- juce::Button::Listener ----
    void buttonClicked(juce::Button* button) override;
    // ---- juce::ComboBox::Listener ----
    void comboBoxChanged(juce::ComboBox* box) override;

    // ---- ObserverSoundDesigner ----
    void OnPackLoaded() override;
    void OnTaskFinished(const int32_t& /*activeTab*/) override {}

    SDLookAndFeel lookAndFeel;
    SoundDesignerModeController* controller = nullptr;
    juce::Label affixLabel;
    juce::TextEditor affixEditor;
    juce::ComboBox affixPositionBox;
    juce::ComboBox affixActionBox;
    juce::TextButton affixOkButton;
    juce::Label formatNameLabel;
    juce::TextButton capitalizeButton;
    juce::TextButton checkInstrumentButton;
    juce::Label parameterLabel;
    TypeaheadEditor parameterName;
    juce::ComboBox operationBox;
    juce::TextEditor valueEditor;
    juce::TextButton getSetButton;
    juce::TextButton resetResultListButton;
    juce::Label instrumentLabel;
    juce::ComboBox instrumentBox;
    juce::TextButton setInstrumentButton;
    juce::Label resetMacrosLabel;
    std::array<juce::TextButton, 5> resetMacroButtons;
    juce::Label renameMacrosLabel;
    std::array<juce::TextButton, 5> renameMacroButtons;
    juce::TextButton reformatAllButton;
    juce::Label designersLabel;
    juce::ComboBox designersBox;
    // Built and laid out, never added to the tab.
    juce::TextButton convertToMultiButton;
    juce::Label duplicateFxLabel;
    juce::ComboBox duplicateFxPresetBox;
    juce::TextButton duplicateFxButton;
    const juce::uint32 backgroundColour = 0xFF27272D;
    const int32_t lineThickness = 2;

private:
    void StartSetAffix();
    void StartParameterOperation();
    void ResetMacrosNow(size_t button);
    void ApplyValueFilter();
    bool IsSetOperation() const;
    void FillDesigners();
    void ReportFailure(const std::exception& error);
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
