#pragma once

#include "engine/filter/KestrolynVCFVec.h"
#include "engine/framework/ModuleCloner.h"
#include "engine/oscillator/KestrolynVCO.h"
#include "engine/oversampling/ModuleUpsamplerContainer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::Processor {

using OscillatorCloner = dsp::ModuleCloner<KestrolynVCO, 8, 0, 12>;
using FilterCloner = dsp::ModuleCloner<KestrolynVCFVec<1>, 2, 0, 0>;

// The eight voices' sound source: eight oscillators (child 0, twice the host rate) feeding
// eight filter lanes (child 1, four times the host rate; two four-lane filters), every rate
// change done by the container's connections. At high host rates the factors drop: 2x and
// 4x below 88200 Hz, 1x and 2x from 88200 Hz, 1x and 1x from 176400 Hz.
//
// Inputs (host rate, 225): v LFO, 8 vibrato (all voices), 9 + v vibrato amount, 17 + v
// oscillator envelope, 33 + v cutoff envelope, 41 + v amplifier envelope, 49 + v cutoff LFO,
// 57 + v amplifier LFO, 65 + v key note, then modulation amounts from 73 + v to 217 + v in
// steps of 8 (25 to 32 unused). Output v: voice v.
// Parameters (74): 0 to 45 the oscillator cloner's, 46 to 73 the filter cloner's; none of
// its own. Every voice's connections start switched off.
//
// Construction, Init and Prepare allocate; Reset, the voice switches, the parameter calls and
// Process do not. One thread at a time (the synth's processing thread).
class KestrolynCore : public dsp::ModuleUpsamplerContainer<OscillatorCloner, FilterCloner>
{
    using Base = dsp::ModuleUpsamplerContainer<OscillatorCloner, FilterCloner>;

public:
    static constexpr uint32_t kVoiceCount = 8;
    static constexpr uint32_t kInputCount = 225;
    static constexpr uint32_t kOutputCount = 8;
    static constexpr uint32_t kInputConnectionsPerVoice = 28;
    // Positions in a voice's input list of the four filter control signals that are delayed
    // by the oscillator-to-filter conversion (cutoff and amplifier envelopes, cutoff and
    // amplifier LFOs).
    static constexpr uint32_t kFirstDelayedPosition = 4;
    static constexpr uint32_t kDelayedPositionCount = 4;

    explicit KestrolynCore(std::string name = {});
    ~KestrolynCore() override;

    // Voice connections -------------------------------------------------------------------

    // On: each of the voice's 30 connections has its resampler histories, delay ring and
    // linear memory cleared (the oscillator-to-filter buffer zeroed) and is enabled; the
    // filter reads the voice's oscillator again. Off: the connections are disabled and the
    // voice's filter lane and oscillator inputs become absent (the voice's output is left
    // unwritten). Voices above 7 are ignored. Allocates nothing.
    void SetVoiceActive(uint32_t voice, bool active);
    void SetVoiceConnectionsEnabled(uint32_t voice, bool on) { SetVoiceActive(voice, on); }
    bool IsVoiceActive(uint32_t voice);

    // Voice v's oscillator clone back to the start of a note (ResetState(false), reset
    // pending) and its filter lane rested (lane v mod 4 of filter clone v / 4). Voices above
    // 7 are ignored. Allocates nothing.
    void ResetVoice(uint32_t voice);
    // The filter lane only.
    void ResetFilterLane(uint32_t voice);

    // Queries ------------------------------------------------------------------------------

    OscillatorCloner& GetOscillators() { return GetChild<0>(); }
    FilterCloner& GetFilters() { return GetChild<1>(); }
    KestrolynVCO& GetOscillator(uint32_t voice) { return GetChild<0>().GetClone(voice); }

    // Indices (into the container's connection lists) of voice v's connections.
    uint32_t GetVoiceInputConnection(uint32_t voice, uint32_t position) const
    {
        return voiceInputConnections[voice * kInputConnectionsPerVoice + position];
    }
    uint32_t GetVoiceInternalConnection(uint32_t voice) const { return voiceInternalConnection[voice]; }
    uint32_t GetVoiceOutputConnection(uint32_t voice) const { return voiceOutputConnection[voice]; }

    // Delay from the host-rate inputs to the outputs in host-rate samples, since the last
    // Init: the output decimation plus voice 0's oscillator-to-filter conversion (36 below
    // 88200 Hz, 48 up to 176400 Hz, 0 above).
    float GetLatency();

    // Module ---------------------------------------------------------------------------------

    // Latency compensation: delays each voice's four filter control signals by the voice's
    // oscillator-to-filter latency (filter-rate samples, truncated). Called by Init.
    // Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;

private:
    std::vector<uint32_t> voiceInputConnections;          // 28 per voice, voice after voice
    std::array<uint32_t, kVoiceCount> voiceInternalConnection{};
    std::array<uint32_t, kVoiceCount> voiceOutputConnection{};
};

}  // namespace Vellmar::Processor
