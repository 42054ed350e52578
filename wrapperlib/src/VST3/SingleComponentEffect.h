/*
 * Declares a plug-in base that a VST3 host sees as one object where it would otherwise create a
 * processor and a controller. A derived class declares buses with the add methods; these fill four
 * lists, and a media type with a direction names the list a bus query is about. A host following
 * the VST3 order initializes the object, settles arrangements and the process setup while it is
 * inactive, activates it, and then calls process from its audio thread. Every interface pointer
 * leads to the same object, so one reference count and one set of members serve them all.
 */
#pragma once

#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Vellmar::WrapperLib {

// One object that is the VST3 component (audio processor) and the edit
// controller at once: the SDK's extended edit controller with the component,
// audio-processor and process-context interfaces, and the four bus lists.
// Component and controller state are one: IComponent::setState/getState and
// IEditController::setState/getState are the same operations. Host threads as
// the interfaces say; the bus lists change only outside processing.
class SingleComponentEffect : public Steinberg::Vst::EditControllerEx1,
                              public Steinberg::Vst::IComponent,
                              public Steinberg::Vst::IAudioProcessor,
                              public Steinberg::Vst::IProcessContextRequirements
{
public:
    SingleComponentEffect();
    ~SingleComponentEffect() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    // The counterpart of initialize. References to the host context belong to the time between the
    // two calls, so they are to be let go here and not left to the destructor.
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    // The index is zero-based and counts within one media type and direction: audio input 0 and
    // event input 0 are two different buses.
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    // In VST3 a bus is inactive until the host calls this. The kDefaultActive flag of the add
    // methods is a request to the host and does not activate the bus by itself.
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    // IComponent and IEditController declare this function with the same signature, so the one
    // override replaces both. It cannot tell through which interface it was called, and a host
    // that restores both states may apply the same content twice.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    // The argument is one of the symbols kSample32 and kSample64, not a size in bits or bytes.
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    // Comes while the component is inactive and fixes the sample rate and the largest block, so
    // buffers are sized from here and not in process.
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    // May arrive on the audio thread, so it is no place for allocation or other long work.
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    // Runs under real-time conditions. A call may carry zero samples and no buffers, just to hand
    // over parameter changes.
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    // Bus declarations (allocate; outside processing). The bus is owned by its list.
    Steinberg::Vst::AudioBus* addAudioInput(const Steinberg::Vst::TChar* name,
                                            Steinberg::Vst::SpeakerArrangement arrangement,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::AudioBus* addAudioOutput(const Steinberg::Vst::TChar* name,
                                             Steinberg::Vst::SpeakerArrangement arrangement,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::EventBus* addEventInput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::EventBus* addEventOutput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    // Empties the four bus lists.
    void removeAllBusses();

    OBJ_METHODS(SingleComponentEffect, Steinberg::Vst::EditControllerEx1)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Several bases bring their own addRef and release. The macro sends them all to the counter of
    // EditControllerEx1, so a reference taken through one interface can be released through
    // another.
    REFCOUNT_METHODS(Steinberg::Vst::EditControllerEx1)

protected:
    Steinberg::Vst::BusList* getBusList(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir);

    // Zeroed until a setup is stored: the sample rate is 0 before that and must not be divided by.
    Steinberg::Vst::ProcessSetup processSetup{};
    // A mask of the interface's flags; zero asks the host for no part of the process context.
    Steinberg::uint32 processContextRequirements = 0;
    // BusList has no default constructor: the class constructor has to give each of the four lists
    // its media type and direction.
    Steinberg::Vst::BusList audioInputs;
    Steinberg::Vst::BusList audioOutputs;
    Steinberg::Vst::BusList eventInputs;
    Steinberg::Vst::BusList eventOutputs;
};

} // namespace Vellmar::WrapperLib
