#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

class Button;
class Highlightable;

// Wraps one control and marks it when the preset holds a sound-design tip for
// it ("highlightcontainer"): on the knob itself, as a coloured border, or not
// at all, and recolours, toggles or opens its label. Its hidden "<name> Edit"
// toggle creates or removes the tip in edit mode. Parameters, by role: 0
// "highlight-on", 1 "highlight-edit", 2 "highlight-hover" (normalized, on above
// 0.5) and 3 "highlighted-region" (data: two floats min, max; -1, -1 means no
// tip). It registers with the editor's "Highlight Overlay", which must be
// declared before it. Message thread.
class HighlightContainer : public SmartComponent,
                           public IViewControlledWithParamList,
                           public ISmartComponentListener
{
public:
    enum Method : int32_t
    {
        kKnob = 0,
        kBorder = 1,
        kNone = 2,
    };
    enum LabelMethod : int32_t
    {
        kTextColour = 0,
        kToggle = 1,
        kOpenClose = 2,
    };
    enum Role : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3,
    };

    HighlightContainer(const std::string& name, const std::string& componentName, const std::string& labelName,
                       DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                       const std::vector<std::string>& titles);
    ~HighlightContainer() override;

    // The parameters of the node when it has "multiple_params" children, else
    // of its style; "comp" and "label" name the control and its label
    // ("<name without ' bg'>", "<control> Text"). Throws the parameter list's
    // and SetAttributes' CException.
    static std::unique_ptr<HighlightContainer> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // "highlightcontainer": the component's table plus its own attributes.
    const AttributesDescription& DescribeAttributes() const override;

    virtual void UpdateBackground();
    virtual void SetHovered(bool hovered);
    virtual void UpdateEditButton();
    // Reads the attributes and registers with the overlay. Throws CException.
    virtual void SetHighlightAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                        DeclarativeUI::SShared& shared);
    // Stores the rectangle (-1: the default 6, 6, 24, 34) and lays the Edit
    // button out once the container has a size.
    void SetEditButtonBounds(int x, int y, int w, int h);
    // Writes "no tip" (-1, -1) to the region, notified.
    void RemoveHighlight();
    void SetHighlightColour(uint32_t argb);

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;

    // ---- Derived states
    std::pair<float, float> GetRegion();
    bool HasTip();
    bool IsTipShown();
    bool IsHighlighted() { return IsTipShown() && HasTip(); }
    bool ComputeHasHighlight();

    Button* GetEditButton() const { return editButton; }
    SmartComponent* GetHighlightedComponent() const { return highlightedComponent; }
    SmartComponent* GetLabel() const { return label.getComponent(); }
    const std::string& GetHighlightedName() const { return highlightedName; }
    const std::string& GetLabelName() const { return labelName; }
    bool IsContainerHovered() const { return hovered; }

    uint32_t highlightColour = 0xFFFFFF00u;         // ARGB
    uint32_t highlightedBackgroundColour = 0x90000000u; // ARGB
    int32_t method = kKnob;
    int32_t labelMethod = kTextColour;
    bool hoverOnly = false;
    uint32_t savedBorderColour = 0x00FFFFFFu; // ARGB
    uint32_t savedLabelColour = 0x00FFFFFFu;  // ARGB

private:
    float Value(size_t role);
    void UpdateHighlight();
    void UpdateHasHighlight();
    void WriteRegion(float low, float high);
    void ApplyEditButtonColours();
    // The event's position in the container lies in [inset, extent - inset).
    bool Contains(const juce::MouseEvent& e, int inset) const;
    void OnEnter(const juce::MouseEvent& e);
    void OnExit(const juce::MouseEvent& e);
    void ListenToDescendants(SmartComponent& widget, bool listen);

    std::string highlightedName;
    std::string labelName;
    Button* editButton = nullptr; // owned by ownedEditButton until added, then by the children
    std::unique_ptr<Button> ownedEditButton;
    int editBounds[4] = {-1, -1, -1, -1};
    SmartComponent* highlightedComponent = nullptr; // not owned
    // Not owned, may be null; null again once the label is deleted.
    juce::Component::SafePointer<SmartComponent> label;
    Highlightable* highlightable = nullptr;          // the knob method's view of the component
    bool hovered = false;
    bool lastHasHighlight = false;
    bool globalListener = false;
    DeclarativeUI::SShared* buildContext = nullptr; // for InitAfterAllGUILoaded, not owned
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> hasHighlightSignal;
};

} // namespace Vellmar::DuveZezorizIdo
