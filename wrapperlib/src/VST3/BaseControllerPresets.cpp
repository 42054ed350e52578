// Default presets: the preset an instance starts from and the defaults of the
// host's channel layouts.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/DefaultPreset.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VersionnedPresetConverter.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <exception>
#include <filesystem>
#include <initializer_list>

namespace Vellmar::WrapperLib {

namespace Dz = DuveZezorizIdo;

namespace {

// Reaper's host family: it also sends the stereo layout as 0.0.
constexpr int32_t kReaperHostFamily = 10;

} // namespace

const Dz::PresetData& BaseController::GetDefaultPreset() const
{
    static const Dz::PresetData empty;
    return mDefaultPreset ? *mDefaultPreset : empty;
}

bool BaseController::InitDefaultPreset(const std::string& kind)
{
    const std::string root = Dz::GetPresetRootPath();
    std::string path;
    try
    {
        path = FindDefaultPresetPath(kDefaultPresetProductName, root, kFeaturedPresetsFileName, kind);
    }
    catch (const std::exception& error)
    {
        // A featured item without its path gives no default of the kind; the
        // start and the channel-layout message go on as when none is found.
        CLog::Log("init", 4, "No default preset: ", error.what());
    }
    CLog::Log("state", 1, "[InitDefaultPreset] Bank:", kind, " Preset:", path);
    if (!mDefaultPreset)
        mDefaultPreset = std::make_shared<Dz::PresetData>();
    return LoadDefaultPreset(path, root, *mDefaultPreset);
}

void BaseController::InstallShippedFactoryPresets()
{
    const std::string shipped = Resources::GetInstance().GetResourcesFolder() + "presets";
    std::error_code error;
    if (std::filesystem::is_directory(shipped + "/" + kDefaultPresetProductName, error))
        Dz::InstallFactoryPresets(shipped, Dz::GetPresetRootPath(), kDefaultPresetProductName);
}

void BaseController::LoadMonoStereoDefaultPreset(const ::ParamValue& value)
{
    const bool isFloat = value.IsFloat();
    const float layout = isFloat ? value.GetFloat() : -1.0f;
    const bool valid =
        isFloat && (layout == 1.0f || layout == 0.5f || (mHostFamily == kReaperHostFamily && layout == 0.0f));
    if (!valid)
    {
        CLog::Log("preset", 3,
                  "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not load a "
                  "default preset.");
        return;
    }
    if (mHostStateReceived)
        return;

    const std::initializer_list<const char*> mono = {"Mono", "Factory"};
    const std::initializer_list<const char*> monoToStereo = {"MonoToStereo", "Stereo", "Factory"};
    const std::initializer_list<const char*> stereo = {"Stereo", "Factory"};
    const std::initializer_list<const char*>& kinds = layout == 1.0f ? mono : layout == 0.5f ? monoToStereo : stereo;
    for (const char* kind : kinds)
        if (InitDefaultPreset(kind))
            break;
    // Whatever the last attempt gave is applied, with the layout's variations.
    const Dz::PresetData& preset = GetDefaultPreset();
    CLog::Log("state", 1, "[loadMonoStereoDefault] Bank:", preset.id.bankName, " Preset:", preset.id.name);
    // Every slot's instrument may have its own "Variations".
    if (mParameterRegistry)
        for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
            if (std::optional<uint32_t> local =
                    InstrumentParamDesc::FindParamByName(mSlotRecords[slot].mInstrumentId, "Variations"))
                if (InternalParam* variations = mParameterRegistry->GetInternalParam(MakeFullParamId(slot, *local)))
                    variations->SetValue(::ParamValue(layout), ToInt(EditSource::Controller), 1);
    setStateFromPresetData(*mDefaultPreset, false);
}

VersionnedPresetConverter& BaseController::GetPresetConverter()
{
    static VersionnedPresetConverter converter;
    return converter;
}

bool BaseController::ConvertPresetForSlot(Dz::PresetData& preset, uint32_t slot, uint32_t instrumentId)
{
    PresetConversionContext context;
    context.instrument = FindInstrumentParamDesc(instrumentId);
    if (slot > 0)
    {
        context.parameterPrefix = "_Slot" + std::to_string(slot) + "_";
        context.slotDisplayName = "Part " + std::to_string(slot);
    }
    context.preset = &preset;
    return GetPresetConverter().Convert(context);
}

} // namespace Vellmar::WrapperLib
