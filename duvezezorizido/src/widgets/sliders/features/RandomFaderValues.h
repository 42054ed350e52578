#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo::RandomFaderValues {

// The quantile at u (0..1) of the triangular distribution from minimum to
// maximum with mode 0 (minimum <= 0 <= maximum); 0 when the distribution
// has no width.
float InverseTriangularCdf(float u, float minimum, float maximum);

// The value the engine generates around the knob value v (normalized) for a
// deviation (-1..1) and a random amount (0..1): v + deviation x amount
// (v + deviation without scaling), the deviation first drawn through the
// triangular quantile when triangle is set; clamped to 0..1.
float Generated(float v, float deviation, float amount, bool triangle, bool scaled);

// A discrete parameter of itemCount items: x moved to its step's value
// (step / (items - 1), 0 for one item); x itself when itemCount <= 0.
float SnapToStep(float x, int32_t itemCount);
// x on a five-step -2..+2 octave parameter: 0, 0.25, 0.5, 0.75 or 1, the
// octaves counted from the centre and truncated toward it.
float SnapToOctave(float x);

// The tooltip text of the generated value g against the knob value v
// (normalized): empty when locked or when both show the same step (for a
// continuous parameter: when they differ by 0.01 or less); else
// "Generated: <number> / Initial: @", number being the shown step (from 1;
// octave parameters count octaves from the centre) or mappedGenerated
// rounded to an integer.
std::string TooltipText(bool locked, float g, float v, int32_t itemCount, bool isOctave, float mappedGenerated);

} // namespace Vellmar::DuveZezorizIdo::RandomFaderValues
