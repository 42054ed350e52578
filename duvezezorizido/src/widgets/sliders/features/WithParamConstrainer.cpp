/*
 * Clamps a drag between limits that other parameters of the same slider supply. Reading the
 * attributes turns the two titles into indices and stores the margins. From then on OnParamChanged
 * copies the displayed value of a constraining parameter, shifted by its margin, into a cached
 * bound, and ComputeDragValue works from those cached bounds alone. A changed margin therefore
 * takes effect with the next update of its parameter.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithParamConstrainer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithParamConstrainerSource = "duvezezorizido/src/widgets/sliders/features/WithParamConstrainer";
} // namespace

void WithParamConstrainer::DescribeAttributes(AttributesDescription& list,
                                              const FeatureAccess<WithParamConstrainer>& access,
                                              const ConstFeatureAccess<WithParamConstrainer>& constAccess)
{
    using Feature = WithParamConstrainer;
    const FieldAccess<Feature> fields(access, constAccess);
    // This step reads no attribute of its own: it looks the titles up in the slider, so the
    // slider's parameters have to be bound before the steps run.
    list.AddXmlStep(FeatureStep<Feature>("constraining parameters", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             ISlider& slider = feature.GetSlider();
                                             const std::string componentName = slider.getName().toStdString();
                                             feature.upperIndex = slider.GetParamIndexByTitle("constrain-upper");
                                             feature.lowerIndex = slider.GetParamIndexByTitle("constrain-lower");
                                             // One title is enough. The side without a parameter
                                             // keeps index -1, and its bound stays at the default,
                                             // 1 above or 0 below.
                                             if (feature.upperIndex == -1 && feature.lowerIndex == -1)
                                                 THROW_CEXCEPTION_AT("(" + componentName
                                                                         + ") WithParamConstrainer requires at least a "
                                                                           "multiple-param with title "
                                                                           "\"constrain-upper\" or \"constrain-lower\"",
                                                                     kWithParamConstrainerSource, 17);
                                         }));
    // Absent: 0, whatever the feature held.
    DeclareFeatureAttribute<Feature>(list, "constrain-upper-margin",
                                     FloatFieldEntry(0.0f, fields, &Feature::upperMargin), XmlForm::kDecimal,
                                     AttributeValue(0.0f), [](Feature& feature, XmlAttributeReader& read) {
                                         feature.upperMargin = read.Decimal("constrain-upper-margin", 0.0f);
                                     });
    DeclareFeatureAttribute<Feature>(list, "constrain-lower-margin",
                                     FloatFieldEntry(0.0f, fields, &Feature::lowerMargin), XmlForm::kDecimal,
                                     AttributeValue(0.0f), [](Feature& feature, XmlAttributeReader& read) {
                                         feature.lowerMargin = read.Decimal("constrain-lower-margin", 0.0f);
                                     });
}

void WithParamConstrainer::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

void WithParamConstrainer::OnParamChanged(int32_t paramId)
{
    const ISlider& slider = GetSlider();
    // The index is tested first, so an undeclared title never reaches the id lookup. The upper
    // test comes first, so a parameter with both titles updates the upper bound only.
    if (upperIndex >= 0 && paramId == slider.GetParamIdFromIdx(upperIndex)) {
        ReadUpperBound();
    } else if (lowerIndex >= 0 && paramId == slider.GetParamIdFromIdx(lowerIndex)) {
        ReadLowerBound();
    }
}

DragValue WithParamConstrainer::ComputeDragValue(float start, float delta, int32_t paramId)
{
    // Without this exit a constraining parameter would be held by its own last value: with the
    // upper bound at 0.5, that parameter could not be dragged above 0.5.
    if (IsConstrainingParam(paramId))
        return {};
    // The order of min and max decides crossed bounds: with upper 0.3 and lower 0.5, a drag to 0.9
    // becomes 0.3 and then 0.5. std::clamp would not do here, as it requires low <= high.
    return {std::max(std::min(start + delta, upperBound), lowerBound), false};
}

bool WithParamConstrainer::IsConstrainingParam(int32_t paramId) const
{
    const ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    return (upperIndex >= 0 && id == slider.GetParamIdFromIdx(upperIndex))
           || (lowerIndex >= 0 && id == slider.GetParamIdFromIdx(lowerIndex));
}

void WithParamConstrainer::ReadUpperBound()
{
    if (upperIndex < 0)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = slider.GetParamIdFromIdx(upperIndex);
    // An id of -1 leaves the previous bound. A displayed 0.6 with margin 0.1 gives 0.5. The
    // difference itself is not limited: 0.05 with margin 0.1 gives -0.05, and a lower bound of 0
    // then holds the drag at 0.
    if (id != -1)
        upperBound = slider.GetDisplayedValue(id) - upperMargin;
}

void WithParamConstrainer::ReadLowerBound()
{
    if (lowerIndex < 0)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = slider.GetParamIdFromIdx(lowerIndex);
    // A parameter under both titles bounds from above only.
    if (id != -1 && (upperIndex < 0 || id != slider.GetParamIdFromIdx(upperIndex)))
        lowerBound = slider.GetDisplayedValue(id) + lowerMargin;
}

} // namespace Vellmar::DuveZezorizIdo
