#pragma once

#include <cstddef>
#include <cstdint>

// The signal-processing operations the editor's analysers need, in plain C++:
// a single-precision real FFT set up in caller-provided memory, an aligned
// allocator and float array helpers. Sizes are in bytes for byte memory and
// in values for float arrays.
namespace Vellmar::Ipp {

// Flag of the real FFT: only the inverse transform divides by N; the forward
// one is unscaled.
constexpr int kFFTDivInvByN = 2;
// Algorithm hint: fast.
constexpr int kAlgHintFast = 1;
// Transforms of 2^1 .. 2^kMaxFFTOrder values.
constexpr int kMaxFFTOrder = 24;

struct FFTSpecR32f;

// The memory a real FFT of 2^order values needs: its set-up record, a
// temporary buffer for the initialisation and the work buffer of a transform.
// False (sizes 0) for an order outside 1 .. kMaxFFTOrder or an unknown flag.
bool FFTGetSizeR32f(int order, int flag, int hint, int& specBytes, int& initBytes, int& workBytes);
// Lays the set-up record out in specMemory (specBytes of FFTGetSizeR32f) and
// returns it; null for the orders and flags FFTGetSizeR32f refuses or a null
// memory. initBuffer may be null when initBytes is 0.
FFTSpecR32f* FFTInitR32f(int order, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer);
// The forward transform of N = 2^order real values into N/2 + 1 complex values
// as (real, imaginary) pairs, bin j at dst[2j] and dst[2j + 1], unscaled.
// dst holds N + 2 floats and may not overlap src; work is the workBytes of
// FFTGetSizeR32f. Allocates nothing.
void FFTFwdRToCCS32f(const float* src, float* dst, const FFTSpecR32f* spec, uint8_t* work);

// 64-byte aligned memory; null for a count of 0 or below. Release with Free.
uint8_t* Malloc8u(int count);
float* Malloc32f(int count);
void Free(void* memory);

void Zero32f(float* dst, int count);
void Copy32f(const float* src, float* dst, int count);

} // namespace Vellmar::Ipp
