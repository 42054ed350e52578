#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class IPresetDragSource;

// A drop zone ("droppresetcomponent") for one preset dragged from a preset
// list: a drop sends "SlotToLoad" (path, slot). While an accepted drag hovers
// the zone is tinted with "fg_drag_color"; "StartDraggingPreset" flashes it
// (the tint fades out in eleven 100 ms steps). A "drag_only" zone reports
// hovering ("DragEnteredOnDragOnly") for drags of any size and never loads.
// "DisableDropPreset" (value > 0) makes it ignore drags and paint nothing.
// Message thread.
class DropPresetComponent : public SmartComponent, public juce::DragAndDropTarget, public juce::Timer
{
public:
    // Fully transparent white: paints nothing.
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;
    static constexpr int kFlashSteps = 10;
    static constexpr int kFlashStartMs = 10;
    static constexpr int kFlashStepMs = 100;

    // Reads "slot" (decimal, 0 when absent), "drag_only" (present: on),
    // "fg_drag_color" and the zone's own "color". Throws CException.
    static std::unique_ptr<DropPresetComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    DropPresetComponent(const std::string& name, int32_t slot, bool dragOnly, uint32_t dragColour,
                        uint32_t ownColour);
    ~DropPresetComponent() override;

    int32_t GetSlot() const { return slot; }
    bool IsDragOnly() const { return dragOnly; }
    bool IsDropEnabled() const { return dropEnabled; }
    uint32_t GetShownColour() const { return shownColour; }
    int GetFlashStep() const { return flashStep; }

    // Slot "StartDraggingPreset".
    void StartFlash();
    // Slot "DisableDropPreset": drops are accepted again for value <= 0.
    void DisableDropPreset(int value);

    // ---- juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // ---- SmartComponent
    // Takes the rest colour (not in drag-only mode).
    void UpdateAfterChildrenLoading() override;
    // The tint over the zone and its children while the drop is enabled.
    void PaintHighlightOverlay(juce::Graphics& g) override;

    // ---- juce::Timer: one flash step.
    void timerCallback() override;

private:
    static IPresetDragSource* SourceOf(const SourceDetails& details);
    void StopFlash();
    void Show(uint32_t colour);

    int32_t slot;
    bool dragOnly;
    bool dropEnabled = true;
    uint32_t dragColour;
    uint32_t ownColour;
    uint32_t restColour = kNoColour;
    uint32_t shownColour = kNoColour;
    int flashStep = kFlashSteps;

    Signal<void(const std::string&, int)> slotToLoad;
    Signal<void(int)> dragEnteredOnDragOnly;
    Signal<void()> dragEnter;
    Signal<void()> dragExit;
    Signal<void(int)> dragIsOver;
};

} // namespace Vellmar::DuveZezorizIdo
