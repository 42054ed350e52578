/*
 * Snaps a drag to a grid laid over the main parameter's mapped range. The reading steps declared
 * in DescribeAttributes fill the step count and the modifier mask when SetAttributes runs them,
 * and a slot can change the count later. ComputeDragValue reads both afresh on each call, so a
 * change takes effect at the next drag movement.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

void WithDiscretization::DescribeAttributes(AttributesDescription& list,
                                            const FeatureAccess<WithDiscretization>& access,
                                            const ConstFeatureAccess<WithDiscretization>& constAccess)
{
    using Feature = WithDiscretization;
    const FieldAccess<Feature> fields(access, constAccess);
    // Absent: -1 (no snapping), whatever the feature held.
    DeclareFeatureAttribute<Feature>(list, "steps", IntFieldEntry(-1, fields, &Feature::steps), XmlForm::kInteger,
                                     AttributeValue(-1), [](Feature& feature, XmlAttributeReader& read) {
                                         feature.steps = read.Integer("steps", -1);
                                     });
    AttributeEntry onlyOn = IntFieldEntry(0, fields, &Feature::applyOnlyOn);
    // Text given to the entry becomes the same flag mask that ComputeDragValue tests, with the
    // named modifiers combined as bits.
    onlyOn.parser = [](const std::string& text, const std::string&) {
        return AttributeValue(ParseMouseModifiers(text));
    };
    DeclareFeatureAttribute<Feature>(list, "apply-discretization-only-on", std::move(onlyOn), XmlForm::kText,
                                     std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
                                         feature.applyOnlyOn = ReadMouseModifiersAttribute(
                                             "apply-discretization-only-on", read.node, read.style,
                                             feature.applyOnlyOn, read.shared);
                                     });
    list.AddXmlStep(FeatureStep<Feature>("SetNbDiscretizationSteps", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             // The slot holds the feature by reference, so the
                                             // feature has to outlive it. The count is stored as
                                             // given; a value below 2 turns snapping off in
                                             // ComputeDragValue.
                                             feature.GetSlider().RegisterSlot(
                                                 "SetNbDiscretizationSteps",
                                                 std::function<void(int)>(
                                                     [&feature](int count) { feature.steps = count; }));
                                         }));
}

void WithDiscretization::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

DragValue WithDiscretization::ComputeDragValue(float start, float delta, int32_t /*paramId*/)
{
    // One common bit is enough: with ctrl+shift declared, shift alone snaps. A mask of 0 skips the
    // test.
    if (applyOnlyOn != 0 && (juce::ModifierKeys::currentModifiers.getRawFlags() & applyOnlyOn) == 0)
        return {};
    // Tested ahead of the rounding, so a drag that has not moved keeps an off-grid start such as
    // 0.3 instead of jumping to the grid.
    if (delta == 0.0f)
        return {start, false};
    if (steps < 2)
        return {};
    // The main parameter's range and steps, whichever parameter is dragged.
    const MappingTools::RangedPotardMapping& mapping = GetSlider().GetParamMapping(kSliderMainParamId);
    const float hi = mapping.NormalizedToValue(1.0f);
    const float lo = mapping.NormalizedToValue(0.0f);
    // N steps are N grid points with N - 1 gaps: 0..100 in 5 steps gives 25. With 1 step this
    // would divide by zero, hence the test above.
    const float step = (hi - lo) / static_cast<float>(steps - 1);
    // A range of no width gives a step of 0, and 1 / step below would then be infinite.
    if (step == 0.0f || !std::isfinite(step))
        return {};
    // The grid is anchored at the mapped value 0, not at the range minimum:
    // a range that does not start on a step reaches its minimum only through
    // the drag's clamping, and may not reach its maximum.
    const float mapped = mapping.NormalizedToValue(start + delta);
    // For 0..100 in 5 steps, 0.5 moved by 0.13 is 63; 63 / 25 = 2.52 rounds to 3, so 75, returned
    // as 0.75. Halves round away from zero.
    const float snapped = std::round(mapped * (1.0f / step)) * step;
    const float value = mapping.ValueToNormalized(snapped);
    return {value, value != start};
}

} // namespace Vellmar::DuveZezorizIdo
