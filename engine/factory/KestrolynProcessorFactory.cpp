#include "engine/factory/KestrolynProcessorFactory.h"

#include "basictools/log/CLog.h"

#include <cstdio>

namespace Vellmar::Processor {

namespace {
constexpr const char* kVersionText = "1.0.6.6366";
constexpr const char* kVendorText = "Vellmar";
constexpr const char* kProductNameText = "Kestrolyn One";

// The synth processor is not part of the library yet: there is nothing to
// create, which callers see as a failed allocation.
IProcessor* NewProcessor()
{
    return nullptr;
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
