/*
 * Joins a VST3 component, an audio processor and an edit controller in one object, on top of the
 * SDK's EditControllerEx1. The add methods fill four bus lists, getBusList picks one of them by
 * media type and direction, and the host's bus calls go through these lists. State, routing and
 * processing calls answer kNotImplemented, so they do work only where a derived class overrides
 * them. terminate empties the parameters and buses before the base class shuts down.
 */
#include "wrapperlib/src/VST3/SingleComponentEffect.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "basictools/ParamValue.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;
// The sources after this one in a batch keep the value class as ParamValue.
using ::ParamValue;

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput), audioOutputs(kAudio, kOutput), eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput)
{
    // Starting values for code that reads the setup early; a successful setupProcessing replaces
    // the whole structure.
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // Emptied here so that a later initialize does not add its parameters and buses to the old
    // ones.
    parameters.removeAll();
    removeAllBusses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    // The controller is this object: no separate class.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

// Returns null for a media type other than audio and event, which the callers have to check. A
// direction other than kInput counts as output.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : &audioOutputs;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : &eventOutputs;
    return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    // An unknown media type is reported as having no buses, not as an error.
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    BusList* list = getBusList(type, dir);
    // The list is tested first because the last comparison reads it. The size is cast to a signed
    // type so that both sides compare as int32.
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    Bus* entry = list->at(static_cast<size_t>(index));
    // A bus does not know its media type or direction; they follow from the list it was found in,
    // so they are filled in here and getInfo adds the rest.
    bus.mediaType = type;
    bus.direction = dir;
    // The condition takes in both tests, so a missing entry and a refusing getInfo both give
    // kResultFalse.
    return entry != nullptr && entry->getInfo(bus) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = getBusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    Bus* entry = list->at(static_cast<size_t>(index));
    if (entry == nullptr)
        return kResultFalse;
    entry->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/)
{
    // Accepted without any action: nothing is allocated or reset on activation here.
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    // Tested before anything is changed, so a request for too many buses leaves all arrangements
    // as they were. Fewer than exist is accepted.
    if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    for (int32 index = 0; index < static_cast<int32>(audioInputs.size()); ++index)
    {
        // With a count of 0 the loop ends before the array is read, so the pointer may then be
        // null.
        if (index >= numIns)
            break;
        // FCast gives null for an entry that is not an AudioBus, and such an entry is skipped.
        auto* bus = FCast<AudioBus>(audioInputs.at(static_cast<size_t>(index)).get());
        if (bus != nullptr)
            bus->setArrangement(inputs[index]);
    }
    for (int32 index = 0; index < static_cast<int32>(audioOutputs.size()); ++index)
    {
        // With three output buses and numOuts 2, the first two take outputs[0] and outputs[1];
        // index 2 ends the loop and the third bus keeps its arrangement.
        if (index >= numOuts)
            break;
        auto* bus = FCast<AudioBus>(audioOutputs.at(static_cast<size_t>(index)).get());
        if (bus != nullptr)
            bus->setArrangement(outputs[index]);
    }
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    BusList* list = getBusList(kAudio, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    auto* bus = FCast<AudioBus>(list->at(static_cast<size_t>(index)).get());
    // arr is left untouched in this case, so a caller has to look at the result before using it.
    if (bus == nullptr)
        return kResultFalse;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // The call is virtual, so a derived class that accepts another sample size there widens this
    // check too. A refused setup leaves the stored one unchanged.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(Vst::ProcessData& /*data*/)
{
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    // Tells the host that no sound follows once the input has ended.
    return kNoTail;
}

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements()
{
    // The flags tell the host which parts of the process context it has to supply.
    return processContextRequirements;
}

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                               int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    // owned takes over the reference the new object starts with and adds none. The list is thus
    // the owner, and the returned pointer is only borrowed.
    audioInputs.emplace_back(owned(bus));
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                                int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    // The position in the list is the index the host uses, so the order of the add calls fixes the
    // bus numbers.
    audioOutputs.emplace_back(owned(bus));
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    // The channel count comes last here but second in this method's parameters. It and the flags
    // are both int32, so the compiler would not notice a swap.
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.emplace_back(owned(bus));
    return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventOutputs.emplace_back(owned(bus));
    return bus;
}

void SingleComponentEffect::removeAllBusses()
{
    // Drops the lists' references, so pointers that the add methods returned must not be used
    // afterwards unless a reference was taken on them.
    audioInputs.clear();
    audioOutputs.clear();
    eventInputs.clear();
    eventOutputs.clear();
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
    // For each interface answered here, the cast selects the matching base part of the object
    // before the pointer becomes void. Storing plain this could give the host an address with the
    // wrong function table.
    if (FUnknownPrivate::iidEqual(iid, IComponent::iid))
    {
        addRef();
        *obj = static_cast<IComponent*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<IAudioProcessor*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IProcessContextRequirements::iid))
    {
        addRef();
        *obj = static_cast<IProcessContextRequirements*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IUnitInfo::iid))
    {
        addRef();
        *obj = static_cast<IUnitInfo*>(this);
        return kResultOk;
    }
    // FUnknown is among the ids left to the base class. Several bases derive from it, and
    // answering it in one place gives the same pointer whichever interface was asked.
    return EditControllerEx1::queryInterface(iid, obj);
}

} // namespace Vellmar::WrapperLib

// The SDK's editor interface ids, which the SDK sources this module builds on
// use but do not define; here, in the object every controller pulls in.
namespace Steinberg {
// Each id may be defined only once in a linked module: a second definition clashes at link time,
// and without this one, uses of the id stay unresolved.
DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
} // namespace Steinberg
