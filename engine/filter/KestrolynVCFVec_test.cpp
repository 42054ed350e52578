/*
 * Checks the four-lane filter through its public interface, from parameters and control curves up
 * to whole signals with four voices. Most tests build a FilterHarness, set parameters, fill and
 * attach input buffers by group and lane, and run blocks, then read the outputs or the per-lane
 * getters. Where a test must see start values before the circuit moves them, it calls Apply
 * instead of Run, which takes over parameters and pending resets without running samples. Order
 * matters in many tests, because a reset or a new note makes a smoother jump while a plain
 * parameter change lets it glide.
 */
#include "engine/filter/KestrolynVCFVec.h"

#include "engine/filter/FilterHarness_test.h"
#include "engine/filter/LaneMath.h"
#include "engine/filter/SoftClipCurve.h"
#include "engine/framework/ModuleCloner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using filtertest::Filter;
using filtertest::FilterHarness;

// The name is written into a local buffer and copied into the returned string, so the result
// outlives the buffer.
std::string NameOf(Module& module, uint32_t index)
{
    char text[128];
    ParameterNameBuffer buffer(text, sizeof text);
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

// Largest absolute sample, 0 for an empty vector. A NaN is passed over, because std::max keeps its
// first argument when the comparison is false; finiteness therefore has to be tested on its own,
// as CompareLanes does.
float PeakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float value : samples)
        peak = std::max(peak, std::fabs(value));
    return peak;
}

// The phase comes from the absolute index start + i, so calls with start = block * blockSize join
// into one tone without a jump at the block edges. With 0.01 cycles per sample a period is 100
// samples, whatever the block length.
void FillSine(float* samples, uint32_t count, uint32_t start, double cyclesPerSample, float amplitude)
{
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * cyclesPerSample * (start + i)));
}

TEST(KestrolynVCFVec, ParametersChannelsAndNames)
{
    Filter filter("");
    // 13 input groups of 4 lanes give 52; each lane has one output.
    EXPECT_EQ(filter.GetInputCount(), 52u);
    EXPECT_EQ(filter.GetOutputCount(), 4u);
    const char* expected[] = {"Cutoff", "Resonance", "BruteFactor", "AmtEnvCutoff", "AmtKbd", "Mode", "AmtLfoCutoff",
                              "AmtLfoAmp", "DispVintageAmount", "DispCutoffAmount", "DispFeedbackAmount",
                              "DispGainStagingAmount", "ConfDispCutoff0", "ConfDispCutoff1", "ConfDispCutoff2",
                              "ConfDispCutoff3", "ConfDispResonance0", "ConfDispResonance1", "ConfDispResonance2",
                              "ConfDispResonance3", "ConfDispBruteFactor0", "ConfDispBruteFactor1",
                              "ConfDispBruteFactor2", "ConfDispBruteFactor3", "ConfDispGain0", "ConfDispGain1",
                              "ConfDispGain2", "ConfDispGain3"};
    // 12 shared parameters plus 4 per-lane templates of 4 values each. The expected list follows
    // the enum order, so moving an enumerator or a registration shows up here as a wrong name.
    ASSERT_EQ(filter.GetParameterCount(), 28u);
    for (uint32_t i = 0; i < 28; ++i)
        EXPECT_EQ(NameOf(filter, i), expected[i]) << i;
    EXPECT_TRUE(filter.GetParameter(Filter::kMode).IsStepped());
    EXPECT_EQ(filter.GetParameter(Filter::kMode).GetSteps(), 4.0f);

    // Inside the filter cloner the names carry only the cloner's prefix.
    ModuleCloner<Filter, 2, 0, 0> cloner("KestrolynVCF");
    // Two clones double the channels, 2 * 52 inputs and 2 * 4 outputs, while index 27 still names
    // the last parameter of a single filter.
    EXPECT_EQ(cloner.GetInputCount(), 104u);
    EXPECT_EQ(cloner.GetOutputCount(), 8u);
    EXPECT_EQ(NameOf(cloner, 0), "KestrolynVCF_Cutoff");
    EXPECT_EQ(NameOf(cloner, 27), "KestrolynVCF_ConfDispGain3");
}

TEST(KestrolynVCFVec, EffectiveDefaults)
{
    Filter filter("");
    struct Case
    {
        uint32_t index;
        float plain;
        float normalized;
    };
    // Parameters that can go both ways have their plain 0 at normalized 0.5, the others at 0.
    // "Cutoff" rests at its lower end of 20 Hz, which is what a test gets when it leaves the
    // cutoff alone.
    const Case cases[] = {
        {Filter::kCutoff, 20.0f, 0.0f},          {Filter::kResonance, 0.0f, 0.0f},
        {Filter::kBruteFactor, 0.0f, 0.0f},      {Filter::kAmtEnvCutoff, 0.0f, 0.5f},
        {Filter::kAmtKbd, 0.0f, 0.0f},           {Filter::kMode, 0.0f, 0.0f},
        {Filter::kAmtLfoCutoff, 0.0f, 0.5f},     {Filter::kAmtLfoAmp, 0.0f, 0.5f},
        {Filter::kDispVintageAmount, 0.0f, 0.0f}, {Filter::kDispGainStagingAmount, 0.0f, 0.0f},
        {Filter::kConfDispCutoff0, 0.0f, 0.5f},  {Filter::kConfDispGain0 + 3, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(filter.GetParameter(c.index).PeekPlain(), c.plain);
        EXPECT_FLOAT_EQ(filter.GetParameterNormalized(c.index), c.normalized);
    }
}

TEST(KestrolynVCFVec, CutoffControlCurve)
{
    struct Case
    {
        float hz;
        float control;
        float tolerance;
    };
    const Case cases[] = {{20.0f, -1.0f, 1e-3f}, {10000.0f, 38.0f, 0.01f}, {20000.0f, 50.0f, 1e-3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        EXPECT_NEAR(Filter::CutoffToControl(c.hz), c.control, c.tolerance);
    }
    // The three pieces meet at 400 Hz and 6000 Hz.
    for (auto [edge, value] : {std::pair{400.0f, 20.13f}, std::pair{6000.0f, 35.31f}})
    {
        SCOPED_TRACE(edge);
        // The largest float below the edge and the edge itself must both lie within 0.01 of the
        // same value, so a step of more than 0.02 between neighbouring pieces fails.
        EXPECT_NEAR(Filter::CutoffToControl(std::nextafter(edge, 0.0f)), value, 0.01f);
        EXPECT_NEAR(Filter::CutoffToControl(edge), value, 0.01f);
    }
}

TEST(KestrolynVCFVec, SoftClipEnds)
{
    struct Case
    {
        float x;
        float expected;
    };
    // The knots lie 1 / 5.571429 apart from -3.5 on, so knot 20 is at x = 0.0897 and knot 30 at x
    // = 1.8846. Just above 3.5 the linear part gives 0.14693148 * 3.5 + 1.0151777 = 1.52944, the
    // value the table ends on.
    const Case cases[] = {
        {3.5f, 1.52944f},
        {std::nextafter(3.5f, 4.0f), 1.52944f},  // the linear extension meets the table
        {-3.5f, -1.01967f},
        {-3.5f + 20.0f / 5.571429f, 0.158348f},  // knots of the clip table
        {-3.5f + 30.0f / 5.571429f, 1.28942f},
        {-50.0f, -1.01967f},
        {std::numeric_limits<float>::quiet_NaN(), -1.01967f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(Filter::SoftClip(c.x), c.expected, 1e-4f);
    }
    // Not symmetric: it keeps rising slowly above.
    EXPECT_GT(Filter::SoftClip(10.0f), Filter::SoftClip(5.0f));
}

// The soft clip gives the table's four-point interpolation to the bit over its whole range,
// knots and ends included.
TEST(KestrolynVCFVec, SoftClipGivesTheTableInterpolationToTheBit)
{
    // Reference version of the curve, written directly from the table. The negated comparison
    // sends NaN to the floor together with values below the start; a plain x < kClipStart would
    // let NaN through to the integer conversion.
    const auto interpolated = [](float x) {
        if (!(x >= kClipStart))
            return kClipFloor;
        if (x > kClipEnd)
            return 0.14693148f * x + 1.0151777f;
        // Position in knot units: the whole part picks the first of four successive table entries
        // and the rest is the blend position. For t = 20.25 entries 20 to 23 are blended at 0.25.
        const float t = (x - kClipStart) * kClipScale;
        const int i = static_cast<int>(t);
        return BlendFourPoints(kClipTable[i], kClipTable[i + 1], kClipTable[i + 2], kClipTable[i + 3],
                               t - static_cast<float>(i));
    };
    // Comparing bit patterns counts even a last-bit difference, which EXPECT_FLOAT_EQ would
    // accept. The extra nextafter keeps the roughly half a million points from all being multiples
    // of 1/65536, and a single counter keeps a broad mismatch to one failure message.
    int differences = 0;
    for (float x = -4.0f; x <= 4.0f; x = std::nextafter(x + 1.0f / 65536.0f, 5.0f))
        differences += std::bit_cast<uint32_t>(Filter::SoftClip(x)) != std::bit_cast<uint32_t>(interpolated(x)) ? 1 : 0;
    EXPECT_EQ(differences, 0);
    for (int k = 0; k <= 39; ++k)
    {
        // The table index changes at a knot, so rounding there could pick the neighbouring
        // segment; the floats on both sides are tried as well. For k = 0 the lower neighbour
        // already belongs to the floor.
        const float knot = kClipStart + static_cast<float>(k) / kClipScale;
        for (const float x : {std::nextafter(knot, -5.0f), knot, std::nextafter(knot, 5.0f)})
            EXPECT_EQ(std::bit_cast<uint32_t>(Filter::SoftClip(x)), std::bit_cast<uint32_t>(interpolated(x))) << x;
    }
}

TEST(KestrolynVCFVec, BruteFactorAtItsMaximum)
{
    FilterHarness h;
    h.filter.SetParameterNormalized(Filter::kBruteFactor, 1.0f);
    h.filter.Reset(false);  // the block smoother starts at the value
    h.Run();
    for (uint32_t l = 0; l < 4; ++l)
    {
        SCOPED_TRACE(l);
        // The same gain is reached in ModulationInputsAndTheirConnectedMarker by an offset of 1 on
        // a parameter left at 0, so both tests change together if the top of the range moves.
        EXPECT_FLOAT_EQ(h.filter.GetBruteGain(l), 3.8442798f);
        EXPECT_NEAR(h.filter.GetOutputGain(l), 0.48197f, 1e-5f);
    }
}

TEST(KestrolynVCFVec, KeyTracking)
{
    struct Case
    {
        float cutoffHz;
        float amount;
        float note;
        float control;
    };
    // With amount 1 the cutoff is multiplied by 2^(note / 12): 5000 Hz and note 12 give 10000 Hz,
    // hence control 38. 20000 Hz would become 40000 Hz and is held at 20000 Hz, hence 50.
    const Case cases[] = {
        {10000.0f, 0.0f, 12.0f, 38.0f},  // notes ignored without tracking
        {5000.0f, 1.0f, 12.0f, 38.0f},   // an octave up doubles the cutoff
        {10000.0f, 1.0f, 12.0f, 50.0f},
        {20000.0f, 1.0f, 12.0f, 50.0f},  // clamped to 20 kHz after tracking
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.cutoffHz << " Hz, amount " << c.amount);
        FilterHarness h;
        h.filter.SetParameterPlain(Filter::kCutoff, c.cutoffHz);
        h.filter.SetParameterPlain(Filter::kAmtKbd, c.amount);
        h.Fill(Filter::kKeyNote, 0, c.note);
        h.Attach(Filter::kKeyNote, 0);
        h.Run();
        // The smoother works on the control value of the bias-current curve, not on Hz, so its
        // target is compared with the values CutoffControlCurve checks.
        EXPECT_NEAR(h.filter.GetCutoffTarget(0), c.control, 0.01f);
    }
}

TEST(KestrolynVCFVec, CutoffSmootherJumpsOnlyForResetsAndNewNotes)
{
    struct Case
    {
        const char* what;
        float amount;
        float secondNote;
        bool jumps;
    };
    // The first block of each case sees note 0. A jump needs both a different note and a tracking
    // amount other than 0; the second and third case each take away one of the two.
    const Case cases[] = {
        {"new note with tracking", 1.0f, 12.0f, true},
        {"same note with tracking", 1.0f, 0.0f, false},
        {"new note without tracking", 0.0f, 12.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FilterHarness h;
        h.filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
        h.filter.SetParameterPlain(Filter::kAmtKbd, c.amount);
        h.Attach(Filter::kKeyNote, 0);
        h.Run();
        // The first block after a reset starts at its target.
        EXPECT_EQ(h.filter.GetCutoffCurrent(0), h.filter.GetCutoffTarget(0));

        // The cutoff moves in all three cases, so the target moves as well. Without this the
        // smoother would already sit on its target and the cases that must not jump could not be
        // told apart.
        h.filter.SetParameterPlain(Filter::kCutoff, 2000.0f);
        h.Fill(Filter::kKeyNote, 0, c.secondNote);
        h.Run();
        // Exact equality is meant: a jump puts the smoother right on its target, while after one
        // block of gliding it is still short of it.
        EXPECT_EQ(h.filter.GetCutoffCurrent(0) == h.filter.GetCutoffTarget(0), c.jumps);
    }
}

TEST(KestrolynVCFVec, ResetStartsTheCoreCapacitorsAtTheirOperatingPoint)
{
    struct Case
    {
        float cutoffHz;
        std::array<float, 3> states;  // the ends of the operating-point tables
    };
    const Case cases[] = {
        {20.0f, {-4.543902f, 4.898758f, -5.265698f}},
        {20000.0f, {-4.1513286f, 4.9010673f, -5.652392f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cutoffHz);
        FilterHarness h;
        h.filter.SetParameterPlain(Filter::kCutoff, c.cutoffHz);
        h.Run();  // runs the circuit away from the start values
        h.filter.Reset(false);
        // Apply alone, because a full Run would step the circuit and move the capacitors off the
        // start values compared below.
        h.Apply();
        const FilterCircuitState& s = h.filter.GetCircuit().GetState();
        for (int lane = 0; lane < 4; ++lane)
        {
            SCOPED_TRACE(lane);
            EXPECT_NEAR(LaneGet(s.coreCapState1, lane), c.states[0], 1e-5f);
            EXPECT_NEAR(LaneGet(s.coreCapState2, lane), c.states[1], 1e-5f);
            EXPECT_NEAR(LaneGet(s.coreCapState3, lane), c.states[2], 1e-5f);
            // These three rest values do not depend on the cutoff, so both cases expect the same
            // numbers; only the core capacitors follow the operating-point tables.
            EXPECT_FLOAT_EQ(LaneGet(s.inputCapState, lane), 8.040386f);
            EXPECT_FLOAT_EQ(LaneGet(s.biasCapState, lane), 10.88664f);
            EXPECT_FLOAT_EQ(LaneGet(s.outputCapState, lane), 4.875001f);
            EXPECT_EQ(h.filter.GetCutoffCurrent(lane), h.filter.GetCutoffTarget(lane));
        }
    }
}

// A reset lane's first active block starts it at the circuit's rest for its bias currents:
// with silent input it stays silent with the amplifier open, also when the reset passed while
// the lane was idle.
TEST(KestrolynVCFVec, ResetLaneStartsSilentWithSilentInput)
{
    // -90 dB relative to 1.0: 10^(-90 / 20) = 3.16e-5.
    constexpr float kMinus90Dbfs = 3.1622776e-5f;
    for (int mode = 0; mode < 4; ++mode)
        for (float cutoffHz : {20.0f, 300.0f, 1000.0f, 20000.0f})
            for (float resonance : {0.0f, 1.2f})
            {
                SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << cutoffHz << " Hz, resonance " << resonance);
                // 192 samples at 192 kHz make a block of 1 ms, so the 40 blocks below last 40 ms.
                FilterHarness h(192000.0f, 192);
                h.filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
                h.filter.SetParameterPlain(Filter::kCutoff, cutoffHz);
                h.filter.SetParameterPlain(Filter::kResonance, resonance);
                h.Detach(Filter::kAudio, 3);  // lane 3 idle: its reset passes unused
                h.Run();
                // Lane 3 plays for the first time here, a block after its reset was taken up. Its
                // settling must have stayed pending through the idle block; otherwise it would
                // start away from the rest for its bias currents and the transient would show in
                // the peak.
                h.Attach(Filter::kAudio, 3);
                float peak = 0.0f;
                for (int block = 0; block < 40; ++block)  // 40 ms
                {
                    h.Run();
                    for (uint32_t l = 0; l < 4; ++l)
                        peak = std::max(peak, PeakOf(h.Output(l)));
                }
                EXPECT_LT(peak, kMinus90Dbfs);
            }
}

TEST(KestrolynVCFVec, IdleLaneIsSilentAndBorrowsTheBiasCurrents)
{
    FilterHarness h;
    h.filter.SetParameterPlain(Filter::kCutoff, 3000.0f);
    h.filter.SetParameterPlain(Filter::kResonance, 1.0f);
    h.Detach(Filter::kAudio, 0);
    h.Detach(Filter::kAudio, 3);
    h.Fill(Filter::kAmpEnvelope, 3, 1.0f);  // present, but ignored for an idle lane
    for (int block = 0; block < 20; ++block)
    {
        // Only lane 1 gets a tone. Lane 2 keeps its audio buffer with nothing filled in and still
        // counts as active, since presence of the buffer decides and not its content.
        FillSine(h.Buffer(Filter::kAudio, 1), h.blockSize, block * h.blockSize, 0.01, 0.8f);
        h.Run();
        ASSERT_EQ(h.filter.GetActiveLaneCount(), 2u);
        EXPECT_EQ(PeakOf(h.Output(0)), 0.0f);
        EXPECT_EQ(PeakOf(h.Output(3)), 0.0f);
        for (uint32_t i = 0; i < h.blockSize; ++i)
        {
            // Lanes 1 and 2 are active, and both idle lanes are expected to run on the currents of
            // lane 1.
            ASSERT_EQ(h.filter.GetBiasCurrent1(0)[i], h.filter.GetBiasCurrent1(1)[i]);
            ASSERT_EQ(h.filter.GetBiasCurrent2(3)[i], h.filter.GetBiasCurrent2(1)[i]);
        }
    }
    EXPECT_GT(PeakOf(h.Output(1)), 0.01f);
    // PeakOf passes over NaN, so the circuit states are tested separately, including those of the
    // idle lanes whose outputs are zero anyway.
    EXPECT_EQ(NonFiniteLanes(h.filter.GetCircuit().StateSum()), 0);
}

TEST(KestrolynVCFVec, WithNoVoicePlayingTheOutputsAreSilentAndTheCircuitRests)
{
    FilterHarness h;
    h.filter.SetParameterPlain(Filter::kCutoff, 3000.0f);
    h.filter.SetParameterPlain(Filter::kResonance, 1.0f);
    for (int block = 0; block < 5; ++block)
    {
        FillSine(h.Buffer(Filter::kAudio, 2), h.blockSize, block * h.blockSize, 0.01, 0.8f);
        h.Run();
    }
    ASSERT_GT(PeakOf(h.Output(2)), 0.01f);
    for (uint32_t l = 0; l < 4; ++l)
        h.Detach(Filter::kAudio, l);
    // Must be a copy: a reference would follow the circuit and compare it with itself.
    const FilterCircuitState before = h.filter.GetCircuit().GetState();
    for (int block = 0; block < 3; ++block)
    {
        h.Run();
        ASSERT_EQ(h.filter.GetActiveLaneCount(), 0u);
        for (uint32_t l = 0; l < 4; ++l)
            EXPECT_EQ(h.Output(l), std::vector<float>(h.blockSize, 0.0f)) << "lane " << l;
    }
    const FilterCircuitState& after = h.filter.GetCircuit().GetState();
    for (int lane = 0; lane < 4; ++lane)
    {
        // Equal to the bit, since blocks without an active lane must not step the circuit at all;
        // even a slow drift towards rest would fail.
        EXPECT_EQ(LaneGet(after.diodeVoltage[0], lane), LaneGet(before.diodeVoltage[0], lane));
        EXPECT_EQ(LaneGet(after.coreCapState2, lane), LaneGet(before.coreCapState2, lane));
        EXPECT_EQ(LaneGet(after.outputCapState, lane), LaneGet(before.outputCapState, lane));
    }

    // The next note on a lane starts from the reset lane as usual.
    h.filter.ResetLane(2);
    h.Attach(Filter::kAudio, 2);
    FillSine(h.Buffer(Filter::kAudio, 2), h.blockSize, 0, 0.01, 0.8f);
    h.Run();
    EXPECT_EQ(h.filter.GetActiveLaneCount(), 1u);
    EXPECT_GT(PeakOf(h.Output(2)), 0.0f);
    EXPECT_EQ(NonFiniteLanes(h.filter.GetCircuit().StateSum()), 0);
}

TEST(KestrolynVCFVec, BlocksNotAMultipleOfFourGetEveryBiasCurrent)
{
    constexpr uint32_t kBlock = 8;
    FilterHarness shortRun(176400.0f, kBlock);
    FilterHarness fullRun(176400.0f, kBlock);
    for (FilterHarness* h : {&shortRun, &fullRun})
    {
        h->filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
        h->filter.SetParameterPlain(Filter::kAmtEnvCutoff, 1.0f);
        h->Attach(Filter::kCutoffEnvelope, 0);
        // Both runs get the same ramp, written four values past the block, so the input also
        // agrees where a four-sample step reads on beyond the last sample. The harness buffers
        // need room for these extra values.
        for (uint32_t i = 0; i < kBlock + 4; ++i)
            h->Buffer(Filter::kCutoffEnvelope, 0)[i] = 0.1f * static_cast<float>(i);
    }
    // 7 is one group of four plus three left over. The full block of 8 serves as reference for
    // those last three samples.
    shortRun.Run(7);
    fullRun.Run(8);
    for (uint32_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(shortRun.filter.GetBiasCurrent1(0)[i], fullRun.filter.GetBiasCurrent1(0)[i]);
        EXPECT_EQ(shortRun.filter.GetBiasCurrent2(0)[i], fullRun.filter.GetBiasCurrent2(0)[i]);
        if (i > 0)
        {
            // The envelope rises with each sample, so neighbouring currents must differ. This
            // catches values that are held or left unwritten in the same way in both runs, which
            // the comparison above cannot see.
            EXPECT_NE(shortRun.filter.GetBiasCurrent1(0)[i], shortRun.filter.GetBiasCurrent1(0)[i - 1]);
        }
    }
}

TEST(KestrolynVCFVec, ModeChangeWaitsForTheNextBlockAndKeepsTheStates)
{
    FilterHarness h;
    h.filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
    for (int block = 0; block < 5; ++block)
    {
        FillSine(h.Buffer(Filter::kAudio, 0), h.blockSize, block * h.blockSize, 0.005, 0.5f);
        h.Run();
    }
    h.filter.SetParameterPlain(Filter::kMode, 3.0f);
    // Setting the parameter alone leaves the running mode as it is; the change is taken up when
    // parameters are applied at the start of a block.
    EXPECT_EQ(h.filter.GetMode(), 0);
    const FilterCircuitState before = h.filter.GetCircuit().GetState();
    h.Apply();
    EXPECT_EQ(h.filter.GetMode(), 3);
    const FilterCircuitState& after = h.filter.GetCircuit().GetState();
    for (int lane = 0; lane < 4; ++lane)
    {
        SCOPED_TRACE(lane);
        EXPECT_EQ(LaneGet(after.inputCapState, lane), LaneGet(before.inputCapState, lane));
        EXPECT_EQ(LaneGet(after.coreCapState2, lane), LaneGet(before.coreCapState2, lane));
        EXPECT_EQ(LaneGet(after.outputCapState, lane), LaneGet(before.outputCapState, lane));
        EXPECT_EQ(LaneGet(after.diodeVoltage[0], lane), LaneGet(before.diodeVoltage[0], lane));
    }
}

TEST(KestrolynVCFVec, DispersionScalesPerLane)
{
    FilterHarness h;
    h.filter.SetParameterPlain(Filter::kDispVintageAmount, 1.0f);
    h.filter.SetParameterPlain(Filter::kDispGainStagingAmount, 1.0f);
    h.filter.SetParameterPlain(Filter::kDispCutoffAmount, 1.0f);
    h.filter.SetParameterPlain(Filter::kDispFeedbackAmount, 1.0f);
    h.filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
    h.filter.SetParameterPlain(Filter::kResonance, 1.0f);
    h.filter.SetParameterPlain(Filter::kMode, 1.0f);
    h.filter.SetParameterPlain(Filter::kConfDispCutoff0 + 1, 1.0f);
    h.Run();
    // Lane 0 has template value 0 and keeps the plain cutoff. Lane 1 has 1 with both amounts at
    // full, which adds a quarter: 1000 * 1.25 = 1250 Hz.
    EXPECT_FLOAT_EQ(h.filter.GetCutoffHz(0), 1000.0f);
    EXPECT_FLOAT_EQ(h.filter.GetCutoffHz(1), 1250.0f);
    EXPECT_FLOAT_EQ(h.filter.GetGainStaging(2), 1.0f);

    // A per-lane value set alone, with every amount unchanged, takes effect at the next block.
    h.filter.SetParameterPlain(Filter::kConfDispGain0 + 2, 0.5f);
    h.filter.SetParameterPlain(Filter::kConfDispResonance0 + 3, 1.0f);
    h.Run();
    // The template value 0.5 gives 1.25 on lane 2, and lane 1 stays at 1, so the change reaches
    // only the lane it belongs to.
    EXPECT_FLOAT_EQ(h.filter.GetGainStaging(2), 1.25f);
    EXPECT_FLOAT_EQ(h.filter.GetGainStaging(1), 1.0f);
    const Lanes resonance = h.filter.GetCircuit().GetResonanceGain();
    EXPECT_FLOAT_EQ(LaneGet(resonance, 0), 1.0f);
    EXPECT_FLOAT_EQ(LaneGet(resonance, 3), 1.0225f);

    // Mode 0 has its own resonance scaling.
    h.filter.SetParameterPlain(Filter::kMode, 0.0f);
    h.Run();
    // The spread between lanes is the same 2.25 percent as in mode 1: 1.0232749 * 0.0225 =
    // 0.0230237, added on lane 3.
    EXPECT_NEAR(LaneGet(h.filter.GetCircuit().GetResonanceGain(), 0), 1.0232749f, 1e-6f);
    EXPECT_NEAR(LaneGet(h.filter.GetCircuit().GetResonanceGain(), 3), 1.0232749f + 0.023023685f, 1e-6f);
}

TEST(KestrolynVCFVec, ModulationInputsAndTheirConnectedMarker)
{
    {
        SCOPED_TRACE("cutoff offset counts only while connected");
        FilterHarness h;
        // Connect also sets the marker, whereas Fill and Attach on lane 1 leave it at 0. An offset
        // of 1 carries the cutoff from 20 Hz up to 20 kHz on lane 0, and the same samples on lane
        // 1 have no effect.
        h.Connect(Filter::kCutoffMod, 0, 1.0f);
        h.Fill(Filter::kCutoffMod, 1, 1.0f);
        h.Attach(Filter::kCutoffMod, 1);  // marker 0
        h.Run();
        EXPECT_FLOAT_EQ(h.filter.GetCutoffHz(0), 20000.0f);
        EXPECT_FLOAT_EQ(h.filter.GetCutoffHz(1), 20.0f);
    }
    {
        SCOPED_TRACE("BruteFactor offset is added without a marker");
        FilterHarness h;
        h.Fill(Filter::kBruteFactorMod, 2, 1.0f);
        h.Attach(Filter::kBruteFactorMod, 2);
        h.Run();
        EXPECT_FLOAT_EQ(h.filter.GetBruteGain(2), 3.8442798f);
        EXPECT_FLOAT_EQ(h.filter.GetBruteGain(0), 0.0f);
    }
    {
        SCOPED_TRACE("resonance follows its input and returns when it goes away");
        FilterHarness h;
        h.filter.SetParameterPlain(Filter::kMode, 1.0f);
        h.Connect(Filter::kResonanceMod, 1, 1.0f);
        h.Run();
        EXPECT_FLOAT_EQ(LaneGet(h.filter.GetCircuit().GetResonanceGain(), 1), 1.9265f);
        // The connected marker is the float just before the first sample. Clearing it ends the
        // modulation although the buffer is still attached and still holds 1, so the resonance
        // must fall back to its own value of 0.
        h.Buffer(Filter::kResonanceMod, 1)[-1] = 0.0f;
        h.Run();
        EXPECT_FLOAT_EQ(LaneGet(h.filter.GetCircuit().GetResonanceGain(), 1), 0.0f);
    }
}

TEST(KestrolynVCFVec, MaximumResonanceOscillatesAndNoneStaysQuiet)
{
    struct Case
    {
        float resonance;
        bool oscillates;
    };
    for (const Case& c : {Case{1.9265f, true}, Case{0.0f, false}})
    {
        SCOPED_TRACE(c.resonance);
        FilterHarness h;
        h.filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
        h.filter.SetParameterPlain(Filter::kResonance, c.resonance);
        float peak = 0.0f;
        for (int block = 0; block < 1500; ++block)
        {
            h.Run();
            // No input is played, so an oscillation has to build up from near silence; the first
            // 1000 blocks are left out to judge only the settled state. The two limits lie a
            // factor of 100 apart, which leaves little room for a borderline pass.
            if (block >= 1000)
                peak = std::max(peak, PeakOf(h.Output(0)));
        }
        if (c.oscillates)
            EXPECT_GT(peak, 0.1f);
        else
            EXPECT_LT(peak, 1e-3f);
    }
}

// Runs two filters with the same signals except that lane 2 of the first one gets extra
// input; fills the worst difference and the peak per lane.
void CompareLanes(bool nonFiniteSample, std::array<float, 4>& worst, std::array<float, 4>& peak, float& lane2Peak,
                  bool& allFinite, float badValue = 0.0f)
{
    // Filter a gets the disturbance on lane 2, filter b is the undisturbed reference. High
    // resonance and full "BruteFactor" keep both feedback paths busy, so anything leaking between
    // lanes would be carried on and grow visible.
    FilterHarness a;
    FilterHarness b;
    for (FilterHarness* h : {&a, &b})
    {
        h->filter.SetParameterPlain(Filter::kCutoff, 2000.0f);
        h->filter.SetParameterPlain(Filter::kResonance, 0.8f);
        h->filter.SetParameterPlain(Filter::kBruteFactor, 1.0f);
    }
    // The results are cleared here, so callers may pass arrays in any state. Entry 2 of worst and
    // peak stays 0, as lane 2 is left out of the comparison.
    worst.fill(0.0f);
    peak.fill(0.0f);
    lane2Peak = 0.0f;
    allFinite = true;
    for (int block = 0; block < 200; ++block)
    {
        for (FilterHarness* h : {&a, &b})
            for (uint32_t l = 0; l < 4; ++l)
                FillSine(h->Buffer(Filter::kAudio, l), a.blockSize, block * a.blockSize, 0.002 * (l + 1), 0.3f);
        // A single bad sample: the buffers are refilled at the top of each block, so block 21 is
        // ordinary again and what remains of the fault can only come from the filter's states.
        if (nonFiniteSample && block == 20)
            a.Buffer(Filter::kAudio, 2)[10] = badValue;
        // Ten times the amplitude of the normal tone and five times its frequency on this lane
        // (0.03 against 0.006 cycles per sample), for the first 50 blocks.
        if (!nonFiniteSample && block < 50)
            FillSine(a.Buffer(Filter::kAudio, 2), a.blockSize, block * a.blockSize, 0.03, 3.0f);
        a.Run();
        b.Run();
        for (uint32_t l = 0; l < 4; ++l)
            for (uint32_t i = 0; i < a.blockSize; ++i)
            {
                // Covers lane 2 and the block with the bad sample too. The maxima below would pass
                // over a NaN, so this flag is what reports one.
                allFinite = allFinite && std::isfinite(a.Output(l)[i]);
                if (l == 2)
                {
                    // Measured from block 151 on, about 100 blocks after the loud tone and 130
                    // after the bad sample, so the peak shows lane 2 playing normally again and
                    // not the tail of the disturbance.
                    if (block > 150)
                        lane2Peak = std::max(lane2Peak, std::fabs(a.Output(l)[i]));
                    continue;
                }
                worst[l] = std::max(worst[l], std::fabs(a.Output(l)[i] - b.Output(l)[i]));
                peak[l] = std::max(peak[l], std::fabs(b.Output(l)[i]));
            }
    }
}

TEST(KestrolynVCFVec, LanesAreIndependent)
{
    std::array<float, 4> worst{}, peak{};
    float lane2Peak = 0.0f;
    bool allFinite = false;
    CompareLanes(false, worst, peak, lane2Peak, allFinite);
    EXPECT_TRUE(allFinite);
    for (int lane : {0, 1, 3})
    {
        SCOPED_TRACE(lane);
        // Makes sure the lane really sounds, so that the relative limit below is measured against
        // a signal.
        EXPECT_GT(peak[lane], 0.01f);
        // Converged lanes keep stepping while another lane's solve runs on: tiny differences.
        EXPECT_LT(worst[lane], 0.01f * peak[lane]);
    }
}

TEST(KestrolynVCFVec, NonFiniteLaneIsResetAndTheOthersPlayOn)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        std::array<float, 4> worst{}, peak{};
        float lane2Peak = 0.0f;
        bool allFinite = false;
        CompareLanes(true, worst, peak, lane2Peak, allFinite, bad);
        EXPECT_TRUE(allFinite);
        EXPECT_GT(lane2Peak, 0.01f);  // the reset lane plays again
        for (int lane : {0, 1, 3})
        {
            SCOPED_TRACE(lane);
            // The comparison is strict, so a lane that fell silent in the reference, with a peak
            // of 0, would fail as well.
            EXPECT_LT(worst[lane], 0.01f * peak[lane]);
        }
    }
}

TEST(KestrolynVCFVec, ResetLaneRestsOneLaneOnly)
{
    FilterHarness h;
    h.filter.SetParameterPlain(Filter::kCutoff, 1000.0f);
    h.filter.SetParameterPlain(Filter::kResonance, 1.2f);
    for (int block = 0; block < 30; ++block)
    {
        for (uint32_t l = 0; l < 4; ++l)
            FillSine(h.Buffer(Filter::kAudio, l), h.blockSize, block * h.blockSize, 0.004, 1.0f);
        h.Run();
    }
    h.filter.SetParameterPlain(Filter::kCutoff, 4000.0f);  // lets the cutoff smoother glide
    // Copied before the reset, so the other lanes can be compared with what they held while
    // playing.
    const FilterCircuitState before = h.filter.GetCircuit().GetState();
    h.filter.ResetLane(2);
    h.Apply();
    const FilterCircuitState& s = h.filter.GetCircuit().GetState();
    EXPECT_FLOAT_EQ(LaneGet(s.inputCapState, 2), 8.040386f);
    EXPECT_FLOAT_EQ(LaneGet(s.biasCapState, 2), 10.88664f);
    EXPECT_FLOAT_EQ(LaneGet(s.outputCapState, 2), 4.875001f);
    EXPECT_EQ(LaneGet(s.feedbackCapState, 2), 0.0f);
    EXPECT_EQ(LaneGet(s.resonanceFeedback, 2), 0.0f);
    // Takes the control value, not Hz. The target already belongs to the new 4000 Hz, so the
    // capacitors must start for the cutoff the lane jumps to and not for the old 1000 Hz.
    const std::array<float, 3> operatingPoint = Filter::CoreCapacitorOperatingPoint(h.filter.GetCutoffTarget(2));
    EXPECT_EQ(LaneGet(s.coreCapState1, 2), operatingPoint[0]);
    EXPECT_EQ(h.filter.GetCutoffCurrent(2), h.filter.GetCutoffTarget(2));
    for (int lane : {0, 1, 3})
    {
        SCOPED_TRACE(lane);
        EXPECT_EQ(LaneGet(s.inputCapState, lane), LaneGet(before.inputCapState, lane));
        EXPECT_EQ(LaneGet(s.coreCapState1, lane), LaneGet(before.coreCapState1, lane));
        // The other lanes must still be gliding from 1000 to 4000 Hz; a reset that jumped every
        // smoother would make these equal.
        EXPECT_NE(h.filter.GetCutoffCurrent(lane), h.filter.GetCutoffTarget(lane));
    }
}

TEST(KestrolynVCFVec, RunsInsideTheFilterCloner)
{
    ModuleCloner<Filter, 2, 0, 0> cloner("KestrolynVCF");
    constexpr uint32_t kBlock = 176;
    cloner.Init(176400.0f, kBlock);
    cloner.SetParameterPlain(Filter::kCutoff, 5000.0f);
    std::vector<float> audio(kBlock), envelope(kBlock, 1.0f);
    // Prefilled with 1, so the silent voices pass only if their outputs are really written with
    // zeros.
    std::vector<std::vector<float>> outputs(8, std::vector<float>(kBlock, 1.0f));
    std::vector<float*> inputs(104, nullptr);
    // The index is 52 * clone + 4 * group + lane: audio at 52 + 0 + 1 = 53, the envelope of group
    // 2 at 52 + 8 + 1 = 61. The other inputs stay null, so clone 0 has no active lane and clone 1
    // has one.
    inputs[52 + 1] = audio.data();            // voice 5: clone 1, lane 1
    inputs[52 + 4 * 2 + 1] = envelope.data();  // its amplifier envelope
    std::vector<float*> out;
    // The pointers go straight into the vectors' storage, so outputs must not be resized after
    // this loop.
    for (auto& o : outputs)
        out.push_back(o.data());
    ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = 104;
    context.outputs = out.data();
    context.outputCount = 8;
    context.sampleCount = kBlock;
    for (int block = 0; block < 10; ++block)
    {
        FillSine(audio.data(), kBlock, block * kBlock, 0.01, 0.5f);
        ASSERT_TRUE(RunModule(cloner, context));
    }
    for (uint32_t voice = 0; voice < 8; ++voice)
    {
        SCOPED_TRACE(voice);
        if (voice == 5)
            EXPECT_GT(PeakOf(outputs[voice]), 0.01f);
        else
            EXPECT_EQ(PeakOf(outputs[voice]), 0.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
