#include "product/engine/factory/EngineProcessorFixture_test.h"

#include "engine/factory/DsplibProcessor.h"
#include "product/engine/KestrolynProcessor.h"

#include <limits>

// What the engine does with values and settings a host may send: non-finite and
// out-of-range values through the factory, in-range settings that once diverged,
// and "Panic" after the effects have sounded.

using namespace Vellmar::Processor;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Normalized value of effect type `type` of the slot's 18.
float EffectType(uint32_t type) { return (static_cast<float>(type) + 0.5f) / 18.0f; }

class EngineRobustness : public EngineProcessor
{
protected:
    float Value(const std::string& name)
    {
        float value = -2.0f;
        processor->GetParameterValue(Index(name), &value);
        return value;
    }
    // The synth behind the factory's processor, the library's own object: its
    // plain-value setter is the one hosts' tools and the product's code call.
    KestrolynProcessor& SynthBehind()
    {
        return static_cast<DsplibProcessor<KestrolynProcessor, 1>*>(processor.get())->GetSynth();
    }
    static std::vector<std::array<uint8_t, 3>> Chord(uint8_t status)
    {
        return {{status, 48, 100}, {status, 55, 100}, {status, 60, 100}, {status, 64, 100}};
    }
};

}  // namespace

TEST_F(EngineRobustness, NonFiniteValuesAreRefusedAndOthersClampedToTheUnitRange)
{
    const uint32_t volume = Index("Synth_Master_Volume");
    ASSERT_TRUE(processor->SetParameterValue(volume, 0.25f));
    for (const float value : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(value);
        EXPECT_FALSE(processor->SetParameterValue(volume, value));
        EXPECT_EQ(Value("Synth_Master_Volume"), 0.25f);
    }
    const struct
    {
        float value;
        float stored;
    } clamped[] = {{1.5f, 1.0f}, {1e30f, 1.0f}, {-0.5f, 0.0f}, {-1e30f, 0.0f}, {0.75f, 0.75f}};
    for (const auto& row : clamped)
    {
        SCOPED_TRACE(row.value);
        EXPECT_TRUE(processor->SetParameterValue(volume, row.value));
        EXPECT_EQ(Value("Synth_Master_Volume"), row.stored);
    }
}

TEST_F(EngineRobustness, AValueAfterARefusedOneIsApplied)
{
    Prepare();
    HeldSaw();
    Block({}, {{0x90, 57, 100}});
    Blocks(BlocksFor(0.3f));
    const float loud = Peak(rendered);
    ASSERT_GT(loud, 0.01f);

    // The master volume's lowest position is -60 dB or below; a refused NaN before it
    // changes nothing (a stored NaN once made the engine ignore the 0).
    EXPECT_FALSE(processor->SetParameterValue(Index("Synth_Master_Volume"), kNaN));
    Block({{"Synth_Master_Volume", 0.0f}});
    Blocks(BlocksFor(0.1f));
    rendered.clear();
    Blocks(BlocksFor(0.1f));
    EXPECT_LT(Peak(rendered), loud * 2e-3f);
}

TEST_F(EngineRobustness, ValuesBeyondTheRangeKeepTheOutputBounded)
{
    Prepare();
    HeldSaw();
    Block({{"KestrolynVCO_VolumeSaw", 1e30f}, {"Synth_Master_Volume", 1e30f}}, {{0x90, 57, 100}});
    Blocks(BlocksFor(0.5f));
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_LT(Peak(rendered), kOutputCeiling);
}

TEST_F(EngineRobustness, TapeEchoRefusesANonFiniteWidth)
{
    Prepare();
    HeldSaw();
    Block({{"FX_Enable", 1.0f}, {"FX1_ModuleType", EffectType(3)}}, {{0x90, 57, 100}});
    EXPECT_FALSE(processor->SetParameterValue(Index("FX1_TapeEcho_StereoWidth"), kNaN));
    Blocks(BlocksFor(0.5f));
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_GT(Peak(rendered), 0.01f);
}

TEST_F(EngineRobustness, InRangeDistortionSettingsStayFiniteAndBounded)
{
    Prepare();
    HeldSaw();
    Block({{"FX2_ModuleType", 0.8378f},
           {"FX2_Distortion_InternalDistoType", 1.0f},
           {"FX2_Distortion___InGainCompensated", 0.0633f},
           {"FX2_Distortion_MultiDist_Stereo", 0.4564f},
           {"FX2_Dry_Wet", 0.0690f},
           {"FX_Enable", 0.7210f}},
          Chord(0x90));
    keepRight = true;
    Blocks(BlocksFor(1.5f));
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_TRUE(AllFinite(renderedRight));
    EXPECT_LT(Peak(rendered), kOutputCeiling);
    EXPECT_LT(Peak(renderedRight), kOutputCeiling);
}

TEST_F(EngineRobustness, ANonFiniteSongPositionGivesNoNonFiniteOutput)
{
    Prepare();
    HeldSaw();
    playing = true;
    Block({{"FX_Enable", 1.0f},
           {"FX1_ModuleType", EffectType(16)},
           {"FX1_JetFlangerLite_MixWet", 1.0f},
           {"FX1_JetFlangerLite_AutoSync", 1.0f},
           {"FX1_JetFlangerLite_AutoDepth", 1.0f}},
          Chord(0x90));
    for (uint32_t block = 0; block < BlocksFor(0.5f); ++block)
    {
        songPosition = block % 7 == 3 ? kNaN : block % 11 == 5 ? kInfinity : static_cast<float>(block) * 0.002f;
        Block();
    }
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_GT(Peak(rendered), 0.01f);
}

TEST_F(EngineRobustness, PanicSilencesEveryEffectType)
{
    Prepare();
    HeldSaw();
    for (uint32_t type = 1; type < 18; ++type)
    {
        SCOPED_TRACE(type);
        Block({{"FX_Enable", 1.0f}, {"FX1_ModuleType", EffectType(type)}, {"FX1_Dry_Wet", 1.0f}}, Chord(0x90));
        Blocks(BlocksFor(0.3f));
        Block({{"Panic", 1.0f}});
        Block({{"Panic", 0.0f}});
        Blocks(BlocksFor(0.05f));
        rendered.clear();
        keepRight = true;
        renderedRight.clear();
        Blocks(BlocksFor(0.05f));
        keepRight = false;
        EXPECT_TRUE(AllFinite(rendered));
        // The jet flanger's high-passes start a little off their rest after a
        // reset: a faint offset, far below hearing, that decays away.
        const float ceiling = type == 16 ? 1e-4f : 1e-6f;
        EXPECT_LT(Peak(rendered), ceiling);
        EXPECT_LT(Peak(renderedRight), ceiling);
    }
}

TEST_F(EngineRobustness, MonoEffectSettingsKeepBothChannelsBounded)
{
    // Every slot-1 type with its channel switches at mono and the bus's input gain at
    // its lowest (the bus takes the gain back afterwards, up to +40 dB).
    std::vector<std::string> monoSwitches;
    for (const auto& [name, index] : indices)
        if (name.rfind("FX1_", 0) == 0 && (name.find("Stereo") != std::string::npos) &&
            name.find("Width") == std::string::npos && name.find("Mix") == std::string::npos)
            monoSwitches.push_back(name);
    ASSERT_FALSE(monoSwitches.empty());
    std::string inGain;
    for (const auto& [name, index] : indices)
        if (name.find("FX_InGainCompensated") != std::string::npos)
            inGain = name;
    ASSERT_FALSE(inGain.empty());
    for (uint32_t type = 1; type < 18; ++type)
    {
        SCOPED_TRACE(type);
        SetUp();
        Prepare();
        HeldSaw();
        std::map<std::string, float> settings{
            {"FX_Enable", 1.0f}, {"FX1_ModuleType", EffectType(type)}, {"FX1_Dry_Wet", 1.0f}, {inGain, 0.0f}};
        for (const std::string& name : monoSwitches)
            settings[name] = 0.0f;
        Block(settings, Chord(0x90));
        keepRight = true;
        Blocks(BlocksFor(0.5f));
        EXPECT_TRUE(AllFinite(rendered));
        EXPECT_TRUE(AllFinite(renderedRight));
        EXPECT_LT(Peak(rendered), kOutputCeiling);
        EXPECT_LT(Peak(renderedRight), kOutputCeiling);
        rendered.clear();
        renderedRight.clear();
        keepRight = false;
    }
}

// Plain values far past every range, on every parameter of the graph: each reads back
// within its parameter's bounds (plain and normalized), and a sample of each kind,
// levels in dB, cutoffs and frequencies, times and stepped choices, keeps a chord finite.
TEST_F(EngineRobustness, PlainValuesFromOutsideAreHeldWithinTheirRanges)
{
    Prepare();
    KestrolynProcessor& synth = SynthBehind();
    const uint32_t count = synth.GetParameterCount();
    uint32_t outside = 0;
    for (uint32_t index = 0; index < count; ++index)
    {
        const Vellmar::dsp::ModuleParam* parameter = details::LookUpContainerParameter(synth, index);
        if (parameter == nullptr)
            continue;
        const float lower = std::min(parameter->GetLowerBound(), parameter->GetUpperBound());
        const float upper = std::max(parameter->GetLowerBound(), parameter->GetUpperBound());
        for (const float value : {1e30f, -1e30f})
        {
            synth.SetParameterPlain(index, value);
            float plain = kNaN;
            synth.GetParameterPlain(index, plain);
            float normalized = kNaN;
            processor->GetParameterValue(index, &normalized);
            const bool within = plain >= lower && plain <= upper && normalized >= -1e-6f && normalized <= 1.0f + 1e-6f;
            if (!within && ++outside <= 10)
                ADD_FAILURE() << "parameter " << index << " = " << value << ": plain " << plain << " of " << lower
                              << ".." << upper << ", normalized " << normalized;
        }
    }
    EXPECT_EQ(outside, 0u);

    const char* const sample[] = {
        "Synth_Master_Volume",      "FX1_EnsembleChorus_NoiseGaindB", "FX2_Compressor_OutputGain",
        "KestrolynVCF_Cutoff",      "KestrolynVCO_Freq",              "FX1_OctaverDelay_PitchShiftDelay2_LPFreq",
        "FilterEnvs_Attack",        "AmpEnvs_Release",                "FX4_Delay_DelayTimeMs",
        "FX2_Compressor_LookaheadTimeMs", "FX1_ModuleType",           "FX2_ModuleType",
        "KestrolynVCO_SubOscOctave", "PlayMode",                      "KestrolynVCO_VolumeSaw",
    };
    for (const float value : {1e30f, -1e30f})
    {
        SCOPED_TRACE(value);
        rendered.clear();
        HeldSaw();
        Block({{"FX_Enable", 1.0f}});
        for (const char* name : sample)
            EXPECT_TRUE(synth.SetParameterPlain(Index(name), value)) << name;
        Block({}, Chord(0x90));
        Blocks(BlocksFor(0.5f));
        Block({}, Chord(0x80));
        EXPECT_TRUE(AllFinite(rendered));
        EXPECT_LT(Peak(rendered), kOutputCeiling);
    }
}

// A host's tempo and position at the ends of what a float holds, or at 0: the arpeggiator,
// the synced voice LFO and every synced effect type keep the output finite. Under the
// undefined-behaviour sanitizer no such value reaches an integer conversion beyond range.
TEST_F(EngineRobustness, ExtremeHostTempoAndPositionKeepTheOutputFinite)
{
    const struct
    {
        float tempo;
        float position;
    } transports[] = {{0.0f, 0.0f},     {1e-30f, 1e30f},  {1e30f, -1e30f}, {-120.0f, 3.5f},
                      {-1e30f, 1e30f},  {3.4e38f, 3.4e38f}, {120.0f, -3.4e38f}};
    for (uint32_t type = 1; type < 18; ++type)
    {
        SCOPED_TRACE(type);
        processor->Reset();
        rendered.clear();
        Prepare();
        HeldSaw();
        playing = true;
        tempo = 120.0f;
        songPosition = 0.0f;
        Block({{"FX_Enable", 1.0f},
               {"FX1_ModuleType", EffectType(type)},
               {"FX1_Dry_Wet", 0.5f},
               {"Arp_OffOn", 1.0f},
               {"Arp_MidiSync", 1.0f},
               {"Arp_SppHardFollow", 1.0f},
               {"LFORateType", 1.0f}},
              Chord(0x90));
        // Every tempo-synced choice of the slot.
        for (const auto& [name, index] : indices)
            if (name.starts_with("FX1_") && (name.ends_with("_RateType") || name.ends_with("MidiSync") ||
                                             name.ends_with("AutoSync")))
                processor->SetParameterValue(index, 0.5f);
        for (const auto& transport : transports)
        {
            tempo = transport.tempo;
            songPosition = transport.position;
            Blocks(4);
        }
        EXPECT_TRUE(AllFinite(rendered));
    }
}
