#pragma once

#include "duvezezorizido/src/widgets/envelopes/CurveSmallView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Lets the user draw the curve of a CurveSmallView: freehand, a line, an
// exponential, a sine period, added noise, a square pulse or flattened to
// zero (the tool), with undo and redo of whole curves. Slots "SetActive"
// (int: the tool), "Undo" and "Redo". Message thread.
class CurveEditor : public CurveSmallView
{
public:
    enum Tool
    {
        kFreehand = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kFlatten = 6,
        // After an exponential is released; its range stays highlighted until the next press.
        kExponentialShown = 7,
    };

    // Binds the titled ids through the generator (when given), as the curve preview does.
    CurveEditor(const std::string& name, juce::Colour colour, float glowSize = 1.0f, float alphaValue = 1.0f,
                DeclarativeUI::IParameterControllerGenerator* generator = nullptr,
                const std::vector<int32_t>& paramIds = {}, const std::vector<std::string>& titles = {});
    ~CurveEditor() override;

    // The "curve-editor" tag: the titled "param" entries, then "color",
    // "glow-size", "alpha-value" (node, then its predefined style).
    static std::unique_ptr<CurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The same gestures at a position in -1 to 1 (x rightwards, y upwards).
    void PressAt(float x, float y);
    void DragTo(float x, float y);
    void ReleaseAt(float x, float y);
    void Undo();
    void Redo();

    void SetTool(int value) { tool = value; }
    int GetTool() const { return tool; }
    void SetEditable(bool value) { editable = value; }
    void SetExponent(float value) { exponent = value; }
    // The component position as x and y in -1 to 1, each clamped.
    juce::Point<float> ToCurvePosition(juce::Point<float> position) const;
    size_t GetUndoDepth() const { return undoStack.size(); }
    size_t GetRedoDepth() const { return redoStack.size(); }
    const std::vector<float>& GetWorkBuffer() const { return work; }
    const juce::Path& GetEditPath() const { return editPath; }
    const juce::Path& GetFillPath() const { return fillPath; }
    float GetGlowSize() const { return glowSize; }
    float GetAlphaValue() const { return alphaValue; }

private:
    // The sample index of a position in -1 to 1.
    int IndexOf(float x) const;
    // Fills samples round(p0) to round(p1) along the line; nothing when xa equals xb.
    void FillLine(std::vector<float>& buffer, float xa, float ya, float xb, float yb) const;
    void ApplyTool(float x, float y);
    // Quantisation, paths, remanence and a snapshot, without reading the parameter again.
    void Refresh();
    void RebuildPaths();
    void PushSnapshot();

    bool editable = true;
    int tool = kFreehand;
    float exponent = 1.0f;
    juce::Colour editColour{0xFFFF00FFu};
    bool editPending = false;
    bool editedByDrag = false;
    bool inUndoRedo = false;
    bool gesturing = false;
    juce::Point<float> lastPoint;
    juce::Point<float> downPoint;
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    float savedX0 = 0.0f, savedX1 = 0.0f;
    juce::Point<float> releasePoint;
    std::vector<float> work;
    std::deque<std::vector<float>> undoStack;
    std::deque<std::vector<float>> redoStack;
    // The noise generator's state; wraps around by the unsigned arithmetic.
    uint32_t noiseSeed = 0;
    float glowSize;
    float alphaValue;
    juce::Path fillPath;
    juce::Path editPath;
};

} // namespace Vellmar::DuveZezorizIdo
