/*
 * Drives the follower with synthetic signals and checks its output, state and auxiliary copies.
 * Each test sets parameters on a new follower, calls Init, and hands it to a runner that feeds
 * consecutive blocks and collects everything written. Expected values come from closed formulas or
 * from the same recurrence computed in the test. Parameters are set before Init, and the derived
 * flags and coefficients are read after at least one block has run.
 */
#include "engine/fx/envfollower/EnvFollower.h"

#include "engine/framework/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// A block of 48 samples lasts 1 ms at this rate, so block counts in the tests read as
// milliseconds.
constexpr uint32_t kBlock = 48;

using Source = std::function<float(uint32_t)>;

// Runs a follower block by block with one output and, optionally, two auxiliary outputs
// and two side-chain inputs; outputs are pre-filled with 42 so an unwritten sample shows.
struct FollowRun
{
    // The pointers lead into this object's own arrays, so a copy of a FollowRun would still write
    // to the one it was copied from. Starting four floats in leaves exactly kBlock samples.
    FollowRun()
    {
        for (uint32_t k = 0; k < 3; ++k)
            inputPointers[k] = inputs[k].data() + 4;
    }

    // The position and the collected vectors persist, so a second call continues the signal and
    // appends its results.
    void Run(EnvFollower& follower, uint32_t blocks, const Source& left, const Source& right = {},
             const Source& sidechain = {})
    {
        float* outputs[1] = {out};
        float* aux[2] = {auxOut[0], auxOut[1]};
        float* side[2] = {sideIn, sideIn};
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                inputPointers[0][i] = left(position + i);
                inputPointers[1][i] = right ? right(position + i) : 0.0f;
                sideIn[i] = sidechain ? sidechain(position + i) : 0.0f;
                out[i] = auxOut[0][i] = auxOut[1][i] = 42.0f;
            }
            ProcessContext context;
            context.inputs = inputPointers.data();
            // Without a right source only one input is offered, which exercises the fallback to
            // the first channel and leaves the gain unmodulated. With one, the third input holds
            // zeros.
            context.inputCount = right ? 3 : 1;
            context.outputs = outputs;
            context.outputCount = 1;
            if (withAux) {
                context.auxOutputs = aux;
                context.auxOutputCount = 2;
            }
            if (sidechain) {
                context.sidechainInputs = side;
                context.sidechainCount = 1;
            }
            context.sampleCount = kBlock;
            // A fatal assertion leaves only this function, which must therefore return void; the
            // calling test carries on.
            ASSERT_TRUE(RunModule(follower, context));
            envelope.insert(envelope.end(), out, out + kBlock);
            // Collected even without auxiliary outputs, so a test can see that the fill value 42
            // survived.
            for (uint32_t c = 0; c < 2; ++c)
                feedback[c].insert(feedback[c].end(), auxOut[c], auxOut[c] + kBlock);
            position += kBlock;
        }
    }

    bool withAux = false;
    std::array<std::array<float, 4 + kBlock>, 3> inputs{};
    std::array<float*, 3> inputPointers{};
    float sideIn[kBlock] = {};
    float out[kBlock] = {};
    float auxOut[2][kBlock] = {};
    uint32_t position = 0;
    std::vector<float> envelope;
    std::vector<float> feedback[2];
};

Source Constant(float value)
{
    return [value](uint32_t) { return value; };
}

// A follower reading peaks with gain 1 and the gate off, unless a test changes it.
void MakePeak(EnvFollower& follower)
{
    // A window of 0 ms yields no whole sample and selects the peak branch. The fixed gain of 1
    // replaces the default 1.4142135, so that levels can be compared directly.
    follower.SetParameterPlain(EnvFollower::kRmsWindow, 0.0f);
    follower.SetParameterPlain(EnvFollower::kFixedLinearGain, 1.0f);
}

TEST(EnvFollowerTest, ConstructionValues)
{
    EnvFollower follower;
    ASSERT_EQ(follower.GetParameterCount(), 12u);
    const struct
    {
        uint32_t index;
        float plain;
    } rows[] = {{EnvFollower::kAttack, 0.005f},          {EnvFollower::kRelease, 0.01f},
                {EnvFollower::kRmsWindow, 10.0f},        {EnvFollower::kFixedLinearGain, 1.4142135f},
                {EnvFollower::kGain, 0.0f},              {EnvFollower::kThreshold, -120.0f},
                {EnvFollower::kStereoInput, 0.0f},       {EnvFollower::kControlRateOutput, 0.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(follower.GetParameter(row.index).GetPlain(), row.plain) << row.index;
    char text[64];
    ParameterNameBuffer buffer(text, sizeof text);
    // This is the highest parameter index, so a name table shifted by a missing entry would show
    // here.
    follower.GetParameterName(EnvFollower::kControlRateOutput, buffer);
    EXPECT_EQ(buffer.View(), "EnvFollower_ConfCntrlRateOutput");
}

TEST(EnvFollowerTest, WindowsOfOneSampleOrLessReadPeaks)
{
    // At 48 kHz the windows come to 0, 0.96, 1.44, 2.4 and 480 samples. They are cut to whole
    // numbers, so 0.03 ms still counts as one sample and 0.05 ms is the first to count as two.
    const struct
    {
        float windowMs;
        bool rms;
    } rows[] = {{0.0f, false}, {0.02f, false}, {0.03f, false}, {0.05f, true}, {10.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.windowMs << " ms");
        EnvFollower follower;
        follower.SetParameterPlain(EnvFollower::kRmsWindow, row.windowMs);
        follower.Init(kRate, kBlock);
        FollowRun run;
        // The window is evaluated when parameter changes are applied, so a silent block runs
        // before the flag is read.
        run.Run(follower, 1, Constant(0.0f));
        EXPECT_EQ(follower.IsRmsOn(), row.rms);
    }
}

TEST(EnvFollowerTest, PeakFollowerRisesWithTheAttackCoefficient)
{
    EnvFollower follower;
    MakePeak(follower);
    follower.SetParameterPlain(EnvFollower::kAttack, 0.01f);
    follower.Init(kRate, kBlock);
    FollowRun run;
    // A negative input with a positive expected envelope shows that the magnitude is followed.
    run.Run(follower, 100, Constant(-0.5f));
    // 0.01 s is 480 samples, so the coefficient is 1 - exp(-5 / 480), about 0.0104.
    const float a = 1.0f - std::exp(-5.0f / (0.01f * kRate));
    EXPECT_FLOAT_EQ(follower.GetAttackCoefficient(), a);
    float expected = 0.0f;
    for (size_t n = 0; n < run.envelope.size(); ++n) {
        expected += a * (0.5f - expected);
        ASSERT_NEAR(run.envelope[n], expected, 1e-5f) << n;
        ASSERT_LE(run.envelope[n], 0.5f) << n;
    }
    // One attack time covers all but e^-5 of the step.
    EXPECT_NEAR(run.envelope[479], 0.5f * (1.0f - std::exp(-5.0f)), 1e-4f);
}

TEST(EnvFollowerTest, SilenceReleasesAndSnapsToZero)
{
    EnvFollower follower;
    MakePeak(follower);
    follower.Init(kRate, kBlock);
    FollowRun run;
    // 100 blocks are twenty attack times of 5 ms, so the release starts from almost 1.
    run.Run(follower, 100, Constant(1.0f));
    const size_t start = run.envelope.size();
    run.Run(follower, 100, Constant(0.0f));
    const float r = 1.0f - std::exp(-5.0f / (0.01f * kRate));
    EXPECT_NEAR(run.envelope[start], run.envelope[start - 1] * (1.0f - r), 1e-6f);
    // Falling from 1 to 1e-6 takes about 1327 samples with this coefficient, well inside the 4800
    // that are run.
    size_t zero = start;
    while (zero < run.envelope.size() && run.envelope[zero] != 0.0f)
        ++zero;
    ASSERT_LT(zero, run.envelope.size());
    // The last value before zero must still reach the floor, and one more release step must take
    // it below. Together these pin the snap to the exact sample.
    EXPECT_GE(run.envelope[zero - 1], 1e-6f);
    EXPECT_LT(run.envelope[zero - 1] * (1.0f - r), 1e-6f);
    for (size_t n = zero; n < run.envelope.size(); ++n)
        ASSERT_EQ(run.envelope[n], 0.0f);
}

TEST(EnvFollowerTest, RmsWithTheDefaultGainReadsASinePeak)
{
    // 10 ms at 48 kHz hold ten periods of 1 kHz; the default factor sqrt(2) turns the RMS
    // of a sine back into its amplitude.
    EnvFollower follower;
    follower.Init(kRate, kBlock);
    FollowRun run;
    // 200 blocks fill the window twenty times over, and the attack has long settled by the end.
    run.Run(follower, 200, [](uint32_t i) { return 0.5f * std::sin(6.2831853f * 1000.0f * i / kRate); });
    EXPECT_EQ(follower.GetRmsWindowSamples(), 480);
    EXPECT_NEAR(run.envelope.back(), 0.5f, 2e-3f);
}

TEST(EnvFollowerTest, ThresholdGate)
{
    // A threshold of -20 dB is a factor of 0.1, so 0.05 lies below it and 0.2 above.
    const struct
    {
        float thresholdDb;
        float level;
        bool gateOn;
        bool passes;
    } rows[] = {
        {-120.0f, 1.0f, false, true},  // at its minimum the gate stays off
        {-20.0f, 0.05f, true, false},
        {-20.0f, 0.2f, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.thresholdDb << " dB, level " << row.level);
        EnvFollower follower;
        MakePeak(follower);
        follower.SetParameterPlain(EnvFollower::kThreshold, row.thresholdDb);
        follower.SetParameterNormalized(EnvFollower::kThresholdActive, 1.0f);
        follower.SetParameterPlain(EnvFollower::kAttack, 0.001f);
        follower.Init(kRate, kBlock);
        FollowRun run;
        run.Run(follower, 20, Constant(row.level));
        EXPECT_EQ(follower.IsGateOn(), row.gateOn);
        // A gated level gives the follower a target of 0 from the start, so the envelope stays at
        // exactly 0 and needs no tolerance.
        EXPECT_EQ(run.envelope.back() > 0.0f, row.passes);
    }
}

TEST(EnvFollowerTest, StereoInputAveragesBothMagnitudes)
{
    EnvFollower follower;
    MakePeak(follower);
    follower.SetParameterNormalized(EnvFollower::kStereoInput, 1.0f);
    follower.SetParameterPlain(EnvFollower::kAttack, 0.001f);
    follower.Init(kRate, kBlock);
    FollowRun run;
    // The magnitudes average to (0.8 + 0.2) / 2 = 0.5, whereas a signed mean would give 0.3.
    run.Run(follower, 50, Constant(0.8f), Constant(-0.2f));
    EXPECT_NEAR(run.envelope.back(), 0.5f, 1e-5f);
}

TEST(EnvFollowerTest, SideChainSource)
{
    EnvFollower follower;
    MakePeak(follower);
    follower.SetParameterPlain(EnvFollower::kSource, 1.0f);
    follower.SetParameterPlain(EnvFollower::kAttack, 0.001f);
    follower.Init(kRate, kBlock);
    FollowRun run;
    // The main input carries a different level, so the result shows which source was read. The
    // single side-chain channel is enough.
    run.Run(follower, 50, Constant(0.9f), {}, Constant(0.25f));
    EXPECT_NEAR(run.envelope.back(), 0.25f, 1e-5f);
}

TEST(EnvFollowerTest, ControlRateWritesOnlyTheFirstSample)
{
    EnvFollower follower;
    MakePeak(follower);
    follower.SetParameterNormalized(EnvFollower::kControlRateOutput, 1.0f);
    follower.SetParameterPlain(EnvFollower::kFixedLinearGain, 3.0f);
    follower.SetParameterNormalized(EnvFollower::kClipOutput, 1.0f);
    follower.SetParameterNormalized(EnvFollower::kEnableFeedbacks, 1.0f);
    follower.SetParameterPlain(EnvFollower::kAttack, 0.001f);
    follower.Init(kRate, kBlock);
    FollowRun run;
    run.withAux = true;
    // The level heads for 0.5 x 3 = 1.5, so clipping has an effect once the attack has passed 1.
    run.Run(follower, 100, Constant(0.5f));
    for (size_t n = 0; n < run.envelope.size(); ++n) {
        if (n % kBlock == 0) {
            ASSERT_LE(run.envelope[n], 1.0f) << n;  // clipped
        } else {
            ASSERT_EQ(run.envelope[n], 42.0f) << n;
        }
        // The first auxiliary copy is taken before the fixed gain, so it stays at 0.5. It is
        // compared exactly because 0 dB is a factor of 1.
        ASSERT_EQ(run.feedback[0][n], 0.5f) << n;
        // The index rounds down to the start of the block: for n = 100 it is 96. The second copy
        // repeats that one value over the whole block.
        ASSERT_EQ(run.feedback[1][n], run.envelope[n - n % kBlock]) << n;
    }
    EXPECT_EQ(run.envelope[99 * kBlock], 1.0f);
    // The stored envelope is not clipped, although the published value is.
    EXPECT_GT(follower.GetEnvelope(), 1.0f);
}

TEST(EnvFollowerTest, FeedbacksCopyTheGainedInputAndTheEnvelope)
{
    for (bool auxPresent : {true, false}) {
        SCOPED_TRACE(auxPresent ? "auxiliary outputs" : "no auxiliary outputs");
        EnvFollower follower;
        MakePeak(follower);
        // 6.0206 dB doubles the input from 0.25 to 0.5. The check starts at the first sample, so
        // the smoother has to begin at its target instead of gliding there.
        follower.SetParameterPlain(EnvFollower::kGain, 6.0206f);
        follower.SetParameterNormalized(EnvFollower::kEnableFeedbacks, 1.0f);
        follower.Init(kRate, kBlock);
        FollowRun run;
        run.withAux = auxPresent;
        run.Run(follower, 5, Constant(0.25f));
        for (size_t n = 0; n < run.envelope.size(); ++n) {
            ASSERT_NEAR(run.feedback[0][n], auxPresent ? 0.5f : 42.0f, 1e-5f) << n;
            ASSERT_EQ(run.feedback[1][n], auxPresent ? run.envelope[n] : 42.0f) << n;
        }
    }
}

TEST(EnvFollowerTest, SampleRateThatIsNotPositiveStaysFinite)
{
    // With a negative rate the exponent would turn positive and the coefficients negative, driving
    // the envelope away from its target; the fallback rate prevents that.
    for (float rate : {0.0f, -48000.0f}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        EnvFollower follower;
        follower.Init(rate, kBlock);
        FollowRun run;
        run.Run(follower, 20, Constant(0.5f));
        for (float v : run.envelope)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_GT(run.envelope.back(), 0.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
