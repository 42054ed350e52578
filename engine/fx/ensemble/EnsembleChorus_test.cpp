/*
 * Checks the chorus through ChorusRig, which owns the effect and its port buffers and feeds it
 * signals in blocks of 64 samples. The tests set parameters, call Init, render, and then compare
 * either the getters, the child LFO's settings or the audio itself. Noise is off by default and
 * the start phase and seed are fixed, so outputs of separate rigs can be compared sample by
 * sample. Where no exact output is known, the tests compare phase delays, energies or bounds.
 */
#include "engine/fx/ensemble/EnsembleChorus.h"

#include "engine/fx/testing/TestSignals_test.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 64;
constexpr uint32_t kSeed = 0x2545F491u;

using C = EnsembleChorus;

// A chorus without random LFO phase and with a fixed noise seed, run block by block.
class ChorusRig
{
public:
    // Each input buffer has four floats ahead of its block, and the port pointer skips them;
    // Connect puts its marker into the last of the four. The pointers reach into the vectors, so
    // the vectors must not be resized afterwards.
    explicit ChorusRig(uint32_t stages = C::kDefaultStageCount) : chorus(std::make_unique<C>(false, stages, kSeed))
    {
        for (auto& channel : inputStore)
            channel.assign(4 + kBlock, 0.0f);
        for (auto& channel : outputStore)
            channel.assign(kBlock, 0.0f);
        for (uint32_t c = 0; c < C::kInputCount; ++c)
            inputs[c] = inputStore[c].data() + 4;
        outputs[0] = outputStore[0].data();
        outputs[1] = outputStore[1].data();
    }
    // Reaches the effect itself, while the dot reaches the rig's ports and helpers.
    C* operator->() { return chorus.get(); }
    void SetPlain(uint32_t index, float value) { chorus->SetParameterPlain(index, value); }
    // The tests choose their settings before this call where they want them in force from the
    // first sample: in the first block the mix position jumps to its target instead of gliding
    // there.
    void Init(float rate = kRate) { chorus->Init(rate, kBlock); }
    void Connect(uint32_t input, float offset)
    {
        // The marker sits directly before the first sample. Without it the port has a buffer but
        // does not count as a connected modulation input.
        inputStore[input][3] = kConnectedMarker;
        std::fill(inputStore[input].begin() + 4, inputStore[input].end(), offset);
    }
    bool Run(uint32_t outputCount = 2, float tempo = 120.0f)
    {
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = C::kInputCount;
        context.outputs = outputs;
        context.outputCount = outputCount;
        context.sampleCount = kBlock;
        context.tempo = tempo;
        return RunModule(*chorus, context);
    }
    // `samples` samples of both outputs for an input given per sample (both channels).
    template <typename Signal>
    std::array<std::vector<float>, 2> Render(uint32_t samples, Signal signal, uint32_t outputCount = 2)
    {
        // Works in whole blocks, so a length that is not a multiple of 64 is rounded up: 4410
        // samples give 4416. The signal's index starts at 0 in each call, and a caller who
        // continues a signal has to add the offset. A port set to null is skipped, and the result
        // of a null output stays empty.
        std::array<std::vector<float>, 2> result;
        for (uint32_t start = 0; start < samples; start += kBlock) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                inputs[0][i] = signal(start + i);
                if (inputs[1] != nullptr)
                    inputs[1][i] = signal(start + i);
            }
            EXPECT_TRUE(Run(outputCount));
            for (uint32_t c = 0; c < 2; ++c)
                if (outputs[c] != nullptr)
                    result[c].insert(result[c].end(), outputs[c], outputs[c] + kBlock);
        }
        return result;
    }
    // Pure wet signal: the crossfade at "WetMix" 1.
    void WetOnly()
    {
        // At position 1 the dry gain is the cosine of a float pi/2, about -4e-8, so the dry share
        // is negligible although not exactly 0.
        SetPlain(C::kWetMixKnobOn, 1.0f);
        SetPlain(C::kWetMix, 1.0f);
    }

    std::unique_ptr<C> chorus;
    std::vector<float> inputStore[C::kInputCount];
    std::vector<float> outputStore[2];
    float* inputs[C::kInputCount] = {};
    float* outputs[2] = {};
};

// One trip through the line takes one tick per stage: 2.1003e-6 s x 512 stages is 1.075 ms.
double DelayMs(double secondsPerTick, uint32_t stages) { return secondsPerTick * stages * 1000.0; }

TEST(EnsembleChorus, ParametersAndLfoSetup)
{
    // No block is run in this test, so it sees the state the constructor leaves behind.
    C chorus(false, 512, kSeed);
    EXPECT_EQ(chorus.GetName(), "EnsembleChorus");
    EXPECT_EQ(chorus.GetInputCount(), 4u);
    EXPECT_EQ(chorus.GetOutputCount(), 2u);
    ASSERT_EQ(chorus.GetParameterCount(), 37u);
    ASSERT_EQ(chorus.GetChildParameterTotal(), 25u);
    struct Row
    {
        uint32_t index;
        float lower, upper, plain;
        // The number GetKind reports: 1 for linear, 4 for exponential and 18 for stepped
        // parameters.
        int32_t kind;
    };
    const Row rows[] = {
        {C::kModeSelector, 0, 3, 0, 18},   {C::kWetMix, 0, 1, 0, 1},        {C::kRateHz, 0.05f, 15, 0.4038f, 4},
        {C::kMidiSync, 0, 1, 0, 18},       {C::kRateSync, 0, 27, 0, 18},    {C::kDepthMs, 0, 10, 4.435f, 4},
        {C::kManLFOPhase, 0, 180, 0, 4},   {C::kNoiseGaindB, -60, 60, -60, 1}, {C::kWetMixKnobOn, 0, 1, 0, 18},
        {C::kDistA, 0, 1, 0, 1},           {C::kDistB, 0, 1, 0, 1},         {C::kOutputGainLin, 1, 10, 1, 1},
    };
    for (const Row& row : rows) {
        // The LFO's 25 parameters come first, so the effect's own ones count from 0 after
        // subtracting them.
        const ModuleParam& parameter = chorus.GetOwnParameter(row.index - 25);
        SCOPED_TRACE(parameter.GetName());
        EXPECT_EQ(parameter.GetName(), EnsembleChorusParamNames[row.index - 25]);
        EXPECT_EQ(parameter.GetKind(), row.kind);
        EXPECT_FLOAT_EQ(parameter.GetLowerBound(), row.lower);
        EXPECT_FLOAT_EQ(parameter.GetUpperBound(), row.upper);
        EXPECT_FLOAT_EQ(parameter.PeekPlain(), row.plain);
    }

    LFO& lfo = chorus.GetLFO();
    EXPECT_EQ(lfo.GetParameter(IGenerator::kRateUnSynced).GetKind(), 1);
    EXPECT_EQ(lfo.GetParameter(IGenerator::kRateUnSynced).GetUpperBound(), 100.0f);
    // The rate of mode 0, 0.40896 Hz, is not there yet: it is written when the first block applies
    // the parameters.
    EXPECT_FLOAT_EQ(lfo.GetParameter(IGenerator::kRateUnSynced).GetPlain(), 0.5f);
    EXPECT_FLOAT_EQ(lfo.GetParameter(LFO::kStereoSpread).GetPlain(), 180.0f);
    EXPECT_EQ(lfo.GetParameter(LFO::kWaveform).GetPlain(), 1.0f);
    EXPECT_EQ(lfo.GetParameter(LFO::kStereo).GetPlain(), 1.0f);
    EXPECT_EQ(lfo.GetParameter(IGenerator::kPhaseInit).GetPlain(), 0.0f);
    // 28 table entries, matching the upper bound of 27 for the synced-rate index above.
    EXPECT_EQ(lfo.GetRateTable().size(), 28u);
    EXPECT_EQ(lfo.GetParameter(IGenerator::kRateSynced).GetSteps(), 28.0f);

    // Random phase: a start phase in [0, 360) that follows the seed.
    C first(true, 512, 12345u);
    C second(true, 512, 54321u);
    const float a = first.GetLFO().GetParameter(IGenerator::kPhaseInit).GetPlain();
    const float b = second.GetLFO().GetParameter(IGenerator::kPhaseInit).GetPlain();
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
    EXPECT_NE(a, b);
    // The same seed has to give the same phase again, bit for bit.
    EXPECT_EQ(C(true, 512, 12345u).GetLFO().GetParameter(IGenerator::kPhaseInit).GetPlain(), a);
}

TEST(EnsembleChorus, ModesSetTheLfoAndTheDelayRange)
{
    struct Row
    {
        const char* name;
        float mode;
        float depthMs;
        float lfoRate, waveform, spread;
        double shortestMs, longestMs;
    };
    // The expected spread of the presets differs from the 45 degrees set for every row, which
    // shows that they ignore the manual phase. The manual rows expect the default rate of 0.4038
    // Hz.
    const Row rows[] = {
        {"mode 0", 0, 4.435f, 0.40896f, 1, 180, 1.075, 5.511},
        {"mode 1", 1, 4.435f, 0.74727f, 1, 180, 1.075, 5.511},
        {"mode 2", 2, 4.435f, 8.016f, 0, 0, 3.016, 3.474},
        {"manual, default depth", 3, 4.435f, 0.4038f, 1, 45, 3.2930934 - 2.2175, 3.2930934 + 2.2175},
        {"manual, depth 10", 3, 10.0f, 0.4038f, 1, 45, 0.1, 10.1},
        {"manual, depth 0", 3, 0.0f, 0.4038f, 1, 45, 3.293, 3.293},
    };
    // The clock scales with the stage count, so the same delays in ms are expected from each
    // length.
    for (uint32_t stages : {512u, 128u, 2048u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << ", " << stages << " stages");
            ChorusRig rig(stages);
            rig.SetPlain(C::kModeSelector, row.mode);
            rig.SetPlain(C::kDepthMs, row.depthMs);
            rig.SetPlain(C::kManLFOPhase, 45.0f);
            rig.Init();
            // The clock constants are computed when a block applies the parameters, so one block
            // has to run before they are read.
            ASSERT_TRUE(rig.Run());
            EXPECT_EQ(rig->GetMode(), static_cast<int32_t>(row.mode));
            EXPECT_NEAR(DelayMs(rig->GetK1(), stages), row.shortestMs, 1e-3);
            EXPECT_NEAR(DelayMs(rig->GetK1() + rig->GetK2(), stages), row.longestMs, 1e-3);
            LFO& lfo = rig->GetLFO();
            EXPECT_NEAR(lfo.GetParameter(IGenerator::kRateUnSynced).GetPlain(), row.lfoRate, 1e-4f);
            EXPECT_EQ(lfo.GetParameter(LFO::kWaveform).GetPlain(), row.waveform);
            EXPECT_NEAR(lfo.GetParameter(LFO::kStereoSpread).GetPlain(), row.spread, 1e-4f);
            EXPECT_FALSE(lfo.IsSynced());
        }
    }
}

TEST(EnsembleChorus, ManualSyncAndDepthModulation)
{
    ChorusRig rig;
    rig.SetPlain(C::kModeSelector, 3.0f);
    rig.SetPlain(C::kMidiSync, 1.0f);
    // An index into the rate table, not a rate in Hz.
    rig.SetPlain(C::kRateSync, 5.0f);
    rig->SetParameterNormalized(C::kDepthMs, 0.95f);
    rig.Connect(C::kDepthModInput, 0.1f);  // normalized 1.05: the full 10 ms
    rig.Init();
    ASSERT_TRUE(rig.Run());
    LFO& lfo = rig->GetLFO();
    EXPECT_TRUE(lfo.IsSynced());
    EXPECT_EQ(lfo.GetParameter(IGenerator::kRateSynced).GetPlain(), 5.0f);
    // Depth 10 centred on 3.293 ms would begin at -1.707 ms, so the range is moved up to 0.1 to
    // 10.1 ms.
    EXPECT_NEAR(DelayMs(rig->GetK1(), 512), 0.1, 1e-4);
    EXPECT_NEAR(DelayMs(rig->GetK1() + rig->GetK2(), 512), 10.1, 1e-4);

    // The modulation is re-read every block while connected.
    std::fill(rig.inputStore[C::kDepthModInput].begin() + 4, rig.inputStore[C::kDepthModInput].end(), -0.95f);
    ASSERT_TRUE(rig.Run());
    // 0.95 - 0.95 leaves a depth of 0: both ends meet at the centre delay and k2 vanishes. No
    // parameter changed between the two blocks, so only the connected input can have caused the
    // update.
    EXPECT_NEAR(DelayMs(rig->GetK1(), 512), 3.293, 1e-3);
    EXPECT_NEAR(DelayMs(rig->GetK2(), 512), 0.0, 1e-6);

    // Synced rates at a tempo of 0 or below keep the output finite.
    for (float tempo : {0.0f, -120.0f}) {
        SCOPED_TRACE(tempo);
        for (int block = 0; block < 50; ++block) {
            ASSERT_TRUE(rig.Run(2, tempo));
            for (uint32_t i = 0; i < kBlock; ++i)
                ASSERT_TRUE(std::isfinite(rig.outputs[0][i]) && std::isfinite(rig.outputs[1][i]));
        }
    }
}

// Phase delay in ms at 50 Hz of each wet output's response to an impulse.
std::array<double, 2> PhaseDelaysMs(ChorusRig& rig)
{
    // The impulse comes 64 samples in, and that offset and the phase of the filters are part of
    // the result. Only differences between two results are therefore meaningful. 24000 samples
    // hold 25 full cycles of 50 Hz.
    const auto out = rig.Render(24000, [](uint32_t i) { return i == 64 ? 1.0f : 0.0f; });
    std::array<double, 2> result{};
    // Radians per sample, so the sum below is the response's Fourier transform at this one
    // frequency.
    const double w = 2.0 * M_PI * 50.0 / kRate;
    for (size_t c = 0; c < 2; ++c) {
        std::complex<double> sum = 0.0;
        for (size_t n = 0; n < out[c].size(); ++n)
            sum += static_cast<double>(out[c][n]) * std::polar(1.0, -w * static_cast<double>(n));
        // Phase to samples to ms. The angle is known only within half a cycle, so the total delay
        // has to stay below 10 ms at 50 Hz.
        result[c] = -std::arg(sum) / w / kRate * 1000.0;
    }
    return result;
}

TEST(EnsembleChorus, ClockSetsTheLineDelay)
{
    // LFO held: "Amp" 0 gives the middle of the range; a frozen square gives both ends, the
    // right channel half a cycle away.
    ChorusRig middle;
    middle.WetOnly();
    // With the LFO at 0 the clock period is k1 + k2 / 2, in mode 0 the period of a 3.293 ms delay.
    middle->SetParameterNormalized(LFO::kAmp, 0.0f);
    middle.Init();
    const auto centre = PhaseDelaysMs(middle);
    EXPECT_NEAR(centre[0], centre[1], 1e-4);

    ChorusRig ends;
    ends.WetOnly();
    ends.Init();
    // The first block writes the rate and waveform of mode 0 into the LFO. The two settings below
    // have to come after it; they then last, because the effect writes to the LFO again only when
    // one of its own parameters changes.
    ASSERT_TRUE(ends.Run());
    ends->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    ends->SetParameterPlain(LFO::kWaveform, static_cast<float>(LFO::kSquare));
    const auto extremes = PhaseDelaysMs(ends);
    // Mode 0: 1.075 to 5.511 ms around the middle, within a tick (0.011 ms).
    EXPECT_NEAR(extremes[0] - centre[0], 5.511 - (1.075 + 5.511) / 2.0, 0.015);
    // The left channel is held at the long end, 2.218 ms above the middle, and the right one at
    // the short end, 2.218 ms below it.
    EXPECT_NEAR(extremes[1] - centre[0], 1.075 - (1.075 + 5.511) / 2.0, 0.015);

    // Manual depth 10 moves both ends up by 1.807 ms: the middle goes from 3.293 to 5.1 ms.
    ChorusRig shifted;
    shifted.WetOnly();
    shifted.SetPlain(C::kModeSelector, 3.0f);
    shifted.SetPlain(C::kDepthMs, 10.0f);
    shifted->SetParameterNormalized(LFO::kAmp, 0.0f);
    shifted.Init();
    const auto shiftedCentre = PhaseDelaysMs(shifted);
    EXPECT_NEAR(shiftedCentre[0] - centre[0], 1.807, 0.015);
}

// Largest magnitude of the samples.
float Peak(const std::vector<float>& y)
{
    // Starting from 0 makes the result of an empty vector 0.
    float m = 0.0f;
    for (float v : y)
        m = std::max(m, std::fabs(v));
    return m;
}

TEST(EnsembleChorus, NoiseAndDistortion)
{
    {
        SCOPED_TRACE("noise off and distortion on: silence stays silent");
        ChorusRig rig;
        // distA adds a constant to the signal in the line. Silence can come out only if the
        // cleared line holds that constant from the start and the same amount is removed on
        // reading.
        rig.SetPlain(C::kDistA, 0.5f);
        rig.SetPlain(C::kDistB, 0.3f);
        rig.Init(44100.0f);
        const auto out = rig.Render(4410, testsignals::Silence);
        EXPECT_TRUE(rig->IsDistortionOn());
        EXPECT_EQ(rig->GetNoiseGain(), 0.0f);
        // 2 x sqrt(44100) x 1.9047619e-6 = 0.0008. The level depends on the sample rate alone and
        // is set even while the noise gain is 0.
        EXPECT_NEAR(rig->GetNoiseLevel(), 0.0008f, 1e-7f);
        EXPECT_LT(Peak(out[0]), 1e-6f);
        EXPECT_LT(Peak(out[1]), 1e-6f);
    }
    {
        SCOPED_TRACE("distortion threshold");
        ChorusRig rig;
        // Below the threshold of 1e-6, so the polynomial is skipped.
        rig.SetPlain(C::kDistB, 1e-7f);
        rig.Init();
        ASSERT_TRUE(rig.Run());
        EXPECT_FALSE(rig->IsDistortionOn());
        rig.SetPlain(C::kDistB, 0.01f);
        ASSERT_TRUE(rig.Run());
        EXPECT_TRUE(rig->IsDistortionOn());
    }
    {
        SCOPED_TRACE("noise scales with 10^(dB/20)");
        std::array<std::vector<float>, 2> outputs[2];
        const float gainsDb[2] = {0.0f, 20.0f};
        for (int k = 0; k < 2; ++k) {
            ChorusRig rig;
            rig.SetPlain(C::kNoiseGaindB, gainsDb[k]);
            rig.Init();
            outputs[k] = rig.Render(4800, testsignals::Silence);
            EXPECT_NEAR(rig->GetNoiseGain(), std::pow(10.0f, gainsDb[k] / 20.0f), 1e-5f);
        }
        EXPECT_GT(Peak(outputs[0][0]), 1e-5f);
        double energy[2] = {};
        for (int k = 0; k < 2; ++k)
            for (float v : outputs[k][0])
                energy[k] += static_cast<double>(v) * v;
        // Both rigs draw the same noise from the same seed and the path is linear without
        // distortion, so 20 dB more means 10 times the amplitude and 100 times the energy. The
        // tolerance leaves room for float rounding around the line's bias.
        EXPECT_NEAR(std::sqrt(energy[1] / energy[0]), 10.0, 0.02);
    }
}

// The hiss is the line's own sound: a Clear does not hold it back, so silent input
// still comes out with the noise.
TEST(EnsembleChorus, AfterAClearSilentInputCarriesTheNoise)
{
    ChorusRig rig;
    rig.SetPlain(C::kNoiseGaindB, 0.0f);
    rig.Init();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        rig->Clear();
        // Only the second half is measured, so the noise has to be present well after the Clear
        // and not just as a leftover at its start.
        const std::array<std::vector<float>, 2> after = rig.Render(9600, testsignals::Silence);
        for (const std::vector<float>& channel : after)
            EXPECT_GT(Peak({channel.begin() + 4800, channel.end()}), 1e-5f);
    }
}

TEST(EnsembleChorus, CrossfadeAndFixedMix)
{
    const auto signal = [](uint32_t i) { return 0.5f * std::sin(0.013f * static_cast<float>(i)); };
    ChorusRig dryRig;
    // "WetMix" keeps its default of 0, where the gains are exactly 0 wet and 1 dry; only the
    // output gain of 2 remains.
    dryRig.SetPlain(C::kWetMixKnobOn, 1.0f);
    dryRig.SetPlain(C::kOutputGainLin, 2.0f);
    dryRig.Init();
    const auto dry = dryRig.Render(2048, signal);
    for (size_t i = 0; i < dry[0].size(); ++i)
        ASSERT_FLOAT_EQ(dry[0][i], 2.0f * signal(static_cast<uint32_t>(i))) << i;

    ChorusRig wetRig;
    wetRig.WetOnly();
    wetRig.Init();
    // Serves as the reference below: with the noise off, the wet signal is the same in each rig,
    // so the other mixes can be computed from it.
    const auto wet = wetRig.Render(2048, signal);

    ChorusRig fixedRig;
    fixedRig.SetPlain(C::kWetMix, 0.3f);  // ignored by the fixed mix
    fixedRig.Init();
    const auto fixed = fixedRig.Render(2048, signal);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < fixed[c].size(); ++i)
            ASSERT_NEAR(fixed[c][i], (wet[c][i] + signal(static_cast<uint32_t>(i))) * 0.70795f, 1e-5f) << i;

    // Half way: equal power, sin and cos of pi/4.
    ChorusRig halfRig;
    halfRig.SetPlain(C::kWetMixKnobOn, 1.0f);
    halfRig.SetPlain(C::kWetMix, 0.5f);
    halfRig.Init();
    const auto half = halfRig.Render(2048, signal);
    const float g = std::sqrt(0.5f);
    for (size_t i = 0; i < half[1].size(); ++i)
        ASSERT_NEAR(half[1][i], g * (wet[1][i] + signal(static_cast<uint32_t>(i))), 1e-5f) << i;

    // The crossfade switched on later, "WetMix" untouched: the dry signal, not silence.
    ChorusRig late;
    // The smoother takes its start value in this first block although the crossfade is still off.
    // When it is switched on, the gains are therefore computed for position 0.
    late.Init();
    late.Render(256, signal);
    late.SetPlain(C::kWetMixKnobOn, 1.0f);
    const auto afterSwitch = late.Render(256, [&](uint32_t i) { return signal(256 + i); });
    for (size_t i = 0; i < afterSwitch[0].size(); ++i)
        ASSERT_FLOAT_EQ(afterSwitch[0][i], signal(256 + static_cast<uint32_t>(i))) << i;
}

TEST(EnsembleChorus, MonoInputAndMonoOutput)
{
    const auto signal = [](uint32_t i) { return 0.5f * std::sin(0.021f * static_cast<float>(i)); };
    {
        SCOPED_TRACE("mono input, no stereo phase: both channels alike");
        ChorusRig rig;
        rig.WetOnly();
        // Manual mode with its default phase of 0 gives both channels the same LFO signal, and
        // with the noise off nothing else sets them apart. This allows an exact comparison.
        rig.SetPlain(C::kModeSelector, 3.0f);
        rig.inputs[1] = nullptr;
        rig.Init();
        const auto out = rig.Render(4096, signal);
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_EQ(out[0][i], out[1][i]) << i;
    }
    ChorusRig stereoOut;
    stereoOut.WetOnly();
    stereoOut.inputs[1] = nullptr;
    stereoOut.Init();
    const auto both = stereoOut.Render(4096, signal);
    float difference = 0.0f;
    for (size_t i = 0; i < both[0].size(); ++i)
        difference = std::max(difference, std::fabs(both[0][i] - both[1][i]));
    EXPECT_GT(difference, 1e-3f);  // mode 0: the LFO outputs are half a cycle apart

    ChorusRig monoOut;
    monoOut.WetOnly();
    // The same mono input as for stereoOut, so the single output can be checked against the mean
    // of that rig's two channels.
    monoOut.inputs[1] = nullptr;
    monoOut.outputs[1] = nullptr;
    monoOut.Init();
    const auto mono = monoOut.Render(4096, signal, 1);
    for (size_t i = 0; i < mono[0].size(); ++i)
        ASSERT_NEAR(mono[0][i], 0.5f * (both[0][i] + both[1][i]), 1e-6f) << i;

    // Without a left output the right one is still written.
    ChorusRig rightOnly;
    rightOnly.WetOnly();
    // Leaves right[0] empty; the comparison below uses the right channel only.
    rightOnly.outputs[0] = nullptr;
    rightOnly.Init();
    const auto right = rightOnly.Render(4096, signal);
    ChorusRig reference;
    reference.WetOnly();
    reference.Init();
    const auto full = reference.Render(4096, signal);
    for (size_t i = 0; i < full[1].size(); ++i)
        ASSERT_EQ(right[1][i], full[1][i]) << i;
}

TEST(EnsembleChorus, ExtremeSettingsStayFinite)
{
    // A sequence of full-scale +1 and -1 that repeats every 97 samples, 48 of them positive. It
    // jumps often and has no run-in from silence.
    const auto loud = [](uint32_t i) { return (i * 7919u % 97u) < 48u ? 1.0f : -1.0f; };
    struct Row
    {
        const char* name;
        uint32_t stages;
        float mode, depthMs, noiseDb, distA, distB, gain, rate;
    };
    // The first row drives the line fastest: 4096 stages in 0.1 ms need 40.96 MHz, about 853 ticks
    // per sample. The single stage is the slow extreme, with a clock of at most 119030 / 128 = 930
    // Hz, or one tick in about 103 samples at 96 kHz.
    const Row rows[] = {
        {"4096 stages, 0.1 ms", 4096, 3, 10, -60, 0, 0, 1, 48000},
        {"everything up", 512, 3, 10, 60, 1, 1, 10, 44100},
        {"one stage", 1, 0, 0, 0, 0, 0, 1, 96000},
        {"mode 2 at 22.05 kHz", 512, 2, 0, 20, 0.5f, 0.5f, 4, 22050},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChorusRig rig(row.stages);
        rig.SetPlain(C::kModeSelector, row.mode);
        rig.SetPlain(C::kDepthMs, row.depthMs);
        rig.SetPlain(C::kNoiseGaindB, row.noiseDb);
        rig.SetPlain(C::kDistA, row.distA);
        rig.SetPlain(C::kDistB, row.distB);
        rig.SetPlain(C::kOutputGainLin, row.gain);
        // Takes effect only in the rows with mode 3; the presets bring their own rate.
        rig.SetPlain(C::kRateHz, 15.0f);
        rig.Init(row.rate);
        const auto out = rig.Render(9600, loud);
        // The bound is loose on purpose of range, not accuracy: it has to hold with 60 dB of noise
        // gain and an output gain of 10.
        for (size_t c = 0; c < 2; ++c)
            for (float v : out[c])
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e4f);
    }

    // No usable sample rate: the input passes through (and nothing hangs).
    ChorusRig unprepared;
    // Prepare returns before it allocates the scratch blocks, so Process has to copy the input
    // without touching them.
    unprepared.Init(0.0f);
    const auto out = unprepared.Render(kBlock, [](uint32_t i) { return static_cast<float>(i); });
    // Exact equality, since the copy applies no filter, mix or gain.
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out[1][i], static_cast<float>(i));
}

}  // namespace
}  // namespace Vellmar::dsp
