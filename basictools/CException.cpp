/*
 * Builds the exception text, with a null source path counting as empty, as in "Bad value(:7)".
 */
#include "basictools/CException.h"

namespace Vellmar {

CException::CException(const std::string& message, const char* sourcePath, int line)
    : text(message + "(" + (sourcePath ? sourcePath : "") + ":" + std::to_string(line) + ")")
{
}

} // namespace Vellmar
