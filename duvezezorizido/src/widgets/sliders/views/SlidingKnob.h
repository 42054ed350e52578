#pragma once

#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

namespace Vellmar::DuveZezorizIdo {

// Where a sliding knob's thumb sits relative to the value.
enum class ThumbPosition : int32_t
{
    Standard = 0, // slides from the start at 0 to the end at 1
    Centered = 1,
    Left = 2,
    Right = 3,
};

// The slider view "slidingknob": the soft knob's ring with a short thumb arc
// sliding along it instead of the value span. Message thread.
class SlidingKnob : public SoftKnob
{
public:
    SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    const AttributesDescription& DescribeAttributes() const override;
    // The soft knob's attributes, then "thumb-angle" and "thumb-position".
    // Throws CException for a bipolar knob and an unknown position.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "slidingknob"; }
    static ThumbPosition ParseThumbPosition(const std::string& text, const std::string& title);

    // (start, extent) of the thumb, values along the travel.
    std::pair<float, float> ThumbSpan();
    void PaintDrawables(juce::Graphics& g) override;

    float thumbAngle = 0.15707964f; // radians
    ThumbPosition thumbPosition = ThumbPosition::Standard;
};

} // namespace Vellmar::DuveZezorizIdo
