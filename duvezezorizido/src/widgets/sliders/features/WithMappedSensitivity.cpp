/*
 * Turns the displayed value of a parameter into a drag sensitivity. The attribute steps run first
 * and leave a ranged mapping and the bipolar choice in the feature; GetSensitivity then reads both
 * for each request, feeding the mapping either the value itself or its distance from the default.
 * The fine gesture scales the result last.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

void WithMappedSensitivity::DescribeAttributes(AttributesDescription& list,
                                               const FeatureAccess<WithMappedSensitivity>& access,
                                               const ConstFeatureAccess<WithMappedSensitivity>& constAccess)
{
    using Feature = WithMappedSensitivity;
    const FieldAccess<Feature> fields(access, constAccess);
    // "min-sensitivity", "max-sensitivity" (0.004 each, above 0) and
    // "sensitivity-mapping" (a mapping name, "linear") make one mapping.
    list.AddXmlStep(FeatureStep<Feature>("sensitivity mapping", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader& read) {
                                             const std::string componentName =
                                                 feature.GetSlider().getName().toStdString();
                                             const float minimum = read.Decimal("min-sensitivity", 0.004f);
                                             // The negated comparison refuses NaN as well as 0 and
                                             // negative numbers.
                                             if (!(minimum > 0.0f))
                                                 THROW_CEXCEPTION("(" + componentName
                                                                  + ") WithMappedSensitivity: Invalid min sensitivity");
                                             const float maximum = read.Decimal("max-sensitivity", 0.004f);
                                             if (!(maximum > 0.0f))
                                                 THROW_CEXCEPTION("(" + componentName
                                                                  + ") WithMappedSensitivity: Invalid max sensitivity");
                                             const std::string name = read.shared.ExpandTextConstants(
                                                 GetNodeAttributeAsString("sensitivity-mapping", read.node, read.style,
                                                                          "linear"));
                                             // Assigned only after both ends and the name have
                                             // been accepted, so a throw leaves the earlier
                                             // mapping in place. The minimum may be larger than
                                             // the maximum, which makes the drag finer towards 1.
                                             // With none of the three attributes given, the
                                             // sensitivity is 0.004 at every value.
                                             feature.mapping = MappingTools::RangedPotardMapping(
                                                 minimum, maximum, MappingTools::CreatePotardMappingByName(name));
                                         }));
    DeclareFeatureAttribute<Feature>(list, "bipolar-sensitivity", BoolFieldEntry(false, fields, &Feature::bipolar),
                                     XmlForm::kConstantBool, std::nullopt,
                                     [](Feature& feature, XmlAttributeReader& read) {
                                         // The current field value is the fallback, so leaving the
                                         // attribute out changes nothing.
                                         feature.bipolar = GetNodeAttributeAsBool("bipolar-sensitivity", read.node,
                                                                                  read.style, feature.bipolar,
                                                                                  read.shared.numericConstants);
                                     });
}

void WithMappedSensitivity::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

float WithMappedSensitivity::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    // Resolved once, so that the value and the default below belong to the same parameter.
    const int32_t id = slider.ResolveParamId(paramId);
    float c = slider.GetDisplayedValue(id);
    if (bipolar) {
        DeclarativeUI::IParameterController& controller = slider.GetParameterController(id);
        // A parameter that cannot be reset keeps its plain value here, even with the bipolar
        // option on.
        if (controller.IsResetable()) {
            // Distance from the default, scaled to 0..1 on each side; a
            // default at an end has no room on that side (distance 0).
            const float defaultValue = controller.GetDefaultValue();
            // With a default of 0.25, a value of 0.1 lies 0.15 away with 0.25 of room and gives
            // 0.6; a value of 0.625 lies 0.375 away with 0.75 of room and gives 0.5. A value equal
            // to the default counts as the upper side.
            const float room = defaultValue <= c ? 1.0f - defaultValue : defaultValue;
            const float distance = defaultValue <= c ? c - defaultValue : defaultValue - c;
            c = room > 0.0f ? distance / room : 0.0f;
        }
    }
    float sensitivity = mapping.NormalizedToValue(c);
    // Applied after the mapping, so the fine gesture can go below min-sensitivity: 0.02 becomes
    // 0.00125. Ctrl and the right button together still scale only once.
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        sensitivity *= 0.0625f;
    return sensitivity;
}

} // namespace Vellmar::DuveZezorizIdo
