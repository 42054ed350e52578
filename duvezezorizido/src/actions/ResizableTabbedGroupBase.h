#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/xml_tools.h"

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class TabbedGroup;

// What the resizable tabbed groups add: a base component sized to the page
// shown plus a base size. Resize flags: bit 0 adjusts the width, bit 1 the
// height. The base component is not listened to; it is held safely, so one
// that goes away is simply no longer sized. Message thread.
class ResizableTabbedGroupBase
{
public:
    virtual ~ResizableTabbedGroupBase() = default;

    // "base-component" (a component name, taken literally; an unknown name
    // leaves none), "base-w", "base-h" (default 0) and "resize-flags"
    // (default 2), numbers as expressions over the constants.
    void InitFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Sizes the base component, at its position, to the component's size
    // plus the base size along the flagged axes (the base size alone for a
    // null component); remembers the component.
    void ResizeBase(SmartComponent* component);

    SmartComponent* GetBaseComponent() const { return baseComponent.getComponent(); }
    SmartComponent* GetCurrentComponent() const { return currentComponent.getComponent(); }
    int GetBaseWidth() const { return baseWidth; }
    int GetBaseHeight() const { return baseHeight; }
    int GetResizeFlags() const { return resizeFlags; }

protected:
    // The page shown: the toggle off component when it exists and is visible,
    // else the first page component that is visible; null when none is.
    static SmartComponent* ShownComponent(const TabbedGroup& group);
    // The listener's resize notice: the shown component resized sizes the base.
    void OnComponentResized(const TabbedGroup& group, SmartComponent* component);
    // True when the notice was the base component's (then forgotten).
    bool ForgetIfBase(SmartComponent* component);
    // Throws "<className> can only deal with 1 component per controller.
    // Name:<group>" for a page of several components.
    static void CheckOneComponentPerPage(const TabbedGroup& group, const char* className);

    juce::Component::SafePointer<SmartComponent> baseComponent;
    int baseWidth = 0;
    int baseHeight = 0;
    int resizeFlags = 2;
    juce::Component::SafePointer<SmartComponent> currentComponent;
};

} // namespace Vellmar::DuveZezorizIdo
