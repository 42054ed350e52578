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
    const int page = GetPageFromParameter();
    if (pages.size() == 1) {
        ResizeBase(page <= 0 ? toggleOffComponent
                             : (pages.front().components.empty() ? nullptr : pages.front().components.front()));
        return;
    }
    // Several pages: page 0 is a page like the others (the toggle-off
    // component belongs to a single-page group), and only a page that
    // exists sizes the base.
    if (page < 0 || static_cast<size_t>(page) >= pages.size())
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
    if (!ForgetIfBase(component))
        TabbedGroup::onSmartComponentDeleted(component);
}

} // namespace Vellmar::DuveZezorizIdo
