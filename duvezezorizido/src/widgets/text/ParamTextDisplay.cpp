/*
 * Reads the text of one bound parameter and puts it in the component, once in Create and again on
 * each model update.
 */
#include "duvezezorizido/src/widgets/text/ParamTextDisplay.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

namespace Vellmar::DuveZezorizIdo {

ParamTextDisplay::ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<ParamTextDisplay> ParamTextDisplay::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto display = std::make_unique<ParamTextDisplay>(name, parameters.generator, parameters.paramId);
    // The constructor sets no text, so without this call the display would show nothing of its
    // parameter until the first update.
    display->RefreshText();
    return display;
}

std::string ParamTextDisplay::ParameterText()
{
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    if (!controller.IsDataParameter())
        return controller.GetValueText();
    // Data parameters are zero-padded to their size.
    std::string text = controller.GetDataAsString();
    // Without a zero byte find gives npos, the largest size, and min keeps the whole text; the
    // four bytes "ab\0\0" are cut to "ab".
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

void ParamTextDisplay::RefreshText()
{
    SetText(ParameterText());
    repaint();
}

// The id is ignored because ParameterText reads the bound parameter itself.
void ParamTextDisplay::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] { RefreshText(); });
}

} // namespace Vellmar::DuveZezorizIdo
