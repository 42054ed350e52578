#pragma once

// The per-product constants every source of the AAX module shares.

#include "aaxsdk/AAX.h"

#define VST_PLUGIN_NAME "Kestrolyn One"

constexpr const char* cWrapper_Extension = "vst3";

// The extension the module hosts: cWrapper_Extension, unless a module
// variant links its own definition ("vst" hosts the bundle's VST2 entry).
const char* AAXShell_WrapperExtension();
constexpr const char* cWrapper_BundleID = "com.vellmar.aax.KestrolynOne";
constexpr const char* cWrapper_Version = "1.4.6";
constexpr const char* cWrapper_GitRevision = "4b53e1a";
constexpr const char* cWrapper_Manufacturer = "Vellmar";
constexpr AAX_CTypeID cWrapper_ManufacturerID = AAX_FourChar('V', 'e', 'l', 'l');
constexpr AAX_CTypeID cWrapper_ProductID = AAX_FourChar('K', 'S', 'T', 'L');

static_assert(cWrapper_ManufacturerID == 0x56656C6C);
static_assert(cWrapper_ProductID == 0x4B53544C);

// What the hosted plug-in is told the host is called; the plug-in module
// recognises the AAX module by it.
constexpr const char* kAAXShellHostName = "Vellmar AAX Shell";
