#pragma once

#include "processorsdk/IProcessorFactory.h"

namespace Vellmar::Processor {

// Environment variable: a number other than 0 there makes every processor the
// factory creates draw the same random seeds (that number, then the next ones),
// so that two instances of one state render the same samples.
inline constexpr const char* kFixedSeedVariable = "KESTROLYN_FIXED_SEED";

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
