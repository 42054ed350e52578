#pragma once

#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// One preset button of the live panel: the entry presetIdx of the song at
// songIdx; on marks the model's current entry. Message thread.
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& name, int32_t songIndex, int32_t presetIndex)
        : Button(name, false), songIdx(songIndex), presetIdx(presetIndex)
    {
    }

    int32_t songIdx = -1;
    int32_t presetIdx = -1;
};

} // namespace Vellmar::DuveZezorizIdo
