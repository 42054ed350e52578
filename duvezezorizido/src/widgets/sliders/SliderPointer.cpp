/*
 * Forwards a drag's pointer calls to JUCE and SmartComponent through one stateless object.
 */
#include "duvezezorizido/src/widgets/sliders/SliderPointer.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

class SystemPointerControl final : public ISliderPointerControl
{
public:
    void EnableUnboundedMovement(const juce::MouseEvent& e) override
    {
        // The copied source still refers to the same pointer device; the second argument, false,
        // hides the cursor at once instead of only off screen.
        juce::MouseInputSource source = e.source;
        source.enableUnboundedMouseMovement(true, false);
    }
    void RestorePointer(const juce::MouseEvent& e, std::optional<juce::Point<int>> screenPoint) override
    {
        SmartComponent::RestoreMousePosition(e, screenPoint);
    }
};

} // namespace

ISliderPointerControl& ISliderPointerControl::GetSystemControl()
{
    static SystemPointerControl control;
    return control;
}

} // namespace Vellmar::DuveZezorizIdo
