#pragma once

#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Three-band splitter: two order-4 Linkwitz-Riley crossovers (each side two
// identical second-order Butterworth sections), either of which can be off.
// With both on: low = LP1 x, mid = LP2 HP1 x, high = HP2 x (the high band is
// taken from the input). Inputs: 0 left, 1 right (absent: the left input is
// used). Outputs: low left, low right, mid left, mid right, high left, high
// right (absent ones are skipped). With "Stereo" off one channel is computed
// and its outputs are copied to the right outputs.
// Owner thread only; allocates in the constructor only.
class MultibandSplitter : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kLowMidCrossover = 0,   // Hz 30 .. 3000
        kMidHighCrossover = 1,  // Hz 300 .. 15000
        kLowOnOff = 2,
        kHighOnOff = 3,
        kStereo = 4,            // 0 one channel, 1 two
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

    // Second-order section in direct form I.
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
        float a1 = 0.0f, a2 = 0.0f;
    };
    struct History
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        float Process(const Biquad& q, float x)
        {
            const float y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    struct Crossover
    {
        Biquad lowPass;
        Biquad highPass;
    };

    explicit MultibandSplitter(std::string name = "MultibandSplitter");
    ~MultibandSplitter() override;

    // Butterworth low-pass and high-pass pair at f Hz (bilinear, pre-warped).
    static Crossover DesignCrossover(float frequencyHz, float sampleRate);

    uint32_t GetChannelCount() const { return channelCount; }
    bool IsLowCrossoverOn() const { return lowOn; }
    bool IsHighCrossoverOn() const { return highOn; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    static constexpr uint32_t kChannels = 2;
    // Per crossover: side (0 low-pass, 1 high-pass), section, channel.
    using CrossoverHistory = std::array<std::array<std::array<History, kChannels>, 2>, 2>;

    void ProcessChannel(uint32_t channel, const float* input, float* low, float* mid, float* high, uint32_t count);

    Crossover low;
    Crossover high;
    CrossoverHistory lowHistory{};
    CrossoverHistory highHistory{};
    float sampleRate = 1.0f;
    uint32_t channelCount = 2;
    bool lowOn = true;
    bool highOn = true;
};

}  // namespace Vellmar::dsp
