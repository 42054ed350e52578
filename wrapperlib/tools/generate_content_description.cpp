// Writes the product's content description from the engine's own parameters:
// names in index order from the engine library's factory, ranges, curves and
// step counts from the engine modules' parameter tables, and musician-facing
// names, units and item texts from the recipes below.
//
// usage: generate_content_description <kestrolynProcessor.so> <output.xml>
//        generate_content_description <kestrolynProcessor.so> --check <committed.xml>

#include "wrapperlib/tools/EngineParameterList.h"

#include "tools/factorybank/FactoryBank.h"

#include "engine/arp/Arpeggiator.h"
#include "engine/dsp/IGenerator.h"
#include "engine/dsp/Smoother.h"
#include "engine/envelope/KestrolynADSR.h"
#include "engine/filter/KestrolynVCFVec.h"
#include "engine/fx/bus/FX9Container.h"
#include "engine/modulation/Glider.h"
#include "engine/modulation/ModulationsManager.h"
#include "engine/oscillator/KestrolynVCO.h"
#include "engine/tables/TempoSyncTables.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/voicelfo/KestrolynLFO.h"
#include "engine/voicelfo/KestrolynVibrato.h"
#include "product/engine/KestrolynOwnParameters.h"
#include "product/engine/KestrolynProcessor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vellmar::WrapperLib::Tools::EngineParameter;

// What the description says about one engine parameter's value.
struct ValueShape
{
    bool known = false;      // read from an engine module's table
    int32_t kind = 0;        // ModuleParam kind: 0 raw, 1..16 curve, 18 stepped
    float minValue = 0.f;
    float maxValue = 1.f;
    float order = 1.f;
    float steps = 0.f;
    float start = 0.f;
    float step = 1.f;
    std::string unit;        // when set, the unit hosts show (the plain value already scaled to it)
    std::string display;     // when set, the name hosts show
    std::vector<std::string> items;  // when one per step, the texts of a stepped value
};

std::string NoteLengthText(double wholeNotes);
template <typename Table>
std::vector<std::string> NoteLengthTexts(const Table& table);

// The table entry behind a module's parameter index: a unit module's own, or a
// container's, found through its children down to the unit module that holds it.
// A generator's synced rates also give their note-length texts in items.
template <typename M>
const Vellmar::dsp::ModuleParam* FindModuleParam(M& module, uint32_t index, std::vector<std::string>& items)
{
    if constexpr (std::is_base_of_v<Vellmar::dsp::UnitModule, M>) {
        if constexpr (std::is_base_of_v<Vellmar::dsp::IGenerator, M>) {
            if (index == Vellmar::dsp::IGenerator::kRateSynced)
                items = NoteLengthTexts(module.GetRateTable());
            else if (index == Vellmar::dsp::IGenerator::kAllRateSynced)
                items = NoteLengthTexts(module.GetAllRatesTable());
        }
        const auto& list = module.GetParameters();
        return index < list.size() ? &list[index] : nullptr;
    } else if constexpr (requires { M::kChildCount; module.GetChildParameterTotal(); }) {
        const uint32_t total = module.GetChildParameterTotal();
        if (index >= total)
            return index - total < module.GetOwnParameterCount() ? &module.GetOwnParameter(index - total) : nullptr;
        const Vellmar::dsp::ModuleParam* found = nullptr;
        [&]<size_t... K>(std::index_sequence<K...>) {
            ((index >= module.GetChildParameterOffset(K) && index < module.GetChildParameterOffset(K + 1)
                  ? (found = FindModuleParam(module.template GetChild<K>(), index - module.GetChildParameterOffset(K), items),
                     true)
                  : false),
             ...);
        }(std::make_index_sequence<M::kChildCount>{});
        return found;
    } else {
        return nullptr;
    }
}

ValueShape ShapeOf(const Vellmar::dsp::ModuleParam& p)
{
    ValueShape shape;
    shape.known = true;
    shape.kind = p.GetKind();
    shape.minValue = p.GetLowerBound();
    shape.maxValue = p.GetUpperBound();
    shape.steps = p.GetSteps();
    shape.step = p.GetStep();
    shape.start = p.GetLowerBound();
    if (p.GetMapping().mapping)
        shape.order = p.GetMapping().mapping->GetOrder();
    return shape;
}

// The modulation matrix keeps one amount mapping per slot and no table: each slot's
// range is read back from the matrix itself (normalized 0, 0.5 and 1 set, amount
// read), and a linear slot shows its amount as a percentage. Switches are Off/On.
void AddModulationMatrix(std::map<std::string, ValueShape>& shapes)
{
    using Matrix = Vellmar::engine::ModulationsManager;
    auto matrix = std::make_unique<Matrix>();
    const char* sourceNames[Matrix::kSourceCount] = {"Pressure", "Brightness"};
    char text[256];
    for (uint32_t slot = 0; slot < Matrix::kSlotCount; ++slot) {
        const uint32_t destination = slot / Matrix::kSourceCount;
        const uint32_t source = slot % Matrix::kSourceCount;
        const std::string route = "Mod " + std::string(sourceNames[source]) + " > Dst " + std::to_string(destination + 1);
        auto amountAt = [&](float normalized) {
            matrix->SetParameterNormalized(slot, normalized);
            return matrix->GetAmount(slot);
        };
        const float low = amountAt(0.f);
        const float middle = amountAt(0.5f);
        const float high = amountAt(1.f);
        Vellmar::dsp::ParameterNameBuffer name(text, sizeof text);
        if (std::fabs(middle - 0.5f * (low + high)) < 1e-6f) {
            ValueShape amount;
            amount.known = true;
            amount.kind = 1;
            amount.minValue = 100.f * low;
            amount.maxValue = 100.f * high;
            amount.unit = "%";
            amount.display = route + " Amount";
            matrix->GetParameterName(slot, name);
            shapes[std::string(name.View())] = amount;
        }
        ValueShape on;
        on.known = true;
        on.kind = 18;
        on.steps = 2;
        on.display = route + " On";
        Vellmar::dsp::ParameterNameBuffer switchName(text, sizeof text);
        matrix->GetParameterName(Matrix::kSlotCount + slot, switchName);
        shapes[std::string(switchName.View())] = on;
    }
}

// Engine modules whose parameter tables the generator reads, by name prefix.
std::map<std::string, ValueShape> ReadModuleTables()
{
    std::map<std::string, ValueShape> shapes;
    auto add = [&](const std::string& prefix, const Vellmar::dsp::UnitModule& module) {
        for (const Vellmar::dsp::ModuleParam& p : module.GetParameters())
            shapes[prefix.empty() ? p.GetName() : prefix + "_" + p.GetName()] = ShapeOf(p);
    };
    // A module tree under the engine names it gives its parameters itself.
    auto addTree = [&](auto& module) {
        char text[256];
        for (uint32_t i = 0; i < module.GetParameterCount(); ++i) {
            Vellmar::dsp::ParameterNameBuffer name(text, sizeof text);
            module.GetParameterName(i, name);
            std::vector<std::string> items;
            if (const Vellmar::dsp::ModuleParam* p = FindModuleParam(module, i, items)) {
                ValueShape shape = ShapeOf(*p);
                shape.items = std::move(items);
                shapes[std::string(name.View())] = std::move(shape);
            }
        }
    };
    add("AmpEnvs", Vellmar::dsp::KestrolynADSR("AmpEnvs"));
    add("FilterEnvs", Vellmar::dsp::KestrolynADSR("FilterEnvs"));
    add("KestrolynVCF", Vellmar::Processor::KestrolynVCFVec<1>("KestrolynVCF"));
    add("KestrolynVCO", Vellmar::Processor::KestrolynVCO("KestrolynVCO", 1u));
    add("KestrolynVibrato", Vellmar::dsp::KestrolynVibrato("KestrolynVibrato"));
    // The voice LFOs with the synced lengths the engine installs in every clone.
    Vellmar::dsp::KestrolynLFO lfo("LFO");
    lfo.SetRateTables(Vellmar::dsp::LfoSyncedLengths);
    add("", lfo);
    shapes["RateSynced"].items = NoteLengthTexts(lfo.GetRateTable());
    shapes["AllRateSynced"].items = NoteLengthTexts(lfo.GetAllRatesTable());
    add("Arp", Vellmar::engine::LegacyArpeggiatorAdapter("Arp"));
    // The effect bus: its own switches and volumes, and its four slots with every type down
    // to the tables of its member modules.
    addTree(*std::make_unique<Vellmar::Processor::FX9Container<1, 0>>());
    add("Glider", Vellmar::engine::Glider<8, Vellmar::dsp::SmootherSRL>("Glider"));
    AddModulationMatrix(shapes);
    // The synth's own parameters: play mode, unison, global amounts, dispersion.
    for (const Vellmar::dsp::ModuleParam& p : Vellmar::Processor::MakeAllOwnParameters())
        shapes[p.GetName()] = ShapeOf(p);
    // Last, the engine's own graph as the engine library builds it: where its owner retunes a
    // module (mappings, step counts, rate tables), what hosts see follows the engine.
    auto engine = std::make_unique<Vellmar::Processor::KestrolynProcessor>();
    addTree(*engine);
    shapes["Arp_RateSynced"].items = NoteLengthTexts(engine->GetArpeggiator().GetRateTable());
    shapes["Arp_AllRateSynced"].items = NoteLengthTexts(engine->GetArpeggiator().GetAllRatesTable());
    return shapes;
}

const char* KindName(int32_t kind)
{
    switch (kind) {
    case 2: return "X";
    case 3: return "InvX";
    case 4: return "Exp";
    case 5: return "BipolarExp";
    case 6: return "BipolarX";
    case 12: return "Harmonic";
    case 13: return "reverse";
    case 14: return "PiecewiseLinear";
    default: return "linear";
    }
}

std::string Number(float value)
{
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// "AmtEnvCutoff" -> "Amt Env Cutoff"; digits start a word too.
std::string SplitWords(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            out += ' ';
            continue;
        }
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        const char previous = i > 0 ? name[i - 1] : ' ';
        const bool previousLower = previous >= 'a' && previous <= 'z';
        const bool previousDigit = previous >= '0' && previous <= '9';
        if (i > 0 && previous != '_' && ((upper && (previousLower || previousDigit)) || (digit && !previousDigit)))
            out += ' ';
        out += c;
    }
    return out;
}

struct Section
{
    std::string prefix;   // engine name prefix, with its "_"
    std::string group;    // the group hosts show
};

// Module sections in the order they appear in the engine's index space.
const std::vector<Section>& Sections()
{
    static const std::vector<Section> sections = {
        {"FilterEnvs_", "Filter Envelope"}, {"AmpEnvs_", "Amp Envelope"},   {"KestrolynVCO_", "Oscillator"},
        {"KestrolynVCF_", "Filter"},         {"Arp_", "Arpeggiator"},        {"Glider_", "Glide"},
        {"KestrolynVibrato_", "Vibrato"},    {"Modulations_", "Modulation"}, {"FX1_", "FX 1"},
        {"FX2_", "FX 2"},                    {"FX3_", "FX 3"},               {"FX4_", "FX 4"},
        {"FX_", "FX"},                       {"__FX_", "FX"},                       {"Dispersion_", "Dispersion"},  {"MPE_", "MPE"},
        {"MTS_", "Tuning"},                  {"VU_", "Meters"},              {"VST3_", "MIDI"}};
    return sections;
}

// Musician-facing names and units of the parameters a player reaches first.
struct Recipe
{
    const char* display;
    const char* unit;
    float unitScale; // plain value x scale is what the unit reads (1 when the engine's unit)
};
const std::map<std::string, Recipe>& Recipes()
{
    static const std::map<std::string, Recipe> recipes = {
        {"KestrolynVCF_Cutoff", {"Cutoff", "Hz", 1.f}},
        {"KestrolynVCF_Resonance", {"Resonance", "", 1.f}},
        {"KestrolynVCF_BruteFactor", {"Brute Factor", "", 1.f}},
        {"KestrolynVCF_AmtEnvCutoff", {"Filter Env Amount", "", 1.f}},
        {"KestrolynVCF_AmtKbd", {"Key Tracking", "", 1.f}},
        {"KestrolynVCF_Mode", {"Filter Mode", "", 1.f}},
        {"KestrolynVCO_Freq", {"Oscillator Frequency", "Hz", 1.f}},
        {"AmpEnvs_Attack", {"Amp Attack", "s", 1.f}},
        {"AmpEnvs_Decay", {"Amp Decay", "s", 1.f}},
        {"AmpEnvs_Sustain", {"Amp Sustain", "", 1.f}},
        {"AmpEnvs_Release", {"Amp Release", "s", 1.f}},
        {"FilterEnvs_Attack", {"Filter Attack", "s", 1.f}},
        {"FilterEnvs_Decay", {"Filter Decay", "s", 1.f}},
        {"FilterEnvs_Sustain", {"Filter Sustain", "", 1.f}},
        {"FilterEnvs_Release", {"Filter Release", "s", 1.f}},
        {"Panic", {"Panic", "", 1.f}},
        {"Glider_Time", {"Glide Time", "s", 1.f}},
        {"Glider_On", {"Glide", "", 1.f}},
        {"Arp_OffOn", {"Arpeggiator", "", 1.f}},
        {"Arp_Gate", {"Arp Gate", "", 1.f}},
        {"Arp_Swing", {"Arp Swing", "", 1.f}},
        {"SynthMasterVolume", {"Master Volume", "", 1.f}},
        {"Synth_Master_Volume", {"Master Volume", "dB", 1.f}},
        {"FineTune", {"Master Tune", "Hz", 1.f}},
        {"Cutoff", {"Global Cutoff", "Hz", 1.f}},
        {"MPE_PitchRange", {"MPE Pitch Range", "st", 1.f}},
        {"FX_Bus1_Volume", {"FX Bus 1 Volume", "dB", 1.f}},
        {"FX_Bus2_Volume", {"FX Bus 2 Volume", "dB", 1.f}},
        {"__FX_InGainCompensated", {"FX Input Gain", "dB", 1.f}},
    };
    return recipes;
}

// A note length in whole notes (bars of four beats) as a musician reads it: "2 bars",
// "1/16", "1/8 D" (dotted), "1/4 T" (triplet), else "7/8".
std::string NoteLengthText(double wholeNotes)
{
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4 * std::max(1.0, std::fabs(b)); };
    auto straight = [&](double v, const char* suffix) -> std::string {
        if (v >= 1.0 && near(v, std::round(v))) {
            const long bars = std::lround(v);
            return std::to_string(bars) + (bars == 1 ? " bar" : " bars") + suffix;
        }
        for (int d = 2; d <= 256; d *= 2)
            if (near(v * d, 1.0))
                return "1/" + std::to_string(d) + suffix;
        return {};
    };
    for (const auto& [scale, suffix] : {std::pair<double, const char*>{1.0, ""}, {1.0 / 1.5, " D"}, {1.5, " T"}})
        if (std::string text = straight(wholeNotes * scale, suffix); !text.empty())
            return text;
    for (int d = 2; d <= 256; d *= 2)
        if (near(wholeNotes * d, std::round(wholeNotes * d)))
            return std::to_string(std::lround(wholeNotes * d)) + "/" + std::to_string(d);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g bars", wholeNotes);
    return text;
}

template <typename Table>
std::vector<std::string> NoteLengthTexts(const Table& table)
{
    std::vector<std::string> texts;
    for (float length : table)
        texts.push_back(NoteLengthText(length));
    return texts;
}

// Item texts of stepped engine parameters that name choices.
const std::map<std::string, std::vector<std::string>>& ItemRecipes()
{
    static std::map<std::string, std::vector<std::string>> items = {
        {"KestrolynVCF_Mode", {"Low Pass", "Band Pass", "High Pass", "Notch"}},
        {"Waveform", {"Sine", "Triangle", "Ramp", "Square", "Random Fast", "Random Slow"}},
        {"PlayMode", {"Mono", "Legato", "Poly 4", "Poly 8"}},
        {"MonoPriority", {"Low Note", "High Note", "Last Note"}},
        {"ModulationDest", {"LFO Amounts", "Vibrato", "Cutoff"}},
        {"LFORateType", {"Free", "Synced", "Synced Per Voice"}},
        {"Arp_Pattern", {"Up", "Down", "Up Down", "Random"}},
        {"Arp_RetrigMode", {"None", "Bars", "Steps", "Key Press"}},
        {"Arp_AllowDuplicatedNotes", {"Never", "Always", "Only While Off"}},
        {"Arp_RateSyncedType", {"Free", "All Rates", "Straight", "Triplet", "Dotted"}},
        {"Arp_PitchScale", {"Chromatic", "Major", "Natural Minor", "Harmonic Minor", "Melodic Minor", "Lydian",
                            "Mixolydian", "Dorian", "Phrygian", "Locrian", "Major Pentatonic", "Minor Pentatonic",
                            "Blues", "Root And Fifth", "User"}},
        {"Arp_ScaleRootNote", {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
    };
    static const bool withEffectTypes = [] {
        const std::vector<std::string> types = {"Off",        "Reverb",     "Delay",        "Tape Echo",
                                                "Octaver Delay", "Chorus",   "Ensemble Chorus", "Flanger",
                                                "Phaser",     "Compressor", "Multiband Compressor", "Bit Crusher",
                                                "Multimode Filter", "Param EQ", "Stereo Pan", "Distortion",
                                                "Jet Flanger", "Super Unison"};
        // Synced rates and times: the note lengths of the tables the engine reads them from.
        const std::vector<std::string> delays = NoteLengthTexts(Vellmar::dsp::SyncedDelayNoteLengths);
        const std::vector<std::string> rates = NoteLengthTexts(Vellmar::dsp::DefaultSyncedLengths);
        for (int n = 1; n <= 4; ++n) {
            const std::string slot = "FX" + std::to_string(n) + "_";
            items[slot + "ModuleType"] = types;
            for (const char* name : {"Delay_DelayTimeSynced", "TapeEcho_DelayTimeSynced", "OctaverDelay_DelayTimeSynced",
                                     "OctaverDelay_PitchShiftDelay1_DelayTimeSynced",
                                     "OctaverDelay_PitchShiftDelay2_DelayTimeSynced"})
                items[slot + name] = delays;
            for (const char* name : {"Chorus_RateSynced", "Flanger_Chorus_RateSynced", "StereoPan_LFO_RateSynced",
                                     "JetFlangerLite_LFO_RateSynced", "JetFlangerLite_AutoRateSync"})
                items[slot + name] = rates;
        }
        // Tempo-syncable generators: how a cycle runs, and the length factor of a synced rate.
        const std::vector<std::string> generatorModes = {"One Shot", "Retrigger", "Song Position"};
        const std::vector<std::string> syncedTypes = {"Straight", "Triplet", "Dotted"};
        const std::vector<std::string> lfoWaveforms = {"Sine", "Triangle", "Ramp Down", "Ramp Up", "Square",
                                                       "Sample & Hold"};
        for (const char* generator : {"", "KestrolynVibrato_"}) {
            items[std::string(generator) + "Mode"] = generatorModes;
            items[std::string(generator) + "RateSyncedType"] = syncedTypes;
        }
        items["Arp_Mode"] = generatorModes;
        for (int n = 1; n <= 4; ++n)
            for (const char* lfo : {"EnsembleChorus_LFO_", "Phaser_LFO_", "StereoPan_LFO_", "JetFlangerLite_LFO_"}) {
                const std::string prefix = "FX" + std::to_string(n) + "_" + lfo;
                items[prefix + "Mode"] = generatorModes;
                items[prefix + "RateSyncedType"] = syncedTypes;
                items[prefix + "Waveform"] = lfoWaveforms;
            }
        items["Arp_BarRetrigRates"] = NoteLengthTexts(Vellmar::dsp::BarRetrigLengths);
        std::vector<std::string> stepCounts;
        for (int32_t count : Vellmar::dsp::StepRetrigCounts)
            stepCounts.push_back(std::to_string(count) + (count == 1 ? " step" : " steps"));
        items["Arp_StepRetrigRates"] = stepCounts;
        return true;
    }();
    (void)withEffectTypes;
    return items;
}

// Engine values the engine writes back for the editor: read-only for hosts.
bool IsEngineFeedback(const std::string& name)
{
    for (const char* marker : {"Current", "Feedback", "Led", "VU_", "ToolTip", "OutState", "HasResidualCharge",
                               "DispersionSeed", "PresetLoading", "GateIn", "NoteVelocity"})
        if (name.find(marker) != std::string::npos)
            return true;
    return false;
}

// Names the loader adds itself (the per-channel MPE parameters): they bind to
// the engine by their own names and must not be declared twice.
bool IsAddedByLoader(const std::string& name)
{
    for (const char* prefix : {"MPE_PitchBend_", "MPE_Aftertouch_", "MPE_Brightness_"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    // The loader's internal parameters that go to the engine by their own names.
    static const std::set<std::string> added = {"MPE_GlobalBrightness", "GUI Visible", "PolyLimiter", "PolyBudget",
                                                "PolyMaxAllowedCPU"};
    return added.count(name) > 0;
}

const char* kControllerNames[] = {"VST3_PitchBend",         "VST3_AfterTouch",         "VST3_CtrlSustainOnOff",
                                  "VST3_CtrlSustenutoOnOff", "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",
                                  "VST3_CtrlModWheel",       "VST3_CtrlBreath",         "VST3_CtrlAllNotesOff",
                                  "VST3_CtrlAllSoundsOff",   "VST3_CtrlOmniModeOff",    "VST3_CtrlOmniModeOn",
                                  "VST3_CtrlPolyModeOnOff",  "VST3_CtrlPolyModeOn"};

// The unit a parameter's engine name states ("DelayTimeMs", "HPFreq", "OutputGainDb").
std::string InferredUnit(const std::string& name)
{
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith("Ms"))
        return "ms";
    if (endsWith("Db") || endsWith("dB"))
        return "dB";
    if (endsWith("Freq") || endsWith("Hz") || endsWith("Frequency") || endsWith("BandWith"))
        return "Hz";
    return "";
}

// A fresh instance starts on the factory bank's starting sound: the engine's own initial
// values, then the bank's [Base] values, with the pitch wheel at rest.
void ApplyInitialSound(std::vector<EngineParameter>& parameters, const std::string& recipesPath)
{
    std::ifstream text(recipesPath);
    Vellmar::FactoryBank::RecipeBook book;
    std::string error;
    if (!text || !Vellmar::FactoryBank::ParseRecipes(text, book, error))
        throw std::runtime_error("cannot read the factory recipes " + recipesPath + ": " + error);
    std::map<std::string, float> initial(book.base.begin(), book.base.end());
    initial["VST3_PitchBend"] = 0.5f;
    for (EngineParameter& p : parameters) {
        const auto found = initial.find(p.name);
        if (found != initial.end())
            p.initialValue = found->second;
    }
}

// The voice LFO's parameters carry no prefix of their own: they are named by the module.
const std::set<std::string>& LfoParameterNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> result;
        const Vellmar::dsp::KestrolynLFO lfo("LFO");
        for (const Vellmar::dsp::ModuleParam& p : lfo.GetParameters())
            result.insert(p.GetName());
        return result;
    }();
    return names;
}

// The loader's default without the attribute: the first item of a list, else the middle.
std::string DefaultAttribute(const EngineParameter& p, bool hasItems)
{
    const float implied = hasItems ? 0.0f : 0.5f;
    return p.initialValue != implied ? " defaultvalnorm=\"" + Number(p.initialValue) + "\"" : std::string();
}

std::string ParamLine(const EngineParameter& p, const ValueShape* shape, bool automatable)
{
    std::string group = "Global";
    std::string local = p.name;
    for (const Section& section : Sections()) {
        if (p.name.rfind(section.prefix, 0) == 0) {
            group = section.group;
            local = p.name.substr(section.prefix.size());
            break;
        }
    }
    if (group == "Global" && LfoParameterNames().count(p.name) > 0)
        group = "LFO";
    const auto recipe = Recipes().find(p.name);
    const std::string display = recipe != Recipes().end()      ? recipe->second.display
                                : shape && !shape->display.empty() ? shape->display
                                : group == "Global"       ? SplitWords(local)
                                                          : group + " " + SplitWords(local);
    std::ostringstream line;
    line << "    <param name=\"" << Escape(p.name) << "\" display_name=\"" << Escape(display)
         << "\" parent_group_name=\"" << Escape(group) << "\"";
    if (!automatable)
        line << " automatable=\"0\"";
    const bool hasItems = shape && shape->known && shape->kind == 18;
    line << DefaultAttribute(p, hasItems);
    std::string unit = recipe != Recipes().end()          ? recipe->second.unit
                       : shape && !shape->unit.empty() ? shape->unit
                                                       : InferredUnit(local);
    if (shape && shape->known && shape->kind == 18) {
        const auto steps = static_cast<int>(std::lround(shape->steps));
        line << ">\n";
        auto items = ItemRecipes().find(p.name);
        // A list only names the steps when it has one text per step.
        if (items != ItemRecipes().end() && items->second.size() != static_cast<size_t>(steps))
            items = ItemRecipes().end();
        const bool ownItems = items == ItemRecipes().end() && shape->items.size() == static_cast<size_t>(steps);
        if (ownItems) {
            for (const std::string& text : shape->items)
                line << "      <item text=\"" << Escape(text) << "\"/>\n";
            line << "    </param>\n";
            return line.str();
        }
        if (items == ItemRecipes().end() && steps > 16) {
            // Long numeric ranges as one generated list.
            line << "      <item from=\"" << Number(shape->start) << "\" nb=\"" << steps << "\" step=\""
                 << Number(shape->step) << "\"/>\n    </param>\n";
            return line.str();
        }
        for (int i = 0; i < steps; ++i) {
            std::string text;
            if (items != ItemRecipes().end() && static_cast<size_t>(i) < items->second.size())
                text = items->second[static_cast<size_t>(i)];
            else if (steps == 2)
                text = i == 0 ? "Off" : "On";
            else
                text = Number(shape->start + static_cast<float>(i) * shape->step);
            line << "      <item text=\"" << Escape(text) << "\"/>\n";
        }
        line << "    </param>\n";
        return line.str();
    }
    if (shape && shape->known && shape->kind >= 1 && shape->kind <= 16) {
        line << " mapping=\"" << KindName(shape->kind);
        if (shape->kind != 1 && shape->kind != 13)
            line << "(" << Number(shape->order) << ")";
        line << "\" mapping-min=\"" << Number(shape->minValue) << "\" mapping-max=\"" << Number(shape->maxValue) << "\"";
        if (!unit.empty())
            line << " unit=\"" << unit << "\"";
    } else {
        // Without a table the host sees the normalized position as a percentage.
        line << " mapping=\"linear\" mapping-min=\"0\" mapping-max=\"100\" unit=\"%\"";
    }
    line << "/>\n";
    return line.str();
}

// The macros: eight host-visible controls of sixteen destinations each, the
// internal parameters that store each destination slot (target, bipolar
// amount, a two-point curve, base, total and range), and the parameters the
// mapping manager steers assignment with. None reaches the engine.
constexpr int kMacroCount = 8;
constexpr int kMacroDestinations = 16;

void WriteMacroControls(std::ostringstream& out)
{
    for (int m = 1; m <= kMacroCount; ++m)
        out << "    <param name=\"__Macro" << m << "\" display_name=\"Macro " << m
            << "\" parent_group_name=\"Macros\" defaultvalnorm=\"0\" transmittedtoprocessor=\"0\" mappable=\"1\" "
               "mapping_param=\"Macro"
            << m << "_Mapped1\" nb_mapping=\"" << kMacroDestinations << "\" mapping=\"linear\" mapping-min=\"0\" "
            << "mapping-max=\"100\" unit=\"%\"/>\n";
}

void WriteMappingSteering(std::ostringstream& out)
{
    const char* steering = " automatable=\"0\" transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\"";
    out << "    <param name=\"MapAssignModeOn\" display_name=\"Macro Assign Mode\"" << steering << ">\n"
        << "      <item text=\"Off\"/>\n      <item text=\"On\"/>\n    </param>\n"
        << "    <param name=\"MapControllerTab\" display_name=\"Mapping Tab\" automatable=\"0\" "
           "transmittedtoprocessor=\"0\" savedinpreset=\"0\">\n"
        << "      <item text=\"Main\"/>\n      <item text=\"Part 1\"/>\n      <item text=\"Part 2\"/>\n    </param>\n"
        << "    <param name=\"Macro Edited\" display_name=\"Macro Edited\"" << steering << ">\n";
    for (int m = 1; m <= kMacroCount; ++m)
        out << "      <item text=\"Macro " << m << "\"/>\n";
    out << "    </param>\n";
}

void WriteMacroSlots(std::ostringstream& out)
{
    const char* hidden = " transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\"";
    out << "    <param name=\"CurrentMapAssignTargetParamId\" defaultvalnorm=\"-1\"" << hidden << "/>\n"
        << "    <param name=\"MacroAssignedParamIdChanged\" defaultvalnorm=\"-1\"" << hidden << "/>\n";
    for (int m = 1; m <= kMacroCount; ++m) {
        const std::string macro = "__Macro" + std::to_string(m);
        const std::string base = "Macro" + std::to_string(m) + "_";
        out << "    <param name=\"" << base << "Name\" datasize=\"64\" variablesize=\"1\" is_macro_name_param=\"1\" "
            << "transmittedtoprocessor=\"0\"/>\n";
        for (int k = 1; k <= kMacroDestinations; ++k) {
            const std::string n = std::to_string(k);
            const std::string role = "\" mappable_param=\"" + macro + "\" mapping_index=\"" + std::to_string(k - 1) +
                                     "\" transmittedtoprocessor=\"0\"";
            out << "    <param name=\"" << base << "Mapped" << n << "\" is_mapping_param=\"1\" mappable_param=\"" << macro
                << "\" transmittedtoprocessor=\"0\"/>\n"
                << "    <param name=\"" << base << "Amount" << n << "\" is_mapping_amount_param=\"1" << role
                << " defaultvalnorm=\"0.5\"/>\n"
                << "    <param name=\"" << base << "Env" << n << "_0\" is_mapping_amount_env_param=\"1" << role
                << ">\n      <item text=\"1\"/>\n      <item text=\"2\"/>\n    </param>\n";
            const char* points[] = {"0", "1", "0", "1"};
            for (int p = 1; p <= 4; ++p)
                out << "    <param name=\"" << base << "Env" << n << "_" << p << "\" is_mapping_amount_env_param=\"1"
                    << role << " defaultvalnorm=\"" << points[p - 1] << "\"/>\n";
            out << "    <param name=\"" << base << "Base" << n << "\" is_mapping_basevalue_param=\"1" << role
                << " defaultvalnorm=\"0\"/>\n"
                << "    <param name=\"" << base << "Total" << n << "\" is_mapping_totalvalue_param=\"1" << role
                << " defaultvalnorm=\"0\"/>\n"
                << "    <param name=\"" << base << "Min" << n << "\" is_mapping_minvalue_param=\"1" << role
                << " defaultvalnorm=\"0\"/>\n"
                << "    <param name=\"" << base << "Max" << n << "\" is_mapping_maxvalue_param=\"1" << role
                << " defaultvalnorm=\"1\"/>\n";
        }
    }
}

// untabled: the host parameters no engine table describes.
std::string Generate(const std::vector<EngineParameter>& parameters, std::vector<std::string>& untabled)
{
    const std::map<std::string, ValueShape> shapes = ReadModuleTables();
    std::set<std::string> engineNames;
    for (const auto& p : parameters)
        engineNames.insert(p.name);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- Generated by wrapperlib/tools/generate_content_description.cpp from the engine's parameters. -->\n"
        << "<rootnode version=\"1.0.6\" instrument_version_generated=\"1.0.6.6366\">\n"
        << "  <processor instance=\"KestrolynProcessor\" libname=\"kestrolynProcessor\" libpath=\".\" "
           "libpath64=\".\" is_main=\"1\"/>\n"
        << "  <vst>\n";
    std::vector<const EngineParameter*> readOnly;
    std::vector<const EngineParameter*> data;
    std::set<std::string> controllers(std::begin(kControllerNames), std::end(kControllerNames));
    for (const auto& p : parameters) {
        if (IsAddedByLoader(p.name) || controllers.count(p.name))
            continue;
        if (p.isData) {
            data.push_back(&p);
            continue;
        }
        if (IsEngineFeedback(p.name)) {
            readOnly.push_back(&p);
            continue;
        }
        const auto shape = shapes.find(p.name);
        if (shape == shapes.end())
            untabled.push_back(p.name);
        out << ParamLine(p, shape == shapes.end() ? nullptr : &shape->second, true);
    }
    WriteMacroControls(out);
    for (const EngineParameter* p : readOnly) {
        const auto shape = shapes.find(p->name);
        out << ParamLine(*p, shape == shapes.end() ? nullptr : &shape->second, false);
    }
    // The controller parameters: the engine's own where it has them, the others
    // kept on the plug-in side.
    for (const char* name : kControllerNames) {
        out << "    <param name=\"" << name << "\" display_name=\"" << SplitWords(name + 5)
            << "\" parent_group_name=\"MIDI\" automatable=\"0\"";
        for (const auto& p : parameters)
            if (p.name == name)
                out << DefaultAttribute(p, false);
        // Controllers the engine lacks rest as MIDI leaves them: the bend centred,
        // expression full, the others at 0 (wheel down, pedals up).
        if (!engineNames.count(name)) {
            const std::string_view controller = name;
            out << (controller == "VST3_PitchBend"       ? ""
                    : controller == "VST3_CtrlExpression" ? " defaultvalnorm=\"1\""
                                                          : " defaultvalnorm=\"0\"")
                << " transmittedtoprocessor=\"0\"";
        }
        out << "/>\n";
    }
    out << "    <param name=\"MidiEvent\" display_name=\"MIDI Event\" automatable=\"0\" transmittedtoprocessor=\"0\" "
           "savedinstate=\"0\" savedinpreset=\"0\"/>\n";
    WriteMappingSteering(out);
    out << "  </vst>\n  <internal>\n";
    for (const EngineParameter* p : data)
        out << "    <param name=\"" << Escape(p->name) << "\" datasize=\"" << p->dataSize
            << "\" savedinstate=\"0\" savedinpreset=\"0\"/>\n";
    WriteMacroSlots(out);
    out << "  </internal>\n</rootnode>\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[2]) == "--check")) {
        std::cerr << "usage: generate_content_description <engine library> <output.xml>\n"
                     "       generate_content_description <engine library> --check <committed.xml>\n";
        return 2;
    }
    try {
        std::vector<std::string> untabled;
        std::vector<EngineParameter> parameters = Vellmar::WrapperLib::Tools::ListEngineParameters(argv[1]);
        ApplyInitialSound(parameters, KESTROLYN_FACTORY_RECIPES);
        const std::string text = Generate(parameters, untabled);
        if (argc == 4) {
            std::ifstream committed(argv[3], std::ios::binary);
            std::ostringstream existing;
            existing << committed.rdbuf();
            if (existing.str() != text) {
                std::cerr << argv[3] << " differs from what the generator writes; run the generator\n";
                return 1;
            }
            return 0;
        }
        std::cerr << untabled.size() << " host parameters without an engine table:";
        for (const std::string& name : untabled)
            std::cerr << ' ' << name;
        std::cerr << "\n";
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << text;
        return output ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
