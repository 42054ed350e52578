/*
 * Checks how the flanger sets up and drives its inner chorus: each test builds a Flanger, sets
 * parameters by index, calls Init and lets an EffectRig with 5 inputs and 2 outputs run it in
 * blocks. The chorus is then read back through GetChorus, or the rendered samples are compared.
 * Delay and depth targets are checked in samples at 48 kHz, so each expected number follows from
 * milliseconds times 48. The flanger is built anew for each case, which keeps glides and filter
 * states from carrying over.
 */
#include "engine/fx/flanger/Flanger.h"

#include "engine/framework/ParameterNameBuffer.h"
#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

constexpr float kRate = 48000.0f;
// One block is 48 samples, exactly 1 ms at kRate.
constexpr uint32_t kBlock = 48;

// The name is written into the local array, and the returned string copies it out before that
// array goes out of scope.
std::string NameOf(Module& module, uint32_t index)
{
    char text[128];
    ParameterNameBuffer buffer(text, sizeof text);
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

TEST(Flanger, NewFlangerSettings)
{
    Flanger flanger;
    Chorus& chorus = flanger.GetChorus();
    // 16 chorus parameters plus the two own ones; a new chorus parameter shifts both own indices
    // and this total.
    EXPECT_EQ(flanger.GetParameterCount(), 18u);
    EXPECT_EQ(NameOf(flanger, Chorus::kDryWet), "Flanger_Chorus_DryWet");
    EXPECT_EQ(NameOf(flanger, Flanger::kMinDelay), "Flanger_MinDelay");
    EXPECT_EQ(NameOf(flanger, Flanger::kDepthFlanger), "Flanger_DepthFlanger");

    EXPECT_EQ(chorus.GetParameter(Chorus::kDryWet).PeekPlain(), 0.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kFeedback).PeekPlain(), -1.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kLPFOn).PeekNormalized(), 1.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kHPFOn).PeekNormalized(), 1.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kVoices).PeekPlain(), 1.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kVoices).GetSteps(), 8.0f);
    // The upper bounds are checked apart from the current values, because they are the ranges the
    // flanger narrows on the chorus parameters.
    EXPECT_EQ(chorus.GetParameter(Chorus::kDelay).GetUpperBound(), 30.0f);
    EXPECT_EQ(chorus.GetParameter(Chorus::kDepth).GetUpperBound(), 10.0f);

    // The settings above are read before Init, so they must already hold after construction; the
    // voice count is read only once a block has run.
    flanger.Init(kRate, kBlock);
    EffectRig rig(5, 2, kBlock);
    rig.Run(flanger, kBlock);
    EXPECT_EQ(chorus.GetVoiceCount(), 1u);
}

// Each row is traced from the two own parameters to the chorus's plain values and on to its sample
// targets. For 0.5 ms and 1 ms the delay becomes 1.5 ms, 1.5 x 48 = 72 samples, and the depth 48.
// For 0 ms and 1 ms the delay is 48 samples, so the depth is held at 48 - 2 = 46 and the sweep
// never reaches below 2 samples.
TEST(Flanger, OwnParametersDriveTheChorusDelay)
{
    const struct
    {
        float minDelayMs;
        float depthMs;
        float chorusDelayMs;
        float chorusDepthMs;
        double delaySamples;  // at 48 kHz, at least 2
        double depthSamples;  // at most delay - 2
    } rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 2.0, 0.0},
        {0.5f, 1.0f, 1.5f, 1.0f, 72.0, 48.0},  // the sweep spans 0.5 .. 2.5 ms
        {0.0f, 1.0f, 1.0f, 1.0f, 48.0, 46.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.minDelayMs << " ms + " << row.depthMs << " ms");
        // Both orders must end in the same targets: values set before Init are picked up by the
        // first block, values set later by the change handling of a block already in progress.
        for (bool beforeInit : {true, false})
        {
            SCOPED_TRACE(beforeInit ? "set before Init" : "set while running");
            Flanger flanger;
            EffectRig rig(5, 2, kBlock);
            if (!beforeInit)
            {
                flanger.Init(kRate, kBlock);
                rig.Run(flanger, kBlock);
            }
            flanger.SetParameterPlain(Flanger::kMinDelay, row.minDelayMs);
            flanger.SetParameterPlain(Flanger::kDepthFlanger, row.depthMs);
            if (beforeInit)
                flanger.Init(kRate, kBlock);
            rig.Run(flanger, kBlock);
            const Chorus& chorus = flanger.GetChorus();
            EXPECT_FLOAT_EQ(chorus.GetParameter(Chorus::kDelay).PeekPlain(), row.chorusDelayMs);
            EXPECT_FLOAT_EQ(chorus.GetParameter(Chorus::kDepth).PeekPlain(), row.chorusDepthMs);
            // The targets are compared, not the gliding values, so one block after the change is
            // enough.
            EXPECT_NEAR(chorus.GetDelayTargetSamples(), row.delaySamples, 1e-3);
            EXPECT_NEAR(chorus.GetDepthTargetSamples(), row.depthSamples, 1e-3);
        }
    }
}

// With the mix at its initial 0 the output must equal the input bit for bit, hence EXPECT_EQ on
// whole vectors rather than a tolerance. Delay and depth are non-zero here so that a leak from the
// wet path would show.
TEST(Flanger, NewFlangerPassesTheInput)
{
    Flanger flanger;
    flanger.SetParameterPlain(Flanger::kMinDelay, 0.5f);
    flanger.SetParameterPlain(Flanger::kDepthFlanger, 1.0f);
    flanger.SetParameterPlain(Chorus::kStereoMode, 1.0f);
    flanger.Init(kRate, kBlock);
    EffectRig rig(5, 2, kBlock);
    const size_t length = 4800;
    const auto left = testing::Sine(length, 440.0, kRate);
    // A different pitch and level on the right make swapped or blended channels visible.
    const auto right = testing::Sine(length, 1000.0, kRate, 0.25f);
    rig.SetSignal(0, left);
    rig.SetSignal(1, right);
    const auto out = rig.Run(flanger, length);
    EXPECT_EQ(out[0], left);
    EXPECT_EQ(out[1], right);
}

TEST(Flanger, VoicesBeyondTheChorusRunItsThree)
{
    // Wet only, no sweep, no feedback, no tone filters: each voice is a tap.
    for (float voices : {3.0f, 4.0f, 8.0f})
    {
        SCOPED_TRACE(voices);
        Flanger flanger;
        flanger.SetParameterPlain(Chorus::kVoices, voices);
        flanger.SetParameterPlain(Chorus::kDryWet, 1.0f);
        flanger.SetParameterPlain(Chorus::kFeedback, 0.0f);
        flanger.SetParameterPlain(Chorus::kLPFOn, 0.0f);
        flanger.SetParameterPlain(Chorus::kHPFOn, 0.0f);
        flanger.SetParameterPlain(Chorus::kStereoMode, 1.0f);
        flanger.SetParameterPlain(Flanger::kMinDelay, 1.0f);
        flanger.Init(kRate, kBlock);
        EffectRig rig(5, 2, kBlock);
        // The chorus's delay glides from its reset value after Init: wait 0.5 s.
        const size_t start = 24000;
        // The 1200 samples after the impulse leave room for the last tap at 530.
        const size_t length = start + 1200;
        rig.SetSignal(0, testing::Impulse(length, start));
        const auto out = rig.Run(flanger, length);
        // 3, 4 and 8 voice steps must all give three running voices, and so the same three taps
        // and the same level per voice.
        EXPECT_EQ(flanger.GetChorus().GetVoiceCount(), 3u);
        ASSERT_TRUE(testing::AllFinite(out[0]));
        // 1 ms, then the 241-sample voice offsets; each voice at sqrt(1/3).
        for (size_t tap : {48u, 289u, 530u})
            EXPECT_NEAR(out[0][start + tap], 0.57735f, 1e-3f) << tap;
    }
}

}  // namespace
}  // namespace Vellmar::dsp
