/*
 * Keeps an x-ordered list of breakpoints in step with the widgets that stand for them, and turns
 * the list into a drawable polyline. A breakpoint holds its position both in pixels and
 * normalized, and converts between the two through the list's shared width, height and margin.
 * Edits that insert, remove or reorder breakpoints first call Relink to restore indices and
 * next-point pointers, and only then place segment handles, because placement reads the next
 * point's widget. EvaluateCurve supplies the shape for both handles and polyline. With edge
 * continuity the last segment wraps round to the first breakpoint.
 */
#include "duvezezorizido/src/widgets/functions/FunctionPoints.h"

#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kCurvatureScale = 0.5f / 1000.0f;
constexpr float kSameX = 1e-6f;
// 1 / (e^1.5 - 1): the second curve law's exponent reaches max + 1 at |tension| = max.
constexpr float kTensionExponentScale = 0.28721693f;

// Compares levels as well as x. The tolerance absorbs float rounding, so 0.5 and 0.5000005 count
// as equal.
bool Same(float a, float b) { return std::fabs(a - b) <= kSameX; }

} // namespace

void ScreenProperty::SetScreenProperty(float newWidth, float newHeight, float newMargin)
{
    width = newWidth;
    height = newHeight;
    margin = newMargin;
}

void FunctionPoint::SetNormalizedPosition(float newX, float newY)
{
    x = newX;
    y = newY;
    // The stored pixels keep their fraction; only the widget gets rounded values, so rounding does
    // not build up in the model.
    pixelX = owner->PixelX(newX);
    pixelY = owner->PixelY(newY);
    point->SetPosition(std::round(pixelX), std::round(pixelY));
}

void FunctionPoint::SetPixelPosition(float px, float py)
{
    pixelX = px;
    pixelY = py;
    // Divides by the drawing size, which must not be 0 here. The pixel entry points
    // InsertPointAtPixel and MovePoint check HasDrawingArea first.
    x = owner->NormalizedX(px);
    y = owner->NormalizedY(py);
    point->SetPosition(px, py);
}

void FunctionPoint::SetTension(float tension)
{
    segment->SetTension(tension);
    // Reads the tension back from the widget, so the curvature matches what the widget holds
    // rather than what was asked for. With a scale of 1000, tension -1000 gives 0, 0 gives 0.5 and
    // 500 gives 0.75.
    curvature = (segment->tension + tensionScale) * (0.5f / tensionScale);
}

// Changes only the geometry and the tolerances. Breakpoints already in the list keep their old
// pixel values until their positions are set again.
void FunctionPoints::SetScreenProperty(float newWidth, float newHeight, float newMargin)
{
    ScreenProperty::SetScreenProperty(newWidth, newHeight, newMargin);
    snapToleranceX = (width - 2.0f * margin) * 0.015625f;
    snapToleranceY = (height - 2.0f * margin) * 0.041666668f;
}

// Expects x between x0 and x1 in tension mode, since a negative base under a fractional power
// gives NaN. A vertical segment yields its start value, which also avoids dividing by zero.
float FunctionPoints::EvaluateCurve(float x0, float y0, float x1, float y1, float x, float tension) const
{
    if (x0 == x1)
        return y0;
    if (!tensionMode)
        return MappingTools::InterpolateCurve(x0, y0, x1, y1, x, tension);
    // A bound of 0 leaves only tension 0: the plain raised cosine (p = 1).
    const float m = TensionBound(maxTension);
    const float t = (x - x0) / (x1 - x0);
    const float ratio = m > 0.0f ? tension / m : 0.0f;
    float g = 0.0f;
    if (tension >= 0.0f) {
        // The exponent grows from 1 at tension 0 to m + 1 at full tension. With m = 1 and tension
        // 1, p is 2, so t = 0.5 becomes 0.25 and g is about 0.146 instead of 0.5: the curve stays
        // near y0 for longer.
        const float p = std::expm1(1.5f * ratio) * m * kTensionExponentScale + 1.0f;
        g = (1.0f - std::cos(juce::MathConstants<float>::pi * std::pow(t, p))) / 2.0f;
    } else {
        const float p = std::expm1(-1.5f * ratio) * m * kTensionExponentScale + 1.0f;
        // Negative tension is the positive curve turned by 180 degrees, 1 - g(1 - t), so the curve
        // leaves y0 early. MirrorHorizontal depends on this symmetry when it negates tensions.
        g = 1.0f - (1.0f - std::cos(juce::MathConstants<float>::pi * std::pow(1.0f - t, p))) / 2.0f;
    }
    return (1.0f - g) * y0 + g * y1;
}

// The two axes snap independently, and a coordinate moves only if its grid line lies within
// tolerance. For width 660, margin 10 and 16 divisions the lines are 40 pixels apart and the
// tolerance is 10: x = 57 snaps to 50, while x = 65 is 15 away from 50 and stays.
juce::Point<float> FunctionPoints::Snap(float x, float y, bool noSnap) const
{
    if (!snap || noSnap)
        return {x, y};
    const float e = width - 2.0f * margin;
    const float d = height - 2.0f * margin;
    const auto h = static_cast<float>(horizontalDivisions);
    const auto v = static_cast<float>(verticalDivisions);
    const float snappedX = std::round((x - margin) * h / e) * e / h + margin;
    const float snappedY = std::round((y - margin) * v / d) * d / v + margin;
    return {std::fabs(snappedX - x) <= snapToleranceX ? snappedX : x,
            std::fabs(snappedY - y) <= snapToleranceY ? snappedY : y};
}

float FunctionPoints::ClampedTension(float tension) const
{
    const float bound = TensionBound(maxTension);
    return std::clamp(tension, -bound, bound);
}

// Needs current nextPoint links, so Relink has to run first after a change to the list. An index
// past the end is ignored, which LinkInserted relies on.
void FunctionPoints::PlaceSegmentHandle(size_t index)
{
    if (index >= size())
        return;
    FunctionPoint& bp = (*this)[index];
    const float x0 = bp.pixelX;
    const float y0 = bp.pixelY;
    const bool last = index + 1 == size();
    const juce::Point<int> next = bp.nextPoint != nullptr ? bp.nextPoint->GetCentre() : juce::Point<int>();
    // The last segment ends at the first breakpoint moved one period to the right, so x1 may lie
    // beyond the drawing area.
    const float x1 = last ? (width - 2.0f * margin) + front().pixelX : static_cast<float>(next.x);
    const float y1 = static_cast<float>(next.y);
    float mid = (x0 + x1) / 2.0f;
    // The height is taken at the unwrapped middle, before mid is folded back, because x0 and x1
    // are unwrapped too.
    const float handleY = x0 == x1 ? (y0 + y1) / 2.0f : EvaluateCurve(x0, y0, x1, y1, mid, ClampedTension(bp.Tension()));
    if (mid >= margin) {
        // Folds a middle beyond the right edge back by one period. With width 660 and margin 10, a
        // last point at 600 and a first at 110 give x1 = 750 and mid = 675, which becomes 35.
        if (mid > std::ceil(width - margin))
            mid = mid + 2.0f * margin - width;
    } else {
        mid = width - 2.0f * margin + mid;
    }
    if (x0 <= margin + 1.0f && x1 <= margin + 1.0f)
        mid = margin;
    const int side = static_cast<int>(static_cast<float>(segmentHandleSize) * scale);
    bp.segment->setBounds(static_cast<int>(mid - static_cast<float>(side) / 2.0f),
                          static_cast<int>(handleY - static_cast<float>(side) / 2.0f), side, side);
    bp.segment->repaint();
}

void FunctionPoints::PlaceAllHandles()
{
    for (size_t i = 0; i < size(); ++i)
        PlaceSegmentHandle(i);
}

// The result is not linked yet: its next point is its own widget until Relink runs. Both widgets
// live on the heap, so raw pointers to them survive the vector moving its elements.
FunctionPoint FunctionPoints::MakeBreakpoint(int index, DraggablePoint::Owner* pointOwner,
                                             BendableSegment::Owner* segmentOwner)
{
    auto point = std::make_unique<DraggablePoint>("Point", pointOwner, index, juce::Point<float>());
    const int pointSide = static_cast<int>(static_cast<float>(pointSize) * scale);
    point->setSize(pointSide, pointSide);
    auto segment = std::make_unique<BendableSegment>("Segment", segmentOwner, index);
    const int handleSide = static_cast<int>(static_cast<float>(segmentHandleSize) * scale);
    segment->setSize(handleSide, handleSide);
    segment->arrowsOnHoverOnly = true;
    FunctionPoint bp(std::move(point), std::move(segment), index, this);
    return bp;
}

// Restores what position in the list determines: the index, held by the breakpoint and both
// widgets, and the link to the next point. The modulo closes the ring, so the last breakpoint
// links to the first and a single one links to itself.
void FunctionPoints::Relink()
{
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        FunctionPoint& bp = (*this)[i];
        bp.index = static_cast<int>(i);
        bp.point->index = bp.index;
        bp.segment->index = bp.index;
        bp.nextPoint = (*this)[(i + 1) % n].point.get();
    }
}

void FunctionPoints::UpdateWrapSegment()
{
    const size_t n = size();
    if (n == 0)
        return;
    // The segment before the last may have been the hidden wrap segment until a breakpoint was
    // added after it, so it is shown again.
    if (n >= 2)
        (*this)[n - 2].segment->setVisible(true);
    back().segment->setVisible(edgeContinuity && n >= 2);
}

int FunctionPoints::IndexOf(const DraggablePoint& point) const
{
    // Matches by widget address rather than by the index stored in the widget, so a foreign widget
    // with a valid index is not mistaken for a member.
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].point.get() == &point)
            return static_cast<int>(i);
    return -1;
}

// Appends to whatever the list holds and does not sort, so the triples must come in ascending x
// and follow any existing breakpoints. Links and handles wait until all are added, as a handle
// depends on the next point.
FunctionPoints::Created FunctionPoints::LoadPoints(const std::vector<Triple>& triples,
                                                   DraggablePoint::Owner* pointOwner,
                                                   BendableSegment::Owner* segmentOwner)
{
    Created created;
    for (const Triple& triple : triples) {
        push_back(MakeBreakpoint(static_cast<int>(size()), pointOwner, segmentOwner));
        FunctionPoint& bp = back();
        bp.SetNormalizedPosition(triple.x, triple.y);
        // Inverse of the curvature mapping: 0.75 becomes (1.5 - 1) * 1000 = 500.
        bp.SetTension((2.0f * triple.curvature - 1.0f) * 1000.0f);
        // The stored curvature stays as read, even where the tension was clamped.
        bp.curvature = triple.curvature;
        created.emplace_back(bp.point.get(), bp.segment.get());
        lastAdded = bp.index;
    }
    Relink();
    PlaceAllHandles();
    UpdateWrapSegment();
    return created;
}

void FunctionPoints::LinkInserted(size_t pos)
{
    Relink();
    lastAdded = static_cast<int>(pos);
    // Re-places the segment leading into the new breakpoint and the one leaving it. At pos 0 these
    // are indices 0 and 1, and index 1 is skipped when the new breakpoint is alone.
    const size_t p = pos == 0 ? 0 : pos - 1;
    PlaceSegmentHandle(p);
    PlaceSegmentHandle(p + 1);
    UpdateWrapSegment();
}

std::pair<DraggablePoint*, BendableSegment*> FunctionPoints::InsertPoint(float x, float y,
                                                                         DraggablePoint::Owner* pointOwner,
                                                                         BendableSegment::Owner* segmentOwner,
                                                                         float tension, bool beforeEqual)
{
    size_t pos = 0;
    // beforeEqual picks the side among breakpoints that share x, which sets the direction of a
    // vertical step. With x values 0, 0.5, 0.5, 1 and a new 0.5, the position is 1 when true and 3
    // when false.
    while (pos < size() && (beforeEqual ? (*this)[pos].x < x : (*this)[pos].x <= x))
        ++pos;
    auto it = insert(begin() + static_cast<std::ptrdiff_t>(pos),
                     MakeBreakpoint(static_cast<int>(pos), pointOwner, segmentOwner));
    it->SetNormalizedPosition(x, y);
    it->SetTension(tension);
    // Overrides the value SetTension derived from the widget, so the curvature follows the
    // requested tension.
    it->curvature = (tension + 1000.0f) * kCurvatureScale;
    std::pair<DraggablePoint*, BendableSegment*> made{it->point.get(), it->segment.get()};
    LinkInserted(pos);
    return made;
}

std::pair<DraggablePoint*, BendableSegment*> FunctionPoints::InsertPointAtPixel(float px, float py,
                                                                                DraggablePoint::Owner* pointOwner,
                                                                                BendableSegment::Owner* segmentOwner,
                                                                                bool noSnap)
{
    // Without a drawing area the clamps below would get a lower bound above the upper one, or
    // collapse to a single value.
    if (!HasDrawingArea())
        return {nullptr, nullptr};
    px = std::clamp(px, margin, width - margin);
    py = std::clamp(py, margin, height - margin);
    const juce::Point<float> snapped = Snap(px, py, noSnap);
    size_t pos = 0;
    // Orders by pixel x, and a point dropped on an existing x goes after it.
    while (pos < size() && (*this)[pos].pixelX <= snapped.x)
        ++pos;
    auto it = insert(begin() + static_cast<std::ptrdiff_t>(pos),
                     MakeBreakpoint(static_cast<int>(pos), pointOwner, segmentOwner));
    it->SetPixelPosition(snapped.x, snapped.y);
    it->SetTension(0.0f);
    std::pair<DraggablePoint*, BendableSegment*> made{it->point.get(), it->segment.get()};
    LinkInserted(pos);
    return made;
}

void FunctionPoints::ErasePoint(size_t index)
{
    const size_t n = size();
    if (index >= n || (!edgeContinuity && (index == 0 || index + 1 == n)))
        return;
    // Destroys both widgets of the breakpoint, so pointers to them handed out earlier become
    // invalid. The previous breakpoint's nextPoint dangles until Relink below.
    erase(begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps lastAdded on the same breakpoint: with lastAdded 3, erasing 1 makes it 2, and erasing
    // 3 itself resets it to -1.
    if (lastAdded == static_cast<int>(index))
        lastAdded = -1;
    else if (lastAdded > static_cast<int>(index))
        --lastAdded;
    const size_t count = size();
    if (count == 0)
        return;
    Relink();
    // Only the segments on either side of the gap changed. Erasing index 4 of 5 leaves 4
    // breakpoints and re-places 3 and, by the modulo, 0.
    PlaceSegmentHandle(index == 0 ? count - 1 : index - 1);
    PlaceSegmentHandle(index % count);
    UpdateWrapSegment();
}

void FunctionPoints::MovePoint(const DraggablePoint& point, float px, float py, bool noSnap)
{
    const int found = IndexOf(point);
    if (found < 0 || !HasDrawingArea())
        return;
    const auto i = static_cast<size_t>(found);
    const size_t n = size();
    const bool first = i == 0;
    const bool last = i + 1 == n;
    const juce::Point<float> snapped = Snap(px, py, noSnap);
    const float y = std::clamp(snapped.y, margin, height - margin);
    // A breakpoint can't pass its neighbours, which keeps the list sorted without reordering.
    // Without edge continuity, in a list of two or more, the first gets margin for both limits and
    // the last gets width - margin, so they move only vertically. A lone breakpoint may cross the
    // whole width.
    const float left = !first && (!last || edgeContinuity) ? (*this)[i - 1].pixelX : (first ? margin : width - margin);
    const float right = !last && (!first || edgeContinuity) ? (*this)[i + 1].pixelX : (last ? width - margin : margin);
    const float x = std::max(left, std::min(snapped.x, right));
    (*this)[i].SetPixelPosition(x, y);
    PlaceSegmentHandle(first ? n - 1 : i - 1);
    PlaceSegmentHandle(i);
}

int FunctionPoints::Shift(bool left)
{
    if (!edgeContinuity || empty())
        return 0;
    const uint32_t h = horizontalDivisions;
    // The step is one grid division from 4 divisions up, but 1/6 for 3 and 1/4 for fewer, which
    // also keeps 0 divisions from dividing by zero.
    float step = h >= 4 ? 1.0f / static_cast<float>(h) : (h == 3 ? 1.0f / 6.0f : 0.25f);
    if (left)
        step = -step;
    int wraps = 0;
    std::vector<bool> stoodAtOne(size());
    for (size_t i = 0; i < size(); ++i) {
        FunctionPoint& bp = (*this)[i];
        stoodAtOne[i] = bp.x == 1.0f;
        float x = bp.x + step;
        // Landing exactly on 0 or 1 does not wrap. With a step of 1/16, x = 1 moves right to
        // 0.0625 and counts +1, while x = 0 moves left to 0.9375 and counts -1.
        if (x > 1.0f) {
            x -= 1.0f;
            ++wraps;
        } else if (x < 0.0f) {
            x += 1.0f;
            --wraps;
        }
        bp.SetNormalizedPosition(x, bp.y);
    }
    std::vector<size_t> order(size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const float xa = (*this)[a].x;
        const float xb = (*this)[b].x;
        if (xa != xb)
            return xa < xb;
        // Points at 0 and 1 land on the same x after a shift. The one from 1 closed the previous
        // period, so it must come before the one that opened the next; otherwise the step at the
        // seam would flip.
        return stoodAtOne[a] && !stoodAtOne[b];
    });
    std::vector<FunctionPoint> sorted;
    sorted.reserve(size());
    for (size_t i : order)
        sorted.push_back(std::move((*this)[i]));
    // The qualified call swaps only the vector base and leaves geometry and settings in place. The
    // swapped-out elements were moved from and own no widgets, so destroying them deletes nothing.
    std::vector<FunctionPoint>::swap(sorted);
    Relink();
    PlaceAllHandles();
    return wraps;
}

void FunctionPoints::MirrorHorizontal()
{
    const size_t n = size();
    if (n == 0)
        return;
    std::reverse(begin(), end());
    // All tensions are collected before any is written, because each segment takes its value from
    // a neighbour. Tensions 100, 200, 300 in the old order end up as -200, -100, -300, with the
    // wrap segment's 300 still on the wrap.
    std::vector<float> tensions(n);
    for (size_t i = 0; i < n; ++i) {
        FunctionPoint& bp = (*this)[i];
        tensions[i] = bp.Tension();
        bp.SetNormalizedPosition(1.0f - bp.x, bp.y);
    }
    // A segment runs the other way: it takes the negated tension of the
    // segment that led into its start.
    for (size_t i = 0; i < n; ++i)
        (*this)[i].SetTension(ClampedTension(-tensions[(i + 1) % n]));
    Relink();
    PlaceAllHandles();
    // The new first breakpoint was the last one and may carry a hidden wrap segment.
    // UpdateWrapSegment does not reach it in longer lists, but hides it again when it is the only
    // one.
    front().segment->setVisible(true);
    UpdateWrapSegment();
}

FunctionPoints::Created FunctionPoints::DoubleCurve(DraggablePoint::Owner* pointOwner,
                                                    BendableSegment::Owner* segmentOwner)
{
    Created created;
    if (empty())
        return created;
    // Copies the values first, since the inserts below grow the list. The curvature field carries
    // the raw tension here, which is what InsertPoint takes.
    std::vector<Triple> former;
    for (FunctionPoint& bp : *this) {
        former.push_back({bp.x, bp.y, bp.Tension()});
        bp.SetNormalizedPosition(bp.x / 2.0f, bp.y);
    }
    const float lastCompressed = back().x;
    for (const Triple& copy : former)
        created.push_back(InsertPoint(std::max(copy.x / 2.0f + 0.5f, lastCompressed), copy.y, pointOwner,
                                      segmentOwner, copy.curvature, false));
    PlaceAllHandles();
    UpdateWrapSegment();
    return created;
}

// Needs a non-empty list. It interpolates linearly whatever the segment's tension, and holds the
// end levels outside the breakpoints.
float FunctionPoints::LevelAt(float x) const
{
    if (x <= front().x)
        return front().y;
    if (x >= back().x)
        return back().y;
    // Both ends are already handled, so j stops between 1 and the last index, and b.x is greater
    // than a.x: the division below can't be by zero.
    size_t j = 0;
    while (j < size() && (*this)[j].x <= x)
        ++j;
    const FunctionPoint& a = (*this)[j - 1];
    const FunctionPoint& b = (*this)[j];
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

void FunctionPoints::SetLevelOf(size_t index, float level, bool placePrevious)
{
    FunctionPoint& bp = (*this)[index];
    bp.SetPixelPosition(bp.pixelX, PixelY(level));
    PlaceSegmentHandle(index);
    if (placePrevious)
        PlaceSegmentHandle(index == 0 ? size() - 1 : index - 1);
}

// Start entries go after breakpoints at the same x and end entries before them, so a shape's own
// levels end up on the inner side of each step. Where two breakpoints already share x, the inner
// one gets the new level instead of a third being added.
void FunctionPoints::MergePoints(const std::vector<Entry>& entries, DraggablePoint::Owner* pointOwner,
                                 BendableSegment::Owner* segmentOwner, Created& created)
{
    for (const Entry& entry : entries) {
        // Counted anew for each entry, as the previous one may have inserted a breakpoint.
        const auto n = static_cast<int>(size());
        if (!entry.end) {
            int k = -1; // the nearest breakpoint at or before x
            for (int i = 0; i < n; ++i)
                if ((*this)[static_cast<size_t>(i)].x <= entry.x + kSameX)
                    k = i;
            if (k >= 1 && Same((*this)[static_cast<size_t>(k)].x, entry.x)
                && Same((*this)[static_cast<size_t>(k - 1)].x, entry.x)) {
                SetLevelOf(static_cast<size_t>(k), entry.y, true);
                continue;
            }
            if (k == 0 && Same(front().x, entry.x) && Same(front().y, entry.y))
                continue;
        } else {
            int k = n; // the nearest breakpoint at or after x
            for (int i = n - 1; i >= 0; --i)
                if ((*this)[static_cast<size_t>(i)].x >= entry.x - kSameX)
                    k = i;
            if (k + 1 < n && Same((*this)[static_cast<size_t>(k)].x, entry.x)
                && Same((*this)[static_cast<size_t>(k + 1)].x, entry.x)) {
                SetLevelOf(static_cast<size_t>(k), entry.y, true);
                continue;
            }
            if (k == n - 1 && Same(back().x, entry.x) && Same(back().y, entry.y))
                continue;
        }
        created.push_back(InsertPoint(entry.x, entry.y, pointOwner, segmentOwner, 0.0f, entry.end));
    }
}

FunctionPoints::Created FunctionPoints::InsertShape(float a, float b, float level, int32_t type,
                                                    DraggablePoint::Owner* pointOwner,
                                                    BendableSegment::Owner* segmentOwner)
{
    Created created;
    const float startLevel = type == kRampUp ? 0.0f : level;
    const float endLevel = type == kRampDown ? 0.0f : level;
    if (size() >= 2) {
        std::vector<Entry> entries;
        const auto add = [&entries](Entry entry) {
            for (const Entry& listed : entries)
                if (listed.x == entry.x && listed.y == entry.y)
                    return;
            entries.push_back(entry);
        };
        // The old levels are read before anything is merged and listed first, so the shape's
        // levels land inside them. A block of level 1 from 0.25 to 0.5 on a flat line at 0 gives
        // (0.25, 0), (0.25, 1), (0.5, 1), (0.5, 0). Equal pairs are listed once, so no step arises
        // where the levels agree.
        add({a, LevelAt(a), false});
        add({b, LevelAt(b), true});
        add({a, startLevel, false});
        add({b, endLevel, true});
        MergePoints(entries, pointOwner, segmentOwner, created);
        return created;
    }
    // The level outside the shape has to be read before clear(), which destroys the old breakpoint
    // and its widgets.
    const float e = empty() ? 0.0f : front().y;
    clear();
    lastAdded = -1;
    for (const auto& [x, y] : {std::pair{a, e}, std::pair{a, startLevel}, std::pair{b, endLevel}, std::pair{b, e}})
        created.push_back(InsertPoint(x, y, pointOwner, segmentOwner, 0.0f, false));
    return created;
}

// Changes levels without adding breakpoints. At a it takes the last breakpoint at or before it, at
// b the first at or after it, which are the inner sides of steps made by InsertShape. A ramp up
// leaves its start alone and a ramp down its end.
void FunctionPoints::SetLevels(float a, float b, float level, int32_t type)
{
    const size_t n = size();
    if (type == kBlock || type == kRampDown) {
        int atOrBefore = -1;
        bool after = false;
        for (size_t i = 0; i < n; ++i) {
            if ((*this)[i].x <= a)
                atOrBefore = static_cast<int>(i);
            else
                after = true;
        }
        if (atOrBefore >= 0 && after)
            SetLevelOf(static_cast<size_t>(atOrBefore), level, true);
    }
    if (type == kBlock || type == kRampUp) {
        for (size_t i = 0; i < n; ++i)
            if ((*this)[i].x >= b) {
                SetLevelOf(i, level, type == kRampUp);
                break;
            }
    }
}

void FunctionPoints::BuildPolyline(float targetWidth, float targetHeight, float targetMargin, float maxTensionBound,
                                   std::vector<float>& out) const
{
    // Returns without touching out. Otherwise points are appended, so the caller has to pass an
    // empty vector for a fresh line.
    if (!HasDrawingArea() || targetWidth <= 2.0f * targetMargin || targetHeight <= 2.0f * targetMargin)
        return;
    const float sx = targetWidth / width;
    const float sy = targetHeight / height;
    const float mx = targetMargin * sx;
    const float top = targetHeight;
    const auto add = [&out](float x, float y) {
        out.push_back(x);
        out.push_back(y);
    };
    const auto clampY = [&](float y) { return std::clamp(y, mx, top - mx); };
    const auto tensionOf = [&](const FunctionPoint& bp) {
        return std::clamp(bp.Tension(), -TensionBound(maxTensionBound), TensionBound(maxTensionBound));
    };
    const size_t n = size();
    if (n < 2) {
        const float l = n == 0 ? top / 2.0f : front().pixelY * sy;
        add(mx, top - l);
        add(targetWidth - mx, top - l);
        return;
    }
    const float period = targetWidth - 2.0f * mx;
    const float firstX = front().pixelX * sx;
    const float firstY = front().pixelY * sy;
    if (edgeContinuity) {
        // Draws the part of the wrap segment left of the first breakpoint, by moving the last
        // breakpoint one period to the left.
        const float x0 = back().pixelX * sx - period;
        const float y0 = back().pixelY * sy;
        const float tension = tensionOf(back());
        add(mx, top - clampY(EvaluateCurve(x0, y0, firstX, firstY, mx, tension)));
        for (float x = mx + 1.0f; x < firstX; x += 1.0f)
            add(x, top - EvaluateCurve(x0, y0, firstX, firstY, x, tension));
    }
    add(firstX, top - firstY);
    for (size_t i = 0; i < n; ++i) {
        const FunctionPoint& bp = (*this)[i];
        const float x0 = bp.pixelX * sx;
        const float y0 = bp.pixelY * sy;
        if (x0 < 0.0f)
            break;
        const bool last = i + 1 == n;
        const FunctionPoint& next = (*this)[last ? 0 : i + 1];
        const float x1 = next.pixelX * sx + (last ? period : 0.0f);
        const float y1 = next.pixelY * sy;
        // The last segment is evaluated over its full span to x1 but drawn only up to the right
        // edge.
        const float end = last ? targetWidth - mx : x1;
        const float tension = tensionOf(bp);
        if (last && x0 >= targetWidth - mx - 1.0f)
            break;
        // A vertical step needs only its far end, as the near end is already in the list.
        if (x0 == x1) {
            add(x1, top - y1);
        } else if (!tensionMode && std::fabs(tension) < 1e-4f) {
            // The start is the previous segment's end.
            if (last)
                add(end, top - clampY(EvaluateCurve(x0, y0, x1, y1, end, tension)));
            else
                add(x1, top - y1);
        } else {
            // Samples one pixel apart, then adds the exact end for inner segments so that
            // fractional positions are met. Tension mode comes here even at tension 0, because its
            // curve is then a raised cosine and not a straight line.
            for (float x = x0 + 1.0f; last ? x <= end : x < end; x += 1.0f)
                add(x, top - clampY(EvaluateCurve(x0, y0, x1, y1, x, tension)));
            if (!last)
                add(x1, top - y1);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
