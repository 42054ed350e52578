#pragma once

// The fields of a parameter descriptor that the engine hosting reads to build
// packets and scale values: a view, filled from the parameter model's
// descriptor by the caller. Plain value; any thread.

#include <cstdint>
#include <span>
#include <string_view>

namespace Vellmar::WrapperLib {

// Which processor of a slot receives a parameter.
enum class Transmission : uint32_t
{
    ToProcessor = 0,
    ToPreProcessor = 1,
    SharedByPreAndProcessor = 2,
    NotTransmitted = 3,
};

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
};

}  // namespace Vellmar::WrapperLib
