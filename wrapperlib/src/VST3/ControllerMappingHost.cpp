/*
 * Carries the mapping manager's requests to the controller and brings parameter changes and preset
 * contents back to it. An edit runs through the controller first and, if accepted and known to the
 * engine, is sent on to the engine as well. Changes return through one relay per parameter and
 * listener, which moves them to the message thread when they arise elsewhere. The current preset
 * is read through a cached view that is replaced only when its content differs. The registry and
 * the preset manager are fetched from the controller at each use and checked for null, so calls
 * made without them answer with a neutral value or do nothing.
 */
#include "wrapperlib/src/VST3/ControllerMappingHost.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace Vellmar::WrapperLib {

// ---- PresetDataMappingView ----

uint32_t PresetDataMappingView::GetPartInstrumentId(int part) const
{
    // Parts count from 1, while the vector counts from 0. With two parts, part 2 reads parts[1],
    // and parts 0 and 3 both answer 0. Testing part < 1 first keeps a negative number from
    // becoming a huge size_t in the cast.
    if (part < 1 || static_cast<size_t>(part) > mPreset->parts.size())
        return 0;
    return mPreset->parts[static_cast<size_t>(part - 1)].instrumentId;
}

uint32_t PresetDataMappingView::GetSlotInstrumentId(int slot) const
{
    // Slot 0 is the preset's own instrument and slots from 1 up are its parts, so an empty or
    // out-of-range part slot answers 0 here too.
    return slot == 0 ? mPreset->id.instrumentId : GetPartInstrumentId(slot);
}

std::string PresetDataMappingView::GetText(const std::string& key) const
{
    const std::string* text = mPreset->GetString(key);
    // A missing key and a stored empty text look the same to the caller.
    return text ? *text : std::string();
}

uint8_t PresetDataMappingView::GetPartStateByte(int index) const
{
    // The index counts from 0 where parts count from 1: index 0 asks about part 1. The answer is 1
    // for a part that holds an instrument, else 0.
    return GetPartInstrumentId(index + 1) != 0 ? 1 : 0;
}

std::optional<int32_t> PresetDataMappingView::GetDataValueInt(const std::string& name) const
{
    auto found = mPreset->strings.find(name);
    // The integer is kept as raw bytes in a string entry, so an entry shorter than four bytes
    // cannot hold one. Of a longer entry only the first four bytes are read.
    if (found == mPreset->strings.end() || found->second.size() < 4)
        return std::nullopt;
    int32_t value = -1;
    // Copied rather than read through a cast pointer, since the string's bytes need not be aligned
    // for an int32_t. The bytes are taken in the machine's own order.
    std::memcpy(&value, found->second.data(), sizeof value);
    return value;
}

// ---- Relay ----

class ControllerMappingHost::Relay final : public IParamListener
{
public:
    Relay(IParamListener& target, std::weak_ptr<ParamMappingMgr> manager) : target(target), manager(std::move(manager)) {}
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
        // On the message thread, or when no message manager exists to post to, the listener is
        // called at once, within the notification. Otherwise it hears the change later.
        if (messages == nullptr || messages->isThisTheMessageThread()) {
            target.ParamChangedNotification(id, value, origin);
            return;
        }
        // The manager is the only listener relayed; it outlives nothing it is not part of.
        juce::MessageManager::callAsync([weak = manager, id, value, origin] {
            // The posted call holds the weak manager and not the relay, because the relay may be
            // unregistered and destroyed before the message runs. If the manager is gone by then,
            // the change is dropped.
            if (std::shared_ptr<ParamMappingMgr> alive = weak.lock())
                alive->ParamChangedNotification(id, value, origin);
        });
    }

private:
    IParamListener& target;
    std::weak_ptr<ParamMappingMgr> manager;
};

// ---- ControllerMappingHost ----

ControllerMappingHost::ControllerMappingHost(BaseController& controller) : mController(controller) {}

ControllerMappingHost::~ControllerMappingHost()
{
    // The registry was given plain pointers to the relays, so they are taken out of it before the
    // map destroys them.
    if (ParameterRegistry* registry = mController.GetParameterRegistry())
        for (auto& [key, relay] : mRelays)
            registry->RemoveParamListener(key.first, relay.get());
}

bool ControllerMappingHost::PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value)
{
    // The edit comes first, and its result decides the rest: a refused edit sends nothing to the
    // engine.
    const bool done = mController.PerformEdit(origin, id, value);
    // A destination the engine holds receives the manager's value directly:
    // its own writes (origin 8) are not sent on by the edit path, and a host
    // parameter edit reaches the engine only through hosts that return it in
    // the next block. So the engine plays what the parameter (and a saved
    // state) says.
    if (done && value.IsFloat() && id != kNoParamId) {
        // Null for an id without a named descriptor, in which case the value stays with the
        // controller only.
        const ParamDescriptor* descriptor = FindParamDescriptor(id);
        if (descriptor != nullptr && descriptor->mTransmission != Transmission::NotTransmitted) {
            // Within a load the preset's values reach the engine after the
            // editor's: the manager's follow them on the same ring.
            if (mWithinLoad)
                mController.PushPresetValuesToEngine(GetSlotFromParamId(id), {{id, value.GetFloat()}});
            else
                mController.SendParamToProcessor(id, value);
        }
    }
    return done;
}

bool ControllerMappingHost::PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value)
{
    // A parameter that cannot be read gives no current value, so its edit is still attempted.
    // False therefore means either that the value was already equal or that the edit itself was
    // refused.
    if (const std::optional<::ParamValue> current = GetParamValue(id); current && *current == value)
        return false;
    return PerformEdit(origin, id, value);
}

void ControllerMappingHost::BeginEdit(int32_t origin, uint32_t id)
{
    mController.BeginEdit(origin, id);
}

void ControllerMappingHost::EndEdit(int32_t origin, uint32_t id)
{
    mController.EndEdit(origin, id);
}

int32_t ControllerMappingHost::GetParamIdUnderGesture() const
{
    return static_cast<int32_t>(mController.GetParamIdUnderGesture());
}

void ControllerMappingHost::RecordUndoableChange(int32_t origin, uint32_t id, const ::ParamValue& value, bool force)
{
    mController.RecordParameterEdit(origin, id, value, force);
}

std::optional<::ParamValue> ControllerMappingHost::GetParamValue(uint32_t id) const
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr || id == kNoParamId)
        return std::nullopt;
    ParamInterface* parameter = registry->FindParamInterface(id);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

const ParamDescriptor* ControllerMappingHost::FindParamDescriptor(uint32_t id) const
{
    if (id == kNoParamId)
        return nullptr;
    const ParamDescriptor& descriptor = mController.GetDescriptorForParam(id);
    // The lookup yields a descriptor even when nothing matches, so an empty name is what marks an
    // unknown id.
    return descriptor.mName.empty() ? nullptr : &descriptor;
}

std::optional<uint32_t> ControllerMappingHost::GetReservedParamId(MappingReserved which, uint32_t slot) const
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    // The enumerator's number is the registry's index, so the order of MappingReserved must agree
    // with the registry's list.
    return registry ? registry->GetWellKnownParamId(static_cast<size_t>(which), slot) : std::nullopt;
}

std::optional<uint32_t> ControllerMappingHost::GetReservedInternalParamId(MappingReservedInternal which,
                                                                          uint32_t slot) const
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    // Here too the enumerator is passed as a plain index, into the registry's separate numbering
    // of internal parameters.
    return registry ? registry->GetReservedInternalParamId(static_cast<size_t>(which), slot) : std::nullopt;
}

void ControllerMappingHost::RegisterParamListener(uint32_t id, IParamListener* listener)
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    // A parameter must already exist in the registry to be listened to. For an unknown id nothing
    // is stored, and a later unregister finds nothing to do.
    if (registry == nullptr || listener == nullptr || registry->FindParamInterface(id) == nullptr)
        return;
    auto key = std::make_pair(id, listener);
    // A repeated registration keeps the first relay, so the listener hears each change once and a
    // single unregister ends it, however often it was registered.
    if (mRelays.count(key))
        return;
    // The relay copies the manager known at this moment. SetManager has to come first, or changes
    // from other threads find no manager and are dropped.
    auto relay = std::make_unique<Relay>(*listener, mManager);
    registry->RegisterParamListener(id, relay.get());
    // Moving the unique_ptr into the map leaves the relay at the same address, so the pointer the
    // registry just received stays valid.
    mRelays.emplace(key, std::move(relay));
}

void ControllerMappingHost::UnregisterParamListener(uint32_t id, IParamListener* listener)
{
    auto found = mRelays.find(std::make_pair(id, listener));
    if (found == mRelays.end())
        return;
    // Removal from the registry precedes the erase, which destroys the relay the registry points
    // to.
    if (ParameterRegistry* registry = mController.GetParameterRegistry())
        registry->RemoveParamListener(id, found->second.get());
    mRelays.erase(found);
}

void ControllerMappingHost::SetParamDisplayName(uint32_t id, const std::string& name)
{
    // An empty name gives the parameter its description's title back.
    mController.SetParamName(id, name);
}

uint32_t ControllerMappingHost::GetSlotInstrumentId(uint32_t slot) const
{
    // Compared while still unsigned, so a very large slot number is answered with 0 and does not
    // turn negative in the cast.
    return slot < static_cast<uint32_t>(BaseController::kSlotCount)
               ? mController.GetSlotInstrumentId(static_cast<int>(slot))
               : 0;
}

std::optional<uint32_t> ControllerMappingHost::FindParamByName(uint32_t instrumentId, std::string_view name) const
{
    return InstrumentParamDesc::FindParamByName(instrumentId, std::string(name));
}

std::string ControllerMappingHost::GetInstrumentName(uint32_t instrumentId) const
{
    return mController.GetInstrumentName(instrumentId, false);
}

void ControllerMappingHost::SetMidiAssignMode(bool on)
{
    mController.SetMidiLearnActive(on);
}

void ControllerMappingHost::SetMidiLearnTarget(int32_t id)
{
    mController.SetParamSelectedForLearn(id, true);
}

size_t ControllerMappingHost::CountMidiAssignments(uint32_t id) const
{
    // Whether the controller also keeps MIDI assignments is found out at run time. One that
    // doesn't counts as having none.
    MidiConfigManager* configs = dynamic_cast<MidiConfigManager*>(&mController);
    return configs ? configs->GetAssignmentsForParam(static_cast<int32_t>(id), true, false).size() : 0;
}

float ControllerMappingHost::GetParamValueForAudio(uint32_t id) const noexcept
{
    // The audio path's own record of the slot's values: no lock, no allocation.
    ProcessDataManager* data = mController.GetProcessDataManager();
    // Only slots 0 to 2 are read from this record. Other slots, no parameter or no data answer -1,
    // which callers must treat as "no value".
    if (data == nullptr || id == kNoParamId || GetSlotFromParamId(id) > 2)
        return -1.0f;
    return data->GetCachedValue(id);
}

// ---- IMappingPresetSide ----

const IMappingPresetView* ControllerMappingHost::GetCurrentPreset() const
{
    PresetManager* presets = mController.GetPresetManager();
    if (presets == nullptr)
        return nullptr;
    // Looked at only when the manager replaced its current preset
    // since the last call: the mapping manager asks for every parameter it hears.
    if (mViewManager != presets)
    {
        mViewManager = presets;
        // A revision counted by another manager says nothing about this one, so the comparison
        // starts over.
        mViewRevision = 0;
    }
    // The view shares the manager's record: nothing is copied.
    std::shared_ptr<const DuveZezorizIdo::PresetData> replaced = presets->GetCurrentPresetSharedIfReplaced(mViewRevision);
    // No replacement reported and a view at hand: the same pointer is returned again.
    if (mCurrentView && !replaced)
        return mCurrentView.get();
    // Without a view yet, the record is fetched even when no replacement was reported.
    std::shared_ptr<const DuveZezorizIdo::PresetData> current = replaced ? std::move(replaced) : presets->GetCurrentPresetShared();
    // A replaced record with equal content keeps the old view, so pointers already handed out
    // remain current. The cheap pointer comparison runs first and spares comparing the contents
    // when it matches.
    if (mCurrentView && (mCurrentView->GetSharedPreset() == current || mCurrentView->GetPreset() == *current))
        return mCurrentView.get();
    if (mCurrentView)
        mFormerViews.push_back(std::move(mCurrentView));
    // The oldest view goes first. A view handed out as current survives the next eight changes of
    // content and is destroyed at the ninth.
    while (mFormerViews.size() > 8)
        mFormerViews.pop_front();
    mCurrentView = std::make_unique<PresetDataMappingView>(std::move(current));
    return mCurrentView.get();
}

void ControllerMappingHost::SelectEditedSlot(int slot)
{
    if (PresetManager* presets = mController.GetPresetManager())
        presets->SelectPartToEdit(slot);
}

// The preset manager's record of the current preset's signature check.
bool ControllerMappingHost::IsCurrentPresetUnverified() const
{
    const PresetManager* presets = mController.GetPresetManager();
    return presets != nullptr && presets->IsPresetSignatureInvalid();
}

bool ControllerMappingHost::IsPresetLoadInProgress() const
{
    PresetManager* presets = mController.GetPresetManager();
    return presets != nullptr && presets->IsPresetLoading();
}

// The preset browser controller's hooks; the manager asks HasBrowserController first.
DuveZezorizIdo::PresetBrowserController* ControllerMappingHost::BrowserController() const
{
    PresetManager* presets = mController.GetPresetManager();
    return presets != nullptr ? presets->FindBrowserController() : nullptr;
}

bool ControllerMappingHost::HasBrowserController() const
{
    return BrowserController() != nullptr;
}

bool ControllerMappingHost::RequestHardwareSlotSelection(int tab, int slot)
{
    DuveZezorizIdo::PresetBrowserController* browser = BrowserController();
    // False covers both a missing browser and one that declined the request.
    return browser != nullptr && browser->RequestHardwareSlotSelection(tab, slot);
}

bool ControllerMappingHost::OnTabChanged(int tab)
{
    DuveZezorizIdo::PresetBrowserController* browser = BrowserController();
    return browser != nullptr && browser->OnMappingTabChanged(tab);
}

void ControllerMappingHost::OnTabRestored(int tab)
{
    if (DuveZezorizIdo::PresetBrowserController* browser = BrowserController())
        browser->OnMappingTabRestored(tab);
}

bool ControllerMappingHost::PartHook(int /*part*/)
{
    return false;
}

OutputHWManager* ControllerMappingHost::GetOutputHWManager() const
{
    return mController.GetOutputHWManager();
}

void ControllerMappingHost::RecordParamValue(int32_t /*id*/, float /*value*/) {}

void ControllerMappingHost::NotifyParamModified(int32_t id, int32_t slot, int32_t singleId)
{
    if (PresetManager* presets = mController.GetPresetManager())
        presets->MarkPresetModified(id, slot, singleId);
}

bool ControllerMappingHost::HasUndoSystem() const
{
    return true;
}

bool ControllerMappingHost::IsUndoApplyingHistory() const
{
    return mController.GetUndoSystem().IsBusy();
}

void ControllerMappingHost::AddUndoLambdaChange(std::function<void()> redo, std::function<void()> undo,
                                                const std::string& name)
{
    // A mapping the instance makes itself (start-up, a refresh) is no step.
    if (!mController.IsRecordingUndo())
        return;
    // The step owns both callbacks and may run them much later, so whatever they capture must
    // still be usable then. They return nothing, so the wrappers report success for them.
    mController.GetUndoSystem().AddLambdaChange(
        [redo = std::move(redo)] {
            redo();
            return true;
        },
        [undo = std::move(undo)] {
            undo();
            return true;
        },
        name);
}

} // namespace Vellmar::WrapperLib
