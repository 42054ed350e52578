#pragma once

// The handler of a library's pre-processor: one per PlugInsManager, shared by
// the multi-processor handlers of every slot. Its parameter ids are the
// engine's indices plus an id base (the main processor's parameter count),
// so that they follow the main processor's ids in one id space.
//
// Threads: as PlugInHandler; the value calls come from the audio thread of
// the slot whose multi-processor handler is active.

#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"

#include <optional>

namespace Vellmar::WrapperLib {

class PrePlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    // Set before Init by the multi-processor handler.
    void SetIdBase(uint32_t idBase) { mIdBase = idBase; }
    uint32_t GetIdBase() const { return mIdBase; }
    // The id of the engine's "PresetLoading" parameter, looked up by Init.
    std::optional<uint32_t> GetPresetLoadingId() const { return mPresetLoadingId; }
    bool IsTransitionTrigger(uint32_t id) const { return mTransitionTriggers.count(id) != 0; }
    // The engine's value and data calls for an id of this handler (id base
    // included); false below the id base or without an engine. Audio thread.
    bool SendValue(uint32_t id, float value);
    bool SendData(uint32_t id, const void* data, uint32_t& size);

    bool Init(bool legacyInfo) override;
    bool SetParameter(const EngineParamDescriptor& descriptor, float value) override;
    bool GetParameterValue(uint32_t id, float& value) override;
    bool SetParameterData(uint32_t id, const void* data, uint32_t& size) override;
    bool GetParameterData(uint32_t id, void* destination, uint32_t& size) override;
    bool IsPreProcessorParameter(uint32_t id) const override { return id >= mIdBase; }
    bool SetParameterFromPacket(const ParameterPacket& packet) override;
    std::optional<uint32_t> FindPreProcessorParamId(const std::string& name) const override
    {
        return FindParamIdByName(name);
    }
    uint32_t GetProcessorValueCount(uint32_t id) const override;

private:
    uint32_t mIdBase = 0;
    std::optional<uint32_t> mPresetLoadingId;
};

}  // namespace Vellmar::WrapperLib
