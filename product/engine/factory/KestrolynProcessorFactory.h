#pragma once

#include "processorsdk/IProcessorFactory.h"

namespace Vellmar::Processor {

// Factory of the engine library: version "1.0.6.6366", vendor "Vellmar",
// name "Kestrolyn One"; creates processors of interface level 9.
class KestrolynProcessorFactory : public IProcessorFactory
{
public:
    KestrolynProcessorFactory();

    int32_t GetInterfaceLevel() override;
    IProcessor* CreateProcessor() override;
};

}  // namespace Vellmar::Processor

// The library's only export. A new factory on every call, owned by the caller;
// allocation failure is the run time's.
extern "C" __attribute__((visibility("default"))) Vellmar::Processor::IProcessorFactory* GetProcessorFactory();
