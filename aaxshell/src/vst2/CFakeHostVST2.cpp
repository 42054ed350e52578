/*
 * Hosts a VST2 effect behind the IFakeHost interface, turning AAX blocks, MIDI packets, state
 * chunks and editor calls into dispatcher opcodes and back. The constructor creates the effect,
 * Init opens it and ties it to this object, Setup gives it the sample rate, and Quit closes it for
 * good. During Process the time info, the current context and the block's thread id are shared
 * with HostCallback, which the effect may call from inside its own processing. MIDI output sent
 * from another thread waits in a ring until the next block.
 */
#include "aaxshell/src/vst2/CFakeHostVST2.h"

#include "aaxshell/src/AAXShell_Defs.h"
#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/AAXShell_Records.h"
#include "aaxsdk/AAX_HostServices.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vellmar::Vst2;

namespace {

constexpr double kVst2TicksToQuarters = 1.0416666666666667e-6; // 960000 ticks per quarter note
constexpr int32_t kVst2ChunkHeader = 60;                         // the AAX chunk header and length

// Puts an effCanDo answer into words for the log: -1 is a firm no, 0 means the plug-in did not
// know the question.
const char* CanDoAnswer(intptr_t answer)
{
    switch (answer)
    {
    case -1: return "definitely not!";
    case 0: return "don't know";
    case 1: return "yes";
    default: return "?????";
    }
}

} // namespace

CFakeHostVST2::CFakeHostVST2(AAXShell_Parameters* parameters, const std::string& modulePath) : IFakeHost(parameters)
{
    CLog::Log("bundle", 1, "HOST> Load library...");
    PluginMainProc entry = nullptr;
    if (!mModule.Load(modulePath))
    {
        CLog::Log("process", 2, "Library not found - Path = ", modulePath);
        // Leaving here creates no effect. The object can still be used, since the methods test
        // mEffect or go through Dispatch, which does.
        return;
    }
    CLog::Log("process", 2, "Loaded.");
    // Tried in this order, and the first symbol found wins; the two later names are only
    // fallbacks.
    for (const char* name : {"VSTPluginMain", "main", "main_macho"})
    {
        entry = reinterpret_cast<PluginMainProc>(mModule.GetSymbol(name));
        if (entry != nullptr)
            break;
    }
    if (entry == nullptr)
    {
        CLog::Log("bundle", 4, "VST Plugin main entry not found (", modulePath, ")");
        return;
    }
    CreateEffect(entry, modulePath);
}

// Takes an entry point that is already at hand and loads no module; the empty path only affects
// the log text.
CFakeHostVST2::CFakeHostVST2(AAXShell_Parameters* parameters, PluginMainProc entry) : IFakeHost(parameters)
{
    if (entry != nullptr)
        CreateEffect(entry, {});
}

void CFakeHostVST2::CreateEffect(PluginMainProc entry, const std::string& modulePath)
{
    CLog::Log("bundle", 0, "HOST> Create effect in progress...");
    // The effect may call back before this returns. Its user field is not yet set then, so
    // StaticHostCallback can answer only the questions that need no instance.
    mEffect = entry(&CFakeHostVST2::StaticHostCallback);
    if (mEffect != nullptr)
        CLog::Log("bundle", 2, "Audio Effect ok");
    else
        CLog::Log("bundle", 4, "Failed to create effect instance (", modulePath, ")");
}

CFakeHostVST2::~CFakeHostVST2()
{
    CLog::Log("bundle", 1, "HOST> Unload library...");
    // The effect's code lives in the module, so effClose has to run before the release below.
    // After an explicit Quit, mOpen is false and nothing is closed twice.
    if (mOpen)
        Quit();
    mEffect = nullptr;
    mModule.Release();
}

intptr_t CFakeHostVST2::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Without an effect every opcode answers 0 and leaves ptr untouched. Callers rely on this:
    // GetVendorString then returns its zeroed buffer as empty text.
    if (mEffect == nullptr || mEffect->dispatcher == nullptr)
        return 0;
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

void CFakeHostVST2::Init()
{
    if (mEffect == nullptr)
        return;
    CLog::Log("bundle", 0, "HOST> Create effect done");
    // From here on StaticHostCallback can find this object. It is set before effOpen so that
    // callbacks made while opening already arrive here.
    mEffect->user = this;
    Dispatch(effOpen);
    Dispatch(effMainsChanged, 0, 1);
    mOpen = true;
    // The check sequence runs test audio through the effect and may change its program, so it is
    // tied to the most detailed "bundle" logging. The effSetProgram below puts program 0 back.
    if (CLog::GetInstance().IsActive("bundle", 0))
        InitCheckSequence();
    Dispatch(effSetProgram, 0, 0);
    // One event, allocated once and refilled for each packet, so Process does not allocate. Quit
    // frees it and sets it to null, and Process skips MIDI input while it is null.
    if (mMidiEvent == nullptr)
        mMidiEvent = new VstMidiEvent{};
}

void CFakeHostVST2::Setup()
{
    if (mEffect == nullptr)
        return;
    // Used only when there is no controller to ask.
    double sampleRate = 44100.0;
    AAX_IController* controller = mParameters != nullptr ? mParameters->Controller() : nullptr;
    if (controller != nullptr)
    {
        AAX_CSampleRate rate = 0;
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_ASSERT(res == AAX_SUCCESS);
        sampleRate = rate;
    }
    else
    {
        CLog::Log("warning", 2, CLOG_HERE, " Setup hard-coded to 44100");
    }
    mSampleRate.store(sampleRate);
    // The rate is changed while the effect is switched off, and the last call switches it on
    // again. That call also wakes an effect that InitCheckSequence left suspended.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    Dispatch(effMainsChanged, 0, 1);
}

void CFakeHostVST2::Quit()
{
    // Done before the early return, so the event is freed even when the effect was never opened.
    // Deleting null is harmless, so Quit may be called again.
    delete mMidiEvent;
    mMidiEvent = nullptr;
    CLog::Log("fakehost", 1, CLOG_HERE);
    if (mEffect == nullptr || !mOpen)
        return;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    mOpen = false;
    // Clearing the pointer makes later calls find no effect instead of freed memory. It also means
    // that Init cannot reopen the effect after Quit.
    mEffect = nullptr; // the effect deletes itself on effClose
}

std::string CFakeHostVST2::GetVendorString()
{
    // One character longer than the limit and zeroed, so the text ends properly even if the
    // plug-in fills all the places.
    char text[kVstMaxVendorStrLen + 1] = {};
    Dispatch(effGetVendorString, 0, 0, text);
    text[kVstMaxVendorStrLen] = 0;
    return text;
}

std::string CFakeHostVST2::GetVendorVersion()
{
    const auto version = static_cast<uint32_t>(Dispatch(effGetVendorVersion));
    CLog::Log("fakehost", 0, "Vendor version = _", version, "_");
    // The loop below looks for the highest byte that is not zero, and would run past the lowest
    // byte if there were none.
    if (version == 0)
        return {};
    int top = 3;
    while (((version >> (top * 8)) & 0xFF) == 0)
        --top;
    std::string text = "V";
    for (int byte = top; byte >= 0; --byte)
    {
        text += std::to_string((version >> (byte * 8)) & 0xFF);
        if (byte > 0)
            text += ".";
    }
    return text;
}

int32_t CFakeHostVST2::GetUniqueID() { return mEffect != nullptr ? mEffect->uniqueID : -1; }

// Answers -1 without an effect, which tells that case apart from a plug-in with no parameters.
int32_t CFakeHostVST2::GetParameterCount() { return mEffect != nullptr ? mEffect->numParams : -1; }

bool CFakeHostVST2::GetParameterInfo(int32_t inID, std::string& outName, float& outValue, bool& outAutomatable)
{
    if (mEffect == nullptr)
        return false;
    // The index goes straight to the plug-in, which may not check it, so one outside 0 to count -
    // 1 is logged and refused with the outputs unchanged.
    if (!(0 <= inID && inID < GetParameterCount()))
    {
        CLog::LogAssertion("fakehost", "0<=inID && inID<GetParameterCount()", __FILE__, __LINE__,
                           "Bad access to parameters info\n[LOG] ## inID = ", inID,
                           "\n[LOG] ## GetParameterCount() = ", GetParameterCount(), "\n");
        return false;
    }
    char name[256] = {};
    Dispatch(effGetParamName, inID, 0, name);
    outName = name;
    outValue = mEffect->getParameter != nullptr ? mEffect->getParameter(mEffect, inID) : 0.0f;
    outAutomatable = true;
    return true;
}

void CFakeHostVST2::FillTimeInfo(const AAXShell_AlgorithmContext& context)
{
    // The context's rate replaces the stored one at each block, so audioMasterGetSampleRate
    // follows it even without another Setup.
    if (context.mSampleRateP != nullptr)
        mSampleRate.store(*context.mSampleRateP);
    // Started afresh for each block, so the playing flag or the position of an earlier block
    // cannot linger.
    mTimeInfo = VstTimeInfo{};
    mTimeInfo.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
    mTimeInfo.sampleRate = mSampleRate.load();
    AAX_ITransport* transport = context.mTransportNodeP != nullptr ? context.mTransportNodeP->GetTransport() : nullptr;
    if (transport == nullptr)
        return;
    int64_t sampleLocation = 0, ticks = 0;
    double tempo = 0.0;
    int32_t numerator = 0, denominator = 0;
    bool playing = false;
    transport->GetCurrentNativeSampleLocation(&sampleLocation);
    transport->GetCurrentTempo(&tempo);
    transport->GetCurrentMeter(&numerator, &denominator);
    transport->GetCurrentTickPosition(&ticks);
    transport->IsTransportPlaying(&playing);
    mTimeInfo.samplePos = static_cast<double>(sampleLocation);
    mTimeInfo.tempo = tempo;
    mTimeInfo.timeSigNumerator = numerator;
    mTimeInfo.timeSigDenominator = denominator;
    // For example, 480000 ticks become 0.5 quarter notes.
    mTimeInfo.ppqPos = static_cast<double>(ticks) * kVst2TicksToQuarters;
    if (playing)
        mTimeInfo.flags |= kVstTransportPlaying;
}

void CFakeHostVST2::Process(AAXShell_AlgorithmContext* context)
{
    if (mEffect == nullptr || context == nullptr)
        return;
    // The context is stored before the thread id, because HostCallback takes a matching id as
    // leave to use the context.
    mCurrentContext = context;
    mBlockThread.store(std::this_thread::get_id());
    CLog::Log("process", 0, "VST2> Process Replacing...");
    // Must come before any call into the effect, since audioMasterGetTime only hands out a pointer
    // to what is filled in here.
    FillTimeInfo(*context);
    // Sent ahead of the effect's own processing, so events queued since the last block come out
    // before those of this one.
    PostPendingEvents(context->mMIDINodeOutP);

    AAX_CMidiStream* stream = context->mMIDINodeInP != nullptr ? context->mMIDINodeInP->GetNodeBuffer() : nullptr;
    if (stream != nullptr && stream->mBuffer != nullptr && mMidiEvent != nullptr)
    {
        for (uint32_t i = 0; i < stream->mBufferSize; ++i)
        {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            CLog::Log("midi", 4, "VST2 > Push Input Event... NdNode = ", stream->mBufferSize);
            *mMidiEvent = VstMidiEvent{};
            mMidiEvent->type = kVstMidiType;
            mMidiEvent->byteSize = static_cast<int32_t>(packet.mLength);
            // The packet's timestamp becomes the event's offset in samples from the start of the
            // block.
            mMidiEvent->deltaFrames = static_cast<int32_t>(packet.mTimestamp);
            mMidiEvent->flags = packet.mIsImmediate ? 1 : 0;
            for (int b = 0; b < 4; ++b)
                mMidiEvent->midiData[b] = static_cast<char>(packet.mData[b]);
            mMidiEvent->noteOffset = packet.mData[0];
            mMidiEvent->noteOffVelocity = static_cast<char>(static_cast<int>(packet.mData[1] / 127.0f));
            // Events go out one per dispatch, all through the same storage, so a plug-in that
            // wants to keep one must copy it during the call.
            mEvents.numEvents = 1;
            mEvents.events[0] = reinterpret_cast<VstEvent*>(mMidiEvent);
            Dispatch(effProcessEvents, 0, 0, &mEvents);
        }
    }
    if (mEffect->processReplacing != nullptr && context->mBufferLengthP != nullptr)
        mEffect->processReplacing(mEffect, context->mInputPP, context->mOutputPP, *context->mBufferLengthP);
    // An id that belongs to no thread ends the access to the context. mCurrentContext keeps its
    // old value, but HostCallback no longer uses it and queues events instead.
    mBlockThread.store(std::thread::id{});
}

void CFakeHostVST2::SetParameter(int32_t id, double value)
{
    CLog::Log("process", 0, "VST2> AddInputChangeForProcessing... ", id, " ", value);
    // Reaches the effect at once on the caller's thread, with the value narrowed to float.
    if (mEffect != nullptr && mEffect->setParameter != nullptr)
        mEffect->setParameter(mEffect, id, static_cast<float>(value));
}

// The rectangle belongs to the plug-in and must not be freed. The result is null when there is no
// effect or the plug-in supplies none.
const ERect* CFakeHostVST2::EditorRect()
{
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    return rect;
}

void CFakeHostVST2::CloseGUI()
{
    CLog::Log("gui", 1, CLOG_HERE);
    Dispatch(effEditClose);
    // Cleared so that a later audioMasterSizeWindow or timer call finds no container to resize.
    mViewContainer.store(nullptr);
    mResizePending = false;
}

void CFakeHostVST2::CreateGUI(AAX_IViewContainer* container)
{
    mResizePending = true;
    // Stored before effEditOpen, because a plug-in may ask for a new window size while its editor
    // is opening.
    mViewContainer.store(container);
    if (mEffect == nullptr || container == nullptr)
        return;
    EditorRect();
    // A writable array, as the dispatcher takes a pointer to non-const data; the answer is not
    // used.
    char canDo[] = "hasCockosViewAsConfig";
    Dispatch(effCanDo, 0, 0, canDo);
    Dispatch(effEditOpen, 0, 0, container->GetPtr());
}

void CFakeHostVST2::GetViewSize(float& width, float& height)
{
    CLog::Log("gui", 1, CLOG_HERE, "Ask Get View Size...");
    if (mEffect == nullptr)
        return;
    // Without a rectangle the width and height keep whatever the caller put in them.
    const ERect* eRect = EditorRect();
    CLOG_ASSERT(eRect != 0, "gui", "");
    if (eRect == nullptr)
        return;
    width = static_cast<float>(eRect->right - eRect->left);
    height = static_cast<float>(eRect->bottom - eRect->top);
    CLog::Log("gui", 1, "VST2 Get View Size Width = ", width, " - Height = ", height);
    CLog::Log("gui", 0, "[LOG] ## eRect->bottom = ", eRect->bottom, "\n[LOG] ## eRect->top = ", eRect->top,
              "\n[LOG] ## eRect->right = ", eRect->right, "\n[LOG] ## eRect->left = ", eRect->left);
}

int32_t CFakeHostVST2::TimerWakeup()
{
    if (mEffect == nullptr)
        return 0;
    Dispatch(effEditIdle);
    AAX_IViewContainer* container = mViewContainer.load();
    // CreateGUI only marks the resize as pending, and it is carried out here on a later timer
    // call. The flag stays set until the plug-in supplies a rectangle, so a plug-in that is late
    // with it is asked again.
    if (mResizePending && container != nullptr)
    {
        const ERect* eRect = EditorRect();
        const int width = eRect != nullptr ? eRect->right - eRect->left : 0;
        const int height = eRect != nullptr ? eRect->bottom - eRect->top : 0;
        CLog::Log("gui", 1, "VST2 - TimerWakeup set view size to ", width, "x", height);
        CLOG_ASSERT(eRect != 0, "gui", "");
        if (eRect != nullptr)
        {
            AAX_Point size;
            size.vert = static_cast<float>(height);
            size.horz = static_cast<float>(width);
            container->SetViewSize(size);
            mResizePending = false;
        }
    }
    return 0;
}

void CFakeHostVST2::GetState(int32_t& outSize, void* data)
{
    if (mEffect == nullptr)
    {
        outSize = 0;
        return;
    }
    // Read before outSize is overwritten: on entry it is the room of the whole chunk, on return
    // the size needed.
    const int32_t room = outSize;
    void* chunk = nullptr;
    const auto size = static_cast<int32_t>(Dispatch(effGetChunk, 0, 0, &chunk));
    outSize = size + kVst2ChunkHeader;
    // A 100 byte state reports 160. With a room of 160 it is copied, as 100 fits in 160 - 60; with
    // a room of 150 only 90 bytes remain, so nothing is written and the caller sees the 160 it
    // needs.
    if (data != nullptr && chunk != nullptr && size > 0 && size <= room - kVst2ChunkHeader)
        std::memcpy(data, chunk, static_cast<size_t>(size));
}

void CFakeHostVST2::SetState(int32_t size, const void* data)
{
    // The size counts the header, so a chunk of 160 passes 100 bytes on to the plug-in. Anything
    // below 60 would give a negative length and is ignored.
    if (mEffect == nullptr || size < kVst2ChunkHeader)
        return;
    Dispatch(effSetChunk, 0, size - kVst2ChunkHeader, const_cast<void*>(data));
}

intptr_t CFakeHostVST2::StaticHostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt)
{
    // These questions are answered without an instance, since a plug-in may ask them while its
    // entry point is still running.
    switch (opcode)
    {
    case audioMasterVersion: return kVstVersion;
    case audioMasterIdle: return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr != nullptr)
        {
            // strncpy adds no terminator when the source fills the space, so the last place is set
            // to zero explicitly.
            std::strncpy(static_cast<char*>(ptr), kAAXShellHostName, kVstMaxVendorStrLen - 1);
            static_cast<char*>(ptr)[kVstMaxVendorStrLen - 1] = 0;
        }
        return 1;
    default: break;
    }
    // The user field holds the object that Init stored. Before Init, other opcodes get 0.
    if (effect != nullptr && effect->user != nullptr)
        return static_cast<CFakeHostVST2*>(effect->user)->HostCallback(opcode, index, value, ptr, opt);
    return 0;
}

intptr_t CFakeHostVST2::HostCallback(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case audioMasterAutomate:
    {
        CLog::Log("fakehost", 0, "Plugin asked us to automate parameter ", index, " ", opt);
        if (mParameters != nullptr)
        {
            // Parameter ids on the AAX side are the VST2 index as decimal text, so index 12
            // becomes "12".
            const std::string id = std::to_string(index);
            const AAX_Result res = mParameters->SetParameterNormalizedValue(id.c_str(), opt);
            AAX_ASSERT(res == AAX_SUCCESS);
        }
        return 0;
    }
    // Filled at the start of each block on the process thread: a plug-in reads
    // it during processing.
    case audioMasterGetTime: return reinterpret_cast<intptr_t>(&mTimeInfo);
    case audioMasterProcessEvents:
    {
        const auto* events = static_cast<const VstEvents*>(ptr);
        if (events == nullptr)
            return 0;
        // Only the block's own thread may use its context.
        if (mBlockThread.load() == std::this_thread::get_id() && mCurrentContext != nullptr)
        {
            AAXShell_AlgorithmContext* context = mCurrentContext;
            for (int32_t i = 0; i < events->numEvents; ++i)
            {
                const VstEvent* event = events->events[i];
                if (event == nullptr || context->mMIDINodeOutP == nullptr)
                    continue;
                AAX_CMidiPacket packet;
                packet.mTimestamp = static_cast<AAX_CTimestamp>(event->deltaFrames);
                packet.mLength = static_cast<uint32_t>(event->byteSize);
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
                // midiData has four bytes, so a larger or negative byteSize from the plug-in must
                // not steer the copy.
                const int count = std::clamp(event->byteSize, 0, 4);
                for (int b = 0; b < count; ++b)
                    packet.mData[b] = static_cast<uint8_t>(midi->midiData[b]);
                context->mMIDINodeOutP->PostMIDIPacket(&packet);
            }
        }
        else
        {
            // Another thread, or a call between blocks, has no context it may use, so the events
            // wait for the next Process.
            QueueOutputEvents(*events);
        }
        return 0;
    }
    case audioMasterSizeWindow:
    {
        CLog::Log("fakehost", 1, "VST2 - staticHostCallback - audioMasterSizeWindow \n[LOG] ## index = ", index,
                  "\n[LOG] ## value = ", value);
        AAX_IViewContainer* container = mViewContainer.load();
        // VST2 passes the width as index and the height as value: 800 and 600 become horz 800 and
        // vert 600. Sizes that are not positive are dropped.
        if (container != nullptr && index > 0 && value > 0)
        {
            AAX_Point size;
            size.vert = static_cast<float>(value);
            size.horz = static_cast<float>(index);
            container->SetViewSize(size);
        }
        return 1;
    }
    case audioMasterGetSampleRate:
        CLog::Log("fakehost", 3, "VST2 - audioMasterGetSampleRate ");
        // The callback's result is an integer, so any fraction of the rate is cut off.
        return static_cast<intptr_t>(mSampleRate.load());
    default:
        CLog::Log("fakehost", 0, "VST2 - staticHostCallback - .. opcode = ", opcode);
        return 0;
    }
}

void CFakeHostVST2::QueueOutputEvents(const VstEvents& events)
{
    // Serialises the writers only. The process thread reads without this lock, so a writer cannot
    // hold up a block.
    std::lock_guard<std::mutex> lock(mPendingWriters);
    for (int32_t i = 0; i < events.numEvents; ++i)
    {
        const VstEvent* event = events.events[i];
        if (event == nullptr)
            continue;
        const size_t write = mPendingWrite.load(std::memory_order_relaxed);
        // Both counters only grow, so their difference is the number of waiting events; the
        // remainder picks the slot. When the ring is full, the rest of this batch is dropped.
        if (write - mPendingRead.load(std::memory_order_acquire) >= kPendingEventRoom)
            return;
        AAX_CMidiPacket& packet = mPending[write % kPendingEventRoom];
        // Clears what the slot held before. The event's deltaFrames is not copied, because it
        // refers to no block that is still to come.
        packet = AAX_CMidiPacket{};
        packet.mLength = static_cast<uint32_t>(event->byteSize);
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const int count = std::clamp(event->byteSize, 0, 4);
        for (int b = 0; b < count; ++b)
            packet.mData[b] = static_cast<uint8_t>(midi->midiData[b]);
        // Published only once the slot is complete. The release pairs with the acquire in
        // PostPendingEvents, so the reader does not see a half-written packet.
        mPendingWrite.store(write + 1, std::memory_order_release);
    }
}

// The ring's only reader, called from Process. Without a node the events are still taken out, so
// they cannot pile up and come out late.
void CFakeHostVST2::PostPendingEvents(AAX_IMIDINode* node)
{
    const size_t write = mPendingWrite.load(std::memory_order_acquire);
    size_t read = mPendingRead.load(std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        // Played at the block's start.
        AAX_CMidiPacket packet = mPending[read % kPendingEventRoom];
        if (node != nullptr)
            node->PostMIDIPacket(&packet);
    }
    // Stored after the packets have been copied out, since this hands their slots back to the
    // writers.
    mPendingRead.store(read, std::memory_order_release);
}

void CFakeHostVST2::InitCheckSequence()
{
    CLog::Log("init", 0, "*** This is a 64 Bit Build! ***");
    CLog::Log("init", 0, "VstIntPtr = ", sizeof(intptr_t), " Bytes, VstInt32 = ", sizeof(int32_t),
              " Bytes, Pointer = ", sizeof(void*), " Bytes, AEffect = ", sizeof(AEffect), " Bytes");
    CLog::Log("init", 0, "HOST> Init check sequence...");

    CLog::Log("init", 0, "HOST> Gathering properties...");
    char name[256] = {}, vendor[256] = {}, product[256] = {};
    Dispatch(effGetEffectName, 0, 0, name);
    Dispatch(effGetVendorString, 0, 0, vendor);
    Dispatch(effGetProductString, 0, 0, product);
    CLog::Log("init", 0, "Name = ", name);
    CLog::Log("init", 0, "Vendor = ", vendor);
    CLog::Log("init", 0, "Product = ", product);
    CLog::Log("init", 0, "numPrograms = ", mEffect->numPrograms);
    CLog::Log("init", 0, "numParams = ", mEffect->numParams);
    CLog::Log("init", 0, "numInputs = ", mEffect->numInputs);
    CLog::Log("init", 0, "numOutputs = ", mEffect->numOutputs);
    for (int32_t i = 0; i < mEffect->numPrograms; ++i)
    {
        char programName[256] = {};
        // A plug-in that cannot name a program by index answers 0. The program is then selected
        // and asked for its name, which changes the current program.
        if (Dispatch(effGetProgramNameIndexed, i, 0, programName) == 0)
        {
            Dispatch(effSetProgram, 0, i);
            Dispatch(effGetProgramName, 0, 0, programName);
        }
        CLog::Log("init", 0, "Program ", i, ": ", programName);
    }
    CLog::Log("init", 0, "Iterate Program OK");
    for (int32_t i = 0; i < mEffect->numParams; ++i)
    {
        char paramName[256] = {}, label[256] = {}, display[256] = {};
        Dispatch(effGetParamName, i, 0, paramName);
        Dispatch(effGetParamLabel, i, 0, label);
        Dispatch(effGetParamDisplay, i, 0, display);
        const float value = mEffect->getParameter != nullptr ? mEffect->getParameter(mEffect, i) : 0.0f;
        CLog::Log("init", 0, "Param ", i, ": ", paramName, "[", display, ",", label, "] normalized = ", value);
    }
    CLog::Log("init", 0, "Iterate parameters OK");
    for (const char* canDo : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
    {
        CLog::Log("init", 0, "Can do ", canDo);
        // A copy, because the dispatcher needs writable text and the list holds literals.
        std::string text = canDo;
        CLog::Log("init", 0, CanDoAnswer(Dispatch(effCanDo, 0, 0, text.data())));
        CLog::Log("init", 0, "");
    }
    CLog::Log("init", 0, "Can-Do OK");

    // The channel counts come from the plug-in. A negative one would turn into a huge size in the
    // cast, so it is raised to 0.
    std::vector<std::vector<float>> inputs(static_cast<size_t>(std::max(mEffect->numInputs, 0)),
                                           std::vector<float>(512, 0.0f));
    std::vector<std::vector<float>> outputs(static_cast<size_t>(std::max(mEffect->numOutputs, 0)),
                                            std::vector<float>(512, 0.0f));
    std::vector<float*> in, out;
    // The pointers are taken once all buffers exist, and the buffers are not resized afterwards,
    // so they stay valid for the calls below.
    for (auto& buffer : inputs)
        in.push_back(buffer.data());
    for (auto& buffer : outputs)
        out.push_back(buffer.data());
    CLog::Log("init", 0, "HOST> Resume effect...");
    Dispatch(effMainsChanged, 0, 1);
    // Five blocks of 512 samples, 2560 in all, starting from silent input; the output is not
    // examined.
    for (int i = 0; i < 5; ++i)
    {
        CLog::Log("init", 0, "HOST> Process Replacing...");
        if (mEffect->processReplacing != nullptr)
            mEffect->processReplacing(mEffect, in.data(), out.data(), 512);
    }
    CLog::Log("init", 0, "HOST> Suspend effect...");
    // Leaves the effect switched off, and the resume at the end of Setup turns it on again.
    Dispatch(effMainsChanged, 0, 0);
    CLog::Log("init", 0, "HOST> Done...");
}
