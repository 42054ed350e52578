#pragma once

#include "processorsdk/IProcessor.h"

#include <cstddef>
#include <cstdint>

namespace Vellmar::Processor {

inline constexpr size_t kFactoryTextSize = 256;

// The factory an engine library exports. Used only while the host loads the
// library; the caller destroys it through its destructor slot.
class IProcessorFactory
{
public:
    IProcessorFactory() = default;
    IProcessorFactory(const IProcessorFactory&) = delete;
    IProcessorFactory& operator=(const IProcessorFactory&) = delete;

    // Interface level of the processors this factory creates.
    virtual int32_t GetInterfaceLevel() = 0;
    // A new processor owned by the caller, or null when its memory cannot be
    // obtained.
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;

    // Zero-terminated texts written once by the engine; hosts read them as
    // fields.
    char mVersionText[kFactoryTextSize] = {};
    char mVendorText[kFactoryTextSize] = {};
    char mProductNameText[kFactoryTextSize] = {};
};

// Exports of an engine library, resolved by name; the pre-processor factory
// is optional.
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

}  // namespace Vellmar::Processor
