// The product's own MIDI configuration files, as installed with the bundle's
// resources: each reader takes them without a warning, and a configuration
// saved and read again is unchanged.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// The three paths below are built from this string, so it has to stay first: globals in one source
// file are initialised in the order they are defined.
const std::string kResources = std::string(KESTROLYN_SOURCE_DIR) + "/resources";
const std::string kFactoryFile = kResources + "/plugin.prefmidi.xml";
const std::string kControllersFile = kResources + "/controllers/controllers.prefmidi.xml";
const std::string kCommonFile = kResources + "/controllers/controllers-common.prefmidi.xml";

// Serves as the name lookup handed to the configuration readers. An unknown name gives -1, which
// would turn into a huge id when cast to uint32_t, so tests that cast the result or compare it
// with another lookup should rule out -1 first.
int32_t ResolveProductName(const std::string& name)
{
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
    return id ? static_cast<int32_t>(*id) : -1;
}

// Makes sure the product's parameter descriptors are loaded, once for the whole suite, and gives
// each test a log capture of its own. Without the descriptors ResolveProductName would return -1
// for the product's names.
class ProductMidiConfigurations : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One known product parameter serves as the probe: if it is found, the tables are already
        // there and are not loaded a second time. This runs before the first test object exists,
        // so what the loading logs is not seen by the log member.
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
    // Collects the captured lines of levels 3 to 6, with an empty search text so that the wording
    // does not matter. The result is grouped by level, not in the order of logging.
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
    // The flag goes into the key: what is loaded here with true is looked up below as {"Generic",
    // true}, while the saved file in a later test is loaded with false and found under {"Mine",
    // false}.
    ASSERT_TRUE(manager.LoadMIDIConfigs(kFactoryFile, true));
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(kControllersFile, ResolveProductName, false));
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the offending lines.
    EXPECT_EQ(Warnings(), std::vector<std::string>{});

    EXPECT_TRUE(manager.HasMidiConfig({"Generic", true}, manager.mainConfigs));
    const MidiAssignmentConfig& generic = manager.GetMidiConfig({"Generic", true}, manager.mainConfigs);
    // The controllers drive what a musician moves, not module values the
    // engine derives from them (the filter's own cutoff follows "Cutoff",
    // an effect's wet value its slot's "Dry_Wet").
    const std::pair<int, const char*> played[] = {
        {74, "Cutoff"}, {77, "VibratoAmount"}, {91, "FX1_Dry_Wet"}, {93, "FX2_Dry_Wet"}, {5, "Glider_Time"}};
    // The second argument of GetParamForCC is the channel counted from 0, so these are assignments
    // on the first channel.
    for (const auto& [controller, name] : played) {
        SCOPED_TRACE(name);
        EXPECT_EQ(generic.GetParamForCC(controller, 0), ResolveProductName(name));
    }
    for (const char* name : {"Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(manager.HasMidiConfig({name, true}, manager.controllerConfigs));
        // The default configurations are held by controller index, not by name, so the name is
        // turned into its index first.
        EXPECT_EQ(manager.GetDefaultConfigPerController()[MidiConfigManager::GetControllerIndex(name)], "Generic");
    }
    const MidiAssignmentConfig& faders = manager.GetMidiConfig({"Generic 9 Knobs + 9 Faders", true}, manager.controllerConfigs);
    // Eighteen entries match the nine knobs and nine faders of the name. The lines below sample
    // one of each kind of check: parameter and takeover for controller 41, parameter alone for 21.
    EXPECT_EQ(faders.ccTable.size(), 18u);
    EXPECT_EQ(faders.GetParamForCC(41, 0), ResolveProductName("KestrolynVCO_VolumeSubOsc"));
    EXPECT_EQ(faders.GetCCInfo(41, 0).takeover, TakeoverMode::hook);
    EXPECT_EQ(faders.GetParamForCC(21, 0), ResolveProductName("Cutoff"));
}

TEST_F(ProductMidiConfigurations, ControllerReadersTakeBothControllersFilesWithoutWarning)
{
    juce::MessageManager::getInstance();
    // The whole list is compared, order included. "Generic MIDI Controller" is expected twice, so
    // whoever uses these names must not take them to be unique.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(kControllersFile, true),
              (std::vector<std::string>{"Generic MIDI Controller", "Generic MIDI Controller", "Generic 9 Knobs",
                                        "Generic 9 Knobs + 9 Faders", "Pendrel mk3", "Pendrel Compact mk3"}));
    for (const std::string& file : {kControllersFile, kCommonFile}) {
        SCOPED_TRACE(file);
        // A new fixture for each file keeps the second load from building on the controllers of
        // the first.
        ManagerFixture fixture;
        ASSERT_TRUE(fixture.manager.LoadMIDIControllers(file, ResolveProductName));
        // Loading settles on a current controller by itself but must not open a port for it.
        EXPECT_EQ(fixture.manager.GetCurrentControllerName(), "Generic MIDI Controller");
        EXPECT_FALSE(fixture.manager.HasOpenPort());
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ProductMidiConfigurations, SavedConfigurationsReadBackUnchanged)
{
    // The factory configuration kept as the user's own, with every attribute
    // the reader takes set on some slot: what the user's file keeps reads back.
    testsupport::TempFolder folder;
    TestManager first;
    ASSERT_TRUE(first.LoadMIDIConfigs(kFactoryFile, true));
    // This is a copy, so the edits below leave the factory configuration in the manager as it was.
    MidiAssignmentConfig mine = first.GetMidiConfig({"Generic", true}, first.mainConfigs);
    // The name and flag set here are the same as in the key used to store the configuration and to
    // find it again after reading.
    mine.SetName("Mine", false);
    // 0.25 and 0.75 are exact in binary and short in decimal, so they can go through the text file
    // and still meet the exact float comparison below.
    mine.SetMinMax(74, 0, 0.25f, 0.75f);
    mine.SetIsRelative(71, 0, true);
    mine.SetTakeover(73, 0, TakeoverMode::scale);
    mine.SetNonExclusive(75, 0, true);
    mine.AddCCAssignment(20, 3, ResolveProductName("KestrolynVCF_Mode"), true, true);
    // This assignment is there to show what the file does not keep: after reading back, the RPN
    // table is expected to be empty.
    mine.AddRpnAssignment(300, 2, ResolveProductName("Glider_Time"), 1, true);
    first.StoreMidiConfig({"Mine", false}, mine, first.mainConfigs);
    const std::string saved = folder / "plugin.prefmidi.xml";
    ASSERT_TRUE(first.SaveMIDIConfigs(saved, false));

    // A second manager starts without the first one's state, so what it holds under "Mine" can
    // only come from the saved file.
    TestManager second;
    ASSERT_TRUE(second.LoadMIDIConfigs(saved, false));
    ASSERT_TRUE(second.HasMidiConfig({"Mine", false}, second.mainConfigs));
    const MidiAssignmentConfig& read = second.GetMidiConfig({"Mine", false}, second.mainConfigs);
    const MidiAssignmentConfig& written = first.GetMidiConfig({"Mine", false}, first.mainConfigs);
    // The sizes are compared first because the loop visits the written keys alone and would not
    // notice an extra entry on the read side.
    ASSERT_EQ(read.ccTable.size(), written.ccTable.size());
    for (const auto& [key, entry] : written.ccTable) {
        SCOPED_TRACE(key);
        // A missing key makes at() throw, which gtest reports as a failure, with the key named by
        // the trace.
        const CCAssignment& other = read.ccTable.at(key);
        EXPECT_EQ(entry.paramId, other.paramId);
        EXPECT_EQ(entry.min, other.min);
        EXPECT_EQ(entry.max, other.max);
        // The flags are compared as true or false, so two different nonzero values count as equal.
        EXPECT_EQ(entry.isRelative != 0, other.isRelative != 0);
        // The behaviour attributes come from the description files, not the user's file.
        EXPECT_EQ(other.takeover, TakeoverMode::none);
        // Controller 75 was marked non-exclusive and 73 given the scale takeover before saving,
        // yet both are expected back with the defaults.
        EXPECT_FALSE(other.ignore || other.onlyIfChanged || other.nonExclusive);
    }
    EXPECT_TRUE(read.nrpnTable.empty() && read.rpnTable.empty());
    EXPECT_EQ(second.GetDefaultConfigPerController(), first.GetDefaultConfigPerController());
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

namespace {
// The keyboards' buttons and encoder: controller number (channel 16) and the
// reserved parameter it drives.
const std::pair<int, const char*> kKeyboardControls[] = {
    {102, "Browse Preset"},      {103, "Validate Preset"},     {104, "Browse Filter"},
    {105, "Validate Filter"},    {106, "Browse Back"},         {107, "Previous Preset"},
    {108, "Next Preset"},        {109, "Oct Minus"},           {110, "Oct Plus"},
    {111, "HardwareSaveControl"}, {112, "HardwareUndoControl"}, {113, "HardwareRedoControl"},
    {114, "HardwareBackControl"}, {22, "HardwareDisplayControl1"}, {29, "HardwareDisplayControl8"},
    {115, "TransposeMinus"},     {116, "TransposePlus"},       {117, "MapControllerTab"},
    {85, "ControllerTabSelect1"}, {86, "ControllerTabSelect2"}, {87, "ControllerTabSelect3"}};

// The plug-in object on the product's instrument, with no listener of its own
// on the reserved parameters (the browsing commands stay out of the way).
class KeyboardController : public BaseController
{
public:
    // Slot 0 names the product's instrument in its record and in the registry alike. It is the
    // index whose descriptors the suite's set-up provides, so this class is meant to be built
    // inside a test of that suite.
    KeyboardController()
    {
        mSlotRecords[0].mInstrumentId = ProductInstrumentIndex;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(ProductInstrumentIndex));
    }
};

// Notes the origin and value of every notification in two lists that grow together, so the same
// index in both belongs to one notification. The registry is handed a plain pointer to it, so a
// test must remove it before it goes out of scope.
struct OriginRecorder : IParamListener
{
    void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t origin) override
    {
        origins.push_back(origin);
        // A value that is not a float is noted as -1, outside the 0 to 1 the tests send, so it
        // cannot pass for an expected value.
        values.push_back(value.IsFloat() ? value.GetFloat() : -1.0f);
    }
    std::vector<int32_t> origins;
    std::vector<float> values;
};
} // namespace

TEST_F(ProductMidiConfigurations, TheThirdGenerationKeyboardsAssignTheirControlsToTheReservedParameters)
{
    TestManager manager;
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(kControllersFile, ResolveProductName, false));
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    for (const char* keyboard : {"Pendrel mk3", "Pendrel Compact mk3"}) {
        SCOPED_TRACE(keyboard);
        ASSERT_TRUE(manager.HasMidiConfig({keyboard, true}, manager.controllerConfigs));
        const MidiAssignmentConfig& config = manager.GetMidiConfig({keyboard, true}, manager.controllerConfigs);
        // The table above names 21 of these 27 entries; of the display controls it has just the
        // first and the eighth, on controllers 22 and 29.
        EXPECT_EQ(config.ccTable.size(), 27u);
        for (const auto& [controller, name] : kKeyboardControls) {
            SCOPED_TRACE(name);
            // Checked first because the next comparison would also hold if both sides were -1.
            ASSERT_NE(ResolveProductName(name), -1);
            // Channel 16 is 15 here, since channels are counted from 0.
            EXPECT_EQ(config.GetParamForCC(controller, 15), ResolveProductName(name));
            EXPECT_EQ(config.GetCCInfo(controller, 15).takeover, TakeoverMode::knob);
        }
    }
}

TEST_F(ProductMidiConfigurations, TheKeyboardsEncoderReachesBrowsePresetAsAControllerEdit)
{
    juce::MessageManager::getInstance();
    // The pointer's own deleter ends the controller in place of a plain delete, as VST objects are
    // reference counted.
    std::unique_ptr<KeyboardController, ControllerTesting::Releaser> controller{new KeyboardController()};
    ASSERT_TRUE(controller->LoadFallbackMIDIConfigs(kControllersFile, ResolveProductName, false));
    // Several configurations were loaded; this picks the one whose assignments turn the controller
    // numbers below into parameters.
    controller->SetCurrentFallbackMidiConfigName("Pendrel mk3");
    const auto browse = static_cast<uint32_t>(ResolveProductName("Browse Preset"));
    OriginRecorder recorder;
    ParameterRegistry& registry = *controller->GetParameterRegistry();
    registry.RegisterParamListener(browse, &recorder);
    // VST3 hosts deliver MIDI controllers as parameter changes. The helper parameters start at
    // this id, and GetMidiCCHelperVstIndex works out from it the one for a given channel and
    // controller number.
    const uint32_t first = InstrumentParamDescArray::GetInstance().Find(BaseController::ProductInstrumentIndex).mFirstMIDIHelper;
    // One step clockwise: controller 102 on channel 16.
    EXPECT_EQ(controller->setParamNormalized(GetMidiCCHelperVstIndex(first, 15, 102), 65.0 / 127.0), Steinberg::kResultOk);
    // The recorder is destroyed before the controller, being declared later, so it has to leave
    // the registry here.
    registry.RemoveParamListener(browse, &recorder);
    // The position report (origin 6), then the value itself as a MIDI
    // controller edit: the origin the hardware commands accept.
    EXPECT_EQ(recorder.origins,
              (std::vector<int32_t>{ToInt(EditSource::MidiPosition), ToInt(EditSource::MidiController)}));
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(recorder.values.empty());
    // The listener gets the encoder's value as it came, 65/127 or about 0.512, not a step already
    // worked out from it.
    EXPECT_FLOAT_EQ(recorder.values.back(), 65.0f / 127.0f);
}

// The transpose buttons and part tabs are reserved internal parameters: the
// keyboard's press reaches them all the same.
TEST_F(ProductMidiConfigurations, TheKeyboardsTransposeAndTabButtonsReachTheirInternalParameters)
{
    juce::MessageManager::getInstance();
    std::unique_ptr<KeyboardController, ControllerTesting::Releaser> controller{new KeyboardController()};
    ASSERT_TRUE(controller->LoadFallbackMIDIConfigs(kControllersFile, ResolveProductName, false));
    controller->SetCurrentFallbackMidiConfigName("Pendrel mk3");
    const uint32_t first = InstrumentParamDescArray::GetInstance().Find(BaseController::ProductInstrumentIndex).mFirstMIDIHelper;
    ParameterRegistry& registry = *controller->GetParameterRegistry();
    // One transpose button and one tab button stand for the group; the numbers are the controllers
    // that kKeyboardControls gives for these names.
    for (const auto& [number, name] :
         {std::pair<uint32_t, const char*>{116, "TransposePlus"}, {86, "ControllerTabSelect2"}}) {
        SCOPED_TRACE(name);
        const int32_t id = ResolveProductName(name);
        ASSERT_NE(id, -1);
        // Makes sure the case is the intended one: were the parameter no longer internal, the rest
        // would pass without testing what the test is named for.
        ASSERT_TRUE(InternalParamIds::IsInternalParam(static_cast<uint32_t>(id)));
        // A new recorder in each round, so that the checks on the last entry see this button's
        // notifications and not those of the one before.
        OriginRecorder recorder;
        registry.RegisterParamListener(static_cast<uint32_t>(id), &recorder);
        EXPECT_EQ(controller->setParamNormalized(GetMidiCCHelperVstIndex(first, 15, number), 1.0), Steinberg::kResultOk);
        EXPECT_FLOAT_EQ(controller->GetParamValue(static_cast<uint32_t>(id)), 1.0f);
        // The release. Press and release both have to reach the parameter, so its value is read
        // after each: 1 after the press and 0 after this.
        EXPECT_EQ(controller->setParamNormalized(GetMidiCCHelperVstIndex(first, 15, number), 0.0), Steinberg::kResultOk);
        registry.RemoveParamListener(static_cast<uint32_t>(id), &recorder);
        EXPECT_FLOAT_EQ(controller->GetParamValue(static_cast<uint32_t>(id)), 0.0f);
        ASSERT_FALSE(recorder.origins.empty());
        // The last notification belongs to the release and must carry the origin of a controller
        // edit.
        EXPECT_EQ(recorder.origins.back(), ToInt(EditSource::MidiController));
        EXPECT_EQ(recorder.values.back(), 0.0f);
    }
    // The command dispatcher hears them as its reserved parameters.
    controller->ListenToReservedParams();
    // Listening starts only after the presses above, so the dispatcher's commands could not
    // interfere with them. Here it is the registration alone that is checked, without sending a
    // value.
    for (const char* name :
         {"TransposeMinus", "TransposePlus", "ControllerTabSelect1", "ControllerTabSelect3", "MapControllerTab"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(controller->IsListeningToReservedParam(static_cast<uint32_t>(ResolveProductName(name))));
    }
}

TEST_F(ProductMidiConfigurations, AnUndoLightChangeGoesToTheKeyboardAsItsColourMessage)
{
    juce::MessageManager::getInstance();
    ManagerFixture fixture;
    // The lights' parameters as the product declares them, so that the
    // reader checks one colour per item.
    const char* lights[] = {"HardwarePartLEDControl",   "HardwareDisplayLEDControl1", "HardwareDisplayLEDControl4",
                            "HardwareUndoLEDControl",   "HardwareRedoLEDControl",     "HWOctaveMinusLEDColor",
                            "HWTransposePlusLEDColor"};
    // The number of items, and so of colours, expected for each light. These are written out by
    // hand and compared with the descriptors, so a changed item list shows up here and not as a
    // puzzling reader warning.
    const std::pair<const char*, uint32_t> items[] = {{"HardwarePartLEDControl", 7}, {"HardwareDisplayLEDControl1", 4},
                                                      {"HardwareDisplayLEDControl4", 4}, {"HardwareUndoLEDControl", 3},
                                                      {"HardwareRedoLEDControl", 3}, {"HWOctaveMinusLEDColor", 4},
                                                      {"HWTransposePlusLEDColor", 4}};
    for (const char* light : lights) {
        const int32_t id = ResolveProductName(light);
        ASSERT_NE(id, -1) << light;
        const ParamDescriptor& d = InstrumentParamDescArray::GetInstance()
                                       .Find(BaseController::ProductInstrumentIndex)
                                       .GetDescriptor(static_cast<uint32_t>(id));
        ASSERT_TRUE(d.mHasItems) << light;
        // The fake core's counts have to be filled in before the controllers file is loaded,
        // because the reader checks the colours against them while loading.
        fixture.core.itemCounts[id] = static_cast<uint32_t>(d.mItemList->size());
    }
    for (const auto& [light, count] : items)
        EXPECT_EQ(fixture.core.itemCounts[ResolveProductName(light)], count) << light;
    // The part shortcut's held state, which the offset lights follow.
    EXPECT_NE(ResolveProductName("ControlPartShortcuts"), -1);
    ASSERT_TRUE(fixture.manager.LoadMIDIControllers(kCommonFile, ResolveProductName));
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    // The keyboards take the device byte 0: their entries name no patch id.
    for (const char* keyboard : {"Pendrel mk3", "Pendrel Compact mk3"}) {
        SCOPED_TRACE(keyboard);
        EXPECT_EQ(fixture.manager.FindController(keyboard).patchIdGlobal, 0);
        EXPECT_EQ(fixture.manager.FindController(keyboard).patchIdSetValues, 0);
    }

    // The keyboard's port must be among the devices before the controller is chosen, or there
    // would be nothing to open.
    fixture.devices.add("Pendrel mk3 DAW");
    ASSERT_EQ(fixture.manager.SetCurrentController(fixture.manager.FindController("Pendrel mk3"), fixture.devices, {}, {}), 1);
    const int32_t undo = ResolveProductName("HardwareUndoLEDControl");
    // Counted after the port is open, so messages sent while choosing the keyboard do not matter
    // to the checks below.
    const size_t before = fixture.journal->Messages().size();
    // "On" (an undo step is there): item 44 in colour 3F3F3F.
    fixture.manager.ParamChangedNotification(static_cast<uint32_t>(undo), ParamValue(0.5f), 2);
    // The notification by itself just leaves one pending entry; the message goes out when
    // OutputMidi runs. With three items, 0.5 falls on the middle one.
    ASSERT_EQ(fixture.manager.GetPendingAsync().size(), 1u);
    fixture.manager.OutputMidi();
    const std::vector<std::vector<uint8_t>> sent = fixture.journal->Messages();
    // Exactly one message may be added, so a single light change must not send the other lights
    // again.
    ASSERT_EQ(sent.size(), before + 1);
    // F0 and F7 frame a system exclusive message, so the bytes between them must stay below 0x80.
    // The 44 is the item number of the undo light.
    EXPECT_EQ(sent.back(), (std::vector<uint8_t>{0xF0, 0x00, 0x6F, 0x4B, 0x7F, 0x42, 0x00, 0x00, 0x03, 44, 0x20, 0x20,
                                                 0x20, 0x00, 0xF7}));
}
