/*
 * Turns mouse drags on a bay's jacks into writes of routing indexes. The first drag event on a
 * known jack picks a DragState and lays the shared currentCable from a jack centre to the pointer;
 * later events move its free end. The release looks up the jack under the pointer, writes the
 * connection the state allows and goes back to Idle. A drag from an input writes a disconnection
 * at its start, so an undo group stays open from there until the drop.
 */
#include "duvezezorizido/src/widgets/cables/CableManager.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/CableOutput.h"

#include "duvezezorizido/src/Preset/IUndoSystem.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
// Null when the generator, its preset manager or the undo system is missing; the drag then works
// without grouping its edits.
IUndoSystem* UndoSystemOf(DeclarativeUI::IParameterControllerGenerator* generator)
{
    IPresetManager* presets = generator ? generator->GetPresetManager() : nullptr;
    return presets ? presets->GetUndoSystem() : nullptr;
}
} // namespace

void CableManager::onSmartComponentMouseDrag(SmartComponent* jack, const juce::MouseEvent& e)
{
    GuardCallback(*this, "onSmartComponentMouseDrag", [&] { DragCable(jack, e); });
}

void CableManager::onSmartComponentMouseUp(SmartComponent* jack, const juce::MouseEvent& e)
{
    GuardCallback(*this, "onSmartComponentMouseUp", [&] { DropCable(jack, e); });
}

void CableManager::DragCable(SmartComponent* jack, const juce::MouseEvent& e)
{
    if (!jack || e.mods.isRightButtonDown())
        return;
    const juce::Point<int> pointer = getLocalPoint(jack, e.getPosition());
    EmitDraggedYSignal(pointer.y);
    // A running drag keeps the state, anchor and undo group that StartDrag set; only the free end
    // follows the pointer.
    if (dragState != DragState::Idle) {
        currentCable->MoveEndTo(pointer.x, pointer.y);
        currentCable->UpdatePath();
        return;
    }
    StartDrag(jack, pointer);
}

void CableManager::StartDrag(SmartComponent* jack, juce::Point<int> pointer)
{
    Cable& cable = *currentCable;
    if (const int position = InputPositionOf(jack); position >= 0) {
        // Read before WriteIndex below replaces the value with noneIndex; DropCable needs it to
        // connect another input to the same output.
        anchoredOutput = GetValueIndex(static_cast<size_t>(position));
        CableOutput* anchor = GetOutputJack(anchoredOutput);
        if (anchor)
            cable.GetStyle().SetColour(juce::Colour(anchor->GetCableColour()));
        // With a noneIndex of 1, values 0 and 1 both count as unconnected, and so does an index
        // that has no output jack. Such an input starts a new cable from itself.
        if (anchoredOutput > noneIndex && anchor) {
            dragState = DragState::PulledOut;
            const juce::Point<int> from = CentreOf(*anchor);
            cable.Reset(from.x, from.y, pointer.x, pointer.y);
            ShowJackBorders(true, false);
        } else {
            dragState = DragState::FromInput;
            const juce::Point<int> from = CentreOf(*jack);
            cable.Reset(from.x, from.y, pointer.x, pointer.y);
            ShowJackBorders(false, true);
        }
        // Opened before the disconnecting write, so that write and a reconnection in DropCable
        // land in the same group.
        OpenUndoGroup();
        cable.UpdatePath();
        // The input stays disconnected for the rest of the drag.
        WriteIndex(static_cast<size_t>(position), noneIndex);
    } else if (const int output = OutputIndexOf(jack); output >= 0) {
        dragState = DragState::FromOutput;
        ShowJackBorders(true, false);
        cable.GetStyle().SetColour(juce::Colour(outputJacks[static_cast<size_t>(output)]->GetCableColour()));
        const juce::Point<int> from = CentreOf(*jack);
        cable.Reset(from.x, from.y, pointer.x, pointer.y);
        cable.UpdatePath();
    } else {
        return;
    }
    cable.GetStyle().setVisible(true);
}

void CableManager::DropCable(SmartComponent* jack, const juce::MouseEvent& e)
{
    startTimer(kTickMs);
    if (dragState != DragState::Idle && jack) {
        // Cables ignore the mouse, so the hit finds what lies under them.
        const juce::Point<int> pointer = getLocalPoint(jack, e.getPosition());
        const auto* under = dynamic_cast<const SmartComponent*>(getComponentAt(pointer));
        const int underInput = InputPositionOf(under);
        switch (dragState) {
        case DragState::FromInput:
            if (const int dragged = InputPositionOf(jack), output = OutputIndexOf(under); dragged >= 0 && output >= 0)
                WriteIndex(static_cast<size_t>(dragged), output);
            break;
        case DragState::PulledOut:
            // The source input is already disconnected, so a drop on empty space leaves it that
            // way, and a drop back on it writes the old output again.
            if (underInput >= 0)
                WriteIndex(static_cast<size_t>(underInput), anchoredOutput);
            break;
        case DragState::FromOutput:
            if (const int output = OutputIndexOf(jack); underInput >= 0 && output >= 0)
                WriteIndex(static_cast<size_t>(underInput), output);
            break;
        case DragState::Idle:
            break;
        }
    }
    // Has to follow the writes above, or the reconnection would fall outside the group.
    CloseUndoGroup();
    ShowJackBorders(false, false);
    currentCable->GetStyle().setVisible(false);
    dragState = DragState::Idle;
}

void CableManager::OpenUndoGroup()
{
    if (undoGroupOpen)
        return;
    IUndoSystem* undo = UndoSystemOf(generator);
    // A transaction someone else opened takes the edits instead. undoGroupOpen stays false, so
    // CloseUndoGroup will not end it.
    if (!undo || undo->IsTransactionOpen())
        return;
    // One history entry, named from its changes, for the whole drag.
    undo->BeginTransaction("", true);
    undoGroupOpen = true;
}

void CableManager::CloseUndoGroup()
{
    if (!undoGroupOpen)
        return;
    undoGroupOpen = false;
    if (IUndoSystem* undo = UndoSystemOf(generator))
        undo->EndTransaction(false);
}

} // namespace Vellmar::DuveZezorizIdo
