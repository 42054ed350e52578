#pragma once

#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class SoundDesignerModeController;

// The pack list of the sound-designer toolbar: refilled from the database
// each time it is pressed. Message thread.
class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    explicit ComboBoxSoundDesigner(SoundDesignerModeController* controller);

    // Refills the items, then opens the list.
    void mouseDown(const juce::MouseEvent& event) override;
    // The packs as ids 1..n (an empty name keeps its id unused), a separator,
    // then "Full Result List" (n + 1) and "From Selection" (n + 2). Without a
    // browser controller the failure becomes the controller's kind 0 status
    // and only the two pseudo-packs are listed.
    void RefreshItems();

    SoundDesignerModeController* controller; // not owned
};

// The strip on top of the sound-designer window: the pack list and the
// button that validates the chosen pack. Message thread.
class ToolbarSoundDesigner : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    static constexpr const char* kValidateText = "Refresh Validation";

    explicit ToolbarSoundDesigner(SoundDesignerModeController* controller);
    ~ToolbarSoundDesigner() override;

    // ---- juce::Component ----
    // Transparent: the window's background shows through.
    void paint(juce::Graphics& g) override;
    // The list on the left half, the button on the right half.
    void resized() override;

    // ---- juce::Button::Listener ----
    // validateButton, on the validation tab only: ValidatePack as a task.
    void buttonClicked(juce::Button* button) override;

    // ---- juce::ComboBox::Listener ----
    // packList: loads the shown pack, then validates it on the validation tab.
    void comboBoxChanged(juce::ComboBox* comboBox) override;

    SDLookAndFeel lookAndFeel;                 // of validateButton
    SoundDesignerModeController* controller;   // not owned
    ComboBoxSoundDesigner packList;
    juce::TextButton validateButton;           // shown and relabelled by the tab component

private:
    void StartValidation();
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
