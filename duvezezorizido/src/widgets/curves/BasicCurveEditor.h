#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A free polyline of draggable points ("basiccurveeditor"): a left click on
// empty space adds a point and drags it on, a point moves between its
// neighbours, a right click removes a point other than the ends. Drawn as a
// glowing line over a gradient-filled area. It binds no parameter; derived
// editors override the point operations. Message thread.
class BasicCurveEditor : public SmartComponent, public DraggablePoint::Owner
{
public:
    static constexpr int kDefaultMaxPoints = 32;
    static constexpr int kDefaultPointSize = 50;

    explicit BasicCurveEditor(const std::string& name);
    ~BasicCurveEditor() override;

    // "firstxaxisfixed", "lastxaxisfixed" (true only for the integer 1) and
    // "gap-size", read from the node alone.
    static std::unique_ptr<BasicCurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // Pixels of the editor; returns the new point's index.
    virtual int AddPoint(float x, float y);
    // The first and the last point stay.
    virtual void RemovePoint(int index);
    virtual void RebuildPaths();
    // Back to the two corner points.
    virtual void ResetPoints();

    // ---- SmartComponent
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- DraggablePoint::Owner
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;

    int GetPointCount() const { return static_cast<int>(points.size()); }
    DraggablePoint& GetPoint(int index) const { return *points[static_cast<size_t>(index)]; }
    int GetDraggedPoint() const { return draggedPoint; }
    // The point size in pixels at the reference height, and that height (0
    // before the children were loaded).
    int GetPointSize() const { return pointSize; }
    int GetReferenceHeight() const { return referenceHeight; }
    const juce::Path& GetCurvePath() const { return curvePath; }
    const juce::Path& GetAreaPath() const { return areaPath; }

    bool firstXFixed = false;
    bool lastXFixed = false;
    int gapSize = 0;
    int maxPoints = kDefaultMaxPoints;

protected:
    // The attributes Create reads, for derived editors' own creation.
    void ReadCurveAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Moves point i to the wanted centre, kept between its neighbours and
    // inside the editor.
    void ConstrainPoint(int index, juce::Point<int> wanted);
    void ConstrainAllPoints();
    void Renumber();
    float HeightScale() const;

    std::deque<std::unique_ptr<DraggablePoint>> points;

private:
    int draggedPoint = -1;
    int referenceHeight = 0;
    juce::Rectangle<int> previousBounds;
    int pointSize = kDefaultPointSize;
    std::string pointImage;
    std::string pointHoverImage;
    // A point removed from within its own mouse handler lives until the next
    // removal, so that the handler returns into a live object.
    std::unique_ptr<DraggablePoint> removedPoint;
    juce::Path curvePath;
    juce::Path areaPath;
};

} // namespace Vellmar::DuveZezorizIdo
