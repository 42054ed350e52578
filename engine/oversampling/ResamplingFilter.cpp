#include "engine/oversampling/ResamplingFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "basictools/log/CLog.h"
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

inline bool IsAligned16(const float* pointer) noexcept {
    return (reinterpret_cast<std::uintptr_t>(pointer) & 15u) == 0;
}

}  // namespace

// PolyphaseFir

PolyphaseFir::PolyphaseFir(PolyphaseFir&& other) noexcept
    : factor(std::exchange(other.factor, 0u)),
      phases(std::exchange(other.phases, {})),
      broadcastPhases(std::exchange(other.broadcastPhases, {})),
      paddedLength(std::exchange(other.paddedLength, 0u)),
      upKeep(std::exchange(other.upKeep, 0u)),
      upHistory(std::exchange(other.upHistory, {})),
      upGainFir(std::exchange(other.upGainFir, 0.0f)),
      reversedKernel(std::exchange(other.reversedKernel, {})),
      kernelLength(std::exchange(other.kernelLength, 0u)),
      keep(std::exchange(other.keep, 0u)),
      downHistory(std::exchange(other.downHistory, {})),
      alignScratch(std::exchange(other.alignScratch, {})),
      maxBlock(std::exchange(other.maxBlock, 0u)) {}

PolyphaseFir& PolyphaseFir::operator=(PolyphaseFir&& other) noexcept {
    if (this != &other) {
        factor = std::exchange(other.factor, 0u);
        phases = std::exchange(other.phases, {});
        broadcastPhases = std::exchange(other.broadcastPhases, {});
        paddedLength = std::exchange(other.paddedLength, 0u);
        upKeep = std::exchange(other.upKeep, 0u);
        upHistory = std::exchange(other.upHistory, {});
        upGainFir = std::exchange(other.upGainFir, 0.0f);
        reversedKernel = std::exchange(other.reversedKernel, {});
        kernelLength = std::exchange(other.kernelLength, 0u);
        keep = std::exchange(other.keep, 0u);
        downHistory = std::exchange(other.downHistory, {});
        alignScratch = std::exchange(other.alignScratch, {});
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
    alignScratch.assign(kernelLength, 0.0f);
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
    const float* kernel = reversedKernel.data();
    for (std::uint32_t i = 0; i < n; ++i) {
        const float* window = history + std::size_t{i} * factor;
        if (!IsAligned16(window)) {
            std::memcpy(alignScratch.data(), window, kernelLength * sizeof(float));
            window = alignScratch.data();
        }
        __m128 sum = _mm_setzero_ps();
        for (std::uint32_t k = 0; k < kernelLength; k += 4) {
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(kernel + k), _mm_load_ps(window + k)));
        }
        output[i] = SumLanes(sum);
    }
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
