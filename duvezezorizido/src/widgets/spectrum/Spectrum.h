#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/widgets/spectrum/SpectrumAnalysis.h"

#include "basictools/math/mapping/PotardMappings.h"
#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <functional>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The spectrum analyser ("spectrum"): one curve, filled area or level-coloured
// columns per bound stream-data parameter, over a logarithmic or linear
// frequency axis, with a dB grid, frequency lines and labels. The timer pulls
// the streams into the analysis on the message thread; the OpenGL pass draws
// (with the message manager locked, so it never meets a pull), and without
// OpenGL, or under a software rasteriser, PaintDrawables paints the same
// geometry. Horizontal positions are display points, one a pixel from the
// left edge; vertical ones run up from the bottom.
class Spectrum : public SmartComponent, public IViewControlled, public juce::Timer, public SpectrumAnalysis
{
public:
    enum class DisplayMode : int32_t { Curve = 0, Gradient = 1, PlainCurve = 2, CurveGradient = 3, PlainCurveOutlined = 4 };
    static constexpr uint32_t kDefaultSpectrumColour = 0xFFFFE4C4u;

    // Reads the stream parameters ("param", one or a list) and
    // "alpha-mapping-order", then ReadAttributes. Throws CException.
    static std::unique_ptr<Spectrum> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    // Throws CException when there is no id, an order of 0, or a bound
    // parameter that is not stream data.
    Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& streamIds, float alphaMappingOrder);
    ~Spectrum() override;

    // The attributes of the node, else of its style; count is the number of
    // streams whose colours are read. Throws CException for a bad value.
    virtual void ReadAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                                size_t count);

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    // The labels; without an OpenGL pass also the grid and the spectra.
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOwnOpenGL() override;
    void UpdateChildrenBounds() override;
    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // ---- juce::Timer
    void timerCallback() override;

    // The OpenGL drawing of the grid and the spectra (render pass).
    virtual void RenderOpenGLContent();
    // The points, strip and fill of one stream from its levels.
    void BuildCurveGeometry(size_t streamIndex);
    // Whether PaintDrawables paints the grid and spectra (no OpenGL pass does).
    bool PaintsInSoftware() const;

    // The dB levels of the horizontal grid lines (and of the labels, which
    // skip the top and bottom), top first.
    std::vector<int> GridLevels() const;
    // The grid's dB range (auto-scale: -220..-180 until a level was seen).
    float GridTopDb() const;
    float GridBottomDb() const;
    // The grid's rectangles (dB lines, frequency lines, label lines) in drawing
    // units running up from the bottom, each with its colour, for either painter.
    using GridRectSink = std::function<void(float x0, float y0, float x1, float y1, uint32_t colour)>;
    void ForEachGridRect(const GridRectSink& rect);

    // ---- State
    uint32_t GetSpectrumColour(size_t i) const { return spectrumColours[i]; }
    uint32_t GetOutlineColour(size_t i) const { return outlineColours[i]; }
    uint32_t GetGridColour() const { return gridColour; }
    uint32_t GetGridHighlightColour() const { return gridHighlightColour; }
    uint32_t GetBoldLinesColour() const { return boldLinesColour; }
    uint32_t GetAmplitudeLabelsColour() const { return amplitudeLabelsColour; }
    DisplayMode GetDisplayMode() const { return displayMode; }
    float GetMinDb() const { return minDb; }
    float GetMaxDb() const { return maxDb; }
    bool IsDbAutoScale() const { return dbAutoScale; }
    int GetDbLinesInterval() const { return dbLinesInterval; }
    float GetCurveThickness() const { return curveThickness; }
    float GetPaddingRatio() const { return paddingRatio; }
    int GetPullPeriodMs() const { return pullPeriodMs; }
    float GetAlphaMappingOrder() const { return alphaMapping.GetOrder(); }
    bool WantsExpAlphaMapping() const { return wantExpAlphaMapping; }
    bool ShowsFrequencyLabels() const { return displayFrequencyLabels; }
    bool ShowsVerticalLines() const { return displayVerticalLines; }
    bool ShowsAmplitudeLabels() const { return displayAmplitudeLabels; }
    bool FrequencyLabelsOnTop() const { return frequencyLabelsOnTop; }
    bool FlipsCurve() const { return flipCurve; }
    bool ClipsCurve() const { return clipCurveInBounds; }
    bool FillsPrettyAlpha() const { return fillPrettyAlpha; }
    const OpenGLHelpers::PointList& GetCurvePoints(size_t i) const { return geometry[i].curve; }
    const OpenGLHelpers::PointList& GetLevelPoints(size_t i) const { return geometry[i].levels; }
    const OpenGLHelpers::FloatList& GetCurveStrip(size_t i) const { return geometry[i].strip; }
    const OpenGLHelpers::FloatList& GetFillPolygon(size_t i) const { return geometry[i].fill; }

protected:
    // A software repaint of the label strip, else an OpenGL repaint.
    void RequestLevelsRedraw();
    void RestartAutoScale();
    // The height of the text drawable's font at the widget's scale.
    float FontSize();
    // Whether stream i is drawn now: has data, displayed, and (but in
    // PlainCurveOutlined) not fully transparent.
    bool IsStreamDrawn(size_t i) const;
    void PaintGridAndSpectra(juce::Graphics& g);
    void PaintLabels(juce::Graphics& g);

    struct Geometry
    {
        OpenGLHelpers::PointList curve;  // (p, y pixels)
        OpenGLHelpers::PointList levels; // (p, level 0..1)
        OpenGLHelpers::FloatList strip;
        OpenGLHelpers::FloatList fill;   // curve, (M, 0), (0, 0)
    };

    std::vector<int32_t> streamIds;
    std::vector<uint32_t> spectrumColours;
    std::vector<uint32_t> outlineColours;
    std::vector<Geometry> geometry;
    uint32_t gridColour = 0xFF4F4F4Fu;
    uint32_t gridHighlightColour = 0xFF717171u;
    uint32_t boldLinesColour = 0xFF717171u;
    uint32_t amplitudeLabelsColour = 0xFF717171u;
    DisplayMode displayMode = DisplayMode::Curve;
    float minDb = -160.0f;
    float maxDb = 0.0f;
    bool dbAutoScale = false;
    int dbLinesInterval = 12;
    float curveThickness = 4.0f;
    float paddingRatio = 0.0f;
    bool wantExpAlphaMapping = false;
    bool fillPrettyAlpha = false;
    bool displayFrequencyLabels = true;
    bool displayVerticalLines = true;
    bool displayAmplitudeLabels = true;
    bool frequencyLabelsOnTop = true;
    bool flipCurve = false;
    bool clipCurveInBounds = true;
    MappingTools::ExponentialPotardMapping alphaMapping;
    int pullPeriodMs = 10;

private:
    void RegisterSpectrumSlots();
    void SetColourForIndex(std::vector<uint32_t>& colours, const std::string& text, int index);
};

} // namespace Vellmar::DuveZezorizIdo
