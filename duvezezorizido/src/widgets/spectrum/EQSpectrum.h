#pragma once

#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The spectrum analyser with a filter overlay ("eq_spectrum"): over the
// analysed spectra it draws filter responses in dB (sent by the engine one
// value a column, or computed here for a three-band equaliser or a low-pass
// and high-pass pair, or a schematic pass band), fills between two of them,
// and handles whose drags and double-clicks edit the filter parameters.
// Message thread, but for the OpenGL pass (message manager locked); without
// OpenGL PaintDrawables paints the same geometry.
class EQSpectrum : public Spectrum
{
public:
    enum class FilterCurveType : int32_t { Feedback = 0, ForceEq = 1, ForceFilter = 2, SimpleHpLp = 3 };
    enum class PointStyle : int32_t { DoubleCircle = 0, SimpleCircle = 1 };
    static constexpr uint32_t kDefaultFilterColour = 0xFFFFE4C4u;
    static constexpr float kHandleRadius = 20.0f;

    // A colour moving from one colour to another over a number of drawings.
    struct ColourFade
    {
        uint32_t from = 0;
        uint32_t current = 0;
        uint32_t target = 0;
        int32_t duration = 1; // steps, at least 1
        int32_t step = -1;    // -1: idle
        int32_t easing = 0;   // an Easing::Apply type

        bool IsRunning() const { return step != -1; }
        // One drawing: advances a running fade; the colour to draw.
        uint32_t Step();
        // Fades towards the colour (from where a running fade stands).
        void StartTowards(uint32_t colour);
        // Idle on the colour.
        void Settle(uint32_t colour);
    };

    // One analogue equaliser section.
    struct ResponseBand
    {
        enum Kind : int32_t { Peak = 4, HighShelf = 5, LowShelf = 6 };
        int32_t kind = Peak;
        float f0 = 1.0f;
        float q = 1.0f;
        float gainDb = 0.0f;
        // The section's gain in dB at f.
        double ResponseDb(double f) const;
    };

    struct FilterCurve
    {
        std::vector<float> values; // dB, one a column
        OpenGLHelpers::PointList points;
        OpenGLHelpers::FloatList vertices;
        uint32_t colour = kDefaultFilterColour;
        ColourFade fade;
        float thickness = 4.0f;
        bool displayed = true;
        bool valid = true;
        uint8_t fillingAlpha = 0;
    };

    // What one drawing of the overlay shows, in OpenGL coordinates (y up).
    struct Overlay
    {
        struct Curve
        {
            size_t index;
            juce::Colour colour;
        };
        struct Fill
        {
            size_t a, b;
            juce::Colour colour;
        };
        struct Mark
        {
            juce::Point<float> centre;
            float radius;
            float lineWidth; // 0: a disc
            juce::Colour colour;
        };
        std::vector<Curve> curves;
        std::vector<Fill> fills;
        OpenGLHelpers::PointList passBand; // SimpleHpLp
        OpenGLHelpers::FloatList passBandStrip;
        juce::Colour passBandColour;
        float passBandWidth = 0.0f;
        std::vector<Mark> marks;
    };

    // Throws CException for a declaration the form cannot take; an unknown
    // "filter-curve-type" makes no widget (null).
    static std::unique_ptr<EQSpectrum> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // feedbackIds and resolutionId serve the Feedback form only; bandIds are
    // the form's band parameters in their order. Ids of -1 are not bound.
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, FilterCurveType type,
               const std::vector<int32_t>& spectrumIds, const std::vector<int32_t>& feedbackIds, int32_t resolutionId,
               const std::vector<int32_t>& bandIds);
    ~EQSpectrum() override;

    void ReadAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                        size_t count) override;
    // Binds the edited-band parameter (-1 binds nothing); handle 0 is edited.
    void SetEditedBandParam(int32_t paramId);

    // ---- SmartComponent
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOpenGLContent() override;
    void UpdateChildrenBounds() override;
    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    void CollectParamInfo(std::vector<ParamTooltipInfo>& lines) override;
    // The main parameter's feedback line: the edited frequency with the
    // value text the view gives for it.
    void CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines) override;
    // ---- juce::Timer
    void timerCallback() override;

    void SizeFilterTables(size_t count);
    void ComputeEqResponse();
    void ComputeFilterResponse();
    // The handle's centre in OpenGL coordinates.
    juce::Point<float> GetHandlePosition(int handle);
    // The handle under the last mouse position, in the forms' hit order; -1: none.
    int HitHandle();
    // Builds the overlay of one drawing (advances the fades).
    Overlay BuildOverlay();
    void OnFillBetweenFilters(const std::string& text, int on);

    // ---- State
    FilterCurveType GetFilterCurveType() const { return type; }
    void SetFilterCurveType(FilterCurveType t) { type = t; }
    size_t GetFilterCount() const { return curves.size(); }
    const FilterCurve& GetFilterCurve(size_t i) const { return curves[i]; }
    const std::vector<std::pair<uint64_t, uint64_t>>& GetFillPairs() const { return fillPairs; }
    uint32_t GetFillColour() const { return fillColour; }
    const ColourFade& GetFillFade() const { return fillFade; }
    float GetFilterMinDb() const { return filterMinDb; }
    float GetFilterMaxDb() const { return filterMaxDb; }
    uint32_t GetLegendColour() const { return legendColour; }
    uint32_t GetControlPointColour() const { return controlPointColour; }
    uint32_t GetSelectedFillColour() const { return selectedFillColour; }
    uint32_t GetSelectedBorderColour() const { return selectedBorderColour; }
    bool IsRightClickControlEnabled() const { return rightClickControl; }
    PointStyle GetPointStyle() const { return pointStyle; }
    bool ResetsFrequency() const { return resetFrequency; }
    int GetDraggedHandle() const { return draggedHandle; }
    int GetEditedHandle() const { return editedHandle; }
    bool IsResponseDirty() const { return responseDirty; }
    int32_t GetResolutionId() const { return resolutionId; }
    int32_t GetEditedBandId() const { return editedBandId; }
    const std::vector<int32_t>& GetFeedbackIds() const { return feedbackIds; }
    const std::vector<int32_t>& GetBandIds() const { return bandIds; }
    juce::Point<int> GetMousePosition() const { return mouse; }
    // The filter dB legend's levels and their heights from the top.
    std::vector<std::pair<int, float>> LegendLevels();

private:
    void RegisterEqSlots();
    void RequestOverlayRepaint();
    int HandleCount() const;
    bool IsHovered(juce::Point<float> handle) const;
    // The band parameter's value through its mapping (Hz, dB).
    float MappedValue(int32_t paramId);
    float NormalizedValue(int32_t paramId);
    // Writes, with notify, the parameter's mapping of the value.
    void WriteMapped(int32_t paramId, float value);
    void WriteNormalized(int32_t paramId, float value);
    void Reset(int32_t paramId);
    int32_t BandId(size_t index) const { return index < bandIds.size() ? bandIds[index] : -1; }
    // The frequency of a column (0 past the last band edge).
    float ColumnFrequency(int column) const;
    void PaintOverlay(juce::Graphics& g, const Overlay& overlay);
    void PaintLegend(juce::Graphics& g);

    FilterCurveType type = FilterCurveType::Feedback;
    std::vector<int32_t> feedbackIds;
    int32_t resolutionId = -1;
    int32_t editedBandId = -1;
    std::vector<int32_t> bandIds;
    std::vector<FilterCurve> curves;
    std::vector<std::pair<uint64_t, uint64_t>> fillPairs;
    uint32_t fillColour = kDefaultFilterColour;
    ColourFade fillFade;
    float filterMinDb = -30.0f;
    float filterMaxDb = 20.0f;
    uint32_t legendColour = kDefaultFilterColour;
    uint32_t controlPointColour = 0xFFFFFFFFu;
    uint32_t selectedFillColour = 0xFF555555u;
    uint32_t selectedBorderColour = 0xFF555555u;
    bool rightClickControl = false;
    PointStyle pointStyle = PointStyle::DoubleCircle;
    bool resetFrequency = true;
    juce::Point<int> mouse{-100, -100};
    juce::Point<int> dragOffset;
    int draggedHandle = -1;
    int editedHandle = -1;
    int hoveredHandle = -1;
    bool responseDirty = false;
    // The curves whose attributes are read: "nb-filter-feedbacks", else 1.
    size_t feedbackAttributeCount = 1;
};

} // namespace Vellmar::DuveZezorizIdo
