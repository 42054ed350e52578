#pragma once

#include "basictools/ItemList.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/math/mapping/TablePotardMapping.h"

#include <tsl/robin_map.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// The descriptor table of one instrument id. Filled by the content loader on
// the loading thread, under its per-file lock; afterwards read-only and read
// without locks from every thread, the audio thread included.
class InstrumentParamDesc
{
public:
    struct IdAndDescriptor
    {
        uint32_t id; // local id, or position (bit 31 cleared) in the six state/preset lists
        const ParamDescriptor* descriptor;
    };

    InstrumentParamDesc();
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;

    // Lookups. Out of range logs (category "internal", level 4) and gives mDefaultDescriptor.
    const ParamDescriptor& GetDescriptor(uint32_t localId) const;
    // As GetDescriptor, but out of range throws CException.
    const ParamDescriptor& GetDescriptorForVellmarMandatoryParameter(uint32_t localId) const;
    // Writable descriptor for the loader and for the mandatory-parameter checks; null when out of range.
    ParamDescriptor* GetMutableDescriptor(uint32_t localId);
    // mFirstMIDIHelper; logs the failed condition while it is unset.
    uint32_t GetFirstMIDICCHelperVstIndex() const;
    std::optional<uint32_t> FindParamIndex(std::string_view name) const;
    size_t GetVstParamCount() const { return mVstParamDescriptors.size(); }
    size_t GetInternalParamCount() const { return mInternalParamDescriptors.size(); }

    // Filling, loading thread only.
    // Sizes both vectors and the name index once; derived lists point into the vectors.
    void Reserve(size_t vstCount, size_t internalCount);
    ItemList& CreateItemList();
    // Throws CException "<name>: duplicate parameter name." when present.
    void RegisterParamName(const std::string& name, uint32_t localId);
    // Registers the name, appends the descriptor to the VST (isVst) or internal
    // vector and files it into the derived lists. Throws on a duplicate name,
    // leaving everything unchanged.
    void AddParamDescriptor(bool isVst, const ParamDescriptor& descriptor, uint32_t localId);
    void AddParamDescriptor(bool isVst, ParamDescriptor&& descriptor, uint32_t localId);
    void RegisterMidiControllerParam(const std::string& name, int32_t controller);
    void SetMidiChannelAssignment(const std::string& name, int32_t channel, int32_t controller);
    // Registers a named mapping table; throws CException when the name exists.
    const MappingTools::TablePotardMapping& AddCustomMapping(const std::string& name, std::vector<float> values);
    const MappingTools::TablePotardMapping* FindCustomMapping(const std::string& name) const;

    // Process-wide lookups on the table of one instrument id.
    static std::optional<uint32_t> FindParamByName(uint32_t instrumentId, std::string_view name);

    std::vector<ParamDescriptor> mVstParamDescriptors;
    std::map<int32_t, std::vector<std::optional<uint32_t>>> mMidiControllerParams;
    std::map<std::pair<int32_t, int32_t>, uint32_t> mMidiChannelAssignments;
    std::vector<ParamDescriptor> mInternalParamDescriptors;
    std::vector<IdAndDescriptor> mMappingParams;
    std::vector<IdAndDescriptor> mPrefFileParams;
    std::vector<const ParamDescriptor*> mVersionedItemListParams;
    std::vector<uint32_t> mStateOnlyParamIds;
    std::vector<uint32_t> mUnsavedParamIds;
    std::vector<uint32_t> mOptimizeLoadParamIds;
    std::vector<IdAndDescriptor> mEngineListenerParams;
    // Local ids (bit 31 for internal parameters) whose values an asynchronous
    // load carries over from the playing set: equal values keep their clear
    // mark, kept values are copied, and the last list is copied unless the
    // host state is being restored.
    std::vector<uint32_t> mCarryOverEqualValueIds;
    std::vector<uint32_t> mCarryOverKeptIds;
    std::vector<uint32_t> mCarryOverKeptUnlessRestoringIds;
    std::vector<IdAndDescriptor> mInternalFloatStateParams;
    std::vector<IdAndDescriptor> mInternalFloatPresetParams;
    std::vector<IdAndDescriptor> mInternalDataStateParams;
    std::vector<IdAndDescriptor> mInternalDataPresetParams;
    std::vector<IdAndDescriptor> mVstStateParams;
    std::vector<IdAndDescriptor> mVstPresetParams;
    std::set<uint32_t> mStreamParamIds;
    std::vector<std::unique_ptr<ItemList>> mItemLists;
    tsl::robin_map<std::string, std::unique_ptr<MappingTools::TablePotardMapping>> mCustomMappings;
    std::string mInstrumentVersion;
    ParamDescriptor mDefaultDescriptor;
    uint32_t mFirstMIDIHelper = kNoParamId;
    uint8_t mVersionMajor = 0;
    uint8_t mVersionMinor = 0;
    uint8_t mVersionBugfix = 0;
    tsl::robin_map<std::string, uint32_t> mParamIndexByName;

private:
    void FileDescriptor(const ParamDescriptor& descriptor, uint32_t localId);
    // Re-points the derived lists after a vector outgrew its reservation.
    void RefreshDerivedLists();
    template <typename Descriptor>
    void AddDescriptor(bool isVst, Descriptor&& descriptor, uint32_t localId);
};

} // namespace Vellmar::WrapperLib
