/*
 * Couples TabbedGroup with the helpers of ResizableTabbedGroupBase: a page change runs in
 * TabbedGroup first, then a component is chosen for ResizeBase. Resize and load notifications go
 * to the helpers, and a deletion reaches TabbedGroup only when ForgetIfBase returns false.
 */
#include "duvezezorizido/src/actions/ResizableTabbedGroup.h"

namespace Vellmar::DuveZezorizIdo {

ResizableTabbedGroup::ResizableTabbedGroup(const std::string& name) : TabbedGroup(name) {}

ResizableTabbedGroup::~ResizableTabbedGroup() = default;

void ResizableTabbedGroup::InitFromXML(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    TabbedGroup::InitFromXML(node, name, shared);
    ResizableTabbedGroupBase::InitFromXML(node, shared);
}

void ResizableTabbedGroup::SetActivePage(int page, bool byClick)
{
    TabbedGroup::SetActivePage(page, byClick);
    // A group with one page is left to SetSinglePageActive. The range test also guards the index
    // below, for example against page -1.
    if (pages.size() == 1 || page < 0 || static_cast<size_t>(page) >= pages.size())
        return;
    const TabbedGroupPage& shown = pages[static_cast<size_t>(page)];
    // A page without components passes null.
    ResizeBase(shown.components.empty() ? nullptr : shown.components.front());
}

void ResizableTabbedGroup::SetSinglePageActive(bool on)
{
    TabbedGroup::SetSinglePageActive(on);
    if (pages.empty())
        return;
    // Switched on, the only page's first component is used; switched off, toggleOffComponent takes
    // its place.
    if (on)
        ResizeBase(pages.front().components.empty() ? nullptr : pages.front().components.front());
    else
        ResizeBase(toggleOffComponent);
}

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    OnComponentResized(*this, component);
}

void ResizableTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    if (!ForgetIfBase(component))
        TabbedGroup::onSmartComponentDeleted(component);
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    CheckOneComponentPerPage(*this, "ResizableTabbedGroup");
}

} // namespace Vellmar::DuveZezorizIdo
