/*
 * Checks a preset's front panel against the filter it owns by running 64-sample blocks at 48 kHz.
 * Settings reach the child filter in two ways: Freq, Q and CombFreq are linked one to one, while
 * Mode and Slope together pick one entry of the child's mode list. A rig holds the preset with its
 * buffers; tests set parameters, call Init, then Run, and read the outputs or the child's state.
 * Child and own parameters share one index space, the 12 child ones first.
 */
#include "engine/fx/multimodefilter/MultiModeFilterPresetLumoraFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kPresetRate = 48000.0f;
constexpr uint32_t kPresetBlock = 64;

using P = MultiModeFilterPresetLumoraFX;
using F = MultiModeFilter;

// Owns a preset and the memory its block pointers refer to. Each input buffer is 68 floats long, 4
// header floats and then 64 samples, and inputs[c] points past the header. The vectors must keep
// their size after construction, since a reallocation would leave inputs and outputs dangling.
class PresetRig
{
public:
    PresetRig() : preset(std::make_unique<P>())
    {
        for (auto& channel : inputStore)
            channel.assign(4 + kPresetBlock, 0.0f);
        for (auto& channel : outputStore)
            channel.assign(kPresetBlock, 0.0f);
        for (uint32_t c = 0; c < P::kInputCount; ++c)
            inputs[c] = inputStore[c].data() + 4;
        outputs[0] = outputStore[0].data();
        outputs[1] = outputStore[1].data();
        // The two audio inputs get different signals, so swapped or duplicated channels show up in
        // the comparisons.
        for (uint32_t i = 0; i < kPresetBlock; ++i) {
            inputs[0][i] = std::sin(0.3f * static_cast<float>(i));
            inputs[1][i] = std::cos(0.17f * static_cast<float>(i));
        }
    }
    P* operator->() { return preset.get(); }
    void Connect(uint32_t input, float offset)
    {
        // Header slot 3 lies directly before the first sample; the constructor leaves it 0, so an
        // input carries the marker only after this call. Filling starts at index 4 to keep the
        // header intact.
        inputStore[input][3] = kConnectedMarker;
        std::fill(inputStore[input].begin() + 4, inputStore[input].end(), offset);
    }
    bool Run()
    {
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = P::kInputCount;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kPresetBlock;
        return RunModule(*preset, context);
    }

    std::unique_ptr<P> preset;
    std::vector<float> inputStore[P::kInputCount];
    std::vector<float> outputStore[2];
    float* inputs[P::kInputCount] = {};
    float* outputs[2] = {};
};

TEST(MultiModeFilterPresetLumoraFX, ParameterSpaceAndChildSetup)
{
    P preset;
    EXPECT_EQ(preset.GetName(), "MultiModeFilter");
    EXPECT_EQ(preset.GetInputCount(), 5u);
    EXPECT_EQ(preset.GetOutputCount(), 2u);
    ASSERT_EQ(preset.GetParameterCount(), 18u);
    ASSERT_EQ(preset.GetChildParameterTotal(), 12u);
    struct Row
    {
        const char* name;
        float plain;
        float lower, upper;
    };
    const Row rows[] = {{"Wet", 0.0f, 0.0f, 1.0f},     {"Mode", 0.0f, 0.0f, 4.0f},  {"Freq", 20.0f, 20.0f, 20000.0f},
                        {"Q", 0.5f, 0.5f, 15.0f},      {"Slope", 12.0f, 12.0f, 36.0f},
                        {"CombFreq", 20.0f, 20.0f, 2000.0f}};
    for (uint32_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].name);
        ModuleParam& parameter = preset.GetOwnParameter(k);
        EXPECT_EQ(parameter.GetName(), rows[k].name);
        EXPECT_FLOAT_EQ(parameter.GetPlain(), rows[k].plain);
        EXPECT_EQ(parameter.GetLowerBound(), rows[k].lower);
        EXPECT_EQ(parameter.GetUpperBound(), rows[k].upper);
    }
    // An index minus 12 is the position among the own parameters, the form that
    // GetLinkedParameters and GetOwnParameter take. Wet has no counterpart in the child, so its
    // list is empty.
    EXPECT_EQ(preset.GetLinkedParameters(P::kFreq - 12).size(), 1u);
    EXPECT_EQ(preset.GetLinkedParameters(P::kFreq - 12)[0], F::kFreq);
    EXPECT_EQ(preset.GetLinkedParameters(P::kQ - 12)[0], F::kQ);
    EXPECT_EQ(preset.GetLinkedParameters(P::kCombFreq - 12)[0], F::kCombFreq);
    EXPECT_TRUE(preset.GetLinkedParameters(P::kWet - 12).empty());

    MultiModeFilter& filter = preset.GetFilter();
    EXPECT_EQ(filter.GetModeList(), (std::vector<uint32_t>{1, 2, 3, 5, 6, 7, 9, 10, 11, 19, 20}));
    // The preset switches its child to stereo by itself; a plain MultiModeFilter starts with
    // Stereo at 0.
    EXPECT_EQ(preset.GetParameterNormalized(F::kStereo), 1.0f);
    EXPECT_EQ(preset.GetParameterNormalized(F::kFMAmount), 0.0f);
    // The own defaults stay with the front panel: the filter keeps its own.
    EXPECT_FLOAT_EQ(filter.GetParameter(F::kFreq).GetPlain(), 20000.0f);
}

TEST(MultiModeFilterPresetLumoraFX, FrontPanelSelectsTheFilterMode)
{
    struct Row
    {
        float mode, slope;
        float childPosition;
        int32_t childMode;
    };
    // childPosition is the index into the child's mode list, childMode the ID found there. For
    // Mode 2 and Slope 24 the position is 7, and entry 7 of {1, 2, 3, 5, 6, 7, 9, 10, 11, 19, 20}
    // is ID 10. Mode 3 has a single entry, so Slope 12 and 36 both give ID 19.
    const Row rows[] = {
        {0, 12, 0, 1}, {0, 24, 1, 2}, {0, 36, 2, 3}, {1, 12, 3, 5},  {1, 24, 4, 6},   {1, 36, 5, 7},
        {2, 12, 6, 9}, {2, 24, 7, 10}, {2, 36, 8, 11}, {3, 12, 9, 19}, {3, 36, 9, 19}, {4, 24, 10, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "Mode " << row.mode << " Slope " << row.slope);
        PresetRig rig;
        rig->SetParameterPlain(P::kMode, row.mode);
        rig->SetParameterPlain(P::kSlope, row.slope);
        rig->Init(kPresetRate, kPresetBlock);
        ASSERT_TRUE(rig.Run());
        ASSERT_TRUE(rig.Run());
        EXPECT_EQ(rig->GetFilter().GetParameter(F::kMode).GetPlain(), row.childPosition);
        EXPECT_EQ(rig->GetFilter().GetCurrentMode(), row.childMode);
    }

    EXPECT_EQ(P::ModeIdFor(2.0f, 36.0f), 11);
    // Modes 3 and 4 ignore the slope, even values outside the Slope range such as 0 or 99. For
    // modes 0 and 1 an unlisted slope such as 6 or 48 gives -1, as do the modes -1 and 5 on either
    // side of the range.
    EXPECT_EQ(P::ModeIdFor(3.0f, 0.0f), 19);
    EXPECT_EQ(P::ModeIdFor(4.0f, 99.0f), 20);
    EXPECT_EQ(P::ModeIdFor(5.0f, 12.0f), -1);
    EXPECT_EQ(P::ModeIdFor(-1.0f, 12.0f), -1);
    EXPECT_EQ(P::ModeIdFor(1.0f, 48.0f), -1);
    EXPECT_EQ(P::ModeIdFor(0.0f, 6.0f), -1);
}

TEST(MultiModeFilterPresetLumoraFX, LinkedParametersFollowNormalized)
{
    P preset;
    struct Row
    {
        uint32_t own, child;
    };
    for (const Row& row : {Row{P::kFreq, F::kFreq}, Row{P::kQ, F::kQ}, Row{P::kCombFreq, F::kCombFreq}}) {
        SCOPED_TRACE(row.own);
        // A normalized value must arrive unchanged, hence the exact comparison. The plain route
        // below passes through the range conversion, so it gets a tolerance for rounding.
        preset.SetParameterNormalized(row.own, 0.37f);
        EXPECT_EQ(preset.GetParameterNormalized(row.child), 0.37f);
        preset.SetParameterPlain(row.own, preset.GetOwnParameter(row.own - 12).NormalizedToPlain(0.81f));
        EXPECT_NEAR(preset.GetParameterNormalized(row.child), 0.81f, 1e-5f);
        EXPECT_NEAR(preset.GetFilter().GetParameter(row.child).GetPlain(),
                    preset.GetOwnParameter(row.own - 12).GetPlain(), 1e-3f);
    }
}

TEST(MultiModeFilterPresetLumoraFX, WetMixesDryAndFiltered)
{
    // Wet 0: the input; wet 1: a filter set the same way.
    PresetRig dry;
    dry->SetParameterPlain(P::kFreq, 500.0f);
    dry->Init(kPresetRate, kPresetBlock);
    // Wet stays at its default of 0. The comparison is exact, so the dry path may not add even a
    // rounding error.
    ASSERT_TRUE(dry.Run());
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < kPresetBlock; ++i)
            ASSERT_EQ(dry.outputs[c][i], dry.inputs[c][i]);

    PresetRig wet;
    wet->SetParameterPlain(P::kWet, 1.0f);
    wet->SetParameterPlain(P::kFreq, 500.0f);
    wet->SetParameterPlain(P::kMode, 1.0f);
    wet->Init(kPresetRate, kPresetBlock);
    MultiModeFilter reference;
    // The reference needs the same list because its Mode is a position: Mode 1 with the default
    // Slope 12 means ID 5, found at position 3. Q is set on neither side, so the match relies on
    // the child running at the Q of a fresh filter.
    const uint32_t list[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 19, 20};
    reference.SetModeList(list);
    reference.SetParameterNormalized(F::kStereo, 1.0f);
    reference.SetParameterNormalized(F::kFreq, wet->GetOwnParameter(P::kFreq - 12).GetNormalized());
    reference.SetParameterPlain(F::kMode, 3.0f);
    reference.Init(kPresetRate, kPresetBlock);
    std::vector<float> expected[2] = {std::vector<float>(kPresetBlock), std::vector<float>(kPresetBlock)};
    float* referenceOutputs[2] = {expected[0].data(), expected[1].data()};
    ProcessContext context;
    context.inputs = wet.inputs;
    context.inputCount = 2;
    context.outputs = referenceOutputs;
    context.outputCount = 2;
    context.sampleCount = kPresetBlock;
    // Both filters read the same input buffers and advance in step, which keeps their states
    // comparable. Outputs are overwritten by each block, so the check below covers the third one.
    for (int block = 0; block < 3; ++block) {
        ASSERT_TRUE(wet.Run());
        ASSERT_TRUE(RunModule(reference, context));
    }
    EXPECT_EQ(wet->GetFilter().GetCurrentMode(), 5);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < kPresetBlock; ++i)
            ASSERT_NEAR(wet.outputs[c][i], expected[c][i], 1e-6f) << c << " " << i;
}

TEST(MultiModeFilterPresetLumoraFX, ModulationInputsReachTheFilter)
{
    // Input 3 moves "Freq" in a low-pass mode.
    PresetRig lowPass;
    lowPass->SetParameterNormalized(P::kFreq, 0.5f);
    lowPass.Connect(P::kFreqModInput, 0.2f);
    lowPass->Init(kPresetRate, kPresetBlock);
    ASSERT_TRUE(lowPass.Run());
    // Modulation adds up in the normalized domain, before the conversion to Hz: 0.5 + 0.2 = 0.7.
    const float expectedHz = lowPass->GetFilter().GetParameter(F::kFreq).NormalizedToPlain(0.7f);
    EXPECT_NEAR(lowPass->GetFilter().GetCutoff(), expectedHz, expectedHz * 1e-5f);

    // ... and "CombFreq" in a comb mode: the echo of a feed-forward comb moves.
    PresetRig comb;
    comb->SetParameterPlain(P::kMode, 4.0f);
    comb->SetParameterPlain(P::kWet, 1.0f);
    comb->SetParameterNormalized(P::kCombFreq, 0.5f);
    comb->SetParameterNormalized(P::kQ, 1.0f);
    comb.Connect(P::kFreqModInput, 0.25f);
    std::fill(comb.inputs[0], comb.inputs[0] + kPresetBlock, 0.0f);
    comb.inputs[0][0] = 1.0f;
    comb->Init(kPresetRate, kPresetBlock);
    ASSERT_TRUE(comb.Run());
    std::vector<float> response(comb.outputs[0], comb.outputs[0] + kPresetBlock);
    // Clears the impulse, which would otherwise be fed in again with each further block.
    comb.inputs[0][0] = 0.0f;
    // One block plus these 20 gives 1344 samples, enough for an echo from a comb frequency above
    // about 35.7 Hz; the assertion on delay guards the access to response.
    for (int block = 0; block < 20; ++block) {
        ASSERT_TRUE(comb.Run());
        response.insert(response.end(), comb.outputs[0], comb.outputs[0] + kPresetBlock);
    }
    const float combHz = comb->GetFilter().GetParameter(F::kCombFreq).NormalizedToPlain(0.75f);
    // The cast drops the fraction, so the echo is expected at the whole sample just below the
    // exact delay.
    const size_t delay = static_cast<size_t>(kPresetRate / combHz);
    ASSERT_LT(delay, response.size());
    EXPECT_NEAR(response[delay], 0.99f, 1e-5f);
    EXPECT_EQ(comb->GetFilter().GetCurrentMode(), 20);
}

}  // namespace
}  // namespace Vellmar::dsp
