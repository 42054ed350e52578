#pragma once

// The effect-parameters base of an AAX instance: its parameter manager, the
// packets that carry parameter states to the algorithm's data-in ports, and
// the chunk of all parameter values ('elck', "Complete Controls State").
// Subclasses add their parameters in EffectInit.

#include "aaxsdk/AAX.h"
#include "aaxsdk/AAX_CParameter.h"

#include <atomic>
#include <map>
#include <string>

constexpr AAX_CTypeID kAAX_ControlsChunkID = AAX_FourChar('e', 'l', 'c', 'k');
constexpr const char* kAAX_ControlsChunkName = "Complete Controls State";

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override = default;

    // Stores the controller, then EffectInit.
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;

    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, char* id, uint32_t idSize) const override;
    AAX_Result GetParameterName(AAX_CParamID id, char* name, uint32_t nameSize) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const override;
    AAX_Result GetParameterType(AAX_CParamID id, int32_t* type) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
    AAX_Result GetParameterValueString(AAX_CParamID id, char* text, uint32_t textSize) const override;
    // Goes through the host's automation (PostCurrentValue) to UpdateParameterNormalizedValue.
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result TouchParameter(AAX_CParamID id) override;
    AAX_Result ReleaseParameter(AAX_CParamID id) override;
    // Stores the value, posts its packet, counts a change; -20001 for an unknown id.
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;

    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;

    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    // Sizes count the 56-byte header; a chunk's fSize is its whole size.
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;

    AAX_IController* Controller() const { return mController; }
    // Changes of stored values so far.
    int32_t ChangeCount() const { return mChangeCount.load(); }

protected:
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
    // The parameter's state goes to the field's data-in port as one 4-byte
    // value each time it changes, and once now.
    void RegisterSingleValuePacket(const std::string& id, AAX_CFieldIndex field);

    AAX_CParameterManager mParameterManager;

private:
    void PostPacket(const AAX_IParameter& parameter) const;
    std::string ControlsChunkData() const;

    AAX_IController* mController = nullptr;
    std::map<std::string, AAX_CFieldIndex> mPackets;
    std::atomic<int32_t> mChangeCount{0};
};
