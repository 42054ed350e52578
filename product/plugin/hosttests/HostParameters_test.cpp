// The bundle's parameters as a host lists them, through JUCE's VST3 hosting:
// folders from the group units, musicians' titles, item texts of switches.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

// Converts the SDK's UTF-16 text to UTF-8, so that titles can be map keys and compare with plain
// literals. It reads up to the terminating zero, so the text must have one. The cast only bridges
// the two libraries' names for a 16-bit character.
std::string Narrow(const Vst::TChar* text)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
        .toStdString();
}

// GoogleTest builds a new fixture, and so a new plug-in instance, for each test. The instance is
// never prepared for playback, as the tests only read parameter lists, units and value texts.
class HostParameters : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use `instance`,
    // `controller` and `units` without checking them again.
    void SetUp() override
    {
        const juce::PluginDescription description = ScanInstrument(format);
        instance = CreateInstance(format, description, 48000.0, 512);
        ASSERT_NE(instance, nullptr);
        Vst::IComponent* component = GetComponent(*instance);
        ASSERT_NE(component, nullptr);
        // Both interfaces are queried from the component itself, so the plug-in must implement its
        // component and its controller as one object. With a separate controller the query would
        // leave the pointer null and the check below would fail.
        controller = FUnknownPtr<Vst::IEditController>(component);
        units = FUnknownPtr<Vst::IUnitInfo>(component);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(units);
        for (int32 index = 0; index < controller->getParameterCount(); ++index) {
            Vst::ParameterInfo info{};
            ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
            // The multimap keeps parameters that share a title, so `byTitle.count(title)` shows a
            // duplicate as 2, where a plain map would hide it.
            byTitle.emplace(Narrow(info.title), info);
        }
    }

    // Looks a parameter up by its exact title. An unknown title records a failure and yields the
    // zeroed `none`, so the caller can go on reading fields without touching `end()`. That entry
    // is static because a reference to it is returned.
    const Vst::ParameterInfo& Parameter(const std::string& title)
    {
        static const Vst::ParameterInfo none{};
        const auto found = byTitle.find(title);
        EXPECT_NE(found, byTitle.end()) << title;
        return found != byTitle.end() ? found->second : none;
    }

    // Members are destroyed in reverse order: the interface pointers release their references
    // first, then the instance goes, then the format, and JUCE's GUI set-up last. Keep `gui` first
    // and the pointers below `instance`.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    FUnknownPtr<Vst::IEditController> controller;
    FUnknownPtr<Vst::IUnitInfo> units;
    std::multimap<std::string, Vst::ParameterInfo> byTitle;
};

TEST_F(HostParameters, GroupUnitsHoldTheParametersOfTheirFolder)
{
    // Keyed by id, so a repeated unit id would be stored once and lower the size checked below.
    // Root plus sixteen channel units make 17, so more than 20 means at least four folders.
    std::map<Vst::UnitID, Vst::UnitInfo> byId;
    for (int32 index = 0; index < units->getUnitCount(); ++index) {
        Vst::UnitInfo info{};
        ASSERT_EQ(units->getUnitInfo(index, info), kResultOk);
        byId.emplace(info.id, info);
    }
    // The root, sixteen program-change units, then the folders from 17 on.
    ASSERT_GT(byId.size(), 20u);
    ASSERT_TRUE(byId.count(17));
    // Only units directly below the root are entered. Names further down repeat: each effect slot
    // checked in these tests has a "Slot" of its own.
    std::map<std::string, Vst::UnitID> folders;
    for (const auto& [id, info] : byId)
        if (id >= 17) {
            // A folder hangs from the root or from another folder, never from one of the channel
            // units 1 to 16.
            EXPECT_TRUE(info.parentUnitId == Vst::kRootUnitId || info.parentUnitId >= 17) << Narrow(info.name);
            EXPECT_EQ(info.programListId, Vst::kNoProgramListId);
            if (info.parentUnitId == Vst::kRootUnitId)
                folders.emplace(Narrow(info.name), id);
        }
    for (const char* folder : {"Filter", "Amp Envelope", "Arpeggiator", "FX 1", "Macros", "MIDI"})
        EXPECT_TRUE(folders.count(folder)) << folder;
    const std::pair<const char*, const char*> members[] = {
        {"Modulated Cutoff", "Filter"}, {"Arpeggiator MIDI Sync", "Arpeggiator"}, {"Mapping Tab", "Macros"}};
    for (const auto& [title, folder] : members) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(folders.count(folder));
        EXPECT_EQ(Parameter(title).unitId, folders.at(folder));
    }
    // An effect slot's folder holds one folder per effect module.
    ASSERT_TRUE(folders.count("FX 1"));
    const Vst::UnitID reverbUnit = Parameter("FX 1 Reverb Decay").unitId;
    ASSERT_TRUE(byId.count(reverbUnit));
    EXPECT_EQ(Narrow(byId.at(reverbUnit).name), "Reverb");
    EXPECT_EQ(byId.at(reverbUnit).parentUnitId, folders.at("FX 1"));
    EXPECT_EQ(Narrow(byId.at(Parameter("FX 1 Dry/Wet").unitId).name), "Slot");
    // Every parameter a host shows (automatable or read-only) sits in a
    // folder, a program-change parameter in its channel's unit; the rest
    // (MIDI controller helpers, hidden values) in the root.
    for (const auto& [title, info] : byTitle) {
        // The comparison below works in both directions: an automatable parameter left in the root
        // fails, and so does a helper with none of these flags that sits in a folder.
        const bool shown = (info.flags & (Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsReadOnly)) != 0
                           || (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
        EXPECT_EQ(info.unitId != Vst::kRootUnitId, shown) << title;
    }
}

// The groups JUCE's hosting builds from the units: sections at the top, an
// effect slot's modules below it, parameters the tree leaves out at the root;
// the parameters keep their full titles.
TEST_F(HostParameters, TheHostsParameterGroupsAreTheSectionsAndGroupsOfTheTree)
{
    const juce::AudioProcessorParameterGroup& tree = instance->getParameterTree();
    std::map<std::string, const juce::AudioProcessorParameterGroup*> sections;
    for (const auto* node : tree)
        if (const juce::AudioProcessorParameterGroup* group = node->getGroup())
            sections.emplace(group->getName().toStdString(), group);
    // "Master" is the first section's unit, right after the sixteen channels'.
    ASSERT_TRUE(sections.count("Master"));
    // The group's id is the unit id as text: the root is 0 and the channels take 1 to 16, which
    // makes the first section 17.
    EXPECT_EQ(sections.at("Master")->getID(), "17");
    for (const char* section : {"Filter", "Amp Envelope", "Arpeggiator", "FX 1", "FX 4", "Macros", "Program Ch1"})
        EXPECT_TRUE(sections.count(section)) << section;

    // Builds "group/group/title" for the first parameter with this title. For "FX 1 Reverb Decay"
    // the loop adds "FX 1/", then "Reverb/", then the title. A parameter outside the groups gives
    // its bare title.
    const auto pathOf = [&](const std::string& title) {
        std::string path;
        for (juce::AudioProcessorParameter* parameter : instance->getParameters())
            if (parameter->getName(256).toStdString() == title) {
                for (const juce::AudioProcessorParameterGroup* group : tree.getGroupsForParameter(parameter))
                    path += group->getName().toStdString() + "/";
                return path + title;
            }
        // The prefix makes a failed comparison tell an unknown title from a parameter in the wrong
        // group.
        return std::string("missing ") + title;
    };
    EXPECT_EQ(pathOf("FX 1 Reverb Decay"), "FX 1/Reverb/FX 1 Reverb Decay");
    EXPECT_EQ(pathOf("FX 2 Dry/Wet"), "FX 2/Slot/FX 2 Dry/Wet");
    EXPECT_EQ(pathOf("Modulated Cutoff"), "Filter/Modulated Cutoff");
    EXPECT_EQ(pathOf("Mapping Tab"), "Macros/Mapping Tab");
    EXPECT_EQ(pathOf("MIDI CC helper 0 [1]"), "MIDI CC helper 0 [1]");

    // An effect slot's modules in the order of their first parameters, which
    // is the slot's own order.
    ASSERT_TRUE(sections.count("FX 3"));
    // A vector, since the order is what is checked here; the maps above sort by name. Nodes that
    // are parameters return no group and are passed over.
    std::vector<std::string> modules;
    for (const auto* node : *sections.at("FX 3"))
        if (const juce::AudioProcessorParameterGroup* group = node->getGroup())
            modules.push_back(group->getName().toStdString());
    ASSERT_GE(modules.size(), 3u);
    EXPECT_EQ(modules[0], "Slot");
    EXPECT_EQ(modules[1], "Reverb");
    EXPECT_EQ(modules[2], "Delay");
}

TEST_F(HostParameters, TitlesGoToTheControlsAMusicianMoves)
{
    // Counts rather than lookups: one proves the title exists and is unique, zero that it is gone.
    EXPECT_EQ(byTitle.count("Global Cutoff"), 0u);
    EXPECT_EQ(byTitle.count("Cutoff"), 1u);
    const Vst::ParameterInfo& cutoff = Parameter("Cutoff");
    EXPECT_NE(cutoff.flags & Vst::ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ(cutoff.flags & Vst::ParameterInfo::kIsReadOnly, 0);
    // The filter's own cutoff, which the engine rewrites from "Cutoff" and the wheel.
    EXPECT_NE(Parameter("Modulated Cutoff").flags & Vst::ParameterInfo::kIsReadOnly, 0);
    // Feedback amounts are sound controls.
    const Vst::ParameterInfo& feedback = Parameter("FX 1 Delay Feedback");
    EXPECT_NE(feedback.flags & Vst::ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ(feedback.flags & Vst::ParameterInfo::kIsReadOnly, 0);
    EXPECT_EQ(byTitle.count("Pressure > LFO Pitch Amount"), 1u);
    EXPECT_EQ(byTitle.count("FX 1 Octaver Delay Line 1 High-Pass Frequency"), 1u);
    for (const auto& [title, info] : byTitle) {
        SCOPED_TRACE(title);
        EXPECT_EQ(title.find("Amount Amount"), std::string::npos);
        EXPECT_EQ(title.find("Pitch Shift Delay"), std::string::npos);
        EXPECT_EQ(title.find("HPFreq"), std::string::npos);
    }
}

TEST_F(HostParameters, SwitchesShowOffAndOn)
{
    for (const char* title : {"Arpeggiator MIDI Sync", "Vibrato MIDI Sync", "FX 1 Bit Crusher Feedback"}) {
        SCOPED_TRACE(title);
        const Vst::ParameterInfo& info = Parameter(title);
        // One step means two positions, at normalized 0.0 and 1.0, the values asked for below.
        EXPECT_EQ(info.stepCount, 1);
        Vst::String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(info.id, 0.0, text), kResultOk);
        EXPECT_EQ(Narrow(text), "Off");
        ASSERT_EQ(controller->getParamStringByValue(info.id, 1.0, text), kResultOk);
        EXPECT_EQ(Narrow(text), "On");
    }
}

// A host that runs under a comma-decimal locale reads and types the same
// value texts as one under the "C" locale.
TEST_F(HostParameters, ValueTextsKeepTheirPointUnderACommaDecimalLocale)
{
    const Vst::ParameterInfo& info = Parameter("Filter Env Amount");
    // A continuous parameter is needed, so that 0.37 is not tied to a step.
    ASSERT_EQ(info.stepCount, 0);
    Vst::String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(info.id, 0.37, text), kResultOk);
    const std::string plain = Narrow(text);
    // Without a decimal point in the text, the comparison under the other locale would prove
    // nothing.
    ASSERT_NE(plain.find('.'), std::string::npos) << plain;
    // -1 lies outside the normalized range of 0 to 1, so it cannot pass for a parsed value.
    Vst::ParamValue typedPlain = -1.0;
    ASSERT_EQ(controller->getParamValueByString(info.id, text, typedPlain), kResultTrue);

    // With a null locale `setlocale` only queries. The name is copied because a later call may
    // overwrite the returned string.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed `setlocale` changes nothing, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not available (the setup script generates it)";
    Vst::String128 commaText{};
    // The results are stored and asserted only after the locale is restored. The locale belongs to
    // the whole process, and an ASSERT returning early would leave it changed for the tests that
    // follow.
    const tresult shown = controller->getParamStringByValue(info.id, 0.37, commaText);
    Vst::ParamValue typedComma = -1.0;
    // Parses the text made under the first locale. A locale-dependent parser would stop at the
    // point and, for instance, read "1.5" as 1.
    const tresult typed = controller->getParamValueByString(info.id, text, typedComma);
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_EQ(shown, kResultOk);
    EXPECT_EQ(Narrow(commaText), plain);
    ASSERT_EQ(typed, kResultTrue);
    // Compared with the earlier parse and not with 0.37, since the text may have rounded the
    // value.
    EXPECT_DOUBLE_EQ(typedComma, typedPlain);
}

} // namespace
