// The recommendation step of the sound-designer mode's in-app pack export.
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <fstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

// Compared with the kind GetInstrumentKind returns for the controller's own instrument.
constexpr int32_t kEffectKind = 9;
// An exclusive upper bound on the keys whose kind is looked up.
constexpr uint32_t kAnyInstrument = 105;

} // namespace

// The result says whether the list stayed empty, not whether the run worked: writing two lines
// returns false, and taking no preset returns true unless forceFalse is set. File errors change
// neither the result nor the status.
bool SoundDesignerModeController::GenerateRecommendations(const std::filesystem::path& folder, bool allPresets,
                                                         bool checkMode, bool writeDataset, bool forceFalse)
{
    std::vector<PresetDataId> presets;
    const auto key = static_cast<uint32_t>(instrumentKey);
    if (allPresets)
    {
        // The bound is tested first, so GetInstrumentKind only sees keys below kAnyInstrument. A
        // negative instrumentKey becomes a huge unsigned value, fails the bound and takes all
        // factory presets.
        if (!(key < kAnyInstrument && GetInstrumentKind(key) == kEffectKind))
            presets = GetAllFactoryPresets();
    }
    else if (!UsesResultList() && !SelectedPack().empty())
    {
        presets = GetPresetsToProcess();
    }
    const std::string count = std::to_string(presets.size());
    std::vector<std::string> lines;
    for (size_t t = 0; t < presets.size(); ++t)
    {
        // A cancel keeps the lines gathered so far. Stopped at t = 2 of 5 outside check mode, two
        // lines are still written and the last status reads "Generated 2 / 5 files".
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            progress = 1.0;
            SetStatus(kStatusWarning, "Generation cancelled, done " + std::to_string(t) + "/" + count);
            break;
        }
        const PresetDataId& preset = presets[t];
        // Counting from t + 1 brings the last preset to exactly 1.0. An empty list never gets
        // here, so the division has no zero case.
        progress = static_cast<double>(t + 1) / static_cast<double>(presets.size());
        SetStatus(kStatusWarning, "Generating " + preset.bankName + "/" + preset.name + " - " + std::to_string(t + 1)
                                      + " / " + count);
        lines.push_back(preset.bankName + "/" + preset.name + " - " + GetInstrumentName(preset.instrumentId, true)
                        + " - Path : " + RelativePresetPath(preset));
    }
    const std::filesystem::path recommendation = folder / "recommendation";
    if (writeDataset)
    {
        // The dataset starts as the empty JSON value and nothing is added to it.
        std::ofstream dataset(recommendation / "dataset_mfcc.json", std::ios::binary | std::ios::trunc);
        if (dataset)
            dataset << "null";
    }
    if (!lines.empty())
    {
        // The stream creates the file but not its folder. If the open fails, the loop below writes
        // nothing.
        std::ofstream list(recommendation / (SelectedPack() + (checkMode ? "_CHECKED" : "_GENERATED") + ".txt"),
                           std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            if (list)
                list << line << "\n";
    }
    if (checkMode)
    {
        if (lines.empty())
            SetStatus(kStatusSuccess, "OK");
        else
            SetStatus(kStatusWarning, "Failed to generate " + std::to_string(lines.size()) + " files");
    }
    else
    {
        SetStatus(kStatusSuccess, "Generated " + std::to_string(lines.size()) + " / " + count + " files");
    }
    return forceFalse ? false : lines.empty();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
