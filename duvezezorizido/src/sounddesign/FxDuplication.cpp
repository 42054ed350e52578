/*
 * Two batch jobs over the presets that GetPresetsToProcess returns: one copies effect bus values
 * from a base preset into the others, the other stores copies of effect presets as a variation.
 * Both check their input first, then read, change and save one preset at a time through
 * ReplacePreset. They look for a cancel request before each preset and stop at the first failure,
 * so presets saved earlier stay changed. Results reach the user through SetStatus and progress.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr unsigned kFxReadFlags = 2;
constexpr int32_t kEffectInstrumentKind = 9;
constexpr const char* kFxBusPrefix = "FXBus";

// Returns a reference and so cannot report a missing manager by its result; it throws instead.
PresetBrowserController& FxBrowser(IPresetManager* manager)
{
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return manager->GetBrowserController();
}

bool IsFxBusValue(const std::string& name)
{
    // The 5 is the length of the prefix and must change with it. "FXBus_Reverb" passes, "MyFXBus"
    // does not, and a name shorter than five characters compares unequal.
    return name.compare(0, 5, kFxBusPrefix) == 0;
}

} // namespace

std::string SoundDesignerModeController::VariationTally(size_t created, size_t replaced, size_t total)
{
    // Unsigned, so created and replaced together must not exceed total. ConvertToVariation keeps
    // to this by counting each saved preset once: 4 - 3 - 1 = 0 left.
    const size_t left = total - created - replaced;
    return "(Presets :" + std::to_string(created) + " created, " + std::to_string(replaced) + " replaced, "
           + std::to_string(left) + " left)";
}

void SoundDesignerModeController::DuplicateFx(const std::string& baseName)
{
    PresetBrowserController& browser = FxBrowser(presetManager);
    const std::vector<PresetDataId> identities = GetPresetsToProcess();
    PresetData base;
    // There is no break, so when several presets bear the base name, the last one read
    // successfully is the base.
    for (const PresetDataId& identity : identities)
        if (identity.name == baseName)
            if (const std::string path = browser.GetPresetFilePath(identity); !path.empty())
                PresetData::ReadPresetFile(path, base, kFxReadFlags);
    // Covers a name that was not found as well as a file that gave no identity: base then still
    // has its empty fields.
    if (base.id.name.empty() || base.id.bankName.empty())
    {
        SetStatus(kStatusError, "Base Preset " + baseName + " not initialized");
        return;
    }
    SetStatus(kStatusWarning, "Duplicate FX from " + baseName);
    const double step = identities.empty() ? 0.0 : 1.0 / static_cast<double>(identities.size());
    for (const PresetDataId& identity : identities)
    {
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
            return;
        // The base is passed over without a progress step, so a run over two presets ends at 0.5.
        if (identity.name == baseName)
            continue;
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kFxReadFlags))
        {
            SetStatus(kStatusError, "Error when loading preset " + identity.name);
            return;
        }
        // Checked as each preset comes up, so those ahead of an unsuitable one have already been
        // saved.
        if (preset.id.instrumentId != kMultiHostInstrumentId)
        {
            SetStatus(kStatusError, "Preset " + identity.name + " must be an Morvelt preset");
            return;
        }
        // Just the bus values the base has are set. Other values of the target stay, including bus
        // values that the base lacks.
        for (const auto& [name, value] : base.values)
            if (IsFxBusValue(name))
                preset.values[name] = value;
        // A failed save keeps the preset and its status.
        if (!ReplacePreset(path, preset))
            return;
        progress = progress + step;
    }
    SetStatus(kStatusSuccess, "Duplicate FX from " + baseName + ": OK");
}

void SoundDesignerModeController::ConvertToVariation(const std::string& variationName)
{
    if (variationName.empty())
    {
        SetStatus(kStatusError, "Variation is empty.");
        return;
    }
    // A hook, when set, answers in place of the instrument table.
    const int32_t kind = instrumentHooks.instrumentKind ? instrumentHooks.instrumentKind(kOwnInstrumentId)
                                                        : GetInstrumentKind(kOwnInstrumentId);
    if (kind != kEffectInstrumentKind)
    {
        SetStatus(kStatusError, "This instrument is not an FX.");
        return;
    }
    std::optional<InstrumentVariationEntry> entry;
    if (instrumentHooks.variations)
        entry = instrumentHooks.variations(kOwnInstrumentId);
    // Without a hook the entry stays empty and ends here too. The test for an empty entry must
    // come first, as the rest reads through it.
    if (!entry || entry->shownInBrowser)
    {
        SetStatus(kStatusError, "This instrument doesn't have variations or they are visible in the browser.");
        return;
    }
    const auto found = std::find(entry->names.begin(), entry->names.end(), variationName);
    if (found == entry->names.end())
    {
        SetStatus(kStatusError, "Variation " + variationName + " is not a valid variation.");
        return;
    }
    const size_t count = entry->names.size();
    // The names are spread evenly over 0..1 by position: of three, the first gets 0, the second 1
    // / 2 = 0.5 and the third 1. A single name gets 0, which avoids dividing by zero.
    const float value =
        count > 1 ? static_cast<float>(found - entry->names.begin()) / static_cast<float>(count - 1) : 0.0f;

    PresetBrowserController& browser = FxBrowser(presetManager);
    size_t created = 0;
    size_t replaced = 0;
    SetStatus(kStatusWarning, "Converting to variation " + variationName);
    const std::vector<PresetDataId> identities = GetPresetsToProcess();
    const size_t total = identities.size();
    const double step = total == 0 ? 0.0 : 1.0 / static_cast<double>(total);
    for (const PresetDataId& identity : identities)
    {
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            SetStatus(kStatusWarning, "Convertion cancelled " + VariationTally(created, replaced, total));
            return;
        }
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kFxReadFlags))
        {
            SetStatus(kStatusError,
                      "Error when loading preset " + path + ". " + VariationTally(created, replaced, total));
            return;
        }
        // Set before the target path is made, so that the copy lands in the variation's bank and
        // not on its source.
        preset.id.bankName = variationName;
        preset.values[entry->parameterName] = value;
        // The product's folder for its own presets; the preset's own for any
        // other, so that the file written is the one counted.
        const std::string target = NormalizePath(
            preset.id.GetPresetFilePath(browser.GetInstrumentPresetFolder(preset.id.instrumentId), preset.id.factory)
                .string(),
            false);
        std::error_code ignored;
        // Must be asked before the save, after which the file is there in either case. A path that
        // cannot be examined counts as not existing.
        const bool exists = std::filesystem::exists(target, ignored);
        // The preset at the target is replaced by the new file (temporary
        // file, then rename) and keeps its database row; the source stays.
        if (!ReplacePreset(target, preset))
            return;
        if (exists)
            ++replaced;
        else
            ++created;
        progress = progress + step;
    }
    SetStatus(kStatusSuccess,
              "Convert to Variation" + variationName + ": OK " + VariationTally(created, replaced, total));
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
