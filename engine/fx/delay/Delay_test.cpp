/*
 * Feeds impulses, silence and index-based noise through a Delay and checks where echoes land, how
 * the delay time settles and what happens with missing channels, odd tempos and odd sample rates.
 * The tests set parameters, call Init and then render through a helper that collects the output of
 * successive blocks in one vector per channel, so that echo times can be read as sample indices.
 * The last test uses its own renderer, because it varies the block size and compares two whole
 * renderings. The tests share no delay state, since each builds its own objects.
 */
#include "engine/fx/delay/Delay.h"

#include "engine/framework/Module.h"
#include "engine/fx/testing/TestSignals_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// 48 samples at 48 kHz last 1 ms, so block counts in the tests read as milliseconds: 600 blocks
// are 0.6 s, or 28800 samples.
constexpr uint32_t kBlock = 48;

using Source = std::function<float(uint32_t)>;

using testsignals::Impulse;
using testsignals::Silence;
// Depends on the index alone, so a test can compute the expected sample again instead of storing
// the input.
float Noise(uint32_t i) { return testsignals::IndexNoise(i, 7u); }

// Runs a delay block by block at a tempo; every input carries the four-float header of a
// modulation buffer. Outputs are pre-filled with 42 so that an unwritten sample shows.
struct DelayRun
{
    // The pointers skip the four header floats and so point at sample 0, with the header at
    // negative offsets. They refer to this object's own arrays: a copied DelayRun would still
    // point into the one it was copied from.
    DelayRun()
    {
        for (uint32_t k = 0; k < Delay::kInputCount; ++k)
            inputPointers[k] = inputs[k].data() + 4;
    }

    // Marks a modulation input as connected through the header float just before sample 0 and
    // holds one value over the block. Run does not rewrite these samples, so the value stays for
    // later calls; inputs 0 and 1 are the exception, as Run fills them with the sources.
    void Connect(uint32_t input, float value)
    {
        inputs[input][3] = kConnectedMarker;
        std::fill(inputs[input].begin() + 4, inputs[input].end(), value);
    }

    // Can be called repeatedly on the same delay: position and wet carry on from the last call, so
    // the sources continue without a jump and indices into wet count from the very first block.
    void Run(Delay& delay, uint32_t blocks, const Source& left, const Source& right)
    {
        // A copy, because the right pointer may be nulled for the delay while the loop below still
        // writes through inputPointers[1].
        std::array<float*, Delay::kInputCount> pointers = inputPointers;
        if (!rightInputPresent)
            pointers[1] = nullptr;
        float* outputs[2] = {out[0], rightOutputPresent ? out[1] : nullptr};
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                inputPointers[0][i] = left(position + i);
                inputPointers[1][i] = right(position + i);
                // Refilled for every block, otherwise output left over from the block before could
                // pass for fresh output.
                out[0][i] = out[1][i] = 42.0f;
            }
            ProcessContext context;
            context.inputs = pointers.data();
            context.inputCount = Delay::kInputCount;
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            context.tempo = tempo;
            // A fatal failure leaves Run but not the test that called it, which goes on with a
            // shorter wet vector.
            ASSERT_TRUE(RunModule(delay, context));
            // The right buffer is appended even when the delay was given no right output, so
            // wet[1] then holds the untouched 42s.
            for (uint32_t c = 0; c < 2; ++c)
                wet[c].insert(wet[c].end(), out[c], out[c] + kBlock);
            position += kBlock;
        }
    }

    float tempo = 120.0f;
    bool rightInputPresent = true;
    bool rightOutputPresent = true;
    std::array<std::array<float, 4 + kBlock>, Delay::kInputCount> inputs{};
    std::array<float*, Delay::kInputCount> inputPointers{};
    float out[2][kBlock] = {};
    uint32_t position = 0;
    std::vector<float> wet[2];
};

// Index of the first sample whose magnitude exceeds threshold, at or after `from`.
size_t FirstAbove(const std::vector<float>& v, float threshold, size_t from = 0)
{
    // The comparison is strict, so threshold 0 finds the first sample that is not zero. A NaN
    // compares false and is passed over. With no hit the result is v.size(), which WetPositions
    // uses to mean "no echo".
    for (size_t i = from; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold)
            return i;
    return v.size();
}

// Sum of squares over the half-open range [from, to), cut off at the end of the vector; an empty
// range gives 0.
double Energy(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return sum;
}

// Wet only, open filters, no feedback, the given time in ms.
void MakeEchoOnly(Delay& delay, float timeMs)
{
    // Tests that need another wet share must set it after this call, which would otherwise
    // overwrite it with 1. Feedback and the stereo parameters are not touched.
    delay.SetParameterPlain(Delay::kWet, 1.0f);
    delay.SetParameterPlain(Delay::kLowPassHz, 20000.0f);
    delay.SetParameterPlain(Delay::kHighPassHz, 20.0f);
    delay.SetParameterPlain(Delay::kDelayTimeMs, timeMs);
}

// Index 3 is a quarter note, 60 / tempo seconds, and each index step doubles it: at 120 bpm index
// 0 gives 0.5 / 8 = 0.0625 s and index 5 gives 0.5 x 4 = 2 s. Type 1 takes two thirds of the
// length (0.3333 s), type 2 one and a half times (0.75 s).
TEST(DelayTest, SyncedTimes)
{
    const struct
    {
        float tempo;
        int32_t index;
        int32_t type;
        float seconds;
    } rows[] = {
        {120.0f, 3, 0, 0.5f},   {120.0f, 3, 1, 0.3333f}, {120.0f, 3, 2, 0.75f},
        {120.0f, 5, 0, 2.0f},   {120.0f, 0, 0, 0.0625f}, {120.0f, 7, 0, 2.0f},  // 8 s: longest below 4 s
        {60.0f, 8, 0, 2.0f},    // 32 s; 4 s is not below 4 s, so 2 s
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tempo << " bpm, index " << row.index << ", type " << row.type);
        Delay delay;
        delay.SetParameterPlain(Delay::kRateSyncedType, static_cast<float>(row.type));
        delay.Init(kRate, kBlock);
        DelayRun run;
        run.tempo = row.tempo;
        // The tempo reaches the delay through the process context, so one block has to run before
        // SyncTime can reflect it.
        run.Run(delay, 1, Silence, Silence);
        EXPECT_NEAR(delay.SyncTime(row.index), row.seconds, 1e-4f);
    }
}

// A quarter note at 120 bpm is 0.5 s, or 24000 samples. The unsynced time is set to 2 ms, so an
// echo at sample 96 would show that sync was ignored.
TEST(DelayTest, SyncedEchoArrivesAfterTheNoteLength)
{
    Delay delay;
    MakeEchoOnly(delay, 2.0f);
    delay.SetParameterPlain(Delay::kMidiSync, 1.0f);
    delay.SetParameterPlain(Delay::kDelayTimeSynced, 3.0f);  // a quarter note
    delay.Init(kRate, kBlock);
    DelayRun run;
    run.Run(delay, 600, Impulse, Impulse);
    EXPECT_EQ(FirstAbove(run.wet[0], 0.0f), 24000u);
    EXPECT_EQ(FirstAbove(run.wet[1], 0.0f), 24000u);
    EXPECT_FALSE(delay.WasInterpolated());
}

// Covers both starting points: a delay that has never had a usable tempo stays at kInitialTempo,
// and one that has run at 120 bpm stays there. The 0.6 s expected for a quarter note corresponds
// to 60 / 0.6 = 100 bpm.
TEST(DelayTest, TempoThatIsNotPositiveKeepsTheLastOne)
{
    for (float tempo : {0.0f, -120.0f, NAN, INFINITY}) {
        SCOPED_TRACE(testing::Message() << "tempo " << tempo);
        Delay fresh;
        fresh.Init(kRate, kBlock);
        DelayRun freshRun;
        freshRun.tempo = tempo;
        freshRun.Run(fresh, 1, Silence, Silence);
        EXPECT_EQ(fresh.GetTempo(), Delay::kInitialTempo);
        EXPECT_NEAR(fresh.SyncTime(3), 0.6f, 1e-5f);

        Delay delay;
        // With sync on, the tempo decides the delay length, so a bad value taken over would also
        // move GetCurrentDelay away from 24000.
        delay.SetParameterPlain(Delay::kMidiSync, 1.0f);
        delay.SetParameterPlain(Delay::kDelayTimeSynced, 3.0f);
        delay.Init(kRate, kBlock);
        DelayRun run;
        run.Run(delay, 2, Silence, Silence);
        run.tempo = tempo;
        run.Run(delay, 10, Noise, Noise);
        EXPECT_EQ(delay.GetTempo(), 120.0f);
        EXPECT_NEAR(delay.SyncTime(3), 0.5f, 1e-5f);
        EXPECT_NEAR(delay.GetCurrentDelay(), 24000.0f, 1e-2f);
        for (float v : run.wet[0])
            ASSERT_TRUE(std::isfinite(v));
    }
}

// The middle position is not a half-and-half blend: at 0.5 both the dry impulse and the echo are
// expected at full level. At 0 no echo may appear, even with feedback set.
TEST(DelayTest, WetPositions)
{
    const struct
    {
        float wet;
        float dryLevel;
        bool echo;
    } rows[] = {{0.0f, 1.0f, false}, {0.5f, 1.0f, true}, {1.0f, 0.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "wet " << row.wet);
        Delay delay;
        MakeEchoOnly(delay, 10.0f);  // 480 samples
        delay.SetParameterPlain(Delay::kWet, row.wet);
        delay.SetParameterPlain(Delay::kFeedback, 0.5f);
        delay.Init(kRate, kBlock);
        DelayRun run;
        run.Run(delay, 40, Impulse, Impulse);
        for (uint32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(run.wet[c][0], row.dryLevel);
            // The search starts at sample 1 to step over the dry impulse at sample 0.
            EXPECT_EQ(FirstAbove(run.wet[c], 0.0f, 1), row.echo ? 480u : run.wet[c].size());
            if (row.echo) {
                double sum = 0.0;  // the echo at full level: its first samples sum to about 1
                for (size_t i = 480; i < 486; ++i)
                    sum += run.wet[c][i];
                EXPECT_NEAR(sum, 1.0, 0.05);
            }
        }
    }
}

// Leaves the wet parameter at its initial value and compares for exact equality, so even a
// rounding difference in the dry path fails. The right source is shifted by 999 samples, which
// makes swapped channels show.
TEST(DelayTest, DryPositionPassesTheInput)
{
    Delay delay;
    delay.SetParameterPlain(Delay::kFeedback, 0.7f);
    delay.Init(kRate, kBlock);
    DelayRun run;
    run.Run(delay, 200, Noise, [](uint32_t i) { return Noise(i + 999); });
    for (size_t i = 0; i < run.wet[0].size(); ++i) {
        ASSERT_EQ(run.wet[0][i], Noise(static_cast<uint32_t>(i))) << i;
        ASSERT_EQ(run.wet[1][i], Noise(static_cast<uint32_t>(i) + 999)) << i;
    }
}

// At 48 kHz the limits are 2 ms x 48 = 96 samples and 4 s x 48000 = 192000. In the first row 2 -
// 50 = -48 ms falls below the range and gives 96; in the second 2000 + 50 = 2050 ms gives 98400.
TEST(DelayTest, DelayIsClampedToItsRange)
{
    const struct
    {
        float timeMs;
        float fineMs;
        float vibrato;  // first sample of the vibrato input; 0: not connected
        float expectedSamples;
    } rows[] = {
        {2.0f, -50.0f, 0.0f, 96.0f},        // 2 ms minimum
        {2000.0f, 50.0f, 0.0f, 98400.0f},   // 2050 ms: inside the range
        {2000.0f, 0.0f, 100.0f, 192000.0f}, // 4 s maximum
        {2000.0f, 0.0f, NAN, 96000.0f},     // a NaN vibrato keeps the delay, infinities read the ends
        {2000.0f, 0.0f, INFINITY, 192000.0f},
        {2000.0f, 0.0f, -INFINITY, 96.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.timeMs << " ms, fine " << row.fineMs << ", vibrato " << row.vibrato);
        Delay delay;
        delay.SetParameterPlain(Delay::kDelayTimeMs, row.timeMs);
        delay.SetParameterPlain(Delay::kDelayFineMs, row.fineMs);
        delay.Init(kRate, kBlock);
        DelayRun run;
        // NaN differs from 0 in this comparison, so the NaN row does connect the input.
        if (row.vibrato != 0.0f)
            run.Connect(Delay::kVibratoInput, row.vibrato);
        // 4 s of silence give the delay time room to settle before it is read.
        run.Run(delay, 4000, Silence, Silence);
        EXPECT_NEAR(delay.GetCurrentDelay(), row.expectedSamples, 0.05f);
        EXPECT_EQ(delay.GetMinimumDelay(), 96);
        EXPECT_EQ(delay.GetMaximumDelay(), 192000);
    }
}

// Follows one change from 100 ms (4800 samples) to 500 ms (24000 samples): at rest, in motion,
// nearly there and at rest again. Interpolated reads are expected during the motion and must end
// after it.
TEST(DelayTest, TimeJumpGlidesWithInterpolatedReads)
{
    Delay delay;
    delay.SetParameterPlain(Delay::kDelayTimeMs, 100.0f);
    delay.Init(kRate, kBlock);
    DelayRun run;
    run.Run(delay, 10, Noise, Noise);
    EXPECT_FALSE(delay.WasInterpolated());
    EXPECT_FLOAT_EQ(delay.GetCurrentDelay(), 4800.0f);

    delay.SetParameterPlain(Delay::kDelayTimeMs, 500.0f);
    run.Run(delay, 100, Noise, Noise);  // 0.1 s: half way through the glide
    EXPECT_TRUE(delay.WasInterpolated());
    EXPECT_GT(delay.GetCurrentDelay(), 4800.0f);
    // The margin of 100 samples makes sure that the delay is still clearly on its way, not merely
    // short of the target by rounding.
    EXPECT_LT(delay.GetCurrentDelay(), 24000.0f - 100.0f);
    run.Run(delay, 300, Noise, Noise);
    EXPECT_NEAR(delay.GetCurrentDelay(), 24000.0f, 1.0f);
    // Being within one sample is not enough for whole-sample reads; two more seconds must bring
    // the delay onto the target itself.
    run.Run(delay, 2000, Noise, Noise);
    EXPECT_FLOAT_EQ(delay.GetCurrentDelay(), 24000.0f);
    EXPECT_FALSE(delay.WasInterpolated());
}

// Width 0.2 lengthens the right delay by a fifth: 4800 x 1.2 = 5760 samples, while the left stays
// at 4800.
TEST(DelayTest, StereoWidthDelaysTheRightEchoes)
{
    Delay delay;
    MakeEchoOnly(delay, 100.0f);
    delay.SetParameterPlain(Delay::kStereoWidth, 0.2f);
    delay.Init(kRate, kBlock);
    DelayRun run;
    run.Run(delay, 200, Impulse, Impulse);
    EXPECT_EQ(FirstAbove(run.wet[0], 0.0f), 4800u);
    EXPECT_EQ(FirstAbove(run.wet[1], 0.0f), 5760u);
}

// The impulse enters on the left only, so with full width the echoes must fall left at 2400, right
// at 4800 and left at 7200. The 9600 samples rendered end before a fourth could begin.
TEST(DelayTest, PingPongAlternatesTheEchoes)
{
    Delay wide;
    Delay narrow;
    for (Delay* delay : {&wide, &narrow}) {
        MakeEchoOnly(*delay, 50.0f);  // 2400 samples
        delay->SetParameterPlain(Delay::kStereoMode, 1.0f);
        delay->SetParameterPlain(Delay::kFeedback, 0.8f);
        delay->SetParameterPlain(Delay::kPingPongWidth, delay == &wide ? 1.0f : 0.0f);
        delay->Init(kRate, kBlock);
    }
    DelayRun wideRun;
    DelayRun narrowRun;
    wideRun.Run(wide, 200, Impulse, Silence);
    narrowRun.Run(narrow, 200, Impulse, Silence);

    EXPECT_EQ(FirstAbove(wideRun.wet[0], 0.0f), 2400u);
    EXPECT_EQ(FirstAbove(wideRun.wet[1], 0.0f), 4800u);
    const double firstLeft = Energy(wideRun.wet[0], 2400, 2600);
    const double secondRight = Energy(wideRun.wet[1], 4800, 5000);
    const double thirdLeft = Energy(wideRun.wet[0], 7200, 7400);
    EXPECT_GT(firstLeft, 0.1);
    EXPECT_GT(secondRight, 0.1);
    EXPECT_GT(thirdLeft, 0.01);
    // The opposite channel may hold at most a thousandth of the echo's energy, which is 30 dB
    // below it.
    EXPECT_LT(Energy(wideRun.wet[0], 4800, 5000), 1e-3 * secondRight);
    EXPECT_LT(Energy(wideRun.wet[1], 7200, 7400), 1e-3 * thirdLeft);

    // With width 0 both channels must match sample for sample; the energy check after it rules out
    // that they match by being silent.
    EXPECT_EQ(narrowRun.wet[0], narrowRun.wet[1]);
    EXPECT_GT(Energy(narrowRun.wet[1], 2400, 2600), 0.01);
}

// The left channel is held to the same result in all three rows: the dry impulse at sample 0 and
// the first echo at 10 ms, sample 480.
TEST(DelayTest, AbsentRightChannel)
{
    const struct
    {
        bool inputPresent;
        bool outputPresent;
    } rows[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "right input " << row.inputPresent << ", right output "
                                        << row.outputPresent);
        Delay delay;
        MakeEchoOnly(delay, 10.0f);
        delay.SetParameterPlain(Delay::kWet, 0.5f);
        delay.SetParameterPlain(Delay::kFeedback, 0.5f);
        delay.Init(kRate, kBlock);
        DelayRun run;
        run.rightInputPresent = row.inputPresent;
        run.rightOutputPresent = row.outputPresent;
        run.Run(delay, 40, Impulse, Impulse);
        EXPECT_EQ(run.wet[0][0], 1.0f);
        EXPECT_EQ(FirstAbove(run.wet[0], 0.0f, 1), 480u);
        for (float v : run.wet[1]) {
            // The missing output is checked first, since nothing may be written there whether or
            // not the right input exists.
            if (!row.outputPresent) {
                ASSERT_EQ(v, 42.0f);
            } else if (!row.inputPresent) {
                ASSERT_EQ(v, 0.0f);  // the right line is not read and its input counts as 0
            }
        }
    }
}

TEST(DelayTest, SampleRateThatIsNotPositiveStaysFinite)
{
    for (float rate : {0.0f, -48000.0f}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        Delay delay;
        MakeEchoOnly(delay, 10.0f);
        delay.SetParameterPlain(Delay::kFeedback, 0.5f);
        delay.Init(rate, kBlock);
        DelayRun run;
        run.Run(delay, 100, Noise, Noise);
        for (float v : run.wet[0])
            ASSERT_TRUE(std::isfinite(v));
        // All-zero output would pass the finite check too, so some energy is required. At wet 1
        // the dry signal is absent, which means that it has to come from the delay line.
        EXPECT_GT(Energy(run.wet[0], 0, run.wet[0].size()), 0.0);
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

// Both channels of a block of `block` samples from the noise sources, for `total` samples.
std::array<std::vector<float>, 2> RenderInBlocks(Delay& delay, uint32_t block, uint32_t total)
{
    // The inputs are computed from the absolute index, starting at 0 in each call, so the signal
    // is the same for any block size. The total must be a multiple of block: 100 samples in blocks
    // of 32 would render 128.
    std::vector<float> in[2] = {std::vector<float>(block), std::vector<float>(block)};
    std::vector<float> out[2] = {std::vector<float>(block), std::vector<float>(block)};
    std::array<std::vector<float>, 2> rendered;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (uint32_t first = 0; first < total; first += block) {
        for (uint32_t i = 0; i < block; ++i) {
            in[0][i] = Noise(first + i);
            in[1][i] = testsignals::IndexNoise(first + i, 11u);
        }
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 2;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = block;
        context.tempo = 120.0f;
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and rendering goes on.
        EXPECT_TRUE(RunModule(delay, context));
        for (uint32_t c = 0; c < 2; ++c)
            rendered[c].insert(rendered[c].end(), out[c].begin(), out[c].end());
    }
    return rendered;
}

// 216064 is 6752 x 32 and 1688 x 128, and exceeds the 192000 samples of a 4 s line. The results
// must be equal bit for bit, so both ways of reading need the same arithmetic in the same order.
TEST(DelayTest, BlocksShorterThanTheDelayGiveTheSamplesOfLongerOnes)
{
    // The shortest time (96 and 105 samples): blocks of 32 read each block before writing
    // it, blocks of 128 sample by sample. 4.5 s (whole numbers of both blocks), so that the
    // 4 s lines wrap, then a reset (the lines then hold old samples that must read as
    // cleared) and 4.5 s more.
    std::array<std::vector<float>, 2> results[2];
    const uint32_t blocks[2] = {32, 128};
    for (uint32_t k = 0; k < 2; ++k) {
        Delay delay;
        delay.SetParameterPlain(Delay::kMidiSync, 0.0f);
        delay.SetParameterPlain(Delay::kDelayTimeMs, 2.0f);
        delay.SetParameterPlain(Delay::kFeedback, 0.8f);
        delay.SetParameterPlain(Delay::kWet, 0.6f);
        delay.SetParameterPlain(Delay::kStereoWidth, 0.1f);
        delay.Init(kRate, blocks[k]);
        results[k] = RenderInBlocks(delay, blocks[k], 216064);
        delay.Reset(false);
        // The noise starts again from index 0, and appending this part puts the time after the
        // reset under the same comparison.
        const std::array<std::vector<float>, 2> after = RenderInBlocks(delay, blocks[k], 216064);
        for (uint32_t c = 0; c < 2; ++c)
            results[k][c].insert(results[k][c].end(), after[c].begin(), after[c].end());
    }
    ASSERT_EQ(results[0][0], results[1][0]);
    ASSERT_EQ(results[0][1], results[1][1]);
}

}  // namespace
}  // namespace Vellmar::dsp
