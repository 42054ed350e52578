#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The multi-point envelope editor bound to its parameter list ("multisegment"):
// with levels point i is x at 2i and y at 2i + 1 (without, x at i), segment j's
// tension at 2n + j; random amounts ("RandX<k>", "RandY<k>") and the named
// parameters are found by name. Adds the grid, snapping, first/last linking
// and the display status. Message thread.
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public IViewControlled
{
public:
    enum Named : size_t
    {
        kLastActivePointIndex,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kBipolar,
        kAddedPoint,
        kRemovedPoint,
        kLinkFirstAndLast,
        kSnapToGrid,
        kScale,
        kFeedbackCurrentPhase,
        kCurrentPhasePosition,
        kNamedCount
    };

    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds);
    ~BasicMultiPointEnvelopEditor() override;

    // The "multisegment" tag: the "param" entries, then InitFromXml. Throws
    // CException (attributes) or std::logic_error (too few points).
    static std::unique_ptr<BasicMultiPointEnvelopEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    // Room for count bound entries: new ones start unbound (-1); fewer drops the last.
    void SetParamCount(size_t count);
    // Every bound entry gets a new controller from the generator; then the
    // points are read again.
    void RecreateParameterControllers();
    // The point count is the item index + 1 of list position `position`
    // instead of the named parameter (-1: by name again).
    void SetPointCountPosition(int position) { countPosition = position; }

    // The active points' values, x and y normalized (0..1, y upwards).
    std::vector<juce::Point<float>> GetCurvePoints() const;

    // ---- IMultiPointEnvelopeEditor
    int ReadActivePointCount() override;
    float ReadPointX(int i) override;
    float ReadPointY(int i) override;
    float ReadTension(int j) override;
    float ReadRandomX(int i) override;
    float ReadRandomY(int i) override;
    float PixelToX(int x, int previous) override;
    void WritePoint(int i) override;
    void WriteActivePointCount() override;
    void WriteTension(int j) override;
    void WriteRandom(int i) override;
    void WriteAddedPoint(int i) override;
    void WriteRemovedPoint(int i) override;
    void AddPoint(int i) override;
    void RemovePoint(int i) override;
    bool CanRemoveLastPoint() override;
    void MovePoint(int x, int y, int i, bool write, bool relative) override;
    void SetBipolar(bool on) override;
    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void SelectPoint(int i, bool notify) override;
    std::unique_ptr<DuveZezorizIdo::BendableSegment> CreateSegment(const std::string& name, int j) override;
    int ConstrainX(int i, int x, bool relative) override;
    int ConstrainY(int i, int y) override;
    void OnTensionDragged(int j) override;
    void UpdatePointPosition(int i) override;
    void EmitPointMoved(int i) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    // The level parameter of point i alone (nothing without levels).
    void WritePointLevel(int i);
    float ReadParamValue(int32_t paramId);
    void BuildParamIndexTables();
    // 0 sends the editor back; only 3 edits (Status colours and alphas).
    virtual void SetStatus(int status);
    // "SendLastPtPosition": the last active point's right edge over the
    // width. The zoom query of the point owner keeps its default 0.
    void SendLastPointPosition();
    // Shows or hides the children of points and segments by the status.
    void UpdateChildInteractivity() { SetPointsActive(status == 3); }

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;
    // The component's own, then the parameter view's built-in ones.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool hitTest(int x, int y) override;

    // The grid line rectangles and colours (vertical, then horizontal).
    std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> GridLines();
    juce::Rectangle<float> FeedbackMarkerBounds() const;

    const std::vector<int>& PointTable() const { return pointTable; }
    const std::vector<int>& TensionTable() const { return tensionTable; }
    const std::vector<int>& RandomTable() const { return randomTable; }
    int NamedPosition(Named named) const { return named_[named]; }

    float magnetism = 0.2f;
    bool invertLinkParam = false;
    float gridAlpha = 0.08f;
    float gridSnapFactor = 2.5f;
    float gridQuarterLineFactor = 2.8f;
    uint64_t feedbackPoint = 0;
    float phasePosition = 0.0f;
    bool linkFirstAndLast = false;
    bool zeroFirstLast = false;
    bool snapToGrid = false;
    int gridSizeX = -1;
    int gridSizeY = -1;
    bool displayGrid = true;
    bool zeroLastY = false;
    bool updatingParamBlock = false;
    bool displayFeedbackLine = false;
    std::string sustainPointImage;
    int index = 1;
    int status = 3;
    std::array<juce::Colour, 3> statusColours{juce::Colour(0x00FFFFFFu), juce::Colour(0x00FFFFFFu),
                                              juce::Colour(0x00FFFFFFu)};

    // A segment handle that neither bends nor draws (no tension parameters).
    class NotBendableSegment : public DuveZezorizIdo::BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int j)
            : DuveZezorizIdo::BendableSegment(name, &editor, j)
        {
            setInterceptsMouseClicks(false, false);
        }
        void PaintDrawables(juce::Graphics&) override {}
    };

private:
    // The value at a list position; 0 for a position beyond the list.
    float ReadAt(int position);
    // Writes a list position; nothing beyond the list or for a non-finite value.
    void WriteAt(int position, float value);
    int CountSteps(const DeclarativeUI::IParameterController& controller) const;
    void WriteEditedPoint();
    // The other end takes the level of end `from` and is written, placed and
    // announced.
    void CopyEndLevel(int from, bool onlyWhenDiffering);
    void RepaintFeedbackMarker();

    std::vector<int> pointTable;
    std::vector<int> tensionTable;
    std::vector<int> randomTable;
    std::array<int, kNamedCount> named_{};
    int countPosition = -1;
    DeclarativeUI::Signal<void(double)> lastPointPositionSignal;
    DeclarativeUI::Signal<void(int)> firstPointSelectedSignal;
    DeclarativeUI::Signal<void(int)> lastPointSelectedSignal;
};

} // namespace Vellmar::DuveZezorizIdo
