// The product's own MIDI configuration files, as installed with the bundle's
// resources: each reader takes them without a warning, and a configuration
// saved and read again is unchanged.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
const std::string kResources = std::string(KESTROLYN_SOURCE_DIR) + "/resources";
const std::string kFactoryFile = kResources + "/plugin.prefmidi.xml";
const std::string kControllersFile = kResources + "/controllers/controllers.prefmidi.xml";
const std::string kCommonFile = kResources + "/controllers/controllers-common.prefmidi.xml";

int32_t ResolveProductName(const std::string& name)
{
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
    return id ? static_cast<int32_t>(*id) : -1;
}

class ProductMidiConfigurations : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        loadedHere = !InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, "KestrolynVCF_Cutoff");
        if (!loadedHere)
            return;
        ContentLoader loader(BaseController::ProductInstrumentIndex, true, {});
        std::string host = "TestHost";
        loader.Load(KESTROLYN_CONTENT_DESCRIPTION, &host);
    }
    // The descriptor tables are process-wide: suites that run before this one
    // (the controller's lifecycle) expect no product table.
    static inline bool loadedHere = false;
    // Warnings and errors of the readers' categories.
    testsupport::LogCapture log{"midi warning\ndescription warning\nparameters warning\n"};
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> found;
        for (int level = 3; level <= 6; ++level)
            for (const std::string& line : log.Matching(level, ""))
                found.push_back(line);
        return found;
    }
};
} // namespace

TEST_F(ProductMidiConfigurations, AssignmentReadersTakeEveryFileWithoutWarning)
{
    TestManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(kFactoryFile, true));
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(kControllersFile, ResolveProductName, false));
    EXPECT_EQ(Warnings(), std::vector<std::string>{});

    EXPECT_TRUE(manager.HasMidiConfig({"Generic", true}, manager.mainConfigs));
    const MidiAssignmentConfig& generic = manager.GetMidiConfig({"Generic", true}, manager.mainConfigs);
    // The controllers drive what a musician moves, not module values the
    // engine derives from them (the filter's own cutoff follows "Cutoff",
    // an effect's wet value its slot's "Dry_Wet").
    const std::pair<int, const char*> played[] = {
        {74, "Cutoff"}, {77, "VibratoAmount"}, {91, "FX1_Dry_Wet"}, {93, "FX2_Dry_Wet"}, {5, "Glider_Time"}};
    for (const auto& [controller, name] : played) {
        SCOPED_TRACE(name);
        EXPECT_EQ(generic.GetParamForCC(controller, 0), ResolveProductName(name));
    }
    for (const char* name : {"Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(manager.HasMidiConfig({name, true}, manager.controllerConfigs));
        EXPECT_EQ(manager.GetDefaultConfigPerController()[MidiConfigManager::GetControllerIndex(name)], "Generic");
    }
    const MidiAssignmentConfig& faders = manager.GetMidiConfig({"Generic 9 Knobs + 9 Faders", true}, manager.controllerConfigs);
    EXPECT_EQ(faders.ccTable.size(), 18u);
    EXPECT_EQ(faders.GetParamForCC(41, 0), ResolveProductName("KestrolynVCO_VolumeSubOsc"));
    EXPECT_EQ(faders.GetCCInfo(41, 0).takeover, TakeoverMode::hook);
    EXPECT_EQ(faders.GetParamForCC(21, 0), ResolveProductName("Cutoff"));
}

TEST_F(ProductMidiConfigurations, ControllerReadersTakeBothControllersFilesWithoutWarning)
{
    juce::MessageManager::getInstance();
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(kControllersFile, true),
              (std::vector<std::string>{"Generic MIDI Controller", "Generic MIDI Controller", "Generic 9 Knobs",
                                        "Generic 9 Knobs + 9 Faders", "Pendrel mk3", "Pendrel Compact mk3"}));
    for (const std::string& file : {kControllersFile, kCommonFile}) {
        SCOPED_TRACE(file);
        ManagerFixture fixture;
        ASSERT_TRUE(fixture.manager.LoadMIDIControllers(file, ResolveProductName));
        EXPECT_EQ(fixture.manager.GetCurrentControllerName(), "Generic MIDI Controller");
        EXPECT_FALSE(fixture.manager.HasOpenPort());
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ProductMidiConfigurations, SavedConfigurationsReadBackUnchanged)
{
    // The factory configuration kept as the user's own, with every attribute
    // the reader takes set on some slot.
    testsupport::TempFolder folder;
    TestManager first;
    ASSERT_TRUE(first.LoadMIDIConfigs(kFactoryFile, true));
    MidiAssignmentConfig mine = first.GetMidiConfig({"Generic", true}, first.mainConfigs);
    mine.SetName("Mine", false);
    mine.SetMinMax(74, 0, 0.25f, 0.75f);
    mine.SetIsRelative(71, 0, true);
    mine.SetTakeover(73, 0, TakeoverMode::scale);
    mine.SetNonExclusive(75, 0, true);
    mine.AddCCAssignment(20, 3, ResolveProductName("KestrolynVCF_Mode"), true, true);
    mine.AddRpnAssignment(300, 2, ResolveProductName("Glider_Time"), 1, true);
    first.StoreMidiConfig({"Mine", false}, mine, first.mainConfigs);
    const std::string saved = folder / "plugin.prefmidi.xml";
    ASSERT_TRUE(first.SaveMIDIConfigs(saved, false));

    TestManager second;
    ASSERT_TRUE(second.LoadMIDIConfigs(saved, false));
    ASSERT_TRUE(second.HasMidiConfig({"Mine", false}, second.mainConfigs));
    const MidiAssignmentConfig& read = second.GetMidiConfig({"Mine", false}, second.mainConfigs);
    const MidiAssignmentConfig& written = first.GetMidiConfig({"Mine", false}, first.mainConfigs);
    ASSERT_EQ(read.ccTable.size(), written.ccTable.size());
    for (const auto& [key, entry] : written.ccTable) {
        SCOPED_TRACE(key);
        const CCAssignment& other = read.ccTable.at(key);
        EXPECT_EQ(entry.paramId, other.paramId);
        EXPECT_EQ(entry.min, other.min);
        EXPECT_EQ(entry.max, other.max);
        EXPECT_EQ(entry.takeover, other.takeover);
        EXPECT_EQ(entry.isRelative != 0, other.isRelative != 0);
        EXPECT_EQ(entry.ignore, other.ignore);
        EXPECT_EQ(entry.onlyIfChanged, other.onlyIfChanged);
        EXPECT_EQ(entry.nonExclusive, other.nonExclusive);
    }
    ASSERT_EQ(read.nrpnTable.size(), 1u);
    EXPECT_EQ(read.nrpnTable.begin()->second.sendRpnByAction, 1);
    EXPECT_EQ(read.nrpnTable.begin()->second.paramId, ResolveProductName("Glider_Time"));
    EXPECT_EQ(second.GetDefaultConfigPerController(), first.GetDefaultConfigPerController());
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}
