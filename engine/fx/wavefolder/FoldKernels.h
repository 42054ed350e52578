#pragma once

#include <array>
#include <cstdint>

namespace Vellmar::dsp::fold {

// Pure single-sample maths of the wavefolder; no state, no allocation.

// sin(x pi / 2).
float SineFold(float x);

// Identity on -1..1, folding back at every odd integer (period 4, range -1..1).
float TriangleFold(float v);

// Continuous, even antiderivative of TriangleFold, valid for |x| <= 998.
double TriangleFoldAntiderivative(double x);

// First-order antiderivative anti-aliased triangle fold of the current input a
// after the previous input b: (F(a) - F(b)) / (a - b), or the fold of the mean
// when the two lie within kAntiAliasThreshold. Inputs are clamped to +-998.
float TriangleFoldAntiAliased(float a, float b);

inline constexpr float kAntiAliasThreshold = 0.0001f;
inline constexpr float kAntiderivativeLimit = 998.0f;

// Constant of integration of period k of the antiderivative: 2k^2 for even k,
// -(2k^2 - 1) for odd k, which makes it continuous at every odd integer.
constexpr double FoldIntegrationConstant(int32_t k)
{
    const double square = 2.0 * static_cast<double>(k) * static_cast<double>(k);
    return (k % 2 == 0) ? square : -(square - 1.0);
}

inline constexpr int32_t kIntegrationConstantCount = 500;

// Level compensation in dB for a drive (plus gain staging in) of driveDb:
// 42 entries for -60 .. +63 dB in steps of 3 dB, read with linear
// interpolation; drives outside the table take its end values.
float CompensationDb(bool sineFold, float driveDb);

inline constexpr int32_t kCompensationEntries = 42;
extern const std::array<float, kCompensationEntries> kTriangleCompensationDb;
extern const std::array<float, kCompensationEntries> kSineCompensationDb;

}  // namespace Vellmar::dsp::fold
