#pragma once

#include "basictools/log/CLog.h"
#include "engine/framework/Module.h"
#include "engine/framework/ModuleParam.h"
#include "engine/framework/TableDisperser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// Integer seed of a dispersion value: truncated toward zero, NaN gives 0 and
// values beyond the int range give its ends.
int DispersionSeedFromValue(float value);

// N identical clones of the unit module T presented as one module. A parameter
// of T set on the cloner is set on every clone; the D dispersion parameters
// ("DispersionSeed1" ...) each re-send one disperser's per-clone values to one
// parameter of T. Clone j reads inputs j*I to j*I + I - 1 and writes outputs
// j*O to j*O + O - 1 (I, O: T's counts). A further A shared channel sets follow
// the clones' ones; with A = 1 and the clones switched off, clone 0 alone runs
// on that set. Index space: T's P parameters, then the D seeds.
template <typename T, uint32_t N, uint32_t A, uint32_t D>
class ModuleCloner : public Module
{
    static_assert(N >= 1, "a cloner holds at least one clone");

public:
    static constexpr uint32_t kCloneCount = N;
    static constexpr uint32_t kSharedSets = A;
    static constexpr uint32_t kDispersionCount = D;

    explicit ModuleCloner(std::string name)
        requires(D == 0)
        : ModuleCloner(AdoptEntries{}, std::move(name), std::vector<DispersionEntry>{})
    {
    }
    // Takes the dispersion entries over and sends every clone its value of
    // each once (an entry without values gives every clone 0). Allocates.
    ModuleCloner(std::string name, std::array<DispersionEntry, D> entries)
        requires(D > 0)
        : ModuleCloner(AdoptEntries{}, std::move(name),
                       std::vector<DispersionEntry>(std::make_move_iterator(entries.begin()),
                                                    std::make_move_iterator(entries.end())))
    {
    }
    ~ModuleCloner() override = default;

    T& GetClone(uint32_t j) { return clones[j]; }
    const T& GetClone(uint32_t j) const { return clones[j]; }
    const DispersionEntry& GetDispersionEntry(uint32_t k) const { return dispersion[k]; }
    const ModuleParam& GetParameter(uint32_t index) const { return parameters[index]; }
    bool IsParameterChanged(uint32_t index) const { return index < changedFlags.size() && changedFlags[index] != 0; }

    // Only with a shared channel set: false runs clone 0 alone on it.
    void SetClonesActive(bool active) { clonesActive = active || A == 0; }
    bool AreClonesActive() const { return clonesActive; }

    // Init of every clone, then the cloner's own (empty) preparation, reset
    // flag, every own parameter marked changed.
    void Init(float sampleRate, uint32_t blockSize) override
    {
        for (T& clone : clones)
            clone.Init(sampleRate, blockSize);
        PrepareModule(sampleRate, blockSize);
        ResetState(true);
        SetResetPending(true);
        MarkAllChanged();
    }
    void Clear() override
    {
        for (T& clone : clones)
            clone.Clear();
    }
    void Reset(bool full) override
    {
        for (T& clone : clones)
            clone.Reset(full);
        ResetState(full);
        SetResetPending(true);
        if (full)
            MarkAllChanged();
    }

    bool SetParameterNormalized(uint32_t index, float value) override
    {
        if (index >= parameters.size())
        {
            LogIndexOutOfBounds("ModuleCloner::SetParameterNormalized", index);
            return false;
        }
        if (index < parameterCountOfT)
            for (T& clone : clones)
                clone.SetParameterNormalized(index, value);
        ModuleParam& own = parameters[index];
        if (changedFlags[index] == 0)
        {
            const float current = own.GetNormalized();
            if (value < current || value > current)
                changedFlags[index] = 1;
        }
        anyChanged = anyChanged || changedFlags[index] != 0;
        if (index >= parameterCountOfT && changedFlags[index] != 0)
            Disperse(index - parameterCountOfT, DispersionSeedFromValue(own.NormalizedToPlain(value)));
        own.SetNormalized(value);
        return true;
    }
    bool SetParameterPlain(uint32_t index, float value)
    {
        if (index >= parameters.size())
        {
            LogIndexOutOfBounds("ModuleCloner::SetParameterPlain", index);
            return false;
        }
        if (index < parameterCountOfT)
            for (T& clone : clones)
                clone.SetParameterPlain(index, value);
        ModuleParam& own = parameters[index];
        if (changedFlags[index] == 0)
        {
            const float current = own.PeekPlain();
            if (value < current || value > current)
                changedFlags[index] = 1;
        }
        anyChanged = anyChanged || changedFlags[index] != 0;
        if (index >= parameterCountOfT && changedFlags[index] != 0)
            Disperse(index - parameterCountOfT, DispersionSeedFromValue(value));
        own.SetPlain(value);
        return true;
    }
    // The value last set through the cloner, not read back from a clone.
    float GetParameterNormalized(uint32_t index) override
    {
        if (index >= parameters.size())
        {
            LogIndexOutOfBounds("ModuleCloner::GetParameterNormalized", index);
            return 0.0f;
        }
        return parameters[index].GetNormalized();
    }
    // The cloner's name, "_", then the parameter name (clones have no name).
    void GetParameterName(uint32_t index, ParameterNameBuffer& buffer) override
    {
        if (index < parameterCountOfT)
            AppendChildParameterName(GetName(), clones[0], index, buffer);
        else if (index < parameters.size())
            AppendParameterName(GetName(), parameters[index].GetName(), buffer);
        else
            LogIndexOutOfBounds("ModuleCloner::GetParameterName", index);
    }
    // When any flag may be set or value is true, every flag becomes value.
    void SetAllParametersChanged(bool value) override
    {
        if (anyChanged || value)
            std::fill(changedFlags.begin(), changedFlags.end(), static_cast<uint8_t>(value ? 1 : 0));
        anyChanged = value;
    }
    uint32_t GetParameterCount() const override { return static_cast<uint32_t>(parameters.size()); }

    void Prepare(float, uint32_t) override {}
    void ResetState(bool) override {}
    // Clones apply their own changes when they are run.
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }

    // Clones active: the context's counts must be exactly the cloner's; every
    // clone is run on its slice with RunModule, and the result is true only
    // when every run was. Clones off (A = 1): clone 0 alone runs on the shared
    // set. A context that does not fit refuses the block, touching nothing.
    bool Process(const ProcessContext& context) override
    {
        const uint32_t inputsPerClone = clones[0].GetInputCount();
        const uint32_t outputsPerClone = clones[0].GetOutputCount();
        if (!clonesActive)
        {
            if (context.inputCount < (N + 1) * inputsPerClone || context.outputCount < (N + 1) * outputsPerClone)
                return RefuseContext(context);
            return RunModule(clones[0], Slice(context, N, inputsPerClone, outputsPerClone));
        }
        if (context.inputCount != GetInputCount() || context.outputCount != GetOutputCount())
            return RefuseContext(context);
        bool result = true;
        for (uint32_t j = 0; j < N; ++j)
            result = RunModule(clones[j], Slice(context, j, inputsPerClone, outputsPerClone)) && result;
        return result;
    }

private:
    struct AdoptEntries
    {
    };
    ModuleCloner(AdoptEntries, std::string name, std::vector<DispersionEntry> entries)
        : Module(std::move(name), 0, 0), clones(MakeClones(std::make_index_sequence<N>{})), dispersion(std::move(entries))
    {
        SetChannelCounts((N + A) * clones[0].GetInputCount(), (N + A) * clones[0].GetOutputCount());
        const auto& cloneParameters = clones[0].GetParameters();
        parameterCountOfT = static_cast<uint32_t>(cloneParameters.size());
        parameters.reserve(cloneParameters.size() + D);
        parameters.insert(parameters.end(), cloneParameters.begin(), cloneParameters.end());
        for (uint32_t k = 0; k < D; ++k)
            parameters.emplace_back("DispersionSeed" + std::to_string(k + 1), 100.0f, 0.0f, 1.0f);
        changedFlags.assign(parameters.size(), 0);
        for (DispersionEntry& entry : dispersion)
        {
            if (!entry.disperser)
                entry.disperser = std::make_unique<TableDisperser>();
            if (entry.disperser->values.empty())
                entry.disperser->values.assign(N, 0.0f);
            SendDispersion(entry);
        }
    }

    template <size_t>
    static T MakeClone()
    {
        if constexpr (std::is_constructible_v<T, std::string>)
            return T(std::string());
        else
            return T();
    }
    template <size_t... J>
    static std::array<T, N> MakeClones(std::index_sequence<J...>)
    {
        return {{MakeClone<J>()...}};
    }

    static ProcessContext Slice(const ProcessContext& context, uint32_t set, uint32_t inputs, uint32_t outputs)
    {
        ProcessContext slice = context;
        slice.inputs = context.inputs != nullptr ? context.inputs + set * inputs : nullptr;
        slice.inputCount = inputs;
        slice.outputs = context.outputs != nullptr ? context.outputs + set * outputs : nullptr;
        slice.outputCount = outputs;
        return slice;
    }

    bool RefuseContext(const ProcessContext& context)
    {
        if (TakeRunRefusalReport())
            CLog::Log("audio_engine", 4, "ModuleCloner::Process: ", context.inputCount, " inputs and ",
                      context.outputCount, " outputs refused by \"", GetName(), "\" with ", GetInputCount(), " and ",
                      GetOutputCount());
        return false;
    }

    void MarkAllChanged()
    {
        std::fill(changedFlags.begin(), changedFlags.end(), uint8_t{1});
        anyChanged = true;
    }

    void SendDispersion(const DispersionEntry& entry)
    {
        for (uint32_t j = 0; j < N; ++j)
            clones[j].SetParameterPlain(entry.targetParameter, entry.disperser->GetValue(j));
    }
    void Disperse(uint32_t k, int seed)
    {
        dispersion[k].disperser->Seed(seed);
        SendDispersion(dispersion[k]);
    }

    std::vector<ModuleParam> parameters;  // copies of clone 0's, then the seeds
    std::vector<uint8_t> changedFlags;
    bool anyChanged = false;  // some flag may be set
    std::array<T, N> clones;
    bool clonesActive = true;
    std::vector<DispersionEntry> dispersion;  // D entries
    uint32_t parameterCountOfT = 0;
};

}  // namespace Vellmar::dsp

namespace Vellmar::engine {
using dsp::ModuleCloner;
}
