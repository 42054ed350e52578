/*
 * Measures the filter from outside, mostly by feeding impulses, constants or sines block by block
 * and comparing the result with textbook responses or fixed tables. One rig owns the filter and
 * its buffers; parameters are set first, Init prepares the filter, and Render or Run then advances
 * its state, which carries over between calls. Modes are named by ID, but the Mode parameter holds
 * a position in the current mode list, so tests go through SelectMode or use positions directly.
 * Later tests count blocks to pin down when fades, bypass and modulation take effect.
 */
#include "engine/fx/multimodefilter/MultiModeFilter.h"

#include "engine/fx/testing/TestSignals_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 64;

using F = MultiModeFilter;

// Converts an amplitude ratio: 1 gives 0 dB and 0.5 about -6.02 dB. A gain of 0 gives minus
// infinity, which still passes a "less than" check such as the one for the notches.
double Db(double gain) { return 20.0 * std::log10(gain); }

// Drives a filter block by block; inputs carry the four header floats of modulation buffers.
class FilterRig
{
public:
    // Without a list the filter keeps its default one, in which positions 0 to 20 equal the IDs.
    // The empty case has to be skipped here because SetModeList refuses an empty list.
    explicit FilterRig(std::vector<uint32_t> modes = {}) : filter(std::make_unique<F>())
    {
        if (!modes.empty())
            filter->SetModeList(modes);
        for (auto& channel : inputStore)
            channel.assign(4 + kBlock, 0.0f);
        for (auto& channel : outputStore)
            channel.assign(kBlock, 0.0f);
        for (uint32_t c = 0; c < F::kInputCount; ++c)
            inputs[c] = inputStore[c].data() + 4;
        outputs[0] = outputStore[0].data();
        outputs[1] = outputStore[1].data();
    }

    F& operator*() { return *filter; }
    F* operator->() { return filter.get(); }

    void SetPlain(uint32_t index, float value) { filter->SetParameterPlain(index, value); }
    // Selects a mode ID through its list position.
    void SelectMode(uint32_t id) { SetPlain(F::kMode, filter->GetModePosition(id)); }
    void Init(float rate = kRate) { filter->Init(rate, kBlock); }
    void Connect(uint32_t input, float offset)
    {
        // The marker sits in the last header float, directly before the samples that In() points
        // to. It stays set for the life of the rig.
        inputStore[input][3] = kConnectedMarker;
        std::fill(inputStore[input].begin() + 4, inputStore[input].end(), offset);
    }
    float* In(uint32_t c) { return inputs[c]; }
    float* Out(uint32_t c) { return outputs[c]; }

    // The pointers are handed over as they are at the time of the call, so a test can set one to
    // null beforehand to present an absent channel.
    bool Run(uint32_t inputCount = F::kInputCount, uint32_t outputCount = 2)
    {
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = inputCount;
        context.outputs = outputs;
        context.outputCount = outputCount;
        context.sampleCount = kBlock;
        return RunModule(*filter, context);
    }

    // Left (or right) output for `samples` samples of a left and right input given per sample.
    template <typename Signal>
    std::vector<float> Render(uint32_t samples, Signal signal, uint32_t channel = 0)
    {
        std::vector<float> result;
        for (uint32_t start = 0; start < samples; start += kBlock) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                inputs[0][i] = signal(start + i);
                inputs[1][i] = signal(start + i);
            }
            // A fatal assertion needs a function returning void, so a failed block is recorded
            // here and rendering goes on.
            EXPECT_TRUE(Run());
            result.insert(result.end(), outputs[channel], outputs[channel] + kBlock);
        }
        return result;
    }

    // Gain in dB at frequencyHz from the response to a unit impulse.
    double ResponseDb(double frequencyHz, float rate = kRate, uint32_t samples = 96000)
    {
        const std::vector<float> h = Render(samples, testsignals::Impulse);
        std::complex<double> sum = 0.0;
        const double w = 2.0 * M_PI * frequencyHz / rate;
        for (size_t n = 0; n < h.size(); ++n)
            sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
        return Db(std::abs(sum));
    }

    std::unique_ptr<F> filter;
    // The raw pointers below refer into these vectors, so they must not be resized after the
    // constructor.
    std::vector<float> inputStore[F::kInputCount];
    std::vector<float> outputStore[2];
    float* inputs[F::kInputCount] = {};
    float* outputs[2] = {};
};

TEST(MultiModeFilter, ParametersInOrderWithTheirDefaults)
{
    struct Row
    {
        const char* name;
        float plain;
        float lower, upper;
    };
    const Row rows[] = {
        {"Stereo", 0.0f, 0.0f, 1.0f},
        {"Mode", 1.0f, 0.0f, 20.0f},
        {"Freq", 20000.0f, 20.0f, 20000.0f},
        {"CombFreq", 2000.0f, 20.0f, 2000.0f},
        {"Q", 0.70710677f, 0.5f, 15.0f},
        {"Gain", 0.0f, -15.0f, 15.0f},
        {"FMAmount", 0.0f, 0.0f, 1.0f},
        {"ConfBypassOnOpen", 0.0f, 0.0f, 1.0f},
        {"ConfFadeOnModeChange", 0.0f, 0.0f, 1.0f},
        {"ConfGainCompensationOn", 1.0f, 0.0f, 1.0f},
        {"BassComp", 0.0f, 0.0f, 1.0f},
        {"ConfFMAudioRate", 0.0f, 0.0f, 1.0f},
    };
    F filter;
    EXPECT_EQ(filter.GetName(), "MultiModeFilter");
    EXPECT_EQ(filter.GetInputCount(), 7u);
    EXPECT_EQ(filter.GetOutputCount(), 2u);
    ASSERT_EQ(filter.GetParameterCount(), std::size(rows));
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        ModuleParam& parameter = filter.GetParameter(i);
        EXPECT_EQ(parameter.GetName(), rows[i].name);
        // A new parameter counts its plain value as the newer side, so the defaults are given in
        // plain units.
        EXPECT_EQ(parameter.GetNewer(), ModuleParam::kPlainNewer);
        EXPECT_FLOAT_EQ(parameter.GetPlain(), rows[i].plain);
        EXPECT_EQ(parameter.GetLowerBound(), rows[i].lower);
        EXPECT_EQ(parameter.GetUpperBound(), rows[i].upper);
    }
    EXPECT_EQ(filter.GetParameter(F::kFreq).GetKind(), 4);
    EXPECT_EQ(filter.GetParameter(F::kQ).GetKind(), 4);
    EXPECT_EQ(filter.GetParameter(F::kGain).GetKind(), 1);
    EXPECT_TRUE(filter.GetParameter(F::kConfFMAudioRate).IsStepped());
    // The derived values are readable before Init and already agree with the defaults.
    EXPECT_EQ(filter.GetQ(), 0.70710677f);
    EXPECT_EQ(filter.GetCutoff(), 20000.0f);
}

TEST(MultiModeFilter, ModeListRemakesModeAndIsFixedOncePrepared)
{
    F filter;
    const uint32_t list[] = {1, 5, 19};
    // Setting a list rebuilds Mode as a stepped parameter over the positions: three entries give 3
    // steps, a range of 0 to 2 and a default of 0, where the full list has a default of 1.
    ASSERT_TRUE(filter.SetModeList(list));
    ModuleParam& mode = filter.GetParameter(F::kMode);
    EXPECT_TRUE(mode.IsStepped());
    EXPECT_EQ(mode.GetSteps(), 3.0f);
    EXPECT_EQ(mode.GetPlain(), 0.0f);
    EXPECT_EQ(mode.GetUpperBound(), 2.0f);
    EXPECT_EQ(filter.GetModePosition(5), 1.0f);
    EXPECT_EQ(filter.GetModePosition(19), 2.0f);
    // ID 2 exists but is not listed, and 40 is no ID at all; both report -1.
    EXPECT_EQ(filter.GetModePosition(2), -1.0f);
    EXPECT_EQ(filter.GetModePosition(40), -1.0f);

    // One bad entry rejects the whole list: 21 is just past the last ID, 20.
    const uint32_t invalid[] = {1, 21};
    EXPECT_FALSE(filter.SetModeList(invalid));
    EXPECT_FALSE(filter.SetModeList({}));

    filter.Init(kRate, kBlock);
    const uint32_t later[] = {2, 3};
    // The list is frozen by Init, and a refused call leaves both the list and the positions as
    // they were.
    EXPECT_FALSE(filter.SetModeList(later));
    EXPECT_EQ(filter.GetModeList(), (std::vector<uint32_t>{1, 5, 19}));
    EXPECT_EQ(filter.GetModePosition(2), -1.0f);
}

TEST(MultiModeFilter, ResponsesAtTheStatedFrequencies)
{
    struct Row
    {
        uint32_t mode;
        float freq, q, gainDb;
        double atHz, expectedDb, toleranceDb;
    };
    // A second-order section has gain Q at its cutoff, and 1/sqrt(2) is -3.01 dB. Stages multiply,
    // so their dB values add: three stages give -9.03 dB.
    const Row rows[] = {
        // One-pole low-pass (prewarped) and high-pass: -3 dB at the cutoff.
        {0, 1000.0f, 0.70710677f, 0.0f, 1000.0, -3.01, 0.02},
        {4, 200.0f, 0.70710677f, 0.0f, 200.0, -3.01, 0.05},
        // State-variable low-pass and high-pass at Q 1/sqrt(2): -3 dB at the cutoff for one
        // stage, -6 and -9 dB for two and three.
        {1, 1000.0f, 0.70710677f, 0.0f, 1000.0, -3.01, 0.02},
        {2, 1000.0f, 0.70710677f, 0.0f, 1000.0, -6.02, 0.02},
        {3, 1000.0f, 0.70710677f, 0.0f, 1000.0, -9.03, 0.02},
        {5, 1000.0f, 0.70710677f, 0.0f, 1000.0, -3.01, 0.02},
        {7, 1000.0f, 0.70710677f, 0.0f, 1000.0, -9.03, 0.02},
        {1, 1000.0f, 0.70710677f, 0.0f, 20.0, 0.0, 0.01},
        {5, 1000.0f, 0.70710677f, 0.0f, 15000.0, 0.0, 0.05},
        // Band-pass: peak gain Q at the centre.
        {9, 2000.0f, 2.5f, 0.0f, 2000.0, Db(2.5), 0.02},
        // All-pass: flat everywhere.
        {12, 1000.0f, 3.0f, 0.0f, 300.0, 0.0, 0.01},
        {14, 1000.0f, 3.0f, 0.0f, 1000.0, 0.0, 0.01},
        // Bell: "Gain" at the centre, flat far away.
        {18, 1000.0f, 1.0f, 15.0f, 1000.0, 15.0, 0.05},
        {18, 1000.0f, 1.0f, -15.0f, 1000.0, -15.0, 0.05},
        {18, 5000.0f, 4.0f, 15.0f, 20.0, 0.0, 0.05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " at " << row.atHz << " Hz");
        FilterRig rig;
        rig.SelectMode(row.mode);
        rig.SetPlain(F::kFreq, row.freq);
        rig.SetPlain(F::kQ, row.q);
        rig.SetPlain(F::kGain, row.gainDb);
        // Level compensation is on by default and would shift the levels depending on mode and Q,
        // so it is switched off to measure the bare filter.
        rig.SetPlain(F::kConfGainCompensationOn, 0.0f);
        rig.Init();
        EXPECT_NEAR(rig.ResponseDb(row.atHz), row.expectedDb, row.toleranceDb);
    }
}

TEST(MultiModeFilter, NotchAndSlopesPerStageCount)
{
    struct Row
    {
        uint32_t mode;
        double fromHz, toHz, dropDb;  // level at fromHz minus level at toHz
    };
    // An octave well inside the stop band: 12, 24 and 36 dB per octave.
    const Row rows[] = {
        {1, 800.0, 1600.0, 12.0}, {2, 800.0, 1600.0, 24.0}, {3, 800.0, 1600.0, 36.0},
        {5, 50.0, 25.0, 12.0},    {6, 50.0, 25.0, 24.0},    {7, 50.0, 25.0, 36.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode);
        FilterRig rig;
        rig.SelectMode(row.mode);
        rig.SetPlain(F::kFreq, 200.0f);
        rig.SetPlain(F::kQ, 0.70710677f);
        rig.Init();
        // Level compensation stays on here: it scales both measurements by the same factor, which
        // cancels in the difference.
        const double drop = rig.ResponseDb(row.fromHz) - rig.ResponseDb(row.toHz);
        EXPECT_NEAR(drop, row.dropDb, 0.1 * row.dropDb);
    }
    for (uint32_t mode : {15u, 16u, 17u}) {
        SCOPED_TRACE(::testing::Message() << "notch " << mode);
        FilterRig rig;
        rig.SelectMode(mode);
        rig.SetPlain(F::kFreq, 1000.0f);
        rig.Init();
        // An upper limit is used because an ideal notch reaches minus infinity at its centre,
        // where no near-comparison would work.
        EXPECT_LT(rig.ResponseDb(1000.0), -60.0);
        EXPECT_NEAR(rig.ResponseDb(20.0), 0.0, 0.02);
    }
}

TEST(MultiModeFilter, CombsDelayBySampleRateOverCombFreq)
{
    // 1000 Hz at 48 kHz: a delay of 48 samples; normalized "Q" 1 gives feedback 0.99.
    for (uint32_t mode : {19u, 20u}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        FilterRig rig;
        rig.SelectMode(mode);
        rig.SetPlain(F::kCombFreq, 1000.0f);
        rig->SetParameterNormalized(F::kQ, 1.0f);
        // Mode 19 is otherwise scaled by a polynomial in the feedback, which would change the
        // sample values checked here.
        rig.SetPlain(F::kConfGainCompensationOn, 0.0f);
        rig.Init();
        const std::vector<float> h = rig.Render(256, testsignals::Impulse);
        EXPECT_FLOAT_EQ(h[0], 1.0f);
        EXPECT_NEAR(h[48], 0.99f, 1e-6f);
        // Zeros on both sides of the echo show that this delay falls on a whole sample, with
        // nothing spread to its neighbours.
        EXPECT_FLOAT_EQ(h[47], 0.0f);
        EXPECT_FLOAT_EQ(h[49], 0.0f);
        // Mode 19 feeds its output back, so the second echo is 0.99 * 0.99 = 0.9801. Mode 20 adds
        // one delayed copy of its input and is silent again by then.
        EXPECT_NEAR(h[96], mode == 19 ? 0.99f * 0.99f : 0.0f, 1e-6f);
        EXPECT_NEAR(rig->GetCombFeedback(), 0.99f, 1e-7f);
    }
}

TEST(MultiModeFilter, LevelCompensationValues)
{
    const auto dbGain = [](double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); };
    // The comb feedback matters to the two mode 19 rows; at 0.99 their polynomial comes to about
    // 0.2187.
    const float f = 0.99f;
    struct Row
    {
        int32_t mode;
        float q;
        bool bass;
        float expected;
    };
    // The bass flag turns the 4 dB of mode 9 into a factor of 1 but leaves mode 19 unchanged. For
    // mode 2 at Q 2.0 the neighbouring grid points are Q 1.25 with -1.5 dB and Q 2.5 with -3.0 dB;
    // 0.75 / 1.25 is 0.6 of the way, which gives -2.4 dB. Interpolating the linear factors instead
    // would give a slightly different value.
    const Row rows[] = {
        {1, 0.5f, false, 1.0f},
        {3, 15.0f, false, dbGain(-48.0)},
        {9, 1.25f, false, dbGain(4.0)},
        {9, 1.25f, true, 1.0f},
        {18, 4.0f, true, 1.0f},
        {18, 4.0f, false, 1.0f},
        {13, 4.0f, false, 1.0f},
        {0, 4.0f, false, 1.0f},
        {20, 4.0f, false, 1.0f},
        {19, 4.0f, false, 1.00086f - 0.5438554f * f + 1.296221f * f * f - 1.560468f * f * f * f},
        {19, 4.0f, true, 1.00086f - 0.5438554f * f + 1.296221f * f * f - 1.560468f * f * f * f},
        // Inside a segment: linear in dB between the two grid points around Q.
        {2, 2.0f, false, dbGain(-1.5 + (-3.0 + 1.5) * 0.75 / 1.25)},
        {1, 7.5f, false, dbGain(-4.0)},
        {11, 12.5f, false, dbGain(-42.0)},
        {6, 15.0f, false, dbGain(-28.0)},
        {10, 0.5f, false, dbGain(12.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " Q " << row.q << " bass " << row.bass);
        // The tolerance scales with the expected factor. At -48 dB that factor is only about
        // 0.004, so a fixed tolerance would be far looser for the small values.
        EXPECT_NEAR(MultiModeLevelCompensation(row.mode, row.q, f, row.bass), row.expected, 1e-5f * row.expected);
    }
}

TEST(MultiModeFilter, LevelCompensationScalesTheOutput)
{
    // Three-stage low-pass at Q 15: the DC gain of 1 becomes -48 dB; mode 20 is never scaled.
    struct Row
    {
        uint32_t mode;
        float q;
        bool compensated;
        double dcDb;
    };
    // The band-pass row adds two effects: its own peak gain at Q 1.25, about 1.94 dB, and 4 dB of
    // compensation, together about 5.94 dB.
    const Row rows[] = {
        {3, 15.0f, true, -48.0}, {3, 15.0f, false, 0.0}, {1, 0.5f, true, 0.0}, {9, 1.25f, true, 4.0 + Db(1.25)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " Q " << row.q);
        FilterRig rig;
        rig.SelectMode(row.mode);
        // A band-pass lets nothing through at DC, so mode 9 is measured at its centre frequency
        // and the low-pass modes at 0 Hz.
        rig.SetPlain(F::kFreq, row.mode == 9 ? 1000.0f : 2000.0f);
        rig.SetPlain(F::kQ, row.q);
        rig.SetPlain(F::kConfGainCompensationOn, row.compensated ? 1.0f : 0.0f);
        rig.Init();
        EXPECT_NEAR(rig.ResponseDb(row.mode == 9 ? 1000.0 : 0.0), row.dcDb, 0.02);
    }
    FilterRig comb;
    comb.SelectMode(20);
    comb->SetParameterNormalized(F::kQ, 1.0f);
    comb.Init();
    // Compensation is left at its default, on, and the first sample must still be exactly the
    // impulse.
    const std::vector<float> h = comb.Render(64, testsignals::Impulse);
    EXPECT_FLOAT_EQ(h[0], 1.0f);
}

TEST(MultiModeFilter, BassCompensationGainAndForm)
{
    const auto dbGain = [](double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); };
    struct Row
    {
        float q;
        float expected;
    };
    // Q 1.25 lies halfway between two grid points, so the expected value is the mean of their dB
    // values, about -20.09 dB, and not the mean of the factors. Q 9.5 and 15 share -6 dB, so the
    // curve is flat between these two rows.
    const Row rows[] = {{0.5f, dbGain(-31.0)},
                        {1.0f, dbGain(-23.72727)},
                        {1.25f, dbGain((-23.72727 - 16.45455) / 2.0)},
                        {9.5f, dbGain(-6.0)},
                        {15.0f, dbGain(-6.0)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.q);
        EXPECT_NEAR(MultiModeBassCompensation(row.q), row.expected, 1e-5f);
    }

    struct ModeRow
    {
        uint32_t mode;
        bool active;
        float stageGain;
        float level;
    };
    // Bass compensation applies to low-pass and band-pass modes such as 1 and 9 to 11, but not to
    // 0 or 18, where the option has no effect. The three band-pass modes also raise the stage
    // input gain, to 2, 4 and 10, and their level compensation stays at 1.
    const ModeRow modes[] = {
        {9, true, 2.0f, 1.0f}, {10, true, 4.0f, 1.0f}, {11, true, 10.0f, 1.0f},
        {18, false, 1.0f, 1.0f}, {0, false, 1.0f, 1.0f}, {1, true, 1.0f, 1.0f},
    };
    for (const ModeRow& row : modes) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.mode);
        FilterRig rig;
        rig.SelectMode(row.mode);
        rig.SetPlain(F::kQ, 1.25f);
        rig.SetPlain(F::kBassComp, 1.0f);
        rig.Init();
        // BassComp was set before Init, so it is active after the first block; changed while
        // running it goes through a fade first.
        rig.Run();
        EXPECT_EQ(rig->IsBassCompensationActive(), row.active);
        EXPECT_EQ(rig->GetStageInputGain(), row.stageGain);
        EXPECT_FLOAT_EQ(rig->ComputeLevelCompensation(), row.level);
    }

    // Saturating low-pass: small signals pass at DC with unity gain, large ones stay bounded.
    FilterRig rig;
    rig.SelectMode(1);
    rig.SetPlain(F::kFreq, 2000.0f);
    rig.SetPlain(F::kBassComp, 1.0f);
    rig.Init();
    // 4800 samples are a tenth of a second, enough for the DC level to settle before the last
    // sample is read.
    const std::vector<float> small = rig.Render(4800, [](uint32_t) { return 0.01f; });
    EXPECT_NEAR(small.back(), 0.01f, 1e-4f);
    const std::vector<float> loud = rig.Render(4800, [](uint32_t i) { return i % 40 < 20 ? 50.0f : -50.0f; });
    for (float y : loud)
        ASSERT_LT(std::fabs(y), 200.0f);
}

TEST(MultiModeFilter, FadeAroundAModeChange)
{
    FilterRig rig({1, 5});
    rig.SetPlain(F::kConfFadeOnModeChange, 1.0f);
    rig.SetPlain(F::kConfGainCompensationOn, 0.0f);
    rig.SetPlain(F::kFreq, 1000.0f);
    rig.Init();
    const auto constant = [](uint32_t) { return 1.0f; };
    // With a constant 1 passed at unity gain, the output shows the fade gain itself in the blocks
    // that follow.
    rig.Render(48000, constant);  // the low-pass settles at DC 1
    ASSERT_NEAR(rig.Out(0)[kBlock - 1], 1.0f, 1e-4f);

    rig.SetPlain(F::kMode, 1.0f);  // high-pass
    // The ramp spans 25 blocks, 1600 samples, and takes 1599 steps from 1 down to 0. The first
    // rendered block already starts 64 steps in, at about 0.96, so 24 blocks finish the fade-out:
    // the last of them starts at 1 - 1536 / 1599, about 0.039, and ends at 0.
    const float step = 1.0f / (25.0f * kBlock - 1.0f);
    for (int block = 1; block <= 24; ++block) {
        SCOPED_TRACE(::testing::Message() << "fade-out block " << block);
        rig.Render(kBlock, constant);
        // GetCurrentMode returns the ID in use, still 1, although the Mode parameter already
        // points at position 1, which is ID 5.
        EXPECT_EQ(rig->GetCurrentMode(), 1);
        EXPECT_NEAR(rig.Out(0)[0], 1.0f - static_cast<float>(block * kBlock) * step, 1e-4f);
    }
    EXPECT_NEAR(rig.Out(0)[kBlock - 1], 0.0f, 1e-4f);
    // The state changes at the end of the silent block, but the new mode is taken up at the start
    // of the next one, so the switch happens at gain 0.
    EXPECT_EQ(rig->GetFadeState(), F::kFadingIn);

    rig.Render(kBlock, constant);
    EXPECT_EQ(rig->GetCurrentMode(), 5);
    EXPECT_EQ(rig.Out(0)[0], 0.0f);  // the fade-in starts at 0
    // The fade-in takes 25 blocks, one more than the fade-out: the block above and these 24.
    for (int block = 1; block < 25; ++block)
        rig.Render(kBlock, constant);
    EXPECT_EQ(rig->GetFadeState(), F::kFadeIdle);
}

TEST(MultiModeFilter, FadeStateMachineCases)
{
    const auto constant = [](uint32_t) { return 1.0f; };
    const auto runBlocks = [&](FilterRig& rig, int count) {
        for (int i = 0; i < count; ++i)
            rig.Render(kBlock, constant);
    };
    {
        SCOPED_TRACE("BassComp changed with the fade option off still fades");
        FilterRig rig({1, 5});
        rig.Init();
        runBlocks(rig, 2);
        rig.SetPlain(F::kBassComp, 1.0f);
        // Counting from the change, block 1 starts the fade-out, block 24 ends it and block 25
        // runs with the new setting. The old form stays in use until then.
        runBlocks(rig, 1);
        EXPECT_EQ(rig->GetFadeState(), F::kFadingOut);
        EXPECT_FALSE(rig->IsBassCompensationActive());
        runBlocks(rig, 23);
        EXPECT_EQ(rig->GetFadeState(), F::kFadingIn);
        runBlocks(rig, 1);
        EXPECT_TRUE(rig->IsBassCompensationActive());
    }
    {
        SCOPED_TRACE("fade option off: the mode switches at once");
        FilterRig rig({1, 5});
        rig.Init();
        runBlocks(rig, 2);
        rig.SetPlain(F::kMode, 1.0f);
        runBlocks(rig, 1);
        EXPECT_EQ(rig->GetCurrentMode(), 5);
        EXPECT_EQ(rig->GetFadeState(), F::kFadeIdle);
    }
    {
        SCOPED_TRACE("a change during the fade-out applies at the start of the fade-in");
        FilterRig rig({1, 5, 9});
        rig.SetPlain(F::kConfFadeOnModeChange, 1.0f);
        rig.Init();
        runBlocks(rig, 2);
        rig.SetPlain(F::kMode, 1.0f);
        runBlocks(rig, 10);
        rig.SetPlain(F::kMode, 2.0f);
        // 10 + 14 blocks complete one fade-out: the second change does not restart it. Block 25
        // then takes the Mode value current at that moment, ID 9, not the 5 that started the fade.
        runBlocks(rig, 14);
        EXPECT_EQ(rig->GetCurrentMode(), 1);
        runBlocks(rig, 1);
        EXPECT_EQ(rig->GetCurrentMode(), 9);
    }
    {
        SCOPED_TRACE("a change during the fade-in applies after another fade-out");
        FilterRig rig({1, 5, 9});
        rig.SetPlain(F::kConfFadeOnModeChange, 1.0f);
        rig.Init();
        runBlocks(rig, 2);
        rig.SetPlain(F::kMode, 1.0f);
        // 24 blocks of fade-out and the first block of the fade-in, so the next change arrives
        // while the gain is rising.
        runBlocks(rig, 25);
        EXPECT_EQ(rig->GetCurrentMode(), 5);
        rig.SetPlain(F::kMode, 2.0f);
        runBlocks(rig, 24);  // the rest of the fade-in
        EXPECT_EQ(rig->GetFadeState(), F::kFadeIdle);
        EXPECT_EQ(rig->GetCurrentMode(), 5);
        // The pending change is noticed one block after the fade has come to rest, and a complete
        // new fade-out begins.
        runBlocks(rig, 1);
        EXPECT_EQ(rig->GetFadeState(), F::kFadingOut);
        // Together with the block above these make 26, past the 24 of the fade-out, so ID 9 is in
        // use.
        runBlocks(rig, 25);
        EXPECT_EQ(rig->GetCurrentMode(), 9);
    }
}

TEST(MultiModeFilter, BypassOfAFullyOpenFilter)
{
    FilterRig rig;
    rig.SelectMode(1);
    rig.SetPlain(F::kConfBypassOnOpen, 1.0f);
    rig.SetPlain(F::kFreq, 20000.0f);
    // A resonant Q shows that bypass depends on the frequency and not on a flat response. The
    // exact comparison below also rules out any level scaling while bypassed.
    rig.SetPlain(F::kQ, 4.0f);
    rig.Init();
    const auto noise = [](uint32_t i) { return std::sin(0.9f * static_cast<float>(i)) * 0.5f; };
    rig.Render(kBlock, noise);
    EXPECT_TRUE(rig->IsBypassedNow());
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(rig.Out(0)[i], rig.In(0)[i]);

    rig.SetPlain(F::kFreq, 1000.0f);
    rig.Render(kBlock, noise);
    EXPECT_FALSE(rig->IsBypassedNow());

    // The top of the range from a normalized 1 counts as open too.
    FilterRig host;
    host.SelectMode(2);
    // The plain value now comes out of the range conversion, and it must still be recognised as
    // open.
    host->SetParameterNormalized(F::kFreq, 1.0f);
    host.SetPlain(F::kConfBypassOnOpen, 1.0f);
    host.Init();
    host.Render(kBlock, noise);
    EXPECT_TRUE(host->IsBypassedNow());

    // A connected frequency modulation keeps it filtering; so does a high-pass at the top.
    FilterRig modulated;
    modulated.SelectMode(1);
    modulated.SetPlain(F::kConfBypassOnOpen, 1.0f);
    // The offset is 0, so the cutoff does not move; the connected marker alone is enough to
    // prevent the bypass.
    modulated.Connect(F::kFreqModInput, 0.0f);
    modulated.Init();
    modulated.Render(kBlock, noise);
    EXPECT_FALSE(modulated->IsBypassedNow());

    FilterRig highPass;
    highPass.SelectMode(5);
    // For a high-pass, open means the bottom of the range, so 20 Hz is what triggers the bypass
    // here.
    highPass.SetPlain(F::kFreq, 20.0f);
    highPass.SetPlain(F::kConfBypassOnOpen, 1.0f);
    highPass.Init();
    highPass.Render(kBlock, noise);
    EXPECT_TRUE(highPass->IsBypassedNow());
    // Switching the option off while open filters again.
    highPass.SetPlain(F::kConfBypassOnOpen, 0.0f);
    highPass.Render(kBlock, noise);
    EXPECT_FALSE(highPass->IsBypassedNow());
}

TEST(MultiModeFilter, FrequencyModulation)
{
    struct Row
    {
        float freq;
        float fm;
        float expectedCutoff;
    };
    // FMAmount 0.1: a signal of 1 is one octave.
    const Row rows[] = {{1000.0f, 1.0f, 2000.0f}, {15000.0f, 1.0f, 20000.0f}, {1000.0f, -1.0f, 500.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.freq << " Hz, FM " << row.fm);
        FilterRig rig;
        rig.SelectMode(1);
        rig.SetPlain(F::kFreq, row.freq);
        rig.SetPlain(F::kFMAmount, 0.1f);
        rig.Init();
        // The samples are written without setting the connected marker, so the FM input acts on
        // its data alone.
        std::fill(rig.In(F::kFMInput), rig.In(F::kFMInput) + kBlock, row.fm);
        // 100 blocks are 6400 samples; the check is about where the cutoff ends up, not how
        // quickly it gets there.
        for (int block = 0; block < 100; ++block)
            ASSERT_TRUE(rig.Run());
        EXPECT_NEAR(rig->GetCutoff(), row.expectedCutoff, row.expectedCutoff * 1e-4f);
    }

    // Audio rate: the cutoff follows the FM signal sample by sample; an FM signal of 0 is the
    // unmodulated filter.
    FilterRig still;
    still.SelectMode(2);
    still.SetPlain(F::kFreq, 1000.0f);
    still.Init();
    FilterRig audio;
    audio.SelectMode(2);
    audio.SetPlain(F::kFreq, 1000.0f);
    audio.SetPlain(F::kFMAmount, 0.5f);
    audio.SetPlain(F::kConfFMAudioRate, 1.0f);
    audio.Init();
    const auto signal = [](uint32_t i) { return std::sin(0.01f * static_cast<float>(i)); };
    const std::vector<float> a = still.Render(1024, signal);
    // Its FM buffer still holds zeros, so the per-sample path has to reproduce the per-block one
    // to within rounding, even with FMAmount at 0.5.
    const std::vector<float> b = audio.Render(1024, signal);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-5f) << i;
    for (uint32_t i = 0; i < kBlock; ++i)
        audio.In(F::kFMInput)[i] = std::sin(0.3f * static_cast<float>(i));
    // The audio inputs keep the last block written by Render, so the filter is processing a
    // repeating signal while its cutoff moves.
    for (int block = 0; block < 50; ++block) {
        ASSERT_TRUE(audio.Run());
        for (uint32_t i = 0; i < kBlock; ++i)
            ASSERT_TRUE(std::isfinite(audio.Out(0)[i]));
    }
}

TEST(MultiModeFilter, MonoMirrorsAndAbsentChannels)
{
    const auto signal = [](uint32_t i) { return std::sin(0.05f * static_cast<float>(i)); };
    FilterRig mono;
    mono.SelectMode(1);
    mono.SetPlain(F::kFreq, 1000.0f);
    mono.Init();
    // The right output is filled with a value the filter would not produce, so a channel left
    // unwritten would fail the comparison.
    std::fill(mono.Out(1), mono.Out(1) + kBlock, 7.0f);
    mono.Render(kBlock, signal);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(mono.Out(1)[i], mono.Out(0)[i]);
    // Mirroring alone would also hold for a plain copy of the input; one differing sample shows
    // that the signal was filtered.
    EXPECT_NE(mono.Out(0)[10], mono.In(0)[10]);

    // Stereo without a left output: the right channel is still filtered.
    FilterRig stereo;
    stereo.SelectMode(1);
    stereo.SetPlain(F::kFreq, 1000.0f);
    stereo.SetPlain(F::kStereo, 1.0f);
    stereo.Init();
    FilterRig reference;
    reference.SelectMode(1);
    reference.SetPlain(F::kFreq, 1000.0f);
    reference.Init();
    // The left input stays at zero, so a right output derived from the left channel would be
    // silent and fail the check.
    for (uint32_t i = 0; i < kBlock; ++i)
        stereo.In(1)[i] = signal(i);
    stereo.outputs[0] = nullptr;
    ASSERT_TRUE(stereo.Run());
    reference.Render(kBlock, signal);
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(stereo.Out(1)[i], reference.Out(0)[i]);

    // No inputs at all: silence.
    FilterRig empty;
    empty.SetPlain(F::kStereo, 1.0f);
    empty.Init();
    // Null input pointers have to be accepted and must read as silence, with the block still
    // reported as processed.
    empty.inputs[0] = nullptr;
    empty.inputs[1] = nullptr;
    ASSERT_TRUE(empty.Run());
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(empty.Out(0)[i], 0.0f);
}

TEST(MultiModeFilter, ExtremeSettingsStayFinite)
{
    const float rates[] = {22050.0f, 44100.0f, 192000.0f};
    // Three rates, 21 modes and two parameter extremes give 126 fresh rigs. At 22050 Hz the
    // highest Freq setting, 20000 Hz, lies above half the sample rate of 11025 Hz, so the filter
    // has to cope with a cutoff it cannot represent.
    for (float rate : rates) {
        for (uint32_t mode = 0; mode < F::kModeIdCount; ++mode) {
            for (float normalized : {0.0f, 1.0f}) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, mode " << mode << ", normalized " << normalized);
                FilterRig rig;
                rig.SelectMode(mode);
                rig.SetPlain(F::kStereo, 1.0f);
                for (uint32_t p : {F::kFreq, F::kCombFreq, F::kQ, F::kGain})
                    rig->SetParameterNormalized(p, normalized);
                // The extreme doubles as a switch: bass compensation is off with the low settings
                // and on with the high ones.
                rig.SetPlain(F::kBassComp, normalized);
                rig.Init(rate);
                // The modulo scrambles the index into a repeatable sequence of +10 and -10, so a
                // failure can be reproduced. The product stays far below the 32-bit limit for 4096
                // samples.
                const std::vector<float> y =
                    rig.Render(4096, [](uint32_t i) { return (i * 7919u % 101u) < 50u ? 10.0f : -10.0f; });
                for (float v : y)
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e5f);
            }
        }
    }

    // No usable sample rate: the input passes through.
    FilterRig unprepared;
    // A rate of 0 must not reach a division as a usable value: the block still succeeds, and the
    // ramp 0 to 63 comes out unchanged.
    unprepared.Init(0.0f);
    const std::vector<float> y = unprepared.Render(kBlock, [](uint32_t i) { return static_cast<float>(i); });
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(y[i], static_cast<float>(i));
}

}  // namespace
}  // namespace Vellmar::dsp
