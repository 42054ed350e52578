/*
 * Checks one effect slot through its public interface: the flat parameter layout, the defaults and
 * ranges set at construction, and the audio it renders as type, bypass, routing and modulation
 * change. The audio tests mostly go through SlotRig, which owns a slot and feeds it a different
 * sine on either channel. Parameters only request a change. A type switch, a fade or a bypass
 * moves forward as blocks are run, so the order of setting, Init and Run decides what a getter
 * reports. Several tests first assert that the signal differs or a meter is up, since the check
 * that follows would otherwise prove nothing.
 */
#include "engine/fx/slot/FXVariant.h"

#include "engine/fx/chorus/EffectRig_test.h"
#include "engine/fx/slot/NestedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::Processor {
namespace {

using dsp::testing::AllFinite;
using dsp::testing::EffectRig;
using dsp::testing::Sine;
using dsp::testing::SineAmplitude;

constexpr float kRate = 48000.0f;
// At 48000 Hz a block of 48 samples lasts 1 ms, so block counts below read as milliseconds: 25
// blocks are a 0.025 s fade, 50 blocks a 0.05 s crossfade.
constexpr uint32_t kBlock = 48;

// The name is written into a stack array, so it is copied into a string before the array goes
// away.
std::string NameOf(dsp::Module& module, uint32_t index)
{
    char text[256];
    dsp::ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

// Reaches parameters at any nesting depth, such as 47 inside the octaver delay's inner pitch shift
// delay. An index outside the slot gives NAN, which fails the float comparisons made on it instead
// of dereferencing null.
float PlainOf(FXVariant& slot, uint32_t index)
{
    dsp::ModuleParam* parameter = dsp::FindParameterDeep(slot, index);
    return parameter != nullptr ? parameter->GetPlain() : NAN;
}

// A slot fed with a stereo sine, run block by block with its full 108-input list.
struct SlotRig
{
    // 440 Hz left and 660 Hz right keep the channels distinguishable, so a copied or swapped
    // channel shows up. The default 4800 samples hold exactly 44 and 66 periods.
    explicit SlotRig(size_t samples = 4800, float amplitude = 0.5f) : length(samples)
    {
        left = Sine(length, 440.0, kRate, amplitude);
        right = Sine(length, 660.0, kRate, amplitude);
        rig.SetSignal(0, left);
        rig.SetSignal(1, right);
    }
    // Separate from construction so that a test can place settings before Init, to start with
    // them, or after it, to change them on a running slot.
    void Init() { slot->Init(kRate, kBlock); }
    // Each call reads the signals from their first sample again, which is why tests compare the
    // output with left[i] or left[i % kBlock] whatever was run before.
    std::vector<std::vector<float>> Run(size_t samples) { return rig.Run(*slot, samples); }
    std::vector<std::vector<float>> Run() { return Run(length); }
    // Sets the wanted type as a plain value. GetActiveType follows only when blocks are run, and
    // later still when the fade on type change is enabled.
    void SetType(uint32_t type) { slot->SetParameterPlain(FXVariant::kModuleType, static_cast<float>(type)); }

    std::unique_ptr<FXVariant> slot = std::make_unique<FXVariant>("FX1");
    EffectRig rig{FXVariant::kInputCount, 2, kBlock};
    size_t length;
    std::vector<float> left;
    std::vector<float> right;
};

TEST(FXVariant, ParameterAndInputLayout)
{
    FXVariant slot("FX1");
    // 515 parameters belong to the member effects and 17 to the slot itself, indices 515 to 531.
    EXPECT_EQ(slot.GetParameterCount(), 532u);
    EXPECT_EQ(slot.GetInputCount(), 108u);
    EXPECT_EQ(slot.GetOutputCount(), 2u);
    // One less than the input count: the last input, index 107, modulates the send level and may
    // be left out.
    EXPECT_EQ(slot.GetRequiredInputCount(), 107u);
    // The loop includes kEffectTypeCount itself, because the table has one entry more than there
    // are types: the end of the last member's range, where the slot's own parameters begin.
    for (size_t type = 0; type <= FXVariant::kEffectTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(slot.GetChildParameterOffset(type), FXVariant::kFirstParameter[type]);
    }
    // The rows sample the member ranges and then the slot's own block. The prefixes grow with the
    // nesting, as in row 47, which passes through the octaver delay to its inner delay. A member
    // that gains or loses a parameter shifts the later indices and breaks these rows.
    const struct
    {
        uint32_t index;
        const char* name;
    } names[] = {
        {0, "FX1_BypassUselessParam"},
        {1, "FX1_Reverb_Predelay"},
        {16, "FX1_Reverb_Wet"},
        {19, "FX1_Delay_DelayTimeMs"},
        {31, "FX1_Delay_VibratoMaxAmount"},
        {32, "FX1_TapeEcho_InputVolume"},
        {45, "FX1_TapeEcho_ConfInGainCompensated"},
        {47, "FX1_OctaverDelay_PitchShiftDelay1_DelayTimeMs"},
        {80, "FX1_OctaverDelay_DryWet"},
        {93, "FX1_Chorus_DryWet"},
        {135, "FX1_EnsembleChorus_WetMix"},
        {146, "FX1_Flanger_Chorus_DryWet"},
        {166, "FX1_Phaser_LFO_RateUnSynced"},
        {189, "FX1_Phaser_Gain"},
        {209, "FX1_Compressor_OutGainReduction"},
        {303, "FX1_MultibandCompressor_Amount"},
        {310, "FX1_BitCrusher_Wet"},
        {338, "FX1_MultiModeFilter_Wet"},
        {345, "FX1_ParamEq_Scale"},
        {402, "FX1_StereoPan_Amount"},
        {441, "FX1_Distortion_MultiDist_ConfAntiAl"},
        {464, "FX1_Distortion_DryWet"},
        {471, "FX1_Distortion___InGainCompensated"},
        {497, "FX1_JetFlangerLite_MixWet"},
        {511, "FX1_SuperUnison_Wet"},
        {514, "FX1_SuperUnison_ResetLFO"},
        {515, "FX1_ModuleType"},
        {519, "FX1_FadeOnModuleChange"},
        {520, "FX1_Dry_Wet"},
        {521, "FX1_StereoPan_LFOSimple_RateType"},
        {527, "FX1_Flanger_RateType"},
        {528, "FX1_TranceGate_RateType"},
        {529, "FX1_RoutingMode"},
        {530, "FX1_SendLevel"},
        {531, "FX1_Dry_Wet_Internal"},
    };
    for (const auto& row : names)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NameOf(slot, row.index), row.name);
    }
}

TEST(FXVariant, ConstructionDefaults)
{
    FXVariant slot("FX2");
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kModuleType), 0.0f);
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kCopyOnBypass), 1.0f);
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kCrossfadeOnBypass), 1.0f);
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kFadeOnModuleChange), 0.0f);
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kSendLevel), 0.0f);
    // Normalized 0 is the lower end of the send level range, so a new slot's send level stands at
    // -70 dB.
    EXPECT_FLOAT_EQ(PlainOf(slot, FXVariant::kSendLevel), -70.0f);
    EXPECT_FLOAT_EQ(PlainOf(slot, FXVariant::kRoutingMode), 0.0f);
    // GetOwnParameter counts from the slot's first own parameter, hence the subtraction of
    // kModuleType. The four steps are sync off and three rate types, as the selector test below
    // spells out.
    EXPECT_EQ(slot.GetOwnParameter(FXVariant::kStereoPanRateType - FXVariant::kModuleType).GetSteps(), 4.0f);
    // Flat indices that receive the internal mix value, for example 16 in the reverb and 93 in the
    // chorus. The vectors are compared element by element, so the order counts too, and it is not
    // ascending: 80 comes before 36.
    const std::vector<uint32_t> mixLinks{16, 21, 80, 36, 93, 135, 146, 189, 197, 303, 310, 338, 345, 402, 464, 497, 511};
    const auto& links = slot.GetLinkedParameters(FXVariant::kDryWetInternal - FXVariant::kModuleType);
    EXPECT_EQ(std::vector<uint32_t>(links.begin(), links.end()), mixLinks);
}

// Compares the mappings the slot's construction leaves on its members. No Init or Run is needed,
// as these values must be in place as soon as the slot exists.
TEST(FXVariant, MembersAreRetunedToTheSlotRanges)
{
    FXVariant slot("FX1");
    const struct
    {
        uint32_t index;
        int32_t kind;
        float lower;
        float upper;
    } mappings[] = {
        {1, 4, 0.0f, 0.2f},         {14, 4, 100.0f, 20000.0f},  {15, 4, 30.0f, 10000.0f},  {11, 1, 0.1f, 1.5f},
        {4, 1, 0.0f, 0.925f},       {16, 5, 0.0f, 1.0f},        {190, 4, 30.0f, 15000.0f}, {192, 1, 0.0f, 0.99f},
        {193, 4, 0.0f, 1.0f},       {194, 1, 0.0f, 180.0f},     {166, 4, 0.05f, 10.0f},    {19, 4, 2.0f, 2000.0f},
        {22, 4, 20.0f, 10000.0f},   {23, 4, 250.0f, 20000.0f},  {24, 1, 0.0f, 0.2f},       {81, 4, 2.0f, 2000.0f},
        {47, 4, 2.0f, 2000.0f},     {63, 4, 2.0f, 2000.0f},     {94, 1, 0.6f, 20.0f},      {95, 1, 0.0f, 10.0f},
        {96, 4, 0.1f, 5.0f},        {97, 1, 0.0f, 0.9f},        {105, 1, 20.0f, 20000.0f}, {162, 1, 0.001f, 10.0f},
        {163, 1, 0.0f, 10.0f},      {150, 4, 0.0f, 0.99f},      {149, 4, 0.005f, 10.0f},   {158, 4, 1000.0f, 20000.0f},
        {159, 4, 30.0f, 800.0f},    {311, 13, 1.5f, 16.0f},     {312, 4, 1.0f, 80.0f},     {203, 1, -60.0f, 20.0f},
        {204, 4, 1.0f, 100.0f},     {201, 4, 0.01f, 1000.0f},   {202, 4, 1.0f, 2000.0f},   {200, 5, -36.0f, 36.0f},
        {340, 4, 20.0f, 20000.0f},  {343, 4, 20.0f, 2000.0f},   {341, 4, 0.5f, 15.0f},     {362, 4, 50.0f, 500.0f},
        {357, 1, -15.0f, 15.0f},    {367, 1, 0.1f, 2.0f},       {366, 4, 1000.0f, 10000.0f}, {361, 1, -15.0f, 15.0f},
        {371, 1, 0.1f, 2.0f},       {363, 4, 40.0f, 20000.0f},  {364, 4, 40.0f, 20000.0f}, {365, 4, 40.0f, 20000.0f},
        {358, 1, -15.0f, 15.0f},    {360, 1, -15.0f, 15.0f},    {368, 4, 0.1f, 15.0f},     {370, 4, 0.1f, 15.0f},
        {374, 4, 0.1f, 20.0f},
    };
    for (const auto& row : mappings)
    {
        SCOPED_TRACE(NameOf(slot, row.index));
        const dsp::ModuleParam* parameter = dsp::FindParameterDeep(slot, row.index);
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->GetKind(), row.kind);
        EXPECT_FLOAT_EQ(parameter->GetLowerBound(), row.lower);
        EXPECT_FLOAT_EQ(parameter->GetUpperBound(), row.upper);
    }
    const struct
    {
        uint32_t index;
        float plain;
    } values[] = {
        {8, 0.45f},     {31, 15.0f},   {105, 10000.0f}, {107, 1.0f},   {108, 0.0f},   {142, 1.0f},  {134, 3.0f},
        {160, 1.0f},    {161, 1.0f},   {352, 3.0f},     {353, 4.0f},   {354, 4.0f},   {355, 4.0f},  {356, 5.0f},
        {344, 1.0f},    {347, 1.0f},   {348, 1.0f},     {349, 1.0f},   {350, 1.0f},   {351, 1.0f},  {298, 1.0f},
        {471, -18.0f},  {325, -6.0f},  {309, -13.5f},   {45, -24.3f},  {442, 0.0f},   {441, 1.0f},
    };
    for (const auto& row : values)
    {
        SCOPED_TRACE(NameOf(slot, row.index));
        // The tolerance grows with the value: 1e-4 for 0.45, but 1.0 for 10000, since a value that
        // went through a normalized float and back carries a relative error.
        EXPECT_NEAR(PlainOf(slot, row.index), row.plain, 1e-4f * std::max(1.0f, std::fabs(row.plain)));
    }
    const struct
    {
        uint32_t index;
        float steps;
        float start;
        float step;
    } stepped[] = {{138, 8.0f, 0.0f, 1.0f}, {342, 3.0f, 12.0f, 12.0f}, {500, 9.0f, 0.0f, 1.0f}};
    for (const auto& row : stepped)
    {
        SCOPED_TRACE(NameOf(slot, row.index));
        const dsp::ModuleParam* parameter = dsp::FindParameterDeep(slot, row.index);
        ASSERT_NE(parameter, nullptr);
        EXPECT_TRUE(parameter->IsStepped());
        EXPECT_FLOAT_EQ(parameter->GetSteps(), row.steps);
        EXPECT_FLOAT_EQ(parameter->GetLowerBound(), row.start);
        EXPECT_FLOAT_EQ(parameter->GetStep(), row.step);
    }
    // Two members use this eight-entry table without the length 8.0, while the jet flanger keeps
    // the nine-entry one. The same rate position therefore means a different length: the first
    // entry is 4.0 here and 8.0 there.
    const std::vector<float> slotLengths{4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    EXPECT_EQ(slot.GetMember<FXVariant::kPhaserType>().GetLfo().GetRateTable(), slotLengths);
    EXPECT_EQ(slot.GetMember<FXVariant::kEnsembleChorusType>().GetLFO().GetRateTable(), slotLengths);
    const std::vector<float> defaultLengths{8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    EXPECT_EQ(slot.GetMember<FXVariant::kJetFlangerType>().GetLfo().GetRateTable(), defaultLengths);
}

TEST(FXVariant, NewSlotPassesItsInput)
{
    SlotRig rig;
    rig.Init();
    const auto out = rig.Run();
    // Exact equality, not a tolerance: a slot in its default state must hand the samples on
    // unchanged, without a gain or mix calculation that rounds.
    EXPECT_EQ(out[0], rig.left);
    EXPECT_EQ(out[1], rig.right);
}

TEST(FXVariant, EveryTypeCanBeSelectedAndRendersFiniteOutput)
{
    for (uint32_t type = 0; type < FXVariant::kEffectTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        // A fresh rig for each type, so no state of one effect can reach the next. Of the 9600
        // samples the first half is time to settle, and the energy comparison below reads only the
        // second.
        SlotRig rig(9600, 0.8f);
        rig.Init();
        // One block in the default type first, so the selection is a change on a running slot and
        // not part of its start.
        rig.Run(kBlock);
        rig.SetType(type);
        rig.slot->SetParameterNormalized(FXVariant::kDryWet, 0.7f);
        const auto out = rig.Run();
        EXPECT_EQ(rig.slot->GetActiveType(), type);
        EXPECT_TRUE(AllFinite(out[0]));
        EXPECT_TRUE(AllFinite(out[1]));
        EXPECT_GT(SineAmplitude(out[0], 4800), 1e-3);
        EXPECT_LT(SineAmplitude(out[0], 4800), 10.0);
        // Every effect type changes the signal; only the bypass type passes it on.
        double difference = 0.0;
        // Both sums are energies over the two channels, so their ratio does not depend on the
        // input level: 1e-9 is 90 dB below the dry signal and 1e-3 is 30 dB below it.
        double dry = 0.0;
        for (size_t i = 4800; i < out[0].size(); ++i)
        {
            for (uint32_t c = 0; c < 2; ++c)
            {
                const double input = c == 0 ? rig.left[i] : rig.right[i];
                difference += (out[c][i] - input) * (out[c][i] - input);
                dry += input * input;
            }
        }
        // The bypass type has to stay under the lower bound even with the mix at 0.7. An effect
        // that silently passes its input on would fail the upper one.
        if (type == FXVariant::kBypassType)
            EXPECT_LT(difference, 1e-9 * dry);
        else
            EXPECT_GT(difference, 1e-3 * dry);
    }
}

TEST(FXVariant, TypesSwitchedToOneChannelGiveTheRightOutputTheLeftOne)
{
    // After stereo blocks the right output is neither silent nor a stale block.
    const struct
    {
        const char* name;
        uint32_t type;
        // Built as the member's first parameter plus its local index, so the row follows the
        // member if the layout moves.
        uint32_t stereoSwitch;  // slot index
    } rows[] = {
        {"bit crusher", FXVariant::kBitCrusherType, FXVariant::kFirstParameter[FXVariant::kBitCrusherType] + 4},
        {"multiband compressor", FXVariant::kMultibandCompressorType,
         FXVariant::kFirstParameter[FXVariant::kMultibandCompressorType] + dsp::MultibandCompressor::kStereo},
        {"octaver delay", FXVariant::kOctaverDelayType,
         FXVariant::kFirstParameter[FXVariant::kOctaverDelayType] + dsp::OctaverDelay::kStereo},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SlotRig rig(9600);
        rig.SetType(row.type);
        rig.slot->SetParameterNormalized(FXVariant::kDryWet, 1.0f);
        // Set for every row, though only the octaver delay uses it. 20 ms are 960 samples, so the
        // delayed signal arrives early in the 9600 sample run.
        rig.slot->SetParameterPlain(FXVariant::kFirstParameter[FXVariant::kOctaverDelayType] +
                                        dsp::OctaverDelay::kDelayTimeMs, 20.0f);
        rig.Init();
        const auto stereo = rig.Run();
        // Precondition: the inputs differ, so stereo outputs must differ too. If they were already
        // equal, the comparison after the switch would show nothing.
        ASSERT_NE(stereo[0], stereo[1]);
        // Normalized 0 selects one channel. The slot keeps running without a new Init, so whatever
        // the stereo blocks left behind is still there.
        rig.slot->SetParameterNormalized(row.stereoSwitch, 0.0f);
        const auto mono = rig.Run();
        EXPECT_GT(SineAmplitude(mono[1], 4800), 1e-3);
        float largest = 0.0f;
        for (size_t i = 0; i < mono[0].size(); ++i)
            largest = std::max(largest, std::fabs(mono[1][i] - mono[0][i]));
        // The loop above starts at sample 0, so the outputs must agree exactly from the first
        // block after the switch, with no transition allowed.
        EXPECT_EQ(largest, 0.0f);
    }
}

TEST(FXVariant, TypeChangeSwitchesAtOnceOrFadesOutAndIn)
{
    // Without the fade the new type renders from the next block.
    {
        SlotRig rig;
        rig.Init();
        rig.Run(kBlock);
        rig.SetType(FXVariant::kDistortionType);
        rig.Run(kBlock);
        EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kDistortionType);
    }
    // With it the bypass type fades out over 0.025 s (1200 samples, 25 blocks), then the
    // new type fades in over as long.
    SlotRig rig(4800);
    // The fade is off by default. With it on, the type change below only starts a fade-out, and
    // the old type keeps rendering until that has ended.
    rig.slot->SetParameterNormalized(FXVariant::kFadeOnModuleChange, 1.0f);
    rig.Init();
    rig.Run(kBlock);
    rig.SetType(FXVariant::kDistortionType);
    rig.slot->SetParameterNormalized(FXVariant::kDryWet, 1.0f);
    std::vector<float> faded;
    for (uint32_t block = 0; block < 25; ++block)
    {
        SCOPED_TRACE(block);
        // Checked before each block is run: the old type is still active ahead of the 25th block.
        // The check after the loop then shows that the switch happens at the end of that block,
        // not at the start of the one after.
        EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kBypassType);
        const auto out = rig.Run(kBlock);
        faded.insert(faded.end(), out[0].begin(), out[0].end());
    }
    EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kDistortionType);
    for (size_t i = 0; i < faded.size(); ++i)
    {
        // The gain has already moved one step when the first sample is scaled: i = 0 gives
        // 1199/1200, i = 599 gives 0.5 and i = 1199 gives 0, so the last faded sample is silent
        // before the type is swapped.
        const float gain = 1.0f - static_cast<float>(i + 1) / 1200.0f;
        ASSERT_NEAR(faded[i], gain * rig.left[i % kBlock], 1e-4f) << i;
    }
    // The fade-in is armed at the moment of the switch, before any block of the new type has run.
    // The 1200 samples that follow take the gain from 0 to 1.
    EXPECT_EQ(rig.slot->GetChangeFadeGain().GetTarget(), 1.0f);
    rig.Run(1200);
    EXPECT_FALSE(rig.slot->GetChangeFadeGain().IsGliding());
    EXPECT_FLOAT_EQ(rig.slot->GetChangeFadeGain().GetCurrent(), 1.0f);
}

TEST(FXVariant, BypassCrossfadesToTheDrySignal)
{
    SlotRig rig(9600);
    rig.SetType(FXVariant::kDistortionType);
    rig.slot->SetParameterNormalized(FXVariant::kDryWet, 1.0f);
    rig.Init();
    const auto wet = rig.Run(2400);
    // Precondition: the distortion audibly changes the signal at the last sample, so the later
    // match with the dry input can only come from the bypass.
    ASSERT_GT(std::fabs(wet[0][2399] - rig.left[2399]), 1e-3f);
    rig.slot->SetParameterNormalized(FXVariant::kBypass, 1.0f);
    rig.Run(kBlock);
    // The crossfade takes 0.05 s, 2400 samples. One block is far from enough, and the 2400 samples
    // run next carry it past its end.
    EXPECT_FALSE(rig.slot->IsFullyBypassed());
    rig.Run(2400);
    EXPECT_TRUE(rig.slot->IsFullyBypassed());
    // Once fully bypassed the output equals the input exactly, so no trace of the wet path or of a
    // mix gain may remain.
    const auto dry = rig.Run(2400);
    for (size_t i = 0; i < 2400; ++i)
        ASSERT_EQ(dry[0][i], rig.left[i]) << i;
}

TEST(FXVariant, SendRoutingScalesTheInputAndForcesFullyWet)
{
    std::vector<std::vector<float>> outputs;
    // Normalized 1 is 0 dB, a gain of 1. Normalized 0 is -70 dB, a gain of 10^(-70/20) =
    // 0.000316228. The order matters, as outputs[0] is the full-level render that the other is
    // compared with.
    for (float levelNormalized : {1.0f, 0.0f})
    {
        SCOPED_TRACE(levelNormalized);
        SlotRig rig(4800);
        rig.SetType(FXVariant::kReverbType);
        rig.slot->SetParameterNormalized(FXVariant::kRoutingMode, 1.0f);
        // A mix of 0.3 that send routing has to override: the reverb's wet parameter, index 16,
        // and the internal mix must both read 1.
        rig.slot->SetParameterNormalized(FXVariant::kDryWet, 0.3f);
        rig.slot->SetParameterNormalized(FXVariant::kSendLevel, levelNormalized);
        rig.Init();
        outputs.push_back(rig.Run()[0]);
        EXPECT_TRUE(rig.slot->GetSendMode());
        EXPECT_TRUE(rig.slot->IsInSendMode());
        EXPECT_FLOAT_EQ(rig.slot->GetParameterNormalized(16), 1.0f);
        EXPECT_FLOAT_EQ(PlainOf(*rig.slot, FXVariant::kDryWetInternal), 1.0f);
        EXPECT_NEAR(rig.slot->SendGain(rig.rig.Context()), levelNormalized > 0.5f ? 1.0f : 0.000316228f, 1e-8f);
    }
    // -70 dB against 0 dB: the reverb is linear in its input.
    ASSERT_GT(SineAmplitude(outputs[0], 2400), 1e-3);
    // Both renders start from a fresh slot with the same input, so they can be compared sample by
    // sample. The constant part of the tolerance covers samples near zero, the other part scales
    // with the louder render.
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_NEAR(outputs[1][i], 0.000316228f * outputs[0][i], 1e-6f * (1.0f + std::fabs(outputs[0][i]))) << i;
}

// The chorus cannot be used as a send, so the routing parameter is stored but has no effect on it.
// The mix reaches index 93 through the links of the internal mix parameter.
TEST(FXVariant, InsertTypesIgnoreSendRoutingAndTakeTheMix)
{
    SlotRig rig;
    rig.SetType(FXVariant::kChorusType);
    rig.slot->SetParameterNormalized(FXVariant::kRoutingMode, 1.0f);
    rig.slot->SetParameterNormalized(FXVariant::kDryWet, 0.7f);
    rig.Init();
    rig.Run(kBlock);
    EXPECT_FALSE(rig.slot->GetSendMode());
    EXPECT_FALSE(rig.slot->IsInSendMode());
    EXPECT_FLOAT_EQ(rig.slot->GetParameterNormalized(93), 0.7f);
    // The send level still has its default of -70 dB, so a gain of 1 shows that it is not applied
    // to an insert type.
    EXPECT_FLOAT_EQ(rig.slot->SendGain(rig.rig.Context()), 1.0f);
}

TEST(FXVariant, BypassEndsSendModeOnceTheCrossfadeIsDone)
{
    SlotRig rig(9600);
    rig.SetType(FXVariant::kDelayType);
    rig.slot->SetParameterNormalized(FXVariant::kRoutingMode, 1.0f);
    rig.Init();
    rig.Run(kBlock);
    ASSERT_TRUE(rig.slot->IsInSendMode());
    rig.slot->SetParameterNormalized(FXVariant::kBypass, 1.0f);
    rig.Run(kBlock);
    // One block into the crossfade the wet path is still heard, so it must keep its send gain.
    // Dropping send mode here would make the level jump from -70 dB to 0 dB during the fade.
    EXPECT_TRUE(rig.slot->IsInSendMode());
    rig.Run(2400);
    EXPECT_FALSE(rig.slot->IsInSendMode());
    EXPECT_FLOAT_EQ(rig.slot->SendGain(rig.rig.Context()), 1.0f);

    // Leaving send routing glides the input gain back to 1, then the plain path returns.
    rig.slot->SetParameterNormalized(FXVariant::kBypass, 0.0f);
    rig.slot->SetParameterNormalized(FXVariant::kRoutingMode, 0.0f);
    rig.Run(kBlock);
    // The mode flag drops within one block, while the gain still has to glide up from the send
    // level. The smoother therefore outlives the flag, and 4800 samples give it time to finish.
    EXPECT_FALSE(rig.slot->GetSendMode());
    rig.Run(4800);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.slot->GetSendGainSmoother().GetCurrent()), 1.0f);
    EXPECT_FALSE(rig.slot->GetSendGainSmoother().IsGliding());
}

TEST(FXVariant, SyncSelectorsSetSyncSwitchAndRateType)
{
    // Each row holds the selector in the slot's own block and the two member parameters it drives.
    const struct
    {
        uint32_t selector;
        uint32_t sync;
        uint32_t rateType;
    } selectors[] = {{521, 373, 377}, {522, 89, 90},   {523, 137, 114}, {524, 27, 28},
                     {525, 165, 169}, {526, 501, 477}, {527, 155, 156}};
    // One selector value encodes two settings: the lowest step turns sync off, and the three above
    // turn it on with rate type 0, 1 or 2.
    const struct
    {
        float normalized;
        float sync;
        float rateType;
    } values[] = {{0.0f, 0.0f, 0.0f}, {0.34f, 1.0f, 0.0f}, {0.67f, 1.0f, 1.0f}, {1.0f, 1.0f, 2.0f}};
    for (const auto& selector : selectors)
        for (const auto& value : values)
        {
            SCOPED_TRACE(::testing::Message() << selector.selector << " at " << value.normalized);
            FXVariant slot("FX1");
            // Moves the selector to its top first. Without this the 0 case could pass on defaults
            // alone, as nothing would have to be written.
            slot.SetParameterNormalized(selector.selector, 1.0f);
            slot.SetParameterNormalized(selector.selector, value.normalized);
            // Read with no Init or Run in between: the selector writes its targets within
            // SetParameterNormalized itself.
            EXPECT_FLOAT_EQ(PlainOf(slot, selector.sync), value.sync);
            EXPECT_FLOAT_EQ(PlainOf(slot, selector.rateType), value.rateType);
            // The selector gives back the value it was set to, 0.34, and not the nearest step at
            // one third.
            EXPECT_FLOAT_EQ(slot.GetParameterNormalized(selector.selector), value.normalized);
        }

    // The trance gate selector is stored and changes nothing else.
    FXVariant slot("FX1");
    // A snapshot of all 532 normalized values, so that a write to any other parameter, in the slot
    // or in a member, is caught.
    std::vector<float> before;
    for (uint32_t i = 0; i < slot.GetParameterCount(); ++i)
        before.push_back(slot.GetParameterNormalized(i));
    slot.SetParameterNormalized(FXVariant::kTranceGateRateType, 1.0f);
    EXPECT_FLOAT_EQ(slot.GetParameterNormalized(FXVariant::kTranceGateRateType), 1.0f);
    for (uint32_t i = 0; i < slot.GetParameterCount(); ++i)
    {
        if (i == FXVariant::kTranceGateRateType)
            continue;
        ASSERT_EQ(slot.GetParameterNormalized(i), before[i]) << i;
    }
}

TEST(FXVariant, BypassClearsTheCompressorGainReduction)
{
    SlotRig rig(9600, 0.9f);
    rig.SetType(FXVariant::kCompressorType);
    rig.slot->SetParameterNormalized(204, 1.0f);  // ratio 100
    rig.Init();
    rig.Run(4800);
    // Precondition: the 0.9 sine at ratio 100 has to produce gain reduction, or the final zero
    // would prove nothing.
    ASSERT_GT(PlainOf(*rig.slot, 209), 0.0f);
    rig.slot->SetParameterNormalized(FXVariant::kBypass, 1.0f);
    int blocks = 0;
    // The cap of 100 blocks ends the loop if the bypass never completes, and the bounds below then
    // report it.
    while (!rig.slot->IsFullyBypassed() && blocks < 100)
    {
        rig.Run(kBlock);
        ++blocks;
    }
    // 0.05 s are 2400 samples, 50 blocks. One more is accepted, as the end of the glide may only
    // be noticed in the following block.
    EXPECT_GE(blocks, 50) << "0.05 s crossfade";
    EXPECT_LE(blocks, 51);
    EXPECT_GT(PlainOf(*rig.slot, 209), 0.0f) << "cleared when the next block sees the bypass";
    rig.Run(kBlock);
    EXPECT_FLOAT_EQ(PlainOf(*rig.slot, 209), 0.0f);
}

TEST(FXVariant, ConnectedInput107ModulatesTheSendLevel)
{
    SlotRig rig;
    rig.SetType(FXVariant::kReverbType);
    rig.slot->SetParameterNormalized(FXVariant::kRoutingMode, 1.0f);
    rig.Init();
    // Running a block puts the slot in send mode. Outside it SendGain gives 1 whatever the level,
    // which would hide the modulation.
    rig.Run(kBlock);

    // A modulation buffer is a header followed by the samples, and the input pointer addresses the
    // first sample. The marker that declares an input connected is the float just before it.
    std::array<float, dsp::kModulationHeaderFloats + kBlock> modulation{};
    // A modulation of 1 at the first sample lifts the level from normalized 0 to 1, from -70 dB to
    // 0 dB. The rest of the block stays 0.
    modulation[dsp::kModulationHeaderFloats] = 1.0f;
    std::vector<float*> inputs(FXVariant::kInputCount, nullptr);
    inputs[FXVariant::kSendLevelInput] = modulation.data() + dsp::kModulationHeaderFloats;
    dsp::ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = FXVariant::kInputCount;
    // A non-null pointer alone does not count as a connection: with the marker still zero the
    // parameter's own level applies.
    EXPECT_NEAR(rig.slot->SendGain(context), 0.000316228f, 1e-8f) << "not connected";
    modulation[dsp::kModulationHeaderFloats - 1] = dsp::kConnectedMarker;
    EXPECT_FLOAT_EQ(rig.slot->SendGain(context), 1.0f);
    // The pointer and marker are still in place, but the shorter count no longer covers index 107,
    // so the entry must not be read.
    context.inputCount = FXVariant::kMemberInputCount;
    EXPECT_NEAR(rig.slot->SendGain(context), 0.000316228f, 1e-8f) << "input 107 not listed";
}

TEST(FXVariant, ShortInputListsReadAsAbsentInputs)
{
    // Covers both the insert path and the send path, as the send path also looks up input 107, far
    // beyond a list of two.
    for (uint32_t routing : {0u, 1u})
    {
        SCOPED_TRACE(routing);
        FXVariant slot("FX1");
        slot.SetParameterPlain(FXVariant::kModuleType, FXVariant::kDelayType);
        slot.SetParameterPlain(FXVariant::kRoutingMode, static_cast<float>(routing));
        slot.Init(kRate, kBlock);
        std::vector<float> left(kBlock, 0.25f), right(kBlock, -0.25f), out0(kBlock), out1(kBlock);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        dsp::ProcessContext context;
        context.inputs = inputs;
        // GetRequiredInputCount reports 107, yet a list with just the audio pair has to work.
        // Reading any modulation input without checking the count would run past this two-element
        // array.
        context.inputCount = 2;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kBlock;
        for (int block = 0; block < 4; ++block)
            EXPECT_TRUE(dsp::RunModule(slot, context));
        EXPECT_TRUE(AllFinite(out0));
        EXPECT_TRUE(AllFinite(out1));
    }
}

}  // namespace
}  // namespace Vellmar::Processor

namespace Vellmar::Processor {
namespace {

TEST(FXVariant, EveryTypeRecoversFromOneNonFiniteInputSample)
{
    for (const float spoiler : {NAN, INFINITY})
    {
        for (uint32_t type = 1; type < FXVariant::kEffectTypeCount; ++type)
        {
            SCOPED_TRACE(::testing::Message() << "type " << type << ", sample " << spoiler);
            SlotRig rig(9600, 0.5f);
            // Sample 2400 is the first one of block 50, so the effect has run for a while and has
            // a whole block in which to recover.
            rig.left[2400] = spoiler;
            rig.rig.SetSignal(0, rig.left);
            rig.Init();
            rig.SetType(type);
            rig.slot->SetParameterNormalized(FXVariant::kDryWet, 0.7f);
            const auto out = rig.Run();
            // The member that turned non-finite started again from rest within the block.
            const std::vector<float> after(out[0].begin() + 2400 + kBlock, out[0].end());
            // The right channel is checked as well, although only the left one carries the bad
            // sample, because an effect may mix the channels or share state between them. The
            // block with the sample itself, 2400 to 2447, is left out of both checks.
            const std::vector<float> afterRight(out[1].begin() + 2400 + kBlock, out[1].end());
            EXPECT_TRUE(AllFinite(after));
            EXPECT_TRUE(AllFinite(afterRight));
            // And it sounds again: the reset cleared every state the sample spoiled.
            EXPECT_GT(SineAmplitude(out[0], 7200), 1e-3);
            // A single bad sample may cost two resets at most. A higher count would mean that the
            // value survived a reset and came back.
            EXPECT_LE(rig.slot->GetNonFiniteResetCount(), 2u);
        }
    }
}

TEST(FXVariant, ASecondTypeChangeDuringTheFadeOutEndsOnTheLatestType)
{
    // The fade-out keeps its course; when it ends the type wanted last comes in, and the
    // type asked for in between never renders.
    SlotRig rig(4800);
    rig.slot->SetParameterNormalized(FXVariant::kFadeOnModuleChange, 1.0f);
    rig.Init();
    rig.Run(kBlock);
    rig.SetType(FXVariant::kDistortionType);
    rig.slot->SetParameterNormalized(FXVariant::kDryWet, 1.0f);
    std::vector<float> faded;
    for (uint32_t block = 0; block < 25; ++block)
    {
        SCOPED_TRACE(block);
        // Block 10 starts after 480 samples, where the fade-out gain has fallen to 0.6.
        if (block == 10)
            rig.SetType(FXVariant::kReverbType);
        EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kBypassType);
        const auto out = rig.Run(kBlock);
        faded.insert(faded.end(), out[0].begin(), out[0].end());
    }
    EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kReverbType);
    for (size_t i = 0; i < faded.size(); ++i)
    {
        // The same ramp as with a single type change: the second request must neither restart the
        // fade nor bend it.
        const float gain = 1.0f - static_cast<float>(i + 1) / 1200.0f;
        ASSERT_NEAR(faded[i], gain * rig.left[i % kBlock], 1e-4f) << i;
    }
    // 2400 samples are twice the fade-in, so its gain must have reached 1.
    const auto after = rig.Run(2400);
    EXPECT_EQ(rig.slot->GetActiveType(), FXVariant::kReverbType);
    EXPECT_TRUE(AllFinite(after[0]));
    EXPECT_FLOAT_EQ(rig.slot->GetChangeFadeGain().GetCurrent(), 1.0f);
}

TEST(FXVariant, ClearResetsTheInactiveMembersToo)
{
    // A reverb tail left in a member that is no longer active is gone after Clear.
    SlotRig rig(4800, 0.5f);
    rig.Init();
    rig.SetType(FXVariant::kReverbType);
    rig.slot->SetParameterNormalized(FXVariant::kDryWet, 1.0f);
    rig.Run();
    rig.SetType(FXVariant::kBypassType);
    // One block is enough to make the reverb inactive, as the fade is off by default. Its tail now
    // sits in a member that no longer renders, which is the state Clear has to reach.
    rig.Run(kBlock);
    rig.slot->Clear();
    rig.rig.SetSignal(0, std::vector<float>(4800, 0.0f));
    rig.rig.SetSignal(1, std::vector<float>(4800, 0.0f));
    rig.SetType(FXVariant::kReverbType);
    // With silence on both inputs, only state kept from the earlier run could produce a non-zero
    // sample, hence the exact comparison with 0.
    const auto out = rig.Run(480);
    float peak = 0.0f;
    for (const float x : out[0])
        peak = std::max(peak, std::fabs(x));
    EXPECT_EQ(peak, 0.0f);
}

}  // namespace
}  // namespace Vellmar::Processor

namespace Vellmar::Processor {
namespace {

// Every type, with its parameters at either end and every modulation input connected to a
// non-finite or huge value, under a host tempo and position of that value: each block
// stays finite. Under the undefined-behaviour sanitizer this also shows that no such value
// reaches a float-to-integer conversion beyond the integer's range.
TEST(FXVariant, EveryTypeTakesNonFiniteAndHugeModulationTempoAndPosition)
{
    const float spoilers[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f};
    for (uint32_t type = 1; type < FXVariant::kEffectTypeCount; ++type)
    {
        for (const float end : {0.0f, 1.0f})
        {
            // Four blocks per run keep the many combinations of type, parameter end and value
            // short.
            SlotRig rig(4 * kBlock, 0.5f);
            rig.Init();
            rig.SetType(type);
            rig.slot->SetParameterNormalized(FXVariant::kFadeOnModuleChange, 0.0f);
            for (uint32_t index = FXVariant::kFirstParameter[type]; index < FXVariant::kFirstParameter[type + 1]; ++index)
                rig.slot->SetParameterNormalized(index, end);
            // Starts at 520, the mix. The skipped indices 515 to 519 include the type selector and
            // the fade switch, which must keep the values set above.
            for (uint32_t index = FXVariant::kFirstParameter[FXVariant::kEffectTypeCount] + 5;
                 index < rig.slot->GetParameterCount(); ++index)
                rig.slot->SetParameterNormalized(index, end);
            rig.SetType(type);
            // The same slot goes through all five values without Clear, so state spoiled by one
            // value would also show in the runs after it.
            for (const float spoiler : spoilers)
            {
                SCOPED_TRACE(::testing::Message() << "type " << type << ", parameters at " << end << ", value "
                                                  << spoiler);
                // Inputs 0 and 1 carry the audio, so modulation starts at 2 and reaches up to the
                // send level at 107.
                for (uint32_t input = 2; input < FXVariant::kInputCount; ++input)
                    rig.rig.Connect(input, spoiler);
                rig.rig.Context().tempo = spoiler;
                rig.rig.Context().songPosition = spoiler;
                rig.rig.Context().playing = true;
                const auto out = rig.Run();
                EXPECT_TRUE(AllFinite(out[0]));
                EXPECT_TRUE(AllFinite(out[1]));
            }
        }
    }
}

}  // namespace
}  // namespace Vellmar::Processor
