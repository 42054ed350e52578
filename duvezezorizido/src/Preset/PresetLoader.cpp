#include "duvezezorizido/src/Preset/PresetLoader.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"

#include <system_error>

namespace Vellmar::DuveZezorizIdo {

int PresetLoader::Load(const PresetLoadRequest& request)
{
    PresetData preset;
    const int read = InitPresetToLoad(request, preset, true);
    if (read != kPresetLoaded)
        return read;
    return ApplyPreset(preset, request);
}

int PresetLoader::InitPresetToLoad(const PresetLoadRequest& request, PresetData& out, bool /*saveUndoState*/)
{
    std::error_code error;
    if (request.path.empty() || !std::filesystem::is_regular_file(request.path, error))
    {
        CLog::Log("preset", 3, "Could not read preset. File not found: ", request.path.string());
        return kPresetFileNotFound;
    }
    PresetData read;
    if (!PresetData::ReadPresetFile(request.path, read, request.readFlags))
        return kPresetNotLoaded;
    out = std::move(read);
    return kPresetLoaded;
}

int PresetLoader::ApplyPreset(PresetData& preset, const PresetLoadRequest& request)
{
    return ApplyPresetData(preset, request);
}

int PresetLoader::ApplyPresetData(PresetData& preset, const PresetLoadRequest& request)
{
    return mManager.ApplyLoadedPreset(preset, request) ? kPresetLoaded : kPresetNotLoaded;
}

bool PresetLoader::LoadPreset(const PresetData& preset, uint32_t slot, IPresetParamWrapper* wrapper, int32_t /*mode*/,
                              bool async)
{
    return wrapper != nullptr && wrapper->ApplyPresetToParameters(preset, slot, async);
}

} // namespace Vellmar::DuveZezorizIdo
