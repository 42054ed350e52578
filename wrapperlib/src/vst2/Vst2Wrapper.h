#pragma once

#include "wrapperlib/src/vst2/Vst2Interface.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// Presents one VST3 instrument class to a VST2 host: the effect record's
// dispatcher, parameters, float processing, MIDI events, programs and chunks
// go to the VST3 object made through the factory. The object sees the host
// as "VST2 Wrapper". Chunks are a 'VstW' header and a 'CcnK' bank of type
// 'FBCh' holding the object's state.
//
// Threads: the dispatcher on the host's main thread (effProcessEvents on the
// audio thread), processReplacing on the audio thread; setParameter from any
// thread (queued under a lock the audio thread only tries).
class Vst2Wrapper : public Steinberg::Vst::IHostApplication, public Steinberg::Vst::IComponentHandler
{
public:
    // Null when the class cannot be created or initialised.
    static Vst2Wrapper* Create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
                               int32_t vst2UniqueId, Vst2::HostCallback host);
    virtual ~Vst2Wrapper();

    Vst2::AEffect* GetEffect() { return &effect; }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // IComponentHandler: edits of the object reach the host as automation.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // FUnknown: the wrapper lives as long as the effect; counting is a no-op.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Vst2Wrapper(Vst2::HostCallback host, int32_t vst2UniqueId);
    bool Init(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId);

    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void SetParameter(int32_t index, float value);
    float GetParameter(int32_t index);
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames);

    void SetupProcessing();
    void SetActive(bool active);
    intptr_t GetChunk(void** data);
    intptr_t SetChunk(const void* data, intptr_t size);
    void ProcessEvents(const Vst2::VstEvents* events);
    Steinberg::Vst::ParamID ParamIdOf(int32_t index) const;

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

    // One point per changed parameter per block (audio thread).
    class ParameterChanges : public Steinberg::Vst::IParameterChanges
    {
    public:
        class Queue : public Steinberg::Vst::IParamValueQueue
        {
        public:
            Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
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
            Steinberg::Vst::ParamValue value = 0;
        };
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
        std::vector<Queue> queues;
        Steinberg::int32 count = 0;
    };

    Vst2::AEffect effect{};
    Vst2::HostCallback host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::vector<Steinberg::Vst::ParamID> parameterIds; // VST2 index -> VST3 id
    double sampleRate = 44100.0;
    int32_t blockSize = 1024;
    bool active = false;
    bool processing = false;
    std::string chunk;      // the last chunk handed to the host
    EventList events;       // audio thread
    ParameterChanges changes; // audio thread
    std::mutex pendingMutex;  // pending; the audio thread only tries it
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> pending;
    std::vector<float> silentInput;
};

} // namespace Vellmar::WrapperLib
