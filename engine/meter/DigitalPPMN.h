#pragma once

#include "engine/framework/UnitModule.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// Peak programme meter over N channels (1 to 4). Inputs are the channels to
// measure; there are no outputs. Each channel's held level jumps up to a
// louder sample at once and otherwise falls by 20 dB in 1.7 s; after every
// block parameter "Level<c>" (c from 1) holds the level clamped to 0..1 as its
// newer normalized value, without touching the changed flags. Owner thread
// only; nothing allocates after construction.
template <uint32_t N>
class DigitalPPMN : public UnitModule
{
    static_assert(N >= 1 && N <= 4, "one lane per channel, four lanes");

public:
    // ln(10) / 1.7: the release rate in nepers per second for 20 dB in 1.7 s.
    static constexpr float kReleaseRate = 1.3544618f;

    explicit DigitalPPMN(std::string name = "DigitalPPM") : UnitModule(std::move(name), N, 0, MakeLevelNames()) {}

    // Per-sample release coefficient k and decay factor d = exp(-k); 0 until
    // prepared.
    float GetReleaseCoefficient() const { return releaseCoefficient[0]; }
    float GetDecayFactor() const { return decayFactor[0]; }
    // Internal level of a channel, not clamped.
    float GetHeldLevel(uint32_t channel) const { return channel < N ? held[channel] : 0.0f; }

    // k = 1.3544618 / sampleRate; the block size is not used.
    void Prepare(float sampleRate, uint32_t) override
    {
        const float k = kReleaseRate / sampleRate;
        releaseCoefficient.fill(k);
        decayFactor.fill(std::exp(-k));
    }
    void ResetState(bool) override { held.fill(0.0f); }
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }

    // Measures context.sampleCount frames of the context's inputs. A channel
    // the context does not provide (beyond inputCount, or a null pointer)
    // counts as silence. Always true.
    bool Process(const ProcessContext& context) override
    {
        const float k = releaseCoefficient[0];
        const float d = decayFactor[0];
        for (uint32_t c = 0; c < N; ++c)
        {
            const float* input = c < context.inputCount && context.inputs != nullptr ? context.inputs[c] : nullptr;
            float level = held[c];
            for (uint32_t i = 0; i < context.sampleCount; ++i)
            {
                // The input stays in the release term: the level decays towards
                // x * k / (1 - d), a hair above x.
                const float x = input != nullptr ? std::fabs(input[i]) : 0.0f;
                level = level < x ? x : x * k + level * d;
            }
            held[c] = level;
        }
        for (uint32_t c = 0; c < N; ++c)
            GetParameter(c).SetNormalized(std::fmin(std::fmax(held[c], 0.0f), 1.0f));
        return true;
    }

private:
    static std::vector<std::string> MakeLevelNames()
    {
        std::vector<std::string> names;
        for (uint32_t c = 1; c <= N; ++c)
            names.push_back("Level" + std::to_string(c));
        return names;
    }

    // One lane per channel; k and d are equal in all lanes, held levels of
    // lanes beyond N stay 0.
    std::array<float, 4> releaseCoefficient{};
    std::array<float, 4> decayFactor{};
    std::array<float, 4> held{};
};

extern template class DigitalPPMN<2>;

}  // namespace Vellmar::dsp
