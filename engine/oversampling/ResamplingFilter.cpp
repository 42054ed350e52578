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

}  // namespace

namespace fir_kernels {

// Outputs for inputs 0 .. 16 k - 1 of the block (16 k <= n, the rest left to the caller):
// output[i L + p] = gain * sum over m < taps of coefficients[p taps + m] x[i - m], each sum
// formed in the order of m from 0, as the four-lane path forms it. x reaches taps - 1 back.
KESTROLYN_SIMD_CLONES
std::uint32_t InterpolateSixteens(const float* x, float* output, std::uint32_t n, std::uint32_t factor,
                                  const float* coefficients, std::uint32_t taps, float gain) noexcept {
    std::uint32_t i = 0;
    for (; i + 2 * kWide <= n; i += 2 * kWide) {
        float* out = output + std::size_t{i} * factor;
        const float* newest = x + i;
        // Two phases at a time share their sample loads; four independent sums keep the adder busy.
        for (std::uint32_t p = 0; p < factor; p += 2) {
            const bool pair = p + 1 < factor;
            const float* first = coefficients + std::size_t{p} * taps;
            const float* second = pair ? first + taps : first;
            Lanes8 a0 = {}, a1 = {}, b0 = {}, b1 = {};
            for (std::uint32_t m = 0; m < taps; ++m) {
                const Lanes8 low = *reinterpret_cast<const UnalignedLanes8*>(newest - m);
                const Lanes8 high = *reinterpret_cast<const UnalignedLanes8*>(newest + kWide - m);
                a0 += first[m] * low;
                a1 += first[m] * high;
                b0 += second[m] * low;
                b1 += second[m] * high;
            }
            a0 = gain * a0;
            a1 = gain * a1;
            b0 = gain * b0;
            b1 = gain * b1;
            if (factor == 2) {
                const Indices8 lowHalves = {0, 8, 1, 9, 2, 10, 3, 11};
                const Indices8 highHalves = {4, 12, 5, 13, 6, 14, 7, 15};
                *reinterpret_cast<UnalignedLanes8*>(out) = __builtin_shuffle(a0, b0, lowHalves);
                *reinterpret_cast<UnalignedLanes8*>(out + kWide) = __builtin_shuffle(a0, b0, highHalves);
                *reinterpret_cast<UnalignedLanes8*>(out + 2 * kWide) = __builtin_shuffle(a1, b1, lowHalves);
                *reinterpret_cast<UnalignedLanes8*>(out + 3 * kWide) = __builtin_shuffle(a1, b1, highHalves);
                continue;
            }
            for (std::uint32_t k = 0; k < kWide; ++k) {
                out[k * factor + p] = a0[k];
                out[(k + kWide) * factor + p] = a1[k];
            }
            if (pair) {
                for (std::uint32_t k = 0; k < kWide; ++k) {
                    out[k * factor + p + 1] = b0[k];
                    out[(k + kWide) * factor + p + 1] = b1[k];
                }
            }
        }
    }
    return i;
}

// n outputs from the phase streams: lane l of the four-lane inner product is the sum, in term
// order, of coefficients[4 t + l] times the stream float offsets[4 t + l] + i; the output is
// (lane 0 + lane 2) + (lane 1 + lane 3), the four-lane sum's order. Streams hold at least the
// floats read for n rounded up to 8 outputs.
KESTROLYN_SIMD_CLONES
void DecimateEights(const float* streams, const float* coefficients, const std::int32_t* offsets,
                    std::uint32_t terms, float* output, std::uint32_t n) noexcept {
    for (std::uint32_t i = 0; i < n; i += kWide) {
        const float* base = streams + i;
        Lanes8 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (std::uint32_t t = 0; t < terms; ++t) {
            const float* c = coefficients + 4 * std::size_t{t};
            const std::int32_t* o = offsets + 4 * std::size_t{t};
            s0 += c[0] * *reinterpret_cast<const UnalignedLanes8*>(base + o[0]);
            s1 += c[1] * *reinterpret_cast<const UnalignedLanes8*>(base + o[1]);
            s2 += c[2] * *reinterpret_cast<const UnalignedLanes8*>(base + o[2]);
            s3 += c[3] * *reinterpret_cast<const UnalignedLanes8*>(base + o[3]);
        }
        const Lanes8 sum = (s0 + s2) + (s1 + s3);
        if (i + kWide <= n) {
            *reinterpret_cast<UnalignedLanes8*>(output + i) = sum;
        } else {
            for (std::uint32_t k = 0; i + k < n; ++k) {
                output[i + k] = sum[k];
            }
        }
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
      termCoefficients(std::exchange(other.termCoefficients, {})),
      termOffsets(std::exchange(other.termOffsets, {})),
      phaseStreams(std::exchange(other.phaseStreams, {})),
      streamLength(std::exchange(other.streamLength, 0u)),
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
        termCoefficients = std::exchange(other.termCoefficients, {});
        termOffsets = std::exchange(other.termOffsets, {});
        phaseStreams = std::exchange(other.phaseStreams, {});
        streamLength = std::exchange(other.streamLength, 0u);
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
            phaseTaps[std::size_t{p} * upTaps + m] = broadcastPhases[p][4 * std::size_t{m}];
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
    // Reversed-kernel entry k (the tap of x[i L - j], j = K - 1 - k) belongs to lane k mod 4;
    // its sample is entry keep / L - j / L + i of stream j mod L.
    const std::uint32_t back = keep / factor;
    streamLength = back + (maxBlockIn + kWide - 1) / kWide * kWide;
    phaseStreams.assign(std::size_t{factor} * streamLength, 0.0f);
    termCoefficients.assign(kernelLength, 0.0f);
    termOffsets.assign(kernelLength, 0);
    for (std::uint32_t k = 0; k < kernelLength; ++k) {
        const std::uint32_t j = kernelLength - 1 - k;
        termCoefficients[k] = reversedKernel[k];
        termOffsets[k] = static_cast<std::int32_t>((j % factor) * streamLength + back - j / factor);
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
    if (fourAtATime) {
        i = fir_kernels::InterpolateSixteens(x, output, n, factor, phaseTaps.data(), upTaps, upGainFir);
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
    const std::size_t filled = keep + std::size_t{n} * factor;
    std::memcpy(history + keep, input, std::size_t{n} * factor * sizeof(float));
    // Stream q, entry e: x[(e - back) L - q], that is history[keep + (e - back) L - q]; floats
    // before the history (never met by a kernel tap) and past the block are 0.
    const std::uint32_t back = keep / factor;
    const std::size_t entries = back + std::size_t{(n + kWide - 1) / kWide} * kWide;
    for (std::uint32_t q = 0; q < factor; ++q) {
        float* stream = phaseStreams.data() + std::size_t{q} * streamLength;
        const std::size_t lead = keep - std::size_t{back} * factor;  // history index of entry 0 plus q
        const std::size_t start = q > lead ? 1 : 0;
        const std::size_t stop = std::min(entries, (filled - 1 + q - lead) / factor + 1);
        std::fill(stream, stream + start, 0.0f);
        const float* source = history + (lead + start * factor - q);
        for (std::size_t e = start; e < stop; ++e, source += factor) {
            stream[e] = *source;
        }
        std::fill(stream + stop, stream + entries, 0.0f);
    }
    fir_kernels::DecimateEights(phaseStreams.data(), termCoefficients.data(), termOffsets.data(), kernelLength / 4,
                                output, n);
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
