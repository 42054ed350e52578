/*
 * Keeps one base component sized to whatever component a tabbed group shows. InitFromXML fixes the
 * base size and the flags; ResizeBase applies them to the component it is handed. Resize notices
 * pass through OnComponentResized, which drops those of hidden components. Delete notices go to
 * ForgetIfBase, whose result tells the caller whether the notice is still to be handled.
 */
#include "duvezezorizido/src/actions/ResizableTabbedGroupBase.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

void ResizableTabbedGroupBase::InitFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    if (const xml_tools::Attribute* base = GetNodeAttribute(ActionNames::kBaseComponent, node, style)) {
        const auto found = shared.components.find(xml_tools::ValueOf(base));
        baseComponent = found == shared.components.end() ? nullptr : found->second;
    }
    const auto number = [&](const char* name, int defaultValue) {
        return XMLUtils::GetAttributeWithMax<int32_t>(name, node, style, defaultValue, shared.numericConstants,
                                                      INT_MAX);
    };
    baseWidth = number(ActionNames::kBaseW, 0);
    baseHeight = number(ActionNames::kBaseH, 0);
    resizeFlags = number(ActionNames::kResizeFlags, 2);
}

void ResizableTabbedGroupBase::ResizeBase(SmartComponent* component)
{
    // Recorded before the base is looked up, so GetCurrentComponent follows the page even in a
    // group without a base.
    currentComponent = component;
    SmartComponent* base = baseComponent.getComponent();
    if (!base)
        return;
    // With flags 2, base-h 20 and a component 50 high, the base keeps its own width and becomes 70
    // high.
    const int width =
        (resizeFlags & 1) != 0 ? (component ? component->getWidth() : 0) + baseWidth : base->getWidth();
    const int height =
        (resizeFlags & 2) != 0 ? (component ? component->getHeight() : 0) + baseHeight : base->getHeight();
    base->SetSize(width, height);
}

SmartComponent* ResizableTabbedGroupBase::ShownComponent(const TabbedGroup& group)
{
    if (SmartComponent* off = group.GetToggleOffComponent(); off && off->isVisible())
        return off;
    for (const TabbedGroupPage& page : group.GetPages())
        if (!page.components.empty() && page.components.front()->isVisible())
            return page.components.front();
    return nullptr;
}

void ResizableTabbedGroupBase::OnComponentResized(const TabbedGroup& group, SmartComponent* component)
{
    SmartComponent* shown = ShownComponent(group);
    // Without the null test, a null component would match "nothing shown" and shrink the base to
    // the base size alone.
    if (shown && shown == component)
        ResizeBase(component);
}

bool ResizableTabbedGroupBase::ForgetIfBase(SmartComponent* component)
{
    // A null notice must not match, because a base that was never set or is already gone also
    // reads as null.
    if (component == nullptr || component != baseComponent.getComponent())
        return false;
    baseComponent = nullptr;
    return true;
}

void ResizableTabbedGroupBase::CheckOneComponentPerPage(const TabbedGroup& group, const char* className)
{
    for (const TabbedGroupPage& page : group.GetPages())
        if (page.components.size() > 1)
            THROW_CEXCEPTION(std::string(className) + " can only deal with 1 component per controller. Name:"
                             + group.GetName());
}

} // namespace Vellmar::DuveZezorizIdo
