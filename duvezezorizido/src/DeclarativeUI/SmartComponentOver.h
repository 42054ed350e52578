#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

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

// Follows the pointer over a component and all its nested children. The
// events only record the pending state; an asynchronous update then calls
// mouseEnterGroup or mouseExitGroup when the group's state changed, so
// moving between members of the group reports nothing. The callbacks
// alternate, starting with mouseEnterGroup, and get the last enter or exit
// event seen before the update, in the owner's coordinates. The group must be
// destroyed before its owner (list it after the component base); no callback
// runs after destruction. Message thread.
class MouseEnterGroup
{
public:
    explicit MouseEnterGroup(juce::Component& owner);
    virtual ~MouseEnterGroup();

    virtual void mouseEnterGroup(const juce::MouseEvent&) {}
    virtual void mouseExitGroup(const juce::MouseEvent&) {}
    bool IsInsideGroup() const;
    // What the owner and its nested children report the pointer's moves to.
    juce::MouseListener& GetGroupListener();

private:
    class Helper;
    std::unique_ptr<Helper> listener;
};

// A named group of components sharing one hover state: MouseEnterVoid and
// MouseIsOverGroup(1) when the pointer comes into the group, MouseExitVoid
// and MouseIsOverGroup(0) when it has left it, unless the slot
// DisableMouseEvents (non-zero) silenced them. Message thread.
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;

    void mouseEnterGroup(const juce::MouseEvent&) override;
    void mouseExitGroup(const juce::MouseEvent&) override;
    // MouseIsOverGroup(0).
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    bool mouseEventsEnabled = true;
    std::unique_ptr<Signal<void()>> mouseEnterVoid;
    std::unique_ptr<Signal<void()>> mouseExitVoid;
    std::unique_ptr<Signal<void(int)>> mouseIsOverGroup;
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
