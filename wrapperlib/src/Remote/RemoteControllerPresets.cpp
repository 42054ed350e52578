// Preset commands: stepping through the browser's results, the current
// preset's identity, writing it to a file, deleting a bank and the smooth
// transition of the engine cache.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <filesystem>
#include <stdexcept>

namespace Vellmar::WrapperLib {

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

std::string RemoteController::IsLoadingPreset(const Tokens& /*tokens*/)
{
    PresetManager* presets = controller->GetPresetManager();
    if (presets == nullptr)
        return "Error: no access to preset manager.";
    // IsPresetLoading also counts a slot still loading its samples.
    const AsyncPresetLoader* loader = presets->GetAsyncLoader();
    return (loader != nullptr && loader->IsBusy()) || presets->IsPresetLoading() ? "true" : "false";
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
    if (!Browser().DeleteBank(tokens[1], refusal))
        return "Error: bank " + tokens[1] + " not deleted" + (refusal.empty() ? "" : ": " + refusal);
    return "Deleted bank " + tokens[1];
}

} // namespace Vellmar::WrapperLib
