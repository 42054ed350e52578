#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/dsp/AlignedArray.h"
#include "engine/oversampling/ResamplingFilter.h"
#include "engine/tables/ResamplerIirSets.h"

namespace Vellmar::dsp {

template <typename Child0, typename Child1>
class ModuleUpsamplerContainer;

// How a connection changes the rate of its signal.
enum class ConnectionMode : int {
    Value = 1,   // only the first sample of each block is carried
    Filter = 2,  // resampling filter
    Hold = 3,    // each sample repeated on the way up, every factor-th taken on the way down
    Linear = 4,  // linear interpolation from the previous sample up, every factor-th down
};

namespace upsampler {

// Factor -> filter used instead of the built-in tables by the connections of one container.
struct ResamplerOverrides {
    std::map<std::uint32_t, IirCoefficientSet> iir;
    std::map<std::uint32_t, std::vector<float>> fir;
};

inline constexpr std::int32_t kNotShared = -1;
// Floats in front of a connection buffer's payload; the last is the connected marker.
inline constexpr std::uint32_t kBufferHeaderFloats = 4;

// Common part of the oversampling container's connections. Prepare (of the kinds below) and
// the delay set-up allocate; ResetState and the conversions do not. Processing thread only.
struct Connection {
    Connection(ConnectionMode modeIn, int forwardsMarkIn);
    Connection(const Connection&) = default;
    Connection(Connection&&) noexcept = default;
    Connection& operator=(const Connection&) = default;
    Connection& operator=(Connection&&) noexcept = default;
    virtual ~Connection() = default;

    // Clears the resampler's histories and the linear memory; the delay line restarts empty
    // with fill value 0.
    virtual void ResetState() noexcept;

    // Replaces the delay (samples at the destination rate) with a ring of that many zeros.
    // Allocates.
    void SetDelay(std::int32_t samples);
    // Every ring slot set to fill, the ring restarted at its first slot.
    void ClearDelay(float fill) noexcept;

    ResamplingFilter resampler{2, ResamplerKind::Iir, 0};  // rebuilt by Prepare in Filter mode
    float lastValue = 0.0f;                                // Linear mode: previous input sample
    ResamplerKind kind = ResamplerKind::Fir;
    ConnectionMode mode;
    int forwardsMark;                                      // 1: copy the source's connected marker
    std::int32_t delay = 0;                                // 0: none
    AlignedFloatArray delayRing;                           // the last delay inputs, oldest at delayIndex
    std::uint32_t delayIndex = 0;
    bool prefillOnFirstBlock = false;                      // restart the ring filled with sample 0

    // Off: the destination gets no signal. Switched through the container, which keeps its
    // routing table in step.
    bool IsEnabled() const noexcept { return enabled; }

protected:
    // A new filter of the kind for factor (override table first) when the mode is Filter, the
    // factor above 1 and the kind Iir or Fir; otherwise the filter stays as it is.
    void RebuildResampler(std::uint32_t factor, std::uint32_t maxBlock, const ResamplerOverrides& overrides);

private:
    template <typename, typename>
    friend class dsp::ModuleUpsamplerContainer;
    bool enabled = true;
};

// Container input -> child input.
struct InputConnection : Connection {
    InputConnection(std::uint32_t sourceIn, std::uint32_t destChildIn, std::uint32_t destInputIn,
                    ConnectionMode modeIn, int forwardsMarkIn);

    // factorIn: the destination child's effective factor. Delay 0, buffer of factor x block
    // samples behind its header (marker 0), sharing cleared. Allocates.
    void Prepare(std::uint32_t factorIn, std::uint32_t blockSize, const ResamplerOverrides& overrides);
    float* GetPayload() noexcept { return buffer.empty() ? nullptr : buffer.data() + kBufferHeaderFloats; }

    std::uint32_t factor = 1;
    std::uint32_t source;     // container input index
    std::uint32_t destChild;
    std::uint32_t destInput;
    AlignedFloatArray buffer;
    std::int32_t sameAs = kNotShared;  // earlier input connection whose result this one reuses
};

// Child output -> container output; writes straight into the container's output buffer.
struct OutputConnection : Connection {
    OutputConnection(std::uint32_t sourceChildIn, std::uint32_t sourceOutputIn, std::uint32_t outputIn,
                     ConnectionMode modeIn);

    // factor: the source child's effective factor. Allocates.
    void Prepare(std::uint32_t factor, std::uint32_t blockSize, const ResamplerOverrides& overrides);

    std::uint32_t output;  // container output index
    std::uint32_t sourceChild;
    std::uint32_t sourceOutput;
    std::int32_t sameAs = kNotShared;
};

// Output of one child -> input of the other.
struct InternalConnection : Connection {
    InternalConnection(std::uint32_t sourceChildIn, std::uint32_t sourceOutputIn, std::uint32_t destChildIn,
                       std::uint32_t destInputIn, ConnectionMode modeIn);

    // Also zeroes the payload.
    void ResetState() noexcept override;
    // Factors of both children; buffer of destination factor x block samples. Allocates.
    void Prepare(std::uint32_t sourceFactorIn, std::uint32_t destFactorIn, std::uint32_t blockSize,
                 const ResamplerOverrides& overrides);
    float* GetPayload() noexcept { return buffer.empty() ? nullptr : buffer.data() + kBufferHeaderFloats; }

    std::uint32_t sourceFactor = 1;
    std::uint32_t destFactor = 1;
    std::uint32_t sourceChild;
    std::uint32_t sourceOutput;
    std::uint32_t destChild;
    std::uint32_t destInput;
    AlignedFloatArray buffer;
    std::int32_t sameAs = kNotShared;  // earlier connection of the same list
};

// n source samples -> factor x n destination samples by the connection's mode. Filter mode
// with a resampler not built for factor (factor 1 included) holds instead. Allocates nothing.
void UpsampleConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                        Connection& connection) noexcept;
// factor x n source samples -> n destination samples by the connection's mode, the same way.
void DownsampleConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                          Connection& connection) noexcept;
// Hold-mode conversion and delay in one pass, with the results of UpsampleConnection followed
// by DelayConnection on the destination: for a Hold connection with a delay, whose ring length
// and position are multiples of factor and at most factor x n. False, writing nothing, for any
// other connection. Allocates nothing.
bool HoldAndDelayConnection(const float* source, float* destination, std::uint32_t n, std::uint32_t factor,
                            Connection& connection, bool resetPending) noexcept;
// Delays count samples by the connection's delay (input and output may be the same buffer);
// false, writing nothing, when the delay is 0. With resetPending and the prefill flag the
// ring restarts filled with input[0]. Allocates nothing.
bool DelayConnection(const float* input, float* output, std::uint32_t count, Connection& connection,
                     bool resetPending) noexcept;

}  // namespace upsampler
}  // namespace Vellmar::dsp
