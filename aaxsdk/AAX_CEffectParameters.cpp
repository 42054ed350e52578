#include "aaxsdk/AAX_CEffectParameters.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// 'elck' data: uint32 count, then per parameter uint32 id length, the id's
// bytes and the normalized value as a double (all little-endian).

namespace {

constexpr uint32_t kControlsChunkVersion = 1;

bool CopyText(const std::string& text, char* out, uint32_t size)
{
    if (out == nullptr || size == 0)
        return false;
    const size_t count = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), count);
    out[count] = 0;
    return true;
}

template <typename T>
void AppendRaw(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
bool ReadRaw(const uint8_t*& cursor, const uint8_t* end, T& value)
{
    if (static_cast<size_t>(end - cursor) < sizeof(T))
        return false;
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return true;
}

} // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    mController = controller;
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* id, uint32_t idSize) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (parameter == nullptr || !CopyText(parameter->Identifier(), id, idSize))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, char* name, uint32_t nameSize) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr || !CopyText(parameter->Name(), name, nameSize))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *steps = parameter->GetNumberOfSteps();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID id, int32_t* type) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *type = parameter->GetType();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, char* text, uint32_t textSize) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr || !CopyText(parameter->GetValueString(), text, textSize))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (mController != nullptr)
        mController->PostCurrentValue(id, value);
    return UpdateParameterNormalizedValue(id, value, 0);
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return mController != nullptr ? mController->PostTouchRequest(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id)
{
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return mController != nullptr ? mController->PostReleaseRequest(id) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const double previous = parameter->GetNormalizedValue();
    parameter->SetNormalizedValue(value);
    if (parameter->GetNormalizedValue() != previous)
        ++mChangeCount;
    PostPacket(*parameter);
    return AAX_SUCCESS;
}

void AAX_CEffectParameters::RegisterSingleValuePacket(const std::string& id, AAX_CFieldIndex field)
{
    mPackets[id] = field;
    if (const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id.c_str()))
        PostPacket(*parameter);
}

void AAX_CEffectParameters::PostPacket(const AAX_IParameter& parameter) const
{
    auto found = mPackets.find(parameter.Identifier());
    if (found == mPackets.end() || mController == nullptr)
        return;
    const int32_t state = parameter.GetType() == AAX_eParameterType_Discrete
                              ? static_cast<int32_t>(parameter.GetNormalizedValue() >= 0.5)
                              : static_cast<int32_t>(parameter.GetNormalizedValue() * 1000000.0);
    mController->PostPacket(found->second, &state, sizeof(state));
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) const
{
    if (data != nullptr)
        std::memset(data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const
{
    if (index != 0)
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkId = kAAX_ControlsChunkID;
    return AAX_SUCCESS;
}

std::string AAX_CEffectParameters::ControlsChunkData() const
{
    std::string bytes;
    AppendRaw(bytes, static_cast<uint32_t>(mParameterManager.NumParameters()));
    for (int32_t index = 0; index < mParameterManager.NumParameters(); ++index)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
        AppendRaw(bytes, static_cast<uint32_t>(parameter->Identifier().size()));
        bytes += parameter->Identifier();
        AppendRaw(bytes, parameter->GetNormalizedValue());
    }
    return bytes;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const
{
    if (chunkId != kAAX_ControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    *size = static_cast<uint32_t>(sizeof(AAX_SPlugInChunkHeader) + ControlsChunkData().size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const
{
    if (chunkId != kAAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    const std::string data = ControlsChunkData();
    if (chunk == nullptr || chunk->fSize != static_cast<int32_t>(sizeof(AAX_SPlugInChunkHeader) + data.size()))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fVersion = kControlsChunkVersion;
    chunk->fChunkID = kAAX_ControlsChunkID;
    std::memset(chunk->fName, 0, sizeof(chunk->fName));
    std::memcpy(chunk->fName, kAAX_ControlsChunkName, std::strlen(kAAX_ControlsChunkName));
    std::memcpy(chunk->fData, data.data(), data.size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    if (chunkId != kAAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk == nullptr || chunk->fSize < static_cast<int32_t>(sizeof(AAX_SPlugInChunkHeader)))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    const uint8_t* cursor = chunk->fData;
    const uint8_t* end = cursor + (chunk->fSize - static_cast<int32_t>(sizeof(AAX_SPlugInChunkHeader)));
    uint32_t count = 0;
    if (!ReadRaw(cursor, end, count))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // Read whole before anything is applied: a cut chunk changes nothing.
    std::vector<std::pair<std::string, double>> values;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        double value = 0.0;
        if (!ReadRaw(cursor, end, length) || static_cast<size_t>(end - cursor) < length)
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        std::string id(reinterpret_cast<const char*>(cursor), length);
        cursor += length;
        if (!ReadRaw(cursor, end, value))
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        values.emplace_back(std::move(id), value);
    }
    for (const auto& [id, value] : values)
        if (mParameterManager.GetParameterByID(id.c_str()) != nullptr)
            SetParameterNormalizedValue(id.c_str(), value);
    return AAX_SUCCESS;
}
