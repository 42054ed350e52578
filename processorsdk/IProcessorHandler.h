#pragma once

#include <cstdint>

namespace Vellmar::Processor {

// IProcessorHandler::Log types; any other value is informational.
inline constexpr int32_t kLogTypeWarning = 1;
inline constexpr int32_t kLogTypeError = 2;

// Callback interface the plug-in module implements and hands to Init. The
// engine's only way to report to the host.
class IProcessorHandler
{
public:
    // Zero-terminated text for the host's log.
    virtual void Log(const char* text, int32_t type) = 0;
    // Bytes for a dump file of the host; the engine never calls it.
    virtual void Dump(const uint8_t* data, uint64_t size) = 0;
    virtual ~IProcessorHandler() = default;
};

}  // namespace Vellmar::Processor
