#pragma once

// The module's description of its one effect, and the native process
// procedure through which all audio passes.

#include "aaxsdk/AAX.h"

void AAXShell_DescribeAlgorithmComponent(AAX_IComponentDescriptor* descriptor);

// Host's audio thread: every context from the first to the last.
void AAXShell_NativeProcess(void* const contextsBegin[], const void* contextsEnd);
