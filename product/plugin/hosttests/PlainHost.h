#pragma once

// A host on the VST3 SDK's interface headers alone: it opens the built bundle's
// module with dlopen, calls ModuleEntry and GetPluginFactory, and drives an
// instance through IComponent, IAudioProcessor and IEditController from the
// threads a test chooses. No JUCE on this side: it sees what the module does
// with its own message loop.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace KestrolynHostTests {

// Sets one of the variables the module reads (KESTROLYN_EDITOR_MAP,
// KESTROLYN_FIXED_SEED, KESTROLYN_DATA_ROOT); "" stands for unset. The module's
// threads read the environment at any time, and a name added or removed moves
// the array their getenv walks, so these names are in the environment from
// the program's start and a change only replaces a value.
void SetModuleVariable(const char* name, const std::string& value);

// A host object that offers one interface and lives on the host's side for as
// long as the plug-in uses it (no reference counting).
template <typename Interface>
class PlainOffered : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)
            || Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// One value at offset 0 for one parameter.
class PlainPointQueue : public PlainOffered<Steinberg::Vst::IParamValueQueue>
{
public:
    PlainPointQueue() = default;
    PlainPointQueue(Steinberg::Vst::ParamID id, double value) : id(id), value(value) {}
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return Steinberg::kResultFalse;
        sampleOffset = 0;
        pointValue = value;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
};

// The parameter changes of one block; the plug-in adds none.
class PlainParameterChanges : public PlainOffered<Steinberg::Vst::IParameterChanges>
{
public:
    PlainParameterChanges() = default;
    explicit PlainParameterChanges(size_t count) : queues(count) {}
    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }

    std::vector<PlainPointQueue> queues;
};

// The events of one block.
class PlainEventList : public PlainOffered<Steinberg::Vst::IEventList>
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        events.push_back(e);
        return Steinberg::kResultOk;
    }

    // A note-on at the block's start, as the tests play: velocity 0.8 unless
    // given, no note id.
    void AddNoteOn(Steinberg::int16 pitch, float velocity = 0.8f)
    {
        Steinberg::Vst::Event note{};
        note.type = Steinberg::Vst::Event::kNoteOnEvent;
        note.noteOn.pitch = pitch;
        note.noteOn.velocity = velocity;
        note.noteOn.noteId = -1;
        events.push_back(note);
    }

    std::vector<Steinberg::Vst::Event> events;
};

// A seekable host stream over bytes in memory.
class PlainStream : public PlainOffered<Steinberg::IBStream>
{
public:
    PlainStream() = default;
    explicit PlainStream(std::string bytes) : bytes(std::move(bytes)) {}

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
    size_t position = 0;
};

// The host's side of an instance: its application context and its component
// handler, which records every value the plug-in reports with performEdit
// and every restartComponent.
// Any thread.
class PlainHostContext : public Steinberg::Vst::IHostApplication, public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    // The name every context gives the plug-ins initialised from now on
    // ("Kestrolyn Plain Host" unless set). Before any instance of the test.
    static void SetName(std::u16string name);
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    // Waits until the plug-in has reported a value of the parameter that
    // satisfies the condition, at most for the bound; the last reported value.
    bool WaitForEdit(Steinberg::Vst::ParamID id, const std::function<bool(double)>& condition,
                     std::chrono::milliseconds bound, double* value = nullptr);

    // The host's own copy of the values, as a host keeps it: the controller
    // (initialised) is given on the caller's thread, which lists the
    // parameters and reads every value; each restartComponent with
    // kParamValuesChanged reads them again on the thread the plug-in calls
    // from (values only: listing them there would race the caller's thread
    // in the SDK's reference counts); performEdit updates one.
    void MirrorValues(Steinberg::Vst::IEditController* controller);
    std::map<Steinberg::Vst::ParamID, double> HostValues();

    // The values performEdit reported since the last call, oldest first: as a
    // host does, the next process call hands them to the processor.
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> TakePendingEdits();

    // restartComponent calls so far that carried the flag.
    int RestartCount(Steinberg::int32 flag);
    // Waits until more than that many calls carried the flag, at most for the bound.
    bool WaitForRestart(Steinberg::int32 flag, int countBefore, std::chrono::milliseconds bound);

    // The beginEdit (true) and endEdit (false) calls since the last call, oldest first.
    std::vector<std::pair<Steinberg::Vst::ParamID, bool>> TakeGestures();

    // The threads that called performEdit or restartComponent so far.
    std::set<std::thread::id> HandlerThreads();

private:
    int CountLocked(Steinberg::int32 flag) const;
    void ReadAllValues();

    std::mutex mutex;
    std::condition_variable changed;
    std::map<Steinberg::Vst::ParamID, double> edits; // last value of each parameter
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> pending; // not yet handed to the processor
    std::vector<Steinberg::int32> restarts;          // the flags of each restartComponent
    std::vector<std::pair<Steinberg::Vst::ParamID, bool>> gestures; // not yet taken
    std::set<std::thread::id> handlerThreads;
    Steinberg::Vst::IEditController* mirrored = nullptr;
    std::vector<Steinberg::Vst::ParamID> mirroredIds;
    std::map<Steinberg::Vst::ParamID, double> hostValues; // the host's copy
};

// The bundle's module, opened and entered for the fixture's life (the process
// keeps it loaded afterwards, as hosts keep a scanned module).
class PlainModule
{
public:
    PlainModule();
    // The module file of another bundle (a copy whose resources a test changed).
    explicit PlainModule(const std::string& modulePath);
    ~PlainModule();
    PlainModule(const PlainModule&) = delete;
    PlainModule& operator=(const PlainModule&) = delete;

    // Empty when the module opened and entered; otherwise what failed.
    const std::string& Error() const { return error; }
    Steinberg::IPluginFactory* Factory() const { return factory; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    std::string error;
};

// One instrument instance with its host side. Create, Initialize and the
// state calls may run on any thread the test chooses; Play runs the blocks on
// the calling thread (the test's audio thread).
class PlainInstance
{
public:
    // Creates the instrument class of the factory (null on failure).
    static std::unique_ptr<PlainInstance> Create(const PlainModule& module);
    ~PlainInstance();
    PlainInstance(const PlainInstance&) = delete;
    PlainInstance& operator=(const PlainInstance&) = delete;

    // initialize with the host context and the component handler.
    bool Initialize();
    // Stereo output, setupProcessing, setActive and setProcessing; the blocks
    // of Play and Render are then of the process mode given.
    bool Activate(double sampleRate, Steinberg::int32 blockSize,
                  Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
    // setProcessing and setActive off, as a host that stops: Activate starts
    // the instance again.
    void Deactivate();
    // Off and on again without a new setupProcessing, as a host that flushes
    // its plug-ins from its process thread; the blocks from then on carry the
    // process mode given (the set-up keeps the one Activate gave).
    bool Reactivate(Steinberg::int32 blockProcessMode);
    // Renders blocks worth at least the given audio time, with the notes on
    // (middle C unless given) from the first block; each parameter change is
    // sent once, in the first block. True when every process call answered
    // kResultOk.
    bool Play(std::chrono::milliseconds audioTime,
              const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& changes = {},
              const std::vector<Steinberg::int16>& pitches = {60});
    // Renders blocks worth at least the given audio time with the notes on
    // from the first block (velocity 0.8) and returns the left channel's
    // samples, then the right's, block after block; empty when a process
    // call failed. Each parameter change is sent once, in the first block.
    std::vector<float> Render(std::chrono::milliseconds audioTime, const std::vector<Steinberg::int16>& pitches,
                              const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& changes = {});
    // A process call without audio (no samples, no buses) that hands the
    // processor only these parameter changes, as hosts flush values while
    // not processing. True when it answered kResultOk.
    bool Flush(const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& changes);
    // setProcessing and setActive off, then terminate.
    void Shut();

    std::string GetState();
    Steinberg::tresult SetState(const std::string& bytes);

    // The first parameter whose title is the text (kNoParamId when none).
    Steinberg::Vst::ParamID FindParameter(const std::u16string& title) const;
    // Polls the controller's value of the parameter until it equals the value,
    // at most for the bound. Each look follows a getState, which the module
    // builds on its message thread: the value read is the one that thread left.
    bool WaitForControllerValue(Steinberg::Vst::ParamID id, double value, std::chrono::milliseconds bound);

    Steinberg::Vst::IComponent* Component() const { return component; }
    Steinberg::Vst::IAudioProcessor* Processor() const { return processor; }
    Steinberg::Vst::IEditController* Controller() const { return controller; }
    PlainHostContext& Host() { return host; }

private:
    PlainInstance() = default;
    // The blocks of Play and Render; each rendered block is appended to the
    // output when one is given.
    bool Process(std::chrono::milliseconds audioTime, const std::vector<Steinberg::int16>& pitches,
                 const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& changes, std::vector<float>* rendered);

    PlainHostContext host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    double sampleRate = 48000.0;
    Steinberg::int32 blockSize = 256;
    Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
    bool initialized = false;
    bool active = false;
};

} // namespace KestrolynHostTests
