#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/actions/LocalPresetManager.h"
#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;
class TextInputPopup;
struct LocalPresetMenuContext;

// One preset row of the browser's menu: the name, and for a user preset a
// remove icon at the right; a press on the right 15 % of a removable row asks
// for the removal instead of a load. Message thread.
class LocalPresetPopupItem : public SmartComponent
{
public:
    LocalPresetPopupItem(const std::string& name, bool removable, bool current, LocalPresetMenuContext& context);

    void mouseDown(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    // Presses at x pixels from the left edge, as mouseDown does.
    void PressAt(float x);

    bool IsRemovable() const { return removable; }
    bool IsCurrent() const { return current; }
    bool highlighted = false; // set by the menu while the row is highlighted
    juce::Font iconFont;
    juce::Colour textColour;
    juce::Colour highlightColour;
    juce::Colour highlightedTextColour;
    // The background of the current row; transparent otherwise.
    juce::Colour background;

private:
    bool removable = false;
    bool current = false;
    LocalPresetMenuContext* context = nullptr; // not owned
};

// The menu of one click and its rows, which it owns.
struct LocalPresetMenuContext
{
    std::vector<std::unique_ptr<LocalPresetPopupItem>> rows;
    juce::PopupMenu menu; // after the rows: goes first
    bool removeRequested = false;
    juce::Font font;
    juce::Colour highlightColour;
    juce::Colour textColour;
    juce::Colour highlightedTextColour;
    int rowHeight = 0;
};

// "localpresetcombobrowser": a combobox whose menu lists the factory and the
// user presets of one target of a local preset manager (the manager links it
// through its "handler" attribute), loads the chosen one, removes a user
// preset after a confirmation, and optionally saves ("show-save") and offers
// a custom entry ("custom-item", signal "CustomItemClicked"). With
// "use-global" a user preset named "Global" cannot be removed and loading it
// fires "GlobalPresetClicked"(1). Slots "UnselectPreset", "CloseSavePopup",
// "ReloadCurrentPreset", "SaveGlobal", "LoadGlobal", "SetNextItem",
// "SetPreviousItem". Message thread.
class LocalPresetComboboxBrowser : public ComboboxView, public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kGlobalName = "Global";
    static constexpr int kSaveNameMaxLength = 256;
    static constexpr const char* kSaveNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    // Throws CException for a malformed attribute.
    static std::unique_ptr<LocalPresetComboboxBrowser> Create(const xml_tools::Node* node, const std::string& name,
                                                              DeclarativeUI::SShared& shared);

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    // Throws CException without a manager or without the two popups.
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;

    // LocalPresetManager::GuiHandler
    void CurrentPresetChanged(uint64_t target, const std::string& presetName) override;

    // Rescans the folder, shows the menu and acts on the choice.
    void OpenMenu();
    void UnselectPreset();
    void CloseSavePopup();
    void ReloadCurrentPreset();
    void SaveGlobal();
    void LoadGlobal();
    void SetNextItem();
    void SetPreviousItem();
    // Saves the target under the name; false (the error shown) on failure.
    bool SaveAs(const std::string& presetName, bool refuseExisting);
    // The "Ok" of the removal question; true closes the popup.
    bool ConfirmRemoval();
    // The shown name from the manager; with keep false and a current index,
    // the name of that index.
    void RefreshShownName(bool keep);

    const std::string& GetCurrentName() const { return currentName; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    int32_t GetPendingRemoval() const { return pendingRemoval; }
    int64_t GetTarget() const { return target; }
    MessagePopup* GetMessagePopup() const { return messagePopup; }
    TextInputPopup* GetTextInputPopup() const { return textInputPopup; }

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;

    std::optional<juce::Colour> textColour;
    std::optional<juce::Colour> hoverColour;
    std::string header;
    bool showPresetName = false;
    bool showSave = false;
    std::string noneText = "None";
    std::string customItem;
    bool useGlobal = false;

protected:
    void PaintOverlay(juce::Graphics&) override {}
    void SetTarget(int64_t index) { target = index; }
    void ShowError();
    void ShowName();

private:
    void FillMenu(LocalPresetMenuContext& context, int& saveId, int& saveAsId, int& customId);
    void AddRow(LocalPresetMenuContext& context, const std::string& name, int id, bool removable);
    int32_t IndexOfName(const std::string& presetName) const;
    int32_t FactoryCount() const;

    std::string currentName;
    int32_t currentIndex = -1;
    int64_t target = 0;
    int32_t pendingRemoval = -1;
    TextInputPopup* textInputPopup = nullptr; // not owned
    MessagePopup* messagePopup = nullptr;     // not owned
    DeclarativeUI::SShared* buildContext = nullptr; // for InitAfterAllGUILoaded, not owned
    std::unique_ptr<DeclarativeUI::Signal<void()>> customItemClicked;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> globalPresetClicked;
};

// "localpresetcombobrowser_controlled": the browser whose target follows a
// discrete parameter: item k selects target k - "target-id-offset" (0 below 1).
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser, public IViewControlled
{
public:
    // Throws CException "Local Preset Combo Browser Controlled: parameter
    // must be discrete." for a continuous parameter.
    static std::unique_ptr<LocalPresetComboboxBrowserControlled> Create(const xml_tools::Node* node,
                                                                        const std::string& name,
                                                                        DeclarativeUI::SShared& shared);

    LocalPresetComboboxBrowserControlled(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds);
    ~LocalPresetComboboxBrowserControlled() override;

    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    int32_t targetOffset = 0;
};

} // namespace Vellmar::DuveZezorizIdo
