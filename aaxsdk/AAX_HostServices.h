#pragma once

#include "aaxsdk/AAX.h"

// The assertion routine: a failed condition is reported to the host when it
// gave its services at start-up (ACFStartup), otherwise nothing happens.
namespace AAX_HostServices {

void Set(AAX_IHostServices* services);
AAX_IHostServices* Get();
void HandleAssertFailure(const char* file, int32_t line, const char* condition);

} // namespace AAX_HostServices

#define AAX_ASSERT(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            AAX_HostServices::HandleAssertFailure(__FILE__, __LINE__, #condition);                                    \
    } while (false)
