/*
 * Runs Reverb on generated signals and checks its parameters, dry path, width, band filters,
 * modulation and handling of a zero rate or a null output. ReverbRun holds the buffers and
 * recordings but not the module, so the same harness also drives a bare DattorroCore. The filter
 * tests use that: dividing the reverb's level by the bare core's leaves the filters and the wet
 * scale. Parameters are set before Init, and a ReverbRun keeps its sample position from one Run to
 * the next.
 */
#include "engine/fx/reverb/Reverb.h"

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
constexpr uint32_t kReverbBlock = 48;

using testsignals::Noise;

// A reverb (or its bare core) fed block by block; every input channel has the
// four-float header of a modulation buffer in front of it.
class ReverbRun
{
public:
    // Points past each header at sample 0. The pointers refer to this object's own arrays, so a
    // copy would still use those of the original.
    ReverbRun()
    {
        for (uint32_t k = 0; k < Reverb::kInputCount; ++k)
            inputPointers[k] = inputs[k].data() + 4;
    }

    // The marker sits in the last header float, directly before sample 0. The offset fills the
    // block, though Reverb reads only the first sample of its own modulation inputs.
    void Connect(uint32_t input, float offset)
    {
        inputs[input][3] = kConnectedMarker;
        std::fill(inputs[input].begin() + 4, inputs[input].end(), offset);
    }
    // Clears the marker only; the offset stays in the samples and must then be ignored.
    void Disconnect(uint32_t input) { inputs[input][3] = 0.0f; }

    // Runs `blocks` blocks of left(i) and right(i) through `module` and keeps its outputs.
    void Run(Module& module, uint32_t blocks, const std::function<float(uint32_t)>& leftSource,
             const std::function<float(uint32_t)>& rightSource, bool rightOutputPresent = true)
    {
        // With a null right output, out[1] keeps its initial zeros, which are still recorded.
        float* outputs[2] = {out[0], rightOutputPresent ? out[1] : nullptr};
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kReverbBlock; ++i) {
                inputPointers[0][i] = leftSource(position + i);
                inputPointers[1][i] = rightSource(position + i);
            }
            ProcessContext context;
            context.inputs = inputPointers.data();
            // A bare core takes its audio from the left source; the right one lands in its input
            // 1, which carries no marker.
            context.inputCount = module.GetInputCount();
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = kReverbBlock;
            ASSERT_TRUE(RunModule(module, context));
            // Read back after processing, so this equals what was fed only as long as the module
            // leaves its inputs alone.
            for (uint32_t i = 0; i < kReverbBlock; ++i) {
                dryLeft.push_back(inputPointers[0][i]);
                dryRight.push_back(inputPointers[1][i]);
            }
            left.insert(left.end(), out[0], out[0] + kReverbBlock);
            right.insert(right.end(), out[1], out[1] + kReverbBlock);
            position += kReverbBlock;
        }
    }

    std::array<std::array<float, 4 + kReverbBlock>, Reverb::kInputCount> inputs{};
    std::array<float*, Reverb::kInputCount> inputPointers{};
    float out[2][kReverbBlock] = {};
    uint32_t position = 0;
    std::vector<float> dryLeft, dryRight, left, right;
};

// to must lie above from: an empty range would divide 0 by 0.
double Rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Runs from lower at x = 0 to upper at x = 1 and restates the mapping of the cutoff parameters.
// 0.4995 between 100 and 20000 Hz gives about 1041 Hz.
float ExponentialCurve(float lower, float upper, float x)
{
    return lower + (upper - lower) * (std::exp(6.0f * x) - 1.0f) / (std::exp(6.0f) - 1.0f);
}

TEST(ReverbTest, ConstructionValues)
{
    Reverb reverb;
    EXPECT_EQ(reverb.GetParameterCount(), 18u);
    const uint32_t own = reverb.GetChildParameterTotal();
    EXPECT_EQ(own, 13u);
    EXPECT_NEAR(reverb.GetOwnParameter(Reverb::kLowPassCutoff - own).GetPlain(), 19940.0f, 1.0f);
    EXPECT_NEAR(reverb.GetOwnParameter(Reverb::kHighPassCutoff - own).GetPlain(), 30.07f, 0.01f);
    EXPECT_FLOAT_EQ(reverb.GetParameterNormalized(Reverb::kWet), 0.5f);
    EXPECT_FLOAT_EQ(reverb.GetOwnParameter(Reverb::kOutputGain - own).GetPlain(), 0.0f);
    EXPECT_FLOAT_EQ(reverb.GetOwnParameter(Reverb::kWidth - own).GetPlain(), 0.5f);

    // The container's name, by default "Reverb", precedes core and own parameter names alike.
    const struct
    {
        uint32_t index;
        const char* name;
    } names[] = {{DattorroCore::kPredelay, "Reverb_Predelay"}, {DattorroCore::kFreeze, "Reverb_Freeze"},
                 {Reverb::kLowPassCutoff, "Reverb_LPBandWith"}, {Reverb::kWidth, "Reverb_MSMix"}};
    for (const auto& row : names) {
        char text[64];
        ParameterNameBuffer buffer(text, sizeof text);
        reverb.GetParameterName(row.index, buffer);
        EXPECT_EQ(buffer.View(), row.name);
    }
}

TEST(ReverbTest, DryPositionPassesTheInputTimesTheOutputGain)
{
    const struct
    {
        float gainDb;
        float factor;
    } rows[] = {{0.0f, 1.0f}, {-20.0f, 0.1f}, {20.0f, 10.0f}, {6.0f, 1.9952623f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.gainDb << " dB");
        Reverb reverb;
        // Angle 0 has sine 0 and cosine 1, so the wet signal drops out and just the gain is left:
        // 6 dB is 10^(6 / 20) = 1.9952623.
        reverb.SetParameterNormalized(Reverb::kWet, 0.0f);
        reverb.SetParameterPlain(Reverb::kOutputGain, row.gainDb);
        // Comes after the parameters, so that the smoothers start settled; a glide in the first
        // blocks would miss the tolerance.
        reverb.Init(kRate, kReverbBlock);
        ReverbRun run;
        run.Run(reverb, 20, [](uint32_t i) { return Noise(i, 1); }, [](uint32_t i) { return Noise(i, 2); });
        for (size_t i = 0; i < run.left.size(); ++i) {
            ASSERT_NEAR(run.left[i], run.dryLeft[i] * row.factor, 1e-6f * row.factor) << i;
            ASSERT_NEAR(run.right[i], run.dryRight[i] * row.factor, 1e-6f * row.factor) << i;
        }
    }
}

TEST(ReverbTest, WidthZeroSumsTheWetChannels)
{
    // Equal inputs, so the (almost zero) dry share is the same on both sides.
    auto source = [](uint32_t i) { return Noise(i, 3); };
    Reverb stereo;
    Reverb mono;
    for (Reverb* reverb : {&stereo, &mono})
        reverb->SetParameterNormalized(Reverb::kWet, 1.0f);
    mono.SetParameterPlain(Reverb::kWidth, 0.0f);
    stereo.Init(kRate, kReverbBlock);
    mono.Init(kRate, kReverbBlock);
    ReverbRun stereoRun;
    ReverbRun monoRun;
    stereoRun.Run(stereo, 200, source, source);
    monoRun.Run(mono, 200, source, source);

    // Equal without tolerance: at width 0 the left side adds l + 1 x r and the right one r + 1 x
    // l, which floating point rounds alike.
    EXPECT_EQ(monoRun.left, monoRun.right);
    // Keeps the sums below from matching on mere silence.
    EXPECT_GT(Rms(stereoRun.left, 0, stereoRun.left.size()), 1e-3);
    for (size_t i = 0; i < monoRun.left.size(); ++i)
        ASSERT_NEAR(monoRun.left[i], stereoRun.left[i] + stereoRun.right[i], 1e-5f) << i;
}

TEST(ReverbTest, BandFiltersShapeTheCoreInput)
{
    // Without modulation and feedback the core is linear and time-invariant, so the ratio
    // of the reverb's wet output to a bare core's output for a steady sine is
    // 0.27 x |low-pass x high-pass| at that frequency.
    const struct
    {
        float lowPassHz;   // 0: construction value
        float highPassHz;  // 0: construction value
        float frequencyHz;
        float minimumDb;
        float maximumDb;
    } rows[] = {
        {1000.0f, 0.0f, 1000.0f, -3.11f, -2.91f},   // pre-warped: -3 dB at its cutoff
        {10000.0f, 0.0f, 10000.0f, -3.11f, -2.91f},
        {0.0f, 100.0f, 100.0f, -3.1f, -2.9f},       // low cutoff: nominal
        {0.0f, 10000.0f, 10000.0f, -2.7f, -2.4f},   // no pre-warping: effective cutoff lower
        {0.0f, 0.0f, 1000.0f, -0.1f, 0.01f},        // construction values: almost open
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "LP " << row.lowPassHz << " HP " << row.highPassHz << " at "
                                        << row.frequencyHz << " Hz");
        Reverb reverb;
        DattorroCore core;
        for (uint32_t index : {DattorroCore::kExcursion, DattorroCore::kDecay}) {
            reverb.SetParameterPlain(index, 0.0f);
            core.SetParameterPlain(index, 0.0f);
        }
        reverb.SetParameterNormalized(Reverb::kWet, 1.0f);
        if (row.lowPassHz > 0.0f)
            reverb.SetParameterPlain(Reverb::kLowPassCutoff, row.lowPassHz);
        if (row.highPassHz > 0.0f)
            reverb.SetParameterPlain(Reverb::kHighPassCutoff, row.highPassHz);
        reverb.Init(kRate, kReverbBlock);
        core.Init(kRate, kReverbBlock);

        const float w = 2.0f * 3.14159265f * row.frequencyHz / kRate;
        // The phase restarts every 48000 samples, a whole number of periods for each frequency
        // here, which keeps the float argument small.
        auto sine = [w](uint32_t i) { return std::sin(w * static_cast<float>(i % 48000u)); };
        ReverbRun reverbRun;
        ReverbRun coreRun;
        reverbRun.Run(reverb, 1500, sine, sine);
        coreRun.Run(core, 1500, sine, sine);
        // The first second is left out to let the start-up die away. The half second measured
        // holds whole periods at each frequency, 50 of them at 100 Hz. Dividing by 0.27 takes out
        // kWetScale.
        const double ratio = Rms(reverbRun.left, 48000, 72000) / Rms(coreRun.left, 48000, 72000) / 0.27;
        const double db = 20.0 * std::log10(ratio);
        // In the row with the 10000 Hz high-pass two losses add up: about -2.37 dB from that
        // filter and -0.19 dB from the almost open low-pass, -2.56 dB together.
        EXPECT_GE(db, row.minimumDb);
        EXPECT_LE(db, row.maximumDb);
    }
}

TEST(ReverbTest, HighLowPassCutoffsAt44100HzAreDesignedAsSet)
{
    // Half of 44100 Hz lies above the whole cutoff range, so every setting keeps its own
    // design: the pre-warped low-pass is 3 dB down at its cutoff, and a sine at 20000 Hz
    // is cut by 1 / (1 + (tan(pi 20000 / sr) / tan(pi fc / sr))^2) in power.
    constexpr float kRate44 = 44100.0f;
    const struct
    {
        float lowPassHz;  // 0: construction value, about 19940 Hz
        float frequencyHz;
        float expectedDb;
    } rows[] = {
        {19845.0f, 19845.0f, -3.01f},
        {0.0f, 20000.0f, -3.14f},
        {19940.0f, 19940.0f, -3.01f},
        {20000.0f, 20000.0f, -3.01f},
        {19845.0f, 20000.0f, -3.34f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "LP " << row.lowPassHz << " at " << row.frequencyHz << " Hz");
        Reverb reverb;
        DattorroCore core;
        for (uint32_t index : {DattorroCore::kExcursion, DattorroCore::kDecay}) {
            reverb.SetParameterPlain(index, 0.0f);
            core.SetParameterPlain(index, 0.0f);
        }
        reverb.SetParameterNormalized(Reverb::kWet, 1.0f);
        if (row.lowPassHz > 0.0f)
            reverb.SetParameterPlain(Reverb::kLowPassCutoff, row.lowPassHz);
        // The low-pass ceiling is 0.499 x 44100 = 22006 Hz here, above the highest setting of
        // 20000 Hz, so none is cut.
        reverb.Init(kRate44, kReverbBlock);
        core.Init(kRate44, kReverbBlock);

        // In double, since the phase grows without a restart over 72000 samples.
        const double w = 2.0 * 3.14159265358979 * row.frequencyHz / kRate44;
        auto sine = [w](uint32_t i) { return static_cast<float>(std::sin(w * static_cast<double>(i))); };
        ReverbRun reverbRun;
        ReverbRun coreRun;
        reverbRun.Run(reverb, 1500, sine, sine);
        coreRun.Run(core, 1500, sine, sine);
        // Samples 44100 to 66150 are the half second after the first second, within the 72000
        // recorded.
        const double ratio = Rms(reverbRun.left, 44100, 66150) / Rms(coreRun.left, 44100, 66150) / 0.27;
        // The high-pass near 30 Hz takes almost nothing at these frequencies.
        EXPECT_NEAR(20.0 * std::log10(ratio), row.expectedDb, 0.06);
    }
}

TEST(ReverbTest, ModulatedLowPassIsRedesignedOnceMoreAfterDisconnecting)
{
    Reverb reverb;
    reverb.Init(kRate, kReverbBlock);
    ReverbRun run;
    auto silence = [](uint32_t) { return 0.0f; };
    run.Run(reverb, 1, silence, silence);
    EXPECT_NEAR(reverb.GetLowPassCutoff(), 19940.0f, 1.0f);

    // The offset is added to the normalized 0.9995, hence 0.4995 in the expected value.
    run.Connect(Reverb::kLowPassInput, -0.5f);
    run.Run(reverb, 2, silence, silence);
    EXPECT_NEAR(reverb.GetLowPassCutoff(), ExponentialCurve(100.0f, 20000.0f, 0.4995f), 0.5f);

    // The parameter itself has not changed, so the next block redesigns the filter only because
    // the last modulated one left refreshLowPass set. Without that the cutoff would stay near 1041
    // Hz.
    run.Disconnect(Reverb::kLowPassInput);
    run.Run(reverb, 1, silence, silence);
    EXPECT_NEAR(reverb.GetLowPassCutoff(), 19940.0f, 1.0f);
}

TEST(ReverbTest, SampleRateZeroUsesTheReferenceRateAndStaysStable)
{
    // At 29761 Hz the construction low-pass (about 19940 Hz) lies above half the rate.
    Reverb reverb;
    // The ceiling is 0.499 x 29761 = 14851 Hz at this rate; without it the low-pass pole would lie
    // outside the unit circle and the output would grow.
    reverb.Init(0.0f, kReverbBlock);
    EXPECT_EQ(reverb.GetSampleRate(), 29761.0f);
    EXPECT_EQ(reverb.GetCore().GetSampleRate(), 29761.0f);
    ReverbRun run;
    run.Run(reverb, 1000, [](uint32_t i) { return Noise(i, 4); }, [](uint32_t i) { return Noise(i, 5); });
    // Looks at the last 8000 of 48000 samples: growth shows here while the values are still
    // finite, which the check below would miss.
    EXPECT_LT(Rms(run.left, 40000, 48000), 1.0);
    for (float v : run.left)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(ReverbTest, AbsentRightOutputIsNotWritten)
{
    Reverb reverb;
    reverb.Init(kRate, kReverbBlock);
    ReverbRun run;
    run.Run(reverb, 10, [](uint32_t i) { return Noise(i, 6); }, [](uint32_t i) { return Noise(i, 7); }, false);
    // Sound on the left proves that the blocks were processed, so zeros on the right mean that
    // nothing was written there.
    EXPECT_GT(Rms(run.left, 0, run.left.size()), 0.0);
    EXPECT_EQ(Rms(run.right, 0, run.right.size()), 0.0);
}

}  // namespace
}  // namespace Vellmar::dsp
