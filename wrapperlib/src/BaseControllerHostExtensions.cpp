// The host extension interfaces of the hardware-integration standard.
#include "wrapperlib/src/BaseController.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;

int64 PLUGIN_API BaseController::OnHostVendorCall(uint32 index, int64 /*value*/, void* /*ptr*/)
{
    CLog::Log("nks", 2, "Host vendor call ", index, " not handled");
    return 0;
}

int32 PLUGIN_API BaseController::WriteNKSMetadata(IBStream* stream)
{
    if (stream == nullptr)
        return 1;
    CLog::Log("nks", 2, "No parameter metadata to write");
    return 1;
}

} // namespace Vellmar::WrapperLib
