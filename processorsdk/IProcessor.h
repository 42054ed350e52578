#pragma once

// The processor interface of the engine library, level by level. Each level
// appends virtual operations to the previous one; the declaration order below is
// the slot order both deliverables rely on, and the data members are written by
// hosts directly. Operations that have a body here are the defaults a processor
// keeps unless it overrides them.
//
// Every operation of one processor is called from one thread at a time (the
// host serializes them); nothing here locks or allocates, except the record a
// level-7 or level-9 base creates when its constructor is given none.
//
// Each level also carries non-virtual alternative names for some of its slots,
// the names the plug-in module calls them by; they add no slot.

#include "processorsdk/IProcessorHandler.h"
#include "processorsdk/ProcessorRecords.h"

#include <cstdint>

namespace Vellmar::Processor {

// Level 1.
class IProcessor
{
public:
    IProcessor() = default;
    IProcessor(const IProcessor&) = delete;
    IProcessor& operator=(const IProcessor&) = delete;

    // Address of mParameterNumber of the information record: its fields
    // without the vtable pointer.
    virtual uint32_t* GetInfo() = 0;
    virtual bool Process_V1(VellmarProcessData*) { return false; }
    // Rate in Hz; the caller's float is not changed.
    virtual bool SetSampleRate(const float* sampleRate) = 0;
    // Keeps the handler; the rebuffering object and the id base are the host's.
    virtual bool Init(IProcessorHandler* handler, void* rebuffering, uint32_t idBase) = 0;
    // Clears the audio state; parameters keep their values.
    virtual bool Reset() = 0;
    virtual bool Reserved05() { return true; }
    virtual bool Reserved06() { return true; }
    // Normalized values, engine index space.
    virtual bool GetParameterValue(uint32_t index, float* value) = 0;
    virtual bool SetParameterValue(uint32_t index, float value) = 0;
    // Text or data bytes of a parameter. size in: capacity of buffer; out: the
    // bytes needed or written.
    virtual bool GetParameterValueText(uint32_t, char*, uint32_t*) { return false; }
    virtual bool SetParameterData(uint32_t, const void*, const uint32_t*) { return false; }
    // info arrives with the defaults of ParameterInfo.
    virtual bool GetParameterInfo(uint32_t index, ParameterInfo* info) = 0;
    // id := index when the description succeeds.
    virtual bool GetParameterInfoChecked(uint32_t index, uint32_t* id, ParameterInfo* info)
    {
        if (!GetParameterInfo(index, info))
            return false;
        *id = index;
        return true;
    }
    // The host destroys a processor through this slot.
    virtual ~IProcessor() = default;

    bool ProcessV1(VellmarProcessData* data) { return Process_V1(data); }
    bool GetParameterData(uint32_t index, char* buffer, uint32_t* size)
    {
        return GetParameterValueText(index, buffer, size);
    }
};

// Level 2.
class IProcessor_V2 : public IProcessor
{
public:
    bool Reset() override { return ResetProcessing(); }

    // mInterfaceLevel of the information record.
    virtual uint32_t GetInfoLevel() = 0;
    virtual uint32_t GetParameterCount() = 0;
    virtual bool Process_V2(VellmarProcessData*) { return false; }
    // At least 3 bytes: status, data 1, data 2.
    virtual bool PushMidiEvent(const uint8_t*) { return true; }
    // Init returns its result.
    virtual bool FinishInit() { return true; }
    virtual bool ResetProcessing() { return true; }
    virtual bool Reserved20() { return false; }
    virtual bool ClearEventQueues() { return true; }
    // After a block's parameter changes, before its MIDI events.
    virtual bool BeginEvents() { return true; }
    // The arrays handed out belong to the processor and stay valid until it
    // next writes them.
    virtual bool GetOutputParameterEvents(OutputParameterEvent** events, int32_t* count)
    {
        *events = nullptr;
        *count = 0;
        return true;
    }
    virtual bool GetOutputPackets(OutputPacket** packets, int32_t* count)
    {
        *packets = nullptr;
        *count = 0;
        return true;
    }
    virtual bool GetOutputMidiEvents(MidiEvent** events, int32_t* count)
    {
        *events = nullptr;
        *count = 0;
        return true;
    }

    bool ProcessV2(VellmarProcessData* data) { return Process_V2(data); }
    bool ParameterChangesDone() { return BeginEvents(); }
    bool GetMidiOutputEvents(MidiEvent** events, int32_t* count) { return GetOutputMidiEvents(events, count); }
};

// Level 3.
class IProcessor_V3 : public IProcessor_V2
{
public:
    // Control block in samples for a rate in Hz.
    virtual uint32_t GetBlockSize(float) { return mInfoImageV3.mBlockSize; }
    virtual bool Process_V3(VellmarProcessData*) { return false; }

    bool ProcessV3(VellmarProcessData* data) { return Process_V3(data); }

    InfoImage_V3 mInfoImageV3;
    IProcessorHandler* mHandler = nullptr;  // null until Init
};

// Level 4.
class IProcessor_V4 : public IProcessor_V3
{
public:
    // Process record of levels 4 and 5.
    virtual bool Process_V4(VellmarProcessData*) { return false; }

    bool ProcessV4(VellmarProcessData* data) { return Process_V4(data); }

    InfoImage_V4 mInfoImageV4;
};

// Level 5.
class IProcessor_V5 : public IProcessor_V4
{
public:
    // Samples: the record's block size plus GetProcessorLatency.
    virtual int32_t GetTotalLatency() = 0;
    // Samples.
    virtual int32_t GetProcessorLatency() { return 0; }

    InfoImage_V5 mInfoImageV5;
};

// Level 6: the processor's information record enters.
class IProcessor_V6 : public IProcessor_V5
{
public:
    // Takes ownership of the record, which must not be null; it is deleted with
    // the processor.
    explicit IProcessor_V6(Info_V5* info) : mInfo(info) {}
    ~IProcessor_V6() override { delete mInfo; }

    uint32_t* GetInfo() override { return &mInfo->mParameterNumber; }
    // Stores the handler, publishes GetParameterCount into the record and the
    // three images, and answers FinishInit.
    bool Init(IProcessorHandler* handler, void*, uint32_t) override
    {
        mHandler = handler;
        const uint32_t parameterNumber = GetParameterCount();
        mInfo->mParameterNumber = parameterNumber;
        mInfoImageV3.mParameterNumber = parameterNumber;
        mInfoImageV4.mParameterNumber = parameterNumber;
        mInfoImageV5.mParameterNumber = parameterNumber;
        return FinishInit();
    }
    uint32_t GetInfoLevel() override { return mInfo->mInterfaceLevel; }
    int32_t GetTotalLatency() override
    {
        return static_cast<int32_t>(mInfo->mBlockSize) + GetProcessorLatency();
    }

    // Process record of levels 6 and 7.
    virtual bool Process_V6(VellmarProcessData* data) = 0;
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    // The live record: hosts read it and write their block size back into it.
    virtual Info* GetInfo_V5() { return mInfo; }

    bool ProcessV6(VellmarProcessData* data) { return Process_V6(data); }
    void EnterCache() { Reserved32(); }
    void LeaveCache() { Reserved33(); }
    Info* GetInfoV6() { return GetInfo_V5(); }

    Info_V5* mInfo;
};

// Level 7.
class IProcessor_V7 : public IProcessor_V6
{
public:
    // Takes ownership of the record; without one, creates a default record of
    // interface level 7 (allocates).
    explicit IProcessor_V7(Info_V5* info = nullptr) : IProcessor_V6(info != nullptr ? info : MakeDefaultInfo()) {}

    virtual bool IsLoading() { return false; }
    virtual void Reserved36() {}

    bool IsLoadingAsync() { return IsLoading(); }
    void AcknowledgeLoading() { Reserved36(); }

private:
    static Info_V5* MakeDefaultInfo()
    {
        auto* info = new Info_V5;
        info->mInterfaceLevel = 7;
        return info;
    }
};

// Level 8.
class IProcessor_V8 : public IProcessor_V7
{
public:
    explicit IProcessor_V8(Info_V5* info = nullptr) : IProcessor_V7(info) {}

    // One block of exactly the record's mBlockSize samples.
    virtual bool Process(VellmarProcessData* data) = 0;
};

// Level 9: the record is an Info_V6 with the accepted sample-rate range.
class IProcessor_V9 : public IProcessor_V8
{
public:
    // Takes ownership of the record; without one, creates a default record of
    // interface level 9 (allocates).
    explicit IProcessor_V9(Info_V6* info = nullptr) : IProcessor_V8(info != nullptr ? info : new Info_V6) {}

    virtual Info_V6* GetInfo_V6() { return static_cast<Info_V6*>(mInfo); }

    Info_V6* GetInfoV9() { return GetInfo_V6(); }
};

}  // namespace Vellmar::Processor
