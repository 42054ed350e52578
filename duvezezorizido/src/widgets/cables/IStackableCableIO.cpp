/*
 * Draws the highlight ring of a stackable jack and lets a slot recolour it. The jack passes in its
 * current size at each paint.
 */
#include "duvezezorizido/src/widgets/cables/IStackableCableIO.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

void StackableJackRing::Paint(juce::Graphics& g, int width, int height) const
{
    if (!shown)
        return;
    const auto side = static_cast<float>(std::min(width, height));
    float thickness = 0.08f * side;
    juce::Colour ring = colour;
    if (highlighted) {
        ring = ring.interpolatedWith(juce::Colours::white, 0.4f);
        thickness *= 1.5f;
    }
    g.setColour(ring);
    g.drawEllipse(static_cast<float>(width / 2) - side / 3.0f, static_cast<float>(height / 2) - side / 3.0f,
                  2.0f * side / 3.0f, 2.0f * side / 3.0f, thickness);
}

void StackableJackRing::RegisterColourSlot(SmartComponent& jack)
{
    // The slot keeps a pointer to this ring and a reference to the jack, so both must outlive it.
    jack.RegisterSlot<void(const std::string&)>("SetHighlightColor", [this, &jack](const std::string& text) {
        colour = juce::Colour(ParseHexColour(text));
        jack.repaint();
    });
}

} // namespace Vellmar::DuveZezorizIdo
