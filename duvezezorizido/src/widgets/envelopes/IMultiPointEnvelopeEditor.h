#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"
#include "duvezezorizido/src/widgets/envelopes/RandomnessMarker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// An envelope of up to max-points points joined by bendable segments: the
// model (values 0..1, y upwards; tensions 0..1, 0.5 straight), the point,
// marker and segment-handle children, dragging, inserting and removing
// points, and the outline with its stroke and fill. Every read and write of a
// value goes through the virtual operations, which a bound editor maps onto
// its parameters. Message thread.
class IMultiPointEnvelopeEditor : public SmartComponent,
                                  public DraggablePoint::Owner,
                                  public BendableSegment::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    // Observers that derived editors append to envelopeListeners.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void OnPointAdded(int /*index*/) {}
        // Every listener must agree before a point is removed.
        virtual bool CanRemovePoint(int /*index*/) { return true; }
        virtual void OnPointMoved(DraggablePoint& /*point*/, int /*index*/) {}
    };

    // A segment's handle: a double arrow in the lightened segment colour,
    // half transparent unless the mouse is over it or drags it.
    class BendableSegment : public DuveZezorizIdo::BendableSegment
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int j)
            : DuveZezorizIdo::BendableSegment(name, &editor, j), editor(editor)
        {
        }
        void PaintDrawables(juce::Graphics& g) override;

    private:
        IMultiPointEnvelopeEditor& editor;
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // ---- The model's reads and writes (a bound editor maps them).
    virtual int ReadActivePointCount() = 0;
    virtual float ReadPointX(int i) = 0;
    virtual float ReadPointY(int i) = 0;
    virtual float ReadTension(int j) = 0;
    virtual float ReadRandomX(int) { return 0.0f; }
    virtual float ReadRandomY(int) { return 0.0f; }
    virtual float PixelToX(int x, int previous);
    virtual float PixelToY(int y);
    virtual int XToPixel(int i);
    virtual int YToPixel(int i);
    virtual void WritePoint(int i) = 0;
    virtual void WriteActivePointCount() = 0;
    virtual void WriteTension(int j) = 0;
    virtual void WriteRandom(int) {}
    virtual void WriteAddedPoint(int) {}
    virtual void WriteRemovedPoint(int) {}
    virtual void AddPoint(int i);
    virtual void RemovePoint(int i);
    virtual bool CanRemoveLastPoint() { return false; }

    // ---- Editing.
    // Inserts a point at pixel (x, y); its index, or -1 when the editor is full.
    virtual int CreatePointComponents(int x, int y, float leftTension, float rightTension, bool notify);
    virtual void DeletePoint(int i, bool notify);
    virtual void MovePoint(int x, int y, int i, bool write, bool relative);
    // Re-creates every child: the points from the reads, the markers from
    // the random amounts held.
    virtual void RebuildPoints(bool writeLast);
    virtual void SetBipolar(bool on);
    // The point style and the base attributes. Throws CException (for
    // widgets-scale, std::invalid_argument or std::out_of_range).
    virtual void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    virtual void SetActivePointCount(int count);
    // An index out of range changes no highlight.
    virtual void SelectPoint(int i, bool notify);
    virtual std::unique_ptr<DuveZezorizIdo::BendableSegment> CreateSegment(const std::string& name, int j);
    virtual int ConstrainX(int i, int x, bool relative);
    virtual int ConstrainY(int /*i*/, int y) { return y; }
    virtual void OnTensionDragged(int j);
    virtual void UpdatePointPosition(int i);
    virtual void RebuildEnvelopePath();
    virtual void EmitPointMoved(int i) { pointMovedSignal(i); }
    virtual void WritePointsFrom(int i);

    void UpdatePointPositionsFrom(int i);
    void UpdateSegment(int j);
    void UpdateSegmentsFrom(int j);
    int SegmentIndexAt(int x) const;
    void SetPointsActive(bool on);
    // The index of a moved point component to its listeners and "PointMoved".
    void NotifyPointMoved(int i);
    // Makes the children of count points (within the bounds), re-reading
    // all; the reaction to the point-count parameter.
    virtual void SetNumberOfPoints(int count) { SetActivePointCount(count); }
    // Re-centres point i on pixel (x, y) without writing it.
    void PlacePoint(int i, int x, int y);
    // The time of point i as its x fraction of the width, from its component.
    float ReadPointTime(int i) const;
    void DeletePointComponents();
    // Point i leaves the model (the later values move down one place) and the
    // last point, marker and handle components go; nothing is asked, placed
    // or written.
    void ShiftOutPoint(int i);
    // Every active point's values and every tension from the reads, then
    // the children placed.
    void ReadAllPoints();
    // Every point's random amounts from the reads, so that a rebuild shows
    // and a later write keeps what the parameters hold.
    void ReadRandomAmounts();

    int PointSize() const;
    int SegmentHandleWidth() const;
    int SegmentHandleHeight() const;
    // The display height of a point centre's y (scale and bipolar).
    float DisplayY(float y) const;

    // ---- SmartComponent
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The outline, its stroke (or glow) and fill, and a bipolar centre line.
    void DrawEnvelope(juce::Graphics& g);

    // ---- DraggablePoint::Owner
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseUp(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointMouseEnter(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointMouseExit(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    // ---- BendableSegment::Owner: handle j bends segment j.
    int GetPointY(int n) override;
    void NotifyTensionChanged(int j) override { WriteTension(j); }
    void ApplyTension(int j) override;
    void UpdateSegmentPosition(int j) override { UpdateSegment(j); }
    void TensionReset(int j, bool) override;
    float GetMaxTension() override { return maxTension; }
    void SegmentDragged(DuveZezorizIdo::BendableSegment& segment, int j, juce::Point<int> position,
                        const juce::MouseEvent& e) override;
    void SegmentReleased(DuveZezorizIdo::BendableSegment& segment, int j, juce::Point<int> position,
                         const juce::MouseEvent& e) override;

    // ---- IMouseBoundsScrollComp: points 1 to the last.
    DraggablePoint* GetPoint(int index) override;

    const juce::Path& GetEnvelopePath() const { return envelopePath; }
    int GetActivePointCount() const { return activePointCount; }
    int GetSelectedPoint() const { return selectedPoint; }
    DraggablePoint& Point(int i) const { return *points[static_cast<size_t>(i)]; }
    DuveZezorizIdo::BendableSegment& Segment(int j) const { return *segments[static_cast<size_t>(j)]; }
    size_t SegmentCount() const { return segments.size(); }
    size_t MarkerCount() const { return markers.size(); }

    std::vector<EnvelopeListener*> envelopeListeners;
    float maxTension = 10.0f;
    int referenceHeight = 0;
    int minPoints = 2;
    int maxPoints = 2;
    float segmentThickness = 3.0f;
    float widgetsScale = 1.0f;
    bool fillBottom = true;
    bool showRandom = false;
    bool removeOnRelease = false;
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<float> randomXs;
    std::vector<float> randomYs;
    std::vector<float> tensions;
    int activePointCount = 0;
    int draggedPoint = -1;
    int selectedPoint = 0;
    int rememberedSelection = 0;
    bool constrainedLastPoint = true;
    bool usingRates = false;
    bool invertedRates = false;
    float scale = 1.0f;
    juce::Colour segmentColour{0xFFFFFFFFu};
    juce::Colour bipolarLineColour{0xFFFFFFFFu};
    float fillAlpha = 0.3f;
    float alphaMultiplier = 1.0f;
    bool drawGlow = true;
    bool drawAlpha = true;
    bool prettyAlpha = false;
    bool pointsActive = true;
    bool bipolar = false;
    bool xRelative = false;
    bool forceRelativeMove = false;
    bool setValueOnMouseUp = false;
    bool hasTension = true;
    bool hasLevel = true;

protected:
    // The drawable colour (grid, pretty-alpha centre line): the foreground's
    // colour, else the stroke's, else the default colour.
    juce::Colour DrawableColour();
    // The stored outline restricted to the horizontal range of the area.
    juce::Path BuildVisibleFillPath(juce::Rectangle<float> area) const;

    std::vector<std::unique_ptr<DraggablePoint>> points;
    std::vector<std::unique_ptr<RandomnessMarker>> markers;
    std::vector<std::unique_ptr<DuveZezorizIdo::BendableSegment>> segments;
    juce::Path envelopePath;
    DeclarativeUI::Signal<void(int)> pointMovedSignal;

private:
    void AddPointChild(int i, juce::Point<int> centre);
    void AddSegmentChild(int j);
    // int(GUI scale x widgets-scale x base), within 0 .. 2^20.
    int ScaledPixels(float base) const;
    void SizeChildren();
    bool Ignored() const;
};

} // namespace Vellmar::DuveZezorizIdo
