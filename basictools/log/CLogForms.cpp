/*
 * Shortens file and function names for the source-locating log calls, streams them as the trace
 * prefix and throws the exception of a failed assertion.
 */
#include "basictools/log/CLog.h"

#include <stdexcept>

std::string_view CLog::SourceFileName(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name: "folder/" becomes "".
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view CLog::FunctionName(std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

void CLog::ThrowAssertion(std::string_view expression)
{
    throw std::logic_error(std::string(expression));
}

std::ostream& operator<<(std::ostream& stream, const CLog::Location& location)
{
    return stream << CLog::SourceFileName(location.file) << ':' << location.line << " ["
                  << CLog::FunctionName(location.function) << "] ";
}
