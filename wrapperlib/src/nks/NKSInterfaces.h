#pragma once

// The interfaces of the hardware-integration standard's hosts: the two the
// plug-in object offers them, and the one such a VST3 host offers through
// its host context. Declared here from what those hosts call: one operation
// each after FUnknown's three.
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "wrapperlib/src/vst2/Vst2Interface.h"

namespace Vellmar::WrapperLib::nks {

// Host queries: a vendor-specific call (index, value, pointer) answered with a number.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::int64 PLUGIN_API OnHostVendorCall(Steinberg::uint32 index, Steinberg::int64 value, void* ptr) = 0;
    static const Steinberg::FUID iid;
};

// Parameter metadata for the host: 0 when written into the stream, 1 when
// there was no stream or nothing could be written.
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::int32 PLUGIN_API WriteNKSMetadata(Steinberg::IBStream* stream) = 0;
    static const Steinberg::FUID iid;
};

// The host's side: the plug-in's vendor-specific calls (call index, payload
// size, payload, option), answered with a number; 0 when not taken.
class INKSHost : public Steinberg::FUnknown
{
public:
    virtual Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32 index, Steinberg::int64 value, void* ptr,
                                                           float option) = 0;
    static const Steinberg::FUID iid;
};

// Our own, asked by the VST2 entry: the effect record and the host's
// callback, through which the plug-in's vendor calls reach a VST2 host;
// nulls before the effect goes.
class INKSVst2HostLink : public Steinberg::FUnknown
{
public:
    virtual void PLUGIN_API SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback callback) = 0;
    static const Steinberg::FUID iid;
};

} // namespace Vellmar::WrapperLib::nks
