#pragma once

// The engine library's parameters as its exported factory lists them.

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::Tools {

struct EngineParameter
{
    uint32_t index = 0;
    std::string name;
    bool isData = false;
    uint64_t dataSize = 0;
    // Normalized value of a freshly initialised processor; 0 where two processors start
    // on different values (values drawn at random).
    float initialValue = 0.0f;
};

// Loads the library, creates one processor through GetProcessorFactory and
// lists its parameters in index order. Throws std::runtime_error on failure.
std::vector<EngineParameter> ListEngineParameters(const std::string& libraryPath);

} // namespace Vellmar::WrapperLib::Tools
