#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

namespace Steinberg {

// The compatibility interface of the VST3 plug-in interfaces: the plug-in
// writes a JSON array into the stream naming which older plug-ins ("Old") an
// instrument class ("New") replaces. Declared here because the packaged SDK
// predates it.
class IPluginCompatibility : public FUnknown
{
public:
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

} // namespace Steinberg
