/*
 * Checks the compressor against values worked out from its formulas: static curve, make-up,
 * timing, lookahead, stereo linking, side chain and edge cases. Most tests build a CompressorRig,
 * set parameters, call Init and feed constant signals, so that the expected output level follows
 * from threshold and reduction by simple sums in dB. Two tests fill in a ProcessContext by hand
 * where the rig's channel layout does not fit. The compressor's state carries over between runs of
 * the same rig, and several tests rely on that.
 */
#include "engine/fx/compressor/Compressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kBlock = 16;

// The sign is dropped, and 0 would give minus infinity, so callers pass non-zero samples.
float Db(float x) { return 20.0f * std::log10(std::fabs(x)); }

// A compressor fed block by block; by default fully wet at 0 dB output gain
// with instant attack, so the static curve shows at once.
struct CompressorRig
{
    Compressor compressor;
    float rate = 48000.0f;
    // A smaller count hides the later channels from the module, as if they had not been supplied.
    uint32_t inputCount = 8;
    bool stereoInput = true;
    bool sideChainInput = false;
    float* outputs[2] = {nullptr, nullptr};

    CompressorRig()
    {
        // A new compressor has Wet at 0 and OutputGain at -36 dB, which would hide the effect of
        // the curve.
        Set(Compressor::kWet, 1.0f);
        Set(Compressor::kOutputGain, 0.0f);
        Set(Compressor::kAttack, 0.0f);
    }
    void Set(uint32_t index, float plain) { compressor.SetParameterPlain(index, plain); }
    // Call this after the first Set calls, so that the smoothers start at the values set and no
    // ramp blurs the first block.
    void Init() { compressor.Init(rate, kBlock); }

    // Runs left/right (and side chain) through whole blocks; returns both outputs.
    void Run(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
             std::vector<float>& outRight, const std::vector<float>* sideLeft = nullptr,
             const std::vector<float>* sideRight = nullptr)
    {
        // A failed ASSERT leaves only this function; the calling test goes on with whatever the
        // outputs hold.
        ASSERT_EQ(left.size() % kBlock, 0u);
        outLeft.assign(left.size(), 0.0f);
        // The value -99 marks samples of output 1 that were not written.
        outRight.assign(left.size(), -99.0f);
        for (size_t start = 0; start + kBlock <= left.size(); start += kBlock)
        {
            // All slots start null, so the modulation inputs 2 to 5 count as absent.
            float* inputs[8] = {};
            // The context takes non-const pointers, while the compressor reads its audio through
            // const ones.
            inputs[0] = const_cast<float*>(left.data() + start);
            inputs[1] = stereoInput ? const_cast<float*>(right.data() + start) : nullptr;
            if (sideLeft != nullptr)
                inputs[6] = const_cast<float*>(sideLeft->data() + start);
            if (sideRight != nullptr)
                inputs[7] = const_cast<float*>(sideRight->data() + start);
            float* outs[2] = {outLeft.data() + start, outRight.data() + start};
            ProcessContext context;
            context.inputs = inputs;
            context.outputs = outs;
            context.inputCount = inputCount;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            ASSERT_TRUE(RunModule(compressor, context));
        }
    }
    // Both channels get the same signal, so this is stereo processing unless stereoInput is off;
    // the left output stands for both.
    std::vector<float> RunMono(const std::vector<float>& signal)
    {
        std::vector<float> left, right;
        Run(signal, signal, left, right);
        return left;
    }
};

std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

// Fixes the index, name and default of each parameter. The rows run from 0 to 22 and so cover all
// 23: the enum's 22 and the one at index 0.
TEST(CompressorTest, ParameterLayoutAndDefaults)
{
    struct Row
    {
        uint32_t index;
        const char* name;
        float plain;
    };
    const Row rows[] = {
        {0, "ConfOnlyComputeGain", 1.0f}, {1, "Wet", 0.0f},          {2, "InGainCompensated", 0.0f},
        {3, "InputGain", 0.0f},           {4, "OutputGain", -36.0f}, {5, "Attack", 0.01f},
        {6, "Release", 1.0f},             {7, "Threshold", -80.0f},  {8, "Ratio", 1.0f},
        {9, "RatioInfinite", 0.0f},       {10, "KneeWidth", 0.0f},   {11, "Makeup", 0.0f},
        {12, "StereoMode", 0.0f},         {13, "OutGainReduction", 0.0f}, {14, "LevelMeasureSmoothAR", 0.0f},
        {15, "LevelMeasureAtMs", 0.1f},   {16, "LevelMeasureReMs", 1.0f}, {17, "LookaheadEnable", 0.0f},
        {18, "LookaheadTimeMs", 0.01f},   {19, "ConfStereo", 1.0f},  {20, "SideChain", 0.0f},
        {21, "GRLimitEnable", 0.0f},      {22, "GRLimit", -140.0f},
    };
    Compressor compressor;
    ASSERT_EQ(compressor.GetParameterCount(), 23u);
    EXPECT_EQ(compressor.GetInputCount(), 8u);
    EXPECT_EQ(compressor.GetOutputCount(), 2u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        char text[64];
        ParameterNameBuffer name(text, sizeof(text));
        compressor.GetParameterName(row.index, name);
        // The prefix is the module name, here the constructor's default argument.
        EXPECT_EQ(name.View(), std::string("Compressor_") + row.name);
        EXPECT_NEAR(compressor.GetParameter(row.index).GetPlain(), row.plain, 1e-5f);
    }
}

// Each row puts a constant level at a distance of over dB from a -30 dB threshold and expects the
// output to drop by expectedDb.
TEST(CompressorTest, StaticCurveAndKnee)
{
    struct Row
    {
        float over;
        float ratio;  // 0: infinite
        float knee;
        float expectedDb;
    };
    // The 10 dB knee has its edges at -5 and +5, where the curve meets the straight lines: at +5
    // both give 0.75 * 5 = 3.75 dB.
    const Row rows[] = {
        {10.0f, 1.0f, 0.0f, 0.0f},  // ratio 1: no reduction
        {10.0f, 0.0f, 0.0f, 10.0f}, // infinite: limiter
        {10.0f, 4.0f, 0.0f, 7.5f},
        {-1.0f, 4.0f, 0.0f, 0.0f},
        {0.0f, 4.0f, 10.0f, 0.75f * 1.25f},  // middle of a 10 dB knee
        {0.0f, 0.0f, 10.0f, 1.25f},
        {-5.0f, 4.0f, 10.0f, 0.0f},
        {-6.0f, 4.0f, 10.0f, 0.0f},
        {5.0f, 4.0f, 10.0f, 0.75f * 5.0f},
        {8.0f, 4.0f, 10.0f, 0.75f * 8.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "over " << row.over << " ratio " << row.ratio << " knee " << row.knee);
        CompressorRig rig;
        rig.Set(Compressor::kThreshold, -30.0f);
        if (row.ratio == 0.0f)
            rig.Set(Compressor::kRatioInfinite, 1.0f);
        else
            rig.Set(Compressor::kRatio, row.ratio);
        rig.Set(Compressor::kKneeWidth, row.knee);
        rig.Init();
        // For over = 10 the level is -20 dB, an amplitude of 0.1; at ratio 4 the output is then
        // expected at -27.5 dB.
        const float level = std::pow(10.0f, (-30.0f + row.over) / 20.0f);
        const std::vector<float> out = rig.RunMono(Constant(kBlock, level));
        EXPECT_NEAR(Db(out[10]) - Db(level), -row.expectedDb, 2e-3f);
        EXPECT_EQ(rig.compressor.IsHardKnee(), row.knee == 0.0f);
    }
}

TEST(CompressorTest, GainReductionMeter)
{
    struct Row
    {
        float reductionDb;
        float meter;
    };
    // For 20 dB the cubic runs 3.465e-6 * 20 - 5.11e-4 = -4.417e-4, times 20 plus 0.03486 =
    // 0.026026, times 20 = 0.52052. The last row lands just above 1 and checks the clamp.
    for (const Row& row : {Row{0.0f, 0.0f}, Row{10.0f, 0.300965f}, Row{20.0f, 0.52052f}, Row{40.0f, 0.79856f},
                           Row{60.0f, 1.0f}})
    {
        SCOPED_TRACE(row.reductionDb);
        EXPECT_NEAR(Compressor::GainReductionMeter(row.reductionDb), row.meter, 1e-5f);
    }

    // Limiter at -20 dB on a 0 dB signal: 20 dB of reduction on the meter.
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Init();
    rig.RunMono(Constant(kBlock, 1.0f));
    EXPECT_NEAR(rig.compressor.GetParameterNormalized(Compressor::kOutGainReduction), 0.52052f, 1e-4f);
    // The reset has to clear the meter, which would otherwise keep the value of the last block.
    rig.compressor.Reset(true);
    EXPECT_EQ(rig.compressor.GetParameterNormalized(Compressor::kOutGainReduction), 0.0f);
}

TEST(CompressorTest, AutomaticMakeup)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatio, 4.0f);
    rig.Set(Compressor::kMakeup, 1.0f);
    rig.Init();
    // Below the threshold only the make-up applies: about 10.61 dB.
    const float level = 0.01f;
    const std::vector<float> out = rig.RunMono(Constant(kBlock, level));
    // The exponent is 0.0353555 * 20 * (1 - 1/4) = 0.530333, a factor of about 3.39.
    EXPECT_NEAR(rig.compressor.GetMakeupGain(), std::pow(10.0f, 0.530333f), 1e-3f);
    EXPECT_NEAR(Db(out[5]) - Db(level), 10.60666f, 1e-3f);
}

TEST(CompressorTest, AttackAndReleaseTimes)
{
    // Attack 10 ms, release 100 ms at 48 kHz: after one time constant 1 - 1/e
    // of the way to the new reduction, and 1/e of it left after release.
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -40.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kAttack, 10.0f);
    rig.Set(Compressor::kRelease, 100.0f);
    rig.Init();
    rig.RunMono(Constant(480, 0.1f));  // -20 dB: target reduction 20 dB
    const float attacked = rig.compressor.GetGainReductionDb(0);
    // The 480 samples are exactly one attack time, so 20 * 0.632 = 12.64 dB is expected.
    EXPECT_NEAR(attacked, 20.0f * (1.0f - std::exp(-1.0f)), 0.01f);
    // The remaining 990 ms are 99 attack times, long enough for the reduction to settle.
    rig.RunMono(Constant(48000 - 480, 0.1f));
    const float settled = rig.compressor.GetGainReductionDb(0);
    EXPECT_NEAR(settled, 20.0f, 1e-3f);
    // Silence is taken as -140 dB, so the target falls to 0. The 4800 samples are one release time
    // and leave 20 * 0.368 = 7.36 dB.
    rig.RunMono(Constant(4800, 0.0f));
    EXPECT_NEAR(rig.compressor.GetGainReductionDb(0), settled * std::exp(-1.0f), 0.01f);
}

TEST(CompressorTest, ReleaseFollowsItsModulationInput)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -40.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kRelease, 2000.0f);
    rig.Init();
    rig.RunMono(Constant(kBlock, 0.1f));
    // At 48 kHz 2000 ms are 96000 samples, the time constant in the expected coefficient.
    EXPECT_NEAR(rig.compressor.GetGainSmoother().releaseCoefficient, 1.0 - std::exp(-1.0 / 96000.0), 1e-9);

    // A full negative offset brings the release to its 1 ms minimum.
    std::vector<float> modulation(4 + kBlock, -1.0f);
    // Four header floats precede the samples, and the marker in the last of them makes the input
    // count as connected.
    modulation[3] = kConnectedMarker;
    std::vector<float> audio = Constant(kBlock, 0.1f), out0(kBlock), out1(kBlock);
    // The pointer addresses the first sample and not the header. Slot 3 is the release modulation,
    // and inputCount ends the list there, so the later inputs are absent.
    float* inputs[8] = {audio.data(), audio.data(), nullptr, modulation.data() + 4};
    float* outputs[2] = {out0.data(), out1.data()};
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.inputCount = 4;
    context.outputCount = 2;
    context.sampleCount = kBlock;
    // The coefficient is worked out anew for each block without smoothing, so a single block shows
    // the change from 96000 to 48 samples.
    ASSERT_TRUE(RunModule(rig.compressor, context));
    EXPECT_NEAR(rig.compressor.GetGainSmoother().releaseCoefficient, 1.0 - std::exp(-1.0 / 48.0), 1e-6);
}

TEST(CompressorTest, InputCompensationShiftsDetectionButNotLevel)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kInGainCompensated, 12.0f);
    rig.Init();
    // -40 dB plus 12 dB stays below the threshold: unchanged level.
    std::vector<float> out = rig.RunMono(Constant(kBlock, 0.01f));
    EXPECT_NEAR(Db(out[3]), -40.0f, 1e-3f);
    // -26 dB plus 12 dB is 6 dB over the threshold: limited by 6 dB.
    out = rig.RunMono(Constant(kBlock, std::pow(10.0f, -26.0f / 20.0f)));
    // The reduction comes off the uncompensated input level: -26 - 6 = -32 dB.
    EXPECT_NEAR(Db(out[3]), -32.0f, 1e-2f);
}

TEST(CompressorTest, GainReductionLimit)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -40.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kGRLimitEnable, 1.0f);
    rig.Set(Compressor::kGRLimit, -6.0f);
    rig.Init();
    const std::vector<float> out = rig.RunMono(Constant(kBlock, 1.0f));
    // The signal is 40 dB over the threshold, but the applied gain stops at -6 dB.
    EXPECT_NEAR(Db(out[7]), -6.0f, 1e-3f);
    // The smoother state is taken before the limit and therefore still reads the full 40 dB.
    EXPECT_NEAR(rig.compressor.GetGainReductionDb(0), 40.0f, 1e-3f);
}

TEST(CompressorTest, WetZeroPassesTheInput)
{
    for (bool lookahead : {false, true})
    {
        SCOPED_TRACE(lookahead);
        CompressorRig rig;
        // With wet at 0 the mix factor is 1 whatever the gain, so the strong reduction set below
        // must not show.
        rig.Set(Compressor::kWet, 0.0f);
        rig.Set(Compressor::kThreshold, -60.0f);
        rig.Set(Compressor::kRatioInfinite, 1.0f);
        rig.Set(Compressor::kLookaheadEnable, lookahead ? 1.0f : 0.0f);
        rig.Set(Compressor::kLookaheadTimeMs, 10.0f);
        rig.Init();
        // The 1024 samples exceed the longest delay of 480, so the signal itself is compared and
        // not just the leading zeros.
        std::vector<float> signal(64 * kBlock);
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = std::sin(0.05f * static_cast<float>(n));
        const std::vector<float> out = rig.RunMono(signal);
        // The dry signal runs through the delay line too: 10 ms at 48 kHz bring signal[0] out at
        // out[480], and the cleared line gives zeros before that.
        const size_t delay = lookahead ? 480 : 0;
        for (size_t n = 0; n < signal.size(); ++n)
            EXPECT_FLOAT_EQ(out[n], n < delay ? 0.0f : signal[n - delay]);
    }
}

TEST(CompressorTest, LookaheadLengthAndCapacity)
{
    struct Row
    {
        float rate;
        float ms;
        int32_t samples;
        int32_t capacity;
    };
    // Lengths are truncated: 0.01 ms is 0.48 samples at 48 kHz and 0.96 at 96 kHz, both 0. The
    // capacity depends on the rate alone, 10 ms plus 5 samples: 441 + 5, 480 + 5 and 960 + 5.
    for (const Row& row : {Row{44100.0f, 0.01f, 0, 446}, Row{48000.0f, 0.01f, 0, 485}, Row{96000.0f, 0.01f, 0, 965},
                           Row{44100.0f, 10.0f, 441, 446}, Row{48000.0f, 10.0f, 480, 485}})
    {
        SCOPED_TRACE(testing::Message() << row.rate << " Hz " << row.ms << " ms");
        CompressorRig rig;
        rig.rate = row.rate;
        rig.Set(Compressor::kLookaheadEnable, 1.0f);
        rig.Set(Compressor::kLookaheadTimeMs, row.ms);
        rig.Init();
        // The lookahead length is worked out when parameters are applied, so a block has to run
        // before it can be read.
        rig.RunMono(Constant(kBlock, 0.0f));
        EXPECT_EQ(rig.compressor.GetLookaheadSamples(), row.samples);
        EXPECT_EQ(rig.compressor.GetDelayCapacity(), row.capacity);
    }
}

TEST(CompressorTest, LookaheadRampsTheGainDownBeforeTheStep)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kLookaheadEnable, 1.0f);
    rig.Set(Compressor::kLookaheadTimeMs, 1.0f);  // 48 samples
    rig.Init();
    constexpr int kF = 48;
    constexpr size_t kStep = 256;
    std::vector<float> signal(32 * kBlock, 0.01f);
    // The signal stays at -40 dB, under the threshold, until it steps to 0 dB, where the gain has
    // to fall to 0.1.
    std::fill(signal.begin() + kStep, signal.end(), 1.0f);
    const std::vector<float> out = rig.RunMono(signal);

    // The delayed step comes out at 256 + 48 = 304. Sample 255 leaves just before the detector
    // sees the step, so its gain is still 1.
    EXPECT_NEAR(out[kStep + kF - kF - 1], 0.01f, 1e-6f);
    for (int k = 1; k < kF; ++k)
    {
        SCOPED_TRACE(k);
        // Here k counts back from the arrival of the step: k = 24 gives 1 - 0.9 * 0.5 = 0.55 at
        // out[280], and k = 1 gives 0.11875 at out[303].
        const float gain = 1.0f - 0.9f * (1.0f - static_cast<float>(k) / kF);
        EXPECT_NEAR(out[kStep + kF - k], 0.01f * gain, 1e-6f);
    }
    // The step leaves at -20 dB from its first sample on, with no overshoot.
    for (size_t n = kStep + kF; n < out.size(); ++n)
        ASSERT_NEAR(out[n], 0.1f, 1e-5f) << n;
}

TEST(CompressorTest, StereoDetection)
{
    struct Row
    {
        bool linked;
        float rightDb;  // expected right output level; left is always limited
    };
    // Left is at 0 dB and right at -40 dB. Unlinked, the right detector stays under the threshold
    // and its level is kept; linked, the 20 dB of reduction from the left peak apply to both,
    // giving -60.
    for (const Row& row : {Row{false, -40.0f}, Row{true, -60.0f}})
    {
        SCOPED_TRACE(row.linked);
        CompressorRig rig;
        rig.Set(Compressor::kThreshold, -20.0f);
        rig.Set(Compressor::kRatioInfinite, 1.0f);
        rig.Set(Compressor::kStereoMode, row.linked ? 1.0f : 0.0f);
        rig.Init();
        std::vector<float> outLeft, outRight;
        rig.Run(Constant(kBlock, 1.0f), Constant(kBlock, 0.01f), outLeft, outRight);
        EXPECT_NEAR(Db(outLeft[9]), -20.0f, 1e-3f);
        EXPECT_NEAR(Db(outRight[9]), row.rightDb, 1e-3f);
    }
}

TEST(CompressorTest, MonoContextLeavesOutputOneAndSkipsAbsentOutputs)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.stereoInput = false;
    rig.Init();
    std::vector<float> outLeft, outRight;
    rig.Run(Constant(kBlock, 1.0f), Constant(kBlock, 1.0f), outLeft, outRight);
    EXPECT_NEAR(Db(outLeft[0]), -20.0f, 1e-3f);
    // The filler of the rig is still there, since a mono block does not touch output 1.
    EXPECT_EQ(outRight[0], -99.0f);

    // Null outputs and a null main input: nothing written, nothing read.
    std::vector<float> right = Constant(kBlock, 1.0f), out1(kBlock, 5.0f);
    // Channel 0 is missing on both sides while channel 1 is present, a case the mono run above
    // does not cover.
    float* inputs[2] = {nullptr, right.data()};
    float* outputs[2] = {nullptr, out1.data()};
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.inputCount = 2;
    context.outputCount = 2;
    context.sampleCount = kBlock;
    rig.Set(Compressor::kConfOnlyComputeGain, 0.0f);
    ASSERT_TRUE(RunModule(rig.compressor, context));
    EXPECT_TRUE(std::isfinite(out1[0]));
}

TEST(CompressorTest, SideChainDrivesDetectionAndAbsentSideChainIsSilence)
{
    struct Row
    {
        const char* name;
        uint32_t inputCount;
        bool sideLeft;
        bool sideRight;
        float expectedDb;  // output level of a -40 dB main signal
    };
    // The key at 0 dB is 20 dB over the threshold, so the -40 dB signal falls to -60. With the
    // left key alone both detectors follow it, and the right output falls as well. A missing key
    // reads as silence and causes no reduction.
    const Row rows[] = {
        {"loud side chain", 8, true, true, -60.0f},
        {"left side chain only", 8, true, false, -60.0f},
        {"no side-chain channels", 2, false, false, -40.0f},
        {"null side-chain buffers", 8, false, false, -40.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CompressorRig rig;
        rig.Set(Compressor::kThreshold, -20.0f);
        rig.Set(Compressor::kRatioInfinite, 1.0f);
        rig.Set(Compressor::kSideChain, 1.0f);
        // With 2 inputs, indices 6 and 7 lie beyond the count; the last row has those slots but
        // leaves them null.
        rig.inputCount = row.inputCount;
        rig.Init();
        const std::vector<float> side = Constant(kBlock, 1.0f);
        std::vector<float> outLeft, outRight;
        rig.Run(Constant(kBlock, 0.01f), Constant(kBlock, 0.01f), outLeft, outRight, row.sideLeft ? &side : nullptr,
                row.sideRight ? &side : nullptr);
        EXPECT_NEAR(Db(outLeft[4]), row.expectedDb, 1e-3f);
        EXPECT_NEAR(Db(outRight[4]), row.expectedDb, 1e-3f);
    }
}

TEST(CompressorTest, LevelSmoothingDelaysTheDetector)
{
    CompressorRig rig;
    rig.Set(Compressor::kThreshold, -20.0f);
    rig.Set(Compressor::kRatioInfinite, 1.0f);
    rig.Set(Compressor::kLevelMeasureSmoothAR, 1.0f);
    rig.Set(Compressor::kLevelMeasureAtMs, 1.0f);
    rig.Init();
    // Silence keeps the level state at 0, so the rise begins with the first sample of the next
    // run.
    rig.RunMono(Constant(kBlock, 0.0f));
    const std::vector<float> out = rig.RunMono(Constant(4 * kBlock, 1.0f));
    // The smoothed level after n samples is 1 - (1 - a)^n with a = 1 - e^(-1/48).
    const float level = 1.0f - std::exp(-1.0f);
    // The gain is threshold over level, 0.1 / 0.632 = 0.158, and with an input of 1 the output
    // equals it. Index 47 is the 48th sample, one attack time of the level smoother.
    const float expected = std::min(1.0f, std::pow(10.0f, -1.0f) / level);
    EXPECT_NEAR(out[47], expected, 2e-3f);
    EXPECT_NEAR(rig.compressor.GetLevelSmoother().attackCoefficient, 1.0 - std::exp(-1.0 / 48.0), 1e-6);
}

TEST(CompressorTest, ExtremeSettingsStayFinite)
{
    struct Row
    {
        const char* name;
        float threshold, ratio, knee, attack, release, inputGain;
        bool infinite, makeup, lookahead;
        float amplitude;
    };
    // The first row combines a 120 dB input with a make-up exponent of 0.0353555 * 80 = 2.83. The
    // second stays under the 1e-7 level floor. The last two have the threshold inside the knee and
    // so use the make-up formula that divides by the knee width.
    const Row rows[] = {
        {"deepest threshold, infinite, makeup", -80.0f, 100.0f, 20.0f, 0.01f, 1.0f, 18.0f, true, true, true, 1e6f},
        {"top of the ranges", 0.0f, 100.0f, 20.0f, 1000.0f, 2000.0f, -18.0f, false, true, false, 1e-30f},
        {"soft knee makeup at 0 dB threshold", 0.0f, 1.0f, 20.0f, 0.01f, 1.0f, 0.0f, false, true, true, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CompressorRig rig;
        rig.Set(Compressor::kThreshold, row.threshold);
        rig.Set(Compressor::kRatio, row.ratio);
        rig.Set(Compressor::kKneeWidth, row.knee);
        rig.Set(Compressor::kAttack, row.attack);
        rig.Set(Compressor::kRelease, row.release);
        rig.Set(Compressor::kInputGain, row.inputGain);
        rig.Set(Compressor::kOutputGain, 36.0f);
        rig.Set(Compressor::kRatioInfinite, row.infinite ? 1.0f : 0.0f);
        rig.Set(Compressor::kMakeup, row.makeup ? 1.0f : 0.0f);
        rig.Set(Compressor::kLookaheadEnable, row.lookahead ? 1.0f : 0.0f);
        rig.Set(Compressor::kLookaheadTimeMs, 10.0f);
        rig.Set(Compressor::kLevelMeasureSmoothAR, 1.0f);
        rig.Init();
        // The 1024 samples outlast the 480 of lookahead, so processed signal reaches the checks
        // and not just zeros from the cleared line.
        std::vector<float> signal(64 * kBlock);
        // Three positive samples and then four negative ones flip the sign while the peak level
        // stays constant.
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = (n % 7 < 3 ? row.amplitude : -row.amplitude);
        std::vector<float> outLeft, outRight;
        rig.Run(signal, signal, outLeft, outRight);
        for (size_t n = 0; n < signal.size(); ++n)
        {
            ASSERT_TRUE(std::isfinite(outLeft[n])) << n;
            ASSERT_TRUE(std::isfinite(outRight[n])) << n;
        }
        EXPECT_TRUE(std::isfinite(rig.compressor.GetParameterNormalized(Compressor::kOutGainReduction)));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
