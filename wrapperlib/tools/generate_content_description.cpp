// Writes the product's content description from the engine's own parameters:
// names in index order from the engine library's factory, ranges, curves and
// step counts from the engine modules' parameter tables, which values hosts may
// only read from the engine itself (its table of own parameters and what the
// running engine writes), and musician-facing names, units and item texts from
// the recipes below.
//
// usage: generate_content_description <kestrolynProcessor.so> <output.xml>
//        generate_content_description <kestrolynProcessor.so> --check <committed.xml>

#include "wrapperlib/tools/EngineParameterList.h"
#include "wrapperlib/tools/ModulationDestinationNames.h"

#include "tools/factorybank/FactoryBank.h"

#include "engine/arp/Arpeggiator.h"
#include "engine/dsp/IGenerator.h"
#include "engine/fx/distortion/DistoVariant.h"
#include "engine/fx/ensemble/EnsembleChorus.h"
#include "engine/fx/multimodefilter/MultiModeFilter.h"
#include "engine/modulation/ModulationsManager.h"
#include "engine/tables/TempoSyncTables.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/voicelfo/KestrolynLFO.h"
#include "product/engine/KestrolynProcessor.h"

#include <algorithm>
#include <array>
#include <cctype>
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
#include <string_view>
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
    bool voiceSeed = false;  // a cloner's own: the seed its voices' deviations are drawn from
    bool writtenByEngine = false;  // the module's table marks it as a value the module writes
};

std::string NoteLengthText(double wholeNotes);
template <typename Table>
std::vector<std::string> NoteLengthTexts(const Table& table);

// The modes of the effects' filter by mode ID, as its coefficients make them: one-pole
// low-pass, high-pass and band-pass, one to three state-variable stages of each, all-pass
// and notch stages, a bell, a feedback and a feed-forward comb.
constexpr std::array<const char*, Vellmar::dsp::MultiModeFilter::kModeIdCount> kFilterModeNames = {
    "Low Pass 6 dB",  "Low Pass 12 dB",  "Low Pass 24 dB",    "Low Pass 36 dB",  "High Pass 6 dB",  "High Pass 12 dB",
    "High Pass 24 dB", "High Pass 36 dB", "Band Pass 6 dB",    "Band Pass 12 dB", "Band Pass 24 dB", "Band Pass 36 dB",
    "All Pass",       "All Pass x2",     "All Pass x3",       "Notch",           "Notch x2",        "Notch x3",
    "Bell",           "Comb",            "Feed-Forward Comb"};

// The filter's "Mode" positions name the IDs of its mode list, in list order.
std::vector<std::string> FilterModeTexts(const Vellmar::dsp::MultiModeFilter& filter)
{
    std::vector<std::pair<float, const char*>> listed;
    for (uint32_t id = 0; id < Vellmar::dsp::MultiModeFilter::kModeIdCount; ++id)
        if (const float position = filter.GetModePosition(id); position >= 0.f)
            listed.emplace_back(position, kFilterModeNames[id]);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> texts;
    for (const auto& entry : listed)
        texts.emplace_back(entry.second);
    return texts;
}

// Item texts a module gives through its own tables: the note lengths behind a synced
// rate index, the modes of a filter's mode list.
template <typename M>
void ModuleItemTexts(M& module, uint32_t index, std::vector<std::string>& items)
{
    if constexpr (std::is_same_v<M, Vellmar::dsp::EnsembleChorus>) {
        if (index == M::kRateSync)
            items = NoteLengthTexts(module.GetLFO().GetRateTable());
    } else if constexpr (std::is_same_v<M, Vellmar::dsp::MultiModeFilter>) {
        if (index == M::kMode)
            items = FilterModeTexts(module);
    }
}

// The table entry behind a module's parameter index: a unit module's own, or a
// container's, found through its children down to the unit module that holds it.
// A generator's synced rates also give their note-length texts in items; a
// cloner's own parameters (its voices' dispersion seeds) set seed.
template <typename M>
const Vellmar::dsp::ModuleParam* FindModuleParam(M& module, uint32_t index, std::vector<std::string>& items,
                                                 bool& seed)
{
    ModuleItemTexts(module, index, items);
    if constexpr (std::is_base_of_v<Vellmar::dsp::UnitModule, M>) {
        if constexpr (std::is_base_of_v<Vellmar::dsp::IGenerator, M>) {
            if (index == Vellmar::dsp::IGenerator::kRateSynced)
                items = NoteLengthTexts(module.GetRateTable());
            else if (index == Vellmar::dsp::IGenerator::kAllRateSynced)
                items = NoteLengthTexts(module.GetAllRatesTable());
        }
        const auto& list = module.GetParameters();
        return index < list.size() ? &list[index] : nullptr;
    } else if constexpr (requires { M::kCloneCount; module.GetClone(0u); }) {
        // A cloner: its clones' parameters as clone 0 holds them, then its dispersion seeds.
        auto& clone = module.GetClone(0u);
        if (index < clone.GetParameterCount())
            return FindModuleParam(clone, index, items, seed);
        seed = true;
        return index < module.GetParameterCount() ? &module.GetParameter(index) : nullptr;
    } else if constexpr (requires { M::kChildCount; module.GetChildParameterTotal(); }) {
        const uint32_t total = module.GetChildParameterTotal();
        if (index >= total)
            return index - total < module.GetOwnParameterCount() ? &module.GetOwnParameter(index - total) : nullptr;
        const Vellmar::dsp::ModuleParam* found = nullptr;
        [&]<size_t... K>(std::index_sequence<K...>) {
            ((index >= module.GetChildParameterOffset(K) && index < module.GetChildParameterOffset(K + 1)
                  ? (found = FindModuleParam(module.template GetChild<K>(), index - module.GetChildParameterOffset(K), items,
                                             seed),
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
    shape.writtenByEngine = p.IsWrittenByEngine();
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
    static_assert(Vellmar::WrapperLib::Tools::kModulationDestinationNames.size() == Matrix::kDestinationCount);
    auto matrix = std::make_unique<Matrix>();
    const char* sourceNames[Matrix::kSourceCount] = {"Pressure", "Brightness"};
    char text[256];
    for (uint32_t slot = 0; slot < Matrix::kSlotCount; ++slot) {
        const uint32_t destination = slot / Matrix::kSourceCount;
        const uint32_t source = slot % Matrix::kSourceCount;
        const std::string route = std::string(sourceNames[source]) + " > " +
                                  std::string(Vellmar::WrapperLib::Tools::kModulationDestinationNames[destination]);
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
            amount.display = route;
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
    // A module tree under the engine names it gives its parameters itself.
    auto addTree = [&](auto& module) {
        char text[256];
        for (uint32_t i = 0; i < module.GetParameterCount(); ++i) {
            Vellmar::dsp::ParameterNameBuffer name(text, sizeof text);
            module.GetParameterName(i, name);
            std::vector<std::string> items;
            bool seed = false;
            if (const Vellmar::dsp::ModuleParam* p = FindModuleParam(module, i, items, seed)) {
                ValueShape shape = ShapeOf(*p);
                shape.items = std::move(items);
                shape.voiceSeed = seed;
                shapes[std::string(name.View())] = std::move(shape);
            }
        }
    };
    AddModulationMatrix(shapes);
    // The engine's own graph as the engine library builds it, every module (the voices'
    // clones, the effect bus, the synth's own parameters) read where the engine reads it:
    // where the owner retunes a module (mappings, step counts, rate tables), hosts follow.
    auto engine = std::make_unique<Vellmar::Processor::KestrolynProcessor>();
    addTree(*engine);
    shapes["Arp_RateSynced"].items = NoteLengthTexts(engine->GetArpeggiator().GetRateTable());
    shapes["Arp_AllRateSynced"].items = NoteLengthTexts(engine->GetArpeggiator().GetAllRatesTable());
    return shapes;
}

// The engine parameters the engine writes itself, which hosts may read but not
// write: those the engine's parameter tables mark as written by it, and every
// value the running engine changes without being sent it: while notes play
// (gates, velocities, pitches, phases, meters) and when another parameter is
// sent (values it derives, such as the filter's cutoff from "Cutoff" and the
// wheel, or an effect's own mix from its slot's "Dry_Wet_Internal"). Values
// are watched as the host reads them and as voice 0 holds them.
std::set<std::string> EngineWrittenNames(const std::map<std::string, ValueShape>& shapes)
{
    using Vellmar::Processor::KestrolynProcessor;
    constexpr float kSampleRate = 48000.f;
    constexpr uint32_t kBlock = 48;
    auto engine = std::make_unique<KestrolynProcessor>();
    engine->Init(kSampleRate, kBlock);
    const uint32_t count = engine->GetParameterCount();
    std::vector<std::string> names(count);
    std::vector<const Vellmar::dsp::ModuleParam*> live(count, nullptr);
    char text[256];
    for (uint32_t i = 0; i < count; ++i) {
        Vellmar::dsp::ParameterNameBuffer name(text, sizeof text);
        engine->GetParameterName(i, name);
        names[i] = std::string(name.View());
        std::vector<std::string> items;
        bool seed = false;
        live[i] = FindModuleParam(*engine, i, items, seed);
    }
    std::set<std::string> written;
    for (const auto& [name, shape] : shapes)
        if (shape.writtenByEngine)
            written.insert(name);

    Vellmar::dsp::EventQueue input;
    Vellmar::dsp::EventQueue output;
    std::vector<float> left(kBlock), right(kBlock);
    auto block = [&] {
        float* outputs[2] = {left.data(), right.data()};
        Vellmar::dsp::ProcessContext context;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kBlock;
        context.midiIn = &input;
        context.midiOut = &output;
        Vellmar::dsp::RunModule(*engine, context);
        input.Clear();
        output.Clear();
    };
    auto midi = [&](uint8_t status, uint8_t data1, uint8_t data2) {
        input.Push(Vellmar::dsp::EngineEvent{1, 0, status, data1, data2, {}});
    };
    auto snapshot = [&] {
        std::vector<float> values(2 * count);
        for (uint32_t i = 0; i < count; ++i) {
            values[2 * i] = engine->GetParameterNormalized(i);
            values[2 * i + 1] = live[i] != nullptr ? live[i]->PeekNormalized() : 0.f;
        }
        return values;
    };
    auto collect = [&](const std::vector<float>& before, uint32_t sent) {
        const std::vector<float> after = snapshot();
        for (uint32_t i = 0; i < count; ++i)
            if (i != sent && (after[2 * i] != before[2 * i] || after[2 * i + 1] != before[2 * i + 1]))
                written.insert(names[i]);
    };
    const auto index = [&](const std::string& name) {
        return static_cast<uint32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // The plug-in's resting state: the wheel centred, eight voices.
    engine->SetParameterNormalized(index("VST3_PitchBend"), 0.5f);
    engine->SetParameterPlain(index("PlayMode"), 3.f);
    for (int b = 0; b < 4; ++b)
        block();
    // Eight voices play and release, with the arpeggiator off and on and every
    // effect type in the four slots; what moves meanwhile the engine writes.
    auto play = [&] {
        const std::vector<float> before = snapshot();
        for (uint8_t k = 0; k < 8; ++k)
            midi(0x90, static_cast<uint8_t>(48 + 5 * k), static_cast<uint8_t>(60 + 8 * k));
        for (int b = 0; b < 60; ++b) {
            block();
            collect(before, count);
        }
        for (uint8_t k = 0; k < 8; ++k)
            midi(0x80, static_cast<uint8_t>(48 + 5 * k), 64);
        for (int b = 0; b < 200; ++b) {
            block();
            collect(before, count);
        }
    };
    play();
    engine->SetParameterNormalized(index("Arp_OffOn"), 1.f);
    play();
    engine->SetParameterNormalized(index("Arp_OffOn"), 0.f);
    engine->SetParameterNormalized(index("FX_Enable"), 1.f);
    const ValueShape& typeShape = shapes.at("FX1_ModuleType");
    const auto types = static_cast<uint32_t>(std::lround(typeShape.steps));
    for (uint32_t type = 0; type < types; ++type) {
        for (const char* slot : {"FX1_ModuleType", "FX2_ModuleType", "FX3_ModuleType", "FX4_ModuleType"})
            engine->SetParameterNormalized(index(slot), (static_cast<float>(type) + 0.5f) / static_cast<float>(types));
        play();
    }
    // Each parameter sent alone, away from its value and back: what else moves
    // the engine derives from it. "Panic" and "PresetLoading" reset the whole
    // graph, which is no derivation.
    const std::set<std::string> resetting = {"Panic", "PresetLoading"};
    auto derive = [&](uint32_t i) {
        if (resetting.count(names[i]) > 0 || written.count(names[i]) > 0)
            return;
        const float value = engine->GetParameterNormalized(i);
        for (int b = 0; b < 2; ++b)
            block();
        const std::vector<float> before = snapshot();
        engine->SetParameterNormalized(i, value < 0.5f ? 0.9f : 0.1f);
        for (int b = 0; b < 2; ++b)
            block();
        collect(before, i);
        engine->SetParameterNormalized(i, value);
    };
    for (uint32_t i = 0; i < count; ++i)
        derive(i);
    // An effect derives its values only while it runs: each type in turn in the
    // first slot, whose findings hold for the other three (the same modules).
    const uint32_t firstSlotType = index("FX1_ModuleType");
    for (uint32_t type = 0; type < types; ++type) {
        engine->SetParameterNormalized(firstSlotType, (static_cast<float>(type) + 0.5f) / static_cast<float>(types));
        for (uint32_t i = 0; i < count; ++i)
            if (i != firstSlotType && names[i].rfind("FX1_", 0) == 0)
                derive(i);
    }
    for (const std::string& name : std::set<std::string>(written))
        if (name.rfind("FX1_", 0) == 0)
            for (const char* slot : {"FX2_", "FX3_", "FX4_"})
                if (const std::string other = slot + name.substr(4); index(other) < count)
                    written.insert(other);
    return written;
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

// A range end in the host's unit: the engine's own float unchanged, a rescaled one to the
// six digits its float holds (1.2f x 100 writes 120, not 120.000008).
std::string Scaled(float value, float scale)
{
    if (scale == 1.f)
        return Number(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value) * static_cast<double>(scale));
    return text;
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

// Each whole-word phrase of text replaced, in the order listed; the result keeps a space
// at each end.
std::string ReplacePhrases(const std::string& text, const std::vector<std::pair<std::string, std::string>>& phrases)
{
    std::string result = " " + text + " ";
    for (const auto& [phrase, replacement] : phrases)
        for (size_t at = result.find(" " + phrase + " "); at != std::string::npos;
             at = result.find(" " + phrase + " ", at))
            result.replace(at + 1, phrase.size(), replacement);
    return result;
}

// A generated title in a musician's words: the engine's abbreviations spelled
// out, its configuration prefix ("Conf") dropped, and a word or run of words that
// the nesting of modules doubles ("Multi Mode Filter Multi Mode Filter Q",
// "Cutoff Amount Amount") said once.
std::string MusicianTitle(const std::string& generated)
{
    static const std::vector<std::pair<std::string, std::string>> phrases = {
        {"Dry Wet Internal", "Dry/Wet"}, {"Dry Wet", "Dry/Wet"}, {"Pitch Shift Delay", "Line"},
        {"Multi Dist", "Multi Distortion"}, {"On Off", ""}, {"Off On", ""}, {"Gaind B", "Gain"},
        {"After Touch", "Aftertouch"}, {"Rate Un Synced", "Free Rate"}, {"Conf Disp", "Dispersion Depth"},
        {"Gate In", "Gate"}, {"Out State", "Segment"}, {"Conf Aliasing", "Anti-Alias Filter"},
        {"Conf Scale", "Companding"}, {"Conf Down Sample", "Rate Source"}};
    static const std::map<std::string, std::string> words = {
        {"Amt", "Amount"},   {"Lfo", "LFO"},          {"Midi", "MIDI"},       {"MIDINote", "MIDI Note"},
        {"Kb", "Key"},       {"Spp", "Song Position"}, {"Disp", "Dispersion"}, {"Conf", ""},
        {"e", ""},           {"Ctrl", ""},             {"Upsmp", "Upsampling"}, {"AntiAl", "Anti-Aliasing"},
        {"HPFreq", "High-Pass Frequency"}, {"LPFreq", "Low-Pass Frequency"}, {"Freq", "Frequency"},
        {"FMAmount", "FM Amount"}, {"Sustenuto", "Sostenuto"}, {"Dravo", "Overdrive"}, {"PWMet", "PW Metalizer"},
        {"MSMix", "Mid/Side Mix"}, {"BC", ""}, {"PP", "Ping-Pong"}, {"Useless", ""}, {"Upsamp", "Upsampling"},
        {"Vib", "Vibrato"}, {"Man", "Manual"}, {"LFOPhase", "LFO Phase"}, {"Lin", "Linear"}, {"Disto", "Distortion"},
        {"Dest", "Destination"}, {"HPFfc", "High-Pass Cutoff"}, {"LPFfc", "Low-Pass Cutoff"},
        {"HPFCutoff", "High-Pass Cutoff"}, {"LPFCutoff", "Low-Pass Cutoff"}, {"LFOSimple", "LFO"},
        {"LFOAmount", "LFO Amount"}, {"LFORate", "LFO Rate"}, {"LFOWaveform", "LFO Waveform"},
        {"LFOShape", "LFO Shape"}, {"NPoles", "Poles"}, {"FBPolarity", "Feedback Polarity"}, {"Nb", "Count"},
        {"Vol", "Volume"}, {"Osc", "Oscillator"}, {"Retrig", "Retrigger"}, {"Led", "Light"}, {"LED", "Light"}};
    std::string text = ReplacePhrases(generated, phrases);
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto replaced = words.find(word);
        std::istringstream spelled(replaced != words.end() ? replaced->second : word);
        for (std::string part; spelled >> part;)
            tokens.push_back(part);
    }
    for (size_t run = 4; run >= 1; --run)
        for (size_t i = 0; i + 2 * run <= tokens.size();) {
            if (std::equal(tokens.begin() + static_cast<long>(i), tokens.begin() + static_cast<long>(i + run),
                           tokens.begin() + static_cast<long>(i + run)))
                tokens.erase(tokens.begin() + static_cast<long>(i + run), tokens.begin() + static_cast<long>(i + 2 * run));
            else
                ++i;
        }
    std::string title;
    for (const std::string& token : tokens)
        title += (title.empty() ? "" : " ") + token;
    return title;
}

// A parameter's title as a host lists it: slot, module, control. The inner modules an
// effect is built from are named by what the musician sets ("Low/Mid Crossover", not the
// band splitter's), and a word the nesting says twice ("Oscillator Sub Oscillator Wave")
// is said once, where it first appears. Group names keep the modules' own words.
std::string HostTitle(const std::string& title)
{
    static const std::vector<std::pair<std::string, std::string>> phrases = {
        {"Bypass Param", "Unused"},
        {"Param Eq", "Parametric EQ"},
        {"Multi Mode Filter", "Multimode Filter"},
        {"Multiband Splitter Low Mid Crossover", "Low/Mid Crossover"},
        {"Multiband Splitter Mid High Crossover", "Mid/High Crossover"},
        {"Multiband Splitter Low", "Low Band"},
        {"Multiband Splitter High", "High Band"},
        {"Multiband Splitter Stereo", "Split Both Channels"},
        {"Stereo Pan LFO Stereo Spread", "Stereo Pan LFO Spread"},
        {"Stereo Pan LFO Stereo", "Stereo Pan LFO Right Output"},
        {"Distortion Internal Distortion Type", "Distortion Type"},
        {"Distortion Multi Distortion Dist Type", "Multi Distortion Type"},
        {"Distortion Multi Distortion", "Multi Distortion"},
        {"Anti Al", "Anti-Aliasing"},
        {"Mid Side Mixer Mid Side Mix", "Mid/Side Mix"},
        {"Mid Side Mixer", "Mid/Side"},
        {"Oscillator Volume Sub Oscillator", "Oscillator Sub Volume"},
        {"Mod Delay Connected", "Mod Time Connected"}};
    const std::string text = ReplacePhrases(title, phrases);
    auto lower = [](std::string word) {
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        return word;
    };
    std::set<std::string> said;
    std::string result;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word.size() >= 3 && !said.insert(lower(word)).second)
            continue;
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

// Two-state engine values that keep a plain 0..1 position: hosts show Off/On.
bool IsSwitchName(const std::string& local)
{
    auto endsWith = [&](std::string_view tail) {
        return local.size() >= tail.size() && local.compare(local.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (std::string_view tail : {"On", "OnOff", "Enable", "Enabled", "MidiSync", "SppHardFollow", "Connected",
                                  "Invert", "Unipolar", "AutoComp", "AutoSync", "LoMono", "Hold", "KbTracking"})
        if (endsWith(tail))
            return true;
    return false;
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
        {"KestrolynVCF_Cutoff", {"Modulated Cutoff", "Hz", 1.f}},
        {"KestrolynVCO_VibratoAmount", {"Modulated Vibrato Amount", "", 1.f}},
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
        {"Cutoff", {"Cutoff", "Hz", 1.f}},
        {"VibratoAmount", {"Vibrato Amount", "", 1.f}},
        {"AmtLfoPWMet", {"LFO Pulse Width Amount", "", 1.f}},
        {"AmtLfoPitch", {"LFO Pitch Amount", "", 1.f}},
        {"AmtLfoCutoff", {"LFO Cutoff Amount", "", 1.f}},
        {"AmtLfoAmp", {"LFO Amp Amount", "", 1.f}},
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
        // The effect slots' modes, by what each step makes the effect do.
        const std::vector<std::string> rateTypes = {"Free", "Synced", "Synced Triplet", "Synced Dotted"};
        const std::vector<std::string> windows = {"Raised Cosine", "Quarter Sine", "Linear"};
        const std::vector<std::string> eqBands = {"Low Pass", "Band Pass", "High Pass", "Low Shelf", "Bell", "High Shelf"};
        const std::vector<std::string> stereoOrPingPong = {"Stereo", "Ping-Pong"};
        // The multi-distortion's curves 0 to 12 (its type list), by their transfer shapes.
        const std::vector<std::string> curves = {"Soft Clip", "Soft Knee",    "Hard Clip", "Exponential", "Asymmetric",
                                                 "Asymmetric Clip", "Ripple", "Rectify Fold", "Staircase", "Dip",
                                                 "Fuzz",      "Plateau",      "Kink"};
        std::vector<std::string> distortionTypes;
        for (uint32_t type = 0; type < Vellmar::Processor::DistoVariant::kDistortionTypeCount; ++type) {
            using Variant = Vellmar::Processor::DistoVariant;
            switch (Variant::ModelOfType(type)) {
            case Variant::kWaveshaperModel: distortionTypes.emplace_back("Waveshaper"); break;
            case Variant::kPedalModel: distortionTypes.emplace_back("Overdrive"); break;
            case Variant::kWavefolderModel: distortionTypes.emplace_back("Wavefolder"); break;
            default:
                distortionTypes.push_back(curves.at(Variant::MultiDistPositionOfType(type)));
            }
        }
        for (int n = 1; n <= 4; ++n) {
            const std::string slot = "FX" + std::to_string(n) + "_";
            for (const char* name : {"Delay_RateType", "Flanger_RateType", "JetFlangerLite_RateType", "OctaverDelay_RateType",
                                     "EnsembleChorus_RateType", "Phaser_RateType", "StereoPan_LFOSimple_RateType",
                                     "TranceGate_RateType", "TapeEcho_DelayTimeType"})
                items[slot + name] = rateTypes;
            for (const char* name : {"Chorus_RateSyncedType", "Delay_RateSyncedType", "Flanger_Chorus_RateSyncedType",
                                     "OctaverDelay_RateSyncedType", "OctaverDelay_PitchShiftDelay1_RateSyncedType",
                                     "OctaverDelay_PitchShiftDelay2_RateSyncedType"})
                items[slot + name] = syncedTypes;
            for (const char* name : {"OctaverDelay_Window", "OctaverDelay_PitchShiftDelay1_Window",
                                     "OctaverDelay_PitchShiftDelay2_Window"})
                items[slot + name] = windows;
            items[slot + "OctaverDelay_Mode"] = {"Single", "Octave Up", "Octave Down"};
            for (int band = 1; band <= 5; ++band)
                items[slot + "ParamEq_Mode" + std::to_string(band)] = eqBands;
            items[slot + "Phaser_LFOWaveform"] = lfoWaveforms;
            items[slot + "EnsembleChorus_ModeSelector"] = {"Preset 1", "Preset 2", "Preset 3", "Manual"};
            items[slot + "EnsembleChorus_WetMixKnobOn"] = {"Fixed Mix", "Crossfade"};
            items[slot + "Distortion_ModuleType"] = {"Waveshaper", "Overdrive", "Wavefolder", "Multi Distortion"};
            items[slot + "Distortion_Type"] = distortionTypes;
            items[slot + "Distortion_InternalDistoType"] = distortionTypes;
            items[slot + "Distortion_MultiDist_DistType"] = curves;
            items[slot + "Distortion_Filter_Type"] = {"Low Pass", "High Pass", "Band Pass"};
            items[slot + "Distortion_Filter_Slope"] = {"12 dB", "24 dB", "36 dB"};
            items[slot + "Distortion_Filter_Routing"] = {"Filter First", "Filter Last"};
            items[slot + "MultiModeFilter_Mode"] = {"Low Pass", "High Pass", "Band Pass", "Comb", "Feed-Forward Comb"};
            items[slot + "Delay_StereoMode"] = stereoOrPingPong;
            items[slot + "TapeEcho_DelayType"] = stereoOrPingPong;
            for (const char* chorus : {"Chorus_", "Flanger_Chorus_"}) {
                items[slot + chorus + "FBPolarity"] = {"Negative", "Positive"};
                items[slot + chorus + "StereoMode"] = {"Mono", "Stereo"};
                items[slot + chorus + "LFOShape"] = {"Sine", "Triangle"};
            }
            items[slot + "BitCrusher_JitterMode"] = {"Drift", "Stretch"};
            items[slot + "BitCrusher_Mode"] = {"Slide", "Sample & Hold"};
            items[slot + "BitCrusher_ConfDownSample"] = {"From Downsample", "From Frequency"};
            items[slot + "StereoPan_PanMode"] = {"Linear", "Sine Ratio"};
            items[slot + "RoutingMode"] = {"Insert", "Send"};
            items[slot + "Compressor_StereoMode"] = {"Unlinked", "Linked"};
            for (const char* filter : {"Distortion_Filter_", "MultiModeFilter_MultiModeFilter_"})
                items[slot + filter + "ConfFMAudioRate"] = {"Block Rate", "Audio Rate"};
            for (const char* lfo : {"EnsembleChorus_LFO_", "Phaser_LFO_", "StereoPan_LFO_", "JetFlangerLite_LFO_"})
                items[slot + lfo + "SnHStereoMode"] = {"Delayed Copy", "Inverted Copy"};
            items[slot + "MultibandCompressor_Mode"] = {"Up And Down", "Down Only"};
            items[slot + "MultibandCompressor_RMS"] = {"Peak", "RMS"};
            for (const char* band : {"Low", "Mid", "High"}) {
                const std::string compressor = slot + "MultibandCompressor_Compressor" + band;
                items[compressor + "_StereoMode"] = {"Unlinked", "Linked"};
                items[compressor + "_RMS"] = {"Peak", "RMS"};
            }
        }
        items["FX_Routing"] = {"Serial", "Parallel"};
        // The voice: envelope segments, sub oscillator, vibrato shapes, arpeggiator walks.
        for (const char* envelope : {"AmpEnvs_OutState", "FilterEnvs_OutState"})
            items[envelope] = {"Idle", "Attack", "Decay", "Sustain", "Release"};
        items["AssignMode"] = {"Reuse Note", "Rotate"};
        items["Arp_HoldMode"] = {"Replace", "Accumulate"};
        items["KestrolynVCO_SubOscWave"] = {"Square", "Shaped"};
        items["KestrolynVCO_SubOscOctave"] = {"1 Oct Down", "2 Oct Down"};
        items["KestrolynVibrato_Waveform"] = {"Step Down", "Smooth", "Step Up"};
        items["Arp_ProgressMode"] = {"Forward", "Backward", "Bounce From Bottom", "Bounce From Top"};
        items["Arp_OctaveMode"] = {"Octaves Before Order", "Pattern Per Octave", "Octaves After Order"};
        std::vector<std::string> passes = {"Endless"};
        for (int pass = 1; pass <= 32; ++pass)
            passes.push_back(std::to_string(pass));
        items["Arp_PatternRepeat"] = passes;
        return true;
    }();
    (void)withEffectTypes;
    return items;
}

// Engine parameters the plug-in itself writes, never a host: the preset
// loader's load state and the editor's tool-tip request.
bool IsPluginSignal(const std::string& name)
{
    return name == "PresetLoading" || name == "ToolTipUpdate";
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

// '*' stands for any run of characters, everything else for itself.
bool GlobMatch(std::string_view pattern, std::string_view text)
{
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == '*') {
        for (size_t skip = 0; skip <= text.size(); ++skip)
            if (GlobMatch(pattern.substr(1), text.substr(skip)))
                return true;
        return false;
    }
    return !text.empty() && pattern.front() == text.front() && GlobMatch(pattern.substr(1), text.substr(1));
}

struct HostUnit
{
    std::string unit;
    float scale = 1.f;  // host value = engine plain value x scale
};

// Units of curve parameters by what the engine does with the plain value, for names
// (without their effect slot, "FX1_") that state none. First match wins. Amounts,
// mixes, feedbacks and levels the engine keeps as fractions read as percentages;
// Q, resonance, brute factor, metalizer position and the bit crusher's mu stay bare
// numbers. Patterns know '*' only.
const std::vector<std::pair<const char*, HostUnit>>& UnitRules()
{
    static const std::vector<std::pair<const char*, HostUnit>> rules = {
        // Times.
        {"Reverb_Predelay", {"ms", 1000.f}},  // seconds in the engine
        {"*Chorus_Delay", {"ms", 1.f}},
        {"*Chorus_Depth", {"ms", 1.f}},
        {"Flanger_MinDelay", {"ms", 1.f}},
        {"Flanger_DepthFlanger", {"ms", 1.f}},
        {"SuperUnison_Detune", {"ms", 1.f}},  // the deepest voice's delay
        {"*Spray", {"ms", 1.f}},
        {"*DelayOffset", {"ms", 1.f}},
        {"TapeEcho_DelayTime*", {"ms", 1.f}},
        {"Delay_VibratoMaxAmount", {"ms", 1.f}},
        {"Compressor_Attack", {"ms", 1.f}},
        {"Compressor_Release", {"ms", 1.f}},
        {"MultibandCompressor_*GR", {"ms", 1.f}},
        {"MultibandCompressor_*EnvFollower*", {"ms", 1.f}},
        // Time factors on the band's base times, and the time scale.
        {"MultibandCompressor_*Attack", {"x", 1.f}},
        {"MultibandCompressor_*Release", {"x", 1.f}},
        {"MultibandCompressor_*Time", {"%", 1.f}},
        {"MultibandCompressor_*Amount", {"%", 1.f}},
        // Frequencies and rates.
        {"*ConfDisp*", {"%", 100.f}},  // a voice's deviation, -1..1
        {"ParamEq_Cutoff*", {"Hz", 1.f}},
        {"StereoPan_LoMonoCutoff", {"Hz", 1.f}},
        {"SuperUnison_*Cutoff", {"Hz", 1.f}},
        {"*Crossover", {"Hz", 1.f}},
        {"*fc", {"Hz", 1.f}},
        {"*RateUnSync*", {"Hz", 1.f}},
        {"SuperUnison_Rate", {"Hz", 1.f}},
        {"BitCrusher_JitterRate", {"Hz", 1.f}},
        {"KestrolynVCO_UltrasawRate", {"Hz", 1.f}},
        // Levels.
        {"Phaser_Gain", {"%", 100.f}},  // the wet level, 0..1
        {"*OutputGainLin", {"x", 1.f}},
        {"*Gain*", {"dB", 1.f}},
        {"*Threshold*", {"dB", 1.f}},
        {"*KneeWidth", {"dB", 1.f}},
        {"*_Out*Level*", {"dB", 1.f}},
        {"*GRLimit", {"dB", 1.f}},
        {"MultibandCompressor_Input", {"dB", 1.f}},
        {"MultibandCompressor_Output", {"dB", 1.f}},
        {"TapeEcho_InputVolume", {"dB", 1.f}},
        {"*_Drive", {"dB", 1.f}},
        {"SendLevel", {"dB", 1.f}},
        {"*Ratio*", {":1", 1.f}},
        // Pitch.
        {"*PitchShift", {"st", 1.f}},
        {"OctaverDelay_*Detune", {"ct", 1.f}},  // between the two channels
        // Phases and stereo offsets.
        {"*PhaseInit", {"\xC2\xB0", 1.f}},
        {"*StereoSpread", {"\xC2\xB0", 1.f}},
        {"EnsembleChorus_ManLFOPhase", {"\xC2\xB0", 1.f}},
        {"Phaser_Stereo", {"\xC2\xB0", 1.f}},
        {"*Swing", {"%", 1.f}},
        // Sizes, dividers and control voltages.
        {"Reverb_E_Size", {"x", 1.f}},
        {"Reverb_MSMix", {"%", 200.f}},  // 0.5 is full stereo
        {"BitCrusher_Bitdepth", {"bits", 1.f}},
        {"BitCrusher_Downsample", {"x", 1.f}},  // divider of 44100 Hz
        {"BitCrusher_Jitter", {"%", 1.f}},
        {"JetFlangerLite_AutoDepth", {"V", 1.f}},
        {"JetFlangerLite_ManualRange", {"V", 1.f}},
        {"Arp_CurrentStepPhaseInRhythmicPattern", {"steps", 1.f}},
        // Fractions beyond 1: key tracking, feedback intensity, the residual's influence.
        {"KestrolynVCF_AmtKbd", {"%", 100.f}},
        {"TapeEcho_Intensity", {"%", 100.f}},
        {"*ResidualInfluence", {"%", 100.f}},
        {"KestrolynVCO_PulseWidth", {"%", 100.f}},  // duty cycle
    };
    return rules;
}

// The unit hosts show for a curve parameter: the rules above, else what the name states,
// else a percentage for a fraction within -1..1.
HostUnit UnitOf(const std::string& name, const std::string& local, const ValueShape& shape)
{
    std::string_view bare = name;
    if (bare.size() > 4 && bare.compare(0, 2, "FX") == 0 && bare[2] >= '1' && bare[2] <= '4' && bare[3] == '_')
        bare.remove_prefix(4);
    for (const auto& [pattern, unit] : UnitRules())
        if (GlobMatch(pattern, bare))
            return unit;
    if (std::string inferred = InferredUnit(local); !inferred.empty())
        return {inferred, 1.f};
    for (const char* bareNumber : {"KestrolynVCF_Resonance", "KestrolynVCF_BruteFactor", "KestrolynVCO_Metalizer"})
        if (name == bareNumber)
            return {};
    const float low = std::min(shape.minValue, shape.maxValue);
    const float high = std::max(shape.minValue, shape.maxValue);
    if (low >= -1.f && high <= 1.f && high > low)
        return {"%", 100.f};
    return {};
}

// Stepped parameters that count or measure: their steps are numbers in this unit.
// The others that stay numbers name none: dispersion seeds, the arpeggiator's user
// scale (a bit mask of degrees) and its current note (a MIDI note number).
std::string SteppedUnitOf(const std::string& name)
{
    std::string_view bare = name;
    if (bare.size() > 4 && bare.compare(0, 2, "FX") == 0 && bare[2] >= '1' && bare[2] <= '4' && bare[3] == '_')
        bare.remove_prefix(4);
    static const std::vector<std::pair<const char*, const char*>> rules = {
        {"Arp_Transpose", "st"},        {"BendRange", "st"},         {"Arp_Spread", "oct"},
        {"Arp_RepeatNote", "steps"},    {"Arp_StartOffset", "steps"}, {"UnisonVoiceNb", "voices"},
        {"*Voices", "voices"},          {"Phaser_NPoles", "poles"},  {"MultiModeFilter_Slope", "dB/oct"}};
    for (const auto& [pattern, unit] : rules)
        if (GlobMatch(pattern, bare))
            return unit;
    return {};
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

// The folder inside an effect slot's folder: the effect module a parameter
// belongs to ("FX1_Reverb_Decay": "Reverb"), or "Slot" for the slot's own
// controls (type, mix, routing). Empty outside the four slots.
std::string EffectModuleOf(const std::string& name, const std::string& local)
{
    if (name.size() < 4 || name.compare(0, 2, "FX") != 0 || name[2] < '1' || name[2] > '4' || name[3] != '_')
        return {};
    const size_t end = local.find('_');
    if (end == std::string::npos || local.compare(0, end, "Dry") == 0)
        return "Slot";
    return MusicianTitle(SplitWords(local.substr(0, end)));
}

// What a host may do with a parameter.
enum class HostAccess
{
    Automatable,  // a control: written and automated
    Writable,     // written (restored, set by a host) but no automation lane: the voices' seeds
    ReadOnly,     // the engine or the plug-in writes it
};

std::string ParamLine(const EngineParameter& p, const ValueShape* shape, HostAccess access)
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
    const bool isSwitch = (!shape || !shape->known || shape->kind == 0) && IsSwitchName(local);
    std::string title = HostTitle(MusicianTitle(display));
    // A switch's title names what it switches: "Smooth", not "Smooth On".
    if (isSwitch && title.size() > 3 && title.compare(title.size() - 3, 3, " On") == 0)
        title.resize(title.size() - 3);
    line << "    <param name=\"" << Escape(p.name) << "\" display_name=\"" << Escape(title)
         << "\" parent_group_name=\"" << Escape(group) << "\"";
    if (const std::string module = EffectModuleOf(p.name, local); !module.empty())
        line << " group_name=\"" << Escape(module) << "\"";
    if (access == HostAccess::ReadOnly)
        line << " automatable=\"0\"";
    else if (access == HostAccess::Writable)
        line << " vstnoflag=\"1\"";
    const bool hasItems = (shape && shape->known && shape->kind == 18) || isSwitch;
    line << DefaultAttribute(p, hasItems);
    if (isSwitch) {
        line << ">\n      <item text=\"Off\"/>\n      <item text=\"On\"/>\n    </param>\n";
        return line.str();
    }
    HostUnit unit;
    if (recipe != Recipes().end() && *recipe->second.unit)
        unit = {recipe->second.unit, recipe->second.unitScale};
    else if (shape && !shape->unit.empty())
        unit = {shape->unit, 1.f};
    else if (shape && shape->known && shape->kind >= 1 && shape->kind <= 16)
        unit = UnitOf(p.name, local, *shape);
    else
        unit = {InferredUnit(local), 1.f};
    if (shape && shape->known && shape->kind == 18) {
        const auto steps = static_cast<int>(std::lround(shape->steps));
        if (const std::string counted = SteppedUnitOf(p.name); !counted.empty())
            line << " unit=\"" << Escape(counted) << "\"";
        line << ">\n";
        auto items = ItemRecipes().find(p.name);
        // A list names the steps only with one text per step; a recipe that no longer fits the
        // engine's step count is an error the generator reports.
        if (items != ItemRecipes().end() && items->second.size() != static_cast<size_t>(steps))
            throw std::runtime_error(p.name + " has " + std::to_string(steps) + " steps, its item recipe " +
                                     std::to_string(items->second.size()) + " texts");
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
        line << "\" mapping-min=\"" << Scaled(shape->minValue, unit.scale) << "\" mapping-max=\""
             << Scaled(shape->maxValue, unit.scale) << "\"";
        if (!unit.unit.empty())
            line << " unit=\"" << Escape(unit.unit) << "\"";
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
    const char* steering = " parent_group_name=\"Macros\" automatable=\"0\" transmittedtoprocessor=\"0\" "
                           "savedinstate=\"0\" savedinpreset=\"0\"";
    out << "    <param name=\"MapAssignModeOn\" display_name=\"Macro Assign Mode\"" << steering << ">\n"
        << "      <item text=\"Off\"/>\n      <item text=\"On\"/>\n    </param>\n"
        << "    <param name=\"MapControllerTab\" display_name=\"Mapping Tab\" parent_group_name=\"Macros\" automatable=\"0\" "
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
        << "    <param name=\"MacroAssignedParamIdChanged\" datasize=\"8\"" << hidden << "/>\n";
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

// The editor's modulation matrix: rows choose one of the engine's two sources,
// columns one of its 40 destinations, and each cell holds a bipolar amount
// (plain -1..1). The engine's amount of a (source, destination) pair is derived
// from the cells that address it, through a block of internal parameters in the
// engine's slot order (destination-major) that proxies hand to the engine's own
// amounts. Each of the block takes its engine amount's range, so that the sum
// lands in it alike for the bipolar routes and the two unipolar ones (pressure
// to cutoff and to vibrato, 0..100 % with 0 at rest).
constexpr int kMatrixRows = 2;
constexpr int kMatrixColumns = 8;
constexpr const char* kMatrixSourceNames[] = {"Pressure", "Brightness"};

std::string EngineAmountName(int destination, int source)
{
    return "Modulations_Dst" + std::to_string(destination + 1) + "_Src" + std::to_string(source + 1) + "_Amount";
}

// An engine amount the matrix derives, and so left out of presets and states:
// every one, bipolar or unipolar.
bool IsMatrixDrivenAmount(const std::string& name, const std::map<std::string, ValueShape>& shapes)
{
    if (name.rfind("Modulations_Dst", 0) != 0 || name.size() < 7 || name.compare(name.size() - 7, 7, "_Amount") != 0)
        return false;
    return shapes.count(name) > 0;
}

void WriteModulationMatrix(std::ostringstream& out, const std::map<std::string, ValueShape>& shapes)
{
    using Vellmar::WrapperLib::Tools::kModulationDestinationNames;
    const int destinations = static_cast<int>(kModulationDestinationNames.size());
    const int sources = static_cast<int>(std::size(kMatrixSourceNames));
    for (int r = 1; r <= kMatrixRows; ++r) {
        // Row r starts on source r.
        out << "    <param name=\"ModMatrix_Source" << r << "\" display_name=\"Mod Matrix Source " << r
            << "\" defaultvalnorm=\"" << Number(static_cast<float>(r) / static_cast<float>(sources))
            << "\" transmittedtoprocessor=\"0\">\n      <item text=\"None\"/>\n";
        for (const char* name : kMatrixSourceNames)
            out << "      <item text=\"" << name << "\"/>\n";
        out << "    </param>\n";
    }
    for (int c = 1; c <= kMatrixColumns; ++c) {
        out << "    <param name=\"ModMatrix_Destination" << c << "\" display_name=\"Mod Matrix Destination " << c
            << "\" transmittedtoprocessor=\"0\">\n      <item text=\"None\"/>\n";
        for (std::string_view name : kModulationDestinationNames)
            out << "      <item text=\"" << Escape(std::string(name)) << "\"/>\n";
        out << "    </param>\n";
    }
    for (int r = 1; r <= kMatrixRows; ++r)
        for (int c = 1; c <= kMatrixColumns; ++c)
            out << "    <param name=\"ModMatrix_Row" << r << "_Col" << c << "_Amount\" display_name=\"Mod Matrix Amount "
                << r << "-" << c << "\" transmittedtoprocessor=\"0\" mapping=\"linear\" mapping-min=\"-1\" "
                << "mapping-max=\"1\"/>\n";
    for (int d = 0; d < destinations; ++d)
        for (int s = 0; s < sources; ++s) {
            const std::string route = "Mod " + std::string(kMatrixSourceNames[s]) + " > " +
                                      std::string(kModulationDestinationNames[static_cast<size_t>(d)]);
            const std::string amount = EngineAmountName(d, s);
            const auto shape = shapes.find(amount);
            if (shape == shapes.end())
                throw std::runtime_error("no engine table describes " + amount);
            out << "    <param name=\"ModMatrix_Dst" << d + 1 << "_Src" << s + 1 << "\" display_name=\""
                << Escape(route) << " Sum\" transmittedtoprocessor=\"0\" savedinpreset=\"0\" notsetmodified=\"1\" "
                << "mapping=\"linear\" mapping-min=\"" << Number(shape->second.minValue) << "\" mapping-max=\""
                << Number(shape->second.maxValue) << "\"";
            if (!shape->second.unit.empty())
                out << " unit=\"" << Escape(shape->second.unit) << "\"";
            out << "/>\n";
        }
}

// "Envelope Link": while on, the amplifier envelope's stages follow the filter
// envelope's and the other way round. Links join internal parameters only, so
// each envelope stage has an internal view that a proxy keeps equal to it.
constexpr const char* kEnvelopeStages[] = {"Attack", "Decay", "Sustain", "Release"};

void WriteEnvelopeLink(std::ostringstream& out, const std::vector<EngineParameter>& parameters)
{
    out << "    <param name=\"EnvelopeLink\" display_name=\"Envelope Link\" transmittedtoprocessor=\"0\">\n"
        << "      <item text=\"Off\"/>\n      <item text=\"On\"/>\n    </param>\n";
    const char* views = " transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\"";
    for (const char* envelope : {"Filter", "Amp"})
        for (const char* stage : kEnvelopeStages) {
            const std::string engineName = std::string(envelope) + "Envs_" + stage;
            const auto found = std::find_if(parameters.begin(), parameters.end(),
                                            [&](const EngineParameter& p) { return p.name == engineName; });
            if (found == parameters.end())
                throw std::runtime_error("the engine has no " + engineName);
            out << "    <param name=\"EnvLink_" << envelope << "_" << stage << "\" defaultvalnorm=\""
                << Number(found->initialValue) << "\"" << views << "/>\n";
        }
}

// "ABView": which of the editor's two compared sounds, A or B, is the one
// playing. The editor's A/B comparison flips it; it belongs to no sound.
void WriteComparisonView(std::ostringstream& out)
{
    out << "    <param name=\"ABView\" display_name=\"A/B\" transmittedtoprocessor=\"0\" savedinstate=\"0\" "
           "savedinpreset=\"0\" notsetmodified=\"1\">\n"
        << "      <item text=\"A\"/>\n      <item text=\"B\"/>\n    </param>\n";
}

// "KeyboardNote1".."KeyboardNote128": one parameter per MIDI note, holding the
// velocity / 127 of a held on-screen or computer-keyboard key and 0 otherwise.
// The plug-in turns their values into notes for the engine and each block's
// notes back into their values, so they belong to no sound.
void WriteKeyboardNotes(std::ostringstream& out)
{
    for (int note = 1; note <= 128; ++note)
        out << "    <param name=\"KeyboardNote" << note << "\" defaultvalnorm=\"0\" automatable=\"0\" "
            << "transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\"/>\n";
}

// "OutputScope": the stream-data parameter of the engine's output (feedback
// stream 0), whose value the plug-in sets to its block's address; and
// "OutputScopeFrequencies", the oscilloscope's 16 note frequencies in Hz
// (zeros: the scope's own period). Neither is sent, saved or restored.
void WriteOutputScope(std::ostringstream& out)
{
    const char* views = " transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\"";
    out << "    <param name=\"OutputScope\" datasize=\"8\" stream=\"0\"" << views << "/>\n"
        << "    <param name=\"OutputScopeFrequencies\" datasize=\"64\"" << views << "/>\n";
}

// "ModMatrix_FocusedSource": which matrix source the main page's knobs show the
// amounts of (none, or a source). An editor view of the moment: no sound keeps it.
void WriteModulationFocus(std::ostringstream& out)
{
    out << "    <param name=\"ModMatrix_FocusedSource\" display_name=\"Mod Source Shown\" automatable=\"0\" "
           "transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\">\n"
        << "      <item text=\"None\"/>\n";
    for (const char* name : kMatrixSourceNames)
        out << "      <item text=\"" << name << "\"/>\n";
    out << "    </param>\n";
}

// The controller keyboards' lights and buttons: internal, read-only to hosts,
// left alone by a preset load, kept by no state, preset or preferences. The
// output manager writes each light's state as its item and the controllers
// file's actions send it; "ControlPartShortcuts" is held while a part shortcut
// of the keyboard is down; the transpose buttons and the "Live", "Part 1",
// "Part 2" tabs (one block) are Off while up and On while down. Their
// identifiers are the ones hosts and saved sessions already hold.
void WriteKeyboardControls(std::ostringstream& out)
{
    const std::vector<std::string> offOn = {"Off", "On"};
    const std::vector<std::string> offsetColours = {"Part 1", "Part 2", "Part 1 Active", "Part 2 Active"};
    std::vector<std::pair<std::string, std::vector<std::string>>> controls = {
        {"HardwarePartLEDControl", {"Off", "Live", "Part 1", "Part 2", "Edit Live", "Edit Part 1", "Edit Part 2"}}};
    for (int i = 1; i <= 4; ++i)
        controls.push_back({"HardwareDisplayLEDControl" + std::to_string(i), {"Off", "On", "Pressed", "Selected"}});
    for (const char* name : {"HardwareUndoLEDControl", "HardwareRedoLEDControl"})
        controls.push_back({name, {"Off", "On", "Pressed"}});
    for (const char* name :
         {"HWOctaveMinusLEDColor", "HWOctavePlusLEDColor", "HWTransposeMinusLEDColor", "HWTransposePlusLEDColor"})
        controls.push_back({name, offsetColours});
    for (const char* name : {"ControlPartShortcuts", "TransposeMinus", "TransposePlus"})
        controls.push_back({name, offOn});
    for (int tab = 1; tab <= 3; ++tab)
        controls.push_back({"ControllerTabSelect" + std::to_string(tab), offOn});
    for (const auto& [name, states] : controls) {
        out << "    <param name=\"" << name << "\" automatable=\"0\" transmittedtoprocessor=\"0\" savedinstate=\"0\" "
            << "savedinpreset=\"0\" notsetmodified=\"1\" ignoreonload=\"1\">\n";
        for (const std::string& state : states)
            out << "      <item text=\"" << state << "\"/>\n";
        out << "    </param>\n";
    }
}

// "GUI Size": the editor's size, one item per resolution of the GUI file, in
// its order. The editor follows it and the preferences keep it, so no sound,
// state or host automation does.
void WriteEditorSize(std::ostringstream& out)
{
    out << "    <param name=\"GUI Size\" automatable=\"0\" transmittedtoprocessor=\"0\" savedinstate=\"0\" "
           "savedinpreset=\"0\" notsetmodified=\"1\">\n";
    for (const char* size : {"100%", "150%", "200%"})
        out << "      <item text=\"" << size << "\"/>\n";
    out << "    </param>\n";
}

// A value the engine writes that shares its title with a control (an effect's
// own mix beside its slot's "Dry/Wet") is titled as the current value of it.
std::string MarkCurrentValueTitles(const std::string& document)
{
    auto titleOf = [](const std::string& line, size_t& begin, size_t& end) {
        begin = line.find(" display_name=\"");
        if (line.rfind("    <param ", 0) != 0 || begin == std::string::npos)
            return false;
        begin += 15;
        end = line.find('"', begin);
        return end != std::string::npos;
    };
    std::vector<std::string> lines;
    std::map<std::string, int> uses;
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) {
        size_t begin = 0, end = 0;
        if (titleOf(line, begin, end))
            ++uses[line.substr(begin, end - begin)];
        lines.push_back(line);
    }
    std::string result;
    for (std::string& line : lines) {
        size_t begin = 0, end = 0;
        if (titleOf(line, begin, end) && uses[line.substr(begin, end - begin)] > 1 &&
            line.find(" automatable=\"0\"") != std::string::npos)
            line.insert(end, " (Current)");
        result += line + "\n";
    }
    return result;
}

HostAccess AccessOf(const EngineParameter& p, const std::map<std::string, ValueShape>& shapes,
                    const std::set<std::string>& engineWritten)
{
    if (engineWritten.count(p.name) > 0 || IsPluginSignal(p.name))
        return HostAccess::ReadOnly;
    const auto shape = shapes.find(p.name);
    return shape != shapes.end() && shape->second.voiceSeed ? HostAccess::Writable : HostAccess::Automatable;
}

// One engine parameter for hosts, with its access. untabled collects the
// writable ones no engine table describes.
std::string HostParamLine(const EngineParameter& p, const std::map<std::string, ValueShape>& shapes,
                          HostAccess access, std::vector<std::string>& untabled)
{
    const auto shape = shapes.find(p.name);
    if (shape == shapes.end() && access != HostAccess::ReadOnly)
        untabled.push_back(p.name);
    std::string line = ParamLine(p, shape == shapes.end() ? nullptr : &shape->second, access);
    if (IsMatrixDrivenAmount(p.name, shapes))
        line.insert(line.size() - 3, " savedinpreset=\"0\" notsetmodified=\"1\"");
    // What the engine writes is no part of the sound: presets and the state
    // leave it out (and the read-back takes it while an editor shows).
    const std::string readOnly = " automatable=\"0\"";
    const size_t readOnlyAt = line.find(readOnly);
    if (access == HostAccess::ReadOnly && !IsPluginSignal(p.name) && readOnlyAt != std::string::npos)
        line.insert(readOnlyAt + readOnly.size(), " notsetmodified=\"1\"");
    // A value the engine's tables declare as written by the engine is read
    // back from it for the controller (and so for hosts and the editor's
    // displays); its read-backs are no steps of the edit history.
    if (access == HostAccess::ReadOnly && shape != shapes.end() && shape->second.writtenByEngine &&
        readOnlyAt != std::string::npos)
        line.insert(readOnlyAt + readOnly.size(), " enginelistener=\"1\" historyignorefromprocessor=\"1\"");
    return line;
}

// untabled: the host parameters no engine table describes.
std::string Generate(const std::vector<EngineParameter>& parameters, std::vector<std::string>& untabled)
{
    const std::map<std::string, ValueShape> shapes = ReadModuleTables();
    const std::set<std::string> engineWritten = EngineWrittenNames(shapes);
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
    std::vector<const EngineParameter*> notAutomatable;
    std::vector<const EngineParameter*> data;
    std::set<std::string> controllers(std::begin(kControllerNames), std::end(kControllerNames));
    for (const auto& p : parameters) {
        if (IsAddedByLoader(p.name) || controllers.count(p.name))
            continue;
        if (p.isData) {
            data.push_back(&p);
            continue;
        }
        // The loader takes every automatable host parameter before the others.
        if (AccessOf(p, shapes, engineWritten) != HostAccess::Automatable) {
            notAutomatable.push_back(&p);
            continue;
        }
        out << HostParamLine(p, shapes, HostAccess::Automatable, untabled);
    }
    WriteMacroControls(out);
    for (const EngineParameter* p : notAutomatable)
        out << HostParamLine(*p, shapes, AccessOf(*p, shapes, engineWritten), untabled);
    // The controller parameters: the engine's own where it has them, the others
    // kept on the plug-in side.
    for (const char* name : kControllerNames) {
        out << "    <param name=\"" << name << "\" display_name=\"" << MusicianTitle(SplitWords(name + 5))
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
    out << "    <param name=\"MidiEvent\" display_name=\"MIDI Event\" parent_group_name=\"MIDI\" automatable=\"0\" "
           "transmittedtoprocessor=\"0\" "
           "savedinstate=\"0\" savedinpreset=\"0\"/>\n";
    WriteMappingSteering(out);
    out << "  </vst>\n  <internal>\n";
    for (const EngineParameter* p : data)
        out << "    <param name=\"" << Escape(p->name) << "\" datasize=\"" << p->dataSize
            << "\" savedinstate=\"0\" savedinpreset=\"0\"/>\n";
    WriteMacroSlots(out);
    WriteModulationMatrix(out, shapes);
    WriteEnvelopeLink(out, parameters);
    WriteComparisonView(out);
    WriteKeyboardNotes(out);
    WriteOutputScope(out);
    WriteModulationFocus(out);
    out << "  </internal>\n";
    // Read after the loader's own internal parameters: declaring one here
    // moves no identifier. New ones go last.
    out << "  <internal_appended>\n";
    WriteKeyboardControls(out);
    WriteEditorSize(out);
    out << "  </internal_appended>\n</rootnode>\n";
    return MarkCurrentValueTitles(out.str());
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
