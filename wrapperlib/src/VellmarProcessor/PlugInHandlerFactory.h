#pragma once

// Makes the handler of a new engine from the factories of its processor.
// Allocates; never on the audio thread.

#include "wrapperlib/src/VellmarProcessor/MultiPlugInHandler.h"
#include "wrapperlib/src/VellmarProcessor/PrePlugInHandler.h"

#include <memory>
#include <string>

namespace Vellmar::WrapperLib {


// Without a pre-processor factory a plain handler; with one a multi-processor
// handler, paired with the manager's shared pre-processor handler (created
// here with the first multi handler, which then owns its activity).
template <typename Pair>
std::unique_ptr<PlugInHandler> PlugInHandlerFactory(const std::string& name, int32_t instrumentType, Pair& factories,
                                                    std::unique_ptr<PrePlugInHandler>& sharedPreProcessor,
                                                    IPerformanceManager* performanceManager)
{
    if (!factories.preProcessor)
        return std::make_unique<PlugInHandler>(name, instrumentType, factories.processor.get(), performanceManager);
    auto multi = std::make_unique<MultiPlugInHandler>(name, instrumentType, factories.processor.get(), performanceManager);
    if (sharedPreProcessor)
    {
        multi->SetPreProcessorHandler(sharedPreProcessor.get());
        return multi;
    }
    sharedPreProcessor =
        std::make_unique<PrePlugInHandler>(name, instrumentType, factories.preProcessor.get(), performanceManager);
    multi->SetPreProcessorHandler(sharedPreProcessor.get());
    multi->SetPreProcessorActive(true);
    return multi;
}

}  // namespace Vellmar::WrapperLib
