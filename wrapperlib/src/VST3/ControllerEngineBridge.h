/*
 * Connects one controller to the engine hosting and keeps the per-slot tables that translate
 * between parameter ids and engine indexes. BindSlot is the centre: it resets a slot's binding
 * when the instrument changed, lets the PlugInsManager fill it, then copies the result into
 * descriptor views and into a list of indexes guarded by a mutex. The lookups split a full id into
 * slot and local index and read those tables, while the other queries go to the controller and
 * give an empty or neutral answer when the part they need is absent. Flags travel the other way,
 * from the audio thread to DeliverReadbackValues. The views and bindings need the slot lock; the
 * index list has its own.
 */
#pragma once

// The controller as the engine hosting sees it (BaseControllerProcessing.cpp
// creates it): slot instruments, descriptor views with this instance's engine
// bindings, the controller's current values for a binding pass, the block
// context, and the flags the audio thread raises for the message thread.

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamEngineBinding.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/IParametersModifier.h"
#include "wrapperlib/src/VellmarProcessor/IProcessDataController.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/SlotTransitionState.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Vellmar::WrapperLib {

// Refers to the controller without owning it, so the controller must outlive the bridge. The mutex
// and the atomics make the class non-copyable, which keeps one set of bindings per bridge.
class ControllerEngineBridge : public IParametersModifier, public IProcessDataController, public IHardwareNoteOutput
{
public:
    // Binds nothing yet: until BindSlot has run, the views are empty, descriptor lookups give null
    // and GetBoundEngineIndex gives -1.
    explicit ControllerEngineBridge(BaseController& owner) : controller(owner) {}

    // Message thread, before processing: the views and bindings of every slot with an instrument.
    void Rebuild(PlugInsManager& manager)
    {
        // Rebuild is forced, so a slot whose instrument did not change is reset too. The notifier
        // is empty, and the result of each slot is ignored.
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            BindSlot(manager, slot, false, {}, true);
    }

    // Controller threads, the slot (or every slot) locked: the slot's views
    // follow its instrument (rebuilt when it changed, or always with rebuild),
    // then its active engine (or the entry given, a prepared one) is bound
    // and receives the slot's values.
    bool BindSlot(PlugInsManager& manager, uint32_t slot, bool usePresetLists,
                  const PlugInsManager::BindingNotifier& notifier, bool rebuild = false, SlotEntry* entry = nullptr)
    {
        if (slot >= kSlots)
            return false;
        // The id in the controller's slot record decides everything below. An id without a
        // parameter table is handled as a slot with nothing to bind.
        const uint32_t id = controller.mSlotRecords[slot].mInstrumentId;
        const InstrumentParamDesc* table = FindInstrumentParamDesc(id);
        // Three causes for a rebuild: the caller asks for it, the instrument id changed, or the
        // views do not match the table in number. The last catches a slot whose id agrees but
        // whose views are still empty, for example 0 views against a table of 1200 parameters.
        const bool fresh = rebuild || bindings[slot].GetInstrumentId() != id ||
                           vst[slot]->size() != (table ? table->GetVstParamCount() : 0);
        if (fresh)
        {
            // Everything derived from the old instrument is dropped before the new one is bound.
            // If the function leaves early below, lookups then find nothing instead of indexes
            // that belong to another instrument.
            bindings[slot].Reset(id);
            PublishBoundIndexes(slot, nullptr);
            vst[slot] = NoViews();
            internal[slot] = NoViews();
            midiEventId[slot].reset();
            // A fresh binding table: the engine's names are looked up again.
            if (slot < manager.GetSlotCount())
                manager.ActiveSlot(slot).needsBinding = true;
            // A prepared entry is not the active one, so it needs its own mark; without it the
            // names would not be looked up for the entry that is about to be bound.
            if (entry != nullptr)
                entry->needsBinding = true;
        }
        // A slot without a table, or beyond the manager's slots, counts as success: there is
        // nothing to bind, and stale state has already been cleared if the slot was fresh.
        if (table == nullptr || slot >= manager.GetSlotCount())
            return true;
        // The context lends the slot's binding by reference to the manager, whose results are read
        // back from bindings[slot] further down.
        PlugInsManager::SlotParamContext context{*table, slot, bindings[slot]};
        SlotEntry& target = entry != nullptr ? *entry : manager.ActiveSlot(slot);
        // Must come before PublishBoundIndexes and Apply, since both copy engine indexes out of
        // the binding this call works on.
        const bool bound = manager.ApplySlotParameters(target, usePresetLists, context, notifier);
        // Done for an unchanged instrument as well, so GetBoundEngineIndex follows the latest
        // binding even when the views are left standing.
        PublishBoundIndexes(slot, table);
        if (!fresh)
            return bound;  // the same instrument: the views stand (the audio thread may read them)
        // Built in local vectors and handed over complete, because the shared views are const once
        // published.
        Views vstViews;
        Views internalViews;
        vstViews.reserve(table->mVstParamDescriptors.size());
        internalViews.reserve(table->mInternalParamDescriptors.size());
        for (const ParamDescriptor& d : table->mVstParamDescriptors)
            vstViews.push_back(EngineParamDescriptor::From(d));
        for (const ParamDescriptor& d : table->mInternalParamDescriptors)
            internalViews.push_back(EngineParamDescriptor::From(d));
        for (uint32_t i = 0; i < vstViews.size(); ++i)
            Apply(vstViews[i], slot, i);
        // Internal parameters use the same binding table as the VST ones, told apart by the top
        // bit: internal parameter 5 has the local id 0x80000005.
        for (uint32_t i = 0; i < internalViews.size(); ++i)
            Apply(internalViews[i], slot, 0x80000000u | i);
        vst[slot] = Share(id, std::move(vstViews));
        internal[slot] = Share(id, std::move(internalViews));
        // Looked up once per instrument, so the timer's pass needs no search by name. Empty when
        // the instrument has no such parameter.
        midiEventId[slot] = InstrumentParamDesc::FindParamByName(id, "MidiEvent");
        return bound;
    }

    // IParametersModifier
    bool ShouldReadBackUnsavedParameters(uint32_t slot) const override
    {
        return controller.IsSlotGuiVisible(static_cast<int>(slot));
    }
    std::optional<float> GetParameterValue(uint32_t id) const override
    {
        // An unknown id and a parameter that holds data instead of a float both give no value;
        // GetParameterData is the counterpart for the second kind.
        ParamInterface* parameter = Find(id);
        if (parameter == nullptr || !parameter->GetValue().IsFloat())
            return std::nullopt;
        return parameter->GetValue().GetFloat();
    }
    std::optional<::ParamValue> GetParameterData(uint32_t id) const override
    {
        ParamInterface* parameter = Find(id);
        if (parameter == nullptr || !parameter->GetValue().IsData())
            return std::nullopt;
        return parameter->GetValue();
    }
    float GetParamFloat(uint32_t id, bool& restoredFromPrefs) const override
    {
        return controller.GetParamFloat(id, restoredFromPrefs);
    }
    void GetParamBytes(uint32_t id, size_t& size, const uint8_t*& bytes, bool& restoredFromPrefs) const override
    {
        controller.GetParamBytes(id, size, bytes, restoredFromPrefs);
    }
    bool HasParameterChanged(uint32_t id) const override
    {
        // A dynamic_cast of null is null, so an unknown id, like a parameter that is not a
        // BaseParameter, is reported as changed. Only a BaseParameter can answer that nothing is
        // pending.
        const auto* parameter = dynamic_cast<const BaseParameter*>(Find(id));
        return parameter == nullptr || parameter->HasPendingChange();
    }
    std::optional<uint32_t> GetPresetLoadingParamId(uint32_t slot) const override
    {
        return controller.mParameterRegistry ? controller.mParameterRegistry->GetWellKnownParamId(4, slot) : std::nullopt;
    }
    std::vector<std::pair<uint32_t, float>> GetImposedEngineValues(uint32_t slot) const override
    {
        // The range is tested first, as the slot indexes the records. No limiter means no imposed
        // values, an empty list.
        if (slot >= kSlots || !controller.mSlotRecords[slot].mPolyLimiter)
            return {};
        return controller.mSlotRecords[slot].mPolyLimiter->GetEngineValues();
    }

    // IProcessDataController
    ParamMappingMgr* GetMappingManager() const override { return controller.mParamMappingMgr.get(); }
    uint32_t GetSlotInstrumentId(uint32_t slot) const override
    {
        return slot < kSlots ? controller.mSlotRecords[slot].mInstrumentId : 0;
    }
    const EngineParamDescriptor* GetEngineParamDescriptor(uint32_t id) const override
    {
        // A full id is slot * 1000000 + local index, with the top bit marking an internal
        // parameter. So 2000037 is VST parameter 37 of slot 2, and 0x80000000 | 1000005 is
        // internal parameter 5 of slot 1; 3000000 would be slot 3 and is refused.
        const uint32_t slot = (id & 0x7FFFFFFFu) / 1000000u;
        const uint32_t local = (id & 0x7FFFFFFFu) % 1000000u;
        if (slot >= kSlots)
            return nullptr;
        const Views& views = *((id & 0x80000000u) != 0 ? internal[slot] : vst[slot]);
        // The pointer leads into the slot's current views and is valid only until BindSlot
        // replaces them, so the caller keeps the slot lock while using it.
        return local < views.size() ? &views[local] : nullptr;
    }
    // Any controller thread (the editor's among them): the engine index the
    // slot's last binding gave the parameter of that full id; -1 when unbound.
    int32_t GetBoundEngineIndex(uint32_t id) const
    {
        const uint32_t slot = (id & 0x7FFFFFFFu) / 1000000u;
        const uint32_t local = (id & 0x7FFFFFFFu) % 1000000u;
        if (slot >= kSlots)
            return -1;
        // Reads the published copies, not the bindings, which a controller thread may be rewriting
        // at this moment. That is why this lookup needs no slot lock.
        const std::lock_guard<std::mutex> lock(boundIndexesMutex);
        const std::vector<int32_t>& indexes = (id & 0x80000000u) != 0 ? boundInternal[slot] : boundVst[slot];
        return local < indexes.size() ? indexes[local] : -1;
    }
    std::optional<uint32_t> GetParamIdFromEngineIndex(uint32_t slot, uint32_t engineIndex) const override
    {
        uint32_t id = 0;
        // Reads the binding table directly, unlike GetBoundEngineIndex, and so must not run while
        // BindSlot works on the slot. The id is returned only when the lookup reports a hit.
        if (slot < kSlots && bindings[slot].GetParamIdFromEngineIndex(slot, engineIndex, id))
            return id;
        return std::nullopt;
    }
    bool IsProcessing() const override { return controller.mProcessStarted.load(); }
    MidiConfigManager* GetMidiAssignments() override { return &controller; }
    bool IsMidiLearnActive() const override { return controller.IsMidiLearnActive(); }
    uint32_t GetFirstMidiHelper(uint32_t slot) const override
    {
        // An out-of-range slot becomes instrument id 0 in GetSlotInstrumentId, so no separate
        // range check is needed here; kNoParamId is the answer when no table is found.
        const InstrumentParamDesc* table = FindInstrumentParamDesc(GetSlotInstrumentId(slot));
        return table ? table->mFirstMIDIHelper : kNoParamId;
    }
    std::optional<uint32_t> GetMidiChannelParamId() const override
    {
        return controller.FindReservedParamId("MIDI Channel", 0);
    }
    std::optional<float> GetMidiChannelValue() const override
    {
        return controller.mParameterRegistry ? controller.mParameterRegistry->GetMidiChannelValue() : std::nullopt;
    }
    std::optional<uint32_t> GetKeyboardNoteBase(uint32_t slot) const override
    {
        if (slot >= kSlots || !controller.mParameterRegistry)
            return std::nullopt;
        return controller.mParameterRegistry->GetWellKnownParamId(0, slot);  // "KeyboardNote1"
    }
    void PerformEngineEdit(uint32_t id, const ::ParamValue& value) override
    {
        // The cast keeps the bits of the id: the internal id 0x80000005 travels as -2147483643, so
        // the receiver must not take a negative id for an error.
        controller.PerformEditFromMessage(3, static_cast<int32_t>(id), value);
    }
    double GetParamNormalized(uint32_t id) const override
    {
        return controller.mParameterRegistry ? controller.mParameterRegistry->GetParamNormalized(id) : 0.0;
    }
    std::optional<float> GetParamFloatData(uint32_t id) const override
    {
        ParamInterface* parameter =
            controller.mParameterRegistry ? controller.mParameterRegistry->FindParamInterface(id) : nullptr;
        // Accepts only a data value of exactly four bytes, the size copied below. A parameter that
        // already holds a float is refused here and read with GetParameterValue.
        if (parameter == nullptr || parameter->GetValue().IsFloat() || parameter->GetValue().GetSize() != 4)
            return std::nullopt;
        float value = 0.0f;
        // Copied byte by byte, since the data block promises neither the alignment nor the type of
        // a float.
        std::memcpy(&value, parameter->GetValue().GetData(), sizeof value);
        return value;
    }
    // IHardwareNoteOutput: the controller's MIDI output manager (none: inactive).
    bool IsControllerActive() const override
    {
        const OutputMidiManager* output = controller.mOutputMidiManager.get();
        // A manager alone is not enough: without an open port the hardware counts as inactive.
        return output != nullptr && output->HasOpenPort();
    }
    int32_t GetPartsMode() const override
    {
        return controller.mOutputMidiManager ? controller.mOutputMidiManager->GetPartsMode() : 0;
    }
    bool AddParameterPacket(const Packet& packet) override
    {
        // Only queues the packet; waking the sender is left to WakeIfPending, so many packets can
        // share one wake-up. False means no manager or a refused packet.
        OutputMidiManager* output = controller.mOutputMidiManager.get();
        return output != nullptr &&
               output->AddParameterPacketOnAudioMidiOutputQueue({packet.paramId, packet.reserved, packet.value, packet.extra});
    }
    bool AddNote(int note, int velocity, bool on, int part, int channel) override
    {
        OutputMidiManager* output = controller.mOutputMidiManager.get();
        return output != nullptr && output->AddMidiNoteOnAudioMidiOutputQueue(note, velocity, on, part, channel);
    }
    bool SendAllNotesOff(int channel) override
    {
        OutputMidiManager* output = controller.mOutputMidiManager.get();
        if (output == nullptr)
            return false;
        const bool queued = output->SendAllNotesOffOnAudioMidiOutputQueue(channel);
        // Wakes the sender at once instead of waiting for WakeIfPending, and does so even if
        // queuing failed, as earlier data may still be waiting. The result tells only whether this
        // request was queued.
        output->WakeSender();
        return queued;
    }
    void WakeIfPending() override
    {
        if (OutputMidiManager* output = controller.mOutputMidiManager.get(); output != nullptr && output->HasQueuedData())
            output->WakeSender();
    }

    // An editor of a slot is shown, or a hardware controller takes output.
    bool WantsPromptEngineOutput() const override
    {
        // One visible slot is enough; the hardware is asked only when no editor is shown.
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            if (controller.IsSlotGuiVisible(static_cast<int>(slot)))
                return true;
        return IsControllerActive();
    }

    // The timer's pass (message thread): the flags the audio thread raised.
    void DeliverReadbackValues() override
    {
        // The engine's output values go out before the flags below are looked at.
        controller.DispatchEngineOutputValues();
        // The exchange reads and clears in one step, so a pulse raised meanwhile is kept for the
        // next pass, and several raised between two passes become one edit. It stands first in the
        // condition, so the pulse is consumed even if slot 0 has no such parameter.
        if (midiEventPulse.exchange(false) && midiEventId[0])
            controller.PerformEditFromMessage(5, static_cast<int32_t>(*midiEventId[0]), ::ParamValue(1.0f));
        if (unsupportedRate.exchange(false))
            controller.ShowUnsupportedSampleRatePopup();
        if (supportedRate.exchange(false))
            controller.CloseUnsupportedSampleRatePopup();
    }

    // Bounds every slot check and sizes the per-slot arrays. The vst and internal members list one
    // NoViews() per slot by hand: with a larger count the added pointers would be null, and
    // BindSlot dereferences them.
    static constexpr uint32_t kSlots = 3;
    SlotTransitionState blockContext;
    std::atomic<bool> midiEventPulse{false};
    std::atomic<bool> unsupportedRate{false};
    std::atomic<bool> supportedRate{false}; // the warning closes
    // Filled by BindSlot for each slot and emptied when the slot is reset; the timer's pass uses
    // the entry of slot 0.
    std::array<std::optional<uint32_t>, kSlots> midiEventId{};

private:
    using Views = std::vector<EngineParamDescriptor>;

    static const std::shared_ptr<const Views>& NoViews()
    {
        // One empty list stands in for every unbound slot, so the view pointers can be
        // dereferenced without a null check. The static is initialised once, even if several
        // threads arrive together.
        static const std::shared_ptr<const Views> none = std::make_shared<const Views>();
        return none;
    }
    static bool SameView(const EngineParamDescriptor& a, const EngineParamDescriptor& b)
    {
        // Names and processor values are compared by address and length, not by content, which is
        // quick over thousands of entries. Equal text at another address counts as different and
        // merely prevents sharing. A field added to the descriptor must be added here, or
        // instances that differ in it would share one view.
        return a.mName.data() == b.mName.data() && a.mName.size() == b.mName.size() &&
               a.mEngineParamIndex == b.mEngineParamIndex && a.mTransmission == b.mTransmission &&
               a.mHasItems == b.mHasItems && a.mItemCount == b.mItemCount &&
               a.mProcessorValues.data() == b.mProcessorValues.data() &&
               a.mProcessorValues.size() == b.mProcessorValues.size() && a.mAutomaticValues == b.mAutomaticValues &&
               a.mProcessorInstanceId == b.mProcessorInstanceId &&
               a.mPreProcessorParamIndex == b.mPreProcessorParamIndex && a.mIsFloat == b.mIsFloat &&
               a.mDataSize == b.mDataSize && a.mVariableSize == b.mVariableSize &&
               a.mCanLoseMessageFromProcessor == b.mCanLoseMessageFromProcessor &&
               a.mReversedLinkMaster == b.mReversedLinkMaster &&
               a.mSendToPreProDuringTransition == b.mSendToPreProDuringTransition &&
               a.mMappingFlags == b.mMappingFlags && a.mMappable == b.mMappable && a.mNbMapping == b.mNbMapping &&
               a.mMappedSlot == b.mMappedSlot && a.mRealtimeMidi == b.mRealtimeMidi &&
               a.mIsMidiControllerParam == b.mIsMidiControllerParam;
    }
    // Views equal to those another live instance holds for the instrument are
    // shared with it, read-only: thousands of entries each, the same for every
    // instance of an instrument bound to the same engine. Any controller thread.
    static std::shared_ptr<const Views> Share(uint32_t instrumentId, Views views)
    {
        struct Entry
        {
            uint32_t instrumentId;
            // Weak, so the list does not keep views alive after the last slot that used them has
            // let go.
            std::weak_ptr<const Views> views;
        };
        static std::mutex mutex;
        static std::vector<Entry> entries;  // under mutex
        const std::lock_guard<std::mutex> lock(mutex);
        // Runs on each call, so entries of vanished views do not pile up.
        std::erase_if(entries, [](const Entry& entry) { return entry.views.expired(); });
        for (const Entry& entry : entries)
        {
            if (entry.instrumentId != instrumentId)
                continue;
            // Can still be null despite the clean-up above: an owner may drop the last reference
            // at any moment without taking this mutex.
            std::shared_ptr<const Views> shared = entry.views.lock();
            // With both end iterators given, lists of different length are unequal. A mismatch
            // moves on to the next entry, as one instrument can have several views with different
            // engine indexes.
            if (shared && std::equal(shared->begin(), shared->end(), views.begin(), views.end(), SameView))
                return shared;
        }
        auto made = std::make_shared<const Views>(std::move(views));
        entries.push_back({instrumentId, made});
        return made;
    }

    ParamInterface* Find(uint32_t id) const
    {
        return controller.mParameterRegistry ? controller.mParameterRegistry->FindParamInterface(id) : nullptr;
    }
    void Apply(EngineParamDescriptor& view, uint32_t slot, uint32_t localId)
    {
        view.mEngineParamIndex = bindings[slot].GetEngineParamIndex(localId);
        view.mTransmission = bindings[slot].GetTransmission(localId);
        const auto pre = bindings[slot].GetPreProcessorParamIndex(localId);
        // An absent pre-processor index becomes -1, because the view holds a plain integer.
        view.mPreProcessorParamIndex = pre ? static_cast<int32_t>(*pre) : -1;
    }

    // Copies the slot's engine indexes for GetBoundEngineIndex (allocates;
    // controller threads, the binding's own).
    void PublishBoundIndexes(uint32_t slot, const InstrumentParamDesc* table)
    {
        // Filled before the lock is taken, so a reader waits only for the two swaps. The old
        // contents end up in these locals, which are destroyed after the lock is released, so the
        // memory is freed outside it too.
        std::vector<int32_t> vstIndexes;
        std::vector<int32_t> internalIndexes;
        if (table != nullptr)
        {
            vstIndexes.reserve(table->mVstParamDescriptors.size());
            // Position i holds the index of local parameter i, the order in which
            // GetBoundEngineIndex reads it. A null table leaves both lists empty, and each lookup
            // in the slot then gives -1.
            for (uint32_t i = 0; i < table->mVstParamDescriptors.size(); ++i)
                vstIndexes.push_back(bindings[slot].GetEngineParamIndex(i));
            internalIndexes.reserve(table->mInternalParamDescriptors.size());
            for (uint32_t i = 0; i < table->mInternalParamDescriptors.size(); ++i)
                internalIndexes.push_back(bindings[slot].GetEngineParamIndex(0x80000000u | i));
        }
        const std::lock_guard<std::mutex> lock(boundIndexesMutex);
        boundVst[slot].swap(vstIndexes);
        boundInternal[slot].swap(internalIndexes);
    }

    BaseController& controller;
    // Written during BindSlot and read without a lock of its own, so access is ordered by the slot
    // lock the callers hold.
    std::array<ParamEngineBinding, kSlots> bindings;
    // The engine indexes of the last binding of each slot, by local index,
    // for the controller's threads that do not bind (the editor's).
    mutable std::mutex boundIndexesMutex;
    std::array<std::vector<int32_t>, kSlots> boundVst;
    std::array<std::vector<int32_t>, kSlots> boundInternal;
    // Read by the thread rendering the slot under the slot lock; replaced under it.
    std::array<std::shared_ptr<const Views>, kSlots> vst{NoViews(), NoViews(), NoViews()};
    // Goes with the vst views: BindSlot clears and replaces both together, so they describe the
    // same instrument.
    std::array<std::shared_ptr<const Views>, kSlots> internal{NoViews(), NoViews(), NoViews()};
};

}  // namespace Vellmar::WrapperLib
