#pragma once

// The AAX effect-parameters object of one instance: finds and hosts the
// plug-in module, publishes its parameters and the Master Bypass, carries
// value changes both ways and keeps the plug-in's state in its own chunk.

#include "aaxshell/src/IFakeHost.h"
#include "aaxsdk/AAX_CEffectParameters.h"

#include <atomic>
#include <string>

constexpr const char* kMasterBypassID = "MasterBypassID";

class AAXShell_Parameters : public AAX_CEffectParameters
{
public:
    static AAX_IEffectParameters* Create();
    AAXShell_Parameters();
    ~AAXShell_Parameters() override;

    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;

    // Re-reads the hosted parameter names; 0.
    AAX_Result RefreshParameterInfo();

    // Read without a lock by the audio thread.
    std::atomic<IFakeHost*> mFakeHost{nullptr};       // owned
    std::atomic<bool> mSuspendProcessing{false};       // while a state chunk is restored
    std::atomic<bool> mForwardHostChanges{true};       // false during a hosted editor gesture

    // Instances alive in the module (ACFCanUnloadNow).
    static int LiveInstances();

protected:
    AAX_Result EffectInit() override;

private:
    std::string FindModulePath(const std::string& fileExtension);
    void CreateFakeHost(const std::string& fileExtension, const std::string& modulePath);
    void CheckIdentity();
    void DeleteFakeHost();
};
