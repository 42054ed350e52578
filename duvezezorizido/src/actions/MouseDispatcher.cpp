/*
 * Builds a list of targets from the declaration and sends the mask's mouse events to them. The
 * three mouse notifications differ just in the Forward value they give to Dispatch, which picks
 * the targets by the buttons held in the event and leaves the call on each one to ForwardTo. The
 * dispatcher listens to the mask for its events and to the targets for their deletion, so each
 * notification first checks which component it came from.
 */
#include "duvezezorizido/src/actions/MouseDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace {

SmartComponent* MouseDispatcherFind(const DeclarativeUI::SShared& shared, const std::string& name)
{
    const auto found = shared.components.find(name);
    return found == shared.components.end() ? nullptr : found->second;
}

} // namespace

std::unique_ptr<MouseDispatcher> MouseDispatcher::Create(const xml_tools::Node* node, const std::string& title,
                                                         DeclarativeUI::SShared& shared)
{
    const std::string maskName = XMLUtils::GetRequiredAttribute(shared, ActionNames::kMaskName, node, nullptr, "");
    SmartComponent* mask = MouseDispatcherFind(shared, maskName);
    if (!mask)
        THROW_CEXCEPTION("Maskcomponent " + maskName + " not found for MouseDispatcher " + title);
    auto dispatcher = std::make_unique<MouseDispatcher>(title, mask);
    // The dispatcher already listens to the mask here; if a bad child throws, the unique_ptr
    // destroys it and its listener base ends the listening.
    GetDispatcherTargets(node, shared, *dispatcher);
    return dispatcher;
}

MouseDispatcher::MouseDispatcher(const std::string& title, SmartComponent* maskComponent)
    : ISmartComponentListener(title), mask(maskComponent)
{
    if (mask)
        SmartComponent::AddListener(mask, this);
}

// The listener base stops listening to the mask.
MouseDispatcher::~MouseDispatcher() = default;

void MouseDispatcher::GetDispatcherTargets(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                           MouseDispatcher& dispatcher)
{
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        // Comments and text between the children are skipped, while an element with another tag is
        // an error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string tag(xml_tools::NameOf(child));
        if (tag != ActionNames::kSmartcomponent)
            THROW_CEXCEPTION("[MOUSE DISPATCHER] Unknown node " + tag);
        const std::string name = XMLUtils::GetRequiredAttribute(shared, "title", child, nullptr, "");
        SmartComponent* target = MouseDispatcherFind(shared, name);
        if (!target)
            THROW_CEXCEPTION("The MouseDispatcher target component " + name + " has not been found.");
        const std::string eventType =
            GetRequiredNodeAttributeAsString(ActionNames::kEventType, child, nullptr, "");
        // The comparison is exact, so any other value, such as "Right_Click", gives a left-button
        // target.
        dispatcher.targets.push_back(
            {target, eventType == ActionNames::kRightClick ? kRightClickTarget : kLeftClickTarget});
        // Heard for its deletion only, so that no event goes to a destroyed target.
        SmartComponent::AddListener(target, &dispatcher);
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == mask)
        Dispatch(e, Forward::Down);
}

void MouseDispatcher::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e)
{
    // A target that is sent mouseUp notifies its own listeners, this dispatcher among them.
    // Without the check that notification would be dispatched again, and so on without end.
    if (component == mask)
        Dispatch(e, Forward::Up);
}

void MouseDispatcher::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == mask)
        Dispatch(e, Forward::Drag);
}

void MouseDispatcher::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mask) {
        targets.clear();
        mask = nullptr;
        return;
    }
    // Removes each entry of the component, since the same title may be declared more than once.
    std::erase_if(targets, [component](const MouseDispatchTarget& target) { return target.component == component; });
}

// The passes are independent: with both buttons held, the right-button targets get the event first
// and the left-button ones after them; with neither held, no target gets it. Within a pass the
// order is that of the declaration.
void MouseDispatcher::Dispatch(const juce::MouseEvent& e, Forward forward)
{
    // Copied: a target's handling may not change the list under the loop; and
    // watched, since it may delete a later target before its turn.
    std::vector<std::pair<juce::Component::SafePointer<SmartComponent>, int32_t>> current;
    current.reserve(targets.size());
    for (const MouseDispatchTarget& target : targets)
        current.emplace_back(target.component, target.eventType);
    const auto pass = [&](int32_t eventType) {
        for (const auto& [component, type] : current)
            if (type == eventType && component != nullptr)
                ForwardTo(*component, e, forward);
    };
    if (e.mods.isRightButtonDown())
        pass(kRightClickTarget);
    if (e.mods.isLeftButtonDown())
        pass(kLeftClickTarget);
}

void MouseDispatcher::ForwardTo(SmartComponent& target, const juce::MouseEvent& e, Forward forward)
{
    switch (forward) {
    case Forward::Down: target.mouseDown(e); break;
    case Forward::Up: target.mouseUp(e); break;
    case Forward::Drag:
        // Raising happens per target, so after a drag the later targets of a pass lie above the
        // earlier ones, with the mask on top of them.
        target.toFront(true);
        target.mouseDrag(e);
        // Read again after the drag, because the target's handling may have destroyed the mask,
        // and onSmartComponentDeleted then sets it to null.
        if (mask)
            mask->toFront(true);
        break;
    }
}

} // namespace Vellmar::DuveZezorizIdo
