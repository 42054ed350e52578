/*
 * Holds the current preset as a shared, immutable record that is swapped under mPresetMutex, with
 * a revision that tells readers whether they have seen it. A load passes through the loader first;
 * only when that succeeds does the record change, after which the listeners are told on the
 * message thread. Undo steps recorded before a load take the same route back through
 * ApplyLoadedPreset. Two mutexes are in use, one for the preset fields and one for the listener
 * set, and neither is held while a listener runs. GUI and preference values sit in plain maps
 * without a lock and belong to the message thread.
 */
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/CException.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// The listener set, shared with notifications posted to the message thread:
// a posted call finds the manager gone once its destructor has run.
struct IPresetManager::ListenerState
{
    std::mutex mutex;            // guards owner and listeners
    IPresetManager* owner = nullptr;
    std::set<IListener*> listeners;
};

IPresetManager::IPresetManager() : mListenerState(std::make_shared<ListenerState>())
{
    mListenerState->owner = this;
}

IPresetManager::~IPresetManager()
{
    std::lock_guard<std::mutex> lock(mListenerState->mutex);
    // The weak pointers held by posted calls and undo steps normally fail once the manager is
    // gone. Clearing owner covers a holder that has already turned its weak pointer into a shared
    // one.
    mListenerState->owner = nullptr;
    mListenerState->listeners.clear();
}

void IPresetManager::AddListener(IListener* listener)
{
    if (listener == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mListenerState->mutex);
    // A set, so adding the same listener twice still gives it one call per event, and one removal
    // is enough.
    mListenerState->listeners.insert(listener);
}

void IPresetManager::RemoveListener(IListener* listener)
{
    std::lock_guard<std::mutex> lock(mListenerState->mutex);
    mListenerState->listeners.erase(listener);
}

void IPresetManager::NotifyListeners(int event)
{
    // Without a JUCE message manager there is no queue to post to, so the event is delivered at
    // once on the calling thread.
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
    {
        DeliverToListeners(event);
        return;
    }
    // Captured weakly, so a call waiting in the queue does not keep the listener state alive after
    // the manager.
    std::weak_ptr<ListenerState> state = mListenerState;
    juce::MessageManager::callAsync([state, event] {
        if (std::shared_ptr<ListenerState> live = state.lock())
        {
            IPresetManager* owner = nullptr;
            {
                std::lock_guard<std::mutex> lock(live->mutex);
                owner = live->owner;
            }
            // The manager is destroyed on the message thread too, so it
            // cannot go away between the check and the delivery.
            if (owner != nullptr)
                owner->DeliverToListeners(event);
        }
    });
}

void IPresetManager::DeliverToListeners(int event)
{
    // Listeners are called from a copy with the mutex released, because a callback may add or
    // remove listeners and the mutex is not recursive. One added during the pass is first called
    // for the next event.
    std::vector<IListener*> snapshot;
    {
        std::lock_guard<std::mutex> lock(mListenerState->mutex);
        snapshot.assign(mListenerState->listeners.begin(), mListenerState->listeners.end());
    }
    // Fetched before the block below takes mPresetMutex, since GetCurrentPresetId locks that same
    // mutex. Only the identity event uses it; the others get a default value and spare the copy.
    const PresetDataId identity = event == kPresetIdentityChanged ? GetCurrentPresetId() : PresetDataId();
    int32_t part = 0;
    int32_t item = -1;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        part = mModifiedPartIndex;
        item = mModifiedItemIndex;
    }
    for (IListener* listener : snapshot)
    {
        {
            // A listener removed by an earlier one in this pass is skipped.
            std::lock_guard<std::mutex> lock(mListenerState->mutex);
            if (mListenerState->listeners.count(listener) == 0)
                continue;
        }
        switch (event)
        {
        case kPresetIdentityChanged:
            listener->OnPresetIdentityChanged(identity, part, item);
            break;
        case kCurrentPresetChanged:
            listener->OnCurrentPresetChanged();
            break;
        case kPresetStateChanged:
            listener->OnPresetStateChanged();
            break;
        case kAllLoadsDone:
            listener->OnAllLoadsDone();
            break;
        default:
            break;
        }
    }
}

// Replaces the contents of ids instead of appending to them.
void IPresetManager::GetCurrentPresetParamIds(std::vector<uint32_t>& ids, uint32_t index) const
{
    ids = GetParameterIds(static_cast<int32_t>(index));
}

std::vector<uint32_t> IPresetManager::GetParameterIds(int32_t slot) const
{
    if (!mPresetParamWrapper || slot < 0)
        return {};
    return mPresetParamWrapper->GetParameterIds(static_cast<uint32_t>(slot));
}

std::string IPresetManager::GetParameterName(uint32_t id) const
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParameterName(id) : std::string();
}

void IPresetManager::CheckPresetParamWrapper() const
{
    if (!mPresetParamWrapper)
        throw CException("You need to define a mPresetParamWrapper to use this function ", __FILE__, __LINE__);
}

int IPresetManager::Load(const PresetLoadRequest& request)
{
    return mPresetLoader ? mPresetLoader->Load(request) : kPresetNotLoaded;
}

bool IPresetManager::ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& request)
{
    if (!mPresetLoader)
        return false;
    if (!mPresetLoader->LoadPreset(preset, request.slot, mPresetParamWrapper.get(), GetLoadMode(request), request.async))
        return false;
    // Reached only after the loader succeeded. The call is virtual, so an override also sees the
    // presets that undo and redo put back.
    SetCurrentPreset(preset, request.slot);
    return true;
}

PresetData IPresetManager::GetCurrentPresetData() const
{
    // The lock is already released when the copy is made; the temporary shared pointer keeps the
    // record alive until the copy is done.
    return *GetCurrentPresetShared();
}

std::optional<PresetData> IPresetManager::GetCurrentPresetDataIfReplaced(uint64_t& revision) const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    // Revisions start at 1, so a caller that begins with 0 gets the preset on its first call and
    // then holds 1. It gets nothing more until a replacement raises the counter to 2.
    if (revision == mCurrentPresetRevision)
        return std::nullopt;
    revision = mCurrentPresetRevision;
    return *mCurrentPreset;
}

std::shared_ptr<const PresetData> IPresetManager::GetCurrentPresetShared() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPreset;
}

std::shared_ptr<const PresetData> IPresetManager::GetCurrentPresetSharedIfReplaced(uint64_t& revision) const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    if (revision == mCurrentPresetRevision)
        return nullptr;
    revision = mCurrentPresetRevision;
    return mCurrentPreset;
}

PresetDataId IPresetManager::GetCurrentPresetId() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPreset->id;
}

std::vector<PresetDataId> IPresetManager::GetCurrentPartIds() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPreset->parts;
}

size_t IPresetManager::GetPartCount() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPreset->parts.size();
}

void IPresetManager::SetCurrentPreset(const PresetData& preset, uint32_t slot)
{
    SetCurrentPresetShared(std::make_shared<const PresetData>(preset), slot);
}

void IPresetManager::SetCurrentPresetShared(std::shared_ptr<const PresetData> preset, uint32_t slot)
{
    if (!preset)
        return;
    // Readers keep the record they hold: a replacement is a new record, and
    // the former one is released outside the lock.
    std::shared_ptr<const PresetData> former;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        // A part's preset replaces that part's entry of a multi.
        if (slot > 0 && slot <= mCurrentPreset->parts.size())
        {
            // The current record may be held by readers, so the part is changed in a copy. Slots
            // count parts from 1: in a multi of two parts slot 2 writes parts[1], while slot 0 or
            // 3 skips this branch and the given preset becomes the whole record.
            auto replacement = std::make_shared<PresetData>(*mCurrentPreset);
            replacement->parts[slot - 1] = preset->id;
            preset = std::move(replacement);
        }
        former = std::exchange(mCurrentPreset, std::move(preset));
        ++mCurrentPresetRevision;
        // The modified state described the former preset. It is reset under the same lock as the
        // swap, so no reader sees the new record with the old mark.
        mCurrentPresetModified = 0;
        mModifiedPartIndex = 0;
        mModifiedItemIndex = -1;
        mModifiedPresetData = PresetData();
    }
    // Called after the lock is released: on the message thread delivery is immediate and takes
    // mPresetMutex itself, as do listeners that read the preset, so holding it here would
    // deadlock.
    NotifyListeners(kCurrentPresetChanged);
}

// Puts an empty record in place, not null, because the getters dereference mCurrentPreset without
// a check. Unlike SetCurrentPresetShared it tells no listener.
void IPresetManager::ClearCurrentPreset()
{
    std::shared_ptr<const PresetData> former = std::make_shared<const PresetData>();
    std::lock_guard<std::mutex> lock(mPresetMutex);
    // The former record goes with the local, after the lock.
    mCurrentPreset.swap(former);
    ++mCurrentPresetRevision;
    mCurrentPresetModified = 0;
    mModifiedPresetData = PresetData();
}

bool IPresetManager::IsCurrentPresetModified() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPresetModified != 0;
}

void IPresetManager::GetCurrentPresetPath(std::string& path) const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    // Another preset made current since (a restored state, a rename) has no
    // file here; a liked flag or a variation changes the record, not its file.
    const PresetDataId& current = mCurrentPreset->id;
    const PresetDataId& recorded = mCurrentPresetPathOf;
    // After a rename from "Pad" to "Pad 2" the names differ and the caller gets an empty path,
    // although the recorded one is still stored.
    const bool same = current.name == recorded.name && current.bankName == recorded.bankName &&
                      current.factory == recorded.factory && current.instrumentId == recorded.instrumentId;
    // The name check matters when both identities are nameless: they compare equal, yet such a
    // preset is given no path.
    path = same && !current.name.empty() ? mCurrentPresetPath : std::string();
}

// Path and identity are stored under one lock, so GetCurrentPresetPath cannot pair a path with
// another preset's identity.
void IPresetManager::SetCurrentPresetPath(const std::string& path, const PresetDataId& identity)
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    mCurrentPresetPath = path;
    mCurrentPresetPathOf = identity;
}

PresetBrowserController& IPresetManager::GetBrowserController() const
{
    // Callers that can do without a controller use FindBrowserController, which returns null
    // instead of throwing.
    if (!mPresetBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *mPresetBrowserController;
}

void IPresetManager::SetBrowserController(std::shared_ptr<PresetBrowserController> controller)
{
    mPresetBrowserController = std::move(controller);
}

bool IPresetManager::GetGUIValue(const std::string& key, std::string& value, uint32_t slot) const
{
    // Slot and key together form the map key, so the same setting can differ between slots. A miss
    // leaves value untouched, which lets a caller fill in a default beforehand.
    const auto found = mGUIValues.find({slot, key});
    if (found == mGUIValues.end())
        return false;
    value = found->second;
    return true;
}

void IPresetManager::SetGUIValue(const std::string& key, const std::string& value, bool /*save*/, uint32_t slot)
{
    mGUIValues[{slot, key}] = value;
}

// Works like GetGUIValue, but on a separate map, so one name may exist in both without conflict.
bool IPresetManager::GetPreferenceValue(const std::string& name, float& value, uint32_t slot) const
{
    const auto found = mPreferenceValues.find({slot, name});
    if (found == mPreferenceValues.end())
        return false;
    value = found->second;
    return true;
}

void IPresetManager::SetPreferenceValue(const std::string& name, float value, bool /*save*/, uint32_t slot)
{
    mPreferenceValues[{slot, name}] = value;
}

bool IPresetManager::GetSlotInstrumentName(std::string& name, uint32_t /*slot*/) const
{
    name = GetInstrumentName(kOwnInstrumentId, false);
    return true;
}

// Has to run before the load, as it takes the current preset as the state to return to.
void IPresetManager::SaveUndoStateBeforeLoad(uint32_t slot)
{
    IUndoSystem* undo = GetUndoSystem();
    if (undo == nullptr || undo->IsBusy() || !undo->IsEnabled())
        return;
    // The sound the undo puts back, and the one the redo puts back, taken
    // when the step is undone (the load has replaced the current sound then).
    struct Sounds
    {
        std::shared_ptr<const PresetData> before;
        std::shared_ptr<const PresetData> after;
    };
    // Shared by both lambdas, so that what the undo stores in after is what the redo later reads.
    auto sounds = std::make_shared<Sounds>();
    // Holding the pointer is enough to preserve the sound, since a record is not written once it
    // is current.
    sounds->before = GetCurrentPresetShared();
    // The history may outlive the manager: a step of a gone manager does nothing.
    std::weak_ptr<ListenerState> alive = mListenerState;
    // The captured this is handed out only after owner was found set. The lock ends with the
    // return, so the pointer is good only on the message thread, where the manager is also
    // destroyed.
    auto manager = [this, alive]() -> IPresetManager* {
        const std::shared_ptr<ListenerState> state = alive.lock();
        if (state == nullptr)
            return nullptr;
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->owner != nullptr ? this : nullptr;
    };
    auto apply = [manager, slot](const std::shared_ptr<const PresetData>& preset) {
        IPresetManager* owner = manager();
        // A null preset is what a redo finds when no undo has filled after; the step then reports
        // failure and changes nothing.
        if (owner == nullptr || preset == nullptr)
            return false;
        PresetLoadRequest request;
        request.slot = slot;
        // Makes the base GetLoadMode answer false, the mode that skips unchanged "optimizeload"
        // values.
        request.async = false;
        return owner->ApplyLoadedPreset(*preset, request);
    };
    // With A current and B loaded over it, before is A. Undo stores B in after and applies A; redo
    // applies B again.
    undo->AddLambdaChange([sounds, apply] { return apply(sounds->after); },
                          [sounds, apply, manager] {
                              // Read before apply runs, because a successful apply replaces the
                              // current preset and B would be lost to the redo.
                              if (IPresetManager* owner = manager())
                                  sounds->after = owner->GetCurrentPresetShared();
                              return apply(sounds->before);
                          },
                          "Load Preset");
}

} // namespace Vellmar::DuveZezorizIdo
