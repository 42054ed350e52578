#pragma once

#include "basictools/ParamValue.h"
#include "basictools/text/Version.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
}

namespace Vellmar::WrapperLib {

struct ParamDescriptor;

// The version of the instrument that saved a slot's values: the main
// identity's, or for a part of a multi (part true, slot 1 or 2) the part's.
// nullopt when the preset names none; such values count as current.
std::optional<Version> GetSavedByVersion(const DuveZezorizIdo::PresetData& preset, bool part, uint32_t slot);

// The value a preset gives one parameter, stored under name. Floats:
// "resetonload" gives the reset value, a stored value (clamped to 0..1, NaN
// to 0, and translated by TranslateVersionedItem) or else the default. Data:
// "resetonload" or a missing entry gives the default data; a stored value of
// another length than the default's is logged ("preset": 4 when longer, 3
// when shorter) and cut or zero-padded, unless "variablesize". Allocates for
// data; never throws beyond allocation.
void ResolveStoredPresetValue(const DuveZezorizIdo::PresetData& preset, const std::optional<Version>& savedBy,
                              const std::string& name, const ParamDescriptor& descriptor, ::ParamValue& value);
// The same with the preset's entries for the parameter already found: its
// value entry and its data entry (null when absent).
void ResolveStoredPresetValue(const DuveZezorizIdo::PresetData& preset, const std::optional<Version>& savedBy,
                              const ParamDescriptor& descriptor, const float* storedFloat,
                              const std::string* storedData, ::ParamValue& value);

// A discrete value saved by an instrument version older than the
// descriptor's last versioned item list is read against the list of that
// version (the entry with the greatest version not above savedBy, the first
// when all are newer) and becomes the same item's position in the current
// list; an item the current list lacks is logged ("preset", 4) and gives the
// default. Values of the current version, or of parameters without versioned
// lists, come back unchanged.
float TranslateVersionedItem(const DuveZezorizIdo::PresetData& preset, const std::optional<Version>& savedBy,
                             const ParamDescriptor& descriptor, float stored);

} // namespace Vellmar::WrapperLib
