#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {

// A widget whose drawable set is painted over its children instead of
// under them. Message thread.
class SmartComponentOver : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintDrawables(juce::Graphics&) override {}
    void PaintHighlightOverlay(juce::Graphics& g) override;
};

// A drop target for any drag source, reporting while a drag is over it:
// ItemDragEnterVoid, ItemDragExitVoid and ItemDragIsOverGroup (1 over, 0 out).
// Message thread.
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    using SmartComponent::SmartComponent;
    ~DropComponentMouseGroup() override;

    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    bool shouldDrawDragImageWhenOver() override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    // JUCE reports the real exit at (0, 0); an exit elsewhere is ignored.
    void itemDragExit(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDropped(const SourceDetails&) override {}
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;

    bool dragIsOver = false;
    std::unique_ptr<Signal<void()>> itemDragEnterVoid;
    std::unique_ptr<Signal<void()>> itemDragExitVoid;
    std::unique_ptr<Signal<void(int)>> itemDragIsOverGroup;
};

} // namespace Vellmar::DuveZezorizIdo
