// Edits and gestures: every value change inside the plug-in module goes
// through PerformEdit with an edit source; the worker decides on undo
// recording, the preset-modified mark, listeners, the host and the engine
// (ProcessDataManager::PushParamDataToProcessorFromUIThread).
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <stdexcept>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

constexpr int32_t kNoId = -1;
// Positions in the reserved and MIDI controller name tables.
constexpr size_t kReservedMidiChannel = 5;
// Both positions are used by IsPitchBendOrModWheelParam, and they must stay in step with the order
// of the name table behind GetMidiControllerParamId.
constexpr size_t kMidiPitchBend = 0;
constexpr size_t kMidiModWheel = 6;

// The mapping enumerators are bit positions, hence the shifts. performEdit tests a descriptor's
// mMappingFlags against this mask, so a parameter with none of these bits set never reaches
// OnMappingParamEdited.
constexpr uint32_t kAnyMappingFlag =
    (1u << Mappable) | (1u << IsMappingAmountParam) | (1u << IsMappingAmountEnvParam) |
    (1u << IsMappingBaseValueParam) | (1u << IsMappingTotalValueParam) | (1u << IsMappingMinValueParam) |
    (1u << IsMappingMaxValueParam) | (1u << IsMacroNameParam);

// True when a JUCE message manager exists and the caller is not its thread.
bool IsOffMessageThread()
{
    // Asks without creating, so that a mere check never brings a message manager into being.
    // Without one the answer is false, and an edit then runs directly on the calling thread
    // instead of being posted.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread();
}

// Value kind and size against the descriptor, and the source of a stream
// parameter's value: only the engine, since the value is a live block's
// address. Logs the refusal.
bool IsValueAcceptable(const ParamDescriptor& descriptor, int32_t source, const ParamValue& value)
{
    if (descriptor.IsStreamData() && source != ToInt(EditSource::Engine)) {
        CLog::Log("parameters", 4, "Stream data parameter ", descriptor.mName, " refuses a value not from the engine");
        return false;
    }
    // Float and data values are never converted into each other. Later steps, such as the GetFloat
    // call in HandleEngineProgramChange, rely on the kinds having been matched here.
    if (descriptor.mDefaultValue.IsFloat() != value.IsFloat()) {
        CLog::Log("parameters", 4, "Invalid parameter type", descriptor.mName);
        return false;
    }
    // Only an upper bound: with a default value of 16 bytes, 16 or fewer pass and 17 are refused.
    // VariableSize lifts the bound altogether.
    if (value.IsData() && !descriptor.HasFlag(VariableSize) && value.GetSize() > descriptor.mDefaultValue.GetSize()) {
        CLog::Log("parameters", 4, "parameter value size set (", value.GetSize(),
                  ") is bigger than the param data descriptor size (", descriptor.mDefaultValue.GetSize(), ")",
                  descriptor.mName);
        return false;
    }
    return true;
}

// Every source but the silent sets. The mapping manager's own writes reach
// the recorder for the values it remembers and the echoes it awaits, and
// never make a step.
bool ReachesUndoRecorder(int32_t source)
{
    // The first test depends on the numbering of EditSource: a source numbered below Host is not
    // recorded, so a new enumerator's place in the list decides its undo behaviour.
    return source >= ToInt(EditSource::Host) && source != ToInt(EditSource::Silent) &&
           source != ToInt(EditSource::SilentLoad);
}

// The mapping manager hears every edit but silent sets, positions and its own writes and edits.
bool ReachesMappingManager(int32_t source)
{
    // Leaving out the manager's own writes keeps an edit it has caused from being handed back to
    // it through OnMappingParamEdited.
    return source != ToInt(EditSource::Silent) && source != ToInt(EditSource::SilentLoad) &&
           source != ToInt(EditSource::MidiPosition) && source != ToInt(EditSource::MappingManager) &&
           source != ToInt(EditSource::MappingEdit);
}

// Only non-internal parameters of slot 0 count as host parameters; those of the parts, slots 1 and
// up, stay inside the plug-in. BeginEdit and EndEdit open and close host gestures by this test.
bool IsHostFacing(uint32_t id)
{
    return !InternalParamIds::IsInternalParam(id) && GetSlotFromParamId(id) == 0;
}

} // namespace

// ---- Lookups ----

// The loader's worker, filling the alternate set, reads the alternate records.
const ParamDescriptor& BaseController::GetDescriptorForParam(uint32_t id) const
{
    // The slot encoded in the id selects a record, and that record's instrument selects the
    // descriptor. A slot beyond kControllerSlotCount gets the view's default descriptor, so
    // callers always receive a valid reference and need no null check.
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot < kControllerSlotCount)
        return InstrumentParamDescArray::GetDescriptorFromSlot(
            mParamDescriptorView, GetSlotRecord(slot, GetActiveSlotTable() == 1).mInstrumentId, GetLocalParamId(id));
    return mParamDescriptorView.mDefaultDescriptor;
}

BaseParameter* BaseController::GetParamObject(uint32_t id)
{
    // Null comes back in three cases: no registry, the no-parameter id, or an interface that is
    // not a BaseParameter, where dynamic_cast fails. Callers have to test the result.
    if (!mParameterRegistry || id == kNoParamId)
        return nullptr;
    return dynamic_cast<BaseParameter*>(mParameterRegistry->FindParamInterface(id));
}

float BaseController::GetParamValue(uint32_t id)
{
    // The -1 returned without a registry is distinguishable from a held or released key:
    // PublishHeldNoteFrequencies, for one, tests for values above 0 and so counts it as not held.
    return mParameterRegistry ? mParameterRegistry->GetParamValue(id) : -1.0f;
}

const ParamDescriptor& BaseController::GetParamDescriptor(uint32_t id)
{
    return GetDescriptorForParam(id);
}

std::optional<std::string> BaseController::GetParamData(uint32_t id)
{
    // The bytes are copied out with their explicit size, so zero bytes inside the data survive and
    // the string does not depend on the parameter's later values. Float parameters yield nullopt,
    // as unknown ids do.
    BaseParameter* parameter = GetParamObject(id);
    if (!parameter || parameter->GetValue().IsFloat())
        return std::nullopt;
    const ParamValue& value = parameter->GetValue();
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}

std::string BaseController::GetInstrumentName(uint32_t instrumentId, bool withEdition) const
{
    // The instrument table's name; an instrument only a description names keeps that name.
    std::string name = DuveZezorizIdo::GetInstrumentName(instrumentId, withEdition);
    // The fallback takes the id alone, so withEdition has no influence on a name that comes from a
    // description.
    return name.empty() ? InstrumentParamDescArray::GetInstance().GetInstrumentName(instrumentId) : name;
}

// ---- Registrations ----

ParamInterface& BaseController::RegisterParamListener(uint32_t id, IParamListener* listener)
{
    // A reference cannot express "none", so a missing registry is reported by an exception here,
    // whereas the neighbouring controller registrations return quietly.
    if (!mParameterRegistry)
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    return mParameterRegistry->RegisterParamListener(id, listener);
}

int32_t BaseController::TakeOriginToken()
{
    // Draws from the same counter as RegisterController, so an origin token and a registration
    // number are never handed out with the same value.
    return mNextRegistrationNumber++;
}

int32_t BaseController::RegisterController(uint32_t id, IParamListener* listener)
{
    // The listener is attached only for a real id and with a notifier present, but a number is
    // handed out in either case. The returned number is therefore no proof that anything was
    // registered.
    if (id != kNoParamId && mParameterNotifier)
        mParameterNotifier->AddListener(id, listener, false);
    return mNextRegistrationNumber++;
}

void BaseController::UnregisterController(uint32_t id, IParamListener* listener)
{
    if (id == kNoParamId || !mParameterRegistry)
        return;
    // An id without a parameter object is logged and left alone; nothing is removed from the
    // registry for it.
    if (GetParamObject(id) == nullptr) {
        CLog::Log("internal", 4, CLog::Named("inParamId", id),
                  CLog::Named("InternalParamIds::GetParamIndex(inParamId)", InternalParamIds::GetParamIndex(id)),
                  CLog::SourceFileName(__FILE__), ":", __LINE__,
                  " [ Vellmar::WrapperLib::BaseController::UnregisterController ] ");
        return;
    }
    mParameterRegistry->RemoveParamListener(id, listener);
}

// ---- PerformEdit and its message-thread hop ----

bool BaseController::PerformEdit(int32_t source, uint32_t id, const ParamValue& value)
{
    // The view must know the id, otherwise the edit is refused before any thread decision. The
    // slot found here is handed down to the worker, which does not look it up again.
    uint32_t slot = 0;
    if (!mParamDescriptorView.GetSlotIdFromParamId(id, slot))
        return false;
    BaseParameter* parameter = GetParamObject(id);
    // Off the message thread, true means only that the edit was accepted and posted. The parameter
    // still holds its old value when the call returns, and the checks run once more when the
    // message is handled.
    if (IsOffMessageThread()) {
        // The caller's answer: an edit the worker would refuse is refused here.
        if (!parameter || !IsValueAcceptable(GetDescriptorForParam(id), source, value))
            return false;
        if (!mMessageListener) {
            CLog::Log("parameters", 4, "PerformEdit ", id, " off the message thread without a message listener");
            return false;
        }
        // An edit made by the preset loader's worker goes out under its own task kind, so that on
        // arrival it can still be told from an ordinary edit although the thread is no longer the
        // loader's.
        if (IsLoadersEdit())
            mMessageListener->Post(BaseControllerMessageListener::Task::kLoadPerformEdit, source,
                                   static_cast<int32_t>(id), value);
        else
            mMessageListener->Post(BaseControllerMessageListener::kPerformEdit, source, static_cast<int32_t>(id),
                                   value);
        return true;
    }
    // Keeps preset loads out for the whole edit. The mutex is recursive because the worker calls
    // PerformEdit again for linked edits, held-note frequencies and key releases, and each nested
    // call takes the hold anew.
    const auto hold = HoldPresetLoads();
    return performEdit(source, id, value, parameter, slot);
}

bool BaseController::PerformEditIfChanged(int32_t source, uint32_t id, const ParamValue& value)
{
    uint32_t slot = 0;
    if (!mParamDescriptorView.GetSlotIdFromParamId(id, slot))
        return false;
    BaseParameter* parameter = GetParamObject(id);
    // A value of the other kind is refused quietly, before the comparison below could pit a float
    // against data.
    if (!parameter || parameter->GetValue().IsFloat() != value.IsFloat())
        return false;
    // No comparison is made here. It is left to the message thread, so the value is compared with
    // what the parameter holds when the message is handled, not with what it held when the edit
    // was posted.
    if (IsOffMessageThread()) {
        if (!IsValueAcceptable(GetDescriptorForParam(id), source, value) || !mMessageListener)
            return false;
        if (IsLoadersEdit())
            mMessageListener->Post(BaseControllerMessageListener::Task::kLoadDeferredEdit, source,
                                   static_cast<int32_t>(id), value);
        else
            mMessageListener->Post(BaseControllerMessageListener::kDeferredEdit, source, static_cast<int32_t>(id),
                                   value);
        return true;
    }
    const auto hold = HoldPresetLoads();
    // Compared after the hold is taken, so that a load using the same lock cannot come between the
    // comparison and the write. A value already in place counts as success, and no listener, undo
    // step or host call follows.
    if (parameter->GetValue() == value)
        return true;
    return performEdit(source, id, value, parameter, slot);
}

std::unique_lock<std::recursive_mutex> BaseController::HoldPresetLoads() const
{
    // Without a preset manager or loader the returned lock owns no mutex and costs nothing.
    // Callers must keep the object in a named variable, since the hold ends as soon as it is
    // destroyed.
    AsyncPresetLoader* loader = mPresetManager ? mPresetManager->GetAsyncLoader() : nullptr;
    return loader != nullptr ? loader->HoldLoads() : std::unique_lock<std::recursive_mutex>();
}

void BaseController::PerformEditFromMessage(int32_t source, int32_t id, const ParamValue& value)
{
    // Messages carry ids as int32_t. The cast back restores the full unsigned range, so an id
    // above 2147483647 that travelled as a negative number arrives unchanged.
    PerformEdit(source, static_cast<uint32_t>(id), value);
}

void BaseController::PerformEditIfChangedFromMessage(int32_t source, int32_t id, const ParamValue& value)
{
    PerformEditIfChanged(source, static_cast<uint32_t>(id), value);
}

bool BaseController::IsLoadersEdit() const
{
    // Both conditions are needed: a worker thread that is not loading posts ordinary edits, and so
    // does any other thread while a load is running.
    return AsyncPresetLoader::IsWorkerThread() && IsPresetLoading();
}

void BaseController::PerformLoadEditFromMessage(int32_t source, int32_t id, const ParamValue& value, bool ifChanged)
{
    // The hold is taken first and therefore released last, after the load-edit scope has ended.
    // Nested edits started by this one run inside that scope too, because it lives until the whole
    // call returns.
    const auto hold = HoldPresetLoads();
    const LoadEditScope loadEdit(mLoadEditDepth);
    if (ifChanged)
        PerformEditIfChanged(source, static_cast<uint32_t>(id), value);
    else
        PerformEdit(source, static_cast<uint32_t>(id), value);
}

// ---- The worker ----

EditForwarding ForwardingOfEdit(const EditForwardingFacts& facts)
{
    // Pure decision on gathered facts, with no side effects. Example: the host edits parameter 7
    // while 7 is the automated one; otherParamAutomated is false, so the edit is Kept. A behaviour
    // then edits 12 with source Host: it is dependent and, on a running main slot with no mapping
    // and a listener that can be used later, becomes HostAfterCall.
    const bool fromHost = facts.source == ToInt(EditSource::Host);
    // A host edit made while another parameter's host edit is handled is a
    // behaviour's dependent change: neither the host nor the engine knows it,
    // so it goes on like the controller's own edits.
    const bool dependentHostEdit = fromHost && facts.otherParamAutomated;
    // The comparison uses the order of EditSource: every source numbered from MappingEdit upward
    // is forwarded without being named here.
    bool forward = facts.source == ToInt(EditSource::Controller) || facts.source >= ToInt(EditSource::MappingEdit) ||
                   dependentHostEdit;
    // For this host family two more kinds go on: MIDI controller edits, and host edits of pitch
    // bend or the modulation wheel when the parameter is not automatable.
    if (facts.hostFamily == kFruityLoopsHostFamily)
        forward = forward || facts.source == ToInt(EditSource::MidiController) ||
                  (fromHost && !facts.automatable && facts.midiControllerParam);
    // Nothing is forwarded before initialization or during termination. A sample path is the
    // exception: it goes on whatever its source and whether or not the controller is running.
    forward = (forward && facts.running) || facts.audioSamplePath;

    if (!forward)
        return EditForwarding::Kept;
    // The order of the tests matters from here on. Internal and part parameters leave first, so
    // the three host-related answers below concern main-slot parameters alone.
    if (!facts.mainSlotHostParam)
        return EditForwarding::Engine;
    if (facts.hostFamily == kProToolsHostFamily && facts.otherParamAutomated)
        return EditForwarding::ProcessorInstead;
    // A main-slot parameter driven by exactly one mapping from the main slot is sent neither to
    // the host nor to the engine from here.
    if (facts.mappingDriven)
        return EditForwarding::MappingDriven;
    if (dependentHostEdit && facts.canTellHostLater)
        return EditForwarding::HostAfterCall;
    return EditForwarding::Host;
}

bool BaseController::performEdit(int32_t source, uint32_t id, const ParamValue& value, BaseParameter* parameter,
                                 uint32_t slot)
{
    // A missing parameter object is refused here, so every later step may dereference the pointer.
    if (!parameter)
        return false;
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    // Validation comes first: a refused edit opens no host gesture and records nothing.
    if (!IsValueAcceptable(descriptor, source, value))
        return false;
    // Must stay ahead of the gesture and automation guards: a program change opens no gesture and
    // leaves the automation id as it is.
    if (HandleEngineProgramChange(source, id, value, descriptor))
        return true;

    // Whatever path leaves, an own-gesture edit's gesture is closed and a
    // finished host edit frees the automation id.
    struct EditEnd
    {
        BaseController& controller;
        int32_t source;
        uint32_t id;
        ~EditEnd()
        {
            if (source == ToInt(EditSource::OwnGesture))
                controller.endEdit(id);
            // Only the edit that claimed the automation id frees it. If the host edits 7 and a
            // nested host edit of 12 follows, the end of 12 leaves mParamIdAutomation at 7, and
            // the end of 7 resets it to -1.
            if (source == ToInt(EditSource::Host) && static_cast<int32_t>(id) == controller.mParamIdAutomation) {
                CLog::Log("parameters", 1, "Reset mParamIdAutomation to -1");
                controller.mParamIdAutomation = kNoId;
            }
        }
    };
    // Opened before the guard is built, so the guard's endEdit always has a matching begin,
    // including on the early returns further down.
    if (source == ToInt(EditSource::OwnGesture))
        beginEdit(id);
    EditEnd editEnd{*this, source, id};
    // The mapping manager echoes a host edit of a mapped source within the
    // edit; an echo it did not write is awaited no longer, so that it never
    // takes the musician's next edit of that parameter.
    struct EchoWait
    {
        std::set<int32_t>& pending;
        const std::set<int32_t> before;
        const bool host;
        ~EchoWait()
        {
            // Removes just the ids added during this edit. With 5 awaited before and 9 added
            // meanwhile, 5 stays and a leftover 9 goes.
            if (host)
                std::erase_if(pending, [this](int32_t awaited) { return before.count(awaited) == 0; });
        }
    };
    const bool fromHost = source == ToInt(EditSource::Host);
    // The set is copied only for host edits. For other sources the snapshot is empty, and the
    // destructor leaves the pending ids untouched.
    const EchoWait echoWait{mPendingMappedIds, fromHost ? mPendingMappedIds : std::set<int32_t>(), fromHost};

    // Runs before the new value is stored, while the parameter still holds the old one. The
    // mapping manager's writes are never forced into a step, even inside a forced-undo section.
    if (ReachesUndoRecorder(source))
        RecordParameterEdit(source, id, value,
                            mForcedUndoDepth > 0 && source != ToInt(EditSource::MappingManager));
    // Has to precede the linked edits: they re-enter the worker and must find the automated
    // parameter's id already set to be recognised as dependent changes.
    TrackHostAutomation(source, id);
    // Has to precede StoreEditedValue, because it compares the incoming value with the one still
    // held. After the store the two would normally be equal, and a changed value would no longer
    // mark the preset.
    MarkPresetModifiedByEdit(source, id, value, descriptor, *parameter, slot);
    // From here on the steps work with what the parameter holds after the write, not with the
    // value passed in; for a position report that is the unchanged old value.
    const ParamValue stored = StoreEditedValue(source, value, *parameter);
    PublishHeldNoteFrequencies(id);
    ApplyLinkedEdits(source, id, stored);
    ReleaseKeysOnMidiChannelEdit(source, id);
    if ((descriptor.mMappingFlags & kAnyMappingFlag) != 0 && ReachesMappingManager(source))
        OnMappingParamEdited(source, id, descriptor, stored);
    // The listeners have heard the position, but no value was written, so the answer is false and
    // nothing goes to the preference file, host or engine.
    if (source == ToInt(EditSource::MidiPosition))
        return false;

    const EditForwarding forwarding = ForwardingOfEdit(GatherForwardingFacts(source, id, descriptor, slot));
    // An engine edit passes although it is Kept, so that a parameter saved in the preference file
    // is still written there. SendEditOn then does nothing with it.
    if (forwarding == EditForwarding::Kept && source != ToInt(EditSource::Engine))
        return true;
    if (descriptor.HasFlag(SavedInPrefFile) && mInitialized)
        SavePrefFileParams(static_cast<int>(slot), id);
    SendEditOn(forwarding, source, id, descriptor, stored, slot);
    return true;
}

bool BaseController::HandleEngineProgramChange(int32_t source, uint32_t id, const ParamValue& value,
                                               const ParamDescriptor& descriptor)
{
    // A program change the engine reports to a host of the ProTools family.
    if (mHostFamily != kProToolsHostFamily || source != ToInt(EditSource::Engine) ||
        (descriptor.mVstFlags & VstFlags::ProgramChange) != VstFlags::ProgramChange)
        return false;
    // Recorded here because the true returned below makes performEdit leave before its own
    // recording step.
    if (ReachesUndoRecorder(source))
        RecordParameterEdit(source, id, value, false);
    HandleProgramChangeParam(static_cast<int32_t>(id), value.GetFloat(), mPresetSelectChannel);
    return true;
}

void BaseController::PublishHeldNoteFrequencies(uint32_t id)
{
    if (!mParameterRegistry)
        return;
    const std::optional<uint32_t> first = mParameterRegistry->GetWellKnownParamId(0, 0);
    // The keyboard notes occupy 128 consecutive ids from the first one, and an edit outside that
    // run leaves at once. As every edit passes through here, this early exit matters for cost.
    if (!first || id < *first || id >= *first + 128)
        return;
    const std::optional<uint32_t> target =
        InstrumentParamDesc::FindParamByName(mSlotRecords[0].mInstrumentId, "OutputScopeFrequencies");
    BaseParameter* parameter = target ? GetParamObject(*target) : nullptr;
    if (parameter == nullptr || parameter->GetValue().IsFloat())
        return;
    // The target's current data size fixes the number of entries, so the new value always fits its
    // descriptor. Unused entries stay 0.
    std::vector<float> frequencies(parameter->GetValue().GetSize() / sizeof(float), 0.0f);
    size_t held = 0;
    // Walks upward, so when more keys are held than there are entries the lowest notes win. Note
    // 69 gives 440 Hz and note 60 gives 440 * 2^(-9/12), about 261.63 Hz; with four entries the
    // result is 261.63, 440, 0, 0.
    for (uint32_t note = 0; note < 128 && held < frequencies.size(); ++note)
        if (GetParamValue(*first + note) > 0.0f)
            frequencies[held++] = static_cast<float>(440.0 * std::exp2((static_cast<double>(note) - 69.0) / 12.0));
    const ParamValue value(frequencies.data(), frequencies.size() * sizeof(float));
    // Sent only when the list differs, so an edit that alters a key's velocity but not the set of
    // held keys causes no second edit.
    if (!(value == parameter->GetValue()))
        PerformEdit(ToInt(EditSource::Engine), *target, value);
}

void BaseController::TrackHostAutomation(int32_t source, uint32_t id)
{
    // The first host edit claims the id and nested ones leave it alone. That is how
    // GatherForwardingFacts can tell a dependent change from the parameter the host is really
    // moving.
    if (source == ToInt(EditSource::Host) && !InternalParamIds::IsInternalParam(id) && mParamIdAutomation == kNoId) {
        CLog::Log("parameters", 1, "Set mParamIdAutomation to ", id);
        mParamIdAutomation = static_cast<int32_t>(id);
    }
}

void BaseController::MarkPresetModifiedByEdit(int32_t source, uint32_t id, const ParamValue& value,
                                              const ParamDescriptor& descriptor, const BaseParameter& parameter,
                                              uint32_t slot)
{
    // Silent sets and the mapping manager's writes never mark the preset. The engine's reports do
    // so only where the descriptor asks for it.
    if (!HasPresetManager() || source == ToInt(EditSource::SilentLoad) || source == ToInt(EditSource::Silent) ||
        source == ToInt(EditSource::MappingManager) ||
        (source == ToInt(EditSource::Engine) && !descriptor.mUpdatePresetChangeFromEngine))
        return;
    // A parameter that is saved nowhere cannot make the preset differ from its stored form, and
    // NotSetModified exempts one that is saved.
    if (!(descriptor.HasFlag(SavedInState) || descriptor.HasFlag(SavedInPreset) ||
          descriptor.HasFlag(SavedInPrefFile)) ||
        descriptor.HasFlag(NotSetModified))
        return;
    // One busy slot is enough to suppress the mark, even if the edit belongs to another slot.
    bool busy = false;
    for (const SlotRecord& record : mSlotRecords)
        busy = busy || record.busy.load();
    // A host edit marks the preset even when it repeats the current value; other sources need a
    // real change.
    if (!IsPresetManagerLoading() && !busy && !mRefreshingMappings && !IsMappingManagerRefreshing() &&
        (source == ToInt(EditSource::Host) || !(value == parameter.GetValue())))
        MarkPresetModified(id, slot, descriptor.mSingleId);
}

ParamValue BaseController::StoreEditedValue(int32_t source, const ParamValue& value, BaseParameter& parameter)
{
    // A position-only report reaches the listeners; the parameter keeps its value.
    if (source == ToInt(EditSource::MidiPosition))
        parameter.NotifyData(value, ToInt(EditSource::MidiPosition));
    else
        parameter.SetValue(value, source,
                           (source == ToInt(EditSource::Silent) || source == ToInt(EditSource::SilentLoad)) ? 0 : 1);
    // Returned by value: linked edits may change the parameter again before the sending step, and
    // this edit still forwards its own result.
    return parameter.GetValue();
}

void BaseController::ApplyLinkedEdits(int32_t source, uint32_t id, const ParamValue& stored)
{
    // Bit 0 stops both kinds of follow-up edit and wins over the rest: flags 3 do nothing, flags
    // 2, 4 or 6 transfer to the selected parts, and flags 0 take the linked edits.
    const uint32_t transfer = GetPartTransferFlags();
    if ((transfer & 1u) != 0)
        return;
    if ((transfer & 6u) != 0) {
        TransferToSelectedParts(id, stored.IsFloat() ? stored.GetFloat() : 0.0f);
    } else if (stored.IsFloat()) {
        // Each linked edit runs through the whole of PerformEdit with the same source, including
        // this step. Links that lead back to their origin would recurse without end.
        for (const auto& [linkedId, linkedValue] : GetLinkedEdits(id, stored.GetFloat()))
            PerformEdit(source, linkedId, ParamValue(linkedValue));
    }
}

void BaseController::ReleaseKeysOnMidiChannelEdit(int32_t source, uint32_t id)
{
    // A new MIDI channel: all sounds off, and every on-screen key released.
    if (source < ToInt(EditSource::BehaviourGesture) || !mParameterRegistry)
        return;
    // Slot 0's channel parameter is the one that counts; an edit of a part's channel releases
    // nothing.
    const std::optional<uint32_t> channel = mParameterRegistry->GetReservedInternalParamId(kReservedMidiChannel, 0);
    if (!channel || *channel != id)
        return;
    if (std::optional<uint32_t> allSoundsOff =
            InstrumentParamDesc::FindParamByName(mSlotRecords[0].mInstrumentId, "VST3_CtrlAllSoundsOff")) {
        // A pulse, 1 and then 0, leaves the parameter at rest so that the next channel edit
        // produces a rising value again. Keys are released unforced, which skips those already at
        // 0.
        PerformEdit(ToInt(EditSource::Controller), *allSoundsOff, ParamValue(1.0f));
        PerformEdit(ToInt(EditSource::Controller), *allSoundsOff, ParamValue(0.0f));
        for (int32_t note = 0; note < 128; ++note)
            SetKeyboardNote(note, 0.0f, false);
    }
}

EditForwardingFacts BaseController::GatherForwardingFacts(int32_t source, uint32_t id,
                                                          const ParamDescriptor& descriptor, uint32_t slot)
{
    EditForwardingFacts facts;
    facts.source = source;
    facts.hostFamily = mHostFamily;
    // Read anew for each edit, after the nested edits have run, so a termination that has begun
    // meanwhile already stops the forwarding.
    facts.running = mInitialized && !mTerminating.load();
    facts.audioSamplePath = descriptor.HasFlag(IsAudioSamplePath);
    facts.automatable = descriptor.IsAutomatable();
    // True only while a host edit of some other parameter is in progress. For the automated
    // parameter itself it is false.
    facts.otherParamAutomated = mParamIdAutomation != kNoId && mParamIdAutomation != static_cast<int32_t>(id);
    facts.mainSlotHostParam = !InternalParamIds::IsInternalParam(id) && slot == 0;
    facts.mappingDriven =
        descriptor.HasMappingFlag(Mappable) && descriptor.mNbMapping == 1 && descriptor.mMappedSlot == -1;
    // The lookups below matter only for some host edits.
    if (source == ToInt(EditSource::Host) && facts.otherParamAutomated)
        facts.canTellHostLater =
            mMessageListener && (mMessagesDispatched.load() || ModuleMessageLoop::UsesOwnThread());
    // Restricted to this one case because the search behind it can take up to 33 registry lookups.
    if (mHostFamily == kFruityLoopsHostFamily && source == ToInt(EditSource::Host) && !facts.automatable)
        facts.midiControllerParam = IsPitchBendOrModWheelParam(id);
    return facts;
}

bool BaseController::IsPitchBendOrModWheelParam(uint32_t id) const
{
    if (!mParameterRegistry)
        return false;
    // Pitch bend is looked up for entries 1 to 16 and the modulation wheel for 0 to 16: 16 plus 17
    // lookups when nothing matches.
    for (size_t entry = 0; entry <= 16; ++entry) {
        if (entry >= 1 && mParameterRegistry->GetMidiControllerParamId(kMidiPitchBend, entry, 0) == id)
            return true;
        if (mParameterRegistry->GetMidiControllerParamId(kMidiModWheel, entry, 0) == id)
            return true;
    }
    return false;
}

void BaseController::SendEditOn(EditForwarding forwarding, int32_t source, uint32_t id,
                                const ParamDescriptor& descriptor, const ParamValue& stored, uint32_t slot)
{
    switch (forwarding) {
    case EditForwarding::Kept:
    case EditForwarding::MappingDriven:
        return;
    case EditForwarding::ProcessorInstead:
        CLog::Log("parameters", 3, "dont performEdit ", id, " (", descriptor.mName, ") during parameter ",
                  mParamIdAutomation, " automation. Send directly to the processor.");
        SendParamToProcessor(id, stored);
        return;
    // The listener is used without a test because this answer is given only when canTellHostLater
    // is set, which already required one.
    case EditForwarding::HostAfterCall:
        // Told once the host's call has returned, in a gesture of its own:
        // a host must not hear of another parameter from inside its own edit.
        mMessageListener->Post(BaseControllerMessageListener::Task::kDependentHostEdit, ToInt(EditSource::Host),
                               static_cast<int32_t>(id), stored);
        return;
    case EditForwarding::Host:
        SendEditToHost(id, descriptor, stored);
        return;
    case EditForwarding::Engine:
        SendEditToEngine(source, id, stored, slot);
        return;
    }
}

void BaseController::SendEditToHost(uint32_t id, const ParamDescriptor& descriptor, const ParamValue& stored)
{
    // The host's thread waits in setState: it re-reads the values after.
    if (mHostWaits.load() > 0 && ModuleMessageLoop::IsMessageThread()) {
        // The values are not sent one by one here, since the waiting host thread could not take
        // part in a call made from this thread.
        TellHostValuesChanged();
        return;
    }
    // The host interface knows only numbers, so a data value is announced to it as 0.
    const float normalized = stored.IsFloat() ? stored.GetFloat() : 0.0f;
    CLog::Log("parameters", 2, "[performEdit] ", id, " ", descriptor.mName);
    // The qualifier is required: the controller's own performEdit overload hides the base class's
    // two-argument one that talks to the host.
    const tresult answer = SingleComponentEffect::performEdit(id, static_cast<double>(normalized));
    // A refusal is only logged. The parameter keeps its new value and performEdit still answers
    // true.
    if (answer != kResultOk && !mRefreshingMappings)
        CLog::Log("message", 3, "could not send vst param perform edit : id ", id, " name ", descriptor.mName,
                  " value ", normalized);
}

void BaseController::SendEditToEngine(int32_t source, uint32_t id, const ParamValue& stored, uint32_t slot)
{
    // A part's mapping source edited inside a gesture reaches the engine through its destinations.
    if (source >= ToInt(EditSource::BehaviourGesture) && slot != 0 && !GetMappingDestinationIds(id).empty())
        return;
    // With a manager present, the slot must exist and have an engine; otherwise the value is
    // dropped without a log entry, as the parameter itself already holds it.
    if (mPlugInsManager) {
        if (slot >= mPlugInsManager->GetSlotCount() || !mPlugInsManager->ActiveSlot(slot).HasEngine())
            return;
    }
    if (!EngineHasParam(id))
        return;
    // A limited poly or unison parameter reaches the engine as its slot's limiter computed it.
    if (const std::optional<float> limited = GetLimitedEngineValue(slot, id))
        SendParamToProcessor(id, ParamValue(*limited));
    else
        SendParamToProcessor(id, stored);
}

void BaseController::SendDependentEditToHost(uint32_t id)
{
    // Checked again because this runs after the edit that asked for it, and the controller may
    // have begun to terminate in between.
    if (!mInitialized || mTerminating.load())
        return;
    if (mHostWaits.load() > 0 && ModuleMessageLoop::IsMessageThread()) {
        TellHostValuesChanged();
        return;
    }
    // The value as it is now: a later change of the same parameter is the one the host hears.
    const double normalized = static_cast<double>(GetParamValue(id));
    // Goes straight to the base class and leaves mOpenHostGestures and mParamIdUnderGesture alone,
    // so a gesture the user holds on another parameter is not disturbed.
    SingleComponentEffect::beginEdit(id);
    SingleComponentEffect::performEdit(id, normalized);
    SingleComponentEffect::endEdit(id);
}

void BaseController::SendParamToProcessor(uint32_t id, const ParamValue& value)
{
    const std::string& name = GetDescriptorForParam(id).mName;
    if (mPlugInsManager && mProcessDataManager) {
        // Floats and data travel the same way, as raw bytes with a size. Failure is logged and not
        // reported back, so callers cannot react to it.
        if (!mProcessDataManager->PushParamDataToProcessorFromUIThread(id, value.GetData(), value.GetSize()))
            CLog::Log("parameters", 4, "Processor: could not process internal paramdata (id:", id, ", name:", name, ")");
        return;
    }
    CLog::Log("parameters", 4, "Processor: could not process internal paramdata (id:", id, ", name:", name,
              ") PluginManager or ProcessDataMgr not initialized");
}

// ---- Gestures ----

uint32_t BaseController::GetHostGestureId(const ParamDescriptor& descriptor, uint32_t id)
{
    // Two candidates are tracked: result is a mapping partner, if one is found, and considered is
    // the id to fall back on when none is.
    int32_t result = kNoId;
    uint32_t considered = id;
    const ParamDescriptor& own = GetDescriptorForParam(id);
    // The same condition as mappingDriven in GatherForwardingFacts: one mapping, from the main
    // slot. The gesture then goes to the id FindMappingId gives, if there is one.
    if (own.HasMappingFlag(Mappable) && own.mMappedSlot == -1 && own.mNbMapping == 1)
        result = FindMappingId(id);
    // A mapping's curve and range belong to its macro (named by
    // mMappableParam, as the mapping manager finds it): the host hears the
    // gesture on the destination the macro's mapping moves.
    if (descriptor.HasMappingFlag(IsMappingAmountEnvParam) || descriptor.HasMappingFlag(IsMappingMinValueParam) ||
        descriptor.HasMappingFlag(IsMappingMaxValueParam)) {
        result = FindMappingTargetByName(descriptor.mMappableParam, descriptor.mMappingIndex,
                                         GetSlotFromParamId(id) > 0);
        considered = static_cast<uint32_t>(result);
    }
    // A part parameter is unknown to the host, so a destination stands in for it. The last valid
    // one wins: destinations 12, -1 and 30 give 30.
    if (!InternalParamIds::IsInternalParam(considered) && GetSlotFromParamId(considered) != 0)
        for (int32_t destination : GetMappingDestinationIds(considered))
            if (destination != kNoId)
                result = destination;
    return result != kNoId ? static_cast<uint32_t>(result) : considered;
}

void BaseController::BeginEdit(int32_t source, uint32_t id)
{
    const uint32_t hostId = GetHostGestureId(GetDescriptorForParam(id), id);
    // A repeated begin on the current parameter is not counted, so gestures do not nest and a
    // single EndEdit closes it.
    if (IsHostFacing(hostId) && static_cast<int32_t>(hostId) != mParamIdUnderGesture) {
        if (mParamIdUnderGesture != kNoId)
            CLog::Log("parameters", 4, "[BeginEdit] Currently editing param ", mParamIdUnderGesture,
                      " while receiving another param ", hostId);
        mParamIdUnderGesture = static_cast<int32_t>(hostId);
        // A widget that moves several parameters holds a gesture on each: the
        // earlier ones stay open until their own end.
        const auto open = std::find(mOpenHostGestures.begin(), mOpenHostGestures.end(), hostId);
        // Already open further down the list: it moves to the back without a second beginEdit.
        // After begins on 3, 8 and 3 the list is 8, 3, and the host has heard one begin for each.
        if (open != mOpenHostGestures.end()) {
            mOpenHostGestures.erase(open);
        } else {
            CLog::Log("parameters", 2, "[BeginEdit] ", hostId);
            beginEdit(hostId);
        }
        mOpenHostGestures.push_back(hostId);
    }
    // EndEdit evaluates the same condition. The two must be kept alike, or an undo gesture could
    // begin without ending.
    if (mForcedUndoDepth > 0 ? IsRecordingUndo() : ShouldRecordUndo(source, id))
        BeginUndoGesture(id);
}

void BaseController::EndEdit(int32_t source, uint32_t id)
{
    const uint32_t hostId = GetHostGestureId(GetDescriptorForParam(id), id);
    // With no gesture open, an end sends nothing to the host, but the undo part below is still
    // evaluated.
    if (IsHostFacing(hostId) && mParamIdUnderGesture != kNoId) {
        auto open = std::find(mOpenHostGestures.begin(), mOpenHostGestures.end(), hostId);
        if (open == mOpenHostGestures.end()) {
            CLog::Log("parameters", 4, "[EndEdit] Trying to end parameter ", hostId, " while the edited parameter is ",
                      mParamIdUnderGesture);
            // The host hears the end of a gesture it saw begin.
            open = std::find(mOpenHostGestures.begin(), mOpenHostGestures.end(),
                             static_cast<uint32_t>(mParamIdUnderGesture));
        }
        CLog::Log("parameters", 2, "[EndEdit] ", hostId);
        if (open != mOpenHostGestures.end()) {
            endEdit(*open);
            mOpenHostGestures.erase(open);
        }
        // The most recently begun gesture still open becomes the current one. After begins on 3
        // and 8, ending 8 makes 3 current again, and ending 3 brings back -1.
        mParamIdUnderGesture = mOpenHostGestures.empty() ? kNoId : static_cast<int32_t>(mOpenHostGestures.back());
    }
    if (mForcedUndoDepth > 0 ? IsRecordingUndo() : ShouldRecordUndo(source, id))
        EndUndoGesture(id);
}

// ---- Controller messages ----

void BaseController::PostControllerMessage(int32_t kind, int32_t argument, float value)
{
    // Slot operations take their own route because the slots must be flagged before anything is
    // posted. The value argument plays no part in it.
    if (kind == BaseControllerMessageListener::kSlotOperation) {
        PostRenotifyAllSlots(argument);
        return;
    }
    if (!mMessageListener)
        return;
    if (IsOffMessageThread()) {
        mMessageListener->Post(kind, argument, kNoId, ParamValue(value));
        return;
    }
    // On the message thread the message is handled within this call, so its effects are in place
    // when the caller continues.
    mMessageListener->handleMessage(
        BaseControllerMessageListener::PostMessageToMessageQueue(kind, argument, kNoId, ParamValue(value)));
}

void BaseController::RestorePresetLocks(uint32_t slot)
{
    if (slot >= kControllerSlotCount)
        return;
    if (IsOffMessageThread()) {
        if (mMessageListener)
            mMessageListener->Post(BaseControllerMessageListener::Task::kRestorePresetLocks, static_cast<int32_t>(slot),
                                   kNoId, ParamValue());
        return;
    }
    auto restore = [this](uint32_t target) {
        // A copy: a restored value may make a behaviour reload the slot's actions.
        const std::vector<std::shared_ptr<PresetParametersLock>> locks = mSlotRecords[target].mPresetLocks;
        for (const std::shared_ptr<PresetParametersLock>& lock : locks)
            lock->RestoreLockedValues();
    };
    // Slot 0 comes first and the parts follow in ascending order, so a main-slot load restores the
    // locked values of all slots; a part's load restores only its own.
    restore(slot);
    if (slot == 0)
        for (uint32_t part = 1; part < kControllerSlotCount; ++part)
            restore(part);
    // The load's last step on the message thread: the part editors follow.
    OnPresetLoaded(static_cast<int>(slot));
}

void BaseController::PostRenotifyAllSlots(int32_t notificationType)
{
    // Flagged on the calling thread before the post, so the flags are already up when the message
    // is handled.
    for (SlotRecord& record : mSlotRecords)
        record.needsNotify = true;
    if (IsOffMessageThread()) {
        if (mMessageListener)
            mMessageListener->Post(BaseControllerMessageListener::kSlotOperation, notificationType, 0, ParamValue());
        return;
    }
    // Reached only on the message thread, where the slots are renotified at once.
    RenotifySlots(0, notificationType, {});
}

// ---- Operations of neighbouring subsystems: what the controller holds ----

void BaseController::BeginUndoGesture(uint32_t id)
{
    if (mUndoSystem)
        mUndoSystem->BeginGesture(id);
}

void BaseController::EndUndoGesture(uint32_t id)
{
    if (mUndoSystem)
        mUndoSystem->EndGesture(id);
}

ParamInterface* BaseController::FindParamInterface(uint32_t id)
{
    return mParameterRegistry ? mParameterRegistry->FindParamInterface(id) : nullptr;
}

void BaseController::SetKeyboardNote(int32_t note, float value, bool forced)
{
    // Any value above 0 counts as a press, and the same value serves as its velocity. Note the
    // changed argument order: forced comes before the velocity.
    PlayKeyboardNote(note, value > 0.0f, forced, value);
}

void BaseController::PlayKeyboardNote(int32_t key, bool pressed, bool force, float velocity)
{
    // The "KeyboardNote1" run of slot 0 holds one parameter per note.
    if (!mParameterRegistry || key < 0 || key > 127)
        return;
    const std::optional<uint32_t> first = mParameterRegistry->GetWellKnownParamId(0, 0);
    if (!first)
        return;
    const uint32_t id = *first + static_cast<uint32_t>(key);
    BaseParameter* parameter = GetParamObject(id);
    if (parameter == nullptr)
        return;
    const ParamValue& current = parameter->GetValue();
    // Releasing a key that is already at 0 is skipped, which keeps the 128-note release loop from
    // opening a gesture per silent key. Force sends the release regardless.
    if (!pressed && !force && current.IsFloat() && current.GetFloat() == 0.0f)
        return;
    const int32_t source = ToInt(EditSource::Controller);
    BeginEdit(source, id);
    // The velocity is limited to the normalized range, so 1.4 is played as 1.0. A release writes 0
    // whatever velocity was passed. The surrounding calls give each key edit a complete gesture.
    PerformEdit(source, id, ParamValue(pressed ? std::clamp(velocity, 0.0f, 1.0f) : 0.0f));
    EndEdit(source, id);
}

std::vector<std::pair<uint32_t, float>> BaseController::GetLinkedEdits(uint32_t /*id*/, float /*value*/)
{
    // Pairs are a linked id and its value. With this empty list, the loop in ApplyLinkedEdits
    // makes no further edits.
    return {};
}

} // namespace Vellmar::WrapperLib
