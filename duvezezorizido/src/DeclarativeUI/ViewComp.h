#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The root of the widget tree a builder fills. Message thread.
class ViewComp : public SmartComponent
{
public:
    explicit ViewComp(const std::string& name) : SmartComponent(name) {}

    // Set by the builder for the whole of a resolution change; containers
    // that fit their length to their children then resize at once.
    bool changingResolution = false;
};

} // namespace Vellmar::DuveZezorizIdo
