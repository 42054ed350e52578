/*
 * Paints a widget's drawables over its children and turns pointer and drag movement over a group
 * into signals. Mouse events of the owner and its nested children reach Helper, which records the
 * latest one and compares states in an asynchronous update, and the group's callbacks then emit
 * the signals. Drag events take a direct path, with dragIsOver keeping enter and exit in pairs.
 * Signals exist only once CreateSignal has been called with their name, so each is tested before
 * use.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include <functional>
#include <optional>
#include <type_traits>

namespace Vellmar::DuveZezorizIdo {

void SmartComponentOver::PaintHighlightOverlay(juce::Graphics& g)
{
    // The qualified call is needed because this class overrides PaintDrawables with an empty body.
    // The drawables come first so that the highlight lies over them.
    SmartComponent::PaintDrawables(g);
    SmartComponent::PaintHighlightOverlay(g);
}

// ---- MouseEnterGroup

class MouseEnterGroup::Helper : public juce::MouseListener, public juce::AsyncUpdater
{
public:
    Helper(MouseEnterGroup& group, juce::Component& owner) : group(group), owner(owner)
    {
        // The true asks JUCE for the events of all nested children as well.
        owner.addMouseListener(this, true);
    }
    ~Helper() override
    {
        // Drops a queued update, which would otherwise call into a destroyed group. The next line
        // uses the owner, which must therefore still exist.
        cancelPendingUpdate();
        owner.removeMouseListener(this);
    }
    void mouseEnter(const juce::MouseEvent& e) override { Record(e, true); }
    void mouseExit(const juce::MouseEvent& e) override { Record(e, false); }
    void handleAsyncUpdate() override
    {
        // A move from one child to another records an exit and then an enter. By the time the
        // update runs, pendingInside is true again and equals inside, so nothing is reported.
        if (pendingInside == inside || !lastEvent)
            return;
        // Set before the callback, so IsInsideGroup() already gives the new state inside it.
        inside = pendingInside;
        // The callback may trigger further events: hand it a copy.
        const juce::MouseEvent e = *lastEvent;
        if (inside)
            group.mouseEnterGroup(e);
        else
            group.mouseExitGroup(e);
    }

    MouseEnterGroup& group;
    juce::Component& owner;
    bool pendingInside = false;
    bool inside = false;
    // juce::MouseEvent is not assignable, hence the optional.
    std::optional<juce::MouseEvent> lastEvent;

private:
    void Record(const juce::MouseEvent& e, bool entering)
    {
        pendingInside = entering;
        lastEvent.reset();
        // The event may come from a nested child, so its position is converted to the owner's
        // coordinates. Several events before the update leave just the last one.
        lastEvent.emplace(e.getEventRelativeTo(&owner));
        triggerAsyncUpdate();
    }
};

MouseEnterGroup::MouseEnterGroup(juce::Component& owner) : listener(std::make_unique<Helper>(*this, owner)) {}

// Defined here because the unique_ptr needs the complete Helper type to delete it.
MouseEnterGroup::~MouseEnterGroup() = default;

bool MouseEnterGroup::IsInsideGroup() const { return listener->inside; }

juce::MouseListener& MouseEnterGroup::GetGroupListener() { return *listener; }

// ---- SmartComponentMouseGroup

SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this))
{
}

SmartComponentMouseGroup::~SmartComponentMouseGroup()
{
    mouseIsOverGroup.reset();
    mouseExitVoid.reset();
    mouseEnterVoid.reset();
}

void SmartComponentMouseGroup::mouseEnterGroup(const juce::MouseEvent&)
{
    // Only the signals are silenced: Helper goes on tracking, so IsInsideGroup() stays current.
    if (!mouseEventsEnabled)
        return;
    if (mouseEnterVoid)
        (*mouseEnterVoid)();
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(1);
}

void SmartComponentMouseGroup::mouseExitGroup(const juce::MouseEvent&)
{
    if (!mouseEventsEnabled)
        return;
    if (mouseExitVoid)
        (*mouseExitVoid)();
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(0);
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded()
{
    // Gives connected slots the starting state 0 without waiting for a first pointer move.
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(0);
}

bool SmartComponentMouseGroup::CreateSignal(const std::string& name)
{
    // One lambda serves both signal types, taking the type from the member it is given. The member
    // owns the signal and the registry receives a plain pointer to it.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "MouseEnterVoid")
        return make(mouseEnterVoid);
    if (name == "MouseExitVoid")
        return make(mouseExitVoid);
    if (name == "MouseIsOverGroup")
        return make(mouseIsOverGroup);
    return SmartComponent::CreateSignal(name);
}

bool SmartComponentMouseGroup::CreateSlot(const std::string& name)
{
    if (name == "DisableMouseEvents") {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int v) { mouseEventsEnabled = v == 0; }));
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// ---- DropComponentMouseGroup

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    itemDragIsOverGroup.reset();
    itemDragExitVoid.reset();
    itemDragEnterVoid.reset();
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    // An exit ignored below leaves dragIsOver set, so a repeated enter sends no second 1.
    if (dragIsOver)
        return;
    dragIsOver = true;
    if (itemDragEnterVoid)
        (*itemDragEnterVoid)();
    if (itemDragIsOverGroup)
        (*itemDragIsOverGroup)(1);
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails& details)
{
    if (!dragIsOver || details.localPosition != juce::Point<int>())
        return;
    dragIsOver = false;
    if (itemDragExitVoid)
        (*itemDragExitVoid)();
    if (itemDragIsOverGroup)
        (*itemDragIsOverGroup)(0);
}

void DropComponentMouseGroup::InitAfterAllGUILoaded()
{
    if (itemDragIsOverGroup)
        (*itemDragIsOverGroup)(0);
}

bool DropComponentMouseGroup::CreateSignal(const std::string& name)
{
    if (name == "ItemDragEnterVoid") {
        itemDragEnterVoid = std::make_unique<Signal<void()>>();
        RegisterSignal(name, itemDragEnterVoid.get());
        return true;
    }
    if (name == "ItemDragExitVoid") {
        itemDragExitVoid = std::make_unique<Signal<void()>>();
        RegisterSignal(name, itemDragExitVoid.get());
        return true;
    }
    if (name == "ItemDragIsOverGroup") {
        itemDragIsOverGroup = std::make_unique<Signal<void(int)>>();
        RegisterSignal(name, itemDragIsOverGroup.get());
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

} // namespace Vellmar::DuveZezorizIdo
