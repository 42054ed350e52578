/*
 * Drives a DattorroCore with noise, silence or an impulse and checks what it records. CoreRun owns
 * the core, the running sample position and both recordings: a test sets parameters, calls Start
 * once, then Run as often as it needs, changing parameters in between. Several tests compare two
 * runs that differ in one setting or in their input; the others compare lengths, rates and arrival
 * times with worked-out numbers.
 */
#include "engine/fx/reverb/DattorroCore.h"

#include "engine/framework/Module.h"
#include "engine/fx/testing/TestSignals_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

// One millisecond at 48 kHz, so block counts read as milliseconds there.
constexpr uint32_t kBlock = 48;

// One core fed block by block; records both outputs of every block.
struct CoreRun
{
    // Keeps the rate without initialising the core, so that a test can set parameters before
    // Start.
    explicit CoreRun(float sampleRate = 48000.0f) : rate(sampleRate) {}

    void Start() { core.Init(rate, kBlock); }

    // Runs `blocks` blocks of `input(i)` (i counting samples from the first block ever).
    template <typename Source>
    void Run(uint32_t blocks, Source input)
    {
        float* inputs[1] = {in};
        float* outputs[2] = {out[0], out[1]};
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kBlock; ++i)
                in[i] = input(position + i);
            ProcessContext context;
            context.inputs = inputs;
            context.inputCount = 1;
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            // A failed assertion leaves only this function: the test goes on with shorter
            // recordings.
            ASSERT_TRUE(RunModule(core, context));
            left.insert(left.end(), out[0], out[0] + kBlock);
            right.insert(right.end(), out[1], out[1] + kBlock);
            // Carried over between calls, so a later Run continues the signal where the last one
            // stopped.
            position += kBlock;
        }
    }

    float rate;
    DattorroCore core;
    uint32_t position = 0;
    float in[kBlock] = {};
    float out[2][kBlock] = {};
    std::vector<float> left;
    std::vector<float> right;
};

using testsignals::Impulse;
using testsignals::Silence;
// The fixed seed gives separate runs the same sample at the same position, which the exact
// comparisons below rely on.
float Noise(uint32_t i) { return testsignals::IndexNoise(i, 12345u); }

// Sums the squares over [from, to); to must not exceed the size of v.
double Energy(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return sum;
}

TEST(DattorroCoreTest, FreezeKeepsTheTailAndIgnoresNewInput)
{
    CoreRun withInput;
    CoreRun withoutInput;
    for (CoreRun* run : {&withInput, &withoutInput}) {
        run->core.SetParameterNormalized(DattorroCore::kDecay, 0.9f);
        run->Start();
        run->Run(200, Noise);  // 0.2 s of excitation
        run->core.SetParameterNormalized(DattorroCore::kFreeze, 1.0f);
    }
    withInput.Run(4000, Noise);
    withoutInput.Run(4000, Silence);

    EXPECT_TRUE(withInput.core.IsFrozen());
    // Whole recordings must be equal without tolerance: even a faint leak of the noise into the
    // frozen tail would show.
    EXPECT_EQ(withInput.left, withoutInput.left);
    EXPECT_EQ(withInput.right, withoutInput.right);

    // Lossless recirculation: the tail 3.5 s later carries the energy it had 0.5 s after
    // freezing (a decay of 0.9 per pass would have lost almost all of it).
    const size_t start = 200 * kBlock;
    // Each window is 24000 samples, half a second. The late one ends at 9600 + 192000 = 201600,
    // the exact length of the recording (4200 blocks of 48).
    const double early = Energy(withoutInput.left, start + 24000, start + 48000);
    const double late = Energy(withoutInput.left, start + 168000, start + 192000);
    // Rules out a silent tail, for which the ratio below would mean nothing.
    ASSERT_GT(early, 1e-3);
    EXPECT_NEAR(late / early, 1.0, 0.2);
}

TEST(DattorroCoreTest, SizeGlidesBetweenItsBoundsWithoutReallocating)
{
    const struct
    {
        float size;
        int32_t length;  // trunc(size x 48000 / 29761 x 4217)
    } rows[] = {{1.9f, 12922}, {0.1f, 680}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "size " << row.size);
        CoreRun run;
        run.core.SetParameterPlain(DattorroCore::kSmoothTime, 0.05f);
        run.Start();
        const int32_t capacity = run.core.GetModulatedAllpassCapacity();
        const int32_t before = run.core.GetTankDelayLength();
        // At size 1 the formula of the rows gives 48000 / 29761 x 4217 = 6801.4, truncated to
        // 6801.
        EXPECT_EQ(before, 6801);

        run.core.SetParameterPlain(DattorroCore::kSize, row.size);
        // Two blocks are 96 samples, too few for the glide to end: the length must have left 6801
        // but not yet reached the row's value.
        run.Run(2, Noise);
        const int32_t during = run.core.GetTankDelayLength();
        EXPECT_GT(std::abs(during - before), 0);
        EXPECT_GT(std::abs(row.length - during), 0);

        run.Run(500, Noise);
        EXPECT_FLOAT_EQ(run.core.GetSize(), row.size);
        EXPECT_EQ(run.core.GetTankDelayLength(), row.length);
        // An unchanged capacity after a glide up to 1.9 or down to 0.1 is the sign that the buffer
        // was not allocated anew.
        EXPECT_EQ(run.core.GetModulatedAllpassCapacity(), capacity);
        for (float v : run.left)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(DattorroCoreTest, FullDampingCutsTheFeedbackPath)
{
    // With "Damping" 1 nothing passes the damping stage, so the decay gain has nothing to
    // scale; with less damping it matters.
    const struct
    {
        float damping;
        bool decayMatters;
    } rows[] = {{1.0f, false}, {0.5f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "damping " << row.damping);
        CoreRun lowDecay;
        CoreRun highDecay;
        lowDecay.core.SetParameterPlain(DattorroCore::kDecay, 0.0f);
        highDecay.core.SetParameterPlain(DattorroCore::kDecay, 0.9f);
        for (CoreRun* run : {&lowDecay, &highDecay}) {
            run->core.SetParameterPlain(DattorroCore::kDamping, row.damping);
            run->Start();
            run->Run(1000, Impulse);
        }
        // Compares two flags: whether the recordings differ and whether they should. The 0.5 row
        // shows that decay does change the output; without it the equality at damping 1 would
        // prove little.
        EXPECT_EQ(lowDecay.left != highDecay.left, row.decayMatters);
        EXPECT_EQ(lowDecay.right != highDecay.right, row.decayMatters);
    }
}

TEST(DattorroCoreTest, PredelayShiftsTheOutput)
{
    // 32 kHz so that 2^-7 s is exactly 250 samples; no modulation, so the core is
    // time-invariant and a predelay is a plain shift.
    const struct
    {
        // At 32 kHz 1.5625e-5 s is half a sample and is expected to shift by 0: a fraction of a
        // sample is dropped.
        float seconds;
        uint32_t shift;
    } rows[] = {{0.0f, 0}, {1.5625e-5f, 0}, {0.0078125f, 250}};
    CoreRun reference(32000.0f);
    reference.core.SetParameterPlain(DattorroCore::kExcursion, 0.0f);
    reference.core.SetParameterPlain(DattorroCore::kPredelay, 0.0f);
    reference.Start();
    reference.Run(200, Noise);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "predelay " << row.seconds << " s");
        CoreRun run(32000.0f);
        run.core.SetParameterPlain(DattorroCore::kExcursion, 0.0f);
        run.core.SetParameterPlain(DattorroCore::kPredelay, row.seconds);
        run.Start();
        run.Run(200, Noise);
        for (uint32_t i = 0; i < row.shift; ++i)
            ASSERT_EQ(run.left[i], 0.0f) << i;
        // Starting at the shift keeps the unsigned i - row.shift from wrapping below zero.
        for (size_t i = row.shift; i < run.left.size(); ++i) {
            ASSERT_FLOAT_EQ(run.left[i], reference.left[i - row.shift]) << i;
            ASSERT_FLOAT_EQ(run.right[i], reference.right[i - row.shift]) << i;
        }
    }
}

TEST(DattorroCoreTest, TankRunsGiveTheSamplesOfTheSampleBySampleOrder)
{
    // Past the lines' first lap, with the size settled, frozen for a while and gliding.
    const struct
    {
        float size;
        float excursionMs;
        float predelaySeconds;
    } rows[] = {{1.0f, 0.8f, 0.0f}, {0.1f, 1.0f, 0.002f}, {1.9f, 0.45f, 0.0005f}, {0.5f, 0.0f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "size " << row.size);
        CoreRun reference;
        CoreRun runs;
        // Switches this core to the sample-by-sample order while the other keeps its default. The
        // same parameters and input must then give equal samples, without tolerance.
        reference.core.SetTankRuns(false);
        for (CoreRun* run : {&reference, &runs}) {
            run->core.SetParameterPlain(DattorroCore::kSize, row.size);
            run->core.SetParameterPlain(DattorroCore::kExcursion, row.excursionMs);
            run->core.SetParameterPlain(DattorroCore::kPredelay, row.predelaySeconds);
            run->core.SetParameterPlain(DattorroCore::kSmoothTime, 0.05f);
            run->Start();
            // 19200 samples, more than the 12922 of the tank delay at size 1.9, the largest size
            // here.
            run->Run(400, Noise);
            run->core.SetParameterNormalized(DattorroCore::kFreeze, 1.0f);
            run->Run(20, Noise);
            run->core.SetParameterNormalized(DattorroCore::kFreeze, 0.0f);
            run->Run(100, Noise);
            // 0.7 differs from the size of each row, so every row glides here, up or down.
            run->core.SetParameterPlain(DattorroCore::kSize, 0.7f);
            run->Run(200, Noise);
        }
        ASSERT_EQ(runs.left, reference.left);
        ASSERT_EQ(runs.right, reference.right);
    }
}

TEST(DattorroCoreTest, RatesOfTenKilohertzOrLessUseTheReferenceRate)
{
    // NAN needs its own case: it compares false with any number, so a plain test for rate <= 10000
    // would let it through. 10000 itself checks that the limit is inclusive.
    for (float rate : {0.0f, -48000.0f, 10000.0f, NAN}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        CoreRun run(rate);
        run.Start();
        EXPECT_EQ(run.core.GetSampleRate(), DattorroCore::kReferenceRate);
        run.Run(100, Noise);
        for (float v : run.left)
            ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST(DattorroCoreTest, FirstEchoesOfAnImpulseArriveWhereTheWiringPutsThem)
{
    // At 48 kHz without predelay or modulation the impulse first reaches the left output
    // at sample 428 and the right one at sample 568.
    CoreRun run(48000.0f);
    run.core.SetParameterPlain(DattorroCore::kExcursion, 0.0f);
    run.core.SetParameterPlain(DattorroCore::kPredelay, 0.0f);
    run.Start();
    run.Run(20, Impulse);
    // Index of the first sample that is not exactly zero; a silent recording gives its size, here
    // 960, which fails both checks.
    auto first = [](const std::vector<float>& samples) {
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i] != 0.0f)
                return i;
        return samples.size();
    };
    EXPECT_EQ(first(run.left), 428u);
    EXPECT_EQ(first(run.right), 568u);
}

}  // namespace
}  // namespace Vellmar::dsp
