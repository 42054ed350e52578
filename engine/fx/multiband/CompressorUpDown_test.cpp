/*
 * Drives one compressor band with constant levels and compares the settled gain, outputs, meters
 * and coefficients with values worked out by hand. BandRig owns the module and its settings: a
 * test sets parameters, calls Init, then Run, and reads the last block or the smoother states.
 * Constant input lets the followers converge, so the results show the static curve rather than the
 * timing. Table-driven tests build a new rig per row, so no state leaks from one row to the next.
 */
#include "engine/fx/multiband/CompressorUpDown.h"

#include "engine/fx/multiband/FastDecibels.h"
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

// One band fed with constant levels (the key is the main signal unless told).
struct BandRig
{
    CompressorUpDown band{"Band"};
    float rate = 48000.0f;
    bool stereo = true;
    bool keyConnected = true;
    std::vector<float> outLeft, outRight;

    void Set(uint32_t index, float plain) { band.SetParameterPlain(index, plain); }
    void Init() { band.Init(rate, kBlock); }
    // With ThresholdBelow = -40 and y = 0.5 the polynomial gives (-76.2 * 0.5 - 29.1) * 0.5 - 36.2
    // = -69.8. The sum of -109.8 is then limited to -100 dB, far enough down for upward gain at
    // -50 dB.
    void UseMultibandFloor() { band.SetFloorCoefficients(-36.2f, -29.1f, -76.2f); }

    // Runs frames of constant left/right levels; keeps the last block's outputs.
    void Run(uint32_t frames, float left, float right)
    {
        std::vector<float> l(kBlock, left), r(kBlock, right);
        // A marker value that no gain or scaled signal here produces, so an output the band did
        // not write can be recognised.
        outLeft.assign(kBlock, -99.0f);
        outRight.assign(kBlock, -99.0f);
        for (uint32_t done = 0; done < frames; done += kBlock)
        {
            // The key inputs reuse the band's own buffers, which makes key and band level equal
            // when connected. The modulation input stays unconnected.
            float* inputs[5] = {l.data(), stereo ? r.data() : nullptr, keyConnected ? l.data() : nullptr,
                                keyConnected ? r.data() : nullptr, nullptr};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            ProcessContext context;
            context.inputs = inputs;
            context.outputs = outputs;
            context.inputCount = 5;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            // A failed ASSERT returns from Run only; the calling test goes on.
            ASSERT_TRUE(RunModule(band, context));
        }
    }
    // This is the compressor gain in dB before input and output gain. In mono or linked mode only
    // channel 0 is updated.
    float GainDb(uint32_t c) const { return band.GetGainSmoother().state[c]; }
};

// The indices are written as numbers rather than enumerators, so a reordered parameter list fails
// here even if the enum was changed along with it. Row 0 is the parameter the base adds in front.
TEST(CompressorUpDownTest, ParameterLayoutAndDefaults)
{
    struct Row
    {
        uint32_t index;
        const char* name;
        float plain;
    };
    const Row rows[] = {
        {0, "ConfOnlyComputeGain", 0.0f}, {1, "InputGain", 0.0f},         {2, "OutputGain", 0.0f},
        {3, "AttackGR", 0.1f},            {4, "ReleaseGR", 0.1f},         {5, "EnvFollowerAttack", 0.1f},
        {6, "EnvFollowerRelease", 0.1f},  {7, "ThresholdBelow", -60.0f},  {8, "ThresholdAbove", -20.0f},
        {9, "RatioBelow", 1.0f},          {10, "RatioAbove", 1.0f},       {11, "KneeWidth", 20.0f},
        {12, "StereoMode", 0.0f},         {13, "RMS", 1.0f},              {14, "Amount", 100.0f},
        {15, "Time", 100.0f},             {16, "OutInputLevelL", -80.0f}, {17, "OutInputLevelR", -80.0f},
        {18, "OutOutputLevelL", -80.0f},  {19, "OutOutputLevelR", -80.0f}, {20, "LinkedInputGains", 0.0f},
        {21, "Attack", 0.2f},             {22, "Release", 0.1f},          {23, "BelowEnabled", 0.0f},
    };
    CompressorUpDown band("CompressorMid");
    ASSERT_EQ(band.GetParameterCount(), 24u);
    EXPECT_EQ(band.GetInputCount(), 5u);
    EXPECT_EQ(band.GetOutputCount(), 2u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        char text[64];
        ParameterNameBuffer name(text, sizeof(text));
        band.GetParameterName(row.index, name);
        // The module name passed to the constructor becomes the prefix of each parameter name.
        EXPECT_EQ(name.View(), std::string("CompressorMid_") + row.name);
        EXPECT_NEAR(band.GetParameter(row.index).GetPlain(), row.plain, 1e-4f);
    }
    // 1 ms and 10 ms at 48000 Hz are 48 and 480 samples, the divisors in the expected
    // coefficients.
    EXPECT_NEAR(band.GetKeySmoother().coefficient, 1.0 - std::exp(-1.0 / 48.0), 1e-7);
    EXPECT_NEAR(band.GetLevelSmoother().coefficient, 1.0 - std::exp(-1.0 / 480.0), 1e-7);
}

// Checks the fast conversions against the reference helpers over the range the band works in.
TEST(CompressorUpDownTest, FastConversions)
{
    // The rational fit lands a few ulps above 1 at 0 dB.
    EXPECT_NEAR(FastDbToGain(0.0f), 1.0f, 1e-5f);
    for (float db : {-100.0f, -60.0f, -20.0f, -6.0f, -0.5f, 0.5f, 6.0f, 24.0f})
    {
        SCOPED_TRACE(db);
        // A ratio is compared so that the tolerance is relative: 1e-3 is about 0.009 dB at any
        // level, while an absolute bound would be meaningless at -100 dB.
        EXPECT_NEAR(FastDbToGain(db) / FromDb(db), 1.0f, 1e-3f);
        float block = db;
        // Source and destination are the same, as in ProcessDynamics, which converts its gain
        // buffer in place.
        FastDbToGainBlock(&block, &block, 1);
        EXPECT_NEAR(block / FromDb(db), 1.0f, 1e-3f);
        EXPECT_NEAR(FastGainToDb(FromDb(db)), db, 0.01f);
    }
}

// Covers both ends of the clamp and a value between them, with Time at its default of 100 %.
TEST(CompressorUpDownTest, TimeCoefficients)
{
    struct Row
    {
        float rate;
        float attackGR;
        float attackFactor;
        double ms;  // effective time
    };
    // The first row asks for 0.1 * 0.2 = 0.02 ms and is raised to 0.1. The second gives 10 * 50 =
    // 500 ms unclamped. The third asks for 250000 ms and is cut to 5000. The 0.10811 factor is
    // applied after that.
    for (const Row& row : {Row{48000.0f, 0.1f, 0.2f, 0.1 * 0.10811}, Row{48000.0f, 10.0f, 50.0f, 500.0 * 0.10811},
                           Row{44100.0f, 5000.0f, 50.0f, 5000.0 * 0.10811}})
    {
        SCOPED_TRACE(::testing::Message() << row.rate << " " << row.attackGR << " " << row.attackFactor);
        BandRig rig;
        rig.rate = row.rate;
        rig.Set(CompressorUpDown::kAttackGR, row.attackGR);
        rig.Set(CompressorUpDown::kAttack, row.attackFactor);
        rig.Init();
        // Silence will do, since the coefficients depend on parameters and rate, not on the
        // signal.
        rig.Run(kBlock, 0.0f, 0.0f);
        EXPECT_NEAR(rig.band.GetGainSmoother().attackCoefficient, 1.0 - std::exp(-1.0 / (row.ms * 0.001 * row.rate)),
                    1e-6);
        // The gate coefficients depend on the sample rate alone, so they are the same for the two
        // rows at 48000 Hz despite their different attack settings.
        EXPECT_NEAR(rig.band.GetGateSmoother().attackCoefficient, 1.0 - std::exp(-308.3279 / row.rate), 1e-7);
        EXPECT_NEAR(rig.band.GetGateSmoother().releaseCoefficient, 1.0 - std::exp(-924.98376 / row.rate), 1e-7);
    }
}

// Checks the gain curve point by point: hard and soft knee, both directions, Amount scaling and
// the level floor.
TEST(CompressorUpDownTest, StaticGains)
{
    struct Row
    {
        const char* name;
        float knee;
        float ratioBelow;
        float ratioAbove;
        float amount;
        float belowEnabled;
        bool multibandFloor;
        float levelDb;
        float expectedDb;
    };
    // ThresholdBelow -40, ThresholdAbove -20, peak detection.
    const Row rows[] = {
        {"infinite above: down to the threshold", 0.0f, 1.0f, 101.0f, 100.0f, 1.0f, false, -10.0f, -10.0f},
        {"infinite above, 0 dB", 0.0f, 1.0f, 101.0f, 100.0f, 1.0f, false, 0.0f, -20.0f},
        {"ratio 4 above", 0.0f, 1.0f, 4.0f, 100.0f, 1.0f, false, -8.0f, -9.0f},
        {"between the thresholds", 0.0f, 2.0f, 4.0f, 100.0f, 1.0f, true, -30.0f, 0.0f},
        {"ratio 1 both", 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, true, -5.0f, 0.0f},
        {"amount 0", 0.0f, 2.0f, 101.0f, 0.0f, 1.0f, true, -5.0f, 0.0f},
        {"half amount above", 0.0f, 1.0f, 101.0f, 50.0f, 1.0f, false, -10.0f, -5.0f},
        {"upward ratio 2", 0.0f, 2.0f, 1.0f, 100.0f, 1.0f, true, -50.0f, 5.0f},
        {"upward without the band floor", 0.0f, 2.0f, 1.0f, 100.0f, 1.0f, false, -50.0f, 0.0f},
        {"upward disabled", 0.0f, 2.0f, 1.0f, 100.0f, 0.0f, true, -50.0f, 0.0f},
        {"knee centre above", 20.0f, 1.0f, 101.0f, 100.0f, 1.0f, false, -20.0f, -2.5f},
        {"knee centre below", 20.0f, 2.0f, 1.0f, 100.0f, 1.0f, true, -40.0f, 1.25f},
        {"above the knee", 20.0f, 1.0f, 101.0f, 100.0f, 1.0f, false, -5.0f, -15.0f},
        {"standalone soft knee lends the floor some upward gain", 20.0f, 2.0f, 1.0f, 100.0f, 1.0f, false, -60.0f, 1.25f},
    };
    // Traces: ratio 4 at -8 dB gives 12 * (0.25 - 1) = -9. Half Amount with infinite ratio gives x
    // = 0.5, so 10 dB over becomes -5. Without the band floor, -50 dB is raised to the threshold
    // of -40 and gets no upward gain. In the last row -60 is raised to -40 as well, which is the
    // knee centre and yields 1.25.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        BandRig rig;
        // Peak mode makes the detector settle on the plain amplitude and keeps the key gate out of
        // the upward gain.
        rig.Set(CompressorUpDown::kRMS, 0.0f);
        rig.Set(CompressorUpDown::kThresholdBelow, -40.0f);
        rig.Set(CompressorUpDown::kThresholdAbove, -20.0f);
        rig.Set(CompressorUpDown::kKneeWidth, row.knee);
        rig.Set(CompressorUpDown::kRatioBelow, row.ratioBelow);
        rig.Set(CompressorUpDown::kRatioAbove, row.ratioAbove);
        rig.Set(CompressorUpDown::kAmount, row.amount);
        rig.Set(CompressorUpDown::kBelowEnabled, row.belowEnabled);
        if (row.multibandFloor)
            rig.UseMultibandFloor();
        rig.Init();
        const float level = FromDb(row.levelDb);
        // 100 ms is far longer than the attack and release times, which are at their minimum here,
        // so the gain has converged.
        rig.Run(4800, level, level);
        EXPECT_EQ(rig.band.IsHardKnee(), row.knee == 0.0f);
        EXPECT_NEAR(rig.GainDb(0), row.expectedDb, 0.02f);
        // Subtracting the input level leaves the gain that was really applied to the signal, which
        // has to agree with the smoother state.
        EXPECT_NEAR(Db(rig.outLeft[5]) - row.levelDb, row.expectedDb, 0.02f);
        EXPECT_NEAR(Db(rig.outRight[5]) - row.levelDb, row.expectedDb, 0.02f);
    }
}

// The same upward case, ratio 2 and 10 dB below the threshold, should give 5 dB unless the gate is
// both active and closed.
TEST(CompressorUpDownTest, KeyGateHoldsBackUpwardGainInPowerMode)
{
    struct Row
    {
        const char* name;
        bool rms;
        bool keyConnected;
        float expectedDb;
    };
    // The floor is -100 dB here, so the gate opens for keys from -120 dB up. A key at -50 dB opens
    // it; an absent key reads near -200 dB and closes it. In the last row the gate is closed too,
    // but peak mode does not apply it.
    for (const Row& row : {Row{"key follows the band", true, true, 5.0f}, Row{"absent key is silence", true, false, 0.0f},
                           Row{"peak mode ignores the gate", false, false, 5.0f}})
    {
        SCOPED_TRACE(row.name);
        BandRig rig;
        rig.Set(CompressorUpDown::kRMS, row.rms ? 1.0f : 0.0f);
        rig.Set(CompressorUpDown::kKneeWidth, 0.0f);
        rig.Set(CompressorUpDown::kThresholdBelow, -40.0f);
        rig.Set(CompressorUpDown::kRatioBelow, 2.0f);
        rig.Set(CompressorUpDown::kBelowEnabled, 1.0f);
        rig.UseMultibandFloor();
        rig.keyConnected = row.keyConnected;
        rig.Init();
        const float level = FromDb(-50.0f);
        // The gate rises with a time constant of about 3.2 ms, so 200 ms brings it well within the
        // 1e-4 tolerance below.
        rig.Run(9600, level, level);
        EXPECT_NEAR(rig.GainDb(0), row.expectedDb, 0.02f);
        EXPECT_NEAR(rig.band.GetGateSmoother().state[0], row.keyConnected ? 1.0f : 0.0f, 1e-4f);
    }
}

// Only the left channel is above the threshold, so the right gain shows whether the channels share
// a detector.
TEST(CompressorUpDownTest, StereoModes)
{
    // Left 0 dB, right -30 dB, infinite ratio above -20 dB, hard knee.
    struct Row
    {
        const char* name;
        bool linked;
        bool stereo;
        float leftDb, rightDb;  // gain
    };
    // Unlinked, the right side at -30 dB stays below -20 and keeps 0 dB. Linked, the louder left
    // side decides and both get -20 dB. The right gain in the mono row is not checked.
    for (const Row& row : {Row{"per channel", false, true, -20.0f, 0.0f}, Row{"linked", true, true, -20.0f, -20.0f},
                           Row{"mono", false, false, -20.0f, 0.0f}})
    {
        SCOPED_TRACE(row.name);
        BandRig rig;
        rig.Set(CompressorUpDown::kKneeWidth, 0.0f);
        rig.Set(CompressorUpDown::kRatioAbove, 101.0f);
        rig.Set(CompressorUpDown::kStereoMode, row.linked ? 1.0f : 0.0f);
        rig.stereo = row.stereo;
        rig.Init();
        rig.Run(4800, 1.0f, FromDb(-30.0f));
        // The count follows the connected inputs, not the link setting, so the linked row also
        // expects 2.
        EXPECT_EQ(rig.band.GetGainChannelCount(), row.stereo ? 2u : 1u);
        EXPECT_NEAR(Db(rig.outLeft[3]), row.leftDb, 0.02f);
        // Adding 30 dB removes the right input level and leaves the gain. In mono the marker from
        // Run must survive unchanged.
        if (row.stereo)
            EXPECT_NEAR(Db(rig.outRight[3]) + 30.0f, row.rightDb, 0.02f);
        else
            EXPECT_EQ(rig.outRight[3], -99.0f);
    }
}

// The ratios stay at 1, so the compressor adds nothing and only the input and output gains remain:
// 6 + 4 = 10 dB at full Amount and 3 + 2 = 5 dB at half.
TEST(CompressorUpDownTest, GainsScaleWithAmount)
{
    struct Row
    {
        float amount;
        float expectedDb;
    };
    for (const Row& row : {Row{100.0f, 10.0f}, Row{50.0f, 5.0f}, Row{0.0f, 0.0f}})
    {
        SCOPED_TRACE(row.amount);
        BandRig rig;
        rig.Set(CompressorUpDown::kInputGain, 6.0f);
        rig.Set(CompressorUpDown::kOutputGain, 4.0f);
        rig.Set(CompressorUpDown::kAmount, row.amount);
        rig.Init();
        rig.Run(kBlock, 0.001f, 0.001f);
        // The very first sample is read on purpose: both gains must start at their set value
        // instead of ramping up to it. The input of 0.001 is -60 dB.
        EXPECT_NEAR(Db(rig.outLeft[0]) + 60.0f, row.expectedDb, 0.02f);
    }
}

// Follows one rig through silence, signal, a detector change and a reset, so the order of the
// steps matters.
TEST(CompressorUpDownTest, MetersAndRmsChange)
{
    BandRig rig;
    rig.Set(CompressorUpDown::kKneeWidth, 0.0f);
    rig.Set(CompressorUpDown::kRatioAbove, 101.0f);
    rig.Init();
    rig.Run(kBlock, 0.0f, 0.0f);
    // Exact equality holds because silence reads near -200 dB and is clamped to the lower end of
    // the range.
    EXPECT_EQ(rig.band.GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
    EXPECT_EQ(rig.band.GetParameter(CompressorUpDown::kOutOutputLevelR).GetPlain(), -80.0f);

    // The channels are unlinked, so each has its own meter. Left is 10 dB over the threshold and
    // drops to -20; right is below it and keeps -30 on both meters.
    rig.Run(9600, FromDb(-10.0f), FromDb(-30.0f));
    EXPECT_NEAR(rig.band.GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -10.0f, 0.05f);
    EXPECT_NEAR(rig.band.GetParameter(CompressorUpDown::kOutInputLevelR).GetPlain(), -30.0f, 0.05f);
    EXPECT_NEAR(rig.band.GetParameter(CompressorUpDown::kOutOutputLevelL).GetPlain(), -20.0f, 0.05f);
    EXPECT_NEAR(rig.band.GetParameter(CompressorUpDown::kOutOutputLevelR).GetPlain(), -30.0f, 0.05f);

    // Makes sure there is something to clear, otherwise the zero checks below would pass without
    // proving anything.
    ASSERT_GT(rig.band.GetEnvelopeSmoother().state[0], 0.0f);
    rig.Set(CompressorUpDown::kRMS, 0.0f);
    ProcessContext idle;
    // Parameters are applied without processing a block, since new samples would refill the
    // envelope at once.
    rig.band.ApplyParameterChanges(idle);
    EXPECT_EQ(rig.band.GetEnvelopeSmoother().state[0], 0.0f);
    EXPECT_EQ(rig.band.GetEnvelopeSmoother().state[1], 0.0f);
    EXPECT_FALSE(rig.band.IsRms());

    // The meter still holds about -10 dB at this point, so -80 shows that the reset rewrote it.
    rig.band.Reset(false);
    EXPECT_EQ(rig.band.GetParameter(CompressorUpDown::kOutInputLevelL).GetPlain(), -80.0f);
}

// A 0 dB input against the default threshold of -20 with infinite ratio calls for a gain of -20
// dB, expected here on both outputs.
TEST(CompressorUpDownTest, OnlyComputeGainLeavesTheGainOnTheOutputs)
{
    BandRig rig;
    rig.Set(CompressorUpDown::kConfOnlyComputeGain, 1.0f);
    rig.Set(CompressorUpDown::kKneeWidth, 0.0f);
    rig.Set(CompressorUpDown::kRatioAbove, 101.0f);
    rig.Init();
    rig.Run(4800, 1.0f, 1.0f);
    EXPECT_NEAR(Db(rig.outLeft[2]), -20.0f, 0.02f);
    EXPECT_NEAR(Db(rig.outRight[2]), -20.0f, 0.02f);
}

// Combines the ends of the parameter ranges with huge, tiny and zero input to look for infinities
// and NaNs in the logarithms, divisions and knee.
TEST(CompressorUpDownTest, ExtremeSettingsStayFinite)
{
    struct Row
    {
        float ratioBelow, ratioAbove, knee, thresholdBelow, thresholdAbove, time, attack, release, inputGain, level;
        bool rms;
    };
    // Row one is far above full scale with the widest knee. Row two is so small that its square
    // underflows to zero, leaving the logarithm to rely on the added offset. Row three is digital
    // silence with ThresholdBelow above ThresholdAbove, so the upward and downward ranges overlap.
    const Row rows[] = {
        {0.25f, 101.0f, 30.0f, -80.0f, -80.0f, 10.0f, 0.2f, 0.1f, 24.0f, 1e6f, true},
        {101.0f, 0.75f, 0.0f, 0.0f, 0.0f, 1000.0f, 50.0f, 20.0f, -24.0f, 1e-30f, false},
        {0.25f, 0.75f, 30.0f, 0.0f, -80.0f, 1000.0f, 0.2f, 20.0f, 24.0f, 0.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        BandRig rig;
        rig.Set(CompressorUpDown::kRatioBelow, row.ratioBelow);
        rig.Set(CompressorUpDown::kRatioAbove, row.ratioAbove);
        rig.Set(CompressorUpDown::kKneeWidth, row.knee);
        rig.Set(CompressorUpDown::kThresholdBelow, row.thresholdBelow);
        rig.Set(CompressorUpDown::kThresholdAbove, row.thresholdAbove);
        rig.Set(CompressorUpDown::kTime, row.time);
        rig.Set(CompressorUpDown::kAttack, row.attack);
        rig.Set(CompressorUpDown::kRelease, row.release);
        rig.Set(CompressorUpDown::kInputGain, row.inputGain);
        rig.Set(CompressorUpDown::kOutputGain, 24.0f);
        rig.Set(CompressorUpDown::kBelowEnabled, 1.0f);
        rig.Set(CompressorUpDown::kRMS, row.rms ? 1.0f : 0.0f);
        rig.UseMultibandFloor();
        rig.Init();
        for (int k = 0; k < 50; ++k)
        {
            // The right side is inverted to cover negative samples, which must give the same level
            // as positive ones. One block per call lets the loop below see every output sample,
            // including those before the gain settles.
            rig.Run(kBlock, row.level, -row.level);
            for (uint32_t n = 0; n < kBlock; ++n)
            {
                ASSERT_TRUE(std::isfinite(rig.outLeft[n]));
                ASSERT_TRUE(std::isfinite(rig.outRight[n]));
            }
        }
        // Walking the meters by index relies on the four enumerators being consecutive.
        for (uint32_t meter = CompressorUpDown::kOutInputLevelL; meter <= CompressorUpDown::kOutOutputLevelR; ++meter)
            EXPECT_TRUE(std::isfinite(rig.band.GetParameter(meter).GetPlain()));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
