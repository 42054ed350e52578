/*
 * Builds tabbed groups from XML and wires the controls that switch their pages. CreateTabbedGroup
 * picks the group type and loads it, then SetupTabbedGroupControllers adds a connection per
 * "controller" child through AddTabbedGroupController and applies the default page. The
 * connections have to come before the default, because the default is found by searching the
 * group's pages.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The pieces between commas, untrimmed; an empty piece between two commas
// is kept, a final comma adds none.
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // For "a,,b" this yields "a", "" and "b"; for "a," the start reaches the end of the text and
    // the loop stops after "a".
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

bool HoldsComponent(const TabbedGroupPage& page, const SmartComponent* component)
{
    return std::find(page.components.begin(), page.components.end(), component) != page.components.end();
}

} // namespace

std::unique_ptr<ISmartComponentListener> UIBuilder::CreateTabbedGroup(const xml_tools::Node* node,
                                                                     const std::string& name)
{
    const xml_tools::Node* defaultNode = node->first_node("default");
    std::unique_ptr<TabbedGroup> group;
    // A "param" on the "default" child ties the group to a parameter; without the child or the
    // attribute a plain group is made.
    if (defaultNode && xml_tools::FindAttribute(defaultNode, "param")) {
        const ParametersAttributes parameters(defaultNode, name, shared, "param");
        group = std::make_unique<TabbedGroupControlled>(name, parameters.generator, parameters.paramId);
    } else {
        group = std::make_unique<TabbedGroup>(name);
    }
    group->InitFromXML(node, name, shared);
    SetupTabbedGroupControllers(group.get(), node, name);
    return group;
}

void UIBuilder::SetupTabbedGroupControllers(ISmartComponentListener* action, const xml_tools::Node* node,
                                            const std::string& groupName)
{
    // A null action or another listener type ends here, and nothing is changed.
    auto* group = dynamic_cast<TabbedGroup*>(action);
    if (!group)
        return;
    const xml_tools::Node* defaultNode = node->first_node("default");
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, "controller", shared,
        [&](const xml_tools::Node* controller) { AddTabbedGroupController(*group, controller, groupName); },
        DeclarativeUI::DefineNumbers);

    if (defaultNode) {
        if (const xml_tools::Attribute* component = xml_tools::FindAttribute(defaultNode, "component")) {
            SmartComponent* widget = GetComponentFromAttribute(component, "component", groupName, true);
            // With a single page there is nothing to choose between: the page starts active unless
            // the default names the toggle-off component.
            if (group->GetPages().size() == 1) {
                group->SetSinglePageActive(widget != group->GetToggleOffComponent());
            } else if (group->GetSetActiveOnShow()) {
                // The loop goes on after a match, so a widget held by pages 0 and 2 leaves page 2
                // active. The qualified call bypasses an override in a derived group.
                for (size_t i = 0; i < group->GetPages().size(); ++i)
                    if (HoldsComponent(group->GetPages()[i], widget))
                        group->TabbedGroup::SetActivePage(static_cast<int>(i), false);
            }
        } else if (group->GetSetActiveOnShow()) {
            const xml_tools::Attribute* idx = xml_tools::FindAttribute(defaultNode, "idx");
            // No "idx" gives -1, while "2" gives page 2; atoi reads text without a leading number
            // as 0.
            const int page = idx ? std::atoi(shared.ExpandConstants(xml_tools::ValueOf(idx)).c_str()) : -1;
            group->SetActivePage(page, false);
        }
    }
    if ((flags & 2u) != 0)
        group->CheckParameter();
}

void UIBuilder::AddTabbedGroupController(TabbedGroup& group, const xml_tools::Node* controller,
                                         const std::string& groupName)
{
    // Stays null when the lookup yields no widget; the connection is still added.
    ButtonBase* control = nullptr;
    if (SmartComponent* widget =
            GetComponentFromAttribute(xml_tools::FindAttribute(controller, "control"), "control", groupName, false)) {
        control = dynamic_cast<ButtonBase*>(widget);
        if (!control)
            THROW_CEXCEPTION("Controller (" + widget->getName().toStdString() + ") on group " + groupName
                             + " should be a ButtonBase object (button, ibutton)");
    }
    std::vector<SmartComponent*> components;
    // The attribute may be repeated and each may hold several names; the order of both is kept in
    // the list.
    for (const xml_tools::Attribute* list = xml_tools::FindAttribute(controller, "component"); list;
         list = list->next_attribute("component"))
        for (const std::string& piece : SplitAtCommas(shared.ExpandConstants(xml_tools::ValueOf(list))))
            components.push_back(&shared.GetRequiredComponent(piece, groupName, ""));
    SmartComponent* toggleOff =
        GetComponentFromAttribute(xml_tools::FindAttribute(controller, "component_off"), "component_off", groupName,
                                  false);
    group.AddConnection(control, components, toggleOff);
}

} // namespace Vellmar::DuveZezorizIdo
