// A module of its own with its own locator instance: tests load copies of it
// under chosen file names and ask what it sees.
#include "basictools/resources/Resources.h"
#include "basictools/system/ModuleLocation.h"

#include <string>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string answer;
}

PROBE_EXPORT const char* ProbeModulePath()
{
    answer = GetDyLibFullPath();
    return answer.c_str();
}

PROBE_EXPORT const char* ProbeProductName()
{
    answer = Vellmar::Resources::GetInstance().GetProductName();
    return answer.c_str();
}

// The search list, one entry per line.
PROBE_EXPORT const char* ProbeSearchList()
{
    answer.clear();
    for (const std::string& entry : Vellmar::Resources::GetInstance().GetSearchList())
        answer += entry + "\n";
    return answer.c_str();
}

// Bit 0: the wrapper library's test program, bit 1: the GUI library's.
PROBE_EXPORT int ProbeTestHosts()
{
    return (Vellmar::Resources::IsUnitTestHost() ? 1 : 0) | (Vellmar::Resources::IsGuiUnitTestHost() ? 2 : 0);
}
