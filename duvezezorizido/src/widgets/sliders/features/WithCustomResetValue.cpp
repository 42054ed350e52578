/*
 * Lets a double click set the slider to a value chosen in the XML instead of its usual reset
 * value. Reading the attributes stores that value and registers the slot "UseCustomReset", which
 * switches the behaviour on and off. HandleMouseEvent acts only while it is switched on, and its
 * result tells whether it did the reset.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithCustomResetValue.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

void WithCustomResetValue::DescribeAttributes(AttributesDescription& list,
                                              const FeatureAccess<WithCustomResetValue>& access,
                                              const ConstFeatureAccess<WithCustomResetValue>& constAccess)
{
    using Feature = WithCustomResetValue;
    const FieldAccess<Feature> fields(access, constAccess);
    // Absent: 0.5, whatever the feature held.
    DeclareFeatureAttribute<Feature>(list, "custom-reset-value", FloatFieldEntry(0.5f, fields, &Feature::resetValue),
                                     XmlForm::kDecimal, AttributeValue(0.5f),
                                     [](Feature& feature, XmlAttributeReader& read) {
                                         feature.resetValue = read.Decimal("custom-reset-value", 0.5f);
                                     });
    list.AddXmlStep(FeatureStep<Feature>("UseCustomReset", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             // A positive number switches the custom reset on; 0
                                             // or a negative one switches it off. The slot refers
                                             // to the feature, which must be alive when it is
                                             // called.
                                             feature.GetSlider().RegisterSlot(
                                                 "UseCustomReset", std::function<void(int)>([&feature](int on) {
                                                     feature.useCustomReset = on > 0;
                                                 }));
                                         }));
}

void WithCustomResetValue::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// Returns true only after setting the value; each false return leaves the slider's value and drag
// state untouched. paramId is read but not written.
bool WithCustomResetValue::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    if (kind != kSliderDoubleClick || !useCustomReset)
        return false;
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    // A parameter that cannot be reset, or a double click with Ctrl held, is declined here.
    if (!slider.GetParameterController(id).IsResetable() || e.mods.isCtrlDown())
        return false;
    // A reset drops the fine remainder of the last press, as the slider's own
    // reset does.
    slider.precisionOffset = 0.0f;
    // The value SetValue returns becomes the new drag start, so the start kept from before the
    // reset is not used again.
    slider.dragStartValue = slider.SetValue(resetValue, id, slider.GetEffectiveMapping(id), false);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
