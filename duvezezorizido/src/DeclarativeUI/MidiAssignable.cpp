/*
 * Keeps a parameter's MIDI assignment record in step with its controller and paints the learn
 * overlay from it. Init connects the records of a view to the assignment lookup and the component,
 * then RefreshAssignment reads the controller's capabilities and picks the controller and channel
 * pair to show. Painting only reads that state: GetMidiLearnColour chooses the colour, and
 * PaintMidiLearnOverlay draws the selection frame and leaves the colour set on the graphics
 * context for the caller to fill with.
 */
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr bool kMainSide = false;
} // namespace

// A null paramController clears the assignable flags and both selections but leaves the controller
// and channel pair as it was.
void MidiAssignable::RefreshAssignment(DeclarativeUI::IParameterController* paramController)
{
    assignable = view != nullptr && paramController != nullptr && paramController->IsMidiAssignable();
    if (paramController)
        paramController->SetMidiAssignable(this);
    if (manager && paramController) {
        const int32_t paramId = paramController->GetBoundParamId();
        const std::vector<std::pair<int, int>> all = manager->GetAssignmentsForParam(paramId, kMainSide, false);
        if (all.empty()) {
            controller = -1;
            channel = -1;
        } else {
            const std::vector<std::pair<int, int>> nonExclusive =
                manager->GetAssignmentsForParam(paramId, kMainSide, true);
            // When every assignment is non-exclusive the previous pair stays.
            const auto shown = nonExclusive.empty()
                                   ? all.begin()
                                   : std::find_if(all.begin(), all.end(), [&nonExclusive](const auto& pair) {
                                         // Takes the first pair absent from the non-exclusive
                                         // list: with (20, 1) and (21, 2) assigned and (20, 1)
                                         // non-exclusive, controller 21 on channel 2 is shown.
                                         return std::find(nonExclusive.begin(), nonExclusive.end(), pair) ==
                                                nonExclusive.end();
                                     });
            if (shown != all.end()) {
                controller = shown->first;
                channel = shown->second;
            }
        }
    }
    if (assignable)
        view->repaint();
    mappingAssignable = paramController && paramController->IsMappingAssignable();
    macroAssignable = paramController && paramController->IsMacroAssignable();
    secondMappingAssignable = paramController && paramController->IsSecondMappingAssignable();
    macroSelected = false;
    selectedForLearn = false;
}

bool MidiAssignable::IsViewInactive() const
{
    return view && !view->isEnabled() && !view->reactToMouseWhenDisabled;
}

// The rules run in order and a later match overwrites an earlier one, so second mapping wins over
// MIDI learn, which wins over macro. With no match the no-overlay colour remains.
juce::Colour MidiAssignable::GetMidiLearnColour() const
{
    juce::Colour colour(kNoOverlayColour);
    if (IsViewInactive() || !IsAssignModeActive())
        return colour;
    if (macroAssignable && (mappingLearnOn || macroLearnOn))
        colour = juce::Colour(macroAssigned || macroSelected ? kAssignedColour : kUnassignedColour);
    if (assignable && midiLearnOn)
        colour = juce::Colour(controller != -1 ? kAssignedColour : kUnassignedColour);
    if (secondMappingAssignable && secondMappingLearnOn)
        colour = juce::Colour(secondMappingSelected ? kAssignedColour : kUnassignedColour);
    return colour;
}

bool MidiAssignable::PaintMidiLearnOverlay(juce::Graphics& g) const
{
    if (!manager || !view || IsViewInactive() || !IsAssignModeActive())
        return false;
    if (selectedForLearn || macroSelected) {
        g.setColour(juce::Colour(kFrameColour));
        // In a 20 by 20 view the rectangle spans 1 to 19, and the 2 pixel line lies inside it.
        g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, static_cast<float>(view->getWidth() - 2),
                                          static_cast<float>(view->getHeight() - 2)),
                   2.0f);
    }
    g.setColour(GetMidiLearnColour());
    return true;
}

bool IViewControlled::PaintLearnOverlayOf(juce::Graphics& g, int32_t paramId)
{
    // The empty test has to come first, so that a view without entries is never asked for a
    // record.
    return !GetEntries().empty() && GetMidiAssignable(paramId).PaintMidiLearnOverlay(g);
}

void MidiAssignable::Init(IViewControlled& view, IMidiAssignmentLookup* manager, SmartComponent* component)
{
    for (IViewControlled::ParamEntry& entry : view.GetEntries()) {
        // Entries without a controller are skipped before the component is checked, so a null
        // component is accepted when no entry has a controller.
        if (!entry.controller)
            continue;
        if (!component)
            THROW_CEXCEPTION_AT("Cannot have a parent null", "Vellmar::DuveZezorizIdo::MidiAssignable::Init", 25);
        entry.midiAssignable.manager = manager;
        entry.midiAssignable.view = component;
        // Runs last because it reads the manager and view just stored.
        entry.midiAssignable.RefreshAssignment(entry.controller.get());
    }
}

} // namespace Vellmar::DuveZezorizIdo
