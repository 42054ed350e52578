/*
 * Drives the whole compressor, with its real splitter and bands, through RunModule and checks
 * levels, copied parameters and readouts. Most tests build a MultibandRig, set parameters, call
 * Init and then Run constant levels, reading the last block that Run leaves in outLeft and
 * outRight. Constant input makes the expected level a plain sum of decibels once the smoothers
 * have settled. Modulation supplies the extra input channels where a test needs them.
 */
#include "engine/fx/multiband/MultibandCompressor.h"

#include "engine/fx/multiband/MultibandTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::Db;
using testing::FromDb;
using testing::kBlock;
constexpr float kRate = 48000.0f;

// Modulation buffer: connected marker before sample 0, constant offset.
struct Modulation
{
    std::vector<float> storage;
    // The first four floats lie before the audio, so the marker in storage[3] is what a reader
    // finds at data()[-1]. Without it the channel would not count as connected.
    explicit Modulation(float offset) : storage(4 + kBlock, offset) { storage[3] = kConnectedMarker; }
    float* data() { return storage.data() + 4; }
};

// Holds one compressor and the buffers around it. Parameters may be set before Init or between
// runs; a later change takes effect in the next block.
struct MultibandRig
{
    MultibandCompressor compressor;
    bool stereoInput = true;
    uint32_t inputCount = 10;
    // Null means not connected. Entries 0 and 1 are overridden by the audio in Run, so just 2 to 9
    // matter here. The pointed-to buffers belong to the test and must outlive the runs.
    float* extraInputs[10] = {};
    std::vector<float> outLeft, outRight;

    void Set(uint32_t index, float plain) { compressor.SetParameterPlain(index, plain); }
    void Init() { compressor.Init(kRate, kBlock); }

    // frames of constant levels; keeps the last block's outputs.
    void Run(uint32_t frames, float left, float right)
    {
        std::vector<float> l(kBlock, left), r(kBlock, right);
        // The value -99 marks samples that were not written, which lets a test tell an untouched
        // channel from a silent one.
        outLeft.assign(kBlock, -99.0f);
        outRight.assign(kBlock, -99.0f);
        // Whole blocks are run, so a frame count that is no multiple of kBlock is rounded up.
        for (uint32_t done = 0; done < frames; done += kBlock)
        {
            float* inputs[10];
            for (int k = 0; k < 10; ++k)
                inputs[k] = extraInputs[k];
            inputs[0] = l.data();
            inputs[1] = stereoInput ? r.data() : nullptr;
            float* outputs[2] = {outLeft.data(), outRight.data()};
            ProcessContext context;
            context.inputs = inputs;
            context.outputs = outputs;
            context.inputCount = inputCount;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            // A failed ASSERT leaves Run but not the test that called it, which goes on to its own
            // checks.
            ASSERT_TRUE(RunModule(compressor, context));
        }
    }
};

std::string NameOf(MultibandCompressor& compressor, uint32_t index)
{
    char text[128];
    ParameterNameBuffer name(text, sizeof(text));
    compressor.GetParameterName(index, name);
    // The text is copied out because the name buffer lives on this function's stack.
    return std::string(name.View());
}

TEST(MultibandCompressorTest, ParameterSpaceAndDefaults)
{
    MultibandCompressor compressor;
    // 5 splitter parameters, 3 x 24 band parameters and 14 own ones make 91.
    ASSERT_EQ(compressor.GetParameterCount(), 91u);
    EXPECT_EQ(compressor.GetInputCount(), 10u);
    EXPECT_EQ(compressor.GetOutputCount(), 2u);
    struct NameRow
    {
        uint32_t index;
        const char* name;
    };
    // The rows sit at the edges of the index ranges and inside two bands, so a shifted offset or a
    // swapped child shows up as a wrong name. A sum such as 29 + 7 is the band's offset plus the
    // index within the band.
    for (const NameRow& row : {NameRow{0, "MultibandCompressor_MultibandSplitter_LowMidCrossover"},
                               NameRow{4, "MultibandCompressor_MultibandSplitter_Stereo"},
                               NameRow{5, "MultibandCompressor_CompressorLow_ConfOnlyComputeGain"},
                               NameRow{28, "MultibandCompressor_CompressorLow_BelowEnabled"},
                               NameRow{29 + 7, "MultibandCompressor_CompressorMid_ThresholdBelow"},
                               NameRow{53 + 10, "MultibandCompressor_CompressorHigh_RatioAbove"},
                               NameRow{77, "MultibandCompressor_LowOnOff"},
                               NameRow{90, "MultibandCompressor_ConfInGainCompensated"}})
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NameOf(compressor, row.index), row.name);
    }

    struct ValueRow
    {
        uint32_t index;
        float plain;
    };
    // Attack, Release and Input are expected at the lower ends of their ranges, because the
    // constructor gives them no value.
    const ValueRow rows[] = {
        {MultibandCompressor::kLowOnOff, 0.0f},   {MultibandCompressor::kHighOnOff, 0.0f},
        {MultibandCompressor::kRMS, 0.0f},        {MultibandCompressor::kKneeWidth, 20.0f},
        {MultibandCompressor::kStereoLinked, 0.0f}, {MultibandCompressor::kOutput, 0.0f},
        {MultibandCompressor::kTime, 100.0f},     {MultibandCompressor::kAmount, 100.0f},
        {MultibandCompressor::kStereo, 1.0f},     {MultibandCompressor::kAttack, 0.2f},
        {MultibandCompressor::kRelease, 0.1f},    {MultibandCompressor::kInput, -24.0f},
        {MultibandCompressor::kMode, 0.0f},       {MultibandCompressor::kConfInGainCompensated, 0.0f},
        {4, 1.0f},  // splitter "Stereo"
        {5 + CompressorUpDown::kEnvFollowerAttack, 50.0f},
        {5 + CompressorUpDown::kEnvFollowerRelease, 280.0f},
        {29 + CompressorUpDown::kEnvFollowerAttack, 22.0f},
        {29 + CompressorUpDown::kEnvFollowerRelease, 280.0f},
        {53 + CompressorUpDown::kEnvFollowerAttack, 14.0f},
        {53 + CompressorUpDown::kEnvFollowerRelease, 130.0f},
    };
    for (const ValueRow& row : rows)
    {
        SCOPED_TRACE(NameOf(compressor, row.index));
        // Finds the owner by range and subtracts its offset: index 53 is the high band's parameter
        // 0, and index 90 is own parameter 13. The branches test from the top range, then upward
        // from the lowest, so their order matters.
        ModuleParam& parameter = row.index >= 77 ? compressor.GetOwnParameter(row.index - 77)
                                 : row.index < 5 ? compressor.GetSplitter().GetParameter(row.index)
                                 : row.index < 29 ? compressor.GetLowBand().GetParameter(row.index - 5)
                                 : row.index < 53 ? compressor.GetMidBand().GetParameter(row.index - 29)
                                                  : compressor.GetHighBand().GetParameter(row.index - 53);
        EXPECT_NEAR(parameter.GetPlain(), row.plain, 1e-4f);
    }
}

// The macros differ from their defaults, so a value found on a band must have been copied there.
// One block is enough, as the copy happens before the audio runs.
TEST(MultibandCompressorTest, FirstBlockCopiesTheMacrosOntoTheBands)
{
    MultibandRig rig;
    rig.Set(MultibandCompressor::kRMS, 1.0f);
    rig.Set(MultibandCompressor::kKneeWidth, 7.0f);
    rig.Set(MultibandCompressor::kStereoLinked, 1.0f);
    rig.Set(MultibandCompressor::kTime, 300.0f);
    rig.Set(MultibandCompressor::kAmount, 60.0f);
    rig.Set(MultibandCompressor::kAttack, 5.0f);
    rig.Set(MultibandCompressor::kRelease, 2.0f);
    rig.Init();
    rig.Run(kBlock, 0.0f, 0.0f);
    for (CompressorUpDown* band : {&rig.compressor.GetLowBand(), &rig.compressor.GetMidBand(), &rig.compressor.GetHighBand()})
    {
        SCOPED_TRACE(band->GetName());
        EXPECT_EQ(band->GetParameter(CompressorUpDown::kRMS).GetPlain(), 1.0f);
        EXPECT_NEAR(band->GetParameter(CompressorUpDown::kKneeWidth).GetPlain(), 7.0f, 1e-4f);
        EXPECT_EQ(band->GetParameter(CompressorUpDown::kStereoMode).GetPlain(), 1.0f);
        EXPECT_NEAR(band->GetParameter(CompressorUpDown::kTime).GetPlain(), 300.0f, 0.01f);
        EXPECT_NEAR(band->GetParameter(CompressorUpDown::kAmount).GetPlain(), 60.0f, 1e-3f);
        EXPECT_NEAR(band->GetParameter(CompressorUpDown::kAttack).GetPlain(), 5.0f, 1e-3f);
        EXPECT_NEAR(band->GetParameter(CompressorUpDown::kRelease).GetPlain(), 2.0f, 1e-3f);
        // Mode was left at 0, which stands for the below part being enabled.
        EXPECT_EQ(band->GetParameter(CompressorUpDown::kBelowEnabled).GetPlain(), 1.0f);
    }
    // Mid band ran with the copies applied; the low and high bands did not run.
    EXPECT_TRUE(rig.compressor.GetMidBand().IsRms());
    EXPECT_TRUE(rig.compressor.GetMidBand().IsLinked());
    // The low band's RMS parameter is already 1, but the band takes it over when it runs, and it
    // is switched off here.
    EXPECT_FALSE(rig.compressor.GetLowBand().IsRms());

    struct ModeRow
    {
        float mode;
        float belowEnabled;
    };
    // Mode 1 comes first because the mode is already 0: each row is then a real change and
    // triggers the copy.
    for (const ModeRow& row : {ModeRow{1.0f, 0.0f}, ModeRow{0.0f, 1.0f}})
    {
        SCOPED_TRACE(row.mode);
        rig.Set(MultibandCompressor::kMode, row.mode);
        rig.Run(kBlock, 0.0f, 0.0f);
        // The low and high bands are off, so their parameters are checked. The mid band has run,
        // so its working value can be checked too.
        EXPECT_EQ(rig.compressor.GetLowBand().GetParameter(CompressorUpDown::kBelowEnabled).GetPlain(), row.belowEnabled);
        EXPECT_EQ(rig.compressor.GetHighBand().GetParameter(CompressorUpDown::kBelowEnabled).GetPlain(), row.belowEnabled);
        EXPECT_EQ(rig.compressor.GetMidBand().GetBelowEnabled(), row.belowEnabled);
    }
}

TEST(MultibandCompressorTest, DefaultsRunOnlyTheMidBandAtTheInputMinimum)
{
    MultibandRig rig;
    rig.Init();
    rig.Run(4800, 0.1f, -0.05f);
    // "Input" starts at -24 dB; the mid band carries the whole signal.
    EXPECT_NEAR(Db(rig.outLeft[3]), -20.0f - 24.0f, 0.05f);
    // 0.05 is about -26 dB, so the right channel ends near -50 dB. The different levels and signs
    // on the two channels would reveal a swap, and the next check a lost sign.
    EXPECT_NEAR(Db(rig.outRight[3]), Db(0.05f) - 24.0f, 0.05f);
    EXPECT_LT(rig.outRight[3], 0.0f);
    // -80 is the readout of a band that has not run; the mid band must have moved away from it.
    EXPECT_EQ(rig.compressor.GetLowBand().GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
    EXPECT_EQ(rig.compressor.GetHighBand().GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
    EXPECT_GT(rig.compressor.GetMidBand().GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
}

// Mono takes the left input as it is. A mix of 0.25 and 0.5 would give 0.375, which the tolerance
// of 0.001 excludes. The right output must keep its -99 marker.
TEST(MultibandCompressorTest, MonoProcessesChannelZeroOnly)
{
    MultibandRig rig;
    rig.Set(MultibandCompressor::kStereo, 0.0f);
    rig.Set(MultibandCompressor::kInput, 0.0f);
    rig.Init();
    rig.Run(kBlock * 4, 0.25f, 0.5f);
    EXPECT_EQ(rig.compressor.GetChannelCount(), 1u);
    EXPECT_NEAR(rig.outLeft[5], 0.25f, 1e-3f);
    EXPECT_EQ(rig.outRight[5], -99.0f);
    EXPECT_EQ(rig.compressor.GetMidBand().GetGainChannelCount(), 1u);
}

TEST(MultibandCompressorTest, CompensationShiftsDetectionButNotLevel)
{
    // Mid band limits above -20 dB with a hard knee; the signal is -30 dB.
    struct Row
    {
        float compensationDb;
        float expectedDb;
    };
    // With +12 dB the band sees -18 dB, 2 dB over the threshold, and turns it down to -20 dB;
    // taking the 12 dB out again leaves -32 dB. With 0 or -12 dB it sees -30 or -42 dB, stays
    // below the threshold and changes nothing.
    for (const Row& row : {Row{0.0f, -30.0f}, Row{12.0f, -32.0f}, Row{-12.0f, -30.0f}})
    {
        SCOPED_TRACE(row.compensationDb);
        MultibandRig rig;
        rig.Set(MultibandCompressor::kInput, 0.0f);
        rig.Set(MultibandCompressor::kKneeWidth, 0.0f);
        rig.Set(MultibandCompressor::kConfInGainCompensated, row.compensationDb);
        rig.Set(MultibandCompressor::kMidBandOffset + CompressorUpDown::kRatioAbove, 101.0f);
        rig.Init();
        // The run is long enough for the envelopes to settle before the last block is read.
        rig.Run(9600, FromDb(-30.0f), FromDb(-30.0f));
        EXPECT_NEAR(Db(rig.outLeft[7]), row.expectedDb, 0.05f);
        EXPECT_NEAR(Db(rig.outRight[7]), row.expectedDb, 0.05f);
    }
}

TEST(MultibandCompressorTest, AmountScalesGainsAndStartsFromTheUnscaledValues)
{
    MultibandRig rig;
    rig.Set(MultibandCompressor::kAmount, 0.0f);
    rig.Set(MultibandCompressor::kOutput, 12.0f);
    rig.Set(MultibandCompressor::kKneeWidth, 0.0f);
    // The strong ratio would pull a 0 dB signal down, so ending at 0 dB also shows that Amount 0
    // takes the band's compression away.
    rig.Set(MultibandCompressor::kMidBandOffset + CompressorUpDown::kRatioAbove, 101.0f);
    rig.Init();
    rig.Run(kBlock, 1.0f, 1.0f);
    // First block: -24 dB input and +12 dB output, then ramping to 0 dB.
    EXPECT_NEAR(Db(rig.outLeft[0]), -12.0f, 0.5f);
    // One second at 48 kHz, by which time both gain smoothers have reached their targets.
    rig.Run(48000, 1.0f, 1.0f);
    EXPECT_NEAR(Db(rig.outLeft[0]), 0.0f, 0.01f);
    EXPECT_EQ(rig.compressor.GetMidBand().GetParameter(CompressorUpDown::kAmount).GetPlain(), 0.0f);
}

TEST(MultibandCompressorTest, ModulationInputsReachTheBands)
{
    struct Row
    {
        const char* name;
        uint32_t input;
        float offset;
        float expectedDb;  // output level of a 0 dB signal
    };
    // "Input" 0 dB; band output gains are linear -24..24 (normalized 0.5 = 0 dB).
    const Row rows[] = {
        {"mid band output gain", 8, 0.25f, 12.0f},
        {"low band output gain: low band off", 7, 0.25f, 0.0f},
        {"amount to zero removes the mid band's gain", 2, -1.0f, 0.0f},
        {"output", 6, 0.25f, 12.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MultibandRig rig;
        rig.Set(MultibandCompressor::kInput, 0.0f);
        // The band gain is set for the Amount row alone; in the others it would add to the
        // expected level.
        rig.Set(MultibandCompressor::kMidBandOffset + CompressorUpDown::kOutputGain,
                row.input == 2 ? 12.0f : 0.0f);
        Modulation modulation(row.offset);
        rig.extraInputs[row.input] = modulation.data();
        rig.Init();
        rig.Run(48000, 1.0f, 1.0f);
        EXPECT_NEAR(Db(rig.outLeft[2]), row.expectedDb, 0.05f);
    }

    // Band modulation channels beyond the context's input count are not read.
    MultibandRig rig;
    rig.Set(MultibandCompressor::kInput, 0.0f);
    Modulation modulation(0.25f);
    rig.extraInputs[8] = modulation.data();
    // A count of 8 makes 7 the last valid index. Channel 8 is filled and marked as connected, yet
    // must be ignored: the level stays at 0 dB, where the first row above reached 12 dB.
    rig.inputCount = 8;
    rig.Init();
    rig.Run(4800, 1.0f, 1.0f);
    EXPECT_NEAR(Db(rig.outLeft[2]), 0.0f, 0.05f);
}

TEST(MultibandCompressorTest, SwitchingABandOnRunsItAndSwitchingOffResetsIt)
{
    MultibandRig rig;
    rig.Set(MultibandCompressor::kInput, 0.0f);
    rig.Init();
    // The switch is changed after Init, so the test follows the path of a change made while
    // running.
    rig.Set(MultibandCompressor::kLowOnOff, 1.0f);
    rig.Run(4800, 0.5f, 0.5f);  // DC: all in the low band
    EXPECT_TRUE(rig.compressor.IsLowOn());
    CompressorUpDown& low = rig.compressor.GetLowBand();
    EXPECT_GT(low.GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);

    rig.Set(MultibandCompressor::kLowOnOff, 0.0f);
    rig.Run(4800, 0.5f, 0.5f);
    EXPECT_FALSE(rig.compressor.IsLowOn());
    // The band no longer runs, so nothing but the reset made on switching off can have brought the
    // readout back to -80 and cleared the smoother.
    EXPECT_EQ(low.GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
    EXPECT_EQ(low.GetLevelSmoother().state[0], 0.0f);
}

// Left has an output but no input, right an input but no output. The left buffer starts at 7 and
// must end at exactly 0, which shows that it was written and that nothing of the right signal
// leaked in. With just two inputs, the modulation channels are absent as well.
TEST(MultibandCompressorTest, AbsentChannelsAreSilenceAndNotWritten)
{
    MultibandCompressor compressor;
    compressor.SetParameterPlain(MultibandCompressor::kInput, 0.0f);
    compressor.Init(kRate, kBlock);
    std::vector<float> right(kBlock, 0.5f), outLeft(kBlock, 7.0f);
    float* inputs[2] = {nullptr, right.data()};
    float* outputs[2] = {outLeft.data(), nullptr};
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.inputCount = 2;
    context.outputCount = 2;
    context.sampleCount = kBlock;
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(RunModule(compressor, context));
    for (float v : outLeft)
        EXPECT_EQ(v, 0.0f);
}

TEST(MultibandCompressorTest, ExtremeSettingsStayFinite)
{
    struct Row
    {
        float amount, input, output, time, attack, release, mode, rms, compensation, level;
    };
    // The first row raises 1e4 by 24 dB of input and 36 dB of compensation, 60 dB in all, so about
    // 1e7 reaches the splitter. The second lowers 1e-30 by 60 dB to about 1e-33. The third is
    // silence with Amount at 0.
    const Row rows[] = {
        {100.0f, 24.0f, 24.0f, 10.0f, 0.2f, 0.1f, 0.0f, 1.0f, 36.0f, 1e4f},
        {100.0f, -24.0f, -24.0f, 1000.0f, 50.0f, 20.0f, 1.0f, 0.0f, -36.0f, 1e-30f},
        {0.0f, 24.0f, 24.0f, 10.0f, 0.2f, 20.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        MultibandRig rig;
        rig.Set(MultibandCompressor::kLowOnOff, 1.0f);
        rig.Set(MultibandCompressor::kHighOnOff, 1.0f);
        rig.Set(MultibandCompressor::kAmount, row.amount);
        rig.Set(MultibandCompressor::kInput, row.input);
        rig.Set(MultibandCompressor::kOutput, row.output);
        rig.Set(MultibandCompressor::kTime, row.time);
        rig.Set(MultibandCompressor::kAttack, row.attack);
        rig.Set(MultibandCompressor::kRelease, row.release);
        rig.Set(MultibandCompressor::kMode, row.mode);
        rig.Set(MultibandCompressor::kRMS, row.rms);
        rig.Set(MultibandCompressor::kConfInGainCompensated, row.compensation);
        // Both thresholds are pushed to opposite ends, the below one to 0 dB and the above one to
        // -80 dB, so the ranges in which the two ratios act overlap.
        for (uint32_t offset : {MultibandCompressor::kLowBandOffset, MultibandCompressor::kMidBandOffset,
                                MultibandCompressor::kHighBandOffset})
        {
            rig.Set(offset + CompressorUpDown::kRatioBelow, 0.25f);
            rig.Set(offset + CompressorUpDown::kRatioAbove, 101.0f);
            rig.Set(offset + CompressorUpDown::kThresholdBelow, 0.0f);
            rig.Set(offset + CompressorUpDown::kThresholdAbove, -80.0f);
        }
        rig.Init();
        for (int k = 0; k < 100; ++k)
        {
            // Left flips its sign from block to block while right holds still, so one channel gets
            // full-size jumps and the other a steady level.
            rig.Run(kBlock, (k % 2 != 0) ? row.level : -row.level, row.level);
            for (uint32_t n = 0; n < kBlock; ++n)
            {
                // The assertion stops at the first bad sample and prints the block number, instead
                // of reporting every sample after it.
                ASSERT_TRUE(std::isfinite(rig.outLeft[n])) << k;
                ASSERT_TRUE(std::isfinite(rig.outRight[n])) << k;
            }
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST(MultibandCompressorTest, AGainOnlyBandIsAppliedToItsBandNotPassedOnAsAudio)
{
    // "ConfOnlyComputeGain" on and both band gains at +24 dB: the band's gain signal
    // (a constant up to +48 dB) once reached the output as it stood.
    for (const float level : {0.0f, 0.25f})
    {
        SCOPED_TRACE(level);
        MultibandRig rig;
        rig.Set(MultibandCompressor::kInput, 0.0f);
        // All three bands get the setting, but low and high are off by default, so the mid band
        // produces the output.
        for (const uint32_t band : {MultibandCompressor::kLowBandOffset, MultibandCompressor::kMidBandOffset,
                                    MultibandCompressor::kHighBandOffset})
        {
            rig.Set(band + CompressorUpDown::kConfOnlyComputeGain, 1.0f);
            rig.Set(band + CompressorUpDown::kInputGain, 24.0f);
            rig.Set(band + CompressorUpDown::kOutputGain, 24.0f);
        }
        rig.Init();
        rig.Run(kBlock * 200, level, level);
        for (const float x : rig.outLeft)
        {
            EXPECT_TRUE(std::isfinite(x));
            // 48 dB is a factor of about 251. Applied to 0.25 it gives at most about 63, under the
            // bound, whereas the bare gain would exceed it.
            EXPECT_LT(std::fabs(x), 100.0f);
        }
        // With silence as input the product must be exactly 0, however large the gain.
        if (level == 0.0f)
        {
            EXPECT_EQ(rig.outLeft[kBlock - 1], 0.0f);
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
