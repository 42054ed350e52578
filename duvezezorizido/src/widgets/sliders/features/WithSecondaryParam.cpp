/*
 * Lets one slider also control a second parameter, chosen by a modifier at the press.
 * HandleMouseEvent opens the gesture, keeps it in secondaryDragActive and redirects the event's
 * parameter id, while GetSensitivity and AddTooltipLines adapt to the secondary parameter. There
 * are two ways to display it: with showBothParams it has its own marker, drawn by Paint and
 * refreshed by OnParamChanged; otherwise it takes the main parameter's place until the release.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr int kShiftOrRight = 0x21;
constexpr int kCtrl = 0x02;
} // namespace

void WithSecondaryParam::DescribeAttributes(AttributesDescription& list,
                                            const FeatureAccess<WithSecondaryParam>& access,
                                            const ConstFeatureAccess<WithSecondaryParam>& constAccess)
{
    using Feature = WithSecondaryParam;
    const FieldAccess<Feature> fields(access, constAccess);
    list.AddXmlStep(FeatureStep<Feature>("secondary parameter", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             ISlider& slider = feature.GetSlider();
                                             feature.secondaryIndex = slider.GetParamIndexByTitle("secondary");
                                             // The other methods use this index without testing
                                             // it, so a slider without the title is refused here.
                                             if (feature.secondaryIndex < 0)
                                                 throw CException(
                                                     "(" + slider.GetComponentName()
                                                         + ") WithSecondaryParam requires a multiple-param with "
                                                           "title \"secondary\" ",
                                                     "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam",
                                                     __LINE__);
                                         }));
    // A flag of the feature, read as it is when absent.
    const auto declareFlag = [&](const char* name, bool Feature::*field) {
        DeclareFeatureAttribute<Feature>(list, name, BoolFieldEntry(false, fields, field), XmlForm::kConstantBool,
                                         std::nullopt, [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = GetNodeAttributeAsBool(name, read.node, read.style,
                                                                                     feature.*field,
                                                                                     read.shared.numericConstants);
                                         });
    };
    declareFlag("hide-secondary-tooltip", &Feature::hideSecondaryTooltip);
    declareFlag("show-both-params", &Feature::showBothParams);
    DeclareFeatureAttribute<Feature>(
        list, "secondary-color", ColourFieldEntry(juce::Colour(0xFFFFFFFFu), fields, &Feature::secondaryColour),
        XmlForm::kText, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
            // The colour already held is the default, so an absent attribute leaves it unchanged.
            feature.secondaryColour = AColour::ReadColourAttributeOrDefault("secondary-color", read.node, read.style,
                                                                            feature.secondaryColour, read.shared);
        });
}

void WithSecondaryParam::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

int32_t WithSecondaryParam::SecondaryParamId()
{
    return GetSlider().GetParamIdFromIdx(secondaryIndex);
}

void WithSecondaryParam::Paint(juce::Graphics& g)
{
    // Without showBothParams there is no extra marker: the secondary value appears only when
    // HandleMouseEvent makes it the main parameter.
    if (!showBothParams)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    slider.PaintValueMarker(g, FeatureSupport::ValueAfterReverse(slider, id), secondaryColour,
                            FeatureSupport::LearnColour(slider, id), id);
}

bool WithSecondaryParam::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    // While a modified drag shows the secondary parameter, the slider aims
    // the drag and the release at it: those still belong to this gesture.
    const bool ownGesture = secondaryDragActive && paramId == SecondaryParamId();
    // Events for the slider's other parameters pass through untouched.
    if (paramId != slider.GetParamIdFromIdx(0) && !ownGesture)
        return false;
    const bool modifier = FeatureSupport::HasAnyModifier(e, kShiftOrRight);
    // The modifier counts at the press. After that secondaryDragActive carries the gesture, so
    // letting go of the key in mid-drag does not switch the drag back to the main parameter.
    if (kind == kSliderPress && modifier) {
        secondaryDragActive = true;
        if (!showBothParams)
            slider.SetMainParamId(secondaryIndex);
    } else if (kind == kSliderRelease) {
        // Puts the first parameter back as the main one. This has to come before the flag is
        // cleared, since the flag tells whether the press had swapped them.
        if (secondaryDragActive && !showBothParams)
            slider.SetMainParamId(0);
        secondaryDragActive = false;
    }
    // A double click is also redirected when the modifier is held during it, without a drag being
    // active.
    if (secondaryDragActive
        || (modifier && (kind == kSliderRelease || kind == kSliderDoubleClick)))
        paramId = SecondaryParamId();
    // The result is false on every path; the feature acts on the event through the paramId
    // reference.
    return false;
}

float WithSecondaryParam::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    // Returns the slider's own sensitivity for the secondary parameter unless a kCtrl modifier is
    // held; in other cases no override is given.
    if (paramId == SecondaryParamId() && !FeatureSupport::HasAnyModifier(e, kCtrl))
        return GetSlider().sensitivity;
    return kNoSensitivityOverride;
}

void WithSecondaryParam::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    if (hideSecondaryTooltip)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = slider.GetParamName(id);
    line.text = slider.GetParamValueText(id);
    line.colour = FeatureSupport::kNoColour.getARGB();
    // Marks the line while the secondary parameter is being dragged.
    line.flags = secondaryDragActive ? 1 : 0;
    lines.push_back(std::move(line));
}

void WithSecondaryParam::OnParamChanged(int32_t paramId)
{
    // Only the separate marker needs this repaint, and it is drawn only with showBothParams.
    if (!showBothParams)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    if (paramId != id)
        return;
    const float value = FeatureSupport::ValueAfterReverse(slider, id);
    if (value == lastShownValue)
        return;
    // Both values are passed so that the area covers the marker's old place as well as its new
    // one, for example 0.3 and 0.5. lastShownValue may therefore be replaced only after this call.
    slider.RepaintValueArea(lastShownValue, value);
    lastShownValue = value;
}

} // namespace Vellmar::DuveZezorizIdo
