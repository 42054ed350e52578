#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/dsp/AlignedArray.h"
#include "engine/tables/ResamplerIirSets.h"

namespace Vellmar::dsp {

enum class ResamplerKind : int {
    Iir = 0,  // cascade of second-order sections
    Fir = 1,  // linear-phase polyphase kernel
};

// Polyphase FIR interpolator and decimator by an integer factor L. Set-up allocates; Clear,
// Interpolate and Decimate do not. Processing thread of the owner only.
class PolyphaseFir {
public:
    PolyphaseFir() noexcept = default;
    PolyphaseFir(const PolyphaseFir&) = default;
    PolyphaseFir& operator=(const PolyphaseFir&) = default;
    // The source is left empty (no phases, no histories, all counts 0).
    PolyphaseFir(PolyphaseFir&& other) noexcept;
    PolyphaseFir& operator=(PolyphaseFir&& other) noexcept;

    // Splits the kernel (T >= 1 taps) into L >= 1 phases and sizes both histories (zeroed) for
    // at most maxBlock lower-rate samples per call. Allocates.
    void Setup(std::span<const float> kernel, std::uint32_t factor, std::uint32_t maxBlock);

    std::uint32_t GetFactor() const noexcept { return factor; }
    // P: the kernel length raised to at least 4, then to a multiple of L.
    std::uint32_t GetPaddedLength() const noexcept { return paddedLength; }
    // G: groups of 4 coefficients per phase.
    std::uint32_t GetGroupCount() const noexcept;
    // Phase p's 4 G coefficients, each group of four in reverse order of position.
    std::span<const float> GetPhase(std::uint32_t p) const noexcept;
    // K floats: the kernel reversed and right-aligned, K the kernel length rounded up to 4.
    std::span<const float> GetReversedKernel() const noexcept { return reversedKernel; }
    std::uint32_t GetMaxBlock() const noexcept { return maxBlock; }

    // Zeroes both histories.
    void Clear() noexcept;

    // n <= GetMaxBlock() inputs to n L outputs: output[i L + p] = L sum_m h[m L + p] x[i - m],
    // reaching back into earlier blocks. Input and output must not overlap.
    void Interpolate(const float* input, float* output, std::uint32_t n) noexcept;
    // n L inputs (n <= GetMaxBlock()) to n outputs: output[i] = sum_j h[j] x[i L - j], so each
    // output is aligned with the first input of its group. In place is allowed.
    void Decimate(const float* input, float* output, std::uint32_t n) noexcept;

private:
    std::uint32_t factor = 0;
    std::vector<AlignedFloatArray> phases;
    // Per phase, coefficient m (the tap of x[i - m]) broadcast to four floats, 4 G of them.
    std::vector<AlignedFloatArray> broadcastPhases;
    // Phase after phase, upTaps coefficients each: coefficient j is the tap of x[i - (upTaps - 1 - j)].
    AlignedFloatArray phaseTaps;
    // Positions per phase up to the last one holding a tap of the kernel in some phase.
    std::uint32_t upTaps = 0;
    std::uint32_t paddedLength = 0;
    // Input samples kept between interpolation blocks: P, or 4 G when that is larger (L = 1).
    std::uint32_t upKeep = 0;
    AlignedFloatArray upHistory;        // upKeep kept samples, then the current block
    float upGainFir = 0.0f;              // L
    AlignedFloatArray reversedKernel;   // kernelLength floats
    std::uint32_t kernelLength = 0;      // K
    std::uint32_t keep = 0;              // K - 1
    AlignedFloatArray downHistory;      // keep kept samples, then the current block
    // Each group of four reversed-kernel entries twice over (2 K floats), for inner products
    // of two decimation windows in one eight-float vector.
    AlignedFloatArray pairedKernel;
    std::uint32_t maxBlock = 0;
};

// Converts one signal up or down by an integer factor R (1 to 32), block by block, keeping its
// history between blocks. Construction and set-up allocate; Clear, Upsample and Downsample do
// not. A value type: copies duplicate tables and histories, moves take them over.
class ResamplingFilter {
public:
    // Nothing loaded: Upsample and Downsample refuse.
    ResamplingFilter() noexcept = default;
    // factor is limited to 1..32 (a value below 1 is logged); kind Iir loads the built-in set
    // for the factor (silent set when there is none), kind Fir the built-in kernel (one tap of 1
    // when there is none) for at most maxBlock lower-rate samples per call; other kinds load
    // nothing. Allocates.
    ResamplingFilter(int factor, ResamplerKind kind, std::uint32_t maxBlock);
    // Kind Iir from a given set. Allocates.
    ResamplingFilter(int factor, const IirCoefficientSet& set);

    ResamplingFilter(const ResamplingFilter&) = default;
    ResamplingFilter& operator=(const ResamplingFilter&) = default;
    // Numbers are copied, every table and history taken over; the source is left empty.
    // Self-assignment changes nothing.
    ResamplingFilter(ResamplingFilter&& other) noexcept;
    ResamplingFilter& operator=(ResamplingFilter&& other) noexcept;

    // Replaces the IIR sections with the set's (states zeroed); latency from the set. False,
    // logged and nothing changed when the set holds fewer coefficients than its section count.
    // Allocates.
    bool SetupIir(const IirCoefficientSet& set);
    // Makes this a FIR filter of the kernel for factor (1 to 32); latency (T - 1) / factor.
    // False, logged and nothing changed for an empty kernel or a factor out of range. Allocates.
    bool SetFirKernel(std::span<const float> kernel, int factor, std::uint32_t maxBlock);

    std::uint32_t GetFactor() const noexcept { return factor; }
    ResamplerKind GetKind() const noexcept { return kind; }
    // Group delay as the oversampling container counts it, in lower-rate samples.
    std::int32_t GetLatency() const noexcept { return latency; }
    std::uint32_t GetSectionCount() const noexcept { return sections; }
    const PolyphaseFir& GetFir() const noexcept { return fir; }

    // Zeroes the section states and both histories.
    void Clear() noexcept;

    // n inputs to n R outputs (input and output must not overlap). False, logged and nothing
    // written when nothing is loaded for the kind or, for Fir, n exceeds the block limit.
    bool Upsample(const float* input, float* output, std::uint32_t n) noexcept;
    // n R inputs to n outputs, each the filtered first sample of its group (in place allowed).
    // Refuses as Upsample does.
    bool Downsample(const float* input, float* output, std::uint32_t n) noexcept;

private:
    struct SectionPair {
        float first = 0.0f;
        float second = 0.0f;
    };

    bool IsLoaded() const noexcept;
    bool Refuses(const char* operation, std::uint32_t n) const noexcept;
    static void RunSections(float* samples, std::uint32_t count, const float* beta, const SectionPair* alpha,
                            SectionPair* state, std::uint32_t sectionCount) noexcept;

    std::uint32_t factor = 1;
    ResamplerKind kind = ResamplerKind::Iir;
    std::int32_t latency = 0;
    float gain = 0.0f;                    // g, on the signal entering the cascade
    float upGain = 0.0f;                  // R g: zero-stuffing divides the level by R
    std::vector<float> beta;              // numerator middle coefficient per section
    std::vector<SectionPair> alpha;       // denominator (a1, a2) per section
    std::vector<SectionPair> upState;     // (s1, s2) per section
    std::vector<SectionPair> downState;
    AlignedFloatArray groupScratch;      // R filtered samples of the current decimation group
    std::uint32_t sections = 0;
    PolyphaseFir fir;
};

}  // namespace Vellmar::dsp
