/*
 * Checks the five-band equaliser from outside: parameter layout, frequency response, series
 * routing, channel handling, coefficient ramps and unusable sample rates. Apart from the layout
 * test, each test sets parameters, calls Init and feeds blocks through EqRun, which collects input
 * and output. Gains in dB are computed from collected impulse responses. The ramp tests instead
 * read a band's coefficient arrays, which describe the latest block only, so they must be read
 * before another block runs.
 */
#include "engine/fx/eq/ParamEq.h"

#include "engine/framework/Module.h"
#include "engine/fx/testing/TestSignals_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

using Eq = ParamEq<5>;
using Band = Eq::BandFilter;

constexpr float kRate = 48000.0f;
// Also the size of the EqRun buffers. One block lasts 1 ms at kRate, so 400 blocks give 0.4 s.
constexpr uint32_t kBlock = 48;

using testsignals::Impulse;
using testsignals::Noise;

// Runs an equaliser block by block on two input channels and keeps both outputs; output
// buffers are pre-filled with 42 so an unwritten channel shows.
struct EqRun
{
    // Sample indices carry on across calls through position, so a second Run continues the signal
    // instead of restarting it. ASSERT_TRUE leaves only this function on failure, which is why it
    // returns void.
    template <typename Left, typename Right>
    void Run(Eq& eq, uint32_t blocks, Left left, Right right, bool rightOutputPresent = true)
    {
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], rightOutputPresent ? out[1] : nullptr};
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                in[0][i] = left(position + i);
                in[1][i] = right(position + i);
                out[0][i] = out[1][i] = 42.0f;
            }
            ProcessContext context;
            context.inputs = inputs;
            context.inputCount = 2;
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            ASSERT_TRUE(RunModule(eq, context));
            for (uint32_t c = 0; c < 2; ++c) {
                dry[c].insert(dry[c].end(), in[c], in[c] + kBlock);
                wet[c].insert(wet[c].end(), out[c], out[c] + kBlock);
            }
            position += kBlock;
        }
    }

    float in[2][kBlock] = {};
    float out[2][kBlock] = {};
    uint32_t position = 0;
    std::vector<float> dry[2];
    std::vector<float> wet[2];
};


// Gain in dB at frequencyHz of the first output, from its impulse response.
double ResponseDb(const std::vector<float>& impulseResponse, double frequencyHz)
{
    // Radians per sample, about 0.131 for 1000 Hz. The sum evaluates the transform at this one
    // frequency, so no bin grid applies, but the response must have decayed before the collected
    // samples end.
    const double w = 2.0 * 3.14159265358979 * frequencyHz / kRate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
        sum += static_cast<double>(impulseResponse[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}

// Counts bands from 0, while parameter names count from 1. Parameters lie in groups of five, one
// group per kind, so band 2 uses indices 5, 10, 15, 20 and 25, named On3 to Q3.
void SetBand(Eq& eq, uint32_t band, EqBandType type, float gainDb, float cutoffHz, float q)
{
    eq.SetParameterNormalized(Eq::kFirstOn + band, 1.0f);
    eq.SetParameterPlain(Eq::kFirstMode + band, static_cast<float>(type));
    eq.SetParameterPlain(Eq::kFirstGain + band, gainDb);
    eq.SetParameterPlain(Eq::kFirstCutoff + band, cutoffHz);
    eq.SetParameterPlain(Eq::kFirstQ + band, q);
}

TEST(ParamEqTest, ParameterNames)
{
    Eq eq;
    EXPECT_EQ(eq.GetParameterCount(), 28u);
    EXPECT_EQ(eq.GetInputCount(), 18u);
    // Mode starts at 3 + 5 = 8, so Mode5 is 8 + 4 = 12 and Gain1 follows at 13; the rows probe
    // such group borders.
    const struct
    {
        uint32_t index;
        const char* name;
    } rows[] = {{0, "ParamEq_Stereo"}, {2, "ParamEq_SmoothOn"}, {3, "ParamEq_On1"}, {12, "ParamEq_Mode5"},
                {13, "ParamEq_Gain1"}, {22, "ParamEq_Cutoff5"}, {27, "ParamEq_Q5"}};
    for (const auto& row : rows) {
        char text[64];
        ParameterNameBuffer buffer(text, sizeof text);
        eq.GetParameterName(row.index, buffer);
        EXPECT_EQ(buffer.View(), row.name);
    }
    EXPECT_FLOAT_EQ(eq.GetParameterNormalized(Eq::kStereo), 1.0f);
}

TEST(ParamEqTest, BandResponsesAtStatedFrequencies)
{
    // At the cutoff a low-pass or high-pass has gain Q: 0.7071 is -3.01 dB and 2 is 6.02 dB. A
    // band-pass with Q 1 peaks at 0 dB, and a decade below it gives 0.1 / sqrt(0.99^2 + 0.1^2),
    // about -19.96 dB.
    const struct
    {
        EqBandType type;
        float gainDb;
        float cutoffHz;
        float q;
        float scale;
        float probeHz;
        double expectedDb;
        double toleranceDb;
    } rows[] = {
        {EqBandType::Bell, 12.0f, 1000.0f, 1.0f, 1.0f, 1000.0f, 12.0, 0.02},
        {EqBandType::Bell, -12.0f, 1000.0f, 4.0f, 1.0f, 1000.0f, -12.0, 0.02},
        {EqBandType::Bell, 12.0f, 1000.0f, 1.0f, 1.0f, 30.0f, 0.0, 0.1},
        {EqBandType::Bell, 12.0f, 1000.0f, 1.0f, 0.5f, 1000.0f, 6.0, 0.02},   // "Scale" halves the dB
        {EqBandType::Bell, 12.0f, 1000.0f, 1.0f, 0.0f, 1000.0f, 0.0, 1e-4},   // "Scale" 0: flat
        {EqBandType::LowShelf, 12.0f, 200.0f, 0.7071f, 1.0f, 5.0f, 12.0, 0.05},
        {EqBandType::LowShelf, 12.0f, 200.0f, 0.7071f, 1.0f, 15000.0f, 0.0, 0.05},
        {EqBandType::LowShelf, -9.0f, 200.0f, 0.7071f, 0.0f, 100.0f, 0.0, 1e-4},
        {EqBandType::HighShelf, -12.0f, 1000.0f, 0.7071f, 1.0f, 23000.0f, -12.0, 0.05},
        {EqBandType::HighShelf, -12.0f, 1000.0f, 0.7071f, 1.0f, 20.0f, 0.0, 0.05},
        {EqBandType::HighShelf, 9.0f, 1000.0f, 0.7071f, 0.0f, 3000.0f, 0.0, 1e-4},
        // The pass types ignore their gain.
        {EqBandType::LowPass, 20.0f, 1000.0f, 0.70710678f, 1.0f, 1000.0f, -3.0103, 0.01},
        {EqBandType::LowPass, -20.0f, 1000.0f, 2.0f, 1.0f, 1000.0f, 6.0206, 0.01},
        {EqBandType::LowPass, 0.0f, 1000.0f, 0.70710678f, 1.0f, 100.0f, 0.0, 0.01},
        {EqBandType::HighPass, 20.0f, 1000.0f, 0.70710678f, 1.0f, 1000.0f, -3.0103, 0.01},
        {EqBandType::HighPass, 0.0f, 1000.0f, 0.70710678f, 1.0f, 15000.0f, 0.0, 0.01},
        {EqBandType::BandPass, -20.0f, 1000.0f, 1.0f, 1.0f, 1000.0f, 0.0, 0.01},
        {EqBandType::BandPass, 0.0f, 1000.0f, 1.0f, 1.0f, 100.0f, -19.96, 0.05},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(row.type) << " gain " << row.gainDb << " dB at "
                                        << row.cutoffHz << " Hz, Q " << row.q << ", scale " << row.scale << ", probe "
                                        << row.probeHz << " Hz");
        Eq eq;
        eq.SetParameterPlain(Eq::kScale, row.scale);
        SetBand(eq, 2, row.type, row.gainDb, row.cutoffHz, row.q);
        eq.Init(kRate, kBlock);
        EqRun run;
        // An impulse response describes the filter only while its coefficients stand still, so the
        // first block must jump to the design rather than ramp from the initial values.
        run.Run(eq, 400, Impulse, Impulse);
        EXPECT_NEAR(ResponseDb(run.wet[0], row.probeHz), row.expectedDb, row.toleranceDb);
        // Both channels get equal input and share the coefficient ramps, so the outputs must match
        // exactly.
        EXPECT_EQ(run.wet[0], run.wet[1]);
    }
}

TEST(ParamEqTest, EnabledBandsRunInSeries)
{
    Eq eq;
    eq.SetParameterPlain(Eq::kScale, 1.0f);
    // Gains in dB add along the chain, so two 6 dB bells give 12 dB at 4000 Hz. The high-pass is
    // nearly flat there and the bells nearly flat at 100 Hz, which keeps the two probes
    // independent. Bands 1 and 2 are not enabled, so the chain has a gap.
    SetBand(eq, 0, EqBandType::Bell, 6.0f, 4000.0f, 1.0f);
    SetBand(eq, 3, EqBandType::Bell, 6.0f, 4000.0f, 1.0f);
    SetBand(eq, 4, EqBandType::HighPass, 0.0f, 100.0f, 0.70710678f);
    eq.Init(kRate, kBlock);
    EqRun run;
    run.Run(eq, 400, Impulse, Impulse);
    EXPECT_NEAR(ResponseDb(run.wet[0], 4000.0), 12.0, 0.05);
    EXPECT_NEAR(ResponseDb(run.wet[0], 100.0), -3.0103, 0.05);
}

TEST(ParamEqTest, AllBandsOffPassesTheInput)
{
    for (bool stereo : {true, false}) {
        SCOPED_TRACE(stereo ? "stereo" : "one channel");
        Eq eq;
        eq.SetParameterNormalized(Eq::kStereo, stereo ? 1.0f : 0.0f);
        eq.Init(kRate, kBlock);
        EqRun run;
        run.Run(eq, 10, [](uint32_t i) { return Noise(i, 1); }, [](uint32_t i) { return Noise(i, 2); });
        // Exact comparison: with no band enabled the samples must be copied, not filtered and
        // rounded. The channels carry different noise, so a swap would show.
        EXPECT_EQ(run.wet[0], run.dry[0]);
        EXPECT_EQ(run.wet[1], stereo ? run.dry[1] : run.dry[0]);
    }
}

TEST(ParamEqTest, StereoOffEqualisesTheFirstChannelAndMirrorsIt)
{
    auto left = [](uint32_t i) { return Noise(i, 3); };
    auto right = [](uint32_t i) { return Noise(i, 4); };
    Eq stereo;
    Eq mono;
    for (Eq* eq : {&stereo, &mono}) {
        SetBand(*eq, 1, EqBandType::LowPass, 0.0f, 800.0f, 0.70710678f);
        eq->SetParameterNormalized(Eq::kStereo, eq == &stereo ? 1.0f : 0.0f);
        eq->Init(kRate, kBlock);
    }
    EqRun stereoRun;
    EqRun monoRun;
    stereoRun.Run(stereo, 20, left, right);
    monoRun.Run(mono, 20, left, right);
    // Exact equality ties the one-channel path to the two-channel path: the left samples must not
    // depend on which one ran.
    EXPECT_EQ(monoRun.wet[0], stereoRun.wet[0]);
    EXPECT_EQ(monoRun.wet[1], monoRun.wet[0]);
    EXPECT_NE(stereoRun.wet[1], stereoRun.wet[0]);

    // An absent right output is skipped.
    Eq absent;
    SetBand(absent, 1, EqBandType::LowPass, 0.0f, 800.0f, 0.70710678f);
    absent.Init(kRate, kBlock);
    EqRun absentRun;
    absentRun.Run(absent, 20, left, right, false);
    EXPECT_EQ(absentRun.wet[0], stereoRun.wet[0]);
    for (float v : absentRun.wet[1])
        ASSERT_EQ(v, 42.0f);
}

TEST(ParamEqTest, SwitchingLowShelfToBellGivesTheBellDesign)
{
    Eq switched;
    Eq direct;
    for (Eq* eq : {&switched, &direct}) {
        eq->SetParameterPlain(Eq::kScale, 1.0f);
        // Only the type differs, so gain, frequency and Q stay unchanged at the later switch. A
        // shelf coefficient kept because its inputs did not move would show as a difference from
        // the direct bell.
        SetBand(*eq, 0, eq == &direct ? EqBandType::Bell : EqBandType::LowShelf, 9.0f, 700.0f, 3.0f);
        eq->Init(kRate, kBlock);
    }
    EqRun run;
    run.Run(switched, 5, Impulse, Impulse);
    switched.SetParameterPlain(Eq::kFirstMode, static_cast<float>(EqBandType::Bell));
    run.Run(switched, 1, Impulse, Impulse);
    EqRun directRun;
    // One block is enough, because the first block jumps to the design. Coefficients do not depend
    // on the audio, so the different sample positions do not matter.
    directRun.Run(direct, 1, Impulse, Impulse);

    const Band& a = switched.GetBand(0);
    const Band& b = direct.GetBand(0);
    for (Band::Coefficient k : {Band::kR, Band::kG, Band::kD, Band::kLowMix, Band::kBandMix, Band::kHighMix}) {
        SCOPED_TRACE(testing::Message() << "coefficient " << k);
        EXPECT_EQ(a.GetCurrent(k), b.GetCurrent(k));
        // A type change jumps: the whole block holds the new design.
        for (uint32_t n = 0; n < kBlock; ++n)
            ASSERT_EQ(a.GetRamp(k)[n], b.GetRamp(k)[n]) << n;
    }
    // R of a bell is 1 / (2 * Q * gain factor). At 9 dB the factor is 10^(9 / 40) = 1.679, so Q 3
    // gives about 0.0993.
    EXPECT_FLOAT_EQ(a.GetCurrent(Band::kR), b.GetInverseQ() / (2.0f * b.GetGainFactor()));
}

TEST(ParamEqTest, SmoothedTypeChangeJumpsTheGainWhileFrequencyGlides)
{
    Eq eq;
    eq.SetParameterPlain(Eq::kScale, 1.0f);
    eq.SetParameterPlain(Eq::kSmoothOn, 1.0f);
    SetBand(eq, 0, EqBandType::LowPass, 6.0f, 1000.0f, 1.0f);
    eq.Init(kRate, kBlock);
    EqRun run;
    run.Run(eq, 10, Impulse, Impulse);
    // A pass type ignores the gain and leaves its smoother alone.
    EXPECT_EQ(eq.GetBand(0).GetGainFactor(), 0.0f);

    eq.SetParameterPlain(Eq::kFirstMode, static_cast<float>(EqBandType::Bell));
    eq.SetParameterPlain(Eq::kFirstGain, 12.0f);
    eq.SetParameterPlain(Eq::kFirstCutoff, 4000.0f);
    run.Run(eq, 1, Impulse, Impulse);
    const Band& band = eq.GetBand(0);
    // The gain was unused until now, so it must start at its full value, 10^(12 / 40) = 1.995,
    // instead of gliding up. The frequency was in use, so after one block it lies between 0.0208
    // and 0.0833.
    EXPECT_FLOAT_EQ(band.GetGainFactor(), std::pow(10.0f, 12.0f / 40.0f));
    const float frequency = band.GetNormalizedFrequency();
    EXPECT_GT(frequency, 1000.0f / kRate);
    EXPECT_LT(frequency, 4000.0f / kRate);

    run.Run(eq, 100, Impulse, Impulse);
    EXPECT_FLOAT_EQ(band.GetNormalizedFrequency(), 4000.0f / kRate);
}

TEST(ParamEqTest, UnsmoothedMoveRampsTheCoefficientsAcrossOneBlock)
{
    Eq eq;
    eq.SetParameterPlain(Eq::kScale, 1.0f);
    SetBand(eq, 0, EqBandType::Bell, 6.0f, 500.0f, 1.0f);
    eq.Init(kRate, kBlock);
    EqRun run;
    // The first block jumps; the further ones settle the ramps, so the move below starts from the
    // old targets.
    run.Run(eq, 3, Impulse, Impulse);
    const Band& band = eq.GetBand(0);
    const float oldR = band.GetTarget(Band::kR);
    const float oldG = band.GetTarget(Band::kG);

    eq.SetParameterPlain(Eq::kFirstCutoff, 2000.0f);
    eq.SetParameterPlain(Eq::kFirstQ, 3.0f);
    run.Run(eq, 1, Impulse, Impulse);
    const float newR = band.GetTarget(Band::kR);
    const float newG = band.GetTarget(Band::kG);
    // Without a real change the ramp checks would pass on constant arrays.
    ASSERT_NE(oldG, newG);
    ASSERT_NE(oldR, newR);
    for (uint32_t n = 0; n < kBlock; ++n) {
        SCOPED_TRACE(testing::Message() << "sample " << n);
        // Runs from 0 to 47 / 48: sample 0 still holds the old value and the new one arrives with
        // the next block. R falls from about 0.354 to 0.118 here, so sample 24 holds about 0.236.
        const float t = static_cast<float>(n) / kBlock;
        const float r = band.GetRamp(Band::kR)[n];
        const float g = band.GetRamp(Band::kG)[n];
        EXPECT_NEAR(r, oldR + (newR - oldR) * t, 1e-6f);
        EXPECT_NEAR(g, oldG + (newG - oldG) * t, 1e-6f);
        // D must come from R and g of the same sample; a straight line between the old and new D
        // would fail.
        EXPECT_FLOAT_EQ(band.GetRamp(Band::kD)[n], 1.0f / (2.0f * r * g + 1.0f + g * g));
        EXPECT_EQ(band.GetRamp(Band::kLowMix)[n], 1.0f);
    }

    // Nothing changes in this block, so the arrays must sit exactly on the targets. That also
    // needs "SmoothOn" to be off by default, since the test never sets it.
    run.Run(eq, 1, Impulse, Impulse);
    for (uint32_t n = 0; n < kBlock; ++n) {
        ASSERT_EQ(band.GetRamp(Band::kR)[n], newR);
        ASSERT_EQ(band.GetRamp(Band::kG)[n], newG);
        ASSERT_EQ(band.GetRamp(Band::kD)[n], band.GetTarget(Band::kD));
    }
}

TEST(ParamEqTest, SampleRateThatIsNotPositiveStaysFinite)
{
    // NaN fails every ordered comparison, so a check written as rate <= 0 would let it through. A
    // NaN in the recursive filter state would carry on into later output samples.
    for (float rate : {0.0f, -44100.0f, NAN}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        Eq eq;
        eq.SetParameterPlain(Eq::kScale, 1.0f);
        SetBand(eq, 0, EqBandType::Bell, 12.0f, 1000.0f, 1.0f);
        eq.Init(rate, kBlock);
        EqRun run;
        run.Run(eq, 20, [](uint32_t i) { return Noise(i, 5); }, [](uint32_t i) { return Noise(i, 6); });
        for (float v : run.wet[0])
            ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
