#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {

// A look-alike of any widget for the knob mover's overlay: paints the real
// widget's drawables at its own alpha. Named "Fake " + the real widget's
// name. Message thread.
class FakeComponent : public SmartComponent
{
public:
    explicit FakeComponent(SmartComponent* real);

    // Takes the real widget's bounds when they differ.
    void SyncBounds();
    void PaintDrawables(juce::Graphics& g) override;

    SmartComponent* real; // not owned
};

} // namespace Vellmar::DuveZezorizIdo
