/*
 * Adds regeneration, column drawing and range erasing on top of a multi-point envelope editor.
 * Parameter changes and mouse events reach the overrides here, which hand them to the tool state
 * in tools; that works on the editor through access, and what the tools do not take goes on to the
 * Editor base. The tools hold their own list of point centres, filled after the children have
 * loaded and then kept in step by the listener callbacks. InitFromXml has to run first, since it
 * finds the parameter ids and registers the listener.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawingFeature.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

template <typename Editor>
MsegRegenDrawingFeature<Editor>::MsegRegenDrawingFeature(const std::string& name,
                                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                                         const std::vector<int32_t>& paramIds)
    : Editor(name, generator, paramIds), access(*this)
{
}

template <typename Editor>
MsegRegenDrawingFeature<Editor>::~MsegRegenDrawingFeature()
{
    // The list is reached through the base, which outlives this body, so the entry goes before
    // base teardown can meet a pointer to a partly destroyed listener. With no entry present the
    // erase does nothing.
    auto& listeners = this->envelopeListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

template <typename Editor>
std::unique_ptr<MsegRegenDrawingFeature<Editor>>
MsegRegenDrawingFeature<Editor>::Create(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto editor = std::make_unique<MsegRegenDrawingFeature>(name, shared.parameterControllerGenerator,
                                                            parameters.paramIds);
    editor->InitFromXml(node, shared);
    return editor;
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    Editor::InitFromXml(node, shared);
    // The switch and the tool must match their names exactly, while the amount matches by
    // substring, so "Env Regen Amount" is found. An id that is not found stays -1; with several
    // matches the last one wins.
    for (const IViewControlled::ParamEntry& entry : this->GetEntries()) {
        if (entry.paramId == -1 || !entry.controller)
            continue;
        const std::string name = this->GetParamName(entry.paramId);
        if (name == "Regen On")
            regenOnParam = entry.paramId;
        else if (name.find("Regen Amount") != std::string::npos)
            amountParam = entry.paramId;
        else if (name == "Drawing Tool")
            toolParam = entry.paramId;
    }
    cursorColour = AColour::ReadColourAttributeOrDefault("cursor-color", node, shared.GetStyleNode(node),
                                                         juce::Colour(0xFFFFFFFFu), shared);
    auto& listeners = this->envelopeListeners;
    // InitFromXml may run again without putting this listener in the list twice.
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
        listeners.push_back(this);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::UpdateAfterChildrenLoading()
{
    Editor::UpdateAfterChildrenLoading();
    // The base goes first, so the centres are read from the points as it leaves them.
    RebuildCentres();
    const juce::Font iconFont = ALookAndFeel::HasInstance() ? ALookAndFeel::GetInstance().GetIconFont() : juce::Font();
    drawingCursor = MsegCursor(kDrawingGlyph, cursorColour, iconFont);
    eraserCursor = MsegCursor(kEraserGlyph, cursorColour, iconFont);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::RebuildCentres()
{
    std::vector<juce::Point<int>> centres;
    // Bounded by both the active count and the number of point widgets, so Point(i) stays in range
    // whichever is smaller.
    const int count = std::min(this->GetActivePointCount(), static_cast<int>(this->points.size()));
    for (int i = 0; i < count; ++i)
        centres.push_back(this->Point(i).GetCentre());
    tools.SetCentres(std::move(centres));
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::UpdateCursor()
{
    if (tools.GetTool() != 0)
        this->setMouseCursor(drawingCursor);
    else
        this->setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::UpdateViewFromModel(int32_t paramId)
{
    // Unfound parameters hold -1 too, so each branch rules out -1 before comparing; otherwise a
    // call with -1 would pass for a regeneration change. When the tools return false, the change
    // falls through to the base.
    const bool visible = this->isVisible();
    if (paramId != -1 && paramId == regenOnParam) {
        if (tools.OnRegenOnChanged(access, this->GetParameterController(paramId).GetValue(), visible))
            return;
    }
    else if (paramId != -1 && paramId == amountParam) {
        if (tools.OnAmountChanged(access, this->GetParameterController(paramId).GetValue(), visible))
            return;
    }
    else if (paramId != -1 && paramId == toolParam) {
        const DeclarativeUI::IParameterController& controller = this->GetParameterController(paramId);
        // A discrete controller gives the item index directly; otherwise the plain value is
        // rounded, so 1.6 selects tool 2.
        tools.SetTool(controller.IsDiscrete() ? controller.GetItemIndex()
                                              : static_cast<int>(std::lround(controller.GetPlainValue())));
        UpdateCursor();
        return;
    }
    Editor::UpdateViewFromModel(paramId);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::mouseDown(const juce::MouseEvent& e)
{
    const juce::MouseEvent local = e.getEventRelativeTo(this);
    tools.BeginErase(local.mouseDownPosition.x, this->getHeight());
    // Returning here keeps a right press from the base, whose own press can insert a point.
    if (local.mods.isRightButtonDown()) {
        this->setMouseCursor(eraserCursor);
        return;
    }
    // The base press comes before the drawing step, so the step works on a curve that already
    // includes any point the press inserted.
    Editor::mouseDown(e);
    if (tools.GetTool() != 0 && local.mods.isLeftButtonDown())
        tools.DrawStep(access, local.position);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::mouseDrag(const juce::MouseEvent& e)
{
    const juce::MouseEvent local = e.getEventRelativeTo(this);
    if (local.mods.isRightButtonDown()) {
        tools.DragErase(local.mouseDownPosition.x, local.position.x, this->getHeight());
        this->repaint();
    }
    else if (tools.GetTool() != 0) {
        // With a tool selected, drags are withheld from the base, which would otherwise handle the
        // same movement as its own drag.
        if (local.mods.isLeftButtonDown())
            tools.DrawStep(access, local.position);
    }
    else if (local.mods.isLeftButtonDown()) {
        Editor::mouseDrag(e);
    }
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::mouseUp(const juce::MouseEvent& e)
{
    // The tools' state, not the event's button, tells whether an erase has ended. If so, the base
    // is not given the release, just as it was not given the right press.
    if (tools.FinishErase(access))
        this->repaint();
    else
        Editor::mouseUp(e);
    tools.EndStroke();
    // Puts back the tool's cursor after a right press has switched to the eraser.
    UpdateCursor();
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::PaintHighlightOverlay(juce::Graphics& g)
{
    Editor::PaintHighlightOverlay(g);
    if (!tools.ShadesEraseRange())
        return;
    g.setColour(cursorColour.withAlpha(MsegRegenDrawing::kEraseShadeAlpha));
    g.fillRect(tools.GetEraseRect());
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::OnPointAdded(int index)
{
    // An index outside the active points or the widgets is still reported, with (-1, -1) in place
    // of a centre that cannot be read.
    const bool inside = index >= 0 && index < this->GetActivePointCount()
                        && index < static_cast<int>(this->points.size());
    tools.OnPointAdded(index, inside ? this->Point(index).GetCentre() : juce::Point<int>(-1, -1));
}

template <typename Editor>
bool MsegRegenDrawingFeature<Editor>::CanRemovePoint(int index)
{
    // Besides answering the question, this is the one override here that tells the tools a point
    // is going, so their centre list depends on it.
    return tools.OnPointRemoving(index);
}

template <typename Editor>
void MsegRegenDrawingFeature<Editor>::OnPointMoved(DraggablePoint& point, int index)
{
    tools.OnPointMoved(index, point.GetCentre());
}

// The member definitions live in this source file, so another Editor type needs its own
// instantiation here to link, matched by an extern declaration in the header.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Vellmar::DuveZezorizIdo
