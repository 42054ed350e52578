#pragma once

#include <string>

namespace Vellmar::MappingTools {

// x rounded to `precision` decimals and printed with "%.*f" in the "C" locale (at most 63
// characters). A negative precision is chosen from |x|: below 0.0005 → 2,
// below 1 → 3, below 10 → 2, below 100 → 1, else 0. A rounded zero never
// carries a minus sign. Allocates the text.
std::string FloatToString(float x, int precision);

// The decimals FloatToString uses for x with `precision`.
int ResolvePrecision(float x, int precision);

// The value at x of the segment (x1, y1)..(x2, y2) bent by curve: 0 straight
// (extrapolates outside the segment), |curve| >= 1000 a step (y1 for positive
// curve, y2 otherwise), anything else an exponential bend kept between y1 and y2.
float InterpolateCurve(float x1, float y1, float x2, float y2, float x, float curve);

// Step index of a position among n steps: int(x n) within 0..n-1, 0 when n < 1.
int NormalizedToStep(float x, int n);
// Position of step i among n steps: i / (n - 1), 0 when n = 1.
float StepToNormalized(int i, int n);

} // namespace Vellmar::MappingTools
