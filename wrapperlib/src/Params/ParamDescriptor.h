#pragma once

#include "basictools/ParamValue.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/Version.h"
#include "basictools/ItemList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

using Vellmar::MappingTools::RangedPotardMapping;

// Bit numbers of ParamDescriptor::mFlags. The numbers are an interface: the
// controller tests a named parameter's flag by its bit number.
enum ParamFlag : uint32_t
{
    SavedInState = 0,
    SavedInPreset = 1,
    SavedInPrefFile = 2,
    NotSetModified = 3,
    IgnoreOnLoad = 4,
    ExcludedFromUndo = 5,
    IsAudioSampleObject = 6,
    IsAudioSamplePath = 7,
    ResetOnLoad = 8,
    VariableSize = 9,
    OptimizeSave = 10,
    OptimizeLoad = 11,
    HideOnMono = 12,
    HistoryIgnoreFromUI = 13,
    HistoryIgnoreFromProcessor = 14,
    SavedInPresetIfUserChangeMacro = 15,
    MidiAssignable = 16,
    RealtimeMidi = 17,
    ParamTransferTarget = 18,
};

// Bit numbers of ParamDescriptor::mMappingFlags.
enum MappingFlag : uint32_t
{
    Mappable = 0,
    MapAssignable = 1,
    IsMappingParam = 2,
    IsMappingAmountParam = 3,
    IsMappingAmountEnvParam = 4,
    IsMappingBaseValueParam = 5,
    IsMappingTotalValueParam = 6,
    IsMappingMinValueParam = 7,
    IsMappingMaxValueParam = 8,
    IsMacroNameParam = 9,
};

// Values of ParamDescriptor::mVstFlags: the VST3 parameter flags plus two
// marks of our own (0x400 MIDI CC helper, 0x800 meter value).
namespace VstFlags {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t CanAutomate = 1;
inline constexpr uint32_t ReadOnly = 2;
inline constexpr uint32_t MidiCCHelper = 0x400;
inline constexpr uint32_t MeterValue = 0x802;
inline constexpr uint32_t ProgramChange = 0x8000;
inline constexpr uint32_t Bypass = 0x10001;
} // namespace VstFlags

// Where a parameter's values go.
enum class Transmission : uint32_t
{
    ToProcessor = 0,
    ToPreProcessor = 1,
    SharedByPreAndProcessor = 2,
    NotTransmitted = 3,
};

// One entry of a parameter's version history: from `version` on, the items
// (not owned; null for a mapping entry) and the mapping that apply.
struct VersionedMapping
{
    Version version;
    const ItemList* itemList = nullptr;
    RangedPotardMapping mapping;
};

// The description of one parameter, built by the content loader. Value type.
// In the process-wide tables it is read-only once loading is done; what an
// engine binding learns lives in the instance's ParamEngineBinding.
struct ParamDescriptor
{
    static constexpr uint32_t kDefaultFlags = (1u << SavedInState) | (1u << SavedInPreset) | (1u << MidiAssignable);

    bool HasFlag(ParamFlag flag) const { return (mFlags >> flag) & 1u; }
    void SetFlag(ParamFlag flag, bool on) { mFlags = on ? (mFlags | (1u << flag)) : (mFlags & ~(1u << flag)); }
    bool HasMappingFlag(MappingFlag flag) const { return (mMappingFlags >> flag) & 1u; }
    void SetMappingFlag(MappingFlag flag, bool on)
    {
        mMappingFlags = on ? (mMappingFlags | (1u << flag)) : (mMappingFlags & ~(1u << flag));
    }
    bool IsTransmitted() const { return mTransmission != Transmission::NotTransmitted; }
    bool IsAutomatable() const { return (mVstFlags & VstFlags::CanAutomate) != 0; }
    // Whether hosts see the parameter (their parameter units, the hardware
    // standard's pages and metadata): not a MIDI controller helper, and
    // automatable or read-only by its VST flags. The preset and state flags
    // of mFlags do not decide it.
    bool IsShownToHosts() const
    {
        return mVstFlags != VstFlags::MidiCCHelper && (mVstFlags & (VstFlags::CanAutomate | VstFlags::ReadOnly)) != 0;
    }
    // A stream-data parameter ("stream"): its data value holds the address of
    // the engine's StreamDataBlock of stream mStream; set only by the engine
    // side, never saved nor loaded.
    bool IsStreamData() const { return mHasStream; }
    // The item list, or the shared empty one.
    const ItemList& GetItems() const { return mItemList ? *mItemList : EmptyItemList(); }
    size_t GetNbItems() const { return mItemList ? mItemList->size() : 0; }

    std::string mMidiPrefixName;
    uint32_t mMappingFlags = 0;
    std::string mMappingParam;
    uint64_t mNbMapping = 1;
    int32_t mMappedSlot = -1;
    int32_t mMappingIndex = -1;
    std::string mMappableParam;
    int32_t mReversedLinkMaster = -1;
    bool mHasItems = false;
    bool mIsMidiControllerParam = false;
    float mRpnScaleFactor = 1.0f;
    const ItemList* mItemList = nullptr;
    std::vector<VersionedMapping> mVersionedItemLists;
    ParamValue mDefaultValue{0.5f};
    bool mResetable = false;
    float mResetValue = 0.5f;
    uint32_t mVstFlags = VstFlags::CanAutomate;
    std::string mName;
    std::string mDisplayName;
    std::string mShortDisplayName;
    std::string mUnit;
    std::string mTextDesc;
    std::string mParentGroupName;
    std::string mGroupName;
    RangedPotardMapping mMapping;
    int32_t mSingleId = -1;
    uint32_t mFlags = kDefaultFlags;
    bool mEngineListener = false;
    bool mCanLoseMessageFromProcessor = false;
    bool mHasStream = false;
    int32_t mStream = -1;
    uint32_t mProcessorInstanceId = 0xFFFFFFFFu;
    std::string mProcessorParamName;
    // Loaded values; an instance's binding keeps its own (ParamEngineBinding).
    int32_t mEngineParamIndex = -1;
    std::optional<uint32_t> mPreProcessorParamIndex;
    Transmission mTransmission = Transmission::ToProcessor;
    bool mSendToPreProDuringTransition = false;
    bool mTriggerTransition = false;
    bool mUpdatePresetChangeFromEngine = false;
};

} // namespace Vellmar::WrapperLib
