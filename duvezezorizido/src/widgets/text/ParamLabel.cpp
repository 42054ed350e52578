#include "duvezezorizido/src/widgets/text/ParamLabel.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/xml/XMLUtils.h"

#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

ParamLabel::ParamLabel(const std::string& name, const Attributes& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), attributes(attributes)
{
    RefreshText();
}

ParamLabel::Attributes ParamLabel::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    Attributes read;
    read.unit = shared.ExpandTextConstants(GetNodeAttributeAsString("unit", node, style, ""));
    // Bounds are plain decimal text: leading blanks and a sign, then digits up
    // to the first other character; none gives 0.
    read.minimum = std::atoi(GetRequiredNodeAttributeAsString("min-val", node, style, "").c_str());
    read.maximum = std::atoi(GetRequiredNodeAttributeAsString("max-val", node, style, "").c_str());
    return read;
}

std::unique_ptr<ParamLabel> ParamLabel::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const Attributes read = ReadAttributes(node, shared);
    auto label = std::make_unique<ParamLabel>(name, read, parameters.generator, parameters.paramId);
    BindViewToParameters(*label, *label, parameters);
    return label;
}

std::string ParamLabel::TextFor(float value) const
{
    const auto span = static_cast<float>(attributes.maximum - attributes.minimum);
    const auto shown = static_cast<int>(span * value + static_cast<float>(attributes.minimum));
    return std::to_string(shown) + " " + attributes.unit;
}

void ParamLabel::RefreshText()
{
    SetText(TextFor(GetParameterController(-1).GetValue()));
    repaint();
}

void ParamLabel::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] { RefreshText(); });
}

} // namespace Vellmar::DuveZezorizIdo
