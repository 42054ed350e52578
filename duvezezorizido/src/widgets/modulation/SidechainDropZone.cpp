/*
 * Turns a drag over an amount knob into a sidechain assignment. Entering writes the assignment
 * through the editor at once and tints the zone, leaving resets the written parameter, and
 * dropping merely forgets its id so that the value stays. The editor's draggedSidechainParam
 * carries the id between these calls; while it is empty there is nothing to undo.
 */
#include "duvezezorizido/src/widgets/modulation/SidechainDropZone.h"

#include "duvezezorizido/src/widgets/modulation/IDragSource.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

IDragSource* DropZoneSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    // Null when the dragged component has been deleted meanwhile or is no IDragSource.
    return dynamic_cast<IDragSource*>(details.sourceComponent.get());
}

} // namespace

SidechainDropZone::SidechainDropZone(const std::string& name, SourceEditorBase* owner, int size,
                                     juce::Colour background, std::vector<juce::Colour> colours)
    : SmartComponent(name), sourceColours(std::move(colours)), editor(owner), knobSize(size),
      backgroundColour(background)
{
    auto child = std::make_unique<SmartComponent>(name + " Zone");
    zone = child.get();
    addAndMakeVisible(zone);
    AddSmartChild(std::move(child));
}

SidechainDropZone::~SidechainDropZone() = default;

bool SidechainDropZone::isInterestedInDragSource(const SourceDetails& details)
{
    return DropZoneSourceOf(details) != nullptr;
}

void SidechainDropZone::itemDragEnter(const SourceDetails& details)
{
    IDragSource* source = DropZoneSourceOf(details);
    if (editor == nullptr || source == nullptr)
        return;
    const uint8_t dragged = source->GetSourceIndex();
    bool alreadyThere = false;
    // A sidechain the knob's source already has is left alone: nothing is written and no id
    // stored, so leaving the zone does not wipe it. With paramId set, only a sidechain with that
    // amount parameter counts.
    for (const SourceEditorEntry& entry : editor->GetEditorEntries())
        if (entry.source == sourceIndex && entry.hasSidechain
            && (!paramId.has_value() || entry.sidechain.amountParam == *paramId))
            alreadyThere = true;
    if (!alreadyThere) {
        editor->draggedSourceIndex = sourceIndex;
        editor->draggedSidechainParam = editor->AssignSidechain(sourceIndex, editor->GetCurrentDestination(), dragged);
    }
    if (dragged < sourceColours.size()) {
        zone->SetBackgroundColour(sourceColours[dragged].withAlpha(kTintAlpha).getARGB());
        zone->repaint();
    }
}

void SidechainDropZone::itemDragExit(const SourceDetails&)
{
    if (editor == nullptr)
        return;
    if (editor->draggedSidechainParam.has_value()) {
        editor->ResetParam(*editor->draggedSidechainParam);
        editor->draggedSidechainParam.reset();
    }
    zone->SetBackgroundColour(backgroundColour.getARGB());
    zone->repaint();
}

void SidechainDropZone::itemDropped(const SourceDetails&)
{
    if (editor == nullptr)
        return;
    // Refresh comes first because RestoreColours paints from the entries it rebuilds. Resetting
    // the id without calling ResetParam is what keeps the sidechain.
    editor->Refresh();
    editor->dragInProgress = false;
    editor->RestoreColours();
    editor->draggedSidechainParam.reset();
}

void SidechainDropZone::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        return;
    // The circle is laid out from the current size when the zone becomes visible, so bounds have
    // to be set before showing it. At scale 1, a knob size of 20 in a 40 x 60 zone gives a 20 x 20
    // circle at (10, 40) with radius 10 and border 1.
    const float z = GetScale() * static_cast<float>(knobSize);
    zone->SetBackgroundColour(backgroundColour.getARGB());
    zone->SetRoundedCorners(15);
    zone->SetRoundedCornersSize(z / 2.0f);
    zone->SetBorderEnabled(true);
    zone->GetBorder().SetThickness(0.05f * z);
    zone->SetBorderColour(backgroundColour.getARGB());
    zone->setBounds(static_cast<int>((static_cast<float>(getWidth()) - z) * 0.5f),
                    static_cast<int>(static_cast<float>(getHeight()) - z), static_cast<int>(z), static_cast<int>(z));
}

} // namespace Vellmar::DuveZezorizIdo
