#pragma once

// The handler of a slot whose engine library exports a pre-processor: hosts
// the slot's own (main) processor with id base 0 and is paired with the
// manager's shared PrePlugInHandler, which belongs to at most one slot at a
// time (the active one). Parameters are routed by their transmission; values
// for the pre-processor that arrive while this handler is inactive are kept
// (the latest per id) and delivered on activation, framed by the
// pre-processor's "PresetLoading" parameter.
//
// Threads: as PlugInHandler. The pending tables are open-addressing maps
// reserved by Init for the pre-processor's parameter count, so storing a
// value on the audio thread allocates nothing.

#include "wrapperlib/src/VellmarProcessor/PrePlugInHandler.h"

#include <tsl/robin_map.h>

#include <unordered_set>

namespace Vellmar::WrapperLib {

class MultiPlugInHandler : public PlugInHandler
{
public:
    struct PendingData
    {
        const void* data = nullptr;  // the caller's bytes: they must outlive the activation
        uint32_t size = 0;
    };

    using PlugInHandler::PlugInHandler;

    bool IsActive() const { return mActive; }
    PrePlugInHandler* GetPreProcessorHandler() const { return mPreProcessor; }
    const tsl::robin_map<uint32_t, float>& GetPendingValues() const { return mPendingValues; }
    const tsl::robin_map<uint32_t, PendingData>& GetPendingData() const { return mPendingData; }

    void ResetBuffers() override;
    bool Init(bool legacyInfo) override;
    const ParameterTable& GetParameterInfoMap(Transmission kind) const override;
    bool ProcessPreProcessor(ProcessDataWithBuffers& data) override;
    bool SetUpProcessing(float sampleRate) override;
    bool SetFixedBlockSize(std::optional<uint32_t> frames) override;
    bool Uninit() override;
    bool SetParameter(const EngineParamDescriptor& descriptor, float value) override;
    bool GetParameterValue(uint32_t id, float& value) override;
    bool SetParameterData(uint32_t id, const void* data, uint32_t& size) override;
    bool GetParameterData(uint32_t id, void* destination, uint32_t& size) override;
    bool IsPreProcessorParameter(uint32_t id) const override { return id >= MainParameterCount(); }
    bool SetParameterFromPacket(const ParameterPacket& packet) override;
    std::optional<uint32_t> FindPreProcessorParamId(const std::string& name) const override;
    void SetLinkedParameter(uint32_t from, uint32_t to) override;
    bool IsPreProcessorActive() const override { return mActive; }
    uint32_t GetProcessorValueCount(uint32_t id) const override;
    void SetPreProcessorHandler(PrePlugInHandler* handler) override { mPreProcessor = handler; }
    // Sends "PresetLoading" 1, the pending values, the pending data and
    // "PresetLoading" 0, and empties the pending tables (no allocation).
    void SetPreProcessorActive(bool on) override;
    void AddParameterSentDuringTransition(uint32_t id) override { mSentDuringTransition.insert(id); }
    void AddTransitionTriggerParam(uint32_t id) override;
    const LinkTable& GetLinkedParameters() const override;
    // The pre-processor moves to the engine that stays when a slot transition ends.
    void OnTransitionFinished(bool staying) override { SetPreProcessorActive(staying); }

private:
    uint32_t MainParameterCount() const { return static_cast<uint32_t>(Parameters().size()); }

    PrePlugInHandler* mPreProcessor = nullptr;  // not owned
    bool mActive = false;
    tsl::robin_map<uint32_t, float> mPendingValues;
    tsl::robin_map<uint32_t, PendingData> mPendingData;
    ParameterTable mEmptyTable;
    std::unordered_set<uint32_t> mSentDuringTransition;
};

}  // namespace Vellmar::WrapperLib
