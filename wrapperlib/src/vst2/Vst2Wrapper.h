#pragma once

#include "wrapperlib/src/VellmarProcessor/SpscRing.h"
#include "wrapperlib/src/vst2/Vst2Interface.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vellmar::WrapperLib {

// Presents one VST3 instrument class to a VST2 host: the effect record's
// dispatcher, parameters, float processing, MIDI events, programs and chunks
// go to the VST3 object made through the factory. The object sees the host
// as "VST2 Wrapper". Chunks are a 'VstW' header and a 'CcnK' bank of type
// 'FBCh' holding the object's state.
//
// MIDI reaches the object as a VST3 host delivers it: notes and polyphonic
// pressure as events; controllers, channel pressure and pitch bend as changes
// of the parameters the object's IMidiMapping names; program changes as
// changes of the channel's program-change parameter. Each such change goes to
// the processor at its frame and to the controller's setParamNormalized on
// the wrapper's controller thread. The host's transport (audioMasterGetTime)
// becomes the block's process context; the object's latency is initialDelay.
//
// The editor is the object's "editor" view, embedded in the X11 window that
// effEditOpen names as a VST3 host embeds it; the module's message thread
// runs it. The wrapper is its plug frame: a resize the view asks for reaches
// the host as audioMasterSizeWindow on the host's editor thread (the thread
// of its editor opcodes), at once when asked there, else at the next
// effEditIdle.
//
// Threads: the dispatcher on the host's main thread (effProcessEvents on the
// audio thread), processReplacing on the audio thread; setParameter from any
// thread (queued under a lock the audio thread only tries).
class Vst2Wrapper : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::IPlugFrame
{
public:
    // The programs a host is offered, by name in program order (main thread).
    using ProgramNames = std::function<std::vector<std::string>(Steinberg::Vst::IComponent&)>;

    // Null when the class cannot be created or initialised. Without program
    // names, or when they are empty, the effect has the one program "Default".
    static Vst2Wrapper* Create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
                               int32_t vst2UniqueId, Vst2::HostCallback host, const ProgramNames& programNames = {});
    virtual ~Vst2Wrapper();

    Vst2::AEffect* GetEffect() { return &effect; }

    // The host's transport as a VST3 process context. The block's sample rate
    // stands in when the host gives none.
    static Steinberg::Vst::ProcessContext ToProcessContext(const Vst2::VstTimeInfo& time, double sampleRate);

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // IComponentHandler: edits of the object reach the host as automation.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IPlugFrame: the host's window takes the size first, then the view.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    // FUnknown: the wrapper lives as long as the effect; counting is a no-op.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Vst2Wrapper(Vst2::HostCallback host, int32_t vst2UniqueId);
    bool Init(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId, const ProgramNames& programNames);

    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    // A vendor-specific call: the object's answer, 0 when it takes none.
    intptr_t VendorSpecific(int32_t index, intptr_t value, void* ptr);
    // Hands the plug-in object the record and callback its vendor calls go through.
    void SetNksHost(Vst2::AEffect* record, Vst2::HostCallback callback);
    void SetParameter(int32_t index, float value);
    float GetParameter(int32_t index);
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames);

    void SetupProcessing();
    void SetActive(bool active);
    intptr_t GetChunk(void** data);
    intptr_t SetChunk(const void* data, intptr_t size);
    void ProcessEvents(const Vst2::VstEvents* events);
    Steinberg::Vst::ParamID ParamIdOf(int32_t index) const;

    // The editor (main thread). The view is made by the first of
    // effEditGetRect and effEditOpen and released by effEditClose.
    bool MakeEditorView();
    intptr_t GetEditorRect(Vst2::ERect** rect);
    intptr_t OpenEditor(void* parentWindow);
    void CloseEditor();
    // A resize asked off the host's editor thread, applied there.
    void ApplyPendingEditorSize();
    bool ApplyEditorSize(Steinberg::IPlugView* view, Steinberg::ViewRect size);

    // MIDI controllers, channel pressure (128) and pitch bend (129) by channel,
    // as the object's IMidiMapping assigns them (any thread; read by the audio thread).
    void ReadMidiMapping();
    void FindProgramChangeParameters();
    // A change from a MIDI message (audio thread): to the processor at the
    // frame, to the controller through the controller thread.
    void AddMidiChange(Steinberg::Vst::ParamID id, int32_t frame, double value);
    // A host parameter value for the controller and the processor (host threads).
    void SetHostValue(Steinberg::Vst::ParamID id, double normalized);
    // initialDelay from the object's latency; the host hears of a change.
    void UpdateLatency();
    // The host's transport for this block; false when it gives none (audio thread).
    bool ReadHostTime(Steinberg::Vst::ProcessContext& context);
    intptr_t SetProgram(int32_t program);
    std::string ProgramName(int32_t program) const;

    // The controller thread: hands MIDI-derived values to setParamNormalized.
    void RunControllerThread();
    void DeliverToController();

    static intptr_t DispatcherEntry(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt);
    static void SetParameterEntry(Vst2::AEffect* effect, int32_t index, float value);
    static float GetParameterEntry(Vst2::AEffect* effect, int32_t index);
    static void ProcessReplacingEntry(Vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessEntry(Vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames);

    // A fixed-capacity event list of one block (audio thread).
    class EventList : public Steinberg::Vst::IEventList
    {
    public:
        EventList();
        Steinberg::int32 PLUGIN_API getEventCount() override;
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        void Clear() { count = 0; }

    private:
        std::vector<Steinberg::Vst::Event> events;
        Steinberg::int32 count = 0;
    };

    // The parameter changes of one block: one queue per parameter, its points
    // in the order they were added (audio thread; sized by Prepare).
    class ParameterChanges : public Steinberg::Vst::IParameterChanges
    {
    public:
        struct Point
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0;
        };
        class Queue : public Steinberg::Vst::IParamValueQueue
        {
        public:
            Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
            Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                   Steinberg::Vst::ParamValue& value) override;
            Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                                   Steinberg::int32&) override
            {
                return Steinberg::kResultFalse;
            }
            Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
            Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
            Steinberg::uint32 PLUGIN_API release() override { return 1; }
            Steinberg::Vst::ParamID id = 0;
            const Point* points = nullptr;
            Steinberg::int32 first = 0;
            Steinberg::int32 count = 0;
        };

        // Room for maxPoints points of as many parameters (allocates; outside processing).
        void Prepare(size_t maxPoints);
        void Clear();
        // A point of a parameter without a queue yet (the first change of a
        // block's host values). False when full.
        bool AddNew(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value);
        // A point of any parameter. False when full.
        bool Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value);
        // Gathers each queue's points; call once after the last Add.
        void Finish();

        Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                      Steinberg::int32&) override
        {
            return nullptr;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Staged
        {
            Steinberg::int32 queue = 0;
            Point point;
        };
        bool Stage(Steinberg::int32 queue, Steinberg::int32 offset, Steinberg::Vst::ParamValue value);

        std::vector<Queue> queues;
        Steinberg::int32 count = 0;
        std::vector<Staged> staged;
        size_t stagedCount = 0;
        std::vector<Point> points;
    };

    struct MidiChange
    {
        Steinberg::Vst::ParamID id = 0;
        int32_t frame = 0;
        double value = 0;
    };
    struct ControllerValue
    {
        Steinberg::Vst::ParamID id = 0;
        double value = 0;
    };

    static constexpr int kMidiChannels = 16;
    static constexpr int kControllersPerChannel = 130; // 128 controllers, channel pressure, pitch bend

    Vst2::AEffect effect{};
    Vst2::HostCallback host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::vector<Steinberg::Vst::ParamID> parameterIds; // VST2 index -> VST3 id
    double sampleRate = 44100.0;
    int32_t blockSize = 1024;
    bool opened = false;
    bool active = false;
    bool processing = false;
    std::string chunk;      // the last chunk handed to the host
    EventList events;       // audio thread
    ParameterChanges changes; // audio thread
    std::mutex pendingMutex;  // pending; the audio thread only tries it
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> pending;
    std::vector<float> silentInput;
    Steinberg::IPlugView* editorView = nullptr; // main thread
    bool editorAttached = false;
    Vst2::ERect editorRect{}; // what effEditGetRect hands out
    std::atomic<std::thread::id> editorThread{}; // of the last editor opcode
    std::mutex editorSizeMutex;                  // the pending size
    bool editorSizePending = false;
    Steinberg::ViewRect pendingEditorSize;

    // Written by the main thread and by restartComponent, read by the audio thread.
    std::array<std::atomic<Steinberg::Vst::ParamID>, kMidiChannels * kControllersPerChannel> midiMapping;
    // The program-change parameter of each MIDI channel (main thread at Init).
    std::array<Steinberg::Vst::ParamID, kMidiChannels> programChangeIds{};
    std::vector<std::string> programNames; // main thread
    int32_t currentProgram = 0;             // main thread
    std::vector<MidiChange> midiChanges;    // audio thread, one block
    size_t midiChangeCount = 0;

    // The thread of the last processReplacing call (written there, read by setParameter).
    std::atomic<std::thread::id> audioThread{};
    // Audio thread to the controller thread.
    SpscRing<ControllerValue> controllerValues;
    std::mutex deliveryMutex;   // one consumer of controllerValues at a time
    std::mutex controllerMutex; // the thread's wake-up and stop flag
    std::condition_variable controllerWake;
    bool controllerStop = false;
    std::thread controllerThread;
};

} // namespace Vellmar::WrapperLib
