#pragma once

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/PotardMappings.h"

#include <string>
#include <type_traits>
#include <variant>

namespace Vellmar::MappingTools {

// Mapping kind numbers of CreatePotardMapping (tag names of CreatePotardMappingByName).
enum class PotardMappingType : int
{
    None = 0,                        // linear; a ranged mapping of this kind spans 0..1
    Linear = 1,                      // "linear"
    X = 2,                           // "X": polynomial, power = order
    InvX = 3,                        // "InvX": inverse polynomial, power = order
    Exp = 4,                         // "Exp": exponential, curvature = order
    BipolarExp = 5,                  // "BipolarExp": curvature = order
    BipolarX = 6,                    // "BipolarX": power = order
    BipolarVariableCenterInvPow = 7, // power = order, centre = center
    PotA = 8,                        // exponential with a fixed curvature
    EnveloppeTime = 9,
    MixerTime = 10,
    VuMeter = 11,
    Harmonic = 12,                   // ratio = order
    Reverse = 13,                    // "reverse"
    PiecewiseLinear = 14,            // knee value = order
    Inverse = 15,                    // range order .. center
    StToFreq = 16,                   // base frequency = order, span = center - 1 semitones
};

// Holds one curve: a built-in one in place (no heap), or a custom one by a
// pointer it does not own. Copying copies the curve (or the pointer).
class PotardMappingVariant
{
public:
    using Storage = std::variant<LinearPotardMapping, ReversePotardMapping, PolynomialPotardMapping,
                                 InvPolynomialPotardMapping, ExponentialPotardMapping, BipolarExpPotardMapping,
                                 BipolarPolynomialPotardMapping, BipolarVariableCenterInvPowPotardMapping,
                                 EnveloppeTimeMapping, MixerTimeMapping, VuMeterMapping, HarmonicMapping,
                                 PiecewiseLinearPotardMapping, InversePotardMapping, SemiToneToFreqMapping,
                                 const IPotardMappingCustom*>;

    // A linear curve.
    PotardMappingVariant() = default;

    template <typename Curve>
        requires(std::is_base_of_v<IPotardMapping, Curve> && !std::is_base_of_v<IPotardMappingCustom, Curve>)
    PotardMappingVariant(const Curve& curve) : storage(std::in_place_type<Curve>, curve)
    {
    }

    // Refers to a curve owned elsewhere, which must outlive every variant that
    // refers to it. A null pointer gives a linear curve.
    explicit PotardMappingVariant(const IPotardMappingCustom* custom);

    // 1 to 16, in the order of Storage: 1 linear ... 15 semitone-to-frequency, 16 custom.
    int GetIndex() const { return static_cast<int>(storage.index()) + 1; }

    // The held curve: the in-place one, or the pointed-to custom one.
    const IPotardMapping* Get() const;

    template <typename Curve>
    const Curve* GetIf() const
    {
        return std::get_if<Curve>(&storage);
    }

private:
    Storage storage;
};

// Builds the curve of a mapping kind (0..16) from its order and centre.
// Throws CException "Potard Mapping not found." for any other kind, and for
// parameters that make the curve infinite or undefined.
PotardMappingVariant CreatePotardMapping(int type, float order, float center = 0.5f);
PotardMappingVariant CreatePotardMapping(PotardMappingType type, float order, float center = 0.5f);

// Builds a curve from a tag "Type", "Type(Order)" or "Type(Order,Center)",
// for example "Exp(3)". Throws CException for a malformed tag or unknown type.
PotardMappingVariant CreatePotardMappingByName(const std::string& tag);

// The name of the default mapping kind: "linear".
const std::string& GetLinearMappingName();

} // namespace Vellmar::MappingTools
