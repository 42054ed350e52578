/*
 * Feeds impulses, constants and sines through a chorus and compares the output or the internal
 * targets with values worked out by hand. Most cases build a fresh chorus, set parameters, call
 * Init and then render through the fixture's rig. Setting parameters before Init makes them hold
 * from the first sample, while setting them afterwards exercises the glides. Because the chorus
 * keeps its state between Run calls, several tests use an early run only to bring it into a known
 * condition.
 */
#include "engine/fx/chorus/Chorus.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

// At this rate 1 ms is 48 samples, so a block lasts 1 ms and the 5 ms delay is 240 samples. The
// length of 2048 leaves room for the last voice tap at 722.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr size_t kLength = 2048;

// A stereo chorus at 48 kHz with no sweep and no feedback, tone filters off:
// each voice is a plain delay of "Delay" plus its 5 ms offset.
class ChorusTest : public ::testing::Test
{
protected:
    ChorusTest() : chorus(std::make_unique<Chorus>()) {}

    // With the depth at 0 the LFO value is multiplied away, so taps stay at fixed samples.
    // Feedback stays at the constructor's 0 unless the test sets it.
    void Still(float delayMs = 5.0f)
    {
        chorus->SetParameterPlain(Chorus::kDelay, delayMs);
        chorus->SetParameterPlain(Chorus::kDepth, 0.0f);
        chorus->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    }
    std::vector<std::vector<float>> Run(std::vector<float> left, std::vector<float> right, size_t length = kLength)
    {
        rig.SetSignal(0, std::move(left));
        rig.SetSignal(1, std::move(right));
        return rig.Run(*chorus, length);
    }

    std::unique_ptr<Chorus> chorus;
    EffectRig rig{5, 2, kBlock};
};

TEST_F(ChorusTest, VoicesAreEqualPowerDelayTaps)
{
    const float dry = 0.70710677f;  // cos(pi / 4) at "DryWet" 0.5
    const struct
    {
        float voices;
        float dryWet;
        float dryGain;
        // Voice v sits at 240 + 241 v samples, giving 240, 481 and 722.
        std::vector<size_t> taps;  // 5 ms, then the 241-sample voice offsets
        // For an equal mix the taps are about 0.707, 0.5 and 0.408 for one, two and three voices,
        // while the dry gain stays the same throughout.
        float tapGain;
    } rows[] = {
        {1.0f, 0.5f, dry, {240}, dry},
        {2.0f, 0.5f, dry, {240, 481}, dry / std::sqrt(2.0f)},
        {3.0f, 0.5f, dry, {240, 481, 722}, dry / std::sqrt(3.0f)},
        {3.0f, 1.0f, 0.0f, {240, 481, 722}, 1.0f / std::sqrt(3.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.voices << " voices, mix " << row.dryWet);
        chorus = std::make_unique<Chorus>();
        Still();
        chorus->SetParameterPlain(Chorus::kVoices, row.voices);
        chorus->SetParameterPlain(Chorus::kDryWet, row.dryWet);
        chorus->Init(kRate, kBlock);
        const auto out = Run(testing::Impulse(kLength), testing::Constant(kLength, 0.0f));
        for (size_t t = 0; t < kLength; ++t)
        {
            float expected = t == 0 ? row.dryGain : 0.0f;
            for (size_t tap : row.taps)
                if (t == tap)
                    expected = row.tapGain;
            // The tolerance is needed because 5 ms comes out slightly above 240 samples in single
            // precision, and the interpolation spreads a trace of the impulse to neighbouring
            // samples. The silent right channel shows that nothing crosses over from the left.
            ASSERT_NEAR(out[0][t], expected, 1e-4f) << "sample " << t;
            ASSERT_NEAR(out[1][t], 0.0f, 1e-6f) << "sample " << t;
        }
    }
}

TEST_F(ChorusTest, VoiceOffsetsAreFiveMillisecondsRoundedUp)
{
    // ceil(sr x 0.001 x 5) in single precision: 0.001f lies just above 0.001.
    const struct
    {
        float rate;
        int32_t spacing;
    } rows[] = {{44100.0f, 221}, {48000.0f, 241}, {96000.0f, 481}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rate);
        // The same chorus is initialised again for each rate, so the offsets must be recomputed
        // and not kept from the previous row.
        chorus->Init(row.rate, kBlock);
        EXPECT_EQ(chorus->GetVoiceOffsetSamples(0), 0);
        EXPECT_EQ(chorus->GetVoiceOffsetSamples(1), row.spacing);
        EXPECT_EQ(chorus->GetVoiceOffsetSamples(2), 2 * row.spacing);
    }
}

TEST_F(ChorusTest, DelayAndDepthAreClampedInSamples)
{
    const struct
    {
        float delayMs;
        float depthMs;
        bool delayOnly;  // depth left as it was (2.2 ms)
        double delaySamples;
        double depthSamples;
    } rows[] = {
        {0.6f, 10.0f, false, 26.46, 24.46},  // depth at most delay - 2 samples
        {0.6f, 2.2f, true, 26.46, 24.46},    // a new delay re-clamps the old depth
        {5.0f, 2.2f, false, 220.5, 97.02},
        {20.0f, 10.0f, false, 882.0, 441.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.delayMs << " ms, " << row.depthMs << " ms");
        // The two passes reach the targets by different routes: parameters present at Init, and
        // changes to a chorus that is already running.
        for (bool beforeInit : {true, false})
        {
            SCOPED_TRACE(beforeInit ? "set before Init" : "set while running");
            chorus = std::make_unique<Chorus>();
            if (!beforeInit)
            {
                chorus->Init(44100.0f, kBlock);
                // One block uses up the initial parameter changes, so in the delay-only row the
                // delay is the only change left to apply.
                Run({}, {}, kBlock);
            }
            chorus->SetParameterPlain(Chorus::kDelay, row.delayMs);
            if (!row.delayOnly)
                chorus->SetParameterPlain(Chorus::kDepth, row.depthMs);
            if (beforeInit)
                chorus->Init(44100.0f, kBlock);
            Run({}, {}, kBlock);
            EXPECT_NEAR(chorus->GetDelayTargetSamples(), row.delaySamples, 1e-3);
            EXPECT_NEAR(chorus->GetDepthTargetSamples(), row.depthSamples, 1e-3);
        }
    }
}

// At 0.1 Hz a cycle takes 10 seconds, so after half a second LFO 0 stands at 0.05 of a cycle. The
// single block after the change moves the phases by just 0.0001, well within the tolerance of
// 0.001, so an LFO that had not restarted would be noticed.
TEST_F(ChorusTest, RaisingVoicesSpreadsAndRestartsTheLfoPhases)
{
    chorus->SetParameterPlain(Chorus::kFreq, 0.1f);
    chorus->Init(kRate, kBlock);
    Run({}, {}, 24000);  // half a second: LFO 0 is well past its start
    chorus->SetParameterPlain(Chorus::kVoices, 3.0f);
    Run({}, {}, kBlock);
    ASSERT_EQ(chorus->GetVoiceCount(), 3u);
    const float starts[] = {0.0f, 120.0f, 240.0f};
    for (uint32_t v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(v);
        const LFO& lfo = chorus->GetLfo(v);
        EXPECT_FLOAT_EQ(lfo.GetParameter(IGenerator::kPhaseInit).PeekPlain(), starts[v]);
        EXPECT_NEAR(lfo.GetParameter(LFO::kCurrentPhaseFeedback).PeekPlain(), starts[v] / 360.0f, 1e-3f);
    }
}

TEST_F(ChorusTest, ShapeSelectsTheLfoWaveform)
{
    const struct
    {
        float shape;
        float waveform;
    } rows[] = {{0.0f, LFO::kSine}, {1.0f, LFO::kTriangle}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.shape);
        chorus = std::make_unique<Chorus>();
        chorus->SetParameterPlain(Chorus::kLFOShape, row.shape);
        chorus->Init(kRate, kBlock);
        Run({}, {}, kBlock);
        // All three LFOs are checked although one voice is in use, since the waveform must already
        // be right when voices are added.
        for (uint32_t v = 0; v < Chorus::kMaxVoices; ++v)
            EXPECT_EQ(chorus->GetLfo(v).GetParameter(LFO::kWaveform).PeekPlain(), row.waveform);
    }
}

TEST_F(ChorusTest, MonoModeAndMissingRightInput)
{
    const float dry = 0.70710677f;
    const struct
    {
        const char* label;
        float stereoMode;
        bool rightPresent;
        // In mono the sum is halved: (1 + 0.5) / 2 = 0.75. Without a right input the left one is
        // used at full level, not halved.
        float expectedFirst;  // dry part of an impulse of 1 left, 0.5 right
    } rows[] = {
        {"mono sums the inputs", 0.0f, true, dry * 0.75f},
        {"mono, no right input", 0.0f, false, dry},
        {"stereo, no right input", 1.0f, false, dry},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        chorus = std::make_unique<Chorus>();
        Still();
        chorus->SetParameterPlain(Chorus::kStereoMode, row.stereoMode);
        chorus->Init(kRate, kBlock);
        // A new rig per row keeps an input marked absent from carrying over to the next row.
        rig = EffectRig(5, 2, kBlock);
        if (!row.rightPresent)
            rig.SetInputAbsent(1);
        const auto out = Run(testing::Impulse(kLength), testing::Impulse(kLength, 0, 0.5f));
        EXPECT_NEAR(out[0][0], row.expectedFirst, 1e-6f);
        // At a mix of 0.5 the wet and dry gains are equal, so the single tap repeats the value of
        // the first sample.
        EXPECT_NEAR(out[0][240], row.expectedFirst, 1e-4f);
        // Exact equality holds in stereo too: both channels read the left input, and with no depth
        // the phase difference between the LFO sides has no effect.
        EXPECT_EQ(out[0], out[1]);
    }
}

TEST_F(ChorusTest, FeedbackPolarity)
{
    const struct
    {
        float polarity;
        // The second echo has passed the feedback once and shows its sign. The third has passed it
        // twice, so it is 0.25 for either polarity.
        float secondEcho;
    } rows[] = {{0.0f, -0.5f}, {1.0f, 0.5f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.polarity);
        chorus = std::make_unique<Chorus>();
        Still();
        chorus->SetParameterPlain(Chorus::kDryWet, 1.0f);
        chorus->SetParameterPlain(Chorus::kFeedback, 0.5f);
        chorus->SetParameterPlain(Chorus::kFBPolarity, row.polarity);
        chorus->Init(kRate, kBlock);
        const auto out = Run(testing::Impulse(kLength), testing::Constant(kLength, 0.0f));
        EXPECT_NEAR(out[0][240], 1.0f, 1e-4f);
        EXPECT_NEAR(out[0][480], row.secondEcho, 1e-4f);
        EXPECT_NEAR(out[0][720], 0.25f, 3e-4f);
    }
}

TEST_F(ChorusTest, DryOnlyPassesTheInput)
{
    // Sweep, feedback and both tone filters running: none reaches the output.
    chorus->SetParameterPlain(Chorus::kDryWet, 0.0f);
    chorus->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    chorus->SetParameterPlain(Chorus::kFeedback, 0.7f);
    chorus->SetParameterPlain(Chorus::kDepth, 4.0f);
    chorus->SetParameterPlain(Chorus::kLPFOn, 1.0f);
    chorus->SetParameterPlain(Chorus::kHPFOn, 1.0f);
    chorus->Init(kRate, kBlock);
    // Different signals on the two sides would reveal swapped or summed channels.
    const auto left = testing::Sine(kLength, 440.0, kRate);
    const auto right = testing::Sine(kLength, 130.0, kRate, 0.5f);
    const auto out = Run(left, right);
    for (size_t t = 0; t < kLength; ++t)
    {
        // Equality can be exact because a mix of 0 gives gains of exactly 1 and 0, and a single
        // voice leaves the dry scale at 1.
        ASSERT_EQ(out[0][t], left[t]) << t;
        ASSERT_EQ(out[1][t], right[t]) << t;
    }
}

TEST_F(ChorusTest, AbsentRightOutputIsSkipped)
{
    chorus->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    chorus->SetParameterPlain(Chorus::kVoices, 3.0f);
    chorus->Init(kRate, kBlock);
    const auto input = testing::Sine(kLength, 440.0, kRate);
    const auto both = Run(input, input);

    chorus = std::make_unique<Chorus>();
    chorus->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    chorus->SetParameterPlain(Chorus::kVoices, 3.0f);
    chorus->Init(kRate, kBlock);
    rig = EffectRig(5, 2, kBlock);
    rig.SetOutputAbsent(1);
    const auto leftOnly = Run(input, input);
    EXPECT_TRUE(leftOnly[1].empty());
    // The left result must match bit for bit, as leaving out the right output only skips the final
    // copy.
    EXPECT_EQ(leftOnly[0], both[0]);
}

TEST_F(ChorusTest, MixGlideCoversLongerBlocks)
{
    // Gains computed over a short block once the mix settles serve a full
    // block later: every sample of the full block gets the settled gain.
    Still();
    chorus->Init(kRate, kBlock);
    // Blocks of 16 are shorter than the 48 given to Init, so samples 16 to 47 of the later block
    // depend on the settled gain having been stretched over the whole buffer.
    rig = EffectRig(5, 2, 16);
    chorus->SetParameterPlain(Chorus::kDryWet, 0.0f);
    Run({}, {}, 48000);  // the mix glides to 0 and settles, in short blocks
    rig = EffectRig(5, 2, kBlock);
    const auto out = Run(testing::Constant(kBlock, 1.0f), testing::Constant(kBlock, 1.0f), kBlock);
    for (size_t t = 0; t < kBlock; ++t)
        ASSERT_NEAR(out[0][t], 1.0f, 1e-6f) << t;
}

// The row at 10 kHz and 44.1 kHz is the one that tests the tangent: with plain pi f / sr in its
// place the amplitude would be about 0.64 instead of 0.707. Two seconds are rendered so that the
// filter's start-up has faded before the amplitude is measured.
TEST(ChorusToneFilter, LowPassIsThreeDecibelsDownAtItsCutoff)
{
    const struct
    {
        float cutoff;
        float rate;
    } rows[] = {{1000.0f, 48000.0f}, {10000.0f, 44100.0f}, {20.0f, 48000.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.cutoff);
        const Chorus::ToneFilter filter = Chorus::MakeLowPass(row.cutoff, row.rate);
        const size_t length = static_cast<size_t>(row.rate) * 2;
        const auto input = testing::Sine(length, row.cutoff, row.rate);
        std::vector<float> output(length);
        float state = 0.0f;
        for (size_t t = 0; t < length; ++t)
            output[t] = filter.Process(input[t], state);
        EXPECT_NEAR(testing::SineAmplitude(output, length / 2), std::sqrt(0.5), 1e-3);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
