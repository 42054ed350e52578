#pragma once

// Our own declarations of the AAX plug-in interface: the types, identifiers
// and interfaces the AAX module uses, written from what it expects of them.
// Hosts and the module meet only through the abstract classes below; the
// module's export entries (AAX_Exports.h) hand the host its description.

#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = const char*;
using AAX_CTimestamp = uint32_t;
using AAX_CSampleRate = float;
using AAX_EStemFormat = int32_t;

// Four characters packed with the first in the most significant byte.
constexpr uint32_t AAX_FourChar(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16)
           | (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

enum AAX_EResult : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
};

enum AAX_EPlugInCategory : uint32_t
{
    AAX_ePlugInCategory_SWGenerators = 0x800,
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Global = 2,
    AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Buffered = 0,
    AAX_eDataInPortType_Unbuffered = 1,
};

enum AAX_EStemFormatValue : AAX_EStemFormat
{
    AAX_eStemFormat_Mono = 0x00000001,
    AAX_eStemFormat_Stereo = 0x00010002,
};

enum AAX_EProperty : AAX_CTypeID
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_SampleRate = 58,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_UsesClientGUI = 116,
    AAX_eProperty_Constraint_Location = 151,
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_HIView = 2,
    // On Linux the native window is an X11 window id carried in the pointer.
    AAX_eViewContainer_Type_HWND = 3,
};

enum AAX_ENotificationEvent : AAX_CTypeID
{
    AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourChar('A', 'X', 'o', 'f'),
    AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourChar('A', 'X', 'o', 'x'),
};

// Vertical first, as hosts give sizes.
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

struct AAX_CMidiPacket
{
    AAX_CTimestamp mTimestamp = 0; // sample offset within the block
    uint32_t mLength = 0;
    uint8_t mData[4] = {0, 0, 0, 0};
    bool mIsImmediate = false;
};

struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0; // packet count
    AAX_CMidiPacket* mBuffer = nullptr;
};

// The host's transport, read on the audio thread.
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result GetCurrentTempo(double* tempoBpm) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
    // 960000 ticks per quarter note.
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sampleLocation) const = 0;
};

class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_ITransport* GetTransport() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
};

// What the host offers an instance: the session's rate, the stems, latency,
// and the packets that carry parameter states to the algorithm's ports.
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // Copies the packet to the data-in port of the field.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
    // The automation side: a gesture's start and end, and every value the
    // instance now holds for a parameter (the host's copy).
    virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;
    virtual AAX_Result PostCurrentValue(AAX_CParamID id, double normalizedValue) = 0;
};

// The host's window for an editor and its parameter gesture handlers.
class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;
};

// A chunk as hosts store it: a 56-byte header, then the data.
struct AAX_SPlugInChunkHeader
{
    int32_t fSize = 0; // bytes of the whole chunk, this header included
    int32_t fVersion = 0;
    AAX_CTypeID fManufacturerID = 0;
    AAX_CTypeID fProductID = 0;
    AAX_CTypeID fPlugInID = 0;
    AAX_CTypeID fChunkID = 0;
    uint8_t fName[32] = {};
};
static_assert(sizeof(AAX_SPlugInChunkHeader) == 56);

struct AAX_SPlugInChunk : AAX_SPlugInChunkHeader
{
    uint8_t fData[1] = {}; // fSize - 56 bytes follow the header
};

class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;
    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) = 0;

    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* id, uint32_t idSize) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID id, char* name, uint32_t nameSize) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterType(AAX_CParamID id, int32_t* type) const = 0;
    virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const = 0;
    virtual AAX_Result GetParameterValueString(AAX_CParamID id, char* text, uint32_t textSize) const = 0;
    // The host's (or the plug-in's own) change of a value; reaches UpdateParameterNormalizedValue.
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) = 0;
    virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) = 0;

    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const = 0;

    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) = 0;
};

class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;
    virtual AAX_Result Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    virtual AAX_Result TimerWakeup() = 0;
};

using AAXCreateParametersProc = AAX_IEffectParameters* (*)();
using AAXCreateGUIProc = AAX_IEffectGUI* (*)();
// The host's array of context pointers, from the first to one past the last.
using AAXNativeProcessProc = void (*)(void* const contextsBegin[], const void* contextsEnd);

enum AAX_EProcPtrID : AAX_CTypeID
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1,
};

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(AAX_CTypeID property, AAX_CPropertyValue value) = 0;
};

class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSampleRate(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, uint32_t options) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t channelMask) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, int32_t portType) = 0;
    // Owned by the descriptor; null when none can be made.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAXNativeProcessProc proc, AAX_IPropertyMap* properties) = 0;
};

class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Owned by the descriptor; null when none can be made.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(void* proc, AAX_CTypeID procId) = 0;
};

class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    // Owned by the collection; null when none can be made.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

// The host's assertion sink (may be absent): file, line and condition text.
class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition) = 0;
};
