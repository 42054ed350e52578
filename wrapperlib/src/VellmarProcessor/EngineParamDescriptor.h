#pragma once

// The fields of a parameter descriptor that the engine hosting reads to build
// packets and scale values: a view, filled from the parameter model's
// descriptor by the caller. Plain value; any thread.

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Vellmar::WrapperLib {

struct EngineParamDescriptor
{
    std::string_view mName;
    int32_t mEngineParamIndex = -1;
    Transmission mTransmission = Transmission::ToProcessor;
    // Discrete parameter: its item list (item count, one engine step per item;
    // automatic values: the step of item i is i, and mProcessorValues may be empty).
    bool mHasItems = false;
    uint32_t mItemCount = 0;
    std::span<const int32_t> mProcessorValues;
    bool mAutomaticValues = true;
    // Routing and value kind.
    uint32_t mProcessorInstanceId = 0;           // processor description the parameter belongs to
    int32_t mPreProcessorParamIndex = -1;        // -1: none
    bool mIsFloat = true;                        // else a data parameter of mDataSize bytes
    uint64_t mDataSize = 4;
    bool mVariableSize = false;
    bool mCanLoseMessageFromProcessor = false;
    int64_t mReversedLinkMaster = -1;            // parameter id mirrored in reverse, -1: none
    bool mSendToPreProDuringTransition = false;  // reaches an inactive pre-processor at once
    uint32_t mMappingFlags = 0;                  // macro-mapping roles (MappingFlag bits)
    // Macro and hardware mappings: a mapping source, its mapping count and the slot it maps into (-1: its own).
    bool mMappable = false;
    uint64_t mNbMapping = 1;
    int32_t mMappedSlot = -1;
    bool mRealtimeMidi = false;  // engine values also go to the hardware controller
    uint32_t mVstFlags = 0;      // VstFlags bits: a program change, for one, is handed back to the controller
    bool mIsMidiControllerParam = false;  // stands for a MIDI controller (a channel's variant included)
    bool IsTransmitted() const { return mTransmission != Transmission::NotTransmitted; }

    // A view of a descriptor of the parameter model (valid while it lives).
    static EngineParamDescriptor From(const ParamDescriptor& descriptor)
    {
        EngineParamDescriptor view;
        const ItemList& items = descriptor.GetItems();
        view.mName = descriptor.mName;
        view.mEngineParamIndex = descriptor.mEngineParamIndex;
        view.mTransmission = descriptor.mTransmission;
        view.mHasItems = descriptor.mHasItems;
        view.mItemCount = static_cast<uint32_t>(items.size());
        view.mProcessorValues = items.values;
        view.mAutomaticValues = items.automaticValues;
        view.mProcessorInstanceId = descriptor.mProcessorInstanceId;
        view.mPreProcessorParamIndex =
            descriptor.mPreProcessorParamIndex ? static_cast<int32_t>(*descriptor.mPreProcessorParamIndex) : -1;
        view.mIsFloat = descriptor.mDefaultValue.IsFloat();
        view.mDataSize = view.mIsFloat ? 4 : descriptor.mDefaultValue.GetSize();
        view.mVariableSize = (descriptor.mFlags & (1u << VariableSize)) != 0;
        view.mCanLoseMessageFromProcessor = descriptor.mCanLoseMessageFromProcessor;
        view.mReversedLinkMaster = descriptor.mReversedLinkMaster;
        view.mSendToPreProDuringTransition = descriptor.mSendToPreProDuringTransition;
        view.mMappingFlags = descriptor.mMappingFlags;
        view.mMappable = descriptor.HasMappingFlag(Mappable);
        view.mNbMapping = descriptor.mNbMapping;
        view.mMappedSlot = descriptor.mMappedSlot;
        view.mRealtimeMidi = descriptor.HasFlag(RealtimeMidi);
        view.mVstFlags = descriptor.mVstFlags;
        view.mIsMidiControllerParam = descriptor.mIsMidiControllerParam;
        return view;
    }
};

}  // namespace Vellmar::WrapperLib
