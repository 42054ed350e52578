#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// An unsigned descriptor (32 or 64 bits) bound to a feature field, as the
// typed registrations of SliderAttributeDescriptors.h.
template <typename Object, typename Owner, typename Unsigned>
void AddUnsignedAttribute(AttributesDescription& list, const std::string& name, Unsigned defaultValue,
                          const FieldAccess<Object>& access, Unsigned Owner::*field)
{
    static_assert(std::is_same_v<Unsigned, uint32_t> || std::is_same_v<Unsigned, uint64_t>);
    AddFieldAttribute(
        list, name, kAttributeUnsigned, AttributeValue(static_cast<uint64_t>(defaultValue)), access, field,
        [](Unsigned v) { return AttributeValue(static_cast<uint64_t>(v)); },
        [](const AttributeValue& v) { return static_cast<Unsigned>(static_cast<uint64_t>(v)); });
}

} // namespace Vellmar::DuveZezorizIdo
