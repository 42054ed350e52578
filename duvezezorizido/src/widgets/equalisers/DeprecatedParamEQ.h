#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The settings of the older EQ view, each read from the node, then from its
// predefined style.
struct ParamEQAttributes
{
    uint32_t colour = 0;
    int pointSize = 10;
    int minFreq = 12;
    int maxFreq = 20000;
    int dBLines = 2;
    int freqLines = 11;
    bool drawGrid = true;
    bool drawGlow = false;
    std::string pinImage;
    // A band's own frequency range, used when min >= 0 and max > min (Hz).
    std::array<int, 4> bandMin{-1, -1, -1, -1};
    std::array<int, 4> bandMax{-1, -1, -1, -1};
};

// The older four-band EQ view ("param-eq" in a part slot of "Ivoryne"): the
// magnitude response of a low shelf, two peaks and a high shelf drawn from
// fourteen parameters (frequency, gain, [Q,] on per band; all 0..1),
// computed here from biquads at 44100 Hz, with a draggable handle per band
// that is on: left button frequency and gain, right button (peaks) Q.
// Message thread.
class DeprecatedParamEQ : public SmartComponent, public IViewControlled
{
public:
    static constexpr size_t kParameterCount = 14;
    static constexpr double kSampleRate = 44100.0;
    static constexpr double kHalfRangeDb = 40.0;

    // Throws CException for only one of "min-freq" and "max-freq", a
    // "min-freq" of 0 or less, a range under an octave, a line count of 0 or
    // less, or a "pin-image" the image manager cannot find.
    static ParamEQAttributes GetParamEQAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Throws CException without all fourteen parameter ids.
    DeprecatedParamEQ(const std::string& name, const ParamEQAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~DeprecatedParamEQ() override;
    static std::unique_ptr<DeprecatedParamEQ> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // IViewControlled: any bound change re-reads all four bands.
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- Mappings (bands 1..4)
    double NormToFrequency(double v) const;
    double BandFrequency(double v, int band) const;
    int FrequencyToX(double frequencyHz) const;
    double XToBandNorm(double x, int band) const;
    // -20 log10 of the stored (reciprocal) response of the bands that are on:
    // the drawn gain in dB.
    double ResponseDb(double frequencyHz) const;
    double BandGainDb(int band) const;

    // The texts of the frequency and gain grids, in drawing order.
    std::vector<std::string> FrequencyGridLabels() const;
    std::vector<std::string> GainGridLabels() const;
    // The integer y of each gain grid step, -dB-lines .. dB-lines.
    std::vector<int> GainGridRows() const;
    static std::string FormatAxisValue(double v);

    // Handle centre of the band.
    juce::Point<int> HandlePosition(int band) const;
    int GetSelectedBand() const { return selectedBand; }
    const juce::Path& GetResponsePath() const { return responsePath; }
    const juce::Path& GetAreaPath() const { return areaPath; }
    const ParamEQAttributes& GetAttributes() const { return attributes; }
    int LeftMargin() const { return left; }
    int TopMargin() const { return top; }
    int PlotWidth() const { return getWidth() - right - left; }
    int PlotHeight() const { return getHeight() - bottom - top; }

private:
    struct Band
    {
        double frequency = 0.0;
        double gain = 0.5;
        double q = 0.0;
        bool on = false;
        std::array<double, 5> coefficients{1.0, 0.0, 0.0, 0.0, 0.0}; // b0 b1 b2 a1 a2
    };

    int32_t Id(size_t position) const { return ids[position]; }
    int32_t FrequencyId(int band) const;
    int32_t GainId(int band) const;
    int32_t QId(int band) const; // -1 for the shelves
    int32_t OnId(int band) const;
    std::vector<int32_t> EditedIds(int band) const;
    void ReadBandParameters(int band);
    void ComputeCoefficients();
    void RebuildResponsePaths();
    double RowOf(double db) const;
    bool HitTestBand(int x, int y);
    void ApplyBandEdit(int band, double xn, double yn, bool rightButton);
    double Ratio() const { return static_cast<double>(attributes.maxFreq / attributes.minFreq); }
    bool HasOwnRange(int band) const;
    bool IgnoresMouse() const;
    void DrawFrequencyGrid(juce::Graphics& g, juce::Colour grid);
    void DrawGainGrid(juce::Graphics& g, juce::Colour grid);

    ParamEQAttributes attributes;
    std::vector<int32_t> ids;
    int left, bottom, right, top;
    int referenceHeight = 0;
    int pinSize = 0;
    int selectedBand = -1;
    double startQ = 0.0;
    std::array<Band, 4> bands;
    juce::Path responsePath;
    juce::Path areaPath;
};

} // namespace Vellmar::DuveZezorizIdo
