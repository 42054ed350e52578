#pragma once

#include "duvezezorizido/src/widgets/sliders/views/DigitReadout.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageSlider.h"

namespace Vellmar::DuveZezorizIdo {

// The slider view "imagetextslider": the value as a row of digit images of
// one strip ("image"; frames 1 to 10 the digits, then minus, blank and
// point). Keeps the image slider's hit test, mouse-over and binding.
// Message thread.
class ImageTextSlider : public ImageSlider
{
public:
    ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    // Reads "image" and the read-out settings only. Throws CException.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "imagetextslider"; }

    // The read-out of the main parameter now.
    DigitReadout ComputeReadout();
    // Where each frame of the read-out is drawn: (frame, area) pairs, the
    // point last when shown.
    std::vector<std::pair<int, juce::Rectangle<int>>> LayOut();

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void enablementChanged() override;
    void PaintDrawables(juce::Graphics& g) override;

    float digitScale = 1.0f;
    float horizontalSpacing = 0.85f;
    DigitReadout::Settings readout;
};

} // namespace Vellmar::DuveZezorizIdo
