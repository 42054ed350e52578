/*
 * Creates a plug-in's processor and edit controller, keeps them in step and runs audio blocks
 * through them. The constructor goes on into Init, which connects the two objects, reads
 * parameters and buses and starts a timer thread. For a block, AssignBuffers sets the channel
 * pointers, and Process drains the queued parameter changes and calls the plug-in slice by slice.
 * Parameter values that the plug-in puts out go through mOutputTransfer to the timer thread, which
 * hands them to the controller. mBusy keeps a block apart from a rebuild of the buses or the MIDI
 * table.
 */
#include "aaxshell/src/vst3/CVST3Loader.h"

#include "aaxshell/src/AAXShell_Defs.h"
#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/vst3/HostAttributeList.h"
#include "aaxshell/src/vst3/HostMessage.h"
#include "aaxsdk/AAX_HostServices.h"
#include "basictools/log/CLog.h"

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Steinberg;

namespace {

constexpr auto kTimerPeriod = std::chrono::milliseconds(50);

// The reference that queryInterface adds belongs to the caller, who gives it back with
// ReleaseInto. The result is null for a null source or a missing interface.
template <typename Interface, typename Source>
Interface* QueryFrom(Source* source)
{
    if (source == nullptr)
        return nullptr;
    void* object = nullptr;
    if (source->queryInterface(Interface::iid, &object) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(object);
}

template <typename Interface>
void ReleaseInto(Interface*& pointer)
{
    if (pointer != nullptr)
        pointer->release();
    pointer = nullptr;
}

// The AAX parameters are addressed by text, so VST3 id 42 is "42" there; beginEdit, performEdit
// and endEdit use this form.
std::string DecimalId(Vst::ParamID id) { return std::to_string(id); }

} // namespace

// Takes over one reference to the factory and releases it at the end, whether or not the objects
// could be made. Without a processor the pointers stay null, which methods such as Process and
// SetupBuses test for.
CVST3Loader::CVST3Loader(IPluginFactory* factory, const TUID classId, AAXShell_Parameters* parameters)
    : mParameters(parameters), mSliceEvents(AAXShell::EventList::kMaxEvents)
{
    // -1 marks a channel without a program parameter. It is set here because Init can return
    // before InitParameters fills the table.
    std::fill(std::begin(mProgramChangeParamIds), std::end(mProgramChangeParamIds), -1);
    if (factory != nullptr)
    {
        void* object = nullptr;
        if (factory->createInstance(classId, Vst::IAudioProcessor::iid, &object) == kResultOk)
            mProcessor = static_cast<Vst::IAudioProcessor*>(object);
        if (mProcessor != nullptr)
        {
            // A plug-in may be one object with both interfaces. If it is not, the component names
            // the class of its controller, and the factory makes that as a second object.
            mController = QueryFrom<Vst::IEditController>(mProcessor);
            if (mController == nullptr)
            {
                Vst::IComponent* component = QueryFrom<Vst::IComponent>(mProcessor);
                TUID controllerClass;
                if (component != nullptr && component->getControllerClassId(controllerClass) == kResultOk)
                {
                    void* created = nullptr;
                    if (factory->createInstance(controllerClass, Vst::IEditController::iid, &created) == kResultOk)
                        mController = static_cast<Vst::IEditController*>(created);
                }
                ReleaseInto(component);
            }
        }
    }
    Init();
    if (factory != nullptr)
        factory->release();
}

// The component is initialized first, then a separate controller; they are connected and the state
// is copied before parameters and buses are read. A false return leaves the later steps undone, so
// no timer runs and no MIDI table exists; the destructor tells by flags and null tests how far it
// got.
bool CVST3Loader::Init()
{
    std::printf("Init\n");
    mComponent = QueryFrom<Vst::IComponent>(mProcessor);
    if (mController != nullptr)
    {
        mUnitInfo = QueryFrom<Vst::IUnitInfo>(mController);
        mMidiMapping = QueryFrom<Vst::IMidiMapping>(mController);
    }
    if (mComponent == nullptr)
        return false;
    // Set before the call, so the destructor calls terminate even if initialize fails.
    mComponentInitialized = true;
    if (mComponent->initialize(static_cast<Vst::IHostApplication*>(this)) != kResultOk)
        return false;
    if (mController != nullptr)
    {
        // Tells the two designs apart: the same pointer means one object, which was initialized
        // above and must not be initialized twice. The pointers are compared before the extra
        // reference goes.
        Vst::IEditController* own = QueryFrom<Vst::IEditController>(mComponent);
        const bool sameObject = own == mController;
        ReleaseInto(own);
        if (!sameObject)
        {
            mControllerInitialized = true;
            if (mController->initialize(static_cast<Vst::IHostApplication*>(this)) != kResultOk)
                return false;
        }
        mController->setComponentHandler(this);
        Vst::IConnectionPoint* componentPoint = QueryFrom<Vst::IConnectionPoint>(mComponent);
        Vst::IConnectionPoint* controllerPoint = QueryFrom<Vst::IConnectionPoint>(mController);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect(controllerPoint);
            // One object is its own peer: one connection serves both sides.
            if (controllerPoint != componentPoint)
                controllerPoint->connect(componentPoint);
            mConnected = true;
        }
        ReleaseInto(componentPoint);
        ReleaseInto(controllerPoint);
        // Not for one object: its state calls send the parameter restart it
        // owes the host, and during Init the fake host does not know the
        // loader yet, so the AAX parameters would miss the initial values.
        if (!sameObject)
        {
            MemoryStream stream;
            if (mComponent->getState(&stream) == kResultOk)
            {
                // Writing left the stream at its end; without the rewind the controller would find
                // nothing to read.
                stream.seek(0, IBStream::kIBSeekSet, nullptr);
                mController->setComponentState(&stream);
            }
        }
    }
    InitParameters();
    SetupBuses();
    // Comes after InitParameters, which sets up the output transfers that the timer thread reads.
    StartTimer();
    LoadMidiMapping();
    return true;
}

// Stops processing, deactivates the component, joins the timer thread, undoes the connection, then
// terminates the objects and releases them last. Expects that no block is running, as nothing here
// takes mBusy.
CVST3Loader::~CVST3Loader()
{
    if (mProcessor != nullptr)
        mProcessor->setProcessing(false);
    if (mComponent != nullptr)
        mComponent->setActive(false);
    std::printf("Delete\n");
    // onTimer uses mController, so the thread has to be gone before the controller is terminated
    // and released.
    StopTimer();
    mProcessData.unprepare();
    if (mConnected)
    {
        Vst::IConnectionPoint* componentPoint = QueryFrom<Vst::IConnectionPoint>(mComponent);
        Vst::IConnectionPoint* controllerPoint = QueryFrom<Vst::IConnectionPoint>(mController);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            if (controllerPoint != componentPoint)
                controllerPoint->disconnect(componentPoint);
        }
        ReleaseInto(componentPoint);
        ReleaseInto(controllerPoint);
    }
    if (mController != nullptr)
    {
        mController->setComponentHandler(nullptr);
        // False for a plug-in that is one object: the component's terminate below covers it, and a
        // call here would end it twice.
        if (mControllerInitialized)
            mController->terminate();
    }
    if (mComponentInitialized && mComponent != nullptr)
        mComponent->terminate();
    ReleaseInto(mUnitInfo);
    ReleaseInto(mMidiMapping);
    mMidiControllerTable.reset();
    ReleaseInto(mController);
    ReleaseInto(mComponent);
    ReleaseInto(mProcessor);
}

// ---- timer ----

// The 50 ms tick runs on a thread of the loader's own: this platform has no
// window-message timer, and the AAX host lends the module no run loop of its
// main thread. The thread is the only reader of the output transfers, and the
// plug-in's controller takes setParamNormalized on any thread (it posts to its
// own message thread what must run there).
void CVST3Loader::StartTimer()
{
    if (mTimer.joinable())
        return;
    mTimer = std::thread([this] {
        std::unique_lock<std::mutex> lock(mTimerMutex);
        // wait_for gives the mutex back while it sleeps and returns the value of mTimerStop: false
        // after 50 ms without a stop, which means a tick, while true ends the thread.
        while (!mTimerWake.wait_for(lock, kTimerPeriod, [this] { return mTimerStop; }))
        {
            lock.unlock();
            onTimer();
            lock.lock();
        }
    });
}

void CVST3Loader::StopTimer()
{
    {
        // Set under the mutex, or the notify could fall between the thread's test of the flag and
        // its sleep, and the join would wait out a further period.
        std::lock_guard<std::mutex> lock(mTimerMutex);
        mTimerStop = true;
    }
    mTimerWake.notify_all();
    if (mTimer.joinable())
        mTimer.join();
}

// Takes the values that ProcessSlice queued and sets them on the controller, which keeps these
// calls off the audio thread. The sample offset has no use here and is dropped.
void CVST3Loader::onTimer()
{
    if (mController == nullptr)
        return;
    Vst::ParamID id;
    Vst::ParamValue value;
    int32 offset;
    while (mOutputTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
    while (mSpareTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
}

// ---- set-up ----

void CVST3Loader::InitParameters()
{
    const int32 count = mController != nullptr ? mController->getParameterCount() : 0;
    for (AAXShell::ParameterChangeTransfer* transfer :
         {&mInputTransfer, &mEditTransfer, &mProgramChangeTransfer, &mOutputTransfer, &mSpareTransfer})
        transfer->setMaxParameters(2 * count);
    mInputParameterChanges.setMaxParameters(count);
    mOutputParameterChanges.setMaxParameters(count);

    std::vector<Vst::ParameterInfo> programChanges;
    for (int32 index = 0; index < count; ++index)
    {
        Vst::ParameterInfo info{};
        if (mController->getParameterInfo(index, info) != kResultOk)
            continue;
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            programChanges.push_back(info);
        else if ((info.flags & 0x800) != 0)
            mPublishedValueParamId = static_cast<int32>(info.id);
        else if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
        {
            mBypassParamId = static_cast<int32>(info.id);
            mBypassParamIdText = DecimalId(info.id);
        }
    }
    // Leads from a MIDI channel to a parameter: the plug-in names the channel's unit, then the
    // first program change parameter of that unit is taken. If channel 3 belongs to unit 2 and
    // parameter 1003 is the program change of unit 2, entry 3 becomes 1003. A channel whose unit
    // is unknown or has no program list keeps -1.
    for (int32 channel = 0; channel < kMidiChannels; ++channel)
    {
        mProgramChangeParamIds[channel] = -1;
        Vst::UnitID unitId = 0;
        if (mUnitInfo == nullptr || mUnitInfo->getUnitByBus(Vst::kEvent, Vst::kInput, 0, channel, unitId) != kResultOk)
            continue;
        for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
        {
            Vst::UnitInfo unit{};
            if (mUnitInfo->getUnitInfo(u, unit) != kResultOk || unit.id != unitId)
                continue;
            if (unit.programListId != Vst::kNoProgramListId)
                for (const Vst::ParameterInfo& info : programChanges)
                    if (info.unitId == unit.id)
                    {
                        mProgramChangeParamIds[channel] = static_cast<int32>(info.id);
                        break;
                    }
            break;
        }
    }
}

// Called by Init and again by restartComponent, there with mBusy held, because it replaces the
// buffers and event lists that a block uses.
void CVST3Loader::SetupBuses()
{
    if (mComponent == nullptr)
        return;
    mProcessData.prepare(*mComponent);
    mProcessData.processContext = &mProcessContext;
    ActivateAudioBuses(Vst::kInput, mMainInputBusMask, mAuxInputBusMask);
    uint64_t unusedAux = 0;
    ActivateAudioBuses(Vst::kOutput, mOutputBusMask, unusedAux);
    // A plug-in without an event bus in this direction gets a null list, which ProcessSlice passes
    // on as it is. An existing list is kept on a rebuild, and of several event buses just bus 0 is
    // switched on.
    const auto eventList = [this](Vst::BusDirection direction, std::unique_ptr<AAXShell::EventList>& list) {
        if (mComponent->getBusCount(Vst::kEvent, direction) > 0)
        {
            if (!list)
                list = std::make_unique<AAXShell::EventList>();
            mComponent->activateBus(Vst::kEvent, direction, 0, true);
        }
        else
            list.reset();
    };
    eventList(Vst::kInput, mInputEvents);
    eventList(Vst::kOutput, mOutputEvents);
}

// Sets one mask bit per bus that AssignBuffers will feed: a main input bus 0 and an auxiliary
// input bus 1 give mainMask 1 and auxMask 2. An auxiliary output that is active by default is
// switched off and has no bit, so it gets no AAX buffers. The result is the channel count of the
// buses switched on.
int32 CVST3Loader::ActivateAudioBuses(Vst::BusDirection direction, uint64_t& mainMask, uint64_t& auxMask)
{
    mainMask = 0;
    auxMask = 0;
    int32 total = 0;
    const int32 count = mComponent->getBusCount(Vst::kAudio, direction);
    // The masks have 64 bits, and a shift by 64 or more is undefined.
    for (int32 i = 0; i < count && i < 64; ++i)
    {
        Vst::BusInfo info{};
        if (mComponent->getBusInfo(Vst::kAudio, direction, i, info) != kResultOk)
            continue;
        if (info.busType == Vst::kMain)
        {
            mainMask |= uint64_t{1} << i;
            total += info.channelCount;
            mComponent->activateBus(Vst::kAudio, direction, i, true);
        }
        else if (direction == Vst::kInput)
        {
            auxMask |= uint64_t{1} << i;
            total += info.channelCount;
            mComponent->activateBus(Vst::kAudio, direction, i, true);
        }
        else if ((info.flags & Vst::BusInfo::kDefaultActive) != 0)
            mComponent->activateBus(Vst::kAudio, direction, i, false);
    }
    return total;
}

void CVST3Loader::LoadMidiMapping()
{
    if (mMidiMapping == nullptr)
        return;
    // Filled aside and moved in when complete. Channel 2, controller 7 lies at 2 *
    // kMidiControllers + 7, the place MidiControllerParameter reads. Asking the plug-in here
    // leaves the audio thread with a plain table lookup.
    auto table = std::make_unique<int32[]>(kMidiChannels * kMidiControllers);
    for (int channel = 0; channel < kMidiChannels; ++channel)
        for (int controller = 0; controller < kMidiControllers; ++controller)
        {
            Vst::ParamID id = 0;
            table[static_cast<size_t>(channel * kMidiControllers + controller)] =
                mMidiMapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                          static_cast<Vst::CtrlNumber>(controller), id) == kResultOk
                    ? static_cast<int32>(id)
                    : -1;
        }
    mMidiControllerTable = std::move(table);
}

int32 CVST3Loader::MidiControllerParameter(int channel, int controller) const
{
    if (!mMidiControllerTable || channel < 0 || channel >= kMidiChannels || controller < 0
        || controller >= kMidiControllers)
        return -1;
    return mMidiControllerTable[static_cast<size_t>(channel * kMidiControllers + controller)];
}

// VST3 takes a new process setup just while the component is inactive, so it is switched off first
// and on again at the end. If the plug-in refuses the setup, it stays inactive.
bool CVST3Loader::setupProcessing(bool offline)
{
    if (mComponent != nullptr)
        mComponent->setActive(false);
    if (mProcessor == nullptr)
        return false;
    mProcessMode = offline ? Vst::kOffline : Vst::kRealtime;
    double sampleRate = 44100.0;
    AAX_IController* controller = mParameters != nullptr ? mParameters->Controller() : nullptr;
    if (controller != nullptr)
    {
        AAX_CSampleRate rate = 0.0f;
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_ASSERT(res == AAX_SUCCESS);
        sampleRate = rate;
    }
    else
        CLog::Log("warning", 2, CLog::SourceFileName(__FILE__), ":", __LINE__, " [setupProcessing]  Setup hard-coded to 44100");
    // Promises blocks of at most kMaxBlockSamples; Process keeps to it by slicing longer ones.
    Vst::ProcessSetup setup{mProcessMode, Vst::kSample32, kMaxBlockSamples, sampleRate};
    if (mProcessor->setupProcessing(setup) != kResultOk)
        return false;
    if (mComponent != nullptr)
        mComponent->setActive(true);
    return true;
}

// ---- the block ----

void CVST3Loader::AssignBuffers(float** inputs, float** outputs, const int32* sideChain)
{
    // The value is an index into inputs: 2 makes side inputs[2]. Below 1 there is no side chain,
    // and auxiliary buses then get null buffers.
    float* side = nullptr;
    if (sideChain != nullptr && *sideChain >= 1 && inputs != nullptr)
        side = inputs[*sideChain];
    int32 position = 0;
    int32 flat = 0;
    for (int32 bus = 0; bus < mProcessData.numInputs; ++bus)
    {
        Vst::AudioBusBuffers& buffers = mProcessData.inputs[bus];
        buffers.silenceFlags = 0;
        if (bus < 64 && (mMainInputBusMask & (uint64_t{1} << bus)) != 0)
        {
            // Two input channels in mode 1 alone, and further down one output channel in mode 0
            // alone: mode 0 is mono to mono, mode 1 stereo to stereo, and another value mono in,
            // stereo out.
            buffers.numChannels = mChannelMode == 1 ? 2 : 1;
            for (int32 c = 0; c < buffers.numChannels; ++c)
                buffers.channelBuffers32[c] = inputs != nullptr ? inputs[position++] : nullptr;
        }
        else if (bus < 64 && (mAuxInputBusMask & (uint64_t{1} << bus)) != 0)
        {
            for (int32 c = 0; c < buffers.numChannels; ++c)
                buffers.channelBuffers32[c] = side;
        }
        else
            buffers.silenceFlags = ~uint64_t{0};
        for (int32 c = 0; c < buffers.numChannels && flat < 64; ++c)
            mBlockInputs[flat++] = buffers.channelBuffers32[c];
    }
    position = 0;
    flat = 0;
    for (int32 bus = 0; bus < mProcessData.numOutputs; ++bus)
    {
        Vst::AudioBusBuffers& buffers = mProcessData.outputs[bus];
        buffers.silenceFlags = 0;
        if (bus < 64 && (mOutputBusMask & (uint64_t{1} << bus)) != 0)
        {
            buffers.numChannels = mChannelMode == 0 ? 1 : 2;
            for (int32 c = 0; c < buffers.numChannels; ++c)
                buffers.channelBuffers32[c] = outputs != nullptr ? outputs[position++] : nullptr;
        }
        for (int32 c = 0; c < buffers.numChannels && flat < 64; ++c)
            mBlockOutputs[flat++] = buffers.channelBuffers32[c];
    }
    ReportLatency();
}

void CVST3Loader::ReportLatency()
{
    AAX_IController* controller = mParameters != nullptr ? mParameters->Controller() : nullptr;
    if (mProcessor != nullptr && controller != nullptr)
        controller->SetSignalLatency(static_cast<int32_t>(mProcessor->getLatencySamples()));
}

// Starts from the pointers that AssignBuffers stored, not from the present ones, so calls do not
// add up and an offset of 0 restores the block. Buses and channels must be walked in the same
// order as there, or flat would pick another channel's pointer.
void CVST3Loader::OffsetChannels(int32 offset)
{
    int32 flat = 0;
    for (int32 bus = 0; bus < mProcessData.numInputs; ++bus)
        for (int32 c = 0; c < mProcessData.inputs[bus].numChannels && flat < 64; ++c, ++flat)
            mProcessData.inputs[bus].channelBuffers32[c] = mBlockInputs[flat] != nullptr ? mBlockInputs[flat] + offset : nullptr;
    flat = 0;
    for (int32 bus = 0; bus < mProcessData.numOutputs; ++bus)
        for (int32 c = 0; c < mProcessData.outputs[bus].numChannels && flat < 64; ++c, ++flat)
            mProcessData.outputs[bus].channelBuffers32[c] = mBlockOutputs[flat] != nullptr ? mBlockOutputs[flat] + offset : nullptr;
}

// Empties a transfer into the input changes of this block. Offsets are held inside the first
// slice: with a maxOffset of 255, 300 becomes 255. A change that gets no queue is lost, since it
// has left the transfer.
void CVST3Loader::DrainInto(AAXShell::ParameterChangeTransfer& transfer, int32 maxOffset)
{
    Vst::ParamID id;
    Vst::ParamValue value;
    int32 offset;
    while (transfer.getNextChange(id, value, offset))
    {
        int32 index = 0;
        if (Vst::IParamValueQueue* queue = mInputParameterChanges.addParameterData(id, index))
        {
            int32 pointIndex = 0;
            queue->addPoint(std::clamp(offset, 0, maxOffset), value, pointIndex);
        }
    }
}

void CVST3Loader::Process(int32 numSamples)
{
    if (mProcessor == nullptr || numSamples <= 0)
        return;
    if (!mProcessing)
    {
        mProcessing = true;
        mProcessor->setProcessing(true);
    }
    const int32 firstSlice = std::min(numSamples, kMaxBlockSamples);
    DrainInto(mInputTransfer, firstSlice - 1);
    DrainInto(mEditTransfer, firstSlice - 1);
    DrainInto(mProgramChangeTransfer, firstSlice - 1);
    // Changes queued before a state was loaded would overwrite its values. They are drained first,
    // so that they are gone from the transfers too, and then thrown away.
    if (mStateJustSet.exchange(false))
        mInputParameterChanges.clearQueue();
    // Blocks above the declared maximum go in slices of 256: the parameter
    // changes with the first slice (later points at its last sample), each
    // event with the slice that holds it.
    mInputParameterChanges.ClampOffsets(firstSlice - 1);
    const Vst::ProcessContext blockContext = mProcessContext;
    for (int32 offset = 0; offset < numSamples; offset += kMaxBlockSamples)
    {
        const int32 slice = std::min(kMaxBlockSamples, numSamples - offset);
        if (offset > 0)
        {
            mProcessContext.projectTimeSamples = blockContext.projectTimeSamples + offset;
            // The musical position moves by seconds times beats per second: at 48000 Hz and tempo
            // 120, offset 256 adds 256 / 48000 * 120 / 60, about 0.0107 quarter notes. Without a
            // sample rate it stays at the block's value.
            if (blockContext.sampleRate > 0.0)
                mProcessContext.projectTimeMusic =
                    blockContext.projectTimeMusic + offset / blockContext.sampleRate * blockContext.tempo / 60.0;
        }
        ProcessSlice(offset, slice, numSamples);
    }
    mProcessContext = blockContext;
    OffsetChannels(0);
    mInputParameterChanges.clearQueue();
    if (mInputEvents)
        mInputEvents->clear();
}

// A try-lock: false means that a rebuild or another block holds mBusy, and the caller must then
// leave the process data alone and not call EndBlock. The thread id lets restartComponent notice a
// call from inside this block.
bool CVST3Loader::BeginBlock()
{
    if (mBusy.exchange(true, std::memory_order_acquire))
        return false;
    mBlockThread.store(std::this_thread::get_id());
    return true;
}

void CVST3Loader::EndBlock()
{
    // Cleared while mBusy is still held; afterwards it could wipe the id that the next block has
    // stored.
    mBlockThread.store(std::thread::id());
    mBusy.store(false, std::memory_order_release);
}

void CVST3Loader::ProcessSlice(int32 offset, int32 numSamples, int32 blockSamples)
{
    mProcessData.numSamples = numSamples;
    mProcessData.processMode = mProcessMode;
    mProcessData.symbolicSampleSize = Vst::kSample32;
    OffsetChannels(offset);
    Vst::IEventList* events = mInputEvents.get();
    // In a longer block the events are sorted into slices and made relative to them. With 600
    // samples in slices of 256, an event at 300 goes to the second slice as 300 - 256 = 44. A
    // block that fits one slice passes its list untouched.
    if (mInputEvents && blockSamples > kMaxBlockSamples)
    {
        mSliceEvents.clear();
        for (int32 i = 0; i < mInputEvents->getEventCount(); ++i)
        {
            Vst::Event e{};
            mInputEvents->getEvent(i, e);
            // The last slice also takes events beyond the block's end, which the clamp puts on its
            // last sample: in 600 samples, one at 700 becomes 188 in the 88-sample slice from 512,
            // then 87.
            const bool last = offset + numSamples >= blockSamples;
            if (e.sampleOffset >= offset && (e.sampleOffset < offset + numSamples || last))
            {
                e.sampleOffset = std::min(e.sampleOffset - offset, numSamples - 1);
                mSliceEvents.addEvent(e);
            }
        }
        events = &mSliceEvents;
    }
    mProcessData.inputEvents = events;
    mProcessData.outputEvents = mOutputEvents.get();
    if (mOutputEvents)
        mOutputEvents->clear();
    mProcessData.inputParameterChanges = &mInputParameterChanges;
    mOutputParameterChanges.clearQueue();
    mProcessData.outputParameterChanges = &mOutputParameterChanges;
    mProcessor->process(mProcessData);
    for (int32 q = 0; q < mOutputParameterChanges.getParameterCount(); ++q)
    {
        Vst::IParamValueQueue* queue = mOutputParameterChanges.getParameterData(q);
        if (queue == nullptr)
            continue;
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 pointOffset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint(p, pointOffset, value) == kResultOk)
                mOutputTransfer.addChange(queue->getParameterId(), value, pointOffset);
        }
    }
    // The input changes went with the first slice; if kept, the later slices would apply them
    // again.
    if (offset == 0)
        mInputParameterChanges.clearQueue();
}

// ---- host context ----

tresult PLUGIN_API CVST3Loader::queryInterface(const TUID iid, void** obj)
{
    // No addRef on the pointers given out: the fake host creates and deletes the loader, so
    // references held by the plug-in do not decide its life.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Vst::IHostApplication::iid))
    {
        *obj = static_cast<Vst::IHostApplication*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid))
    {
        *obj = static_cast<Vst::IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Vst::IUnitHandler::iid))
    {
        *obj = static_cast<Vst::IUnitHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API CVST3Loader::getName(Vst::String128 name)
{
    const std::string text = kAAXShellHostName;
    size_t i = 0;
    for (; i < text.size() && i < 127; ++i)
        name[i] = static_cast<Vst::TChar>(text[i]);
    name[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::createInstance(TUID cid, TUID iid, void** obj)
{
    // One reference for the caller.
    if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid) && FUnknownPrivate::iidEqual(iid, Vst::IMessage::iid))
    {
        *obj = static_cast<Vst::IMessage*>(new AAXShell::HostMessage());
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid)
        && FUnknownPrivate::iidEqual(iid, Vst::IAttributeList::iid))
    {
        *obj = static_cast<Vst::IAttributeList*>(new AAXShell::HostAttributeList());
        return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::beginEdit(Vst::ParamID id)
{
    if (mParameters != nullptr)
    {
        mParameters->TouchParameter(DecimalId(id).c_str());
        mParameters->mForwardHostChanges.store(false);
    }
    return kResultOk;
}

// Sends one edit two ways: to the AAX parameter, and to the processor through mEditTransfer, which
// Process drains with the next block; offset 0 puts it at the block's start.
tresult PLUGIN_API CVST3Loader::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    if (mParameters != nullptr)
        mParameters->SetParameterNormalizedValue(DecimalId(id).c_str(), value);
    mEditTransfer.addChange(id, value, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(Vst::ParamID id)
{
    if (mParameters != nullptr)
    {
        mParameters->ReleaseParameter(DecimalId(id).c_str());
        mParameters->mForwardHostChanges.store(true);
    }
    return kResultOk;
}

// Each flag is handled by itself, so one call can carry several; kResultFalse answers a call with
// none of the five.
tresult PLUGIN_API CVST3Loader::restartComponent(int32 flags)
{
    bool handled = false;
    const auto betweenBlocks = [this](auto&& rebuild) {
        // From inside a block (the plug-in's process) the rebuild would wait
        // for itself: it is left out.
        if (mBlockThread.load() == std::this_thread::get_id())
        {
            CLog::Log("fakehost", 3, "restartComponent inside a block: buses and MIDI tables kept");
            return;
        }
        // A failed exchange writes the value it saw into expected, so it has to be false again
        // before the next try, or the exchange would succeed on a busy flag.
        bool expected = false;
        while (!mBusy.compare_exchange_weak(expected, true, std::memory_order_acquire))
        {
            expected = false;
            std::this_thread::yield();
        }
        // BeginBlock returns false while this runs, so the audio thread does not wait for the
        // rebuild.
        rebuild();
        mBusy.store(false, std::memory_order_release);
    };
    if ((flags & Vst::kIoChanged) != 0)
    {
        betweenBlocks([this] { SetupBuses(); });
        handled = true;
    }
    if ((flags & Vst::kParamValuesChanged) != 0)
    {
        IFakeHost* fakeHost = mParameters != nullptr ? mParameters->mFakeHost.load() : nullptr;
        const int32 count = fakeHost != nullptr ? fakeHost->GetParameterCount() : 0;
        for (int32 index = 0; index < count; ++index)
        {
            std::string name;
            float value = 0.0f;
            bool automatable = false;
            fakeHost->GetParameterInfo(index, name, value, automatable);
            mParameters->SetParameterNormalizedValue(std::to_string(index).c_str(), value);
        }
        handled = true;
    }
    if ((flags & Vst::kParamTitlesChanged) != 0)
    {
        if (mParameters != nullptr)
            mParameters->RefreshParameterInfo();
        handled = true;
    }
    if ((flags & Vst::kLatencyChanged) != 0)
    {
        ReportLatency();
        handled = true;
    }
    if ((flags & Vst::kMidiCCAssignmentChanged) != 0)
    {
        betweenBlocks([this] { LoadMidiMapping(); });
        handled = true;
    }
    return handled ? kResultOk : kResultFalse;
}
