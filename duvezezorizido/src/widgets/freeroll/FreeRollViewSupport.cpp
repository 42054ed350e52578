/*
 * Holds the colour, repaint-area and controller lookup code used by the roll's views. The
 * functions keep no state: each works from its arguments, and callers pass the repaint areas on to
 * the component themselves.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeRollViewSupport.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo::freeroll {

juce::Colour NoteColour(juce::Colour base, float velocity, float saturationFloor, float saturationSpan)
{
    // Hue and alpha pass through unchanged; brightness follows in a second step.
    const juce::Colour saturated(base.getHue(),
                                 std::min(1.0f, base.getSaturation() * (saturationFloor + saturationSpan * velocity)),
                                 base.getBrightness(), base.getFloatAlpha());
    return saturated.withBrightness(std::min(1.0f, saturated.getBrightness() * (0.6f + 0.4f * velocity)));
}

juce::Rectangle<int> StripArea(float step, float stepWidth, float scale, int height)
{
    // Rounding outwards covers partly touched pixels, so a moved marker leaves no trace at its old
    // place.
    return juce::Rectangle<float>(step * stepWidth - 2.0f * scale, 0.0f, 10.0f * scale, static_cast<float>(height))
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> TrackLengthChangeArea(int32_t before, int32_t after, float stepWidth, float scale, int height)
{
    const float from = static_cast<float>(std::min(after, before)) * stepWidth - 2.0f * scale;
    // With 4 and 2 steps at 10 pixels and scale 1 the area runs from 18 to 48, in either
    // direction.
    const float span = static_cast<float>(std::abs(after - before)) * stepWidth + 10.0f * scale;
    return juce::Rectangle<float>(from, 0.0f, span, static_cast<float>(height)).getSmallestIntegerContainer();
}

DeclarativeUI::IParameterController* RoleController(const IViewControlledWithParamList& view, size_t role)
{
    const std::vector<IViewControlled::ParamEntry>& entries = view.GetEntries();
    // Both sizes are tested before indexing; -1 marks a role without a parameter.
    if (role >= view.paramList.size() || role >= entries.size() || view.paramList[role] == -1)
        return nullptr;
    return entries[role].controller.get();
}

} // namespace Vellmar::DuveZezorizIdo::freeroll
