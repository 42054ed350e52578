/*
 * Checks the tape echo from outside, by rendering signals through it or by reading its getters
 * after a block. The usual order is to build a module with a fixed seed, set its parameters, call
 * Init and then run blocks through a rig: the first block after Init takes the echo time at once,
 * while later changes glide. Where a table varies parameters, a new module and rig are made for
 * each row, so no glide, filter or tape content carries over. Wow and drift still move the echoes,
 * so echo positions are checked with windows and tolerances. The depth and saturation curves are
 * static functions and need no module.
 */
#include "engine/fx/tape/TapeEchoLite.h"

#include "engine/dsp/ClockSeed.h"
#include "engine/fx/pitchdelay/DelayFxRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::DelayFxRig;
using T = TapeEchoLite;

// At this rate 1 ms is 48 samples, so a block of kBlock frames lasts exactly 1 ms. The tests use
// this to turn milliseconds into samples (100 ms is 4800) and to count slew steps in blocks.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// A 100 ms stereo echo, wet only, no feedback, unity input volume.
std::unique_ptr<T> MakeTape(uint32_t seed = 0x2468ACEu)
{
    auto tape = std::make_unique<T>();
    // Set before Init so that wow phases and drift noise repeat from run to run instead of
    // following the clock.
    tape->SetRandomSeed(seed);
    tape->SetParameterPlain(T::kDelayTime, 100.0f);
    // The fine time starts at -50 ms, so without this line the echo would come at 50 ms instead of
    // 100 ms.
    tape->SetParameterPlain(T::kDelayTimeFine, 0.0f);
    tape->SetParameterPlain(T::kDryWet, 1.0f);
    // The input volume starts at -12 dB, about a quarter of the level; 0 dB makes the amplitudes
    // in the tests hold as written.
    tape->SetParameterPlain(T::kInputVolume, 0.0f);
    return tape;
}

// Holds one module made by MakeTape and the rig that drives it. Init is left to Start, so a test
// can first change parameters or drop channels and still have the first block run with them.
class TapeEchoLiteTest : public ::testing::Test
{
protected:
    void Start(float rate = kRate) { tape->Init(rate, kBlock); }
    std::vector<float> Zeros(size_t frames) const { return std::vector<float>(frames, 0.0f); }

    // Declared before the rig, which is constructed from *tape: members are built in declaration
    // order and destroyed in reverse, so the module outlives the rig.
    std::unique_ptr<T> tape = MakeTape();
    DelayFxRig rig{*tape, kBlock, T::kInputCount};
};

// Uses a module straight from the constructor because MakeTape already overwrites several of these
// values. Both record filters start fully open: the low-pass at the top of its range, the
// high-pass at the bottom.
TEST_F(TapeEchoLiteTest, InitialValues)
{
    const std::unique_ptr<T> fresh = std::make_unique<T>();
    const struct
    {
        uint32_t index;
        float plain;
    } rows[] = {{T::kInputVolume, -12.0f}, {T::kDelayTime, 10.0f},  {T::kDelayTimeFine, -50.0f},
                {T::kIntensity, 0.0f},     {T::kDryWet, 0.0f},      {T::kLPFreq, 20000.0f},
                {T::kHPFreq, 20.0f},       {T::kConfInGainCompensated, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_NEAR(fresh->GetParameter(row.index).GetPlain(), row.plain, 1e-3f);
    }
    EXPECT_EQ(fresh->GetParameterCount(), 14u);
    EXPECT_FLOAT_EQ(fresh->GetTempo(), 100.0f);
    // Unity until the first block applies the drive.
    EXPECT_FLOAT_EQ(fresh->GetInGain(), 1.0f);
    EXPECT_FLOAT_EQ(fresh->GetOutGain(), 1.0f);
}

TEST_F(TapeEchoLiteTest, SyncedEchoTimes)
{
    const struct
    {
        float tempo;
        float type;
        float index;
        float seconds;
    } rows[] = {
        {100.0f, 1.0f, 3.0f, 0.6f},  {100.0f, 2.0f, 3.0f, 0.4f}, {100.0f, 3.0f, 3.0f, 0.9f},
        {120.0f, 1.0f, 0.0f, 0.0625f}, {100.0f, 3.0f, 7.0f, 4.0f},  // 4 x 1.5 s ends at 4 s
        {0.0f, 1.0f, 3.0f, 4.0f},    {0.0f, 2.0f, 0.0f, 4.0f * 0.6666667f}, {-90.0f, 1.0f, 3.0f, 4.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.tempo << " BPM, type " << row.type << ", index " << row.index);
        auto synced = MakeTape();
        synced->SetParameterPlain(T::kDelayTimeType, row.type);
        synced->SetParameterPlain(T::kDelayTimeSynced, row.index);
        synced->Init(kRate, kBlock);
        DelayFxRig syncedRig(*synced, kBlock, T::kInputCount);
        // The tempo reaches the module with the block, so it has to be set before RunBlock.
        syncedRig.tempo = row.tempo;
        ASSERT_TRUE(syncedRig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(synced->GetEchoTarget(0), row.seconds * kRate, 1.0f);
        // The current time already equals the target after one block, which shows that a newly
        // initialised module starts at its echo time instead of gliding to it.
        EXPECT_NEAR(synced->GetEchoTime(0), row.seconds * kRate, 1.0f);
    }
}

TEST_F(TapeEchoLiteTest, FreeEchoTimesAndStereoWidth)
{
    const struct
    {
        float delayMs;
        float fineMs;
        float width;
        float left;   // ms
        float right;
    } rows[] = {
        {100.0f, 0.0f, 0.0f, 100.0f, 100.0f},
        {100.0f, 0.0f, 1.0f, 100.0f, 120.0f},
        {10.0f, -50.0f, 0.0f, 10.0f, 10.0f},   // held at 10 ms
        {1000.0f, 50.0f, 0.5f, 1050.0f, 1155.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.delayMs << " + " << row.fineMs << " ms, width " << row.width);
        auto free = MakeTape();
        free->SetParameterPlain(T::kDelayTime, row.delayMs);
        free->SetParameterPlain(T::kDelayTimeFine, row.fineMs);
        free->SetParameterPlain(T::kStereoWidth, row.width);
        free->Init(kRate, kBlock);
        DelayFxRig freeRig(*free, kBlock, T::kInputCount);
        ASSERT_TRUE(freeRig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(free->GetEchoTime(0), row.left * 48.0f, 0.05f);
        EXPECT_NEAR(free->GetEchoTime(1), row.right * 48.0f, 0.05f);
    }
}

TEST_F(TapeEchoLiteTest, EchoTimeGlidesUpSlowerThanDown)
{
    Start();
    // One block settles the module at 100 ms. Without it the 500 ms below would be the first time
    // seen and would apply at once, leaving no glide to measure.
    rig.Render(Zeros(kBlock), Zeros(kBlock));
    ASSERT_NEAR(tape->GetEchoTime(0), 4800.0f, 0.01f);

    // Up to 500 ms on a 2 s time: 1 - e^-1.25 after half a second, done after 2 s.
    tape->SetParameterPlain(T::kDelayTime, 500.0f);
    // The stated glide times span five time constants: half a second of a 2 s glide is 0.5 / 0.4 =
    // 1.25 of them, and of the 1 s glide below 0.5 / 0.2 = 2.5.
    rig.Render(Zeros(24000), Zeros(24000));
    EXPECT_NEAR((tape->GetEchoTime(0) - 4800.0f) / 19200.0f, 1.0f - std::exp(-1.25f), 0.01f);
    rig.Render(Zeros(72000), Zeros(72000));
    // After 2 s in all, e^-5 or about 0.7 % of the 19200 sample distance is left, some 130
    // samples, so the tolerance is 1 % of the distance.
    EXPECT_NEAR(tape->GetEchoTime(0), 24000.0f, 0.01f * 19200.0f);

    // Down to 100 ms on a 1 s time.
    tape->SetParameterPlain(T::kDelayTime, 100.0f);
    rig.Render(Zeros(24000), Zeros(24000));
    // The fall starts from that slightly short position, not from exactly 24000, which moves this
    // ratio by less than 0.001.
    EXPECT_NEAR((24000.0f - tape->GetEchoTime(0)) / 19200.0f, 1.0f - std::exp(-2.5f), 0.01f);

    // After a reset the new time applies at once.
    tape->SetParameterPlain(T::kDelayTime, 700.0f);
    tape->Reset(false);
    rig.Render(Zeros(kBlock), Zeros(kBlock));
    // A glide would cover only about 70 of the roughly 27000 samples in this one block, so half a
    // sample of tolerance clearly tells a jump from a glide.
    EXPECT_NEAR(tape->GetEchoTime(0), 700.0f * 48.0f, 0.5f);
}

// Times of 40 and 60 ms give the same 7.64 Hz, while longer echoes wobble far more slowly, down to
// 0.001 Hz at 1000 ms. The second series runs at a seventh of the first, about 1.09 Hz for the
// first two rows.
TEST_F(TapeEchoLiteTest, WowRatesFollowTheEchoTime)
{
    const struct
    {
        float delayMs;
        float rate1;
        float tolerance;
    } rows[] = {{40.0f, 7.64f, 0.01f}, {60.0f, 7.64f, 0.01f}, {174.0f, 0.827f, 0.001f}, {1000.0f, 0.001f, 1e-6f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.delayMs);
        auto wow = MakeTape();
        wow->SetParameterPlain(T::kDelayTime, row.delayMs);
        wow->Init(kRate, kBlock);
        DelayFxRig wowRig(*wow, kBlock, T::kInputCount);
        ASSERT_TRUE(wowRig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(wow->GetWowRate1(), row.rate1, row.tolerance);
        EXPECT_NEAR(wow->GetWowRate2(), row.rate1 / 7.0f, row.tolerance);
    }
}

// The last two rows use the same pair of times in opposite roles and give different depths:
// 0.08992 for a block starting at 130 ms with a frame at 180 ms, 0.07896 the other way round.
// Keeping the segment of the block start means the depth does not switch segments in the middle of
// a block while the echo time glides.
TEST(TapeEchoWow, DepthKeepsTheSegmentOfTheBlockStart)
{
    const struct
    {
        float blockMs;
        float frameMs;
        float depth;
    } rows[] = {
        {60.0f, 60.0f, 0.016f},    {1000.0f, 1000.0f, 0.32f},  {150.0f, 150.0f, 0.0852f},
        {190.0f, 190.0f, 0.13416f}, {130.0f, 180.0f, 0.08992f}, {180.0f, 130.0f, 0.07896f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.blockMs << " / " << row.frameMs);
        EXPECT_NEAR(T::WowDepth(row.blockMs, row.frameMs), row.depth, 1e-5f);
    }
}

// The head works with the echo time held within 60 to 162 ms: 40 ms counts as 60 and 500 ms as
// 162. At 100 ms the offset is 0.1 x 0.09130434 x 48000 = 438.26 samples and the blend (0.00301 -
// 0.00131) x 2 = 0.0034, so the blend shrinks as the echo gets longer. In ping-pong the right head
// has no offset.
TEST_F(TapeEchoLiteTest, HeadOffsetFollowsTheEchoTime)
{
    const struct
    {
        float delayMs;
        float type;        // delay type
        float offset0;     // samples
        float blend0;
        float offset1;
    } rows[] = {
        {100.0f, 0.0f, 0.1f * 0.09130434f * 48000.0f, (0.00301f - 0.0131f * 0.1f) * 2.0f, 0.1f * 0.09130434f * 48000.0f},
        {40.0f, 0.0f, 0.06f * 0.09130434f * 48000.0f, (0.00301f - 0.0131f * 0.06f) * 2.0f, 0.06f * 0.09130434f * 48000.0f},
        {500.0f, 0.0f, 0.162f * 0.09130434f * 48000.0f, (0.00301f - 0.0131f * 0.162f) * 2.0f, 0.162f * 0.09130434f * 48000.0f},
        {100.0f, 1.0f, 0.1f * 0.09130434f * 48000.0f, (0.00301f - 0.0131f * 0.1f) * 2.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.delayMs << " ms, type " << row.type);
        auto head = MakeTape();
        head->SetParameterPlain(T::kDelayTime, row.delayMs);
        head->SetParameterPlain(T::kDelayType, row.type);
        head->Init(kRate, kBlock);
        DelayFxRig headRig(*head, kBlock, T::kInputCount);
        ASSERT_TRUE(headRig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(head->GetHeadOffset(0), row.offset0, 0.01f);
        EXPECT_NEAR(head->GetHeadBlend(0), row.blend0, 1e-6f);
        EXPECT_NEAR(head->GetHeadOffset(1), row.offset1, 0.01f);
    }
}

// From k = 2 on, the first series falls roughly as k to the power -2.65 (1.4199 at 2, 0.2262 at
// 4), while its first harmonic stands far above that curve at 50. The second series has only k = 1
// and the even harmonics; its odd ones from 3 up are 0.
TEST_F(TapeEchoLiteTest, WowAmplitudes)
{
    Start();
    const float series1[] = {50.0f,  1.4199f, 0.4849f, 0.2262f, 0.1252f, 0.0773f,
                             0.0513f, 0.0360f, 0.0264f, 0.0200f, 0.0155f};
    const float series2[] = {8.3725f, 3.6646f, 0.0f, 1.8969f, 0.0f, 1.2905f, 0.0f, 0.9819f, 0.0f};
    for (int32_t k = 1; k <= 11; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(tape->GetWowAmplitude(1, k), series1[k - 1], 1e-4f);
    }
    for (int32_t k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(tape->GetWowAmplitude(2, k), series2[k - 1], 1e-4f);
    }
}

// Times below 60 ms keep the tone of 60 ms and times above 162 ms that of 162 ms; between
// breakpoints the values are interpolated linearly. For 65.5 ms, 45 % of the way from 61 to 71, F2
// is 15790.65 - 0.45 x 2990.65, about 14445 Hz.
TEST_F(TapeEchoLiteTest, ToneFollowsTheTables)
{
    const struct
    {
        float ms;
        float f1, q1, f2, q2;
    } rows[] = {
        {60.0f, 16000.0f, 0.8f, 16100.0f, 0.49f},  {20.0f, 16000.0f, 0.8f, 16100.0f, 0.49f},
        {71.0f, 16000.0f, 0.8f, 12800.0f, 0.48f},  {110.0f, 16000.0f, 0.8f, 7000.0f, 0.45f},
        {150.0f, 15000.0f, 0.75f, 5300.0f, 0.43f}, {162.0f, 14500.0f, 0.75f, 5000.0f, 0.4f},
        {400.0f, 14500.0f, 0.75f, 5000.0f, 0.4f},
        // Between breakpoints: 15790.65 .. 12800 over 61..71 ms; 0.7604412 .. 0.7594017 over 138..139.
        {65.5f, 16000.0f, 0.8f, 14444.84f, 0.48f + 0.0093458f * 0.55f},
        {138.5f, 15198.425f, 0.75992145f, 5693.55f, 0.4402206f - 0.0102206f * 0.5f / 12.0f},
    };
    Start();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ms);
        // UpdateTapeTone takes samples, hence the factor 48. The second channel stays at 60 ms
        // throughout, so its unchanged F2 below shows that the channels are tuned independently.
        tape->UpdateTapeTone(row.ms * 48.0f, 60.0f * 48.0f);
        const auto tone = tape->GetTapeTone(0);
        EXPECT_NEAR(tone[0], row.f1, 0.02f);
        EXPECT_NEAR(tone[1], row.q1, 1e-5f);
        EXPECT_NEAR(tone[2], row.f2, 0.02f);
        EXPECT_NEAR(tone[3], row.q2, 1e-5f);
        EXPECT_FLOAT_EQ(tape->GetTapeTone(1)[2], 16100.0f);
    }
}

TEST(TapeEchoSaturation, BoundedOddAndNearlyLinearWhenSmall)
{
    EXPECT_EQ(T::Saturate(0.0f), 0.0f);
    EXPECT_NEAR(T::Saturate(1e-3f) / 1e-3f, 1.08f, 1e-5f);
    float previous = -1.0f;
    for (float x = -3.0f; x <= 3.0f; x += 0.01f) {
        const float y = T::Saturate(x);
        ASSERT_FLOAT_EQ(y, -T::Saturate(-x)) << x;
        ASSERT_LE(std::fabs(y), 1.0f) << x;
        ASSERT_GE(y, previous - 1e-6f) << x;  // flat at the top, up to rounding
        previous = y;
    }
    // These rows agree with u (27 + u^2) / (27 + 9 u^2): u = 1 gives 28 / 36 and u = 2 gives 62 /
    // 63. The curve reaches 1 at u = 3.
    const struct
    {
        float u;  // 1.08 x the tape sample
        float z;
    } rows[] = {{1.0f, 0.7777778f}, {2.0f, 0.984127f}, {3.0f, 1.0f}, {-2.0f, -0.984127f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.u);
        EXPECT_NEAR(T::Saturate(row.u / 1.08f), row.z, 1e-5f);
    }
    // Here u is 108, where the fraction alone would be about 12, so this covers the bound and not
    // the curve.
    EXPECT_EQ(T::Saturate(100.0f), 1.0f);
    EXPECT_EQ(T::Saturate(-100.0f), -1.0f);
}

// The dry part keeps full gain up to the middle of the control and is gone at the top. The render
// lasts 8 ms, well before the first echo, and comparing from the first frame also shows that the
// gain does not fade in from another value.
TEST_F(TapeEchoLiteTest, DryWetLaw)
{
    const struct
    {
        float dryWet;
        float dryGain;
    } rows[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    const auto sine = testing::Sine(kBlock * 8, 300.0f, kRate);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dryWet);
        auto mix = MakeTape();
        mix->SetParameterPlain(T::kDryWet, row.dryWet);
        mix->Init(kRate, kBlock);
        DelayFxRig mixRig(*mix, kBlock, T::kInputCount);
        // Before the first echo (100 ms) the output is the dry part alone.
        const auto out = mixRig.Render(sine, sine);
        for (size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_NEAR(out.left[i], sine[i] * row.dryGain, 1e-6f) << i;
            ASSERT_NEAR(out.right[i], sine[i] * row.dryGain, 1e-6f) << i;
        }
    }
}

// MakeTape leaves the intensity at its initial 0, so nothing is fed back. The first echo may land
// up to 30 samples off 4800 because of the wandering read position and the filters. A second one
// would fall near 9600, where the last window allows less than 1 % of the first.
TEST_F(TapeEchoLiteTest, NoIntensityGivesOneEchoPerChannel)
{
    Start();
    const auto impulse = testing::Impulse(48000, 0, 0.05f);
    const auto out = rig.Render(impulse, impulse);
    for (const auto* channel : {&out.left, &out.right}) {
        const size_t at = testing::IndexOfPeak(*channel, 0, 9600);
        EXPECT_NEAR(static_cast<double>(at), 4800.0, 30.0);
        const float echo = testing::PeakOf(*channel, 4000, 5600);
        EXPECT_GT(echo, 0.005f);
        EXPECT_LT(testing::PeakOf(*channel, 9000, 11000), 0.01f * echo);
    }
}

// Both inputs get the impulse, yet the first echo appears only on the left near 4800 and crosses
// to the right near 9600. With no intensity it ends there, so the left stays quiet from 6000 and
// the right from 12000.
TEST_F(TapeEchoLiteTest, PingPongCrossesEachEchoOnce)
{
    tape->SetParameterPlain(T::kDelayType, 1.0f);
    tape->SetParameterPlain(T::kStereoWidthPP, 1.0f);
    Start();
    const auto impulse = testing::Impulse(48000, 0, 0.05f);
    const auto out = rig.Render(impulse, impulse);
    const float leftEcho = testing::PeakOf(out.left, 4000, 5600);
    const float rightEcho = testing::PeakOf(out.right, 8800, 10400);
    EXPECT_GT(leftEcho, 0.005f);
    EXPECT_GT(rightEcho, 0.3f * leftEcho);  // a second pass through the tone sections
    EXPECT_LT(testing::PeakOf(out.right, 0, 8000), 0.01f * rightEcho);
    EXPECT_LT(testing::PeakOf(out.left, 6000, 48000), 0.01f * leftEcho);
    EXPECT_LT(testing::PeakOf(out.right, 12000, 48000), 0.01f * rightEcho);
}

TEST_F(TapeEchoLiteTest, PingPongWithoutWidthGivesTheMeanOnBoth)
{
    tape->SetParameterPlain(T::kDelayType, 1.0f);
    tape->SetParameterPlain(T::kStereoWidthPP, 0.0f);
    tape->SetParameterPlain(T::kIntensity, 0.6f);
    Start();
    const auto sine = testing::Sine(48000, 250.0f, kRate, 0.05f);
    // The two inputs carry different signals, so equal outputs can only come from the mixing and
    // not from equal channels going in.
    const auto out = rig.Render(sine, testing::Impulse(48000));
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_FLOAT_EQ(out.left[i], out.right[i]) << i;
    EXPECT_GT(testing::PeakOf(out.left), 0.01f);
}

TEST_F(TapeEchoLiteTest, OverUnityIntensityGrowsButStaysBounded)
{
    tape->SetParameterPlain(T::kIntensity, 1.2f);
    tape->SetParameterPlain(T::kDelayTime, 60.0f);
    Start();
    // Six seconds at 60 ms make about 100 passes, and the late window covers roughly the last 17.
    // Growth of 1.2 per pass without a limit would reach a factor near 8e7, so the bound of 2
    // depends on the saturation.
    const auto impulse = testing::Impulse(48000 * 6, 0, 0.02f);
    const auto out = rig.Render(impulse, impulse);
    EXPECT_TRUE(testing::AllFinite(out.left));
    EXPECT_TRUE(testing::AllFinite(out.right));
    const float first = testing::PeakOf(out.left, 0, 4000);
    const float late = testing::PeakOf(out.left, 48000 * 5, 48000 * 6);
    EXPECT_GT(late, 4.0f * first);
    EXPECT_LT(late, 2.0f);  // output gain 0.1 after a tape bounded by the saturation
}

// The input is small enough to stay on the nearly straight part of the saturation even at +10 dB,
// so a 30 dB change of drive must cancel at the output.
TEST_F(TapeEchoLiteTest, DriveIsCompensatedForACleanSignal)
{
    const auto sine = testing::Sine(19200, 400.0f, kRate, 0.001f);
    double levels[2];
    const float drives[2] = {-20.0f, 10.0f};
    for (int k = 0; k < 2; ++k) {
        // The same seed for both drives gives both renders the same wow and drift, which leaves
        // the drive as the only difference between the levels.
        auto driven = MakeTape(777u);
        driven->SetParameterPlain(T::kConfInGainCompensated, drives[k]);
        driven->Init(kRate, kBlock);
        DelayFxRig drivenRig(*driven, kBlock, T::kInputCount);
        const auto out = drivenRig.Render(sine, sine);
        EXPECT_NEAR(driven->GetInGain() * driven->GetOutGain(), 1.0f, 1e-5f);
        levels[k] = testing::ToneLevel(out.left, 9600, 19200, 400.0, kRate);
    }
    // Guards the ratio below: two silent renders would otherwise have no meaningful ratio.
    EXPECT_GT(levels[0], 1e-4);
    EXPECT_NEAR(levels[1] / levels[0], 1.0, 0.01);
}

// The first row is cut about fourfold by the input volume and the last one lifted about fourfold,
// so the rows cover the meter with that gain in both directions. The 100 ms render gives the
// envelope time to settle before the meter is read.
TEST_F(TapeEchoLiteTest, PeakMeterFollowsTheTapeFeed)
{
    const struct
    {
        float amplitude;
        float inputDb;
        float expected;
    } rows[] = {{0.01f, -12.0f, 0.0f}, {0.5f, 0.0f, 1.0f}, {0.1f, 12.0f, 1.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.amplitude);
        auto metered = MakeTape();
        metered->SetParameterPlain(T::kInputVolume, row.inputDb);
        metered->Init(kRate, kBlock);
        DelayFxRig meteredRig(*metered, kBlock, T::kInputCount);
        const auto sine = testing::Sine(4800, 200.0f, kRate, row.amplitude);
        meteredRig.Render(sine, sine);
        EXPECT_EQ(metered->GetParameterNormalized(T::kPeakMeter), row.expected);
    }
}

// The slew covers the full 9980 Hz range in 4 ms, which is 2495 Hz per 1 ms block: 20 + 2495 =
// 2515, and so on to 10000 in the fourth block. The fifth checks that it stops there.
TEST_F(TapeEchoLiteTest, RecordHighPassSlewsWithinFourMilliseconds)
{
    Start();
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    EXPECT_FLOAT_EQ(tape->GetHighPassHz(), 20.0f);
    tape->SetParameterPlain(T::kHPFreq, 10000.0f);
    const float expected[] = {2515.0f, 5010.0f, 7505.0f, 10000.0f, 10000.0f};
    for (float hz : expected) {
        ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(tape->GetHighPassHz(), hz, 0.05f);
    }
}

TEST_F(TapeEchoLiteTest, ChannelFallbacks)
{
    // A missing right input uses the left one; absent outputs are skipped.
    rig.DropInput(1);
    Start();
    const auto sine = testing::Sine(9600, 300.0f, kRate, 0.1f);
    const auto out = rig.Render(sine, {});
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_FLOAT_EQ(out.left[i], out.right[i]) << i;
    EXPECT_GT(testing::PeakOf(out.left), 0.01f);

    auto silent = MakeTape();
    silent->Init(kRate, kBlock);
    DelayFxRig silentRig(*silent, kBlock, T::kInputCount);
    silentRig.DropInput(0);
    silentRig.DropInput(1);
    silentRig.DropOutput(1);
    const auto quiet = silentRig.Render(sine, sine);
    // The dropped inputs keep the sine out of the module, and the result must be exactly 0: the
    // echo adds no noise of its own to silence.
    EXPECT_EQ(testing::PeakOf(quiet.left), 0.0f);
}

TEST_F(TapeEchoLiteTest, EmptyBlocksAndUnpreparedModules)
{
    Start();
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    const float wow = tape->GetPreviousWow();
    ProcessContext empty = rig.Context();
    empty.sampleCount = 0;
    EXPECT_TRUE(tape->ApplyParameterChanges(empty));
    EXPECT_TRUE(tape->Process(empty));
    // Exact equality, because a block of 0 frames must not advance the wow at all, while it still
    // reports success.
    EXPECT_EQ(tape->GetPreviousWow(), wow);

    // Initialising again with a rate of 0 must withdraw the earlier preparation, so the next block
    // is refused instead of running on the old setup.
    Start(0.0f);
    EXPECT_FALSE(rig.RunBlock(nullptr, nullptr));
}

// Half the sample rate is 16000 and 11025 Hz here, while the low-pass is set to 20000 Hz and the
// tape tone at 60 ms asks for 16000 and 16100 Hz. Two seconds of noise at intensity 0.8 send the
// signal round the loop some 33 times, so an unstable section would show.
TEST_F(TapeEchoLiteTest, FiltersAboveNyquistStayStable)
{
    for (float rate : {32000.0f, 22050.0f}) {
        SCOPED_TRACE(rate);
        auto low = MakeTape(8u);
        low->SetParameterNormalized(T::kLPFreq, 1.0f);
        low->SetParameterNormalized(T::kHPFreq, 0.0f);
        low->SetParameterPlain(T::kDelayTime, 60.0f);
        low->SetParameterPlain(T::kIntensity, 0.8f);
        low->Init(rate, kBlock);
        DelayFxRig lowRig(*low, kBlock, T::kInputCount);
        std::vector<float> noise(static_cast<size_t>(rate) * 2);
        // The state must not start at 0, where a xorshift generator would stay. The factor below
        // is 2^-32, which brings the noise to -0.5..0.5.
        uint32_t state = 23;
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f - 0.5f;
        const auto out = lowRig.Render(noise, noise);
        EXPECT_TRUE(testing::AllFinite(out.left));
        EXPECT_LT(testing::PeakOf(out.left), 5.0f);
    }
}

TEST_F(TapeEchoLiteTest, ModulatedExtremesStayFinite)
{
    for (float normalized : {0.0f, 1.0f}) {
        SCOPED_TRACE(normalized);
        auto extreme = MakeTape(31u);
        // Sets the whole parameter list to one end, and the modulation inputs below push in the
        // same direction. The peak meter is left out because the module writes it itself.
        for (uint32_t k = 0; k < T::kParameterCount; ++k)
            if (k != T::kPeakMeter)
                extreme->SetParameterNormalized(k, normalized);
        extreme->Init(kRate, kBlock);
        DelayFxRig extremeRig(*extreme, kBlock, T::kInputCount);
        // Inputs 0 and 1 carry audio, so modulation begins at 2.
        for (uint32_t k = 2; k < T::kInputCount; ++k)
            extremeRig.Modulate(k, normalized > 0.5f ? 1.0f : -1.0f);
        std::vector<float> noise(96000);
        uint32_t state = 3;
        // Spans -2..2, twice full scale, so the tape is driven well into saturation.
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f * 4.0f - 2.0f;
        const auto out = extremeRig.Render(noise, noise);
        EXPECT_TRUE(testing::AllFinite(out.left));
        EXPECT_TRUE(testing::AllFinite(out.right));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
