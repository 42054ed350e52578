#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/text/Version.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The variation table entry of an instrument.
struct InstrumentVariationEntry
{
    std::string parameterName;          // the float value that selects the variation
    std::vector<std::string> names;     // in order
    bool shownInBrowser = false;
};

// A sample reference as the comparison shows it.
struct AudioSampleFields
{
    std::string name;
    int32_t status = -1;
    int32_t folderIndex = -1;
};

// What the utilities ask of the running instrument and of its parameter
// descriptions. The editor library holds neither; the plug-in's window
// supplies them (tests supply fakes). Each unset hook gives the answer of an
// instrument that lacks the facility, as its comment says. Called on the
// thread of the operation that uses it.
struct SoundDesignInstrumentHooks
{
    // Sets the running instrument's state from the preset. Unset: the
    // preset manager's ApplyLoadedPreset (slot 0, synchronous).
    std::function<bool(const PresetData&)> applyPresetData;
    // Rebuilds the default macro (or all four) of slot. Unset: false.
    std::function<bool(int slot, std::optional<int> macroIndex)> generateMacros;
    // Reloads the default macro mappings of slot (or of one macro). Unset: false.
    std::function<bool(int slot, std::optional<int> macroIndex)> loadDefaultMacroMappings;
    // Loads the parameter description of the instrument. Unset: false.
    std::function<bool(uint32_t instrumentKey)> loadInstrumentDescription;
    // (display name, value text) of a float value. Unset: the name and the
    // value with six decimals.
    std::function<std::pair<std::string, std::string>(uint32_t instrumentKey, const std::string& name, float value,
                                                       const Vellmar::Version& version)>
        parameterDisplay;
    // The display name of a data parameter. Unset: the name.
    std::function<std::string(uint32_t instrumentKey, const std::string& name)> dataParameterDisplayName;
    // The parameter's name, empty when none has the id. Unset: the preset
    // manager's parameter wrapper, else empty.
    std::function<std::string(uint32_t parameterId)> parameterNameById;
    // A data value decoded as a sample reference; nullopt when it cannot be.
    // Unset: the sample record's own data-value form.
    std::function<std::optional<AudioSampleFields>(const std::string& bytes)> decodeAudioSample;
    // The instrument's variation entry. Unset: none.
    std::function<std::optional<InstrumentVariationEntry>(uint32_t instrumentKey)> variations;
    // The instrument table's kind. Unset: the table's.
    std::function<int32_t(uint32_t instrumentKey)> instrumentKind;
    // True when a macro of the preset has a min or max outside the range the
    // instrument's macro mapping manager allows. Unset: not checked.
    std::function<bool(const PresetData& preset)> hasInvalidMacroRange;
    // Whether the preset assigns the modulation wheel, as the instrument's
    // guideline asks. Unset: not checked (no stored assignment to read).
    std::function<bool(const PresetData& preset)> modWheelAssigned;
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
