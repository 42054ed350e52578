/*
 * Makes a slider disappear while its displayed parameter sits at its default, in one of two ways
 * chosen by hideComponentMode. With the mode on, parameter changes set the whole component's alpha
 * to 0 or 1 and painting does nothing. With it off, changes are ignored and painting covers the
 * inside of the slider with a flat colour. Both ways share one test for being at the default.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Normalized distance within which the value counts as the default: a value
// that went through a mapping and back differs from it by a few ulps.
constexpr float kAtDefaultTolerance = 1e-5f;
} // namespace

void WithHideOnDefaultValue::DescribeAttributes(AttributesDescription& list,
                                                const FeatureAccess<WithHideOnDefaultValue>& access,
                                                const ConstFeatureAccess<WithHideOnDefaultValue>& constAccess)
{
    using Feature = WithHideOnDefaultValue;
    const FieldAccess<Feature> fields(access, constAccess);
    DeclareFeatureAttribute<Feature>(
        list, "hidding-color", ColourFieldEntry(juce::Colour(0xFF555555u), fields, &Feature::hiddingColour),
        XmlForm::kText, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
            feature.hiddingColour = AColour::ReadColourAttributeOrDefault("hidding-color", read.node, read.style,
                                                                          feature.hiddingColour, read.shared);
        });
    // Read from XML only; absent: off.
    list.AddXmlStep(FeatureStep<Feature>("hide-component-mode", XmlForm::kConstantBool, AttributeValue(false),
                                         [](Feature& feature, XmlAttributeReader& read) {
                                             feature.hideComponentMode = GetNodeAttributeAsBool(
                                                 "hide-component-mode", read.node, read.style, false,
                                                 read.shared.numericConstants);
                                         }));
}

void WithHideOnDefaultValue::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

bool WithHideOnDefaultValue::IsAtDefault()
{
    ISlider& slider = GetSlider();
    const int32_t id = FeatureSupport::DisplayedParamId(slider);
    // Both in the parameter's own orientation, so a reversed slider hides at
    // the same value as a plain one.
    const DeclarativeUI::IParameterController& controller = slider.GetParameterController(id);
    // The limit is inclusive: 0.500001 against a default of 0.5 counts as default, 0.5001 does
    // not. A NaN value compares false and so leaves the slider shown.
    return std::fabs(controller.GetValue() - controller.GetDefaultValue()) <= kAtDefaultTolerance;
}

// Runs on parameter changes alone, so switching the mode by itself does not update the alpha.
void WithHideOnDefaultValue::OnParamChanged(int32_t /*paramId*/)
{
    if (!hideComponentMode)
        return;
    ISlider& slider = GetSlider();
    const float alpha = IsAtDefault() ? 0.0f : 1.0f;
    // Touches the component only when the alpha really differs, so a run of changes away from the
    // default costs no further updates.
    if (slider.getAlpha() != alpha)
        slider.setAlpha(alpha);
}

void WithHideOnDefaultValue::Paint(juce::Graphics& g)
{
    if (hideComponentMode)
        return;
    ISlider& slider = GetSlider();
    // The argument true includes child components, so pressing a child also uncovers the slider.
    const bool pressed = slider.isMouseButtonDown(true);
    // True only when a child holds the focus: the first call accepts the slider or its children,
    // the second the slider alone. Focus on the slider itself therefore does not lift the cover.
    const bool childFocused = slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false);
    if (!IsAtDefault() || pressed || childFocused)
        return;
    float border = 0.0f;
    if (slider.GetBorderEnabled()) {
        border = slider.GetBorder().GetThickness();
        if (border > 0.0f)
            border = std::max(border, 0.1f);
    }
    // Shrinking by the border's thickness keeps the cover off the border, which stays visible.
    const juce::Rectangle<float> mask = slider.getLocalBounds().toFloat().reduced(border);
    const float corner = slider.GetRoundedCornersSize();
    g.setColour(hiddingColour);
    if (corner > 0.0f)
        g.fillRoundedRectangle(mask, corner);
    else
        g.fillRect(mask);
}

} // namespace Vellmar::DuveZezorizIdo
