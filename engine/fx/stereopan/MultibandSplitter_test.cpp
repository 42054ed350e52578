/*
 * Runs one second of sine through the splitter and compares the amplitude of single bands with the
 * value expected of a Linkwitz-Riley crossover. Split builds and runs a fresh splitter for each
 * case, and Amplitude measures one output, or the sum of low and mid, from the result. The
 * crossovers stay at 500 Hz and 5 kHz throughout; the cases vary the on/off switches, the sine
 * frequency and the one-channel mode.
 */
#include "engine/fx/stereopan/MultibandSplitter.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr size_t kLength = 48000;

// The first three values double as output pairs: 2 * band + channel gives 3 for kMid on the right,
// which is kMidRight. kLowPlusMid has no such index and is handled before the formula is reached.
enum Band
{
    kLow,
    kMid,
    kHigh,
    kLowPlusMid,
};

struct Setting
{
    bool lowOn;
    bool highOn;
};

// The right input has half the level of the left, so exchanged or mixed channels would show in the
// measurements. distinctRight also triples its frequency.
std::vector<std::vector<float>> Split(Setting setting, double frequencyHz, float stereo = 1.0f,
                                      bool distinctRight = false)
{
    MultibandSplitter splitter;
    splitter.SetParameterPlain(MultibandSplitter::kLowMidCrossover, 500.0f);
    splitter.SetParameterPlain(MultibandSplitter::kMidHighCrossover, 5000.0f);
    splitter.SetParameterPlain(MultibandSplitter::kLowOnOff, setting.lowOn ? 1.0f : 0.0f);
    splitter.SetParameterPlain(MultibandSplitter::kHighOnOff, setting.highOn ? 1.0f : 0.0f);
    splitter.SetParameterPlain(MultibandSplitter::kStereo, stereo);
    splitter.Init(kRate, kBlock);
    EffectRig rig(2, 6, kBlock);
    rig.SetSignal(0, testing::Sine(kLength, frequencyHz, kRate));
    rig.SetSignal(1, testing::Sine(kLength, distinctRight ? frequencyHz * 3.0 : frequencyHz, kRate, 0.5f));
    return rig.Run(splitter, kLength);
}

double Amplitude(const std::vector<std::vector<float>>& out, Band band, int channel = 0)
{
    if (band == kLowPlusMid)
    {
        // Adding sample by sample keeps the phases: at 500 Hz each band has amplitude 0.5, and
        // they reach 1 only when in phase.
        std::vector<float> sum(out[0].size());
        for (size_t t = 0; t < sum.size(); ++t)
            sum[t] = out[MultibandSplitter::kLowLeft + channel][t] + out[MultibandSplitter::kMidLeft + channel][t];
        return testing::SineAmplitude(sum, kLength / 2);
    }
    return testing::SineAmplitude(out[2 * band + channel], kLength / 2);
}

TEST(MultibandSplitter, BandLevels)
{
    // At a crossover each of the two cascaded Butterworth sections passes 0.7071, hence the
    // expected 0.5.
    const struct
    {
        const char* label;
        Setting setting;
        double frequencyHz;
        Band band;
        double amplitude;
    } rows[] = {
        {"both off: mid is the input", {false, false}, 1000.0, kMid, 1.0},
        {"both off: no low band", {false, false}, 1000.0, kLow, 0.0},
        {"both off: no high band", {false, false}, 1000.0, kHigh, 0.0},
        {"low crossover: low at the crossover", {true, false}, 500.0, kLow, 0.5},
        {"low crossover: mid at the crossover", {true, false}, 500.0, kMid, 0.5},
        {"low crossover: allpass sum below", {true, false}, 100.0, kLowPlusMid, 1.0},
        {"low crossover: allpass sum at", {true, false}, 500.0, kLowPlusMid, 1.0},
        {"low crossover: allpass sum above", {true, false}, 3000.0, kLowPlusMid, 1.0},
        {"low crossover: no high band", {true, false}, 8000.0, kHigh, 0.0},
        {"high crossover: no low band", {false, true}, 100.0, kLow, 0.0},
        {"high crossover: mid at the crossover", {false, true}, 5000.0, kMid, 0.5},
        {"high crossover: high at the crossover", {false, true}, 5000.0, kHigh, 0.5},
        {"both: high taken from the input", {true, true}, 5000.0, kHigh, 0.5},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const auto out = Split(row.setting, row.frequencyHz);
        // The margin is 3 % plus 0.001: 0.016 around 0.5, but only 0.001 for a silent band.
        EXPECT_NEAR(Amplitude(out, row.band, 0), row.amplitude, 0.03 * row.amplitude + 1e-3);
        EXPECT_NEAR(Amplitude(out, row.band, 1), 0.5 * row.amplitude, 0.015 * row.amplitude + 1e-3);
    }
}

TEST(MultibandSplitter, OneChannelMirrorsTheLeftOutputs)
{
    // With 1 kHz left and 3 kHz right, equal outputs have to come from copying, which is why an
    // exact comparison works.
    const auto out = Split({true, true}, 1000.0, 0.0f, true);
    EXPECT_EQ(out[MultibandSplitter::kLowRight], out[MultibandSplitter::kLowLeft]);
    EXPECT_EQ(out[MultibandSplitter::kMidRight], out[MultibandSplitter::kMidLeft]);
    EXPECT_EQ(out[MultibandSplitter::kHighRight], out[MultibandSplitter::kHighLeft]);
}

}  // namespace
}  // namespace Vellmar::dsp
