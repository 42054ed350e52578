#pragma once

#include "duvezezorizido/src/widgets/highlight/Highlightable.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo {

// Shows, and while editing is on edits, a range of normalized values stored
// in the data parameter titled "highlighted-region" (8 bytes: two floats,
// minimum then maximum; (-1, -1) = no range). "highlight-on",
// "highlight-edit" and "highlight-hover" switch the display, the pointer
// editing and the hover look on. While editable, a drag moves the upper
// bound (the lower one with shift or the right button) and a double-click
// creates a range at the value. Emits "HasHighlight" (int). Message thread.
class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    using Region = std::pair<float, float>; // (min, max)
    static constexpr Region kNoRegion{-1.0f, -1.0f};

    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithHighlightedRegion>& access,
                                   const ConstFeatureAccess<WithHighlightedRegion>& constAccess);

    // Throws "WithHighlightedRegion: Can't find highlighted-region parameter
    // for component <name>" and "WithHighlightedRegion: highlighted-region
    // parameter must be a data of size 8. (min value & max value)<name>".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void OnParamChanged(int32_t paramId);
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    void Paint(juce::Graphics& g);

    // ---- Highlightable ----
    int32_t GetHighlightParamId() override;
    // Only while the parameter holds no range.
    void CreateDefaultHighlight() override;
    void RemoveHighlight() override;

    // The range stored in the parameter; kNoRegion unless its data is
    // exactly 8 bytes of two finite floats.
    Region ReadRegion();
    // Stores the range, writes it to the parameter and repaints, unless it
    // is the stored pair (whatever the parameter holds).
    void SetRegion(float minimum, float maximum);
    bool IsShown();
    bool IsEditEnabled();
    bool IsHighlightEditable() { return IsEditEnabled(); }
    bool IsHovering();

    juce::Colour colour{0xFFFFFF00u};
    bool editRange = true;
    int32_t regionIndex = -1;
    int32_t onIndex = -1;
    int32_t editIndex = -1;
    int32_t hoverIndex = -1;
    Region region = kNoRegion; // follows the parameter's updates only
    bool editingMin = false;
    bool displayExtremities = true;
    DeclarativeUI::Signal<void(int)> hasHighlightSignal;
    bool hasHighlight = false;

private:
    // Finds the region's parameters by title (the data one required), reads
    // the region and registers "HasHighlight" and "RemoveHighlight".
    void BindRegionParameters();
    int32_t IdAt(int32_t index) const;
    // The value of the parameter at the index (displayed sense); 0 without one.
    float ValueAt(int32_t index);
    void UpdateHasHighlight();
};

} // namespace Vellmar::DuveZezorizIdo
