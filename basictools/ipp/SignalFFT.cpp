/*
 * Computes a real FFT by running a complex one whose imaginary inputs are zero. FFTGetSizeR32f
 * tells the caller how much memory to provide, FFTInitR32f fills the tables in it, and
 * FFTFwdRToCCS32f then only reads that record. All changing state of a transform lives in work, so
 * transforms that run at the same time can share a record but need separate work buffers.
 */
#include "basictools/ipp/SignalFFT.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Vellmar::Ipp {

// A transform's set-up record, at the start of its memory, its tables after it.
struct FFTSpecR32f
{
    int order;
    uint32_t size;      // N
    float* twiddles;    // N/2 pairs (cos, -sin) of 2 pi k / N
    uint32_t* reversed; // bit-reversed index of every j < N
};

namespace {

constexpr size_t kAlignment = 64;

// Rounds up to a multiple of 64: 1 gives 64, 64 stays 64 and 65 gives 128.
size_t AlignUp(size_t bytes)
{
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

bool IsValidFFT(int order, int flag)
{
    return order >= 1 && order <= kMaxFFTOrder && flag == kFFTDivInvByN;
}

size_t SpecBytesFor(uint32_t n)
{
    // The N/2 twiddle pairs take N floats. This sum has to match the layout FFTInitR32f builds.
    return AlignUp(sizeof(FFTSpecR32f)) + AlignUp(sizeof(float) * n) + AlignUp(sizeof(uint32_t) * n);
}

} // namespace

bool FFTGetSizeR32f(int order, int flag, int /*hint*/, int& specBytes, int& initBytes, int& workBytes)
{
    specBytes = initBytes = workBytes = 0;
    if (!IsValidFFT(order, flag))
        return false;
    const uint32_t n = 1u << order;
    // The extra 64 bytes cover the shift when a start address is rounded up. Even at order 24 both
    // sizes are near 128 MiB and fit an int.
    specBytes = static_cast<int>(SpecBytesFor(n) + kAlignment);
    workBytes = static_cast<int>(sizeof(float) * 2 * n + kAlignment);
    return true;
}

FFTSpecR32f* FFTInitR32f(int order, int flag, int /*hint*/, uint8_t* specMemory, uint8_t* /*initBuffer*/)
{
    if (!IsValidFFT(order, flag) || specMemory == nullptr)
        return nullptr;
    const uint32_t n = 1u << order;
    // The record may start after specMemory, so the caller has to keep the original pointer for
    // freeing.
    auto* base = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(specMemory)));
    auto* spec = new (base) FFTSpecR32f{};
    spec->order = order;
    spec->size = n;
    spec->twiddles = reinterpret_cast<float*>(base + AlignUp(sizeof(FFTSpecR32f)));
    spec->reversed = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(spec->twiddles) + AlignUp(sizeof(float) * n));
    for (uint32_t k = 0; k < n / 2; ++k) {
        // Computed in double and narrowed last, so rounding errors do not build up over k.
        const double angle = 2.0 * 3.14159265358979323846 * static_cast<double>(k) / static_cast<double>(n);
        spec->twiddles[2 * k] = static_cast<float>(std::cos(angle));
        spec->twiddles[2 * k + 1] = static_cast<float>(-std::sin(angle));
    }
    for (uint32_t j = 0; j < n; ++j) {
        uint32_t r = 0;
        // Mirrors the order lowest bits: with order 3, j = 1 (001) gives 4 (100) and j = 3 (011)
        // gives 6 (110).
        for (int b = 0; b < order; ++b)
            r |= ((j >> b) & 1u) << (order - 1 - b);
        spec->reversed[j] = r;
    }
    return spec;
}

void FFTFwdRToCCS32f(const float* src, float* dst, const FFTSpecR32f* spec, uint8_t* work)
{
    const uint32_t n = spec->size;
    auto* x = reinterpret_cast<float*>(AlignUp(reinterpret_cast<uintptr_t>(work)));
    for (uint32_t j = 0; j < n; ++j) {
        // Storing the input in bit-reversed order lets the passes below work in place and end in
        // natural order.
        x[2 * spec->reversed[j]] = src[j];
        x[2 * spec->reversed[j] + 1] = 0.0f;
    }
    // Iterative radix-2 decimation in time over the complex sequence.
    for (uint32_t half = 1; half < n; half *= 2) {
        // One table serves every pass: for N = 8 and half = 2 the stride is 2, so k = 0, 1 read
        // entries 0 and 2.
        const uint32_t stride = n / (2 * half);
        for (uint32_t start = 0; start < n; start += 2 * half) {
            for (uint32_t k = 0; k < half; ++k) {
                const float wr = spec->twiddles[2 * k * stride], wi = spec->twiddles[2 * k * stride + 1];
                float* a = x + 2 * (start + k);
                float* b = x + 2 * (start + k + half);
                const float tr = b[0] * wr - b[1] * wi;
                const float ti = b[0] * wi + b[1] * wr;
                // b must be written before a changes, since both results need the old a.
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
    // Bins above N/2 are conjugates of lower ones for real input, so N/2 + 1 pairs suffice.
    std::memcpy(dst, x, sizeof(float) * (n + 2));
}

uint8_t* Malloc8u(int count)
{
    if (count <= 0)
        return nullptr;
    // aligned_alloc expects a size that is a multiple of the alignment.
    const size_t bytes = AlignUp(static_cast<size_t>(count));
    return static_cast<uint8_t*>(std::aligned_alloc(kAlignment, bytes));
}

float* Malloc32f(int count)
{
    if (count <= 0)
        return nullptr;
    const size_t bytes = AlignUp(sizeof(float) * static_cast<size_t>(count));
    return static_cast<float*>(std::aligned_alloc(kAlignment, bytes));
}

void Free(void* memory)
{
    std::free(memory);
}

void Zero32f(float* dst, int count)
{
    if (dst != nullptr && count > 0)
        std::memset(dst, 0, sizeof(float) * static_cast<size_t>(count));
}

void Copy32f(const float* src, float* dst, int count)
{
    if (src != nullptr && dst != nullptr && count > 0)
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(count));
}

} // namespace Vellmar::Ipp
