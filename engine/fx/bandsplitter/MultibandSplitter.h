#pragma once

#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Three-band splitter with two order-4 Linkwitz-Riley crossovers (each side two identical
// Butterworth sections): low = LP1 x, mid = LP2 HP1 x, high = HP2 x, the high band taken
// from the input. Either crossover can be off: the low crossover off passes the input to
// the mid band, the high crossover off leaves the mid band unfiltered above; an off band
// is silent. Inputs 0 and 1: left and right. Outputs: low left, low right, mid left, mid
// right, high left, high right. With "Stereo" 0 the left channel is split and its three
// bands are copied to the right outputs. A null output is not written; a null input reads
// as silence. Owner thread only; allocates nothing after construction.
class MultibandSplitter : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kLowMidCrossover = 0,   // Hz, 30 to 3000
        kMidHighCrossover = 1,  // Hz, 300 to 15000
        kLowOn = 2,             // stepped 0/1
        kHighOn = 3,            // stepped 0/1
        kStereo = 4,            // stepped 0/1: 0 one channel, 1 two
        kParameterCount = 5,
    };
    enum Output : uint32_t
    {
        kLowLeft = 0,
        kLowRight = 1,
        kMidLeft = 2,
        kMidRight = 3,
        kHighLeft = 4,
        kHighRight = 5,
        kOutputCount = 6,
    };

    // Used by Prepare for a sample rate that is not positive.
    static constexpr float kFallbackRate = 44100.0f;

    explicit MultibandSplitter(std::string name = "MultibandSplitter");
    ~MultibandSplitter() override;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Zeroes every filter history.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    uint32_t GetChannelCount() const { return channelCount; }
    bool IsLowCrossoverOn() const { return crossovers[0].on; }
    bool IsHighCrossoverOn() const { return crossovers[1].on; }

private:
    struct Coefficients
    {
        float b0 = 0.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
    };
    // Direct form I history of one second-order section on one channel.
    struct History
    {
        float x1 = 0.0f;
        float x2 = 0.0f;
        float y1 = 0.0f;
        float y2 = 0.0f;
    };
    struct Crossover
    {
        bool on = true;
        Coefficients lowPass;
        Coefficients highPass;
        // [channel][section]
        History lowHistory[2][2];
        History highHistory[2][2];

        void Clear();
        void Design(float frequencyHz, float sampleRate);
    };

    static float Section(const Coefficients& k, History& h, float x)
    {
        const float y = k.b0 * x + k.b1 * h.x1 + k.b2 * h.x2 - k.a1 * h.y1 - k.a2 * h.y2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    void ProcessChannel(const ProcessContext& context, uint32_t channel, uint32_t count);

    float sampleRate = 1.0f;
    uint32_t channelCount = 2;
    std::array<Crossover, 2> crossovers;  // low/mid, mid/high
};

}  // namespace Vellmar::dsp
