#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <climits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class SmartComponent;
class TabbedGroup;

// One laid-out child. Lengths are along the main axis (the width of a row,
// the height of a column); bounds are in unscaled pixels.
struct LayoutItem
{
    SmartComponent* component = nullptr; // not owned
    bool fixed = false;                  // the length is not distributed
    bool keepRatio = false;              // the length follows the cross size
    bool forceUpdate = false;            // fixed: re-read from the current size on resize notices
    bool neverResize = false;            // fixed: always the current size
    int minimum = 0;
    int maximum = INT_MAX;
    float length = 0.0f; // wanted length, in pixels at the current scale
};

// What a "layout" element declares.
struct LayoutAttribute
{
    SmartComponent* layoutComponent = nullptr; // not owned
    std::vector<LayoutItem> items;             // in XML order
    TabbedGroup* tabbedGroup = nullptr;        // not owned
    bool horizontal = false;
    bool listenComps = true;
    bool fitToScreen = false; // read, no behaviour
    int fixedHeight = -1;     // -1: not fixed
    int fixedWidth = -1;      // -1: not fixed
};

// The action "layout": arranges direct children of one component (the
// layout component) one after the other in a row or a column, keeps them so
// when they or the layout component resize or change visibility, or when its
// tabbed group finished a page change, and sizes the layout component to its
// content along the main axis unless that length is fixed. It owns none of
// the components. "Visible" is a component's requested visibility.
//
// Slots: "resizelayout" () and "resize-end" (int item index; an index
// outside the items is ignored). Message thread.
class Layout : public ISmartComponentListener, public Slots
{
public:
    // Reads the element. Throws CException for an unknown component, tabbed
    // group, child or child element, and for contradicting item attributes.
    static LayoutAttribute GetLayoutAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // Listens to the layout component and the items, which the layout places
    // from now on instead of their parent.
    Layout(const LayoutAttribute& attribute, const std::string& name);
    ~Layout() override;

    // ---- Listener
    void onSmartComponentResized(SmartComponent* component) override;
    // Without tabbed group, a listened item changing visibility re-lays out
    // the line; the change always goes ahead.
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    // An item going away leaves the layout inert for good; the layout
    // component going away is forgotten.
    void onSmartComponentDeleted(SmartComponent* component) override;
    // The first sizing; connects the tabbed group's
    // "ChangeFinishedForComponent" to "resize-end" (CException when it cannot).
    void onAllGUILoaded() override;

    // ---- Layout
    // Distributes the main length among the items and places them; stretch
    // gives every item the layout component's cross size.
    virtual void UpdateLayout(bool stretch);
    // Sizes the layout component to its content and stacks the items without
    // redistributing them; does nothing for a null component.
    virtual void ResizeLayout(SmartComponent* component);
    // Sets an item's bounds.
    virtual void PlaceComponent(SmartComponent* component, int x, int y, int width, int height);
    // Resizes the layout component, keeping its position (not a column of
    // fixed height).
    virtual void SetLayoutSize(int width, int height);
    // The fixed length when set, else the content's extent (at least 1 along
    // the main axis).
    virtual int GetLayoutHeight() const;
    virtual int GetLayoutWidth() const;

    // ---- Queries
    const LayoutAttribute& GetAttribute() const { return attribute; }
    bool IsInitialising() const { return initialising; }

protected:
    int MainSize(const SmartComponent& component) const;
    int CrossSize(const SmartComponent& component) const;
    // The fixed length along the main axis; -1 when not fixed.
    int FixedMainLength() const;
    float VisibleLengthSum() const;
    void SetLayoutMainSize(int mainSize);
    void RefreshFixedItems();

    LayoutAttribute attribute;
    bool initialising = false;
    bool updating = false;
    bool resizing = false;
};

} // namespace Vellmar::DuveZezorizIdo
