/*
 * Draws a translucent span between the slider's current value and a second value that the slider
 * itself holds in ghostValue. The colour is read from XML through the declared attribute step, and
 * painting takes the values afresh from the slider each time, so nothing but the colour is stored
 * here.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

void WithGhost::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithGhost>& access,
                                   const ConstFeatureAccess<WithGhost>& constAccess)
{
    const FieldAccess<WithGhost> fields(access, constAccess);
    DeclareFeatureAttribute<WithGhost>(
        list, "ghost-color", ColourFieldEntry(juce::Colour(0x3FFFFFFFu), fields, &WithGhost::ghostColour),
        XmlForm::kText, std::nullopt, [](WithGhost& ghost, XmlAttributeReader& read) {
            ghost.ghostColour = AColour::ReadColourAttributeOrDefault("ghost-color", read.node, read.style,
                                                                      ghost.ghostColour, read.shared);
        });
}

void WithGhost::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

void WithGhost::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.ghostValue;
    // NaN needs its own test because it compares false with 0 and would otherwise reach the
    // drawing call.
    if (std::isnan(ghost) || ghost < 0.0f)
        return;
    const float value = FeatureSupport::ValueAfterReverse(slider, -1);
    // The length is signed: with a value of 0.7 and a ghost of 0.4 it is -0.3, so the span runs
    // back from the value.
    slider.PaintValueSpan(g, value, ghost - value, ghostColour, FeatureSupport::LearnColour(slider, -1), false);
}

} // namespace Vellmar::DuveZezorizIdo
