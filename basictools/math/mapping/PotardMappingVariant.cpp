/*
 * Builds curves from a kind number or a text tag and wraps them in a PotardMappingVariant. The
 * enum overload and the tags with parameters end in the switch of the int overload, where the
 * returned curve converts to a variant through the template constructor. Bad kinds, tags and
 * parameters are reported as CException.
 */
#include "basictools/math/mapping/PotardMappingVariant.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"

#include <cassert>
#include <stdexcept>

namespace Vellmar::MappingTools {

PotardMappingVariant::PotardMappingVariant(const IPotardMappingCustom* custom)
{
    // With asserts compiled out, a null pointer leaves storage at its first alternative, the
    // linear curve.
    assert(custom != nullptr);
    if (custom != nullptr)
        storage = custom;
}

const IPotardMapping* PotardMappingVariant::Get() const
{
    // For a built-in curve the result is an address inside storage, so it must not be used after
    // this variant is destroyed or assigned another curve.
    return std::visit(
        [](const auto& curve) -> const IPotardMapping* {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(curve)>>)
                return curve;
            else
                return &curve;
        },
        storage);
}

PotardMappingVariant CreatePotardMapping(int type, float order, float center)
{
    switch (type) {
        case 0:
        case 1: return LinearPotardMapping();
        case 2: return PolynomialPotardMapping(order);
        case 3: return InvPolynomialPotardMapping(order);
        case 4: return ExponentialPotardMapping(order);
        case 5: return BipolarExpPotardMapping(order);
        case 6: return BipolarPolynomialPotardMapping(order);
        case 7: return BipolarVariableCenterInvPowPotardMapping(order, center);
        // The caller's order and center are ignored here; the second number is the curve's scale.
        case 8: return ExponentialPotardMapping(4.429489f, 0.012064393f);
        case 9: return EnveloppeTimeMapping();
        case 10: return MixerTimeMapping();
        case 11: return VuMeterMapping();
        case 12: return HarmonicMapping(order);
        case 13: return ReversePotardMapping();
        case 14: return PiecewiseLinearPotardMapping(order);
        case 15: return InversePotardMapping(order, center);
        // center counts one more than the span: 13 gives 12 semitones, so a base of 440 reaches
        // 880 at position 1.
        case 16: return SemiToneToFreqMapping(order, center - 1.f);
        default: THROW_CEXCEPTION("Potard Mapping not found.");
    }
}

PotardMappingVariant CreatePotardMapping(PotardMappingType type, float order, float center)
{
    return CreatePotardMapping(static_cast<int>(type), order, center);
}

namespace {

// Being noreturn lets ParseTagNumber end in its catch block without returning a value.
[[noreturn]] void ThrowMalformedTag(const std::string& tag)
{
    THROW_CEXCEPTION("Not well formed mapping tag " + tag
                     + " - Expected: Type(Order,Center), where order is a float and type can be "
                       "X,InvX,Exp,BipolarExp,BipolarX");
}

// The C conversion: leading blanks skipped, the longest valid prefix, the rest ignored.
float ParseTagNumber(const std::string& text, const std::string& tag)
{
    try {
        return Vellmar::StofC(text);
    } catch (const std::logic_error&) { // invalid_argument, out_of_range
        ThrowMalformedTag(tag);
    }
}

} // namespace

PotardMappingVariant CreatePotardMappingByName(const std::string& tag)
{
    const std::size_t open = tag.rfind('(');
    const std::string name = open == std::string::npos ? tag : tag.substr(0, open);

    // The four fixed curves are matched before the parentheses are read, so "EnveloppeTime(x)" is
    // accepted although x is no number.
    if (name == "PotA")
        return CreatePotardMapping(PotardMappingType::PotA, 0.f);
    if (name == "EnveloppeTime")
        return EnveloppeTimeMapping();
    if (name == "MixerTime")
        return MixerTimeMapping();
    if (name == "VuMeter")
        return VuMeterMapping();

    float order = 1.f;
    float center = 0.5f;
    // At least one character must stand between the parenthesis and the last character. For "Exp("
    // the length tag.size() - open - 2 would be 4 - 3 - 2, which wraps to a huge unsigned value.
    if (open != std::string::npos) {
        // Up to, not including, the last character, taken to be the closing parenthesis.
        if (open + 2 >= tag.size())
            ThrowMalformedTag(tag);
        const std::string inner = tag.substr(open + 1, tag.size() - open - 2);
        // Splits at the last comma, so in "1,2,3" the order text is "1,2", which reads as 1, and
        // the center is 3.
        const std::size_t comma = inner.rfind(',');
        if (comma == std::string::npos) {
            order = ParseTagNumber(inner, tag);
        } else {
            order = ParseTagNumber(inner.substr(0, comma), tag);
            center = ParseTagNumber(inner.substr(comma + 1), tag);
        }
    }

    // Names match exactly, case included. Numbers were parsed before this lookup, so "Foo(x)" is
    // reported as malformed and "Foo(1)" as not found.
    static constexpr struct
    {
        const char* name;
        PotardMappingType type;
    } kNamedTypes[] = {
        {"linear", PotardMappingType::Linear},
        {"reverse", PotardMappingType::Reverse},
        {"X", PotardMappingType::X},
        {"InvX", PotardMappingType::InvX},
        {"Exp", PotardMappingType::Exp},
        {"BipolarExp", PotardMappingType::BipolarExp},
        {"BipolarX", PotardMappingType::BipolarX},
        {"BipolarVariableCenterInvPow", PotardMappingType::BipolarVariableCenterInvPow},
        {"Harmonic", PotardMappingType::Harmonic},
        {"PiecewiseLinear", PotardMappingType::PiecewiseLinear},
        {"Inverse", PotardMappingType::Inverse},
        {"StToFreq", PotardMappingType::StToFreq},
    };
    for (const auto& named : kNamedTypes) {
        if (name == named.name)
            return CreatePotardMapping(named.type, order, center);
    }
    THROW_CEXCEPTION("Potard Mapping not found " + tag);
}

const std::string& GetLinearMappingName()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the call.
    static const std::string name = "linear";
    return name;
}

} // namespace Vellmar::MappingTools
