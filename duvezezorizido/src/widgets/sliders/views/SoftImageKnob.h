#pragma once

#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

namespace Vellmar::DuveZezorizIdo {

// The slider view "softimageknob": the soft knob's geometry, hover zones and
// centre text, with its background and centre disc painted from the widget
// images "bg-image", "center-image", "center-hover-image" and
// "span-hover-image". Message thread.
class SoftImageKnob : public SoftKnob
{
public:
    SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    const AttributesDescription& DescribeAttributes() const override;
    // The soft knob's attributes, then the images, tints and the centre
    // rectangle. Throws CException for an image that cannot be found.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "softimageknob"; }
    bool CreateSlot(const std::string& name) override;

    // Converts a relative centre rectangle with the loaded size, or takes a
    // negative size from the centre image.
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintBackgroundLayer(juce::Graphics& g) override;
    void PaintCenterLayer(juce::Graphics& g, bool hovered, bool active) override;

    // Where the centre image is drawn now: the rectangle scaled by the height ratio.
    juce::Rectangle<float> CenterImageArea() const;

    juce::Colour bgImageColour{kTransparentWhite};
    juce::Colour spanHoverImageColour{kTransparentWhite};
    float centerX = 0.0f, centerY = 0.0f, centerW = 0.0f, centerH = 0.0f; // pixels at load time
    bool centerRelative = false;
};

} // namespace Vellmar::DuveZezorizIdo
