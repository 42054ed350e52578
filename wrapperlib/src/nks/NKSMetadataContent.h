#pragma once

// What the plug-in object hands the metadata writer: how a parameter is
// presented, and the name a parameter takes in its section. Which
// parameters it describes is ParamDescriptor::IsShownToHosts.

#include "wrapperlib/src/nks/NKSMetadata.h"

#include <optional>
#include <string>

namespace Vellmar::WrapperLib {
struct ParamDescriptor;
} // namespace Vellmar::WrapperLib

namespace Vellmar::WrapperLib::nks {

// First match: a bipolar range (type 1); an on/off display name without
// items (type 2, "Off", "On"); a wave or shape selector of 3 items or more
// whose every item names a shape (type 3, style 6). None otherwise.
std::optional<metadata::v1::Attributes> AttributesOf(const ParamDescriptor& descriptor);

// The part of a name before "on/off" (any case), trimmed, when not empty;
// the name otherwise.
std::string SectionParameterName(const std::string& name);

} // namespace Vellmar::WrapperLib::nks
