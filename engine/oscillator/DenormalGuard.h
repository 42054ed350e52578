#pragma once

#include <xmmintrin.h>

namespace Vellmar::dsp {

// Flush-to-zero and denormals-are-zero for the lifetime of the guard, then the caller's
// MXCSR back. Costs two MXCSR accesses; safe to nest.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
};

}  // namespace Vellmar::dsp
