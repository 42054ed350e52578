/*
 * Gives the host the module's entry points. Startup stores the host services and shutdown clears
 * them, while plug-in registration goes on to GetEffectDescriptions once the collection is known
 * not to be null.
 */
#include "aaxsdk/AAX_Exports.h"

#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxsdk/AAX_HostServices.h"

AAX_EXPORT AAX_Result ACFStartup(AAX_IHostServices* hostServices)
{
    AAX_HostServices::Set(hostServices);
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFShutdown()
{
    AAX_HostServices::Set(nullptr);
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return GetEffectDescriptions(collection);
}

AAX_EXPORT AAX_Result ACFRegisterComponent(AAX_ICollection*) { return AAX_SUCCESS; }

AAX_EXPORT AAX_Result ACFGetClassFactory(void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;
    // No class factory is offered, so the call fails even with a valid pointer, which is nulled
    // first.
    return AAX_ERROR_NULL_OBJECT;
}

// Answers 1 while a parameters object is alive, as its code would vanish with the module.
AAX_EXPORT AAX_Result ACFCanUnloadNow() { return AAXShell_Parameters::LiveInstances() == 0 ? AAX_SUCCESS : 1; }

AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version)
{
    if (version == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *version = kAAX_InterfaceVersion;
    return AAX_SUCCESS;
}
