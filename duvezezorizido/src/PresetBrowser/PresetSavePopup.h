#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/SavePopupListener.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class BrowserCombobox;
class ButtonBase;
class IPresetManager;
class SimpleFilledComponent;
class TextBox;
class UIBuilder;

// The checks of a save, in the order SaveClicked runs them; each answers
// true when the save stops here (a message shown or a confirmation pending).
class PresetSaveAsHelper
{
public:
    virtual ~PresetSaveAsHelper() = default;
    virtual PresetDataId BuildPresetDataId() = 0;
    virtual bool ReportInvalidPreset(const PresetDataId& identity) = 0;
    virtual bool RefuseCaseOnlyOverwrite(const PresetDataId& identity) = 0;
    virtual bool ConfirmFactoryOverwrite(const PresetDataId& identity) = 0;
    virtual bool ConfirmOverwrite(const PresetDataId& identity) = 0;

protected:
    IPresetManager* presetManager = nullptr; // not owned
    PresetDataId storedIdentity;
};

// The "Save As" panel of the preset browser ("preset-save-popup"): edits
// name, author, artist, bank, subtype, comment and characteristics of the
// identity it was opened with, checks the result, asks before overwriting,
// then hands the identity to its listener. Parts are found by the popup's
// name followed by a fixed suffix. Message thread.
class PresetSavePopup : public ATopLevelComponent,
                        public PresetSaveAsHelper,
                        public PopupsHelper,
                        public juce::Timer
{
public:
    static constexpr int kNameLength = 32;
    static constexpr int kShortNameLength = 13; // instrument 66
    static constexpr int kBankLength = 24;
    static constexpr int kAuthorLength = 21;
    static constexpr int kSubtypeLength = 20;
    static constexpr int kCommentLength = 250;
    static constexpr int kCharacteristicLength = 16;
    static constexpr int kFocusDelayMs = 500;
    static constexpr const char* kFileNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr const char* kExtraTextCharacters = "+,;:!?=<>#/\\\"";

    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);
    PresetSavePopup(const std::string& name, IPresetManager* presetManager);
    ~PresetSavePopup() override;

    void SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                              DeclarativeUI::SShared& shared) override;
    // Finds the parts; CException "Missing mandatory components in
    // PresetSavePopup" when a required one is absent or of another type.
    void InitAfterAllGUILoaded() override;

    // Fills the fields from the identity; part 0 is the main preset. Call Show after.
    void Open(const PresetDataId& identity, SavePopupListener* listener, int partNumber);
    void Show();
    void Hide();
    // The Ok action: builds the identity, runs the checks, saves.
    virtual void SaveClicked();
    virtual bool PresetExistsInDatabase(const PresetDataId& identity);
    virtual std::vector<std::string> GetBanksForSave();
    virtual std::map<std::string, std::vector<std::string>> GetCharacteristicGroups();

    // PresetSaveAsHelper
    PresetDataId BuildPresetDataId() override;
    // Also refuses a name or bank that ValidateFileName rejects or that is
    // longer than its field allows, with GetNameErrorMessage's text.
    bool ReportInvalidPreset(const PresetDataId& identity) override;
    bool RefuseCaseOnlyOverwrite(const PresetDataId& identity) override;
    bool ConfirmFactoryOverwrite(const PresetDataId& identity) override;
    bool ConfirmOverwrite(const PresetDataId& identity) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onTextBoxEditingFinished(SmartComponent* widget, bool validated) override;
    void onSmartComponentReturnPressed(SmartComponent* widget) override;
    void timerCallback() override;

    const PresetDataId& GetStoredIdentity() const { return storedIdentity; }
    const std::string& GetTitleText() const { return titleText; }
    bool IsPopupShown() const { return shown; }
    TextBox* GetNameEditor() const { return nameEditor; }
    TextBox* GetAuthorEditor() const { return authorEditor; }
    TextBox* GetArtistEditor() const { return artistEditor; }
    BrowserCombobox* GetBankSelector() const { return bankSelector; }
    BrowserCombobox* GetSubtypeSelector() const { return subtypeSelector; }
    TextBox* GetCommentEditor() const { return commentEditor; }
    // The characteristic viewers found, with their group names.
    const std::vector<std::pair<std::string, SimpleFilledComponent*>>& GetViewers() const { return viewers; }

    // Shows a message with an Ok button (the shared message popup).
    std::function<void(const std::string& title, const std::string& message)> showMessage;
    // Asks with "Ok" and "Cancel" (the shared message popup) and runs the
    // chosen answer.
    std::function<void(const std::string& question, std::function<void()> ok, std::function<void()> cancel)>
        askConfirmation;
    // Whether a preset file exists at the identity's path; the default looks
    // below the preset root.
    std::function<bool(const PresetDataId& identity)> presetFileExists;
    // Label of part n (from 0) of the instrument, for the title.
    std::function<std::string(const PresetDataId& identity, int part)> partName;

    // Tags given at saving: the optional "<popup> Save Viewer Tags" list offers
    // the tags list's tags (none chosen on opening); after the listener saved,
    // the saved preset joins each chosen tag through the tags list model.
    SimpleFilledComponent* GetTagsViewer() const { return tagsViewer; }
    std::vector<std::string> GetChosenTags() const;
    // Adds the saved preset of identity to the chosen tags; false when it is
    // not catalogued or a tag could not take it.
    bool ApplyChosenTags(const PresetDataId& identity);

private:
    static std::string Trimmed(const std::string& text);
    // The bank or subtype text of a selector: its text box's.
    static std::string SelectorText(const BrowserCombobox* selector);
    static void SetSelectorText(BrowserCombobox* selector, const std::string& text);
    void ConfirmThenSave(const std::string& question);
    // The listener's save, then the chosen tags.
    void SaveThroughListener(const PresetDataId& identity);

    SavePopupListener* saveListener = nullptr; // not owned
    const UIBuilder* builder = nullptr;        // the build's, for the shared popups
    TextBox* nameEditor = nullptr;
    TextBox* authorEditor = nullptr;
    TextBox* artistEditor = nullptr; // optional
    BrowserCombobox* bankSelector = nullptr;
    BrowserCombobox* subtypeSelector = nullptr;
    TextBox* commentEditor = nullptr;
    std::vector<std::pair<std::string, SimpleFilledComponent*>> viewers; // optional, in group order
    SimpleFilledComponent* tagsViewer = nullptr;                          // optional
    ButtonBase* cancelButton = nullptr;
    ButtonBase* okButton = nullptr;
    SmartComponent* title = nullptr;
    bool editableCharacteristics = true; // "editable-characteristics"
    bool hostedBuild = false;
    bool shown = false;
    std::string titleText;
};

} // namespace Vellmar::DuveZezorizIdo
