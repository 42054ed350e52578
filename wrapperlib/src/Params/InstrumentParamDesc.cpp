/*
 * Keeps descriptors in two vectors and finds them by local id, whose bit 31 selects the internal
 * vector, or by name through a hash map. Adding one registers its name, appends it and then files
 * pointers to the stored copy into the derived lists. Those pointers go stale when a vector
 * reallocates, so the add path re-points them; calling Reserve first avoids that work. The MIDI
 * methods look parameters up by name, so they take effect only for parameters added before.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <sstream>

namespace Vellmar::WrapperLib {

InstrumentParamDesc::InstrumentParamDesc()
{
    // Open-addressing maps: they hold the load factor at most 0.95 and start without
    // buckets, so a table grows a little earlier than one with 8 buckets at 1.0; only
    // lookup speed depends on it, never which descriptor a name finds.
    mParamIndexByName.max_load_factor(1.0f);
    mCustomMappings.max_load_factor(1.0f);
}

// The reference points into a vector or at mDefaultDescriptor, so it lasts no longer than this
// table, and an add that reallocates the vector ends it sooner.
const ParamDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t inId) const
{
    if (InternalParamIds::IsInternalParam(inId)) {
        const uint32_t param_idx = InternalParamIds::GetParamIndex(inId);
        if (param_idx < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[param_idx];
        CLOG_TRACE("internal", 4, "out of range internal param idx ", CLOG_VALUE(param_idx),
                   CLOG_VALUE(mInternalParamDescriptors.size()));
        return mDefaultDescriptor;
    }
    if (inId < mVstParamDescriptors.size())
        return mVstParamDescriptors[inId];
    CLOG_TRACE("internal", 4, "out of range vst param id ", CLOG_VALUE(inId), CLOG_VALUE(mVstParamDescriptors.size()));
    return mDefaultDescriptor;
}

const ParamDescriptor& InstrumentParamDesc::GetDescriptorForVellmarMandatoryParameter(uint32_t localId) const
{
    // The cast is there because the shared bounds check sits in a non-const method; nothing is
    // written through the pointer.
    const auto* found = const_cast<InstrumentParamDesc*>(this)->GetMutableDescriptor(localId);
    if (!found)
        THROW_CEXCEPTION("GetDescriptorForVellmarMandatoryParameter");
    return *found;
}

ParamDescriptor* InstrumentParamDesc::GetMutableDescriptor(uint32_t localId)
{
    auto& vector = InternalParamIds::IsInternalParam(localId) ? mInternalParamDescriptors : mVstParamDescriptors;
    // The same index step serves both kinds: local id 0x80000005 gives position 5 in the internal
    // vector, and 5 gives position 5 in the VST vector.
    const uint32_t position = InternalParamIds::GetParamIndex(localId);
    return position < vector.size() ? &vector[position] : nullptr;
}

uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    CLOG_CHECK(mFirstMIDIHelper != kNoParamId, "internal", "First midi helper index is not initialized ", CLOG_HERE);
    return mFirstMIDIHelper;
}

std::optional<uint32_t> InstrumentParamDesc::FindParamIndex(std::string_view name) const
{
    // The map is keyed by std::string, so the view is copied into a temporary key for the lookup.
    const auto found = mParamIndexByName.find(std::string(name));
    if (found == mParamIndexByName.end())
        return std::nullopt;
    return found->second;
}

void InstrumentParamDesc::Reserve(size_t vstCount, size_t internalCount)
{
    mVstParamDescriptors.reserve(vstCount);
    mInternalParamDescriptors.reserve(internalCount);
    mParamIndexByName.reserve(vstCount + internalCount);
}

ItemList& InstrumentParamDesc::CreateItemList()
{
    // Each list is a separate heap object, so the returned reference stays valid while mItemLists
    // grows.
    mItemLists.push_back(std::make_unique<ItemList>());
    return *mItemLists.back();
}

void InstrumentParamDesc::RegisterParamName(const std::string& name, uint32_t localId)
{
    // try_emplace leaves an existing entry alone, so after a duplicate the name still leads to the
    // id registered first.
    if (!mParamIndexByName.try_emplace(name, localId).second)
        THROW_CEXCEPTION(name + ": duplicate parameter name.");
}

template <typename Descriptor>
void InstrumentParamDesc::AddDescriptor(bool isVst, Descriptor&& descriptor, uint32_t localId)
{
    // Copied up front because the push below may move the descriptor away, and the rollback still
    // needs the name.
    const std::string name = descriptor.mName;
    RegisterParamName(name, localId);
    auto& vector = isVst ? mVstParamDescriptors : mInternalParamDescriptors;
    // Has to be read before the push: a full vector moves its elements to new storage, which
    // invalidates the pointers in the derived lists.
    const bool reallocates = vector.size() == vector.capacity();
    try {
        vector.push_back(std::forward<Descriptor>(descriptor));
    } catch (...) {
        // Takes the name back out, so a failed append leaves no name pointing at a descriptor that
        // was not stored.
        mParamIndexByName.erase(name);
        throw;
    }
    if (reallocates)
        RefreshDerivedLists();
    // Files the stored element and not the argument, since the lists keep its address.
    FileDescriptor(vector.back(), localId);
}

void InstrumentParamDesc::AddParamDescriptor(bool isVst, const ParamDescriptor& descriptor, uint32_t localId)
{
    AddDescriptor(isVst, descriptor, localId);
}

void InstrumentParamDesc::AddParamDescriptor(bool isVst, ParamDescriptor&& descriptor, uint32_t localId)
{
    AddDescriptor(isVst, std::move(descriptor), localId);
}

// List membership is decided from the flags as they are now; changing a flag later through
// GetMutableDescriptor does not move the parameter to another list.
void InstrumentParamDesc::FileDescriptor(const ParamDescriptor& d, uint32_t localId)
{
    const bool inState = d.HasFlag(SavedInState);
    const bool inPreset = d.HasFlag(SavedInPreset);
    if (d.mMappingFlags != 0)
        mMappingParams.push_back({localId, &d});
    if (d.HasFlag(SavedInPrefFile))
        mPrefFileParams.push_back({localId, &d});
    // A parameter saved in the state but not in presets goes to the first list, one saved in
    // neither goes to the second. ResetOnLoad keeps the latter out of both.
    if (inState && !inPreset)
        mStateOnlyParamIds.push_back(localId);
    else if (!inState && !inPreset && !d.HasFlag(ResetOnLoad))
        mUnsavedParamIds.push_back(localId);
    if (d.HasFlag(OptimizeLoad))
        mOptimizeLoadParamIds.push_back(localId);
    if (!d.mVersionedItemLists.empty())
        mVersionedItemListParams.push_back(&d);
    if (d.IsTransmitted()) {
        if (d.mEngineListener)
            mEngineListenerParams.push_back({localId, &d});
        // A sample path is stored in both state and preset whatever its saved and IgnoreOnLoad
        // flags say, unless the parameter has a stream.
        const bool samplePath = d.HasFlag(IsAudioSamplePath);
        const bool ignored = d.HasFlag(IgnoreOnLoad);
        // A stream parameter's value names a live buffer of this instance: never stored.
        const bool toState = !d.mHasStream && (samplePath || (inState && !ignored));
        const bool toPreset = !d.mHasStream && (samplePath || (inPreset && !ignored));
        // The state and preset lists hold positions, so internal id 0x80000005 is filed as 5;
        // RefreshDerivedLists sets the bit again to find the descriptor.
        const uint32_t position = InternalParamIds::GetParamIndex(localId);
        std::vector<IdAndDescriptor>* stateList = &mVstStateParams;
        std::vector<IdAndDescriptor>* presetList = &mVstPresetParams;
        if (InternalParamIds::IsInternalParam(localId)) {
            // The type of the default value decides between the float and data lists. VST
            // parameters are not split this way.
            const bool isFloat = d.mDefaultValue.IsFloat();
            stateList = isFloat ? &mInternalFloatStateParams : &mInternalDataStateParams;
            presetList = isFloat ? &mInternalFloatPresetParams : &mInternalDataPresetParams;
        }
        if (toState)
            stateList->push_back({position, &d});
        if (toPreset)
            presetList->push_back({position, &d});
    }
    if (d.mHasStream)
        mStreamParamIds.insert(localId);
}

// Uses the id in an entry to find its descriptor again, which relies on the index part of each
// local id being the descriptor's position in its vector.
void InstrumentParamDesc::RefreshDerivedLists()
{
    auto repoint = [this](std::vector<IdAndDescriptor>& list, bool internalPositions) {
        for (auto& entry : list) {
            const uint32_t localId = internalPositions ? (entry.id | kInternalParamBit) : entry.id;
            entry.descriptor = &GetDescriptor(localId);
        }
    };
    repoint(mMappingParams, false);
    repoint(mPrefFileParams, false);
    repoint(mEngineListenerParams, false);
    repoint(mInternalFloatStateParams, true);
    repoint(mInternalFloatPresetParams, true);
    repoint(mInternalDataStateParams, true);
    repoint(mInternalDataPresetParams, true);
    repoint(mVstStateParams, false);
    repoint(mVstPresetParams, false);
    mVersionedItemListParams.clear();
    for (const auto& d : mVstParamDescriptors)
        if (!d.mVersionedItemLists.empty())
            mVersionedItemListParams.push_back(&d);
    for (const auto& d : mInternalParamDescriptors)
        if (!d.mVersionedItemLists.empty())
            mVersionedItemListParams.push_back(&d);
}

// Builds the controller's entry with the base parameter first and the channel variants after it,
// so index 0 is the base and index n is channel n. An unknown base name returns before an entry is
// created.
void InstrumentParamDesc::RegisterMidiControllerParam(const std::string& name, int32_t controller)
{
    const auto base = FindParamIndex(name);
    if (!base)
        return;
    auto markController = [this](uint32_t localId) {
        // Internal parameters keep their flags; the id would also be no valid index into the VST
        // vector.
        if (InternalParamIds::IsInternalParam(localId))
            return;
        ParamDescriptor& d = mVstParamDescriptors[localId];
        d.mVstFlags = VstFlags::None;
        d.SetFlag(MidiAssignable, false);
        d.mIsMidiControllerParam = true;
    };
    auto& entry = mMidiControllerParams[controller];
    entry.push_back(*base);
    for (int channel = 1; channel <= 16; ++channel) {
        const std::string variant = "Channel" + std::to_string(channel) + "_" + name;
        const auto found = FindParamIndex(variant);
        // The variants must be consecutive, as the search ends at the first gap. Without
        // "Channel1_" the parameter simply has no variants and nothing is logged; if channel 3 is
        // missing, that is logged and the entry keeps the base and channels 1 and 2.
        if (!found) {
            if (channel >= 2)
                CLog::Log("parameters", 4, "A MIDI channel VST3 param is missing: ", variant);
            break;
        }
        entry.push_back(*found);
        markController(*found);
    }
    markController(*base);
}

void InstrumentParamDesc::SetMidiChannelAssignment(const std::string& name, int32_t channel, int32_t controller)
{
    // An unknown name is ignored without a log line, and a second assignment for the same channel
    // and controller replaces the first.
    if (const auto found = FindParamIndex(name))
        mMidiChannelAssignments[{channel, controller}] = *found;
}

const MappingTools::TablePotardMapping& InstrumentParamDesc::AddCustomMapping(const std::string& name,
                                                                              std::vector<float> values)
{
    // Built before the map is touched, so an exception from the table's constructor leaves no
    // empty entry under the name.
    auto table = std::make_unique<MappingTools::TablePotardMapping>(std::move(values));
    if (mCustomMappings.find(name) != mCustomMappings.end())
        throw CException("Custom mapping '" + name + "' already defined", "wrapperlib/src/Params/ParameterDescriptors",
                         __LINE__);
    auto& stored = mCustomMappings[name];
    stored = std::move(table);
    // The table lives on the heap, so this reference survives a rehash of the map, which would
    // move the owning pointer.
    return *stored;
}

const MappingTools::TablePotardMapping* InstrumentParamDesc::FindCustomMapping(const std::string& name) const
{
    const auto found = mCustomMappings.find(name);
    return found == mCustomMappings.end() ? nullptr : found->second.get();
}

std::optional<uint32_t> InstrumentParamDesc::FindParamByName(uint32_t instrumentId, std::string_view name)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    // An instrument id without a table gives the same empty result as an unknown name.
    return table ? table->FindParamIndex(name) : std::nullopt;
}

} // namespace Vellmar::WrapperLib
