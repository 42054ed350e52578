#pragma once

#include "engine/oscillator/SplineInterp.h"

namespace Vellmar::dsp {

// The oscillator's built-in one-dimensional curves, each one evenly spaced run of 21 knots.
// Built at construction (allocates).

// Shapes the two Ultrasaw LFO triangles: knots -1 .. 1 in steps of 0.1.
SplineInterp1D<float> MakeUltrasawLfoCurve();

// Nonlinearity of the shaped sub oscillator over kSubShapeLow .. kSubShapeHigh.
SplineInterp1D<float> MakeSubShapeCurve();

inline constexpr float kSubShapeLow = -4.55380106f;
inline constexpr float kSubShapeHigh = 4.87562609f;

}  // namespace Vellmar::dsp
