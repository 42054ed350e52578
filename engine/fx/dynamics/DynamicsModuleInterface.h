#pragma once

#include "basictools/log/CLog.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/framework/UnitModule.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/dynamics/DynamicsTools.h"
#include "engine/dsp/StackFunction.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// Runs a callable with a parameter's plain value whenever that parameter
// changed.
struct ParameterCallback
{
    int32_t parameterIndex = 0;
    stack_function<void(float)> callable;
};

// Frame of a gain computer. The derived class implements the five dynamics
// operations; this class forwards Prepare, ResetState, ApplyParameterChanges
// and Process to them, owns the smoother records (SmootherAR / SmootherFixed,
// in template order, no parameters of their own) and parameter 0,
// "ConfOnlyComputeGain": off, Process multiplies what ProcessDynamics wrote to
// each output by the input of the same channel; on, the outputs stay as
// written. The derived parameters follow from index 1. Construction
// allocates; the block operations do not. Owner thread only.
template <typename... Smoothers>
class DynamicsModuleInterface : public UnitModule, public DynamicsTools
{
    static_assert(((std::is_same_v<Smoothers, SmootherAR> || std::is_same_v<Smoothers, SmootherFixed>) && ...));

public:
    static constexpr uint32_t kConfOnlyComputeGain = 0;

    DynamicsModuleInterface(const DynamicsModuleInterface&) = delete;
    DynamicsModuleInterface& operator=(const DynamicsModuleInterface&) = delete;
    ~DynamicsModuleInterface() override = default;

    // Every SmootherFixed initialised for sampleRate, every SmootherAR cleared,
    // then Prepare, ResetState(true), reset flag, every parameter changed.
    void Init(float sampleRate, uint32_t blockSize) override
    {
        std::apply([&](auto&... smoother) { (InitSmoother(smoother, sampleRate), ...); }, smoothers);
        UnitModule::Init(sampleRate, blockSize);
    }
    // Smoother states cleared, then ResetState(full), reset flag; full marks
    // every parameter changed.
    void Reset(bool full) override
    {
        std::apply([](auto&... smoother) { (smoother.ClearState(), ...); }, smoothers);
        UnitModule::Reset(full);
    }
    void GetParameterName(uint32_t index, ParameterNameBuffer& buffer) override
    {
        if (index >= GetParameterCount())
        {
            CLog::Log("audio_engine", 4, DescribeContainerNameOutOfBounds(index, 0, GetParameterCount()));
            return;
        }
        UnitModule::GetParameterName(index, buffer);
    }

    void Prepare(float sampleRate, uint32_t blockSize) final { PrepareDynamics(sampleRate, blockSize); }
    void ResetState(bool full) final { ResetDynamics(full); }

    // ApplyDynamicsParameters, then "ConfOnlyComputeGain" (normalized > 0.5)
    // when it changed, then each callback whose parameter changed, in
    // registration order. Returns ApplyDynamicsParameters's result.
    bool ApplyParameterChanges(const ProcessContext& context) final
    {
        const bool result = ApplyDynamicsParameters(context);
        if (IsParameterChanged(kConfOnlyComputeGain))
            onlyComputeGain = GetParameter(kConfOnlyComputeGain).GetNormalized() > 0.5f;
        for (const ParameterCallback& entry : callbacks)
        {
            const auto index = static_cast<uint32_t>(entry.parameterIndex);
            if (IsParameterChanged(index))
                entry.callable(GetParameter(index).GetPlain());
        }
        return result;
    }

    // ProcessDynamics; unless only the gain is computed, output c *= input c
    // for the channels below the gain channel count (an absent output is
    // skipped, an absent input counts as silence); PostProcessDynamics.
    bool Process(const ProcessContext& context) final
    {
        ProcessDynamics(context);
        if (!onlyComputeGain)
        {
            const uint32_t frames = context.sampleCount;
            for (uint32_t c = 0; c < gainChannelCount; ++c)
            {
                float* output = OutputOrNull(context, c);
                if (output == nullptr)
                    continue;
                const float* input = InputOrNull(context, c);
                if (input == nullptr)
                {
                    std::memset(output, 0, frames * sizeof(float));
                    continue;
                }
                for (uint32_t n = 0; n < frames; ++n)
                    output[n] *= input[n];
            }
        }
        PostProcessDynamics(context);
        return true;
    }

    bool IsOnlyComputeGain() const { return onlyComputeGain; }
    uint32_t GetGainChannelCount() const { return gainChannelCount; }
    const std::vector<ParameterCallback>& GetParameterCallbacks() const { return callbacks; }

    template <size_t K>
    auto& GetSmoother()
    {
        return std::get<K>(smoothers);
    }
    template <size_t K>
    const auto& GetSmoother() const
    {
        return std::get<K>(smoothers);
    }

protected:
    // Parameter 0 followed by the derived list. Allocates.
    DynamicsModuleInterface(std::string name, uint32_t inputCount, uint32_t outputCount,
                            std::vector<ModuleParam> derivedParameters)
        : UnitModule(std::move(name), inputCount, outputCount, MakeParameterList(std::move(derivedParameters)))
    {
        SetResetPending(true);
    }

    // Constructors only (allocates).
    void AddParameterCallback(uint32_t index, stack_function<void(float)> callable)
    {
        callbacks.push_back(ParameterCallback{static_cast<int32_t>(index), std::move(callable)});
    }
    // Registers setter(smoother, plain value, *sampleRate) on parameter index;
    // the rate is read when the callback runs. Constructors only.
    void AddTimeCallback(uint32_t index, SmootherAR& smoother, void (SmootherAR::*setter)(float, float),
                         const float& sampleRate)
    {
        AddParameterCallback(index, [target = &smoother, setter, rate = &sampleRate](float ms) {
            (target->*setter)(ms, *rate);
        });
    }
    void SetGainChannelCount(uint32_t count) { gainChannelCount = count; }

    virtual void PrepareDynamics(float sampleRate, uint32_t blockSize) = 0;
    virtual void ResetDynamics(bool full) = 0;
    virtual bool ApplyDynamicsParameters(const ProcessContext& context) = 0;
    virtual void ProcessDynamics(const ProcessContext& context) = 0;
    virtual void PostProcessDynamics(const ProcessContext&) {}

private:
    static std::vector<ModuleParam> MakeParameterList(std::vector<ModuleParam> derived)
    {
        std::vector<ModuleParam> list;
        list.reserve(derived.size() + 1);
        list.emplace_back("ConfOnlyComputeGain");
        for (ModuleParam& parameter : derived)
            list.push_back(std::move(parameter));
        return list;
    }
    static void InitSmoother(SmootherAR& smoother, float) { smoother.ClearState(); }
    static void InitSmoother(SmootherFixed& smoother, float sampleRate) { smoother.Init(sampleRate); }

    std::tuple<Smoothers...> smoothers;
    uint32_t gainChannelCount = 2;
    bool onlyComputeGain = false;
    std::vector<ParameterCallback> callbacks;
};

}  // namespace Vellmar::dsp
