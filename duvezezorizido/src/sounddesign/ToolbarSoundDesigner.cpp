/*
 * Fills the pack list, loads the pack chosen in it and starts the validation. A press rebuilds the
 * items from the controller and opens the popup; a choice loads the pack by its shown text and
 * then takes the same path as the button, which runs ValidatePack as a task if tab 0 is active.
 */
#include "duvezezorizido/src/sounddesign/ToolbarSoundDesigner.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <exception>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

ComboBoxSoundDesigner::ComboBoxSoundDesigner(SoundDesignerModeController* owner) : juce::ComboBox(juce::String()), controller(owner)
{
}

// The refill comes first because showPopup shows the items held at that moment.
void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent& /*event*/)
{
    RefreshItems();
    showPopup();
}

// Clearing avoids repeated ids when the list is refilled, and doing it silently keeps
// comboBoxChanged from loading a pack for a selection nobody made.
void ComboBoxSoundDesigner::RefreshItems()
{
    clear(juce::dontSendNotification);
    std::vector<std::string> names;
    if (controller != nullptr)
    {
        // Pressed on the message thread: a missing browser is a status, not
        // an exception through the event loop.
        try
        {
            names = controller->GetPackNames();
        }
        catch (const std::exception& error)
        {
            controller->SetStatus(kStatusError, error.what());
            controller->RefreshInfoBar();
        }
    }
    const int count = static_cast<int>(names.size());
    // Ids follow the position in names, so "A", "", "B" give ids 1 and 3, and the two last entries
    // get 4 and 5. A ComboBox doesn't accept an item with empty text.
    for (int i = 1; i <= count; ++i)
        if (!names[static_cast<size_t>(i - 1)].empty())
            addItem(juce::String::fromUTF8(names[static_cast<size_t>(i - 1)].c_str()), i);
    addSeparator();
    addItem(SoundDesignerModeController::kFullResultList, count + 1);
    addItem(SoundDesignerModeController::kFromSelection, count + 2);
}

ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesignerModeController* owner) : controller(owner), packList(owner)
{
    packList.setTextWhenNothingSelected("Select Bank");
    packList.setJustificationType(juce::Justification::centred);
    packList.setLookAndFeel(&ALookAndFeel::GetInstance());
    packList.addListener(this);

    validateButton.setButtonText(kValidateText);
    validateButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF0000FFu));
    validateButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    validateButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFFu));
    validateButton.setLookAndFeel(&lookAndFeel);
    validateButton.addListener(this);

    addAndMakeVisible(packList);
    addAndMakeVisible(validateButton);
}

// A LookAndFeel must not be destroyed while a component still refers to it, so both controls let
// go of theirs here.
ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    packList.removeListener(this);
    validateButton.removeListener(this);
    packList.setLookAndFeel(nullptr);
    validateButton.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x00000000u));
}

// Halves are rounded down: a width of 801 gives two parts of 400 and leaves the last column free.
void ToolbarSoundDesigner::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    packList.setBounds(0, 0, w / 2, h);
    validateButton.setBounds(w / 2, 0, w / 2, h);
}

void ToolbarSoundDesigner::StartValidation()
{
    if (controller == nullptr || controller->activeTab != 0)
        return;
    // The task captures the controller pointer rather than this, so it doesn't use the toolbar
    // while it runs.
    SoundDesignerModeController* target = controller;
    controller->RunTask([target] { target->ValidatePack(); }, true);
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button == &validateButton)
        StartValidation();
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* comboBox)
{
    if (comboBox != &packList || controller == nullptr)
        return;
    // Loading comes before validating, so the task finds the chosen pack in place.
    controller->LoadPack(packList.getText().toStdString());
    StartValidation();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
