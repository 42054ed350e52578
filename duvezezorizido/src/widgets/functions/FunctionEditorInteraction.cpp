/*
 * Turns mouse, key and menu input into changes to breakpoints, tensions, loop markers and
 * selection. The background handlers add breakpoints, draw shapes or stretch the rubber band,
 * while point and segment handles report to their own callbacks. Edits call StorePoints and raise
 * curveDirty, which batch holds back during a multi-step edit. selectedPoints, selectedSegments
 * and pointBeingCreated are plain pointers to widgets held by the breakpoints, so they must be
 * dropped before a breakpoint goes.
 */
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/widgets/buttons/CopyBlockComponent.h"
#include "duvezezorizido/src/widgets/comboboxes/MiniFileBrowser.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids start at 1 because a dismissed PopupMenu returns 0. Copy targets count upwards from
// kFirstCopyItem, so other small ids must stay below it.
enum BackgroundItem : int
{
    kResetItem = 1,
    kDuplicateItem = 2,
    kHorizontalFlipItem = 3,
    kVerticalFlipItem = 4,
    kDeleteSelectedItem = 5,
    kFirstCopyItem = 6,
    // Past any copy item.
    kSaveAsItem = 0x7FFF0000
};

// The curve is saved as an XML file.
constexpr const char* kFunctionFileExtension = ".xml";

enum PointItem : int
{
    kDeletePointItem = 1,
    kDeleteSelectedPointsItem = 2,
    kSetLoopStartItem = 3,
    kSetLoopEndItem = 4
};

// Whether the editor takes the mouse: enabled, or told to react while disabled.
bool EditorTakesMouse(const SmartComponent& editor)
{
    return editor.isEnabled() || editor.reactToMouseWhenDisabled;
}

// Compares addresses only and does not read through item, which lets DeleteSelectedPoints ask
// about a widget that may already be gone.
template <typename T>
bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void Remove(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

// menuOpen stays true until the menu closes and is then restored on each return path; mouse
// handlers test it to ignore events that arrive meanwhile. A result of 0 means nothing was chosen,
// which is also what a build without modal loops gives unless runMenu is set.
int FunctionEditor::RunMenu(juce::PopupMenu& menu)
{
    const juce::ScopedValueSetter<bool> open(menuOpen, true);
    if (runMenu)
        return runMenu(menu);
#if JUCE_MODAL_LOOPS_PERMITTED
    return menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
#else
    return 0;
#endif
}

// ---- Background

void FunctionEditor::mouseDown(const juce::MouseEvent& e)
{
    if (!EditorTakesMouse(*this))
        return;
    SmartComponent::mouseDown(e);
    if (menuOpen || e.mods.isCommandDown())
        return;
    if (e.mods.isRightButtonDown()) {
        ShowBackgroundMenu();
        return;
    }
    // This press only drops the selection. rubberBandPending makes DrawWithMouse ignore the rest
    // of the gesture, and clearing pointBeingCreated keeps the drag from moving a breakpoint made
    // earlier.
    if (!selectedPoints.empty() || !selectedSegments.empty()) {
        ClearSelection();
        pointBeingCreated = nullptr;
        rubberBandPending = true;
        return;
    }
    if (drawMode != 0) {
        DrawWithMouse(e);
        return;
    }
    AddPointAt(e.position.x, e.position.y, false);
    // Null when the limit is reached or the insertion yields no point. Otherwise the press is
    // passed on in the new handle's coordinates, so one gesture can both create the breakpoint and
    // drag it.
    if (DraggablePoint* point = pointBeingCreated) {
        point->mouseDown(e.getEventRelativeTo(point));
        point->filled = true;
        const int index = point->GetIndex();
        point->colour = index == loopEnd ? loopEndColour : (index == loopStart ? loopStartColour : pointColour);
        point->circled = selectedPointCircleAround;
        points.MovePoint(*point, e.position.x, e.position.y, false);
        point->repaint();
    }
}

void FunctionEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (!EditorTakesMouse(*this))
        return;
    SmartComponent::mouseDrag(e);
    if (e.mods.isRightButtonDown())
        return;
    if (!e.mods.isCommandDown()) {
        if (drawMode != 0)
            DrawWithMouse(e);
        else if (pointBeingCreated != nullptr)
            pointBeingCreated->mouseDrag(e.getEventRelativeTo(pointBeingCreated));
        return;
    }
    UpdateRubberBand(e);
}

// Rebuilds the selection from nothing on each drag event, so handles leave it again when the band
// shrinks. A handle counts when its centre is inside, not when it merely overlaps. Minimum and
// absolute difference allow a drag in either direction: from (80, 60) to (30, 90) gives x 30, y
// 60, width 50 and height 30.
void FunctionEditor::UpdateRubberBand(const juce::MouseEvent& e)
{
    const juce::Point<int> origin = e.mouseDownPosition.roundToInt();
    const juce::Point<int> at = e.getPosition();
    rubberBand = juce::Rectangle<int>(std::min(origin.x, at.x), std::min(origin.y, at.y), std::abs(at.x - origin.x),
                                      std::abs(at.y - origin.y));
    selectedPoints.clear();
    selectedSegments.clear();
    for (FunctionPoint& bp : points) {
        const juce::Rectangle<int> p = bp.point->getBounds();
        const bool pointInside = rubberBand.contains(p.getX() + p.getWidth() / 2, p.getY() + p.getWidth() / 2);
        bp.point->circled = pointInside;
        if (pointInside)
            selectedPoints.push_back(bp.point.get());
        const juce::Rectangle<int> s = bp.segment->getBounds();
        const bool segmentInside = rubberBand.contains(s.getX() + s.getWidth() / 2, s.getY() + s.getHeight() / 2);
        bp.segment->arrowsOnHoverOnly = !segmentInside;
        if (segmentInside)
            selectedSegments.push_back(bp.segment.get());
        bp.point->repaint();
        bp.segment->repaint();
    }
    curveDirty = true;
    TriggerOpenGLRepaint(this);
    repaint();
}

// With drawInProgress lowered, the next stroke starts afresh instead of filling the columns since
// the last one. pointBeingCreated keeps its value past the release, so code that removes a
// breakpoint has to clear it.
void FunctionEditor::mouseUp(const juce::MouseEvent& e)
{
    if (!EditorTakesMouse(*this))
        return;
    rubberBandPending = false;
    if (DraggablePoint* point = pointBeingCreated) {
        point->mouseUp(e.getEventRelativeTo(point));
        if (!point->isMouseOver())
            point->circled = Contains(selectedPoints, point) && selectedPointCircleAround;
        point->fillColour = unselectedFillPointColour;
        point->repaint();
    }
    rubberBand = {};
    drawInProgress = false;
    SmartComponent::mouseUp(e);
    repaint();
}

// Returning false lets the key travel on to the parent component, so delete and backspace stay
// usable there when no point is selected.
bool FunctionEditor::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool deletion = code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey;
    if (!deletion || selectedPoints.empty())
        return false;
    DeleteSelectedPoints();
    return true;
}

// ---- Breakpoints

void FunctionEditor::AddPointAt(float x, float y, bool noSnap)
{
    if (points.size() >= pointsLimit) {
        pointBeingCreated = nullptr;
        return;
    }
    const auto [point, segment] = points.InsertPointAtPixel(x, y, this, this, noSnap || updatingFromModel);
    pointBeingCreated = point;
    if (point == nullptr)
        return;
    segment->colour = curveColour;
    pointContainer->addAndMakeVisible(point);
    pointContainer->addAndMakeVisible(segment);
    segment->toBack();
    points.UpdateWrapSegment();
    curveDirty = true;
    if (updatingFromModel)
        return;
    const int index = point->GetIndex();
    // Both markers are indices, so an insertion at or before one shifts it by one to stay on its
    // breakpoint: loopEnd 4 becomes 5 after an insertion at 2. Moving the end first keeps the
    // start from passing it.
    if (loopEnd >= index)
        SetLoopEnd(loopEnd + 1);
    if (loopStart >= index)
        SetLoopStart(loopStart + 1);
    if (!batch)
        StorePoints();
}

// Returns true when the breakpoint is removed or, for the only one left, when the curve is reset.
// The first and last are refused unless edgeContinuity is set. Handles leave the container and the
// selection before ErasePoint, since afterwards the index no longer names this breakpoint.
bool FunctionEditor::DeletePoint(int index)
{
    const auto count = static_cast<int>(points.size());
    if (index < 0 || index >= count || (!edgeContinuity && (index == 0 || index == count - 1)))
        return false;
    FunctionPoint& bp = points[static_cast<size_t>(index)];
    pointContainer->removeChildComponent(bp.point.get());
    pointContainer->removeChildComponent(bp.segment.get());
    if (count == 1) {
        ForgetSelected(index);
        ResetFunction(true);
        return true;
    }
    if (pointBeingCreated == bp.point.get())
        pointBeingCreated = nullptr;
    ForgetSelected(index);
    points.ErasePoint(static_cast<size_t>(index));
    const int remaining = count - 1;
    const int e = loopEnd;
    // Keeps a loop from collapsing when its end sits right after its start. With start 2, end 3
    // and six breakpoints, deleting 3 leaves loopEnd at 3, which now names the former breakpoint
    // 4; lowering it would put both markers on 2.
    const bool nextTakesTheRole = functionMode == kLoopableEnvelope && index == e && index == loopStart + 1
                                  && index != remaining;
    if (e > 0 && index <= e && !nextTakesTheRole)
        SetLoopEnd(e - 1);
    if (loopEnd != 0 && loopStart >= index)
        SetLoopStart(loopStart - 1);
    if (!batch) {
        StorePoints();
        curveDirty = true;
    }
    PlacePins();
    repaint();
    return true;
}

void FunctionEditor::DeleteSelectedPoints()
{
    // Works on a copy because DeletePoint edits selectedPoints, and looks each index up anew
    // because a deletion shifts the ones behind it.
    const std::vector<DraggablePoint*> chosen = selectedPoints;
    for (DraggablePoint* point : chosen) {
        // Deleting the last breakpoint resets the curve and empties the selection.
        if (!Contains(selectedPoints, point))
            continue;
        const int index = points.IndexOf(*point);
        if (index >= 0)
            DeletePoint(index);
    }
    ClearSelection();
}

void FunctionEditor::ClearSelection()
{
    for (BendableSegment* segment : selectedSegments) {
        segment->colour = curveColour;
        segment->arrowsOnHoverOnly = true;
        segment->repaint();
    }
    for (DraggablePoint* point : selectedPoints) {
        point->circled = false;
        point->repaint();
    }
    selectedPoints.clear();
    selectedSegments.clear();
    RefreshPointColours();
}

void FunctionEditor::ForgetSelected(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return;
    Remove(selectedPoints, points[static_cast<size_t>(index)].point.get());
    Remove(selectedSegments, points[static_cast<size_t>(index)].segment.get());
}

// ---- Point handles

void FunctionEditor::OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown()) {
        if (!menuOpen)
            ShowPointMenu(point, index);
        return;
    }
    point.colour = index == loopEnd ? loopEndColour : (index == loopStart ? loopStartColour : pointColour);
    point.filled = true;
    point.fillColour = selectedFillPointColour;
    // Command toggles membership. A plain press on a selected handle keeps the group so that it
    // can be dragged whole; on an unselected handle it drops the group.
    if (e.mods.isCommandDown()) {
        if (!Contains(selectedPoints, &point)) {
            selectedPoints.push_back(&point);
            point.circled = selectedPointCircleAround;
        } else {
            Remove(selectedPoints, &point);
            point.fillColour = unselectedFillPointColour;
            point.circled = false;
        }
    } else if (!Contains(selectedPoints, &point)) {
        ClearSelection();
        point.fillColour = selectedFillPointColour;
    }
    for (DraggablePoint* selected : selectedPoints) {
        selected->SetDragOrigin(selected->GetCentre());
        selected->filled = true;
        selected->fillColour = selectedFillPointColour;
        selected->repaint();
    }
    point.repaint();
}

void FunctionEditor::OnPointDragged(DraggablePoint& point, int, juce::Point<int> centre, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || menuOpen)
        return;
    // Shift inverts the snap parameter for the drag: with snap on it turns it off, and the other
    // way round. OnPointMouseUp puts the parameter's value back.
    points.snap = e.mods.isShiftDown() != SnapParameterOn();
    points.MovePoint(point, static_cast<float>(centre.x), static_cast<float>(centre.y), e.mods.isCommandDown());
    // Dragging the other handles can lead back into this method, and the flag stops them from
    // forwarding the drag in turn.
    if (!forwarding) {
        const juce::ScopedValueSetter<bool> forwardingDrag(forwarding, true);
        for (DraggablePoint* other : std::vector<DraggablePoint*>(selectedPoints))
            if (other != &point)
                other->mouseDrag(e.getEventRelativeTo(other));
    }
    const int index = points.IndexOf(point);
    if (index >= 0 && index == loopStart)
        startPin.setTopLeftPosition(static_cast<int>(points[static_cast<size_t>(index)].pixelX),
                                    static_cast<int>(margin));
    if (index >= 0 && index == loopEnd)
        endPin.setTopLeftPosition(static_cast<int>(points[static_cast<size_t>(index)].pixelX) - endPin.getWidth(),
                                  static_cast<int>(margin));
    repaint();
    StorePoints();
    curveDirty = true;
}

void FunctionEditor::OnPointMouseUp(DraggablePoint& point, int, juce::Point<int>, const juce::MouseEvent&)
{
    for (DraggablePoint* selected : selectedPoints) {
        selected->fillColour = unselectedFillPointColour;
        selected->repaint();
    }
    point.fillColour = unselectedFillPointColour;
    point.repaint();
    points.snap = SnapParameterOn();
}

void FunctionEditor::OnPointDoubleClick(DraggablePoint& point, int, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // Read before DeletePoint, which takes the handle out of the selection. Deleting a selected
    // breakpoint keeps the rest of the group; deleting an unselected one clears it.
    const bool wasSelected = Contains(selectedPoints, &point);
    DeletePoint(points.IndexOf(point));
    if (!wasSelected)
        ClearSelection();
}

void FunctionEditor::OnPointMouseEnter(DraggablePoint& point, int, const juce::MouseEvent&)
{
    point.circled = selectedPointCircleAround;
    point.repaint();
}

void FunctionEditor::OnPointMouseExit(DraggablePoint& point, int, const juce::MouseEvent&)
{
    if (!Contains(selectedPoints, &point)) {
        point.circled = false;
        point.repaint();
    }
}

// ---- Segment handles

int FunctionEditor::GetPointY(int n)
{
    if (points.empty())
        return 0;
    const auto count = static_cast<int>(points.size());
    // Wraps n round the list, negative or not. C++ keeps the sign of the dividend, so with 5
    // breakpoints -1 % 5 is -1, and adding 5 before the second remainder gives 4, the last one.
    return static_cast<int>(points[static_cast<size_t>(((n % count) + count) % count)].pixelY);
}

void FunctionEditor::ApplyTension(int n)
{
    if (n < 0 || static_cast<size_t>(n) >= points.size())
        return;
    FunctionPoint& bp = points[static_cast<size_t>(n)];
    // Maps tension linearly to curvature: -1000 gives 0, 0 gives 0.5, 500 gives 0.75 and 1000
    // gives 1.
    bp.curvature = (1000.0f + bp.segment->tension) * (0.5f / 1000.0f);
    bp.segment->SetTension(bp.segment->tension);
}

void FunctionEditor::UpdateSegmentPosition(int n)
{
    if (n >= 0)
        points.PlaceSegmentHandle(static_cast<size_t>(n));
    if (!batch) {
        StorePoints();
        curveDirty = true;
    }
}

// A plain press on an unselected segment clears the selection without adding that segment to it.
// The selected segments all get the same starting offset, which is zero until the pointer has
// moved.
void FunctionEditor::SegmentPressed(BendableSegment& segment, int, juce::Point<int>, const juce::MouseEvent& e)
{
    if (e.mods.isCommandDown()) {
        if (Contains(selectedSegments, &segment)) {
            Remove(selectedSegments, &segment);
            segment.arrowsOnHoverOnly = true;
        } else {
            selectedSegments.push_back(&segment);
            segment.arrowsOnHoverOnly = false;
        }
        segment.repaint();
    } else if (!Contains(selectedSegments, &segment)) {
        ClearSelection();
    }
    const auto offset = static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y));
    for (BendableSegment* selected : selectedSegments)
        selected->lastDragOffset = offset;
}

// The order matters: the segment changes its own tension, ApplyTension copies it into the
// breakpoint, and only then does UpdateSegmentPosition place the handle and store the points.
void FunctionEditor::SegmentDragged(BendableSegment& segment, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    segment.DragTension(static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y)),
                        e.mods.isCommandDown() || e.mods.isRightButtonDown());
    if (!forwarding) {
        const juce::ScopedValueSetter<bool> forwardingDrag(forwarding, true);
        for (BendableSegment* other : std::vector<BendableSegment*>(selectedSegments))
            if (other != &segment)
                other->mouseDrag(e.getEventRelativeTo(other));
    }
    ApplyTension(index);
    UpdateSegmentPosition(index);
    if (!SkipTensionNotification())
        NotifyTensionChanged(index);
}

// ---- Menus

void FunctionEditor::ShowBackgroundMenu()
{
    juce::PopupMenu menu;
    // The browser runs the name entry and the overwrite question; whoever is
    // connected to its "SaveFile" writes the file.
    MiniFileBrowser* fileBrowser = FindFirstChildOfType<MiniFileBrowser>(*this);
    if (selectedPoints.empty()) {
        menu.addItem(kResetItem, "Reset");
        menu.addItem(kDuplicateItem, "Duplicate");
        menu.addItem(kHorizontalFlipItem, "Horizontal Flip");
        menu.addItem(kVerticalFlipItem, "Vertical Flip");
        if (fileBrowser != nullptr)
            menu.addItem(kSaveAsItem, "Save as...");
        if (copyBlock != nullptr) {
            juce::PopupMenu copies;
            copyBlock->BuildCopyMenu(copies, kFirstCopyItem, "");
            menu.addSubMenu("Copy to", copies);
        }
    } else {
        menu.addItem(kDeleteSelectedItem, "Delete selected points");
    }
    const int chosen = RunMenu(menu);
    switch (chosen) {
    case kResetItem:
        ResetFunction(true);
        if (functionResetSignal)
            (*functionResetSignal)();
        break;
    case kDuplicateItem:
        DuplicateCurve();
        break;
    case kHorizontalFlipItem:
        MirrorHorizontal();
        break;
    case kVerticalFlipItem:
        MirrorVertical();
        break;
    case kDeleteSelectedItem:
        DeleteSelectedPoints();
        break;
    case kSaveAsItem:
        if (fileBrowser != nullptr)
            fileBrowser->SaveAs(kFunctionFileExtension);
        break;
    default:
        // Copy ids run from 6 to 5 + blocks, so 8 blocks use 6 to 13; the lower bound rejects the
        // 0 of a dismissed menu.
        if (copyBlock != nullptr && chosen >= kFirstCopyItem && chosen < kFirstCopyItem + copyBlock->settings.blocks)
            copyBlock->PerformCopy(chosen, kFirstCopyItem);
        break;
    }
}

void FunctionEditor::ShowPointMenu(DraggablePoint& point, int index)
{
    juce::PopupMenu menu;
    const auto count = static_cast<int>(points.size());
    if (!Contains(selectedPoints, &point)) {
        if ((index != 0 && index != count - 1) || edgeContinuity)
            menu.addItem(kDeletePointItem, "Delete point");
        if (functionMode == kEnvelope)
            menu.addItem(kSetLoopEndItem, "Set sustain");
        if (functionMode == kLoopableEnvelope) {
            // Offering the start only up to loopEnd, and the end only from loopStart on, keeps the
            // two in order. A breakpoint lying between them gets both entries.
            if (index <= loopEnd)
                menu.addItem(kSetLoopStartItem, "Set loop start");
            if (index >= loopStart)
                menu.addItem(kSetLoopEndItem, "Set loop end");
        }
    } else {
        menu.addItem(kDeleteSelectedPointsItem, "Delete selected points");
    }
    switch (RunMenu(menu)) {
    case kDeletePointItem:
        DeletePoint(index);
        break;
    case kDeleteSelectedPointsItem:
        DeleteSelectedPoints();
        break;
    case kSetLoopStartItem:
        SetLoopStart(index);
        break;
    case kSetLoopEndItem:
        SetLoopEnd(index);
        break;
    default:
        break;
    }
}

// ---- Draw mode

void FunctionEditor::DrawWithMouse(const juce::MouseEvent& e)
{
    // No columns without a drawing area: the fractions below would be NaN.
    if (rubberBandPending || !points.HasDrawingArea())
        return;
    const auto h = static_cast<int>(horizontalDivisions);
    if (h < 1)
        return;
    // Positions outside the drawing area are clamped to its edges. With width 220, margin 10 and
    // 16 divisions, x 75 gives 0.325 and then 5.2, so step 5; the right edge gives 16, which the
    // second clamp takes to 15.
    const float x = std::clamp((e.position.x - margin) / (width - 2.0f * margin), 0.0f, 1.0f);
    const int step = std::clamp(static_cast<int>(std::floor(static_cast<float>(h) * x)), 0, h - 1);
    const float level = std::clamp(1.0f - (e.position.y - margin) / (height - 2.0f * margin), 0.0f, 1.0f);
    const int32_t type = drawMode == 2 ? FunctionPoints::kRampUp
                                       : (drawMode == 3 ? FunctionPoints::kRampDown : FunctionPoints::kBlock);
    const auto fh = static_cast<float>(h);
    // Staying in one column only changes its level. The same path serves when fewer than four more
    // breakpoints fit: with a limit of 100 and 97 in the list, levels are set and nothing is
    // added.
    if ((drawInProgress && step == lastDrawnStep) || pointsLimit < points.size() + 4) {
        points.SetLevels(static_cast<float>(step) / fh, static_cast<float>(step + 1) / fh, level, type);
        StorePoints();
        curveDirty = true;
        return;
    }
    batch = true;
    std::vector<int> steps;
    if (!drawInProgress) {
        steps.push_back(step);
    } else {
        // A fast drag skips columns, and these are filled in pointer order: from 3 to 6 draws 4, 5
        // and 6, from 3 to 1 draws 2 and 1. They all get the current level.
        const int direction = step > lastDrawnStep ? 1 : -1;
        for (int r = lastDrawnStep + direction; r != step + direction; r += direction)
            steps.push_back(r);
    }
    for (int r : steps) {
        const float a = static_cast<float>(r) / fh;
        const float b = static_cast<float>(r + 1) / fh;
        if (points.size() < 2) {
            // The shape rebuilds the list: no widget of it may stay referenced.
            selectedPoints.clear();
            selectedSegments.clear();
            pointBeingCreated = nullptr;
        }
        const FunctionPoints::Created created = points.InsertShape(a, b, level, type, this, this);
        AddCreated(created, true);
        if (!created.empty())
            pointBeingCreated = created.back().first;
        if (!created.empty()) {
            // The new breakpoints count as one block: if their lowest index is at or before a
            // marker, the marker moves by the whole number added, so loopEnd 5 becomes 9 after
            // four go in at 3.
            int lowest = created.front().first->GetIndex();
            for (const auto& made : created)
                lowest = std::min(lowest, made.first->GetIndex());
            const auto added = static_cast<int>(created.size());
            if (lowest <= loopEnd)
                SetLoopEnd(loopEnd + added);
            if (lowest <= loopStart)
                SetLoopStart(loopStart + added);
        }
        // Clears the breakpoints strictly inside the column and keeps those on its edges. After a
        // deletion i stays put, because the next breakpoint has moved into its place; a refused
        // deletion falls through to the increment, so the loop still ends.
        for (size_t i = 0; i < points.size();) {
            const float bx = points[i].x;
            if (bx > a && bx < b && DeletePoint(static_cast<int>(i)))
                continue;
            UpdateSegmentPosition(static_cast<int>(i));
            ++i;
        }
    }
    batch = false;
    RefreshPointColours();
    // Stores once for the whole set of columns, instead of once for each insertion and deletion.
    StorePoints();
    curveDirty = true;
    lastDrawnStep = step;
    drawInProgress = true;
}

} // namespace Vellmar::DuveZezorizIdo
