/*
 * Renders an oscillator voice block by block and compares its sound, control values and phases
 * with numbers worked out from its formulas. A test of the control values sets parameters and
 * inputs, runs a block so that the voice takes them over, and then reads the results. In the
 * fixture, Make builds a seeded voice, Render runs it through the shared buffers, Solo leaves one
 * source up, and PitchOf joins the last two to measure a frequency. Voices that differ only in
 * their settings get equal seeds, so a difference in sound comes from the setting. The tests
 * without the fixture register their resource paths themselves, because a voice loads its
 * Metalizer table while it is constructed.
 */
#include "engine/oscillator/KestrolynVCO.h"

#include "basictools/resources/Resources.h"
#include "engine/framework/FakeModule_test.h"
#include "engine/framework/ModuleCloner.h"
#include "engine/framework/TableDisperser.h"
#include "engine/framework/ParameterNameBuffer.h"
#include "engine/oscillator/OscillatorTestSupport_test.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>
#include "TestPaths.h"

namespace Vellmar::Processor {
namespace {

using dsp::testing::Channels;
using Vco = KestrolynVCO;

// The repository's resource tree, where the Metalizer table is kept.
std::string RepositoryResources()
{
    return std::string(KESTROLYN_SOURCE_DIR) + "/resources";
}

// GoogleTest builds a new fixture for each test, so parameters, phases and connected inputs do not
// carry over. The Resources instance does: paths added by one test are still registered in the
// next.
class VcoTest : public ::testing::Test
{
protected:
    static constexpr float kRate = 88200.0f;
    // At 88200 Hz a block of 88 samples lasts about 1 ms.
    static constexpr std::uint32_t kBlock = 88;

    VcoTest()
    {
        // The path has to be registered before Make, since the voice's constructor is what reads
        // the table.
        Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
        vco = Make(4242u);
    }
    // The explicit seed makes the random sources repeatable, so two voices made with one seed
    // start alike. The caller owns the voice, which is already initialised for kBlock samples at
    // most.
    std::unique_ptr<Vco> Make(std::uint32_t seed)
    {
        auto made = std::make_unique<Vco>("Osc1", seed);
        made->Init(kRate, kBlock);
        return made;
    }
    // Renders whole blocks into one signal.
    std::vector<float> Render(std::uint32_t samples, Vco* target = nullptr)
    {
        // Without a target the fixture's own voice is rendered.
        Vco& module = target != nullptr ? *target : *vco;
        std::vector<float> signal;
        while (signal.size() < samples) {
            // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
            // this function returns a vector.
            EXPECT_TRUE(dsp::testing::RunBlock(module, in, out, kBlock));
            signal.insert(signal.end(), out[0], out[0] + kBlock);
        }
        // The voice runs in whole blocks and the surplus is cut from the result only. For 16384
        // samples it runs 187 blocks, 16456 samples, and the last 72 are dropped, so the next call
        // continues 72 samples later.
        signal.resize(samples);
        return signal;
    }
    // Sets one volume and zeroes the rest. The loop needs the volume parameters to be numbered
    // without a gap from kVolumeSubOsc to kVolumeNoise. It changes the fixture's voice only; tests
    // with voices of their own repeat the loop.
    void Solo(std::uint32_t level, float normalized = 1.0f)
    {
        for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            vco->SetParameterNormalized(i, i == level ? normalized : 0.0f);
    }
    // Set the wave and octave before calling this, as it renders at once. The search range reaches
    // from a sixth to three times the frequency, so a sub-oscillator at a quarter lies inside: for
    // 441 Hz it is 73.5 to 1323 Hz, with the sub at 110.25 Hz.
    double PitchOf(std::uint32_t level, float freqHz)
    {
        Solo(level);
        vco->SetParameterPlain(Vco::kFreq, freqHz);
        // These 100 blocks, about 0.1 s, are thrown away so that gliding levels from the previous
        // case do not disturb the measurement.
        Render(8800);
        const std::vector<float> signal = Render(16384);
        return dsp::testing::MeasurePitchHz(signal, kRate, freqHz / 6.0, freqHz * 3.0);
    }

    std::unique_ptr<Vco> vco;
    // The LFO and envelope channels must be present for the voice to render at all. A modulation
    // input counts only after Connect; filling its buffer is not enough.
    Channels in{Vco::kInputCount, kBlock};
    Channels out{1, kBlock};
};

// Checks the parameter table from outside: the name, the default in normalized form and the plain
// value it maps to. A second voice with another name shows that the prefix comes from the
// constructor argument, as in "VCO2_Freq". It is read without Init, so the defaults must be in
// place after construction.
TEST_F(VcoTest, ParametersAreNamedAndStartWhereTheTableSays)
{
    EXPECT_EQ(vco->GetParameterCount(), 34u);
    EXPECT_EQ(vco->GetInputCount(), 17u);
    EXPECT_EQ(vco->GetOutputCount(), 1u);
    Vco fresh("VCO2", 1u);
    struct Case
    {
        std::uint32_t index;
        const char* name;
        float normalized;
        float plain;
    };
    const Case cases[] = {
        {Vco::kFreq, "Freq", 0.0f, 10.0f},
        {Vco::kSubOscOctave, "SubOscOctave", 0.0f, -1.0f},
        {Vco::kUltrasawRate, "UltrasawRate", 0.0f, 0.005f},
        {Vco::kPulseWidth, "PulseWidth", 0.0f, 0.52f},
        {Vco::kAmtEnvPW, "AmtEnvPW", 0.0f, 1.0f},
        {Vco::kMetalizer, "Metalizer", 10.95f / 19.15f, 0.0f},
        {Vco::kAmtLfoPitch, "AmtLfoPitch", 0.0f, -1.0f},
        {Vco::kGenerateOutput, "GenerateOutput", 1.0f, 1.0f},
        {Vco::kVolumeNoise, "VolumeNoise", 0.0f, 0.0f},
        {Vco::kDispGainStagingAmount, "DispGainStagingAmount", 0.0f, 0.0f},
        {Vco::kConfDispPitch, "ConfDispPitch", 0.5f, 0.0f},
        {Vco::kConfDispRawSawHP, "ConfDispRawSawHP", 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[64];
        dsp::ParameterNameBuffer name(text, sizeof(text));
        fresh.GetParameterName(c.index, name);
        EXPECT_EQ(name.View(), std::string("VCO2_") + c.name);
        EXPECT_NEAR(fresh.GetParameterNormalized(c.index), c.normalized, 1e-6f);
        EXPECT_NEAR(fresh.GetParameter(c.index).GetPlain(), c.plain, 1e-6f);
    }
    // "SubOscOctave" at normalized 0.5 is already two octaves down.
    EXPECT_EQ(fresh.GetParameter(Vco::kSubOscOctave).NormalizedToPlain(0.5f), -2.0f);
}

// One turn of the phase generator spans four periods of "Freq", which leaves room for one full
// period of the sub-oscillator two octaves down. At 440 Hz the generator runs at 110 Hz and
// advances 110 / 88200, about 0.00125, per sample.
TEST_F(VcoTest, PhaseGeneratorRunsAtAQuarterOfTheFrequency)
{
    struct Case
    {
        float freq;
        float quarter;
    };
    for (const Case c : {Case{10.0f, 2.5f}, Case{440.0f, 110.0f}, Case{3000.0f, 750.0f}}) {
        SCOPED_TRACE(c.freq);
        vco->SetParameterPlain(Vco::kFreq, c.freq);
        // One block is enough for the exact comparison below, so the frequency is taken over at
        // once and does not glide.
        Render(kBlock);
        EXPECT_FLOAT_EQ(vco->GetControlValues().baseFrequency, c.quarter);
        EXPECT_FLOAT_EQ(vco->GetPhaseGenerator().GetFrequency(), c.quarter);
        EXPECT_FLOAT_EQ(vco->GetPhaseGenerator().GetIncrement(), c.quarter / kRate);
    }
}

// Solos each source in turn and compares the measured pitch with "Freq". One octave down gives the
// ratio 0.5 and two give 0.25; the row at normalized 0.5 expects 0.25 because the octave switch
// has already flipped there.
TEST_F(VcoTest, EverySourceSoundsAtItsPitch)
{
    struct Case
    {
        const char* name;
        std::uint32_t level;
        float wave;    // "SubOscWave"
        float octave;  // "SubOscOctave" normalized
        double ratio;  // pitch / "Freq"
    };
    const Case cases[] = {
        {"saw", Vco::kVolumeSaw, 0.0f, 0.0f, 1.0},
        {"pulse", Vco::kVolumeSquare, 0.0f, 0.0f, 1.0},
        {"metalizer", Vco::kVolumeTriangle, 0.0f, 0.0f, 1.0},
        {"sub square -1", Vco::kVolumeSubOsc, 0.0f, 0.0f, 0.5},
        {"sub square -2", Vco::kVolumeSubOsc, 0.0f, 1.0f, 0.25},
        {"sub square at normalized 0.5", Vco::kVolumeSubOsc, 0.0f, 0.5f, 0.25},
        {"sub shaped -1", Vco::kVolumeSubOsc, 1.0f, 0.0f, 0.5},
        {"sub shaped -2", Vco::kVolumeSubOsc, 1.0f, 1.0f, 0.25},
    };
    // Whole periods of samples (200 and 70), so that sharp folded waves correlate fully.
    for (const Case& c : cases) {
        for (const float freq : {441.0f, 1260.0f}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << freq);
            vco->SetParameterNormalized(Vco::kSubOscWave, c.wave);
            vco->SetParameterNormalized(Vco::kSubOscOctave, c.octave);
            const double pitch = PitchOf(c.level, freq);
            // The tolerance is 0.3 % of the expected ratio, so a source at a quarter of the
            // frequency is held as tightly, in relative terms, as one at full pitch.
            EXPECT_NEAR(pitch / freq, c.ratio, 0.003 * c.ratio);
        }
    }
}

TEST_F(VcoTest, PitchDispersionDetunesTheVoice)
{
    // f0 = (Dp V 0.025 pitch amount + 0.25) Freq: +10 % with everything at its maximum.
    vco->SetParameterNormalized(Vco::kDispVintageAmount, 1.0f);
    // The deviation works only through the product of both amounts, so both are raised to 1 here.
    vco->SetParameterNormalized(Vco::kDispPitchAmount, 1.0f);
    vco->SetParameterPlain(Vco::kConfDispPitch, 1.0f);
    EXPECT_NEAR(PitchOf(Vco::kVolumeSaw, 440.0f), 484.0, 1.5);
    // (0.025 + 0.25) x 440 = 121 Hz, and four times that is the 484 Hz measured above. With the
    // deviation at -1 it is 0.225 x 440 = 99 Hz, which gives the 396 Hz below.
    EXPECT_FLOAT_EQ(vco->GetControlValues().baseFrequency, 121.0f);
    vco->SetParameterPlain(Vco::kConfDispPitch, -1.0f);
    EXPECT_NEAR(PitchOf(Vco::kVolumeSaw, 440.0f), 396.0, 1.5);
}

// A voice that may not render leaves its output buffer as it was instead of writing zeros, so
// whoever reads the buffer has to look at the gate value. Its phase keeps running meanwhile. A
// gate of 0.5 still counts as closed.
TEST_F(VcoTest, ClosedGateOrMissingSignalsLeaveTheOutputUnwritten)
{
    Solo(Vco::kVolumeSaw);
    struct Case
    {
        const char* name;
        float gatePlain;
        // -1 means that no input is taken away.
        int missingInput;
    };
    for (const Case c : {Case{"gate 0", 0.0f, -1}, Case{"gate 0.5", 0.5f, -1}, Case{"no LFO", 1.0f, Vco::kLfoIn},
                         Case{"no envelope", 1.0f, Vco::kEnvelopeIn}}) {
        SCOPED_TRACE(c.name);
        // Fresh inputs for each case, so that a channel removed in one is back in the next.
        Channels inputs(Vco::kInputCount, kBlock);
        if (c.missingInput >= 0)
            inputs.Remove(static_cast<std::uint32_t>(c.missingInput));
        vco->SetParameterPlain(Vco::kGenerateOutput, c.gatePlain);
        const float phaseBefore = vco->GetPhaseGenerator().GetPhase();
        // 7 is a marker: a sample that still holds it after the block was not written.
        out.Fill(0, 7.0f);
        ASSERT_TRUE(dsp::testing::RunBlock(*vco, inputs, out, kBlock));
        for (std::uint32_t i = 0; i < kBlock; ++i)
            ASSERT_EQ(out[0][i], 7.0f);
        // A missing LFO or envelope is reported as a closed gate too, even though the parameter is
        // at 1.
        EXPECT_FALSE(vco->GetControlValues().gate);
        EXPECT_NE(vco->GetPhaseGenerator().GetPhase(), phaseBefore);
    }
    vco->SetParameterNormalized(Vco::kGenerateOutput, 1.0f);
    // The buffer still holds the marker from the last case, so another value at its end shows that
    // writing has resumed.
    Render(kBlock);
    EXPECT_NE(out[0][kBlock - 1], 7.0f);
}

// First lets four sources sound, so that the zeros afterwards come from the levels and not from a
// voice that never played. The check starts with the first sample after the change, so the skipped
// sources leave no fading tail.
TEST_F(VcoTest, LevelsAtZeroSilenceEverySourceAtOnce)
{
    Solo(Vco::kVolumeSaw);
    vco->SetParameterNormalized(Vco::kVolumeTriangle, 1.0f);
    vco->SetParameterNormalized(Vco::kVolumeNoise, 1.0f);
    vco->SetParameterNormalized(Vco::kVolumeSubOsc, 1.0f);
    Render(4 * kBlock);
    EXPECT_NE(out[0][kBlock - 1], 0.0f);
    // The chosen source gets 0 as well, which puts all the volumes at zero.
    Solo(Vco::kVolumeSquare, 0.0f);
    // The pulse level glides from 0 (it never rose); the other sources are skipped at once.
    for (const float v : Render(4 * kBlock))
        ASSERT_EQ(v, 0.0f);
    const auto& control = vco->GetControlValues();
    EXPECT_TRUE(control.sawSilent);
    EXPECT_TRUE(control.metalizerSilent);
    EXPECT_TRUE(control.noiseSilent);
    EXPECT_TRUE(control.subSilent);
}

// A deviation of plain 0 must leave the controls alone however far the amounts are turned up. The
// factors have the form 1 + amounts x deviation, so they come out as exactly 1 and are compared
// without a tolerance. The raw-saw blocker is the exception, because it reads the normalized
// deviation, which is 0.5 at rest.
TEST_F(VcoTest, DispersionDeviationsAtTheirDefaultsKeepTheFactorsAtOne)
{
    struct Case
    {
        float amounts;
        double cornerHz;
        float offset;
    };
    // With the amounts up, the raw-saw blocker follows the normalized deviation 0.5 (plain
    // 0): x = 0.5, t = 10.
    for (const Case k : {Case{0.0f, 1.89, -0.035f}, Case{1.0f, 6.89, -0.16f}}) {
        SCOPED_TRACE(k.amounts);
        // Reaches the amounts by index, so they must stay numbered without a gap between these
        // two.
        for (std::uint32_t i = Vco::kDispVintageAmount; i <= Vco::kDispGainStagingAmount; ++i)
            vco->SetParameterNormalized(i, k.amounts);
        vco->SetParameterPlain(Vco::kFreq, 440.0f);
        Render(kBlock);
        const auto& c = vco->GetControlValues();
        for (const float factor : {c.metalizerAmountFactor, c.ultrasawRateFactor, c.ultrasawAmountFactor,
                                   c.metalizerLevelFactor, c.sawLevelFactor, c.noiseLevelFactor,
                                   c.pulseWidthFactor, c.pulseLevelFactor, c.subLevelFactor})
            EXPECT_EQ(factor, 1.0f);
        EXPECT_FLOAT_EQ(c.baseFrequency, 110.0f);
        // With the amounts at 1 the corner is 1.89 + 10 x 0.5 = 6.89 Hz and the offset -0.035 -
        // 0.25 x 0.5 = -0.16. With the amounts at 0 only the base values 1.89 and -0.035 remain.
        EXPECT_NEAR(c.rawSawCornerHz, k.cornerHz, 1e-6);
        EXPECT_FLOAT_EQ(c.rawSawOffset, k.offset);
    }
}

// Gives the amounts and deviations different values, so that a factor built from the wrong ones
// would show. The vintage amount of 0.5 enters each factor checked here; the wave-shaper amount
// scales the rate, width and Metalizer factors, and the gain-staging amount the level.
TEST_F(VcoTest, DispersionFactorsScaleTheirControls)
{
    vco->SetParameterNormalized(Vco::kDispVintageAmount, 0.5f);
    vco->SetParameterNormalized(Vco::kDispWaveShapersAmount, 0.8f);
    vco->SetParameterNormalized(Vco::kDispGainStagingAmount, 0.4f);
    vco->SetParameterPlain(Vco::kConfDispSawRate, 1.0f);
    vco->SetParameterPlain(Vco::kConfDispSawVol, -1.0f);
    vco->SetParameterPlain(Vco::kConfDispSquarePW, 0.5f);
    vco->SetParameterPlain(Vco::kConfDispTriangleAmount, -0.5f);
    vco->SetParameterNormalized(Vco::kVolumeSaw, 1.0f);
    vco->SetParameterPlain(Vco::kFreq, 10.0f);
    Render(kBlock);
    const auto& c = vco->GetControlValues();
    // The rate deviation is scaled down by a further 0.05: 1 + 0.5 x 0.05 x 0.8 = 1.02.
    EXPECT_FLOAT_EQ(c.ultrasawRateFactor, 1.0f + 0.5f * 0.05f * 0.8f);
    // A deviation of -1 lowers the level: 1 - 0.4 x 0.5 = 0.8. At full volume, 1.4426994, this
    // leaves a saw level of about 1.154.
    EXPECT_FLOAT_EQ(c.sawLevelFactor, 1.0f - 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(c.sawLevel, (1.0f - 0.4f * 0.5f) * 1.4426994f);
    // Vintage 0.5 x shapers 0.8 x deviation 0.5 = 0.2, so the width is widened by 1.2. The
    // Metalizer deviation of -0.5 gives 0.8 in the same way.
    EXPECT_FLOAT_EQ(c.pulseWidthFactor, 1.0f + 0.5f * 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(c.metalizerAmountFactor, 1.0f - 0.5f * 0.8f * 0.5f);
    // f0 = 2.5 Hz, Pw(2.5) = 0.015972983 / 1.0315117, P = (0.52 + Pw) x 1.2.
    EXPECT_NEAR(c.pulseWidthOffset, 0.0154851f, 1e-6f);
    EXPECT_NEAR(c.pulseWidth, (0.52f + 0.0154851f) * 1.2f, 1e-6f);
    // The width must also have reached the pulse source itself within the same block, not just the
    // control values.
    EXPECT_NEAR(vco->GetPulse().GetPulseWidth(), c.pulseWidth, 1e-7f);

    struct Case
    {
        float deviation;  // normalized "ConfDispRawSawHP"
        double cornerHz;
        float offset;
    };
    // With both amounts at 1 the deviation acts unscaled, so the cases below can be worked out
    // directly.
    vco->SetParameterNormalized(Vco::kDispVintageAmount, 1.0f);
    vco->SetParameterNormalized(Vco::kDispWaveShapersAmount, 1.0f);
    // Deviation 1 adds the full 10 Hz and moves the offset by -0.25. The value -0.2 lies outside
    // the normalized range and is not clamped: the offset becomes -0.035 + 0.25 x 0.2 = 0.015,
    // while the corner rises by just 0.1 Hz, so below zero it follows a different slope.
    for (const Case k : {Case{0.0f, 1.89, -0.035f}, Case{1.0f, 11.89, -0.285f}, Case{-0.2f, 1.89 + 0.1, 0.015f}}) {
        SCOPED_TRACE(k.deviation);
        vco->SetParameterNormalized(Vco::kConfDispRawSawHP, k.deviation);
        Render(kBlock);
        EXPECT_NEAR(vco->GetControlValues().rawSawCornerHz, k.cornerHz, 1e-6);
        EXPECT_FLOAT_EQ(vco->GetControlValues().rawSawOffset, k.offset);
    }
}

// A connected input is added to the normalized parameter and the sum is clamped before the volume
// curve or range is applied. Adding it after the curve would give other levels.
TEST_F(VcoTest, ConnectedModulationInputsOffsetTheirParameters)
{
    vco->SetParameterNormalized(Vco::kVolumeSaw, 0.5f);
    vco->SetParameterNormalized(Vco::kMetalizer, 0.0f);
    in.Fill(Vco::kVolumeSawMod, 0.5f);  // not connected: ignored
    Render(kBlock);
    const float halfLevel = vco->GetControlValues().sawLevel;
    // The volume follows (e^(2x) - 1) / (e^2 - 1) times 1.4426994. At x = 0.5 the fraction is
    // about 0.269, so half the knob gives a level of about 0.388.
    EXPECT_NEAR(halfLevel, 1.4426994f * (std::exp(1.0f) - 1.0f) / (std::exp(2.0f) - 1.0f), 1e-6f);
    in.Connect(Vco::kVolumeSawMod, 0.5f);
    in.Connect(Vco::kMetalizerMod, 2.0f);  // clamped to normalized 1
    Render(kBlock);
    // Parameter 0.5 plus modulation 0.5 makes 1, where the curve reaches its full value.
    EXPECT_FLOAT_EQ(vco->GetControlValues().sawLevel, 1.4426994f);
    EXPECT_FLOAT_EQ(vco->GetControlValues().metalizerOffset, -3.3f);
    EXPECT_FLOAT_EQ(vco->GetControlValues().metalizerDepthTarget, 1.0f);
}

// Without Ultrasaw amount the saw mix is the blocked main saw whatever the Ultrasaw LFOs
// do; with it, the comparator pulses of the two detuned saws join in.
TEST_F(VcoTest, UltrasawJoinsOnlyWithItsAmount)
{
    // The three voices share one seed, so their random sources cannot cause a difference between
    // the signals.
    auto slowRate = Make(4242u);
    auto fastRate = Make(4242u);
    auto thick = Make(4242u);
    for (Vco* v : {slowRate.get(), fastRate.get(), thick.get()}) {
        for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            v->SetParameterNormalized(i, i == Vco::kVolumeSaw ? 1.0f : 0.0f);
        v->SetParameterPlain(Vco::kFreq, 441.0f);
    }
    slowRate->SetParameterNormalized(Vco::kUltrasawRate, 0.0f);
    fastRate->SetParameterNormalized(Vco::kUltrasawRate, 1.0f);
    thick->SetParameterNormalized(Vco::kUltrasawAmount, 0.8f);
    const std::vector<float> slow = Render(8800, slowRate.get());
    const std::vector<float> fast = Render(8800, fastRate.get());
    const std::vector<float> thickened = Render(8800, thick.get());
    // Compared sample by sample without a tolerance: at amount 0 the rate must not leak into the
    // sound even in the last bit.
    EXPECT_EQ(slow, fast);
    double difference = 0.0;
    for (std::size_t i = 0; i < slow.size(); ++i) {
        ASSERT_LT(std::fabs(thickened[i]), 8.0f);
        difference += std::fabs(thickened[i] - slow[i]);
    }
    // The mean absolute difference per sample has to be clearly above rounding noise before the
    // Ultrasaw counts as audible.
    EXPECT_GT(difference / slow.size(), 0.05);
}

// Plays the noise alone, so the signals depend on the random source. Equal seeds must give equal
// samples from the first one on, which works only because the three voices are new and have
// rendered nothing yet.
TEST_F(VcoTest, SeedsDecideTheRandomSources)
{
    auto twin = Make(4242u);
    auto other = Make(777u);
    for (Vco* v : {vco.get(), twin.get(), other.get()}) {
        for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            v->SetParameterNormalized(i, i == Vco::kVolumeNoise ? 1.0f : 0.0f);
    }
    const std::vector<float> a = Render(2048, vco.get());
    const std::vector<float> b = Render(2048, twin.get());
    const std::vector<float> c = Render(2048, other.get());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    double energy = 0.0, mean = 0.0;
    for (const float v : a) {
        energy += v * v;
        mean += v;
        ASSERT_LT(std::fabs(v), 4.0f);
    }
    // The mean power rules out a signal that is almost silent, and the mean below rules out a
    // constant offset posing as noise.
    EXPECT_GT(energy / a.size(), 0.01);
    EXPECT_LT(std::fabs(mean / a.size()), 0.05);

    // Clock-seeded voices built one after the other never share their sources.
    std::vector<std::unique_ptr<Vco>> clocked;
    for (int k = 0; k < 2; ++k) {
        // Without a seed argument the constructor picks one itself.
        clocked.push_back(std::make_unique<Vco>("Osc1"));
        clocked.back()->Init(kRate, kBlock);
        for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            clocked.back()->SetParameterNormalized(i, i == Vco::kVolumeNoise ? 1.0f : 0.0f);
    }
    // C++ does not fix which Render runs first. That does not matter here, because each call
    // returns a copy of its signal and renders a different voice.
    EXPECT_NE(Render(512, clocked[0].get()), Render(512, clocked[1].get()));
}

// Turns up the volumes, the dispersion amounts and the Metalizer together, the setting in which
// peaks can add up highest. The limit of 20 is therefore wider than the 8 used for the saw alone.
TEST_F(VcoTest, EverySourceTogetherStaysFiniteAndBounded)
{
    for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
        vco->SetParameterNormalized(i, 1.0f);
    vco->SetParameterNormalized(Vco::kUltrasawAmount, 1.0f);
    vco->SetParameterNormalized(Vco::kUltrasawRate, 0.7f);
    vco->SetParameterNormalized(Vco::kMetalizer, 1.0f);
    vco->SetParameterNormalized(Vco::kDispVintageAmount, 1.0f);
    vco->SetParameterNormalized(Vco::kDispWaveShapersAmount, 1.0f);
    vco->SetParameterNormalized(Vco::kDispGainStagingAmount, 1.0f);
    for (const float freq : {10.0f, 220.0f, 3000.0f}) {
        SCOPED_TRACE(freq);
        vco->SetParameterPlain(Vco::kFreq, freq);
        // The input block is filled once and read again for each block, so the LFO jumps from
        // about 0.76 back to 0 at each block border.
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            in[Vco::kLfoIn][i] = std::sin(0.01f * static_cast<float>(i));
            in[Vco::kEnvelopeIn][i] = 1.0f;
        }
        double energy = 0.0;
        // 20000 samples last about 0.23 s, which is a little over two periods even at 10 Hz.
        for (const float v : Render(20000)) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LT(std::fabs(v), 20.0f);
            energy += v * v;
        }
        EXPECT_GT(energy, 1.0);
    }
}

// Runs 40 samples in a buffer of 88. Sample 39 is the last one the voice may write, and sample 40
// must keep the marker.
TEST_F(VcoTest, ShortBlocksWriteNoFurtherThanTheirLength)
{
    Solo(Vco::kVolumeSaw);
    out.Fill(0, 7.0f);
    ASSERT_TRUE(dsp::testing::RunBlock(*vco, in, out, 40));
    EXPECT_NE(out[0][39], 7.0f);
    EXPECT_EQ(out[0][40], 7.0f);
}

// A voice that renders nothing (gate closed or no output) steps its generator and LFO
// phases to exactly where a rendering voice has them, for whole and odd-length blocks,
// with and without the Ultrasaw (which reads the LFO blocks).
TEST_F(VcoTest, VoiceThatRendersNothingStepsItsPhasesLikeARenderingOne)
{
    struct Case
    {
        const char* name;
        float ultrasaw;
        bool closedGate;
    };
    // The "no output" case keeps its gate open and is handed an empty channel list instead, so
    // both ways of rendering nothing are covered.
    for (const Case c : {Case{"gate closed", 0.0f, true}, Case{"no output", 0.0f, false},
                         Case{"gate closed, Ultrasaw", 0.7f, true}}) {
        SCOPED_TRACE(c.name);
        // The same seed and settings give both voices the same starting phases; from there on only
        // the rendering differs.
        std::unique_ptr<Vco> rendering = Make(99u);
        std::unique_ptr<Vco> silent = Make(99u);
        for (Vco* v : {rendering.get(), silent.get()}) {
            v->SetParameterNormalized(Vco::kUltrasawAmount, c.ultrasaw);
            v->SetParameterNormalized(Vco::kUltrasawRate, 0.8f);
            v->SetParameterPlain(Vco::kFreq, 1234.5f);
        }
        if (c.closedGate)
            silent->SetParameterNormalized(Vco::kGenerateOutput, 0.0f);
        Channels none(0, kBlock);
        // The lengths add up in uneven steps, and none exceeds the kBlock given to Init.
        for (const std::uint32_t count : {kBlock, kBlock, 37u, 3u, kBlock, 61u}) {
            ASSERT_TRUE(dsp::testing::RunBlock(*rendering, in, out, count));
            ASSERT_TRUE(dsp::testing::RunBlock(*silent, in, c.closedGate ? out : none, count));
            // An exact comparison: a shortcut that rounds differently from stepping through the
            // samples would drift away by a few bits and fail here.
            EXPECT_EQ(silent->GetPhaseGenerator().GetPhase(), rendering->GetPhaseGenerator().GetPhase());
            EXPECT_EQ(silent->GetControlValues().lfoPhase1, rendering->GetControlValues().lfoPhase1);
            EXPECT_EQ(silent->GetControlValues().lfoPhase2, rendering->GetControlValues().lfoPhase2);
        }
    }
}

// A voice that keeps its block targets while nothing changes gives what a voice that
// applies them every block gives (made to by a connected modulation input that offsets
// nothing), bit for bit: parameters moving, a modulation input connecting and going, the
// LFO channel going and coming back, the gate closing and opening, and resets, also while
// the voice is idle with its smoothers settled.
TEST_F(VcoTest, KeptBlockTargetsMatchTargetsAppliedEveryBlock)
{
    std::unique_ptr<Vco> kept = Make(77u);
    std::unique_ptr<Vco> applied = Make(77u);
    Channels keptIn{Vco::kInputCount, kBlock}, appliedIn{Vco::kInputCount, kBlock};
    Channels keptOut{1, kBlock}, appliedOut{1, kBlock};
    for (Vco* v : {kept.get(), applied.get()}) {
        v->SetParameterNormalized(Vco::kVolumeSaw, 0.7f);
        v->SetParameterNormalized(Vco::kVolumeSubOsc, 0.4f);
        v->SetParameterNormalized(Vco::kVolumeTriangle, 0.5f);
        v->SetParameterNormalized(Vco::kUltrasawAmount, 0.6f);
        v->SetParameterPlain(Vco::kFreq, 333.0f);
    }
    appliedIn.Connect(Vco::kVibratoAmountMod, 0.0f);
    // Applies each change to both voices and to their own inputs in the same block, which leaves
    // the connected vibrato input as the one difference between them.
    const auto both = [&](auto&& change) {
        change(*kept, keptIn);
        change(*applied, appliedIn);
    };
    const auto gate = [](float open) {
        // Captures the value by copy, because the returned function is used after gate has
        // returned.
        return [open](Vco& v, Channels&) { v.SetParameterNormalized(Vco::kGenerateOutput, open); };
    };
    // Comparing bit patterns also tells 0 from -0, which == does not.
    const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    // Events far enough apart for the smoothers to settle in between (about 28 of their
    // time constants).
    constexpr std::uint32_t kSpacing = 160;
    for (std::uint32_t block = 0; block < 15 * kSpacing; ++block) {
        SCOPED_TRACE(block);
        // An event falls only on the first block of each stretch. Block 320 gives 2 and closes the
        // gate, while block 321 gives 0 and changes nothing; block 0 gives 0 as well.
        switch (block % kSpacing == 0 ? block / kSpacing : 0) {
            case 1: both([](Vco& v, Channels&) { v.SetParameterNormalized(Vco::kPulseWidth, 0.7f); }); break;
            case 2: both(gate(0.0f)); break;
            // This change and the next arrive while the gate is closed. A voice that keeps its
            // targets must still notice them, or it would reopen with old levels.
            case 3: both([](Vco& v, Channels&) { v.SetParameterNormalized(Vco::kVolumeSaw, 0.3f); }); break;
            case 4: both([](Vco&, Channels& in) { in.Connect(Vco::kVolumeSawMod, 0.2f); }); break;
            case 5: both(gate(1.0f)); break;
            case 6: both([](Vco&, Channels& in) { in.Remove(Vco::kVolumeSawMod); }); break;
            case 7: both([](Vco&, Channels& in) { in.Remove(Vco::kLfoIn); }); break;
            case 8: both([](Vco&, Channels& in) { in.Connect(Vco::kLfoIn, 0.0f); }); break;
            case 9: both([](Vco& v, Channels&) { v.Reset(false); }); break;
            // The three resets cover a rendering voice, an idle one whose targets have long been
            // kept, and both values of the argument.
            case 10: both(gate(0.0f)); break;
            case 11: both([](Vco& v, Channels&) { v.Reset(false); }); break;
            case 12: both([](Vco& v, Channels&) { v.SetParameterNormalized(Vco::kUltrasawRate, 0.9f); }); break;
            case 13: both(gate(1.0f)); break;
            case 14: both([](Vco& v, Channels&) { v.Reset(true); }); break;
            default: break;
        }
        for (Channels* in : {&keptIn, &appliedIn})
            for (std::uint32_t i = 0; i < kBlock; ++i) {
                // Counts samples across blocks, so the LFO and envelope run on without jumps. The
                // count stays below 211200, which a float holds exactly.
                const float t = static_cast<float>(block * kBlock + i);
                // A removed channel has no buffer, so between events 7 and 8 there is nothing to
                // fill.
                if ((*in)[Vco::kLfoIn] != nullptr)
                    (*in)[Vco::kLfoIn][i] = std::sin(0.0009f * t);
                (*in)[Vco::kEnvelopeIn][i] = std::fmod(0.0004f * t, 1.0f);
            }
        ASSERT_TRUE(dsp::testing::RunBlock(*kept, keptIn, keptOut, kBlock));
        ASSERT_TRUE(dsp::testing::RunBlock(*applied, appliedIn, appliedOut, kBlock));
        // While the gate is closed neither buffer is written, and both still hold the equal
        // samples of the last rendered block.
        ASSERT_EQ(std::memcmp(keptOut[0], appliedOut[0], kBlock * sizeof(float)), 0);
        const Vco::ControlValues& a = kept->GetControlValues();
        const Vco::ControlValues& b = applied->GetControlValues();
        ASSERT_EQ(a.gate, b.gate);
        ASSERT_EQ(a.metalizerSilent, b.metalizerSilent);
        // The smoothing targets and phases are compared as well, so a mismatch shows up even in
        // blocks without sound.
        for (const auto field : {&Vco::ControlValues::pulseWidth, &Vco::ControlValues::sawLevel,
                                 &Vco::ControlValues::subLevel, &Vco::ControlValues::metalizerLevel,
                                 &Vco::ControlValues::metalizerDepthTarget, &Vco::ControlValues::ultrasawRate,
                                 &Vco::ControlValues::lfoIncrement2, &Vco::ControlValues::lfoPhase2})
            ASSERT_EQ(bits(a.*field), bits(b.*field));
        ASSERT_EQ(bits(kept->GetPhaseGenerator().GetPhase()), bits(applied->GetPhaseGenerator().GetPhase()));
        ASSERT_EQ(bits(kept->GetPhaseGenerator().GetFrequency()), bits(applied->GetPhaseGenerator().GetFrequency()));
    }
}

// Eight voices under the cloner, each with its own dispersion values: the pitch spread
// detunes the voices apart.
TEST(VcoClonerTest, EightDispersedVoicesRunUnderTheCloner)
{
    Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
    constexpr std::uint32_t kBlock = 88;
    dsp::ModuleCloner<Vco, 8, 0, 12> voices("KestrolynVCO", dsp::MakeOscillatorDispersion());
    voices.Init(88200.0f, kBlock);
    for (const std::uint32_t amount : {Vco::kDispVintageAmount, Vco::kDispPitchAmount})
        voices.SetParameterNormalized(amount, 1.0f);
    voices.SetParameterNormalized(Vco::kVolumeSaw, 1.0f);
    voices.SetParameterPlain(Vco::kFreq, 1000.0f);
    // Each voice has its own full set of inputs, laid out one after the other, and one output
    // channel.
    Channels in(8 * Vco::kInputCount, kBlock), out(8, kBlock);
    for (int b = 0; b < 4; ++b)
        ASSERT_TRUE(dsp::testing::RunBlock(voices, in, out, kBlock));
    std::set<float> frequencies;
    for (std::uint32_t j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        const Vco& voice = voices.GetClone(j);
        // Row 0 of the dispersion table holds the pitch deviations, one column per voice.
        const float deviation = dsp::kOscillatorDispersion[0][j];
        EXPECT_FLOAT_EQ(voice.GetControlValues().pitchDeviation, deviation);
        // At 1000 Hz a deviation d gives 250 + 25 d Hz: 275 Hz for d = 1 and 250 Hz for d = 0.
        EXPECT_FLOAT_EQ(voice.GetControlValues().baseFrequency, (deviation * 0.025f + 0.25f) * 1000.0f);
        frequencies.insert(voice.GetPhaseGenerator().GetFrequency());
        double energy = 0.0;
        for (std::uint32_t i = 0; i < kBlock; ++i)
            energy += out[j][i] * out[j][i];
        EXPECT_GT(energy, 1.0);
    }
    // The set drops duplicates, so a size of 8 means that no two voices share a frequency.
    EXPECT_EQ(frequencies.size(), 8u);
}

// A broken table file among the resources: the Metalizer stays silent and says so once per
// oscillator; the other sources play on.
TEST(VcoTableTest, BrokenMetalizerTableSilencesOnlyThatSource)
{
    // The process id keeps test runs going on at the same time from using one another's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vco_tables_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "tables");
    {
        // The inner scope closes both streams, which writes out the shortened file before the
        // voice opens it.
        std::ifstream good(RepositoryResources() + "/" + Vco::kMetalizerTableFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1000u);
        // Only the end is missing. The start of the file stays as it was, so the loader has to
        // notice the wrong length.
        bytes.resize(bytes.size() - 64);
        std::ofstream broken(folder / "tables" / "Metal_NL_Table.bin", std::ios::binary);
        broken.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Resources::GetInstance().AddNewResourcesPath(folder.string());
    // Has to exist before the voice, because the message is logged during construction.
    dsp::testing::LogCapture capture;
    Vco vco("Osc1", 99u);
    EXPECT_FALSE(vco.GetMetalizerTable().IsValid());
    // The messages are checked only where the log can be captured; the silence below is checked in
    // either case.
    if (capture.Active()) {
        int reports = 0;
        for (const std::string& line : capture.lines)
            if (line.find("Metalizer table") != std::string::npos) {
                ++reports;
                EXPECT_NE(line.find((folder / "tables" / "Metal_NL_Table.bin").string()), std::string::npos);
                EXPECT_NE(line.find("audio_engine"), std::string::npos);
            }
        EXPECT_EQ(reports, 1);
    }

    constexpr std::uint32_t kBlock = 88;
    vco.Init(88200.0f, kBlock);
    Channels in(Vco::kInputCount, kBlock), out(1, kBlock);
    vco.SetParameterNormalized(Vco::kVolumeTriangle, 1.0f);
    // Exact zeros over about 20 ms with the volume at its maximum: the source has to be skipped,
    // not played from a damaged table.
    for (int b = 0; b < 20; ++b) {
        ASSERT_TRUE(dsp::testing::RunBlock(vco, in, out, kBlock));
        for (std::uint32_t i = 0; i < kBlock; ++i)
            ASSERT_EQ(out[0][i], 0.0f);
    }
    // The Metalizer volume stays up, so the saw has to sound beside the source that failed.
    vco.SetParameterNormalized(Vco::kVolumeSaw, 1.0f);
    double energy = 0.0;
    for (int b = 0; b < 20; ++b) {
        ASSERT_TRUE(dsp::testing::RunBlock(vco, in, out, kBlock));
        for (std::uint32_t i = 0; i < kBlock; ++i)
            energy += out[0][i] * out[0][i];
    }
    EXPECT_GT(energy, 1.0);
    // Makes the repository tree the last path added again, now that the temporary folder is about
    // to be deleted. The Resources instance is shared with the tests that run later in this
    // process.
    Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
    std::filesystem::remove_all(folder);
}

// The installed table covers the ranges the oscillator clamps its two arguments to and is
// smooth and bounded over them.
TEST(VcoTableTest, RepositoryTableCoversTheOscillatorsRanges)
{
    Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
    const Vco vco("Osc1", 5u);
    const dsp::SplineInterp2D<float>& table = vco.GetMetalizerTable();
    ASSERT_TRUE(table.IsValid());
    // Input: (2 |R| - 5) 1.05 + 0.18 for |R| up to 3.66 + 0.285; amount: LFO 4.41, offset
    // 3.3 and envelope 4.8825 down, LFO 4.41 and envelope 5.25 up.
    EXPECT_LE(table.GetLowerBound(0), (0.0f - 5.0f) * 1.05f + 0.18f);
    // Worked out, the input runs from -5.07 up to 2.89 x 1.05 + 0.18 = 3.2145.
    EXPECT_GE(table.GetUpperBound(0), (2.0f * 3.945f - 5.0f) * 1.05f + 0.18f);
    // The sums are -12.5925 at the bottom and 9.66 at the top. Whoever widens one of these ranges
    // in the oscillator needs a larger table as well.
    EXPECT_LE(table.GetLowerBound(1), -4.41f - 3.3f - 4.8825f);
    EXPECT_GE(table.GetUpperBound(1), 4.41f + 5.25f);
    // Starts from the value at the lower bound, so the first step compares it with itself.
    float previous = table.Evaluate(table.GetLowerBound(0), 0.0f);
    for (float p = table.GetLowerBound(0); p <= table.GetUpperBound(0); p += 0.01f) {
        for (const float q : {-12.5f, -3.0f, 0.0f, 9.5f}) {
            const float value = table.Evaluate(p, q);
            // The authored surface stays within 4 + 0.2 = 4.2, so 4.5 leaves a little room for the
            // interpolation between knots.
            ASSERT_LT(std::fabs(value), 4.5f);
            if (q == 0.0f) {
                // Neighbouring points are 0.01 apart, so this limits the slope to about 5 and
                // would catch a jump between two patches.
                ASSERT_LT(std::fabs(value - previous), 0.05f) << p;
                previous = value;
            }
        }
    }
}

}  // namespace
}  // namespace Vellmar::Processor

namespace Vellmar::Processor {
namespace {

// The surface the table's generator (engine/oscillator/tools/make_metalizer_table.py)
// authors: a soft limiter whose drive grows with the amount, plus a small bias.
double AuthoredMetalizer(double p, double q)
{
    // Equals log(1 + e^x), written so that the exponential never gets a positive argument and
    // cannot overflow for large x.
    auto softplus = [](double x) { return std::log1p(std::exp(-std::fabs(x))) + std::max(x, 0.0); };
    // A negative amount raises the drive four times as fast as a positive one. At q = 0 both terms
    // use ln 2 and g is about 0.254; at q = -12.5 it is about 1.65.
    const double g = 0.15 + 0.12 * softplus(-q) + 0.03 * softplus(q);
    return 4.0 * std::tanh(g * (p + 1.1) / 4.0) + 0.2 * std::tanh(q / 4.0);
}

// Ties the installed table to the formula above: changing one without the other makes the rows
// disagree.
TEST(VcoTableTest, MetalizerValuesAreTheAuthoredSurface)
{
    Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
    const Vco vco("Osc1", 5u);
    const dsp::SplineInterp2D<float>& table = vco.GetMetalizerTable();
    ASSERT_TRUE(table.IsValid());
    // Exact at the knots (0.25 and 0.5 apart), a bicubic Hermite patch between them.
    const struct
    {
        float p;
        float q;
        // The last three rows lie between knots and get the wider tolerance. The point 1.125,
        // 0.25, for one, is halfway between knots in both directions.
        double tolerance;
    } rows[] = {{-1.1f, 0.0f, 1e-5},   {0.0f, 0.0f, 1e-5},    {2.5f, -3.0f, 1e-5},  {-4.0f, 6.5f, 1e-5},
                {-5.0f, -12.5f, 1e-5}, {1.125f, 0.25f, 1e-3}, {-2.6f, -7.3f, 1e-3}, {2.9f, 9.7f, 1e-3}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.p << ", " << row.q);
        EXPECT_NEAR(table.Evaluate(row.p, row.q), AuthoredMetalizer(row.p, row.q), row.tolerance);
    }
}

}  // namespace
}  // namespace Vellmar::Processor
