#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A bar dragged along the widget that picks one step of a discrete parameter
// ("cursor"), horizontally or vertically (value 1 at the top). The direct child
// "<name>_CursorSelector", when there is one, follows the bar and drags it too;
// the track beyond the bar may be covered with the overlay colour. Margins and
// thickness are design units, multiplied by the GUI scale. Message thread.
class Cursor : public SmartComponent, public IViewControlled, public ISmartComponentListener
{
public:
    Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    static std::unique_ptr<Cursor> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);
    // The attributes (node, then style). Throws "<name>: you cannot use
    // margin-top or margin-bottom attr if cursor drag direction is horizontal"
    // and its vertical counterpart.
    void SetCursorAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                             DeclarativeUI::SShared& shared);
    // "cursor": the component's table plus the attributes above.
    const AttributesDescription& DescribeAttributes() const override;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ISmartComponentListener: the selector.
    void onSmartComponentMouseEnter(SmartComponent* selector, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* selector, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDown(SmartComponent* selector, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* selector, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* selector, const juce::MouseEvent& e) override;

    // The step nearest to the point (the widget's coordinates), written with
    // a gesture when it changes the value; nothing for fewer than two steps.
    void DragToValue(juce::Point<float> position);

    float GetPosition() const { return position; }
    juce::Rectangle<float> GetCursorBounds() const { return cursorBounds; }
    juce::Rectangle<float> GetOverlayBounds() const { return overlayBounds; }
    SmartComponent* GetSelector() const { return selector; }

    bool horizontal = false;
    float marginTop = 0.0f;
    float marginBottom = 0.0f;
    float marginLeft = 0.0f;
    float marginRight = 0.0f;
    float cursorThickness = 5.0f;
    uint32_t cursorColour = 0xFF000000u;   // ARGB
    float cursorCornerSize = 0.0f;
    bool selectorHoverOnly = false;
    bool selectorClampToEdges = false;
    uint32_t overlayColour = 0x00FFFFFFu; // ARGB; transparent white: none

private:
    void UpdateGeometry();
    void UpdatePosition();
    float UsableLength() const;
    void SetDragCursor(juce::Component& component);
    void HideSelectorUnlessHovered(const juce::MouseEvent& e);
    void EndDrag(const juce::MouseEvent& e);

    float position = 0.0f; // 0..1
    juce::Rectangle<float> cursorBounds;
    juce::Rectangle<float> overlayBounds;
    SmartComponent* selector = nullptr; // a child, not owned
};

} // namespace Vellmar::DuveZezorizIdo
