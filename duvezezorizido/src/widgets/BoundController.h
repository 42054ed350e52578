#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// The controller bound to the id in the view; null for -1, an id the view
// does not hold, or a parameter whose controller could not be made.
inline DeclarativeUI::IParameterController* FindBoundController(const IViewControlled& view, int32_t paramId)
{
    if (paramId == -1)
        return nullptr;
    for (const IViewControlled::ParamEntry& entry : view.GetEntries())
        if (entry.paramId == paramId && entry.controller)
            return entry.controller.get();
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
