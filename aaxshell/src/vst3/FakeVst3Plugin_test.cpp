/*
 * Supplies two in-memory VST3 plug-ins and the factories that create them. In the first, processor
 * and controller are separate objects that write what the host passes them into one static
 * Recording; in the second, one object plays both roles and counts the calls it gets in a static
 * OneObjectCalls. Tests read those records and set switches in the Recording that make process
 * throw, ask for a restart or report an output change. Both records outlive the plug-in instances,
 * so a test resets them before a run it wants to judge alone.
 */
#include "aaxshell/src/vst3/FakeVst3Plugin_test.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/common/pluginview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/vstbus.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace FakeVst3 {

using namespace Steinberg;

// These ids need the extern declarations in the header, because a const at namespace scope
// otherwise has internal linkage and the tests could not link to it. The controller's id is
// static, since a host learns it from the processor or from the factory's class list.
const TUID kProcessorClass = INLINE_UID(0x6B1C0D11, 0x2F3E4A50, 0x8C7D6E5F, 0x40312213);
static const TUID kFakeControllerClass = INLINE_UID(0x6B1C0D12, 0x2F3E4A50, 0x8C7D6E5F, 0x40312213);
const TUID kOneObjectClass = INLINE_UID(0x51A2B3C4, 0x0D1E2F30, 0x41526374, 0x8596A7B8);

Recording& TheRecording()
{
    // A function-local static is built on the first call, and the language makes that construction
    // thread-safe, so audio and test threads may both arrive here first.
    static Recording recording;
    return recording;
}

void ResetRecording()
{
    // Clears what was collected and puts the switches back to off. The block size limit and sample
    // rate stay until the next setupProcessing overwrites them, and view stays because the
    // editor's own constructor and destructor maintain it. The Recording cannot simply be assigned
    // afresh, as its mutex and atomics are not assignable.
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.blockSizes.clear();
    r.events.clear();
    r.eventBlocks.clear();
    r.points.clear();
    r.contexts.clear();
    r.controllerValues.clear();
    r.controllerState.clear();
    r.throwInProcess = false;
    r.restartInProcess = false;
    r.restartResults = 0;
    r.outputChangeParameter = -1;
}

OneObjectCalls& TheOneObjectCalls()
{
    static OneObjectCalls calls;
    return calls;
}

// Plain counters, strings and a vector, so assigning a fresh value resets every field, including
// ones added later. No lock is taken; call it while no host is using the plug-in.
void ResetOneObjectCalls() { TheOneObjectCalls() = {}; }

namespace {

class FakeProcessor : public Vst::Component, public Vst::IAudioProcessor
{
public:
    // The base class returns this id from getControllerClassId, which is how a host gets from the
    // processor to its controller. It must stay the id under which the factory creates
    // FakeController.
    FakeProcessor() { setControllerClass(FUID::fromTUID(kFakeControllerClass)); }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        // The base class goes first because it stores the host context that process later queries
        // as hostContext. If it fails, no bus is added.
        const tresult result = Component::initialize(context);
        if (result != kResultOk)
            return result;
        // owned() adopts the reference that new created instead of adding another, so the bus list
        // ends up as the sole owner. There is an event input and a stereo output but no audio
        // input, the layout of an instrument.
        audioOutputs.push_back(owned(new Vst::AudioBus(STR16("Out"), Vst::kMain, Vst::BusInfo::kDefaultActive,
                                                    Vst::SpeakerArr::kStereo)));
        eventInputs.push_back(owned(new Vst::EventBus(STR16("Events"), Vst::kMain, Vst::BusInfo::kDefaultActive, 16)));
        return kResultOk;
    }

    tresult PLUGIN_API setBusArrangements(Vst::SpeakerArrangement*, int32, Vst::SpeakerArrangement*, int32) override
    {
        // Agrees to any arrangement without storing it; getBusArrangement goes on answering
        // stereo, and process fills however many channels the call passes.
        return kResultOk;
    }
    tresult PLUGIN_API getBusArrangement(Vst::BusDirection, int32, Vst::SpeakerArrangement& arrangement) override
    {
        arrangement = Vst::SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        // Only 32-bit samples are accepted because process writes through channelBuffers32 without
        // looking at the sample size.
        return size == Vst::kSample32 ? kResultOk : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing(Vst::ProcessSetup& setup) override
    {
        Recording& r = TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.maxSamplesPerBlock = setup.maxSamplesPerBlock;
        r.sampleRate = setup.sampleRate;
        return kResultOk;
    }
    tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
    tresult PLUGIN_API process(Vst::ProcessData& data) override
    {
        Recording& r = TheRecording();
        // Thrown before the block is recorded, so a failing call adds nothing to blockSizes and
        // later calls number their blocks as if it had not happened.
        if (r.throwInProcess.load())
            throw std::runtime_error("the fake plug-in fails");
        // Runs before the mutex is taken. The host may answer restartComponent by calling back
        // into this plug-in, and setParamNormalized or the controller's getState would then lock
        // the same non-recursive mutex on this thread. The comparison yields 0 or 1, so
        // restartResults counts the requests that the host answered with kResultOk.
        if (r.restartInProcess.load() && hostContext != nullptr)
        {
            void* handler = nullptr;
            if (hostContext->queryInterface(Vst::IComponentHandler::iid, &handler) == kResultOk && handler != nullptr)
                r.restartResults += static_cast<Vst::IComponentHandler*>(handler)->restartComponent(Vst::kIoChanged) == kResultOk;
        }
        std::lock_guard<std::mutex> lock(r.mutex);
        // Read before the push, so it is the index of this call's own entry in blockSizes. With
        // blocks of 64, 64 and 32 samples, an event of the third call gets block 2; at offset 5 it
        // lies at sample 64 + 64 + 5 = 133 of the run.
        const int32 block = static_cast<int32>(r.blockSizes.size());
        r.blockSizes.push_back(data.numSamples);
        // Calls without a context add nothing, so contexts lines up with blockSizes only if the
        // host passes one on each call.
        if (data.processContext != nullptr)
            r.contexts.push_back(*data.processContext);
        if (data.inputEvents != nullptr)
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
            {
                // Starts zeroed and is stored whatever getEvent returns, so the number of recorded
                // events matches the count the list announced.
                Vst::Event e{};
                data.inputEvents->getEvent(i, e);
                r.events.push_back(e);
                r.eventBlocks.push_back(block);
            }
        if (data.inputParameterChanges != nullptr)
            for (int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
            {
                // A null queue ends the inner loop at once and the next queue is tried. Points are
                // stored queue by queue, hence ordered by parameter first and not by offset across
                // parameters, and without the block they came in.
                Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
                for (int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    Vst::ParamValue value = 0.0;
                    queue->getPoint(p, offset, value);
                    r.points.push_back({queue->getParameterId(), offset, value});
                }
            }
        // Fills with a constant that is not zero, so a test can tell rendered output from a silent
        // or untouched buffer. Null channel pointers are skipped.
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
                if (float* channel = data.outputs[bus].channelBuffers32[c])
                    for (int32 s = 0; s < data.numSamples; ++s)
                        channel[s] = 0.5f;
        // Negative means no report. The second argument of addParameterData is an output for the
        // queue's index, and the same variable then takes the index of the new point. A host that
        // returns no queue gets no point.
        const int reported = r.outputChangeParameter.load();
        if (reported >= 0 && data.outputParameterChanges != nullptr)
        {
            int32 index = 0;
            if (Vst::IParamValueQueue* queue =
                    data.outputParameterChanges->addParameterData(static_cast<Vst::ParamID>(reported), index))
                queue->addPoint(0, 0.625, index);
        }
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    // Adds IAudioProcessor to the interfaces that queryInterface answers and leaves the rest to
    // Component. The reference count methods inherited through both bases are routed to
    // Component's single counter; without that the class would stay abstract.
    OBJ_METHODS(FakeProcessor, Component)
    DEFINE_INTERFACES
        DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)
};

// The editor: attaches to any X11 window id and carries the AAX module's notifier.
class FakeEditorView : public CPluginView, public Vellmar::AAXHostNotifier
{
public:
    // The implicit conversion stores the address of the AAXHostNotifier part, which differs from
    // that of the view itself. The slot holds no reference: a pointer loaded from it is good only
    // while the host keeps the view alive.
    FakeEditorView() { TheRecording().view.store(this); }
    ~FakeEditorView() override { TheRecording().view.store(nullptr); }
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
    }
};

// Builds on EditControllerEx1 for its unit support and adds IMidiMapping, through which a host
// asks which parameter a MIDI controller drives.
class FakeController : public Vst::EditControllerEx1, public Vst::IMidiMapping
{
public:
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        // The new view starts with one reference, which passes to the caller. Any other view name,
        // or null, gives no view.
        return name != nullptr && std::strcmp(name, Vst::ViewType::kEditor) == 0 ? new FakeEditorView : nullptr;
    }
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = EditControllerEx1::initialize(context);
        if (result != kResultOk)
            return result;
        // Unit 1 sits under the root unit and names program list 1. The program parameter below is
        // placed in it and getUnitByBus answers with it, so the three uses of the number must
        // agree.
        addUnit(new Vst::Unit(STR16("Part"), 1, Vst::kRootUnitId, 1));
        for (int i = 0; i < kParameterCount; ++i)
        {
            const std::string title = "P" + std::to_string(i);
            Vst::String128 wide{};
            // Widening char by char works because the titles, P0 to P129, are plain ASCII. The
            // zeroed array supplies the terminator.
            for (size_t c = 0; c < title.size(); ++c)
                wide[c] = static_cast<Vst::TChar>(title[c]);
            // The title "P9" has size 2, so the space goes to index 2 and the surrogates to 3 and
            // 4, with index 5 still zero. For U+1F3B9, subtracting 0x10000 leaves 0xF3B9; its
            // upper bits 0x3C give 0xD83C and its lower ten bits 0x3B9 give 0xDFB9.
            if (i == kKeyboardTitleParameter)
            {
                wide[title.size()] = u' ';
                wide[title.size() + 1] = static_cast<Vst::TChar>(0xD83C);
                wide[title.size() + 2] = static_cast<Vst::TChar>(0xDFB9);
            }
            int32 flags = Vst::ParameterInfo::kCanAutomate;
            int32 steps = 0;
            Vst::UnitID unit = Vst::kRootUnitId;
            // The flags are replaced, not extended, so neither this parameter nor the read-only
            // one can be automated. Ten steps mean eleven values, 0 to 10.
            if (i == kProgramParameter)
            {
                flags = Vst::ParameterInfo::kIsProgramChange;
                steps = 10;
                unit = 1;
            }
            else if (i == kReadOnlyParameter)
                flags = Vst::ParameterInfo::kIsReadOnly;
            parameters.addParameter(wide, nullptr, steps, 0.25, flags, static_cast<Vst::ParamID>(i), unit);
        }
        return kResultOk;
    }
    tresult PLUGIN_API getUnitByBus(Vst::MediaType type, Vst::BusDirection dir, int32 busIndex, int32 channel,
                                    Vst::UnitID& unitId) override
    {
        // All sixteen channels of the one event input lead to unit 1, so a program change on any
        // of them resolves to kProgramParameter.
        if (type != Vst::kEvent || dir != Vst::kInput || busIndex != 0 || channel < 0 || channel > 15)
            return kResultFalse;
        unitId = 1;
        return kResultOk;
    }
    tresult PLUGIN_API setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override
    {
        {
            // The inner block releases the mutex before the base class runs. The value is recorded
            // before the id is looked up, so ids without a parameter show up too.
            Recording& r = TheRecording();
            std::lock_guard<std::mutex> lock(r.mutex);
            r.controllerValues.emplace_back(id, value);
        }
        return EditControllerEx1::setParamNormalized(id, value);
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;
        Recording& r = TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        // An empty controllerState writes nothing and still succeeds, which lets a test present a
        // controller that has no state of its own.
        int32 written = 0;
        if (!r.controllerState.empty())
            state->write(r.controllerState.data(), static_cast<int32>(r.controllerState.size()), &written);
        return kResultOk;
    }
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, Vst::CtrlNumber number,
                                                   Vst::ParamID& id) override
    {
        // Channel 15 has no assignments.
        if (busIndex != 0 || channel > 14 || number < 0 || number >= kParameterCount || number == kProgramParameter)
            return kResultFalse;
        // Controller number and parameter id are the same: 129 gives parameter 129, while 130 is
        // refused. Number 7 is refused as well, because parameter 7 is the program change. The
        // read-only parameter 8 does get an assignment.
        id = static_cast<Vst::ParamID>(number);
        return kResultOk;
    }

    OBJ_METHODS(FakeController, EditControllerEx1)
    DEFINE_INTERFACES
        DEF_INTERFACE(IMidiMapping)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)
};

class OneObjectPlugin;
// Set by the constructor and cleared by the destructor, without holding a reference. It serves one
// live instance at a time.
OneObjectPlugin* gLiveOneObject = nullptr;

// Component, processor and controller in one object, with the SDK's
// connection point: a peer it is given is held until it is disconnected.
class OneObjectPlugin : public Vst::EditController, public Vst::IComponent, public Vst::IAudioProcessor
{
public:
    static constexpr const char* kState = "one object";

    OneObjectPlugin() { gLiveOneObject = this; }
    ~OneObjectPlugin() override
    {
        gLiveOneObject = nullptr;
        ++TheOneObjectCalls().destroyed;
    }

    // IPluginBase, for component and controller alike
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        // Component and controller share this override, so a host that initializes both roles of
        // the one object raises the count to two. Calls are counted on entry, whatever the base
        // class answers.
        ++TheOneObjectCalls().initialize;
        return EditController::initialize(context);
    }
    tresult PLUGIN_API terminate() override
    {
        ++TheOneObjectCalls().terminate;
        // Must be read before the base class terminates, since that drops a peer which is still
        // connected. A second terminate overwrites the value of the first.
        TheOneObjectCalls().peerAtTerminate = getPeer() != nullptr;
        return EditController::terminate();
    }

    // IConnectionPoint
    tresult PLUGIN_API connect(Vst::IConnectionPoint* other) override
    {
        ++TheOneObjectCalls().connects;
        // The cast selects the IConnectionPoint part of this object, the address a host gets from
        // queryInterface, so the two pointers are comparable.
        if (other == static_cast<Vst::IConnectionPoint*>(this))
            ++TheOneObjectCalls().connectsToItself;
        return EditController::connect(other);
    }
    tresult PLUGIN_API disconnect(Vst::IConnectionPoint* other) override
    {
        ++TheOneObjectCalls().disconnects;
        return EditController::disconnect(other);
    }
    tresult PLUGIN_API notify(Vst::IMessage* message) override
    {
        // Counts messages of all kinds; the base class then passes the text ones on to
        // receiveText, so texts can be shorter than this count.
        ++TheOneObjectCalls().messages;
        return EditController::notify(message);
    }
    tresult receiveText(const char8* text) override
    {
        TheOneObjectCalls().texts.emplace_back(text);
        return kResultOk;
    }

    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID) override { return kNotImplemented; }
    tresult PLUGIN_API setIoMode(Vst::IoMode) override { return kResultOk; }
    // With no buses, any index is out of range, which is why getBusInfo and activateBus refuse
    // whatever they are given.
    int32 PLUGIN_API getBusCount(Vst::MediaType, Vst::BusDirection) override { return 0; }
    tresult PLUGIN_API getBusInfo(Vst::MediaType, Vst::BusDirection, int32, Vst::BusInfo&) override
    {
        return kInvalidArgument;
    }
    tresult PLUGIN_API getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(Vst::MediaType, Vst::BusDirection, int32, TBool) override
    {
        return kInvalidArgument;
    }
    tresult PLUGIN_API setActive(TBool) override { return kResultOk; }
    tresult PLUGIN_API setState(IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        // IComponent and IEditController declare getState with the same signature, so this
        // override answers for both and the count does not tell them apart. The ten characters of
        // kState are written without a terminator.
        ++TheOneObjectCalls().getState;
        int32 written = 0;
        return state->write(const_cast<char*>(kState), static_cast<int32>(std::strlen(kState)), &written);
    }

    // IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        char buffer[64] = {};
        int32 read = 0;
        // Reads at most 63 bytes. The length comes from the stream's count and not from a
        // terminator, which matches how getState writes.
        state->read(buffer, sizeof buffer - 1, &read);
        TheOneObjectCalls().componentState.assign(buffer, static_cast<size_t>(read));
        return kResultOk;
    }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(Vst::SpeakerArrangement*, int32, Vst::SpeakerArrangement*, int32) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API getBusArrangement(Vst::BusDirection, int32, Vst::SpeakerArrangement&) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        return size == Vst::kSample32 ? kResultTrue : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing(Vst::ProcessSetup&) override { return kResultOk; }
    tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
    tresult PLUGIN_API process(Vst::ProcessData&) override { return kResultOk; }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    // Two interfaces are added here, as EditController knows neither; all bases share its one
    // reference counter, so the object lives until both roles are released.
    OBJ_METHODS(OneObjectPlugin, EditController)
    DEFINE_INTERFACES
        DEF_INTERFACE(IComponent)
        DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(EditController)
    REFCOUNT_METHODS(EditController)
};

// The recording plug-in's two classes, or the one-object plug-in's one.
class FakeFactory : public IPluginFactory
{
public:
    explicit FakeFactory(bool oneObject = false) : mOneObject(oneObject) {}
    virtual ~FakeFactory() = default;
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        // The count is kept in a local because the object's members are gone after the delete.
        const uint32 left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        *info = PFactoryInfo("Vellmar", "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return mOneObject ? 1 : 2; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        // Must agree with countClasses. Index 1 names the controller in the two-class factory but
        // is invalid in the one-object factory, where the single class is listed as an audio
        // module only.
        if (mOneObject && index == 0)
            *info = PClassInfo(kOneObjectClass, PClassInfo::kManyInstances, "Audio Module Class", "One object");
        else if (mOneObject)
            return kInvalidArgument;
        else if (index == 0)
            *info = PClassInfo(kProcessorClass, PClassInfo::kManyInstances, "Audio Module Class", "Fake");
        else if (index == 1)
            *info = PClassInfo(kFakeControllerClass, PClassInfo::kManyInstances, "Component Controller Class", "Fake");
        else
            return kInvalidArgument;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        *obj = nullptr;
        FUnknown* created = nullptr;
        if (mOneObject)
        {
            // cid points to the 16 raw bytes of a class id, not to text, hence iidEqual. The cast
            // goes through one named interface because the object contains several FUnknown bases
            // and a direct conversion would be ambiguous.
            if (FUnknownPrivate::iidEqual(cid, kOneObjectClass))
                created = static_cast<Vst::IAudioProcessor*>(new OneObjectPlugin);
        }
        else if (FUnknownPrivate::iidEqual(cid, kProcessorClass))
            created = static_cast<Vst::IAudioProcessor*>(new FakeProcessor);
        else if (FUnknownPrivate::iidEqual(cid, kFakeControllerClass))
            created = static_cast<Vst::IEditController*>(new FakeController);
        if (created == nullptr)
            return kResultFalse;
        // The new object starts with one reference. A successful query makes it two and the
        // release leaves one for the caller; a failed query leaves obj null and the release
        // destroys the object.
        const tresult result = created->queryInterface(iid, obj);
        created->release();
        return result;
    }

private:
    // Starts at one, the reference that NewFactory and NewOneObjectFactory hand to their caller.
    std::atomic<uint32> references{1};
    const bool mOneObject;
};

} // namespace

IPluginFactory* NewFactory() { return new FakeFactory; }

IPluginFactory* NewOneObjectFactory() { return new FakeFactory(true); }

tresult SendTextFromOneObject(const char* text)
{
    // The text travels in a message from the host context to the connected peer, on the caller's
    // thread. If the host connected the object to itself, it comes back through notify and
    // receiveText and lands in texts.
    return gLiveOneObject != nullptr ? gLiveOneObject->sendTextMessage(text) : kResultFalse;
}

} // namespace FakeVst3
