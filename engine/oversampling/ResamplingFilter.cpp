#include "engine/oversampling/ResamplingFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "basictools/log/CLog.h"
#include "engine/dsp/SimdClones.h"
#include "engine/tables/ResamplerFactors.h"
#include "engine/tables/ResamplerFirKernels.h"

namespace Vellmar::dsp {
namespace {

constexpr const char* kLogCategory = "audio_engine";
constexpr int kErrorLevel = 4;

inline float SumLanes(__m128 lanes) noexcept {
    const __m128 pairs = _mm_add_ps(lanes, _mm_movehl_ps(lanes, lanes));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 0x55)));
}

// Eight floats; the baseline build runs each operation as two four-lane ones, the AVX2 build
// as one. Element-wise products and sums round exactly as the four-lane intrinsics do.
typedef float Lanes8 __attribute__((vector_size(32)));
typedef float UnalignedLanes8 __attribute__((vector_size(32), aligned(4), may_alias));
typedef std::int32_t Indices8 __attribute__((vector_size(32)));

constexpr std::uint32_t kWide = 8;

// Outputs 0 .. 12 k - 1 (12 k <= n) of DecimateWindows for factor 4 / kApart: six accumulators
// of two outputs (o and o + kApart, one eight-float load covering both windows) cover twelve
// consecutive outputs. Returns 12 k.
template <std::uint32_t kApart>
[[gnu::always_inline]] inline std::uint32_t DecimatePairedTwelves(const float* history, const float* pairedKernel,
                                                                  std::uint32_t steps, std::uint32_t factor,
                                                                  float* output, std::uint32_t n) noexcept {
    constexpr std::uint32_t kPairs = 6;
    // Accumulator r's first output, counted from the group's first.
    constexpr auto first = [](std::uint32_t r) { return r % kApart + r / kApart * 2 * kApart; };
    constexpr std::uint32_t kFirst[kPairs] = {first(0), first(1), first(2), first(3), first(4), first(5)};
    // factor is 4 / kApart; hidden from the optimiser, the window strides stay unknown to it, so
    // each window load stays folded into its multiplication instead of being carried between
    // unrolled steps in extra registers.
    asm("" : "+r"(factor));
    std::uint32_t i = 0;
    for (; i + 2 * kPairs <= n; i += 2 * kPairs) {
        const float* w0 = history + std::size_t{i + kFirst[0]} * factor;
        const float* w1 = history + std::size_t{i + kFirst[1]} * factor;
        const float* w2 = history + std::size_t{i + kFirst[2]} * factor;
        const float* w3 = history + std::size_t{i + kFirst[3]} * factor;
        const float* w4 = history + std::size_t{i + kFirst[4]} * factor;
        const float* w5 = history + std::size_t{i + kFirst[5]} * factor;
        Lanes8 a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {};
#pragma GCC unroll 4
        for (std::uint32_t s = 0; s < steps; ++s) {
            const Lanes8 k = *reinterpret_cast<const UnalignedLanes8*>(pairedKernel + 8 * std::size_t{s});
            a0 += k * *reinterpret_cast<const UnalignedLanes8*>(w0 + 4 * s);
            a1 += k * *reinterpret_cast<const UnalignedLanes8*>(w1 + 4 * s);
            a2 += k * *reinterpret_cast<const UnalignedLanes8*>(w2 + 4 * s);
            a3 += k * *reinterpret_cast<const UnalignedLanes8*>(w3 + 4 * s);
            a4 += k * *reinterpret_cast<const UnalignedLanes8*>(w4 + 4 * s);
            a5 += k * *reinterpret_cast<const UnalignedLanes8*>(w5 + 4 * s);
        }
        // (lane 0 + lane 2) + (lane 1 + lane 3) of both halves, four accumulators at a time:
        // the sums of accumulators A, B, C, D come out as A A' B B' C C' D D' (X' the output
        // kApart after X's).
        const Indices8 evenPairs = {0, 1, 8, 9, 4, 5, 12, 13};
        const Indices8 oddPairs = {2, 3, 10, 11, 6, 7, 14, 15};
        const Indices8 evenLanes = {0, 2, 8, 10, 4, 6, 12, 14};
        const Indices8 oddLanes = {1, 3, 9, 11, 5, 7, 13, 15};
        const Indices8 interleave = {0, 4, 1, 5, 2, 6, 3, 7};
        const Lanes8 ab = __builtin_shuffle(a0, a1, evenPairs) + __builtin_shuffle(a0, a1, oddPairs);
        const Lanes8 cd = __builtin_shuffle(a2, a3, evenPairs) + __builtin_shuffle(a2, a3, oddPairs);
        const Lanes8 ef = __builtin_shuffle(a4, a5, evenPairs) + __builtin_shuffle(a4, a5, oddPairs);
        const Lanes8 abcd =
            __builtin_shuffle(__builtin_shuffle(ab, cd, evenLanes) + __builtin_shuffle(ab, cd, oddLanes), interleave);
        const Lanes8 efef =
            __builtin_shuffle(__builtin_shuffle(ef, ef, evenLanes) + __builtin_shuffle(ef, ef, oddLanes), interleave);
        if constexpr (kApart == 1) {
            *reinterpret_cast<UnalignedLanes8*>(output + i) = abcd;
            for (std::uint32_t r = 0; r < 4; ++r) {
                output[i + 8 + r] = efef[r];
            }
        } else {
            for (std::uint32_t r = 0; r < 4; ++r) {
                output[i + kFirst[r]] = abcd[2 * r];
                output[i + kFirst[r] + kApart] = abcd[2 * r + 1];
            }
            for (std::uint32_t r = 0; r < 2; ++r) {
                output[i + kFirst[4 + r]] = efef[2 * r];
                output[i + kFirst[4 + r] + kApart] = efef[2 * r + 1];
            }
        }
    }
    return i;
}

// Outputs for inputs 0 .. 8 kBlocks k - 1 of the block (8 kBlocks k <= n), kBlocks eight-input
// vectors of two phases at a time; see InterpolateTwentyFours.
template <std::uint32_t kBlocks>
[[gnu::always_inline]] inline std::uint32_t InterpolateBlocks(const float* x, float* output, std::uint32_t n,
                                                              std::uint32_t factor, const float* coefficients,
                                                              std::uint32_t taps, float gain) noexcept {
    constexpr std::uint32_t kInputs = kBlocks * kWide;
    std::uint32_t i = 0;
    for (; i + kInputs <= n; i += kInputs) {
        float* out = output + std::size_t{i} * factor;
        // Sample j of the window of input i + 8 h is oldest[8 h + j]: coefficient and sample
        // move together, so one index steps through both.
        const float* oldest = x + i + 1 - static_cast<std::ptrdiff_t>(taps);
        // Two phases at a time share their coefficient broadcasts; 2 kBlocks independent sums
        // keep the adder busy. The second phase reads the samples through a pointer the optimiser
        // cannot relate to the first, so every sample load stays folded into its multiplication
        // (no register held per sample vector; the loop unrolls without running out of them).
        const float* again = oldest;
        asm("" : "+r"(again));
        for (std::uint32_t p = 0; p < factor; p += 2) {
            const bool pair = p + 1 < factor;
            const float* first = coefficients + std::size_t{p} * taps;
            const float* second = pair ? first + taps : first;
            Lanes8 a[kBlocks] = {};
            Lanes8 b[kBlocks] = {};
            const auto tap = [&](std::size_t j) __attribute__((always_inline)) {
#pragma GCC unroll 6
                for (std::uint32_t h = 0; h < kBlocks; ++h) {
                    a[h] += first[j] * *reinterpret_cast<const UnalignedLanes8*>(oldest + h * kWide + j);
                    b[h] += second[j] * *reinterpret_cast<const UnalignedLanes8*>(again + h * kWide + j);
                }
            };
            // Unrolled only while the sums leave registers for it.
            if constexpr (kBlocks <= 3) {
#pragma GCC unroll 4
                for (std::size_t m = 0; m < taps; ++m) {
                    tap(taps - 1 - m);
                }
            } else {
                for (std::size_t m = 0; m < taps; ++m) {
                    tap(taps - 1 - m);
                }
            }
#pragma GCC unroll 6
            for (std::uint32_t h = 0; h < kBlocks; ++h) {
                a[h] = gain * a[h];
                b[h] = gain * b[h];
            }
            if (factor == 2) {
                const Indices8 lowHalves = {0, 8, 1, 9, 2, 10, 3, 11};
                const Indices8 highHalves = {4, 12, 5, 13, 6, 14, 7, 15};
#pragma GCC unroll 6
                for (std::uint32_t h = 0; h < kBlocks; ++h) {
                    *reinterpret_cast<UnalignedLanes8*>(out + 2 * h * kWide) = __builtin_shuffle(a[h], b[h], lowHalves);
                    *reinterpret_cast<UnalignedLanes8*>(out + (2 * h + 1) * kWide) =
                        __builtin_shuffle(a[h], b[h], highHalves);
                }
                continue;
            }
            for (std::uint32_t h = 0; h < kBlocks; ++h) {
                for (std::uint32_t k = 0; k < kWide; ++k) {
                    out[(h * kWide + k) * factor + p] = a[h][k];
                    if (pair) {
                        out[(h * kWide + k) * factor + p + 1] = b[h][k];
                    }
                }
            }
        }
    }
    return i;
}

}  // namespace

namespace fir_kernels {

// Outputs for inputs 0 .. 24 k - 1 of the block (24 k <= n, the rest left to the caller):
// output[i L + p] = gain * sum over m < taps of coefficients[p taps + taps - 1 - m] x[i - m]
// (each phase's coefficients from the oldest sample's to the newest's), each sum formed in the
// order of m from 0, as the four-lane path forms it. x reaches taps - 1 back.
KESTROLYN_SIMD_CLONES
std::uint32_t InterpolateTwentyFours(const float* x, float* output, std::uint32_t n, std::uint32_t factor,
                                     const float* coefficients, std::uint32_t taps, float gain) noexcept {
    return InterpolateBlocks<3>(x, output, n, factor, coefficients, taps, gain);
}

// InterpolateTwentyFours over 48 inputs at a time (twelve sums, which only the sixteen AVX
// registers hold): the same sums in the same order. x86-64-v3 processors only.
[[gnu::target("arch=x86-64-v3")]] std::uint32_t InterpolateFortyEights(const float* x, float* output,
                                                                       std::uint32_t n, std::uint32_t factor,
                                                                       const float* coefficients,
                                                                       std::uint32_t taps, float gain) noexcept {
    return InterpolateBlocks<6>(x, output, n, factor, coefficients, taps, gain);
}

// DecimateWindows for factor 4 over 24 outputs at a time (twelve two-window sums, which only
// the sixteen AVX registers hold), each output summed exactly as there. Returns the outputs
// done, a multiple of 24. x86-64-v3 processors only.
[[gnu::target("arch=x86-64-v3")]] std::uint32_t DecimateTwentyFoursByFour(const float* history,
                                                                          const float* pairedKernel,
                                                                          std::uint32_t length, float* output,
                                                                          std::uint32_t n) noexcept {
    constexpr std::uint32_t kPairs = 12;
    const std::uint32_t steps = length / 4;
    std::uint32_t i = 0;
    for (; i + 2 * kPairs <= n; i += 2 * kPairs) {
        // Accumulator r holds the windows of outputs i + 2 r and i + 2 r + 1.
        const float* w = history + 4 * std::size_t{i};
        Lanes8 a[kPairs] = {};
        // Four steps at a time, then the rest one by one.
        const auto step = [&](const float* column, const float* kernel) __attribute__((always_inline)) {
            const Lanes8 k = *reinterpret_cast<const UnalignedLanes8*>(kernel);
#pragma GCC unroll 12
            for (std::uint32_t r = 0; r < kPairs; ++r) {
                a[r] += k * *reinterpret_cast<const UnalignedLanes8*>(column + 8 * r);
            }
        };
        std::uint32_t s = 0;
        for (; s + 4 <= steps; s += 4) {
            // Hidden from the optimiser, so that it folds every window load into its
            // multiplication instead of carrying loads between steps in registers.
            const float* column = w + 4 * std::size_t{s};
            asm("" : "+r"(column));
            const float* kernel = pairedKernel + 8 * std::size_t{s};
            step(column, kernel);
            step(column + 4, kernel + 8);
            step(column + 8, kernel + 16);
            step(column + 12, kernel + 24);
        }
        for (; s < steps; ++s) {
            const float* column = w + 4 * std::size_t{s};
            asm("" : "+r"(column));
            step(column, pairedKernel + 8 * std::size_t{s});
        }
        // (lane 0 + lane 2) + (lane 1 + lane 3) of both halves, four accumulators at a time.
        const Indices8 evenPairs = {0, 1, 8, 9, 4, 5, 12, 13};
        const Indices8 oddPairs = {2, 3, 10, 11, 6, 7, 14, 15};
        const Indices8 evenLanes = {0, 2, 8, 10, 4, 6, 12, 14};
        const Indices8 oddLanes = {1, 3, 9, 11, 5, 7, 13, 15};
        const Indices8 interleave = {0, 4, 1, 5, 2, 6, 3, 7};
#pragma GCC unroll 3
        for (std::uint32_t q = 0; q < kPairs / 4; ++q) {
            const Lanes8* g = a + 4 * q;
            const Lanes8 first = __builtin_shuffle(g[0], g[1], evenPairs) + __builtin_shuffle(g[0], g[1], oddPairs);
            const Lanes8 second = __builtin_shuffle(g[2], g[3], evenPairs) + __builtin_shuffle(g[2], g[3], oddPairs);
            const Lanes8 sums =
                __builtin_shuffle(first, second, evenLanes) + __builtin_shuffle(first, second, oddLanes);
            *reinterpret_cast<UnalignedLanes8*>(output + i + 8 * q) = __builtin_shuffle(sums, interleave);
        }
    }
    return i;
}

// output[i] = the four-lane inner product of kernel (length floats) with the window at
// history + i L: lane l sums the products of entries l, l + 4, ... in order, and the output is
// (lane 0 + lane 2) + (lane 1 + lane 3). Windows may start anywhere (no alignment asked).
// For L = 2 or 4 one eight-float load covers the windows of two outputs, 4 / L apart;
// pairedKernel repeats each group of four kernel entries for that.
KESTROLYN_SIMD_CLONES
void DecimateWindows(const float* history, const float* kernel, const float* pairedKernel, std::uint32_t length,
                     std::uint32_t factor, float* output, std::uint32_t n) noexcept {
    const std::uint32_t steps = length / 4;
    std::uint32_t i = 0;
    if (factor == 4) {
        i = DecimatePairedTwelves<1>(history, pairedKernel, steps, factor, output, n);
    } else if (factor == 2) {
        i = DecimatePairedTwelves<2>(history, pairedKernel, steps, factor, output, n);
    }
    for (; i + 4 <= n; i += 4) {
        const float* w = history + std::size_t{i} * factor;
        __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
        for (std::uint32_t k = 0; k < length; k += 4) {
            const __m128 c = _mm_load_ps(kernel + k);
            a0 = _mm_add_ps(a0, _mm_mul_ps(c, _mm_loadu_ps(w + k)));
            a1 = _mm_add_ps(a1, _mm_mul_ps(c, _mm_loadu_ps(w + factor + k)));
            a2 = _mm_add_ps(a2, _mm_mul_ps(c, _mm_loadu_ps(w + 2 * factor + k)));
            a3 = _mm_add_ps(a3, _mm_mul_ps(c, _mm_loadu_ps(w + 3 * factor + k)));
        }
        output[i] = SumLanes(a0);
        output[i + 1] = SumLanes(a1);
        output[i + 2] = SumLanes(a2);
        output[i + 3] = SumLanes(a3);
    }
    for (; i < n; ++i) {
        const float* w = history + std::size_t{i} * factor;
        __m128 a = _mm_setzero_ps();
        for (std::uint32_t k = 0; k < length; k += 4) {
            a = _mm_add_ps(a, _mm_mul_ps(_mm_load_ps(kernel + k), _mm_loadu_ps(w + k)));
        }
        output[i] = SumLanes(a);
    }
}

}  // namespace fir_kernels

// PolyphaseFir

PolyphaseFir::PolyphaseFir(PolyphaseFir&& other) noexcept
    : factor(std::exchange(other.factor, 0u)),
      phases(std::exchange(other.phases, {})),
      broadcastPhases(std::exchange(other.broadcastPhases, {})),
      phaseTaps(std::exchange(other.phaseTaps, {})),
      upTaps(std::exchange(other.upTaps, 0u)),
      paddedLength(std::exchange(other.paddedLength, 0u)),
      upKeep(std::exchange(other.upKeep, 0u)),
      upHistory(std::exchange(other.upHistory, {})),
      upGainFir(std::exchange(other.upGainFir, 0.0f)),
      reversedKernel(std::exchange(other.reversedKernel, {})),
      kernelLength(std::exchange(other.kernelLength, 0u)),
      keep(std::exchange(other.keep, 0u)),
      downHistory(std::exchange(other.downHistory, {})),
      pairedKernel(std::exchange(other.pairedKernel, {})),
      maxBlock(std::exchange(other.maxBlock, 0u)) {}

PolyphaseFir& PolyphaseFir::operator=(PolyphaseFir&& other) noexcept {
    if (this != &other) {
        factor = std::exchange(other.factor, 0u);
        phases = std::exchange(other.phases, {});
        broadcastPhases = std::exchange(other.broadcastPhases, {});
        phaseTaps = std::exchange(other.phaseTaps, {});
        upTaps = std::exchange(other.upTaps, 0u);
        paddedLength = std::exchange(other.paddedLength, 0u);
        upKeep = std::exchange(other.upKeep, 0u);
        upHistory = std::exchange(other.upHistory, {});
        upGainFir = std::exchange(other.upGainFir, 0.0f);
        reversedKernel = std::exchange(other.reversedKernel, {});
        kernelLength = std::exchange(other.kernelLength, 0u);
        keep = std::exchange(other.keep, 0u);
        downHistory = std::exchange(other.downHistory, {});
        pairedKernel = std::exchange(other.pairedKernel, {});
        maxBlock = std::exchange(other.maxBlock, 0u);
    }
    return *this;
}

void PolyphaseFir::Setup(std::span<const float> kernel, std::uint32_t factorIn, std::uint32_t maxBlockIn) {
    const auto taps = static_cast<std::uint32_t>(kernel.size());
    factor = factorIn;
    paddedLength = std::max(taps, 4u);
    if (paddedLength % factor != 0) {
        paddedLength += factor - paddedLength % factor;
    }
    const std::uint32_t groups = (paddedLength / factor + 3) / 4;

    phases.resize(factor);
    for (AlignedFloatArray& phase : phases) {
        phase.assign(4 * std::size_t{groups}, 0.0f);
    }
    for (std::uint32_t j = 0; j < taps; ++j) {
        const std::uint32_t position = j / factor;
        phases[j % factor][(position & ~3u) + 3 - (position & 3u)] = kernel[j];
    }
    broadcastPhases.resize(factor);
    for (std::uint32_t p = 0; p < factor; ++p) {
        broadcastPhases[p].assign(16 * std::size_t{groups}, 0.0f);
        for (std::uint32_t m = 0; m < 4 * groups; ++m) {
            std::fill_n(broadcastPhases[p].data() + 4 * m, 4, phases[p][(m & ~3u) + 3 - (m & 3u)]);
        }
    }

    upTaps = 0;
    for (std::uint32_t j = 0; j < taps; ++j) {
        if (kernel[j] != 0.0f) {
            upTaps = std::max(upTaps, j / factor + 1);
        }
    }
    phaseTaps.assign(std::size_t{factor} * upTaps, 0.0f);
    for (std::uint32_t p = 0; p < factor; ++p) {
        for (std::uint32_t m = 0; m < upTaps; ++m) {
            phaseTaps[std::size_t{p} * upTaps + upTaps - 1 - m] = broadcastPhases[p][4 * std::size_t{m}];
        }
    }

    // The oldest sample a group reads is 4 G - 1 positions back; only L = 1 makes that exceed P.
    upKeep = std::max(paddedLength, 4 * groups);
    upHistory.assign(std::size_t{upKeep} + maxBlockIn, 0.0f);
    upGainFir = static_cast<float>(factor);

    kernelLength = (taps + 3) & ~3u;
    reversedKernel.assign(kernelLength, 0.0f);
    for (std::uint32_t i = 0; i < taps; ++i) {
        reversedKernel[kernelLength - 1 - i] = kernel[i];
    }
    keep = kernelLength - 1;
    downHistory.assign(std::size_t{keep} + std::size_t{maxBlockIn} * factor, 0.0f);
    pairedKernel.assign(2 * std::size_t{kernelLength}, 0.0f);
    for (std::uint32_t k = 0; k < kernelLength; ++k) {
        pairedKernel[2 * (k & ~3u) + (k & 3u)] = reversedKernel[k];
        pairedKernel[2 * (k & ~3u) + 4 + (k & 3u)] = reversedKernel[k];
    }
    maxBlock = maxBlockIn;
}

std::uint32_t PolyphaseFir::GetGroupCount() const noexcept {
    return phases.empty() ? 0u : static_cast<std::uint32_t>(phases.front().size() / 4);
}

std::span<const float> PolyphaseFir::GetPhase(std::uint32_t p) const noexcept {
    if (p >= phases.size()) {
        return {};
    }
    return phases[p];
}

void PolyphaseFir::Clear() noexcept {
    std::fill(upHistory.begin(), upHistory.end(), 0.0f);
    std::fill(downHistory.begin(), downHistory.end(), 0.0f);
}

void PolyphaseFir::Interpolate(const float* input, float* output, std::uint32_t n) noexcept {
    float* history = upHistory.data();
    std::memcpy(history + upKeep, input, n * sizeof(float));
    const std::uint32_t groups = GetGroupCount();
    const std::uint32_t taps = 4 * groups;
    const float* x = history + upKeep;
    const __m128 gain = _mm_set1_ps(upGainFir);
    std::uint32_t i = 0;
    // Four consecutive inputs at a time: each coefficient meets four samples in one vector,
    // so no sum across lanes is needed.
    alignas(16) float sums[4 * MaxResamplerFactor];
    const bool fourAtATime = factor <= static_cast<std::uint32_t>(MaxResamplerFactor);
    if (fourAtATime && WideKernelsAvailable()) {
        i = fir_kernels::InterpolateFortyEights(x, output, n, factor, phaseTaps.data(), upTaps, upGainFir);
    }
    if (fourAtATime) {
        i += fir_kernels::InterpolateTwentyFours(x + i, output + std::size_t{i} * factor, n - i, factor,
                                                 phaseTaps.data(), upTaps, upGainFir);
    }
    for (; fourAtATime && i + 4 <= n; i += 4) {
        for (std::uint32_t p = 0; p < factor; ++p) {
            const float* coefficients = broadcastPhases[p].data();
            __m128 sum = _mm_setzero_ps();
            for (std::uint32_t m = 0; m < taps; ++m) {
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(coefficients + 4 * m), _mm_loadu_ps(x + i - m)));
            }
            _mm_store_ps(sums + 4 * p, _mm_mul_ps(gain, sum));
        }
        float* out = output + std::size_t{i} * factor;
        if (factor == 2) {
            const __m128 even = _mm_load_ps(sums);
            const __m128 odd = _mm_load_ps(sums + 4);
            _mm_storeu_ps(out, _mm_unpacklo_ps(even, odd));
            _mm_storeu_ps(out + 4, _mm_unpackhi_ps(even, odd));
        } else {
            for (std::uint32_t k = 0; k < 4; ++k) {
                for (std::uint32_t p = 0; p < factor; ++p) {
                    out[k * factor + p] = sums[4 * p + k];
                }
            }
        }
    }
    for (; i < n; ++i) {
        // Group g pairs with x[i - 4g - 3] .. x[i - 4g], loaded in memory order.
        const float* newest = x + i - 3;
        for (std::uint32_t p = 0; p < factor; ++p) {
            const float* coefficients = phases[p].data();
            __m128 sum = _mm_setzero_ps();
            for (std::uint32_t g = 0; g < groups; ++g) {
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(coefficients + 4 * g), _mm_loadu_ps(newest - 4 * g)));
            }
            output[i * factor + p] = upGainFir * SumLanes(sum);
        }
    }
    std::memmove(history, history + n, upKeep * sizeof(float));
}

void PolyphaseFir::Decimate(const float* input, float* output, std::uint32_t n) noexcept {
    float* history = downHistory.data();
    std::memcpy(history + keep, input, std::size_t{n} * factor * sizeof(float));
    std::uint32_t done = 0;
    if (factor == 4 && WideKernelsAvailable()) {
        done = fir_kernels::DecimateTwentyFoursByFour(history, pairedKernel.data(), kernelLength, output, n);
    }
    fir_kernels::DecimateWindows(history + std::size_t{done} * factor, reversedKernel.data(), pairedKernel.data(),
                                 kernelLength, factor, output + done, n - done);
    std::memmove(history, history + std::size_t{n} * factor, keep * sizeof(float));
}

// ResamplingFilter

ResamplingFilter::ResamplingFilter(int factorIn, ResamplerKind kindIn, std::uint32_t maxBlock) : kind(kindIn) {
    if (factorIn < 1) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter: factor ", factorIn, " below 1, using 1");
    }
    factor = static_cast<std::uint32_t>(std::clamp(factorIn, 1, MaxResamplerFactor));
    const int tableFactor = static_cast<int>(factor);
    if (kind == ResamplerKind::Iir) {
        const IirCoefficientSet* set = ResamplerIirSets.Find(tableFactor);
        SetupIir(set != nullptr ? *set : NullIirSet());
    } else if (kind == ResamplerKind::Fir) {
        SetFirKernel(ResamplerFirKernels.Find(tableFactor).value_or(IdentityFirKernel), tableFactor, maxBlock);
    }
}

ResamplingFilter::ResamplingFilter(int factorIn, const IirCoefficientSet& set) : ResamplingFilter() {
    if (factorIn < 1) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter: factor ", factorIn, " below 1, using 1");
    }
    factor = static_cast<std::uint32_t>(std::clamp(factorIn, 1, MaxResamplerFactor));
    SetupIir(set);
}

ResamplingFilter::ResamplingFilter(ResamplingFilter&& other) noexcept
    : factor(std::exchange(other.factor, 1u)),
      kind(std::exchange(other.kind, ResamplerKind::Iir)),
      latency(std::exchange(other.latency, 0)),
      gain(std::exchange(other.gain, 0.0f)),
      upGain(std::exchange(other.upGain, 0.0f)),
      beta(std::exchange(other.beta, {})),
      alpha(std::exchange(other.alpha, {})),
      upState(std::exchange(other.upState, {})),
      downState(std::exchange(other.downState, {})),
      groupScratch(std::exchange(other.groupScratch, {})),
      sections(std::exchange(other.sections, 0u)),
      fir(std::move(other.fir)) {}

ResamplingFilter& ResamplingFilter::operator=(ResamplingFilter&& other) noexcept {
    if (this != &other) {
        factor = std::exchange(other.factor, 1u);
        kind = std::exchange(other.kind, ResamplerKind::Iir);
        latency = std::exchange(other.latency, 0);
        gain = std::exchange(other.gain, 0.0f);
        upGain = std::exchange(other.upGain, 0.0f);
        beta = std::exchange(other.beta, {});
        alpha = std::exchange(other.alpha, {});
        upState = std::exchange(other.upState, {});
        downState = std::exchange(other.downState, {});
        groupScratch = std::exchange(other.groupScratch, {});
        sections = std::exchange(other.sections, 0u);
        fir = std::move(other.fir);
    }
    return *this;
}

bool ResamplingFilter::SetupIir(const IirCoefficientSet& set) {
    if (set.b1.size() < set.sections || set.a.size() < 2 * std::size_t{set.sections}) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter::SetupIir: set of ", set.sections, " sections holds ",
                  set.b1.size(), " numerator and ", set.a.size(), " denominator coefficients");
        return false;
    }
    kind = ResamplerKind::Iir;
    groupScratch.assign(factor, 0.0f);
    sections = set.sections;
    gain = set.gain;
    upGain = static_cast<float>(factor) * gain;
    latency = set.latency;
    beta.clear();
    alpha.clear();
    upState.clear();
    downState.clear();
    for (std::uint32_t i = 0; i < sections; ++i) {
        alpha.push_back({set.a[2 * i], set.a[2 * i + 1]});
        beta.push_back(set.b1[i]);
        upState.push_back({});
        downState.push_back({});
    }
    return true;
}

bool ResamplingFilter::SetFirKernel(std::span<const float> kernel, int factorIn, std::uint32_t maxBlock) {
    if (kernel.empty() || factorIn < 1 || factorIn > MaxResamplerFactor) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter::SetFirKernel: kernel of ", kernel.size(),
                  " taps for factor ", factorIn, " refused");
        return false;
    }
    factor = static_cast<std::uint32_t>(factorIn);
    kind = ResamplerKind::Fir;
    fir.Setup(kernel, factor, maxBlock);
    latency = static_cast<std::int32_t>((kernel.size() - 1) / factor);
    return true;
}

void ResamplingFilter::Clear() noexcept {
    std::fill(upState.begin(), upState.end(), SectionPair{});
    std::fill(downState.begin(), downState.end(), SectionPair{});
    fir.Clear();
}

bool ResamplingFilter::IsLoaded() const noexcept {
    switch (kind) {
        case ResamplerKind::Iir:
            return groupScratch.size() == factor;
        case ResamplerKind::Fir:
            return fir.GetFactor() == factor;
    }
    return false;
}

bool ResamplingFilter::Refuses(const char* operation, std::uint32_t n) const noexcept {
    if (!IsLoaded()) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter::", operation, ": nothing loaded for kind ",
                  static_cast<int>(kind));
        return true;
    }
    if (kind == ResamplerKind::Fir && n > fir.GetMaxBlock()) {
        CLog::Log(kLogCategory, kErrorLevel, "ResamplingFilter::", operation, ": ", n,
                  " samples exceed the block limit of ", fir.GetMaxBlock());
        return true;
    }
    return false;
}

void ResamplingFilter::RunSections(float* samples, std::uint32_t count, const float* beta, const SectionPair* alpha,
                                   SectionPair* state, std::uint32_t sectionCount) noexcept {
    // Sample by sample through the cascade: consecutive samples overlap in the pipeline.
    for (std::uint32_t k = 0; k < count; ++k) {
        float x = samples[k];
        for (std::uint32_t s = 0; s < sectionCount; ++s) {
            const float y = x + state[s].first;
            state[s].first = x * beta[s] - y * alpha[s].first + state[s].second;
            state[s].second = x - y * alpha[s].second;
            x = y;
        }
        samples[k] = x;
    }
}

bool ResamplingFilter::Upsample(const float* input, float* output, std::uint32_t n) noexcept {
    if (Refuses("Upsample", n)) {
        return false;
    }
    if (n == 0) {
        return true;
    }
    if (kind == ResamplerKind::Fir) {
        fir.Interpolate(input, output, n);
        return true;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        float* group = output + std::size_t{i} * factor;
        group[0] = upGain * input[i];
        std::fill(group + 1, group + factor, 0.0f);
    }
    RunSections(output, n * factor, beta.data(), alpha.data(), upState.data(), sections);
    return true;
}

bool ResamplingFilter::Downsample(const float* input, float* output, std::uint32_t n) noexcept {
    if (Refuses("Downsample", n)) {
        return false;
    }
    if (n == 0) {
        return true;
    }
    if (kind == ResamplerKind::Fir) {
        fir.Decimate(input, output, n);
        return true;
    }
    float* group = groupScratch.data();
    for (std::uint32_t i = 0; i < n; ++i) {
        const float* source = input + std::size_t{i} * factor;
        for (std::uint32_t j = 0; j < factor; ++j) {
            group[j] = source[j] * gain;
        }
        RunSections(group, factor, beta.data(), alpha.data(), downState.data(), sections);
        output[i] = group[0];
    }
    return true;
}

}  // namespace Vellmar::dsp
