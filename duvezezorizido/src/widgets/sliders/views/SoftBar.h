#pragma once

#include "duvezezorizido/src/graphics/ShadowEffect.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Which bar rectangles a shadow is drawn for.
enum class BarShadowPosition : int32_t
{
    All = 0,        // background and value bar
    Foreground = 1, // the value bar only
    Background = 2, // the background only
};

// "all", "foreground", "background"; another text throws
// "<context>: unknown shadow position : '<text>'".
BarShadowPosition ParseShadowPosition(const std::string& text, const std::string& context);

// The slider view drawn with vector primitives: a rounded inner rectangle,
// a value bar growing from one end (or from the centre when bipolar), a
// centre line, a border and the disabled overlay; the spans, markers,
// ranges and regions that features draw. Sizes in pixels are multiplied by
// the GUI scale. Message thread.
class SoftBar : public ISlider
{
public:
    SoftBar(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    // "softbar": the slider's list and the bar's attributes. Built once.
    const AttributesDescription& DescribeAttributes() const override;
    std::string GetViewName() const override { return "softbar"; }
    // Throws "Can't have both inner-width and margin-width for slider <name>"
    // (and the height pair), and what the readers throw.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    using ISlider::SetAttributes;
    // The inner sizes become fractions of the size the component has now.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // Over the main value the event goes to the main parameter; never consumed.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId) override;
    bool IsBipolar() const override { return bipolar; }
    bool IsPointerInValueZone() const override { return hoverZone == 2; }
    juce::Rectangle<float> GetValueRect(float value, float thickness) const override;
    void PaintValueSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlayColour,
                        bool bothSides) override;
    void PaintValueRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlayColour,
                         ValueRangeOptions options) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                          int32_t paramId) override;
    void RepaintValueArea(float a, float b) override;
    void PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour, juce::Colour overlayColour,
                     int32_t paramId) override;
    // "ShowSpanOutline", "SetBorderHoverColor", "SetCenterColor",
    // "SetForegroundGradientColor", then the slider's.
    bool CreateSlot(const std::string& name) override;

    // The centred inner rectangle and the value marker, in component pixels.
    juce::Rectangle<float> GetInnerRect() const;
    juce::Rectangle<float> GetMarkerRect(float value) const;
    // The rectangle of the value bar for the normalized value.
    juce::Rectangle<float> GetBarRect(float value) const;
    // The span rectangle FillSpanRect fills (start, length in value units,
    // cross-axis fraction f).
    juce::Rectangle<float> GetSpanRect(float start, float length, float fraction) const;

    int32_t hoverZone = 0; // 0 outside, 1 on the main value, 2 on a feature's zone
    float innerWidth = 1.0f;
    float innerHeight = 1.0f;
    float spanThickness = 1.0f;
    float spanGap = 0.0f;
    float markerSize = 1.0f;
    float mainParamHandleSize = 0.0f;
    bool bipolar = false;
    bool bipolarEqualThickness = false;
    bool showSpanOutline = false;
    bool fullPosition = true;
    juce::Colour barHoverColour{0x00FFFFFFu};
    juce::Colour centerColour{0x00FFFFFFu};
    bool innerCenter = false;
    float centerThickness = 1.0f;
    juce::Colour borderHoverColour{0x00FFFFFFu};
    int32_t hoverBehavior = 0;
    bool reverseBarDrawing = false;
    DeclarativeUI::SShared* sharedContext = nullptr; // not owned
    ShadowEffect innerShadow;
    ShadowEffect dropShadow;
    BarShadowPosition innerShadowPosition = BarShadowPosition::All;
    BarShadowPosition dropShadowPosition = BarShadowPosition::All;

private:
    float Scale() const { return GetScale(); }
    float CornerSize() const;
    void FillBarRect(juce::Graphics& g, const juce::Rectangle<float>& area, float corner, bool foreground);
    void PaintBarShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path);
    void FillSpanRect(juce::Graphics& g, float start, float length, float fraction);
    void PaintSpanOutline(juce::Graphics& g, float start, float length);
    void UpdateMouseCursor();
    bool IsHoveredForBar() const;
};

} // namespace Vellmar::DuveZezorizIdo
