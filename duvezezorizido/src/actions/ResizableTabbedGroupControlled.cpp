/*
 * Sizes the base component to the page a parameter selects. TabbedGroupControlled reads the group
 * and switches its pages, ResizableTabbedGroupBase reads the base attributes and does the sizing;
 * the methods here call them in that order and choose the component to size from.
 */
#include "duvezezorizido/src/actions/ResizableTabbedGroupControlled.h"

namespace Vellmar::DuveZezorizIdo {

ResizableTabbedGroupControlled::ResizableTabbedGroupControlled(const std::string& name,
                                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                                               int32_t paramId)
    : TabbedGroupControlled(name, generator, paramId)
{
}

ResizableTabbedGroupControlled::~ResizableTabbedGroupControlled() = default;

void ResizableTabbedGroupControlled::InitFromXML(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    TabbedGroupControlled::InitFromXML(node, name, shared);
    ResizableTabbedGroupBase::InitFromXML(node, shared);
}

void ResizableTabbedGroupControlled::UpdateViewFromModel(int32_t paramId)
{
    TabbedGroupControlled::UpdateViewFromModel(paramId);
    if (pages.empty())
        return;
    // The page is read from the parameter and not from what is visible, so an index beyond the
    // pages can be told apart and leave the base alone.
    const int page = GetPageFromParameter();
    // Page 0 or below sizes from the toggle-off component, in a group of
    // several pages too (it has none there: the base takes its own sizes).
    if (page <= 0) {
        ResizeBase(toggleOffComponent);
        return;
    }
    // The single page sits at index 0 but is selected by values above 0, so it is taken directly;
    // page 1 would fail the range test below.
    if (pages.size() == 1) {
        ResizeBase(pages.front().components.empty() ? nullptr : pages.front().components.front());
        return;
    }
    // Only a page that exists sizes the base.
    if (static_cast<size_t>(page) >= pages.size())
        return;
    const TabbedGroupPage& shown = pages[static_cast<size_t>(page)];
    ResizeBase(shown.components.empty() ? nullptr : shown.components.front());
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    OnComponentResized(*this, component);
}

void ResizableTabbedGroupControlled::onSmartComponentDeleted(SmartComponent* component)
{
    // Losing the base stops here; passed on, the notice would empty a group whose pages are all
    // still there.
    if (!ForgetIfBase(component))
        TabbedGroup::onSmartComponentDeleted(component);
}

} // namespace Vellmar::DuveZezorizIdo
