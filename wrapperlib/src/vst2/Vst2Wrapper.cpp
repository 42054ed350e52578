// The VST2 entry: a VST2 host's calls on the VST3 component and controller.
// Controller events take the controller's MIDI mapping
// (VST3/BaseControllerMidi.cpp) and reach the audio path as MIDI CC helper
// parameter changes, as a VST3 host sends them.
#include "wrapperlib/src/vst2/Vst2Wrapper.h"

#include "wrapperlib/src/nks/NKSInterfaces.h"


#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <pthread.h>

#include <algorithm>
#include <thread>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Events kept for one block; EventList allocates them once and refuses more.
constexpr int32_t kMaxEvents = 2048;
// Upper limit for the block size a host may set, in frames.
constexpr int32_t kMaxBlock = 8192;
// The bank chunk's program count: the state is one opaque program.
constexpr int32_t kProgramCount = 1;
// The changes MIDI messages make in one block.
constexpr size_t kMaxMidiChanges = 2048;
// MIDI values on their way to the controller thread.
constexpr size_t kMaxControllerValues = 4096;
// A program change addresses 128 programs.
constexpr int32_t kMaxPrograms = 128;
// Channel pressure and pitch bend take the numbers after the 128 MIDI controllers, as VST3's
// controller numbers do, so one table serves all three kinds of message.
constexpr int kChannelPressure = 128;
constexpr int kPitchBend = 129;
// How often the controller thread looks for MIDI values.
constexpr std::chrono::milliseconds kControllerPeriod{5};
// The transport the wrapper asks the host for.
constexpr intptr_t kTimeRequest = Vst2::kVstPpqPosValid | Vst2::kVstTempoValid | Vst2::kVstBarsValid |
                                  Vst2::kVstCyclePosValid | Vst2::kVstTimeSigValid | Vst2::kVstNanosValid;

// The constructor stores the wrapper in the record's object field; the static entry points get
// back to it here.
Vst2Wrapper* WrapperOf(Vst2::AEffect* effect)
{
    return effect != nullptr ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
}

std::string ToUtf8(const TChar* text)
{
    char buffer[256];
    // 128 is the length of a String128, the type of the titles, units and display texts passed in.
    UString(const_cast<TChar*>(text), 128).toAscii(buffer, sizeof(buffer));
    return buffer;
}

// Cuts the text so that it and its terminator fit in capacity. With a capacity of 8, "Resonance"
// arrives as "Resonan".
void CopyText(void* destination, const std::string& text, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;
    auto* out = static_cast<char*>(destination);
    size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

void PutBigEndian(std::string& out, int32_t value)
{
    // Shifted as unsigned, so the sign bit is not smeared into the upper bytes. The value 8
    // becomes 00 00 00 08, whatever the machine's byte order.
    auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

} // namespace

// ---- Creation ----

Vst2Wrapper::Vst2Wrapper(Vst2::HostCallback host, int32_t vst2UniqueId)
    : host(host), controllerValues(kMaxControllerValues)
{
    // Fills in what is known without the plug-in. The counts of parameters, inputs and outputs,
    // the version and the latency follow in Init.
    effect.magic = Vst2::kEffectMagic;
    effect.dispatcher = &DispatcherEntry;
    effect.process = &ProcessEntry;
    effect.setParameter = &SetParameterEntry;
    effect.getParameter = &GetParameterEntry;
    effect.processReplacing = &ProcessReplacingEntry;
    // Processing is set up for 32-bit samples, so no double entry is offered.
    effect.processDoubleReplacing = nullptr;
    effect.numPrograms = kProgramCount;
    effect.flags = Vst2::effFlagsHasEditor | Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks |
                   Vst2::effFlagsIsSynth;
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = vst2UniqueId;
    silentInput.assign(kMaxBlock, 0.0f);
    midiChanges.resize(kMaxMidiChanges);
    // Until the mapping is read, each slot says "no parameter", which AddMidiChange ignores.
    // Atomics cannot be copied, hence the loop instead of fill.
    for (auto& id : midiMapping)
        id.store(kNoParamId);
    programChangeIds.fill(kNoParamId);
}

// Builds a wrapper or returns null, without letting an exception out. On success the wrapper lives
// until the host sends effClose, which deletes it.
Vst2Wrapper* Vst2Wrapper::Create(IPluginFactory* factory, const TUID classId, int32_t vst2UniqueId,
                                 Vst2::HostCallback host, const ProgramNames& programNames)
{
    if (factory == nullptr || host == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) Vst2Wrapper(host, vst2UniqueId);
    if (wrapper == nullptr)
        return nullptr;
    try
    {
        if (!wrapper->Init(factory, classId, programNames))
        {
            // The destructor copes with a half-built wrapper: it tests the thread, component,
            // controller and processor before using them.
            delete wrapper;
            return nullptr;
        }
    }
    catch (...)
    {
        delete wrapper;
        return nullptr;
    }
    return wrapper;
}

bool Vst2Wrapper::Init(IPluginFactory* factory, const TUID classId, const ProgramNames& names)
{
    // Version from the class record: major << 16 | minor << 8 | sub.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    if (factory2)
    {
        for (int32 index = 0; index < factory->countClasses(); ++index)
        {
            PClassInfo2 info;
            if (factory2->getClassInfo2(index, &info) == kResultOk && std::memcmp(info.cid, classId, sizeof(TUID)) == 0)
            {
                int major = 0, minor = 0, sub = 0;
                // Numbers that the text lacks stay 0. "1.2.3" gives 65536 + 512 + 3 = 66051, and
                // "2.5" gives 132352.
                std::sscanf(info.version, "%d.%d.%d", &major, &minor, &sub);
                effect.version = (major << 16) + (minor << 8) + sub;
            }
        }
    }

    void* object = nullptr;
    if (factory->createInstance(classId, IComponent::iid.toTUID(), &object) != kResultOk || object == nullptr)
        return false;
    component = static_cast<IComponent*>(object);
    // The wrapper itself is the host context here. On failure the component is released and set to
    // null, so the destructor does not terminate it a second time.
    if (component->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
    {
        component->terminate();
        component->release();
        component = nullptr;
        return false;
    }
    void* controllerObject = nullptr;
    // Controller and processor are asked from the component object itself, so this wrapper needs a
    // plug-in that implements the three interfaces in one object. A missing one ends Init, and the
    // destructor lets go of the others.
    if (component->queryInterface(IEditController::iid, &controllerObject) == kResultOk)
        controller = static_cast<IEditController*>(controllerObject);
    void* processorObject = nullptr;
    if (component->queryInterface(IAudioProcessor::iid, &processorObject) == kResultOk)
        processor = static_cast<IAudioProcessor*>(processorObject);
    if (controller == nullptr || processor == nullptr)
        return false;
    controller->setComponentHandler(this);

    const int32 count = controller->getParameterCount();
    // Position in this list is the VST2 parameter index; ParamIdOf and the edit callbacks
    // translate by it in both directions.
    parameterIds.reserve(static_cast<size_t>(std::max<int32>(count, 0)));
    for (int32 index = 0; index < count; ++index)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) == kResultOk)
            parameterIds.push_back(info.id);
    }
    // The count has to be in the record before the host gets it from Create.
    effect.numParams = static_cast<int32_t>(parameterIds.size());
    // A host may set every parameter between two blocks.
    pending.reserve(parameterIds.size());
    // Room for one change per parameter plus a full block of MIDI changes, allocated now so that
    // the audio thread does not allocate.
    changes.Prepare(parameterIds.size() + kMaxMidiChanges);

    int32_t outputs = 0;
    for (int32 bus = 0; bus < component->getBusCount(kAudio, kOutput); ++bus)
    {
        BusInfo info{};
        // Output channels are added up over the buses, because VST2 knows one flat list of
        // channels. Inputs below count on main buses only, so a side-chain is not shown to the
        // host.
        if (component->getBusInfo(kAudio, kOutput, bus, info) == kResultTrue)
            outputs += info.channelCount;
    }
    int32_t inputs = 0;
    for (int32 bus = 0; bus < component->getBusCount(kAudio, kInput); ++bus)
    {
        BusInfo info{};
        if (component->getBusInfo(kAudio, kInput, bus, info) == kResultTrue && info.busType == kMain)
            inputs += info.channelCount;
    }
    effect.numInputs = inputs;
    effect.numOutputs = outputs;
    for (int32 bus = 0; bus < component->getBusCount(kEvent, kInput); ++bus)
        component->activateBus(kEvent, kInput, bus, true);

    ReadMidiMapping();
    FindProgramChangeParameters();
    // The name source is optional. Whatever it gives, the list ends up with 1 to 128 names, so
    // program 0 exists and each number fits a MIDI program change.
    if (names)
        programNames = names(*component);
    if (programNames.size() > static_cast<size_t>(kMaxPrograms))
        programNames.resize(kMaxPrograms);
    if (programNames.empty())
        programNames.emplace_back("Default");
    effect.numPrograms = static_cast<int32_t>(programNames.size());
    UpdateLatency();
    // Started last: the failing returns above leave no thread behind, and the thread finds the
    // controller ready.
    controllerThread = std::thread([this] { RunControllerThread(); });
    return true;
}

// Fills the table that ProcessEvents reads on the audio thread. It runs again when the plug-in
// reports a changed assignment, possibly during a block, so each slot is atomic and a block may
// see old and new entries side by side.
void Vst2Wrapper::ReadMidiMapping()
{
    FUnknownPtr<IMidiMapping> mapping(controller);
    for (int channel = 0; channel < kMidiChannels; ++channel)
        for (int number = 0; number < kControllersPerChannel; ++number)
        {
            ParamID id = kNoParamId;
            // A refused assignment may have left something in id, so it is reset.
            if (!mapping || mapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                                  static_cast<CtrlNumber>(number), id) != kResultTrue)
                id = kNoParamId;
            // One row of controllers per channel. Numbers go up to 129 for pitch bend, so
            // kControllersPerChannel has to be at least 130.
            midiMapping[static_cast<size_t>(channel * kControllersPerChannel + number)].store(id);
        }
}

void Vst2Wrapper::FindProgramChangeParameters()
{
    // Each channel's unit carries its program-change parameter; without
    // units, the first such parameter serves channel 1.
    std::array<UnitID, kMidiChannels> channelUnits{};
    // This constant serves as the mark for "no unit known" in the loop below.
    channelUnits.fill(kNoProgramListId);
    if (FUnknownPtr<IUnitInfo> units(controller); units)
        for (int16 channel = 0; channel < kMidiChannels; ++channel)
            units->getUnitByBus(kEvent, kInput, 0, channel, channelUnits[static_cast<size_t>(channel)]);
    const int32 count = controller->getParameterCount();
    for (int32 index = 0; index < count; ++index)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk ||
            (info.flags & ParameterInfo::kIsProgramChange) == 0)
            continue;
        for (size_t channel = 0; channel < channelUnits.size(); ++channel)
        {
            // A channel with a unit takes a parameter of that unit; without one, only channel 0 is
            // served, which is MIDI channel 1.
            const bool served = channelUnits[channel] != kNoProgramListId ? channelUnits[channel] == info.unitId
                                                                          : channel == 0;
            // The first match stays, so later program-change parameters of the same unit do not
            // replace it.
            if (served && programChangeIds[channel] == kNoParamId)
                programChangeIds[channel] = info.id;
        }
    }
}

Vst2Wrapper::~Vst2Wrapper()
{
    // A host may close the effect with its editor open.
    CloseEditor();
    if (controllerThread.joinable())
    {
        {
            // The flag is set under the mutex that the wait uses, so the thread cannot test it,
            // miss the notification and sleep on. Joining comes before the releases below, because
            // the thread calls the controller.
            std::lock_guard<std::mutex> lock(controllerMutex);
            controllerStop = true;
        }
        controllerWake.notify_one();
        controllerThread.join();
    }
    if (component != nullptr)
    {
        // Stops processing before the interfaces go. The calls that cut the links back to the
        // wrapper and its host come before the controller is released, so the plug-in is not left
        // with pointers to a deleted object.
        SetActive(false);
        if (controller != nullptr)
        {
            SetNksHost(nullptr, nullptr);
            controller->setComponentHandler(nullptr);
        }
        if (processor != nullptr)
            processor->release();
        if (controller != nullptr)
            controller->release();
        // terminate needs a living object, so the last reference is given up after it.
        component->terminate();
        component->release();
    }
}

// ---- Host context ----

tresult PLUGIN_API Vst2Wrapper::getName(String128 name)
{
    UString(name, 128).fromAscii("VST2 Wrapper");
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::createInstance(TUID /*cid*/, TUID /*iid*/, void** obj)
{
    *obj = nullptr;
    // The wrapper creates no host objects, such as messages, for the plug-in.
    return kResultFalse;
}

tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    // The host knows indices, the plug-in ids. An id outside the exported list is not passed on,
    // yet the call still answers kResultOk.
    auto found = std::find(parameterIds.begin(), parameterIds.end(), id);
    if (found != parameterIds.end())
        host(&effect, Vst2::audioMasterBeginEdit, static_cast<int32_t>(found - parameterIds.begin()), 0, nullptr, 0);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, ParamValue valueNormalized)
{
    auto found = std::find(parameterIds.begin(), parameterIds.end(), id);
    // The found position is the index and the value travels in opt, already normalized to the 0 to
    // 1 range that VST2 uses as well.
    if (found != parameterIds.end())
        host(&effect, Vst2::audioMasterAutomate, static_cast<int32_t>(found - parameterIds.begin()), 0, nullptr,
             static_cast<float>(valueNormalized));
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    auto found = std::find(parameterIds.begin(), parameterIds.end(), id);
    if (found != parameterIds.end())
        host(&effect, Vst2::audioMasterEndEdit, static_cast<int32_t>(found - parameterIds.begin()), 0, nullptr, 0);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 flags)
{
    // The flags are bits and may come together, so each is tested by itself: 0 to 4 of these steps
    // can run in one call.
    if ((flags & kMidiCCAssignmentChanged) != 0)
        ReadMidiMapping();
    if ((flags & kLatencyChanged) != 0)
        UpdateLatency();
    if ((flags & kIoChanged) != 0)
        host(&effect, Vst2::audioMasterIOChanged, 0, 0, nullptr, 0);
    if ((flags & (kParamValuesChanged | kParamTitlesChanged)) != 0)
        host(&effect, Vst2::audioMasterUpdateDisplay, 0, 0, nullptr, 0);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // The thread that last sent an editor opcode counts as the editor thread; there the size is
    // applied at once and the answer is the real outcome.
    if (std::this_thread::get_id() == editorThread.load())
        return ApplyEditorSize(view, *newSize) ? kResultTrue : kResultFalse;
    // VST2 hosts take window calls on their editor thread only.
    std::lock_guard<std::mutex> lock(editorSizeMutex);
    // One slot: a newer size replaces an older one that still waits. kResultTrue means noted here,
    // since the host is asked at the next effEditIdle and may refuse then.
    pendingEditorSize = *newSize;
    editorSizePending = true;
    return kResultTrue;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    // The wrapper inherits several interfaces, so the cast picks the right base, and a plain
    // FUnknown resolves to the IHostApplication one. No reference is added: the wrapper's life
    // ends with effClose, whoever still holds a pointer.
    if (FUnknownPrivate::iidEqual(iid, IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IHostApplication*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// ---- Entry points of the effect record ----

intptr_t Vst2Wrapper::DispatcherEntry(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt)
{
    Vst2Wrapper* wrapper = WrapperOf(effect);
    if (wrapper == nullptr)
        return 0;
    // The caller is a host behind a C function pointer, so exceptions stop here and turn into the
    // answer 0.
    try
    {
        if (opcode == Vst2::effClose)
        {
            // The effect record is a member of the wrapper and goes with it, so neither may be
            // touched after this line.
            delete wrapper;
            return 1;
        }
        return wrapper->Dispatch(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        return 0;
    }
}

void Vst2Wrapper::SetParameterEntry(Vst2::AEffect* effect, int32_t index, float value)
{
    if (Vst2Wrapper* wrapper = WrapperOf(effect))
    {
        try
        {
            wrapper->SetParameter(index, value);
        }
        catch (...)
        {
        }
    }
}

float Vst2Wrapper::GetParameterEntry(Vst2::AEffect* effect, int32_t index)
{
    Vst2Wrapper* wrapper = WrapperOf(effect);
    if (wrapper == nullptr)
        return 0.0f;
    try
    {
        return wrapper->GetParameter(index);
    }
    catch (...)
    {
        return 0.0f;
    }
}

void Vst2Wrapper::ProcessReplacingEntry(Vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    if (Vst2Wrapper* wrapper = WrapperOf(effect))
    {
        try
        {
            wrapper->ProcessReplacing(inputs, outputs, frames);
        }
        catch (...)
        {
        }
    }
}

void Vst2Wrapper::ProcessEntry(Vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    // The old accumulating call is served by the replacing one: it overwrites the outputs instead
    // of adding to them.
    ProcessReplacingEntry(effect, inputs, outputs, frames);
}

// ---- Dispatcher ----

ParamID Vst2Wrapper::ParamIdOf(int32_t index) const
{
    // An index out of range, negative ones included, gives kNoParamId, which the callers treat as
    // "do nothing".
    return index >= 0 && index < static_cast<int32_t>(parameterIds.size()) ? parameterIds[static_cast<size_t>(index)]
                                                                          : kNoParamId;
}

intptr_t Vst2Wrapper::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case Vst2::effOpen:
        // From here on UpdateLatency may report changes to the host; before effOpen it only stores
        // them.
        opened = true;
        // The host knows the effect now: vendor calls may go to it.
        SetNksHost(&effect, host);
        return 0;
    case Vst2::effSetProgram:
        return SetProgram(static_cast<int32_t>(value));
    case Vst2::effGetProgram:
        return currentProgram;
    case Vst2::effSetProgramName:
        return 0; // the bank's names stay
    case Vst2::effGetProgramName:
        CopyText(ptr, ProgramName(currentProgram), Vst2::kVstMaxProgNameLen);
        return 0;
    case Vst2::effGetProgramNameIndexed:
        // The answer tells the host whether the index exists, unlike effGetProgramName, which
        // answers 0 in both cases.
        if (index < 0 || index >= effect.numPrograms)
            return 0;
        CopyText(ptr, ProgramName(index), Vst2::kVstMaxProgNameLen);
        return 1;
    case Vst2::effGetParamLabel:
    case Vst2::effGetParamName:
    case Vst2::effGetParamDisplay: {
        const ParamID id = ParamIdOf(index);
        if (id == kNoParamId || ptr == nullptr)
            return 0;
        if (opcode == Vst2::effGetParamDisplay)
        {
            String128 text{};
            controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
            CopyText(ptr, ToUtf8(text), Vst2::kVstMaxParamStrLen);
            return 0;
        }
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk)
            return 0;
        // Hosts give at least 8 bytes; names are cut to the interface's size.
        CopyText(ptr, ToUtf8(opcode == Vst2::effGetParamName ? info.title : info.units), Vst2::kVstMaxParamStrLen);
        return 0;
    }
    case Vst2::effCanBeAutomated: {
        ParameterInfo info{};
        return controller->getParameterInfo(index, info) == kResultOk
                       && (info.flags & ParameterInfo::kCanAutomate) != 0
                   ? 1
                   : 0;
    }
    case Vst2::effSetSampleRate:
    case Vst2::effSetBlockSize:
        // The rate comes in opt, the size in value. A rate that is zero, negative or NaN keeps the
        // old one. A size of 0 becomes 1 and 16384 becomes 8192.
        if (opcode == Vst2::effSetSampleRate)
            sampleRate = opt > 0.0f ? opt : sampleRate;
        else
            blockSize = static_cast<int32_t>(std::clamp<intptr_t>(value, 1, kMaxBlock));
        if (active)
        {
            // VST3 accepts a new set-up only while the component is inactive, hence off and on;
            // SetActive(true) runs SetupProcessing itself.
            SetActive(false);
            SetActive(true);
        }
        else
        {
            // The latency follows the set-up: hosts read it before resuming.
            SetupProcessing();
            UpdateLatency();
        }
        return 0;
    case Vst2::effMainsChanged:
        SetActive(value != 0);
        return 0;
    case Vst2::effGetChunk:
        return GetChunk(static_cast<void**>(ptr));
    case Vst2::effSetChunk:
        return SetChunk(ptr, value);
    case Vst2::effProcessEvents:
        ProcessEvents(static_cast<const Vst2::VstEvents*>(ptr));
        return 1;
    case Vst2::effGetPlugCategory:
        return Vst2::kPlugCategSynth;
    case Vst2::effGetEffectName:
        CopyText(ptr, "Kestrolyn One", Vst2::kVstMaxEffectNameLen);
        return 1;
    case Vst2::effGetProductString:
        CopyText(ptr, "Kestrolyn One", Vst2::kVstMaxProductStrLen);
        return 1;
    case Vst2::effGetVendorString:
        CopyText(ptr, "Vellmar", Vst2::kVstMaxVendorStrLen);
        return 1;
    case Vst2::effGetVendorVersion:
        return effect.version;
    case Vst2::effCanDo: {
        const std::string what = ptr != nullptr ? static_cast<const char*>(ptr) : "";
        // Compared as exact text; other abilities are answered with 0, which stands for "don't
        // know".
        if (what == "receiveVstEvents" || what == "receiveVstMidiEvent" || what == "receiveVstTimeInfo")
            return 1;
        return 0;
    }
    case Vst2::effGetTailSize:
        return 0;
    case Vst2::effGetVstVersion:
        return Vst2::kVstVersion;
    case Vst2::effEditGetRect:
        // The editor opcodes record their thread, because resizeView decides by it whether it may
        // call the host at once. A host that moves its editor to another thread is followed with
        // the next call.
        editorThread.store(std::this_thread::get_id());
        return GetEditorRect(static_cast<Vst2::ERect**>(ptr));
    case Vst2::effEditOpen:
        editorThread.store(std::this_thread::get_id());
        return OpenEditor(ptr);
    case Vst2::effEditIdle:
        editorThread.store(std::this_thread::get_id());
        // The host's regular idle call is where sizes requested on other threads are carried out.
        ApplyPendingEditorSize();
        return editorAttached ? 1 : 0;
    case Vst2::effEditClose:
        editorThread.store(std::this_thread::get_id());
        CloseEditor();
        return 1;
    case Vst2::effStartProcess:
        // setProcessing counts as accepted unless it returns kResultFalse, so a plug-in that
        // answers kNotImplemented is still taken as running. Without a prior resume nothing
        // happens.
        if (processor != nullptr && active && !processing)
            processing = processor->setProcessing(true) != kResultFalse;
        return 0;
    case Vst2::effStopProcess:
        if (processor != nullptr && processing)
            processor->setProcessing(false);
        processing = false;
        return 0;
    case Vst2::effVendorSpecific:
        return VendorSpecific(index, value, ptr);
    default:
        return 0;
    }
}

// ---- Editor ----

bool Vst2Wrapper::MakeEditorView()
{
    // Creates the view once and keeps it, since a host may ask for the rectangle before it opens
    // the editor; both calls then work on the same view.
    if (editorView != nullptr)
        return true;
    editorView = controller->createView(ViewType::kEditor);
    if (editorView == nullptr)
        return false;
    // A view that cannot be embedded in an X11 window is released again, so editorView is either
    // null or usable.
    if (editorView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        editorView->release();
        editorView = nullptr;
        return false;
    }
    // Makes the wrapper the frame, which is how the view's resize requests reach resizeView.
    editorView->setFrame(this);
    return true;
}

intptr_t Vst2Wrapper::GetEditorRect(Vst2::ERect** rect)
{
    if (rect == nullptr)
        return 0;
    *rect = nullptr;
    ViewRect size;
    if (!MakeEditorView() || editorView->getSize(&size) != kResultOk)
        return 0;
    // The VST2 rectangle has 16-bit fields: a height of 40000 becomes 32767 and a negative one 0,
    // where a plain cast would wrap.
    const auto clip = [](int32 value) {
        return static_cast<int16_t>(std::clamp<int32>(value, 0, std::numeric_limits<int16_t>::max()));
    };
    // Stored in a member because the host gets a pointer and reads it after the call returns.
    editorRect = {0, 0, clip(size.getHeight()), clip(size.getWidth())};
    *rect = &editorRect;
    return 1;
}

intptr_t Vst2Wrapper::OpenEditor(void* parentWindow)
{
    if (parentWindow == nullptr)
        return 0;
    // A second open without close moves the editor to the new window.
    if (editorAttached)
    {
        // The view object is kept and only taken from its old window; MakeEditorView then finds it
        // and attached gets the new parent.
        editorView->removed();
        editorAttached = false;
    }
    if (!MakeEditorView())
        return 0;
    editorAttached = editorView->attached(parentWindow, kPlatformTypeX11EmbedWindowID) == kResultOk;
    return editorAttached ? 1 : 0;
}

bool Vst2Wrapper::ApplyEditorSize(IPlugView* view, ViewRect size)
{
    // The host's window changes first. If the host refuses, onSize is not called, so the view
    // keeps the size that its window still has.
    if (host(&effect, Vst2::audioMasterSizeWindow, size.getWidth(), size.getHeight(), nullptr, 0) == 0)
        return false;
    return view->onSize(&size) == kResultOk;
}

void Vst2Wrapper::ApplyPendingEditorSize()
{
    ViewRect size;
    {
        // The size is copied and the lock released before host and view are called, so a
        // resizeView on another thread does not wait for a window operation.
        std::lock_guard<std::mutex> lock(editorSizeMutex);
        if (!editorSizePending)
            return;
        editorSizePending = false;
        size = pendingEditorSize;
    }
    // With the editor closed meanwhile, the request is dropped; its flag is already cleared.
    if (editorView != nullptr && editorAttached)
        ApplyEditorSize(editorView, size);
}

void Vst2Wrapper::CloseEditor()
{
    if (editorView == nullptr)
        return;
    // removed is called only on an attached view, and before the frame is taken away and the
    // reference given up.
    if (editorAttached)
        editorView->removed();
    editorAttached = false;
    editorView->setFrame(nullptr);
    editorView->release();
    editorView = nullptr;
    // A size asked while the view went is not the next view's.
    std::lock_guard<std::mutex> lock(editorSizeMutex);
    editorSizePending = false;
}

// Tells the controller whom to send vendor calls to: the host at effOpen, nulls in the destructor.
// A controller without this interface is left alone.
void Vst2Wrapper::SetNksHost(Vst2::AEffect* record, Vst2::HostCallback callback)
{
    void* object = nullptr;
    if (controller == nullptr ||
        controller->queryInterface(WrapperLib::nks::INKSVst2HostLink::iid, &object) != kResultOk || object == nullptr)
        return;
    auto* link = static_cast<WrapperLib::nks::INKSVst2HostLink*>(object);
    link->SetVst2Host(record, callback);
    // queryInterface handed over a reference, which is returned here.
    link->release();
}

intptr_t Vst2Wrapper::VendorSpecific(int32_t index, intptr_t value, void* ptr)
{
    // The hardware-integration standard's host calls go to the object that takes them.
    void* object = nullptr;
    if (controller == nullptr || controller->queryInterface(WrapperLib::nks::INKS1Plugin::iid, &object) != kResultOk ||
        object == nullptr)
        return 0;
    auto* plugin = static_cast<WrapperLib::nks::INKS1Plugin*>(object);
    const Steinberg::int64 answer = plugin->OnHostVendorCall(static_cast<Steinberg::uint32>(index), value, ptr);
    plugin->release();
    return static_cast<intptr_t>(answer);
}

// Passes on the current rate and block size. It has to run while the component is inactive, as
// both callers see to.
void Vst2Wrapper::SetupProcessing()
{
    ProcessSetup setup{};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = blockSize;
    setup.sampleRate = sampleRate;
    processor->setupProcessing(setup);
}

void Vst2Wrapper::SetActive(bool state)
{
    // A repeated resume or suspend changes nothing, and the destructor may call this on a wrapper
    // whose Init failed, where active is still false.
    if (state == active || component == nullptr)
        return;
    if (state)
    {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        processor->setBusArrangements(nullptr, 0, &stereo, effect.numOutputs > 0 ? 1 : 0);
        // Arrangement and set-up come before setActive(true), the order VST3 asks for. The latency
        // is read afterwards, since it may depend on them.
        SetupProcessing();
        component->setActive(true);
        active = true;
        UpdateLatency();
    }
    else
    {
        // Processing ends before the component is switched off, even when the host suspends
        // without effStopProcess.
        if (processing)
            processor->setProcessing(false);
        processing = false;
        component->setActive(false);
        active = false;
    }
}

void Vst2Wrapper::SetParameter(int32_t index, float value)
{
    const ParamID id = ParamIdOf(index);
    // A NaN is refused: clamping cannot make it a value.
    if (id == kNoParamId || std::isnan(value))
        return;
    // Values outside the range are pulled in: 1.2 is taken as 1.0 and -0.1 as 0.0.
    SetHostValue(id, std::clamp(static_cast<double>(value), 0.0, 1.0));
}

// Sends a value both ways: to the controller, at once or through the ring, and to the processor by
// way of pending, which ProcessReplacing empties at the start of a block.
void Vst2Wrapper::SetHostValue(ParamID id, double normalized)
{
    // A host that automates from its audio thread never waits here for the
    // message thread: the controller hears the value on the controller thread,
    // the audio thread being the controller ring's one producer.
    if (std::this_thread::get_id() == audioThread.load(std::memory_order_relaxed))
        controllerValues.Push({id, normalized});
    else
        controller->setParamNormalized(id, normalized);
    std::lock_guard<std::mutex> lock(pendingMutex);
    // One entry per parameter, the last value winning. Setting id 7 to 0.2 and then to 0.5 before
    // a block leaves one entry with 0.5. ProcessReplacing relies on this when it adds the entries
    // without looking for duplicates.
    for (auto& entry : pending)
        if (entry.first == id)
        {
            entry.second = normalized;
            return;
        }
    // Stays within the reserved capacity, so no allocation happens under a lock that the audio
    // thread tries for. The reserve covers one entry per exported parameter.
    if (pending.size() < pending.capacity())
        pending.emplace_back(id, normalized);
}

float Vst2Wrapper::GetParameter(int32_t index)
{
    const ParamID id = ParamIdOf(index);
    return id == kNoParamId ? 0.0f : static_cast<float>(controller->getParamNormalized(id));
}

// ---- Programs and latency (main thread) ----

intptr_t Vst2Wrapper::SetProgram(int32_t program)
{
    if (program < 0 || program >= effect.numPrograms)
        return 0;
    currentProgram = program;
    // As a VST3 host selects a program: the program-change parameter of channel 1.
    const ParamID id = programChangeIds[0];
    // Divided by 127, the steps of a full MIDI program range, whatever the number of names:
    // program 64 becomes about 0.504 and 127 becomes 1.0. Program changes in ProcessEvents use the
    // same scale.
    if (id != kNoParamId)
        SetHostValue(id, static_cast<double>(program) / (kMaxPrograms - 1));
    return 0;
}

std::string Vst2Wrapper::ProgramName(int32_t program) const
{
    return program >= 0 && program < static_cast<int32_t>(programNames.size())
               ? programNames[static_cast<size_t>(program)]
               : std::string();
}

void Vst2Wrapper::UpdateLatency()
{
    const uint32 samples = processor->getLatencySamples();
    // VST3 counts in unsigned numbers, VST2 in signed ones; the limit keeps a huge count from
    // turning negative.
    const auto latency = static_cast<int32_t>(std::min<uint32>(samples, std::numeric_limits<int32_t>::max()));
    // An unchanged latency ends here, so repeated set-ups do not make the host rebuild its
    // connections each time.
    if (latency == effect.initialDelay)
        return;
    effect.initialDelay = latency;
    // Hosts hear of changes once they have opened the effect.
    if (opened)
        host(&effect, Vst2::audioMasterIOChanged, 0, 0, nullptr, 0);
}

// ---- MIDI (audio thread) ----

void Vst2Wrapper::ProcessEvents(const Vst2::VstEvents* incoming)
{
    if (incoming == nullptr)
        return;
    for (int32_t index = 0; index < incoming->numEvents; ++index)
    {
        const Vst2::VstEvent* event = incoming->events[index];
        if (event == nullptr || event->type != Vst2::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const Vst2::VstMidiEvent*>(event);
        const auto status = static_cast<uint8_t>(midi->midiData[0]);
        const int channel = status & 0x0F;
        // The bytes arrive as char, which may be signed; the mask drops the top bit and leaves 0
        // to 127.
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;
        // A negative offset means the start of the block. The upper limit is applied in
        // ProcessReplacing, where the length is known.
        const int32_t frame = std::max<int32_t>(midi->deltaFrames, 0);
        auto mapped = [this, channel](int number) {
            return midiMapping[static_cast<size_t>(channel * kControllersPerChannel + number)].load();
        };
        Event out{};
        out.busIndex = 0;
        out.sampleOffset = frame;
        switch (status & 0xF0)
        {
        case 0x90:
        case 0x80:
            // By MIDI convention a note-on with velocity 0 is a note-off, so it takes the other
            // branch. A velocity of 127 becomes 1.0.
            if ((status & 0xF0) == 0x90 && data2 > 0)
            {
                out.type = Event::kNoteOnEvent;
                out.noteOn.channel = static_cast<int16>(channel);
                out.noteOn.pitch = static_cast<int16>(data1);
                out.noteOn.velocity = static_cast<float>(data2) / 127.0f;
                // -1 means no note id; VST3 then matches the note-off by channel and pitch.
                out.noteOn.noteId = -1;
            }
            else
            {
                out.type = Event::kNoteOffEvent;
                out.noteOff.channel = static_cast<int16>(channel);
                out.noteOff.pitch = static_cast<int16>(data1);
                out.noteOff.velocity = static_cast<float>(data2) / 127.0f;
                out.noteOff.noteId = -1;
            }
            events.addEvent(out);
            break;
        case 0xA0:
            out.type = Event::kPolyPressureEvent;
            out.polyPressure.channel = static_cast<int16>(channel);
            out.polyPressure.pitch = static_cast<int16>(data1);
            out.polyPressure.pressure = static_cast<float>(data2) / 127.0f;
            out.polyPressure.noteId = -1;
            events.addEvent(out);
            break;
        case 0xB0:
            AddMidiChange(mapped(data1), frame, data2 / 127.0);
            break;
        case 0xC0:
            // The program number is in the first data byte; this message has no second one. The
            // same goes for channel pressure below.
            AddMidiChange(programChangeIds[static_cast<size_t>(channel)], frame, data1 / 127.0);
            break;
        case 0xD0:
            AddMidiChange(mapped(kChannelPressure), frame, data1 / 127.0);
            break;
        case 0xE0:
            // Pitch bend has 14 bits, the low seven first. The centre, bytes 0 and 64, gives 8192
            // / 16383, about 0.50003, and two bytes of 127 give 1.0.
            AddMidiChange(mapped(kPitchBend), frame, ((data2 << 7) | data1) / 16383.0);
            break;
        default:
            break;
        }
    }
}

void Vst2Wrapper::AddMidiChange(ParamID id, int32_t frame, double value)
{
    // A controller without a parameter is ignored. When the block's list is full the change is
    // dropped for both sides, so the controller does not show a value that the processor did not
    // get.
    if (id == kNoParamId || midiChangeCount >= midiChanges.size())
        return;
    midiChanges[midiChangeCount++] = {id, frame, value};
    // A full ring drops the value for the controller; the processor still has it.
    controllerValues.Push({id, value});
}

// ---- Transport ----

ProcessContext Vst2Wrapper::ToProcessContext(const Vst2::VstTimeInfo& time, double fallbackRate)
{
    // A field that is not a finite number counts as not given.
    auto valid = [&time](int32_t flag, double value) { return (time.flags & flag) != 0 && std::isfinite(value); };
    ProcessContext context{};
    // The context needs a rate in any case, so an unusable one from the host is replaced by the
    // rate that was set.
    context.sampleRate = std::isfinite(time.sampleRate) && time.sampleRate > 0.0 ? time.sampleRate : fallbackRate;
    // A 64-bit integer reaches about 9.22e18, and converting a larger double would be undefined.
    // The limit lies just below; beyond it the position stays 0.
    if (std::isfinite(time.samplePos) && std::fabs(time.samplePos) < 9.0e18)
        context.projectTimeSamples = static_cast<TSamples>(time.samplePos);
    if ((time.flags & Vst2::kVstTransportPlaying) != 0)
        context.state |= ProcessContext::kPlaying;
    if ((time.flags & Vst2::kVstTransportCycleActive) != 0)
        context.state |= ProcessContext::kCycleActive;
    if ((time.flags & Vst2::kVstTransportRecording) != 0)
        context.state |= ProcessContext::kRecording;
    if (valid(Vst2::kVstNanosValid, time.nanoSeconds) && std::fabs(time.nanoSeconds) < 9.0e18)
    {
        context.state |= ProcessContext::kSystemTimeValid;
        context.systemTime = static_cast<int64>(time.nanoSeconds);
    }
    if (valid(Vst2::kVstPpqPosValid, time.ppqPos))
    {
        context.state |= ProcessContext::kProjectTimeMusicValid;
        context.projectTimeMusic = time.ppqPos;
    }
    if (valid(Vst2::kVstBarsValid, time.barStartPos))
    {
        context.state |= ProcessContext::kBarPositionValid;
        context.barPositionMusic = time.barStartPos;
    }
    // The loop needs both ends, so one that is not finite leaves the pair out.
    if (valid(Vst2::kVstCyclePosValid, time.cycleStartPos) && std::isfinite(time.cycleEndPos))
    {
        context.state |= ProcessContext::kCycleValid;
        context.cycleStartMusic = time.cycleStartPos;
        context.cycleEndMusic = time.cycleEndPos;
    }
    // A tempo of zero or less is left out, as is a time signature with a part of zero or less, so
    // the plug-in can divide by those it is given.
    if (valid(Vst2::kVstTempoValid, time.tempo) && time.tempo > 0.0)
    {
        context.state |= ProcessContext::kTempoValid;
        context.tempo = time.tempo;
    }
    if ((time.flags & Vst2::kVstTimeSigValid) != 0 && time.timeSigNumerator > 0 && time.timeSigDenominator > 0)
    {
        context.state |= ProcessContext::kTimeSigValid;
        context.timeSigNumerator = time.timeSigNumerator;
        context.timeSigDenominator = time.timeSigDenominator;
    }
    return context;
}

bool Vst2Wrapper::ReadHostTime(ProcessContext& context)
{
    const intptr_t answer = host(&effect, Vst2::audioMasterGetTime, 0, kTimeRequest, nullptr, 0);
    if (answer == 0)
        return false;
    // The answer is a pointer to the host's own record, so it is converted at once and not kept.
    context = ToProcessContext(*reinterpret_cast<const Vst2::VstTimeInfo*>(answer), sampleRate);
    return true;
}

// ---- Processing (audio thread) ----

void Vst2Wrapper::ProcessReplacing(float** inputs, float** outputs, int32_t frames)
{
    // Stored in each block, since a host may change its audio thread; SetHostValue compares with
    // it to choose the ring or the direct call.
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    if (outputs == nullptr || frames <= 0)
        return;
    if (!active || processor == nullptr)
    {
        // While suspended the host still gets silence instead of old buffer contents. Notes and
        // MIDI changes are thrown away so that they do not sound after the resume; values in
        // pending stay and go out with the next active block.
        for (int32_t channel = 0; channel < effect.numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(frames));
        events.Clear();
        midiChangeCount = 0;
        return;
    }
    changes.Clear();
    // try_lock keeps the audio thread from waiting. If another thread is just adding a value,
    // pending is left as it is and is delivered one block later.
    if (pendingMutex.try_lock())
    {
        // These go in first and at offset 0, so a MIDI change of the same parameter is added
        // behind them in its queue.
        for (const auto& [id, value] : pending)
            changes.AddNew(id, 0, value);
        pending.clear();
        pendingMutex.unlock();
    }
    for (size_t index = 0; index < midiChangeCount; ++index)
    {
        const MidiChange& change = midiChanges[index];
        // Keeps the offset inside the block: with 256 frames, an offset of 300 becomes 255.
        changes.Add(change.id, std::min(change.frame, frames - 1), change.value);
    }
    midiChangeCount = 0;
    // Has to follow the last Add and come before process: only now do the queues point at their
    // values.
    changes.Finish();

    AudioBusBuffers output{};
    output.numChannels = effect.numOutputs;
    // The plug-in writes straight into the host's buffers, with the channels presented as one bus.
    output.channelBuffers32 = outputs;
    AudioBusBuffers input{};
    input.numChannels = effect.numInputs;
    input.channelBuffers32 = inputs;

    ProcessContext context{};
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = effect.numInputs > 0 ? 1 : 0;
    data.numOutputs = effect.numOutputs > 0 ? 1 : 0;
    data.inputs = effect.numInputs > 0 ? &input : nullptr;
    data.outputs = effect.numOutputs > 0 ? &output : nullptr;
    data.inputEvents = &events;
    data.inputParameterChanges = &changes;
    // No context at all tells the plug-in that the host gave no time, which is different from a
    // stopped transport.
    data.processContext = ReadHostTime(context) ? &context : nullptr;
    processor->process(data);
    // Cleared after the block, not before it, because the events for a block arrive ahead of its
    // process call.
    events.Clear();
}

// ---- The controller thread ----

void Vst2Wrapper::RunControllerThread()
{
    // Linux allows 15 characters and a terminator for a thread name; this one has exactly 15.
    pthread_setname_np(pthread_self(), "VST2 controller");
    std::unique_lock<std::mutex> lock(controllerMutex);
    while (!controllerStop)
    {
        // The mutex is free during delivery, so the destructor can set the stop flag even while
        // the controller takes its time over a value.
        lock.unlock();
        DeliverToController();
        lock.lock();
        // Looks again after 5 ms or as soon as the destructor notifies. The audio thread does not
        // wake it, which spares that thread a system call.
        controllerWake.wait_for(lock, kControllerPeriod, [this] { return controllerStop; });
    }
}

void Vst2Wrapper::DeliverToController()
{
    // The ring has room for one reader at a time, yet both the controller thread and GetChunk
    // drain it. Holding the lock through the whole loop also means that GetChunk does not go on
    // while a value already popped is still on its way.
    std::lock_guard<std::mutex> lock(deliveryMutex);
    ControllerValue value;
    while (controllerValues.Pop(value))
        controller->setParamNormalized(value.id, value.value);
}

// ---- Chunks ----

intptr_t Vst2Wrapper::GetChunk(void** data)
{
    if (data == nullptr)
        return 0;
    // MIDI values still on their way belong to the state.
    DeliverToController();
    MemoryStream state;
    if (component->getState(&state) != kResultOk)
    {
        *data = nullptr;
        return 0;
    }
    int64 stateSize = 0;
    // After writing, the stream's position is at its end, which is the number of bytes written.
    state.tell(&stateSize);
    const std::string bytes(state.getData(), static_cast<size_t>(stateSize));

    // The member keeps the bytes alive after the return, as the host gets only a pointer; the next
    // effGetChunk overwrites them.
    chunk.clear();
    PutBigEndian(chunk, Vst2::FourCC('V', 's', 't', 'W'));
    PutBigEndian(chunk, 8); // header bytes after the size
    PutBigEndian(chunk, 1); // wrapper version
    PutBigEndian(chunk, 0); // bypass
    PutBigEndian(chunk, Vst2::FourCC('C', 'c', 'n', 'K'));
    // Counts what follows this field: five 4-byte numbers, 128 reserved bytes, the 4-byte data
    // size and the state. A state of 1000 bytes gives 1152, and with the 24 bytes up to and
    // including this field the chunk has 1176.
    const int32_t bankBytes = static_cast<int32_t>(4 * 5 + 128 + 4 + bytes.size());
    PutBigEndian(chunk, bankBytes);
    PutBigEndian(chunk, Vst2::FourCC('F', 'B', 'C', 'h'));
    PutBigEndian(chunk, 1); // bank format version
    PutBigEndian(chunk, effect.uniqueID);
    PutBigEndian(chunk, effect.version);
    PutBigEndian(chunk, kProgramCount);
    chunk.append(128, '\0');
    PutBigEndian(chunk, static_cast<int32_t>(bytes.size()));
    chunk += bytes;
    *data = chunk.data();
    return static_cast<intptr_t>(chunk.size());
}

intptr_t Vst2Wrapper::SetChunk(const void* data, intptr_t size)
{
    if (data == nullptr || size <= 0)
        return 0;
    // The whole chunk goes to the object, which reads the bank itself. A VST2
    // host reads the parameters as soon as the call returns: setState applies
    // the restore on the message thread while this thread waits, and what the
    // object tells the host meanwhile reaches it after the wait.
    MemoryStream state(const_cast<void*>(data), static_cast<TSize>(size));
    const tresult result = component->setState(&state);
    if (controller != nullptr)
    {
        // A second stream, because the component has moved the first one's position. Both read the
        // host's memory in place, so it must last until the calls return.
        MemoryStream again(const_cast<void*>(data), static_cast<TSize>(size));
        controller->setComponentState(&again);
    }
    // Success depends on the component alone; the controller's answer is not looked at.
    return result == kResultOk ? 1 : 0;
}

// ---- Event list and parameter changes ----

Vst2Wrapper::EventList::EventList() : events(kMaxEvents) {}

int32 PLUGIN_API Vst2Wrapper::EventList::getEventCount()
{
    return count;
}

tresult PLUGIN_API Vst2Wrapper::EventList::getEvent(int32 index, Event& e)
{
    // The storage keeps its full size, so count, not the vector's length, marks which events
    // belong to this block.
    if (index < 0 || index >= count)
        return kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::EventList::addEvent(Event& e)
{
    // A full list refuses the event rather than growing, because this runs on the audio thread.
    if (count >= static_cast<int32>(events.size()))
        return kResultFalse;
    events[static_cast<size_t>(count++)] = e;
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::EventList::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IEventList::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IEventList*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Vst2Wrapper::ParameterChanges::Queue::getPoint(int32 index, int32& sampleOffset, ParamValue& v)
{
    // Valid after Finish, which sets points to this queue's stretch of the shared array.
    if (index < 0 || index >= count)
        return kInvalidArgument;
    sampleOffset = points[index].offset;
    v = points[index].value;
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::ParameterChanges::Queue::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IParamValueQueue::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IParamValueQueue*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Allocates the storage once, before audio runs. One number sizes the three arrays, because a
// queue is opened together with its first point and there can be no more queues than points.
void Vst2Wrapper::ParameterChanges::Prepare(size_t maxPoints)
{
    queues.resize(maxPoints);
    staged.resize(maxPoints);
    points.resize(maxPoints);
    Clear();
}

void Vst2Wrapper::ParameterChanges::Clear()
{
    // Resets the counters only and keeps the memory, so it costs the audio thread next to nothing.
    count = 0;
    stagedCount = 0;
}

// Notes a point with its queue's number in order of arrival. Finish sorts them, since the size of
// each queue is not known until the last one is in.
bool Vst2Wrapper::ParameterChanges::Stage(int32 queue, int32 offset, ParamValue value)
{
    if (stagedCount >= staged.size())
        return false;
    staged[stagedCount++] = {queue, {offset, value}};
    return true;
}

bool Vst2Wrapper::ParameterChanges::AddNew(ParamID id, int32 offset, ParamValue value)
{
    // Both limits are tested before a queue is taken, so a refusal leaves no queue without a
    // point.
    if (count >= static_cast<int32>(queues.size()) || stagedCount >= staged.size())
        return false;
    queues[static_cast<size_t>(count)].id = id;
    return Stage(count++, offset, value);
}

// Appends to the parameter's queue or opens one. The search runs from the newest queue back, which
// is short for a run of messages from the same controller.
bool Vst2Wrapper::ParameterChanges::Add(ParamID id, int32 offset, ParamValue value)
{
    for (int32 queue = count - 1; queue >= 0; --queue)
        if (queues[static_cast<size_t>(queue)].id == id)
            return Stage(queue, offset, value);
    return AddNew(id, offset, value);
}

void Vst2Wrapper::ParameterChanges::Finish()
{
    // A counting sort by queue that keeps each queue's points in order.
    for (int32 queue = 0; queue < count; ++queue)
        queues[static_cast<size_t>(queue)].count = 0;
    for (size_t index = 0; index < stagedCount; ++index)
        ++queues[static_cast<size_t>(staged[index].queue)].count;
    int32 first = 0;
    for (int32 queue = 0; queue < count; ++queue)
    {
        Queue& q = queues[static_cast<size_t>(queue)];
        q.first = first;
        q.points = points.data() + first;
        first += q.count;
        // Set back to 0 to serve as the write position in the next loop, which brings it up to the
        // full count again.
        q.count = 0;
    }
    for (size_t index = 0; index < stagedCount; ++index)
    {
        Queue& q = queues[static_cast<size_t>(staged[index].queue)];
        points[static_cast<size_t>(q.first + q.count++)] = staged[index].point;
    }
}

IParamValueQueue* PLUGIN_API Vst2Wrapper::ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= count)
        return nullptr;
    // Points into storage that the next Clear and Add calls reuse, so it holds for the current
    // process call.
    return &queues[static_cast<size_t>(index)];
}

tresult PLUGIN_API Vst2Wrapper::ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IParameterChanges::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IParameterChanges*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Vellmar::WrapperLib
