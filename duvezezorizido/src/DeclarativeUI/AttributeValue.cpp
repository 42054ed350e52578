/*
 * Converts a variant-held attribute value to the type a caller asks for, or throws with a message
 * that quotes the value. The wide conversions (bool, int64, uint64, double) switch on the
 * variant's index, and the narrow ones (int, unsigned, float) call a wide one first and then check
 * their own range. The explicit parsers turn text into a double and, for integers, send that
 * double back through the same conversions. Equality is built on the conversions as well, so
 * comparing can throw.
 */
#include "duvezezorizido/src/DeclarativeUI/AttributeValue.h"

#include "basictools/text/CNumberText.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Both powers are exact as doubles. The largest int64, 2^63 - 1, is not and would round up to
// 2^63, so the range checks compare with a strict less-than against these bounds.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// The flag includes the alpha channel, so opaque red is written as FFFF0000.
std::string ColourText(juce::Colour colour)
{
    return colour.toDisplayString(true).toStdString();
}

// Handles indices 0 to 3 only. With text or a colour the default branch would make std::get throw
// std::bad_variant_access, so callers must rule those out first.
std::string NumberText(const AttributeValue::Storage& storage)
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage) ? "1" : "0";
        case 1:
            return std::to_string(std::get<int64_t>(storage));
        case 2:
            return std::to_string(std::get<uint64_t>(storage));
        default:
            return FormatFixedC(std::get<double>(storage));
    }
}

// Being noreturn lets the switch cases below end in this call without a break or return.
[[noreturn]] void Invalid(const std::string& message)
{
    throw std::invalid_argument(message);
}

[[noreturn]] void DoesNotFit(const std::string& value, const char* target)
{
    throw std::out_of_range("Attribute value '" + value + "' doesn't fit in " + target + ".");
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whole refers to the text, not the number: "2.5" is accepted, while "4x" is refused because the x
// is left over after the number.
double ParseWholeNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = ParseDoubleC(text.c_str(), &end);
    // An unmoved end pointer means no number was read at all, which the returned value alone could
    // not tell from a real zero.
    if (end == text.c_str())
        Invalid("std::string attribute '" + text + "' is not a number.");
    while (*end != '\0' && IsBlank(*end))
        ++end;
    if (*end != '\0')
        Invalid("std::string attribute '" + text + "' is not a number.");
    return value;
}

} // namespace

// Indices 0 to 3 equal their AttributeKind codes and pass through the cast. The two text
// alternatives share one code, which shifts the colour from index 6 to kind 5. A new alternative
// in Storage has to be reflected here and in the switches on literal indices below.
int32_t AttributeValue::Kind() const
{
    switch (storage.index()) {
        case 4:
        case 5:
            return kAttributeString;
        case 6:
            return kAttributeColour;
        default:
            return static_cast<int32_t>(storage.index());
    }
}

// Valid only for the two text alternatives; otherwise the second std::get throws
// std::bad_variant_access.
const std::string& AttributeValue::Text() const
{
    if (storage.index() == 4)
        return std::get<std::string>(storage);
    return std::get<StringRef>(storage).get();
}

// Text and colours must be handled before NumberText, which accepts neither.
std::string AttributeValue::Written() const
{
    if (IsText())
        return Text();
    if (storage.index() == 6)
        return ColourText(std::get<juce::Colour>(storage));
    return NumberText(storage);
}

AttributeValue::operator bool() const
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage);
        case 1:
            return std::get<int64_t>(storage) != 0;
        case 2:
            return std::get<uint64_t>(storage) != 0;
        case 3: {
            const double v = std::get<double>(storage);
            // Both comparisons are false for NaN, so NaN converts to false just as zero does.
            return v < 0.0 || v > 0.0;
        }
        case 6:
            Invalid("Colour attribute '" + Written() + "' can't convert to bool");
        default:
            Invalid("std::string attribute '" + Text() + "' can't convert to bool.");
    }
}

AttributeValue::operator int64_t() const
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage) ? 1 : 0;
        case 1:
            return std::get<int64_t>(storage);
        case 2: {
            const uint64_t v = std::get<uint64_t>(storage);
            // Compared while still unsigned: 2^63 cast first would come out negative and hide the
            // overflow.
            if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                DoesNotFit(Written(), "an int64");
            return static_cast<int64_t>(v);
        }
        case 3: {
            const double v = std::get<double>(storage);
            // The negated form also catches NaN, for which both comparisons are false. Casting NaN
            // or an out-of-range double to an integer is undefined behaviour, so the check must
            // precede the cast, which then drops the fraction: -7.9 gives -7.
            if (!(v >= -kTwoPow63 && v < kTwoPow63))
                DoesNotFit(Written(), "an int64");
            return static_cast<int64_t>(v);
        }
        case 6:
            Invalid("Colour attribute '" + Written() + "' can't convert to int");
        default:
            Invalid("std::string attribute '" + Text() + "' can't implicitly convert to int. Use ToInt()");
    }
}

AttributeValue::operator uint64_t() const
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage) ? 1 : 0;
        case 1: {
            const int64_t v = std::get<int64_t>(storage);
            if (v < 0)
                DoesNotFit(Written(), "an uint64");
            return static_cast<uint64_t>(v);
        }
        case 2:
            return std::get<uint64_t>(storage);
        case 3: {
            const double v = std::get<double>(storage);
            // Any value below zero is refused, even -0.5, which truncation would have turned into
            // 0.
            if (!(v >= 0.0 && v < kTwoPow64))
                DoesNotFit(Written(), "an uint64");
            return static_cast<uint64_t>(v);
        }
        case 6:
            Invalid("Colour attribute '" + Written() + "' can't convert to unsigned");
        default:
            Invalid("std::string attribute '" + Text() + "' can't implicitly convert to unsigned. Use ToUnsigned()");
    }
}

AttributeValue::operator double() const
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage) ? 1.0 : 0.0;
        case 1:
            return static_cast<double>(std::get<int64_t>(storage));
        case 2:
            return static_cast<double>(std::get<uint64_t>(storage));
        case 3:
            return std::get<double>(storage);
        case 6:
            Invalid("Colour attribute '" + Written() + "' can't convert to double");
        default:
            Invalid("std::string attribute '" + Text() + "' can't implicitly convert to double. Use ToDouble()");
    }
}

// Narrows in two steps, so the message names the step that failed: 2147483648 passes as an int64
// and is refused as "an int", while the double 1e19 is already refused as "an int64".
AttributeValue::operator int() const
{
    const int64_t v = static_cast<int64_t>(*this);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        DoesNotFit(std::to_string(v), "an int");
    return static_cast<int>(v);
}

// A negative number fails in the first step, so its message names the uint64 target, not the
// unsigned one.
AttributeValue::operator unsigned int() const
{
    const uint64_t v = static_cast<uint64_t>(*this);
    if (v > std::numeric_limits<unsigned int>::max())
        DoesNotFit(std::to_string(v), "an unsigned");
    return static_cast<unsigned int>(v);
}

AttributeValue::operator float() const
{
    const double v = static_cast<double>(*this);
    constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
    // Infinities and NaN are refused too, since neither lies within the finite float range. Values
    // inside it may still lose precision in the cast.
    if (!(v >= -largest && v <= largest))
        DoesNotFit(FormatFixedC(v), "a float");
    return static_cast<float>(v);
}

// For owned text the reference points into this object and is valid no longer than it. For
// referenced text it is the original string, whatever happens to this object.
AttributeValue::operator const std::string&() const
{
    if (IsText())
        return Text();
    if (storage.index() == 6)
        Invalid("Colour attribute '" + Written() + "' can't implicitly convert to string. Use ToString().");
    Invalid("Number attribute '" + Written() + "' can't implicitly convert to string. Use ToString().");
}

AttributeValue::operator std::string_view() const
{
    return static_cast<const std::string&>(*this);
}

AttributeValue::operator juce::Colour() const
{
    if (storage.index() == 6)
        return std::get<juce::Colour>(storage);
    if (IsText())
        Invalid("std::string attribute '" + Text() + "' can't implicitly convert to Colour. Use ToColour()");
    Invalid("Number attribute '" + Written() + "' can't convert to juce::Colour.");
}

// Wrapping the parsed double in a temporary value reuses the truncation and range checks above:
// "2.5" gives 2, and "3000000000" fits an int64 but then throws std::out_of_range for int.
int AttributeValue::ToInt() const
{
    if (IsText())
        return static_cast<int>(AttributeValue(ParseWholeNumber(Text())));
    return static_cast<int>(*this);
}

// The text "-1" parses, then fails as a negative double with std::out_of_range rather than
// std::invalid_argument.
unsigned int AttributeValue::ToUnsigned() const
{
    if (IsText())
        return static_cast<unsigned int>(AttributeValue(ParseWholeNumber(Text())));
    return static_cast<unsigned int>(*this);
}

double AttributeValue::ToDouble() const
{
    if (IsText())
        return ParseWholeNumber(Text());
    return static_cast<double>(*this);
}

std::string AttributeValue::ToString() const
{
    return Written();
}

// A colour is returned as it is and a number throws through the implicit conversion; only text
// reaches the hexadecimal parser.
juce::Colour AttributeValue::ToColour() const
{
    if (!IsText())
        return static_cast<juce::Colour>(*this);
    return juce::Colour(ParseHexColour(Text()));
}

// Not symmetric, because the left side picks the type: true == 2 converts 2 to true and holds,
// while 2 == true compares 2 with 1 and does not. Check the kinds first where an exception is
// unwelcome.
bool AttributeValue::operator==(const AttributeValue& other) const
{
    switch (storage.index()) {
        case 0:
            return std::get<bool>(storage) == static_cast<bool>(other);
        case 1:
            return std::get<int64_t>(storage) == static_cast<int64_t>(other);
        case 2:
            return std::get<uint64_t>(storage) == static_cast<uint64_t>(other);
        case 3: {
            const double left = std::get<double>(storage);
            const double right = static_cast<double>(other);
            // No tolerance is applied, but a NaN on either side is neither less nor greater and so
            // counts as equal to any number.
            return !(left < right || left > right);
        }
        case 6:
            return std::get<juce::Colour>(storage) == static_cast<juce::Colour>(other);
        default:
            return Text() == static_cast<const std::string&>(other);
    }
}

} // namespace Vellmar::DuveZezorizIdo
