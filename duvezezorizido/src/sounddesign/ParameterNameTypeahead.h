#pragma once

#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The borderless list under the parameter-name field; a temporary,
// always-on-top desktop window. Message thread only.
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    // Rows holding ignoredText (the hint) are not chosen by a click.
    explicit TypeaheadPopupMenu(std::string ignoredText);

    void resized() override;

    // ---- juce::ListBoxModel ----
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastRowSelected) override;

    // Called with the chosen text.
    std::function<void(const std::string&)> onSelect;
    juce::ListBox nameList;
    std::vector<std::string> items;
    std::string ignoredText;
};

// The text field of the "Get/Set Parameter" row: on a click it fetches the
// names of the parameters of processor slot 1 (once every preset to process
// shares one instrument), and while typing it lists the names containing the
// typed text in a popup. After a task on the Utilities tab it loads the first
// preset to process. Message thread only.
class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public ObserverSoundDesigner
{
public:
    explicit TypeaheadEditor(SoundDesignerModeController* controller);
    ~TypeaheadEditor() override;

    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void focusLost(FocusChangeType cause) override;

    // ---- juce::TextEditor::Listener ----
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // ---- juce::KeyListener ----
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    // ---- juce::Timer: every 200 ms while a popup was opened ----
    void timerCallback() override;

    // ---- ObserverSoundDesigner ----
    void OnPackLoaded() override {}
    void OnTaskFinished(const int32_t& activeTab) override;

    // Rebuilds matches from the typed text and opens, moves or closes the popup.
    void RefreshPopup();
    void HidePopup();
    // The text the Utilities tab passes as the parameter name.
    std::string GetText() const { return nameEditor.getText().toStdString(); }

    std::vector<std::string> matches;
    std::unique_ptr<TypeaheadPopupMenu> popup;
    std::vector<std::string> parameterNames;
    juce::TextEditor nameEditor;
    SoundDesignerModeController* controller = nullptr;
    const std::string checkFirstText = "Press Check ! The instrument must be the same for all presets";
    // The processor slot whose parameters are offered; the main slot's (0)
    // when it holds no instrument.
    int32_t parameterSlot = 1;

private:
    // Fetches the parameter names, or offers the hint without a common instrument.
    void FetchParameterNames();
    void ClosePopupAfterChoice();
    bool FocusIsInside(const juce::Component* component) const;
    bool listeningToDesktop = false;
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
