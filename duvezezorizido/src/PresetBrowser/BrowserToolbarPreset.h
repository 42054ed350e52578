#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;

// The preset bar of the editor ("browser_toolbar_preset"): its child button
// "Toolbar_Preset_Preset" shows the name of the current preset ("*" after it
// while the preset is modified), "Toolbar_Preset_Previous" and
// "Toolbar_Preset_Next" step through the current preset's bank with
// wrap-around. A step shows the new name at once and asks the preset manager
// to load it only after the load delay, so that quick steps load only the
// last preset. One toolbar per editor slot (0 main, 1 and 2 the parts); only
// the main one steps through presets. Message thread.
class BrowserToolbarPreset : public SmartComponent,
                             public ISmartComponentListener,
                             public IPresetManager::IListener,
                             public juce::MultiTimer
{
public:
    // The timer between a step and the load it asks for.
    static constexpr int kLoadTimer = 0;
    static constexpr int kDefaultLoadDelayMs = 10;

    // presetManager may be null (nothing to show or load); registers with it.
    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, bool standalone, int32_t hostKind,
                         uint32_t slotIndex);
    ~BrowserToolbarPreset() override;

    // Reads "preset-load-delay" (ms, at most 2147483647, default 10); throws CException.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Finds the buttons; in the main slot a missing preset, previous or next
    // button throws CException "Missing at least one mandatory button".
    void UpdateAfterChildrenLoading() override;
    // Shows the current preset and emits "IsStandalone".
    void InitAfterAllGUILoaded() override;

    // Steps to the next (previous) preset of the bank: the first one when the
    // current preset is not in it, nothing when the bank is empty.
    void LoadNextPreset();
    void LoadPreviousPreset();
    // The preset button's click; the quick menu is not part of this toolbar
    // yet, so the button only returns to its off state.
    virtual void OnPresetButtonClicked();
    // A derived toolbar takes a step over by returning true.
    virtual bool HandleNext() { return false; }
    virtual bool HandlePrevious() { return false; }

    // The name as it fits the preset button's width in its font: the name
    // and marker when the name alone fits, else the longest start of the
    // name followed by "..." and the marker that fits ("..." and the marker
    // when none does). A one-character name that does not fit stays alone.
    std::string GetFittedName(const std::string& name, const std::string& marker) const;

    // The preset this toolbar shows: the current one in the main slot, the
    // part's own for the toolbar of a part (the current one while the
    // manager lists no such part).
    PresetDataId GetShownPresetId() const;
    // The path a step selected; loaded when the load timer fires.
    const std::string& GetSelectedPath() const { return selectedPath; }
    int GetLoadDelayMs() const { return loadDelayMs; }
    ButtonBase* GetPresetButton() const { return presetButton; }

    // juce::Component: down arrow is next, up arrow is previous.
    bool keyPressed(const juce::KeyPress& key) override;
    // juce::MultiTimer: the load timer asks the preset manager for the selected preset.
    void timerCallback(int timerId) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    // IPresetManager::IListener
    void OnPresetStateChanged() override;
    void OnCurrentPresetChanged() override;
    void OnAllLoadsDone() override;
    void OnPresetIdentityChanged(const PresetDataId& identity, int32_t partIndex, int32_t index) override;

private:
    void Step(bool next);
    // Shows the selected name and restarts the load timer.
    void SelectPreset(const std::string& path, const std::string& name);
    void ShowName(const std::string& text, const std::string& accessibleTitle, bool announce);
    void EmitPresetName();
    std::string ModifiedMarker() const;
    void HandOverPreset(const std::string& path, int slot);
    void ForgetButtons();

    IPresetManager* presetManager;
    bool standalone;
    int32_t hostKind;
    uint32_t slotIndex;
    int loadDelayMs = kDefaultLoadDelayMs;

    // Children of this toolbar (not owned); the preset button is optional in parts.
    ButtonBase* presetButton = nullptr;
    ButtonBase* nextButton = nullptr;
    ButtonBase* previousButton = nullptr;

    std::string selectedPath;
    int32_t selectedIndex = -1;
    // Set when a step announced the selected name already.
    bool nameAnnounced = false;

    DeclarativeUI::Signal<void()> loadAnyPreset;
    DeclarativeUI::Signal<void()> loadPreset;
    DeclarativeUI::Signal<void()> loadPresetMulti;
    DeclarativeUI::Signal<void(int)> isPlaylistPreset;
    DeclarativeUI::Signal<void(const std::string&)> changeCurrentPresetName;
    DeclarativeUI::Signal<void(const std::string&)> changeCurrentPresetMultiName;
    DeclarativeUI::Signal<void()> stopLoadPreset;
    DeclarativeUI::Signal<void()> presetLoadedAllDone;
    DeclarativeUI::Signal<void(int)> isStandalone;
};

} // namespace Vellmar::DuveZezorizIdo
