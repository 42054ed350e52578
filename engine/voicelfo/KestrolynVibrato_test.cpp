/*
 * Renders single cycles of the vibrato source and compares them with known sample values, with
 * their own mirror image and with the same cycle cut into uneven blocks. RenderCycle builds a new
 * vibrato for each call, so each cycle starts at phase 0 and no state passes between checks. The
 * last test pins the parameter layout and the defaults set by the constructor.
 */
#include "engine/voicelfo/KestrolynVibrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kVibratoRate = 48000.0f;
constexpr uint32_t kVibratoBlock = 48;

// One cycle at 50 Hz: 960 samples, phase 0.25 at sample 240; blocks cycle through lengths.
std::vector<float> RenderCycle(int32_t waveform, const std::vector<uint32_t>& lengths = {kVibratoBlock})
{
    KestrolynVibrato vibrato;
    vibrato.SetParameterPlain(IGenerator::kRateUnSynced, 50.0f);
    vibrato.SetParameterPlain(KestrolynVibrato::kWaveform, static_cast<float>(waveform));
    vibrato.Init(kVibratoRate, kVibratoBlock);
    std::vector<float> cycle(960);
    for (uint32_t done = 0, b = 0; done < cycle.size(); ++b) {
        // Each block is written straight into its place in the cycle, so no copy is needed.
        float* outputs[1] = {cycle.data() + done};
        ProcessContext context;
        context.outputs = outputs;
        context.outputCount = 1;
        // The cut to 960 - done keeps the last block inside the vector whatever the lengths are.
        context.sampleCount = std::min<uint32_t>(lengths[b % lengths.size()], 960 - done);
        EXPECT_TRUE(RunModule(vibrato, context));
        done += context.sampleCount;
    }
    return cycle;
}

TEST(KestrolynVibratoTest, WaveformsOverOneCycle)
{
    struct Case
    {
        int32_t waveform;
        size_t sample;
        float expected;
        float tolerance;
    };
    // The step waveforms are checked at samples 479 and 481 but not at 480, where rounding may put
    // the phase on either side of 0.5. Their values are constants, hence the tolerance of 0; the
    // smooth wave is calculated and gets a small one.
    const Case cases[] = {
        {1, 0, -1.9045686f, 1e-5f}, {1, 240, 0.0404f, 1e-4f}, {1, 480, 1.9379702f, 1e-5f},
        {1, 720, 0.0404f, 1e-4f},   {0, 0, -1.0f, 0.0f},      {0, 479, -1.0f, 0.0f},
        {0, 481, 0.0f, 0.0f},       {0, 959, 0.0f, 0.0f},     {2, 0, 0.0f, 0.0f},
        {2, 479, 0.0f, 0.0f},       {2, 481, 1.0f, 0.0f},     {2, 959, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waveform " << c.waveform << " sample " << c.sample);
        const std::vector<float> cycle = RenderCycle(c.waveform);
        EXPECT_NEAR(cycle[c.sample], c.expected, c.tolerance);
    }
    // Symmetric around half a cycle.
    const std::vector<float> smooth = RenderCycle(1);
    // Starts at 1 because the mirror of sample 0 would be index 960, one past the end. The stride
    // of 37 samples the half cycle at 13 points.
    for (size_t i = 1; i < 480; i += 37)
        EXPECT_NEAR(smooth[i], smooth[960 - i], 1e-4f) << "sample " << i;
}

// Blocks with odd tails give the same samples as whole blocks, bit for bit (the wide and
// the one-sample paths agree).
TEST(KestrolynVibratoTest, WideAndSingleSamplePathsAgree)
{
    for (int32_t waveform = 0; waveform <= 2; ++waveform) {
        SCOPED_TRACE(waveform);
        const std::vector<float> whole = RenderCycle(waveform);
        // Tails of 1, 2 and 3 samples all occur, and each pair of lengths adds up to 48, so 20
        // such pairs fill the cycle exactly.
        const std::vector<float> split = RenderCycle(waveform, {3, 45, 1, 47, 2, 46});
        for (size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(whole[i], split[i]) << "sample " << i;
    }
}

TEST(KestrolynVibratoTest, ParameterLayout)
{
    KestrolynVibrato vibrato;
    EXPECT_EQ(vibrato.GetInputCount(), 0u);
    EXPECT_EQ(vibrato.GetOutputCount(), 1u);
    ASSERT_EQ(vibrato.GetParameterCount(), 15u);
    EXPECT_EQ(vibrato.GetParameter(14).GetName(), "Waveform");
    EXPECT_EQ(vibrato.GetParameter(14).GetSteps(), 3.0f);
    // The constructor's choice, made on top of the base parameters.
    EXPECT_EQ(vibrato.GetParameter(IGenerator::kMode).PeekPlain(), 2.0f);
    const ModuleParam& rate = vibrato.GetParameter(IGenerator::kRateUnSynced);
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(1.0f), 50.0f);
}

}  // namespace
}  // namespace Vellmar::dsp
