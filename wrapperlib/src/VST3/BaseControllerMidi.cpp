// BaseController's MIDI duties: the link the MIDI output manager uses, the
// host's MIDI controller mapping and MIDI learn. A mapped controller comes
// back as its MIDI CC helper parameter: in the audio thread to
// ProcessDataManager::ResolveMidiHelper, in the controller to
// BaseControllerHostParams.cpp.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/MidiAssignmentRecord.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Vellmar::WrapperLib {

// ---- The output manager's link to the controller ----

class BaseControllerOutputMidiCore : public IOutputMidiCore
{
public:
    explicit BaseControllerOutputMidiCore(BaseController& controller) : controller(controller) {}

    // The browser's lock indicator follows the port. The port library
    // reports from its own thread; the browser is the message thread's.
    void OnPortLockState(int32_t state) override
    {
        CLog::Log("midi", 1, "Output port lock state ", state);
        // With no message manager in the process the pointer is null and the indicator is updated
        // directly on the calling thread. Otherwise a call from another thread is posted, and the
        // posted task captures the controller rather than this link, so it does not touch the link
        // object when it runs.
        juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager != nullptr && !manager->isThisTheMessageThread()) {
            BaseController& owner = controller;
            owner.PostWhileAlive([&owner, state] { ShowPortLockState(owner, state); });
            return;
        }
        ShowPortLockState(controller, state);
    }
    // Slot 0's remembered controller lives in its preferences as well, so
    // that the next session starts on the user's last choice: a value not
    // set in this session is the preference's.
    bool FindSlotString(const std::string& name, std::string& out, int slot) const override
    {
        // The lock covers the lookup, the preference read and the cache write together, so two
        // threads asking for the same name cannot interleave between the miss and the insertion.
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = slotStrings.find({slot, name});
        if (found != slotStrings.end()) {
            out = found->second;
            return true;
        }
        // A miss is not cached: a name found neither in the map nor in the preferences returns
        // false, leaves out as it was, and is looked up again on the next call.
        std::string stored;
        if (!IsRememberedController(name, slot) || !controller.GetPrefString(name, stored, 0))
            return false;
        slotStrings[{slot, name}] = stored;
        out = stored;
        return true;
    }
    // Message thread: a changed choice saves slot 0's preferences file.
    void SetSlotString(const std::string& name, const std::string& value, int slot) override
    {
        // The session value is stored first and for any slot or name. The rest concerns the
        // remembered controller alone, so a missing preferences object or a failed save still
        // leaves the new choice readable through FindSlotString.
        std::lock_guard<std::mutex> lock(mutex);
        slotStrings[{slot, name}] = value;
        if (!IsRememberedController(name, slot))
            return;
        Preferences* preferences = controller.mSlotRecords[0].mPreferences.get();
        if (preferences == nullptr)
            return;
        // An unchanged value returns here, which spares a file write when the same controller is
        // chosen again.
        const std::string* stored = preferences->FindEditorText(name);
        if (stored != nullptr && *stored == value)
            return;
        preferences->SetEditorText(name, value);
        if (!preferences->Save())
            CLog::Log("midi", 3, "The chosen controller ", value, " could not be saved in the preferences");
    }
    int32_t GetAutomationParamId() const override { return controller.mParamIdAutomation; }
    ::ParamValue GetParamValue(int32_t paramId) const override
    {
        // Without a registry there is no value to hand back, so this throws std::out_of_range. The
        // descriptor queries below differ: they fall back to a default descriptor, and callers of
        // this method must be ready for the exception.
        ParameterRegistry* registry = controller.GetParameterRegistry();
        if (registry == nullptr)
            throw std::out_of_range("ParamInterface " + std::to_string(paramId) + " not found");
        return registry->GetParamInterface(static_cast<uint32_t>(paramId)).GetValue();
    }
    bool IsParamDiscrete(int32_t paramId) const override
    {
        // Either sign of an item list makes the parameter discrete: the descriptor's own flag, or
        // a count above zero. The flag alone is enough, so a discrete parameter can still report
        // an item count of 0.
        const ParamDescriptor& descriptor = GetParamDescriptor(paramId);
        return descriptor.mHasItems || descriptor.GetNbItems() > 0;
    }
    uint32_t GetParamItemCount(int32_t paramId) const override
    {
        return static_cast<uint32_t>(GetParamDescriptor(paramId).GetNbItems());
    }
    const ParamDescriptor& GetParamDescriptor(int32_t paramId) const override
    {
        // An id packs the slot and the slot's local id in decimal: 1000012 gives slot 1 and local
        // id 12, while 12 is slot 0. Negative ids, which include internal parameters with bit 31
        // set, and slots at or past kSlotCount get the default descriptor.
        const uint32_t id = static_cast<uint32_t>(paramId) & 0x7FFFFFFFu;
        const uint32_t slot = id / 1000000u;
        if (paramId < 0 || (static_cast<uint32_t>(paramId) & 0x80000000u) != 0 || slot >= BaseController::kSlotCount)
            return defaultDescriptor;
        const InstrumentParamDesc* table = FindInstrumentParamDesc(controller.GetSlotInstrumentId(static_cast<int>(slot)));
        // The method returns a reference, so the fallback has to be a member: a local default
        // would be gone when the caller reads it.
        return table ? table->GetDescriptor(id % 1000000u) : defaultDescriptor;
    }
    void RegisterParamListener(int32_t paramId, IParamListener* listener) override
    {
        if (ParameterRegistry* registry = controller.GetParameterRegistry())
            registry->RegisterParamListener(static_cast<uint32_t>(paramId), listener);
    }
    void PostDeferredTask(std::function<void()> task) override
    {
        // Entries of the queue take a controller argument. The wrapper ignores it, because the
        // task already carries what it captured, and moving the task in avoids copying those
        // captures.
        controller.mDeferredTasks.push_back([task = std::move(task)](BaseController&) { task(); });
    }
    // The browser tells the user; before it exists the notice is only logged.
    void ShowMissingFilesNotice() override
    {
        CLog::Log("midi", 2, "The controller port-sharing library is missing.");
        PresetManager* presetManager = controller.GetPresetManager();
        if (presetManager == nullptr)
            return;
        // A failure to show the notice ends here as a log entry, so the MIDI code that reported
        // the missing library is not interrupted by an exception from the browser.
        try {
            DuveZezorizIdo::PresetBrowserController::MissingFilesNotice(*presetManager);
        } catch (const std::exception& error) {
            CLog::Log("midi", 3, error.what());
        }
    }
    void OnControllerLeaving() override {}
    // The browsing of the controller before ends, then the new one's browser is
    // built. The editor's preset browser is its controller object here, so a
    // browser without one cannot occur; before the editor builds it there is
    // no browsing to end, and nothing is raised.
    void OnControllerSelected(const ControllerDefinition& /*definition*/) override
    {
        if (PresetManager* presetManager = controller.GetPresetManager())
            if (DuveZezorizIdo::PresetBrowserController* browser = presetManager->FindBrowserController())
                browser->ResetControllerBrowsing();
        controller.OnHardwareControllerChanged();
    }
    void OnPortOpened(const OutputPortConnection& /*connection*/) override {}
    void SetHardwareBrowseMode(int32_t mode) override
    {
        try {
            controller.SetMidiControllerLock(mode);
        } catch (const std::exception& error) {
            CLog::Log("midi", 3, error.what()); // no preset browser yet
        }
    }

private:
    // Before the editor has built a browser there is nothing to show it on.
    static void ShowPortLockState(BaseController& controller, int32_t state)
    {
        if (PresetManager* presetManager = controller.GetPresetManager())
            if (DuveZezorizIdo::PresetBrowserController* browser = presetManager->FindBrowserController())
                browser->SetMidiControllerLock(state);
    }
    static bool IsRememberedController(const std::string& name, int slot)
    {
        // Both conditions matter: the same key in another slot stays in the session map and does
        // not overwrite slot 0's saved choice.
        return slot == 0 && name == BehaviourVocabulary::kMidiControllerKey;
    }

    // Held by reference and used by nearly all methods here, so the controller must outlive this
    // link.
    BaseController& controller;
    ParamDescriptor defaultDescriptor;
    // Mutable, as is the map it guards, because the const FindSlotString locks it and copies a
    // preference into the map on first use.
    mutable std::mutex mutex;
    mutable std::map<std::pair<int, std::string>, std::string> slotStrings;
};

std::unique_ptr<IOutputMidiCore> BaseController::MakeOutputMidiCore(BaseController& controller)
{
    return std::make_unique<BaseControllerOutputMidiCore>(controller);
}

void BaseController::OnHardwareControllerChanged()
{
    // Both managers are needed, one for the controller's name and the other for its display and
    // browser. If either is absent the change is ignored.
    if (!mOutputHWManager || !mOutputMidiManager)
        return;
    const std::string name = mOutputMidiManager->GetCurrentControllerName();
    if (name == "Fennick 3")
        mOutputHWManager->SetDisplayText("_Q", true);
    // Browsing is refreshed only when the build reports success. The display text above is set
    // before the build, so it is in place whatever the build returns.
    if (mOutputHWManager->BuildSysexBrowser(name, false))
        mOutputHWManager->RefreshBrowsingAfterBuild();
}

// ---- The reserved parameters of MIDI learn ----

namespace {
using namespace Steinberg;

// Position of "VST_ProgramChange_0" in the reserved VST table.
constexpr size_t kProgramChangePosition = 3;

InternalParam* ReservedInternal(const BaseController& controller, size_t position)
{
    // Null has two causes, no registry yet or an instrument without this reserved parameter, and
    // callers treat them alike: a write is dropped and a read reports no selection.
    ParameterRegistry* registry = controller.GetParameterRegistry();
    if (registry == nullptr)
        return nullptr;
    const std::optional<uint32_t> id = registry->GetReservedInternalParamId(position, 0);
    return id ? registry->GetInternalParam(*id) : nullptr;
}

// The edit of a reserved internal parameter; nothing when the instrument
// lacks it. Through PerformEdit, so that its listeners (the editor's
// parameter controllers) hear it on the message thread whichever thread writes.
void WriteReserved(BaseController& controller, size_t position, const ::ParamValue& value)
{
    if (InternalParam* parameter = ReservedInternal(controller, position))
        controller.PerformEdit(ToInt(EditSource::Host), parameter->GetId(), value);
}
} // namespace

// ---- IMidiMapping ----

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber, Vst::ParamID& id)
{
    const int32_t controller = midiControllerNumber;
    // The host counts channels from 0 and mPresetSelectChannel from 1, with 0 meaning no
    // restriction. A setting of 3 therefore answers channel 2 and refuses the others. With MPE on
    // the restriction is skipped, since notes are spread over several channels.
    if (!mMpeEnabled && mPresetSelectChannel != 0 && channel + 1 != mPresetSelectChannel)
        return kResultFalse;
    // A negative controller or channel would land on another channel's helper.
    if (channel < 0 || channel > 15 || controller < 0)
        return kResultFalse;
    const uint32_t instrument = GetSlotInstrumentId(0);
    if (busIndex == 0) {
        if (mMpeEnabled) {
            // Channels outside the MPE zone are refused. With 5 member channels and master 0,
            // channels 0 to 5 pass and 6 is refused; with master 15, channels 10 to 15 pass and 9
            // is refused.
            const int32_t k = mMpeMemberChannels;
            if ((mMpeMasterChannel == 0 && channel > k) || (mMpeMasterChannel == 15 && channel < 15 - k))
                return kResultFalse;
            // In VST3 numbering 128 is channel aftertouch and 129 pitch bend; with the slide
            // controller they are MPE's per-note dimensions. The master channel is looked up as
            // -1, and the configured slide controller as 74: if it is set to 1, CC 1 on channel 3
            // is looked up as channel 3, controller 74. A nonzero result falls through to the
            // ordinary mapping.
            if (controller == 128 || controller == 129 || controller == mMpeSlideController) {
                uint32_t local = 0;
                const int32_t mpeChannel = channel == mMpeMasterChannel ? -1 : channel;
                const int32_t mpeController = controller == mMpeSlideController ? 74 : controller;
                if (GetMidiChannelAssignment(instrument, mpeChannel, mpeController, local) == 0) {
                    id = local;
                    return kResultTrue;
                }
            }
        }
        // The mapping for the exact channel wins. Only if there is none is the lookup repeated
        // with 17, which cannot be confused with a real channel because those were limited to 0 to
        // 15 above.
        std::optional<uint32_t> mapped = GetMidiControllerParam(instrument, controller, channel);
        if (!mapped)
            mapped = GetMidiControllerParam(instrument, controller, 17);
        if (mapped) {
            id = *mapped;
            return kResultTrue;
        }
    }
    // This bound applies to the helper parameters alone: a controller with a fixed mapping on bus
    // 0 has already been answered. Other buses skip the fixed mappings and arrive here directly.
    if (controller >= MidiAssignmentConfig::kNbControllersPerChannel)
        return kResultFalse;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrument);
    // An instrument whose table has no first helper offers no MIDI CC helpers, so there is no
    // index to compute from.
    if (table == nullptr || table->mFirstMIDIHelper == kNoParamId)
        return kResultFalse;
    id = GetMidiCCHelperVstIndex(table->mFirstMIDIHelper, static_cast<uint32_t>(channel), static_cast<uint32_t>(controller));
    CLog::Log("midi", 0, CLog::Location{__FILE__, __LINE__, "Vellmar::WrapperLib::BaseController::getMidiControllerAssignment"},
              "get midi assignment : cc %u, chan %u, tag %u\n", controller, channel, id);
    // The id is filled in even when the helper is withheld; the result code is what tells the host
    // whether to use it.
    return WithholdsMidiHelper(instrument, controller, channel) ? kResultFalse : kResultTrue;
}

bool BaseController::WithholdsMidiHelper(uint32_t instrument, int32_t controller, int32_t channel) const
{
    // Only the multi-instrument hosts' instruments withhold helpers; this
    // product's main slot holds instrument 91 and always gets its helper.
    if (instrument != 1 && instrument != 50 && instrument != 60)
        return false;
    // While MIDI learn is active nothing is withheld, so a controller that already has an
    // assignment still gets its helper parameter and can be learned again.
    if (!mPresetManager || mPresetManager->mMultiFlag.load() != 0 || IsMidiLearnActive())
        return false;
    // Bank 0: the host's edit-controller thread, which also runs setParamNormalized.
    const CCAssignmentInfo assignment = GetCCAssignmentInfo(controller, channel, true, 0);
    if (!assignment.found || assignment.paramId == -1)
        return false;
    // The assigned id is signed and may carry the internal bit. With the bit masked off, anything
    // from 1000000 up belongs to a slot other than 0 and withholds nothing: 0x80000005 becomes 5
    // and goes on, 1000005 stops here.
    const uint32_t assigned = static_cast<uint32_t>(assignment.paramId);
    if ((assigned & ~kInternalParamBit) >= 1000000u)
        return false;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrument);
    // Internal and VST parameters are counted separately, so the position is checked against the
    // count of its own kind before the descriptor is fetched. An assignment that this instrument
    // does not have withholds nothing.
    const uint32_t position = assigned & ~kInternalParamBit;
    if (table == nullptr ||
        position >= ((assigned & kInternalParamBit) != 0 ? table->GetInternalParamCount() : table->GetVstParamCount()))
        return false;
    const ParamDescriptor& descriptor = table->GetDescriptor(assigned);
    // A parameter of the preset that macros cannot move stays with the
    // assignment, not the host's own mapping.
    return !descriptor.HasMappingFlag(Mappable) && descriptor.HasFlag(SavedInPreset);
}

// ---- IMidiAssignmentManager ----

void BaseController::SetMidiLearnActive(bool active)
{
    // The parameter is written before the flag, so code that runs during the edit still sees the
    // former learn state in mMidiLearnActive. If the instrument lacks the reserved parameter, the
    // write does nothing and the flag is set all the same.
    WriteReserved(*this, kMidiAssignPosition, ::ParamValue(active ? 1.0f : 0.0f));
    mMidiLearnActive.store(active);
}

int32_t BaseController::GetParamSelectedForLearn() const
{
    const InternalParam* parameter = ReservedInternal(*this, kSelectedForLearnPosition);
    if (parameter == nullptr)
        return -1;
    // The selection travels as a float, with -1 for none. A data value is accepted only at 4
    // bytes, the size of a float; another size is logged and read as no selection.
    const ::ParamValue& value = parameter->GetValue();
    if (value.IsData() && value.GetSize() != 4) {
        CLog::Log("midi", 0, "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    const float selected = value.GetFloat();
    return selected == -1.0f ? -1 : static_cast<int32_t>(selected);
}

void BaseController::SetParamSelectedForLearn(int32_t paramId, bool side)
{
    // The id is stored as a float, which is exact for whole numbers up to 16777216: 2000005 comes
    // back unchanged through GetParamSelectedForLearn. The parameter is written before the
    // listeners are called.
    WriteReserved(*this, kSelectedForLearnPosition, ::ParamValue(paramId == -1 ? -1.0f : static_cast<float>(paramId)));
    for (IListener* listener : listeners)
        listener->OnParamSelectedForLearn(paramId, side);
}

int32_t BaseController::GetMidiLearnParamId() const
{
    // Here a missing registry or parameter gives -1, which lets SetLastSelectedParameterId compare
    // against the result without a separate check. GetAssignmentChangedParamId below throws
    // instead.
    ParameterRegistry* registry = GetParameterRegistry();
    const std::optional<uint32_t> id = registry ? registry->GetReservedInternalParamId(kMidiAssignPosition, 0) : std::nullopt;
    return id ? static_cast<int32_t>(*id) : -1;
}

int32_t BaseController::GetAssignmentChangedParamId() const
{
    ParameterRegistry* registry = GetParameterRegistry();
    if (registry == nullptr)
        throw std::out_of_range("ParamInterface for reserved internal ParamIdMidiAssignmentChanged not found");
    return static_cast<int32_t>(registry->GetReservedInternalParamInterface(kAssignmentChangedPosition, 0).GetId());
}

std::string BaseController::GetParamName(int32_t paramId) const
{
    // An internal parameter's id has bit 31 set: negative as an int32_t.
    const uint32_t id = static_cast<uint32_t>(paramId);
    const uint32_t slot = GetSlotFromParamId(id);
    if (id == kNoParamId || slot >= static_cast<uint32_t>(kSlotCount))
        return {};
    const InstrumentParamDesc* table = FindInstrumentParamDesc(GetSlotInstrumentId(static_cast<int>(slot)));
    if (table == nullptr)
        return {};
    // An id past the slot's descriptors names no parameter.
    const bool internal = InternalParamIds::IsInternalParam(id);
    // The local index is compared with the count of its own kind, internal or VST, because the
    // same index can be valid in one and past the end of the other.
    if (GetLocalParamIndex(id) >= (internal ? table->GetInternalParamCount() : table->GetVstParamCount()))
        return {};
    return table->GetDescriptor(GetLocalParamId(id)).mName;
}

void BaseController::RemoveMidiConfig(const MidiConfigId& configId)
{
    // The pending learn selection is dropped first, and listeners told, so no parameter is still
    // waiting for a controller while the configuration is removed.
    SetParamSelectedForLearn(-1, false);
    MidiConfigManager::RemoveMidiConfig(configId);
}

void BaseController::SetIsRelative(bool isRelative, int controller, int channel, bool side)
{
    MarkCurrentMidiConfigModified(side);
    MidiConfigManager::SetIsRelative(isRelative, controller, channel, side);
    MarkCurrentMidiConfigModified(side);
}

void BaseController::SetMinMax(float min, float max, int controller, int channel, bool side)
{
    MarkCurrentMidiConfigModified(side);
    MidiConfigManager::SetMinMax(min, max, controller, channel, side);
    MarkCurrentMidiConfigModified(side);
}

bool BaseController::SetEditable(bool editable, int controller, int channel, bool side)
{
    MarkCurrentMidiConfigModified(side);
    return MidiConfigManager::SetEditable(editable, controller, channel, side);
}

bool BaseController::SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side)
{
    return SetMIDICCAssigned(paramId, controller, channel, side, true);
}

bool BaseController::SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side, bool notifyHost)
{
    // The configuration is marked before the base class accepts or refuses the assignment, so a
    // refused one returns false with the mark already set, and nothing is published or sent to the
    // host.
    MarkCurrentMidiConfigModified(side);
    if (!MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel, side))
        return false;
    // A controller of -1 means the parameter lost its assignment: the record then keeps the
    // defaults of its controller, channel and range fields. For a real controller the parameter,
    // range and relative mode are read back from the configuration, so the record tells what is
    // now stored there rather than what was asked for.
    MidiAssignmentRecord record;
    record.fallbackSide = side;
    record.paramId = paramId;
    if (controller != -1) {
        const MidiAssignmentConfig& config = GetCurrentMidiConfig(side);
        record.paramId = config.GetParamForCC(controller, channel);
        record.controller = controller;
        record.channel = channel;
        record.min = config.GetMin(controller, channel);
        record.max = config.GetMax(controller, channel);
        record.isRelative = config.IsRelative(controller, channel);
    }
    PublishAssignmentRecord(record);
    // The host is asked last, once the configuration has changed, since it may query the mapping
    // again straight away. Callers making several changes in a row pass false for the earlier
    // ones.
    if (notifyHost)
        RequestMidiMappingRestart();
    return true;
}

void BaseController::PublishAssignmentRecord(const MidiAssignmentRecord& record)
{
    // The whole record goes out as the bytes of one parameter value, so a listener receives the
    // parameter, controller and range together and cannot see a half-updated mix.
    const auto bytes = record.ToBytes();
    WriteReserved(*this, kAssignmentChangedPosition, ::ParamValue(bytes.data(), bytes.size()));
}

void BaseController::RequestMidiMappingRestart()
{
    // For host family 1 the restart is skipped only in the plain VST3 format. The wrapped formats
    // and the standalone still send it there.
    const bool plainVst3 = !IsVST3AUWrapper() && !IsVST2Wrapper() && !IsStandaloneHost() && !IsAAXHost();
    if (mHostFamily == 1 && plainVst3)
        return;
    // The handler is null until the host has set one. The flag makes a VST3 host call
    // getMidiControllerAssignment again for its controllers.
    if (componentHandler != nullptr)
        componentHandler->restartComponent(Vst::kMidiCCAssignmentChanged);
}

void BaseController::NotifyMidiConfigChanged()
{
    // The base class reacts first, then the output actions are bound anew, and the values are sent
    // last so that they go out through the new bindings. The -1 stands where
    // NotifyAssignmentChanged passes a single controller.
    MidiConfigManager::NotifyMidiConfigChanged();
    if (mOutputMidiManager) {
        mOutputMidiManager->RebindControlActions(*this, -1);
        mOutputMidiManager->SendCurrentValues();
    }
}

void BaseController::NotifyAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                                             bool side)
{
    MidiConfigManager::NotifyAssignmentChanged(paramId, controller, channel, min, max, side);
    if (mOutputMidiManager)
        mOutputMidiManager->RebindControlActions(*this, controller);
}

// ---- MIDI learn, RPN and program changes ----

void BaseController::SetLastSelectedParameterId(uint32_t id, bool unassign, bool switchLearn)
{
    // Choosing the learn switch itself while learning is on is not a choice of parameter to
    // assign: the selection is cleared and the hardware is sent the current values again.
    if (static_cast<int32_t>(id) == GetMidiLearnParamId() && IsMidiLearnActive()) {
        ClearLastSelectedParameterId();
        if (mOutputMidiManager)
            mOutputMidiManager->SendCurrentValues();
        return;
    }
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    // A click taken for a mapping ends here. It is tried before the MIDI checks, so it also works
    // for parameters that are internal or not MIDI assignable.
    if (HandleMappingAssignClick(id))
        return;
    if (!descriptor.HasFlag(MidiAssignable))
        return;
    if ((id & kInternalParamBit) != 0) {
        CLog::Log("midi", 4,
                  "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment on a internal "
                  "parameter ",
                  descriptor.mName);
        return;
    }
    // The learn state changes only when it differs from what is wanted: assigning turns it on if
    // it is off, unassigning turns it off if it is on. In the latter case the next check ends the
    // call, so an assignment is removed below only when switchLearn is false and learning is
    // active.
    if (switchLearn && unassign == IsMidiLearnActive())
        SetMidiLearnActive(!unassign);
    if (!IsMidiLearnActive())
        return;
    if (unassign)
        SetMIDICCAssigned(static_cast<int32_t>(id), -1, -1, false, true);
    else
        SetParamSelectedForLearn(static_cast<int32_t>(id), false);
}

int32_t BaseController::GetParamAssignedToController(int controller, int channel, bool side) const
{
    if (!IsValidSlot(controller, channel))
        return -1;
    // GetCurrentMidiConfig is not const, hence the cast; the configuration is only read here. The
    // slot check above keeps an invalid controller or channel out of the lookup.
    return const_cast<BaseController*>(this)->GetCurrentMidiConfig(side).GetParamForCC(controller, channel);
}

void BaseController::OnMidiControllerForLearn(int controller, int channel)
{
    const int32_t selected = GetParamSelectedForLearn();
    if (selected == -1 || !IsMidiLearnActive() || !IsLearnableController(controller, channel))
        return;
    // A moving knob sends many messages. Once the parameter's sole assignment is this controller
    // and channel, the later ones stop here instead of publishing and restarting the host mapping
    // each time. A parameter with further assignments goes on.
    const std::vector<std::pair<int, int>> current = GetAssignmentsForParam(selected, false, false);
    if (current.size() == 1 && current.front() == std::pair{controller, channel})
        return;
    // A controller serves one parameter, so its former holder is released first, without notifying
    // the host. If parameter 30 holds CC 7 and 12 is being learned, 30 is unassigned silently,
    // then 12 is assigned with notice: two records, one host request.
    const int32_t holder = GetParamAssignedToController(controller, channel, false);
    if (holder != -1 && holder != selected)
        SetMIDICCAssigned(holder, -1, -1, false, false);
    SetMIDICCAssigned(selected, controller, channel, false, true);
}

bool BaseController::ConvertRpnMessage(int32_t& paramId, ParamValue& value, const RpnMessage& message)
{
    // An unnamed configuration counts as none. In every case that returns false, paramId and value
    // are left as the caller set them.
    const MidiAssignmentConfig& config = GetCurrentMidiConfig(true);
    if (config.GetName().empty())
        return false;
    const MidiAssignmentConfig::RpnTable& table = message.isNrpn ? config.nrpnTable : config.rpnTable;
    const auto found = table.find(MidiAssignmentConfig::RpnKey(message.number, message.channel));
    if (found == table.end())
        return false;
    // RPN values have 14 bits, so 16383 maps to 1.0 and 8192 to about 0.50003. The minimum keeps a
    // larger value or a rounding excess from passing 1.0.
    const float normalized = std::min(1.0f, static_cast<float>(message.value) * (1.0f / 16383.0f));
    CLog::Log("midi", 2, "midi ", message.isNrpn ? "NRPN " : "RPN ", message.number, " val ", normalized);
    value = ParamValue(normalized);
    paramId = found->second.paramId;
    return true;
}

bool BaseController::HandleProgramChangeParam(int32_t paramId, float value, int32_t channelFilter)
{
    const uint32_t id = static_cast<uint32_t>(paramId) & 0x7FFFFFFFu;
    const uint32_t slot = id / 1000000u;
    if (paramId < 0 || slot >= static_cast<uint32_t>(kSlotCount))
        return false;
    // The descriptor's ProgramChange flag decides whether this is a program change at all. False
    // tells the caller that the parameter was not handled here.
    const InstrumentParamDesc* table = FindInstrumentParamDesc(GetSlotInstrumentId(static_cast<int>(slot)));
    if (table == nullptr || (table->GetDescriptor(id % 1000000u).mVstFlags & VstFlags::ProgramChange) == 0)
        return false;
    ParameterRegistry* registry = GetParameterRegistry();
    const std::optional<uint32_t> first = registry ? registry->GetReservedVstParamId(kProgramChangePosition, 0) : std::nullopt;
    if (!first)
        return false;
    // The channel is the distance from the first program change parameter, which relies on their
    // ids being consecutive: with a first id of 100, id 103 is channel 3. The filter counts from
    // 1, so 4 accepts it and 0 accepts any channel.
    const int32_t channel = paramId - static_cast<int32_t>(*first);
    CLog::Log("midi", 2, "Program Change message catch to select a preset chan ", channel, " val ", value);
    // The normalized value is scaled back to a program from 0 to 127. Rounding matters because a
    // float may fall just below the whole number, and truncation would then pick the preset before
    // it.
    const int32_t program = static_cast<int32_t>(std::round(value * 127.0f));
    if (channelFilter != 0 && channelFilter != channel + 1)
        return false;
    if (mPresetManager)
        LogPresetUsageEvent("Preset", "CC Program Change", 1);
    SelectPresetByProgramChange(program);
    return true;
}

void BaseController::SelectPresetByProgramChange(int32_t program)
{
    if (!mPresetManager)
        return;
    // The preset browser selects by its own list once it exists; until then
    // the preset manager loads from the current bank.
    if (HasPresetBrowserController()) {
        SelectBrowserPresetByIndex(program);
        return;
    }
    // The load runs on the message thread, as a host state's does.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && !manager->isThisTheMessageThread()) {
        PostWhileAlive([this, program] { LoadBankPresetByProgram(program); });
        return;
    }
    LoadBankPresetByProgram(program);
}

void BaseController::SelectBrowserPresetByIndex(int32_t index)
{
    // The browser is looked up on each run and not captured by the posted task, so the second run
    // on the message thread uses the one that exists then. Without a browser the method throws,
    // which is why SelectPresetByProgramChange checks first.
    DuveZezorizIdo::PresetBrowserController* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The load runs on the message thread, as a host state's does.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && !manager->isThisTheMessageThread()) {
        PostWhileAlive([this, index] { SelectBrowserPresetByIndex(index); });
        return;
    }
    // Until the browser's result list is filled, the current bank's order stands in.
    if (!browser->SelectPresetByIndex(index))
        LoadBankPresetByProgram(index);
}

bool BaseController::LoadBankPresetByProgram(int32_t program)
{
    // Negative programs are rejected before the cast to size_t below, which would turn them into
    // huge indices.
    if (!mPresetManager || !mPresetBrowserModel || program < 0)
        return false;
    const std::vector<std::string> paths = GetCurrentBankPresets().paths;
    // Programs count from 0: a bank of 10 presets accepts 0 to 9, and program 10 is logged and
    // leaves the loaded preset alone.
    if (static_cast<size_t>(program) >= paths.size()) {
        CLog::Log("preset", 2, "Program change ", program, ": the bank \"", mPresetManager->GetCurrentPresetId().bankName,
                  "\" holds ", paths.size(), " presets");
        return false;
    }
    CLog::Log("preset", 2, "Program change ", program, " loads ", paths[static_cast<size_t>(program)]);
    DuveZezorizIdo::PresetLoadRequest request;
    request.path = paths[static_cast<size_t>(program)];
    request.slot = 0;
    return mPresetManager->Load(request) == DuveZezorizIdo::kPresetLoaded;
}

// ---- Initialisation ----

void BaseController::InitMidiConfigurations()
{
    const uint32_t instrument = GetSlotInstrumentId(0);
    // The resolver turns parameter names in the controller files into ids of slot 0's instrument,
    // with -1 for an unknown name. It captures the instrument number by value, so it does not
    // depend on this function's locals.
    const ParamNameResolver resolver = [instrument](const std::string& name) -> int32_t {
        const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(instrument, name);
        return id ? static_cast<int32_t>(*id) : -1;
    };
    LoadAllMIDIConfigs(true);
    SetMainConfigFirst(true);
    if (!mControllersFile.empty()) {
        LoadFallbackMIDIConfigs(mControllersFile, resolver, false);
        const std::string userControllers = GetUserControllersConfigPath();
        // With the error code overload an unreadable path counts as an absent file instead of
        // throwing during initialisation.
        std::error_code error;
        if (std::filesystem::exists(userControllers, error))
            LoadFallbackMIDIConfigs(userControllers, resolver, true);
    }
    // The user's default is applied only if loading has not already made a configuration current.
    // This comes before the hardware setup, which matches controller definitions against the
    // current configuration's name.
    if (!GetDefaultConfigId().name.empty() && GetCurrentMidiConfigName().empty())
        SetCurrentMidiConfigName(GetDefaultConfigId());
    if (!mControllersFile.empty() && mOutputMidiManager)
        InitHardwareControllers(resolver);
    // Without a user default, the main configuration is the one of the MIDI
    // controller the instance starts with: the factory "Generic" for the
    // generic controllers, whose own configurations it takes precedence over.
    if (GetCurrentMidiConfigName().empty()) {
        std::vector<std::string> connected;
        if (mOutputMidiManager)
            mOutputMidiManager->FindConnectedControllers(connected);
        SelectMidiConfigForController(ChooseStartupMidiController(connected));
    }
}

void BaseController::InitHardwareControllers(const ParamNameResolver& resolver)
{
    // The definitions must be loaded before the loops below, which walk them to add RPN actions
    // and to register listeners.
    mOutputMidiManager->LoadMIDIControllers(mControllersFile, resolver);
    std::vector<std::string> connected;
    mOutputMidiManager->FindConnectedControllers(connected);
    // Only a definition named like the current configuration receives its RPN and NRPN actions, so
    // another controller model does not inherit them.
    for (ControllerDefinition& definition : mOutputMidiManager->GetControllers())
        if (definition.controllerName == GetCurrentMidiConfig(false).GetName()) {
            mOutputMidiManager->AddRpnActionsFromConfig(GetCurrentMidiConfig(false).rpnTable, false, definition);
            mOutputMidiManager->AddRpnActionsFromConfig(GetCurrentMidiConfig(false).nrpnTable, true, definition);
        }
    // Several definitions may act on the same parameter. The insertion succeeds for the first one
    // only, so the manager is registered once per parameter, and the set remembers which ids
    // ReleaseOutputMidiListeners has to undo.
    for (const ControllerDefinition& definition : mOutputMidiManager->GetControllers())
        for (const auto& [paramId, action] : definition.paramActions)
            if (mOutputMidiManager->GetListenedParamIds().insert(paramId).second && mParameterRegistry &&
                mParameterRegistry->FindParamInterface(static_cast<uint32_t>(paramId)) != nullptr)
                mParameterRegistry->RegisterParamListener(static_cast<uint32_t>(paramId), mOutputMidiManager.get());
}

void BaseController::ReleaseOutputMidiListeners()
{
    if (!mOutputMidiManager || !mOutputMidiManager->HasControllerCore())
        return;
    // Only the current controller has a port: another definition's messages
    // would reach a device of another model.
    const std::string& current = mOutputMidiManager->GetCurrentControllerName();
    for (const ControllerDefinition& definition : mOutputMidiManager->GetControllers())
        if (!current.empty() && definition.controllerName == current)
            mOutputMidiManager->CloseController(definition);
    // This is the manager's own set, not a copy. The registry holds a plain pointer to the
    // manager, so the listeners must be removed before the manager goes away.
    std::set<int32_t>& watched = mOutputMidiManager->GetListenedParamIds();
    if (mParameterRegistry)
        for (const int32_t id : watched)
            mParameterRegistry->RemoveParamListener(static_cast<uint32_t>(id), mOutputMidiManager.get());
    // Emptying the set lets a later InitHardwareControllers register the same parameters again;
    // ids left in it would be taken for already registered.
    watched.clear();
}

} // namespace Vellmar::WrapperLib
