/*
 * Checks that the flat parameter numbering of a freshly built synthesizer matches the modules
 * behind it. Values go in through the flat index calls and are read back either the same way or
 * from the child module that holds them, so a shifted offset shows up as a mismatch between the
 * two. Other tests pin the state that construction alone must leave behind: fixed dispersion
 * tables, step counts, rate tables and start values. No test calls Init or processes audio, so
 * what is checked here must hold as soon as the constructor returns.
 */
#include "product/engine/KestrolynProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace Vellmar::Processor {
namespace {

using ADSR = dsp::KestrolynADSR;

// GoogleTest builds a new fixture for each test, so a parameter written in one test can't leak
// into the next, and tests may rely on start values.
class KestrolynLayoutTest : public ::testing::Test
{
protected:
    // On the heap because the processor is too large to be put safely on a test's stack.
    KestrolynLayoutTest() : synth(std::make_unique<KestrolynProcessor>()) {}

    // Returns a copy, since the view points into the local array, which is gone after the return.
    // An index past the end gives an empty string.
    std::string NameOf(uint32_t index)
    {
        char text[256];
        dsp::ParameterNameBuffer buffer(text, sizeof text);
        synth->GetParameterName(index, buffer);
        return std::string(buffer.View());
    }

    std::unique_ptr<KestrolynProcessor> synth;
};

// Samples names mostly at the edges of modules, where a parameter added or removed earlier would
// show first. Inserting one parameter into a child moves all later indices up by one, which would
// break the numbers hosts and presets may hold.
TEST_F(KestrolynLayoutTest, NamesSitAtTheirFlatIndices)
{
    EXPECT_EQ(synth->GetParameterCount(), 2605u);
    const struct
    {
        uint32_t index;
        const char* name;
    } rows[] = {
        {0, "FilterEnvs_GateIn"},
        {1, "FilterEnvs_Attack"},
        {18, "FilterEnvs_DispersionSeed1"},
        {20, "FilterEnvs_DispersionSeed3"},
        {21, "AmpEnvs_GateIn"},
        {38, "AmpEnvs_ConfDispRelease"},
        {39, "AmpEnvs_DispersionSeed1"},
        {42, "KestrolynVCO_Freq"},
        {54, "KestrolynVCO_GenerateOutput"},
        {76, "KestrolynVCO_DispersionSeed1"},
        {87, "KestrolynVCO_DispersionSeed12"},
        {88, "KestrolynVCF_Cutoff"},
        {116, "Arp_Mode"},
        {132, "Arp_Hold"},
        {153, "Arp_Pattern"},
        {154, "Glider_On"},
        {155, "Glider_Time"},
        {158, "Glider_Continuous_Tuning"},
        {159, "Glider_StartFromLastTarget"},
        {160, "KestrolynVibrato_Mode"},
        {175, "Mode"},
        {185, "GateIn"},
        {190, "Modulations_Dst1_Src1_Amount"},
        {191, "Modulations_Dst1_Src2_Amount"},
        {269, "Modulations_Dst40_Src2_Amount"},
        {2483, "VST3_PitchBend"},
        {2485, "VST3_CtrlSustainOnOff"},
        {2488, "Panic"},
        {2489, "PresetLoading"},
        {2491, "Synth_Master_Volume"},
        {2500, "MPE_PitchBend_0"},
        {2547, "MPE_Brightness_15"},
        {2548, "PlayMode"},
        {2560, "VintageAmount"},
        {2561, "FineTune"},
        {2597, "DispersionLed1"},
        {2604, "DispersionLed8"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NameOf(row.index), row.name);
    }
    // 2605 is one past the last index (2483 + 122 own parameters), so there is no name to write.
    EXPECT_EQ(NameOf(2605), "");
}

// The offset of a child is the sum of the parameter counts before it: the amp envelopes start at
// 21 because the filter envelopes take 0 to 20. The entry after the last child, kEffectBus + 1,
// gives the start of the own parameters.
TEST_F(KestrolynLayoutTest, ChildrenOccupyTheirRanges)
{
    const struct
    {
        size_t child;
        uint32_t first;
    } rows[] = {
        {KestrolynProcessor::kFilterEnvelopes, 0}, {KestrolynProcessor::kAmpEnvelopes, 21},
        {KestrolynProcessor::kCore, 42},           {KestrolynProcessor::kArpeggiator, 116},
        {KestrolynProcessor::kGlide, 154},         {KestrolynProcessor::kVibrato, 160},
        {KestrolynProcessor::kLfos, 175},          {KestrolynProcessor::kModulations, 190},
        {KestrolynProcessor::kEffectBus, 350},     {KestrolynProcessor::kEffectBus + 1, 2483},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(synth->GetChildParameterOffset(row.child), row.first);
    }
    EXPECT_EQ(synth->GetOwnParameterCount(), 122u);
}

// Every flat index reaches the module that owns it: a distinct value per index
// is read back from the module itself right after it was set.
TEST_F(KestrolynLayoutTest, EveryIndexReachesItsModule)
{
    KestrolynProcessor& s = *synth;
    using Reader = std::function<float(uint32_t local)>;
    // The ranges are inclusive and join without gaps from 0 to 2604. Cloned modules are read
    // through one arbitrary clone, which shows that a flat write reaches the copies and not just
    // clone 0. Locals from kParameterCount up belong to the cloner itself, such as the seeds at 18
    // to 20 of an envelope range. The switches begin 80 into the modulation module, hence l + 80.
    const struct
    {
        uint32_t first;
        uint32_t last;
        Reader read;
        bool isSwitch;
    } ranges[] = {
        {0, 20,
         [&](uint32_t l) {
             return l < ADSR::kParameterCount ? s.GetFilterEnvelopes().GetClone(7).GetParameterNormalized(l)
                                              : s.GetFilterEnvelopes().GetParameterNormalized(l);
         },
         false},
        {21, 41,
         [&](uint32_t l) {
             return l < ADSR::kParameterCount ? s.GetAmpEnvelopes().GetClone(2).GetParameterNormalized(l)
                                              : s.GetAmpEnvelopes().GetParameterNormalized(l);
         },
         false},
        {42, 87,
         [&](uint32_t l) {
             return l < KestrolynVCO::kParameterCount ? s.GetOscillators().GetClone(5).GetParameterNormalized(l)
                                                      : s.GetOscillators().GetParameterNormalized(l);
         },
         false},
        {88, 115, [&](uint32_t l) { return s.GetFilters().GetClone(1).GetParameterNormalized(l); }, false},
        {116, 153, [&](uint32_t l) { return s.GetArpeggiator().GetParameterNormalized(l); }, false},
        {154, 159, [&](uint32_t l) { return s.GetGlider().GetParameterNormalized(l); }, false},
        {160, 174, [&](uint32_t l) { return s.GetVibrato().GetParameterNormalized(l); }, false},
        {175, 189, [&](uint32_t l) { return s.GetLfos().GetClone(3).GetParameterNormalized(l); }, false},
        {190, 269, [&](uint32_t l) { return s.GetModulations().GetParameterNormalized(l); }, false},
        {270, 349, [&](uint32_t l) { return s.GetModulations().GetParameterNormalized(l + 80); }, true},
        {350, 2482, [&](uint32_t l) { return s.GetEffectBus().GetParameterNormalized(l); }, false},
        {2483, 2604, [&](uint32_t l) { return s.GetOwnParameter(l).GetNormalized(); }, false},
    };
    for (const auto& range : ranges)
    {
        for (uint32_t index = range.first; index <= range.last; ++index)
        {
            SCOPED_TRACE(index);
            // Stays within 0.25 to 0.75, away from both ends. As 37 and 1000 share no factor,
            // values repeat only after 1000 indices, so a write landing on a neighbour is noticed.
            // Index 275: 275 * 37 = 10175, remainder 175, value 0.3375. Reading back at once
            // matters, because a later write to 2560 also changes 13, 34, 60 and 96.
            const float value = 0.25f + 0.5f * static_cast<float>((index * 37) % 1000) / 1000.0f;
            ASSERT_TRUE(s.SetParameterNormalized(index, value));
            // Only the modulation switches snap to 0 or 1; index 275 with 0.3375 reads 0. Other
            // stepped parameters, such as the arpeggiator's spread, return the normalized value as
            // it was set.
            const float expected = range.isSwitch ? (value > 0.5f ? 1.0f : 0.0f) : value;
            EXPECT_NEAR(range.read(index - range.first), expected, 1e-6f);
            EXPECT_NEAR(s.GetParameterNormalized(index), expected, 1e-6f);
        }
    }
}

// A write past the end still reports true but changes nothing, while a plain read reports false
// and leaves the caller's variable alone. The normalized read has no way to report failure and
// returns 0.
TEST_F(KestrolynLayoutTest, IndicesBeyondTheSynthAreIgnored)
{
    const float before = synth->GetParameterNormalized(2604);
    EXPECT_TRUE(synth->SetParameterNormalized(2605, 0.7f));
    EXPECT_TRUE(synth->SetParameterPlain(2700, 0.7f));
    EXPECT_EQ(synth->GetParameterNormalized(2605), 0.0f);
    EXPECT_EQ(synth->GetParameterNormalized(2604), before);
    float value = 12.5f;
    EXPECT_FALSE(synth->GetParameterPlain(2605, value));
    EXPECT_EQ(value, 12.5f);
}

TEST_F(KestrolynLayoutTest, ModulationSwitchReadsExactlyOne)
{
    // Index 275 is the switch of slot 5; switches start on.
    ASSERT_TRUE(synth->SetParameterNormalized(275, 0.2f));
    EXPECT_EQ(synth->GetParameterNormalized(275), 0.0f);
    EXPECT_FALSE(synth->GetModulations().IsActivated(5));
    ASSERT_TRUE(synth->SetParameterNormalized(275, 0.6f));
    EXPECT_EQ(synth->GetParameterNormalized(275), 1.0f);
    EXPECT_TRUE(synth->GetModulations().IsActivated(5));
}

// Setting an own parameter copies its normalized value, exactly, to the linked flat indices. Links
// to the two envelope cloners hit the same local parameter: 13 in the first is 21 + 13 = 34 in the
// second.
TEST_F(KestrolynLayoutTest, OwnParametersFanOutToTheirLinks)
{
    const struct
    {
        uint32_t own;
        float value;
        std::vector<uint32_t> linked;
    } rows[] = {
        {2560, 0.35f, {13, 34, 60, 96}},  // "VintageAmount"
        {2569, 0.45f, {63, 99}},          // "DispGainStagingAmount"
        {2570, 0.55f, {14, 35}},          // "DispEnvelopesAmount"
        {2485, 1.0f, {132}},              // "VST3_CtrlSustainOnOff" -> "Arp_Hold"
        {2497, 1.0f, {158}},              // "MTS_Retuning_Mode" -> "Glider_Continuous_Tuning"
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.own);
        ASSERT_TRUE(synth->SetParameterNormalized(row.own, row.value));
        for (uint32_t index : row.linked)
            EXPECT_EQ(synth->GetParameterNormalized(index), row.value) << index;
    }
    // The same values again, read from the modules and from clones other than the first, so the
    // links are shown to pass through the cloners too.
    EXPECT_EQ(synth->GetArpeggiator().GetParameterNormalized(SynthArpeggiator::kHold), 1.0f);
    EXPECT_EQ(synth->GetAmpEnvelopes().GetClone(4).GetParameterNormalized(ADSR::kDispEnvAmount), 0.55f);
    EXPECT_EQ(synth->GetOscillators().GetClone(6).GetParameterNormalized(KestrolynVCO::kDispVintageAmount), 0.35f);
}

TEST_F(KestrolynLayoutTest, OwnParametersOtherThanTheLinkedOnesDriveNothing)
{
    // "PlayMode" has no link: the arpeggiator's first parameter keeps its value.
    const float before = synth->GetParameterNormalized(116);
    ASSERT_TRUE(synth->SetParameterNormalized(2548, 1.0f));
    EXPECT_EQ(synth->GetParameterNormalized(116), before);
    // Links are looked up by own index, not flat index: 2548 - 2483 = 65.
    EXPECT_TRUE(synth->GetLinkedParameters(2548 - 2483).empty());
}

// The values are compared exactly, voice by voice, so swapping two voices or the amp and filter
// tables fails.
TEST_F(KestrolynLayoutTest, EnvelopeDispersionTablesArePerVoiceAndFixed)
{
    const struct
    {
        bool amp;
        uint32_t parameter;
        float values[8];
    } tables[] = {
        {true, ADSR::kConfDispAttack, {-0.37f, -0.32f, -0.36f, -0.14f, 0.09f, 0.20f, 0.16f, 0.05f}},
        {true, ADSR::kConfDispDecay, {0.08f, 0.27f, 0.47f, 0.26f, -0.10f, -0.39f, -0.23f, -0.06f}},
        {true, ADSR::kConfDispRelease, {0.05f, 0.19f, -0.35f, -0.29f, 0.20f, 0.16f, -0.24f, 0.07f}},
        {false, ADSR::kConfDispAttack, {0.07f, 0.31f, 0.40f, 0.16f, -0.18f, -0.39f, -0.32f, -0.06f}},
        {false, ADSR::kConfDispDecay, {-0.24f, -0.44f, -0.15f, -0.09f, 0.17f, 0.35f, 0.13f, 0.08f}},
        {false, ADSR::kConfDispRelease, {-0.25f, -0.12f, -0.05f, 0.22f, 0.14f, -0.16f, 0.03f, -0.20f}},
    };
    // Shared by both passes: once on the state left by construction, once after the seeds have
    // changed.
    auto check = [&] {
        for (const auto& table : tables)
        {
            EnvelopeCloner& cloner = table.amp ? synth->GetAmpEnvelopes() : synth->GetFilterEnvelopes();
            for (uint32_t v = 0; v < 8; ++v)
            {
                SCOPED_TRACE(testing::Message() << (table.amp ? "amp" : "filter") << " " << table.parameter << " voice " << v);
                EXPECT_EQ(cloner.GetClone(v).GetParameter(table.parameter).GetPlain(), table.values[v]);
            }
        }
    };
    check();
    // A seed change re-sends the same table, also after the values were overwritten.
    synth->GetAmpEnvelopes().GetClone(0).SetParameterPlain(ADSR::kConfDispAttack, 0.0f);
    // The write to the amp seed has to bring voice 0's attack back from 0 to -0.37. The seed's own
    // value has no influence on the table.
    ASSERT_TRUE(synth->SetParameterNormalized(39, 0.73f));  // "AmpEnvs_DispersionSeed1"
    ASSERT_TRUE(synth->SetParameterNormalized(18, 0.41f));  // "FilterEnvs_DispersionSeed1"
    check();
}

// The two envelope sets use the same module and differ here in residual charge: on for the filter,
// off for the amp.
TEST_F(KestrolynLayoutTest, ModuleSettingsOfTheGraph)
{
    for (uint32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(synth->GetFilterEnvelopes().GetClone(v).GetParameter(ADSR::kHasResidualCharge).GetPlain(), 1.0f);
        EXPECT_EQ(synth->GetAmpEnvelopes().GetClone(v).GetParameter(ADSR::kHasResidualCharge).GetPlain(), 0.0f);
        const dsp::ModuleParam& lfoRate = synth->GetLfos().GetClone(v).GetParameter(dsp::IGenerator::kRateSynced);
        EXPECT_TRUE(lfoRate.IsStepped());
        EXPECT_EQ(lfoRate.GetSteps(), 30.0f);
        EXPECT_EQ(synth->GetLfos().GetClone(v).GetRateTable().front(), 12.0f);
        EXPECT_EQ(synth->GetLfos().GetClone(v).GetRateTable().back(), 1.0f / 96.0f);
    }

    SynthArpeggiator& arp = synth->GetArpeggiator();
    const dsp::ModuleParam& spread = arp.GetParameter(SynthArpeggiator::kSpread);
    EXPECT_TRUE(spread.IsStepped());
    EXPECT_EQ(spread.GetSteps(), 4.0f);
    EXPECT_EQ(spread.NormalizedToPlain(0.0f), 1.0f);
    EXPECT_EQ(spread.NormalizedToPlain(1.0f), 4.0f);
    EXPECT_EQ(arp.GetParameter(SynthArpeggiator::kRateSynced).GetSteps(), 8.0f);
    EXPECT_EQ(arp.GetRateTable().front(), 2.0f);
    EXPECT_EQ(arp.GetRateTable().back(), 1.0f / 64.0f);
    EXPECT_EQ(arp.GetParameter(SynthArpeggiator::kRateSyncedType).GetSteps(), 5.0f);
    EXPECT_EQ(arp.GetParameter(SynthArpeggiator::kPattern).GetSteps(), 4.0f);
    EXPECT_EQ(arp.GetParameter(SynthArpeggiator::kGate).GetPlain(), 0.5f);
    const dsp::ModuleParam& arpRate = arp.GetParameter(SynthArpeggiator::kRateUnSynced);
    EXPECT_EQ(arpRate.GetKind(), 4);
    EXPECT_NEAR(arpRate.NormalizedToPlain(0.0f), 0.1f, 1e-6f);
    // Looser than at the lower end because neighbouring floats near 50 lie about 4e-6 apart; 1e-6
    // would demand an exact match.
    EXPECT_NEAR(arpRate.NormalizedToPlain(1.0f), 50.0f, 1e-4f);

    SynthGlider& glider = synth->GetGlider();
    EXPECT_EQ(glider.GetParameter(SynthGlider::kOn).GetPlain(), 1.0f);
    EXPECT_EQ(glider.GetParameter(SynthGlider::kSpeed).GetPlain(), 1.0f);
    const dsp::ModuleParam& time = glider.GetParameter(SynthGlider::kTime);
    EXPECT_EQ(time.GetKind(), 4);
    EXPECT_NEAR(time.NormalizedToPlain(1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(time.NormalizedToPlain(0.0f), 0.0f, 1e-6f);
}

// Start values hold before any host or preset writes, and no own parameter may be flagged as
// changed by construction itself.
TEST_F(KestrolynLayoutTest, OwnParametersStartAsDeclared)
{
    EXPECT_EQ(synth->GetParameterNormalized(2491), 1.0f);  // "Synth_Master_Volume" 0 dB of -60..0
    // Starts at a value other than the expected 0, so a call that reports success without writing
    // is caught.
    float masterVolume = -1.0f;
    ASSERT_TRUE(synth->GetParameterPlain(2491, masterVolume));
    EXPECT_EQ(masterVolume, 0.0f);
    EXPECT_EQ(synth->GetParameterNormalized(2500), 0.5f);  // "MPE_PitchBend_0" centred
    EXPECT_EQ(synth->GetParameterNormalized(2483), 0.0f);  // "VST3_PitchBend" at its minimum
    for (uint32_t k = 0; k < synth->GetOwnParameterCount(); ++k)
        EXPECT_FALSE(synth->IsOwnParameterChanged(k)) << k;
}

// Mixes three values set here with start values. Slot 0's switch is turned off while 271 must stay
// on, so a switch write may touch its own slot only.
TEST_F(KestrolynLayoutTest, PlainValuesByFlatIndex)
{
    ASSERT_TRUE(synth->SetParameterNormalized(21 + ADSR::kSustain, 0.5f));
    ASSERT_TRUE(synth->SetParameterNormalized(190, 1.0f));  // amount of slot 0, -1..+1
    ASSERT_TRUE(synth->SetParameterNormalized(270, 0.0f));  // its switch
    const struct
    {
        uint32_t index;
        float plain;
    } rows[] = {
        {21 + ADSR::kSustain, 0.5f},
        {20, 0.0f},         // "FilterEnvs_DispersionSeed3"
        {154, 1.0f},        // "Glider_On"
        {136, 0.5f},        // "Arp_Gate"
        {190, 1.0f},        // "Modulations_Dst1_Src1_Amount"
        {270, 0.0f},        // its switch
        {271, 1.0f},        // the next switch, on since construction
        {2491, 0.0f},       // "Synth_Master_Volume"
        {2551, 2.0f},       // "UnisonVoiceNb"
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        // Lies outside all expected values, so an unwritten result can't pass.
        float value = -99.0f;
        ASSERT_TRUE(synth->GetParameterPlain(row.index, value));
        EXPECT_NEAR(value, row.plain, 1e-6f);
    }
}

}  // namespace
}  // namespace Vellmar::Processor
