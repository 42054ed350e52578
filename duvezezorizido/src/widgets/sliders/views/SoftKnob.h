#pragma once

#include "duvezezorizido/src/graphics/Gradient.h"
#include "duvezezorizido/src/graphics/ShadowEffect.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftKnobGeometry.h"

namespace Vellmar::DuveZezorizIdo {

class BaseLookAndFeel;
class ViewAttributeReader;

// When a centre layer is drawn among the knob's layers.
enum class CenterLayerPosition : int32_t
{
    UnderEverything = 0,
    OverOutlines = 1,
    OverOutlinesRing = 2,
};

// Which ring arcs get a ring shadow.
enum class RingShadowPosition : int32_t
{
    All = 0,
    Foreground = 1,
    Background = 2,
};

// The slider view "softknob": a rotary knob drawn with vector primitives: a
// ring (track, value arc, outlines, dots), a centre disc (colour or
// gradient, outlines, shadow, noise), a value pointer or icon and a centre
// text. A feature that offers another parameter on the ring shares the
// surface: the centre then drags the main parameter, the ring the feature's.
// Angles in radians from 12 o'clock, clockwise; fractions refer to the knob
// radius R; colours ARGB, transparent white = none. Message thread.
class SoftKnob : public ISlider
{
public:
    // One outline ring of the centre disc.
    struct CenterOutline
    {
        float width = 0.0f; // fraction of the centre radius
        float contrast = 0.1f;
        bool gradient = false;
        float gradientAngle = 0.0f; // half turns
        bool gradientFollowValue = false;
        float gradientSize = 1.0f; // kept for the authoring tools
        juce::Colour gradientStartColour{kTransparentWhite};
        juce::Colour gradientEndColour{kTransparentWhite};
        juce::Colour colour{kTransparentWhite};
        juce::Colour hoverColour{kTransparentWhite};
    };

    SoftKnob(const std::string& name, const ISliderAttribute& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~SoftKnob() override;

    // ---- Attributes ----
    const AttributesDescription& DescribeAttributes() const override;
    // Reads the knob's attributes in their fixed order and checks them.
    // Throws CException naming the node.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    std::string GetViewName() const override { return "softknob"; }
    bool CreateSlot(const std::string& name) override;
    static CenterLayerPosition ParseCenterShadowPosition(const std::string& text, const std::string& context,
                                                         const std::string& attribute);
    static RingShadowPosition ParseRingShadowPosition(const std::string& text, const std::string& context);

    // ---- Geometry ----
    // The current factors: blended with hoverAmount under hover animation,
    // else the hover value while hovered or dragged.
    float GetCurrentRadius() const;
    float GetCurrentRingThickness() const;
    float GetCurrentCenterSize() const;
    // The layout at the current size and factors.
    SoftKnobGeometry Geometry() const;
    // The painted value, displayed sense, clamped to 0..1.
    float GetPaintedValue();

    // ---- ISlider services ----
    bool IsBipolar() const override { return bipolar; }
    juce::Rectangle<float> GetValueRect(float value, float size) const override;
    void PaintValueSpan(juce::Graphics& g, float start, float extent, juce::Colour colour, juce::Colour overlayColour,
                        bool bothSides) override;
    void PaintValueRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlayColour,
                         ValueRangeOptions options) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                          int32_t paramId) override;
    void RepaintValueArea(float a, float b) override;
    void RepaintValueSpanArea(const SliderRegion& a, const SliderRegion& b) override;
    void PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour, juce::Colour overlayColour,
                     int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    // ---- Pointer ----
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId) override;
    bool FeaturesHandleMouse() const override;
    bool IsPointerInValueZone() const override;

    // ---- Layers (the image knob replaces the first two) ----
    virtual void PaintBackgroundLayer(juce::Graphics& g);
    // `active`: the knob takes input (enabled, or reacting while disabled); an
    // inactive knob paints no learn colour.
    virtual void PaintCenterLayer(juce::Graphics& g, bool hovered, bool active);
    virtual void PaintCenterText(juce::Graphics& g);
    virtual void PaintCenterOutlines(juce::Graphics& g, bool hovered, juce::Colour baseColour);
    // `centreColour`: the centre's colour for this hover state, for a shadow
    // that follows it; this knob's own shadow has colours of its own.
    virtual void PaintCenterShadow(juce::Graphics& g, bool hovered, juce::Colour centreColour);
    // The ring band between the angles as a pie segment (JUCE's
    // Path::addPieSegment); a knob of another ring shape replaces it.
    virtual void AddRingSegment(juce::Path& path, float x, float y, float w, float h, float fromAngle,
                                float toAngle, float innerProportion);
    virtual void PaintRingBackground(juce::Graphics& g);

    // One ring arc from `start` over `extent` (values; negative runs
    // backwards) between outer radius `outer` and outer - thickness
    // (fractions of R).
    struct RingArc
    {
        float start = 0.0f;
        float extent = 0.0f;
        juce::Colour colour;
        float outer = 1.0f;
        float thickness = 0.4f;
        bool bipolar = false;
        bool filled = true;
        float outlineThickness = 1.0f;
        float glow = 0.0f;
        bool clamp = true;
        const Gradient* gradient = nullptr;
        bool fitGradient = false;
    };
    void PaintRingArc(juce::Graphics& g, const RingArc& arc);
    void PaintCenterValue(juce::Graphics& g, juce::Colour learn);
    // A centred arc on the ring's centre line around value v, valueMarkerWidth wide.
    juce::Path GetMarkerPath(float value) const;

    // ---- Settings ----
    float angle = 2.6703539f;
    float leftAngle = 2.6703539f;
    float radius = 1.0f;
    float hoverRadius = 1.0f;
    float ringThickness = 0.4f;
    Gradient ringGradient;
    bool ringGradientFit = true;
    bool ringRoundedCorners = false;
    float ringOutlineThickness = 0.0f;
    bool ringOutline3D = false;
    juce::Colour ringOutlineColour{0xFF808080u};
    bool ringDiscrete = false;
    int32_t ringDiscreteNbValues = 0;
    float ringDiscreteValuesRadius = 10.0f;
    float hoverRingThickness = 0.4f;
    float innerRingThickness = 0.133f;
    bool bipolar = false;
    bool reverseRingDrawing = false;
    bool hoverColourOnRing = true;
    bool hasCenter = false;
    bool showSpanOutline = false;
    float spanGlow = 0.0f;
    float spanHoverGlow = 0.0f;
    float valueMarkerWidth = 0.03f;
    bool valueMarkerRounded = false;
    float backgroundValueSpanMin = 0.0f;
    float backgroundValueSpanMax = 1.0f;
    float shadowOffsetXFactor = 4.0f;
    float shadowOffsetYFactor = 4.0f;
    float centerShadowSize = 0.0f;
    bool centerGradientOn = false;
    Gradient centerGradient;
    bool centerShadow = false;
    bool centerHoverShadow = false;
    CenterLayerPosition centerShadowPosition = CenterLayerPosition::UnderEverything;
    CenterLayerPosition centerPosition = CenterLayerPosition::OverOutlinesRing;
    juce::Colour ringHoverColour{kTransparentWhite};
    CenterOutline centerOutline{0.0f, 0.1f, true};
    CenterOutline centerOuterOutline;
    CenterOutline centerExtraOutline;
    float hittestRadius = 0.0f;
    bool featuresInterceptCenter = false;
    int32_t hoverZone = 2; // 0 centre, 1 ring, 2 none
    float centerSize = 0.0f;
    float hoverCenterSize = 0.0f;
    juce::Colour centerColour{kTransparentWhite};
    juce::Colour centerHoverColour{kTransparentWhite};
    juce::Colour centerValueColour{kTransparentWhite};
    juce::Colour centerValueMinColour{kTransparentWhite};
    juce::Colour centerValueMaxColour{kTransparentWhite};
    juce::Colour maxAngleColour{kTransparentWhite};
    float bipolarSideOpacity = 1.0f;
    juce::Colour shadowColour{0x90000000u};
    juce::Colour shadowHoverColour{0x90000000u};
    float centerValueThickness = 0.2f;
    float centerValueWidth = 0.6f;
    float centerValueStart = 0.0f;
    bool centerValueDisplayAsIcon = false;
    juce::Font iconFont;
    std::string centerValueIconText;
    juce::Colour centerValueIconColour{kTransparentWhite};
    float centerValueIconSize = 20.0f;
    float centerValueIconPosition = 1.0f;
    bool centerTextDisplay = false;
    bool centerTextDisplayValue = false;
    bool centerTextValueUnitDisplay = false;
    bool centerTextValueDisplayMapping = true;
    bool centerTextAutoRotate = false;
    std::string centerText;
    juce::Colour centerTextColour{0xFFFFFFFFu};
    juce::Font centerTextFont;
    float centerTextSize = 20.0f;
    bool roundedCenterValue = false;
    bool centerNoise = false;
    float centerNoiseAlpha = 1.0f;
    juce::Colour borderHoverColour{kTransparentWhite};
    // Enabled, black, radius 0 until read: nothing is drawn without a radius.
    ShadowEffect ringInnerShadow = InnerShadow();
    ShadowEffect ringDropShadow;
    ShadowEffect centerValueDropShadow;
    RingShadowPosition ringInnerShadowPosition = RingShadowPosition::All;
    RingShadowPosition ringDropShadowPosition = RingShadowPosition::All;
    // The build's context, for the constants of a shadow offset set through
    // the attribute table; not owned.
    DeclarativeUI::SShared* sharedContext = nullptr;

protected:
    // Hovered by the pointer (or its group) or being dragged.
    bool IsKnobHovered() const;
    // Enabled (with every parent) or reacting to the mouse when disabled.
    bool IsActive() const;
    bool IsDisabled() const { return !isEnabled(); }
    // colour overlaid with the disable colour when disabled.
    juce::Colour WithDisable(juce::Colour colour) const;
    juce::Colour ForegroundColour() const { return juce::Colour(GetForeground().GetColour()); }
    juce::Colour BackgroundColour() const { return juce::Colour(GetBackground().GetColour()); }
    float HeightRatio() const;
    void PaintPathShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path, float width,
                         bool roundedEnds);
    void PaintOutlineRing(juce::Graphics& g, float width, const CenterOutline& outline, juce::Colour baseColour,
                          bool hovered);
    void PaintSpanOutlineArc(juce::Graphics& g, juce::Colour colour, float from, float to, float glow);
    // Lays the gradient along an arc from a0 to a1 at that radius.
    void FitGradientToArc(Gradient& gradient, const SoftKnobGeometry& geometry, float arcRadius, float a0, float a1,
                          bool reversed) const;
    void UpdateZone(const juce::MouseEvent& e);
    // The look-and-feel that draws glows; null when the component has another.
    BaseLookAndFeel* GlowLook();

private:
    static ShadowEffect InnerShadow();
};

} // namespace Vellmar::DuveZezorizIdo
