#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/Smoother.h"
#include "engine/dsp/StereoGain.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/meter/DigitalPPMN.h"
#include "engine/voices/MtsEspClient.h"
#include "product/engine/KestrolynOwnParameters.h"
#include "product/engine/OutputPacketManager.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

namespace details {

// Plain value of parameter `local` of a module of the synth graph, descending
// through containers; false, value untouched, beyond the module's parameters.
// A stale plain value of a leaf module is converted and kept; cloners report
// the value last set through them.
template <typename M>
bool LookUpPlain(M& module, uint32_t local, float& value);

template <typename M>
bool LookUpContainerPlain(M& container, uint32_t index, float& value)
{
    const uint32_t total = container.GetChildParameterTotal();
    if (index >= total)
    {
        if (index - total >= container.GetOwnParameterCount())
            return false;
        value = container.GetOwnParameter(index - total).GetPlain();
        return true;
    }
    bool found = false;
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((!found && index >= container.GetChildParameterOffset(K) && index < container.GetChildParameterOffset(K + 1)
              ? (found = LookUpPlain(container.template GetChild<K>(), index - container.GetChildParameterOffset(K), value),
                 true)
              : false),
         ...);
    }(std::make_index_sequence<std::remove_cvref_t<M>::kChildCount>{});
    return found;
}

template <typename M>
bool LookUpPlain(M& module, uint32_t local, float& value)
{
    if (local >= module.GetParameterCount())
        return false;
    if constexpr (requires { module.GetParameterPlain(local, value); })
    {
        return module.GetParameterPlain(local, value);
    }
    else if constexpr (requires {
                           M::kSlotCount;
                           module.GetAmount(local);
                           module.IsActivated(local);
                       })
    {
        // Modulation matrix: the stored amounts, then the switches as 1 or 0.
        if (local < M::kSlotCount)
            value = module.GetAmount(local);
        else
            value = module.IsActivated(local - M::kSlotCount) ? 1.0f : 0.0f;
        return true;
    }
    else if constexpr (requires { module.GetChildParameterTotal(); })
    {
        return LookUpContainerPlain(module, local, value);
    }
    else if constexpr (requires { module.GetParameter(local).GetPlain(); })
    {
        value = module.GetParameter(local).GetPlain();
        return true;
    }
    else
    {
        value = module.GetParameter(local).PeekPlain();
        return true;
    }
}

// The parameter record behind flat index `local` of a module of the synth graph,
// descending through containers; null beyond the module's parameters and for
// modules whose parameters are not records (the modulation matrix).
template <typename M>
const dsp::ModuleParam* LookUpParameter(M& module, uint32_t local);

template <typename M>
const dsp::ModuleParam* LookUpContainerParameter(M& container, uint32_t index)
{
    const uint32_t total = container.GetChildParameterTotal();
    if (index >= total)
        return index - total < container.GetOwnParameterCount() ? &container.GetOwnParameter(index - total) : nullptr;
    const dsp::ModuleParam* found = nullptr;
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((found == nullptr && index >= container.GetChildParameterOffset(K) && index < container.GetChildParameterOffset(K + 1)
              ? (found = LookUpParameter(container.template GetChild<K>(), index - container.GetChildParameterOffset(K)),
                 true)
              : false),
         ...);
    }(std::make_index_sequence<std::remove_cvref_t<M>::kChildCount>{});
    return found;
}

template <typename M>
const dsp::ModuleParam* LookUpParameter(M& module, uint32_t local)
{
    if (local >= module.GetParameterCount())
        return nullptr;
    if constexpr (requires { module.GetChildParameterTotal(); })
        return LookUpContainerParameter(module, local);
    else if constexpr (requires {
                           { module.GetParameter(local) } -> std::convertible_to<const dsp::ModuleParam&>;
                       })
        return &static_cast<const dsp::ModuleParam&>(module.GetParameter(local));
    else
        return nullptr;
}

// The synth container without its run cycle: the children (in template order,
// which is the order of the flat parameter index space), the 65 global and
// per-channel own parameters followed by the product's own parameters, the
// linked-parameter lists and, when TuningClients is not 0, the MTS-ESP client.
// The container's name is empty; it takes no inputs and gives 2 outputs.
// Construction allocates; nothing else here does.
template <uint32_t OutputEvents, uint32_t OutputPackets, uint32_t TuningClients, typename... Children>
class ConstructionHelper : public dsp::ModuleContainer<Children...>
{
    using Base = dsp::ModuleContainer<Children...>;

public:
    // Each child is built in place from one tuple of constructor arguments.
    // productParameters follow the 65 own parameters declared here.
    template <typename... ArgumentTuples>
    ConstructionHelper(std::vector<dsp::ModuleParam> productParameters, ArgumentTuples&&... childArguments)
        : Base(std::piecewise_construct, std::string(), 0, 2, MakeOwnParameterList(std::move(productParameters)),
               std::forward<ArgumentTuples>(childArguments)...)
    {
        if constexpr (TuningClients > 0)
            tuningClient = std::make_unique<engine::MtsEspClient>();
        OwnParameter(kSynthMasterVolume).SetPlain(0.0f);
    }
    ~ConstructionHelper() override = default;

    // Flat index of own parameter k.
    uint32_t OwnFlatIndex(uint32_t k) const { return this->GetChildParameterTotal() + k; }
    dsp::ModuleParam& OwnParameter(uint32_t k) { return this->GetOwnParameter(k); }

    // Graph building (allocates): the list of child or own indices that follow
    // the own parameter at flatIndex. False (logged) for an index that is not
    // an own parameter or a list the container refuses.
    bool SetParameterLinks(uint32_t flatIndex, std::initializer_list<uint32_t> linked)
    {
        if (flatIndex < this->GetChildParameterTotal())
            return false;
        return this->SetLinkedParameters(flatIndex - this->GetChildParameterTotal(), linked);
    }

    // Plain value of any parameter by flat index (children descend to the
    // module that owns it; own parameters are read directly). False, value
    // untouched, beyond the parameter space. Allocates nothing.
    bool GetParameterPlain(uint32_t index, float& value) { return LookUpContainerPlain(*this, index, value); }

    // The client created with the graph, or none.
    engine::MtsEspClient* GetMtsClient() const { return tuningClient.get(); }

private:
    static std::vector<dsp::ModuleParam> MakeOwnParameterList(std::vector<dsp::ModuleParam> productParameters)
    {
        std::vector<dsp::ModuleParam> parameters = MakeOwnParameters(GetConstructionHelperGlobalRows());
        std::vector<dsp::ModuleParam> perChannel = MakeOwnParameters(GetMpeChannelRows());
        parameters.reserve(parameters.size() + perChannel.size() + productParameters.size());
        for (dsp::ModuleParam& parameter : perChannel)
            parameters.push_back(std::move(parameter));
        for (dsp::ModuleParam& parameter : productParameters)
            parameters.push_back(std::move(parameter));
        return parameters;
    }

    std::unique_ptr<engine::MtsEspClient> tuningClient;
};

}  // namespace details

// What GetParameterData hands out: size in bytes and the bytes, valid until the
// next parameter call.
struct ParameterData
{
    uint64_t size = 0;
    const uint8_t* data = nullptr;
};

// The synth shell shared by every synth of this design: the graph container
// plus master volume (dB, smoothed over 5 ms), a stereo peak meter published
// as "VU_LevelLeft"/"VU_LevelRight", the output parameter event and packet
// queues the flat adapter hands to the host, the side effects of "Panic" and
// "PresetLoading", and the hooks a product fills. Audio-thread operations
// (parameter application, Process, the hooks) allocate nothing; Init and
// Prepare allocate.
template <uint32_t OutputEvents, uint32_t OutputPackets, uint32_t TuningClients, typename... Children>
class SynthProcessor : public details::ConstructionHelper<OutputEvents, OutputPackets, TuningClients, Children...>
{
    using Helper = details::ConstructionHelper<OutputEvents, OutputPackets, TuningClients, Children...>;

public:
    using OutputEventQueue = OutputPacketManager<OutputEvents>;
    using PacketQueue = OutputPacketQueue<OutputPackets>;
    using Meter = dsp::DigitalPPMN<2>;

    static constexpr double kMasterGainSeconds = 0.005;
    // Feedback channels the processor declares: 0 carries the output after the
    // master gain, (left + right) / 2, for the editor's oscilloscope.
    static constexpr uint32_t kFeedbackStreams = 1;
    static constexpr uint32_t kOutputFeedbackStream = 0;

    template <typename... ArgumentTuples>
    SynthProcessor(std::vector<dsp::ModuleParam> productParameters, ArgumentTuples&&... childArguments)
        : Helper(std::move(productParameters), std::forward<ArgumentTuples>(childArguments)...)
    {
    }
    ~SynthProcessor() override = default;

    // Parameter routing ----------------------------------------------------------

    // The container's set, then the side effects: "Panic" at 0.5 or more resets
    // and clears the whole graph (then OnPanic); "PresetLoading" records the load state;
    // its end resets the graph without marking parameters changed and arms the
    // meter; then ReleaseAll(loading). An index beyond the parameters is
    // ignored (true, as every container answers) and has no side effect.
    bool SetParameterNormalized(uint32_t index, float value) override
    {
        const bool result = Helper::SetParameterNormalized(index, value);
        if (index == this->OwnFlatIndex(kPanic))
        {
            if (value >= 0.5f)
            {
                this->Reset(true);
                // Reset reaches only the active member of each effect slot; Clear
                // clears the others as well.
                this->Clear();
                OnPanic();
            }
        }
        else if (index == this->OwnFlatIndex(kPresetLoading))
        {
            const bool loading = this->OwnParameter(kPresetLoading).GetNormalized() >= 0.5f;
            presetLoading = loading;
            if (!loading)
            {
                this->Reset(false);
                meteringArmed = true;
            }
            ReleaseAll(loading);
        }
        return result;
    }

    // A plain value from outside the engine (the processor's callers, tests,
    // tools), held within its parameter's range so no value past a mapping's
    // ends reaches the sound; NaN and infinities are ignored by the parameter.
    // The engine's own writes go to the modules directly and are not held.
    bool SetParameterPlain(uint32_t index, float value) override
    {
        if (const dsp::ModuleParam* parameter = details::LookUpContainerParameter(*this, index))
            value = HoldInRange(*parameter, value);
        return Helper::SetParameterPlain(index, value);
    }

    // Module -------------------------------------------------------------------

    // Master gain smoother, ramp buffer and meter for the rate and block, then
    // PrepareVoices. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override
    {
        masterGain.SetSampleRate(sampleRate);
        masterGain.SetStepsPerCall(1);
        masterGain.UpdateCoefficients();
        dsp::AllocateBlockBuffer(blockSize, rampStorage, ramp);
        meter.Init(sampleRate, blockSize);
        PrepareVoices(sampleRate, blockSize);
    }
    // The master gain jumps to the volume, the meter restarts, then ResetVoices.
    void ResetState(bool full) override
    {
        masterGain.SetValue(MasterGainOf(this->OwnParameter(kSynthMasterVolume).GetPlain()));
        meter.ResetState(full);
        meter.SetResetPending(true);
        if (full)
            meter.SetAllParametersChanged(true);
        ResetVoices(full);
    }
    // Editor visibility, master volume target, tuning-master presence, then the
    // product's parameter step.
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override
    {
        if (this->IsOwnParameterChanged(kGuiVisible))
            guiVisible = this->OwnParameter(kGuiVisible).GetNormalized() >= 0.5f;
        if (this->IsOwnParameterChanged(kSynthMasterVolume))
            masterGain.SetTarget(MasterGainOf(this->OwnParameter(kSynthMasterVolume).GetPlain()));
        if (const engine::MtsEspClient* client = this->GetMtsClient())
            WriteEngineValue(kMtsHasMaster, client->HasMaster() ? 1.0f : 0.0f);
        return ApplySynthParameterChanges(context);
    }
    // Voices and effects into outputs 0 and 1, master gain, the output's copy
    // into its feedback channel, then the meter (online, not loading a preset,
    // armed by a finished load, editor shown). Returns ProcessVoices's result.
    bool Process(const dsp::ProcessContext& context) override
    {
        const bool result = ProcessVoices(context);
        const uint32_t n = context.sampleCount;
        if (context.outputs != nullptr && context.outputCount >= 2 && context.outputs[0] != nullptr &&
            context.outputs[1] != nullptr)
        {
            const double current = masterGain.GetCurrent();
            dsp::StereoGainRequest<dsp::SmootherLPF> request;
            request.smoother = &masterGain;
            request.ramp = ramp;
            request.steady = current == masterGain.GetTarget();
            request.value = static_cast<float>(current);
            dsp::ApplyStereoGain(n, context.outputs[0], context.outputs[1], request);
            if (context.auxOutputs != nullptr && context.auxOutputCount > kOutputFeedbackStream)
                if (float* copy = context.auxOutputs[kOutputFeedbackStream]; copy != nullptr)
                    for (uint32_t i = 0; i < n; ++i)
                        copy[i] = 0.5f * (context.outputs[0][i] + context.outputs[1][i]);
        }
        if (context.offline != 1 && !presetLoading && meteringArmed && guiVisible)
        {
            dsp::ProcessContext metering = context;
            metering.inputs = context.outputs;
            metering.inputCount = context.outputCount;
            metering.outputs = nullptr;
            metering.outputCount = 0;
            dsp::RunModule(meter, metering);
            WriteEngineValue(kVuLevelLeft, meter.GetParameterNormalized(0));
            WriteEngineValue(kVuLevelRight, meter.GetParameterNormalized(1));
        }
        return result;
    }

    // Hooks of the product -----------------------------------------------------

    // Last step of Prepare: the product's buffers for the rate and block.
    virtual void PrepareVoices(float sampleRate, uint32_t blockSize) = 0;
    // Last step of ResetState.
    virtual void ResetVoices(bool full) = 0;
    // Renders the block into the context's outputs 0 and 1.
    virtual bool ProcessVoices(const dsp::ProcessContext& context) = 0;
    // The own parameters' effects, once per block before any module runs.
    virtual bool ApplySynthParameterChanges(const dsp::ProcessContext& context) = 0;
    virtual void OnPanic() {}
    // From the end of a preset load (hard false) and its start (hard true).
    virtual void ReleaseAll(bool /*hard*/) {}
    // Data of a data parameter; none here.
    virtual bool SetParameterData(uint32_t /*index*/, const void* /*data*/, uint64_t /*size*/) { return false; }
    // Writes an empty, terminated text when capacity is not 0.
    virtual void GetTooltipText(uint32_t /*index*/, uint32_t capacity, char* text)
    {
        if (capacity != 0 && text != nullptr)
            text[0] = '\0';
    }
    // Samples of delay the product adds; the host adds the control block.
    virtual int32_t GetLatency() { return 0; }
    virtual ParameterData GetParameterData(uint32_t /*index*/) { return {}; }

    // Queues and state ------------------------------------------------------------

    // The flat adapter hands these out and empties them.
    OutputEventQueue& GetOutputParameterEvents() { return outputEvents; }
    PacketQueue& GetOutputPackets() { return outputPackets; }

    bool IsMeteringArmed() const { return meteringArmed; }
    bool IsPresetLoading() const { return presetLoading; }
    bool IsGuiVisible() const { return guiVisible; }
    const dsp::SmootherLPF& GetMasterGainSmoother() const { return masterGain; }
    Meter& GetMeter() { return meter; }

protected:
    // value within the parameter's bounds (either order); NaN stays NaN.
    static float HoldInRange(const dsp::ModuleParam& parameter, float value)
    {
        const float lower = std::min(parameter.GetLowerBound(), parameter.GetUpperBound());
        const float upper = std::max(parameter.GetLowerBound(), parameter.GetUpperBound());
        return value < lower ? lower : (value > upper ? upper : value);
    }

    // 10^(dB / 20) of the master volume, the decibels held within the volume's range.
    double MasterGainOf(float decibels)
    {
        const dsp::ModuleParam& volume = this->OwnParameter(kSynthMasterVolume);
        const float held = std::isnan(decibels) ? volume.GetLowerBound() : HoldInRange(volume, decibels);
        return std::pow(10.0, static_cast<double>(held) * 0.05);
    }

    // A value the engine reports back: straight into own parameter k's
    // normalized value, marked newer, no changed flag, no links.
    void WriteEngineValue(uint32_t k, float normalized) { this->OwnParameter(k).SetNormalized(normalized); }

    bool PushOutputParameterEvent(uint32_t index, float value) { return outputEvents.Push(index, value); }

private:
    bool meteringArmed = false;  // set once a preset load has ended
    bool presetLoading = false;
    bool guiVisible = false;
    OutputEventQueue outputEvents;
    PacketQueue outputPackets;
    dsp::SmootherLPF masterGain{kMasterGainSeconds};
    dsp::AlignedFloatArray rampStorage;
    float* ramp = nullptr;  // one block of per-sample master gains
    Meter meter{"DigitalPPM"};
};

}  // namespace Vellmar::Processor
