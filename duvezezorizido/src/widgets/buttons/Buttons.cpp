/*
 * Turns an XML node into a button whose class is chosen by a text attribute. CreateButton resolves
 * the node's style, reads "type" and picks one instantiation of the Build template, which reads
 * the parameter attributes and then creates, configures and binds the button. Both work on the
 * caller's SShared, which supplies the constants, the parameter generator and the MIDI
 * assignments, and collects the names of used components.
 */
#include "duvezezorizido/src/widgets/buttons/Buttons.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/ParameterViewBinding.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kButtonsSource = "duvezezorizido/src/widgets/buttons/Buttons";

template <typename Button>
std::unique_ptr<SmartComponent> Build(const xml_tools::Node* node, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const ParametersAttributes attributes(node, name, shared, "param");
    // With the id -1 there is nothing to control, so the button is made from its name alone and
    // the attribute and binding steps below are skipped.
    if (attributes.paramId == -1)
        return std::make_unique<Button>(name);
    auto button = std::make_unique<Button>(name, shared.parameterControllerGenerator, attributes.paramId);
    ApplyParametersAttributes(node, name, shared, attributes, *button, false);
    BindParameterView(*button, *button, attributes, shared.midiAssignments);
    return button;
}

} // namespace

std::unique_ptr<SmartComponent> CreateButton(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string type = shared.GetAttributeWithConstants("type", node, style, {});
    std::unique_ptr<SmartComponent> button;
    if (type.empty())
        button = Build<IButton>(node, name, shared);
    else if (type == "mousegroup")
        button = Build<MouseGroupIButton>(node, name, shared);
    else if (type == "toggle-switch")
        button = Build<ToggleSwitchIButton>(node, name, shared);
    else if (type == "icon")
        button = Build<IconIButton>(node, name, shared);
    else if (type == "increment")
        button = Build<IncrementIButton>(node, name, shared);
    else
        THROW_CEXCEPTION_AT("IButton: Button unknown type='" + type + "'", kButtonsSource, __LINE__);
    // Reached after a successful build, so an unknown type, which throws above, leaves no record.
    // For example, type "icon" adds both "IButton" and "IButton_icon".
    if (shared.recordUsedComponents) {
        shared.usedComponents.insert("IButton");
        if (!type.empty())
            shared.usedComponents.insert("IButton_" + type);
    }
    return button;
}

} // namespace Vellmar::DuveZezorizIdo
