#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

namespace Vellmar::DuveZezorizIdo {

void SmartComponentOver::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    SmartComponent::PaintHighlightOverlay(g);
}

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    itemDragIsOverGroup.reset();
    itemDragExitVoid.reset();
    itemDragEnterVoid.reset();
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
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
