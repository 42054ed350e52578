#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {

// The last binding steps of a parameter-bound widget made by a factory: the
// MIDI-learn records of its entries and the parameter tooltip settings.
inline void BindParameterView(SmartComponent& component, IViewControlled& view, const ParametersAttributes& attributes,
                              IMidiAssignmentLookup* midiAssignments)
{
    MidiAssignable::Init(view, midiAssignments, &component);
    BindViewToParameters(component, view, attributes);
}

} // namespace Vellmar::DuveZezorizIdo
