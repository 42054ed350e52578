/*
 * Describes either the current preset or two or more selected result rows, shows the result in the
 * panel's parts, and turns validated entries back into edits. Refresh fills lookup.info and
 * ShowTexts pushes it to the parts. A field edit runs from onTextBoxEditingFinished through an
 * Apply method into EditPresets, which rewrites the presets through the controller and reloads the
 * same keys. Characteristic edits gather in edited until SaveCharacteristics stores them. The
 * showing flag marks the panel's own updates, so that they are not taken for user input.
 */
#include "duvezezorizido/src/PresetBrowser/PresetInfoViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Called from the constructor's initializer list, so a null manager or an absent controller throws
// before the listener is registered. The destructor does not run then, and nothing has to be
// undone.
PresetBrowserController& PresetInfoViewerController(IPresetManager* manager)
{
    PresetBrowserController* controller = manager != nullptr ? manager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

// Database keys are decimal text; anything else is no key.
std::vector<int32_t> PresetInfoViewerKeys(const std::vector<std::string>& texts)
{
    std::vector<int32_t> keys;
    for (const std::string& text : texts) {
        int32_t key = 0;
        // The whole text must be consumed: "12" gives 12, while "12a" stops at the letter and is
        // dropped. Empty text and numbers beyond int32_t come back with an error and are dropped
        // as well.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
        if (error == std::errc() && end == text.data() + text.size())
            keys.push_back(key);
    }
    return keys;
}

// The current preset's file as the database stores it. A playlist's copy is
// no file of the catalogue: the playlist's current entry names it.
std::string PresetInfoViewerCurrentPath(PresetBrowserController& controller, const PresetDataId& current)
{
    if (current.playlistPreset != 0)
        if (const IPlaylistController* playlists = controller.GetPlaylistController()) {
            // The playlist's row counts only while its entry has the current preset's name. When
            // the playlist has moved on to another entry, the search falls through to the
            // controller's own path lookup.
            const int32_t row = playlists->GetCurrentRow();
            if (playlists->IsPresetRow(row)) {
                const Playlists::Entry& entry = playlists->GetRows()[static_cast<size_t>(row)].entry;
                if (entry.name == current.name)
                    return entry.filePath;
            }
        }
    return controller.GetPresetFilePath(current);
}

void PresetInfoViewerSetText(TextBox* box, const std::string& text)
{
    if (box != nullptr)
        box->SetTextBoxText(text);
}

} // namespace

// The members are initialized in their declared order: controller has to stand before lookup in
// the class, because lookup is built from it. Once controller is bound, presetManager is known not
// to be null, which the body relies on.
PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), presetManager(manager),
      controller(PresetInfoViewerController(manager)), lookup(controller)
{
    showError = [this](const std::string& title, const std::string& message) { ShowPopup(title, message); };
    presetManager->AddListener(this);
}

// Pairs with the AddListener call in the constructor; without it the manager would go on notifying
// a destroyed panel.
PresetInfoViewer::~PresetInfoViewer() { presetManager->RemoveListener(this); }

void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A part is found by the panel's own name plus the suffix, so a panel named "Info" looks for
    // "Info Comment". An absent part, or one that is not a TextBox, leaves the pointer null, and
    // later code must allow for that. The sound designer's suffix is tried again in BindControls,
    // as a combobox.
    const auto textBox = [this](const char* suffix) {
        auto* box = dynamic_cast<TextBox*>(FindChildByName(GetComponentName() + suffix, true));
        if (box != nullptr)
            SmartComponent::AddListener(box, this);
        return box;
    };
    nameBox = textBox(kNameSuffix);
    commentBox = textBox(kCommentSuffix);
    designerBox = textBox(kSoundDesignerSuffix);
    BindControls();
}

void PresetInfoViewer::InitAfterAllGUILoaded()
{
    // The popups are set up before the first Refresh, and the parts were already bound in
    // UpdateAfterChildrenLoading.
    SmartComponent::InitAfterAllGUILoaded();
    if (builder != nullptr)
        InitPopups(*builder);
    Refresh();
}

void PresetInfoViewer::Refresh()
{
    PresetBrowserModel* model = controller.GetModel();
    // Touched but unsaved characteristics belong to the previous description and must not be
    // applied to the next one.
    edited.clear();
    // A single selected row is not enough to describe that row: with selectedRows holding just row
    // 3, the panel still shows the current preset.
    if (model != nullptr && controller.selectedRows.size() >= 2) {
        std::vector<int32_t> keys;
        // Selected rows can lie outside the results, so each is checked first: with five result
        // rows, -1 and 5 are skipped. The test for a negative row must precede the cast, which
        // would turn it into a huge index.
        for (const int32_t row : controller.selectedRows)
            if (row >= 0 && static_cast<size_t>(row) < model->resultRows.size())
                keys.push_back(static_cast<int32_t>(model->resultRows[static_cast<size_t>(row)].presetKey));
        lookup.info.Load(keys, controller);
    } else {
        // The current preset, by its file when the database knows it.
        PresetInfoRecord description;
        const PresetDataId current = presetManager != nullptr ? presetManager->GetCurrentPresetId() : PresetDataId();
        description.name = current.name;
        description.packName = current.bankName;
        description.instrumentKey = std::to_string(current.instrumentId);
        description.factory = current.factory;
        // The model's path for the current preset takes precedence. The lookup through playlist
        // and controller is used only when that path is empty and the preset has a name.
        if (model != nullptr && !model->currentPresetPath.empty())
            description.filePath = NormalizePath(model->currentPresetPath, false);
        else if (!current.name.empty())
            description.filePath = PresetInfoViewerCurrentPath(controller, current);
        lookup.info.Clear();
        // A preset the database does not know keeps its description unloaded.
        if (!current.name.empty() && lookup.FindPresetKey(description) && !lookup.info.keys.empty()) {
            // PresetInfoViewerKeys builds a separate vector, so Load may replace info.keys without
            // changing its own argument.
            lookup.info.Load(PresetInfoViewerKeys(lookup.info.keys), controller);
        }
    }
    // The index -1 asks for the characteristics of all described presets together; an index from 0
    // up asks for those of one preset. Without keys the map stays empty.
    lookup.info.characteristics.clear();
    if (!lookup.info.keys.empty())
        lookup.LoadCharacteristics(lookup.info.characteristics, -1);
    // Has to run after the characteristics are loaded, since it walks their kinds, and before
    // ShowTexts, since the comboboxes ask CharacteristicsDiffer what to display.
    FindMixedKinds();
    ShowTexts();
}

void PresetInfoViewer::ShowTexts()
{
    // Setting texts can make the parts report changes. While the flag is set,
    // onTextBoxEditingFinished and OnCharacteristicToggled ignore them; otherwise showing a preset
    // could start an edit of it.
    showing = true;
    const PresetInfoRecord& info = lookup.info;
    const auto show = [this, &info](TextBox* box, const std::string& text, int field) {
        PresetInfoViewerSetText(box, text);
        ShowPlaceholder(box, info.mixed[static_cast<size_t>(field)]);
    };
    show(nameBox, info.name, PresetInfoRecord::kName);
    show(commentBox, info.comment, PresetInfoRecord::kComment);
    show(designerBox, info.soundDesigner, PresetInfoRecord::kSoundDesigner);
    // Exactly one known preset can be renamed, so the box is disabled both for several presets and
    // for a preset without a key. ApplyName checks the same rule again.
    if (nameBox != nullptr)
        nameBox->setEnabled(info.keys.size() == 1);
    ShowControls();
    showing = false;
    repaint();
}

void PresetInfoViewer::onTextBoxEditingFinished(SmartComponent* sender, bool validated)
{
    if (!validated || showing || sender == nullptr)
        return;
    // These comboboxes are handled first because their result is a set of ticked items, not one
    // text that could be passed to an Apply method.
    for (const auto& [kind, box] : characteristicBoxes)
        if (sender == box) {
            OnCharacteristicsPicked(kind, *box);
            return;
        }
    const auto entry = [](SmartComponent* part) {
        auto* combobox = dynamic_cast<BrowserCombobox*>(part);
        return combobox != nullptr ? combobox->GetEntryText() : part->GetText();
    };
    const std::string text = entry(sender);
    // A field that shows the placeholder and is left empty keeps each
    // preset's own value.
    const std::pair<const SmartComponent*, int> fields[] = {
        {nameBox, PresetInfoRecord::kName},           {commentBox, PresetInfoRecord::kComment},
        {designerBox, PresetInfoRecord::kSoundDesigner}, {designerCombo, PresetInfoRecord::kSoundDesigner},
        {packBox, PresetInfoRecord::kPackName},       {typeBox, PresetInfoRecord::kTypeName},
        {subtypeBox, PresetInfoRecord::kSubtypeName},
    };
    // With presets in packs "A" and "B", leaving the pack empty or at the placeholder text changes
    // neither, while entering "C" moves both. On a field that is not mixed, empty text goes on to
    // the Apply method, which is how a comment is cleared.
    for (const auto& [part, field] : fields)
        if (part == sender && lookup.info.mixed[static_cast<size_t>(field)] &&
            (text.empty() || text == kMultipleValues))
            return;
    // Parts that were not found are null and can never match here, because a null sender has
    // already been turned away.
    if (sender == nameBox)
        ApplyName(text);
    else if (sender == commentBox)
        ApplyComment(text);
    else if (sender == designerBox)
        ApplySoundDesigner(text);
    // The comboboxes tell their own picks and their text boxes' entries.
    else if (sender == packBox)
        ApplyPack(text);
    else if (sender == designerCombo)
        ApplySoundDesigner(text);
    else if (sender == typeBox)
        ApplyType(text);
    else if (sender == subtypeBox)
        ApplySubtype(text);
}

// Returns false in every case, so that callers can refuse and leave in one statement. The message
// is stored before the popup is shown, and showError may be empty, in which case only lastError
// tells of the refusal.
bool PresetInfoViewer::Refuse(const std::string& message)
{
    lastError = message;
    if (showError)
        showError("Error", message);
    ShowTexts(); // the refused text gives way to the stored one
    return false;
}

// Used for every text that is checked as a name: presets, banks and sound designers. The kind only
// words the message. The length is counted in bytes, with 32 still accepted and 33 refused, so a
// letter that takes two bytes in UTF-8 counts twice.
bool PresetInfoViewer::CheckName(const std::string& text, const std::string& kind)
{
    const int32_t code = ValidateFileName(text);
    if (code != NameAllowed)
        return Refuse(GetNameErrorMessage(code, kind));
    if (text.size() > kMaxNameLength)
        return Refuse("This " + kind + " name is not allowed.");
    return true;
}

// Looks up the file path of each described key. Keys without a stored path are left out, so the
// result can be shorter than the key list; index keeps the position among the keys. Keys 4, 9 and
// 12 with no path for 9 give indexes 0 and 2.
std::vector<PresetInfoViewer::DescribedPreset> PresetInfoViewer::DescribedPresets()
{
    std::vector<DescribedPreset> presets;
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr)
        return presets;
    const std::vector<int32_t> keys = PresetInfoViewerKeys(lookup.info.keys);
    for (size_t index = 0; index < keys.size(); ++index) {
        std::string path;
        // The callback captures nothing, so the path travels out through the void pointer passed
        // as the last argument.
        model->GetDatabase().Execute("SELECT file_path FROM Preset_Id WHERE key_id = ?", {SqlParameter(keys[index])},
                                     [](void* target, int count, char** values, char**) {
                                         if (count == 1 && values[0] != nullptr)
                                             *static_cast<std::string*>(target) = values[0];
                                         return 0;
                                     },
                                     &path);
        if (!path.empty())
            presets.push_back({keys[index], static_cast<int>(index), path});
    }
    return presets;
}

// Factory presets can be changed only in sound-design mode; without a preset manager they count as
// locked.
bool PresetInfoViewer::CanChange(const PresetData& preset) const
{
    return !preset.id.factory || (presetManager != nullptr && presetManager->IsSoundDesignMode());
}

// The common end of all the field edits. The change callback sets the preset's fields and, for a
// rename or a move, the target path. A refusal from the controller is reported through Refuse,
// which puts the stored texts back.
bool PresetInfoViewer::EditPresets(const std::function<void(PresetData&, std::filesystem::path&)>& change)
{
    const std::vector<DescribedPreset> described = DescribedPresets();
    if (controller.GetModel() == nullptr || described.empty())
        return Refuse("No preset to change");
    std::vector<PresetBrowserController::PresetFileRef> presets;
    for (const DescribedPreset& preset : described)
        presets.push_back({preset.key, preset.path});
    std::string refusal;
    // The object needs a name: it has to live until the method returns, covering both the rewrite
    // and the reload, whereas an unnamed temporary would be gone at once.
    const PresetBrowserController::InfoPanelEdit editing(controller);
    if (!controller.RewritePresets(
            presets, [this](const PresetData& preset) { return CanChange(preset); }, change, refusal))
        return Refuse(refusal);
    lastError.clear();
    // Reloads by key and not through Refresh, so the same presets stay described even when the
    // edit changed their names or paths.
    lookup.info.Load(PresetInfoViewerKeys(lookup.info.keys), controller);
    lookup.info.characteristics.clear();
    lookup.LoadCharacteristics(lookup.info.characteristics, -1);
    FindMixedKinds();
    ShowTexts();
    return true;
}

bool PresetInfoViewer::ApplyName(const std::string& name)
{
    if (lookup.info.keys.size() != 1)
        return Refuse("Only one preset can be renamed at a time");
    if (name == lookup.info.name)
        return true;
    if (!CheckName(name, "preset"))
        return false;
    // Only the last part of the path changes and the extension is kept: renaming "Lead" to "Bass"
    // turns "Pack/Lead.x" into "Pack/Bass.x".
    return EditPresets([&name](PresetData& preset, std::filesystem::path& path) {
        preset.id.name = name;
        path = path.parent_path() / (name + path.extension().string());
    });
}

bool PresetInfoViewer::ApplyPack(const std::string& pack)
{
    // For a mixed field, a text equal to the record's value still has to be applied, because some
    // of the presets hold another one.
    if (pack == lookup.info.packName && !lookup.info.mixed[PresetInfoRecord::kPackName])
        return true;
    if (!CheckName(pack, "bank"))
        return false;
    // The pack is the folder that holds the file, so the path goes up two levels and down into the
    // new folder: "Banks/Old/Lead.x" becomes "Banks/New/Lead.x".
    return EditPresets([&pack](PresetData& preset, std::filesystem::path& path) {
        preset.id.bankName = pack;
        path = path.parent_path().parent_path() / pack / path.filename();
    });
}

bool PresetInfoViewer::ApplyComment(const std::string& comment)
{
    if (comment == lookup.info.comment && !lookup.info.mixed[PresetInfoRecord::kComment])
        return true;
    // A comment is free text and no part of the path, so it skips CheckName and may be empty.
    return EditPresets([&comment](PresetData& preset, std::filesystem::path&) { preset.id.comment = comment; });
}

bool PresetInfoViewer::ApplySoundDesigner(const std::string& designer)
{
    if (designer == lookup.info.soundDesigner && !lookup.info.mixed[PresetInfoRecord::kSoundDesigner])
        return true;
    if (!CheckName(designer, "sound designer"))
        return false;
    return EditPresets(
        [&designer](PresetData& preset, std::filesystem::path&) { preset.id.soundDesigner = designer; });
}

// Only records the wish; nothing is stored until SaveCharacteristics. Each name is listed once per
// type with its latest state, so ticking and then unticking "Warm" leaves the single entry
// ("Warm", false).
bool PresetInfoViewer::SetCharacteristicTicked(const std::string& type, const std::string& characteristic,
                                               bool ticked)
{
    if (!editableCharacteristics || type.empty() || characteristic.empty())
        return false;
    std::vector<std::pair<std::string, bool>>& listed = edited[type];
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&characteristic](const auto& entry) { return entry.first == characteristic; });
    if (found != listed.end())
        found->second = ticked;
    else
        listed.emplace_back(characteristic, ticked);
    return true;
}

bool PresetInfoViewer::SaveCharacteristics()
{
    if (!editableCharacteristics)
        return false;
    const PresetBrowserController::InfoPanelEdit editing(controller);
    // One preset: what it carries with the touched ones applied.
    PresetInfoLookup::Characteristics chosen = lookup.info.characteristics;
    for (const auto& [type, listed] : edited)
        for (const auto& [name, ticked] : listed) {
            // Erasing before adding keeps a name from appearing twice. Carrying "Dark" and "Warm",
            // with "Dark" unticked and "Soft" ticked, gives "Warm", "Soft", which the later sort
            // turns into "Soft", "Warm".
            std::vector<std::string>& names = chosen[type];
            names.erase(std::remove(names.begin(), names.end(), name), names.end());
            if (ticked)
                names.push_back(name);
        }
    // Types left without names are removed, including those that the indexing above created just
    // to untick something.
    for (auto it = chosen.begin(); it != chosen.end();)
        it = it->second.empty() ? chosen.erase(it) : std::next(it);
    for (auto& [type, names] : chosen)
        std::sort(names.begin(), names.end()); // as the database lists them
    // The user presets' files carry their characteristics too, so that a
    // rescan of the files keeps them; they are written before the database
    // changes, and a file that cannot be written changes nothing.
    const std::vector<DescribedPreset> presets = DescribedPresets();
    // Sized once and never grown, because files keeps pointers to these elements and a
    // reallocation would leave them dangling.
    std::vector<PresetData> read(presets.size());
    std::vector<std::pair<std::filesystem::path, const PresetData*>> files;
    for (size_t i = 0; i < presets.size(); ++i) {
        // Factory presets and files that cannot be read are passed over here without stopping the
        // save; their characteristics go to the database alone.
        if (!PresetData::ReadPresetFile(presets[i].path, read[i], PresetData::kReadCheckFileSystem) ||
            read[i].id.factory)
            continue;
        if (presets.size() == 1) {
            read[i].id.characteristics = chosen;
        } else {
            // With several presets, the touched names are applied to each preset's own set. If one
            // carries "Warm" and the other "Dark", ticking "Soft" must not give either of them the
            // other's characteristic.
            PresetInfoLookup::Characteristics own;
            lookup.LoadCharacteristics(own, presets[i].index);
            read[i].id.characteristics = PresetInfoLookup::ApplyEdited(own, edited);
        }
        files.emplace_back(presets[i].path, &read[i]);
    }
    std::string failed;
    // On failure the database has not been touched yet. The pending ticks are dropped, so the next
    // save does not repeat them.
    if (!PresetBrowserController::WritePresetFiles(files, failed)) {
        edited.clear();
        return Refuse("The preset " + failed + " could not be written");
    }
    const bool saved = lookup.SaveCharacteristics(chosen, edited);
    // Runs whether or not the save succeeded, and only after it, because Refresh clears edited,
    // which the save reads.
    Refresh();
    if (!saved)
        return Refuse("The characteristics could not be saved");
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
