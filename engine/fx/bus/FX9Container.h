#pragma once

#include "engine/fx/slot/FXVariant.h"

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/fx/bus/OrderableBus.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::Processor {

// The synth's effect section: four effect slots "FX1" to "FX4", run as one serial chain
// (FX1, FX2, FX3, FX4) or as two parallel buses (FX1 then FX2, FX3 then FX4) with a volume
// each. An input gain is applied before the slots and taken back after them; "FX_Enable"
// off passes the input unchanged (and switching it off resets the slots). In the serial
// chain a slot working as a send (a reverb, delay, tape echo or octaver delay with
// "RoutingMode" 1) passes the dry signal on down the chain, and the sends' wet outputs
// are added once after the last slot.
//
// Parameters: 0-531 FX1, 532-1063 FX2, 1064-1595 FX3, 1596-2127 FX4, then the five own
// below. Inputs (10): 0, 1 audio; 2 + k modulation channel A of slot k, 6 + k its channel
// B, wired to the active effect's modulation inputs. Outputs: 0, 1. The engine uses
// FX9Container<1, 0>; the arguments choose nothing else. Owner thread only (the audio
// thread); allocates in the constructor and Prepare only.
template <int Major, int Minor>
class FX9Container : public OrderableBus<FXVariant, FXVariant, FXVariant, FXVariant>
{
    using Bus = OrderableBus<FXVariant, FXVariant, FXVariant, FXVariant>;

public:
    static constexpr uint32_t kSlotParameterCount = FXVariant::kParameterCount;  // 532
    enum Parameter : uint32_t
    {
        kRouting = 4 * kSlotParameterCount,  // 2128: stepped 0..1, 1 parallel buses
        kEnable = kRouting + 1,              // stepped 0..1
        kInGainCompensated = kRouting + 2,   // dB -40..40, linear
        kBus1Volume = kRouting + 3,          // dB -80..24, exponential
        kBus2Volume = kRouting + 4,
        kParameterCount = kRouting + 5,      // 2133
    };
    static constexpr uint32_t kInputCount = 10;
    static constexpr double kBusVolumeSeconds = 0.005;

    explicit FX9Container(std::string name = {});
    ~FX9Container() override;
    FX9Container(const FX9Container&) = delete;
    FX9Container& operator=(const FX9Container&) = delete;

    FXVariant& GetSlot(uint32_t k) { return *slots[k]; }
    // Slot k's 108-entry input list as last wired by Process.
    const std::array<float*, FXVariant::kInputCount>& GetSlotInputs(uint32_t k) const { return slotInputs[k]; }
    int32_t GetRouting() const { return routing; }
    float GetInputGain() const { return inputGain; }
    const dsp::SmootherLPF& GetBusVolume(uint32_t bus) const { return bus == 0 ? bus1Volume : bus2Volume; }

    // Bus buffers and volume smoothers, then the chain's pairs. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Both bus volumes jump to their values (0.5 x volume / input gain).
    void ResetState(bool full) override;
    // Own parameters only; the slots apply theirs when they run. "FX_Enable" switched off
    // resets the slots. Always true.
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // False, with nothing written, without both outputs; else true. Runs with
    // flush-to-zero and denormals-are-zero (the caller's mode comes back after);
    // a NaN or infinite output sample is written as 0.
    bool Process(const dsp::ProcessContext& context) override;
    // Output blocks in which a non-finite sample was silenced, since construction.
    uint32_t GetNonFiniteBlockCount() const { return nonFiniteBlocks; }
    // One slot of the serial chain: a send runs into the temporary pair, passes its input
    // on and adds its output to the send sum.
    void ProcessSlot(const dsp::ProcessContext& context, uint32_t k, const Pair& input, const Pair& output) override;

private:
    static constexpr uint32_t Own(uint32_t index) { return index - kRouting; }
    bool IsEnabled() { return GetOwnParameter(Own(kEnable)).GetNormalized() >= 0.5f; }
    // 10^(dB / 20) of a bus volume, times 0.5 / input gain.
    float BusTarget(uint32_t parameter);
    void WireModulation(const dsp::ProcessContext& context, uint32_t k);
    bool RunSlot(const dsp::ProcessContext& context, uint32_t k, const Pair& output);
    bool ProcessBuses(const dsp::ProcessContext& context);

    std::array<FXVariant*, 4> slots{};
    std::array<std::array<float*, FXVariant::kInputCount>, 4> slotInputs{};

    dsp::AlignedFloatArray busStorage;
    Pair temporary{};   // T
    Pair sendReturn{};  // S
    Pair gained{};      // G: the input times the input gain
    float* bus1Ramp = nullptr;
    float* bus2Ramp = nullptr;

    float inputGain = 0.0f;  // 0 until the first parameter application
    float inverseInputGain = 0.0f;
    int32_t routing = 0;
    dsp::SmootherLPF bus1Volume{kBusVolumeSeconds};
    dsp::SmootherLPF bus2Volume{kBusVolumeSeconds};
    bool firstSlot = false;
    bool sendInChain = false;
    uint32_t nonFiniteBlocks = 0;
};

extern template class FX9Container<1, 0>;

}  // namespace Vellmar::Processor
