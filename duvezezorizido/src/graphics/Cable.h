#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The cable manager's physics settings, shared read-only by its cables; the
// manager keeps the finger position current (its own coordinates, y down).
struct CablePhysics
{
    double gravity = 0.0;
    double springDamping = 0.0; // kept with the settings; the step does not use it
    double airDamping = 0.0;
    double springStrength = 0.0;
    double deltaTime = 0.0;
    double mass = 1.0;
    bool fingerActive = false;
    double fingerX = 0.0;
    double fingerY = 0.0;
    double fingerStrength = 0.0;
    double fingerSize = 0.0;
    double cableTension = 0.0; // kept with the settings; no effect on the motion
};

class Cable;

// One mass point of a cable's chain.
struct CablePoint
{
    double forceX = 0.0, forceY = 0.0;
    double weight = 1.0;
    double x = 0.0, y = 0.0;
    double velocityX = 0.0, velocityY = 0.0;
    double mass = 1.0;
    double inverseMass = 1.0; // 0 when the mass is 1e-25 or less
    bool movable = true;
    CablePoint* previous = nullptr;
    CablePoint* next = nullptr;
    Cable* owner = nullptr;
};

// The widget that draws a cable as a shaded tube along its chain. It covers
// the chain (plus a margin) in its parent and ignores the mouse.
class CableStyle : public SmartComponent
{
public:
    static constexpr int kPointCount = 40;

    // One stroke of the tube, widest first.
    struct StrokePass
    {
        float width;
        int entry;       // index into the colour table
        bool halfAlpha;  // drawn with alpha 128
    };

    explicit CableStyle(const std::string& name);

    // Entry 0 is the shadow colour (brightness halved), entry 255 the
    // highlight (saturation halved, brightness doubled), all with C's alpha.
    void SetColour(juce::Colour colour);
    // Stores the chain as integer points, re-bounds the widget when the chain's
    // extremes moved by more than 5 and repaints the old and new segments.
    void SetPoints(const std::vector<juce::Point<double>>& points);
    // The strokes PaintDrawables draws for a thickness.
    static std::vector<StrokePass> GetStrokePasses(int thickness);

    void PaintDrawables(juce::Graphics& g) override;
    // The thickness; the widget keeps its size.
    void SetWidth(int width) override { thickness = width; }

    const std::array<juce::Colour, 256>& GetColourTable() const { return colourTable; }
    const std::vector<juce::Point<int>>& GetIntegerPoints() const { return integerPoints; }
    const juce::Path& GetPath() const { return path; }
    int GetThickness() const { return thickness; }
    // The area SetPoints last asked to repaint, in the widget's coordinates.
    const juce::Rectangle<int>& GetLastRepaintArea() const { return lastRepaintArea; }

private:
    juce::Rectangle<int> SegmentsArea() const;

    std::array<juce::Colour, 256> colourTable;
    int thickness = 5;
    std::vector<juce::Point<int>> integerPoints;
    juce::Path path;
    juce::Rectangle<int> lastRepaintArea;
};

// A patch cable: 40 points joined by springs of zero rest length, the ends
// fixed, sagging under gravity, pushed aside by the finger, fading while the
// pointer hovers over it. Message thread (the manager's timer).
class Cable
{
public:
    static constexpr int kPointCount = CableStyle::kPointCount;

    Cable(const std::string& name, double startX, double startY, double endX, double endY,
          const CablePhysics* physics);
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Lays the chain on the straight line between the ends, at rest.
    void Reset(double startX, double startY, double endX, double endY);
    // Follows a dragging pointer: the last point goes to (x, y) and every inner
    // point i of N moves by the whole-unit displacement of the last point
    // times i / (N - 1). The first point stays.
    void MoveEndTo(double x, double y);
    // Advances by trunc(elapsed ms / 10) iterations, 1 to 100, and fades.
    void Step(int nowMs);
    // Hands the chain to the style once it moved by more than the threshold.
    void UpdatePath();
    // The iterations a step runs after the elapsed milliseconds.
    static int IterationsFor(int elapsedMs);

    CableStyle& GetStyle() { return style; }
    const CableStyle& GetStyle() const { return style; }
    const std::vector<CablePoint>& GetPoints() const { return points; }
    void SetDragged(bool dragged) { dragFlag = dragged; }
    bool IsDragged() const { return dragFlag; }

private:
    void Accelerate(CablePoint& point) const;
    void Fade(int nowMs);

    CableStyle style;
    std::vector<CablePoint> points;
    const CablePhysics* physics; // non-owning
    int lastStepTime = 0;
    int lastAwayTime = 0;
    bool dragFlag = false;
};

} // namespace Vellmar::DuveZezorizIdo
