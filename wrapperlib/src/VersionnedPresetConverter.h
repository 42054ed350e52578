#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

class InstrumentParamDesc;

// What a preset conversion works on: the instrument the preset is for, how
// its parameters are named in the slot, and the preset itself.
struct PresetConversionContext
{
    const InstrumentParamDesc* instrument = nullptr; // null when the instrument has no description
    std::string parameterPrefix;                     // "_Slot<n>_" for part n, empty for the main slot
    std::string slotDisplayName;                     // "Part <n>", empty for the main slot
    DuveZezorizIdo::PresetData* preset = nullptr;
};

// Brings presets saved by older versions of an instrument to its current
// parameters before they are used. The base converter changes nothing; a
// product with parameters that moved derives its own. Thread of the load.
class VersionnedPresetConverter
{
public:
    virtual ~VersionnedPresetConverter() = default;
    // True when the preset was changed.
    virtual bool Convert(const PresetConversionContext& context) { (void)context; return false; }
};

} // namespace Vellmar::WrapperLib
