#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The settings of the five-point equaliser editor, each read from the node,
// then from its predefined style.
struct ParamEQAttribute
{
    uint32_t colour = 0;
    int pointSize = 10;
    int dbLines = 2;
    int freqLines = 1;
    bool drawGrid = true;
    bool drawGlow = false;
    bool invertedQ = false;
    std::string pinImage;
};

// A five-point equaliser editor ("param-eq"): a low shelf, three peaks and a
// high shelf over eighteen parameters (frequency, gain, [Q,] on per point,
// all normalized) and an optional selected-point parameter. The response is
// computed here from fixed biquads at 44100 Hz over 12 Hz..20 kHz and
// -30..+30 dB; a point's left drag writes its frequency and gain, a right
// drag a peak's Q, a double click resets its gain to 0 dB. Message thread.
class ParamEQ : public SmartComponent, public IViewControlled, public DraggablePoint::Owner
{
public:
    static constexpr size_t kPointCount = 5;
    static constexpr size_t kParameterCount = 18;
    static constexpr int kSpan = 1666; // 20000 / 12

    // Throws CException for "freq-lines" below 1 and for a pin image the
    // image manager does not know.
    static ParamEQAttribute GetParamEQAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Throws CException for fewer than eighteen parameters or an unbound one.
    ParamEQ(const std::string& name, const ParamEQAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~ParamEQ() override;

    static std::unique_ptr<ParamEQ> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    virtual void SelectPoint(size_t point);
    void UpdateViewFromModel(int32_t paramId) override;

    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    float PointFrequency(size_t point) const;
    int FrequencyToColumn(double f) const;
    float ColumnToFrequencyValue(int x, size_t point) const;
    // 20 * log10 of the product of the magnitudes of the points that are on.
    double ResponseDb(double f) const;
    static std::string FormatGridValue(double v);
    static float FrequencyOfValue(float v);
    static float GainOfValue(float v);
    static float QOfValue(float v);

    DraggablePoint& Point(size_t i) { return *points[i]; }
    const juce::Path& Curve() const { return curve; }
    const std::vector<float>& CurveYs() const { return curveYs; }
    size_t SelectedPoint() const { return selected; }
    const ParamEQAttribute& GetAttributes() const { return attributes; }

private:
    struct PointValues
    {
        float frequency = 0.0f;
        float gain = 0.5f;
        float q = 0.0f;
        float on = 0.0f;
    };
    float ParamValue(size_t index);
    void Write(size_t index, float value, bool notify);
    void UpdatePoint(size_t i);
    void ComputeCoefficients();
    void BuildCurve();
    float LevelY(double db) const;
    int PlotW() const { return getWidth() - kLeft - kRight; }
    int PlotH() const { return getHeight() - kTop - kBottom; }
    void PaintGrid(juce::Graphics& g, float s);

    static constexpr int kLeft = 0;
    static constexpr int kBottom = 0;
    static constexpr int kRight = 1;
    static constexpr int kTop = 1;

    ParamEQAttribute attributes;
    std::vector<int32_t> ids;
    int32_t selectionId = -1;
    std::array<PointValues, kPointCount> values{};
    std::array<std::optional<std::pair<float, float>>, kPointCount> ranges{};
    std::vector<std::unique_ptr<DraggablePoint>> points;
    std::array<std::array<double, 5>, kPointCount> coefficients{};
    juce::Path curve;
    juce::Path fill;
    std::vector<float> curveYs;
    size_t selected = 0;
    float pressQ = 0.0f;
    int referenceHeight = 0;
    juce::Colour gridColour;
};

} // namespace Vellmar::DuveZezorizIdo
