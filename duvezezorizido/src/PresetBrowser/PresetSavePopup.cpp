/*
 * Fills a save form from a preset identity, reads the form back into a new identity and hands that
 * to a listener once a chain of checks lets it through. Open stores the listener and the identity
 * and fills the fields, while Show and Hide control visibility. Ok or Return runs SaveClicked,
 * which either saves at once, stops with a message, or hides the form and asks first.
 * BuildPresetDataId starts from the identity stored by Open, so whatever the form does not edit is
 * carried into the saved preset.
 */
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSavePopupSource = "duvezezorizido/src/PresetBrowser/PresetSavePopup";
constexpr std::uint32_t kSavePopupShortNameInstrument = 66;
constexpr std::uint32_t kSavePopupMultiInstrument = 60;
constexpr const char* kSavePopupGroups[] = {"Styles", "Genres", "Characteristics"};

// For callers that cannot work without the browser controller: it throws instead of returning
// null. PresetExistsInDatabase and ApplyChosenTags look the controller up themselves and treat its
// absence as a plain "no".
PresetBrowserController& SavePopupController(IPresetManager* presetManager)
{
    PresetBrowserController* controller = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

// Without a preset manager the mode counts as off, so saves go to the user side.
bool SavePopupIsSoundDesign(IPresetManager* presetManager)
{
    return presetManager != nullptr && presetManager->IsSoundDesignMode();
}

} // namespace

std::unique_ptr<SmartComponent> PresetSavePopup::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool&)
{
    auto popup = std::make_unique<PresetSavePopup>(name, builder.GetPresetManager());
    // Kept as a plain pointer and used again in InitAfterAllGUILoaded, so the builder must live at
    // least until then.
    popup->builder = &builder;
    popup->hostedBuild = builder.shared.hosted;
    popup->SetAttributesFromXML(node, name, builder.shared);
    return popup;
}

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* manager)
    : ATopLevelComponent(name, kDarkenParent | kCentreOnOpening)
{
    presetManager = manager;
    // These four members are replaceable functions; the defaults set here use the popup's own
    // message box, the preset manager and the part names.
    showMessage = [this](const std::string& heading, const std::string& message) { ShowPopup(heading, message); };
    // Both callbacks are captured by value because the buttons may be clicked after this function
    // has returned. Without a message popup neither of them runs.
    askConfirmation = [this](const std::string& question, std::function<void()> ok, std::function<void()> cancel) {
        if (messagePopup == nullptr)
            return;
        messagePopup->Reset(6);
        messagePopup->SetTitle("Error");
        messagePopup->SetMessage(question);
        messagePopup->SetButton(0, "Ok", true, [ok] {
            ok();
            return true;
        });
        messagePopup->SetButton(1, "Cancel", true, [cancel] {
            cancel();
            return true;
        });
        messagePopup->Open();
    };
    // The manager answers when there is one; otherwise the path under the preset root is tested on
    // disk. The error_code overload makes a file system error count as "does not exist" instead of
    // throwing.
    presetFileExists = [this](const PresetDataId& identity) {
        if (presetManager != nullptr)
            return presetManager->PresetFileExists(identity);
        std::error_code error;
        return std::filesystem::exists(identity.GetPresetFilePath(GetPresetRootPath(), identity.factory), error);
    };
    // The part index counts from 0 here, while Open receives part numbers that count from 1.
    partName = [](const PresetDataId& identity, int part) {
        return GetPartName(part, identity.instrumentId).label;
    };
}

// Ends a pending focus timer before the members its callback uses are destroyed.
PresetSavePopup::~PresetSavePopup() { stopTimer(); }

void PresetSavePopup::SetAttributesFromXML(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    ATopLevelComponent::SetAttributesFromXML(node, name, shared);
    editableCharacteristics = GetNodeAttributeAsBool("editable-characteristics", node, shared.GetStyleNode(node),
                                                     true, shared.numericConstants);
}

void PresetSavePopup::InitAfterAllGUILoaded()
{
    ATopLevelComponent::InitAfterAllGUILoaded();
    // A hosted build leaves the child pointers null. That is why Open, BuildPresetDataId and
    // timerCallback test nameEditor before they touch the form.
    if (hostedBuild)
        return;
    const std::string own = GetComponentName();
    auto find = [&](const char* suffix) { return FindChildByName(own + suffix, true); };
    nameEditor = dynamic_cast<TextBox*>(find(" Save Preset Name Editor"));
    authorEditor = dynamic_cast<TextBox*>(find(" Save Author Name Editor"));
    artistEditor = dynamic_cast<TextBox*>(find(" Save Artist Name Editor"));
    bankSelector = dynamic_cast<BrowserCombobox*>(find(" Save Pack Selector"));
    subtypeSelector = dynamic_cast<BrowserCombobox*>(find(" Save Type Selector"));
    commentEditor = dynamic_cast<TextBox*>(find(" Save Comment Name Editor"));
    // Cleared first so that a second run does not list a group twice. Only groups whose viewer
    // exists are added; the rest stay out of the form.
    viewers.clear();
    for (const char* group : kSavePopupGroups)
        if (auto* viewer = dynamic_cast<SimpleFilledComponent*>(
                find((std::string(" Save Viewer Characteristics ") + group).c_str()))) {
            viewers.emplace_back(group, viewer);
            viewer->SetEditRestrictions(kFileNameCharacters);
        }
    tagsViewer = dynamic_cast<SimpleFilledComponent*>(find(" Save Viewer Tags"));
    cancelButton = dynamic_cast<ButtonBase*>(find(" Save Buttons Cancel"));
    okButton = dynamic_cast<ButtonBase*>(find(" Save Buttons Ok"));
    title = find(" Toolbar_Save Title");
    // The artist editor, the characteristics viewers and the tags viewer are optional. Once this
    // check has passed, a non-null nameEditor implies that the other mandatory fields exist too,
    // and later code relies on that single test.
    if (nameEditor == nullptr || authorEditor == nullptr || bankSelector == nullptr || subtypeSelector == nullptr ||
        commentEditor == nullptr || cancelButton == nullptr || okButton == nullptr || title == nullptr)
        THROW_CEXCEPTION_AT("Missing mandatory components in PresetSavePopup", kSavePopupSource, __LINE__);

    subtypeSelector->SetTextEditable(false);
    authorEditor->SetInputRestrictions(kAuthorLength, kFileNameCharacters);
    if (TextBox* subtypeBox = subtypeSelector->GetTextBox())
        subtypeBox->SetInputRestrictions(kSubtypeLength, std::string(kFileNameCharacters) + kExtraTextCharacters);
    commentEditor->SetInputRestrictions(kCommentLength, std::string(kFileNameCharacters) + kExtraTextCharacters);
    if (artistEditor != nullptr)
        artistEditor->SetInputRestrictions(kAuthorLength, kFileNameCharacters);

    // Both selectors are registered together with their inner text boxes, since either object may
    // be the one that reports an event. The handlers below therefore compare against both.
    // Optional children that are null are skipped.
    for (SmartComponent* part : std::initializer_list<SmartComponent*>{
             artistEditor, nameEditor, authorEditor, bankSelector, bankSelector->GetTextBox(), subtypeSelector,
             subtypeSelector->GetTextBox(), commentEditor, cancelButton, okButton})
        if (part != nullptr)
            SmartComponent::AddListener(part, this);
    if (builder != nullptr)
        InitPopups(*builder);
}

// Prepares the form without showing it; Show does that. It needs the browser controller, because
// GetBanksForSave throws without one. The identity is copied, so the caller's object may change or
// go away afterwards, but the listener is kept as a pointer.
void PresetSavePopup::Open(const PresetDataId& identity, SavePopupListener* listener, int partNumber)
{
    saveListener = listener;
    storedIdentity = identity;
    // Cleared in the stored copy, so every identity built from it starts with 0 as well.
    storedIdentity.playlistPreset = 0;
    if (nameEditor == nullptr)
        return;
    // The length limit depends on the instrument, and ReportInvalidPreset makes the same choice
    // when it checks the name; change both together.
    nameEditor->SetInputRestrictions(
        identity.instrumentId == kSavePopupShortNameInstrument ? kShortNameLength : kNameLength, kFileNameCharacters);
    if (TextBox* bankBox = bankSelector->GetTextBox())
        bankBox->SetInputRestrictions(kBankLength, kFileNameCharacters);
    authorEditor->SetTextBoxText(identity.soundDesigner);
    if (artistEditor != nullptr)
        artistEditor->SetTextBoxText(identity.artist);

    const std::vector<std::string> banks = GetBanksForSave();
    // "User" is the fallback. A preset from "Factory" keeps that bank only in sound design mode,
    // and any other bank is kept only if it is in the list of banks open for saving. So outside
    // sound design mode a factory preset is offered for saving into "User".
    std::string bank = "User";
    if (identity.bankName == "Factory") {
        if (SavePopupIsSoundDesign(presetManager))
            bank = "Factory";
    } else if (std::find(banks.begin(), banks.end(), identity.bankName) != banks.end()) {
        bank = identity.bankName;
    }
    SetSelectorText(bankSelector, bank);

    // A part number above 0 means that one part of a preset is saved: part 2 is looked up as index
    // 1. With 0 the whole preset is meant.
    if (partNumber > 0)
        titleText = "Save As (" + partName(identity, partNumber - 1) + ")";
    else if (identity.instrumentId == kSavePopupMultiInstrument && identity.mode == 1)
        titleText = "Save As " + GetInstrumentName(kSavePopupMultiInstrument, false) + " Preset";
    else
        titleText = "Save As";
    title->SetText(titleText);

    // For an empty subtype the field shows "Default" while the group below is left empty, which
    // makes BuildPresetDataId look the type up from the text.
    SetSelectorText(subtypeSelector, identity.subtype.empty() ? std::string("Default") : identity.subtype);
    subtypeSelector->newEntryMode = false;
    // A subtype name may belong to several types: the preset's own type stays
    // until another subtype is picked.
    subtypeSelector->currentGroup = identity.subtype.empty() ? std::string() : identity.type;
    subtypeSelector->previousGroup = subtypeSelector->currentGroup;

    commentEditor->SetTextBoxText(identity.comment);
    nameEditor->SetTextBoxText(identity.name);

    const std::map<std::string, std::vector<std::string>> groups = GetCharacteristicGroups();
    for (auto& [group, viewer] : viewers) {
        const auto offered = groups.find(group);
        std::vector<std::string> names = offered != groups.end() ? offered->second : std::vector<std::string>{};
        // The preset's own names of the group are offered, and chosen, even
        // when the catalogue does not list them: a save keeps them.
        const auto own = identity.characteristics.find(group);
        const std::vector<std::string> chosen = own != identity.characteristics.end() ? own->second
                                                                                      : std::vector<std::string>{};
        // With a catalogue offering Bright and Dark and a preset holding Dark and Old, the list
        // becomes Bright, Dark, Old, and Dark and Old are selected. The search avoids a second
        // Dark.
        for (const std::string& name : chosen)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        // Added after the real names so that the viewer's extra entry comes last.
        if (editableCharacteristics)
            names.push_back(viewer->GetAdditionalElementName());
        viewer->Fill(names, false, true);
        viewer->SetSelectedNames(chosen, true);
    }
    // The tags start unselected, whatever tags the preset already has. A selection here only adds
    // tags on saving and does not remove existing ones.
    if (tagsViewer != nullptr) {
        std::vector<std::string> tagNames;
        if (PresetBrowserController* controller =
                presetManager != nullptr ? presetManager->FindBrowserController() : nullptr)
            for (const TagRow& row : controller->GetTagsListModel().GetRows())
                tagNames.push_back(row.displayName.empty() ? row.name : row.displayName);
        // ApplyChosenTags repeats this choice between display name and name to find the rows
        // again, so the two must stay the same.
        tagsViewer->Fill(tagNames, false, true);
        tagsViewer->SetSelectedNames({}, true);
    }
    nameEditor->SetEditorVisible(true);
}

void PresetSavePopup::Show()
{
    ATopLevelComponent::Open();
    shown = true;
    // Editing starts only after a delay, in timerCallback, and not directly on opening.
    startTimer(kFocusDelayMs);
}

void PresetSavePopup::Hide()
{
    // Stopped first, so that a Hide soon after Show does not start editing in a closed popup.
    stopTimer();
    ATopLevelComponent::Close();
    // Set before the listener is called, so a listener that asks about the state sees the popup as
    // hidden.
    shown = false;
    if (saveListener != nullptr)
        saveListener->PopupClosed();
    if (subtypeSelector != nullptr)
        subtypeSelector->SetTextEditable(false);
}

void PresetSavePopup::timerCallback()
{
    // JUCE timers repeat until stopped; this one must fire once per Show.
    stopTimer();
    if (nameEditor == nullptr)
        return;
    nameEditor->StartEditing();
}

// Removes white space at both ends only: " Big Lead " becomes "Big Lead". Going through a UTF-8
// string keeps accented letters intact.
std::string PresetSavePopup::Trimmed(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str()).trim().toStdString();
}

std::string PresetSavePopup::SelectorText(const BrowserCombobox* selector)
{
    return selector != nullptr ? selector->GetEntryText() : std::string();
}

void PresetSavePopup::SetSelectorText(BrowserCombobox* selector, const std::string& text)
{
    if (selector == nullptr)
        return;
    if (TextBox* box = selector->GetTextBox())
        box->SetTextBoxText(text);
}

// Reads the form as it is now, so calls before and after a confirmation can differ, at least in
// the time stamp. It also has a side effect: a type found by lookup is written back to the subtype
// selector.
PresetDataId PresetSavePopup::BuildPresetDataId()
{
    PresetDataId identity = storedIdentity;
    identity.timeStamp = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    if (SavePopupIsSoundDesign(presetManager)) {
        CLog::Log("preset", 2, "Sound Design Mode : save into Factory");
        identity.factory = true;
    } else {
        identity.factory = false;
        // Remembers which factory preset a user copy came from. For a stored user preset the
        // origin fields are left as they were, so a copy of a copy still names the first factory
        // preset.
        if (storedIdentity.factory) {
            identity.originalFactory = true;
            identity.originalPackName = storedIdentity.bankName;
            identity.originalPresetName = storedIdentity.name;
        }
    }
    // Without a form, the stored names and texts are returned with just the time stamp and the
    // factory fields updated.
    if (nameEditor == nullptr)
        return identity;
    identity.name = Trimmed(nameEditor->GetText());
    identity.soundDesigner = Trimmed(authorEditor->GetText());
    if (artistEditor != nullptr)
        identity.artist = Trimmed(artistEditor->GetText());
    identity.bankName = Trimmed(SelectorText(bankSelector));
    identity.subtype = Trimmed(SelectorText(subtypeSelector));

    // The type comes from the group of the picked subtype, then from a lookup by subtype name, and
    // finally falls back to "Custom". The fallback is not written to the selector, so the next
    // call tries the lookup again.
    identity.type = subtypeSelector->currentGroup;
    if (identity.type.empty()) {
        identity.type = FindTypeOfSubtype(identity.instrumentId, identity.subtype);
        if (!identity.type.empty()) {
            subtypeSelector->currentGroup = identity.type;
            subtypeSelector->previousGroup = identity.type;
        } else {
            identity.type = "Custom";
        }
    }
    // Unlike the names above, the comment is kept exactly as typed, including outer spaces and
    // line breaks.
    identity.comment = commentEditor->GetText();
    // A group the popup shows no viewer for keeps the preset's names.
    for (const auto& [group, viewer] : viewers)
        identity.characteristics[group] = viewer->GetSelectedNames();
    return identity;
}

// Returns true when a message was shown and the save must stop. The manager's own rules come
// first, then the preset name and the bank name; only the first problem is reported.
bool PresetSavePopup::ReportInvalidPreset(const PresetDataId& identity)
{
    if (presetManager != nullptr) {
        const IPresetManager::SaveCheck check = presetManager->CheckSaveAllowed(identity);
        if (!check.allowed) {
            showMessage(check.title, check.message);
            return true;
        }
    }
    const size_t nameLimit = identity.instrumentId == kSavePopupShortNameInstrument ? kShortNameLength : kNameLength;
    const struct
    {
        // A reference into identity, so the array must not outlive the argument.
        const std::string& name;
        const char* kind;
        size_t limit;
    } names[] = {{identity.name, "preset", nameLimit}, {identity.bankName, "bank", kBankLength}};
    for (const auto& entry : names) {
        int32_t code = ValidateFileName(entry.name);
        // The limit counts characters, not bytes: "Été" counts as 3 although it takes 5 bytes in
        // UTF-8. A name that is too long is reported with the forbidden character message.
        if (code == NameAllowed && juce::String::fromUTF8(entry.name.c_str()).length() > static_cast<int>(entry.limit))
            code = NameForbiddenCharacter;
        if (code != NameAllowed) {
            showMessage("Error", GetNameErrorMessage(code, entry.kind));
            return true;
        }
    }
    return false;
}

// Stops when a file is present but the catalogue does not know this identity. This can happen on a
// file system that ignores case, where "lead" finds the file of "Lead". Presets the catalogue does
// find pass on to the two confirmations.
bool PresetSavePopup::RefuseCaseOnlyOverwrite(const PresetDataId& identity)
{
    if (!presetFileExists(identity) || PresetExistsInDatabase(identity))
        return false;
    showMessage("Overwriting (Case-Sensitive)", "You are trying to update to an existing preset.\nOperation not permitted.");
    return true;
}

// Covers a stored user preset that would replace a catalogued one in sound design mode. It has to
// run before ConfirmOverwrite, which matches the same cases with a milder question.
bool PresetSavePopup::ConfirmFactoryOverwrite(const PresetDataId& identity)
{
    if (!SavePopupIsSoundDesign(presetManager) || storedIdentity.factory || !PresetExistsInDatabase(identity))
        return false;
    ConfirmThenSave("You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and "
                    "BANK name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This "
                    "operation cannot be reverted.");
    return true;
}

bool PresetSavePopup::ConfirmOverwrite(const PresetDataId& identity)
{
    if (!PresetExistsInDatabase(identity))
        return false;
    std::string suffix;
    if (SavePopupIsSoundDesign(presetManager))
        suffix = std::string(" (") + (identity.factory ? "FACTORY" : "USER") + ")";
    ConfirmThenSave("The preset you chose already exists" + suffix +
                    ". Are you sure you want to overwrite it ? This operation cannot be reverted.");
    return true;
}

// Hides the form before asking. The answer handlers rebuild the identity from the fields, which
// keep their contents while hidden. On this path the listener gets PopupClosed before PopupSaveOk,
// whereas SaveClicked saves first and hides afterwards; listeners must cope with both orders.
void PresetSavePopup::ConfirmThenSave(const std::string& question)
{
    Hide();
    askConfirmation(
        question,
        [this] {
            SaveThroughListener(BuildPresetDataId());
        },
        [this] {
            // Cancel brings the form back with the entries as the user left them.
            Show();
            const PresetDataId identity = BuildPresetDataId();
            CLog::Log("preset", 1, "save action canceled by the user to not overwrite another preset ",
                      identity.ToDebugString());
        });
}

void PresetSavePopup::SaveClicked()
{
    const PresetDataId identity = BuildPresetDataId();
    // The order matters, and evaluation stops at the first check that returns true, so at most one
    // message or question appears. Names are validated first because the later checks use them to
    // look for files and catalogue entries.
    if (ReportInvalidPreset(identity) || RefuseCaseOnlyOverwrite(identity) || ConfirmFactoryOverwrite(identity) ||
        ConfirmOverwrite(identity))
        return;
    SaveThroughListener(identity);
    Hide();
}

void PresetSavePopup::SaveThroughListener(const PresetDataId& identity)
{
    if (saveListener == nullptr)
        return;
    // The save comes before the tags, because ApplyChosenTags needs the paths under which the
    // catalogue lists the saved preset.
    saveListener->PopupSaveOk(identity, true);
    if (!GetChosenTags().empty())
        ApplyChosenTags(identity);
}

std::vector<std::string> PresetSavePopup::GetChosenTags() const
{
    return tagsViewer != nullptr ? tagsViewer->GetSelectedNames() : std::vector<std::string>{};
}

// Returns false without a controller, when the preset has no catalogued path, or when adding to
// some tag failed. A failed tag does not stop the others from being tried. SaveThroughListener
// ignores the result, so the preset stays saved either way.
bool PresetSavePopup::ApplyChosenTags(const PresetDataId& identity)
{
    PresetBrowserController* controller = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        return false;
    const std::vector<std::string> paths = controller->GetPresetPaths(identity);
    if (paths.empty()) {
        CLog::Log("preset", 4, "[PresetSavePopup] saved preset not catalogued, tags not given: ",
                  identity.ToDebugString());
        return false;
    }
    TagsListModel& tags = controller->GetTagsListModel();
    const std::vector<std::string> chosen = GetChosenTags();
    bool all = true;
    // Goes through the tag rows rather than the chosen names: a chosen name without a row is
    // ignored, and two rows shown under one name both receive the preset.
    for (const TagRow& row : tags.GetRows()) {
        const std::string& shown = row.displayName.empty() ? row.name : row.displayName;
        if (std::find(chosen.begin(), chosen.end(), shown) != chosen.end() && !tags.AddPresetsToTag(paths, row))
            all = false;
    }
    return all;
}

// Without a controller the answer is false, so the overwrite questions do not appear.
bool PresetSavePopup::PresetExistsInDatabase(const PresetDataId& identity)
{
    PresetBrowserController* controller = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    return controller != nullptr && controller->PresetExists(identity, true);
}

// Sound design mode may save into any bank, otherwise only user banks count. Open uses this list
// to decide whether the preset's own bank is kept.
std::vector<std::string> PresetSavePopup::GetBanksForSave()
{
    return SavePopupController(presetManager)
        .GetBankNames(SavePopupIsSoundDesign(presetManager) ? PresetBrowserController::kAllBanks
                                                            : PresetBrowserController::kUserBanks);
}

std::map<std::string, std::vector<std::string>> PresetSavePopup::GetCharacteristicGroups()
{
    // The browser's groups: the built-in names first, so a fresh catalogue
    // still offers them.
    return SavePopupController(presetManager).GetCharacteristicsByGroup();
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget == cancelButton)
        Hide();
    else if (widget == okButton)
        SaveClicked();
    else
        ATopLevelComponent::onSmartComponentClicked(widget, e);
}

void PresetSavePopup::onTextBoxEditingFinished(SmartComponent* widget, bool validated)
{
    // An abandoned edit is left alone. The trimming matches BuildPresetDataId, so the field shows
    // the name that will be saved.
    if (!validated)
        return;
    if (widget == nameEditor || widget == authorEditor || (artistEditor != nullptr && widget == artistEditor)) {
        // The cast holds because widget was just found equal to one of the text box members.
        auto* box = static_cast<TextBox*>(widget);
        box->SetTextBoxText(Trimmed(box->GetText()));
    } else if (bankSelector != nullptr && (widget == bankSelector || widget == bankSelector->GetTextBox())) {
        SetSelectorText(bankSelector, Trimmed(SelectorText(bankSelector)));
    }
}

void PresetSavePopup::onSmartComponentReturnPressed(SmartComponent* widget)
{
    // Return in a registered field acts like a click on Ok, with the same checks. The subtype
    // field is then locked again even when the save was refused and the form stays open.
    SaveClicked();
    if (subtypeSelector != nullptr && (widget == subtypeSelector || widget == subtypeSelector->GetTextBox()))
        subtypeSelector->SetTextEditable(false);
}

} // namespace Vellmar::DuveZezorizIdo
