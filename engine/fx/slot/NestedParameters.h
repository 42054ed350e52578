#pragma once

#include "engine/framework/ModuleContainer.h"
#include "engine/framework/ModuleParam.h"
#include "engine/framework/UnitModule.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Vellmar::dsp {

// Access to a parameter of a module by its flat index, whatever the nesting: a leaf
// (UnitModule) holds the parameter itself; a container routes a child index to that child
// and holds its own indices.

// A curve for SetParameterMappingDeep (curve parameters a and b, ModuleParam::SetMapping).
struct MappingSetting
{
    int32_t kind = 1;
    float lowerBound = 0.0f;
    float upperBound = 1.0f;
    float curveA = 1.0f;
    float curveB = 0.5f;
    bool reverse = false;
};

template <typename M>
ModuleParam* FindParameterDeep(M& module, uint32_t index);
template <typename M>
bool SetParameterMappingDeep(M& module, uint32_t index, const MappingSetting& setting);

namespace nested_detail {

// Calls f(child, local index) on the child whose range holds index; false when none does.
template <typename F, typename... Children>
bool RouteToChild(ModuleContainer<Children...>& container, uint32_t index, F&& f)
{
    bool routed = false;
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((index >= container.GetChildParameterOffset(K) && index < container.GetChildParameterOffset(K + 1)
              ? (routed = f(container.template GetChild<K>(), index - container.GetChildParameterOffset(K)), true)
              : false) ||
         ...);
    }(std::index_sequence_for<Children...>{});
    return routed;
}

template <typename... Children>
ModuleParam* FindInContainer(ModuleContainer<Children...>& container, uint32_t index)
{
    const uint32_t total = container.GetChildParameterTotal();
    if (index >= total)
        return index - total < container.GetOwnParameterCount() ? &container.GetOwnParameter(index - total) : nullptr;
    ModuleParam* found = nullptr;
    RouteToChild(container, index, [&](auto& child, uint32_t local) {
        found = FindParameterDeep(child, local);
        return found != nullptr;
    });
    return found;
}

template <typename... Children>
bool SetInContainer(ModuleContainer<Children...>& container, uint32_t index, const MappingSetting& setting)
{
    const uint32_t total = container.GetChildParameterTotal();
    if (index < total)
        return RouteToChild(container, index,
                            [&](auto& child, uint32_t local) { return SetParameterMappingDeep(child, local, setting); });
    const uint32_t k = index - total;
    if (k >= container.GetOwnParameterCount())
        return false;
    container.GetOwnParameter(k).SetMapping(setting.kind, setting.lowerBound, setting.upperBound, setting.curveA,
                                            setting.curveB, setting.reverse);
    container.SetAllParametersChanged(true);
    bool result = true;
    for (uint32_t linked : container.GetLinkedParameters(k))
        result = SetInContainer(container, linked, setting) && result;
    return result;
}

}  // namespace nested_detail

// The parameter record behind a flat index; null outside the module.
template <typename M>
ModuleParam* FindParameterDeep(M& module, uint32_t index)
{
    if constexpr (std::is_base_of_v<UnitModule, M>)
        return index < module.GetParameterCount() ? &module.GetParameter(index) : nullptr;
    else
        return nested_detail::FindInContainer(module, index);
}

// Replaces the mapping of a flat index: a leaf's through UnitModule::SetParameterMapping; a
// container's own parameter gets it itself and repeats it on every linked index. The
// parameter restarts at its lower bound and its owner is marked changed. Graph building
// only: allocates, and throws CException for an unknown kind. False for an index outside
// the module.
template <typename M>
bool SetParameterMappingDeep(M& module, uint32_t index, const MappingSetting& setting)
{
    if constexpr (std::is_base_of_v<UnitModule, M>)
        return module.SetParameterMapping(index, setting.kind, setting.lowerBound, setting.upperBound, setting.curveA,
                                          setting.curveB, setting.reverse);
    else
        return nested_detail::SetInContainer(module, index, setting);
}

}  // namespace Vellmar::dsp
