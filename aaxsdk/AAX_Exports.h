#pragma once

// The entry points an AAX module exports (C linkage). A host starts the
// module with its services, asks for the description of its effects, and
// creates instances through the procedures the description registered.

#include "aaxsdk/AAX.h"

#define AAX_EXPORT extern "C" __attribute__((visibility("default")))

// The host's services (may be null) for the module's assertion reports.
AAX_EXPORT AAX_Result ACFStartup(AAX_IHostServices* hostServices);
AAX_EXPORT AAX_Result ACFShutdown();
// Describes the module's effects into the host's collection (GetEffectDescriptions).
AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
// Components beyond the effects of the description: this interface has none.
AAX_EXPORT AAX_Result ACFRegisterComponent(AAX_ICollection* collection);
// Effects are created through the description's procedures: no class factory.
AAX_EXPORT AAX_Result ACFGetClassFactory(void** factory);
// AAX_SUCCESS when no instance is alive.
AAX_EXPORT AAX_Result ACFCanUnloadNow();
AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);

// The module's own description entry, called by ACFRegisterPlugin.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

constexpr uint64_t kAAX_InterfaceVersion = 0x0002000000000000ull;
