#pragma once

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"

// The built-in curves, held by value in PotardMappingVariant. Constructors take
// whatever parameters the content gives and compute the cached reciprocals; they
// never throw. At a parameter where a formula divides by zero or overflows, the
// curve takes its limit form (named on each class), and a parameter outside the
// curve's domain makes it linear, so that a position in 0..1 always gives a finite
// output (inverses of values the curve cannot give are left to the owner's clamp).
// Evaluation never allocates.
namespace Vellmar::MappingTools {

class LinearPotardMapping final : public IPotardMapping
{
public:
    float NormalizedToValue(float x) const override { return x; }
    float ValueToNormalized(float y) const override { return y; }
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float*, unsigned) const override {}
    bool IsAbsolute() const override { return false; }
};

// y = 1 - x, both ways.
class ReversePotardMapping final : public IPotardMapping
{
public:
    float NormalizedToValue(float x) const override { return 1.f - x; }
    float ValueToNormalized(float y) const override { return 1.f - y; }
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }
};

// y = (e^(k x) - 1) s with s = 1 / (e^k - 1): 0 at x = 0, 1 at x = 1.
// Where s is not finite (k = 0 or |k| so small that e^k rounds to 1, a NaN k) or
// k is -infinity, the curve is its k -> 0 limit, linear; where e^k overflows (s = 0),
// it is its large-k limit e^(k (x - 1)).
class ExponentialPotardMapping : public IPotardMapping
{
public:
    explicit ExponentialPotardMapping(float curvature);
    ExponentialPotardMapping(float curvature, float scale);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return curvature; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }

    float GetScale() const { return scale; }

protected:
    enum class Form { Curved, Linear, Steep };
    Form GetForm() const;
    // The curve from 0 to 1 and its inverse, in the form the parameters allow.
    float Fraction(float t) const;
    float FractionInverse(float u) const;

    float curvature; // k
    float scale;     // s
};

// The exponential curve mirrored around (0.5, 0.5), each half in the form above.
class BipolarExpPotardMapping final : public ExponentialPotardMapping
{
public:
    using ExponentialPotardMapping::ExponentialPotardMapping;

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    void NormalizedToValueBlock(float* values, unsigned count) const override;
};

// y = x^p. A power of 0 gives 1 everywhere (and 0 or 1 back); a negative or NaN
// power, which sends x = 0 to infinity, makes the curve linear.
class PolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float power);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return power; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }

private:
    float power;
};

// y = 1 - (1 - x)^p; a power of 0 gives 0 everywhere, a negative or NaN one a linear curve.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float power);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return power; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }

protected:
    float power;
};

// y = (sign(d) |d|^p + 1) / 2 with d = 2x - 1; a power of 0 gives 0 below the centre
// and 1 from it on, a negative or NaN one a linear curve.
class BipolarPolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float power);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return power; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }

private:
    float power;
};

// Power curves on each side of the centre c, meeting at (c, c): x^p below,
// 1 - (1 - x)^p above, each scaled to its side. A side of zero width (c = 0 or 1)
// gives c; a NaN centre, or a power that makes InvX linear, makes the curve linear.
class BipolarVariableCenterInvPowPotardMapping final : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float power, float center);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetCenter() const override { return center; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;

private:
    float center;
};

// Envelope times: linear interpolation in a fixed 21-point table.
class EnveloppeTimeMapping final : public IPotardMapping
{
public:
    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }
};

// Mixer times: linear interpolation in a fixed 10-point table.
class MixerTimeMapping final : public IPotardMapping
{
public:
    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }
};

// Meter law. ValueToNormalized takes a level in units of -60 dB (1 = -60 dB)
// and gives the meter position; NormalizedToValue is 1 at x = 1, else 0.
class VuMeterMapping final : public IPotardMapping
{
public:
    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }
};

// A ratio from 1/h (x = 0) through 1 (x = 0.5) to h (x = 1); absolute. With h = 1,
// or an h whose 1/h or h is not a finite positive number, the ratio is 1 everywhere
// and every ratio reads back as the centre 0.5.
class HarmonicMapping final : public IPotardMapping
{
public:
    explicit HarmonicMapping(float ratio);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return ratio; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }

private:
    bool IsConstant() const;

    float ratio; // h
};

// Two straight segments meeting at position 0.75 with output p. At p = 0 or 1 one
// segment is flat and its output reads back as the knee position 0.75; a non-finite
// p makes the curve linear.
class PiecewiseLinearPotardMapping final : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float kneeValue);

    float NormalizedToValue(float x) const override;
    // Clamped to 0..1.
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return kneeValue; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return false; }

private:
    float kneeValue; // p
};

// y = f0 * 2^(x R / 12): R semitones upwards from f0 (downwards for a negative R); absolute.
// R = 0 or f0 = 0 (a reciprocal that is not finite) gives a constant, whose every output
// reads back as 0; an output beyond the float range saturates at the largest float, and
// a NaN parameter gives 0.
class SemiToneToFreqMapping final : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float baseFrequency, float spanSemitones);

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return baseFrequency; }
    float GetCenter() const override { return spanSemitones + 1.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }

private:
    float baseFrequency;                // f0
    float spanSemitones;                // R
    float oneTwelfth = 0.083333336f;
    float inverseBaseFrequency;         // 1 / f0
    float inverseSpanSemitones;         // 1 / R
};

} // namespace Vellmar::MappingTools
