/*
 * Forwards value and data calls to the pre-processor's engine after turning wrapper ids into
 * engine indices by subtracting the id base. The forwarding calls first check that an engine
 * exists and that the id is not below the base, so the unsigned subtraction cannot wrap. The base
 * must therefore be set before Init and before any id is passed in.
 */
#include "wrapperlib/src/VellmarProcessor/PrePlugInHandler.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

bool PrePlugInHandler::Init(bool legacyInfo)
{
    if (mProcessor == nullptr)
    {
        CLog::Log("process", 4, "Processor has not been initialized");
        return false;
    }
    const bool result = PlugInHandler::Init(*this, *mProcessor, mRebufferizer, mIdBase, legacyInfo, mTables);
    // The lookup runs whatever the base call returned; the result reports the base call alone, so
    // a missing "PresetLoading" is no failure.
    mPresetLoadingId = FindParamIdByName("PresetLoading");
    return result;
}

bool PrePlugInHandler::SendValue(uint32_t id, float value)
{
    return mProcessor != nullptr && id >= mIdBase && mProcessor->SetParameterValue(id - mIdBase, value);
}

bool PrePlugInHandler::SendData(uint32_t id, const void* data, uint32_t& size)
{
    return mProcessor != nullptr && id >= mIdBase && mProcessor->SetParameterData(id - mIdBase, data, &size);
}

bool PrePlugInHandler::SetParameter(const EngineParamDescriptor& descriptor, float value)
{
    const auto index = static_cast<uint32_t>(descriptor.mEngineParamIndex);
    // The sign is tested on the signed field because a negative index becomes a huge unsigned one.
    // With a base of 500, an engine index of 20 is refused here and a pre-processor index of 510
    // is sent as engine index 10.
    if (descriptor.mEngineParamIndex >= 0 && index >= mIdBase)
        return SendValue(index, value);
    if (descriptor.mPreProcessorParamIndex >= 0)
        return SendValue(static_cast<uint32_t>(descriptor.mPreProcessorParamIndex), value);
    return false;
}

bool PrePlugInHandler::GetParameterValue(uint32_t id, float& value)
{
    return mProcessor != nullptr && id >= mIdBase && mProcessor->GetParameterValue(id - mIdBase, &value);
}

bool PrePlugInHandler::SetParameterData(uint32_t id, const void* data, uint32_t& size)
{
    return SendData(id, data, size);
}

bool PrePlugInHandler::GetParameterData(uint32_t id, void* destination, uint32_t& size)
{
    return mProcessor != nullptr && id >= mIdBase &&
           mProcessor->GetParameterData(id - mIdBase, static_cast<char*>(destination), &size);
}

bool PrePlugInHandler::SetParameterFromPacket(const ParameterPacket& packet)
{
    if (packet.mId >= mIdBase && mProcessor != nullptr)
        mProcessor->SetParameterValue(packet.mId - mIdBase, packet.mValue);
    // The result says whether the id triggers a transition, not whether the engine took the value.
    return IsTransitionTrigger(packet.mId);
}

uint32_t PrePlugInHandler::GetProcessorValueCount(uint32_t id) const
{
    // 0 stands both for counts that are absent as a whole and for an unknown id.
    if (mValueCountsAbsent)
        return 0;
    const ParameterTable& parameters = Parameters();
    const auto found = parameters.find(id);
    return found == parameters.end() ? 0 : found->second.mFlags;
}

}  // namespace Vellmar::WrapperLib
