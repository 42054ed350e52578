/*
 * Carries blocks of samples across connections whose two ends run at different oversampling
 * factors, with an optional whole-sample delay. Prepare sizes the buffers and builds the resampler
 * for a factor; the free functions then convert or delay one block per call. The resampler, the
 * last linear value and the delay ring with its index live in the connection and carry history
 * from block to block. Prepare sets the delay to 0, so SetDelay has to come after it.
 * HoldAndDelayConnection does hold and delay in one pass, or returns false before changing
 * anything, so separate conversion and DelayConnection calls can still follow.
 */
#include "engine/oversampling/UpsamplerConnection.h"

#include "engine/dsp/SimdClones.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

namespace Vellmar::dsp::upsampler {
namespace {

// Buffer of header + samples floats (new floats 0), connected marker 0.
void SizeBuffer(AlignedFloatArray& buffer, std::size_t samples) {
    buffer.resize(kBufferHeaderFloats + samples, 0.0f);
    // The marker is the float directly before the first sample. It is written separately because
    // resize leaves floats that already exist as they were.
    buffer[kBufferHeaderFloats - 1] = 0.0f;
}

// RebuildResampler can return without touching the resampler, so one built for another factor may
// still be in place; comparing factors keeps it from running at the wrong ratio. Factor 1 never
// fits, so a Filter connection between equal rates becomes a Hold, which then is a plain copy.
bool ResamplerFits(const Connection& connection, std::uint32_t factor) {
    return factor > 1 && connection.resampler.GetFactor() == factor &&
           (connection.kind == ResamplerKind::Iir || connection.kind == ResamplerKind::Fir);
}

// The connection's mode; a filter whose resampler does not fit the factor holds instead.
ConnectionMode EffectiveMode(const Connection& connection, std::uint32_t factor) {
    if (connection.mode == ConnectionMode::Filter && !ResamplerFits(connection, factor)) {
        return ConnectionMode::Hold;
    }
    return connection.mode;
}

}  // namespace

namespace connection_kernels {

// Exchanges count ring slots with the block: output takes the ring's floats, the ring the
// input's. Input and output may be the same buffer; neither overlaps the ring.
KESTROLYN_SIMD_CLONES
void SwapWithRing(const float* input, float* output, float* ring, std::uint32_t count) noexcept {
    // The ring is entered at an arbitrary index, so the type asks for float alignment only;
    // may_alias permits access to float arrays through it.
    typedef float Lanes8 __attribute__((vector_size(32), aligned(4), may_alias));
    std::uint32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        // Both sides are loaded before either is stored; otherwise an in-place call would put the
        // delayed samples back into the ring.
        const Lanes8 x = *reinterpret_cast<const Lanes8*>(input + k);
        const Lanes8 delayed = *reinterpret_cast<const Lanes8*>(ring + k);
        *reinterpret_cast<Lanes8*>(output + k) = delayed;
        *reinterpret_cast<Lanes8*>(ring + k) = x;
    }
    for (; k < count; ++k) {
        const float x = input[k];
        output[k] = ring[k];
        ring[k] = x;
    }
}

// Each of the n source samples written factor times. Eight samples at a time for factors 2
// and 4 (one eight-float permutation per eight outputs where the processor has AVX2).
KESTROLYN_SIMD_CLONES
void HoldSamples(const float* source, float* destination, std::uint32_t n, std::uint32_t factor) noexcept {
    typedef float Lanes8 __attribute__((vector_size(32)));
    typedef float UnalignedLanes8 __attribute__((vector_size(32), aligned(4), may_alias));
    typedef std::int32_t Indices8 __attribute__((vector_size(32)));
    // All loops share i, each taking over where the last stopped: 15 samples at factor 2 go as 8,
    // then 4, then 3 one by one.
    std::uint32_t i = 0;
    if (factor == 2) {
        const Indices8 low = {0, 0, 1, 1, 2, 2, 3, 3};
        const Indices8 high = {4, 4, 5, 5, 6, 6, 7, 7};
        for (; i + 8 <= n; i += 8) {
            const Lanes8 x = *reinterpret_cast<const UnalignedLanes8*>(source + i);
            float* group = destination + 2 * std::size_t{i};
            *reinterpret_cast<UnalignedLanes8*>(group) = __builtin_shuffle(x, low);
            *reinterpret_cast<UnalignedLanes8*>(group + 8) = __builtin_shuffle(x, high);
        }
        for (; i + 4 <= n; i += 4) {
            const __m128 x = _mm_loadu_ps(source + i);
            // For x = a b c d, unpacklo gives a a b b and unpackhi gives c c d d.
            _mm_storeu_ps(destination + 2 * std::size_t{i}, _mm_unpacklo_ps(x, x));
            _mm_storeu_ps(destination + 2 * std::size_t{i} + 4, _mm_unpackhi_ps(x, x));
        }
    } else if (factor == 4) {
        // Row q repeats samples 2q and 2q + 1 four times each, so the four rows in order fill the
        // 32 outputs of eight samples.
        const Indices8 quarters[4] = {{0, 0, 0, 0, 1, 1, 1, 1},
                                      {2, 2, 2, 2, 3, 3, 3, 3},
                                      {4, 4, 4, 4, 5, 5, 5, 5},
                                      {6, 6, 6, 6, 7, 7, 7, 7}};
        for (; i + 8 <= n; i += 8) {
            const Lanes8 x = *reinterpret_cast<const UnalignedLanes8*>(source + i);
            float* group = destination + 4 * std::size_t{i};
#pragma GCC unroll 4
            for (std::uint32_t q = 0; q < 4; ++q) {
                *reinterpret_cast<UnalignedLanes8*>(group + 8 * q) = __builtin_shuffle(x, quarters[q]);
            }
        }
        for (; i + 4 <= n; i += 4) {
            const __m128 x = _mm_loadu_ps(source + i);
            float* group = destination + 4 * std::size_t{i};
            // Each immediate repeats one 2-bit lane index four times: 0x55 is 01 01 01 01, which
            // copies lane 1 to all four outputs.
            _mm_storeu_ps(group, _mm_shuffle_ps(x, x, 0x00));
            _mm_storeu_ps(group + 4, _mm_shuffle_ps(x, x, 0x55));
            _mm_storeu_ps(group + 8, _mm_shuffle_ps(x, x, 0xaa));
            _mm_storeu_ps(group + 12, _mm_shuffle_ps(x, x, 0xff));
        }
    }
    // Finishes the remainder for factors 2 and 4 and does the whole job for other factors.
    for (; i < n; ++i) {
        std::fill_n(destination + std::size_t{i} * factor, factor, source[i]);
    }
}

}  // namespace connection_kernels

Connection::Connection(ConnectionMode modeIn, int forwardsMarkIn)
    : mode(modeIn), forwardsMark(forwardsMarkIn != 0 ? 1 : 0) {}

void Connection::ResetState() noexcept {
    resampler.Clear();
    lastValue = 0.0f;
    ClearDelay(0.0f);
}

// Replaces the ring and drops its history. A negative value stays in delay but gives an empty
// ring, for which DelayConnection outputs zeros. Prefill is switched off here, so it must be
// requested after this call.
void Connection::SetDelay(std::int32_t samples) {
    delay = samples;
    delayRing.assign(static_cast<std::size_t>(std::max(samples, 0)), 0.0f);
    delayIndex = 0;
    prefillOnFirstBlock = false;
}

// With every slot equal, the read position makes no difference, so the index can restart at 0.
void Connection::ClearDelay(float fill) noexcept {
    std::fill(delayRing.begin(), delayRing.end(), fill);
    delayIndex = 0;
}

// The early return leaves the existing resampler in place; EffectiveMode checks its factor before
// use. An override for this exact factor wins over the built-in design.
void Connection::RebuildResampler(std::uint32_t factor, std::uint32_t maxBlock, const ResamplerOverrides& overrides) {
    if (factor <= 1 || mode != ConnectionMode::Filter ||
        (kind != ResamplerKind::Iir && kind != ResamplerKind::Fir)) {
        return;
    }
    const int ratio = static_cast<int>(factor);
    if (kind == ResamplerKind::Iir) {
        const auto found = overrides.iir.find(factor);
        resampler = found != overrides.iir.end() ? ResamplingFilter(ratio, found->second)
                                                 : ResamplingFilter(ratio, ResamplerKind::Iir, maxBlock);
        return;
    }
    const auto found = overrides.fir.find(factor);
    if (found != overrides.fir.end()) {
        // The kernel is tried on a local filter, so a rejected one leaves the member alone and
        // control falls through to the default FIR design.
        ResamplingFilter built;
        if (built.SetFirKernel(found->second, ratio, maxBlock)) {
            resampler = std::move(built);
            return;
        }
    }
    resampler = ResamplingFilter(ratio, ResamplerKind::Fir, maxBlock);
}

InputConnection::InputConnection(std::uint32_t sourceIn, std::uint32_t destChildIn, std::uint32_t destInputIn,
                                 ConnectionMode modeIn, int forwardsMarkIn)
    : Connection(modeIn, forwardsMarkIn), source(sourceIn), destChild(destChildIn), destInput(destInputIn) {}

void InputConnection::Prepare(std::uint32_t factorIn, std::uint32_t blockSize, const ResamplerOverrides& overrides) {
    delay = 0;
    factor = factorIn;
    SizeBuffer(buffer, std::size_t{factor} * blockSize);
    RebuildResampler(factor, factor * blockSize, overrides);
    // Sharing recorded before this call is dropped and has to be established again afterwards.
    sameAs = kNotShared;
}

OutputConnection::OutputConnection(std::uint32_t sourceChildIn, std::uint32_t sourceOutputIn, std::uint32_t outputIn,
                                   ConnectionMode modeIn)
    : Connection(modeIn, 0), output(outputIn), sourceChild(sourceChildIn), sourceOutput(sourceOutputIn) {}

void OutputConnection::Prepare(std::uint32_t factor, std::uint32_t blockSize, const ResamplerOverrides& overrides) {
    delay = 0;
    RebuildResampler(factor, factor * blockSize, overrides);
    sameAs = kNotShared;
}

InternalConnection::InternalConnection(std::uint32_t sourceChildIn, std::uint32_t sourceOutputIn,
                                       std::uint32_t destChildIn, std::uint32_t destInputIn, ConnectionMode modeIn)
    : Connection(modeIn, 0),
      sourceChild(sourceChildIn),
      sourceOutput(sourceOutputIn),
      destChild(destChildIn),
      destInput(destInputIn) {}

// Clears the samples but skips the header, so the connected marker survives a reset. The size
// check covers a buffer that Prepare has not sized yet.
void InternalConnection::ResetState() noexcept {
    Connection::ResetState();
    if (buffer.size() > kBufferHeaderFloats) {
        std::fill(buffer.begin() + kBufferHeaderFloats, buffer.end(), 0.0f);
    }
}

void InternalConnection::Prepare(std::uint32_t sourceFactorIn, std::uint32_t destFactorIn, std::uint32_t blockSize,
                                 const ResamplerOverrides& overrides) {
    delay = 0;
    sourceFactor = sourceFactorIn;
    destFactor = destFactorIn;
    const std::uint32_t lower = std::min(sourceFactor, destFactor);
    // Factors 2 and 8 in either direction give ratio 4; equal factors give 1, for which no
    // resampler is built. The inner max avoids dividing by zero.
    const std::uint32_t ratio = std::max(sourceFactor, destFactor) / std::max(lower, 1u);
    // The buffer holds samples at the destination's rate, after conversion.
    SizeBuffer(buffer, std::size_t{destFactor} * blockSize);
    // Each call converts lower x block samples at the lower rate; the ratio alone is too few
    // when the lower factor exceeds it.
    RebuildResampler(ratio, std::max(ratio, lower) * blockSize, overrides);
    sameAs = kNotShared;
}

// Here n counts low-rate samples: destination receives n * factor floats, except in Value mode,
// which writes just the first.
void UpsampleConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                        Connection& connection) noexcept {
    switch (EffectiveMode(connection, factor)) {
        case ConnectionMode::Value:
            if (n > 0) {
                destination[0] = source[0];
            }
            return;
        case ConnectionMode::Filter:
            connection.resampler.Upsample(source, destination, n);
            return;
        case ConnectionMode::Hold:
            connection_kernels::HoldSamples(source, destination, n, factor);
            return;
        case ConnectionMode::Linear: {
            const float step = 1.0f / static_cast<float>(factor);
            // Each group ramps from the previous source sample towards the current one, reaching
            // it at the start of the next group. With factor 4, previous 0 and source 1 the group
            // is 0, 0.25, 0.5, 0.75. Keeping the last sample in lastValue continues the ramp
            // across blocks.
            float previous = connection.lastValue;
            for (std::uint32_t i = 0; i < n; ++i) {
                float* group = destination + std::size_t{i} * factor;
                for (std::uint32_t j = 0; j < factor; ++j) {
                    const float t = static_cast<float>(j) * step;
                    group[j] = (1.0f - t) * previous + t * source[i];
                }
                previous = source[i];
            }
            connection.lastValue = previous;
            return;
        }
    }
}

// Here n counts output samples, so Filter, Hold and Linear consume n * factor source samples.
void DownsampleConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                          Connection& connection) noexcept {
    switch (EffectiveMode(connection, factor)) {
        case ConnectionMode::Value:
            if (n > 0) {
                destination[0] = source[0];
            }
            return;
        case ConnectionMode::Filter:
            connection.resampler.Downsample(source, destination, n);
            return;
        case ConnectionMode::Hold:
        case ConnectionMode::Linear:
            for (std::uint32_t i = 0; i < n; ++i) {
                // Keeps the first sample of each group; factor 4 picks source 0, 4, 8 and so on.
                destination[i] = source[std::size_t{i} * factor];
            }
            return;
    }
}

bool HoldAndDelayConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                            Connection& connection, bool resetPending) noexcept {
    const auto length = static_cast<std::uint32_t>(connection.delayRing.size());
    const std::uint32_t count = n * factor;
    // The block must be at least as long as the ring, so that every slot is replaced, and both
    // length and index must be multiples of factor, so that no held group is split at the ring's
    // end. As length is above 0, passing also means n is above 0 and source[0] exists. The mode is
    // tested directly, so a Filter that falls back to holding is declined.
    if (connection.mode != ConnectionMode::Hold || connection.delay == 0 || factor == 0 || length == 0 ||
        count < length || length % factor != 0 || connection.delayIndex % factor != 0) {
        return false;
    }
    // Must precede the read of delayIndex below, because ClearDelay sets it to 0.
    if (resetPending && connection.prefillOnFirstBlock) {
        connection.ClearDelay(source[0]);
    }
    // The held block is H[t] = source[t / factor]; the first length outputs are the ring from
    // delayIndex on, the rest H[0 .. count - length), and the ring keeps the last length
    // samples of H in the slots the sample-by-sample exchange would leave them in.
    float* ring = connection.delayRing.data();
    const std::uint32_t index = connection.delayIndex;
    // The old ring contents go out before the ring is refilled. Take factor 2, source a b c d,
    // length 4 and index 2: the output is ring slots 2, 3, 0, 1, then a a b b. Next is (2 + 8) % 4
    // = 2 and firstKept is 2, so c c lands in slots 2 and 3 and d d in slots 0 and 1, leaving the
    // oldest sample at the index.
    std::copy(ring + index, ring + length, destination);
    std::copy(ring, ring + index, destination + (length - index));
    connection_kernels::HoldSamples(source, destination + length, (count - length) / factor, factor);
    const std::uint32_t next = (index + count) % length;
    const std::uint32_t firstKept = (count - length) / factor;  // source index of H[count - length]
    connection_kernels::HoldSamples(source + firstKept, ring + next, (length - next) / factor, factor);
    connection_kernels::HoldSamples(source + firstKept + (length - next) / factor, ring, next / factor, factor);
    connection.delayIndex = next;
    return true;
}

// Returns false for a zero delay without writing output, so the caller has to use the input
// itself.
bool DelayConnection(const float* input, float* output, std::uint32_t count, Connection& connection,
                     bool resetPending) noexcept {
    if (connection.delay == 0) {
        return false;
    }
    // Filling the ring with the first input makes the delayed start repeat that value instead of
    // zeros.
    if (resetPending && connection.prefillOnFirstBlock && count > 0) {
        connection.ClearDelay(input[0]);
    }
    const auto length = static_cast<std::uint32_t>(connection.delayRing.size());
    if (length == 0) {
        std::fill_n(output, count, 0.0f);
        return true;
    }
    float* ring = connection.delayRing.data();
    std::uint32_t index = connection.delayIndex;
    // The ring holds exactly the last delay inputs, so the slot read is the one written next;
    // runs up to the ring's end go at once (input and output may be the same buffer).
    for (std::uint32_t i = 0; i < count;) {
        // With length 5, index 3 and count 9 the runs are 2, 5 and 2, and the index ends at 2.
        const std::uint32_t run = std::min(count - i, length - index);
        connection_kernels::SwapWithRing(input + i, output + i, ring + index, run);
        i += run;
        index += run;
        // Wrapping at once keeps index below length, so each run is at least 1 and the loop always
        // advances.
        if (index == length) {
            index = 0;
        }
    }
    connection.delayIndex = index;
    return true;
}

}  // namespace Vellmar::dsp::upsampler
