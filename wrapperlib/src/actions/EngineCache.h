#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <tsl/robin_map.h>

#include <cstdint>
#include <memory>

namespace Vellmar::WrapperLib {

// "engine_cache": the settings of the engine hosting's cache of pre-created
// engine processors and of the transition between presets that need other
// processors. Reacts to no parameter; the hosting copies the main slot's
// settings at processing set-up.
class EngineCache : public IParamAction
{
public:
    struct Counts
    {
        uint32_t minimum = 0;
        uint32_t maximum = 0;
    };
    enum TransitionKind : int32_t
    {
        kNoTransition = 0,
        kSwitchAtFirstNote = 1,
        kPlayBoth = 2,
        kAuto = 3,
    };

    // Throws CException for a missing "max_count", an instrument that names no
    // processor of the content description and an unknown transition kind.
    static std::unique_ptr<EngineCache> Create(const xml_tools::Node* element, IBaseController* controller,
                                               ActionsContext& context);

    // Processor id (of ProcessorDescriptors) to its counts.
    const tsl::robin_map<int32_t, Counts>& GetCounts() const { return mCounts; }
    uint32_t GetMaxCount() const { return mMaxCount; }
    int32_t GetTransitionKind() const { return mTransitionKind; }
    bool GetWaitForAsyncLoad() const { return mWaitForAsyncLoad; }

private:
    tsl::robin_map<int32_t, Counts> mCounts;
    uint32_t mMaxCount = 0;
    int32_t mTransitionKind = kNoTransition;
    bool mWaitForAsyncLoad = false;
};

} // namespace Vellmar::WrapperLib
