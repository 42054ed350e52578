/*
 * Stands in for another widget by copying its bounds on request and passing painting on to it;
 * with a null widget it neither moves nor draws.
 */
#include "duvezezorizido/src/actions/FakeComponent.h"

namespace Vellmar::DuveZezorizIdo {

FakeComponent::FakeComponent(SmartComponent* realComponent)
    : SmartComponent("Fake " + (realComponent ? realComponent->GetComponentName() : std::string())),
      real(realComponent)
{
}

void FakeComponent::SyncBounds()
{
    if (real != nullptr && getBounds() != real->getBounds())
        setBounds(real->getBounds());
}

void FakeComponent::PaintDrawables(juce::Graphics& g)
{
    if (real != nullptr)
        real->PaintDrawables(g);
}

} // namespace Vellmar::DuveZezorizIdo
