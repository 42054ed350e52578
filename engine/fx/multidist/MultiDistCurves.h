#pragma once

#include <array>
#include <cstdint>

namespace Vellmar::dsp::multidist {

// The sixteen static transfer curves of the multi-type distortion (types 0 to
// 15), their antiderivatives for the anti-aliasing path and one level
// compensation table each. Pure functions; the antiderivatives' constants of
// integration are derived from continuity once, when the library loads.
// Nothing here allocates or locks.

inline constexpr int32_t kCurveTypeCount = 16;
inline constexpr int32_t kCompensationEntries = 42;

// f_type(x); a type outside 0..15 returns x unchanged.
float Curve(int32_t type, float x);

// A continuous F_type with F' = f_type; 0 for a type outside 0..15. Only
// differences of F are meaningful.
float Antiderivative(int32_t type, float x);

// Compensation in dB for a drive of driveDb: the type's 42 entries for -60 ..
// +63 dB in 3 dB steps, linearly interpolated; drives outside the table take
// its end values. 0 for a type outside 0..15.
float CompensationDb(int32_t type, float driveDb);

// The compensation tables, indexed [type][entry] (generated source).
extern const std::array<std::array<float, kCompensationEntries>, kCurveTypeCount> kCompensationDb;

}  // namespace Vellmar::dsp::multidist
