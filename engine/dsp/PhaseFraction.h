#pragma once

#include <cstdint>
#include <xmmintrin.h>

namespace Vellmar::dsp {

// x - floor(x) by masking the mantissa bits below the radix point: 0 for whole numbers
// (every magnitude of 2^23 and above), for -0 and for non-finite x; -0.25 gives 0.75.
// A negative x so close to a whole number that the fraction rounds to 1 gives the largest
// float below 1, so the result always lies in [0, 1).
float PhaseFraction(float x);

// For groupCount groups of 4 samples: phaseOut = PhaseFraction(phaseIn x factor + offset),
// incrementOut = incrementIn x factor, lane-wise (factor and offset hold 4 lanes). Reads
// and writes 4 x groupCount floats per array; unaligned pointers are accepted. Output
// arrays may be the input arrays. Allocates nothing.
void ScalePhaseBlock(std::uint32_t groupCount, const __m128& factor, const __m128& offset, const float* phaseIn,
                     const float* incrementIn, float* phaseOut, float* incrementOut);

}  // namespace Vellmar::dsp
