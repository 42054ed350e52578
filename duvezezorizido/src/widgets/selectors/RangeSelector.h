#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A two-handle range over its child "<name>_Child" (a keyboard or any
// widget): the start and stop handles, dragged along the top 10 pixels, edit
// two normalized parameters, start <= stop always, and the child is dimmed
// outside the range. Optional split parameters drive the ends from
// elsewhere. Value v sits at x = int((cw - 1) v + cx) over the child at cx
// of width cw. Message thread.
class RangeSelector : public SmartComponent, public IViewControlled
{
public:
    // paramIds: start, stop, then the split stop and split start when bound.
    // handleImages: one per handle image attribute given, in order (a null
    // image draws nothing). Throws "Value param <stop> is lower than value
    // param <start>" and "Param Value should be normalized <value>".
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, int32_t splitStopId, int32_t splitStartId,
                  std::vector<juce::Image> handleImages, juce::Colour handleColour);

    // The "rangeselector" tag. Throws "Attribute (param-id-start) required
    // not defined" (or param-id-stop) and the constructor's errors.
    static std::unique_ptr<RangeSelector> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Finds the child and listens to its whole subtree's mouse. Throws "Midi
    // Zone should have a keyboard child name <name>_Child".
    void UpdateAfterChildrenLoading() override;
    // The width the grab distance is measured against.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void PaintHighlightOverlay(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t paramId) override;

    // One gesture on the dragged parameter: begin, the value (no immediate
    // view refresh), end.
    void SetDraggedValue(double value);

    float GetGrabDistance() const { return grabDistance; }
    bool IsDragging() const { return dragging; }
    int32_t GetDraggedParamId() const { return draggedParamId; }
    // X(v) over the child; v itself without a child.
    int PositionOf(double value) const;

private:
    double ValueAt(int index);
    double ValueAtX(float x) const;

    int32_t splitStopId;
    int32_t splitStartId;
    SmartComponent* child = nullptr; // not owned
    bool dragging = false;
    int32_t draggedParamId = -1;
    int referenceWidth = 1;
    float grabDistance = 10.0f;
    std::vector<juce::Image> handleImages;
    juce::Colour handleColour;
};

} // namespace Vellmar::DuveZezorizIdo
