// Binding of a slot's parameters to its engine's parameters by name.

#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

// Settles what a failed name lookup means for InitBindingParamId, which returns this result as its
// own. True means the gap is tolerated and the parameter is flagged in the slot's binding as one
// to be sent to the engine. False means a real mismatch, which is logged and makes the whole
// binding pass fail.
bool PlugInsManager::ReportUnboundParam(const ParamDescriptor& descriptor, uint32_t descriptorIndex,
                                        const PlugInHandler& handler, SlotParamContext& context)
{
    const uint32_t localId = descriptorIndex;
    // A shared parameter needs both a pre-processor id and an engine index, so one missing side is
    // enough to fail here, before the reserved ranges are looked at. InitBindingParamId calls this
    // before it stores the new pair, so the ids tested and logged are those the binding already
    // held, not the ones just looked up.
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
    if (InternalParamIds::IsInternalParam(descriptorIndex))
    {
        const uint32_t local = InternalParamIds::GetParamIndex(descriptorIndex);
        // The last 63 internal parameters may be missing from an engine. With 100 internal
        // parameters, local indices 37 to 99 are tolerated. The count test comes first because the
        // subtraction is unsigned: with fewer than 63 parameters it would wrap, and instead
        // nothing is reserved.
        reserved = instrument.GetInternalParamCount() >= 63 && local >= instrument.GetInternalParamCount() - 63;
    }
    else
    {
        // The reserved VST range is counted back from the first MIDI helper if there is one,
        // otherwise from the end of the list. With the helper at 200, index 106 and everything
        // above it is tolerated, the helpers included, since there is no upper bound. Below 94 the
        // range is empty.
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

// Binds one descriptor to the engine by name, stores the indices in the slot's binding and sends a
// starting value unless the descriptor is exempt. True also covers parameters that need no
// binding, such as those of another processor instance, so false is kept for real failures. The
// descriptorIndex is the local id, with kInternalParamBit set for internal parameters, while
// paramId also carries the slot and is what the parameters modifier is asked with.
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
    // This name is never looked up in the engine. It is only flagged for sending, and BindSlot
    // raises and lowers the loading marker itself around the value transfer.
    if (descriptor.mProcessorParamName == "PresetLoading")
    {
        context.binding.SetShouldBeSentToEngine(descriptorIndex);
        return true;
    }
    PlugInHandler& handler = *entry.handler;
    // What engineIndex holds depends on the transmission. For ToPreProcessor it is the
    // pre-processor's id and secondIndex stays empty. Otherwise it is the engine's own index, and
    // secondIndex is the pre-processor id of a shared parameter.
    std::optional<uint32_t> engineIndex;
    std::optional<uint32_t> secondIndex;
    if (descriptor.mTransmission == Transmission::ToPreProcessor)
    {
        if (!mPreProcessorHandler)
        {
            CLog::Log("internal", 4, "could not set bindinginfo of the descriptor ");
            return false;
        }
        engineIndex = mPreProcessorHandler->FindPreProcessorParamId(descriptor.mProcessorParamName);
        if (!engineIndex)
            return ReportUnboundParam(descriptor, descriptorIndex, *mPreProcessorHandler, context);
    }
    else
    {
        engineIndex = handler.FindParamIdByName(descriptor.mProcessorParamName);
        if (!engineIndex)
            return ReportUnboundParam(descriptor, descriptorIndex, handler, context);
        // Without a pre-processor handler, a shared parameter is still bound, but to the engine
        // alone. With one, the name must exist on both sides, and the pre-processor is told which
        // engine index its id belongs to.
        if (descriptor.mTransmission == Transmission::SharedByPreAndProcessor && mPreProcessorHandler)
        {
            secondIndex = mPreProcessorHandler->FindPreProcessorParamId(descriptor.mProcessorParamName);
            if (!secondIndex)
                return ReportUnboundParam(descriptor, descriptorIndex, *mPreProcessorHandler, context);
            mPreProcessorHandler->SetLinkedParameter(*secondIndex, *engineIndex);
        }
    }
    if (!context.binding.SetDescriptorPlugInsBinding(descriptorIndex, secondIndex, static_cast<int32_t>(*engineIndex)))
    {
        CLog::Log("internal", 4, "could not set bindinginfo of the descriptor ");
        return false;
    }
    // The pre-processor's id is wanted here. For a shared parameter that is secondIndex, and for a
    // ToPreProcessor one it is already in engineIndex.
    if (descriptor.mSendToPreProDuringTransition)
        handler.AddParameterSentDuringTransition(secondIndex ? *secondIndex : *engineIndex);
    if (descriptor.mTriggerTransition)
    {
        handler.AddTransitionTriggerParam(*engineIndex);
        if (secondIndex)
            handler.AddTransitionTriggerParam(*secondIndex);
    }
    // The binding and the transition lists are complete by now, so such a parameter can still be
    // addressed later. Only the starting value is left out.
    if ((descriptor.mFlags & (1u << IgnoreOnLoad)) != 0)
        return true;
    EngineParamDescriptor view = EngineParamDescriptor::From(descriptor);
    view.mEngineParamIndex = static_cast<int32_t>(*engineIndex);
    view.mPreProcessorParamIndex = secondIndex ? static_cast<int32_t>(*secondIndex) : -1;
    if (descriptor.mDefaultValue.IsFloat())
    {
        // Without a parameters modifier the engine starts from the default; a
        // value the modifier does not have fails the binding pass.
        const std::optional<float> value = mParametersModifier != nullptr
                                               ? mParametersModifier->GetParameterValue(paramId)
                                               : std::optional<float>(descriptor.mDefaultValue.GetFloat());
        if (!value)
        {
            CLog::Log("parameters", 3, "set parameter failed for param ", descriptor.mName, " param id ", paramId);
            return false;
        }
        // The handler that owns the parameter builds the packet, but the slot's handler receives
        // the value in both cases. What is sent is packet.mValue, not the raw value, and nothing
        // is sent if the packet could not be made.
        PlugInHandler& packets = descriptor.mTransmission == Transmission::ToPreProcessor && mPreProcessorHandler
                                     ? *mPreProcessorHandler
                                     : handler;
        ParameterPacket packet;
        if (!packets.CreateParameterPacket(view, *value, packet) || !handler.SetParameter(view, packet.mValue))
        {
            CLog::Log("parameters", 3, "set parameter failed for param ", descriptor.mName, " param id ", paramId);
            return false;
        }
        return true;
    }
    if (descriptor.mTransmission == Transmission::ToPreProcessor)
        return true;  // not sent here
    std::optional<::ParamValue> data = mParametersModifier != nullptr ? mParametersModifier->GetParameterData(paramId)
                                                                      : std::nullopt;
    // A stored value counts only if it really holds data. A missing one, or one of another kind,
    // falls back to the descriptor's default.
    const ::ParamValue& sent = data && data->IsData() ? *data : descriptor.mDefaultValue;
    // Both indices of a shared parameter get the same bytes. The first failure ends the loop, so
    // the second index is then not tried.
    for (const std::optional<uint32_t>& index : {engineIndex, secondIndex})
    {
        if (!index)
            continue;
        uint32_t size = static_cast<uint32_t>(sent.GetSize());
        if (!handler.SetParameterData(*index, sent.GetData(), size))
        {
            CLog::Log("parameters", 3, "set parameter data failed for param ", descriptor.mName, " param id ", paramId);
            return false;
        }
    }
    return true;
}

// Runs InitBindingParamId over the internal parameters and then the VST ones, once per request.
// The flag is cleared before the work starts, so a failed pass is not repeated by the next call,
// which returns true at once until needsBinding is set again.
bool PlugInsManager::BindSlotParameters(SlotEntry& entry, SlotParamContext& context)
{
    if (!entry.needsBinding)
        return true;
    entry.needsBinding = false;
    const uint32_t s = context.slot;
    bool result = true;
    const InstrumentParamDesc& instrument = context.instrument;
    for (uint32_t i = 0; i < instrument.GetInternalParamCount(); ++i)
        result = InitBindingParamId(entry, MakeFullParamId(s, kInternalParamBit | i), s, kInternalParamBit | i,
                                    instrument.mInternalParamDescriptors[i], context) &&
                 result;
    for (uint32_t i = 0; i < instrument.GetVstParamCount(); ++i)
        result =
            InitBindingParamId(entry, MakeFullParamId(s, i), s, i, instrument.mVstParamDescriptors[i], context) && result;
    return result;
}

namespace {

// The descriptor of a slot's local id (bit 31 for internal ones), or null.
const ParamDescriptor* LocalDescriptor(const InstrumentParamDesc& instrument, uint32_t localId)
{
    const uint32_t index = InternalParamIds::GetParamIndex(localId);
    const auto& list = InternalParamIds::IsInternalParam(localId) ? instrument.mInternalParamDescriptors
                                                                  : instrument.mVstParamDescriptors;
    return index < list.size() ? &list[index] : nullptr;
}

// The descriptor as this instance's binding of the slot sees it.
EngineParamDescriptor BoundView(const ParamDescriptor& descriptor, const ParamEngineBinding& binding, uint32_t localId)
{
    EngineParamDescriptor view = EngineParamDescriptor::From(descriptor);
    view.mEngineParamIndex = binding.GetEngineParamIndex(localId);
    view.mTransmission = binding.GetTransmission(localId);
    const auto pre = binding.GetPreProcessorParamIndex(localId);
    view.mPreProcessorParamIndex = pre ? static_cast<int32_t>(*pre) : -1;
    return view;
}

}  // namespace

// Prepares zeroed channel buffers and the pointer array that Process_V1 expects. The outer vectors
// only grow: going from 6 channels to 2 keeps all 6 buffers but clears and repoints just the first
// 2. Each pointer is taken after assign, which may move the storage.
void PlugInsManager::SizePrerollBuffers(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers,
                                        uint32_t channels, uint32_t frames)
{
    if (buffers.size() < channels)
        buffers.resize(channels);
    if (pointers.size() < channels)
        pointers.resize(channels);
    for (uint32_t c = 0; c < channels; ++c)
    {
        buffers[c].assign(frames, 0.0f);
        pointers[c] = buffers[c].data();
    }
}

// Brings a slot's engine into step with its parameters. The order matters: the loading marker is
// raised, sounds are cut, names are bound, values are pushed using the fresh binding, the marker
// is lowered, buffers are reset, and a silent block is run. A failed binding does not stop the
// later steps; it only shows in the log and the return value. A slot without a handler counts as
// success.
bool PlugInsManager::BindSlot(SlotEntry& entry, bool usePresetLists, SlotParamContext& context,
                              const BindingNotifier& notifier)
{
    if (!entry.handler)
        return true;
    PlugInHandler& handler = *entry.handler;
    const uint32_t s = context.slot;
    const InstrumentParamDesc& instrument = context.instrument;

    // The engine hears that a load is under way while the values arrive.
    std::optional<EngineParamDescriptor> marker;
    const std::optional<uint32_t> loadingId =
        mParametersModifier != nullptr ? mParametersModifier->GetPresetLoadingParamId(s) : std::nullopt;
    if (loadingId)
        if (const ParamDescriptor* d = LocalDescriptor(instrument, GetLocalParamId(*loadingId)))
        {
            const auto processor = handler.FindParamIdByName(d->mProcessorParamName);
            const auto pre = handler.FindPreProcessorParamId(d->mProcessorParamName);
            if (processor || pre)
            {
                EngineParamDescriptor view = EngineParamDescriptor::From(*d);
                // The view follows from where the name was found. Engine index 12 and
                // pre-processor id 5 give 12, 5 and a shared transmission. With only the
                // pre-processor id, 5 moves into mEngineParamIndex, the other field is -1 and the
                // transmission is ToPreProcessor.
                view.mEngineParamIndex = static_cast<int32_t>(processor ? *processor : *pre);
                view.mPreProcessorParamIndex = processor && pre ? static_cast<int32_t>(*pre) : -1;
                view.mTransmission = processor ? (pre ? Transmission::SharedByPreAndProcessor : Transmission::ToProcessor)
                                               : Transmission::ToPreProcessor;
                handler.SetParameter(view, 1.0f);
                // Kept so that the same view can carry the closing 0 once the values have been
                // pushed. If it stays empty, no marker was raised and none is lowered.
                marker = view;
            }
        }

    bool result = true;
    // The engine starts the new sound from silence.
    if (const auto local = InstrumentParamDesc::FindParamByName(context.binding.GetInstrumentId(), "VST3_CtrlAllSoundsOff"))
        if (const ParamDescriptor* d = LocalDescriptor(instrument, *local))
            if (const auto index = handler.FindParamIdByName(d->mProcessorParamName))
            {
                if (context.binding.GetEngineParamIndex(*local) < 0 || !context.binding.GetPreProcessorParamIndex(*local))
                    result = context.binding.SetDescriptorPlugInsBinding(*local, std::nullopt, static_cast<int32_t>(*index));
                EngineParamDescriptor view = EngineParamDescriptor::From(*d);
                view.mEngineParamIndex = static_cast<int32_t>(*index);
                // The parameter is pulsed, 1 and then 0, so it does not stay switched on for the
                // values and blocks that follow.
                handler.SetParameter(view, 1.0f);
                handler.SetParameter(view, 0.0f);
            }

    // BindSlotParameters comes first in the expression so that it runs even if the binding above
    // failed.
    result = BindSlotParameters(entry, context) && result;
    // The lists are rebuilt only when the slot's processor differs from the one in the snapshot.
    // This has to follow the binding, since BuildReadbackLists takes its engine indices from
    // there.
    if (s < mReadbackSnapshot.size() && entry.processorId != mReadbackSnapshot[s].processorId)
        BuildReadbackLists(context, entry.processorId, handler);
    PushSlotParameterValues(context, handler, usePresetLists, notifier);
    if (marker)
        handler.SetParameter(*marker, 0.0f);
    handler.ResetBuffers();
    if (result)
        CLog::Log("parameters", 2, "[XML] Binding between vst3 and engine parameters OK");
    else
        CLog::Log("parameters", 4, "[XML] Binding between vst3 and engine parameters FAILED for slot ", s);

    // One silent block, so that the engine's first audible block is not its first block.
    if (handler.IsInitialized() && handler.GetProcessor() != nullptr)
    {
        const auto& info = handler.GetInfo();
        const uint32_t frames = info.mBlockSize;
        // Inputs, outputs and feedbacks have separate storage, so the engine never writes into the
        // silence it is reading. The buffers are members and are reused by the next slot that is
        // bound.
        SizePrerollBuffers(mPrerollBuffers[0], mPrerollChannels[0], info.mInputNumber, frames);
        SizePrerollBuffers(mPrerollBuffers[1], mPrerollChannels[1], info.mOutputNumber, frames);
        SizePrerollBuffers(mPrerollBuffers[2], mPrerollChannels[2], info.mFeedbackNumber, frames);
        // Value initialisation zeroes the fields that are not set below. The pointer arrays belong
        // to the members filled above, which must not be resized until Process_V1 has returned.
        Vellmar::Processor::VellmarProcessData data{};
        data.mTransportV1.mOffline = 1;
        data.mTransportV1.mSampleRate = mSampleRate;
        data.mTransportV1.mTempo = 120.0f;
        data.mTransportV1.mPlaying = false;
        data.mOutputs = mPrerollChannels[1].data();
        data.mOutputNumber = info.mOutputNumber;
        data.mInputs = mPrerollChannels[0].data();
        data.mInputNumber = info.mInputNumber;
        data.mFeedbacks = mPrerollChannels[2].data();
        data.mFeedbackNumber = info.mFeedbackNumber;
        data.mSampleNumber = frames;
        handler.GetProcessor()->Process_V1(&data);
    }
    return result;
}

// Works in two phases: all values are gathered first, then sent, with the notifier called before,
// between and after them. Data goes out first, then internal floats, VST floats and finally the
// imposed values. Failures while sending are not reported back, so they do not affect the result
// of BindSlot.
void PlugInsManager::PushSlotParameterValues(SlotParamContext& context, PlugInHandler& handler, bool usePresetLists,
                                             const BindingNotifier& notifier)
{
    notifier();
    const InstrumentParamDesc& instrument = context.instrument;
    const uint32_t s = context.slot;
    const auto& internalFloats = usePresetLists ? instrument.mInternalFloatPresetParams : instrument.mInternalFloatStateParams;
    const auto& internalData = usePresetLists ? instrument.mInternalDataPresetParams : instrument.mInternalDataStateParams;
    const auto& vst = usePresetLists ? instrument.mVstPresetParams : instrument.mVstStateParams;

    struct FloatValue
    {
        EngineParamDescriptor view;
        float value;
    };
    struct DataValue
    {
        ::ParamValue value;
        uint32_t engineIndex;
    };
    std::vector<FloatValue> floats;
    std::vector<DataValue> data;
    std::vector<FloatValue> imposed;
    floats.reserve(internalFloats.size() + vst.size());

    // Only parameters with items are converted to the engine's range. The output starts as the
    // input value, so that value is returned if the conversion leaves it untouched.
    auto scaled = [&](const EngineParamDescriptor& view, float v) {
        if (!view.mHasItems)
            return v;
        float out = v;
        PlugInHandler::ScaleParamValueToIProcessor(
            view, v, handler.GetProcessorValueCount(static_cast<uint32_t>(view.mEngineParamIndex)), out);
        return out;
    };
    auto collectFloat = [&](uint32_t localId, const ParamDescriptor& descriptor) {
        const uint32_t paramId = MakeFullParamId(s, localId);
        EngineParamDescriptor view = BoundView(descriptor, context.binding, localId);
        if (!view.IsTransmitted() || view.mEngineParamIndex < 0)
            return;
        // Skipping an unchanged parameter needs all of these at once: the flag, no transition in
        // progress by mTransitionKind, and a modifier that can tell whether it changed. During a
        // transition of any other kind the value is always gathered.
        if (descriptor.HasFlag(OptimizeLoad) && mTransitionKind == 0 && mParametersModifier != nullptr &&
            !mParametersModifier->HasParameterChanged(paramId))
            return;
        std::optional<float> value =
            mParametersModifier != nullptr ? mParametersModifier->GetParameterValue(paramId) : std::nullopt;
        // The fallback is the descriptor's float default, or 0 if its default is not a float.
        if (!value)
            value = descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
        floats.push_back({view, scaled(view, *value)});
    };

    for (const auto& item : internalFloats)
        collectFloat(item.id | kInternalParamBit, *item.descriptor);
    for (const auto& item : internalData)
    {
        const uint32_t localId = item.id | kInternalParamBit;
        const uint32_t paramId = MakeFullParamId(s, localId);
        const int32_t engineIndex = context.binding.GetEngineParamIndex(localId);
        if (!context.binding.IsTransmitted(localId) || engineIndex < 0)
            continue;
        std::optional<::ParamValue> value =
            mParametersModifier != nullptr ? mParametersModifier->GetParameterData(paramId) : std::nullopt;
        data.push_back({value ? std::move(*value) : item.descriptor->mDefaultValue, static_cast<uint32_t>(engineIndex)});
    }
    for (const auto& item : vst)
        collectFloat(item.id, *item.descriptor);
    // The limiter's pairs go on their own, after everything else, whatever the
    // lists held or skipped: the engine ends with the limited values.
    if (mParametersModifier != nullptr)
        for (const auto& [paramId, limited] : mParametersModifier->GetImposedEngineValues(s))
        {
            // The cap counts accepted values, not entries looked at. If the first of five is
            // unbound, it is skipped and the second to fourth are taken.
            if (imposed.size() == 3)
                break;
            const uint32_t localId = GetLocalParamId(paramId);
            const EngineParamDescriptor view = BoundView(instrument.GetDescriptor(localId), context.binding, localId);
            if (!view.IsTransmitted() || view.mEngineParamIndex < 0)
                continue;
            imposed.push_back({view, scaled(view, limited)});
        }
    // A parameter may now appear twice in the list. The sending loop runs in order, so the imposed
    // value arrives last and wins.
    floats.insert(floats.end(), imposed.begin(), imposed.end());

    notifier();
    for (DataValue& item : data)
    {
        uint32_t size = static_cast<uint32_t>(item.value.GetSize());  // 4 for a float
        handler.SetParameterData(item.engineIndex, item.value.GetData(), size);
    }
    for (const FloatValue& item : floats)
        handler.SetParameter(item.view, item.value);
    notifier();
}

// Lists the engine values to be read back for a slot, each starting from its current or default
// value, split by whether the parameter is saved. It relies on the engine indices in the binding,
// so parameters that are not bound are left out.
void PlugInsManager::BuildReadbackLists(SlotParamContext& context, int32_t processorId, PlugInHandler& handler)
{
    const uint32_t s = context.slot;
    if (s >= mReadbackLists.size())
        return;
    std::vector<ReadbackEntry> saved, unsaved;
    for (const auto& item : context.instrument.mEngineListenerParams)
    {
        const ParamDescriptor& descriptor = *item.descriptor;
        const int32_t engineIndex = context.binding.GetEngineParamIndex(item.id);
        if (descriptor.mProcessorParamName.empty() || engineIndex <= 0)
            continue;  // index 0 is never read back
        ReadbackEntry entry;
        entry.parameterId = MakeFullParamId(s, item.id);
        entry.engineIndex = static_cast<uint32_t>(engineIndex);
        entry.engineValueCount = handler.GetProcessorValueCount(entry.engineIndex);
        if (descriptor.mDefaultValue.IsFloat())
        {
            const std::optional<float> value =
                mParametersModifier != nullptr ? mParametersModifier->GetParameterValue(entry.parameterId) : std::nullopt;
            entry.value = ::ParamValue(value ? *value : descriptor.mDefaultValue.GetFloat());
        }
        else
        {
            std::optional<::ParamValue> value =
                mParametersModifier != nullptr ? mParametersModifier->GetParameterData(entry.parameterId) : std::nullopt;
            entry.value = value && value->IsData() ? std::move(*value) : descriptor.mDefaultValue;
            // The buffer the audio thread reads into: at least the stored size.
            if (entry.value.GetSize() < ::ParamValue::inlineCapacity)
            {
                std::vector<uint8_t> bytes(::ParamValue::inlineCapacity, 0);
                std::copy_n(entry.value.GetData(), entry.value.GetSize(), bytes.begin());
                // The real length is recorded before SetData, because afterwards GetSize reports
                // the padded size. A value of 3 bytes gets a buffer of inlineCapacity bytes, zero
                // after the third, while dataSize stays 3.
                entry.dataSize = static_cast<uint32_t>(entry.value.GetSize());
                entry.value.SetData(bytes.data(), bytes.size());
            }
            else
                entry.dataSize = static_cast<uint32_t>(entry.value.GetSize());
        }
        // Any one of the three flags is enough, and each entry ends up in exactly one of the two
        // lists.
        const bool isSaved = descriptor.HasFlag(SavedInState) || descriptor.HasFlag(SavedInPreset) ||
                             descriptor.HasFlag(SavedInPrefFile);
        (isSaved ? saved : unsaved).push_back(std::move(entry));
    }
    SetReadbackLists(s, processorId, std::move(saved), std::move(unsaved));
}

}  // namespace Vellmar::WrapperLib
