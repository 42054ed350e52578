#include "product/engine/factory/KestrolynProcessorFactory.h"

#include "basictools/log/CLog.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/factory/DsplibProcessor.h"
#include "product/engine/KestrolynProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace Vellmar::Processor {

namespace {
constexpr const char* kVersionText = "1.0.6.6366";
constexpr const char* kVendorText = "Vellmar";
constexpr const char* kProductNameText = "Kestrolyn One";

using EngineProcessor = DsplibProcessor<KestrolynProcessor, 1>;

// The first random seed of every processor while KESTROLYN_FIXED_SEED holds a
// number (renders that must repeat, as tests that compare instances need); else 0:
// clock seeds.
uint32_t FixedFirstSeed()
{
    const char* text = std::getenv(kFixedSeedVariable);
    if (text == nullptr || *text == '\0')
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' ? static_cast<uint32_t>(value) : 0;
}

// In 16-byte aligned memory that the processor's deleting destructor releases.
// Null when the memory cannot be obtained or building the synth throws.
IProcessor* NewProcessor()
{
    try
    {
        if (const uint32_t first = FixedFirstSeed(); first != 0)
        {
            const dsp::FixedSeedScope seeds(first);
            return new (std::nothrow) EngineProcessor;
        }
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
