// The controller's MIDI mapping and learn, on the product's own content
// description.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Midi/MidiAssignmentRecord.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Steinberg;
using namespace Vellmar::WrapperLib;

namespace {

// The controller with its main slot on the product's instrument, a fixed
// learn selection, and the records and program changes it publishes.
class MidiTestController : public BaseController
{
public:
    MidiTestController()
    {
        mSlotRecords[0].mInstrumentId = ProductInstrumentIndex;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(ProductInstrumentIndex));
    }
    int32_t GetParamSelectedForLearn() const override { return selected; }
    void PublishAssignmentRecord(const MidiAssignmentRecord& record) override { records.push_back(record); }
    void SelectPresetByProgramChange(int32_t program) override { programs.push_back(program); }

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
};

struct Releaser
{
    void operator()(BaseController* controller) const { controller->release(); }
};

class BaseControllerMidi : public ::testing::Test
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
    static uint32_t FirstHelper()
    {
        return InstrumentParamDescArray::GetInstance().Find(BaseController::ProductInstrumentIndex).mFirstMIDIHelper;
    }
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
    const int64_t modWheel = Id("VST3_CtrlModWheel");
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
        controller->SetPresetSelectChannel(row.filter);
        controller->SetMpe(row.mpe, row.master, row.members);
        Vst::ParamID id = 0xFFFFFFFF;
        const tresult result = controller->getMidiControllerAssignment(0, row.channel, row.controller, id);
        EXPECT_EQ(result, row.expected ? kResultTrue : kResultFalse);
        if (row.expectedId == -1) {
            EXPECT_EQ(id, FirstHelper() + static_cast<uint32_t>(row.channel) * 130 + static_cast<uint32_t>(row.controller));
        } else if (row.expectedId >= 0) {
            EXPECT_EQ(id, static_cast<Vst::ParamID>(row.expectedId));
        }
    }
    // Other buses skip the controller map: the helper.
    Vst::ParamID id = 0;
    EXPECT_EQ(controller->getMidiControllerAssignment(1, 2, 1, id), kResultTrue);
    EXPECT_EQ(id, FirstHelper() + 2 * 130 + 1);
}

TEST_F(BaseControllerMidi, LearningAControllerHeldByAnotherParameterMovesIt)
{
    const int32_t a = static_cast<int32_t>(Id("KestrolynVCF_Cutoff"));
    const int32_t b = static_cast<int32_t>(Id("KestrolynVCF_Resonance"));
    ASSERT_TRUE(controller->SetMIDICCAssigned(b, 20, 1, false, false));
    controller->records.clear();
    controller->selected = a;
    controller->SetLearn(true);
    controller->OnMidiControllerForLearn(20, 1);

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
    EXPECT_EQ(controller->GetParamAssignedToController(20, 1, false), a);

    // The record's 24 bytes, as the editor's controllers read them.
    const auto bytes = assigned.ToBytes();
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
    controller->OnMidiControllerForLearn(21, 1);
    EXPECT_TRUE(controller->records.empty());
}

TEST_F(BaseControllerMidi, ProgramChangesSelectPresetsOnTheirChannel)
{
    const uint32_t first = *controller->GetParameterRegistry()->GetReservedVstParamId(3, 0);
    struct Row
    {
        int32_t position;
        float value;
        int32_t filter;
        bool consumed;
        int32_t program;
    };
    const Row rows[] = {
        {2, 0.5f, 0, true, 64}, {2, 0.5f, 3, true, 64}, {2, 0.5f, 4, false, -1}, {0, 1.0f, 0, true, 127},
        {0, 0.0f, 1, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        controller->programs.clear();
        EXPECT_EQ(controller->HandleProgramChangeParam(static_cast<int32_t>(first) + row.position, row.value, row.filter),
                  row.consumed);
        if (row.consumed) {
            EXPECT_EQ(controller->programs, std::vector<int32_t>{row.program});
        } else {
            EXPECT_TRUE(controller->programs.empty());
        }
    }
    EXPECT_FALSE(controller->HandleProgramChangeParam(static_cast<int32_t>(Id("KestrolynVCF_Cutoff")), 0.5f, 0));
}

TEST_F(BaseControllerMidi, RpnMessagesNeedANamedControllerConfiguration)
{
    RpnMessage message{5, 16383, false, 0, true};
    int32_t id = -1;
    ParamValue value;
    EXPECT_FALSE(controller->ConvertRpnMessage(id, value, message));
    MidiAssignmentConfig& config = controller->GetCurrentMidiConfig(true);
    config.SetName("Pad", true);
    config.AddRpnAssignment(5, 0, 42, 0, false);
    ASSERT_TRUE(controller->ConvertRpnMessage(id, value, message));
    EXPECT_EQ(id, 42);
    EXPECT_EQ(value.GetFloat(), 1.0f);
    message.value = 8192;
    ASSERT_TRUE(controller->ConvertRpnMessage(id, value, message));
    EXPECT_NEAR(value.GetFloat(), 0.50003f, 1e-5f);
    message.isNrpn = true;
    EXPECT_FALSE(controller->ConvertRpnMessage(id, value, message));
}
