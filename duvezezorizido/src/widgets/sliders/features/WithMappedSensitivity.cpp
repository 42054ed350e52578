#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

void WithMappedSensitivity::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const std::string componentName = GetSlider().getName().toStdString();
    const float minimum = XMLUtils::GetAttributeWithMax<float>("min-sensitivity", node, styleNode, 0.004f,
                                                               shared.numericConstants, FLT_MAX);
    if (!(minimum > 0.0f))
        THROW_CEXCEPTION("(" + componentName + ") WithMappedSensitivity: Invalid min sensitivity");
    const float maximum = XMLUtils::GetAttributeWithMax<float>("max-sensitivity", node, styleNode, 0.004f,
                                                               shared.numericConstants, FLT_MAX);
    if (!(maximum > 0.0f))
        THROW_CEXCEPTION("(" + componentName + ") WithMappedSensitivity: Invalid max sensitivity");
    const std::string name =
        shared.ExpandTextConstants(GetNodeAttributeAsString("sensitivity-mapping", node, styleNode, "linear"));
    mapping = MappingTools::RangedPotardMapping(minimum, maximum, MappingTools::CreatePotardMappingByName(name));
    bipolar = GetNodeAttributeAsBool("bipolar-sensitivity", node, styleNode, bipolar, shared.numericConstants);
}

float WithMappedSensitivity::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    float c = slider.GetDisplayedValue(id);
    if (bipolar) {
        DeclarativeUI::IParameterController& controller = slider.GetParameterController(id);
        if (controller.IsResetable()) {
            // Distance from the default, scaled to 0..1 on each side; a
            // default at an end has no room on that side (distance 0).
            const float defaultValue = controller.GetDefaultValue();
            const float room = defaultValue <= c ? 1.0f - defaultValue : defaultValue;
            const float distance = defaultValue <= c ? c - defaultValue : defaultValue - c;
            c = room > 0.0f ? distance / room : 0.0f;
        }
    }
    float sensitivity = mapping.NormalizedToValue(c);
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        sensitivity *= 0.0625f;
    return sensitivity;
}

} // namespace Vellmar::DuveZezorizIdo
