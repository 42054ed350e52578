#pragma once

// Plain records that cross the boundary between the plug-in module and the
// engine library. Both deliverables are built from these declarations, so the
// field order and widths below are the contract; alignment is the platform's.

#include <cstdint>

namespace Vellmar::Processor {

// Interface level of the processors this engine creates.
inline constexpr int32_t kProcessorInterfaceLevel = 9;
// Control block, in samples, until the host writes its own.
inline constexpr uint32_t kDefaultBlockSize = 44;
// Largest block size a host accepts from GetBlockSize.
inline constexpr uint32_t kMaxHostBlockSize = 4095;
inline constexpr float kDefaultMinSampleRate = 44100.0f;
inline constexpr float kDefaultMaxSampleRate = 384000.0f;
// Capacity of every engine-owned MIDI event array.
inline constexpr uint32_t kMaxMidiEvents = 256;
// MIDI output buses the host's own process record has room for.
inline constexpr uint32_t kMaxMidiOutputBuses = 4;

// ParameterInfo::mValueKind.
inline constexpr uint32_t kValueKindData = 0;  // the value is a block of bytes
inline constexpr uint32_t kValueKindFloat = 1;

// The information record, one type per level, each adding fields after the
// previous ones. Defaults are the values of this engine's record; the
// interface level is overwritten where another level is meant.
struct Info
{
    Info() = default;
    Info(const Info&) = default;
    Info& operator=(const Info&) = default;
    virtual ~Info() = default;

    uint32_t mParameterNumber = 0;
    uint32_t mOutputNumber = 2;
    uint32_t mInputNumber = 0;
};

struct Info_V2 : Info
{
    uint32_t mFeedbackNumber = 0;
    uint32_t mBlockSize = kDefaultBlockSize;  // samples; written by the host
    uint32_t mInterfaceLevel = kProcessorInterfaceLevel;
};

struct Info_V3 : Info_V2
{
    uint32_t mSidechainNumber = 0;  // most side-chain input channels
};

struct Info_V4 : Info_V3
{
    bool mMidiOutputInProcessData = false;
};

struct Info_V5 : Info_V4
{
    uint32_t mMidiOutputBusNumber = 0;
};

struct Info_V6 : Info_V5
{
    float mMinSampleRate = kDefaultMinSampleRate;  // Hz
    float mMaxSampleRate = kDefaultMaxSampleRate;  // Hz
};

// Field-only copies of the record that hosts of levels 3 to 5 read and write
// inside the processor object (no vtable pointer).
struct InfoImage_V3
{
    uint32_t mParameterNumber = 0;
    uint32_t mOutputNumber = 2;
    uint32_t mInputNumber = 0;
    uint32_t mFeedbackNumber = 0;
    uint32_t mBlockSize = kDefaultBlockSize;
    uint32_t mInterfaceLevel = 3;
};

struct InfoImage_V4
{
    uint32_t mParameterNumber = 0;
    uint32_t mOutputNumber = 2;
    uint32_t mInputNumber = 0;
    uint32_t mFeedbackNumber = 0;
    uint32_t mBlockSize = kDefaultBlockSize;
    uint32_t mInterfaceLevel = 4;
    uint32_t mSidechainNumber = 0;
};

struct InfoImage_V5
{
    uint32_t mParameterNumber = 0;
    uint32_t mOutputNumber = 2;
    uint32_t mInputNumber = 0;
    uint32_t mFeedbackNumber = 0;
    uint32_t mBlockSize = kDefaultBlockSize;
    uint32_t mInterfaceLevel = 5;
    uint32_t mSidechainNumber = 0;
    bool mMidiOutputInProcessData = false;
};

// Parameter description. The caller owns it and passes it in with these
// defaults; the engine writes the name and, for data parameters, the kind and
// the data size.
struct ParameterInfo
{
    char mName[256] = {};
    float mRangeFirst = 0.0f;
    float mRangeSecond = 1.0f;
    uint32_t mFlags = 0;
    uint32_t mReserved = 0;
    uint32_t mValueKind = kValueKindFloat;
    uint64_t mDataSize = 0;  // bytes, for kValueKindData
};

struct MidiEvent
{
    uint8_t mBytes[4] = {};  // status, data 1, data 2, 0
    uint32_t mSampleOffset = 0;
    uint32_t mLength = 0;
    uint32_t mReserved = 0;
};

struct OutputParameterEvent
{
    uint32_t mIndex = 0;  // engine parameter index
    float mValue = 0.0f;  // normalized
    uint32_t mReserved = 0;
};

// Data sent back by the engine; mData belongs to the engine and stays valid
// until the next call into the processor.
struct OutputPacket
{
    uint32_t mId = 0;  // parameter index the packet belongs to
    uint64_t mSize = 0;  // bytes
    const uint8_t* mData = nullptr;
};

struct ParameterDataItem
{
    uint32_t mId = 0;
    uint32_t mReserved = 0;
    uint32_t mSize = 0;  // bytes
    const uint8_t* mData = nullptr;
};

struct ParameterChange
{
    uint32_t mId = 0;  // host parameter id
    uint32_t mReserved = 0;
    float mValue = 0.0f;  // normalized
};

struct MidiOutputBus
{
    uint32_t mEventNumber = 0;
    MidiEvent* mEvents = nullptr;  // engine-owned, up to kMaxMidiEvents
};

// Transport of the level-1 and level-2 process calls (host only).
struct TransportV1
{
    int32_t mOffline = 0;
    float mSampleRate = 0.0f;
    float mTempo = 120.0f;
    bool mPlaying = false;
};

// Transport the engine reads.
struct Transport
{
    int32_t mOffline = 0;  // 1 while the host renders offline
    float mSampleRate = 0.0f;
    float mTempo = 120.0f;  // beats per minute
    bool mPlaying = false;  // the host's transport runs
    float mSongPosition = 0.0f;  // quarter notes
};

// One per processor slot, owned by the host. Fields marked "host" are read and
// written only by the host; the engine's Process reads or writes the others.
struct VellmarProcessData
{
    TransportV1 mTransportV1;  // host

    float** mOutputs = nullptr;  // one per output channel; engine writes
    float** mInputs = nullptr;
    uint32_t mInputNumber = 0;
    uint32_t mOutputNumber = 0;
    uint32_t mSampleNumber = 0;

    uint32_t mMidiInputNumber = 0;  // host: fed to PushMidiEvent
    MidiEvent* mMidiInput = nullptr;
    uint32_t mParameterChangeNumber = 0;  // host: fed to SetParameterValue
    ParameterChange* mParameterChanges = nullptr;
    uint32_t mParameterDataNumber = 0;  // host: fed to SetParameterData
    ParameterDataItem* mParameterData = nullptr;
    int32_t mOutputParameterEventNumber = 0;  // host: from GetOutputParameterEvents
    OutputParameterEvent* mOutputParameterEvents = nullptr;
    uint32_t mOutputPacketNumber = 0;  // host: from GetOutputPackets
    OutputPacket* mOutputPackets = nullptr;

    uint32_t mMidiOutputNumber = 0;  // engine writes
    MidiEvent* mMidiOutput = nullptr;
    float** mFeedbacks = nullptr;  // engine writes
    uint32_t mFeedbackNumber = 0;

    Transport mTransport;  // filled by hosts of level 3 and up

    float** mSidechainInputs = nullptr;  // level 4 and up
    uint32_t mSidechainNumber = 0;
    MidiOutputBus** mMidiOutputBuses = nullptr;  // level 6 and up; engine writes
    uint32_t mMidiOutputBusNumber = 0;

    // Copied into the engine's module context unchanged; the host leaves both 0.
    uint32_t mReserved1 = 0;
    float mReserved2 = 0.0f;
};

}  // namespace Vellmar::Processor
