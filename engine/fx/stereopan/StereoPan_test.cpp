/*
 * Checks the panner from outside by feeding constants or sines through a test rig and reading
 * gains, amplitudes or the reported cutoff. MakeHeldPan freezes the LFO so that SettledGains can
 * read a steady gain pair, which the law table and the one-output case rely on. The remaining
 * tests build the module directly and cover the untouched centre, mono lows, the cutoff glide and
 * absent channels.
 */
#include "engine/fx/stereopan/StereoPan.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// The LFO held as a square at phase 0: left +1, right (180 degrees) -1.
std::unique_ptr<StereoPan> MakeHeldPan(float mode, float pan, float amount, bool inverted)
{
    // The constructor already sets a start phase of 0 and the half-cycle spread between the
    // outputs; here the waveform becomes a square and the rate goes to its minimum, so both values
    // stay put.
    auto stereoPan = std::make_unique<StereoPan>();
    stereoPan->SetParameterPlain(LFO::kWaveform, static_cast<float>(LFO::kSquare));
    stereoPan->SetParameterNormalized(IGenerator::kRateUnSynced, 0.0f);
    stereoPan->SetParameterPlain(StereoPan::kPanMode, mode);
    stereoPan->SetParameterPlain(StereoPan::kPan, pan);
    stereoPan->SetParameterPlain(StereoPan::kAmount, amount);
    stereoPan->SetParameterNormalized(StereoPan::kInvert, inverted ? 1.0f : 0.0f);
    stereoPan->Init(kRate, kBlock);
    return stereoPan;
}

// Gains once the LFO-output smoothers (0.05 s) have arrived.
std::pair<float, float> SettledGains(StereoPan& stereoPan, EffectRig& rig)
{
    // An input of constant 1 makes each output equal to its gain. One second is 20 smoothing
    // times, so the last sample has settled far below the 1e-5 tolerance.
    const size_t length = 48000;
    rig.SetSignal(0, testing::Constant(length, 1.0f));
    rig.SetSignal(1, testing::Constant(length, 1.0f));
    const auto out = rig.Run(stereoPan, length);
    return {out[0].back(), out[1].back()};
}

TEST(StereoPan, PanLaws)
{
    // Sine-ratio gain of the quieter side at half pan: the angles are (1 - 0.5) and (1 + 0.5)
    // times 45 degrees, giving about 0.414.
    const float eighth = std::sin(3.1415927f / 8.0f) / std::sin(3.0f * 3.1415927f / 8.0f);
    const struct
    {
        const char* label;
        float mode;
        float pan;
        float amount;
        bool inverted;
        float left;
        float right;
    } rows[] = {
        {"centre, linear", 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f},
        {"right, linear", 0.0f, 1.0f, 0.0f, false, 0.0f, 2.0f},
        {"right, sine ratio", 1.0f, 1.0f, 0.0f, false, 0.0f, 1.0f},
        {"half right, sine ratio", 1.0f, 0.5f, 0.0f, false, eighth, 1.0f},
        {"half left, sine ratio", 1.0f, -0.5f, 0.0f, false, 1.0f, eighth},
        {"pan 0.8 leaves 0.2 of the amount", 0.0f, 0.8f, 1.0f, false, 0.2f + 0.2f, 1.8f - 0.2f},
        {"pan 0.8, inverted", 0.0f, 0.8f, 1.0f, true, 0.2f - 0.2f, 1.8f + 0.2f},
        {"full amount, linear", 0.0f, 0.0f, 1.0f, false, 2.0f, 0.0f},
        {"full amount, sine ratio", 1.0f, 0.0f, 1.0f, false, 1.0f, 0.0f},
        {"full amount, sine ratio, inverted", 1.0f, 0.0f, 1.0f, true, 0.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto stereoPan = MakeHeldPan(row.mode, row.pan, row.amount, row.inverted);
        // Five inputs and two outputs match the module's own layout, including the LFO and
        // modulation inputs.
        EffectRig rig(5, 2, kBlock);
        const auto [left, right] = SettledGains(*stereoPan, rig);
        EXPECT_NEAR(left, row.left, 1e-5f);
        EXPECT_NEAR(right, row.right, 1e-5f);
    }
}

TEST(StereoPan, CentreWithoutMovementPassesTheInput)
{
    StereoPan stereoPan;
    stereoPan.Init(kRate, kBlock);
    EffectRig rig(5, 2, kBlock);
    const size_t length = 4800;
    const auto left = testing::Sine(length, 440.0, kRate);
    const auto right = testing::Sine(length, 90.0, kRate, 0.5f);
    rig.SetSignal(0, left);
    rig.SetSignal(1, right);
    const auto out = rig.Run(stereoPan, length);
    // Exact equality is possible because amount 0 and pan 0 give linear gains of exactly 1,
    // whatever the LFO does. Different sines on the two sides would reveal any crosstalk.
    EXPECT_EQ(out[0], left);
    EXPECT_EQ(out[1], right);
}

TEST(StereoPan, MonoLowsReachBothOutputsWhateverThePan)
{
    // Constant input lies entirely in the low band and has to arrive at 1 on both sides. At 6 kHz,
    // far above the default 150 Hz cutoff, practically nothing remains in the low band, so full
    // right pan gives the linear gains 0 and 2.
    const struct
    {
        const char* label;
        double frequencyHz;  // 0: constant
        float pan;
        float left;  // amplitude
        float right;
    } rows[] = {
        {"DC panned right", 0.0, 1.0f, 1.0f, 1.0f},
        {"DC panned left", 0.0, -1.0f, 1.0f, 1.0f},
        {"highs panned right", 6000.0, 1.0f, 0.0f, 2.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        StereoPan stereoPan;
        stereoPan.SetParameterNormalized(StereoPan::kLoMono, 1.0f);
        stereoPan.SetParameterPlain(StereoPan::kPan, row.pan);
        stereoPan.Init(kRate, kBlock);
        EffectRig rig(5, 2, kBlock);
        const size_t length = 48000;
        const auto input =
            row.frequencyHz == 0.0 ? testing::Constant(length, 1.0f) : testing::Sine(length, row.frequencyHz, kRate);
        // With equal inputs the mono average equals each channel, so the expected low level is
        // simply 1.
        rig.SetSignal(0, input);
        rig.SetSignal(1, input);
        const auto out = rig.Run(stereoPan, length);
        EXPECT_TRUE(stereoPan.IsMonoLowsOn());
        if (row.frequencyHz == 0.0)
        {
            EXPECT_NEAR(out[0].back(), row.left, 1e-3f);
            EXPECT_NEAR(out[1].back(), row.right, 1e-3f);
        }
        else
        {
            EXPECT_NEAR(testing::SineAmplitude(out[0], length / 2), row.left, 1e-3);
            EXPECT_NEAR(testing::SineAmplitude(out[1], length / 2), row.right, 1e-3);
        }
    }
}

TEST(StereoPan, CutoffGlidesOneStepPerBlock)
{
    StereoPan stereoPan;
    stereoPan.SetParameterNormalized(StereoPan::kLoMono, 1.0f);
    stereoPan.Init(kRate, kBlock);
    EffectRig rig(5, 2, kBlock);
    // The first block follows a reset, so the cutoff stands exactly at its default without a
    // glide, and the same value has to reach the splitter's parameter.
    rig.Run(stereoPan, kBlock);
    EXPECT_FLOAT_EQ(stereoPan.GetCutoff(), 150.0f);
    EXPECT_FLOAT_EQ(stereoPan.GetSplitter().GetParameter(MultibandSplitter::kLowMidCrossover).PeekPlain(), 150.0f);
    stereoPan.SetParameterPlain(StereoPan::kLoMonoCutoff, 50.0f);
    // The same module continues with its state kept; after this single block the cutoff should be
    // about 140.48 Hz.
    rig.Run(stereoPan, kBlock);
    // One step of a 0.05 s one-pole over a 48-sample block: e^(-5 x 48 / 2400) of the way left.
    EXPECT_NEAR(stereoPan.GetCutoff(), 50.0f + 100.0f * std::exp(-0.1f), 1e-3f);
    // A further 1000 blocks leave e^(-100) of the distance, far below the tolerance.
    rig.Run(stereoPan, 48000);
    EXPECT_NEAR(stereoPan.GetCutoff(), 50.0f, 1e-3f);
}

TEST(StereoPan, OneOutputLfoMovesBothChannels)
{
    // A host switching the LFO to one output: the right gain follows the left value.
    auto stereoPan = MakeHeldPan(0.0f, 0.0f, 1.0f, false);
    stereoPan->SetParameterNormalized(LFO::kStereo, 0.0f);
    EffectRig rig(5, 2, kBlock);
    const auto [left, right] = SettledGains(*stereoPan, rig);
    // Both LFO values are now +1, so each linear gain is 1 + 1 = 2 instead of the opposed 2 and 0.
    EXPECT_NEAR(left, 2.0f, 1e-5f);
    EXPECT_NEAR(right, 2.0f, 1e-5f);
}

TEST(StereoPan, AbsentRightOutputAndInput)
{
    StereoPan stereoPan;
    stereoPan.SetParameterPlain(StereoPan::kPan, -1.0f);
    stereoPan.Init(kRate, kBlock);
    EffectRig rig(5, 2, kBlock);
    // Full left pan has a left gain of 2, and it leaves no room for LFO movement since 1 - |pan|
    // is 0.
    rig.SetInputAbsent(1);
    rig.SetOutputAbsent(1);
    const auto input = testing::Sine(960, 440.0, kRate);
    rig.SetSignal(0, input);
    const auto out = rig.Run(stereoPan, 960);
    EXPECT_TRUE(out[1].empty());
    // Compared from the very first sample, so this also requires the pan to be snapped after the
    // reset rather than glided.
    for (size_t t = 0; t < input.size(); ++t)
        ASSERT_FLOAT_EQ(out[0][t], 2.0f * input[t]) << t;
}

}  // namespace
}  // namespace Vellmar::dsp
