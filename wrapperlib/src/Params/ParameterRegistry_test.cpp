/*
 * Exercises the parameter registry against instrument tables that the tests fill by hand. Each
 * test gets its own notifier and registry, builds slots with CreateVstParameters, then looks
 * parameters up by id or by position in a name table. An id carries its slot as a multiple of
 * 1000000, so 1000005 is parameter 5 of slot 1, and internal parameters add kInternalParamBit.
 * Listener tests send notifications through the notifier by hand and count what arrives. The last
 * tests cover the second set of slot tables, its exchange with the current one, and the MIDI
 * channel copy, also while another thread reads it.
 */
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/testing/TestSupport.h"


#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vellmar::WrapperLib;

namespace {

constexpr uint32_t kInstrument = 9100;
constexpr uint32_t kOther = 9101;
constexpr uint32_t kWithChannel = 9102;  // kInstrument's parameters, then "MIDI Channel"
constexpr uint32_t kChannelId = kInternalParamBit | 6u;

// Adds vstCount numbered parameters, one controller mapping and six internal parameters. The
// tables sit in a singleton that outlives each test, so a table that already has parameters is
// left alone; otherwise every SetUp would append the same entries again.
void FillTable(uint32_t instrumentId, size_t vstCount)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(instrumentId);
    if (table.GetVstParamCount() > 0)
        return;
    // The extra place is for the mapping parameter that follows the loop.
    table.Reserve(vstCount + 1, 8);
    for (size_t i = 0; i < vstCount; ++i) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = i == 0 ? "VST_ProgramChange_0" : "P" + std::to_string(i);
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(i));
    }
    ParamDescriptor mapping;
    mapping.mName = mapping.mDisplayName = "VST3_CtrlModWheel";
    // The mapping's id equals its position after the numbered ones: 8 for kInstrument and 4 for
    // kOther.
    table.AddParamDescriptor(true, mapping, static_cast<uint32_t>(vstCount));
    // The order fixes the ids the tests use: "CPU" is internal 0, "Blob" 1, "MIDI Assign" 2,
    // "PresetLoading" 3 and "I5" 5.
    for (const char* name : {"CPU", "Blob", "MIDI Assign", "PresetLoading", "I4", "I5"}) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        if (std::string(name) == "Blob")
            d.mDefaultValue.SetData(nullptr, 24);
        // The count is read before the descriptor is added, so the first internal id has index 0.
        table.AddParamDescriptor(false, d, kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
    }
}

void FillChannelTable()
{
    // The count has to be tested before FillTable runs, since afterwards it is never zero and the
    // channel would be skipped. FillTable calls Create for the same id again, so the channel
    // reaches the right table only if both calls yield the same object.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kWithChannel);
    if (table.GetVstParamCount() > 0)
        return;
    FillTable(kWithChannel, 8);
    ParamDescriptor d;
    d.mName = d.mDisplayName = "MIDI Channel";
    d.mDefaultValue.SetFloat(1.0f / 16.0f);
    // Index 6 follows the six internal parameters, 0 to 5, added by FillTable. A later test also
    // relies on it as a position in mInternalParameters.
    table.AddParamDescriptor(false, d, kChannelId);
}

struct RegistryFixture : ::testing::Test
{
    void SetUp() override
    {
        FillTable(kInstrument, 8);
        FillTable(kOther, 4);
        FillChannelTable();
    }
    // Declared before the registry because the registry is constructed from it; members are also
    // destroyed in reverse order, so the notifier goes last.
    ParameterNotifier notifier;
    ParameterRegistry registry{notifier};
};

// Counts every call whatever the id or value, so a test tells parameters apart by the id it passes
// to the notifier.
struct NotificationCounter : IParamListener
{
    void ParamChangedNotification(uint32_t, const ::ParamValue&, int32_t) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(RegistryFixture, ResolvesIdentifiersOfEverySlot)
{
    registry.CreateVstParameters(0, kInstrument);
    registry.CreateVstParameters(1, kInstrument);
    // Eight numbered parameters plus the mapping. Slot 1 holds as many again, but they do not
    // count here.
    EXPECT_EQ(registry.HostParamCount(), 9u);
    EXPECT_EQ(registry.HostParam(5), registry.GetVstParam(5));
    EXPECT_EQ(registry.HostParam(1000005), nullptr); // a part's parameter is not the host's
    EXPECT_EQ(registry.GetParamInterface(5).GetId(), 5u);
    EXPECT_EQ(registry.GetParamInterface(1000005).GetName(), "P5");
    EXPECT_EQ(registry.GetParamInterface(kInternalParamBit | 5).GetName(), "I5");
    EXPECT_EQ(registry.GetParamInterface(kInternalParamBit | 1).GetValue().GetSize(), 24u);
    // Slot 3 was never given an instrument. The Find form answers null for an absent id, where
    // GetParamInterface throws.
    EXPECT_EQ(registry.FindParamInterface(3000000), nullptr);
    EXPECT_EQ(registry.FindParamInterface(kNoParamId), nullptr);
    EXPECT_DOUBLE_EQ(registry.GetParamNormalized(kInternalParamBit | 0), 0.0);
    // "Blob" holds bytes, so this reader gives -1; GetParamFloatValue gives an empty result for
    // the same id.
    EXPECT_FLOAT_EQ(registry.GetParamValue(kInternalParamBit | 1), -1.0f);

    // The capture has to exist before the failing lookup, or its log line would be missed.
    testsupport::LogCapture log("internal error\n");
    try {
        registry.GetParamInterface(kNoParamId);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "ParamInterface 4294967295 not found");
    }
    // The line can only be expected when the category is logged at this level.
    if (testsupport::LogCapture::Active("internal", 4)) {
        EXPECT_EQ(log.Matching(4, "paraminterface is null ").size(), 1u);
    }
}

TEST_F(RegistryFixture, ReservedTablesAndRebuilds)
{
    registry.CreateVstParameters(0, kInstrument);
    EXPECT_EQ(registry.GetReservedInternalParamId(2, 0), kInternalParamBit | 2u); // "MIDI Assign"
    EXPECT_EQ(registry.GetReservedVstParamId(3, 0), 0u);                          // "VST_ProgramChange_0"
    // An id lookup comes back empty both for a position past the name table and for a slot without
    // an instrument.
    EXPECT_FALSE(registry.GetReservedInternalParamId(25, 0));
    EXPECT_FALSE(registry.GetReservedInternalParamId(2, 3));
    EXPECT_FALSE(registry.GetWellKnownParamId(0, 0));
    EXPECT_EQ(registry.GetMidiControllerParamId(6, 0, 0), 8u); // "VST3_CtrlModWheel"
    // The interface form has no empty result to give, so a missing parameter is an exception.
    EXPECT_THROW(registry.GetReservedVstParamInterface(4, 0), std::out_of_range);

    NotificationCounter recorder;
    registry.CreateVstParameters(1, kInstrument);
    notifier.AddListener(1000002, &recorder, false);
    // The address serves as identity: an unchanged pointer shows that the slot was not rebuilt. It
    // is only compared while slot 1 keeps its instrument, because the rebuild further down
    // replaces the parameters.
    const ParamInterface* before = &registry.GetParamInterface(1000002);
    registry.CreateVstParameters(1, kInstrument); // same instrument: kept
    EXPECT_EQ(&registry.GetParamInterface(1000002), before);
    notifier.NotifyParamChanged(1000002, ::ParamValue(1.f), 3);
    EXPECT_EQ(recorder.calls, 1);
    registry.CreateVstParameters(1, kOther); // another instrument: rebuilt, listeners dropped
    // Parameter 2 exists in kOther as well, so the count stays at 1 because the listener is gone,
    // not because the id is.
    notifier.NotifyParamChanged(1000002, ::ParamValue(1.f), 3);
    EXPECT_EQ(recorder.calls, 1);
    // Four numbered parameters and the mapping.
    EXPECT_EQ(registry.GetSlotRecord(1).mVstParams.size(), 5u);
    // Instrument 0 empties the slot, after which name lookups in it find nothing.
    registry.CreateVstParameters(1, 0);
    EXPECT_TRUE(registry.GetSlotRecord(1).mInternalParameters.empty());
    EXPECT_FALSE(registry.GetReservedInternalParamId(2, 1));
}

TEST_F(RegistryFixture, ListenersRegisterMoveAndLeave)
{
    registry.CreateVstParameters(0, kInstrument);
    NotificationCounter recorder;
    EXPECT_EQ(registry.RegisterParamListener(2, &recorder).GetId(), 2u);
    EXPECT_THROW(registry.RegisterParamListener(3000000, &recorder), std::out_of_range);
    notifier.NotifyParamChanged(2, ::ParamValue(1.f), 3);
    registry.ChangeRegisteredController(&recorder, 2, 3);
    notifier.NotifyParamChanged(2, ::ParamValue(1.f), 3);
    notifier.NotifyParamChanged(3, ::ParamValue(1.f), 3);
    // The first notification of id 2 counts. After the move id 2 is no longer heard, and id 3
    // brings the second call.
    EXPECT_EQ(recorder.calls, 2);
    registry.RemoveParamListener(3, &recorder);
    registry.RemoveParamListener(3, &recorder); // not registered any more: silent
    notifier.NotifyParamChanged(3, ::ParamValue(1.f), 3);
    EXPECT_EQ(recorder.calls, 2);
}

// Runs register, notify, unregister, notify for each row through member function pointers. A
// present parameter must give true, one call, true, and no further call; an absent one must give
// false both times and no call.
TEST_F(RegistryFixture, ListenerPairsGoThroughTheReservedAndWellKnownTables)
{
    registry.CreateVstParameters(0, kInstrument);
    registry.CreateVstParameters(1, kOther);
    using Pair = bool (ParameterRegistry::*)(size_t, uint32_t, IParamListener*);
    struct Row
    {
        const char* name;
        Pair add;
        Pair remove;
        // A position in the name table, not a parameter index: reserved position 6 leads to "CPU",
        // whose index is 0, and in slot 1 that becomes kInternalParamBit | 1000000.
        size_t position;
        uint32_t slot;
        uint32_t id; // kNoParamId: absent
    };
    const Row rows[] = {
        {"internal MIDI Assign", &ParameterRegistry::RegisterReservedInternalParamListener,
         &ParameterRegistry::UnregisterReservedInternalParamListener, 2, 0, kInternalParamBit | 2u},
        {"internal CPU of part 1", &ParameterRegistry::RegisterReservedInternalParamListener,
         &ParameterRegistry::UnregisterReservedInternalParamListener, 6, 1, kInternalParamBit | 1000000u},
        {"internal absent name", &ParameterRegistry::RegisterReservedInternalParamListener,
         &ParameterRegistry::UnregisterReservedInternalParamListener, 5, 0, kNoParamId},
        {"internal past the table", &ParameterRegistry::RegisterReservedInternalParamListener,
         &ParameterRegistry::UnregisterReservedInternalParamListener, 25, 0, kNoParamId},
        {"well-known PresetLoading", &ParameterRegistry::RegisterWellKnownParamListener,
         &ParameterRegistry::UnregisterWellKnownParamListener, 4, 0, kInternalParamBit | 3u},
        {"well-known absent name", &ParameterRegistry::RegisterWellKnownParamListener,
         &ParameterRegistry::UnregisterWellKnownParamListener, 0, 0, kNoParamId},
        {"well-known slot 3", &ParameterRegistry::RegisterWellKnownParamListener,
         &ParameterRegistry::UnregisterWellKnownParamListener, 4, 3, kNoParamId},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one pass while the notifier lives on, so the remove call must detach it before
        // the next row starts.
        NotificationCounter recorder;
        const bool present = row.id != kNoParamId;
        EXPECT_EQ((registry.*row.add)(row.position, row.slot, &recorder), present);
        if (present)
            notifier.NotifyParamChanged(row.id, ::ParamValue(1.f), 3);
        EXPECT_EQ(recorder.calls, present ? 1 : 0);
        EXPECT_EQ((registry.*row.remove)(row.position, row.slot, &recorder), present);
        if (present)
            notifier.NotifyParamChanged(row.id, ::ParamValue(1.f), 3);
        EXPECT_EQ(recorder.calls, present ? 1 : 0);
    }
}

TEST_F(RegistryFixture, WellKnownInterfacesAndValueReaders)
{
    registry.CreateVstParameters(0, kInstrument);
    // The const reference selects the const overloads, so both versions are covered.
    const ParameterRegistry& readOnly = registry;
    ASSERT_NE(registry.GetWellKnownParamInterface(4, 0), nullptr);
    EXPECT_EQ(readOnly.GetWellKnownParamInterface(4, 0)->GetName(), "PresetLoading");
    EXPECT_EQ(registry.GetWellKnownParamInterface(0, 0), nullptr);
    EXPECT_EQ(readOnly.GetWellKnownParamInterface(69, 0), nullptr);
    EXPECT_EQ(readOnly.GetReservedInternalParamInterface(2, 0).GetName(), "MIDI Assign");

    EXPECT_EQ(registry.GetParamFloatValue(kInternalParamBit | 0), registry.GetParamValue(kInternalParamBit | 0));
    EXPECT_FALSE(registry.GetParamFloatValue(kInternalParamBit | 1)); // a byte blob
    EXPECT_FALSE(registry.GetParamFloatValue(kNoParamId));
    const auto blob = registry.GetParamDataValue(kInternalParamBit | 1);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->second, 24u);
    // The pointer is the parameter's own buffer and not a copy, so it is good only while that
    // value stays in place.
    EXPECT_EQ(blob->first, registry.GetParamInterface(kInternalParamBit | 1).GetValue().GetData());
    // A float parameter and an unknown id both give no data.
    EXPECT_FALSE(registry.GetParamDataValue(2));
    EXPECT_FALSE(registry.GetParamDataValue(3000000));
}

TEST_F(RegistryFixture, MovingFromAnUnknownIdLogsTheQualifiedName)
{
    registry.CreateVstParameters(0, kInstrument);
    testsupport::LogCapture log("internal error\n");
    NotificationCounter recorder;
    // Slot 3 is empty, so there is nothing to move away from; the call logs this and does not
    // throw.
    registry.ChangeRegisteredController(&recorder, 3000000, 2);
    notifier.NotifyParamChanged(2, ::ParamValue(1.f), 3);
    EXPECT_EQ(recorder.calls, 1); // the new id is registered all the same
    if (testsupport::LogCapture::Active("internal", 4)) {
        const auto lines = log.Matching(4, "inOldParamId");
        ASSERT_EQ(lines.size(), 1u);
        const std::string tail = " [ Vellmar::WrapperLib::BaseController::ChangeRegisteredController ] ";
        const std::string& text = lines[0];
        EXPECT_NE(text.find("\n[LOG] ## inOldParamId = 3000000\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = 3000000"),
                  std::string::npos);
        EXPECT_NE(text.find(std::string("ParameterRegistry.cpp:")), std::string::npos);
        // find returns npos, the largest size_t, when the tail is missing, so this order check
        // alone would pass; the check after it rules that out.
        EXPECT_GT(text.find(tail), text.find("GetParamIndex(inOldParamId)"));
        EXPECT_NE(text.find(tail), std::string::npos);
    }
}

TEST_F(RegistryFixture, AlternateSetIsChosenPerCall)
{
    bool worker = true;
    // The lambda holds the local flag by reference, so changing the flag redirects the next call
    // without setting the selector again.
    registry.SetActiveSetSelector([&] { return worker; });
    // With the flag true, the slot is built in the alternate set: four numbered parameters and the
    // mapping.
    registry.CreateVstParameters(0, kOther);
    EXPECT_EQ(registry.GetSlotRecord(0, true).mHostParams.size(), 5u);
    // The host sees the current set, whatever set the calling thread selects.
    EXPECT_EQ(registry.HostParamCount(), 0u);
    EXPECT_EQ(registry.HostParam(1), nullptr);
    worker = false;
    EXPECT_EQ(registry.FindParamInterface(1), nullptr);
    // Exchanges the two sets of slot 0. The flag is still false, yet id 1 is found now, because
    // the filled set has become the current one.
    registry.SwapSlotTables(0);
    EXPECT_NE(registry.FindParamInterface(1), nullptr);
    EXPECT_EQ(registry.HostParamCount(), 5u);
    EXPECT_EQ(registry.HostParam(1), registry.GetVstParam(1));
}

TEST_F(RegistryFixture, MidiChannelCopyFollowsEveryStoreOfTheCurrentMainSlot)
{
    EXPECT_FALSE(registry.GetMidiChannelValue());
    registry.CreateVstParameters(0, kWithChannel);
    ASSERT_EQ(registry.GetReservedInternalParamId(5, 0), kChannelId);  // "MIDI Channel"
    // Sixteenths are exact in a float, so these comparisons need no tolerance.
    EXPECT_EQ(registry.GetMidiChannelValue(), 1.0f / 16.0f);           // its default
    // Refers to a parameter inside the slot's current set. It is looked up again after the
    // selector is set and after the swap, since the same id then leads to another object.
    InternalParam& channel = *registry.GetInternalParam(kChannelId);
    channel.SetValue(::ParamValue(3.0f / 16.0f), 0, 0);  // a silent store (state, preferences)
    EXPECT_EQ(registry.GetMidiChannelValue(), 3.0f / 16.0f);
    channel.SetValue(::ParamValue(0.5f), 4, 2);  // an edit that notifies
    EXPECT_EQ(registry.GetMidiChannelValue(), 0.5f);
    const int32_t wide = 7;
    channel.SetValue(::ParamValue(&wide, 2), 0, 0);  // data of another size reads as 0
    EXPECT_EQ(registry.GetMidiChannelValue(), 0.0f);

    // The worker's set is not heard until it is exchanged in; then only it is.
    bool worker = true;
    registry.SetActiveSetSelector([&] { return worker; });
    registry.CreateVstParameters(0, kWithChannel);
    registry.GetInternalParam(kChannelId)->SetValue(::ParamValue(2.0f / 16.0f), 0, 0);
    // Still the 0 from the odd-sized data, although the alternate set was built with a default of
    // 1/16 and then stored 2/16.
    EXPECT_EQ(registry.GetMidiChannelValue(), 0.0f);
    worker = false;
    // Stored in the current set just before the swap, so reading 2/16 afterwards shows that the
    // copy is taken from the incoming set and does not keep the last stored value.
    registry.GetInternalParam(kChannelId)->SetValue(::ParamValue(9.0f / 16.0f), 0, 0);
    registry.SwapSlotTables(0);
    EXPECT_EQ(registry.GetMidiChannelValue(), 2.0f / 16.0f);
    // After the swap this is the former current set, and its stores must no longer reach the copy.
    registry.GetSlotRecord(0, true).mInternalParameters[6].SetValue(::ParamValue(1.0f), 0, 0);
    EXPECT_EQ(registry.GetMidiChannelValue(), 2.0f / 16.0f);
    // Carrying a value over bypasses SetValue in the test, yet the copy must follow it: the 1.0
    // stored above arrives here.
    registry.GetInternalParam(kChannelId)->CarryValueFrom(registry.GetSlotRecord(0, true).mInternalParameters[6]);
    EXPECT_EQ(registry.GetMidiChannelValue(), 1.0f);

    // An instrument without the parameter: none.
    registry.CreateVstParameters(0, kInstrument);
    EXPECT_FALSE(registry.GetMidiChannelValue());
}

TEST_F(RegistryFixture, MidiChannelCopyIsReadWhileTheControllerStoresThreaded)
{
    registry.CreateVstParameters(0, kWithChannel);
    InternalParam& channel = *registry.GetInternalParam(kChannelId);
    std::atomic<bool> done{false};
    std::atomic<int> outOfRange{0};
    std::thread audio([&] {
        while (!done.load()) {
            // One read kept in a local, so presence and range are judged on the same value.
            const std::optional<float> value = registry.GetMidiChannelValue();
            if (!value || *value < 0.0f || *value > 1.0f)
                ++outOfRange;
        }
    });
    // The remainders 0 to 16 give 0.0 to 1.0 in sixteenths, so both ends of the accepted range are
    // stored.
    for (int i = 0; i < 20000; ++i)
        channel.SetValue(::ParamValue(static_cast<float>(i % 17) / 16.0f), 0, 0);
    done = true;
    // The thread uses locals of this test by reference, so it must end before they are read for
    // the result or go out of scope.
    audio.join();
    EXPECT_EQ(outOfRange.load(), 0);
    // 17 times 1176 is 19992, which leaves 7 for the last pass.
    EXPECT_EQ(registry.GetMidiChannelValue(), 7.0f / 16.0f);  // 19999 % 17
}
