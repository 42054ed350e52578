// The controller's MIDI mapping and learn, on the product's own content
// description.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/MidiAssignmentRecord.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include "TestPaths.h"

using namespace Steinberg;
using namespace Vellmar::WrapperLib;

namespace {

// The controller with its main slot on the product's instrument, a fixed
// learn selection, and the records and program changes it publishes.
class MidiTestController : public BaseController
{
public:
    // Slot 0 names the instrument before the parameters are created from that instrument's table,
    // so the table has to be loaded by then, which SetUpTestSuite sees to.
    MidiTestController()
    {
        mSlotRecords[0].mInstrumentId = ProductInstrumentIndex;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(ProductInstrumentIndex));
    }
    // Answers from a plain field, so a test picks the parameter to learn without going through the
    // reserved selection parameter; -1 stands for no selection.
    int32_t GetParamSelectedForLearn() const override { return selected; }
    // Keeps the records in the order they were published instead of passing them on, so a test can
    // check a removal and an assignment as a sequence.
    void PublishAssignmentRecord(const MidiAssignmentRecord& record) override { records.push_back(record); }
    void SelectPresetByProgramChange(int32_t program) override { programs.push_back(program); }
    // Joins the three arguments into one string, so a single comparison checks them all, as in
    // "Preset/CC Program Change/1".
    void LogPresetUsageEvent(const std::string& category, const std::string& event, int32_t revision) override
    {
        events.push_back(category + "/" + event + "/" + std::to_string(revision));
    }
    void SetMainInstrument(uint32_t instrument) { mSlotRecords[0].mInstrumentId = instrument; }
    // Takes the controller back to having no preset manager, the case in which usage events, the
    // missing files notice and the withholding of helpers behave differently.
    void ResetPresetManagerForTest() { mPresetManager.reset(); }
    std::unique_ptr<IOutputMidiCore> MakeCoreForTest() { return MakeOutputMidiCore(*this); }

    void SetMpe(bool enabled, int32_t master, int32_t members)
    {
        mMpeEnabled = enabled;
        mMpeMasterChannel = master;
        mMpeMemberChannels = members;
    }
    void SetPresetSelectChannel(int32_t channel) { mPresetSelectChannel = channel; }
    void SetLearn(bool active) { mMidiLearnActive = active; }

    int32_t selected = -1;
    std::vector<MidiAssignmentRecord> records;
    std::vector<int32_t> programs;
    std::vector<std::string> events;
};

using ControllerTesting::Releaser;

// Each test gets a fresh controller, while the descriptor tables behind it are shared by the whole
// process. What a test assigns is gone with its controller; what it adds to a table stays.
class BaseControllerMidi : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One known parameter name tells whether the product's table is already there; a second
        // load is skipped if so.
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
    // Helpers lie in one run, 130 to a channel, so the helper of a zero-based channel and a
    // controller is this id + channel * 130 + controller.
    static uint32_t FirstHelper()
    {
        return InstrumentParamDescArray::GetInstance().Find(BaseController::ProductInstrumentIndex).mFirstMIDIHelper;
    }
    // The name has to exist in the product's table, as the optional found is dereferenced without
    // a check.
    static uint32_t Id(const char* name)
    {
        return *InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
    }
    std::unique_ptr<MidiTestController, Releaser> controller{new MidiTestController()};
};

} // namespace

TEST_F(BaseControllerMidi, ControllerAssignmentAnswersTheHost)
{
    struct Row
    {
        int32_t filter;
        bool mpe;
        int32_t master;
        int32_t members;
        int16_t channel;
        int16_t controller;
        bool expected;
        int64_t expectedId; // -1: the helper of (channel, controller); -2: not checked
    };
    // On bus 0 controller 1 answers this parameter in place of its helper, which for channel 2
    // would be the first helper + 261.
    const int64_t modWheel = Id("VST3_CtrlModWheel");
    // Channels are zero-based and the filter is one-based with 0 for all channels, so filter 16
    // takes channel 15 and refuses 14. Channel 1, controller 7 gives 1 * 130 + 7 = 137. Controller
    // 130 and channel 16 are each one past the end. Under MPE with 3 members, master 0 leaves
    // channels 1 to 3 and master 15 leaves 12 to 14.
    const Row rows[] = {
        {0, false, 0, 15, 1, 7, true, FirstHelper() + 137},
        {0, false, 0, 15, 0, 130, false, -2},
        {0, false, 0, 15, 16, 7, false, -2},
        {16, false, 0, 15, 15, 7, true, -1},
        {16, false, 0, 15, 14, 7, false, -2},
        {0, false, 0, 15, 2, 1, true, modWheel},
        {0, false, 0, 15, 0, -1, false, -2}, // would be the pitch bend helper of the channel below
        {0, false, 0, 15, 1, -1, false, -2},
        {0, true, 0, 3, 5, 7, false, -2}, // outside the lower zone's member channels
        {0, true, 0, 3, 3, 7, true, -1},
        {0, true, 15, 3, 11, 7, false, -2},
        {0, true, 15, 3, 12, 7, true, -1},
        {5, true, 0, 15, 9, 7, true, -1}, // the channel filter does not apply under MPE
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "filter " << row.filter << " mpe " << row.mpe << " channel " << row.channel
                                        << " controller " << row.controller);
        // All rows share one controller, so the filter and the MPE settings are both written for
        // every row and nothing carries over from the row before.
        controller->SetPresetSelectChannel(row.filter);
        controller->SetMpe(row.mpe, row.master, row.members);
        // Starts at a value that is no helper's id, so an accepted row whose id was never written
        // fails the comparison below.
        Vst::ParamID id = 0xFFFFFFFF;
        const tresult result = controller->getMidiControllerAssignment(0, row.channel, row.controller, id);
        EXPECT_EQ(result, row.expected ? kResultTrue : kResultFalse);
        // The id is compared only where the row names one: -1 works it out from channel and
        // controller, 0 or more is taken as it is, and -2 leaves it unchecked.
        if (row.expectedId == -1) {
            EXPECT_EQ(id, FirstHelper() + static_cast<uint32_t>(row.channel) * 130 + static_cast<uint32_t>(row.controller));
        } else if (row.expectedId >= 0) {
            EXPECT_EQ(id, static_cast<Vst::ParamID>(row.expectedId));
        }
    }
    // Other buses skip the controller map: the helper, logged after the text with
    // its placeholders as they stand.
    testsupport::LogCapture log("midi debug\n");
    Vst::ParamID id = 0;
    // Bus 1 with channel 2 and controller 1, the pair that gave the modulation wheel's parameter
    // on bus 0. The last row's settings are still in force: MPE with master 0 and 15 members.
    EXPECT_EQ(controller->getMidiControllerAssignment(1, 2, 1, id), kResultTrue);
    EXPECT_EQ(id, FirstHelper() + 2 * 130 + 1);
    // The line can be counted only when the "midi" log is active at level 0; otherwise the check
    // is left out rather than failed.
    if (testsupport::LogCapture::Active("midi", 0)) {
        EXPECT_EQ(log.Matching(0, "get midi assignment : cc %u, chan %u, tag %u").size(), 1u);
    }
}

// The sound designer's tools and the MIDI configuration name a parameter by
// its id: an internal one (bit 31 set, negative as an int32_t) too.
TEST_F(BaseControllerMidi, AParameterIdIsNamedByTheDescriptionAndAnUnknownOneIsEmpty)
{
    // Ids count from 0 within each kind, so the two counts are themselves the first ids past the
    // end and have to answer an empty name.
    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Find(BaseController::ProductInstrumentIndex);
    const uint32_t internalCount = static_cast<uint32_t>(table.GetInternalParamCount());
    const uint32_t vstCount = static_cast<uint32_t>(table.GetVstParamCount());
    struct Row
    {
        uint32_t id;
        std::string name;
    };
    const Row rows[] = {
        {Id("KestrolynVCF_Cutoff"), "KestrolynVCF_Cutoff"},
        // The description's first internal parameters, and one it appends.
        {kInternalParamBit | 0u, "ToolTipText"},
        {kInternalParamBit | 1u, "CurrentMapAssignTargetParamId"},
        {Id("HardwarePartLEDControl"), "HardwarePartLEDControl"},
        {kInternalParamBit | internalCount, ""},
        {vstCount, ""},
        {kNoParamId, ""},
        {3u * kSlotIdStride, ""},
        {kInternalParamBit | (3u * kSlotIdStride), ""},
        {kSlotIdStride, ""}, // slot 1 holds no instrument
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "id " << row.id);
        EXPECT_EQ(controller->GetParamName(static_cast<int32_t>(row.id)), row.name);
    }
    // Confirms that the appended parameter used in the rows really has an internal id, so its row
    // covers the negative case too.
    EXPECT_TRUE(InternalParamIds::IsInternalParam(Id("HardwarePartLEDControl")));
}

TEST_F(BaseControllerMidi, LearningAControllerHeldByAnotherParameterMovesIt)
{
    const int32_t a = static_cast<int32_t>(Id("KestrolynVCF_Cutoff"));
    const int32_t b = static_cast<int32_t>(Id("KestrolynVCF_Resonance"));
    // The other parameter holds controller 20 on channel 1 first; without that the learn below
    // would have nothing to take away.
    ASSERT_TRUE(controller->SetMIDICCAssigned(b, 20, 1, false, false));
    // Drops the record of the setup, so the two counted below come from the learn alone.
    controller->records.clear();
    controller->selected = a;
    controller->SetLearn(true);
    controller->OnMidiControllerForLearn(20, 1);

    // The removal is published before the new assignment. It names the parameter that loses the
    // controller, carries -1 for controller and channel, and puts the range back to 0 to 1.
    ASSERT_EQ(controller->records.size(), 2u);
    const MidiAssignmentRecord& removed = controller->records[0];
    EXPECT_EQ(removed.paramId, b);
    EXPECT_EQ(removed.controller, -1);
    EXPECT_EQ(removed.channel, -1);
    EXPECT_EQ(removed.min, 0.0f);
    EXPECT_EQ(removed.max, 1.0f);
    const MidiAssignmentRecord& assigned = controller->records[1];
    EXPECT_EQ(assigned.paramId, a);
    EXPECT_EQ(assigned.controller, 20);
    EXPECT_EQ(assigned.channel, 1);
    EXPECT_EQ(assigned.min, 0.0f);
    EXPECT_EQ(assigned.max, 1.0f);
    EXPECT_FALSE(assigned.fallbackSide);
    // The records only announce the move; this asks the configuration itself who holds the
    // controller now.
    EXPECT_EQ(controller->GetParamAssignedToController(20, 1, false), a);

    // The record's 24 bytes, as the editor's controllers read them.
    const auto bytes = assigned.ToBytes();
    // A round trip through the byte form keeps the fields, and a buffer one byte short gives no
    // value rather than a half-filled record.
    const auto back = MidiAssignmentRecord::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->paramId, a);
    EXPECT_EQ(back->controller, 20);
    EXPECT_FALSE(MidiAssignmentRecord::FromBytes(bytes.data(), 23).has_value());

    // Learning the same controller again changes nothing.
    controller->records.clear();
    controller->OnMidiControllerForLearn(20, 1);
    EXPECT_TRUE(controller->records.empty());
    // Learn off: nothing.
    controller->SetLearn(false);
    // Controller 21 is held by nobody, so a learn still active would have published a record here.
    // An empty list therefore shows the switch at work, not a repeated assignment.
    controller->OnMidiControllerForLearn(21, 1);
    EXPECT_TRUE(controller->records.empty());
}

TEST_F(BaseControllerMidi, ProgramChangesSelectPresetsOnTheirChannel)
{
    // Reserved position 3 of slot 0 is the first program change parameter. The ones after it
    // follow by channel, so first + 2 belongs to the third channel.
    const uint32_t first = *controller->GetParameterRegistry()->GetReservedVstParamId(3, 0);
    struct Row
    {
        int32_t position;
        float value;
        int32_t filter;
        bool consumed;
        int32_t program;
    };
    // The program is the value times 127, rounded: 0.5 gives 63.5 and so 64, and 1.0 gives 127.
    // Position 2 is channel 3 counted from one, so filters 0 and 3 let it through and filter 4
    // refuses it.
    const Row rows[] = {
        {2, 0.5f, 0, true, 64}, {2, 0.5f, 3, true, 64}, {2, 0.5f, 4, false, -1}, {0, 1.0f, 0, true, 127},
        {0, 0.0f, 1, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        controller->programs.clear();
        EXPECT_EQ(controller->HandleProgramChangeParam(static_cast<int32_t>(first) + row.position, row.value, row.filter),
                  row.consumed);
        // A refused change has to leave the preset alone as well as return false, so the list of
        // programs is checked in both cases.
        if (row.consumed) {
            EXPECT_EQ(controller->programs, std::vector<int32_t>{row.program});
        } else {
            EXPECT_TRUE(controller->programs.empty());
        }
    }
    // A parameter outside the program change run is not consumed even with the filter open, which
    // leaves it to be handled as an ordinary value.
    EXPECT_FALSE(controller->HandleProgramChangeParam(static_cast<int32_t>(Id("KestrolynVCF_Cutoff")), 0.5f, 0));
}

TEST_F(BaseControllerMidi, RpnMessagesNeedANamedControllerConfiguration)
{
    // Carries 16383, the highest value 14 bits can hold, which has to convert to exactly 1.0.
    RpnMessage message{5, 16383, false, 0, true};
    int32_t id = -1;
    ParamValue value;
    // The configuration has neither a name nor an assignment yet, so nothing is converted.
    EXPECT_FALSE(controller->ConvertRpnMessage(id, value, message));
    MidiAssignmentConfig& config = controller->GetCurrentMidiConfig(true);
    config.SetName("Pad", true);
    // Ties RPN 5 to parameter id 42. The id is only handed back by the conversion, so it need not
    // be one the test looks up by name.
    config.AddRpnAssignment(5, 0, 42, 0, false);
    ASSERT_TRUE(controller->ConvertRpnMessage(id, value, message));
    EXPECT_EQ(id, 42);
    EXPECT_EQ(value.GetFloat(), 1.0f);
    message.value = 8192;
    ASSERT_TRUE(controller->ConvertRpnMessage(id, value, message));
    // 8192 / 16383 is 0.50003. Dividing by 16384 would give 0.5, which the tolerance of 0.00001
    // tells apart.
    EXPECT_NEAR(value.GetFloat(), 0.50003f, 1e-5f);
    // The same number and value sent as an NRPN find no assignment: the two kinds do not share
    // their numbers.
    message.isNrpn = true;
    EXPECT_FALSE(controller->ConvertRpnMessage(id, value, message));
}

TEST_F(BaseControllerMidi, ProgramChangesRecordTheirUsageEventWithAPresetManager)
{
    testsupport::TempFolder folder;
    // Set before the preset manager is created, so that a data root read from then on is the
    // temporary folder. Declared after the folder, it is also undone before the folder goes.
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
    const uint32_t first = *controller->GetParameterRegistry()->GetReservedVstParamId(3, 0);
    // The change is still consumed without a preset manager; only the usage event depends on one.
    EXPECT_TRUE(controller->HandleProgramChangeParam(static_cast<int32_t>(first) + 2, 0.5f, 0));
    EXPECT_TRUE(controller->events.empty()); // no preset manager: nothing to record in
    controller->CreatePresetManager();
    EXPECT_TRUE(controller->HandleProgramChangeParam(static_cast<int32_t>(first) + 2, 0.5f, 0));
    EXPECT_EQ(controller->events, std::vector<std::string>{"Preset/CC Program Change/1"});
    // Filter 4 refuses the third channel even though a manager now exists, and the count staying
    // at 1 shows that a refused change records no event.
    EXPECT_FALSE(controller->HandleProgramChangeParam(static_cast<int32_t>(first) + 2, 0.5f, 4));
    EXPECT_EQ(controller->events.size(), 1u);
}

TEST_F(BaseControllerMidi, TheMissingFilesNoticeShowsInTheBrowsersMessagePopupOnceThereIsOne)
{
    namespace Dz = Vellmar::DuveZezorizIdo;
    // Creates JUCE's message manager if there is none yet, before the popup is made and opened.
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
    // The core is made once, before the preset manager is dropped, created and given a browser, so
    // the three calls below differ only in what it finds at the time of the call.
    const std::unique_ptr<IOutputMidiCore> core = controller->MakeCoreForTest();
    controller->ResetPresetManagerForTest();
    EXPECT_NO_THROW(core->ShowMissingFilesNotice()) << "no preset manager";
    controller->CreatePresetManager();
    PresetManager& presets = *controller->GetPresetManager();
    presets.SetBrowserController(nullptr);
    EXPECT_NO_THROW(core->ShowMissingFilesNotice()) << "no browser controller: logged, not thrown";

    auto browser = std::make_shared<Dz::PresetBrowserController>(folder / "db.db3", presets, std::vector<std::string>{});
    presets.SetBrowserController(browser);
    Dz::MessagePopup popup;
    // The browser gets a plain pointer to a popup on this stack, so it must not be asked to show
    // anything once this test returns.
    browser->messagePopup = &popup;
    core->ShowMissingFilesNotice();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetMessage(), Dz::PresetBrowserController::kMissingFilesMessage);
    EXPECT_EQ(popup.GetButton(0).text, "Reinstall");
    // The preset manager belongs to the controller, which outlives this function. The browser is
    // detached here, before the local popup it points to is destroyed.
    presets.SetBrowserController(nullptr);
}

// The maker's multi-instrument hosts (instruments 1, 50 and 60) keep a
// controller assigned to a preset parameter that macros cannot move away from
// the host's own mapping; every other case answers the helper.
TEST_F(BaseControllerMidi, MultiHostInstrumentsWithholdHelpersOfPresetParameters)
{
    constexpr uint32_t kMultiHost = 50;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kMultiHost);
    // The table is process-wide and outlasts the test, so it is filled only while empty; a
    // repeated run in the same process would otherwise add every parameter twice.
    if (table.GetVstParamCount() == 0) {
        table.Reserve(3 + kMidiHelperCount, 1);
        // The id is the number of host parameters so far, so the order of the calls decides the
        // ids: "Fixed" is 0, "Macroable" 1, "Unsaved" 2, and the helpers start at 3.
        auto add = [&](const std::string& name, bool mappable, bool inPreset) {
            ParamDescriptor d;
            d.mName = d.mDisplayName = name;
            d.SetMappingFlag(Mappable, mappable);
            d.SetFlag(SavedInPreset, inPreset);
            table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
        };
        add("Fixed", false, true);
        add("Macroable", true, true);
        add("Unsaved", false, false);
        // Has to equal the number of parameters added before the helpers. With 3 here, controller
        // 20 on channel 0 has helper 23.
        table.mFirstMIDIHelper = 3;
        for (uint32_t i = 0; i < kMidiHelperCount; ++i)
            add("Helper" + std::to_string(i), false, false);
        // Gets a name and no flags, so the row "internal preset parameter" rests on the
        // descriptor's defaults: not mappable, and part of a preset.
        ParamDescriptor internal;
        internal.mName = internal.mDisplayName = "InternalFixed";
        table.AddParamDescriptor(false, internal, kInternalParamBit);
    }
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
    MidiAssignmentConfig& config = controller->GetCurrentMidiConfig(false);
    // Controllers 20 to 22 on channel 0 go to the host parameters 0 to 2 and 23 goes to the
    // internal one; 24 stays free for the row of the unassigned controller.
    config.AddCCAssignment(20, 0, 0, false, false);
    config.AddCCAssignment(21, 0, 1, false, false);
    config.AddCCAssignment(22, 0, 2, false, false);
    config.AddCCAssignment(23, 0, static_cast<int32_t>(kInternalParamBit), false, false);
    // The assignments were written straight into the configuration, so it is published before the
    // controller is asked about them. The later change to controller 20 is followed by the same
    // call.
    controller->PublishCurrentMidiConfigs();

    struct Row
    {
        const char* what;
        uint32_t instrument;
        bool presetManager;
        int32_t multi;
        bool learn;
        int16_t controllerNumber;
        bool expected;
    };
    // The first two rows meet every condition for withholding. Each later row differs from the
    // first in one point, and that alone is enough to have the helper answered again.
    const Row rows[] = {
        {"preset parameter macros cannot move", kMultiHost, true, 0, false, 20, false},
        {"internal preset parameter", kMultiHost, true, 0, false, 23, false},
        {"mappable parameter", kMultiHost, true, 0, false, 21, true},
        {"parameter outside presets", kMultiHost, true, 0, false, 22, true},
        {"unassigned controller", kMultiHost, true, 0, false, 24, true},
        {"learn on", kMultiHost, true, 0, true, 20, true},
        {"a multi preset", kMultiHost, true, 1, false, 20, true},
        {"no preset manager", kMultiHost, false, 0, false, 20, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        controller->SetMainInstrument(row.instrument);
        // The preset manager is kept from row to row and created only when missing, while its
        // multi flag is written each time, so the row with a multi preset does not affect the
        // next.
        if (row.presetManager && controller->GetPresetManager() == nullptr)
            controller->CreatePresetManager();
        if (row.presetManager)
            controller->GetPresetManager()->mMultiFlag = row.multi;
        else
            controller->ResetPresetManagerForTest();
        controller->SetLearn(row.learn);
        Vst::ParamID id = 0xFFFFFFFF;
        EXPECT_EQ(controller->getMidiControllerAssignment(0, 0, row.controllerNumber, id),
                  row.expected ? kResultTrue : kResultFalse);
        // Unlike the refusals by channel, a withheld helper still has its id written: controller
        // 20 gives 3 + 20 = 23 along with kResultFalse.
        EXPECT_EQ(id, 3u + static_cast<uint32_t>(row.controllerNumber)); // the helper is named either way
    }
    controller->SetLearn(false);
    // Back to the product's instrument, so the last check differs from the first row in the
    // instrument, though controller 20 is again assigned to a parameter.
    controller->SetMainInstrument(BaseController::ProductInstrumentIndex);
    // This product's own instrument always answers the helper.
    config.AddCCAssignment(20, 0, static_cast<int32_t>(Id("KestrolynVCF_Cutoff")), false, false);
    controller->PublishCurrentMidiConfigs();
    if (controller->GetPresetManager() == nullptr)
        controller->CreatePresetManager();
    Vst::ParamID id = 0;
    EXPECT_EQ(controller->getMidiControllerAssignment(0, 0, 20, id), kResultTrue);
}

TEST_F(BaseControllerMidi, TheFennickControllerBecomingCurrentShowsItsQuitTextOnTheDisplay)
{
    // Both managers are needed: the first holds the current controller's name, the second keeps
    // the text last sent to the display.
    controller->CreateOutputMidiManager();
    controller->CreateOutputHWManager();
    ParameterRegistry& registry = *controller->GetParameterRegistry();
    const std::optional<uint32_t> display = registry.GetReservedInternalParamId(9, 0); // "Hardware Display"
    ASSERT_TRUE(display.has_value());
    // A copy, so the size the parameter had at the start can still be compared after the writes
    // below.
    const ::ParamValue before = registry.GetParamInterface(*display).GetValue();
    ASSERT_TRUE(before.IsData());
    // A controller with another name comes first, to show that the change alone writes nothing:
    // the value keeps its size and no text is sent.
    controller->GetOutputMidiManager()->SetCurrentControllerName("Pendrel MkII");
    controller->OnHardwareControllerChanged();
    EXPECT_EQ(registry.GetParamInterface(*display).GetValue().GetSize(), before.GetSize());
    EXPECT_EQ(controller->GetOutputHWManager()->GetLastDisplayText(), "");

    controller->GetOutputMidiManager()->SetCurrentControllerName("Fennick 3");
    controller->OnHardwareControllerChanged();
    EXPECT_EQ(controller->GetOutputHWManager()->GetLastDisplayText(), "_Q");
    const ::ParamValue& shown = registry.GetParamInterface(*display).GetValue();
    ASSERT_TRUE(shown.IsData());
    // The parameter's value does not grow beyond the size it started with, so the text is cut to
    // fit: 2 bytes or more hold "_Q", 1 byte would hold "_", and none leaves it empty.
    const size_t expected = std::min<size_t>(2, before.GetSize());
    ASSERT_EQ(shown.GetSize(), expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown.GetData()), shown.GetSize()), std::string("_Q").substr(0, expected));
}

namespace {
// The controller as the product has it: the learn parameters of the
// instrument, heard by its reserved-parameter listener.
class LearnController : public BaseController
{
public:
    // The listener is attached last, after the parameters have been created. Unlike
    // MidiTestController, this class overrides nothing, so selection and records go through the
    // real parameters.
    LearnController()
    {
        mSlotRecords[0].mInstrumentId = ProductInstrumentIndex;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(ProductInstrumentIndex));
        ListenToReservedParams();
    }
};
} // namespace

TEST_F(BaseControllerMidi, ARightButtonPressOnALearnedControlSelectsItAndKeepsItsController)
{
    // The fixture's own controller is left aside here, as its fixed selection and its list of
    // records would stand in for the very behaviour under test.
    std::unique_ptr<LearnController, Releaser> learner{new LearnController()};
    const uint32_t cutoff = Id("Cutoff");
    ASSERT_TRUE(learner->SetMIDICCAssigned(static_cast<int32_t>(cutoff), 20, 0, false, false));
    learner->SetMidiLearnActive(true);
    {
        ZevevGuiParamController bridge(*learner, cutoff, nullptr, nullptr, nullptr);
        // Learn takes the press; the right button does not undo the learn.
        EXPECT_TRUE(bridge.HandleMouseDown(true, 0));
        // The press selects the parameter for learning, while the controller it already had stays
        // assigned.
        EXPECT_EQ(learner->GetParamSelectedForLearn(), static_cast<int32_t>(cutoff));
        EXPECT_EQ(learner->GetParamAssignedToController(20, 0, false), static_cast<int32_t>(cutoff));
        // The other button is taken by the learn as well, and controller 20 still belongs to the
        // parameter after both presses.
        EXPECT_TRUE(bridge.HandleMouseDown(false, 0));
        EXPECT_EQ(learner->GetParamAssignedToController(20, 0, false), static_cast<int32_t>(cutoff));
        // Learn off: the press is the value's.
        learner->SetMidiLearnActive(false);
        // The return value tells whether the learn used the press. False leaves it to the ordinary
        // handling of the control.
        EXPECT_FALSE(bridge.HandleMouseDown(true, 0));
    }
}

TEST_F(BaseControllerMidi, ASelectedParameterLearnsTheNextControllerForGood)
{
    std::unique_ptr<LearnController, Releaser> learner{new LearnController()};
    const uint32_t cutoff = Id("Cutoff");
    // The channel index is 0, so the offset is just 0 * 130 + 20.
    const uint32_t helper = FirstHelper() + 20; // controller 20, channel 1
    const double before = learner->getParamNormalized(cutoff);

    // The click with learn switching: "MIDI Assign" on, the parameter selected.
    learner->SetLastSelectedParameterId(cutoff, false, true);
    EXPECT_TRUE(learner->IsMidiLearnActive());
    EXPECT_EQ(learner->GetParamSelectedForLearn(), static_cast<int32_t>(cutoff));
    // The helper reads -1 at this point, which lies outside the normalized range and cannot be
    // mistaken for a controller resting at 0.
    EXPECT_EQ(learner->getParamNormalized(helper), -1.0);
    // While learning, the controller is learnt and applied to nothing.
    EXPECT_EQ(learner->setParamNormalized(helper, 0.9), kResultOk);
    EXPECT_EQ(learner->GetParamAssignedToController(20, 0, false), static_cast<int32_t>(cutoff));
    EXPECT_DOUBLE_EQ(learner->getParamNormalized(cutoff), before);

    // Clicking "MIDI Assign" while learning clears the selection; learn off.
    learner->SetLastSelectedParameterId(static_cast<uint32_t>(learner->GetMidiLearnParamId()), false, false);
    EXPECT_EQ(learner->GetParamSelectedForLearn(), -1);
    learner->SetMidiLearnActive(false);
    EXPECT_FALSE(learner->IsMidiLearnActive());

    // The assignment lasts: the controller now moves the parameter, and the
    // configuration the state keeps holds it.
    EXPECT_EQ(learner->setParamNormalized(helper, 0.25), kResultOk);
    EXPECT_NEAR(learner->getParamNormalized(cutoff), 0.25, 1e-6);
    // The search text spans two neighbouring attributes, so it depends on their order and spacing
    // in the XML as well as on their values.
    EXPECT_NE(learner->GetCurrentMidiConfigAsXml().find("controller=\"20\" paramid=\"" + std::to_string(cutoff) + "\""),
              std::string::npos);

    // A parameter that cannot be learnt does not switch learn on.
    learner->SetLastSelectedParameterId(static_cast<uint32_t>(learner->GetMidiLearnParamId()), false, true);
    EXPECT_FALSE(learner->IsMidiLearnActive());
    EXPECT_EQ(learner->GetParamSelectedForLearn(), -1);
}

TEST_F(BaseControllerMidi, AnAssignedControllerMoveShowsTheParameterOnAControllerAskingForValues)
{
    std::unique_ptr<LearnController, Releaser> learner{new LearnController()};
    learner->CreateOutputMidiManager();
    learner->CreateOutputHWManager();
    ControllerDefinition keys;
    keys.controllerName = "Keys";
    keys.flags = ControllerFlag::display_values;
    learner->GetOutputMidiManager()->GetControllers().push_back(keys);
    // The current controller is chosen by name, so the name has to match the definition just added
    // for its display flag to count.
    learner->GetOutputMidiManager()->SetCurrentControllerName("Keys");
    const uint32_t cutoff = Id("Cutoff");
    ASSERT_TRUE(learner->SetMIDICCAssigned(static_cast<int32_t>(cutoff), 20, 0, false, false));
    const uint32_t helper = FirstHelper() + 20; // controller 20, channel 1
    EXPECT_EQ(learner->setParamNormalized(helper, 0.25), kResultOk);
    // The controller's display shows the name, the value text the host shows and the unit.
    Vst::String128 hostText{};
    ASSERT_EQ(learner->getParamStringByValue(cutoff, learner->getParamNormalized(cutoff), hostText), kResultOk);
    using Utf16 = juce::CharPointer_UTF16;
    // The host's text is an array of UTF-16 units; the cast only gives it JUCE's character type so
    // that it can be converted to UTF-8.
    const std::string valueText =
        juce::String(Utf16(reinterpret_cast<const Utf16::CharType*>(hostText))).toStdString();
    const std::string unit = learner->GetParamDescriptor(cutoff).mUnit;
    // The expected text puts a space and the unit after the value, so the parameter has to have
    // one.
    ASSERT_FALSE(unit.empty());
    using namespace std::string_literals;
    // The texts hold zero bytes, so they are std::string literals; a plain literal would end at
    // the first zero. The last part is the controller number 20 (0x14) and int(31.75) = 31 (0x1f).
    // "\x04" and "c" are kept apart because "\x04c" would be read as one character.
    const std::string expected = "\x01"s + "Cutoff" + "\0\x02"s + valueText + " " + unit + "\0\x03\0\x04"s + "c" +
                                 "\x14\x1f;\0"s; // controller 20, int(0.25 x 127)
    ParameterRegistry& registry = *learner->GetParameterRegistry();
    const ParamValue& shown = registry.GetParamInterface(*registry.GetReservedInternalParamId(9, 0)).GetValue();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown.GetData()), shown.GetSize()), expected);
    EXPECT_EQ(learner->GetOutputHWManager()->GetParamName(), "Cutoff");

    // A controller that does not ask for values shows nothing more.
    learner->GetOutputMidiManager()->GetControllers().back().flags = 0;
    EXPECT_EQ(learner->setParamNormalized(helper, 0.75), kResultOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown.GetData()), shown.GetSize()), expected);
}

TEST_F(BaseControllerMidi, EditabilityAnswersWhetherTheAssignmentExists)
{
    std::unique_ptr<LearnController, Releaser> learner{new LearnController()};
    ASSERT_TRUE(learner->SetMIDICCAssigned(static_cast<int32_t>(Id("Cutoff")), 20, 0, false, false));
    EXPECT_TRUE(learner->SetEditable(false, 20, 0, false));
    EXPECT_FALSE(learner->GetCurrentMidiConfig(false).IsEditable(20, 0));
    // Controller 21 has no assignment, so there is nothing to mark. The last call names controller
    // 20 again but with true as its final argument, while the assignment was made with false.
    EXPECT_FALSE(learner->SetEditable(false, 21, 0, false));
    EXPECT_FALSE(learner->SetEditable(false, 20, 0, true));
}

namespace {
// Each learn parameter's notifications and the thread that heard them.
struct ThreadRecordingListener : IParamListener
{
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t /*origin*/) override
    {
        heard.push_back({id, value, std::this_thread::get_id()});
    }
    struct Notification
    {
        uint32_t id;
        ::ParamValue value;
        std::thread::id thread;
    };
    // Needs no lock: the worker is joined before the test first reads it, and what arrives later
    // is expected on the reading thread.
    std::vector<Notification> heard;
};

class PostingLearnController : public LearnController
{
public:
    // With a message listener in place, writes from another thread are passed to the message
    // thread. It is set after the base constructor, so the setup of the parameters runs without
    // it.
    PostingLearnController() { mMessageListener = std::make_unique<BaseControllerMessageListener>(this); }
};
} // namespace

// The learn writes a host's worker makes are heard on the message thread.
TEST_F(BaseControllerMidi, ThreadedLearnWritesReachTheListenersOnTheMessageThread)
{
    // If this is the first call in the process, it makes the calling thread JUCE's message thread,
    // which is what the thread ids are compared with at the end.
    juce::MessageManager* manager = juce::MessageManager::getInstance();
    std::unique_ptr<PostingLearnController, Releaser> learner{new PostingLearnController()};
    ParameterRegistry& registry = *learner->GetParameterRegistry();
    const uint32_t learn = *registry.GetReservedInternalParamId(kMidiAssignPosition, 0);
    const uint32_t selection = *registry.GetReservedInternalParamId(kSelectedForLearnPosition, 0);
    const uint32_t record = *registry.GetReservedInternalParamId(kAssignmentChangedPosition, 0);
    ThreadRecordingListener listener;
    // One listener hears all three parameters, so its single list also shows the order in which
    // the writes arrive.
    for (const uint32_t id : {learn, selection, record})
        registry.RegisterParamListener(id, &listener);
    const int32_t cutoff = static_cast<int32_t>(Id("Cutoff"));

    std::thread worker([&] {
        learner->SetMidiLearnActive(true);
        learner->SetParamSelectedForLearn(cutoff, false);
        learner->SetMIDICCAssigned(cutoff, 20, 0, false, false);
    });
    worker.join();
    // The worker has finished and this thread has not run the message loop yet, so the
    // notifications are still waiting; one in the list here would have been made on the worker.
    EXPECT_TRUE(listener.heard.empty());
    // The loop is run in steps of 5 ms until three notifications are in. The deadline of 5 seconds
    // makes a lost one a failed check instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listener.heard.size() < 3 && std::chrono::steady_clock::now() < deadline)
        manager->runDispatchLoopUntil(5);
    // Removed before the ASSERT lines, which can leave the function early. The listener is a local
    // declared after the controller and so is destroyed before it.
    for (const uint32_t id : {learn, selection, record})
        registry.RemoveParamListener(id, &listener);

    ASSERT_EQ(listener.heard.size(), 3u);
    for (const ThreadRecordingListener::Notification& notification : listener.heard)
        EXPECT_TRUE(notification.thread == std::this_thread::get_id()) << notification.id;
    EXPECT_EQ(listener.heard[0].id, learn);
    EXPECT_EQ(listener.heard[0].value.GetFloat(), 1.0f);
    EXPECT_EQ(listener.heard[1].id, selection);
    // The id travels as a float, which is exact for whole numbers up to 2^24, so the comparison
    // can be exact too.
    EXPECT_EQ(listener.heard[1].value.GetFloat(), static_cast<float>(cutoff));
    EXPECT_EQ(listener.heard[2].id, record);
    // The third value is the record in its byte form, so it is decoded before its fields are
    // checked.
    const auto published = MidiAssignmentRecord::FromBytes(listener.heard[2].value.GetData(), listener.heard[2].value.GetSize());
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->paramId, cutoff);
    EXPECT_EQ(published->controller, 20);
    EXPECT_EQ(learner->GetParamSelectedForLearn(), cutoff);
}
