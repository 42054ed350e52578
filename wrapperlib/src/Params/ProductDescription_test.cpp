// The product's own content description, loaded as the plug-in loads it.

#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/Params/ProductTables_test.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/tools/EngineParameterList.h"
#include "wrapperlib/tools/ModulationDestinationNames.h"

#include "basictools/testing/TestSupport.h"
#include "engine/arp/Arpeggiator.h"
#include "engine/envelope/KestrolynADSR.h"
#include "engine/filter/KestrolynVCFVec.h"
#include "engine/fx/compressor/Compressor.h"
#include "engine/fx/delay/Delay.h"
#include "engine/fx/distortion/DistoContainer.h"
#include "engine/fx/eq/ParamEq.h"
#include "engine/fx/octaver/OctaverDelay.h"
#include "engine/fx/pitchdelay/PitchShiftDelay.h"
#include "engine/fx/reverb/Reverb.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/modulation/ModulationsManager.h"
#include "engine/oscillator/KestrolynVCO.h"
#include "product/engine/KestrolynOwnParameters.h"
#include "product/engine/KestrolynProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include "TestPaths.h"
#include "wrapperlib/src/Params/ParamIds.h"

using namespace Vellmar::WrapperLib;

namespace {

// The product table is process-wide: load it once for the suite.
class ProductDescription : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The capture has to be in place before the tables load, since the warnings of interest
        // are written during that load. Its lines are copied out before it is deleted, so the
        // tests can read them long after capturing has ended.
        log = new testsupport::LogCapture("description warning\nparameters warning\ncommon warning\ninternal warning\n");
        result = LoadProductTablesAfresh();
        warnings = log->lines;
        delete log;
        log = nullptr;
    }
    // Useful once the load has succeeded, which is why the tests first assert that result is 1.
    // Otherwise they would go on to look up names in a table that was not filled.
    static const InstrumentParamDesc& Table() { return InstrumentParamDescArray::GetInstance().Find(kProductInstrumentId); }

    // What the host reads for a normalized value.
    static std::string HostText(const ParamDescriptor& d, double normalized) { return HostTextOf(d, normalized); }
    // The same formatting applied to the engine's own plain value.
    static std::string EngineText(float plain)
    {
        const float magnitude = std::fabs(plain);
        // Fewer decimals as the value grows: 0.25 gives "0.250", 1.5 gives "1.50", 12.34 gives
        // "12.3" and 440 gives "440". The choice uses the size before rounding, so 9.996 prints as
        // "10.00" and not "10.0". The sign plays no part, because the magnitude decides.
        const int decimals = magnitude >= 100.f ? 0 : magnitude >= 10.f ? 1 : magnitude >= 1.f ? 2 : 3;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*lf", decimals, static_cast<double>(plain));
        return buffer;
    }

    static inline testsupport::LogCapture* log = nullptr;
    static inline int result = 0;
    static inline std::vector<std::string> warnings;
};

} // namespace

TEST_F(ProductDescription, LoadsWithoutWarnings)
{
    EXPECT_EQ(result, 1);
    std::vector<std::string> problems;
    // The capture can hold other lines too, so only those carrying a warning or error level count
    // as problems. The failure message gives the count and the first line, which is usually enough
    // to find the entry.
    for (const std::string& line : warnings)
        if (line.find(" | warning ") != std::string::npos || line.find(" | error ") != std::string::npos)
            problems.push_back(line);
    EXPECT_TRUE(problems.empty()) << problems.size() << " lines, first: " << (problems.empty() ? "" : problems[0]);
}

TEST_F(ProductDescription, EveryEngineNameIsAnEngineParameter)
{
    ASSERT_EQ(result, 1);
    std::set<std::string> engineNames;
    for (const auto& p : Tools::ListEngineParameters(KESTROLYN_ENGINE_LIBRARY))
        engineNames.insert(p.name);
    // A set, so this counts distinct names. The number has to be updated when engine parameters
    // are added or removed; it also keeps the checks below from passing on a short or empty list.
    ASSERT_EQ(engineNames.size(), 2607u);
    std::set<std::string> bound;
    // Both lists count, those shown to the host and the internal ones. Names are checked in two
    // directions: here a description entry must exist in the engine, and after the loop an engine
    // name must have been bound by some entry.
    for (const auto* list : {&Table().mVstParamDescriptors, &Table().mInternalParamDescriptors}) {
        for (const ParamDescriptor& d : *list) {
            // Entries without an engine name, or that are not transmitted, make no claim about the
            // engine. They are not added to bound either, so they cannot satisfy the reverse
            // check.
            if (d.mProcessorParamName.empty() || !d.IsTransmitted())
                continue;
            // The loader's own "PolyLimiter" and "PolyBudget" have no engine parameter; the
            // engine binding stops sending them (SetShouldBeSentToEngine).
            if (d.mName == "PolyLimiter" || d.mName == "PolyBudget")
                continue;
            EXPECT_TRUE(engineNames.count(d.mProcessorParamName)) << d.mName << " -> " << d.mProcessorParamName;
            bound.insert(d.mProcessorParamName);
        }
    }
    // Every engine parameter reaches a host or the plug-in.
    for (const std::string& name : engineNames)
        EXPECT_TRUE(bound.count(name)) << name;
}

TEST_F(ProductDescription, IdentifiersFollowTheReservedLayout)
{
    ASSERT_EQ(result, 1);
    const InstrumentParamDesc& table = Table();
    const uint32_t programChange = *table.FindParamIndex("VST_ProgramChange_0");
    EXPECT_EQ(table.mFirstMIDIHelper, programChange + 94);
    // The identifiers from program change to the end are a fixed block. Of its 2174 entries 94
    // precede the first helper, leaving 2080, which is 130 helper numbers (0 to 129) times the 16
    // in brackets. The two name checks below pin both ends of that run.
    EXPECT_EQ(table.GetVstParamCount(), programChange + 2174u);
    EXPECT_EQ(table.mVstParamDescriptors[table.mFirstMIDIHelper].mName, "MIDI CC helper 0 [1]");
    EXPECT_EQ(table.mVstParamDescriptors.back().mName, "MIDI CC helper 129 [16]");
    for (uint32_t i = 0; i < programChange; ++i)
        if (!table.mVstParamDescriptors[i].IsAutomatable()) {
            // From the first parameter that cannot be automated, the rest of the table must be the
            // same. Automatable parameters therefore form one run at the front, and an entry
            // inserted on the wrong side of the border fails here by name.
            for (uint32_t j = i; j < table.GetVstParamCount(); ++j)
                ASSERT_FALSE(table.mVstParamDescriptors[j].IsAutomatable()) << table.mVstParamDescriptors[j].mName;
            break;
        }
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff", "Panic", "CPU", "MidiEvent",
                             "PresetLoading", "MIDI Controller", "VST3_CtrlPolyModeOn"})
        EXPECT_TRUE(table.FindParamIndex(name)) << name;
    EXPECT_EQ(table.mMidiControllerParams.size(), 14u);
}

TEST_F(ProductDescription, HostTextsReadAsTheEngineValues)
{
    ASSERT_EQ(result, 1);
    Vellmar::Processor::KestrolynVCFVec<1> filter("KestrolynVCF");
    Vellmar::dsp::KestrolynADSR envelope("AmpEnvs");
    // An effect type built from several modules: the reverb's own low-pass, behind its core's table.
    Vellmar::dsp::Reverb reverb;
    // The synth's own parameters (tuning, master volume, dispersion).
    const std::vector<Vellmar::dsp::ModuleParam> own = Vellmar::Processor::MakeAllOwnParameters();
    // Returns a reference into own, which has to stay alive and unchanged while the samples use
    // it. An unknown name throws, so a renamed parameter fails the test instead of comparing
    // against something else.
    auto ownNamed = [&](const std::string& name) -> const Vellmar::dsp::ModuleParam& {
        for (const auto& p : own)
            if (p.GetName() == name)
                return p;
        throw std::runtime_error(name);
    };
    // Units the engine's value is not kept in are the engine's value rescaled: a host reads
    // scale x the engine's plain value.
    Vellmar::dsp::Compressor compressor;
    // The modules are named locals because a Sample stores a reference to a parameter inside them;
    // a temporary would be gone before the loop reads it.
    Vellmar::dsp::OctaverDelay octaver;
    Vellmar::Processor::KestrolynVCO oscillator("KestrolynVCO", 1u);
    struct Sample
    {
        const char* name;
        const Vellmar::dsp::ModuleParam& engine;
        const char* unit;
        float scale;
    };
    // Where an index has GetChildParameterTotal() subtracted, the enum numbers the child modules'
    // parameters first, while GetOwnParameter counts from the module's own first one. Scale
    // converts to the shown unit: an engine value of 0.5 with scale 100 must read "50.0" in "%",
    // and 0.02 with scale 1000 must read "20.0" in "ms".
    const Sample samples[] = {
        {"KestrolynVCF_Cutoff", filter.GetParameter(0), "Hz", 1.f},
        {"KestrolynVCF_Resonance", filter.GetParameter(1), "", 1.f},
        {"AmpEnvs_Attack", envelope.GetParameter(1), "s", 1.f},
        {"AmpEnvs_Sustain", envelope.GetParameter(3), "%", 100.f},
        {"FX3_Reverb_LPBandWith",
         reverb.GetOwnParameter(Vellmar::dsp::Reverb::kLowPassCutoff - reverb.GetChildParameterTotal()), "Hz", 1.f},
        {"FX1_Reverb_Predelay", reverb.GetCore().GetParameters()[Vellmar::dsp::DattorroCore::kPredelay], "ms", 1000.f},
        {"FX2_OctaverDelay_PitchShift",
         octaver.GetOwnParameter(Vellmar::dsp::OctaverDelay::kPitchShift - octaver.GetChildParameterTotal()), "st", 1.f},
        {"FX4_Compressor_Ratio", compressor.GetParameters()[Vellmar::dsp::Compressor::kRatio], ":1", 1.f},
        {"KestrolynVCO_PulseWidth", oscillator.GetParameters()[Vellmar::Processor::KestrolynVCO::kPulseWidth], "%", 100.f},
        {"FineTune", ownNamed("FineTune"), "Hz", 1.f},
        {"Synth_Master_Volume", ownNamed("Synth_Master_Volume"), "dB", 1.f}};
    for (const Sample& sample : samples) {
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex(sample.name));
        EXPECT_EQ(d.mUnit, sample.unit) << sample.name;
        // Both ends check the range and the middle checks the curve: two mappings can agree at 0
        // and 1 and still differ at 0.5.
        for (float x : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(std::string(sample.name) + " at " + std::to_string(x));
            EXPECT_EQ(HostText(d, x), EngineText(sample.scale * sample.engine.NormalizedToPlain(x)));
        }
    }
    // A stepped choice: the item a host shows is the engine's step.
    Vellmar::engine::LegacyArpeggiatorAdapter arp("Arp");
    for (const Vellmar::dsp::ModuleParam& engine : arp.GetParameters()) {
        if (engine.GetName() != "Transpose")
            continue;
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex("Arp_Transpose"));
        for (float x : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("Arp_Transpose at " + std::to_string(x));
            // A stepped choice is compared as a whole number, without the decimals that EngineText
            // would add.
            EXPECT_EQ(HostText(d, x), std::to_string(static_cast<int>(engine.NormalizedToPlain(x))));
        }
    }
    // A matrix amount reads as the percentage of the amount the matrix applies, bipolar or not.
    Vellmar::engine::ModulationsManager matrix;
    // The slot is the matrix's own zero-based number for the route. Destination 12 is the twelfth,
    // so eleven destinations of two slots each come before it: 11 x 2 = 22.
    for (const auto& [name, slot] : {std::pair<const char*, uint32_t>{"Modulations_Dst1_Src1_Amount", 0u},
                                     {"Modulations_Dst12_Src1_Amount", 22u}}) {
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex(name));
        EXPECT_EQ(d.mUnit, "%");
        for (float x : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(x));
            // The amount is set through the matrix and read back from it, so the host text is
            // compared with what the matrix applies and not with the normalized input.
            matrix.SetParameterNormalized(slot, x);
            EXPECT_EQ(HostText(d, x), EngineText(100.f * matrix.GetAmount(slot)));
        }
    }
    // A synced time: the item a host shows names the note length the delay reads for that step.
    Vellmar::dsp::Delay delay;
    // Float keys are matched exactly here. That works because these lengths are powers of two,
    // which a float holds without rounding: 1/32 is exactly 0.03125.
    const std::map<float, std::string> noteNames = {{0.03125f, "1/32"}, {0.5f, "1/2"}, {8.0f, "8 bars"}};
    // The parameter is searched for by name, and a loop that finds nothing would pass silently.
    // The flag turns a renamed or removed parameter into a failure.
    bool delayChecked = false;
    for (const Vellmar::dsp::ModuleParam& engine : delay.GetParameters()) {
        if (engine.GetName() != "DelayTimeSynced")
            continue;
        delayChecked = true;
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex("FX2_Delay_DelayTimeSynced"));
        for (float x : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("FX2_Delay_DelayTimeSynced at " + std::to_string(x));
            const float length =
                Vellmar::dsp::NoteLengthAtStep(Vellmar::dsp::SyncedDelayNoteLengths, engine.NormalizedToPlain(x));
            // Stops with the unexpected length in the message; without it the at() below would
            // throw and hide which length the table gave.
            ASSERT_TRUE(noteNames.count(length)) << length;
            EXPECT_EQ(HostText(d, x), noteNames.at(length));
        }
    }
    EXPECT_TRUE(delayChecked);
    // A synced rate as the engine retunes it: the arpeggiator's own rate table.
    auto synth = std::make_unique<Vellmar::Processor::KestrolynProcessor>();
    auto& arpeggiator = synth->GetArpeggiator();
    const std::map<float, std::string> arpNames = {{2.0f, "2 bars"}, {1.0f, "1 bar"},    {0.5f, "1/2"},
                                                   {0.25f, "1/4"},   {0.125f, "1/8"},    {0.0625f, "1/16"},
                                                   {0.03125f, "1/32"}, {0.015625f, "1/64"}};
    bool rateChecked = false;
    for (const Vellmar::dsp::ModuleParam& engine : arpeggiator.GetParameters()) {
        if (engine.GetName() != "RateSynced")
            continue;
        rateChecked = true;
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex("Arp_RateSynced"));
        for (float x : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("Arp_RateSynced at " + std::to_string(x));
            // The table comes from the arpeggiator inside a complete processor, not from a
            // constant, so the names are checked against the lengths in use after the processor
            // has been constructed.
            const float length = Vellmar::dsp::NoteLengthAtStep(arpeggiator.GetRateTable(), engine.NormalizedToPlain(x));
            ASSERT_TRUE(arpNames.count(length)) << length;
            EXPECT_EQ(HostText(d, x), arpNames.at(length));
        }
    }
    EXPECT_TRUE(rateChecked);
    // "Cutoff" is the control; the filter's own cutoff is what the engine makes of it and the wheel.
    const ParamDescriptor& cutoff = Table().GetDescriptor(*Table().FindParamIndex("Cutoff"));
    EXPECT_EQ(cutoff.mDisplayName, "Cutoff");
    EXPECT_EQ(cutoff.mUnit, "Hz");
    EXPECT_EQ(cutoff.mVstFlags, 1u);
    EXPECT_EQ(HostText(cutoff, 1.0), "20000");
    const ParamDescriptor& filterCutoff = Table().GetDescriptor(*Table().FindParamIndex("KestrolynVCF_Cutoff"));
    EXPECT_EQ(filterCutoff.mDisplayName, "Modulated Cutoff");
    EXPECT_EQ(filterCutoff.mParentGroupName, "Filter");
    EXPECT_EQ(filterCutoff.mVstFlags, 2u);
    EXPECT_EQ(HostText(filterCutoff, 1.0), "20000");
}

// Stepped choices name what the engine does at each step: the filter mode behind each position
// of the distortion's filter list, the model behind each distortion type, enum values.
TEST_F(ProductDescription, SteppedTextsNameWhatTheEngineDoesAtEachStep)
{
    ASSERT_EQ(result, 1);
    auto descriptor = [&](const char* name) -> const ParamDescriptor& {
        return Table().GetDescriptor(*Table().FindParamIndex(name));
    };
    // Aims at the middle of a step: step 0 of 4 gives 0.125 and step 3 gives 0.875. A value on the
    // border between two steps could fall to either side through rounding.
    auto at = [](size_t step, size_t count) { return (static_cast<double>(step) + 0.5) / static_cast<double>(count); };
    const auto& modes = Vellmar::Processor::DistoDefaultFilterModes::kModes;
    const ParamDescriptor& filterMode = descriptor("FX2_Distortion_Filter_Mode");
    ASSERT_EQ(filterMode.GetNbItems(), modes.size());
    for (size_t i = 0; i < modes.size(); ++i) {
        const uint32_t id = modes[i];
        // The ranges sort mode IDs into families: 0 to 3, 4 to 7, 8 to 11, 12 to 14, and the rest.
        // ID 5, for example, must read as "High Pass". An ID inserted in the engine's list means
        // these limits have to move too.
        const char* family = id <= 3 ? "Low Pass" : id <= 7 ? "High Pass" : id <= 11 ? "Band Pass" : id <= 14 ? "All Pass" : "Notch";
        // rfind with position 0 is a starts-with test, so the host text may add details after the
        // family name.
        EXPECT_EQ(HostText(filterMode, at(i, modes.size())).rfind(family, 0), 0u) << "mode ID " << id;
    }
    using Variant = Vellmar::Processor::DistoVariant;
    const ParamDescriptor& type = descriptor("FX3_Distortion_Type");
    const ParamDescriptor& curve = descriptor("FX3_Distortion_MultiDist_DistType");
    ASSERT_EQ(curve.GetNbItems(), 13u);
    ASSERT_EQ(type.GetNbItems(), size_t{Variant::kDistortionTypeCount});
    for (uint32_t t = 0; t < Variant::kDistortionTypeCount; ++t) {
        const std::string text = HostText(type, at(t, Variant::kDistortionTypeCount));
        // Three models have one fixed name each. The remaining types share one model with a curve
        // list of its own, so their text must equal the curve's text at the position the engine
        // selects for that type. Renaming a curve in just one of the two lists fails here.
        switch (Variant::ModelOfType(t)) {
        case Variant::kWaveshaperModel: EXPECT_EQ(text, "Waveshaper"); break;
        case Variant::kPedalModel: EXPECT_EQ(text, "Overdrive"); break;
        case Variant::kWavefolderModel: EXPECT_EQ(text, "Wavefolder"); break;
        default: EXPECT_EQ(text, HostText(curve, at(Variant::MultiDistPositionOfType(t), curve.GetNbItems())));
        }
    }
    struct Step
    {
        const char* name;
        int32_t value;
        size_t count;
        const char* text;
    };
    // The values come from the engine's enums and not from literals, so reordering an enum without
    // reordering the texts is caught. The count is checked first, because the position of a step
    // depends on it.
    const Step steps[] = {
        {"AmpEnvs_OutState", Vellmar::dsp::KestrolynADSR::kReleaseState, 5, "Release"},
        {"FX1_ParamEq_Mode3", static_cast<int32_t>(Vellmar::dsp::EqBandType::LowShelf), 6, "Low Shelf"},
        {"FX4_OctaverDelay_Window", Vellmar::dsp::PitchShiftDelay::kQuarterSine, 3, "Quarter Sine"},
        {"Arp_ProgressMode", Vellmar::engine::ArpNoteSequence::kBackAndForthFromTop, 4, "Bounce From Top"},
        {"Arp_OctaveMode", Vellmar::engine::ArpNoteSequence::kOctavesRepeatPattern, 3, "Pattern Per Octave"},
    };
    for (const Step& step : steps) {
        const ParamDescriptor& d = descriptor(step.name);
        ASSERT_EQ(d.GetNbItems(), step.count) << step.name;
        EXPECT_EQ(HostText(d, at(static_cast<size_t>(step.value), step.count)), step.text) << step.name;
    }
    // A count keeps its number and says what it counts.
    EXPECT_EQ(descriptor("Arp_Transpose").mUnit, "st");
    EXPECT_EQ(descriptor("UnisonVoiceNb").mUnit, "voices");
}

// A matrix destination is named after what the synth wires it to: its buffer is the one the
// named module input reads (voice 0's for the per-voice destinations).
TEST_F(ProductDescription, ModulationDestinationsAreNamedByWhatTheyDrive)
{
    ASSERT_EQ(result, 1);
    using Channel = Vellmar::Processor::KestrolynProcessor::Channel;
    auto synth = std::make_unique<Vellmar::Processor::KestrolynProcessor>();
    synth->Init(48000.0f, 64);
    auto& matrix = synth->GetModulations();
    // The destination is zero-based, the channel is the processor input it should feed, and global
    // selects which of the matrix's two buffer getters is asked.
    struct Case
    {
        uint32_t destination;
        uint32_t channel;
        bool global;
        const char* name;
    };
    const Case cases[] = {{0, Channel::kCoreInputs + 81, false, "Ultrasaw Amount"},
                          {7, Channel::kCoreInputs + 137, false, "Saw Level"},
                          {11, Channel::kCoreInputs + 73, false, "Cutoff"},
                          {12, Channel::kCoreInputs + 169, false, "Resonance"},
                          {15, Channel::kFilterEnvelopeInputs + 1, false, "Filter Attack"},
                          {22, Channel::kAmpEnvelopeInputs + 4, false, "Amp Release"},
                          {25, Channel::kCoreInputs + 209, false, "LFO Cutoff Amount"},
                          {27, Channel::kLfoInputs, false, "LFO Rate"},
                          {28, Channel::kArpeggiatorInputs, true, "Arp Rate"},
                          {30, Channel::kGlideInput, true, "Glide Time"},
                          {31, Channel::kEffectBusInputs + 2, true, "FX 1 Mod A"},
                          {38, Channel::kEffectBusInputs + 9, true, "FX 4 Mod B"},
                          {39, Channel::kCoreInputs + 9, false, "Vibrato Amount"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tools::kModulationDestinationNames[c.destination], c.name);
        const float* buffer = c.global ? matrix.GetGlobalDestinationBuffer(c.destination).data
                                       : matrix.GetVoiceDestinationBuffer(0, c.destination).data;
        // Checked before the comparison, since two null pointers would be equal and pass for a
        // connection.
        ASSERT_NE(buffer, nullptr);
        // Compares addresses, not samples: the input must read the very buffer the matrix writes.
        // Equal contents would prove little, as unconnected buffers can hold the same values.
        EXPECT_EQ(synth->GetChannel(c.channel), buffer);
        // Parameter names count destinations from 1, the matrix from 0: destination 11, "Cutoff",
        // belongs to "Modulations_Dst12_Src1_Amount".
        const std::string engineName = "Modulations_Dst" + std::to_string(c.destination + 1) + "_Src1_Amount";
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex(engineName));
        // The route's amount is titled by the route alone; its switch adds "On".
        EXPECT_EQ(d.mDisplayName, "Pressure > " + std::string(c.name));
        const std::string switchName = "Modulations_Dst" + std::to_string(c.destination + 1) + "_Src1_Activated";
        EXPECT_EQ(Table().GetDescriptor(*Table().FindParamIndex(switchName)).mDisplayName,
                  "Pressure > " + std::string(c.name) + " On");
    }
}

// A fresh instance sends its defaults to the engine: each declared one is the engine's own
// start value, or the factory bank's starting sound where that sets one, never the loader's
// fallback. (The loader's own MPE parameters start at 0.5 by their template.)
TEST_F(ProductDescription, DefaultsAreTheEngineStartValuesOrTheStartingSound)
{
    ASSERT_EQ(result, 1);
    // Pitch bend rests in the middle of its normalized range. It is given here as an expected
    // start value, which a line in the recipe's base section would replace.
    std::map<std::string, float> base = {{"VST3_PitchBend", 0.5f}};
    {
        std::ifstream recipes(std::string(KESTROLYN_SOURCE_DIR) + "/tools/factorybank/FactoryBank.recipes");
        ASSERT_TRUE(recipes);
        std::string line;
        bool inBase = false;
        while (std::getline(recipes, line)) {
            // A line starting with "[" opens a section, and values are taken while that section is
            // "[Base]". The others are split at " = ", whose three characters are skipped: a line
            // "Name = 0.5" stores 0.5 under "Name". A value that does not start with a number
            // makes std::stof throw, which fails the test.
            if (!line.empty() && line[0] == '[')
                inBase = line == "[Base]";
            else if (const size_t equals = line.find(" = "); inBase && equals != std::string::npos)
                base[line.substr(0, equals)] = std::stof(line.substr(equals + 3));
        }
    }
    // Guards the reader above: a renamed section or a changed separator would leave little more
    // than the pitch bend entry, and the base sound would drop out of the comparison.
    ASSERT_GT(base.size(), 10u);
    std::map<std::string, float> engineStart;
    for (const auto& p : Tools::ListEngineParameters(KESTROLYN_ENGINE_LIBRARY))
        engineStart[p.name] = p.initialValue;
    size_t checked = 0;
    for (const ParamDescriptor& d : Table().mVstParamDescriptors) {
        // Looked up by the engine's name, not the description's, because the recipe and the engine
        // list are both keyed by it.
        const auto start = engineStart.find(d.mProcessorParamName);
        if (d.mProcessorParamName.empty() || !d.IsTransmitted() || start == engineStart.end() ||
            d.mName.rfind("MPE_", 0) == 0)
            continue;
        const auto preset = base.find(d.mProcessorParamName);
        // The base sound wins over the engine's start value. If the engine starts at 0.2 and the
        // recipe says 0.7, the description must declare 0.7.
        const float expected = preset != base.end() ? preset->second : start->second;
        ASSERT_TRUE(d.mDefaultValue.IsFloat()) << d.mName;
        EXPECT_NEAR(d.mDefaultValue.GetFloat(), expected, 1e-6f) << d.mName;
        ++checked;
    }
    // The filters above skip entries silently, so this lower limit keeps a broken name match from
    // passing with hardly anything compared.
    EXPECT_GT(checked, 2000u);
}

TEST_F(ProductDescription, KeyParametersAreOneInternalRunThatNoSoundHolds)
{
    ASSERT_EQ(result, 1);
    const InstrumentParamDesc& table = Table();
    const std::optional<uint32_t> first = table.FindParamIndex("KeyboardNote1");
    ASSERT_TRUE(first);
    EXPECT_TRUE(InternalParamIds::IsInternalParam(*first));
    for (uint32_t note = 1; note <= 128; ++note) {
        const std::optional<uint32_t> id = table.FindParamIndex("KeyboardNote" + std::to_string(note));
        ASSERT_TRUE(id) << note;
        // The identifier can be computed from the first one: note 1 is the first itself and note
        // 128 is first + 127. An entry inserted between two keys would break that arithmetic.
        EXPECT_EQ(*id, *first + note - 1) << "one consecutive run";
        const ParamDescriptor& d = table.GetDescriptor(*id);
        // Keys carry the player's momentary state. They are not sent as engine parameters, and
        // neither a saved state nor a preset may hold them, or loading a sound could bring back a
        // pressed key.
        EXPECT_FALSE(d.IsTransmitted()) << d.mName;
        EXPECT_FALSE(d.HasFlag(SavedInState)) << d.mName;
        EXPECT_FALSE(d.HasFlag(SavedInPreset)) << d.mName;
        EXPECT_TRUE(d.HasFlag(NotSetModified)) << d.mName;
        EXPECT_FALSE(d.IsAutomatable()) << d.mName;
        EXPECT_EQ(d.mDefaultValue.GetFloat(), 0.0f) << d.mName << ": a key is up until it is played";
    }
    // The run ends at 128, the number of MIDI notes, with names counting from 1 where MIDI counts
    // from 0.
    EXPECT_FALSE(table.FindParamIndex("KeyboardNote129"));
}
