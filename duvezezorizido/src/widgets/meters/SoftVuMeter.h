#pragma once

#include "duvezezorizido/src/widgets/meters/IVuMeter.h"

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A level meter drawn with vector graphics ("softvumeter"): the bar in the
// fg colour over the bg colour, coloured bands above their thresholds
// ("optionalcolor" children), the whole bar in the clipping colour once the
// level or the peak reaches its threshold ("optionalclippingcolor"), optional
// backlight and glow, and a peak cursor. Thresholds are dB on the PPM scale,
// or plain values of the bound parameter with "vu-mapping" "param".
class SoftVuMeter : public IVuMeter
{
public:
    struct OptionalColour
    {
        float threshold = 0.0f; // bar position 0..1
        uint32_t colour = 0;
        uint32_t gradientColour = 0;
        bool hasGradient = false;
    };

    SoftVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Throws the parameter readers' and ReadMeterAttributes' CException.
    static std::unique_ptr<SoftVuMeter> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    // "softvumeter": the component's table plus "backlight", "glow",
    // "glow-alpha" and "separation-thickness", repainting on a change.
    const AttributesDescription& DescribeAttributes() const override;
    // Throws CException "Attribute (color) required not defined" for a band
    // without colour.
    void ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void PaintDrawables(juce::Graphics& g) override;

    // The bar position of a band threshold: dB on the PPM scale, else the
    // bound parameter's plain value.
    float ThresholdPosition(double value, bool decibels);

    std::vector<OptionalColour> bands;
    std::optional<OptionalColour> clippingColour;
    float backlight = 0.0f;
    float glow = 0.0f;
    float glowAlpha = 0.2f;
    float separationThickness = 1.0f;

private:
    void DrawBand(juce::Graphics& g, float from, float to, const OptionalColour& record, bool first);
    void FillBacklit(juce::Graphics& g, juce::Rectangle<float> area, uint32_t argb) const;
};

} // namespace Vellmar::DuveZezorizIdo
