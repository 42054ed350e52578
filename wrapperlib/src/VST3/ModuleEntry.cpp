/*
 * The entry points only move one atomic counter, ModuleEntry and ModuleExit by forwarding to
 * InitDll and ExitDll.
 */
#include "wrapperlib/src/VST3/ModuleEntry.h"

#include <atomic>

namespace {
std::atomic<int> moduleCounter{0};
}

namespace Vellmar::WrapperLib {
int ModuleReferenceCount()
{
    return moduleCounter.load();
}
} // namespace Vellmar::WrapperLib

KESTROLYN_EXPORT bool InitDll()
{
    ++moduleCounter;
    return true;
}

KESTROLYN_EXPORT bool ExitDll()
{
    // False once exits outnumber entries: from 0 the counter drops to -1 and stays there.
    return --moduleCounter >= 0;
}

KESTROLYN_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/)
{
    return InitDll();
}

KESTROLYN_EXPORT bool ModuleExit()
{
    return ExitDll();
}
