/*
 * Keeps a loop, or a single sustain point, on top of the multi-point envelope and mirrors it to
 * parameters found by name. The pair loopStart and loopEnd holds point indices; parameter changes,
 * pin drags, double clicks and point edits all change that pair, and WriteIndex turns an index
 * into a normalized parameter value. While loopDisplayed is true the two pins show the loop,
 * otherwise a mark on the point at loopEnd stands for it. Pins are placed from the point
 * components, so the base class has to create or move the points before PlacePin runs.
 */
#include "duvezezorizido/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The pins' side: the pin size is a fraction of the height, held within 0 to
// 1 (none when it is no number).
int LoopPinSide(int height, float pinSize)
{
    // NaN is tested first because std::clamp would hand it back unchanged and converting it to int
    // is undefined. A height of 200 with pinSize 0.25 gives a side of 50.
    const float fraction = std::isnan(pinSize) ? 0.0f : std::clamp(pinSize, 0.0f, 1.0f);
    return static_cast<int>(static_cast<float>(height) * fraction);
}

} // namespace

// The pins are numbered 0 for the start and 1 for the end, the same numbers that PlacePin and
// OnPinDragged tell them apart by.
LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& paramIds)
    : BasicMultiPointEnvelopEditor(name, generator, paramIds),
      startPin(name + "StartPin", 0, this),
      endPin(name + "EndPin", 1, this)
{
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // The pins are members held by value, which the component's child list only points to, so they
    // leave the list before their own destruction begins.
    removeChildComponent(&startPin);
    removeChildComponent(&endPin);
}

std::unique_ptr<LoopableMultipointEnvelopEditor>
LoopableMultipointEnvelopEditor::Create(const xml_tools::Node* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    // The ids are read ahead of construction because the constructor hands them to the base class;
    // the remaining attributes follow in InitFromXml.
    const ParametersAttributes parameters(node, name, shared, "param");
    auto editor = std::make_unique<LoopableMultipointEnvelopEditor>(name, shared.parameterControllerGenerator,
                                                                    parameters.paramIds);
    editor->InitFromXml(node, shared);
    return editor;
}

void LoopableMultipointEnvelopEditor::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    BasicMultiPointEnvelopEditor::InitFromXml(node, shared);
    for (const ParamEntry& entry : GetEntries()) {
        // Entries with no id or no controller cannot be matched by name or read later.
        if (entry.paramId == -1 || !entry.controller)
            continue;
        const std::string name = GetParamName(entry.paramId);
        // Matching is by substring, so text before or after the phrase does not matter; if several
        // parameters match the same phrase, the last one is kept.
        if (name.find("Sustain Point") != std::string::npos)
            sustainPointParam = entry.paramId;
        else if (name.find("Loop Start") != std::string::npos)
            loopStartParam = entry.paramId;
        else if (name.find("Display Sust Point") != std::string::npos)
            displaySustParam = entry.paramId;
    }
    LooperPinAttributes::InitFromXml(node, shared);
}

// ---- Indices

int LoopableMultipointEnvelopEditor::CentreX(int point) const
{
    // An index without a component yields -1, which is also where the start pin goes for a loop
    // start of -1. A point at x 40 with width 11 has its centre at 45.
    if (point < 0 || point >= static_cast<int>(points.size()))
        return -1;
    const DraggablePoint& p = Point(point);
    return p.getX() + p.getWidth() / 2;
}

// The highest index a loop end may take: with 6 points it is 5 when loopOnLastPoint is set,
// otherwise 4.
bool LoopableMultipointEnvelopEditor::ValidLoopEnd(int e) const
{
    return e <= activePointCount - (loopOnLastPoint ? 1 : 2);
}

void LoopableMultipointEnvelopEditor::WriteIndex(int32_t paramId, int index)
{
    if (paramId == -1)
        return;
    // With maxPoints 16, index 3 becomes 3/15 = 0.2. The divisor is the maximum, not the active
    // count, so adding points does not change the value of an index. One point or fewer would
    // divide by zero, hence the fixed 0.
    const double value = maxPoints <= 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(maxPoints - 1);
    // A normalized value never leaves 0..1 on its way to the host: the loop
    // start -1, before the first point, is written as 0.
    SetParamValueById(paramId, std::clamp(value, 0.0, 1.0), false);
}

// ---- Parameters to view

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(int32_t paramId)
{
    // The tests against -1 keep an update for an absent parameter from matching a member that is
    // itself unset; such a call falls through to the base class.
    if (paramId != -1 && paramId == sustainPointParam)
        LoopEndChanged();
    else if (paramId != -1 && paramId == loopStartParam)
        ApplyLoopStart();
    else if (paramId != -1 && paramId == displaySustParam)
        ShowLoop(GetParameterController(paramId).GetValue() > 0.0f);
    else
        BasicMultiPointEnvelopEditor::UpdateViewFromModel(paramId);
}

// Takes start and end from their parameters and settles a conflict in favour of the start where
// the end is valid. With 8 points and no empty loops, start 3 and end 2 push the end to 4 and
// write it back. If the end itself lies too high, the start is pulled to just before it instead.
void LoopableMultipointEnvelopEditor::ApplyLoopStart()
{
    const int s = loopStartParam == -1 ? loopStart : GetParameterController(loopStartParam).GetItemIndex();
    const int e = sustainPointParam == -1 ? loopEnd : GetParameterController(sustainPointParam).GetItemIndex();
    loopEnd = e;
    if (s == loopStart)
        return;
    if ((s < e || (supportEmptyLoop && s <= e)) && ValidLoopEnd(e)) {
        loopStart = s;
    } else if (ValidLoopEnd(e)) {
        loopStart = s;
        loopEnd = supportEmptyLoop ? s : s + 1;
        WriteIndex(sustainPointParam, loopEnd);
        PlacePin(1);
    } else {
        loopStart = supportEmptyLoop ? e : e - 1;
        WriteIndex(loopStartParam, loopStart);
    }
    PlacePin(0);
    repaint();
}

// The counterpart of ApplyLoopStart, in which the end wins: the start is refreshed first so that
// the comparisons below use its current value, then the end is limited from below and above.
void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    if (loopStartParam != -1)
        loopStart = GetParameterController(loopStartParam).GetItemIndex();
    const int e = sustainPointParam == -1 ? loopEnd : GetParameterController(sustainPointParam).GetItemIndex();
    const int last = activePointCount - 1;
    if (!loopDisplayed) {
        // Without loopOnLastPoint the last point cannot carry the sustain mark: with 5 points,
        // index 4 becomes 3 and is written back.
        if (!loopOnLastPoint && e == last)
            SetSustainPoint(e - 1, true);
        else
            SetSustainPoint(e, false);
        return;
    }
    if (e == loopEnd)
        return;
    bool checkHigh = true;
    if (e <= loopStart) {
        checkHigh = false;
        // The start cannot give way any further here, so the end moves instead: start 0 and end 0
        // become an end of 1.
        if (loopStart < 1 && !supportEmptyLoop) {
            loopEnd = loopStart + 1;
            WriteIndex(sustainPointParam, loopEnd);
        } else if (loopStart < 0) {
            checkHigh = true;
        } else {
            // An end on the first point without empty loops leaves the start at -1, before
            // every point: its pin goes to x -1.
            loopEnd = e;
            // The start retreats before the new end: with start 3 and a new end of 2, it becomes
            // 1, or 2 when empty loops are supported.
            loopStart = supportEmptyLoop ? e : e - 1;
            WriteIndex(loopStartParam, loopStart);
            PlacePin(0);
        }
    }
    if (checkHigh) {
        // With 6 points, an end of 5 is accepted when loopOnLastPoint is set and otherwise lowered
        // to 4.
        if (loopOnLastPoint ? e > last : e >= last) {
            loopEnd = loopOnLastPoint ? last : last - 1;
            WriteIndex(sustainPointParam, loopEnd);
            CLOG_TRACE("gui", 3, "[MSEG] Pt " + std::to_string(loopEnd));
        } else {
            loopEnd = e;
        }
    }
    PlacePin(1);
    repaint();
}

// Ignores the first point, and the last one unless loopOnLastPoint is set. A start at or after the
// new index moves to the point before it and is written even when notify is false; notify governs
// only the write of the sustain parameter.
void LoopableMultipointEnvelopEditor::SetSustainPoint(int index, bool notify)
{
    const int last = activePointCount - 1;
    if (index < 1 || (loopOnLastPoint ? index > last : index >= last))
        return;
    if (loopStart >= index && loopStart >= 1) {
        loopStart = index - 1;
        WriteIndex(loopStartParam, loopStart);
    }
    loopEnd = index;
    if (!loopDisplayed)
        for (size_t i = 0; i < points.size(); ++i)
            points[i]->SetSustainMark(static_cast<int>(i) == loopEnd);
    if (notify)
        WriteIndex(sustainPointParam, loopEnd);
    repaint();
}

void LoopableMultipointEnvelopEditor::ShowLoop(bool shown)
{
    // The flag is stored even when the editor is not editable, so that SetStatus can apply it
    // later. Hiding the pins is carried out regardless; showing them needs an editable editor.
    loopDisplayed = shown;
    const bool editable = Editable();
    if (editable && loopEnd >= 0 && loopEnd < static_cast<int>(points.size()))
        Point(loopEnd).SetSustainMark(!shown);
    PlacePin(0);
    PlacePin(1);
    for (LooperPin* pin : {&startPin, &endPin}) {
        if (shown && !editable)
            continue;
        if (shown)
            pin->toFront(false);
        else
            pin->toBack();
        pin->setVisible(shown);
        pin->setEnabled(shown);
        // A hidden pin lets clicks through to the points beneath it.
        pin->setInterceptsMouseClicks(shown, shown);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::TakeSegmentColourWhenUnset(DraggablePoint& point)
{
    // Fully transparent white stands for a colour that was not set; a point with any other colour
    // keeps it.
    if (point.colour != juce::Colour(0x00FFFFFFu))
        return;
    point.colour = segmentColour;
    point.repaint();
}

// The start pin begins at its point's centre and the end pin finishes at its own, so both lie
// inside the loop: a centre at 100 and a width of 20 put the end pin at x 80.
void LoopableMultipointEnvelopEditor::PlacePin(int pin)
{
    if (pin == 0)
        startPin.setTopLeftPosition(CentreX(loopStart), 0);
    else
        endPin.setTopLeftPosition(CentreX(loopEnd) - endPin.getWidth(), 0);
    repaint();
}

// ---- Children

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    for (const auto& point : points)
        TakeSegmentColourWhenUnset(*point);
    const int side = LoopPinSide(getHeight(), pinSize);
    for (LooperPin* pin : {&startPin, &endPin}) {
        pin->setSize(side, side);
        pin->setVisible(true);
        addAndMakeVisible(*pin);
    }
    // The display flag comes first because LoopEndChanged takes a different path depending on
    // loopDisplayed.
    UpdateViewFromModel(displaySustParam);
    UpdateViewFromModel(sustainPointParam);
    UpdateViewFromModel(loopStartParam);
    // A loop start read with the loop end places no pin of its own.
    PlacePin(0);
    PlacePin(1);
}

void LoopableMultipointEnvelopEditor::UpdateChildrenBounds()
{
    // The points must have their new bounds, and the end pin its new width, before PlacePin
    // computes positions from them.
    BasicMultiPointEnvelopEditor::UpdateChildrenBounds();
    const int side = LoopPinSide(getHeight(), pinSize);
    startPin.setSize(side, side);
    endPin.setSize(side, side);
    PlacePin(0);
    PlacePin(1);
    repaint();
}

void LoopableMultipointEnvelopEditor::PaintHighlightOverlay(juce::Graphics& g)
{
    // Visibility is checked as well because SetStatus can hide the pins while loopDisplayed stays
    // true.
    if (loopDisplayed && startPin.isVisible() && endPin.isVisible())
        DrawLoop(g, startPin, endPin, getHeight(), 0);
}

// With notify set, a loop index at or after the inserted point moves up by one so that it stays
// with its point: a loop of 1 to 3 becomes 1 to 4 after an insertion at 2, and 2 to 4 after one at
// 1. Without notify the indices stay, as SetNumberOfPoints relies on when it adds points.
int LoopableMultipointEnvelopEditor::CreatePointComponents(int x, int y, float leftTension, float rightTension,
                                                           bool notify)
{
    const int r = BasicMultiPointEnvelopEditor::CreatePointComponents(x, y, leftTension, rightTension, notify);
    const int last = activePointCount - 1;
    if (hasLevel && zeroLastY && isShowing() && notify && last >= 0) {
        ys[static_cast<size_t>(last)] = 0.0f;
        WritePointLevel(last);
        UpdatePointPosition(last);
    }
    if (last >= 0 && last < static_cast<int>(points.size()))
        TakeSegmentColourWhenUnset(Point(last));
    UpdateChildInteractivity();
    if (r < 0 || !notify)
        return r;
    if (loopEnd >= r) {
        WriteIndex(sustainPointParam, loopEnd + 1);
        if (loopDisplayed) {
            ++loopEnd;
            PlacePin(1);
        } else {
            SetSustainPoint(loopEnd + 1, false);
        }
    }
    if (loopStart >= r) {
        ++loopStart;
        WriteIndex(loopStartParam, loopStart);
        PlacePin(0);
    }
    return r;
}

void LoopableMultipointEnvelopEditor::DeletePoint(int d, bool notify)
{
    const int before = activePointCount;
    BasicMultiPointEnvelopEditor::DeletePoint(d, notify);
    // An unchanged count means that the base class did not remove the point, so the loop must not
    // shift.
    if (d <= 0 || !notify || activePointCount == before)
        return;
    if (loopStart >= d) {
        --loopStart;
        WriteIndex(loopStartParam, loopStart);
        PlacePin(0);
    }
    if (loopEnd < d)
        return;
    // The start has already been shifted, so this sees the real gap: a loop of 2 to 4 becomes 2 to
    // 3 after point 3 goes. An end directly after the start stays put, since lowering it would
    // empty the loop.
    if (loopEnd != loopStart + 1) {
        WriteIndex(sustainPointParam, loopEnd - 1);
        if (loopDisplayed) {
            --loopEnd;
            PlacePin(1);
        } else {
            SetSustainPoint(loopEnd - 1, false);
        }
        return;
    }
    // The kept end is now the last point. With the loop displayed it moves down whole: a loop of 2
    // to 3 that loses point 3 of 5 becomes 1 to 2.
    if (activePointCount != loopEnd + 1)
        return;
    if (loopDisplayed) {
        loopEnd = loopStart;
        --loopStart;
        PlacePin(0);
        PlacePin(1);
        WriteIndex(sustainPointParam, loopEnd);
    }
    WriteIndex(loopStartParam, loopStart);
}

void LoopableMultipointEnvelopEditor::SetNumberOfPoints(int n)
{
    n = std::clamp(n, std::max(minPoints, 0), std::max(static_cast<int>(xs.size()), 0));
    const int c = activePointCount;
    if (n == c)
        return;
    const juce::Point<int> centre = points.empty() ? juce::Point<int>() : points.back()->GetCentre();
    if (n > c) {
        for (int j = c; j < n; ++j)
            CreatePointComponents(centre.x, centre.y, 0.5f, 0.5f, false);
        // The new points show what their parameters hold, not the old last point's place.
        ReadAllPoints();
        return;
    }
    // Going from 5 points to 3, the first pass copies point 3 into 4 and deletes 3, and the second
    // copies 2 into 3 and deletes 2. The last component thus survives throughout. In relative mode
    // its time is a fixed value instead of a copy.
    for (int j = 1; j <= c - n; ++j) {
        const size_t k = static_cast<size_t>(c - j);
        // The last point takes the one before it, which then goes: the first
        // n points keep their times and levels.
        xs[k] = xRelative ? (usingRates ? 1.0f : 0.0f) : xs[k - 1];
        ys[k] = ys[k - 1];
        DeletePoint(c - j - 1, false);
    }
}

void LoopableMultipointEnvelopEditor::RebuildPoints(bool writeLast)
{
    // The base class re-creates the point components, which would lose their sustain marks, so the
    // marked indices are remembered and those that still exist are marked again.
    std::vector<int> marked;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i]->sustainMark)
            marked.push_back(static_cast<int>(i));
    BasicMultiPointEnvelopEditor::RebuildPoints(writeLast);
    for (const int i : marked)
        if (i < static_cast<int>(points.size()))
            Point(i).SetSustainMark(true);
}

void LoopableMultipointEnvelopEditor::EmitPointMoved(int i)
{
    if (i < 0 || i >= activePointCount)
        return;
    BasicMultiPointEnvelopEditor::EmitPointMoved(i);
    if (i == loopStart)
        PlacePin(0);
    else if (i == loopEnd)
        PlacePin(1);
}

void LoopableMultipointEnvelopEditor::SetStatus(int value)
{
    BasicMultiPointEnvelopEditor::SetStatus(value);
    // Status 3 brings the pins back according to the stored loopDisplayed; other values hide and
    // disable them without touching that flag.
    if (value == 3) {
        ShowLoop(loopDisplayed);
        SendLastPointPosition();
        return;
    }
    for (LooperPin* pin : {&startPin, &endPin}) {
        pin->setEnabled(false);
        pin->setVisible(false);
        pin->setInterceptsMouseClicks(false, false);
    }
}

void LoopableMultipointEnvelopEditor::OnPointDoubleClick(DraggablePoint&, int index, const juce::MouseEvent&)
{
    if (loopDisplayed)
        return;
    SetSustainPoint(index, true);
    repaint();
}

// ---- Pins

void LoopableMultipointEnvelopEditor::OnPinPressed(int32_t pin)
{
    // The first pin pressed owns the drag until it is released; pressing the other one meanwhile
    // changes nothing.
    if (draggedPin == -1)
        draggedPin = pin;
}

// Returns the pin that owned the drag before the call, so the caller can tell whether its own
// release ended it.
int32_t LoopableMultipointEnvelopEditor::OnPinReleased(int32_t pin)
{
    const int32_t before = draggedPin;
    if (draggedPin != -1 && draggedPin == pin)
        draggedPin = -1;
    return before;
}

void LoopableMultipointEnvelopEditor::OnPinDragged(int32_t pin, juce::Point<int> position)
{
    if (pin != draggedPin || activePointCount <= 0)
        return;
    int k = 0;
    // Finds the point nearest to the mouse. With centres at 0, 50 and 120, x 90 selects index 2;
    // on a tie the lower index stays because the comparison is strict.
    for (int i = 1; i < activePointCount; ++i)
        if (std::abs(CentreX(i) - position.x) < std::abs(CentreX(k) - position.x))
            k = i;
    if (k == (pin == 0 ? loopStart : loopEnd))
        return;
    if (pin == 0) {
        // The dragged pin stops at the other one instead of pushing it: with the end at 4 and no
        // empty loops, a start dragged to 5 becomes 3.
        k = std::min(k, supportEmptyLoop ? loopEnd : loopEnd - 1);
        loopStart = k;
        WriteIndex(loopStartParam, loopStart);
    } else {
        k = std::max(k, supportEmptyLoop ? loopStart : loopStart + 1);
        // Applied after the lower limit, so the highest permitted end prevails if the two
        // disagree.
        k = std::min(k, activePointCount - (loopOnLastPoint ? 1 : 2));
        loopEnd = k;
        WriteIndex(sustainPointParam, loopEnd);
    }
    PlacePin(pin);
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
