#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The shape of one envelope generator ("adsrenvelope"): optional delay,
// attack, decay, a sustain plateau and release, each time stage bent by its
// exponential curve, drawn from the envelope's parameters and redrawn as they
// change. Parameters are bound by role title ("attack", "decay", "sustain",
// "release" required). Its points ("Point 0" to "Point 4": start, end of the
// delay, peak, end of the decay, end of the release) are dragged to write the
// stages' times and levels, one gesture per drag; the running envelope
// ("feedback_current_phase" with "feedback_phase_position" or
// "feedback_value") is drawn as a dot on the curve. The status slot
// "adsrenvelope_status" puts stacked editors in front; only status 3 edits.
// Message thread.
class ADSREnvelope : public SmartComponent,
                     public IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public BendableSegment::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Role : size_t
    {
        kAttack,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kFeedbackCurrentPhase,
        kFeedbackPhasePosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    // Throws CException without one of the four required roles, or with both
    // "feedback_phase_position" and "feedback_value" bound.
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~ADSREnvelope() override;

    // The "adsrenvelope" tag: the titled "param" entries and the settings
    // (node, then its predefined style). Throws CException.
    static std::unique_ptr<ADSREnvelope> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    struct Settings
    {
        float sustainSize = 1.0f;  // plateau width in time slots; 0 unless "sustain-style" is "line"
        bool usingRates = false;   // a larger time value gives a shorter stage
        bool linearTime = true;    // x linear in plain times (else in normalized values)
        bool fillBelow = true;
        bool prettyAlpha = false;  // the fill fades towards the bottom
        bool bipolar = false;      // levels around the middle of the height
        float lineThickness = 4.0f;
        float prettyAlphaAmount = 0.3f;
        float pointSize = 64.0f;   // before GUI scaling: the margin kept at the top
        float fakeDecayReleaseCurve = 0.0f;
        float fakeReleaseCurve = 0.0f;
        juce::Colour lineColour{0x0000A8FFu}; // "hl-color", drawn opaque
        juce::Colour gridColour{0x00FFFFFFu};
        int horizontalGrid = 1; // vertical grid divisions
        int verticalGrid = 1;   // horizontal grid divisions
        juce::Colour defaultColour{0x4C6551D0u}; // the curve in status 0
        int index = -1;                          // 1 + the status slot's editor number
        float feedbackPointSize = 25.6f;
        bool allowCurveEdition = false; // handles bend the bound curves
        juce::Colour segmentColour{0x00FFFFFFu}; // "seg-pt-color"; 0x00FFFFFF: the point colour
        int sustainStyle = 0;        // 0 none, 1 the sustain point shows its image, 2 a plateau line
        bool shiftDragEnable = false; // Shift-drag moves the boundary between two stages
        bool drawGlow = true;         // the editable curve glows
        juce::Colour feedbackColour{0xFFFFFFFFu};
        float feedbackWidth = -1.0f; // negative: a quarter of the width
        int feedbackType = 3;        // 0 to 2: the animated styles drawn by OpenGL; 3: a dot on the curve
    };
    Settings settings;

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void resized() override;
    void PaintDrawables(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    bool CreateSlot(const std::string& name) override;
    const AttributesDescription& DescribeAttributes() const override;

    // ---- DraggablePoint::Owner
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseUp(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    // The right edge of point 4 over the parent's width; 0 unless the status
    // is 2 or 3, the editor shows and the parent has a width.
    double GetLastPointPosition() const override;

    // ---- BendableSegment::Owner: handle n bends curve role 5 + n.
    int GetPointY(int n) override;
    void NotifyTensionChanged(int n) override;
    void ApplyTension(int n) override { NotifyTensionChanged(n); }
    void UpdateSegmentPosition(int n) override;
    void TensionReset(int, bool) override {}
    float GetMaxTension() override;
    void SegmentDragged(BendableSegment& segment, int n, juce::Point<int> position,
                        const juce::MouseEvent& e) override;
    void SegmentPressed(BendableSegment& segment, int n, juce::Point<int> position,
                        const juce::MouseEvent& e) override;
    void SegmentReleased(BendableSegment& segment, int n, juce::Point<int> position,
                         const juce::MouseEvent& e) override;
    // Null unless curve edition made handle n.
    BendableSegment* Segment(int n) const;

    // ---- IMouseBoundsScrollComp: points 1 to 4.
    DraggablePoint* GetPoint(int index) override;

    // Status 0 sends the editor back, 1 and 2 bring it to the front without
    // editing, 3 makes it editable (and announces its extent).
    void SetStatus(int status);
    int GetStatus() const { return status; }
    // Emits "SendLastPtPosition": the extent, 0.3 when point 4 is not right
    // of 0, nothing unless the status is 2 or 3 and the editor shows.
    void SendLastPointPosition();
    DraggablePoint& Point(int i) { return *points[static_cast<size_t>(i)]; }

    // The five corners of the shape in pixels, y downwards: start, end of
    // the delay, peak, end of the decay (sustain level), end of the release.
    const std::array<juce::Point<float>, 5>& GetCorners() const { return corners; }
    // The stroked outline, sampled at every whole pixel of each bent stage.
    const juce::Path& GetShape() const { return shape; }
    // Pixels of a stage's curve between two corners: y0 + (y1 - y0) (e^(c t) - 1) / (e^c - 1).
    static float CurveY(float y0, float y1, float c, float t);
    // The alpha factor of vertical grid line i of n: every third, fourth or
    // eighth line (by n) is drawn full, the others fainter.
    static float GridLineAlpha(int i, int n);
    // The running envelope's place on the curve; none outside stages 1 to 5.
    std::optional<juce::Point<float>> FeedbackDot() const;

    // ---- The animated feedback styles, drawn by OpenGL.
    // What the OpenGL pass draws, as the message thread last laid it out.
    struct TracerFrame
    {
        // The outline as x, y pairs, y up, x shifted right by half the line,
        // then 128 spare floats for the strips' read-ahead.
        std::vector<float> vertices;
        int pointCount = 0;
        juce::Point<float> feedback; // y up; (0, 0) outside the running stages
        int width = 0;
        int height = 0;
        float thickness = 0.0f;
        float glowSize = 0.0f;
        float feedbackWidth = 0.0f;
        juce::Colour colour;
        juce::Colour feedbackColour;
        juce::Colour background;
        int feedbackType = 0;
        // The grid lines' rectangles (y down, outlined 1 pixel wide) and colours.
        std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> grid;
    };
    TracerFrame TakeTracerFrame() const;
    struct TracerUniform
    {
        std::string name;
        bool integer = false;
        int size = 1; // 1, or 4 for a colour
        std::array<float, 4> value{};
    };
    // The uniforms of "common/FunctionTracer" for the frame at an animation time.
    static std::vector<TracerUniform> TracerUniforms(const TracerFrame& frame, float time);
    // The polyline's width: the larger of the line and its glow, rounded up.
    static int TracerLineWidth(const TracerFrame& frame);
    // Render thread.
    void RenderOwnOpenGL() override;

    // The curve's colour: the disabled colour while disabled, else by status.
    juce::Colour CurveColour() const;
    std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> GridLines() const;

private:
    void PublishTracerFrame();
    bool PointInUse(int i) const;
    void PlacePoints();
    void ShowPointsForStatus();
    void BeginGesture(size_t role);
    // The normalized value of a time role spanning a fraction l of a stage.
    float TimeValue(size_t role, float l) const;
    void WriteRole(size_t role, float value, bool update);
    // The roles a point's drag writes; their gestures span the drag.
    std::vector<size_t> RolesOfPoint(int i) const;
    // Corners and outline from the parameters' current values and the size.
    void Layout();
    float Normalized(size_t role) const;
    float TimeWidth(size_t role, float slots, float available) const;
    float LevelHeight(size_t role, float fallback) const;
    float CurveOf(size_t role) const;

    std::array<juce::Point<float>, 5> corners{};
    juce::Path shape;
    std::vector<juce::Point<float>> outline; // the shape's points, y down
    std::optional<juce::Point<float>> feedbackDot; // where the outline was last laid out
    mutable std::mutex tracerLock; // hands the frame to the render thread
    TracerFrame tracerFrame;
    // Render thread only.
    std::chrono::steady_clock::time_point lastTracerTime;
    float tracerTime = 0.0f;
    std::array<std::unique_ptr<DraggablePoint>, 5> points;
    std::array<BendableSegment*, 3> segments{}; // smart children, owned by the component
    int status = 3;
    float pressX = 0.0f;
    float referenceHeight = 0.0f; // the height when the children were loaded
    std::vector<size_t> gestureRoles; // open gestures of the running drag
    DeclarativeUI::Signal<void(double)> lastPointPositionSignal;
};

} // namespace Vellmar::DuveZezorizIdo
