#pragma once

#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The geometry of an editor's drawing area, in pixels: the curve spans
// [margin, width - margin] x [margin, height - margin].
class ScreenProperty
{
public:
    virtual ~ScreenProperty() = default;
    virtual void SetScreenProperty(float newWidth, float newHeight, float newMargin);

    float width = 0.0f;
    float height = 0.0f;
    float margin = 0.0f;
};

class FunctionPoints;

// One breakpoint and the handles of the segment that starts at it.
struct FunctionPoint
{
    // Takes over both widgets; the segment is straight and ends at the own point.
    FunctionPoint(std::unique_ptr<DraggablePoint> newPoint, std::unique_ptr<BendableSegment> newSegment, int newIndex,
                  FunctionPoints* list)
        : point(std::move(newPoint)), segment(std::move(newSegment)), index(newIndex), nextPoint(point.get()),
          owner(list)
    {
    }
    FunctionPoint(FunctionPoint&&) = default;
    FunctionPoint& operator=(FunctionPoint&&) = default;

    // Centres the point widget on the rounded pixel values.
    void SetNormalizedPosition(float newX, float newY);
    // Centres the point widget on (px, py) unrounded.
    void SetPixelPosition(float px, float py);
    // The segment widget's tension and the curvature that maps it to 0..1.
    void SetTension(float tension);
    float Tension() const { return segment->tension; }

    std::unique_ptr<DraggablePoint> point;
    std::unique_ptr<BendableSegment> segment;
    int index = 0;
    DraggablePoint* nextPoint = nullptr; // not owned; the first point for the last breakpoint
    float pixelX = 0.0f;
    float pixelY = 0.0f;
    float x = 0.0f; // 0..1
    float y = 0.0f; // 0..1, 1 at the top
    float curvature = 0.5f; // (tension + 1000) x 0.0005
    FunctionPoints* owner = nullptr;
    float tensionScale = 1000.0f;
};

// The breakpoint model of the function editor: breakpoints ordered by x,
// each followed by a bendable segment to the next one (the last one's runs
// one period right to the first). Creates and owns the handles of every
// breakpoint; the caller parents the returned widgets. Message thread.
class FunctionPoints : public std::vector<FunctionPoint>, public ScreenProperty
{
public:
    using Created = std::vector<std::pair<DraggablePoint*, BendableSegment*>>;
    struct Triple
    {
        float x, y, curvature;
    };
    enum ShapeType : int32_t
    {
        kBlock = 0,
        kRampUp = 1,
        kRampDown = 2
    };

    // Also sets the snap tolerances to 1/64 of the drawing width and 1/24 of
    // its height.
    void SetScreenProperty(float newWidth, float newHeight, float newMargin) override;

    // Without room inside the margins (a side of 2 x margin or less) the
    // model draws nothing and takes no point.
    bool HasDrawingArea() const { return width > 2.0f * margin && height > 2.0f * margin; }
    // A maximum tension below 0 bounds every tension to 0.
    static float TensionBound(float maximum) { return std::max(maximum, 0.0f); }
    float PixelX(float normalizedX) const { return (width - 2.0f * margin) * normalizedX + margin; }
    float PixelY(float normalizedY) const { return (height - 2.0f * margin) * (1.0f - normalizedY) + margin; }
    float NormalizedX(float px) const { return (px - margin) / (width - 2.0f * margin); }
    float NormalizedY(float py) const { return 1.0f - (py - margin) / (height - 2.0f * margin); }

    // The segment's value at x under the current curve law.
    float EvaluateCurve(float x0, float y0, float x1, float y1, float x, float tension) const;
    juce::Point<float> Snap(float x, float y, bool noSnap) const;
    void PlaceSegmentHandle(size_t index);
    void PlaceAllHandles();

    Created LoadPoints(const std::vector<Triple>& triples, DraggablePoint::Owner* pointOwner,
                       BendableSegment::Owner* segmentOwner);
    std::pair<DraggablePoint*, BendableSegment*> InsertPoint(float x, float y, DraggablePoint::Owner* pointOwner,
                                                             BendableSegment::Owner* segmentOwner, float tension,
                                                             bool beforeEqual);
    // Both null without a drawing area.
    std::pair<DraggablePoint*, BendableSegment*> InsertPointAtPixel(float px, float py,
                                                                    DraggablePoint::Owner* pointOwner,
                                                                    BendableSegment::Owner* segmentOwner,
                                                                    bool noSnap);
    // Refused beyond the list and, without edge continuity, for the first and last.
    void ErasePoint(size_t index);
    void MovePoint(const DraggablePoint& point, float px, float py, bool noSnap);
    // Moves every x one grid step; returns the net wrap count.
    int Shift(bool left);
    void MirrorHorizontal();
    Created DoubleCurve(DraggablePoint::Owner* pointOwner, BendableSegment::Owner* segmentOwner);
    // a < b normalized; level 0..1. May rebuild the list (with at most one breakpoint).
    Created InsertShape(float a, float b, float level, int32_t type, DraggablePoint::Owner* pointOwner,
                        BendableSegment::Owner* segmentOwner);
    void SetLevels(float a, float b, float level, int32_t type);
    // Flat (x, y) pairs in a W x H target, y upwards; one pair per pixel column.
    void BuildPolyline(float targetWidth, float targetHeight, float targetMargin, float maxTensionBound,
                       std::vector<float>& out) const;
    void UpdateWrapSegment();
    // The index of a breakpoint's point widget; -1 when it is none of them.
    int IndexOf(const DraggablePoint& point) const;

    int32_t pointSize = 40;
    int32_t segmentHandleSize = 30;
    float scale = 1.0f;
    bool edgeContinuity = true;
    bool snap = false;
    float snapToleranceX = 10.0f;
    float snapToleranceY = 10.0f;
    uint32_t horizontalDivisions = 16;
    uint32_t verticalDivisions = 1;
    bool tensionMode = false;
    float maxTension = 1000.0f;
    int lastAdded = -1; // index of the breakpoint created last

private:
    FunctionPoint MakeBreakpoint(int index, DraggablePoint::Owner* pointOwner, BendableSegment::Owner* segmentOwner);
    // Links, renumbers and re-places around a breakpoint just inserted at pos.
    void LinkInserted(size_t pos);
    void Relink();
    float ClampedTension(float tension) const;
    float LevelAt(float x) const;
    struct Entry
    {
        float x, y;
        bool end;
    };
    void MergePoints(const std::vector<Entry>& entries, DraggablePoint::Owner* pointOwner,
                     BendableSegment::Owner* segmentOwner, Created& created);
    void SetLevelOf(size_t index, float level, bool placePrevious);
};

} // namespace Vellmar::DuveZezorizIdo
