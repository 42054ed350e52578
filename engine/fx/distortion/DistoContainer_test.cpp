/*
 * Checks the distortion effect from outside: how its parameter indices line up, which model and
 * curve a type selects, and what reaches the outputs. Rendering tests build a DistoRig, set
 * parameters on its effect, call Init and Run, and compare the result with a reference signal, a
 * second render or an amplitude bound. Layout and linking tests use a bare effect without Init,
 * since those values hold right after construction or a setter call. Each rig owns its effect, so
 * no state passes between renders.
 */
#include "engine/fx/distortion/DistoContainer.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::Processor {
namespace {

using dsp::testing::EffectRig;
using dsp::testing::Sine;
using dsp::testing::SineAmplitude;
using Disto = DistoContainer<DistoDefaultFilterModes>;

// One block of 48 frames at 48000 Hz lasts 1 ms, so the default signal of 4800 samples covers 100
// blocks.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

std::string NameOf(dsp::Module& module, uint32_t index)
{
    char text[256];
    dsp::ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

// A prepared distortion effect fed with one stereo signal.
struct DistoRig
{
    // The length is read from left in the initialiser list, before the body moves that vector
    // away. It comes from left alone, so right must hold as many samples.
    explicit DistoRig(std::vector<float> left, std::vector<float> right) : length(left.size())
    {
        rig.SetSignal(0, std::move(left));
        rig.SetSignal(1, std::move(right));
    }
    void Init() { disto->Init(kRate, kBlock); }
    std::vector<std::vector<float>> Run() { return rig.Run(*disto, length); }

    std::unique_ptr<Disto> disto = std::make_unique<Disto>();
    EffectRig rig{Disto::kInputCount, 2, kBlock};
    size_t length;
};

DistoRig SineRig(double leftHz = 440.0, double rightHz = 660.0, float amplitude = 0.5f, size_t length = 4800)
{
    return DistoRig(Sine(length, leftHz, kRate, amplitude), Sine(length, rightHz, kRate, amplitude));
}

TEST(DistoContainer, ParameterLayoutAndConstructionValues)
{
    Disto disto;
    EXPECT_EQ(disto.GetParameterCount(), 64u);
    // The rows sample the index ranges: the variant fills 0 to 43, the filter 44 to 55 and the
    // container's own parameters 56 to 63, which gives 64 in total.
    const struct
    {
        uint32_t index;
        const char* name;
    } names[] = {
        {0, "Distortion_Waveshaper_Drive"},        {5, "Distortion_Waveshaper_AutoComp"},
        {13, "Distortion_Wavefolder_Type"},        {24, "Distortion_Wavefolder_ConfGainStagingOut"},
        {25, "Distortion_MultiDist_Stereo"},       {34, "Distortion_MultiDist_ConfUpsamp"},
        {35, "Distortion_ModuleType"},             {39, "Distortion_FadeOnModuleChange"},
        {40, "Distortion_InternalDistoType"},      {43, "Distortion_OutputGain"},
        {44, "Distortion_Filter_Stereo"},          {55, "Distortion_Filter_ConfFMAudioRate"},
        {56, "Distortion_DryWet"},                 {57, "Distortion_Type"},
        {58, "Distortion_Filter_Routing"},         {62, "Distortion_Filter_DarkOn"},
        {63, "Distortion___InGainCompensated"},
    };
    for (const auto& row : names)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NameOf(disto, row.index), row.name);
    }
    // Pedal parameters sit at 6 to 12 under the pedal's own module name.
    EXPECT_EQ(NameOf(disto, 6).substr(NameOf(disto, 6).size() - 7), "_DryWet");

    DistoVariant& variant = disto.GetVariant();
    EXPECT_FLOAT_EQ(variant.GetMember<DistoVariant::kPedalModel>().GetParameter(dsp::OverdrivePedal::kInGainCompensated).GetPlain(), -10.0f);
    EXPECT_FLOAT_EQ(disto.GetParameterNormalized(DistoVariant::kPedalFirst + dsp::OverdrivePedal::kDryWet), 1.0f);
    // Own parameters count from ModuleType at 35, so 8 means index 43, OutputGain, whose
    // construction value is the bottom of its -24 to 3 range.
    EXPECT_FLOAT_EQ(variant.GetOwnParameter(8).GetPlain(), -24.0f);
    EXPECT_FLOAT_EQ(variant.GetMember<DistoVariant::kWaveshaperModel>().GetParameter(dsp::Waveshaper::kDrive).GetUpperBound(), 48.0f);
    EXPECT_FLOAT_EQ(disto.GetParameterNormalized(DistoVariant::kMultiDistFirst + dsp::MultiDist::kStereo), 1.0f);
    EXPECT_FLOAT_EQ(disto.GetFilter().GetParameter(dsp::MultiModeFilter::kMode).GetSteps(), 15.0f);
    EXPECT_FLOAT_EQ(disto.GetFilter().GetParameterNormalized(dsp::MultiModeFilter::kStereo), 1.0f);
    EXPECT_FLOAT_EQ(disto.GetOwnParameter(Disto::kInGainCompensated - Disto::kDryWet).GetPlain(), 0.0f);
}

// Sets the container's type and reads what it caused inside the variant. The pedal (0), the
// waveshaper (3) and the wavefolder (9) have no curve; the other types take curves in rising
// order. Type 10, for example, has the multi-distortion types 1, 2 and 4 to 8 before it and gets
// curve 7.
TEST(DistoContainer, TypeSelectsModelCurveAndMixTime)
{
    const struct
    {
        uint32_t type;
        uint32_t model;
        int32_t curvePosition;  // -1: not a multi-distortion type
        double mixSeconds;
    } rows[] = {
        {0, 1, -1, 0.05},  {1, 3, 0, 0.005},  {2, 3, 1, 0.005},   {3, 0, -1, 0.002},
        {4, 3, 2, 0.005},  {5, 3, 3, 0.005},  {6, 3, 4, 0.005},   {7, 3, 5, 0.005},
        {8, 3, 6, 0.005},  {9, 2, -1, 0.05},  {10, 3, 7, 0.005},  {11, 3, 8, 0.005},
        {12, 3, 9, 0.005}, {13, 3, 10, 0.005}, {14, 3, 11, 0.005}, {15, 3, 12, 0.005},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        DistoRig rig = SineRig(440.0, 660.0, 0.5f, kBlock);
        rig.Init();
        // The type is set after Init here, so the change has to take effect in the first processed
        // block; the rig holds just one.
        rig.disto->SetParameterPlain(Disto::kType, static_cast<float>(row.type));
        rig.Run();
        DistoVariant& variant = rig.disto->GetVariant();
        EXPECT_FLOAT_EQ(variant.GetOwnParameter(5).GetPlain(), static_cast<float>(row.type));
        EXPECT_EQ(variant.GetActiveType(), row.model);
        if (row.curvePosition >= 0)
        {
            EXPECT_FLOAT_EQ(variant.GetMember<DistoVariant::kMultiDistModel>().GetParameter(dsp::MultiDist::kDistType).GetPlain(),
                            static_cast<float>(row.curvePosition));
        }
        EXPECT_DOUBLE_EQ(rig.disto->GetDryWetSmoothTime(), row.mixSeconds);
    }
}

// DryWet stays at its construction value, which must mean fully dry. Neither the drive nor an
// input gain between -40 and 40 dB may then change a sample, and as sample i is compared with
// sample i, no delay may appear either.
TEST(DistoContainer, FullyDryOutputEqualsInputWhateverTheInputGain)
{
    for (float gainDb : {-40.0f, -18.0f, 0.0f, 12.0f, 40.0f})
    {
        SCOPED_TRACE(gainDb);
        DistoRig rig = SineRig();
        rig.disto->SetParameterPlain(Disto::kType, 5.0f);
        rig.disto->SetParameterNormalized(DistoVariant::kDrive, 0.8f);
        rig.disto->SetParameterPlain(Disto::kInGainCompensated, gainDb);
        rig.Init();
        const auto out = rig.Run();
        // The rig took over its signals, so the references are generated again with SineRig's
        // default values.
        const auto left = Sine(rig.length, 440.0, kRate, 0.5f);
        const auto right = Sine(rig.length, 660.0, kRate, 0.5f);
        for (size_t i = 0; i < rig.length; ++i)
        {
            ASSERT_NEAR(out[0][i], left[i], 1e-6f) << i;
            ASSERT_NEAR(out[1][i], right[i], 1e-6f) << i;
        }
    }
}

// A constant 1 on the mix input with the knob left at dry must end up where the knob at 1 does
// without a connection. Just the last 48 of 4800 samples are compared, which gives a smoothed mix
// time to settle.
TEST(DistoContainer, ConnectedMixInputOffsetsDryWet)
{
    auto lastBlock = [](const std::vector<float>& samples) {
        return std::vector<float>(samples.end() - kBlock, samples.end());
    };
    DistoRig modulated = SineRig();
    modulated.disto->SetParameterPlain(Disto::kType, 5.0f);
    modulated.rig.Connect(Disto::kDryWetInput, 1.0f);
    modulated.Init();
    DistoRig wet = SineRig();
    wet.disto->SetParameterPlain(Disto::kType, 5.0f);
    wet.disto->SetParameterNormalized(Disto::kDryWet, 1.0f);
    wet.Init();
    const auto a = lastBlock(modulated.Run()[0]);
    const auto b = lastBlock(wet.Run()[0]);
    for (uint32_t i = 0; i < kBlock; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

// Changed flags serve as the probe: a filter that runs consumes them, so flags still set after
// rendering show that it was left out. The second half turns the filter on and expects them
// cleared.
TEST(DistoContainer, FilterOffIgnoresRoutingAndDoesNotRun)
{
    std::vector<std::vector<float>> outputs;
    for (float routing : {0.0f, 1.0f})
    {
        DistoRig rig = SineRig();
        rig.disto->SetParameterPlain(Disto::kType, 5.0f);
        rig.disto->SetParameterNormalized(Disto::kDryWet, 1.0f);
        rig.disto->SetParameterPlain(Disto::kFilterRouting, routing);
        rig.disto->SetParameterNormalized(Disto::kFilterFirst + dsp::MultiModeFilter::kFreq, 0.1f);
        rig.Init();
        outputs.push_back(rig.Run()[0]);
        EXPECT_TRUE(rig.disto->GetFilter().IsAnyParameterChanged()) << "the filter ran";
    }
    EXPECT_EQ(outputs[0], outputs[1]);

    DistoRig on = SineRig();
    on.disto->SetParameterPlain(Disto::kFilterOnOff, 1.0f);
    on.Init();
    on.Run();
    EXPECT_FALSE(on.disto->GetFilter().IsAnyParameterChanged());
    EXPECT_TRUE(on.disto->IsFilterOn());
    EXPECT_TRUE(on.disto->IsFilterFirst());
}

// The table follows two formulas: the position is 3 * family + slope, and the filter's mode is 4 *
// family + slope + 1. Family 1 with slope 2 gives position 5 and mode 7.
TEST(DistoContainer, FilterFamilyAndSlopeSelectTheMode)
{
    const struct
    {
        float family;
        float slope;
        float position;
        int32_t mode;
    } rows[] = {
        {0, 0, 0, 1}, {0, 1, 1, 2}, {0, 2, 2, 3},  {1, 0, 3, 5},  {1, 1, 4, 6},
        {1, 2, 5, 7}, {2, 0, 6, 9}, {2, 1, 7, 10}, {2, 2, 8, 11},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.family << ", " << row.slope);
        DistoRig rig = SineRig(440.0, 660.0, 0.5f, 2 * kBlock);
        rig.disto->SetParameterPlain(Disto::kFilterOnOff, 1.0f);
        rig.disto->SetParameterPlain(Disto::kFilterType, row.family);
        rig.disto->SetParameterPlain(Disto::kFilterSlope, row.slope);
        rig.Init();
        rig.Run();
        EXPECT_FLOAT_EQ(rig.disto->GetFilter().GetParameter(dsp::MultiModeFilter::kMode).GetPlain(), row.position);
        EXPECT_EQ(rig.disto->GetFilter().GetCurrentMode(), row.mode);
    }
}

TEST(DistoContainer, DarkLowPassActsOnTheWetSignalOnly)
{
    // Fully dry: the dark filter leaves the signal untouched.
    {
        DistoRig rig = SineRig(18000.0, 18000.0, 0.05f);
        rig.disto->SetParameterPlain(Disto::kFilterDarkOn, 1.0f);
        rig.Init();
        const auto out = rig.Run();
        const auto input = Sine(rig.length, 18000.0, kRate, 0.05f);
        for (size_t i = 0; i < rig.length; ++i)
            ASSERT_NEAR(out[0][i], input[i], 1e-6f) << i;
    }
    // Fully wet, a quiet tone through the waveshaper: a low tone passes, a high tone is cut.
    const struct
    {
        double hz;
        double minRatio;
        double maxRatio;
    } rows[] = {{200.0, 0.98, 1.02}, {18000.0, 0.0, 0.2}};
    // Each tone is rendered with the dark filter off and then on. Judging the ratio of the two
    // amplitudes cancels the waveshaper's own gain.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.hz);
        double amplitude[2] = {};
        for (int dark = 0; dark < 2; ++dark)
        {
            DistoRig rig = SineRig(row.hz, row.hz, 0.05f);
            rig.disto->SetParameterPlain(Disto::kType, 3.0f);
            rig.disto->SetParameterNormalized(Disto::kDryWet, 1.0f);
            rig.disto->SetParameterPlain(Disto::kFilterDarkOn, static_cast<float>(dark));
            rig.Init();
            amplitude[dark] = SineAmplitude(rig.Run()[0], 2400);
        }
        // Guards the divisions below against a silent reference render.
        ASSERT_GT(amplitude[0], 1e-4);
        EXPECT_GT(amplitude[1] / amplitude[0], row.minRatio);
        EXPECT_LT(amplitude[1] / amplitude[0], row.maxRatio);
    }
}

// AutoGain takes two paths: the variant scales the pedal's finished output, while the waveshaper
// receives the value in its own AutoComp parameter.
TEST(DistoContainer, AutoGainLowersOnlyThePedalModel)
{
    auto render = [](float type, float autoGain, float shaperAutoComp) {
        DistoRig rig = SineRig();
        rig.disto->SetParameterPlain(Disto::kType, type);
        rig.disto->SetParameterNormalized(Disto::kDryWet, 1.0f);
        rig.disto->SetParameterNormalized(DistoVariant::kOutputGain, 0.8f);
        rig.disto->SetParameterNormalized(DistoVariant::kDrive, 0.5f);
        rig.disto->SetParameterNormalized(DistoVariant::kAutoGain, autoGain);
        // Writing 0 here would overwrite the value that kAutoGain has just passed to the same
        // parameter, so the direct write happens only for a value above 0.
        if (shaperAutoComp > 0.0f)
            rig.disto->SetParameterNormalized(DistoVariant::kWaveshaperFirst + dsp::Waveshaper::kAutoComp, shaperAutoComp);
        rig.Init();
        return rig.Run()[0];
    };
    const auto pedal = render(0.0f, 0.0f, 0.0f);
    const auto pedalAuto = render(0.0f, 1.0f, 0.0f);
    ASSERT_GT(SineAmplitude(pedal, 2400), 1e-3);
    // The factor must hold from the first sample on: a pedal sample of 0.4 has to become about
    // 0.1005. A dry share left in the mix would break the ratio, since the pedal's gain doesn't
    // touch it.
    for (size_t i = 0; i < pedal.size(); ++i)
        ASSERT_NEAR(pedalAuto[i], 0.251189f * pedal[i], 1e-6f) << i;

    // The waveshaper with "AutoGain" on sounds like its own level compensation alone.
    EXPECT_EQ(render(3.0f, 1.0f, 0.0f), render(3.0f, 0.0f, 1.0f));
}

// The linked numbers are variant-wide indices, which hold for the container too because the
// variant's parameters come first in it. Drive must reach 13 + 2, 0 + 0, 6 + 1 and 25 + 2. No
// block is processed, so a link has to act as soon as the value is set.
TEST(DistoContainer, ControlsDriveEveryModelFromOneValue)
{
    const struct
    {
        uint32_t own;
        float normalized;
        std::vector<uint32_t> linked;
    } rows[] = {
        {DistoVariant::kDrive, 0.5f, {15, 0, 7, 27}},
        {DistoVariant::kAutoGain, 1.0f, {5, 21, 29}},
        {DistoVariant::kOutputGain, 0.7f, {1, 16, 9, 28}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.own);
        Disto disto;
        disto.SetParameterNormalized(row.own, row.normalized);
        for (uint32_t index : row.linked)
            EXPECT_FLOAT_EQ(disto.GetParameterNormalized(index), row.normalized) << index;
    }
    Disto disto;
    disto.SetParameterNormalized(DistoVariant::kOutputGain, 0.7f);
    auto& variant = disto.GetVariant();
    // The raw value is passed on and each model maps it itself: 0.7 gives -24 + 0.7 * 27 = -5.1 in
    // the waveshaper, but 0.7 as the pedal's level.
    EXPECT_NEAR(variant.GetMember<DistoVariant::kWaveshaperModel>().GetParameter(dsp::Waveshaper::kOutGain).GetPlain(), -5.1f, 1e-4f);
    EXPECT_NEAR(variant.GetMember<DistoVariant::kPedalModel>().GetParameter(dsp::OverdrivePedal::kLevel).GetPlain(), 0.7f, 1e-6f);

    DistoVariant unlinked({}, false);
    unlinked.SetParameterNormalized(DistoVariant::kOutputGain, 0.7f);
    EXPECT_FLOAT_EQ(unlinked.GetParameterNormalized(DistoVariant::kWaveshaperFirst + dsp::Waveshaper::kOutGain), 0.0f);
}

TEST(DistoContainer, EveryTypeRendersFiniteOutput)
{
    for (uint32_t type = 0; type < DistoVariant::kDistortionTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        DistoRig rig = SineRig(440.0, 660.0, 0.9f, 2400);
        rig.disto->SetParameterPlain(Disto::kType, static_cast<float>(type));
        rig.disto->SetParameterNormalized(Disto::kDryWet, 1.0f);
        rig.disto->SetParameterNormalized(DistoVariant::kDrive, 1.0f);
        rig.disto->SetParameterNormalized(DistoVariant::kOutputGain, 1.0f);
        rig.disto->SetParameterPlain(Disto::kFilterOnOff, 1.0f);
        // The lowest bit alternates the routing, so even types run with 0 and odd types with 1.
        rig.disto->SetParameterPlain(Disto::kFilterRouting, static_cast<float>(type & 1));
        rig.disto->SetParameterPlain(Disto::kFilterDarkOn, 1.0f);
        rig.Init();
        const auto out = rig.Run();
        EXPECT_TRUE(dsp::testing::AllFinite(out[0]));
        EXPECT_TRUE(dsp::testing::AllFinite(out[1]));
        // Silence is finite too, so a level check is needed to notice a model that writes nothing.
        EXPECT_GT(SineAmplitude(out[0], 1200), 1e-3);
    }
}

}  // namespace
}  // namespace Vellmar::Processor
