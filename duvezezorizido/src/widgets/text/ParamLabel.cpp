#include "duvezezorizido/src/widgets/text/ParamLabel.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A bound as the C library's decimal conversion reads it (leading blanks and a
// sign, digits up to the first other character, none giving 0); one that no
// int holds is refused.
int32_t ParamLabelBound(const char* name, const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        THROW_CEXCEPTION("attribute " + std::string(name) + " is out of the integer range: " + text);
    return static_cast<int32_t>(value);
}

} // namespace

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
    read.minimum = ParamLabelBound("min-val", GetRequiredNodeAttributeAsString("min-val", node, style, ""));
    read.maximum = ParamLabelBound("max-val", GetRequiredNodeAttributeAsString("max-val", node, style, ""));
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
    // The difference of two ints is taken in 64 bits; the single-precision
    // result may round past the int limits, and a NaN value shows 0.
    const auto span = static_cast<float>(int64_t{attributes.maximum} - attributes.minimum);
    const int shown = SaturatedInt(span * value + static_cast<float>(attributes.minimum));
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
