#pragma once

// The product's descriptor tables for tests that need them whatever other tests
// of the same process left in the process-wide tables.

#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <string>
#include "TestPaths.h"

namespace Vellmar::WrapperLib {

// Empties the processor and instrument tables and loads the product's content
// description into them again; the loader's status (1 loaded, 2 failed).
inline int LoadProductTablesAfresh()
{
    ProcessorDescriptors::DestroyInstance();
    InstrumentParamDescArray::DestroyInstance();
    MultiThreadLoader::Forget(KESTROLYN_CONTENT_DESCRIPTION);
    ContentLoader loader(kProductInstrumentId, true, {});
    std::string host = "TestHost";
    return loader.Load(KESTROLYN_CONTENT_DESCRIPTION, &host);
}

// What a host reads for a normalized value of a parameter so described.
inline std::string HostTextOf(const ParamDescriptor& d, double normalized)
{
    ParameterNotifier notifier;
    VstParam parameter(0, d, notifier);
    Steinberg::Vst::String128 text;
    parameter.toString(normalized, text);
    std::string narrow;
    for (const Steinberg::Vst::TChar* c = text; *c; ++c)
        narrow.push_back(static_cast<char>(*c));
    return narrow;
}

} // namespace Vellmar::WrapperLib
