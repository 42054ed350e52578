#pragma once

#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleParam.h"
#include "engine/framework/UnitModule.h"
#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::engine {

// Portamento of VoiceCount voices: each voice's pitch (MIDI note numbers,
// fractional while gliding) moves once per control block from where the last
// note was toward the new note. Smoother is a slope-limited smoother
// (dsp::SmootherSRL): its step is the most the pitch moves in one block.
//
// Parameters: 0 "On" (above 0.5 glides), 1 "Time" (plain: seconds), 2 "Speed"
// (plain exactly 1: constant rate, 12 semitones per "Time"; exactly 0:
// every glide takes "Time"; between: the law last set stays), 3 "Quantize"
// (above 0.5 the reported pitch moves in whole semitones), 4
// "Continuous_Tuning" (stepped; above 0.5 the owner retunes targets every
// block), 5 "StartFromLastTarget" (stepped; above 0.5 a note starts from the
// last note's target). Input 0 modulates "Time" (normalized offset, first
// sample). No outputs. Audio thread only; nothing allocates after
// construction.
template <uint32_t VoiceCount, typename Smoother>
class Glider : public dsp::UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kOn = 0,
        kTime = 1,
        kSpeed = 2,
        kQuantize = 3,
        kContinuousTuning = 4,
        kStartFromLastTarget = 5,
    };
    static constexpr uint32_t kVoiceCount = VoiceCount;
    static constexpr float kNoPitch = -1.0f;
    static constexpr float kMinimumTimeSeconds = 1e-12f;
    static constexpr float kConstantRateRange = 12.0f;  // semitones per "Time"

    explicit Glider(std::string name = "Glider") : dsp::UnitModule(std::move(name), 1, 0, MakeParameters())
    {
        lastPitch.fill(kNoPitch);
        notes.fill(0);
        channels.fill(0);
        SetParameterNormalized(kContinuousTuning, 1.0f);
        SetParameterNormalized(kStartFromLastTarget, 0.0f);
    }
    ~Glider() override = default;

    // Owner: the voice start. Starts voice's glide from where the last note
    // is (or was heading, with "StartFromLastTarget") toward note, retuned
    // by the tuning client when one is given. The first note after a reset
    // does not glide. Voices beyond VoiceCount are ignored. Tuning is the
    // synth's MtsEspClient (or a stand-in with its GetRetuningSemitones).
    template <typename Tuning>
    void StartNote(uint32_t voice, float note, const Tuning* tuning, uint8_t channel)
    {
        if (voice >= VoiceCount)
            return;
        const uint8_t noteNumber = StoreNote(voice, note, channel);
        float pitch = note;
        if (tuning != nullptr)
            pitch += tuning->GetRetuningSemitones(noteNumber, channel);
        BeginGlide(voice, ClampPitch(pitch));
    }
    // Without a tuning client.
    void StartNote(uint32_t voice, float note, std::nullptr_t, uint8_t channel)
    {
        if (voice >= VoiceCount)
            return;
        StoreNote(voice, note, channel);
        BeginGlide(voice, ClampPitch(note));
    }

    // Owner: once per block while continuous tuning is on, for each active
    // voice: the target becomes the voice's stored note plus the client's
    // retuning for it, held to 0..127.
    template <typename Tuning>
    void RetuneVoice(uint32_t voice, const Tuning& tuning)
    {
        if (voice >= VoiceCount)
            return;
        SetVoiceTarget(voice, static_cast<float>(notes[voice]) +
                                  tuning.GetRetuningSemitones(notes[voice], channels[voice]));
    }
    // The voice's glide target, held to 0..127; the current pitch stays.
    void SetVoiceTarget(uint32_t voice, float pitch)
    {
        if (voice < VoiceCount)
            smoothers[voice].SetTarget(ClampPitch(pitch));
    }

    // The voice's pitch for this block: -1 beyond VoiceCount; the target when
    // "On" is off; the current pitch, or with "Quantize" that pitch rounded
    // toward where the glide came from (down while rising, else up).
    float GetPitch(uint32_t voice)
    {
        if (voice >= VoiceCount)
            return kNoPitch;
        const Smoother& smoother = smoothers[voice];
        if (!(GetParameter(kOn).GetNormalized() > 0.5f))
            return smoother.GetTarget();
        const float current = smoother.GetCurrent();
        if (!(GetParameter(kQuantize).GetNormalized() > 0.5f))
            return current;
        return smoother.GetTarget() > current ? std::floor(current) : std::ceil(current);
    }

    bool IsContinuousTuning() const { return continuousTuning; }
    // Note number and MIDI channel of the voice's last note.
    uint8_t GetVoiceNote(uint32_t voice) const { return voice < VoiceCount ? notes[voice] : 0; }
    uint8_t GetVoiceChannel(uint32_t voice) const { return voice < VoiceCount ? channels[voice] : 0; }
    // The pitch the next note on the voice starts from; -1 after a reset.
    float GetLastPitch(uint32_t voice) const { return voice < VoiceCount ? lastPitch[voice] : kNoPitch; }
    const Smoother& GetSmoother(uint32_t voice) const { return smoothers[voice]; }

    void Prepare(float sampleRate, uint32_t blockSize) override
    {
        for (Smoother& smoother : smoothers) {
            smoother.SetSampleRate(sampleRate);
            smoother.SetStepsPerCall(blockSize);
            smoother.UpdateCoefficients();
        }
    }
    // Forgets where the notes were: the next note starts at its own pitch.
    void ResetState(bool) override
    {
        lastPitch.fill(kNoPitch);
        hasLastVoice = false;
        lastVoice = 0;
    }
    bool ApplyParameterChanges(const dsp::ProcessContext&) override
    {
        if (IsParameterChanged(kSpeed) && GetParameter(kSpeed).GetPlain() == 1.0f) {
            for (Smoother& smoother : smoothers) {
                smoother.SetRange(kConstantRateRange);
                smoother.UpdateCoefficients();
            }
        }
        if (IsParameterChanged(kContinuousTuning))
            continuousTuning = GetParameter(kContinuousTuning).GetNormalized() > 0.5f;
        return true;
    }
    // Advances every glide by one block (nothing while "On" is off); the last
    // started voice's pitch becomes every voice's starting point.
    bool Process(const dsp::ProcessContext& context) override
    {
        if (!(GetParameter(kOn).GetNormalized() > 0.5f))
            return true;
        // The glide time is mapped only in a block where some glide moves.
        float seconds = -1.0f;
        for (uint32_t v = 0; v < VoiceCount; ++v) {
            Smoother& smoother = smoothers[v];
            if (smoother.GetTarget() != smoother.GetCurrent()) {
                if (seconds < 0.0f) {
                    dsp::ModuleParam& time = GetParameter(kTime);
                    seconds = std::max(time.NormalizedToPlain(time.GetModulatedNormalized(context, 0)),
                                       kMinimumTimeSeconds);
                }
                smoother.SetTime(seconds);
                smoother.UpdateCoefficients();
                smoother.Next();
            }
            if (hasLastVoice && lastVoice == v)
                lastPitch.fill(GetPitch(v));
        }
        return true;
    }

private:
    static std::vector<dsp::ModuleParam> MakeParameters()
    {
        std::vector<dsp::ModuleParam> parameters;
        parameters.reserve(6);
        parameters.emplace_back("On");
        parameters.emplace_back("Time");
        parameters.emplace_back("Speed");
        parameters.emplace_back("Quantize");
        parameters.emplace_back("Continuous_Tuning", 2.0f, 0.0f, 1.0f);
        parameters.emplace_back("StartFromLastTarget", 2.0f, 0.0f, 1.0f);
        return parameters;
    }
    static float ClampPitch(float pitch) { return std::clamp(pitch, 0.0f, 127.0f); }

    uint8_t StoreNote(uint32_t voice, float note, uint8_t channel)
    {
        notes[voice] = static_cast<uint8_t>(dsp::ToIndex(note, 0, 127));
        channels[voice] = channel;
        return notes[voice];
    }

    void BeginGlide(uint32_t voice, float pitch)
    {
        if (lastPitch[voice] == kNoPitch)
            lastPitch.fill(pitch);
        const bool fromLastTarget = GetParameter(kStartFromLastTarget).GetNormalized() > 0.5f && hasLastVoice;
        const float start = fromLastTarget ? smoothers[lastVoice].GetTarget() : lastPitch[voice];
        Smoother& smoother = smoothers[voice];
        smoother.SetValue(start);
        lastVoice = voice;
        hasLastVoice = true;

        smoother.SetTarget(pitch);
        smoother.SetTime(std::max(GetParameter(kTime).GetPlain(), kMinimumTimeSeconds));
        smoother.UpdateCoefficients();
        if (GetParameter(kSpeed).GetPlain() == 0.0f) {
            smoother.SetRange(std::fabs(pitch - smoother.GetCurrent()));
            smoother.UpdateCoefficients();
        }
    }

    std::array<float, VoiceCount> lastPitch{};  // semitones; -1: none since the reset
    std::array<Smoother, VoiceCount> smoothers;
    std::array<uint8_t, VoiceCount> notes{};
    std::array<uint8_t, VoiceCount> channels{};
    bool continuousTuning = true;
    uint32_t lastVoice = 0;  // valid while hasLastVoice
    bool hasLastVoice = false;
};

// The synth's glide.
using SynthGlider = Glider<8, dsp::SmootherSRL>;

}  // namespace Vellmar::engine
