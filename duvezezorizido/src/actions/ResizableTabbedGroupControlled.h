#pragma once

#include "duvezezorizido/src/actions/ResizableTabbedGroupBase.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

namespace Vellmar::DuveZezorizIdo {

// The action "resizable_tabbed_group" bound to a parameter: a
// TabbedGroupControlled that sizes its base component to the parameter's
// page. With one page, the parameter's off value sizes it to the toggle off
// component and its on value to the page; a page index beyond the pages
// leaves the base component as it is. Message thread.
class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    ResizableTabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t paramId);
    ~ResizableTabbedGroupControlled() override;

    // The group's attributes, then the base component's.
    void InitFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared) override;

    // The page synchronised, then the base sized to it.
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentResized(SmartComponent* component) override;
    // The base component's notice forgets it; any other empties the group.
    void onSmartComponentDeleted(SmartComponent* component) override;
};

} // namespace Vellmar::DuveZezorizIdo
