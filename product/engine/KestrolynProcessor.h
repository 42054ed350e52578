#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/voices/IAftertouchAndMPEManager.h"
#include "engine/voices/IVoiceManager.h"
#include "engine/voices/NoteInfo.h"
#include "product/engine/KestrolynGraph.h"
#include "product/engine/SynthProcessor.h"

#include <array>
#include <cstdint>

namespace Vellmar::Processor {

using KestrolynSynthBase = SynthProcessor<64, 10, 1, EnvelopeCloner, EnvelopeCloner, KestrolynCoreModule,
                                          SynthArpeggiator, SynthGlider, SynthVibrato, LfoCloner, SynthModulations,
                                          SynthEffectBus>;
using KestrolynVoiceManager = engine::IVoiceManager<8, engine::VoiceInfoT<engine::NoteInfo>, 1>;

// The synthesizer of the engine library: eight voices of two envelopes, an
// oversampled oscillator and filter core, per-voice or shared LFO, glide,
// vibrato, arpeggiator, a polyphonic modulation matrix and the effect bus,
// with 2,605 parameters addressed by flat index (children first, then 122 own
// parameters). The voice manager and the aftertouch and MPE manager are bases;
// their hooks drive the voice's modules. Construction allocates (the object is
// large: create it on the heap); Init prepares everything; parameter calls,
// ApplyParameterChanges and Process run on one thread and allocate, lock and
// touch files never.
class KestrolynProcessor final : public KestrolynSynthBase,
                                 public KestrolynVoiceManager,
                                 public engine::IAftertouchAndMPEManager<8>
{
public:
    static constexpr uint32_t kVoiceCount = 8;
    static constexpr uint32_t kParameterCount = 2605;

    // Children in index-space order.
    enum Child : size_t
    {
        kFilterEnvelopes = 0,
        kAmpEnvelopes,
        kCore,
        kArpeggiator,
        kGlide,
        kVibrato,
        kLfos,
        kModulations,
        kEffectBus,
    };

    // Channel table: block buffers the modules read and write, by entry.
    struct Channel
    {
        static constexpr uint32_t kVoiceOutput = 0;       // + voice
        static constexpr uint32_t kAmpEnvelope = 8;       // + voice
        static constexpr uint32_t kFilterEnvelope = 16;   // + voice
        static constexpr uint32_t kLfoFirst = 24;         // + voice
        static constexpr uint32_t kLfoSecond = 32;        // + voice
        static constexpr uint32_t kCoreInputs = 40;
        static constexpr uint32_t kCoreInputCount = 225;
        static constexpr uint32_t kCoreOutputs = 265;
        static constexpr uint32_t kCoreOutputCount = 8;
        static constexpr uint32_t kAmpEnvelopeInputs = 273;     // 5 per voice
        static constexpr uint32_t kAmpEnvelopeOutputs = 313;    // + voice
        static constexpr uint32_t kFilterEnvelopeInputs = 321;  // 5 per voice
        static constexpr uint32_t kFilterEnvelopeOutputs = 361; // + voice
        static constexpr uint32_t kLfoInputs = 369;       // 8 voices, then the shared LFO
        static constexpr uint32_t kLfoOutputs = 378;      // 2 per voice, then the shared LFO's
        static constexpr uint32_t kSharedLfoFirst = 396;
        static constexpr uint32_t kSharedLfoSecond = 397;
        static constexpr uint32_t kGlideInput = 398;
        static constexpr uint32_t kArpeggiatorInputs = 399;  // 8 entries
        static constexpr uint32_t kVibratoOutput = 408;
        static constexpr uint32_t kVibrato = 409;
        static constexpr uint32_t kMixLeft = 410;
        static constexpr uint32_t kMixRight = 411;
        static constexpr uint32_t kEffectBusInputs = 412;  // 10 entries
        static constexpr uint32_t kPitch = 422;            // + voice; first sample only
        static constexpr uint32_t kCount = 431;
    };
    // Buffers of the pool behind the channel table.
    static constexpr uint32_t kPoolBuffers = 53;

    // Builds the whole graph. Allocates; throws what allocation throws.
    KestrolynProcessor();
    ~KestrolynProcessor() override;
    KestrolynProcessor(const KestrolynProcessor&) = delete;
    KestrolynProcessor& operator=(const KestrolynProcessor&) = delete;

    using KestrolynSynthBase::Reset;
    using KestrolynVoiceManager::Reset;

    // Children.
    EnvelopeCloner& GetFilterEnvelopes() { return GetChild<kFilterEnvelopes>(); }
    EnvelopeCloner& GetAmpEnvelopes() { return GetChild<kAmpEnvelopes>(); }
    KestrolynCoreModule& GetCore() { return GetChild<kCore>(); }
    OscillatorCloner& GetOscillators() { return GetCore().GetChild<0>(); }
    FilterCloner& GetFilters() { return GetCore().GetChild<1>(); }
    SynthArpeggiator& GetArpeggiator() { return GetChild<kArpeggiator>(); }
    SynthGlider& GetGlider() { return GetChild<kGlide>(); }
    SynthVibrato& GetVibrato() { return GetChild<kVibrato>(); }
    LfoCloner& GetLfos() { return GetChild<kLfos>(); }
    SynthModulations& GetModulations() { return GetChild<kModulations>(); }
    SynthEffectBus& GetEffectBus() { return GetChild<kEffectBus>(); }

    // Run-cycle state.
    float* GetChannel(uint32_t entry) const { return entry < Channel::kCount ? channels[entry] : nullptr; }
    const dsp::AlignedFloatArray& GetChannelPool() const { return pool; }
    float GetTuningRatio() const { return tuningRatio; }
    bool IsUnisonOn() const { return unisonOn; }
    bool IsUnisonLegato() const { return unisonLegato; }
    int32_t GetPlayMode() const { return playMode; }
    bool IsPerVoiceLfo() const { return perVoiceLfo; }
    bool IsWheelToCutoff() const { return wheelToCutoff; }
    bool IsWheelToVibrato() const { return wheelToVibrato; }
    bool IsWheelToLfoAmounts() const { return wheelToLfoAmounts; }
    const float (&GetUnisonDetune() const)[kVoiceCount] { return unisonDetune; }
    // A new note restarts the envelopes (off: a take-over plays legato).
    bool IsRetriggerMode() const { return unisonOn ? !unisonLegato : playMode != 1; }
    bool IsVoiceReleased(uint32_t voice) const { return voice < kVoiceCount && released[voice]; }
    bool AreVoiceConnectionsOn(uint32_t voice) const { return voice < kVoiceCount && connectionsOn[voice]; }
    // A voice the engine ends itself (OnKillVoice while it sounds) fades out over this long
    // before its envelopes are reset: a reset at once would cut the voice off mid-cycle, a
    // click whenever the CPU limiter, a polyphony change or a play-mode switch takes a
    // sounding voice away.
    static constexpr float kKillFadeSeconds = 0.005f;
    bool IsVoiceFadingOut(uint32_t voice) const { return voice < kVoiceCount && fadeLeft[voice] > 0; }
    // Filter clones processed in the last block, in order.
    uint32_t GetActiveFilterCloneCount() const { return activeFilterCloneCount; }
    uint32_t GetActiveFilterClone(uint32_t i) const { return activeFilterClones[i]; }

    // Synth hooks.
    void PrepareVoices(float sampleRate, uint32_t blockSize) override;
    void ResetVoices(bool full) override;
    bool ProcessVoices(const dsp::ProcessContext& context) override;
    bool ApplySynthParameterChanges(const dsp::ProcessContext& context) override;
    void ReleaseAll(bool hard) override;
    // Accepted and not stored: no parameter of this synth carries data.
    bool SetParameterData(uint32_t index, const void* data, uint64_t size) override;
    int32_t GetLatency() override;

    // Voice manager hooks.
    void OnStartVoice(uint32_t voice, engine::NoteInfo note, bool legato) override;
    bool IsVoiceIdle(uint32_t voice) override;
    void OnReleaseVoice(uint32_t voice) override;
    const engine::MtsEspClient* GetTuningClient() const override { return GetMtsClient(); }
    void OnKillVoice(uint32_t voice) override;
    void OnVoiceFinished(uint32_t voice) override;

    // Aftertouch and MPE hooks, on the modulation matrix.
    void SetPressureMode(bool global) override;
    void FindVoices(uint8_t note, uint8_t channel, ScratchList& out) override;
    void SetVoicePressure(uint32_t voice, float value) override;
    void SetGlobalPressure(float value) override;
    void SetVoiceBrightness(uint32_t voice, float value) override;

private:
    float OwnPlain(uint32_t k) { return OwnParameter(k).GetPlain(); }
    float OwnNormalized(uint32_t k) { return OwnParameter(k).GetNormalized(); }
    bool OwnChanged(uint32_t k) const { return IsOwnParameterChanged(k); }
    void SetLight(uint32_t voice, float value) { WriteEngineValue(kDispersionLedFirst + voice, value); }
    // The voice's LFO: its own clone while each voice has one, else the shared clone 0.
    dsp::KestrolynLFO& VoiceLfo(uint32_t voice) { return GetLfos().GetClone(perVoiceLfo ? voice : 0); }
    void ResetFilterLane(uint32_t voice);
    // The envelopes of the voice at rest at once, the gates closed: it reads idle.
    void ResetVoiceEnvelopes(uint32_t voice);
    // Adds the fading voice's block into the mix with its gain ramp; the envelopes are reset
    // once the ramp reaches 0.
    void MixFadingVoice(float* mix, uint32_t voice, uint32_t n);

    // A context for a child: inputs and outputs are slices of the channel table.
    dsp::ProcessContext ChildContext(const dsp::ProcessContext& context, uint32_t firstInput, uint32_t inputCount,
                                     uint32_t firstOutput, uint32_t outputCount, dsp::EventQueue* events) const;
    bool RunEnvelopesOnActiveVoices(EnvelopeCloner& cloner, const dsp::ProcessContext& context);
    void ActiveOscillatorsCallback(const dsp::ProcessContext& context);
    void ActiveFiltersCallback(const dsp::ProcessContext& context);

    void ApplyPlayAndUnison();
    void ApplyLfoRateType();

    // Channel table and the pool behind it (rebuilt by every Init).
    std::array<float*, Channel::kCount> channels{};
    dsp::AlignedFloatArray pool;
    dsp::EventQueue arpeggiatorOutput;  // the arpeggiator's notes of this block

    // Written by the parameter step.
    float tuningRatio = 1.0f;
    bool wheelToCutoff = false;
    bool wheelToVibrato = false;
    bool wheelToLfoAmounts = false;
    bool unisonOn = false;
    bool unisonLegato = true;
    int32_t playMode = 0;
    bool perVoiceLfo = true;
    float unisonDetune[kVoiceCount] = {};  // semitones

    // Kept by the voice hooks.
    std::array<bool, kVoiceCount> released{};
    std::array<bool, kVoiceCount> connectionsOn{};
    // Samples left of a voice's fade-out after a kill (0: not fading), and the fade's length
    // (set by PrepareVoices); the gain is left / length.
    std::array<uint32_t, kVoiceCount> fadeLeft{};
    uint32_t fadeLength = 1;

    std::array<uint32_t, 2> activeFilterClones{};
    uint32_t activeFilterCloneCount = 0;
    // The oscillator callback's voice list and contexts (each voice at most twice: allocated,
    // and active above a lowered polyphony); kept here so that no block clears them.
    std::array<KestrolynVCO*, 2 * kVoiceCount> oscillatorVoices{};
    std::array<dsp::ProcessContext, 2 * kVoiceCount> oscillatorContexts{};
    // Positive and fixed: a silent mix stays silent without the multiply.
    alignas(16) const std::array<float, 4> preBusGain{0.79432823472f, 0.79432823472f, 0.79432823472f, 0.79432823472f};
    alignas(16) std::array<float, 4> postBusGain{1.25892541179f, 1.25892541179f, 1.25892541179f, 1.25892541179f};
};

}  // namespace Vellmar::Processor
