#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetInfoLookup.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <boost/signals2/connection.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class BrowserCombobox;
class PresetBrowserController;
class PresetData;
class SimpleFilledComponent;
class TextBox;
class UIBuilder;

// The browser's information panel ("preset-viewer"): the attributes of the
// current preset, or of the selected result rows when two or more are
// selected, read through its PresetInfoLookup; edits of name, comment, pack,
// sound designer, type, subtype and characteristics go to the preset files
// and the database rows (keys kept), then the result list is refreshed.
// Its optional parts are named after it:
//   " Name", " Comment"           text boxes;
//   " Sound Designer"             a text box, or a browser combobox of the
//                                 database's sound designers;
//   " Pack"                       a browser combobox of the banks offered;
//   " Type", " Subtype"           browser comboboxes of the preset types and
//                                 of the current type's subtypes;
//   " Characteristics " + kind    a filter list (simplefilledcomponent) or a
//                                 browser combobox of one characteristic
//                                 kind ("Mood", say), enabled only with
//                                 editable characteristics; a click on an
//                                 item or a pick from the combobox's menu
//                                 ticks or unticks and saves at once.
// A validated text box or a pick from a combobox applies its text. When the
// described presets disagree on a field, it shows the placeholder
// kMultipleValues instead of a value, and an edit sets the value for all.
// It refreshes whenever the preset manager's current preset changes.
// Message thread.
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
    static constexpr const char* kTypeSuffix = " Type";
    static constexpr const char* kSubtypeSuffix = " Subtype";
    static constexpr const char* kCharacteristicsPrefix = " Characteristics ";
    static constexpr const char* kMultipleValues = "Multiple values";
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
    // Whether the described presets carry different characteristics of the
    // kind (their combobox then shows kMultipleValues).
    bool CharacteristicsDiffer(const std::string& kind) const { return mixedKinds.count(kind) != 0; }

    // Edits of the described presets. Each answers false with the message
    // shown in the "Error" popup when refused: a name or pack that is not a
    // valid file name or longer than 32 characters, a name with several
    // presets, a preset that may not be changed (factory outside sound-design
    // mode), a target file that exists, or a file that cannot be written.
    bool ApplyName(const std::string& name);
    bool ApplyComment(const std::string& comment);
    bool ApplyPack(const std::string& pack);
    bool ApplySoundDesigner(const std::string& designer);
    // A type or subtype offered by the " Type" or " Subtype" lists; anything
    // else is refused. A new type keeps each preset's subtype when the type
    // offers it, else takes the type's first offered subtype. A subtype
    // needs one type shared by the described presets.
    bool ApplyType(const std::string& type);
    bool ApplySubtype(const std::string& subtype);
    // The names the combobox parts offer: every built-in and stored type, the
    // subtypes of the described type (none when the presets disagree), the
    // stored sound designers; each sorted without regard to case.
    std::vector<std::string> OfferedTypes();
    std::vector<std::string> OfferedSubtypes();
    std::vector<std::string> OfferedSoundDesigners();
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
    // writes them all and stores them in the database under their kept keys.
    // Nothing changes unless every file could be written.
    bool EditPresets(const std::function<void(PresetData&, std::filesystem::path&)>& change);
    bool CheckName(const std::string& text, const std::string& kind);
    void ShowTexts();
    // PresetInfoViewerControls.cpp: the combobox and list parts.
    void BindControls();
    void ShowControls();
    void ShowField(BrowserCombobox* combobox, const std::vector<std::string>& items, const std::string& value,
                   bool mixed);
    // kMultipleValues for a mixed field, else the box's own empty text.
    void ShowPlaceholder(TextBox* box, bool mixed);
    void OnCharacteristicToggled(const std::string& kind, const std::string& name, bool ticked);
    void OnCharacteristicsPicked(const std::string& kind, const BrowserCombobox& combobox);
    // The kinds whose characteristics differ between the described presets.
    void FindMixedKinds();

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
    BrowserCombobox* designerCombo = nullptr;
    BrowserCombobox* typeBox = nullptr;
    BrowserCombobox* subtypeBox = nullptr;
    // Kind -> its list part, not owned.
    std::vector<std::pair<std::string, SimpleFilledComponent*>> characteristicLists;
    std::vector<std::pair<std::string, BrowserCombobox*>> characteristicBoxes;
    std::set<std::string> mixedKinds;
    std::vector<boost::signals2::scoped_connection> listConnections;
    std::map<const TextBox*, std::string> ownEmptyTexts; // as built, per text part
    bool showing = false; // texts being shown: validations are not edits
};

} // namespace Vellmar::DuveZezorizIdo
