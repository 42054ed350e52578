#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/MagnetZone.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Makes chosen values magnetic: a drag runs through a piecewise-linear map
// from drag space to values in which a magnet is a stretch of drag holding
// one value; the wheel jumps from zone to zone and each zone may show its own
// tooltip computed from the value. Zones come from "zone" children or from
// "magnet-values" children (node first, then its predefined style).
class WithMagnetism : public SliderFeature
{
public:
    // Throws CException for conflicting or malformed zones (messages begin
    // "(<name>) WithMagnetism: ").
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Never consumes: follows whether the drag is still at its start value.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    bool HandleWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int32_t& paramId);
    DragValue ComputeDragValue(float startValue, float delta, int32_t paramId);
    void AddTooltipLines(std::vector<ParamTooltipInfo>& lines);

    const MagnetZone* FindZoneByValue(float v) const { return MagnetZones::FindByValue(zones, v); }
    // The zone's tooltip template expanded for the value; false (logged) when
    // an expression fails.
    bool ExpandTooltip(const MagnetZone& zone, float v, std::string& text);

    std::vector<MagnetZone> zones;
    bool atDragStart = false;
    bool justLeftDragStart = false;
    float dragStartValue = -1.0f;

private:
    MagnetZone ParseZone(const xml_tools::Node* zone, DeclarativeUI::SShared& shared, float& lastValEnd,
                         float& lastDragEnd);
    void ParseMagnetValues(const xml_tools::Node* element, DeclarativeUI::SShared& shared,
                           std::vector<MagnetValue>& magnets);
    float MappedToNormalized(double mapped);
};

} // namespace Vellmar::DuveZezorizIdo
