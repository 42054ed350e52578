#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

void WithGhost::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ghostColour = AColour::ReadColourAttributeOrDefault("ghost-color", node, styleNode, ghostColour, shared);
}

void WithGhost::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.ghostValue;
    if (std::isnan(ghost) || ghost < 0.0f)
        return;
    const float value = FeatureSupport::ValueAfterReverse(slider, -1);
    slider.PaintValueSpan(g, value, ghost - value, ghostColour, FeatureSupport::LearnColour(slider, -1), false);
}

} // namespace Vellmar::DuveZezorizIdo
