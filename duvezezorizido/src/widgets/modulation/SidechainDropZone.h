#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SourceEditorBase;

// The drop area a source editor lays over one of its amount knobs during a
// drag: a source dropped on it becomes the sidechain of the knob's source.
// Its child "<name> Zone" is a circle of the knob size at the bottom centre,
// tinted with the dragged source's colour while a drag is over it. Message
// thread.
class SidechainDropZone : public SmartComponent, public juce::DragAndDropTarget
{
public:
    static constexpr uint8_t kTintAlpha = 128;

    SidechainDropZone(const std::string& name, SourceEditorBase* editor, int knobSize, juce::Colour backgroundColour,
                      std::vector<juce::Colour> sourceColours);
    ~SidechainDropZone() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void visibilityChanged() override;

    SmartComponent& GetZone() { return *zone; }
    uint8_t sourceIndex = 0;
    // Handed over by the editor; none in this system.
    std::optional<int32_t> paramId;
    bool reserved = false;
    std::vector<juce::Colour> sourceColours;

private:
    SourceEditorBase* editor; // the owning editor, not owned
    SmartComponent* zone = nullptr;
    int knobSize;
    juce::Colour backgroundColour;
};

} // namespace Vellmar::DuveZezorizIdo
