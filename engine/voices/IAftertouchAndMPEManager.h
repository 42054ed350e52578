#pragma once

#include "engine/dsp/Smoother.h"
#include "engine/voices/VoiceList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace Vellmar::engine {

// Values a voice start takes from the synth's parameters (plain values).
struct MpeStartValues
{
    float globalBend = 0.0f;        // VST3_PitchBend x BendRange, semitones
    float channelBend = 0.0f;       // MPE_PitchRange x MPE_PitchBend_<c>, semitones
    float globalPressure = 0.0f;    // VST3_AfterTouch
    float channelPressure = 0.0f;   // MPE_Aftertouch_<c>
    float globalBrightness = 0.0f;  // MPE_GlobalBrightness
    float channelBrightness = 0.0f; // MPE_Brightness_<c>
};

// Turns the expression inputs into per-voice values: pitch offsets (global
// bend plus, with MPE, the bend of the voice's channel), key pressure and
// brightness. Pressure and brightness reach the modulation matrix through the
// hooks; the run cycle reads the pitch offsets. With MPE on, all 16 MIDI
// channels are member channels. Most values glide to a new target in 40 ms.
// Audio thread only; nothing allocates after construction.
template <uint32_t VoiceCount>
class IAftertouchAndMPEManager
{
    static_assert(VoiceCount >= 1 && VoiceCount <= 16);

public:
    static constexpr uint32_t kChannelCount = 16;
    static constexpr uint32_t kChannelListCapacity = 32;
    static constexpr float kGlideSeconds = 0.04f;

    using ChannelList = VoiceList<kChannelListCapacity>;
    using ScratchList = VoiceList<VoiceCount>;

    // A smoother that serves one channel (MPE on) or one voice (MPE off) and
    // knows whether that channel or voice is live.
    class IndexedSmoother : public dsp::SmootherSRL
    {
    public:
        IndexedSmoother()
            : SmootherSRL(kGlideSeconds, 1.0f)
        {
        }
        // Live: the channel's list is not empty (MPE on), the voice is live (MPE off).
        bool IsLive() const { return owner->IsMpeEnabled() ? !owner->GetChannelVoices(index).IsEmpty() : owner->IsVoiceLive(index); }

        uint8_t index = 0;
        const IAftertouchAndMPEManager* owner = nullptr;
    };

    IAftertouchAndMPEManager();
    virtual ~IAftertouchAndMPEManager() = default;
    IAftertouchAndMPEManager(const IAftertouchAndMPEManager&) = delete;
    IAftertouchAndMPEManager& operator=(const IAftertouchAndMPEManager&) = delete;

    // Hooks implemented by the synth on its modulation matrix.
    // Pressure reaches the matrix as one global value (true) or per voice.
    virtual void SetPressureMode(bool global) = 0;
    // Appends every active voice that plays this note on this channel.
    virtual void FindVoices(uint8_t note, uint8_t channel, ScratchList& out) = 0;
    // Writes the voice's pressure, then the pressure of GetPressureWinnerVoice
    // as the global one.
    virtual void SetVoicePressure(uint32_t voice, float value) = 0;
    virtual void SetGlobalPressure(float value) = 0;
    virtual void SetVoiceBrightness(uint32_t voice, float value) = 0;

    // Sample rate and the samples between two UpdateBlock calls (the synth's Prepare).
    void PrepareSmoothers(float sampleRate, uint32_t samplesPerBlock);

    // From the voice-start hook: joins the voice to the channel's list (a
    // legato start first takes it out of another channel's list) and sets its
    // start values. MPE on: true when the voice was added to the list; MPE off: false.
    bool RegisterVoice(uint8_t channel, uint32_t voice, bool legato, const MpeStartValues& start);
    // From the voice-finished hook: the voice is no longer live and, with MPE
    // on, leaves whichever channel list holds it. A mono return moves a whole
    // unison group to the held key's channel while only the group's first voice
    // records that note, so the voice's own note channel is not a safe guide.
    void UnregisterVoice(uint32_t voice);
    // Once per block after the voice manager's Update and the key pressure events.
    void UpdateBlock(std::span<const uint8_t> activeVoices);
    // The channel's pressure jumps to value.
    void SetChannelPressure(uint8_t channel, float value);
    // Global pressure and brightness 0, bend at its target; with MPE on the
    // channels' values 0; offsets 0; lists emptied; no voice live.
    void ResetMpeState();

    // Reactions to the synth's parameters (plain values), in the order the
    // parameter step applies them.
    void OnPitchBendChanged(float pitchBend, float bendRange);
    void OnMpeEnabledChanged(float value);
    void OnAftertouchChanged(float value);
    // These four act only while MPE is on.
    void OnGlobalBrightnessChanged(float value);
    void OnChannelPitchBendChanged(uint8_t channel, float value, float pitchRange);
    void OnChannelAftertouchChanged(uint8_t channel, float value);
    void OnChannelBrightnessChanged(uint8_t channel, float value);
    // A polyphonic key pressure message (0xAn); ignored while MPE is on.
    void HandlePolyPressure(uint8_t status, uint8_t note, uint8_t value);

    // Queries.
    // Semitones added to the voice's note.
    float GetPitchOffset(uint32_t voice) const { return pitchOffsets[voice]; }
    // The voice whose pressure stands for all: the winning pressure smoother
    // (live before not live, then the larger value, then the lower index); MPE
    // on: the first voice of its channel (0 when none), MPE off: its voice.
    uint32_t GetPressureWinnerVoice() const;
    bool IsMpeEnabled() const { return mpeEnabled; }
    bool IsGlobalPressureMode() const { return globalPressureMode; }
    bool IsVoiceLive(uint32_t voice) const { return voice < VoiceCount && voiceLive[voice]; }
    const ChannelList& GetChannelVoices(uint32_t channel) const { return channelVoices[channel]; }
    float GetGlobalBrightness() const { return globalBrightness; }
    const IndexedSmoother& GetPressureSmoother(uint32_t index) const { return pressure[index]; }
    const IndexedSmoother& GetBrightnessSmoother(uint32_t channel) const { return brightness[channel]; }
    const dsp::SmootherSRL& GetGlobalPressureSmoother() const { return globalPressure; }
    const dsp::SmootherSRL& GetGlobalBendSmoother() const { return globalBend; }
    const dsp::SmootherSRL& GetChannelBendSmoother(uint32_t channel) const { return channelBend[channel]; }

private:
    static float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
    // Target at constant time: reaches it in 40 ms whatever the distance.
    static void GlideTo(dsp::SmootherSRL& smoother, float target);
    // One step; true when the value changed.
    static bool Step(dsp::SmootherSRL& smoother);
    template <typename Fn>
    void ForEachSmoother(Fn fn);

    ChannelList channelVoices[kChannelCount];
    bool mpeEnabled = false;
    bool voiceLive[VoiceCount] = {};
    dsp::SmootherSRL globalPressure{kGlideSeconds, 1.0f};
    IndexedSmoother pressure[kChannelCount];
    bool globalPressureMode = true;
    float globalBrightness = 0.0f;
    IndexedSmoother brightness[kChannelCount];
    dsp::SmootherSRL globalBend{kGlideSeconds, 1.0f};
    dsp::SmootherSRL channelBend[kChannelCount];
    float pitchOffsets[kChannelCount] = {};
    ScratchList scratch;
};

template <uint32_t N>
IAftertouchAndMPEManager<N>::IAftertouchAndMPEManager()
{
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        pressure[i].index = static_cast<uint8_t>(i);
        pressure[i].owner = this;
        brightness[i].index = static_cast<uint8_t>(i);
        brightness[i].owner = this;
        channelBend[i].SetTime(kGlideSeconds);
        channelBend[i].SetRange(1.0f);
    }
}

template <uint32_t N>
template <typename Fn>
void IAftertouchAndMPEManager<N>::ForEachSmoother(Fn fn)
{
    fn(globalPressure);
    fn(globalBend);
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        fn(pressure[i]);
        fn(brightness[i]);
        fn(channelBend[i]);
    }
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::PrepareSmoothers(float sampleRate, uint32_t samplesPerBlock)
{
    ForEachSmoother([&](dsp::SmootherSRL& smoother) {
        smoother.SetSampleRate(sampleRate);
        smoother.SetStepsPerCall(samplesPerBlock);
        smoother.UpdateCoefficients();
    });
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::GlideTo(dsp::SmootherSRL& smoother, float target)
{
    smoother.SetTarget(target);
    smoother.SetRange(std::abs(target - smoother.GetCurrent()));
    smoother.UpdateCoefficients();
}

template <uint32_t N>
bool IAftertouchAndMPEManager<N>::Step(dsp::SmootherSRL& smoother)
{
    const float before = smoother.GetCurrent();
    return smoother.Next() != before;
}

template <uint32_t N>
bool IAftertouchAndMPEManager<N>::RegisterVoice(uint8_t channel, uint32_t voice, bool legato, const MpeStartValues& start)
{
    if (channel >= kChannelCount || voice >= N)
        return false;
    const uint8_t v = static_cast<uint8_t>(voice);
    if (legato) {
        for (uint32_t c = 0; c < kChannelCount; ++c) {
            if (c != channel && channelVoices[c].Remove(v))
                break;
        }
    }
    bool added = false;
    ChannelList& list = channelVoices[channel];
    if (!list.Contains(v))
        added = list.Append(v);
    voiceLive[voice] = true;
    if (!mpeEnabled) {
        pressure[voice].Reset(0.0f);
        SetVoicePressure(voice, 0.0f);
        if (globalPressureMode)
            SetGlobalPressure(globalPressure.GetTarget());
        return false;
    }
    channelBend[channel].Reset(start.channelBend);
    globalBend.Reset(start.globalBend);
    brightness[channel].Reset(start.channelBrightness);
    globalBrightness = start.globalBrightness;
    for (const uint8_t u : list) {
        pitchOffsets[u] = start.channelBend + start.globalBend;
        SetVoiceBrightness(u, Clamp01(start.channelBrightness + globalBrightness));
    }
    pressure[channel].Reset(start.channelPressure);
    for (const uint8_t u : list)
        SetVoicePressure(u, Clamp01(start.channelPressure + globalPressure.GetCurrent()));
    return added;
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::UnregisterVoice(uint32_t voice)
{
    if (voice >= N)
        return;
    voiceLive[voice] = false;
    if (!mpeEnabled)
        return;
    for (ChannelList& list : channelVoices)
        list.Remove(static_cast<uint8_t>(voice));
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::UpdateBlock(std::span<const uint8_t> activeVoices)
{
    if (!mpeEnabled && !globalPressureMode) {
        for (const uint8_t v : activeVoices) {
            if (v < N && Step(pressure[v]))
                SetVoicePressure(v, pressure[v].GetCurrent());
        }
    }
    const bool globalPressureChanged = Step(globalPressure);
    if (globalPressureChanged && !mpeEnabled && globalPressureMode)
        SetGlobalPressure(globalPressure.GetCurrent());
    const bool globalBendChanged = Step(globalBend);
    if (!mpeEnabled) {
        for (const uint8_t v : activeVoices) {
            if (v < N)
                pitchOffsets[v] = globalBend.GetCurrent();
        }
        return;
    }
    for (uint32_t c = 0; c < kChannelCount; ++c) {
        const ChannelList& list = channelVoices[c];
        if (Step(pressure[c]) || globalPressureChanged) {
            for (const uint8_t u : list)
                SetVoicePressure(u, Clamp01(pressure[c].GetCurrent() + globalPressure.GetCurrent()));
        }
        if (Step(brightness[c])) {
            for (const uint8_t u : list)
                SetVoiceBrightness(u, Clamp01(brightness[c].GetCurrent() + globalBrightness));
        }
        if (Step(channelBend[c]) || globalBendChanged) {
            for (const uint8_t u : list)
                pitchOffsets[u] = channelBend[c].GetCurrent() + globalBend.GetCurrent();
        }
    }
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::SetChannelPressure(uint8_t channel, float value)
{
    if (channel >= kChannelCount)
        return;
    pressure[channel].Reset(value);
    for (const uint8_t u : channelVoices[channel])
        SetVoicePressure(u, Clamp01(value + globalPressure.GetCurrent()));
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::ResetMpeState()
{
    globalPressure.Reset(0.0f);
    globalBend.Reset(globalBend.GetTarget());
    globalBrightness = 0.0f;
    if (mpeEnabled) {
        for (uint32_t c = 0; c < kChannelCount; ++c) {
            pressure[c].Reset(0.0f);
            brightness[c].Reset(0.0f);
            channelBend[c].Reset(0.0f);
        }
    }
    std::fill(pitchOffsets, pitchOffsets + kChannelCount, 0.0f);
    for (ChannelList& list : channelVoices)
        list.Clear();
    std::fill(voiceLive, voiceLive + N, false);
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnPitchBendChanged(float pitchBend, float bendRange)
{
    GlideTo(globalBend, pitchBend * bendRange);
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnMpeEnabledChanged(float value)
{
    const bool on = value > 0.5f;
    if (on != mpeEnabled)
        ResetMpeState();
    mpeEnabled = on;
    if (on) {
        globalPressureMode = false;
        SetPressureMode(false);
    }
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnAftertouchChanged(float value)
{
    GlideTo(globalPressure, value);
    if (!mpeEnabled) {
        globalPressureMode = true;
        SetPressureMode(true);
    }
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnGlobalBrightnessChanged(float value)
{
    if (!mpeEnabled)
        return;
    globalBrightness = value;
    for (uint32_t c = 0; c < kChannelCount; ++c) {
        for (const uint8_t u : channelVoices[c])
            SetVoiceBrightness(u, Clamp01(value + brightness[c].GetCurrent()));
    }
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnChannelPitchBendChanged(uint8_t channel, float value, float pitchRange)
{
    if (mpeEnabled && channel < kChannelCount)
        GlideTo(channelBend[channel], pitchRange * value);
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnChannelAftertouchChanged(uint8_t channel, float value)
{
    if (mpeEnabled)
        SetChannelPressure(channel, value);
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::OnChannelBrightnessChanged(uint8_t channel, float value)
{
    if (mpeEnabled && channel < kChannelCount)
        GlideTo(brightness[channel], value);
}

template <uint32_t N>
void IAftertouchAndMPEManager<N>::HandlePolyPressure(uint8_t status, uint8_t note, uint8_t value)
{
    if (mpeEnabled || (status & 0xF0) != 0xA0)
        return;
    globalPressureMode = false;
    SetPressureMode(false);
    scratch.Clear();
    FindVoices(note, static_cast<uint8_t>(status & 0x0F), scratch);
    const float target = static_cast<float>(std::min<uint8_t>(value, 127)) / 127.0f;
    for (const uint8_t v : scratch) {
        if (v < N)
            GlideTo(pressure[v], target);
    }
}

template <uint32_t N>
uint32_t IAftertouchAndMPEManager<N>::GetPressureWinnerVoice() const
{
    const uint32_t count = mpeEnabled ? kChannelCount : N;
    uint32_t winner = 0;
    bool winnerLive = pressure[0].IsLive();
    for (uint32_t i = 1; i < count; ++i) {
        const bool live = pressure[i].IsLive();
        if ((live && !winnerLive) ||
            (live == winnerLive && pressure[i].GetCurrent() > pressure[winner].GetCurrent())) {
            winner = i;
            winnerLive = live;
        }
    }
    if (!mpeEnabled)
        return winner;
    const ChannelList& list = channelVoices[winner];
    return list.IsEmpty() ? 0 : list[0];
}

}  // namespace Vellmar::engine
