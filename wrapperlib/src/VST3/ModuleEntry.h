#pragma once

// The module's reference counter of the VST3 module entry points: hosts call
// InitDll/ExitDll (Windows form) or ModuleEntry/ModuleExit (Linux form) around
// their use of the module; all four count on one process-wide counter. The
// process-wide start-up and shut-down work is tied to the first and last
// controller instance instead.
#define KESTROLYN_EXPORT extern "C" __attribute__((visibility("default")))

KESTROLYN_EXPORT bool InitDll();
KESTROLYN_EXPORT bool ExitDll();
KESTROLYN_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
KESTROLYN_EXPORT bool ModuleExit();

namespace Vellmar::WrapperLib {
// The counter's value (tests).
int ModuleReferenceCount();
} // namespace Vellmar::WrapperLib
