/*
 * Drives the unison module block by block through a test rig and compares its getters and rendered
 * audio with expected numbers. A case sets parameters, prepares the module through Start or Init,
 * runs blocks, then reads the voice gain, LFO state, cutoffs or output samples. The fixed random
 * seeds make the LFO start phases repeatable, and the delay case uses the phase it reads back to
 * predict where an echo must land. Cases that need an untouched smoother or other settings build
 * their own module and rig.
 */
#include "engine/fx/superunison/SuperUnison.h"

#include "engine/dsp/ClockSeed.h"
#include "engine/fx/pitchdelay/DelayFxRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::DelayFxRig;
using U = SuperUnison;

// Sample rate in Hz, not to be confused with U::kRate, the index of the LFO rate parameter. With
// 48 samples per block one block lasts 1 ms.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

class SuperUnisonTest : public ::testing::Test
{
protected:
    // Replaces the clock seed before Init, so that the phases drawn later are the same on each
    // run.
    SuperUnisonTest() { unison.SetRandomSeed(0xC0FFEEu); }
    // Kept out of the constructor so that a test can set parameters before the module is prepared,
    // or pass another sample rate.
    void Start(float rate = kRate) { unison.Init(rate, kBlock); }

    // Must stay declared before rig, which is built from it and so has to be destroyed first.
    U unison;
    DelayFxRig rig{unison, kBlock, U::kInputCount};
};

TEST_F(SuperUnisonTest, ConstructionValues)
{
    const struct
    {
        uint32_t index;
        float plain;
    } rows[] = {{U::kVoices, 5.0f},      {U::kDetune, 10.0f},       {U::kRate, 0.6f}, {U::kWet, 0.5f},
                {U::kHPFCutoff, 250.0f}, {U::kLPFCutoff, 20000.0f}, {U::kResetLFO, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        // Parameters 0 and 1 belong to the child, so the module's own list starts at kVoices and
        // the index is shifted by 2. The tolerance is relative: 0.0025 Hz at 250 Hz, and zero for
        // kResetLFO, which must match exactly.
        EXPECT_NEAR(unison.GetOwnParameter(row.index - U::kVoices).GetPlain(), row.plain, row.plain * 1e-5f);
    }
    EXPECT_FLOAT_EQ(unison.GetParameterNormalized(U::kMidSideMix), 0.5f);
    EXPECT_FLOAT_EQ(unison.GetParameterNormalized(U::kConfGainComp), 1.0f);
}

TEST_F(SuperUnisonTest, VoiceCountGain)
{
    // The gains follow n to the power -0.375: 2 voices give 0.7711, 4 give 0.5946 and 8 give
    // 0.4585.
    const float gains[] = {1.0f, 0.7711f, 0.6623f, 0.5946f, 0.5469f, 0.5107f, 0.4820f, 0.4585f};
    Start();
    for (int32_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // Changed after Start, so each count has to take effect in the very next block.
        unison.SetParameterPlain(U::kVoices, static_cast<float>(n));
        ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
        EXPECT_EQ(unison.GetVoiceCount(), n);
        EXPECT_NEAR(unison.GetVoiceGain(), gains[n - 1], 1e-4f);
    }
}

TEST_F(SuperUnisonTest, VoiceLfoRates)
{
    const struct
    {
        int32_t voice;
        float left;   // rate factors of the voice
        float right;
    } rows[] = {{0, 1.0f, 1.0f}, {1, 1.084f, 0.919f}, {3, 1.323f, 0.75837f}, {5, 1.5735f, 0.6352f}, {7, 1.82399f, 0.51203f}};
    unison.SetParameterPlain(U::kVoices, 8.0f);
    unison.SetParameterPlain(U::kRate, 0.8f);
    Start();
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    // Read back rather than taken as 0.8, so that rounding in the exponential mapping stays out of
    // the 1e-8 comparison.
    const float rate = unison.GetOwnParameter(U::kRate - U::kVoices).GetPlain();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.voice);
        // The increment is a phase step per block: voice 0 on the left at 0.8 Hz moves 0.8 * 48 /
        // 48000 = 0.0008 of a cycle, and the right channel is faster by 1.0404041, about 0.000832.
        EXPECT_NEAR(unison.GetLfoIncrement(0, row.voice), row.left * rate * kBlock / kRate, 1e-8f);
        EXPECT_NEAR(unison.GetLfoIncrement(1, row.voice), row.right * rate * 1.0404041f * kBlock / kRate, 1e-8f);
    }
}

TEST_F(SuperUnisonTest, RateZeroHoldsTheLfos)
{
    unison.SetParameterPlain(U::kRate, 0.0f);
    unison.SetParameterPlain(U::kVoices, 8.0f);
    Start();
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    // Captured after one block, once the zero rate has been applied; the later comparison is
    // exact, so even a tiny drift over 100 blocks fails.
    float phases[2][8];
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < 8; ++v)
            phases[c][v] = unison.GetLfoPhase(c, v);
    for (int block = 0; block < 100; ++block)
        ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < 8; ++v)
            EXPECT_EQ(unison.GetLfoPhase(c, v), phases[c][v]);
}

TEST_F(SuperUnisonTest, EveryResetDrawsNewPhases)
{
    Start();
    float before[2][8];
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < 8; ++v) {
            before[c][v] = unison.GetLfoPhase(c, v);
            EXPECT_GE(before[c][v], 0.0f);
            EXPECT_LT(before[c][v], 1.0f);
        }
    unison.Reset(true);
    int differing = 0;
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < 8; ++v)
            differing += unison.GetLfoPhase(c, v) != before[c][v] ? 1 : 0;
    // All 2 * 8 phases must differ, so a reset that redraws one channel or the active voices alone
    // would fail.
    EXPECT_EQ(differing, 16);
}

TEST_F(SuperUnisonTest, WetLawIsEqualPower)
{
    // The voices read at least one sample back, so the first output sample is
    // the dry part alone.
    const struct
    {
        float wet;
        float dryGain;
    } rows[] = {{0.0f, 1.0f}, {0.5f, 0.70710677f}, {1.0f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wet);
        // A new module per row lets the first sample show that row's gain, with no glide from the
        // previous wet value. At wet 0.5 the dry gain is the square root of 0.5.
        U mix;
        mix.SetParameterPlain(U::kWet, row.wet);
        mix.Init(kRate, kBlock);
        DelayFxRig mixRig(mix, kBlock, U::kInputCount);
        const std::vector<float> ones(kBlock, 1.0f);
        ASSERT_TRUE(mixRig.RunBlock(ones.data(), ones.data()));
        EXPECT_NEAR(mixRig.Output(0)[0], row.dryGain, 1e-6f);
        EXPECT_NEAR(mixRig.Output(1)[0], row.dryGain, 1e-6f);
    }
    // Wet 0 is the dry input exactly, throughout.
    unison.SetParameterPlain(U::kWet, 0.0f);
    // The comparison below is for equality, so at wet 0 the voices must add exactly nothing and
    // the dry gain must be exactly 1.
    Start();
    const auto sine = testing::Sine(4800, 440.0f, kRate);
    const auto out = rig.Render(sine, sine);
    for (size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_EQ(out.left[i], sine[i]) << i;
        ASSERT_EQ(out.right[i], sine[i]) << i;
    }
}

TEST_F(SuperUnisonTest, VoiceDelaysStayWithinTheDetuneDepth)
{
    const struct
    {
        float detuneMs;
        uint32_t seed;
    } rows[] = {{2.0f, 321u}, {10.0f, 77777u}, {30.0f, 0xABCDEFu}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.detuneMs);
        U voice;
        voice.SetRandomSeed(row.seed);
        // One voice, a stopped LFO and no dry part leave a single echo at a constant delay, and
        // the lowest high-pass cutoff disturbs the impulse least.
        voice.SetParameterPlain(U::kVoices, 1.0f);
        voice.SetParameterPlain(U::kRate, 0.0f);
        voice.SetParameterPlain(U::kWet, 1.0f);
        voice.SetParameterPlain(U::kDetune, row.detuneMs);
        voice.SetParameterPlain(U::kHPFCutoff, 10.0f);
        voice.Init(kRate, kBlock);
        DelayFxRig voiceRig(voice, kBlock, U::kInputCount);
        const auto impulse = testing::Impulse(4800, 0);
        const auto out = voiceRig.Render(impulse, impulse);
        // Milliseconds to samples at 48 kHz: 2, 10 and 30 ms become 96, 480 and 1440, well inside
        // the 4800 rendered samples.
        const auto depth = static_cast<size_t>(row.detuneMs * 48.0f);
        // Folds the phase into a triangle that is 0 at phase 0 and 1 at phase 0.5. A phase of 0.25
        // with a 10 ms depth gives 0.5 * 480 = 240 samples. Reading it after the render is valid
        // because rate 0 holds the phase.
        const float triangle = 2.0f * std::min(voice.GetLfoPhase(0, 0), 1.0f - voice.GetLfoPhase(0, 0));
        const size_t expected = std::max<size_t>(1, static_cast<size_t>(triangle * static_cast<float>(depth)));
        const size_t at = testing::IndexOfPeak(out.left);
        EXPECT_LE(at, depth + 3);
        EXPECT_NEAR(static_cast<double>(at), static_cast<double>(expected), 3.0);
    }
}

TEST_F(SuperUnisonTest, LowPassIsHeldBelowNyquist)
{
    Start(32000.0f);
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    // The default 20000 Hz lies above half the rate, so the limit of 0.495 * 32000 = 15840 Hz
    // applies.
    EXPECT_FLOAT_EQ(unison.GetLowPassHz(), 15840.0f);
    EXPECT_NEAR(unison.GetHighPassHz(), 250.0f, 0.01f);
}

TEST_F(SuperUnisonTest, ModulationMovesTheCutoffs)
{
    Start();
    rig.Modulate(U::kLPFInput, -1.0f);
    rig.Modulate(U::kHPFInput, 1.0f);
    // One second, or 1000 blocks, gives the cutoff smoothers time to settle. Full negative
    // modulation takes the low-pass from the top of its range to 250 Hz, full positive takes the
    // high-pass to 2000 Hz.
    const std::vector<float> zeros(48000, 0.0f);
    rig.Render(zeros, zeros);
    EXPECT_NEAR(unison.GetLowPassHz(), 250.0f, 0.1f);
    EXPECT_NEAR(unison.GetHighPassHz(), 2000.0f, 0.1f);
}

TEST_F(SuperUnisonTest, AbsentChannelsAndExtremesStayFinite)
{
    for (float normalized : {0.0f, 1.0f}) {
        SCOPED_TRACE(normalized);
        U extreme;
        // Covers the child's two parameters as well as the module's own.
        for (uint32_t k = 0; k < U::kParameterCount; ++k)
            extreme.SetParameterNormalized(k, normalized);
        extreme.Init(kRate, kBlock);
        DelayFxRig extremeRig(extreme, kBlock, U::kInputCount);
        extremeRig.DropInput(1);
        extremeRig.DropOutput(1);
        extremeRig.Modulate(U::kRateInput, 1.0f);
        extremeRig.Modulate(U::kDetuneInput, 1.0f);
        std::vector<float> noise(48000);
        // The state must not be 0, which a xorshift generator never leaves. The scale is 2 to the
        // power -32, so the noise spans -0.5 to 0.5.
        uint32_t state = 9;
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f - 0.5f;
        const auto out = extremeRig.Render(noise, {});
        EXPECT_TRUE(testing::AllFinite(out.left));
        EXPECT_LT(testing::PeakOf(out.left), 10.0f);
    }
    // A rate of 0 leaves the module unprepared, and the block must be refused rather than
    // rendered.
    Start(0.0f);
    EXPECT_FALSE(rig.RunBlock(nullptr, nullptr));
}

}  // namespace
}  // namespace Vellmar::dsp
