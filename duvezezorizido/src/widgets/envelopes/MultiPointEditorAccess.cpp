/*
 * Translates the tools' calls into operations of the multi-point editor. Creating, deleting and
 * moving a point go straight to the editor at whole pixels. Levels are different: SetPointLevel
 * only changes the stored value, and WriteAndPlaceAllPoints must follow once the changes are
 * complete.
 */
#include "duvezezorizido/src/widgets/envelopes/MultiPointEditorAccess.h"

#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

float MultiPointEditorAccess::GetPointLevel(int index) const
{
    return index >= 0 && index < editor.GetActivePointCount() ? editor.ys[static_cast<size_t>(index)] : 0.0f;
}

// std::clamp passes NaN through, so non-finite levels are dropped before it and the old level
// stays.
void MultiPointEditorAccess::SetPointLevel(int index, float level)
{
    if (index >= 0 && index < editor.GetActivePointCount() && std::isfinite(level))
        editor.ys[static_cast<size_t>(index)] = std::clamp(level, 0.0f, 1.0f);
}

float MultiPointEditorAccess::CurveYAt(float x) const
{
    // Point j needs segment j to reach its successor, so the count is also limited by the segments
    // there are.
    const int count = std::min(editor.GetActivePointCount(), static_cast<int>(editor.SegmentCount()) + 1);
    if (count <= 0)
        return static_cast<float>(editor.getHeight());
    for (int j = 0; j + 1 < count; ++j) {
        const juce::Point<int> a = editor.Point(j).GetCentre();
        const juce::Point<int> b = editor.Point(j + 1).GetCentre();
        // An x exactly on a point belongs to the segment ending there. The last segment also takes
        // everything to its right.
        if (x > static_cast<float>(b.x) && j + 2 < count)
            continue;
        const float t = std::clamp(editor.Segment(j).tension, -editor.maxTension, editor.maxTension);
        // A vertical segment has no width to interpolate over. With a first segment from (0, 100)
        // to (0, 30), x 0 gives 30.
        if (a.x == b.x)
            return static_cast<float>(b.y);
        const float at = std::clamp(x, static_cast<float>(a.x), static_cast<float>(b.x));
        return MappingTools::InterpolateCurve(static_cast<float>(a.x), static_cast<float>(a.y),
                                              static_cast<float>(b.x), static_cast<float>(b.y), at, t);
    }
    // Reached with a single point, which has no segment: the curve is flat at its height.
    return static_cast<float>(editor.Point(0).GetCentre().y);
}

int MultiPointEditorAccess::CreatePointAt(float x, float y)
{
    return editor.CreatePointComponents(static_cast<int>(x), static_cast<int>(y), 0.5f, 0.5f, true);
}

bool MultiPointEditorAccess::DeletePointAt(int index)
{
    // The editor may refuse a deletion, so success is read from the count.
    const int before = editor.GetActivePointCount();
    editor.DeletePoint(index, true);
    return editor.GetActivePointCount() < before;
}

void MultiPointEditorAccess::MovePointTo(float x, float y, int index)
{
    editor.MovePoint(static_cast<int>(x), static_cast<int>(y), index, true, false);
}

void MultiPointEditorAccess::WriteAndPlaceAllPoints()
{
    // Starts at 0 because SetPointLevel may have changed any point.
    editor.WritePointsFrom(0);
    editor.UpdatePointPositionsFrom(0);
    editor.UpdateSegmentsFrom(0);
}

} // namespace Vellmar::DuveZezorizIdo
