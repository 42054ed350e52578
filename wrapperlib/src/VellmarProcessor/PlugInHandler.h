#pragma once

// Hosts one engine processor inside one processor slot: reads its
// information record for its interface level, keeps its parameter tables,
// re-blocks host blocks to the engine block (interface level 2 and up) and
// turns descriptors and values into engine packets.
//
// Threads: Process, SetParameterFromPacket, SetParameterData and
// UpdateAsyncLoadState on the slot's rendering thread (audio thread or
// "Slot B"); construction, Init, SetUpProcessing, SetFixedBlockSize,
// ResetBuffers and destruction on other threads while the handler is in no
// slot or the caller holds the slot lock. Process and the parameter calls
// allocate nothing; Init allocates.

#include "wrapperlib/src/VellmarProcessor/EngineParamDescriptor.h"
#include "wrapperlib/src/VellmarProcessor/ParameterPacket.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"
#include "wrapperlib/src/VellmarProcessor/Rebufferizer.h"

#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include "processorsdk/IProcessor.h"
#include "processorsdk/IProcessorFactory.h"
#include "processorsdk/IProcessorHandler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::Performance::IPerformanceManager;
class PrePlugInHandler;

class PlugInHandler : public Vellmar::Processor::IProcessorHandler, private Rebufferizer::Engine
{
public:
    using ParameterTable = std::unordered_map<uint32_t, Vellmar::Processor::ParameterInfo>;
    using NameTable = std::unordered_map<std::string, uint32_t>;
    using LinkTable = std::unordered_map<uint32_t, uint32_t>;
    // What Init reads of a processor's parameters: their information by full id
    // and their full ids by name. Immutable once built; equal tables of the
    // processors in one process are one shared copy.
    struct ParameterTables
    {
        ParameterTable parameters;
        NameTable names;
    };

    // Creates the processor from the factory when there is one (allocates).
    PlugInHandler(std::string name, int32_t instrumentType, Vellmar::Processor::IProcessorFactory* factory,
                  IPerformanceManager* performanceManager);
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // IProcessorHandler: call-backs of the engine, on whichever thread called into it.
    void Log(const char* text, int32_t severity) override;
    void Dump(const uint8_t* data, uint64_t size) override { DumpData(data, size); }
    void DumpData(const uint8_t* data, uint64_t size);

    virtual void ResetBuffers();
    // Throws CException when the engine names two parameters alike.
    virtual bool Init(bool legacyInfo);
    virtual const ParameterTable& GetParameterInfoMap(Transmission kind) const;
    virtual bool Process(ProcessDataWithBuffers& data);
    virtual bool ProcessPreProcessor(ProcessDataWithBuffers&) { return false; }
    // Sample rate in Hz; the engine block must stay below 4096 samples.
    virtual bool SetUpProcessing(float sampleRate);
    virtual bool SetFixedBlockSize(std::optional<uint32_t> frames);
    virtual bool Uninit();
    virtual bool SetParameter(const EngineParamDescriptor& descriptor, float value);
    virtual bool GetParameterValue(uint32_t id, float& value);
    virtual bool SetParameterData(uint32_t id, const void* data, uint32_t& size);
    virtual bool GetParameterData(uint32_t id, void* destination, uint32_t& size);
    virtual const Vellmar::Processor::Info_V6& GetInfo() const { return mInfo; }
    virtual bool IsPreProcessorParameter(uint32_t) const { return false; }
    // True when the packet's id is a transition trigger.
    virtual bool SetParameterFromPacket(const ParameterPacket& packet);
    virtual std::optional<uint32_t> FindPreProcessorParamId(const std::string&) const { return std::nullopt; }
    virtual void SetLinkedParameter(uint32_t from, uint32_t to) { mLinks[from] = to; }
    virtual bool IsPreProcessorActive() const { return false; }
    virtual uint32_t GetProcessorValueCount(uint32_t) const { return 0; }
    virtual void SetPreProcessorHandler(PrePlugInHandler*) {}
    virtual void SetPreProcessorActive(bool) {}
    virtual void AddParameterSentDuringTransition(uint32_t) {}
    // Audio thread, when a slot transition ends: true for the engine that stays, false for the retired one.
    virtual void OnTransitionFinished(bool /*staying*/) {}
    // Allocates (set insertion); not on the audio thread.
    virtual void AddTransitionTriggerParam(uint32_t id) { mTransitionTriggers.insert(id); }
    virtual const LinkTable& GetLinkedParameters() const { return mLinks; }

    // Packets and scaling of discrete values (Parts of the parameter path).
    bool CreateParameterPacket(const EngineParamDescriptor& descriptor, float value, ParameterPacket& packet);
    static bool ScaleParamValueToIProcessor(const EngineParamDescriptor& descriptor, float value,
                                            uint32_t processorValueCount, float& out);
    static float ScaleIProcessorValueToParam(const EngineParamDescriptor& descriptor, float value,
                                             uint32_t processorValueCount);

    // Interface level 7 and up: whether the engine loads asynchronously;
    // measures and logs the load's duration. No allocation or lock: with a
    // performance manager, a finished load's duration waits for
    // TakeFinishedAsyncLoadMs, to be recorded off the rendering thread.
    bool UpdateAsyncLoadState();
    // Thread rendering the slot: the duration of the load finished since the last call, in ms.
    std::optional<int64_t> TakeFinishedAsyncLoadMs() { return std::exchange(mFinishedAsyncLoadMs, std::nullopt); }
    // The performance manager's series of those durations: the name, then ": async load duration".
    const std::string& GetAsyncLoadSeries() const { return mAsyncLoadSeries; }
    // Tells a level-7 engine that its pending load was seen; nothing below level 7.
    void AcknowledgeLoading();
    std::optional<uint32_t> FindParamIdByName(const std::string& name) const;

    // Init on any processor with an id base (also the pre-processor of a
    // multi-processor handler).
    static bool Init(PlugInHandler& handler, Vellmar::Processor::IProcessor& processor, Rebufferizer& rebufferizer,
                     uint32_t idBase, bool legacyInfo, std::shared_ptr<const ParameterTables>& tables);
    // The handler's defaults: every count 0, level 0, rates 44100 to 384000 Hz.
    static Vellmar::Processor::Info_V6 DefaultInfo();
    static Vellmar::Processor::Info_V6 GetProcessorInfo(Vellmar::Processor::IProcessor& processor, uint32_t level);

    const std::string& GetName() const { return mName; }
    int32_t GetInstrumentType() const { return mInstrumentType; }
    bool IsInitialized() const { return mInitialized; }
    bool ValueCountsAbsent() const { return mValueCountsAbsent; }
    Vellmar::Processor::IProcessor* GetProcessor() { return mProcessor; }
    Rebufferizer& GetRebufferizer() { return mRebufferizer; }
    float** GetFeedbackChannels() { return mFeedbackPointers.data(); }
    uint32_t GetFeedbackChannelCount() const { return static_cast<uint32_t>(mFeedbackPointers.size()); }
    // Engine samples rendered in the last Process (blocks x block size, or the host frames at levels 0 and 1).
    uint32_t GetSamplesInLastCall() const;
    // Blocks whose output held a NaN or an infinity (silenced, engine reset) since construction.
    uint32_t GetNonFiniteResetCount() const { return mNonFiniteResets; }

protected:
    // Replaces every non-finite output sample by 0; true when there was none.
    static bool SilenceNonFiniteOutputs(Vellmar::Processor::VellmarProcessData& data);
    // Rebufferizer::Engine, for the handler's own processor.
    float ReadCurrentValue(uint32_t id) override;
    bool RenderBlock(ProcessDataWithBuffers& block) override;
    // The rebuffered process of one interface-level group (Part of the
    // rebufferizer): data changes, re-blocking, output packets, MIDI output.
    bool ProcessRebuffered(Vellmar::Processor::IProcessor& processor, Rebufferizer& rebufferizer,
                           ProcessDataWithBuffers& data);
    static bool CallLevelProcess(Vellmar::Processor::IProcessor& processor, uint32_t level,
                                 Vellmar::Processor::VellmarProcessData* data);
    // The rest of Init once the parameter tables are set: the handler's
    // information, feedback buffers and rebufferizer.
    static bool FinishInit(PlugInHandler& handler, Vellmar::Processor::IProcessor& processor,
                           Rebufferizer& rebufferizer, uint32_t idBase, bool legacyInfo);

    Vellmar::Processor::IProcessor* mProcessor = nullptr;  // owned
    std::string mName;
    int32_t mInstrumentType = 0;
    // The tables of the last Init; empty before it and after Uninit.
    const ParameterTable& Parameters() const;
    const NameTable& Names() const;

    std::shared_ptr<const ParameterTables> mTables;
    bool mValueCountsAbsent = true;
    bool mInitialized = false;
    Vellmar::Processor::Info_V6 mInfo;
    Rebufferizer mRebufferizer;
    std::vector<std::vector<float>> mFeedbackBuffers;
    std::vector<float*> mFeedbackPointers;
    LinkTable mLinks;
    std::unordered_set<uint32_t> mTransitionTriggers;
    int64_t mAsyncLoadStartNs = 0;
    bool mAsyncLoading = false;
    std::optional<int64_t> mFinishedAsyncLoadMs;  // thread rendering the slot
    std::string mAsyncLoadSeries;
    IPerformanceManager* mPerformanceManager = nullptr;
    uint32_t mLastHostFrames = 0;
    uint32_t mNonFiniteResets = 0;  // thread rendering the slot
    // Engine currently rendered by RenderBlock (the processor, or a pre-processor).
    Vellmar::Processor::IProcessor* mRenderTarget = nullptr;
    uint32_t mRenderLevel = 0;
    uint32_t mRenderIdBase = 0;
};

}  // namespace Vellmar::WrapperLib
