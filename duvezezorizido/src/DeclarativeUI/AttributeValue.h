#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace Vellmar::DuveZezorizIdo {

// Value kinds of described attributes. Alternatives 4 (owned text) and 5
// (referenced text) of an AttributeValue are one kind.
enum AttributeKind : int32_t
{
    kAttributeBool = 0,
    kAttributeInt = 1,
    kAttributeUnsigned = 2,
    kAttributeDouble = 3,
    kAttributeString = 4,
    kAttributeColour = 5,
};

// A widget attribute's value after the build. The implicit conversions throw
// std::invalid_argument between unrelated kinds and std::out_of_range when the
// value does not fit the target; the To... operations parse and format
// instead. Copies of a referenced text refer to the same string, which must
// outlive them.
class AttributeValue
{
public:
    using StringRef = std::reference_wrapper<const std::string>;
    using Storage = std::variant<bool, int64_t, uint64_t, double, std::string, StringRef, juce::Colour>;

    AttributeValue() : storage(false) {}
    AttributeValue(bool value) : storage(value) {}
    AttributeValue(int value) : storage(static_cast<int64_t>(value)) {}
    AttributeValue(unsigned int value) : storage(static_cast<uint64_t>(value)) {}
    AttributeValue(int64_t value) : storage(value) {}
    AttributeValue(uint64_t value) : storage(value) {}
    AttributeValue(float value) : storage(static_cast<double>(value)) {}
    AttributeValue(double value) : storage(value) {}
    AttributeValue(std::string value) : storage(std::move(value)) {}
    AttributeValue(const char* value) : storage(std::string(value)) {}
    AttributeValue(StringRef value) : storage(value) {}
    AttributeValue(juce::Colour value) : storage(value) {}

    // The referenced (not copied) text.
    static AttributeValue Referencing(const std::string& text) { return AttributeValue(StringRef(text)); }

    // Index of the alternative held: 0 bool, 1 int64, 2 uint64, 3 double,
    // 4 owned text, 5 referenced text, 6 colour.
    size_t Index() const { return storage.index(); }
    // The AttributeKind of the alternative held.
    int32_t Kind() const;
    bool IsText() const { return Index() == 4 || Index() == 5; }

    operator bool() const;
    operator int64_t() const;
    operator uint64_t() const;
    operator double() const;
    operator int() const;
    operator unsigned int() const;
    operator float() const;
    // The owned text, or the referenced string itself.
    operator const std::string&() const;
    operator std::string_view() const;
    operator juce::Colour() const;

    // Texts are read as "C"-locale numbers (the whole text, blanks around it
    // allowed; else std::invalid_argument), then range-checked like the
    // implicit conversions.
    int ToInt() const;
    unsigned int ToUnsigned() const;
    double ToDouble() const;
    // Numbers and colours written as in the conversion messages.
    std::string ToString() const;
    // A text is read as hexadecimal AARRGGBB (six digits RRGGBB are opaque);
    // no digits or more than 32 bits give transparent white.
    juce::Colour ToColour() const;

    // The left value's alternative decides; the right one is converted to it
    // (and may throw as the conversions do). Doubles are equal unless one is
    // less or greater than the other.
    bool operator==(const AttributeValue& other) const;
    bool operator!=(const AttributeValue& other) const { return !(*this == other); }

    const Storage& GetStorage() const { return storage; }

private:
    const std::string& Text() const;
    std::string Written() const;

    Storage storage;
};

} // namespace Vellmar::DuveZezorizIdo
