// Preset commands: loading by name, stepping through the browser's results,
// listings, the current preset's identity, saving it, importing and exporting
// files, deleting a bank and the smooth transition of the engine cache.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include "basictools/log/CLog.h"
#include "basictools/system/Containers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
// The instrument of a command word: its identifier, else its full name; 0 when neither.
uint32_t RemotePresetsInstrumentKey(const std::string& word)
{
    const uint32_t key = DuveZezorizIdo::FindInstrumentIndexById(word);
    return key != 0 ? key : DuveZezorizIdo::FindInstrumentIndexByName(word);
}
} // namespace

DuveZezorizIdo::PresetBrowserController& RemoteController::Browser() const
{
    PresetManager* presets = controller->GetPresetManager();
    DuveZezorizIdo::PresetBrowserController* browser = presets ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

std::string RemoteController::StepPreset(const Tokens& tokens)
{
    const int64_t step = tokens.Get(0) == "next" ? 1 : -1;
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    DuveZezorizIdo::PresetBrowserModel* model = browser.GetModel();
    const int64_t count = model ? static_cast<int64_t>(model->resultRows.size()) : 0;
    // An empty list has no entry to step to.
    if (count == 0)
        return "Error: no preset in the list";
    const int64_t index = ((model->currentIndex + count + step) % count + count) % count;
    if (!browser.LoadResultRow(static_cast<int32_t>(index)))
        return "Error: failed to load preset";
    // The loaded row becomes the list's current one, so the next step goes on from it.
    const DuveZezorizIdo::PresetBrowserRow& row = model->resultRows[static_cast<size_t>(index)];
    model->SelectCurrentPreset(row.identity, row.filePath, static_cast<int32_t>(index));
    return "Loaded preset: " + browser.GetCurrentPresetId().name;
}

std::string RemoteController::Load(const Tokens& tokens)
{
    const std::string& word = tokens.Get(0);
    if (tokens.size() < 2 || tokens.size() > 4)
        return "Error: incorrect number of arguments in command '" + word + "'.\nusage: " + word +
               " preset [bank] [instrument]";
    return LoadPresetByName(word == "load1" ? 1 : word == "load2" ? 2 : 0, tokens.Get(1), tokens.Get(2),
                            tokens.Get(3));
}

std::string RemoteController::LoadPresetByName(size_t slot, const std::string& name, const std::string& bank,
                                               const std::string& instrument)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    uint32_t key = 0;
    if (!instrument.empty())
    {
        key = RemotePresetsInstrumentKey(instrument);
        if (key == 0)
            return "Error: unknown instrument " + instrument;
    }
    if (!bank.empty() && !browser.BankExists(bank))
        return "Error: unknown bank " + bank;
    const uint32_t slotIndex = static_cast<uint32_t>(slot);
    const unsigned flags = DuveZezorizIdo::PresetData::kReadCheckFileSystem | DuveZezorizIdo::PresetData::kReadNormalize;
    // An empty request empties the part.
    if (slot != 0 && name.empty() && bank.empty() && key == 0)
    {
        browser.LoadPresetFromPath(false, slotIndex, {}, flags);
        return {};
    }
    const std::vector<DuveZezorizIdo::PresetBrowserController::PresetFileMatch> matches =
        browser.FindPresetFiles(name, bank, key);
    if (matches.empty())
        return "Error: preset not found.";
    if (matches.size() > 1)
    {
        std::string reply = "Error: ambiguous preset. Could be:";
        for (const auto& match : matches)
            reply += "\n" + match.path;
        return reply;
    }
    if (slot != 0 && matches.front().instrument == DuveZezorizIdo::kMultiHostInstrumentId)
        return "Error: can't load an Morvelt preset in a part.";
    if (browser.LoadPresetFromPath(false, slotIndex, matches.front().path, flags) != DuveZezorizIdo::kPresetLoaded)
        return "Error: failed to load preset";
    return {};
}

std::string RemoteController::CompleteLoadWord(const Tokens& tokens, unsigned index)
{
    switch (index)
    {
    case 1: return CompletePresetName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
    case 2: return CompleteBankName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
    case 3: return CompleteInstrumentName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
    default: return {};
    }
}

namespace {
std::string RemotePresetsJoin(const std::vector<std::string>& candidates)
{
    return stlutils::join("\n", candidates.begin(), candidates.end());
}
} // namespace

// Words that name nothing known narrow nothing: they are being typed.
std::string RemoteController::CompletePresetName(const std::string& prefix, const std::string& bank,
                                                 const std::string& instrument)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    const uint32_t key = instrument.empty() ? 0 : RemotePresetsInstrumentKey(instrument);
    const std::string knownBank = !bank.empty() && browser.BankExists(bank) ? bank : std::string();
    return RemotePresetsJoin(browser.FindPresetNamesLike(prefix, knownBank, key));
}

std::string RemoteController::CompleteBankName(const std::string& name, const std::string& prefix,
                                               const std::string& instrument)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    const uint32_t key = instrument.empty() ? 0 : RemotePresetsInstrumentKey(instrument);
    const std::string knownName = !name.empty() && browser.PresetNameExists(name) ? name : std::string();
    return RemotePresetsJoin(browser.FindBankNamesLike(prefix, knownName, key));
}

std::string RemoteController::CompleteInstrumentName(const std::string& name, const std::string& bank,
                                                     const std::string& prefix)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    const std::string knownName = !name.empty() && browser.PresetNameExists(name) ? name : std::string();
    const std::string knownBank = !bank.empty() && browser.BankExists(bank) ? bank : std::string();
    return RemotePresetsJoin(browser.FindInstrumentNamesLike(prefix, knownName, knownBank));
}

std::string RemoteController::List(const Tokens& tokens)
{
    return ListPresetsText(tokens.Get(1) == "factory_only" ? 0 : 2, {}, 0);
}

std::string RemoteController::ListPresets(const Tokens& tokens)
{
    const std::string& filter = tokens.Get(1);
    const int32_t factoryFilter = filter == "factory" ? 0 : filter == "user" ? 1 : 2;
    const std::string& instrument = tokens.Get(3);
    uint32_t key = 0;
    if (!instrument.empty())
    {
        key = DuveZezorizIdo::FindInstrumentIndexById(instrument);
        if (key == 0)
            return "Could not find instrument " + instrument;
    }
    return ListPresetsText(factoryFilter, tokens.Get(2), key);
}

std::string RemoteController::ListPresetsText(int32_t factoryFilter, const std::string& bank, uint32_t instrument)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    DuveZezorizIdo::PresetBrowserModel* model = browser.GetModel();
    if (model == nullptr)
        return {};
    std::string text;
    for (const std::string& keyText : model->GetRegisteredInstrumentKeys())
    {
        long listed = 0;
        if (!keyText.empty())
        {
            const std::optional<long> parsed = ParseLeadingInt(keyText);
            if (!parsed)
                throw std::invalid_argument("invalid instrument key " + keyText);
            listed = *parsed;
        }
        if (instrument != 0 && static_cast<long>(instrument) != listed)
            continue;
        const uint32_t key = static_cast<uint32_t>(listed);
        const std::string instrumentName = DuveZezorizIdo::GetInstrumentName(key, true);
        for (const auto& preset : browser.GetPresetsMatching(DuveZezorizIdo::PresetBrowserController::kAnyMode, bank,
                                                             factoryFilter, {}, key, {}, {}, false))
            text += "\"" + preset.name + "\" \"" + preset.bankName + "\" \"" + instrumentName + "\"\n";
    }
    return text;
}

std::string RemoteController::Import(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" + GetCommand("import").usage;
    return ImportFile(tokens[1]);
}

std::string RemoteController::ImportFile(const std::string& path)
{
    // The file name's extension: a dot in a folder's name is none.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        throw std::out_of_range("the file " + path + " has no extension");
    if (controller->GetPresetManager() == nullptr)
        return "Error: no preset manager";
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    auto* playlists = dynamic_cast<DuveZezorizIdo::PlaylistController*>(browser.GetPlaylistController());
    if (playlists != nullptr && extension == playlists->GetFileExtension())
    {
        bool imported = false;
        try
        {
            // Waits for the import's worker, dispatching messages meanwhile.
            imported = playlists->Import(path);
        }
        catch (const std::exception& error)
        {
            CLog::Log("playlist", 4, "[RemoteController::ImportFile] ", path, " : ", error.what());
        }
        return imported ? std::string() : "Error: Couldn't import playlist";
    }
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // This product converts no SysEx dump into presets.
    if (upper == ".SYX")
        return "Error: The Sysex file could not be converted.";
    DuveZezorizIdo::PresetImportExport::ImportedPresets result;
    const bool read = DuveZezorizIdo::PresetImportExport::ImportPresets(*controller->GetPresetManager(), path, result);
    if (!result.presets.empty())
    {
        // A bank or type the presets bring shows in the filter lists at once.
        browser.UpdateSmartFilledControllers(false);
        browser.UpdatePresetList(true, true);
    }
    if (read && result.failedNames.empty())
        return {};
    // The reply is the fixed text; what went wrong is logged.
    std::string failed;
    for (const std::string& name : result.failedNames)
        failed += " " + name;
    CLog::Log("preset", 4, "[RemoteController::ImportFile] ", path, " : ", result.error,
              failed.empty() ? "" : " presets in error :", failed);
    return "Error: An error occured while importing " + path;
}

std::string RemoteController::Export(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" + GetCommand("export").usage;
    return ExportBank(tokens[1], tokens[2]);
}

std::string RemoteController::ExportBank(const std::string& bank, const std::string& path)
{
    if (controller->GetPresetManager() == nullptr)
        return "Error: no preset manager";
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    size_t exported = 0;
    std::string error;
    const bool written = browser.ExportBank(bank, std::filesystem::path(path), exported, error);
    CLog::Log("preset", 1, "Exporting bank ", bank, " with ", std::to_string(exported), " presets to -> ", path);
    if (!written)
        return "Error : Something went wrong during the export of bank " + bank + " : " + error;
    return "Export ok !";
}

std::string RemoteController::Save(const Tokens& /*tokens*/)
{
    std::string error;
    // Reported, so that a tool never takes a failed write for a saved preset.
    if (!Browser().SaveCurrentPreset(false, error))
        return "Error: the preset was not saved: " + error;
    return {};
}

std::string RemoteController::SaveAs(const Tokens& tokens)
{
    if (tokens.size() < 3)
        return "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank instrument";
    if (controller->GetPresetManager() == nullptr)
        return "Error: no preset manager";
    PresetManager& presets = *controller->GetPresetManager();
    // The sound as it is now, its edits included; the current preset stays.
    DuveZezorizIdo::PresetData copy = DuveZezorizIdo::CurrentSoundPreset(presets);
    copy.id.bankName = tokens[1];
    copy.id.name = tokens[2];
    std::string error;
    // Reported, so that a tool never takes a refused save for "saved".
    if (!presets.SavePresetAs(copy, false, false, &error))
        return "Error: the preset was not saved: " + error;
    return "saved";
}

std::string RemoteController::IsLoadingPreset(const Tokens& /*tokens*/)
{
    PresetManager* presets = controller->GetPresetManager();
    if (presets == nullptr)
        return "Error: no access to preset manager.";
    const AsyncPresetLoader* loader = presets->GetAsyncLoader();
    const bool loading = (loader != nullptr && loader->IsBusy()) || presets->IsPresetLoading() || presets->IsSlotLoading();
    return loading ? "true" : "false";
}

std::string RemoteController::SetSmoothPresetTransition(const Tokens& tokens)
{
    const std::string& word = tokens.Get(1);
    if (word != "on" && word != "off")
        return "Error: invalid parameter, please use 'on' or 'off'";
    // The success texts would claim a change that cannot happen.
    PlugInsManager* manager = controller->GetPlugInsManager();
    if (manager == nullptr)
        return "Error: no plug-ins manager, preset transitions can't be changed";
    if (word == "off")
    {
        manager->mTransitionKind = EngineCache::kNoTransition;
        manager->mWaitForAsyncLoad = false;
        return "Successfully disabled smooth preset transition";
    }
    const std::shared_ptr<EngineCache>& cache = controller->GetSlotRecord(0, false).mEngineCache;
    const int32_t kind = cache && cache->GetTransitionKind() != EngineCache::kNoTransition ? cache->GetTransitionKind()
                                                                                           : EngineCache::kAuto;
    manager->mTransitionKind = static_cast<uint32_t>(kind);
    manager->mWaitForAsyncLoad = cache ? cache->GetWaitForAsyncLoad() : false;
    return "Successfully enabled smooth preset transition";
}

std::string RemoteController::GetPreset(const Tokens& tokens)
{
    if (tokens.size() >= 2)
        return "Error: You don't need to provide arguments to this command.\n";
    const std::string& name = tokens.Get(0);
    return GetPresetText(name == "get_preset1" ? 1 : name == "get_preset2" ? 2 : 0);
}

std::string RemoteController::GetPresetText(size_t slot)
{
    const DuveZezorizIdo::PresetData current = controller->GetCurrentPresetData();
    if (slot == 0)
        return current.id.name + "\n" + current.id.bankName;
    if (current.parts.size() < slot)
        return {};
    const DuveZezorizIdo::PresetDataId& part = current.parts[slot - 1];
    return part.name + "\n" + part.bankName;
}

std::string RemoteController::SaveTo(const Tokens& tokens)
{
    const std::string& path = tokens.Get(1);
    if (path.empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    // Reported, so that a tool never takes a failed write for a saved preset.
    if (!DuveZezorizIdo::PresetData::WritePresetFile(std::filesystem::path(path), controller->GetCurrentPresetData()))
        return "Error: couldn't write the preset to " + path;
    return {};
}

std::string RemoteController::DeleteBank(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    std::string refusal;
    // A bank that was not deleted ("Factory", an unknown name) is answered as such, not as deleted.
    if (!Browser().DeleteUserBank(tokens[1], refusal))
        return "Error: bank " + tokens[1] + " not deleted" + (refusal.empty() ? "" : ": " + refusal);
    return "Deleted bank " + tokens[1];
}

} // namespace Vellmar::WrapperLib
