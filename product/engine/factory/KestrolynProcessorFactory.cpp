#include "product/engine/factory/KestrolynProcessorFactory.h"

#include "basictools/log/CLog.h"
#include "engine/factory/DsplibProcessor.h"
#include "product/engine/KestrolynProcessor.h"

#include <cstdio>
#include <new>

namespace Vellmar::Processor {

namespace {
constexpr const char* kVersionText = "1.0.6.6366";
constexpr const char* kVendorText = "Vellmar";
constexpr const char* kProductNameText = "Kestrolyn One";

using EngineProcessor = DsplibProcessor<KestrolynProcessor, 1>;

// In 16-byte aligned memory that the processor's deleting destructor releases.
// Null when the memory cannot be obtained or building the synth throws.
IProcessor* NewProcessor()
{
    try
    {
        return new (std::nothrow) EngineProcessor;
    }
    catch (...)
    {
        return nullptr;
    }
}
}  // namespace

KestrolynProcessorFactory::KestrolynProcessorFactory()
{
    std::snprintf(mVersionText, sizeof mVersionText, "%s", kVersionText);
    std::snprintf(mVendorText, sizeof mVendorText, "%s", kVendorText);
    std::snprintf(mProductNameText, sizeof mProductNameText, "%s", kProductNameText);
}

int32_t KestrolynProcessorFactory::GetInterfaceLevel()
{
    return kProcessorInterfaceLevel;
}

IProcessor* KestrolynProcessorFactory::CreateProcessor()
{
    IProcessor* processor = NewProcessor();
    if (processor == nullptr)
        CLog::Log("audio_engine", 4, "CreateProcessor: no processor could be created");
    return processor;
}

}  // namespace Vellmar::Processor

Vellmar::Processor::IProcessorFactory* GetProcessorFactory()
{
    return new Vellmar::Processor::KestrolynProcessorFactory;
}
