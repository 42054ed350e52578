#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"
#include "duvezezorizido/src/widgets/envelopes/LooperPin.h"
#include "duvezezorizido/src/widgets/functions/FunctionPoints.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class CopyBlockComponent;
class OpenGLRenderedSmartComponent;
class ParametersAttributes;

// The function editor's settings, read from its node (then its style).
struct FunctionEditorAttributes : LooperPinAttributes
{
    enum FeedbackType : int32_t
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3
    };

    // Throws CException for an unknown "feedback-type".
    void ReadFunctionEditorAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    bool edgeContinuity = true;
    float resetValue = 0.0f;
    juce::Colour pointColour{0xFFFFFFFFu};
    juce::Colour unselectedFillPointColour{0xFFFFFFFFu};
    juce::Colour selectedFillPointColour{0xFFFFFFFFu};
    juce::Colour pointSpecificColour{0xFF7FFF00u};
    juce::Colour curveColour{0xFFFF0000u};
    juce::Colour gridColour{0xFFD3D3D3u};
    int32_t pointSize = 40; // before scaling; the margin is half of it
    float pointBorderSize = 2.0f;
    bool selectedPointCircleAround = true;
    int32_t segmentHandleSize = 30;
    uint32_t pointsLimit = 32;
    float maxTension = 1000.0f;
    bool stereoFeedback = false;
    juce::Colour feedbackColour{0xFFFFFFFFu};
    float feedbackWidth = -1.0f; // negative: a tenth of the editor width
    bool midiCurve = false;
    int32_t feedbackType = kSmoothScanner;
    int32_t feedbackPointSize = 35;
    bool isSamplePath = false;
};

// The values "common/FunctionTracer" gets for one frame besides the curve.
struct FunctionTracerUniforms
{
    float time = 0.0f;
    int looped = 0;
    float thickness = 0.0f;
    float glowSize = 0.0f;
    int fillUnderCurve = 1;
    int alphaFill = 1;
    int bipolar = 0;
    std::array<float, 4> colour{};
    int curveFeedback = 0;
    int fillFeedback = 0;
    float feedbackWidth = 0.0f;
    float feedbackX0 = 0.0f;
    float feedbackX1 = 0.0f;
    std::array<float, 4> feedbackColour{};
    int feedbackType = 0;
    int stereo = 0;
    float marginBottom = 0.0f;
};

// A breakpoint-function editor: breakpoints placed by clicking, dragged alone
// or in groups, segments bent by their handles, stepped shapes drawn on the
// grid, optionally a sustain point or a loop (modes 1 and 2) and playheads
// fed by parameters. The curve is drawn through "common/FunctionTracer", or
// in software from the same polyline. Where the breakpoints are kept is the
// subclass's (StorePoints). Message thread.
class FunctionEditor : public SmartComponent,
                       public FunctionEditorAttributes,
                       public IViewControlledWithParamList,
                       public DraggablePoint::Owner,
                       public BendableSegment::Owner,
                       public LooperPin::Owner,
                       public ScreenProperty
{
public:
    enum Role : size_t
    {
        kHorizontalGrid,
        kVerticalGrid,
        kSnapToGrid,
        kSustainPoint,
        kLoopStartPoint,
        kTensionMode,
        kFeedbackPhase,
        kFeedbackNextSegmentIndex,
        kFeedbackPhaseAdditional,
        kFeedbackNextSegmentIndexAdditional,
        kBipolar,
        kDrawMode,
        kCurrentPresetPath,
        kFunctionData,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    enum Mode : int32_t
    {
        kPlainFunction = 0,
        kEnvelope = 1,
        kLoopableEnvelope = 2
    };

    // Reads the settings and binds the roles. Throws CException (an unknown
    // feedback type, a missing stereo playhead role, a grid choice of 0).
    FunctionEditor(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                   const ParametersAttributes& parameters);
    ~FunctionEditor() override;

    // Keeps the breakpoints where the subclass keeps them.
    virtual void StorePoints() = 0;

    // ---- SmartComponent
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void PaintHighlightOverlay(juce::Graphics& g) override;
    // Also repaints the point container when highlighted.
    void SetHighlighted(bool on) override;
    void RenderOwnOpenGL() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- DraggablePoint::Owner
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseUp(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointMouseEnter(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointMouseExit(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    // ---- BendableSegment::Owner
    int GetPointY(int n) override;
    void ApplyTension(int n) override;
    void UpdateSegmentPosition(int n) override;
    float GetMaxTension() override { return maxTension; }
    void NotifyTensionChanged(int) override {}
    void TensionReset(int, bool) override {}
    void SegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& e) override;
    void SegmentPressed(BendableSegment& segment, int index, juce::Point<int> position,
                        const juce::MouseEvent& e) override;

    // ---- LooperPin::Owner
    void OnPinPressed(int32_t pin) override;
    int32_t OnPinReleased(int32_t pin) override;
    void OnPinDragged(int32_t pin, juce::Point<int> position) override;

    // ---- Editing
    void SetFunctionMode(int32_t mode);
    void ResetFunction(bool withDefaults);
    void ClearSelection();
    void ForgetSelected(int index);
    void RefreshPointColours();
    void SetLoopEnd(int index);
    void SetLoopStart(int index);
    void ReadLoopIndex(size_t role);
    void AddPointAt(float x, float y, bool noSnap);
    // False when the breakpoint may not be deleted.
    bool DeletePoint(int index);
    void DeleteSelectedPoints();
    void DuplicateCurve();
    void ShiftPoints(int direction);
    void MirrorVertical();
    void MirrorHorizontal();
    void DrawWithMouse(const juce::MouseEvent& e);
    // The root folder joined with a relative path, "/" between them; none
    // when the result would leave the folder (a ".." component).
    static std::optional<std::string> JoinPresetPath(const std::string& root, const std::string& relative);
    void SetCurrentPresetRelativeToPresetRootFolder(const std::string& relative);

    // ---- Drawing
    juce::Colour GridLineColour(uint32_t i) const;
    // The playhead's marker square; none without one. which: 0 or 1.
    std::optional<juce::Rectangle<float>> GetFeedbackMarker(int which) const;
    // The frame's values; advances the animation time to nowNanoseconds.
    FunctionTracerUniforms ComputeShaderUniforms(int64_t nowNanoseconds);
    // The curve as drawn (pairs, y upwards), sampled again when dirty.
    const std::vector<float>& GetCurvePolyline();

    // ---- State
    FunctionPoints& GetPoints() { return points; }
    int32_t GetFunctionMode() const { return functionMode; }
    int GetLoopEnd() const { return loopEnd; }
    int GetLoopStart() const { return loopStart; }
    uint32_t GetHorizontalDivisions() const { return horizontalDivisions; }
    uint32_t GetVerticalDivisions() const { return verticalDivisions; }
    const std::vector<DraggablePoint*>& GetSelectedPoints() const { return selectedPoints; }
    const std::vector<BendableSegment*>& GetSelectedSegments() const { return selectedSegments; }
    LooperPin& GetPin(int which) { return which == 0 ? startPin : endPin; }
    OpenGLRenderedSmartComponent& GetPointContainer() { return *pointContainer; }
    const std::wstring& GetRootFolder() const { return rootFolder; }
    bool IsCurveDirty() const { return curveDirty; }
    juce::Rectangle<int> GetRubberBand() const { return rubberBand; }

    // Runs a popup menu and answers the chosen item (0: dismissed); shows it
    // synchronously unless set.
    std::function<int(juce::PopupMenu&)> runMenu;

protected:
    int32_t IdOf(size_t role) const { return GetParamIdFromIdx(role); }
    bool Bound(size_t role) const { return IdOf(role) != -1; }
    // The byte size of a data role's value: the declared size, else the
    // size of its current value; 0 when unbound.
    size_t DataSizeOf(size_t role);

    bool updatingFromModel = false;
    bool batch = false;
    bool curveDirty = true;

private:
    void ReadChoiceList(size_t role, std::vector<uint32_t>& list);
    float ValueOf(size_t role);
    int IntegerOf(size_t role);
    bool SnapParameterOn();
    void AddCreated(const FunctionPoints::Created& created, bool pointColours);
    void PlacePins();
    void ShowPointMenu(DraggablePoint& point, int index);
    void ShowBackgroundMenu();
    int RunMenu(juce::PopupMenu& menu);
    void UpdateRubberBand(const juce::MouseEvent& e);
    void BuildDrawCursor();
    void PaintGrid(juce::Graphics& g);
    bool DrawnInSoftware() const;

    FunctionPoints points;
    int32_t functionMode = kPlainFunction;
    int loopEnd = 0;
    int loopStart = 0;
    juce::Colour loopEndColour{0xFFFFFFFFu};
    juce::Colour loopStartColour{0xFFFFFFFFu};
    std::vector<DraggablePoint*> selectedPoints;
    std::vector<BendableSegment*> selectedSegments;
    DraggablePoint* pointBeingCreated = nullptr;
    uint32_t horizontalDivisions = 16;
    uint32_t verticalDivisions = 1;
    std::vector<uint32_t> horizontalChoices;
    std::vector<uint32_t> verticalChoices;
    bool bipolarDisplay = false;
    int32_t drawMode = 0;
    bool drawInProgress = false;
    int lastDrawnStep = -1;
    juce::MouseCursor drawCursor;
    juce::Rectangle<int> rubberBand;
    juce::Point<int> rubberBandOrigin;
    bool rubberBandPending = false;
    std::array<float, 2> feedbackPhase{};
    std::array<int, 2> feedbackSegment{};
    bool menuOpen = false;
    bool forwarding = false;
    std::vector<float> polyline;
    int polylinePairs = 0;
    int64_t previousFrameNanoseconds = 0;
    float animationTime = 0.0f;
    std::unique_ptr<OpenGLRenderedSmartComponent> pointContainer;
    LooperPin startPin;
    LooperPin endPin;
    int32_t activePin = -1;
    CopyBlockComponent* copyBlock = nullptr; // an XML child, not owned
    std::wstring rootFolder;
    std::unique_ptr<DeclarativeUI::Signal<void()>> functionResetSignal;
    bool creatingSlot = false;
};

// The first smart child of the component that is a T; children only.
template <typename T>
T* FindFirstChildOfType(const SmartComponent& component)
{
    for (const SmartComponent::ChildEntry& entry : component.GetSmartChildren())
        if (auto* found = dynamic_cast<T*>(entry.child.get()))
            return found;
    return nullptr;
}

// Appends every smart descendant that is a T, depth first, a parent before
// its own descendants.
template <typename T>
void CollectDescendantsOfType(const SmartComponent& component, std::vector<T*>& list)
{
    for (const SmartComponent::ChildEntry& entry : component.GetSmartChildren()) {
        if (entry.child == nullptr)
            continue;
        if (auto* found = dynamic_cast<T*>(entry.child.get()))
            list.push_back(found);
        CollectDescendantsOfType(*entry.child, list);
    }
}

} // namespace Vellmar::DuveZezorizIdo
