#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace Vellmar::DuveZezorizIdo {

// The entry of an unsigned field (32 or 64 bits) of a feature.
template <typename Object, typename Owner, typename Unsigned>
AttributeEntry UnsignedFieldEntry(Unsigned defaultValue, const FieldAccess<Object>& access, Unsigned Owner::*field)
{
    static_assert(std::is_same_v<Unsigned, uint32_t> || std::is_same_v<Unsigned, uint64_t>);
    return FieldEntry(
        kAttributeUnsigned, AttributeValue(static_cast<uint64_t>(defaultValue)), access, field,
        [](Unsigned v) { return AttributeValue(static_cast<uint64_t>(v)); },
        [](const AttributeValue& v) { return static_cast<Unsigned>(static_cast<uint64_t>(v)); });
}

// The signed integer entry of an unsigned field: a negative value is stored
// as 0, one beyond the field's range as its maximum.
template <typename Object, typename Owner, typename Unsigned>
AttributeEntry UnsignedIntegerFieldEntry(Unsigned defaultValue, const FieldAccess<Object>& access,
                                         Unsigned Owner::*field)
{
    static_assert(std::is_same_v<Unsigned, uint32_t> || std::is_same_v<Unsigned, uint64_t>);
    return FieldEntry(
        kAttributeInt, AttributeValue(static_cast<int64_t>(defaultValue)), access, field,
        [](Unsigned v) {
            return AttributeValue(static_cast<int64_t>(std::min<uint64_t>(v, std::numeric_limits<int64_t>::max())));
        },
        [](const AttributeValue& v) {
            const int64_t n = static_cast<int64_t>(v);
            if (n <= 0)
                return Unsigned{0};
            return static_cast<Unsigned>(
                std::min<uint64_t>(static_cast<uint64_t>(n), std::numeric_limits<Unsigned>::max()));
        });
}

// An unsigned descriptor bound to a feature field, as the typed
// registrations of SliderAttributeDescriptors.h.
template <typename Object, typename Owner, typename Unsigned>
void AddUnsignedAttribute(AttributesDescription& list, const std::string& name, Unsigned defaultValue,
                          const FieldAccess<Object>& access, Unsigned Owner::*field)
{
    list.Add(name, UnsignedFieldEntry(defaultValue, access, field));
}

// The same access seen as a base class of the object (a feature built on
// another one declares the base's attributes through it).
template <typename Base, typename Object>
FieldAccess<Base> BaseFieldAccess(const FieldAccess<Object>& fields)
{
    return FieldAccess<Base>([get = fields.get](AttributesHolder& holder) -> Base* { return get(holder); },
                             [getConst = fields.getConst](const AttributesHolder& holder) -> const Base* {
                                 return getConst(holder);
                             });
}

} // namespace Vellmar::DuveZezorizIdo
