/*
 * Checks how stream parameters are bound to feedback streams, using three small instrument tables
 * made for the purpose. A test controller exposes parameter creation and reads bound handles back
 * from the parameter registry. The tests cover the handle's layout, its exclusion from saved
 * values, binding and unbinding, the exception for a shared stream id and the log entry for a
 * missing parameter.
 */
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Vellmar::WrapperLib;

constexpr uint32_t kStreams = 9200;     // "Scope" on stream 0, "Meter" on stream 1, "Far" on stream 7
constexpr uint32_t kDuplicate = 9201;  // two parameters on stream 0
constexpr uint32_t kMissing = 9202;    // a stream entry beyond the descriptors

// Adds an internal parameter whose id is bit 31 plus the current count, so the first one in a
// table gets index 0, the next index 1. Both save flags are set on purpose: the first test expects
// stream parameters to stay out of the saved lists despite them.
void AddStream(InstrumentParamDesc& table, const char* name, int32_t stream)
{
    ParamDescriptor d;
    d.mName = d.mDisplayName = name;
    d.mDefaultValue.SetData(nullptr, 8);
    d.mHasStream = true;
    d.mStream = stream;
    d.SetFlag(SavedInState, true);
    d.SetFlag(SavedInPreset, true);
    table.AddParamDescriptor(false, d, kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
}

// The tables live in a shared singleton and this runs more than once per process, so each table is
// filled only while it is still empty.
void FillTables()
{
    InstrumentParamDesc& streams = InstrumentParamDescArray::GetInstance().Create(kStreams);
    if (streams.GetInternalParamCount() == 0)
    {
        AddStream(streams, "Scope", 0);
        AddStream(streams, "Meter", 1);
        AddStream(streams, "Far", 7);
    }
    InstrumentParamDesc& duplicate = InstrumentParamDescArray::GetInstance().Create(kDuplicate);
    if (duplicate.GetInternalParamCount() == 0)
    {
        AddStream(duplicate, "A", 0);
        AddStream(duplicate, "B", 0);
    }
    InstrumentParamDesc& missing = InstrumentParamDescArray::GetInstance().Create(kMissing);
    if (missing.GetInternalParamCount() == 0)
    {
        AddStream(missing, "A", 0);
        // Index 5 is beyond the single descriptor added above, which gives binding an entry
        // without a parameter.
        missing.mStreamParamIds.insert(kInternalParamBit | 5u);
    }
}

class StreamController : public BaseController
{
public:
    StreamController()
    {
        FillTables();
        mProcessDataManager = std::make_shared<ProcessDataManager>();
        // Slot 1 gets two streams, so indices 0 and 1 can be bound and index 7 cannot.
        mProcessDataManager->SetFeedbackStreamCount(1, 2, 48000.0f);
    }
    void CreateParameters(uint32_t slot, uint32_t instrumentId)
    {
        mSlotRecords[slot].mInstrumentId = instrumentId;
        mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrumentId));
    }
    ProcessDataManager::FeedbackStreamHandle Bound(uint32_t id)
    {
        // The 99s survive when the stored value does not have the size of a handle, so a wrong
        // size cannot pass for slot 0, index 0.
        ProcessDataManager::FeedbackStreamHandle handle{99, 99};
        const ParamValue& value = mParameterRegistry->GetParamInterface(id).GetValue();
        if (value.GetSize() == sizeof handle)
            std::memcpy(&handle, value.GetData(), sizeof handle);
        return handle;
    }
};

// The controller is reference counted, so the unique_ptr gives up its reference through release()
// and does not delete the object itself.
struct Release
{
    void operator()(StreamController* controller) const { controller->release(); }
};

}  // namespace

TEST(BaseControllerEngineValues, AStreamParameterCarriesAHandleAndIsNeverSaved)
{
    const ParamValue value = BaseController::StreamHandleValue(1, 1);
    ASSERT_FALSE(value.IsFloat());
    ASSERT_EQ(value.GetSize(), 8u);
    ProcessDataManager::FeedbackStreamHandle handle{};
    std::memcpy(&handle, value.GetData(), sizeof handle);
    EXPECT_EQ(handle.slot, 1u);
    EXPECT_EQ(handle.index, 1u);

    FillTables();
    const InstrumentParamDesc* table = FindInstrumentParamDesc(kStreams);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mStreamParamIds.size(), 3u);
    EXPECT_TRUE(table->mInternalDataStateParams.empty()) << "flagged for the state, still not saved";
    EXPECT_TRUE(table->mInternalDataPresetParams.empty());

    // A handle read back names a stream of this instance or nothing.
    ProcessDataManager data;
    data.SetFeedbackStreamCount(1, 2, 48000.0f);
    float out[4];
    EXPECT_EQ(data.ReadFeedbackStream({1, 7}, out, 4), 0u);
    EXPECT_EQ(data.ReadFeedbackStream({9, 0}, out, 4), 0u);
}

TEST(BaseControllerEngineValues, BindingRefusesSharedStreamIdsAndStopsAtAMissingParameter)
{
    std::unique_ptr<StreamController, Release> controller(new StreamController);
    controller->CreateParameters(1, kStreams);
    EXPECT_NO_THROW(controller->BindEngineStreams(kStreams, 1));
    // Internal ids of slot 1: bit 31 plus 1000000 plus the local index, here 1 for "Meter" and 2
    // for "Far".
    const uint32_t meter = kInternalParamBit | 1000001u;
    const uint32_t far = kInternalParamBit | 1000002u;
    EXPECT_EQ(controller->Bound(meter).slot, 1u);
    EXPECT_EQ(controller->Bound(meter).index, 1u) << "the handle of stream 1 of slot 1";
    EXPECT_EQ(controller->Bound(far).index, 0u) << "stream 7 is beyond the slot's two: left unbound";
    EXPECT_NO_THROW(controller->UnbindEngineStreams(kStreams, 1));
    EXPECT_EQ(controller->Bound(meter).slot, 0u);
    EXPECT_EQ(controller->Bound(meter).index, 0u);

    // Each table gets a slot of its own, so the bindings made for one case cannot influence the
    // next.
    controller->CreateParameters(2, kDuplicate);
    try
    {
        controller->BindEngineStreams(kDuplicate, 2);
        ADD_FAILURE() << "no exception";
    }
    catch (const Vellmar::CException& error)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and text following the message does not matter.
        EXPECT_EQ(std::string(error.what()).rfind("Multiple streams define the same id for their \"stream\" attribute.", 0),
                  0u);
    }

    controller->CreateParameters(0, kMissing);
    testsupport::LogCapture log("parameters info\n");
    controller->BindEngineStreams(kMissing, 0);
    // The log prints the raw entry as a signed number: bit 31 plus 5 is 2147483653, which reads as
    // -2147483643 in 32 bits.
    EXPECT_EQ(log.Matching(4, "Can't send engine value to controller: param -2147483643 doesn't exist in slot 0").size(),
              1u);
}
