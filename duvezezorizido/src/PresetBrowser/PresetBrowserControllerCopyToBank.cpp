/*
 * Builds the menu that copies presets to a user bank and carries out the copy. Picking a listed
 * bank, or confirming a name for a new one, ends in CopyPresetsToBank, which checks the bank name,
 * reads every source and works out every target before it writes a file. Each written preset is
 * then added to the database, and the preset list is refreshed once at the end. Failures travel
 * back as text in the error parameter, and the menu and dialog callbacks pass that text to one
 * reporting helper. The callbacks capture the controller by raw pointer, so it must still exist
 * when they run.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"

#include <juce_core/juce_core.h>

#include <ctime>
#include <set>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kCopyToBankKind = "Bank";
constexpr const char* kCopyToBankErrorTitle = "Error";
// The built-in bank keeps its name for the factory presets.
constexpr const char* kCopyToBankBuiltInBank = "Factory";

void CopyToBankReport(PopupsHelper* popups, const std::string& error)
{
    // The log entry comes before the null test, so a failure with no popup owner still leaves a
    // trace.
    CLog::Log("preset", 4, "[PresetBrowserController::CopyPresetsToBank] ", error);
    if (popups != nullptr)
        popups->ShowPopup(kCopyToBankErrorTitle, error);
}

bool CopyToBankSameName(const std::string& a, const std::string& b)
{
    // Decodes both names as UTF-8 so that characters, not bytes, are compared; "My Bank" and "my
    // bank" count as the same name.
    return juce::String::fromUTF8(a.c_str()).equalsIgnoreCase(juce::String::fromUTF8(b.c_str()));
}

} // namespace

std::vector<std::string> PresetBrowserController::GetUserBankNames()
{
    // Without a database the list is empty, and the copy menu then offers just the new-bank entry.
    std::vector<std::string> names;
    if (IsDatabaseAvailable())
        mModel->GetDatabase().Execute("SELECT name FROM Packs WHERE factory = 0", NameListCallback, &names);
    return names;
}

PresetBrowserController::PresetMenuSection PresetBrowserController::BuildCopyToBankMenu(
    int32_t clickedRow, const std::vector<std::string>& paths, PopupsHelper* popups)
{
    // The given paths win; the clicked row is a fallback for an empty list. The row is
    // range-checked before it is used as an index, so -1 or a row past the end simply adds
    // nothing.
    std::vector<std::string> copied = paths;
    if (copied.empty() && mModel != nullptr && clickedRow >= 0 &&
        static_cast<size_t>(clickedRow) < mModel->resultRows.size() &&
        !mModel->resultRows[static_cast<size_t>(clickedRow)].filePath.empty())
        copied.push_back(mModel->resultRows[static_cast<size_t>(clickedRow)].filePath);

    PresetMenuSection section;
    section.name = kCopyToBankMenuName;
    // With nothing to copy, the entries are still listed but disabled.
    const bool enabled = !copied.empty();
    for (const std::string& bank : GetUserBankNames()) {
        PresetMenuItem item;
        item.text = bank;
        item.enabled = enabled;
        // Runs after this function has returned, so it holds its own copies of the paths and the
        // bank name instead of referring to locals or result rows.
        item.action = [this, copied, bank, popups] {
            std::string error;
            if (!CopyPresetsToBank(copied, bank, error))
                CopyToBankReport(popups, error);
        };
        section.items.push_back(std::move(item));
    }
    PresetMenuItem newBank;
    newBank.text = kNewBankItem;
    newBank.enabled = enabled;
    newBank.action = [this, copied, popups] { AskNewBankAndCopy(copied, popups); };
    section.items.push_back(std::move(newBank));
    return section;
}

std::vector<PresetBrowserController::PresetMenuSection> PresetBrowserController::BuildPresetMenuSections(
    const std::vector<std::string>& /*paths*/, PopupsHelper* /*popups*/, bool& separatorBefore)
{
    // Written even though no sections are returned, so the caller's flag has a defined value.
    separatorBefore = false;
    return {};
}

bool PresetBrowserController::CopyPresetsToBank(const std::vector<std::string>& paths, const std::string& bank,
                                                std::string& error)
{
    // The menu passes bank names straight here without the dialog's checks, so the name is
    // validated on this path too.
    const int32_t code = ValidateFileName(bank);
    if (code != NameAllowed) {
        error = GetNameErrorMessage(code, kCopyToBankKind);
        return false;
    }
    if (bank == kCopyToBankBuiltInBank) {
        error = GetNameErrorMessage(NameForbiddenCharacter, kCopyToBankKind);
        return false;
    }
    if (paths.empty()) {
        error = "No preset to copy.";
        return false;
    }
    // Every copy is read and placed first: a refusal writes nothing.
    struct Copy
    {
        PresetData preset;
        std::string target;
    };
    std::vector<Copy> copies;
    std::set<std::string> targets;
    // Taken once, so all presets of one batch carry the same time stamp; the same value is later
    // stored as their modification time.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const std::string& path : paths) {
        Copy copy;
        if (!PresetData::ReadPresetFile(path, copy.preset, 0)) {
            error = "The preset " + path + " could not be read.";
            return false;
        }
        PresetDataId& identity = copy.preset.id;
        // The identity must be complete before GetSavePath derives the target from it, so a
        // missing instrument, the new bank and the cleared flags are all set first. Only the
        // loaded copy changes; the source file is left as it was.
        if (identity.instrumentId == 0)
            identity.instrumentId = kOwnInstrumentId;
        identity.bankName = bank;
        identity.factory = false;
        identity.playlistPreset = 0;
        identity.playlistMarker = false;
        identity.hideInBrowser = false;
        identity.timeStamp = now;
        copy.target = GetSavePath(identity);
        if (copy.target.empty()) {
            error = "The preset " + identity.name + " could not be copied for this instrument.";
            return false;
        }
        std::error_code ignored;
        // Two kinds of clash are caught: a file already on disk, and two sources of this batch
        // with one target. If two presets both named "Pad" lead to the same path, the second
        // insert reports false and nothing has been written yet.
        if (std::filesystem::exists(copy.target, ignored) || !targets.insert(copy.target).second) {
            error = "The bank " + bank + " already holds a preset named " + identity.name + ".";
            return false;
        }
        copies.push_back(std::move(copy));
    }
    // Writing starts only once all copies have passed. A failure here stops the loop; copies
    // already written stay.
    for (const Copy& copy : copies) {
        if (!PresetData::WritePresetFile(copy.target, copy.preset)) {
            error = "The preset could not be written to " + copy.target;
            return false;
        }
        // Without a model, writing the file is enough. With one, a key of 0 is
        // AddPresetToDatabase's failure value, which it also returns when the database is not
        // loaded.
        if (mModel != nullptr &&
            AddPresetToDatabase(copy.preset.id, NormalizePath(copy.target, true),
                                static_cast<uint64_t>(copy.preset.id.timeStamp), true) == 0) {
            error = "The preset was written but could not be added to the preset list";
            return false;
        }
    }
    if (mModel != nullptr) {
        UpdatePresetList(true, true);
        UpdateSmartFilledControllers(false);
    }
    return true;
}

void PresetBrowserController::AskNewBankAndCopy(const std::vector<std::string>& paths, PopupsHelper* popups)
{
    TextInputPopup* popup = popups != nullptr ? popups->GetTextInputPopup() : nullptr;
    if (popup == nullptr) {
        CLog::Log("preset", 4, "[PresetBrowserController::AskNewBankAndCopy] No text input popup");
        return;
    }
    popup->SetTitle("New Bank");
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox())
        box->SetTextBoxText("");
    // The controller outlives the browser's widgets; the popups' owner may go first.
    const juce::Component::SafePointer<juce::Component> owner(dynamic_cast<juce::Component*>(popups));
    // A null SafePointer can mean that popups is not a component at all, or that the component has
    // been deleted since. This flag keeps the two apart: untracked popups are used as they are,
    // tracked ones only while they exist.
    const bool ownerTracked = owner != nullptr;
    // Returns true only after a successful copy; each refusal is reported first and then returns
    // false.
    popup->confirmCallback = [this, paths, popups, owner, ownerTracked](const std::string& text) {
        PopupsHelper* shown = !ownerTracked || owner != nullptr ? popups : nullptr;
        std::string error;
        int32_t code = ValidateFileName(text);
        if (code == NameAllowed && text == kCopyToBankBuiltInBank)
            code = NameForbiddenCharacter;
        // A new bank may not share a name with a stored one, factory banks included, whatever the
        // case of its letters. Existing user banks are reached through their own menu entries.
        // Without a database this comparison is skipped.
        if (code == NameAllowed && IsDatabaseAvailable()) {
            std::vector<std::string> banks;
            mModel->GetDatabase().Execute("SELECT name FROM Packs", NameListCallback, &banks);
            for (const std::string& existing : banks)
                if (CopyToBankSameName(existing, text))
                    code = NameExists;
        }
        if (code != NameAllowed)
            error = GetNameErrorMessage(code, kCopyToBankKind);
        else if (CopyPresetsToBank(paths, text, error))
            return true;
        CopyToBankReport(shown, error);
        return false;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
