/*
 * Accepts a dragged preset on a zone and reports it through signals, tinting the zone through one
 * shared colour, shownColour. Enter, exit and drop first ask isInterestedInDragSource, so a
 * refused drag changes nothing. Show stores the colour and asks for a repaint, and
 * PaintHighlightOverlay fills the zone with it. The flash timer writes the same colour, which is
 * why the drag handlers stop it before showing theirs. UpdateAfterChildrenLoading has to run
 * before the first exit or drop, because it supplies the resting colour.
 */
#include "duvezezorizido/src/PresetBrowser/DropPresetComponent.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<DropPresetComponent> DropPresetComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const int32_t slot = XMLUtils::GetAttributeWithMax<int32_t>("slot", node, style, 0, shared.numericConstants,
                                                                INT32_MAX);
    const bool dragOnly = GetNodeAttribute("drag_only", node, style) != nullptr;
    const uint32_t dragColour =
        AColour::ReadColourAttributeOrDefault("fg_drag_color", node, style, juce::Colour(kNoColour), shared).getARGB();
    const uint32_t ownColour =
        AColour::ReadColourAttributeOrDefault("color", node, style, juce::Colour(kNoColour), shared).getARGB();
    return std::make_unique<DropPresetComponent>(name, slot, dragOnly, dragColour, ownColour);
}

DropPresetComponent::DropPresetComponent(const std::string& name, int32_t slotNumber, bool dragOnlyZone,
                                         uint32_t dragTint, uint32_t colour)
    : SmartComponent(name), slot(slotNumber), dragOnly(dragOnlyZone), dragColour(dragTint), ownColour(colour)
{
    RegisterSignal("SlotToLoad", &slotToLoad);
    RegisterSignal("DragEnteredOnDragOnly", &dragEnteredOnDragOnly);
    RegisterSignal("DragEnter", &dragEnter);
    RegisterSignal("DragExit", &dragExit);
    RegisterSignal("DragIsOver", &dragIsOver);
    RegisterSlot<void()>("StartDraggingPreset", [this] { StartFlash(); });
    RegisterSlot<void(int)>("DisableDropPreset", [this](int value) { DisableDropPreset(value); });
}

DropPresetComponent::~DropPresetComponent() { stopTimer(); }

// kNoColour doubles as the mark for an absent attribute, so an explicit 0x00FFFFFF also falls back
// to the drawable. The result is just stored here; itemDragExit and itemDropped show it.
void DropPresetComponent::UpdateAfterChildrenLoading()
{
    // The colour attribute, else the drawable's own (or inherited) colour.
    if (!dragOnly)
        restColour = ownColour != kNoColour ? ownColour : GetCurrentDrawables().GetForeground().GetColour();
}

IPresetDragSource* DropPresetComponent::SourceOf(const SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    IPresetDragSource* source = SourceOf(details);
    if (source == nullptr)
        return false;
    if (dragOnly)
        return true;
    // Prepared presets take precedence over the dragged count, so two prepared presets are refused
    // whatever GetDraggedPresetCount says. Exactly one is required because itemDropped loads a
    // single path.
    const int count = source->HasPreparedPresets() ? static_cast<int>(source->GetPreparedPresets().size())
                                                   : source->GetDraggedPresetCount();
    return count == 1;
}

void DropPresetComponent::Show(uint32_t colour)
{
    shownColour = colour;
    repaint();
}

void DropPresetComponent::StopFlash() { stopTimer(); }

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!dropEnabled || !isInterestedInDragSource(details))
        return;
    StopFlash();
    dragEnter();
    dragIsOver(1);
    if (dragOnly)
        dragEnteredOnDragOnly(1);
    else
        Show(dragColour);
    // Passes the enter on to the mouse groups above, however deep the zone is nested. The
    // dragIsOver test keeps a group that is already entered from being entered again.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DropComponentMouseGroup*>(parent); group != nullptr && !group->dragIsOver)
            group->itemDragEnter(details);
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!dropEnabled || !isInterestedInDragSource(details))
        return;
    StopFlash();
    dragExit();
    dragIsOver(0);
    if (!dragOnly)
        Show(restColour);
    // The groups hear of an exit only when the local position is exactly (0, 0); with (5, 3) the
    // method ends here.
    if (details.localPosition != juce::Point<int>(0, 0))
        return;
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DropComponentMouseGroup*>(parent); group != nullptr && group->dragIsOver)
            group->itemDragExit(details);
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (!dropEnabled || dragOnly || !isInterestedInDragSource(details))
        return;
    StopFlash();
    Show(restColour);
    // SourceOf cannot give null here, because isInterestedInDragSource has just refused a null
    // source.
    const std::string path = SourceOf(details)->GetFirstPresetPath();
    CLog::Log("gui", 2, "drop on slot ", std::to_string(slot), " preset ", path);
    if (!path.empty())
        slotToLoad(path, slot);
}

void DropPresetComponent::StartFlash()
{
    if (!dropEnabled || dragOnly)
        return;
    flashStep = kFlashSteps;
    startTimer(kFlashStartMs);
}

void DropPresetComponent::DisableDropPreset(int value)
{
    // A value of 1 disables, 0 or -1 enables. A running flash ends at its next tick, where
    // timerCallback tests dropEnabled.
    dropEnabled = value <= 0;
    repaint();
}

void DropPresetComponent::timerCallback()
{
    // Makes each tick one-shot, so an early return below ends the flash. Step 0 leaves flashStep
    // at -1, and the tick after it stops here.
    stopTimer();
    if (!dropEnabled || dragOnly || flashStep < 0 || flashStep > kFlashSteps)
        return;
    // Scales the drag colour's own alpha: with alpha 128, step 10 gives 128, step 9 gives 115
    // (115.2 rounded), step 5 gives 64 and step 0 gives 0.
    const double alpha = static_cast<double>(dragColour >> 24) * flashStep / kFlashSteps;
    Show((dragColour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::lround(alpha)) << 24));
    --flashStep;
    startTimer(kFlashStepMs);
}

void DropPresetComponent::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintHighlightOverlay(g);
    if (dropEnabled && shownColour != kNoColour)
    {
        g.setColour(juce::Colour(shownColour));
        g.fillRect(getLocalBounds());
    }
}

} // namespace Vellmar::DuveZezorizIdo
