#pragma once

#include "basictools/log/CLog.h"
#include "engine/framework/Module.h"
#include "engine/framework/ModuleParam.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace container_detail {

template <size_t I, typename T>
struct ChildSlot
{
    ChildSlot() = default;
    template <typename Tuple, size_t... J>
    ChildSlot(Tuple&& arguments, std::index_sequence<J...>) : child(std::get<J>(std::forward<Tuple>(arguments))...)
    {
    }
    T child;
};

template <typename Sequence, typename... Ts>
struct ChildStorage;

// Children by value, in template order, built in place.
template <size_t... I, typename... Ts>
struct ChildStorage<std::index_sequence<I...>, Ts...> : ChildSlot<I, Ts>...
{
    ChildStorage() = default;
    template <typename... Tuples>
    explicit ChildStorage(std::piecewise_construct_t, Tuples&&... arguments)
        : ChildSlot<I, Ts>(std::forward<Tuples>(arguments),
                           std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<Tuples>>>{})...
    {
    }
};

}  // namespace container_detail

// Text of the error logged for a name index beyond a container's parameters.
std::string DescribeContainerNameOutOfBounds(uint32_t index, uint32_t childParameterTotal, uint32_t ownParameterCount);

// Indices that follow one own parameter; four live inline.
using LinkedParameterList = boost::container::small_vector<uint32_t, 4>;

// A module built from other modules: one instance of each child type, in
// template order, plus parameters of its own. The index space is the
// children's parameters first (child 0 lowest), then the own parameters. An
// own parameter can drive a list of other indices (child or own). Processing
// is the concrete container's: it implements Prepare, ResetState,
// ApplyParameterChanges and Process, and runs its children with RunModule.
// Parameter, name and run calls allocate nothing.
template <typename... Children>
class ModuleContainer : public Module
{
public:
    static constexpr size_t kChildCount = sizeof...(Children);
    template <size_t K>
    using ChildType = std::tuple_element_t<K, std::tuple<Children...>>;

    // Children default-constructed (each names itself).
    ModuleContainer(std::string name, uint32_t inputCount, uint32_t outputCount)
        : ModuleContainer(std::move(name), inputCount, outputCount, std::vector<ModuleParam>{})
    {
    }
    // One default own parameter per name.
    ModuleContainer(std::string name, uint32_t inputCount, uint32_t outputCount, const std::vector<std::string>& ownNames)
        : ModuleContainer(std::move(name), inputCount, outputCount, MakeDefaultParameters(ownNames))
    {
    }
    ModuleContainer(std::string name, uint32_t inputCount, uint32_t outputCount, std::vector<ModuleParam> ownParameters)
        : Module(std::move(name), inputCount, outputCount), ownParameters(std::move(ownParameters))
    {
        FinishConstruction();
    }
    // Each child built in place from one tuple of constructor arguments.
    template <typename... ArgumentTuples>
        requires(sizeof...(ArgumentTuples) == kChildCount)
    ModuleContainer(std::piecewise_construct_t, std::string name, uint32_t inputCount, uint32_t outputCount,
                    std::vector<ModuleParam> ownParameters, ArgumentTuples&&... childArguments)
        : Module(std::move(name), inputCount, outputCount),
          children(std::piecewise_construct, std::forward<ArgumentTuples>(childArguments)...),
          ownParameters(std::move(ownParameters))
    {
        FinishConstruction();
    }

    ~ModuleContainer() override = default;

    template <size_t K>
    ChildType<K>& GetChild()
    {
        return static_cast<container_detail::ChildSlot<K, ChildType<K>>&>(children).child;
    }
    template <size_t K>
    const ChildType<K>& GetChild() const
    {
        return static_cast<const container_detail::ChildSlot<K, ChildType<K>>&>(children).child;
    }

    // Sum of the children's parameter counts; own parameter k is index total + k.
    uint32_t GetChildParameterTotal() const { return childOffsets[kChildCount]; }
    // First container index of child k.
    uint32_t GetChildParameterOffset(size_t k) const { return childOffsets[std::min(k, kChildCount)]; }
    uint32_t GetOwnParameterCount() const { return static_cast<uint32_t>(ownParameters.size()); }
    ModuleParam& GetOwnParameter(uint32_t k) { return ownParameters[k]; }
    const ModuleParam& GetOwnParameter(uint32_t k) const { return ownParameters[k]; }
    bool IsOwnParameterChanged(uint32_t k) const { return k < ownChangedFlags.size() && ownChangedFlags[k] != 0; }
    bool IsAnyOwnParameterChanged() const { return anyOwnChanged; }

    // Graph building (allocates): replaces the list of indices that follow own
    // parameter k. Refused (false, logged) for an index outside the parameter
    // space or a list that would lead back to k through own parameters.
    bool SetLinkedParameters(uint32_t k, std::initializer_list<uint32_t> indices)
    {
        return SetLinkedParameters(k, std::vector<uint32_t>(indices));
    }
    bool SetLinkedParameters(uint32_t k, const std::vector<uint32_t>& indices)
    {
        if (k >= ownParameters.size())
        {
            LogIndexOutOfBounds("ModuleContainer::SetLinkedParameters", GetChildParameterTotal() + k);
            return false;
        }
        for (uint32_t index : indices)
            if (index >= GetParameterCount())
            {
                LogIndexOutOfBounds("ModuleContainer::SetLinkedParameters", index);
                return false;
            }
        LinkedParameterList previous = std::move(links[k]);
        links[k].assign(indices.begin(), indices.end());
        if (LinksReach(k, k))
        {
            links[k] = std::move(previous);
            CLog::Log("audio_engine", 4, "ModuleContainer::SetLinkedParameters: links of paramId ",
                      GetChildParameterTotal() + k, " in \"", GetName(), "\" would form a cycle");
            return false;
        }
        return true;
    }
    const LinkedParameterList& GetLinkedParameters(uint32_t k) const { return links[k]; }

    // Init of every child with MakeProcessSetup's values, then the container's
    // own Prepare with the given values, ResetState(true), reset flag, every own
    // parameter marked changed.
    void Init(float sampleRate, uint32_t blockSize) override
    {
        const ProcessSetup setup = MakeProcessSetup(sampleRate, blockSize);
        ForEachChild([&](Module& child) { child.Init(setup.sampleRate, setup.blockSize); });
        PrepareModule(sampleRate, blockSize);
        ResetState(true);
        SetResetPending(true);
        MarkAllOwnChanged();
    }
    void Clear() override
    {
        ForEachChild([](Module& child) { child.Clear(); });
        ClearOwnState();
    }
    // Reset(full) of every child, then own ResetState(full) and reset flag;
    // full also marks every own parameter changed.
    void Reset(bool full) override
    {
        ForEachChild([&](Module& child) { child.Reset(full); });
        ResetState(full);
        SetResetPending(true);
        if (full)
            MarkAllOwnChanged();
    }

    // Own parameter: the changed rule, then the value goes to every linked
    // index (through this virtual, in list order). Child index: the child's
    // setter with its local index. An index past every parameter changes
    // nothing and still answers true (logged once per module): callers treat
    // a set as always accepted.
    bool SetParameterNormalized(uint32_t index, float value) override
    {
        const uint32_t total = GetChildParameterTotal();
        if (index >= total)
        {
            const uint32_t k = index - total;
            if (k >= ownParameters.size())
            {
                LogIndexOutOfBounds("ModuleContainer::SetParameterNormalized", index);
                return true;
            }
            ModuleParam& parameter = ownParameters[k];
            if (ownChangedFlags[k] == 0)
            {
                const float current = parameter.GetNormalized();
                if (value < current || value > current)
                    ownChangedFlags[k] = 1;
            }
            if (ownChangedFlags[k] != 0)
                anyOwnChanged = true;
            parameter.SetNormalized(value);
            for (uint32_t linked : links[k])
                SetParameterNormalized(linked, value);
            return true;
        }
        return RouteToChild(index, [&](auto& child, uint32_t local) { return child.SetParameterNormalized(local, value); });
    }
    float GetParameterNormalized(uint32_t index) override
    {
        const uint32_t total = GetChildParameterTotal();
        if (index >= total)
        {
            const uint32_t k = index - total;
            if (k < ownParameters.size())
                return ownParameters[k].GetNormalized();
            LogIndexOutOfBounds("ModuleContainer::GetParameterNormalized", index);
            return 0.0f;
        }
        float result = 0.0f;
        RouteToChild(index, [&](auto& child, uint32_t local) {
            result = child.GetParameterNormalized(local);
            return true;
        });
        return result;
    }
    // Child index: the container name and "_" (when not empty), then the
    // child's own name for it. Own index: container name, "_", own name.
    void GetParameterName(uint32_t index, ParameterNameBuffer& buffer) override
    {
        const uint32_t total = GetChildParameterTotal();
        if (index >= total)
        {
            const uint32_t k = index - total;
            if (k < ownParameters.size())
            {
                AppendParameterName(GetName(), ownParameters[k].GetName(), buffer);
                return;
            }
            CLog::Log("audio_engine", 4, DescribeContainerNameOutOfBounds(index, total, GetOwnParameterCount()));
            return;
        }
        RouteToChild(index, [&](auto& child, uint32_t local) {
            AppendChildParameterName(GetName(), child, local, buffer);
            return true;
        });
    }
    // Own flags only; each child's flags are cleared when it is run.
    void SetAllParametersChanged(bool value) override
    {
        if (anyOwnChanged || value)
            std::fill(ownChangedFlags.begin(), ownChangedFlags.end(), static_cast<uint8_t>(value ? 1 : 0));
        anyOwnChanged = value;
    }
    uint32_t GetParameterCount() const override { return GetChildParameterTotal() + GetOwnParameterCount(); }

    // Own parameter: the plain changed rule; the linked indices receive the
    // normalized equivalent. Child index: the child's plain setter. An index
    // past every parameter is ignored as in SetParameterNormalized.
    virtual bool SetParameterPlain(uint32_t index, float value)
    {
        const uint32_t total = GetChildParameterTotal();
        if (index >= total)
        {
            const uint32_t k = index - total;
            if (k >= ownParameters.size())
            {
                LogIndexOutOfBounds("ModuleContainer::SetParameterPlain", index);
                return true;
            }
            ModuleParam& parameter = ownParameters[k];
            if (ownChangedFlags[k] == 0)
            {
                const float current = parameter.PeekPlain();
                if (value < current || value > current)
                    ownChangedFlags[k] = 1;
            }
            if (ownChangedFlags[k] != 0)
                anyOwnChanged = true;
            parameter.SetPlain(value);
            const float normalized = parameter.GetNormalized();
            for (uint32_t linked : links[k])
                SetParameterNormalized(linked, normalized);
            return true;
        }
        return RouteToChild(index, [&](auto& child, uint32_t local) {
            if constexpr (requires { child.SetParameterPlain(local, value); })
                return child.SetParameterPlain(local, value);
            else
                return RefuseForChild("ModuleContainer::SetParameterPlain", index);
        });
    }
    // State held by the container itself, cleared by Clear; nothing here.
    virtual void ClearOwnState() {}
    // The values the children are initialised with; unchanged here.
    virtual ProcessSetup MakeProcessSetup(float sampleRate, uint32_t blockSize) { return {blockSize, sampleRate}; }

    // Graph building: makes the parameter stepped and marks it changed; an own
    // parameter repeats it on every linked index.
    bool SetParameterSteps(uint32_t index, float steps, float start, float step)
    {
        const uint32_t total = GetChildParameterTotal();
        if (index >= total)
        {
            const uint32_t k = index - total;
            if (k >= ownParameters.size())
            {
                LogIndexOutOfBounds("ModuleContainer::SetParameterSteps", index);
                return false;
            }
            ownParameters[k].MakeStepped(steps, start, step);
            ownChangedFlags[k] = 1;
            anyOwnChanged = true;
            bool result = true;
            for (uint32_t linked : links[k])
                result = SetParameterSteps(linked, steps, start, step) && result;
            return result;
        }
        return RouteToChild(index, [&](auto& child, uint32_t local) {
            if constexpr (requires { child.SetParameterSteps(local, steps, start, step); })
                return child.SetParameterSteps(local, steps, start, step);
            else
                return RefuseForChild("ModuleContainer::SetParameterSteps", index);
        });
    }

protected:
    template <typename F>
    void ForEachChild(F&& f)
    {
        [&]<size_t... K>(std::index_sequence<K...>) { (f(GetChild<K>()), ...); }(std::make_index_sequence<kChildCount>{});
    }

private:
    static std::vector<ModuleParam> MakeDefaultParameters(const std::vector<std::string>& names)
    {
        std::vector<ModuleParam> parameters;
        parameters.reserve(names.size());
        for (const std::string& parameterName : names)
            parameters.emplace_back(parameterName);
        return parameters;
    }

    void FinishConstruction()
    {
        uint32_t offset = 0;
        size_t k = 0;
        ForEachChild([&](Module& child) {
            childOffsets[k++] = offset;
            offset += child.GetParameterCount();
        });
        childOffsets[kChildCount] = offset;
        links.resize(ownParameters.size());
        ownChangedFlags.assign(ownParameters.size(), 0);
        anyOwnChanged = false;
        SetResetPending(true);
    }

    void MarkAllOwnChanged()
    {
        std::fill(ownChangedFlags.begin(), ownChangedFlags.end(), uint8_t{1});
        anyOwnChanged = true;
    }

    // Calls f(child, local index) on the child whose range holds index.
    template <typename F>
    bool RouteToChild(uint32_t index, F&& f)
    {
        bool routed = false;
        bool result = false;
        [&]<size_t... K>(std::index_sequence<K...>) {
            ((!routed && index >= childOffsets[K] && index < childOffsets[K + 1]
                  ? (routed = true, result = f(GetChild<K>(), index - childOffsets[K]), true)
                  : false),
             ...);
        }(std::make_index_sequence<kChildCount>{});
        return result;
    }

    bool RefuseForChild(const char* operation, uint32_t index) const
    {
        if (TakeParameterRefusalReport())
            CLog::Log("audio_engine", 4, operation, ": paramId ", index, " of \"", GetName(),
                      "\" belongs to a child without that operation");
        return false;
    }

    // Whether following own parameters' links from `from` reaches own parameter `target`.
    bool LinksReach(uint32_t from, uint32_t target) const
    {
        const uint32_t total = GetChildParameterTotal();
        std::vector<uint8_t> visited(ownParameters.size(), 0);
        std::vector<uint32_t> pending{from};
        while (!pending.empty())
        {
            const uint32_t k = pending.back();
            pending.pop_back();
            for (uint32_t linked : links[k])
            {
                if (linked < total)
                    continue;
                const uint32_t next = linked - total;
                if (next == target)
                    return true;
                if (visited[next] == 0)
                {
                    visited[next] = 1;
                    pending.push_back(next);
                }
            }
        }
        return false;
    }

    container_detail::ChildStorage<std::index_sequence_for<Children...>, Children...> children;
    std::array<uint32_t, kChildCount + 1> childOffsets{};
    std::vector<ModuleParam> ownParameters;
    std::vector<LinkedParameterList> links;  // one list per own parameter
    std::vector<uint8_t> ownChangedFlags;
    bool anyOwnChanged = false;
};

}  // namespace Vellmar::dsp
