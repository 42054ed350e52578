#pragma once

#include "duvezezorizido/src/actions/ResizableTabbedGroupBase.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

namespace Vellmar::DuveZezorizIdo {

// The action "resizable_tabbed_group" without parameter: a tabbed group that
// sizes its base component to the page it shows. One component per page.
// Message thread.
class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    explicit ResizableTabbedGroup(const std::string& name);
    ~ResizableTabbedGroup() override;

    // The group's attributes, then the base component's.
    void InitFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared) override;

    // The page shown, then (several pages) the base sized to it. A click on a
    // control shows its page without resizing.
    void SetActivePage(int page, bool byClick) override;
    // The toggle, then the base sized to page 0 (on) or the toggle off
    // component (off).
    void SetSinglePageActive(bool on) override;

    void onSmartComponentResized(SmartComponent* component) override;
    // The base component's notice forgets it; any other empties the group.
    void onSmartComponentDeleted(SmartComponent* component) override;
    // A page of several components throws CException.
    void onAllGUILoaded() override;
};

} // namespace Vellmar::DuveZezorizIdo
