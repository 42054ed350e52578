#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/graphics/ShadowEffect.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// Typed registration of attribute descriptors bound to a field of an
// object inside the described holder (the slider itself, or one of its
// features). The getter reads the field, the setter writes it; both do
// nothing when the holder does not contain the object.

namespace Vellmar::DuveZezorizIdo {

template <typename Object>
struct FieldAccess
{
    FieldAccess(std::function<Object*(AttributesHolder&)> mutableAccess,
                std::function<const Object*(const AttributesHolder&)> constAccess)
        : get(std::move(mutableAccess)), getConst(std::move(constAccess))
    {
    }

    std::function<Object*(AttributesHolder&)> get;
    std::function<const Object*(const AttributesHolder&)> getConst;
};

// The entry of the kind whose field is read and written through the
// conversions toValue (field -> AttributeValue) and fromValue.
template <typename Object, typename Owner, typename Field, typename ToValue, typename FromValue>
AttributeEntry FieldEntry(int32_t kind, const AttributeValue& defaultValue, const FieldAccess<Object>& access,
                          Field Owner::*field, ToValue toValue, FromValue fromValue)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = defaultValue;
    entry.getter = [access, field, toValue, defaultValue](const AttributesHolder& holder) {
        const Object* object = access.getConst(holder);
        return object ? toValue(object->*field) : defaultValue;
    };
    entry.setter = [access, field, fromValue](AttributesHolder& holder, const AttributeValue& value) {
        if (Object* object = access.get(holder))
            object->*field = fromValue(value);
    };
    return entry;
}

// One descriptor of that kind, added to the list.
template <typename Object, typename Owner, typename Field, typename ToValue, typename FromValue>
void AddFieldAttribute(AttributesDescription& list, const std::string& name, int32_t kind,
                       const AttributeValue& defaultValue, const FieldAccess<Object>& access, Field Owner::*field,
                       ToValue toValue, FromValue fromValue)
{
    list.Add(name, FieldEntry(kind, defaultValue, access, field, toValue, fromValue));
}

template <typename Object, typename Owner>
AttributeEntry BoolFieldEntry(bool defaultValue, const FieldAccess<Object>& access, bool Owner::*field)
{
    return FieldEntry(
        kAttributeBool, AttributeValue(defaultValue), access, field, [](bool v) { return AttributeValue(v); },
        [](const AttributeValue& v) { return static_cast<bool>(v); });
}

template <typename Object, typename Owner>
AttributeEntry IntFieldEntry(int32_t defaultValue, const FieldAccess<Object>& access, int32_t Owner::*field)
{
    return FieldEntry(
        kAttributeInt, AttributeValue(static_cast<int>(defaultValue)), access, field,
        [](int32_t v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<int32_t>(static_cast<int>(v)); });
}

template <typename Object, typename Owner>
AttributeEntry FloatFieldEntry(float defaultValue, const FieldAccess<Object>& access, float Owner::*field)
{
    return FieldEntry(
        kAttributeDouble, AttributeValue(defaultValue), access, field, [](float v) { return AttributeValue(v); },
        [](const AttributeValue& v) { return static_cast<float>(v); });
}

template <typename Object, typename Owner>
AttributeEntry ColourFieldEntry(juce::Colour defaultValue, const FieldAccess<Object>& access,
                                juce::Colour Owner::*field)
{
    return FieldEntry(
        kAttributeColour, AttributeValue(defaultValue), access, field,
        [](juce::Colour v) { return AttributeValue(v); },
        [](const AttributeValue& v) { return static_cast<juce::Colour>(v); });
}

template <typename Object, typename Owner>
void AddBoolAttribute(AttributesDescription& list, const std::string& name, bool defaultValue,
                      const FieldAccess<Object>& access, bool Owner::*field)
{
    list.Add(name, BoolFieldEntry(defaultValue, access, field));
}

template <typename Object, typename Owner>
void AddIntAttribute(AttributesDescription& list, const std::string& name, int32_t defaultValue,
                     const FieldAccess<Object>& access, int32_t Owner::*field)
{
    list.Add(name, IntFieldEntry(defaultValue, access, field));
}

template <typename Object, typename Owner>
void AddFloatAttribute(AttributesDescription& list, const std::string& name, float defaultValue,
                       const FieldAccess<Object>& access, float Owner::*field)
{
    list.Add(name, FloatFieldEntry(defaultValue, access, field));
}

template <typename Object, typename Owner>
void AddStringAttribute(AttributesDescription& list, const std::string& name, const std::string& defaultValue,
                        const FieldAccess<Object>& access, std::string Owner::*field)
{
    AddFieldAttribute(
        list, name, kAttributeString, AttributeValue(defaultValue), access, field,
        [](const std::string& v) { return AttributeValue(v); },
        [](const AttributeValue& v) { return static_cast<std::string>(static_cast<const std::string&>(v)); });
}

template <typename Object, typename Owner>
void AddColourAttribute(AttributesDescription& list, const std::string& name, juce::Colour defaultValue,
                        const FieldAccess<Object>& access, juce::Colour Owner::*field)
{
    list.Add(name, ColourFieldEntry(defaultValue, access, field));
}

// An int enumeration whose typed text the parser (text, holder name)
// converts for the authoring tools.
template <typename Object, typename Owner, typename Enum, typename Parser>
void AddEnumAttribute(AttributesDescription& list, const std::string& name, Enum defaultValue,
                      const FieldAccess<Object>& access, Enum Owner::*field, Parser parser)
{
    AddFieldAttribute(
        list, name, kAttributeInt, AttributeValue(static_cast<int>(defaultValue)), access, field,
        [](Enum v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<Enum>(static_cast<int>(v)); });
    AttributeEntry entry = list.GetAttribute(name);
    entry.parser = [parser](const std::string& text, const std::string& holderName) {
        return AttributeValue(static_cast<int>(parser(text, holderName)));
    };
    list.Add(name, std::move(entry));
}

// The four descriptors of a shadow: prefix + "shadow" (flag), "shadow-color",
// "shadow-radius" and "shadow-offset", the offset written as "x,y" over the
// constants that constantsOf gives for the holder; both parts are read
// before either is stored, so a bad one leaves the offset as it was.
inline void AddShadowAttributes(
    AttributesDescription& list, const std::string& prefix, const FieldAccess<ShadowEffect>& shadow,
    std::function<const ArithmeticExpression::HashedConstants*(const AttributesHolder&)> constantsOf)
{
    list.Add(prefix + "shadow", BoolFieldEntry(false, shadow, &ShadowEffect::enabled));
    list.Add(prefix + "shadow-color", ColourFieldEntry(juce::Colour(0xFF000000u), shadow, &ShadowEffect::colour));
    list.Add(prefix + "shadow-radius", FloatFieldEntry(0.0f, shadow, &ShadowEffect::radius));
    AttributeEntry offset;
    offset.kind = kAttributeString;
    offset.value = AttributeValue(std::string());
    offset.getter = [shadow](const AttributesHolder& holder) {
        const ShadowEffect* effect = shadow.getConst(holder);
        return AttributeValue(ShadowEffect::FormatOffset(effect ? effect->offset : juce::Point<int>()));
    };
    offset.setter = [shadow, constantsOf](AttributesHolder& holder, const AttributeValue& value) {
        ShadowEffect* effect = shadow.get(holder);
        if (effect == nullptr)
            return;
        static const ArithmeticExpression::HashedConstants noConstants;
        const ArithmeticExpression::HashedConstants* constants = constantsOf(holder);
        effect->offset =
            ShadowEffect::ParseOffset(std::string(std::string_view(value)), constants ? *constants : noConstants);
    };
    list.Add(prefix + "shadow-offset", std::move(offset));
}

} // namespace Vellmar::DuveZezorizIdo
