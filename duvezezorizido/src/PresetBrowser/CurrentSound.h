// The sound to save or to reopen with: the current preset as the parameters
// hold it now, the edits since it was loaded included.
#pragma once

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/PresetData.h"

namespace Vellmar::DuveZezorizIdo {

// The current preset built from the parameters' present values; the current
// record when no wrapper builds it.
inline PresetData CurrentSoundPreset(const IPresetManager& manager)
{
    PresetData built;
    if (IPresetParamWrapper* wrapper = manager.GetPresetParamWrapper())
        if (wrapper->BuildPresetFromParameters(built, 0))
            return built;
    return manager.GetCurrentPresetData();
}

} // namespace Vellmar::DuveZezorizIdo
