#pragma once

// What the engine hosting reads of one processor description of the content
// (library path, instance name, id, main flag). The parameter model's
// processor descriptor table hands these to PlugInsManager.

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

struct EngineProcessorDescription
{
    std::string mLibPath;               // relative to the engine folder or the resource folders; absolute: as is
    std::string mProcessorInstanceName;  // never empty
    int32_t mProcessorId = -1;           // equals the description's index
    bool mIsMain = false;                // the main processor lives in slot 0
};

}  // namespace Vellmar::WrapperLib
