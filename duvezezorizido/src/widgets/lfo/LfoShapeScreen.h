#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/AxisLockedDrag.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One period of an LFO ("lfoscreen"): a morph along a list of basic
// waveforms, warped by symmetry, shifted by phase and smoothed, with an
// optional fade-in overlay and a marker on the running phase. A vertical drag
// writes "ShapeEdit", a horizontal one "SymmetryEdit" (15 px dead zone, 1/600
// per pixel, one gesture per drag). Drawn in the OpenGL pass; under a
// software rasteriser the same geometry is painted. Message thread, except
// RenderOwnOpenGL.
class LfoShapeScreen : public SmartComponent, public IViewControlled
{
public:
    enum Slot : size_t
    {
        kShape,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kSlotCount
    };
    enum Waveform : int
    {
        kSine,
        kTriangle,
        kSquare,
        kSampleAndHold,
        kSaw,
        kRamp,
        kWaveformCount
    };

    // Throws CException "[LfoShapeScreen] Too many parameters." beyond twelve
    // ids; names outside the slot table are ignored.
    LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~LfoShapeScreen() override;

    static std::unique_ptr<LfoShapeScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void RenderOwnOpenGL() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // What the curve program receives for each batch of points.
    struct ShaderUniforms
    {
        float time = 0.0f;
        int looped = 1;
        float thickness = 3.0f;
        float glowSize = 0.0f;
        int fillUnderCurve = 1;
        int alphaFill = 1;
        int bipolar = 1;
        juce::Colour colour;
        int curveFeedback = 0;
        int fillFeedback = 0;
        float feedbackWidth = 0.0f;
        float feedbackX0 = 0.0f;
        float feedbackX1 = 0.0f;
        juce::Colour feedbackColour;
        int feedbackType = 3;
        int stereo = 0;
        float marginBottom = 0.0f;
        // The overlap of the 64-point batches.
        int lineWidth = 3;
    };

    // Rebuilds the curve when parameters or the size changed it.
    void RebuildIfDirty();
    // The uniforms of the next drawing at the given animation time.
    ShaderUniforms Uniforms(float time);
    // Whether the curve is drawn: not for a pure sample-and-hold morph
    // without "draw-snh".
    bool DrawsCurve() const { return !(sampleHoldWeight >= 1.0f && !drawSampleHold); }
    // Marker position as a fraction of the width.
    float MarkerX() const;
    // The feedback point's centre, y upwards; none unless the phase runs and
    // the marker is a point.
    std::optional<juce::Point<float>> FeedbackPoint() const;
    // The zero line, y upwards.
    juce::Rectangle<float> ZeroLine() const;
    juce::Colour CurveColour();
    // The geometry painted in software, y downwards.
    void PaintGeometry(juce::Graphics& g);

    static const std::array<const char*, kSlotCount>& SlotNames();
    static const std::array<const char*, kWaveformCount>& WaveformNames();

    // State the drawing reads.
    std::array<int32_t, kSlotCount> slotIds{};
    float shapePosition = 0.0f;
    float symmetry = 0.5f;
    bool unipolar = false;
    std::vector<int> waveformList{kSine, kTriangle, kSquare, kSampleAndHold};
    float sampleHoldWeight = 0.0f;
    float phaseFeedback = 0.0f;
    float valueFeedback = 0.0f;
    float phase = 0.0f;
    int setting = 0;
    std::array<float, 3> settingValues{};
    bool showFade = false;
    juce::Colour fadeColour{0xFFFFFFFFu};
    std::array<std::vector<float>, kWaveformCount> waveTables;
    std::vector<float> curveTable;
    bool glowOn = true;
    bool drawSampleHold = true;
    float margin = 0.0f;
    float usableHeight = 1.0f;
    float lineThickness = 1.0f;
    std::vector<float> curvePoints;
    float animationTime = 0.0f;
    float feedbackWidth = -1.0f;
    juce::Colour feedbackColour{0xFFFFFFFFu};
    int pointCount = 0;
    float feedbackPointSize = 0.05f;
    int feedbackType = 3;
    bool dirty = false;

private:
    void RebuildCurve();
    float Value(Slot slot);
    void WriteStep(Slot slot, float delta);
    void EndGestures();
    bool IgnoresMouse() const;

    AxisLockedDrag drag;
    std::vector<Slot> gestures; // edit parameters with an open gesture
    std::array<std::optional<float>, kSlotCount> dragValues;
    std::chrono::steady_clock::time_point lastFrameTime{};
    bool framed = false;
};

} // namespace Vellmar::DuveZezorizIdo
