// The bundle's parameters as a host lists them, through JUCE's VST3 hosting:
// folders from the group units, musicians' titles, item texts of switches.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

std::string Narrow(const Vst::TChar* text)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
        .toStdString();
}

class HostParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const juce::PluginDescription description = ScanInstrument(format);
        instance = CreateInstance(format, description, 48000.0, 512);
        ASSERT_NE(instance, nullptr);
        Vst::IComponent* component = GetComponent(*instance);
        ASSERT_NE(component, nullptr);
        controller = FUnknownPtr<Vst::IEditController>(component);
        units = FUnknownPtr<Vst::IUnitInfo>(component);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(units);
        for (int32 index = 0; index < controller->getParameterCount(); ++index) {
            Vst::ParameterInfo info{};
            ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
            byTitle.emplace(Narrow(info.title), info);
        }
    }

    const Vst::ParameterInfo& Parameter(const std::string& title)
    {
        static const Vst::ParameterInfo none{};
        const auto found = byTitle.find(title);
        EXPECT_NE(found, byTitle.end()) << title;
        return found != byTitle.end() ? found->second : none;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    FUnknownPtr<Vst::IEditController> controller;
    FUnknownPtr<Vst::IUnitInfo> units;
    std::multimap<std::string, Vst::ParameterInfo> byTitle;
};

TEST_F(HostParameters, GroupUnitsHoldTheParametersOfTheirFolder)
{
    std::map<Vst::UnitID, Vst::UnitInfo> byId;
    for (int32 index = 0; index < units->getUnitCount(); ++index) {
        Vst::UnitInfo info{};
        ASSERT_EQ(units->getUnitInfo(index, info), kResultOk);
        byId.emplace(info.id, info);
    }
    // The root, sixteen program-change units, then the folders from 17 on.
    ASSERT_GT(byId.size(), 20u);
    ASSERT_TRUE(byId.count(17));
    std::map<std::string, Vst::UnitID> folders;
    for (const auto& [id, info] : byId)
        if (id >= 17) {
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
    // Every parameter sits in a folder or a program-change unit.
    for (const auto& [title, info] : byTitle)
        EXPECT_NE(info.unitId, Vst::kRootUnitId) << title;
}

TEST_F(HostParameters, TitlesGoToTheControlsAMusicianMoves)
{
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
        EXPECT_EQ(info.stepCount, 1);
        Vst::String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(info.id, 0.0, text), kResultOk);
        EXPECT_EQ(Narrow(text), "Off");
        ASSERT_EQ(controller->getParamStringByValue(info.id, 1.0, text), kResultOk);
        EXPECT_EQ(Narrow(text), "On");
    }
}

} // namespace
