#pragma once

#include "basictools/log/CLog.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vellmar::WrapperLib {

// The controller's log forms. Messages are built only when the category
// passes the level.

// "In : " or "Out : ", then "<file>:<line> [<function>] " and the values (level 0).
template <typename... Values>
void LogTrace(std::string_view category, const char* direction, const char* file, int line, const char* function,
              const Values&... values)
{
    CLog& log = CLog::GetInstance();
    if (!log.IsActive(category, 0))
        return;
    std::ostringstream stream;
    stream << direction << file << ":" << line << " [" << function << "] ";
    ((stream << values), ...);
    log.Write(category, 0, stream);
}

// "Condition failed  => <condition>\nin file : <file>:<line>\n<message>" and
// "\n[LOG] ## <name> = <value>" per named value (level 4). Only logs.
inline void LogConditionFailed(std::string_view category, const char* condition, const char* file, int line,
                               const std::string& message,
                               std::initializer_list<std::pair<const char*, std::string>> values = {})
{
    CLog& log = CLog::GetInstance();
    if (!log.IsActive(category, 4))
        return;
    std::ostringstream stream;
    stream << "Condition failed  => " << condition << "\nin file : " << file << ":" << line << "\n" << message;
    for (const auto& [name, value] : values)
        stream << "\n[LOG] ## " << name << " = " << value;
    log.Write(category, 4, stream);
}

// "assert fail  => <expression>\nat file : <file>:<line>\n<message>" at level 4;
// raises std::logic_error when the category passes level 5, otherwise returns
// whether it passes level 6.
inline bool ReportAssertion(std::string_view category, const char* expression, const char* file, int line,
                            const std::string& message)
{
    CLog& log = CLog::GetInstance();
    if (log.IsActive(category, 4))
    {
        std::ostringstream stream;
        stream << "assert fail  => " << expression << "\nat file : " << file << ":" << line << "\n" << message;
        log.Write(category, 4, stream);
    }
    if (log.IsActive(category, 5))
        throw std::logic_error(expression);
    return log.IsActive(category, 6);
}

} // namespace Vellmar::WrapperLib
