// The controller's macro and hardware mappings: it owns the mapping manager,
// starts it with initialize, passes it every mapping edit, preset load, slot
// exchange and tab change, and answers its questions (ControllerMappingHost).
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerMappingHost.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ValueCacheMappingReader.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

namespace Vellmar::WrapperLib {

// The manager and the controller side it works through, destroyed in that order.
struct ControllerMappings
{
    ControllerMappings(BaseController& controller, MidiConfigManager* midi, const InstrumentParamDescProxy* proxy)
        : host(controller), manager(host, midi, proxy)
    {
    }
    ControllerMappingHost host;
    ParamMappingMgr manager;
};

namespace {

constexpr int32_t kNone = -1;
constexpr size_t kWellKnownMapAssignModeOn = 12;
constexpr size_t kWellKnownMapControllerTab = 13;
constexpr size_t kWellKnownCurrentMapAssignTarget = 15;

bool IsOffMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread();
}

} // namespace

bool BaseController::InitMappingManager(const std::vector<std::string>& controllerNames)
{
    ReleaseMappingManager();
    const uint32_t instrument = mSlotRecords[0].mInstrumentId;
    mMappings = std::make_shared<ControllerMappings>(*this, GetStateMidiConfigs(), &mParamDescriptorView);
    mParamMappingMgr = std::shared_ptr<ParamMappingMgr>(mMappings, &mMappings->manager);
    mMappings->host.SetManager(mParamMappingMgr);
    ParamMappingMgr& manager = *mParamMappingMgr;
    manager.SetMidiControllerNames(controllerNames);
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrument);
    // The manager finds its reserved parameters through slot 0's tables
    // (kept when they are built already).
    if (table != nullptr && mParameterRegistry)
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(instrument));
    if (!manager.Init(&mMappings->host, instrument, table))
        return false;
    if (table != nullptr) {
        // A slot that cannot be built (its families are not declared) stays
        // empty: the instrument plays without macros rather than not at all.
        try {
            manager.InitializeSlot(0, instrument, *table);
        } catch (const std::exception& error) {
            CLog::Log("parameters", 4, "The macros of slot 0 could not be set up: ", error.what());
        }
        manager.SwapPendingSlot(0);
    }
    BindValueCacheMappings();
    return true;
}

void BaseController::RefreshMappingsAfterInitialize()
{
    if (!mParamMappingMgr)
        return;
    mParamMappingMgr->SetPresetReactionEnabled();
    mRefreshingMappings = true;
    try {
        mParamMappingMgr->OnPresetLoaded(0);
    } catch (...) {
        mRefreshingMappings = false;
        throw;
    }
    mRefreshingMappings = false;
}

void BaseController::SetMappingSuspended(bool suspended)
{
    mMappingSuspended = suspended;
    if (!mParamMappingMgr)
        return;
    ParamMappingMgr& manager = *mParamMappingMgr;
    manager.SetMappingSuspended(suspended);
    for (const ParamMappingMgr::PendingMappingUpdate& update : manager.TakePendingMappingUpdates())
        manager.ApplyMappingUpdate(update);
    for (const MappingListEntry& entry : manager.ListMappings())
        manager.RefreshMapping(entry);
}

void BaseController::ReleaseMappingManager()
{
    UnbindValueCacheMappings();
    // Not Uninit first: its slot resets would unmap every mapping parameter of
    // the current sound through the controller while it terminates; the
    // listeners leave their notifiers with the manager all the same.
    // The manager goes before its host, whose relays leave the registry.
    mParamMappingMgr.reset();
    mMappings.reset();
}

void BaseController::SuspendMappingTabChanges(bool suspended)
{
    if (!mParamMappingMgr)
        return;
    ParamMappingMgr& manager = *mParamMappingMgr;
    manager.SetTabChangesSuspended(suspended);
    if (suspended)
        return;
    for (const MappingListEntry& entry : manager.ListMappings())
        manager.RefreshParamSelectors(entry.source, entry.firstTarget, entry.index);
    const int32_t tab = manager.GetCurrentTab();
    if (tab < 0 || tab > 2)
        return;
    for (int32_t name : std::vector<int32_t>(manager.LiveSlot(tab).macroNames))
        if (name != kNone)
            manager.OnMacroNameEdited(name);
}

int32_t BaseController::SelectParamByName(const std::string& name)
{
    return mParamMappingMgr ? mParamMappingMgr->SelectParamByName(name) : kNone;
}

bool BaseController::HandleMappingAssignClick(uint32_t id)
{
    ParamMappingMgr* manager = mParamMappingMgr.get();
    if (manager == nullptr || !manager->IsMappingInProgress() || !mParameterRegistry)
        return false;
    const std::optional<uint32_t> assignSwitch = mParameterRegistry->GetWellKnownParamId(kWellKnownMapAssignModeOn, 0);
    if (assignSwitch && *assignSwitch == id)
        return true;
    manager->AssignClicked(static_cast<int32_t>(id));
    return false;
}

void BaseController::OnMappingParamEdited(int32_t source, uint32_t id, const ParamDescriptor& descriptor,
                                          const ParamValue& value)
{
    ParamMappingMgr* manager = mParamMappingMgr.get();
    const int32_t param = static_cast<int32_t>(id);
    if (manager != nullptr) {
        if (descriptor.HasMappingFlag(Mappable)) {
            if (descriptor.mNbMapping == 1)
                manager->OnSingleMappingEdited(source, param, value);
            else
                manager->OnMacroEdited(param, value);
        }
        if (descriptor.HasMappingFlag(IsMappingAmountParam) || descriptor.HasMappingFlag(IsMappingAmountEnvParam) ||
            descriptor.HasMappingFlag(IsMappingMinValueParam) || descriptor.HasMappingFlag(IsMappingMaxValueParam))
            manager->OnMappingRangeEdited(source, param);
        if (descriptor.HasMappingFlag(IsMappingBaseValueParam)) {
            const int32_t target = FindMappingTargetByName(descriptor.mMappableParam, descriptor.mMappingIndex, false);
            if (target != kNone)
                manager->SetBaseValue(source, target, value);
        }
    }
    if (descriptor.HasMappingFlag(IsMappingTotalValueParam)) {
        const int32_t target = FindMappingTargetByName(descriptor.mMappableParam, descriptor.mMappingIndex, false);
        if (target != kNone)
            PerformEdit(source, static_cast<uint32_t>(target), value);
    }
    if (manager != nullptr) {
        if (descriptor.HasMappingFlag(IsMacroNameParam))
            manager->OnMacroNameEdited(param);
        manager->MarkValuesChanged();
        manager->PublishIfChanged();
    }
}

int32_t BaseController::FindMappingId(uint32_t id) const
{
    int32_t target = kNone;
    if (mParamMappingMgr && mParamMappingMgr->FindMapping(static_cast<int32_t>(id), target))
        return target;
    return kNone;
}

int32_t BaseController::FindMappingTargetByName(const std::string& name, int32_t index, bool part) const
{
    if (!mParamMappingMgr || index < 0)
        return kNone;
    const int32_t slot = part ? mParamMappingMgr->GetCurrentSlot() : 0;
    int32_t target = kNone;
    if (mParamMappingMgr->FindMappedParamByName(name, target, index, slot))
        return target;
    return kNone;
}

std::vector<int32_t> BaseController::GetMappingDestinationIds(uint32_t id) const
{
    std::vector<int32_t> result;
    if (!mParamMappingMgr)
        return result;
    MappingList mappings;
    mParamMappingMgr->CollectMappingsTo(static_cast<int32_t>(id), mappings);
    for (const MappingEntry& entry : mappings)
        if (entry.source != kNone && entry.amountParam == kNone)
            result.push_back(entry.source);
    return result;
}

bool BaseController::IsMappingManagerRefreshing() const
{
    return mParamMappingMgr && mParamMappingMgr->IsPresetReactionRunning();
}

void BaseController::ClearSlotMappings(uint32_t slot)
{
    if (mParamMappingMgr && slot < static_cast<uint32_t>(kSlotCount))
        mParamMappingMgr->ResetSlot(static_cast<int>(slot), false);
}

void BaseController::SwapSlotMappings(uint32_t slot)
{
    if (!mParamMappingMgr || slot >= static_cast<uint32_t>(kSlotCount))
        return;
    const uint32_t instrument = mSlotRecords[slot].mInstrumentId;
    if (const InstrumentParamDesc* table = FindInstrumentParamDesc(instrument))
        mParamMappingMgr->InitializeSlot(static_cast<int>(slot), instrument, *table);
    mParamMappingMgr->SwapPendingSlot(static_cast<int>(slot));
}

int32_t BaseController::GetCurrentMappingTab() const
{
    return mParamMappingMgr ? mParamMappingMgr->GetCurrentTab() : 0;
}

void BaseController::SwitchMappingTab(int32_t /*from*/, int32_t to)
{
    if (!mParameterRegistry || to < 0 || to > 2)
        return;
    // The manager hears the tab parameter and loads that tab's mappings.
    if (const std::optional<uint32_t> tab = mParameterRegistry->GetWellKnownParamId(kWellKnownMapControllerTab, 0))
        PerformEdit(ToInt(EditSource::Controller), *tab, ParamValue(0.33333334f * static_cast<float>(to)));
}

namespace {

// Runs the operation on the manager, posted to the message thread when called
// from another one (the manager's own thread).
template <typename Operation>
void OnMessageThread(const std::shared_ptr<ParamMappingMgr>& manager, Operation operation)
{
    if (!manager)
        return;
    if (IsOffMessageThread()) {
        std::weak_ptr<ParamMappingMgr> weak = manager;
        juce::MessageManager::callAsync([weak, operation] {
            if (std::shared_ptr<ParamMappingMgr> locked = weak.lock())
                operation(*locked);
        });
        return;
    }
    operation(*manager);
}

} // namespace

void BaseController::PrepareMappingsForWholePreset()
{
    OnMessageThread(mParamMappingMgr, [](ParamMappingMgr& manager) { manager.BeginWholePresetLoad(); });
}

void BaseController::RestoreMappingsAfterFailedLoad()
{
    OnMessageThread(mParamMappingMgr, [](ParamMappingMgr& manager) { manager.CancelWholePresetLoad(); });
}

void BaseController::OnSlotPresetLoaded(uint32_t slot)
{
    if (!mParamMappingMgr || slot >= static_cast<uint32_t>(kSlotCount))
        return;
    // The manager lives on the message thread; a load finished by the preset
    // loader's worker reaches it there, still as the load's work: a preset
    // lock takes the manager's writes as the load's, not as the user's.
    if (IsOffMessageThread()) {
        PostWhileAlive([this, slot] {
            const LoadEditScope loadEdit(mLoadEditDepth);
            OnSlotPresetLoaded(slot);
        });
        return;
    }
    // Called by the load itself, under the preset loader's lock.
    struct WithinLoad
    {
        ControllerMappingHost& host;
        explicit WithinLoad(ControllerMappingHost& h) : host(h) { host.SetWithinLoad(true); }
        ~WithinLoad() { host.SetWithinLoad(false); }
    } within(mMappings->host);
    mParamMappingMgr->ClearBaseValues();
    mParamMappingMgr->RaiseMappingChanged();
    mParamMappingMgr->OnPresetLoaded(static_cast<int>(slot));
    // Broken macro ranges of the loaded sound are re-seated as part of the load.
    if (mPresetManager)
        mPresetManager->RepairMacrosAfterLoad();
}

// The process data manager's value caches follow the mapping manager's
// mappings through a reader of its published snapshot.
void BaseController::BindValueCacheMappings()
{
    if (!mProcessDataManager || !mParamMappingMgr)
        return;
    if (!mValueCacheMappings)
        mValueCacheMappings = std::make_shared<ValueCacheMappingReader>(*mParamMappingMgr);
    mProcessDataManager->SetValueCacheMappings(mValueCacheMappings.get());
}

void BaseController::UnbindValueCacheMappings()
{
    if (mProcessDataManager)
        mProcessDataManager->SetValueCacheMappings(nullptr);
    mValueCacheMappings.reset();
}

IValueCacheMappings* BaseController::GetValueCacheMappings() const
{
    return mProcessDataManager ? mProcessDataManager->GetValueCacheMappings() : nullptr;
}

} // namespace Vellmar::WrapperLib
