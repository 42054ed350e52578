/*
 * Draws a slider's value as one bent line and reads the attributes that shape it. SetAttributes
 * runs the attribute table from DescribeAttributes, which fills the direction, margin and
 * thickness and finally derives the reversed flag from the direction. PaintDrawables then fits a
 * square into the component, asks PointsFor for the curve in it and strokes the result. PointsFor
 * uses no instance state, so the geometry can be checked without building a slider.
 */
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

CurveSlopeSlider::CurvePoints CurveSlopeSlider::PointsFor(float left, float top, float side, float value,
                                                          bool rising, bool reversed)
{
    const float right = left + side;
    const float bottom = top + side;
    // The control point slides along the diagonal that the curve does not follow, so 0.5 puts it
    // on the straight line between the ends. With reversed also set, the two inversions cancel:
    // value 0.25 gives o = 0.75, then 0.25, a control point near the top-left corner.
    if (rising) {
        float o = 1.0f - value;
        if (reversed)
            o = 1.0f - o;
        return {{left, bottom}, {left + side * o, top + side * o}, {right, top}};
    }
    float o = value;
    if (reversed)
        o = 1.0f - o;
    return {{left, top}, {left + side * o, top + (1.0f - o) * side}, {right, bottom}};
}

CurveSlopeSlider::CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

const AttributesDescription& CurveSlopeSlider::DescribeAttributes() const
{
    // Built on the first call and shared by all instances. The captured this serves just to reach
    // the base description, which is copied before this view's entries are added.
    static const AttributesDescription description = [this] {
        using View = CurveSlopeSlider;
        AttributesDescription list = ISlider::DescribeAttributes();
        list.className = "curveslopeslider";
        // The rising direction also sets "reverse" (the last step).
        DeclareViewAttribute<View>(list, "rising", ViewAttributes::Field(kAttributeBool, true, &View::rising),
                                   XmlForm::kConstantBool, AttributeValue(true),
                                   [](View& view, XmlAttributeReader& read) {
                                       view.rising = ViewAttributeReader(read.node, read.shared).Bool("rising", true);
                                   });
        DeclareViewAttribute<View>(list, "margin", ViewAttributes::Field(kAttributeDouble, 6.0, &View::margin),
                                   XmlForm::kNumber, AttributeValue(6.0), [](View& view, XmlAttributeReader& read) {
                                       view.margin = ViewAttributeReader(read.node, read.shared).Float("margin", 6.0f);
                                   });
        DeclareViewAttribute<View>(
            list, "curve-size", ViewAttributes::Field(kAttributeDouble, 4.0, &View::curveSize), XmlForm::kNumber,
            AttributeValue(4.0), [](View& view, XmlAttributeReader& read) {
                view.curveSize = ViewAttributeReader(read.node, read.shared).Float("curve-size", 4.0f);
            });
        // Has to follow the reading of "rising", or it would copy the value from before the XML
        // was read.
        AddViewStep<View>(list, "reverse-from-rising", XmlForm::kStep, std::nullopt,
                          [](View& view, XmlAttributeReader&) { view.reverse = view.rising; });
        return list;
    }();
    return description;
}

void CurveSlopeSlider::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The qualified call bypasses virtual dispatch, so this class's own table is used even on a
    // derived object.
    CurveSlopeSlider::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    SetDragCursor(*this, isEnabled() || reactToMouseWhenDisabled);
}

void CurveSlopeSlider::enablementChanged()
{
    ISlider::enablementChanged();
    SetDragCursor(*this, isEnabled() || reactToMouseWhenDisabled);
    repaint();
}

void CurveSlopeSlider::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        // Painted first, so the curve lies on top.
        SmartComponent::PaintDrawables(g);
        const float k = GetScale();
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        // The margin is taken off both sides. A 60 by 80 component at scale 2 with margin 6 leaves
        // 60 - 24 = 36, placed at left 12 and top 22.
        const float side = std::min(width, height) - 2.0f * k * margin;
        // Leaves just the lambda: with no room inside the margins, the curve is skipped.
        if (side <= 0.0f)
            return;
        const float left = (width - side) / 2.0f;
        const float top = (height - side) / 2.0f;
        const float value = ShownValue(*this);
        const CurvePoints points = PointsFor(left, top, side, value, rising, reverse);
        juce::Path curve;
        curve.startNewSubPath(points.start);
        curve.quadraticTo(points.control, points.end);
        g.setColour(juce::Colour(GetTextColour()));
        g.strokePath(curve, juce::PathStrokeType(k * curveSize, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    });
}

} // namespace Vellmar::DuveZezorizIdo
