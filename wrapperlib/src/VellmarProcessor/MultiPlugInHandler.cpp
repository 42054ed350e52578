/*
 * Splits parameter traffic by id: ids below the main parameter count go to the slot's own engine,
 * the rest to the shared pre-processor. Writes for the pre-processor pass at once while this
 * handler is active and otherwise wait in the pending tables until SetPreProcessorActive(true)
 * replays them. Set-up, reset and teardown reach the pre-processor only from the active handler,
 * so an inactive slot does not disturb it, while its parameter values can be read in either state.
 */
#include "wrapperlib/src/VellmarProcessor/MultiPlugInHandler.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

void MultiPlugInHandler::ResetBuffers()
{
    PlugInHandler::ResetBuffers();
    if (mActive && mPreProcessor != nullptr)
        mPreProcessor->ResetBuffers();
}

bool MultiPlugInHandler::Init(bool legacyInfo)
{
    bool result = false;
    if (mProcessor == nullptr)
        CLog::Log("process", 4, "Processor has not been initialized");
    else
        result = PlugInHandler::Init(*this, *mProcessor, mRebufferizer, 0, legacyInfo, mTables);
    if (mActive && mPreProcessor != nullptr)
    {
        // Pre-processor ids start right after the main ones, so the main table has to be filled by
        // the Init above before its size is taken as the base.
        mPreProcessor->SetIdBase(MainParameterCount());
        // The call stands before && result so that the pre-processor is initialised even when the
        // main engine failed.
        result = mPreProcessor->Init(legacyInfo) && result;
    }
    // Not tied to mActive: it is the inactive handler that fills the pending tables and needs the
    // room.
    if (mPreProcessor != nullptr && mPreProcessor->GetProcessor() != nullptr)
    {
        const uint32_t count = *mPreProcessor->GetProcessor()->GetInfo();
        mPendingValues.reserve(count);
        mPendingData.reserve(count);
    }
    return result;
}

const PlugInHandler::ParameterTable& MultiPlugInHandler::GetParameterInfoMap(Transmission kind) const
{
    if (kind == Transmission::ToPreProcessor)
        return mPreProcessor != nullptr ? mPreProcessor->GetParameterInfoMap(kind) : mEmptyTable;
    return Parameters();
}

bool MultiPlugInHandler::ProcessPreProcessor(ProcessDataWithBuffers& data)
{
    return mActive && mPreProcessor != nullptr && mPreProcessor->Process(data);
}

bool MultiPlugInHandler::SetUpProcessing(float sampleRate)
{
    if (mActive && mPreProcessor != nullptr)
        mPreProcessor->SetUpProcessing(sampleRate);
    return PlugInHandler::SetUpProcessing(sampleRate);
}

bool MultiPlugInHandler::SetFixedBlockSize(std::optional<uint32_t> frames)
{
    if (mActive && mPreProcessor != nullptr)
        mPreProcessor->SetFixedBlockSize(frames);
    return PlugInHandler::SetFixedBlockSize(frames);
}

bool MultiPlugInHandler::Uninit()
{
    const bool own = PlugInHandler::Uninit();
    // False for an inactive handler even when its own engine was reset. If the own reset fails,
    // the pre-processor is left as it is.
    return own && mActive && mPreProcessor != nullptr && mPreProcessor->Uninit();
}

bool MultiPlugInHandler::SetParameter(const EngineParamDescriptor& descriptor, float value)
{
    bool result = true;
    // A main-only parameter ends in this block; a shared one goes on to the pre-processor with the
    // main engine's result kept for the return value.
    if (descriptor.mTransmission != Transmission::ToPreProcessor)
    {
        result = mInitialized && mProcessor != nullptr &&
                 mProcessor->SetParameterValue(static_cast<uint32_t>(descriptor.mEngineParamIndex), value);
        if (descriptor.mTransmission != Transmission::SharedByPreAndProcessor)
            return result;
    }
    const bool preIndex = descriptor.mPreProcessorParamIndex >= 0;
    const uint32_t key = preIndex ? static_cast<uint32_t>(descriptor.mPreProcessorParamIndex)
                                  : static_cast<uint32_t>(descriptor.mEngineParamIndex);
    const bool bypass = !mActive && mPreProcessor != nullptr && descriptor.mSendToPreProDuringTransition;
    if (mActive || bypass)
    {
        // An older waiting value would otherwise be replayed on activation and overwrite the one
        // sent now.
        if (bypass)
            mPendingValues.erase(key);
        uint32_t id = static_cast<uint32_t>(descriptor.mEngineParamIndex);
        // An engine index at or above the base is already a pre-processor id. With base 4, a
        // shared parameter with engine index 0 and pre-processor index 4 is sent as 4, while one
        // without a pre-processor index fails here.
        if (descriptor.mEngineParamIndex < 0 || id < mPreProcessor->GetIdBase())
        {
            if (!preIndex)
                return false;
            id = static_cast<uint32_t>(descriptor.mPreProcessorParamIndex);
        }
        // SendValue runs first, so the pre-processor gets the value even if the main engine
        // refused it; the result is true only if both accepted.
        return mPreProcessor->SendValue(id, value) && result;
    }
    mPendingValues.insert_or_assign(key, value);
    return result;
}

bool MultiPlugInHandler::GetParameterValue(uint32_t id, float& value)
{
    if (id < MainParameterCount())
        return PlugInHandler::GetParameterValue(id, value);
    // An inactive handler reads the shared engine's current value here, not the one waiting in its
    // own pending table.
    return mPreProcessor != nullptr && mPreProcessor->GetParameterValue(id, value);
}

bool MultiPlugInHandler::SetParameterData(uint32_t id, const void* data, uint32_t& size)
{
    if (id < MainParameterCount())
        return PlugInHandler::SetParameterData(id, data, size);
    if (!mActive)
    {
        if (mPreProcessor == nullptr || mSentDuringTransition.count(id) == 0)
        {
            // Only the pointer and size are kept, so true means queued, not delivered, and a later
            // call for the same id replaces the entry.
            mPendingData.insert_or_assign(id, PendingData{data, size});
            return true;
        }
        mPendingData.erase(id);
    }
    return mPreProcessor != nullptr && mPreProcessor->SendData(id, data, size);
}

bool MultiPlugInHandler::GetParameterData(uint32_t id, void* destination, uint32_t& size)
{
    if (id < MainParameterCount())
        return PlugInHandler::GetParameterData(id, destination, size);
    return mPreProcessor != nullptr && mPreProcessor->GetParameterData(id, destination, size);
}

// The result tells whether the packet's id is a transition trigger, not whether the value was
// accepted; a value that is queued gives false.
bool MultiPlugInHandler::SetParameterFromPacket(const ParameterPacket& packet)
{
    if (packet.mId < MainParameterCount())
    {
        if (!mInitialized || mProcessor == nullptr)
            return false;
        mProcessor->SetParameterValue(packet.mId, packet.mValue);
        return mTransitionTriggers.count(packet.mId) != 0;
    }
    if (!mActive)
    {
        if (mPreProcessor == nullptr || mSentDuringTransition.count(packet.mId) == 0)
        {
            mPendingValues.insert_or_assign(packet.mId, packet.mValue);
            return false;
        }
        mPendingValues.erase(packet.mId);
    }
    if (mPreProcessor == nullptr)
        return false;
    // An id below the pre-processor's base is not sent, but it is still looked up as a trigger.
    if (packet.mId >= mPreProcessor->GetIdBase())
        mPreProcessor->SendValue(packet.mId, packet.mValue);
    return mPreProcessor->IsTransitionTrigger(packet.mId);
}

std::optional<uint32_t> MultiPlugInHandler::FindPreProcessorParamId(const std::string& name) const
{
    if (mActive && mPreProcessor != nullptr)
        return mPreProcessor->FindPreProcessorParamId(name);
    return std::nullopt;
}

void MultiPlugInHandler::SetLinkedParameter(uint32_t from, uint32_t to)
{
    if (mActive && mPreProcessor != nullptr)
        mPreProcessor->SetLinkedParameter(from, to);
    else
        mLinks[from] = to;
}

uint32_t MultiPlugInHandler::GetProcessorValueCount(uint32_t id) const
{
    return mPreProcessor != nullptr ? mPreProcessor->GetProcessorValueCount(id) : 0;
}

void MultiPlugInHandler::SetPreProcessorActive(bool on)
{
    if (!on || mPreProcessor == nullptr)
    {
        // The pending tables are left untouched here, so values already waiting survive until a
        // later activation.
        mActive = false;
        return;
    }
    mActive = true;
    const std::optional<uint32_t> presetLoading = mPreProcessor->GetPresetLoadingId();
    if (mPreProcessor->GetProcessor() != nullptr && presetLoading)
        mPreProcessor->SendValue(*presetLoading, 1.0f);
    // Values go before data, and both between the two PresetLoading writes, so the pre-processor
    // sees the whole replay as one preset load.
    for (const auto& [id, value] : mPendingValues)
        mPreProcessor->SendValue(id, value);
    mPendingValues.clear();
    for (const auto& [id, pending] : mPendingData)
    {
        uint32_t size = pending.size;
        mPreProcessor->SendData(id, pending.data, size);
    }
    mPendingData.clear();
    if (presetLoading)
        mPreProcessor->SendValue(*presetLoading, 0.0f);
}

void MultiPlugInHandler::AddTransitionTriggerParam(uint32_t id)
{
    if (id < MainParameterCount())
        mTransitionTriggers.insert(id);
    else if (mPreProcessor != nullptr)
        mPreProcessor->AddTransitionTriggerParam(id);
}

const PlugInHandler::LinkTable& MultiPlugInHandler::GetLinkedParameters() const
{
    // Follows the same choice as SetLinkedParameter, so in a given state links are read from where
    // they are written.
    if (mActive && mPreProcessor != nullptr)
        return mPreProcessor->GetLinkedParameters();
    return mLinks;
}

}  // namespace Vellmar::WrapperLib
