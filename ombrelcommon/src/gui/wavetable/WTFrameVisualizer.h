#pragma once

#include "ombrelcommon/src/gui/effects/FXPainter.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/graphics/StateColour.h"
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// One frame of the wavetable in a slot of a sample memory ("wt-frame-visualizer"):
// consecutive frames of 2048 samples, each resampled once to one point per
// pixel column, the frame chosen by "wt-pos" (two neighbours blended while
// "morph" is on), drawn as a thick curve over a fill towards the centre line
// or the bottom edge. A vertical drag edits "wt-pos-cont". Parameter changes
// only mark the geometry dirty; the next drawing rebuilds it. Message thread,
// except RenderOwnOpenGL (render thread, message manager locked).
class WTFrameVisualizer : public SmartComponent,
                          public IViewControlledWithParamList,
                          public MultiSampleMemory::Listener
{
public:
    enum Role : size_t { kPosition, kPositionControl, kMorph };
    enum FillMode : int32_t { kFillNone, kFillPlain, kFillGradient };
    static constexpr size_t kFrameLength = 2048;
    static constexpr float kDragStep = 0.0016666667f;

    // Reads the declarations and the required "listen-slot" ("all" or an
    // expression); memory may be null (the view then never draws).
    static std::unique_ptr<WTFrameVisualizer> Create(const xml_tools::Node* node, const std::string& name,
                                                     MultiSampleMemory* memory, DeclarativeUI::SShared& shared);
    WTFrameVisualizer(const std::string& name, const std::vector<int32_t>& paramIds,
                      const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator,
                      uint64_t slot, MultiSampleMemory* memory);
    ~WTFrameVisualizer() override;

    static const std::vector<std::string>& RoleNames();
    static const std::vector<std::string>& FillModeNames();

    // Column k at k / (columnCount - 1), never above 1.
    virtual void ComputeColumnPositions(std::vector<float>& positions);
    virtual juce::Rectangle<float> GetDrawArea();
    // The chosen frame's value at each of the points' columns, as (k, value).
    virtual void ComputeFramePoints(OpenGLHelpers::PointList& points);

    // Resamples every frame of the slot's sample to the columns; without a
    // sample the earlier frames stay.
    void RebuildFrames();
    // curveStrip and fillPolygon from the frame points.
    void UpdateGeometry();
    // Rebuilds dirty geometry, then the fill and the curve.
    void DrawView(FXPainter& painter);

    // ---- SmartComponent
    // "wt-frame-visualizer": the component's table plus "curve-color",
    // "curve-thickness", "fill-color", "fill-mode" and "unipolar-fill" (the
    // colours are the base colours of their sets). Built once.
    const AttributesDescription& DescribeAttributes() const override;
    // Throws "WTFrameVisualizer : invalid fill-mode <text>" for a fill mode
    // that is none of FillModeNames (exact case).
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override { RebuildFrames(); }
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void RenderOwnOpenGL() override;
    void PaintDrawables(juce::Graphics& g) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- MultiSampleMemory::Listener
    void SampleChanged(uint64_t slot) override;
    void MemoryDestroyed() override { memory = nullptr; }

    const uint64_t listenSlot;
    MultiSampleMemory* memory; // non-owning, may be null

    std::vector<std::vector<float>> frames;
    uint64_t columnCount = 1;
    uint64_t frameCount = 1;
    bool geometryDirty = true;
    bool positionsDirty = true;
    std::vector<float> columnPositions;
    float position = 0.0f;
    bool morph = false;
    std::vector<float> curveStrip;
    std::vector<float> fillPolygon;
    StateColour curveColour;
    float curveThickness = 3.0f;
    StateColour fillColour;
    int32_t fillMode = kFillGradient;
    bool unipolarFill = false;
    juce::Point<float> lastMousePosition;

private:
    static AttributesDescription BuildAttributeDescription(const WTFrameVisualizer& any);
    int32_t RoleId(size_t role) const { return role < paramList.size() ? paramList[role] : -1; }
    DeclarativeUI::IParameterController* RoleController(size_t role);
    // The y of the fill's base line in the drawing projection.
    float FillBase();
    void Repaint();
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
