// Binding of a slot's parameters to its engine's parameters by name.

#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

bool PlugInsManager::ReportUnboundParam(const ParamDescriptor& descriptor, uint32_t descriptorIndex,
                                        const PlugInHandler& handler, SlotParamContext& context)
{
    const uint32_t localId = descriptorIndex;
    if (descriptor.mTransmission == Transmission::SharedByPreAndProcessor &&
        (!context.binding.GetPreProcessorParamIndex(localId) || context.binding.GetEngineParamIndex(localId) == -1))
    {
        const auto pre = context.binding.GetPreProcessorParamIndex(localId);
        CLog::Log("parameters", 4, "param `", descriptor.mProcessorParamName, "` with flag `SharedByPreAndProcessor` not found in the engine `",
                  handler.GetName(), "`. PreProcessorParamId is: `", pre ? std::to_string(*pre) : std::string("nullop"),
                  "`. ProcessorParamId is: `", context.binding.GetEngineParamIndex(localId), "`");
        return false;
    }
    const InstrumentParamDesc& instrument = context.instrument;
    bool reserved = false;
    if ((descriptorIndex & 0x80000000u) != 0)
    {
        const uint32_t local = descriptorIndex & 0x7FFFFFFFu;
        reserved = instrument.GetInternalParamCount() >= 63 && local >= instrument.GetInternalParamCount() - 63;
    }
    else
    {
        const uint64_t last = instrument.mFirstMIDIHelper != kNoParamId ? instrument.mFirstMIDIHelper
                                                                          : instrument.GetVstParamCount();
        reserved = last >= 94 && descriptorIndex >= last - 94;
    }
    if (reserved)
    {
        context.binding.SetShouldBeSentToEngine(localId);
        return true;
    }
    CLog::Log("parameters", 4, "param `", descriptor.mProcessorParamName, "` not found in the engine `", handler.GetName(),
              "`. Meaning VST not recognized");
    return false;
}

bool PlugInsManager::InitBindingParamId(SlotEntry& entry, uint32_t paramId, uint32_t slot, uint32_t descriptorIndex,
                                        const ParamDescriptor& descriptor, SlotParamContext& context)
{
    if (slot >= mActiveSlots.size())
    {
        CLog::Log("parameters", 4, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    if (!entry.handler || descriptor.mProcessorInstanceId != static_cast<uint32_t>(entry.processorId) ||
        descriptor.mTransmission == Transmission::NotTransmitted)
        return true;
    if (descriptor.mProcessorParamName.empty())
    {
        CLog::Log("parameters", 4, "the parameter ", descriptor.mName,
                  " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    if (descriptor.mProcessorParamName == "PresetLoading")
    {
        context.binding.SetShouldBeSentToEngine(descriptorIndex);
        return true;
    }
    PlugInHandler& handler = *entry.handler;
    if (descriptor.mTransmission == Transmission::ToPreProcessor)
    {
        // No library of this product exports a pre-processor.
        CLog::Log("internal", 4, "could not set bindinginfo of the descriptor ");
        return false;
    }
    const std::optional<uint32_t> engineIndex = handler.FindParamIdByName(descriptor.mProcessorParamName);
    if (!engineIndex)
        return ReportUnboundParam(descriptor, descriptorIndex, handler, context);
    if (!context.binding.SetDescriptorPlugInsBinding(descriptorIndex, std::nullopt, static_cast<int32_t>(*engineIndex)))
    {
        CLog::Log("internal", 4, "could not set bindinginfo of the descriptor ");
        return false;
    }
    if (descriptor.mSendToPreProDuringTransition)
        handler.AddParameterSentDuringTransition(*engineIndex);
    if (descriptor.mTriggerTransition)
        handler.AddTransitionTriggerParam(*engineIndex);
    if ((descriptor.mFlags & (1u << IgnoreOnLoad)) != 0)
        return true;
    EngineParamDescriptor view = EngineParamDescriptor::From(descriptor);
    view.mEngineParamIndex = static_cast<int32_t>(*engineIndex);
    if (descriptor.mDefaultValue.IsFloat())
    {
        std::optional<float> value = mParametersModifier != nullptr ? mParametersModifier->GetParameterValue(paramId)
                                                                    : std::nullopt;
        if (!value)
            value = descriptor.mDefaultValue.GetFloat();
        ParameterPacket packet;
        if (!handler.CreateParameterPacket(view, *value, packet) || !handler.SetParameter(view, packet.mValue))
        {
            CLog::Log("parameters", 3, "set parameter failed for param ", descriptor.mName, " param id ", paramId);
            return false;
        }
        return true;
    }
    uint32_t size = static_cast<uint32_t>(descriptor.mDefaultValue.GetSize());
    if (!handler.SetParameterData(*engineIndex, descriptor.mDefaultValue.GetData(), size))
    {
        CLog::Log("parameters", 3, "set parameter data failed for param ", descriptor.mName, " param id ", paramId);
        return false;
    }
    return true;
}

bool PlugInsManager::BindSlotParameters(SlotEntry& entry, SlotParamContext& context)
{
    if (!entry.needsBinding)
        return true;
    entry.needsBinding = false;
    const uint32_t s = context.slot;
    bool result = true;
    const InstrumentParamDesc& instrument = context.instrument;
    for (uint32_t i = 0; i < instrument.GetInternalParamCount(); ++i)
        result = InitBindingParamId(entry, 0x80000000u + s * 1000000u + i, s, 0x80000000u + i,
                                    instrument.mInternalParamDescriptors[i], context) &&
                 result;
    for (uint32_t i = 0; i < instrument.GetVstParamCount(); ++i)
        result = InitBindingParamId(entry, s * 1000000u + i, s, i, instrument.mVstParamDescriptors[i], context) && result;
    return result;
}

}  // namespace Vellmar::WrapperLib
