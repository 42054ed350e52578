/*
 * Exercises the two-child delay through a rig that renders audio block by block. Some tests read
 * the children's parameters back after a block to check how the outer ones are translated; others
 * measure echoes, tone levels or exact silence in the rendered output. The shared fixture sets a
 * plain, fully wet effect, and tests that need other start values build their own instance.
 * Parameters that have to hold from the first block are set before Init.
 */
#include "engine/fx/octaver/OctaverDelay.h"

#include "engine/dsp/ClockSeed.h"
#include "engine/framework/ParameterNameBuffer.h"
#include "engine/fx/pitchdelay/DelayFxRig_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::DelayFxRig;
using O = OctaverDelay;
using P = PitchShiftDelay;

constexpr float kRate = 48000.0f;
// One block lasts exactly 1 ms at 48 kHz, which keeps the conversions between times and frames
// below simple.
constexpr uint32_t kBlock = 48;

class OctaverDelayTest : public ::testing::Test
{
protected:
    // Fixed seeds keep the children's random streams repeatable. Zero pitch, detune and offset
    // with wide-open filters leave the echoes close to the input, and DryWet 1 removes the dry
    // signal so that the output holds echoes only.
    OctaverDelayTest()
    {
        octaver.GetChild<0>().SetRandomSeed(11u);
        octaver.GetChild<1>().SetRandomSeed(12u);
        octaver.SetParameterPlain(O::kPitchShift, 0.0f);
        octaver.SetParameterPlain(O::kDetune, 0.0f);
        octaver.SetParameterPlain(O::kDelayOffset, 0.0f);
        octaver.SetParameterPlain(O::kDelayTimeMs, 400.0f);
        octaver.SetParameterPlain(O::kHPFreq, 20.0f);
        octaver.SetParameterPlain(O::kLPFreq, 20000.0f);
        octaver.SetParameterPlain(O::kDryWet, 1.0f);
    }
    // Kept apart from the constructor so that a test can change parameters before the effect is
    // initialised.
    void Start() { octaver.Init(kRate, kBlock); }
    float ChildPlain(int child, uint32_t index)
    {
        return child == 0 ? octaver.GetChild<0>().GetParameter(index).GetPlain()
                          : octaver.GetChild<1>().GetParameter(index).GetPlain();
    }
    // Lets the effect run without a signal, giving start-up glides time to end before a
    // measurement.
    void Silence(size_t frames)
    {
        const std::vector<float> zeros(frames, 0.0f);
        rig.Render(zeros, zeros);
    }

    O octaver;
    // Declared after octaver because it is built from it, and members are constructed in
    // declaration order.
    DelayFxRig rig{octaver, kBlock, O::kInputCount};
};

TEST_F(OctaverDelayTest, LayoutAndNames)
{
    EXPECT_EQ(octaver.GetParameterCount(), static_cast<uint32_t>(O::kParameterCount));
    // Covers the first index of child 0, one inside child 1, and the first and last own parameter.
    // A shifted list or a wrong child base shows up as a wrong name.
    const struct
    {
        uint32_t index;
        const char* name;
    } rows[] = {{0, "OctaverDelay_PitchShiftDelay1_Stereo"},
                {16 + P::kDetune, "OctaverDelay_PitchShiftDelay2_Detune"},
                {O::kMode, "OctaverDelay_Mode"},
                {O::kDetune, "OctaverDelay_Detune"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        char text[96];
        ParameterNameBuffer buffer(text, sizeof text);
        octaver.GetParameterName(row.index, buffer);
        EXPECT_EQ(buffer.View(), row.name);
    }
    // Construction: the second child never feeds back, shifts over +-36 and both
    // children start with the quarter-sine window and in stereo.
    EXPECT_FLOAT_EQ(ChildPlain(1, P::kFeedback), 0.0f);
    EXPECT_FLOAT_EQ(octaver.GetChild<1>().GetParameter(P::kPitchShift).GetLowerBound(), -36.0f);
    EXPECT_FLOAT_EQ(octaver.GetChild<1>().GetParameter(P::kPitchShift).GetUpperBound(), 36.0f);
    for (int child = 0; child < 2; ++child) {
        SCOPED_TRACE(child);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kWindow), 1.0f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kStereo), 1.0f);
    }
}

// The second pitch is 12 - pitch in mode 1 and -pitch - 12 in mode 2. The last row, pitch -24 in
// mode 2, gives 24 - 12 = 12. The rows run on one instance, so the modes are also switched while
// it is live.
TEST_F(OctaverDelayTest, ChildrenFollowTheMode)
{
    const struct
    {
        float mode;
        float pitch;
        float feedback;
        float secondPitch;
        float firstFeedback;
    } rows[] = {
        {0.0f, 5.0f, 0.4f, 5.0f, 0.4f},
        {1.0f, 5.0f, 0.4f, 7.0f, 0.0f},
        {2.0f, 5.0f, 0.4f, -17.0f, 0.0f},
        {1.0f, 0.0f, 0.5f, 12.0f, 0.0f},
        {2.0f, -24.0f, 1.0f, 12.0f, 0.0f},
    };
    Start();
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " pitch " << row.pitch);
        octaver.SetParameterPlain(O::kMode, row.mode);
        octaver.SetParameterPlain(O::kPitchShift, row.pitch);
        octaver.SetParameterPlain(O::kFeedback, row.feedback);
        octaver.SetParameterPlain(O::kDetune, 40.0f);
        // The children receive their values while a block is handled, so one has to run before
        // they are read. Null channels are enough for that.
        ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
        EXPECT_EQ(octaver.GetMode(), static_cast<int32_t>(row.mode));
        EXPECT_FLOAT_EQ(ChildPlain(0, P::kPitchShift), row.pitch);
        EXPECT_FLOAT_EQ(ChildPlain(1, P::kPitchShift), row.secondPitch);
        EXPECT_FLOAT_EQ(ChildPlain(0, P::kFeedback), row.firstFeedback);
        EXPECT_FLOAT_EQ(ChildPlain(1, P::kFeedback), 0.0f);
        EXPECT_FLOAT_EQ(ChildPlain(0, P::kDetune), 40.0f);
        EXPECT_FLOAT_EQ(ChildPlain(1, P::kDetune), -40.0f);
    }
}

// No block is run here: linked values must arrive as soon as the outer parameter is set, unlike
// those that ApplyParameterChanges forwards.
TEST_F(OctaverDelayTest, LinkedParametersReachBothChildren)
{
    octaver.SetParameterPlain(O::kMidiSync, 1.0f);
    octaver.SetParameterPlain(O::kRateSyncedType, 2.0f);
    octaver.SetParameterNormalized(O::kStereo, 0.0f);
    for (int child = 0; child < 2; ++child) {
        SCOPED_TRACE(child);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kMidiSync), 1.0f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kRateSyncedType), 2.0f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kStereo), 0.0f);
    }
}

// The input lasts 20 blocks, or 20 ms, while the delay is 2000 ms, so no echo can arrive and the
// output is the dry part alone. DryWet 0.75 doubles to 1.5 and leaves 2 - 1.5 = 0.5. The
// comparison starts at sample 0, so it also fails if the mix glides in from another value.
TEST_F(OctaverDelayTest, DryWetLaw)
{
    const struct
    {
        float dryWet;
        float dryGain;  // what the output carries of the input before any echo
    } rows[] = {{0.0f, 1.0f}, {0.25f, 1.0f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1.0f, 0.0f}};
    const auto sine = testing::Sine(kBlock * 20, 440.0f, kRate);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dryWet);
        O mix;
        mix.SetParameterPlain(O::kDryWet, row.dryWet);
        mix.SetParameterPlain(O::kDelayTimeMs, 2000.0f);
        mix.SetParameterPlain(O::kPitchShift, 0.0f);
        mix.Init(kRate, kBlock);
        DelayFxRig mixRig(mix, kBlock, O::kInputCount);
        const auto out = mixRig.Render(sine, sine);
        for (size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_FLOAT_EQ(out.left[i], sine[i] * row.dryGain) << i;
            ASSERT_FLOAT_EQ(out.right[i], sine[i] * row.dryGain) << i;
        }
    }
}

TEST_F(OctaverDelayTest, ModeZeroRunsOneDelayWithItsOwnFeedback)
{
    octaver.SetParameterPlain(O::kFeedback, 0.5f);
    Start();
    Silence(48000);
    const auto impulse = testing::Impulse(48000 * 2, 0);
    const auto out = rig.Render(impulse, impulse);
    // The second child is never run and its first-block flag stays set.
    EXPECT_TRUE(octaver.GetChild<1>().IsResetPending());
    // 400 ms are 19200 frames, so the first echo lies within the first 24000. The second is sought
    // from 200 to 600 ms after it, a range centred on the expected distance that leaves the first
    // peak out.
    const size_t first = testing::IndexOfPeak(out.left, 0, 24000);
    const size_t second = testing::IndexOfPeak(out.left, first + 9600, first + 28800);
    EXPECT_NEAR(static_cast<double>(first), 19201.0, 2.0);
    EXPECT_NEAR(static_cast<double>(second - first), 19201.0, 2.0);
    // One pass through the first child's own loop scales the echo by the feedback of 0.5.
    EXPECT_NEAR(out.left[second] / out.left[first], 0.5f, 0.03f);
}

// Both children delay by 400 ms, so the burst returns at 400 to 600 ms from the first and at 800
// to 1000 ms after the second. The measuring windows lie inside these spans, clear of the fades at
// their edges. With pitch 0 the second child shifts by 12 half-steps, turning 400 Hz into 800 Hz.
TEST_F(OctaverDelayTest, ModeOneClimbsAnOctaveEachPass)
{
    octaver.SetParameterPlain(O::kMode, 1.0f);
    octaver.SetParameterPlain(O::kFeedback, 0.5f);
    Start();
    Silence(48000);
    // 200 ms of 400 Hz, then silence.
    std::vector<float> burst = testing::Sine(48000 * 2, 400.0f, kRate);
    std::fill(burst.begin() + 9600, burst.end(), 0.0f);
    const auto out = rig.Render(burst, burst);

    auto level = [&](double fromMs, double toMs, double hz) {
        return testing::ToneLevel(out.left, static_cast<size_t>(fromMs * 48), static_cast<size_t>(toMs * 48), hz,
                                  kRate);
    };
    // First echo: the first child, unshifted, at full level.
    const double echo = level(430.0, 570.0, 400.0);
    EXPECT_NEAR(echo, 0.5, 0.05);
    EXPECT_LT(level(430.0, 570.0, 800.0), 0.1 * echo);
    // One delay later: the second child's octave-up copy of it at half level.
    const double octave = level(870.0, 930.0, 800.0);
    // The ratio is one pass through the cross-feed gain, which feeds the second child at 0.5.
    EXPECT_NEAR(octave / echo, 0.5, 0.1);
    EXPECT_LT(level(870.0, 930.0, 400.0), 0.2 * octave);
}

TEST_F(OctaverDelayTest, LinesSwitchedToOneChannelGiveTheRightOutputTheLeftOne)
{
    // Fully wet, after stereo blocks: each line's right slice follows its left one,
    // so no wet block of the stereo past is mixed into the right output.
    const struct
    {
        const char* name;
        std::vector<uint32_t> switches;
    } rows[] = {
        {"own switch", {O::kStereo}},
        {"each line's switch", {O::kChild0 + P::kStereo, O::kChild1 + P::kStereo}},
    };
    // Different tones on the two sides make a leftover of the stereo past visible as a difference.
    // The 400 blocks last 400 ms, twenty times the 20 ms delay, so both lines are filled before
    // the switch.
    const auto left = testing::Sine(kBlock * 400, 400.0f, kRate);
    const auto right = testing::Sine(kBlock * 400, 700.0f, kRate);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        O mono;
        mono.SetParameterPlain(O::kMode, 1.0f);
        mono.SetParameterPlain(O::kFeedback, 0.5f);
        mono.SetParameterPlain(O::kDelayTimeMs, 20.0f);
        mono.SetParameterPlain(O::kDryWet, 1.0f);
        mono.Init(kRate, kBlock);
        DelayFxRig monoRig(mono, kBlock, O::kInputCount);
        const auto stereo = monoRig.Render(left, right);
        // Without a real stereo difference beforehand the comparison below would prove nothing.
        ASSERT_NE(stereo.left, stereo.right);
        // The first row goes through the linked outer parameter, the second writes the children
        // directly by container index.
        for (uint32_t index : row.switches)
            mono.SetParameterNormalized(index, 0.0f);
        const auto out = monoRig.Render(left, right, 0.25f);
        double energy = 0.0;
        for (float sample : out.right)
            energy += static_cast<double>(sample) * sample;
        // Two silent channels would also be equal, so the level is checked as well.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(out.right.size())), 0.05) << "the right output is heard";
        float largest = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
            largest = std::max(largest, std::fabs(out.right[i] - out.left[i]));
        // Exact equality is expected because the right slices are copies of the left ones, both
        // sides share the same gains, and the dry gain is 0.
        EXPECT_EQ(largest, 0.0f);
    }
}

// The 200 ms of silence are shorter than the 400 ms delay. Without the reset the lines would still
// be playing the sine in that time, so exact zeros show that their contents are gone.
TEST_F(OctaverDelayTest, ModeChangeSilencesBothChildren)
{
    octaver.SetParameterPlain(O::kMode, 1.0f);
    octaver.SetParameterPlain(O::kFeedback, 0.5f);
    Start();
    const auto sine = testing::Sine(48000, 400.0f, kRate);
    rig.Render(sine, sine);
    octaver.SetParameterPlain(O::kMode, 2.0f);
    const std::vector<float> zeros(9600, 0.0f);
    const auto out = rig.Render(zeros, zeros);
    EXPECT_EQ(octaver.GetMode(), 2);
    EXPECT_EQ(testing::PeakOf(out.left), 0.0f);
    EXPECT_EQ(testing::PeakOf(out.right), 0.0f);
}

// Modulation adds to the normalized value: 0.25 + 0.25 = 0.5 gives 1 + 0.5 * 1999 = 1000.5 ms and
// step 4 of 0 to 8. The offset flag has to stay 0, since only the delay input is connected.
TEST_F(OctaverDelayTest, DelayModulationMovesBothTimesAndFlagsTheChildren)
{
    octaver.SetParameterNormalized(O::kDelayTimeMs, 0.25f);
    octaver.SetParameterNormalized(O::kDelayTimeSynced, 0.25f);
    Start();
    rig.Modulate(O::kDelayTimeInput, 0.25f);
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    for (int child = 0; child < 2; ++child) {
        SCOPED_TRACE(child);
        EXPECT_NEAR(ChildPlain(child, P::kDelayTimeMs), 1.0f + 0.5f * 1999.0f, 1e-2f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kDelayTimeSynced), 4.0f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kModDelayConnected), 1.0f);
        EXPECT_FLOAT_EQ(ChildPlain(child, P::kModOffsetConnected), 0.0f);
    }
    // Disconnecting must clear the flag and bring the time back to 1 + 0.25 * 1999 = 500.75 ms, so
    // the modulated value may not stick to the parameter.
    rig.Modulate(O::kDelayTimeInput, 0.0f, false);
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    EXPECT_FLOAT_EQ(ChildPlain(0, P::kModDelayConnected), 0.0f);
    EXPECT_NEAR(ChildPlain(0, P::kDelayTimeMs), 1.0f + 0.25f * 1999.0f, 1e-2f);
}

TEST_F(OctaverDelayTest, AbsentChannelsAndExtremesStayFinite)
{
    for (float modeValue : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(modeValue);
        O extreme;
        // Puts the own parameters, feedback included, at their upper end. Mode and delay time are
        // overwritten afterwards, and the 1 ms delay makes the loop repeat as often as it can.
        for (uint32_t k = O::kMode; k < O::kParameterCount; ++k)
            extreme.SetParameterNormalized(k, 1.0f);
        extreme.SetParameterPlain(O::kMode, modeValue);
        extreme.SetParameterPlain(O::kDelayTimeMs, 1.0f);
        extreme.Init(kRate, kBlock);
        DelayFxRig extremeRig(extreme, kBlock, O::kInputCount);
        extremeRig.DropInput(1);
        extremeRig.DropOutput(1);
        std::vector<float> noise(48000);
        // A fixed non-zero seed: the noise repeats on every run, and an xorshift generator would
        // stay at zero if started there.
        uint32_t state = 5;
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f - 0.5f;
        const auto out = extremeRig.Render(noise, {});
        EXPECT_TRUE(testing::AllFinite(out.left));
        EXPECT_LT(testing::PeakOf(out.left), 50.0f);
    }
    // A rate of 0 leaves the effect unprepared, so the block has to be refused.
    octaver.Init(0.0f, kBlock);
    EXPECT_FALSE(rig.RunBlock(nullptr, nullptr));
}

}  // namespace
}  // namespace Vellmar::dsp
