#include "wrapperlib/src/PresetSampleSettings.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace Vellmar::WrapperLib {

namespace {

// Another instrument's sample settings from its actions description.
bool ReadOtherInstrumentSettings(BaseController& controller, uint32_t instrumentId,
                                 SampleExportDescription& description)
{
    const std::string name = DuveZezorizIdo::GetInstrumentName(instrumentId, true);
    if (name.empty())
        return false;
    std::filesystem::path folder = std::filesystem::path(controller.GetActionsXML()).parent_path();
    if (folder.empty())
        folder = Vellmar::Resources::GetInstance().GetResourcesFolder();
    const std::filesystem::path file = folder / (name + "_actions.xml");
    try
    {
        return SampleExportHelper::ReadDescriptionFromActionsFile(file.string(), name, description);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 3, "Sample settings of ", name, " not read: ", error.what());
        return false;
    }
}

} // namespace

bool WithPresetSampleSettings(BaseController& controller, DuveZezorizIdo::PresetData& preset,
                              std::vector<SampleFileTransfer>& samples, bool flag,
                              const PresetSampleCallback& callback)
{
    const uint32_t instrumentId = preset.id.instrumentId;
    // The product's own presets use the main slot; another instrument loaded in
    // a part slot uses that slot's samples manager; any other instrument its
    // actions file.
    std::optional<uint32_t> slot;
    if (instrumentId == DuveZezorizIdo::kOwnInstrumentId)
        slot = 0;
    else
        for (uint32_t part = 1; part < static_cast<uint32_t>(BaseController::kSlotCount) && !slot; ++part)
            if (instrumentId != 0 && controller.GetSlotRecord(part, false).mInstrumentId == instrumentId)
                slot = part;
    SampleExportDescription description;
    if (slot)
    {
        // The slot record holds its samples manager type-erased; it is a SamplesManager.
        const std::shared_ptr<void>& holder = controller.GetSlotRecord(*slot, false).mSamplesManager;
        if (!holder)
            return false;
        static_cast<SamplesManager*>(holder.get())->BuildExportDescription(description);
    }
    else if (!ReadOtherInstrumentSettings(controller, instrumentId, description))
        return false;
    if (callback)
        callback(preset, samples, description, std::string(), flag);
    return true;
}

bool ApplyPresetSampleSettings(BaseController& controller, DuveZezorizIdo::PresetData& preset,
                               std::vector<SampleFileTransfer>& samples, bool inAppExport)
{
    return WithPresetSampleSettings(
        controller, preset, samples, inAppExport,
        [](DuveZezorizIdo::PresetData& target, std::vector<SampleFileTransfer>& list,
           const SampleExportDescription& settings, const std::string& prefix, bool inApp) {
            SampleExportHelper::CollectSamplesForExport(target, list, settings, prefix, inApp);
        });
}

} // namespace Vellmar::WrapperLib
