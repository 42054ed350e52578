// What a preset holds, through the built bundle: a user preset saved from the
// editor and the state a host saves keep the sound and leave out what the
// engine writes itself (envelope segments, the arpeggiator's current note,
// derived values); a preset written before, which holds those values, still loads.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// The parameter names of a preset archive's values, read by their lengths
// (names may hold spaces): "<22> serialization::archive 10 0 1 0 0 <count>
// 0 0 0" and then <count> times "<length> <name> <value>".
std::vector<std::string> PresetContentNames(const std::string& text)
{
    std::istringstream in(text);
    const auto readString = [&in](std::string& out) {
        size_t length = 0;
        if (!(in >> length) || in.get() != ' ')
            return false;
        out.resize(length);
        return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(length)));
    };
    std::string archive;
    if (!readString(archive) || archive != "serialization::archive")
        return {};
    size_t header[9] = {};
    for (size_t& field : header)
        if (!(in >> field))
            return {};
    std::vector<std::string> names;
    for (size_t i = 0; i < header[5]; ++i) {
        std::string name, value;
        if (!readString(name) || !(in >> value))
            break;
        names.push_back(name);
    }
    return names;
}

struct PresetContentDescription
{
    std::set<std::string> engineOutputs;  // host parameters the engine writes
    size_t parameters = 0;                // every parameter described
};

// From the bundle's description: the host parameters hosts only read, but
// for the MIDI controllers, the macro steering and the plug-in's own signals.
PresetContentDescription ReadPresetContentDescription()
{
    PresetContentDescription description;
    const juce::File file = juce::File(juce::String(BundleResources())).getChildFile("Kestrolyn One.xml");
    const std::unique_ptr<juce::XmlElement> root = juce::parseXML(file);
    if (root == nullptr)
        return description;
    const std::set<juce::String> kept = {"PresetLoading", "ToolTipUpdate", "MidiEvent"};
    for (const juce::XmlElement* part : root->getChildIterator())
        for (const juce::XmlElement* param : part->getChildWithTagNameIterator("param")) {
            ++description.parameters;
            const juce::String group = param->getStringAttribute("parent_group_name");
            const juce::String name = param->getStringAttribute("name");
            if (part->hasTagName("vst") && !param->getBoolAttribute("automatable", true) && group != "MIDI" &&
                group != "Macros" && kept.count(name) == 0)
                description.engineOutputs.insert(name.toStdString());
        }
    return description;
}

// Names in the list that the description gives as engine outputs, the first few.
std::string EngineOutputsIn(const std::vector<std::string>& names, const PresetContentDescription& description)
{
    std::string found;
    int count = 0;
    for (const std::string& name : names)
        if (description.engineOutputs.count(name) > 0 && ++count <= 8)
            found += " " + name;
    return count == 0 ? std::string() : std::to_string(count) + ":" + found;
}

TEST(PlainHostEditorPresetContent, ASavedUserPresetAndTheHostsStateHoldTheSoundWithoutTheEngineOutputs)
{
    const PresetContentDescription description = ReadPresetContentDescription();
    ASSERT_GT(description.engineOutputs.size(), 400u);
    ASSERT_EQ(description.engineOutputs.count("AmpEnvs_OutState"), 1u);
    ASSERT_EQ(description.engineOutputs.count("Arp_CurrentMIDINote"), 1u);

    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    // The host has saved its state once, as hosts do (a save before it:
    // APresetSavedBeforeAnyStateSaveHoldsTheSoundWithoutTheEngineOutputs).
    ASSERT_FALSE(session.Instance().GetState().empty());
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(session, 1, "lean"), "");

    std::vector<juce::File> saved;
    for (const juce::File& file : juce::File(juce::String(editor.DataRoot()))
                                      .findChildFiles(juce::File::findFiles, true, "*lean*"))
        if (file.getFullPathName().contains("/User/") && !file.hasFileExtension("json"))
            saved.push_back(file);
    ASSERT_EQ(saved.size(), 1u) << "no user preset named lean was written";
    const std::vector<std::string> preset = PresetContentNames(saved[0].loadFileAsString().toStdString());
    // The sound is there: the controls a factory preset sets.
    const std::set<std::string> held(preset.begin(), preset.end());
    for (const char* control : {"Cutoff", "AmpEnvs_Attack", "FX1_Dry_Wet", "Synth_Master_Volume"})
        EXPECT_EQ(held.count(control), 1u) << control;
    EXPECT_EQ(EngineOutputsIn(preset, description), "");
    EXPECT_LT(preset.size() + description.engineOutputs.size(), description.parameters)
        << preset.size() << " values";

    const std::vector<std::string> state = PresetContentNames(session.Instance().GetState());
    EXPECT_GT(state.size(), 1000u);
    EXPECT_EQ(EngineOutputsIn(state, description), "");
    session.Close();
}

// The controller's values of the host parameters a host automates (engine
// outputs and read-only values left out).
std::map<Vst::ParamID, double> AutomatedValues(Vst::IEditController& controller)
{
    std::map<Vst::ParamID, double> values;
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && (info.flags & Vst::ParameterInfo::kCanAutomate) &&
            !(info.flags & Vst::ParameterInfo::kIsReadOnly))
            values[info.id] = controller.getParamNormalized(info.id);
    }
    return values;
}

// A host need never have saved its state before the musician saves a
// preset: the preset holds what a state holds, and a fresh instance given it
// plays the same sound.
TEST(PlainHostEditorPresetContent, APresetSavedBeforeAnyStateSaveHoldsTheSoundWithoutTheEngineOutputs)
{
    const PresetContentDescription description = ReadPresetContentDescription();
    ASSERT_GT(description.engineOutputs.size(), 400u);
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    PlainEditorSession session(module, dataRoot.Path() + "/editor-map.xml");
    ViewRect size;
    ASSERT_EQ(OpenEditorAt(session, 100, size), "");
    Vst::IEditController& controller = *session.Instance().Controller();
    const Vst::ParamID resonance = session.Instance().FindParameter(u"Resonance");
    const Vst::ParamID attack = session.Instance().FindParameter(u"Amp Attack");
    ASSERT_NE(resonance, Vst::kNoParamId);
    ASSERT_NE(attack, Vst::kNoParamId);
    ASSERT_EQ(controller.setParamNormalized(resonance, 0.66), kResultOk);
    ASSERT_EQ(controller.setParamNormalized(attack, 0.2), kResultOk);
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(session, 1, "early"), "");

    std::vector<juce::File> saved;
    for (const juce::File& file :
         juce::File(juce::String(dataRoot.Path())).findChildFiles(juce::File::findFiles, true, "*early*"))
        if (file.getFullPathName().contains("/User/") && !file.hasFileExtension("json"))
            saved.push_back(file);
    ASSERT_EQ(saved.size(), 1u) << "no user preset named early was written";
    // Read as bytes: data values hold zero bytes.
    std::ifstream file(saved[0].getFullPathName().toStdString(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<std::string> preset = PresetContentNames(text);
    EXPECT_EQ(EngineOutputsIn(preset, description), "");
    // The values a state saved now holds, no more and no fewer.
    const std::vector<std::string> state = PresetContentNames(session.Instance().GetState());
    EXPECT_EQ(std::set<std::string>(preset.begin(), preset.end()), std::set<std::string>(state.begin(), state.end()))
        << preset.size() << " values in the preset, " << state.size() << " in the state";
    const std::map<Vst::ParamID, double> sound = AutomatedValues(controller);
    ASSERT_GT(sound.size(), 1000u);
    session.Close();

    std::unique_ptr<PlainInstance> fresh = PlainInstance::Create(module);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->Initialize());
    ASSERT_EQ(fresh->SetState(text), kResultOk);
    EXPECT_NEAR(fresh->Controller()->getParamNormalized(resonance), 0.66, 1e-6);
    EXPECT_NEAR(fresh->Controller()->getParamNormalized(attack), 0.2, 1e-6);
    std::string differing;
    size_t count = 0;
    for (const auto& [id, value] : AutomatedValues(*fresh->Controller()))
        if (const auto held = sound.find(id); held == sound.end() || std::abs(held->second - value) > 1e-6)
            if (++count <= 8)
                differing += " " + std::to_string(id);
    EXPECT_EQ(count, 0u) << "parameters whose value differs:" << differing;
    fresh->Shut();
}

// A factory preset as a version that saved engine outputs wrote it: the two
// outputs among its values, counted in the archive's value count.
std::string OlderPresetWithEngineOutputs()
{
    std::ifstream file(BundlePath() + "/Contents/Resources/presets/Kestrolyn One/Factory/Factory/Acid Squelch",
                       std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string count = " 30 0 0 0 14 AmpEnvs_Attack ";
    const size_t at = text.find(count);
    if (at == std::string::npos)
        return {};
    text.replace(at, count.size(), " 32 0 0 0 14 AmpEnvs_Attack ");
    const std::string before = "15 AmpEnvs_Release ";
    const size_t release = text.find(before);
    if (release == std::string::npos)
        return {};
    text.insert(release, "16 AmpEnvs_OutState 7.500000000e-01 ");
    const std::string arp = "9 Arp_OffOn ";
    const size_t arpAt = text.find(arp);
    if (arpAt == std::string::npos)
        return {};
    text.insert(arpAt, "19 Arp_CurrentMIDINote 4.724409580e-01 ");
    return text;
}

TEST(PlainHostPresetContent, APresetHoldingEngineOutputsStillLoads)
{
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    const std::string older = OlderPresetWithEngineOutputs();
    ASSERT_FALSE(older.empty()) << "the factory preset's archive changed";
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    ASSERT_EQ(instance->SetState(older), kResultOk);
    EXPECT_TRUE(StateNamesPreset(instance->GetState(), "Acid Squelch"));
    // Its sound: the controls it sets are the controller's when the restore returns.
    const Vst::ParamID resonance = instance->FindParameter(u"Resonance");
    const Vst::ParamID attack = instance->FindParameter(u"Amp Attack");
    ASSERT_NE(resonance, Vst::kNoParamId);
    ASSERT_NE(attack, Vst::kNoParamId);
    EXPECT_NEAR(instance->Controller()->getParamNormalized(resonance), 0.42, 1e-6);
    EXPECT_NEAR(instance->Controller()->getParamNormalized(attack), 0.005, 1e-6);
    EXPECT_EQ(EngineOutputsIn(PresetContentNames(instance->GetState()), ReadPresetContentDescription()), "");
    instance->Shut();
}

} // namespace
