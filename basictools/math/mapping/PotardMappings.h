#pragma once

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"

// The built-in curves, held by value in PotardMappingVariant. Constructors
// compute the cached reciprocals and throw CException for parameters that would
// make the curve infinite or undefined, so that such a parameter in a description
// fails once where it is read instead of feeding infinities or NaN to every value
// the curve gives on the audio thread (no shipped description uses one); evaluation
// never allocates.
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
    float curvature; // k
    float scale;     // s
};

// The exponential curve mirrored around (0.5, 0.5).
class BipolarExpPotardMapping final : public ExponentialPotardMapping
{
public:
    using ExponentialPotardMapping::ExponentialPotardMapping;

    float NormalizedToValue(float x) const override;
    float ValueToNormalized(float y) const override;
    void NormalizedToValueBlock(float* values, unsigned count) const override;
};

// y = x^p.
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

// y = 1 - (1 - x)^p.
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

// y = (sign(d) |d|^p + 1) / 2 with d = 2x - 1.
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
// 1 - (1 - x)^p above, each scaled to its side.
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

// A ratio from 1/h (x = 0) through 1 (x = 0.5) to h (x = 1); absolute.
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
    float ratio; // h
};

// Two straight segments meeting at position 0.75 with output p.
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
