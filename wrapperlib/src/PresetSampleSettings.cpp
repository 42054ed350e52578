#include "wrapperlib/src/PresetSampleSettings.h"

#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/PresetData.h"

namespace Vellmar::WrapperLib {

bool WithPresetSampleSettings(BaseController& controller, DuveZezorizIdo::PresetData& preset,
                              std::vector<SampleFileTransfer>& samples, bool flag,
                              const PresetSampleCallback& callback)
{
    SampleExportDescription description;
    if (!controller.GetSampleExportDescription(static_cast<int32_t>(preset.id.instrumentId), description))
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
