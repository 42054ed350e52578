#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

// A feature's attributes are declared once, in its DescribeAttributes: each
// entry with the step that reads it from XML, and the feature's other reading
// steps (parameter titles, slots) beside them, in reading order. The feature's
// SetAttributes runs those steps.

namespace Vellmar::DuveZezorizIdo {

// The group of the features' reading steps in a composed slider's table.
constexpr int32_t kFeatureOwnSteps = 4;

// A feature's node (then its style), with the feature its steps read into.
struct FeatureXmlReader : XmlAttributeReader
{
    FeatureXmlReader(const xml_tools::Node* node, DeclarativeUI::SShared& shared, SliderFeature& feature)
        : XmlAttributeReader(node, shared.GetStyleNode(node), shared), feature(feature)
    {
    }

    SliderFeature& feature;
};

template <typename Feature>
using FeatureStepRead = std::function<void(Feature&, XmlAttributeReader&)>;

// A reading step of the feature (a base class's steps run on the derived
// feature too).
template <typename Feature>
XmlStep FeatureStep(std::string name, XmlForm form, std::optional<AttributeValue> xmlDefault,
                    FeatureStepRead<Feature> read)
{
    XmlStep step;
    step.name = std::move(name);
    step.form = form;
    step.xmlDefault = std::move(xmlDefault);
    step.read = [read = std::move(read)](AttributesHolder&, XmlAttributeReader& reader) {
        read(static_cast<Feature&>(static_cast<FeatureXmlReader&>(reader).feature), reader);
    };
    step.group = kFeatureOwnSteps;
    return step;
}

// Declares an attribute of the feature: its entry and the step reading it.
template <typename Feature>
void DeclareFeatureAttribute(AttributesDescription& list, const std::string& name, AttributeEntry entry, XmlForm form,
                             std::optional<AttributeValue> xmlDefault, FeatureStepRead<Feature> read)
{
    list.Add(name, std::move(entry));
    list.AddXmlStep(FeatureStep<Feature>(name, form, std::move(xmlDefault), std::move(read)));
}

// Runs the feature's reading steps on the node, in declared order. Throws
// what the steps throw (CException for bad attributes).
template <typename Feature>
void ReadFeatureAttributes(Feature& feature, const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The declarations of DescribeAttributes; the entries are not used here.
    static const AttributesDescription reading = [] {
        AttributesDescription list;
        Feature::DescribeAttributes(list, FeatureAccess<Feature>(), ConstFeatureAccess<Feature>());
        return list;
    }();
    FeatureXmlReader read(node, shared, feature);
    reading.ReadXml(feature.GetSlider(), read, kFeatureOwnSteps);
}

} // namespace Vellmar::DuveZezorizIdo
