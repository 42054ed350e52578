#pragma once

// Shared by the sound-designer tests.

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include <string>

namespace Vellmar::DuveZezorizIdo::sounddesigntest {

// A factory preset of the "Halvane Pulse" pack that the rules find nothing
// in but a missing comment.
inline PresetData PackPreset(const std::string& name)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Halvane Pulse";
    preset.id.instrumentId = kOwnInstrumentId;
    preset.id.instrumentVersion = "1.0.0";
    preset.id.factory = true;
    preset.id.soundDesigner = "Designer";
    preset.id.type = "Lead";
    preset.id.subtype = "Mono Lead";
    return preset;
}

// The same with a comment and a value: clean.
inline PresetData CommentedPackPreset(const std::string& name)
{
    PresetData preset = PackPreset(name);
    preset.id.comment = "A bright lead.";
    preset.values = {{"Cutoff", 0.6f}};
    return preset;
}

} // namespace Vellmar::DuveZezorizIdo::sounddesigntest
