/*
 * Answers a request for the furthest last point among several envelope editors. Create resolves
 * the child elements to components, checks that each is also a point owner and registers it
 * through AddEditor. The slot computes the maximum anew at each request, so no cached value can go
 * stale. An editor that is deleted leaves the list through the listener callback, and the
 * remaining ones go on answering.
 */
#include "duvezezorizido/src/actions/MultiEnvAutoZoom.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal(ActionNames::kSendLastPtPosition, &sendLastPtPosition);
    RegisterSlot<void()>(ActionNames::kLastPtPositionAsked, [this] { sendLastPtPosition(LastPointPosition()); });
}

MultiEnvAutoZoom::~MultiEnvAutoZoom() = default;

std::unique_ptr<MultiEnvAutoZoom> MultiEnvAutoZoom::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(name);
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string childName(xml_tools::NameOf(child));
            const xml_tools::Attribute* attribute = xml_tools::FindAttribute(child, ActionNames::kName);
            // A wrong tag and a missing name share one message, so a "comp" without a name is also
            // reported as an unknown node.
            if (childName != ActionNames::kComp || attribute == nullptr)
                THROW_CEXCEPTION("[MultiEnvAutoZoom] Unknown node " + childName + ", or missing name attribute");
            const std::string componentName = xml_tools::ValueOf(attribute);
            const auto found = shared.components.find(componentName);
            if (found == shared.components.end() || found->second == nullptr)
                THROW_CEXCEPTION("The component " + componentName + " has not been found.");
            // The table holds plain component pointers; the cast finds the owner interface of the
            // same object, or gives null for a component of another kind.
            auto* editor = dynamic_cast<DraggablePoint::Owner*>(found->second);
            if (editor == nullptr)
                THROW_CEXCEPTION("[MultiEnvAutoZoom] Node " + childName + " is not a DraggablePoint::Owner");
            zoom->AddEditor(found->second, editor);
        },
        0);
    return zoom;
}

void MultiEnvAutoZoom::AddEditor(SmartComponent* component, DraggablePoint::Owner* editor)
{
    if (component == nullptr || editor == nullptr)
        return;
    // Both pointers are kept: the editor is asked for its position, the component identifies the
    // entry when it is deleted.
    editors.emplace_back(component, editor);
    SmartComponent::AddListener(component, this);
}

double MultiEnvAutoZoom::LastPointPosition() const
{
    // Starting from 0 sets the lower bound: no editors, or only negative positions, give 0. With
    // 0.4 and 0.75 the result is 0.75.
    double largest = 0.0;
    for (const auto& [component, editor] : editors)
        largest = std::max(largest, editor->GetLastPointPosition());
    return largest;
}

void MultiEnvAutoZoom::onSmartComponentDeleted(SmartComponent* component)
{
    // Only addresses are compared, so the object being deleted is not called. An editor that was
    // added twice loses both entries.
    editors.erase(std::remove_if(editors.begin(), editors.end(),
                                 [component](const auto& entry) { return entry.first == component; }),
                  editors.end());
}

} // namespace Vellmar::DuveZezorizIdo
