#pragma once

#include "duvezezorizido/src/widgets/sliders/ISlider.h"

namespace Vellmar::DuveZezorizIdo {

// The slider view "curveslopeslider": one quadratic curve across a square,
// bent by the value from concave through straight to convex. A rising curve
// slider is a reversed slider. Message thread.
class CurveSlopeSlider : public ISlider
{
public:
    // The three points of the curve in a square of side `side` at
    // (left, top).
    struct CurvePoints
    {
        juce::Point<float> start, control, end;
    };
    // Rising curves run from bottom-left to top-right, others from top-left
    // to bottom-right; the normalized value bends them (reversed when set).
    static CurvePoints PointsFor(float left, float top, float side, float value, bool rising, bool reversed);

    CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                     DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    const AttributesDescription& DescribeAttributes() const override;
    // "rising", "margin", "curve-size"; then reverse := rising.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "curveslopeslider"; }

    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void PaintDrawables(juce::Graphics& g) override;

    bool rising = true;
    float margin = 6.0f;    // unscaled pixels around the square
    float curveSize = 4.0f; // unscaled stroke thickness
};

} // namespace Vellmar::DuveZezorizIdo
