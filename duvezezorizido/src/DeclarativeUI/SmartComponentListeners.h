#pragma once

// The widget's notification of its listeners, shared by the widget's sources.
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <set>

namespace Vellmar::DuveZezorizIdo {

// Tells each listener registered when the event came and still registered when
// its turn comes: a listener may remove or delete another one while it is told.
// Nothing more is told once a listener has deleted the widget; false then.
template <typename Tell>
bool TellRegistered(SmartComponent& widget, Tell tell)
{
    const juce::Component::SafePointer<SmartComponent> alive(&widget);
    const std::set<ISmartComponentListener*> notified = widget.GetListeners();
    for (ISmartComponentListener* listener : notified) {
        if (alive == nullptr)
            return false;
        if (widget.GetListeners().count(listener) != 0)
            tell(listener);
    }
    return alive != nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
