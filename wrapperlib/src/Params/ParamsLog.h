/*
 * Builds a located log line from the call site and a list of expression and value pairs, then
 * hands it to the shared log.
 */
#pragma once

#include "basictools/log/CLog.h"

#include <sstream>
#include <string_view>

// Located log lines of the parameter model: "<file>:<line> [<function>] <message>"
// followed by one "\n[LOG] ## <expression> = <value>" per reported value.
namespace Vellmar::WrapperLib::ParamsLog {

constexpr std::string_view FileName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <typename... Pairs>
void Located(std::string_view category, int level, std::string_view file, int line, std::string_view function,
             std::string_view message, const Pairs&... pairs)
{
    CLog& log = CLog::GetInstance();
    // Returns before any text is formatted, though the caller has already evaluated the message
    // and pairs.
    if (!log.IsActive(category, level))
        return;
    std::ostringstream stream;
    stream << FileName(file) << ":" << line << " [" << function << "] " << message;
    ((stream << "\n[LOG] ## " << pairs.first << " = " << pairs.second), ...);
    log.Write(category, level, stream);
}

} // namespace Vellmar::WrapperLib::ParamsLog

// A macro, so that file, line and function are those of the caller. The ## drops the comma when no
// pairs are given.
#define PARAMS_LOG_LOCATED(category, level, message, ...)                                                          \
    ::Vellmar::WrapperLib::ParamsLog::Located((category), (level), __FILE__, __LINE__, __func__, (message),       \
                                              ##__VA_ARGS__)
