#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetInfoLookup.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class BrowserCombobox;
class PresetBrowserController;
class PresetData;
class TextBox;
class UIBuilder;

// The browser's information panel ("preset-viewer"): the attributes of the
// current preset, or of the selected result rows when two or more are
// selected, read through its PresetInfoLookup; edits of name, comment, pack,
// sound designer and characteristics go to the preset files and the
// database. Its optional parts are named after it: " Name", " Comment",
// " Sound Designer" (text boxes) and " Pack" (a browser combobox of banks);
// a validated text box applies its text. It refreshes whenever the preset
// manager's current preset changes. Message thread.
class PresetInfoViewer : public SmartComponent,
                         public ISmartComponentListener,
                         public PopupsHelper,
                         private IPresetManager::IListener
{
public:
    static constexpr const char* kNameSuffix = " Name";
    static constexpr const char* kCommentSuffix = " Comment";
    static constexpr const char* kPackSuffix = " Pack";
    static constexpr const char* kSoundDesignerSuffix = " Sound Designer";
    static constexpr size_t kMaxNameLength = 32;

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without the preset manager's browser controller.
    PresetInfoViewer(const std::string& name, IPresetManager* presetManager);
    ~PresetInfoViewer() override;

    void SetEditableCharacteristics(bool editable) { editableCharacteristics = editable; }
    bool HasEditableCharacteristics() const { return editableCharacteristics; }
    // The builder whose popups show the errors (InitAfterAllGUILoaded).
    void SetBuilder(const UIBuilder* owner) { builder = owner; }

    // Describes the current preset (at most one selected row) or the
    // selected rows' presets, reads their characteristics, shows the texts
    // and refills the pack list.
    void Refresh();
    const PresetInfoRecord& GetInfo() const { return lookup.info; }
    // The characteristics the described presets carry (several: the union).
    const PresetInfoLookup::Characteristics& GetCharacteristics() const { return lookup.info.characteristics; }

    // Edits of the described presets. Each answers false with the message
    // shown in the "Error" popup when refused: a name or pack that is not a
    // valid file name or longer than 32 characters, a name with several
    // presets, a preset that may not be changed (factory outside sound-design
    // mode), a target file that exists, or a file that cannot be written.
    bool ApplyName(const std::string& name);
    bool ApplyComment(const std::string& comment);
    bool ApplyPack(const std::string& pack);
    bool ApplySoundDesigner(const std::string& designer);
    // Ticks or unticks one characteristic for the next SaveCharacteristics;
    // false while characteristics are not editable.
    bool SetCharacteristicTicked(const std::string& type, const std::string& characteristic, bool ticked);
    // Stores the ticked characteristics in the database (and in the user
    // presets' files, so that a rescan keeps them), then refreshes.
    bool SaveCharacteristics();
    // The message of the last refused edit; empty after a success.
    const std::string& GetLastError() const { return lastError; }

    // Shows an error; tests replace it. Defaults to the message popup.
    std::function<void(const std::string& title, const std::string& message)> showError;

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

    // ISmartComponentListener
    void onTextBoxEditingFinished(SmartComponent* sender, bool validated) override;

private:
    // IPresetManager::IListener
    void OnCurrentPresetChanged() override { Refresh(); }

    struct DescribedPreset
    {
        int32_t key = 0;
        int index = 0; // in info's keys
        std::string path;
    };
    std::vector<DescribedPreset> DescribedPresets();
    bool Refuse(const std::string& message);
    bool CanChange(const PresetData& preset) const;
    // Reads each described preset, lets change edit it and its target path,
    // writes it and stores it in the database under its kept key.
    bool EditPresets(const std::function<void(PresetData&, std::filesystem::path&)>& change);
    bool CheckName(const std::string& text, const std::string& kind);
    void ShowTexts();

    IPresetManager* presetManager;        // not owned
    PresetBrowserController& controller;  // not owned
    PresetInfoLookup lookup;
    const UIBuilder* builder = nullptr;   // not owned, may be null
    bool editableCharacteristics = true;
    // Touched characteristics: type -> (name, ticked), in touch order.
    PresetInfoLookup::EditedCharacteristics edited;
    std::string lastError;
    TextBox* nameBox = nullptr;          // parts, not owned, may be null
    TextBox* commentBox = nullptr;
    TextBox* designerBox = nullptr;
    BrowserCombobox* packBox = nullptr;
    bool showing = false; // texts being shown: validations are not edits
};

} // namespace Vellmar::DuveZezorizIdo
