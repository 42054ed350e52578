#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The direct child of exactly that name as a T. A missing child throws
// GetRequiredChild's CException (with message when it is not empty); a child
// of another type throws "[SmartComponent] Mandatory child <name> was found
// but didn't have the expected type". Message thread.
template <typename T>
T& GetRequiredChildAs(const SmartComponent& parent, const std::string& name, const std::string& message = {})
{
    SmartComponent& child = parent.GetRequiredChild(name, false, message);
    if (T* typed = dynamic_cast<T*>(&child))
        return *typed;
    THROW_CEXCEPTION_AT("[SmartComponent] Mandatory child " + name + " was found but didn't have the expected type",
                        "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetRequiredChildAs", 432);
}

} // namespace Vellmar::DuveZezorizIdo
