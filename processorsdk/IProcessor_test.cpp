#include "processorsdk/IProcessor.h"
#include "processorsdk/IProcessorFactory.h"
#include "processorsdk/IProcessorHandler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Vellmar::Processor;

namespace {

// Itanium C++ ABI: a pointer to a virtual member function holds 1 + the byte
// offset of its entry in the vtable. The explicit signature pins the argument
// and result types as well.
template <typename Signature, typename Class>
size_t VtableIndex(Signature Class::*member)
{
    struct
    {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof member == sizeof raw);
    std::memcpy(&raw, &member, sizeof raw);
    EXPECT_EQ(raw.pointer % sizeof(void*), 1u) << "not a virtual function";
    EXPECT_EQ(raw.adjustment, 0);
    return (raw.pointer - 1) / sizeof(void*);
}

// A virtual destructor fills two vtable entries where the interface has one
// slot: the complete-object destructor, then the deleting one. Slots after it
// sit one entry further on.
size_t EntryOfSlot(size_t slot, size_t destructorSlot)
{
    return slot > destructorSlot ? slot + 1 : slot;
}

// Calls the deleting-destructor entry of an object's vtable, as a host does.
void DeleteThroughVtableEntry(void* object, size_t entry)
{
    void** vtable = *static_cast<void***>(object);
    reinterpret_cast<void (*)(void*)>(vtable[entry])(object);
}

struct SlotCase
{
    const char* name;
    size_t slot;  // position in the interface
    size_t entry;  // measured vtable entry
};

void ExpectSlots(const std::vector<SlotCase>& cases, size_t destructorSlot)
{
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry, EntryOfSlot(c.slot, destructorSlot));
    }
}

using P = IProcessor_V9;

// Implements only what the interface leaves without a default.
template <typename Base>
class Minimal : public Base
{
public:
    using Base::Base;

    bool SetSampleRate(const float*) override { return true; }
    bool GetParameterValue(uint32_t, float*) override { return true; }
    bool SetParameterValue(uint32_t, float) override { return true; }
    bool GetParameterInfo(uint32_t index, ParameterInfo*) override { return index < describedCount; }
    uint32_t GetParameterCount() override { return parameterCount; }
    bool Process_V6(VellmarProcessData*) override { return false; }

    uint32_t describedCount = 0;
    uint32_t parameterCount = 2607;
};

class MinimalProcessor : public Minimal<IProcessor_V9>
{
public:
    using Minimal<IProcessor_V9>::Minimal;
    bool Process(VellmarProcessData*) override { return true; }
};

// Records the slot of every operation that has an alternative name.
class RecordingProcessor : public MinimalProcessor
{
public:
    bool Process_V1(VellmarProcessData*) override { return Hit(1); }
    bool GetParameterValueText(uint32_t, char*, uint32_t*) override { return Hit(9); }
    bool Process_V2(VellmarProcessData*) override { return Hit(16); }
    bool ResetProcessing() override { return Hit(19); }
    bool BeginEvents() override { return Hit(22); }
    bool GetOutputMidiEvents(MidiEvent**, int32_t*) override { return Hit(25); }
    bool Process_V3(VellmarProcessData*) override { return Hit(27); }
    bool Process_V4(VellmarProcessData*) override { return Hit(28); }
    bool Process_V6(VellmarProcessData*) override { return Hit(31); }
    void Reserved32() override { Hit(32); }
    void Reserved33() override { Hit(33); }
    Info* GetInfo_V5() override { Hit(34); return mInfo; }
    bool IsLoading() override { return Hit(35); }
    void Reserved36() override { Hit(36); }
    Info_V6* GetInfo_V6() override
    {
        Hit(38);
        return static_cast<Info_V6*>(mInfo);
    }

    int lastSlot = -1;

private:
    bool Hit(int slot)
    {
        lastSlot = slot;
        return false;
    }
};

class CountingHandler : public IProcessorHandler
{
public:
    explicit CountingHandler(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~CountingHandler() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    void Log(const char*, int32_t) override {}
    void Dump(const uint8_t*, uint64_t) override {}

private:
    bool* destroyed;
};

}  // namespace

TEST(ProcessorInterface, SlotOrderOfEveryLevel)
{
    ExpectSlots(
        {
            {"GetInfo", 0, VtableIndex<uint32_t*()>(&P::GetInfo)},
            {"Process_V1", 1, VtableIndex<bool(VellmarProcessData*)>(&P::Process_V1)},
            {"SetSampleRate", 2, VtableIndex<bool(const float*)>(&P::SetSampleRate)},
            {"Init", 3, VtableIndex<bool(IProcessorHandler*, void*, uint32_t)>(&P::Init)},
            {"Reset", 4, VtableIndex<bool()>(&P::Reset)},
            {"Reserved05", 5, VtableIndex<bool()>(&P::Reserved05)},
            {"Reserved06", 6, VtableIndex<bool()>(&P::Reserved06)},
            {"GetParameterValue", 7, VtableIndex<bool(uint32_t, float*)>(&P::GetParameterValue)},
            {"SetParameterValue", 8, VtableIndex<bool(uint32_t, float)>(&P::SetParameterValue)},
            {"GetParameterValueText", 9, VtableIndex<bool(uint32_t, char*, uint32_t*)>(&P::GetParameterValueText)},
            {"SetParameterData", 10, VtableIndex<bool(uint32_t, const void*, const uint32_t*)>(&P::SetParameterData)},
            {"GetParameterInfo", 11, VtableIndex<bool(uint32_t, ParameterInfo*)>(&P::GetParameterInfo)},
            {"GetParameterInfoChecked", 12,
             VtableIndex<bool(uint32_t, uint32_t*, ParameterInfo*)>(&P::GetParameterInfoChecked)},
            {"GetInfoLevel", 14, VtableIndex<uint32_t()>(&P::GetInfoLevel)},
            {"GetParameterCount", 15, VtableIndex<uint32_t()>(&P::GetParameterCount)},
            {"Process_V2", 16, VtableIndex<bool(VellmarProcessData*)>(&P::Process_V2)},
            {"PushMidiEvent", 17, VtableIndex<bool(const uint8_t*)>(&P::PushMidiEvent)},
            {"FinishInit", 18, VtableIndex<bool()>(&P::FinishInit)},
            {"ResetProcessing", 19, VtableIndex<bool()>(&P::ResetProcessing)},
            {"Reserved20", 20, VtableIndex<bool()>(&P::Reserved20)},
            {"ClearEventQueues", 21, VtableIndex<bool()>(&P::ClearEventQueues)},
            {"BeginEvents", 22, VtableIndex<bool()>(&P::BeginEvents)},
            {"GetOutputParameterEvents", 23,
             VtableIndex<bool(OutputParameterEvent**, int32_t*)>(&P::GetOutputParameterEvents)},
            {"GetOutputPackets", 24, VtableIndex<bool(OutputPacket**, int32_t*)>(&P::GetOutputPackets)},
            {"GetOutputMidiEvents", 25, VtableIndex<bool(MidiEvent**, int32_t*)>(&P::GetOutputMidiEvents)},
            {"GetBlockSize", 26, VtableIndex<uint32_t(float)>(&P::GetBlockSize)},
            {"Process_V3", 27, VtableIndex<bool(VellmarProcessData*)>(&P::Process_V3)},
            {"Process_V4", 28, VtableIndex<bool(VellmarProcessData*)>(&P::Process_V4)},
            {"GetTotalLatency", 29, VtableIndex<int32_t()>(&P::GetTotalLatency)},
            {"GetProcessorLatency", 30, VtableIndex<int32_t()>(&P::GetProcessorLatency)},
            {"Process_V6", 31, VtableIndex<bool(VellmarProcessData*)>(&P::Process_V6)},
            {"Reserved32", 32, VtableIndex<void()>(&P::Reserved32)},
            {"Reserved33", 33, VtableIndex<void()>(&P::Reserved33)},
            {"GetInfo_V5", 34, VtableIndex<Info*()>(&P::GetInfo_V5)},
            {"IsLoading", 35, VtableIndex<bool()>(&P::IsLoading)},
            {"Reserved36", 36, VtableIndex<void()>(&P::Reserved36)},
            {"Process", 37, VtableIndex<bool(VellmarProcessData*)>(&P::Process)},
            {"GetInfo_V6", 38, VtableIndex<Info_V6*()>(&P::GetInfo_V6)},
        },
        13);
}

TEST(ProcessorInterface, FactoryAndHandlerSlotOrder)
{
    ExpectSlots(
        {
            {"IProcessorFactory::GetInterfaceLevel", 0, VtableIndex<int32_t()>(&IProcessorFactory::GetInterfaceLevel)},
            {"IProcessorFactory::CreateProcessor", 1, VtableIndex<IProcessor*()>(&IProcessorFactory::CreateProcessor)},
            {"IProcessorHandler::Log", 0, VtableIndex<void(const char*, int32_t)>(&IProcessorHandler::Log)},
            {"IProcessorHandler::Dump", 1, VtableIndex<void(const uint8_t*, uint64_t)>(&IProcessorHandler::Dump)},
        },
        2);
}

TEST(ProcessorInterface, DestructorSlotsDestroyTheWholeObject)
{
    // Processor: slot 13, deleting entry 14; the record goes with it.
    struct TrackedInfo : Info_V6
    {
        explicit TrackedInfo(bool* destroyed) : destroyed(destroyed) {}
        ~TrackedInfo() override { *destroyed = true; }
        bool* destroyed;
    };
    bool recordDestroyed = false;
    IProcessor* processor = new MinimalProcessor(new TrackedInfo(&recordDestroyed));
    DeleteThroughVtableEntry(processor, 14);
    EXPECT_TRUE(recordDestroyed);

    // Handler: slot 2, deleting entry 3.
    bool handlerDestroyed = false;
    IProcessorHandler* handler = new CountingHandler(&handlerDestroyed);
    DeleteThroughVtableEntry(handler, 3);
    EXPECT_TRUE(handlerDestroyed);

    // Information record: its only virtual operation, deleting entry 1.
    bool infoDestroyed = false;
    Info* info = new TrackedInfo(&infoDestroyed);
    DeleteThroughVtableEntry(info, 1);
    EXPECT_TRUE(infoDestroyed);
}

TEST(ProcessorInterface, DataMembersAreLaidOutAfterTheVtablePointer)
{
    const MinimalProcessor processor;
    const char* base = reinterpret_cast<const char*>(static_cast<const IProcessor*>(&processor));
    const auto offset = [base](const void* member) {
        return static_cast<size_t>(static_cast<const char*>(member) - base);
    };
    EXPECT_EQ(offset(&processor.mInfoImageV3), 8u);
    EXPECT_EQ(offset(&processor.mHandler), 32u);
    EXPECT_EQ(offset(&processor.mInfoImageV4), 40u);
    EXPECT_EQ(offset(&processor.mInfoImageV5), 68u);
    EXPECT_EQ(offset(&processor.mInfo), 104u);
    EXPECT_EQ(sizeof(IProcessor_V9), 112u);
    // Every level shares the address of the level-1 interface.
    EXPECT_EQ(static_cast<const void*>(static_cast<const IProcessor_V9*>(&processor)), base);
}

TEST(ProcessorInterface, DefaultBodies)
{
    MinimalProcessor processor;
    VellmarProcessData data;
    const uint8_t midi[4] = {0x90, 60, 100, 0};
    const struct
    {
        const char* name;
        std::function<bool()> call;
        bool expected;
    } cases[] = {
        {"Process_V1", [&] { return processor.Process_V1(&data); }, false},
        {"Reset", [&] { return processor.Reset(); }, true},
        {"Reserved05", [&] { return processor.Reserved05(); }, true},
        {"Reserved06", [&] { return processor.Reserved06(); }, true},
        {"GetParameterValueText", [&] { char text[8]; uint32_t size = 8; return processor.GetParameterValueText(0, text, &size); }, false},
        {"SetParameterData", [&] { uint32_t size = 4; return processor.SetParameterData(0, midi, &size); }, false},
        {"Process_V2", [&] { return processor.Process_V2(&data); }, false},
        {"PushMidiEvent", [&] { return processor.PushMidiEvent(midi); }, true},
        {"FinishInit", [&] { return processor.FinishInit(); }, true},
        {"ResetProcessing", [&] { return processor.ResetProcessing(); }, true},
        {"Reserved20", [&] { return processor.Reserved20(); }, false},
        {"ClearEventQueues", [&] { return processor.ClearEventQueues(); }, true},
        {"BeginEvents", [&] { return processor.BeginEvents(); }, true},
        {"Process_V3", [&] { return processor.Process_V3(&data); }, false},
        {"Process_V4", [&] { return processor.Process_V4(&data); }, false},
        {"IsLoading", [&] { return processor.IsLoading(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }

    EXPECT_EQ(processor.GetBlockSize(96000.0f), 44u);
    EXPECT_EQ(processor.GetProcessorLatency(), 0);

    OutputParameterEvent dummyEvent;
    OutputPacket dummyPacket;
    MidiEvent dummyMidi;
    OutputParameterEvent* events = &dummyEvent;
    OutputPacket* packets = &dummyPacket;
    MidiEvent* midiEvents = &dummyMidi;
    int32_t eventCount = 5, packetCount = 5, midiCount = 5;
    EXPECT_TRUE(processor.GetOutputParameterEvents(&events, &eventCount));
    EXPECT_TRUE(processor.GetOutputPackets(&packets, &packetCount));
    EXPECT_TRUE(processor.GetOutputMidiEvents(&midiEvents, &midiCount));
    EXPECT_EQ(events, nullptr);
    EXPECT_EQ(packets, nullptr);
    EXPECT_EQ(midiEvents, nullptr);
    EXPECT_EQ(eventCount, 0);
    EXPECT_EQ(packetCount, 0);
    EXPECT_EQ(midiCount, 0);
}

TEST(ProcessorInterface, ResetForwardsToResetProcessing)
{
    RecordingProcessor processor;
    EXPECT_FALSE(processor.Reset());
    EXPECT_EQ(processor.lastSlot, 19);
}

TEST(ProcessorInterface, CheckedDescriptionWritesTheIdOnlyOnSuccess)
{
    MinimalProcessor processor;
    processor.describedCount = 11;
    ParameterInfo info;
    uint32_t id = 12345;
    EXPECT_TRUE(processor.GetParameterInfoChecked(10, &id, &info));
    EXPECT_EQ(id, 10u);
    id = 12345;
    EXPECT_FALSE(processor.GetParameterInfoChecked(11, &id, &info));
    EXPECT_EQ(id, 12345u);
}

TEST(ProcessorInterface, InitPublishesTheParameterCountAndAnswersFinishInit)
{
    struct Processor : MinimalProcessor
    {
        bool FinishInit() override { return finishResult; }
        bool finishResult = true;
    };
    for (const bool finishResult : {true, false}) {
        SCOPED_TRACE(finishResult);
        Processor processor;
        processor.finishResult = finishResult;
        CountingHandler handler;
        EXPECT_EQ(*processor.GetInfo(), 0u);
        EXPECT_EQ(processor.mHandler, nullptr);

        EXPECT_EQ(processor.Init(&handler, nullptr, 1000), finishResult);
        EXPECT_EQ(processor.mHandler, &handler);
        EXPECT_EQ(*processor.GetInfo(), 2607u);
        EXPECT_EQ(processor.GetInfo_V6()->mParameterNumber, 2607u);
        EXPECT_EQ(processor.mInfoImageV3.mParameterNumber, 2607u);
        EXPECT_EQ(processor.mInfoImageV4.mParameterNumber, 2607u);
        EXPECT_EQ(processor.mInfoImageV5.mParameterNumber, 2607u);
    }
}

TEST(ProcessorInterface, TheRecordIsLiveForLevelNineHosts)
{
    struct Processor : MinimalProcessor
    {
        int32_t GetProcessorLatency() override { return 7; }
    };
    Processor processor;
    Info_V6* info = processor.GetInfo_V6();
    EXPECT_EQ(static_cast<void*>(processor.GetInfo_V5()), static_cast<void*>(info));
    EXPECT_EQ(processor.GetInfo(), &info->mParameterNumber);
    EXPECT_EQ(processor.GetInfoLevel(), 9u);
    EXPECT_EQ(info->mMinSampleRate, 44100.0f);
    EXPECT_EQ(info->mMaxSampleRate, 384000.0f);
    EXPECT_EQ(info->mBlockSize, 44u);
    EXPECT_EQ(processor.GetTotalLatency(), 44 + 7);

    info->mBlockSize = 48;
    EXPECT_EQ(processor.GetTotalLatency(), 48 + 7);
}

TEST(ProcessorInterface, LevelSevenCreatesARecordWhenGivenNone)
{
    struct LevelSeven : Minimal<IProcessor_V7>
    {
    };
    LevelSeven processor;
    ASSERT_NE(processor.mInfo, nullptr);
    EXPECT_EQ(processor.GetInfoLevel(), 7u);
    EXPECT_EQ(processor.mInfo->mBlockSize, 44u);
    EXPECT_EQ(processor.mInfo->mOutputNumber, 2u);
}

TEST(ProcessorInterface, AlternativeNamesReachTheirSlots)
{
    RecordingProcessor processor;
    VellmarProcessData data;
    char text[4];
    uint32_t size = 4;
    MidiEvent* events = nullptr;
    int32_t count = 0;
    const struct
    {
        const char* name;
        std::function<void()> call;
        int slot;
    } cases[] = {
        {"ProcessV1", [&] { processor.ProcessV1(&data); }, 1},
        {"GetParameterData", [&] { processor.GetParameterData(0, text, &size); }, 9},
        {"ProcessV2", [&] { processor.ProcessV2(&data); }, 16},
        {"ParameterChangesDone", [&] { processor.ParameterChangesDone(); }, 22},
        {"GetMidiOutputEvents", [&] { processor.GetMidiOutputEvents(&events, &count); }, 25},
        {"ProcessV3", [&] { processor.ProcessV3(&data); }, 27},
        {"ProcessV4", [&] { processor.ProcessV4(&data); }, 28},
        {"ProcessV6", [&] { processor.ProcessV6(&data); }, 31},
        {"EnterCache", [&] { processor.EnterCache(); }, 32},
        {"LeaveCache", [&] { processor.LeaveCache(); }, 33},
        {"GetInfoV6", [&] { processor.GetInfoV6(); }, 34},
        {"IsLoadingAsync", [&] { processor.IsLoadingAsync(); }, 35},
        {"AcknowledgeLoading", [&] { processor.AcknowledgeLoading(); }, 36},
        {"GetInfoV9", [&] { processor.GetInfoV9(); }, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        processor.lastSlot = -1;
        c.call();
        EXPECT_EQ(processor.lastSlot, c.slot);
    }
}
