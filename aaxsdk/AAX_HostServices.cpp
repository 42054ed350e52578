/*
 * Holds one atomic pointer to the host's services, shared by Set and the assertion reports.
 */
#include "aaxsdk/AAX_HostServices.h"

#include <atomic>

namespace AAX_HostServices {

namespace {
std::atomic<AAX_IHostServices*> gHostServices{nullptr};
}

void Set(AAX_IHostServices* services) { gHostServices.store(services); }

AAX_IHostServices* Get() { return gHostServices.load(); }

void HandleAssertFailure(const char* file, int32_t line, const char* condition)
{
    // Loaded once, so a concurrent Set(nullptr) cannot make the pointer null between test and
    // call.
    if (AAX_IHostServices* services = gHostServices.load())
        services->HandleAssertFailure(file, line, condition);
}

} // namespace AAX_HostServices
