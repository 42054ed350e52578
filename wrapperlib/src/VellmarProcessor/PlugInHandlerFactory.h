#pragma once

// Makes the handler of a new engine from the factories of its processor.
// Allocates; never on the audio thread.

#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"

#include <memory>
#include <string>

namespace Vellmar::WrapperLib {


template <typename Pair>
std::unique_ptr<PlugInHandler> PlugInHandlerFactory(const std::string& name, int32_t instrumentType, Pair& factories,
                                                    std::unique_ptr<PlugInHandler>& /*sharedPreProcessor*/,
                                                    IPerformanceManager* performanceManager)
{
    // Libraries of this product export no pre-processor factory: every slot
    // gets a plain handler. The pre-processor and multi-processor handlers
    // come with the first library that exports one.
    return std::make_unique<PlugInHandler>(name, instrumentType, factories.processor.get(), performanceManager);
}

}  // namespace Vellmar::WrapperLib
