#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
// The font manager's font of the file; the default font (logged) when the
// manager cannot provide it, so that a missing font file leaves the knob
// drawable.
juce::Font FontOf(const std::string& fileName)
{
    try {
        return AFont::GetInstance().GetFont(fileName);
    } catch (const CException& error) {
        CLog::Log("gui", 4, "[SoftKnob] ", error.what());
        return {};
    }
}

void ReadOutline(const ViewAttributeReader& read, const std::string& prefix, SoftKnob::CenterOutline& outline,
                 bool gradientDefault, juce::Colour hoverDefault, juce::Colour startDefault)
{
    outline.width = read.Float(prefix, outline.width);
    outline.contrast = read.Float(prefix + "-contrast", outline.contrast);
    outline.gradient = read.Bool(prefix + "-gradient", gradientDefault);
    outline.gradientFollowValue = read.Bool(prefix + "-gradient-follow-value", false);
    outline.gradientSize = read.Float(prefix + "-gradient-size", outline.gradientSize);
    outline.gradientAngle = read.Float(prefix + "-gradient-angle", outline.gradientAngle);
    outline.gradientStartColour = read.Colour(prefix + "-gradient-start-color", startDefault);
    outline.gradientEndColour = read.Colour(prefix + "-gradient-end-color", outline.gradientEndColour);
    outline.colour = read.Colour(prefix + "-color", outline.colour);
    outline.hoverColour = read.Colour(prefix + "-hover-color", hoverDefault);
}
} // namespace

ShadowEffect SoftKnob::DisabledShadow(bool inner)
{
    ShadowEffect shadow;
    shadow.enabled = false;
    shadow.inner = inner;
    return shadow;
}

CenterLayerPosition SoftKnob::ParseCenterShadowPosition(const std::string& text, const std::string& context,
                                                        const std::string& attribute)
{
    if (text == "under-everything")
        return CenterLayerPosition::UnderEverything;
    if (text == "over-outlines")
        return CenterLayerPosition::OverOutlines;
    if (text == "over-outlines-ring")
        return CenterLayerPosition::OverOutlinesRing;
    THROW_CEXCEPTION(context + ": unknown " + attribute + " : '" + text + "'");
}

RingShadowPosition SoftKnob::ParseRingShadowPosition(const std::string& text, const std::string& context)
{
    if (text == "all")
        return RingShadowPosition::All;
    if (text == "foreground")
        return RingShadowPosition::Foreground;
    if (text == "background")
        return RingShadowPosition::Background;
    THROW_CEXCEPTION(context + ": unknown ring shadow position : '" + text + "'");
}

void SoftKnob::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const ViewAttributeReader read(node, shared);
    const std::string context = node ? std::string(node->name(), node->name_size()) : std::string();
    ReadRing(read, context);
    ReadCenter(read, context);
    ReadOutlines(read);
    ReadShadowsAndMisc(read, context);
}

void SoftKnob::ReadRing(const ViewAttributeReader& read, const std::string& context)
{
    angle = read.Float("angle", angle);
    leftAngle = read.Float("left-angle", angle);
    radius = read.Float("radius", radius);
    hoverRadius = read.Float("hover-radius", radius);
    ringThickness = read.Float("ring-thickness", ringThickness);
    Gradient::InitFromXML(ringGradient, read.node, read.styleNode, read.shared, GetComponentName(), "ring-");

    ringGradientFit = read.Bool("ring-gradient-fit", ringGradientFit);
    ringRoundedCorners = read.Bool("ring-rounded-corners", false);
    ringDiscrete = read.Bool("ring-discrete", false);
    ringDiscreteNbValues = read.Int("ring-discrete-nb-values", ringDiscreteNbValues);
    ringDiscreteValuesRadius = read.Float("ring-discrete-values-radius", ringDiscreteValuesRadius);
    ringOutlineThickness = read.Float("ring-outline-thickness", ringOutlineThickness);
    ringOutline3D = read.Bool("ring-outline-3D", false);
    ringOutlineColour = read.Colour("ring-outline-color", ringOutlineColour);
    ringHoverColour = read.Colour("ring-hover-color", ringHoverColour);
    hoverRingThickness = read.Float("hover-ring-thickness", ringThickness);
    innerRingThickness = read.Float("inner-ring-thickness", innerRingThickness);

    bipolar = read.Bool("bipolar", false);
    reverseRingDrawing = read.Bool("reverse-ring-drawing", reverseRingDrawing);
    if (bipolar && reverseRingDrawing)
        THROW_CEXCEPTION(context + ": bipolar and reverse-ring-drawing can't be used at the same time.");

    showSpanOutline = read.Bool("show-span-outline", false);
    spanGlow = read.Float("span-glow", 0.0f);
    spanHoverGlow = read.Float("span-hover-glow", spanGlow);
    valueMarkerWidth = read.Float("value-marker-width", valueMarkerWidth);
    valueMarkerRounded = read.Bool("value-marker-rounded", valueMarkerRounded);

    backgroundValueSpanMin = read.Float("background-value-span-min", backgroundValueSpanMin);
    if (backgroundValueSpanMin < 0.0f || backgroundValueSpanMin >= 1.0f)
        THROW_CEXCEPTION(context + ": value of background-value-span-min should be in [0;1[");
    backgroundValueSpanMax = read.Float("background-value-span-max", backgroundValueSpanMax);
    if (backgroundValueSpanMax <= 0.0f || backgroundValueSpanMax > 1.0f)
        THROW_CEXCEPTION(context + ": value of background-value-span-max should be in ]0;1]");
    if (backgroundValueSpanMin >= backgroundValueSpanMax)
        THROW_CEXCEPTION(context
                         + ": value of background-value-span-min should be strictly less than value of "
                           "background-value-span-max");
    if (ringOutline3D && (backgroundValueSpanMin != 0.0f || backgroundValueSpanMax != 1.0f))
        THROW_CEXCEPTION(context
                         + ": background-value-span-min and background-value-span-max can't be used with "
                           "ring-outline-3D");
}

void SoftKnob::ReadCenter(const ViewAttributeReader& read, const std::string& context)
{
    (void)context;
    centerColour = read.Colour("center-color", centerColour);
    centerGradientOn = read.Bool("center-gradient", false);
    Gradient::InitFromXML(centerGradient, read.node, read.styleNode, read.shared, GetComponentName(), "center-");
    centerHoverColour = read.Colour("center-hover-color", centerHoverColour);
    if (IsNoColour(centerHoverColour))
        centerHoverColour = centerColour;
    centerValueColour = read.Colour("center-value-color", centerValueColour);
    centerValueMinColour = read.Colour("center-value-min-color", centerValueColour);
    centerValueMaxColour = read.Colour("center-value-max-color", centerValueColour);
    centerValueThickness = read.Float("center-value-thickness", centerValueThickness);
    centerValueWidth = read.Float("center-value-width", centerValueWidth);
    centerValueStart = read.Float("center-value-start", centerValueStart);

    centerTextDisplay = read.Bool("center-text-display", centerTextDisplay);
    centerTextDisplayValue = read.Bool("center-text-display-value", centerTextDisplayValue);
    centerTextValueUnitDisplay = read.Bool("center-text-value-unit-display", centerTextValueUnitDisplay);
    centerTextValueDisplayMapping = read.Bool("center-text-value-display-mapping", centerTextValueDisplayMapping);
    centerTextAutoRotate = read.Bool("center-text-auto-rotate", centerTextAutoRotate);
    centerTextSize = read.Float("center-text-size", centerTextSize);
    centerTextColour = read.Colour("center-text-color", centerTextColour);
    centerTextFont = FontOf(read.Text("center-text-font", "Vellmar.ttf"));
    centerText = read.Text("center-text", {});

    centerValueDisplayAsIcon = read.Bool("center-value-display-as-icon", false);
    centerValueIconColour = read.Colour("center-value-icon-color", centerValueIconColour);
    iconFont = FontOf("Vellmar.ttf");
    centerValueIconText = read.Text("center-value-icon-text", "\xEE\xA4\x93");
    centerValueIconSize = read.Float("center-value-icon-size", centerValueIconSize);
    centerValueIconPosition = read.Float("center-value-icon-position", centerValueIconPosition);
    hittestRadius = read.Float("hittest-radius", hittestRadius);
    roundedCenterValue = read.Bool("rounded-center-value", roundedCenterValue);

    centerSize = read.Float("center-size", 0.0f);
    hoverCenterSize = read.Float("hover-center-size", centerSize);
    hasCenter = !IsNoColour(centerColour) || !IsNoColour(centerHoverColour) || !IsNoColour(centerValueColour);
    ApplyKnobSizeRule(centerSize, ringThickness);
    ApplyKnobSizeRule(hoverCenterSize, hoverRingThickness);
}

void SoftKnob::ReadOutlines(const ViewAttributeReader& read)
{
    ReadOutline(read, "center-outline", centerOutline, true, centerOutline.colour,
                centerOutline.gradientStartColour);
    // The hover colour default of the first group is its plain colour just read.
    if (!read.Has("center-outline-hover-color"))
        centerOutline.hoverColour = centerOutline.colour;
    ReadOutline(read, "center-outer-outline", centerOuterOutline, false, centerOuterOutline.hoverColour,
                centerOuterOutline.gradientStartColour);
    ReadOutline(read, "center-extra-outline", centerExtraOutline, false, centerExtraOutline.hoverColour,
                centerOuterOutline.gradientStartColour);
}

void SoftKnob::ReadShadowsAndMisc(const ViewAttributeReader& read, const std::string& context)
{
    centerShadow = read.Bool("center-shadow", false);
    centerHoverShadow = read.Bool("center-hover-shadow", centerShadow);
    centerShadowPosition = ParseCenterShadowPosition(read.Text("center-shadow-position", "under-everything"),
                                                     context, "center-shadow-position");
    centerPosition =
        ParseCenterShadowPosition(read.Text("center-position", "over-outlines-ring"), context, "center-position");

    shadowColour = read.Colour("shadow-color", shadowColour);
    shadowOffsetXFactor = read.Float("shadow-offset-x-factor", shadowOffsetXFactor);
    shadowOffsetYFactor = read.Float("shadow-offset-y-factor", shadowOffsetYFactor);
    centerShadowSize = read.Float("center-shadow-size", centerShadowSize);
    shadowHoverColour = read.Colour("shadow-hover-color", shadowColour);
    borderHoverColour = read.Colour("border-hover-color", borderHoverColour);
    hoverColourOnRing = read.Bool("hover-color-on-ring", hoverColourOnRing);
    maxAngleColour = read.Colour("max-angle-color", maxAngleColour);
    bipolarSideOpacity = read.Float("bipolar-side-opacity", bipolarSideOpacity);

    if (read.Has("center-noise") && read.Bool("center-noise", false)) {
        centerNoise = true;
        SetImageAttribute("center-noise-texture", read.Text("center-noise-texture", {}), true);
        centerNoiseAlpha = read.Float("center-noise-alpha", 1.0f);
    }
    featuresInterceptCenter = read.Bool("features-intercept-center", false);

    ringInnerShadowPosition = ParseRingShadowPosition(read.Text("ring-inner-shadow-position", "all"), context);
    ringDropShadowPosition = ParseRingShadowPosition(read.Text("ring-drop-shadow-position", "all"), context);
    ShadowEffect::Parse(ringInnerShadow, read.node, read.styleNode, read.shared, "ring-inner-");
    ringInnerShadow.inner = true;
    ShadowEffect::Parse(ringDropShadow, read.node, read.styleNode, read.shared, "ring-drop-");
    ringDropShadow.inner = false;
    ShadowEffect::Parse(centerValueDropShadow, read.node, read.styleNode, read.shared, "center-value-drop-");
    centerValueDropShadow.inner = false;
}

// ---- Slots

bool SoftKnob::CreateSlot(const std::string& name)
{
    using TextSlot = void(const std::string&);
    const auto colourSlot = [&](std::initializer_list<juce::Colour*> targets) {
        std::vector<juce::Colour*> fields(targets);
        RegisterSlot<TextSlot>(name, [this, fields](const std::string& text) {
            for (juce::Colour* field : fields)
                *field = juce::Colour(ParseHexColour(text));
            repaint();
        });
        return true;
    };
    if (name == "SetBorderHoverColor")
        return colourSlot({&borderHoverColour});
    if (name == "SetCenterValueColor")
        return colourSlot({&centerValueColour, &centerValueMaxColour, &centerValueMinColour});
    if (name == "SetCenterOuterOutlineColor")
        return colourSlot({&centerOuterOutline.colour});
    if (name == "SetCenterOuterOutlineHoverColor")
        return colourSlot({&centerOuterOutline.hoverColour});
    if (name == "SetCenterTextColor")
        return colourSlot({&centerTextColour});
    if (name == "SetRingHoverColor")
        return colourSlot({&ringHoverColour});
    if (name == "ShowSpanOutline") {
        RegisterSlot<void(int)>(name, [this](int value) {
            showSpanOutline = value != 0;
            repaint();
        });
        return true;
    }
    if (name == "SetCenterText") {
        RegisterSlot<TextSlot>(name, [this](const std::string& text) {
            centerText = text;
            repaint();
        });
        return true;
    }
    return ISlider::CreateSlot(name);
}

// ---- Descriptors

const AttributesDescription& SoftKnob::DescribeAttributes() const
{
    static const AttributesDescription description = [this] {
        using V = SoftKnob;
        AttributesDescription list = ISlider::DescribeAttributes();
        list.className = "softknob";
        const auto add = [&list](const char* name, AttributeEntry entry) { list.Add(name, std::move(entry)); };
        add("angle", ViewAttributes::Field(kAttributeDouble, 2.6703539, &V::angle));
        add("radius", ViewAttributes::Field(kAttributeDouble, 1.0, &V::radius));
        add("ring-thickness", ViewAttributes::Field(kAttributeDouble, 0.4, &V::ringThickness));
        add("ring-rounded-corners", ViewAttributes::Field(kAttributeBool, false, &V::ringRoundedCorners));
        add("ring-discrete", ViewAttributes::Field(kAttributeBool, false, &V::ringDiscrete));
        add("ring-discrete-nb-values", ViewAttributes::Field(kAttributeInt, 0, &V::ringDiscreteNbValues));
        add("ring-discrete-values-radius", ViewAttributes::Field(kAttributeDouble, 10.0, &V::ringDiscreteValuesRadius));
        add("ring-outline-thickness", ViewAttributes::Field(kAttributeDouble, 0.0, &V::ringOutlineThickness));
        add("ring-outline-3D", ViewAttributes::Field(kAttributeBool, false, &V::ringOutline3D));
        add("ring-outline-color",
            ViewAttributes::Field(kAttributeColour, juce::Colour(0xFF808080u), &V::ringOutlineColour));
        add("inner-ring-thickness", ViewAttributes::Field(kAttributeDouble, 0.133, &V::innerRingThickness));
        add("show-span-outline", ViewAttributes::Field(kAttributeBool, false, &V::showSpanOutline));
        add("span-glow", ViewAttributes::Field(kAttributeDouble, 0.0, &V::spanGlow));
        add("span-hover-glow", ViewAttributes::Field(kAttributeDouble, 0.0, &V::spanHoverGlow));
        add("value-marker-width", ViewAttributes::Field(kAttributeDouble, 0.03, &V::valueMarkerWidth));
        add("value-marker-rounded", ViewAttributes::Field(kAttributeBool, false, &V::valueMarkerRounded));
        add("bipolar", ViewAttributes::Field(kAttributeBool, false, &V::bipolar));
        add("center-size", ViewAttributes::Field(kAttributeDouble, 0.0, &V::centerSize));
        const juce::Colour none(kTransparentWhite);
        add("center-color", ViewAttributes::Field(kAttributeColour, none, &V::centerColour));
        add("center-hover-color", ViewAttributes::Field(kAttributeColour, none, &V::centerHoverColour));
        add("center-value-color", ViewAttributes::Field(kAttributeColour, none, &V::centerValueColour));
        add("center-value-min-color", ViewAttributes::Field(kAttributeColour, none, &V::centerValueMinColour));
        add("center-gradient", ViewAttributes::Field(kAttributeBool, false, &V::centerGradientOn));
        add("center-value-max-color", ViewAttributes::Field(kAttributeColour, none, &V::centerValueMaxColour));
        add("center-value-thickness", ViewAttributes::Field(kAttributeDouble, 0.2, &V::centerValueThickness));
        add("center-value-width", ViewAttributes::Field(kAttributeDouble, 0.6, &V::centerValueWidth));
        add("center-value-start", ViewAttributes::Field(kAttributeDouble, 0.0, &V::centerValueStart));
        add("center-value-display-as-icon",
            ViewAttributes::Field(kAttributeBool, false, &V::centerValueDisplayAsIcon));
        add("center-value-icon-text", ViewAttributes::Field(kAttributeString, std::string(), &V::centerValueIconText));
        add("center-value-icon-color", ViewAttributes::Field(kAttributeColour, none, &V::centerValueIconColour));
        add("center-value-icon-position", ViewAttributes::Field(kAttributeDouble, 1.0, &V::centerValueIconPosition));
        add("center-text-display", ViewAttributes::Field(kAttributeBool, false, &V::centerTextDisplay));
        add("center-text-display-value", ViewAttributes::Field(kAttributeBool, false, &V::centerTextDisplayValue));
        add("center-text-value-unit-display",
            ViewAttributes::Field(kAttributeBool, false, &V::centerTextValueUnitDisplay));
        add("center-text-value-display-mapping",
            ViewAttributes::Field(kAttributeBool, true, &V::centerTextValueDisplayMapping));
        add("center-text-auto-rotate", ViewAttributes::Field(kAttributeBool, false, &V::centerTextAutoRotate));
        add("center-text", ViewAttributes::Field(kAttributeString, std::string(), &V::centerText));
        add("center-text-size", ViewAttributes::Field(kAttributeDouble, 20.0, &V::centerTextSize));
        add("center-text-color", ViewAttributes::Field(kAttributeColour, juce::Colour(0xFFFFFFFFu), &V::centerTextColour));
        add("rounded-center-value", ViewAttributes::Field(kAttributeBool, false, &V::roundedCenterValue));
        add("center-shadow", ViewAttributes::Field(kAttributeBool, false, &V::centerShadow));
        add("center-hover-shadow", ViewAttributes::Field(kAttributeBool, false, &V::centerHoverShadow));
        add("center-shadow-position", ViewAttributes::Field(kAttributeInt, 0, &V::centerShadowPosition));
        add("center-position", ViewAttributes::Field(kAttributeInt, 2, &V::centerPosition));
        const auto addOutline = [&](const std::string& prefix, CenterOutline V::*outline, bool gradient) {
            using O = CenterOutline;
            add(prefix.c_str(), ViewAttributes::Field(kAttributeDouble, 0.0, outline, &O::width));
            add((prefix + "-contrast").c_str(), ViewAttributes::Field(kAttributeDouble, 0.1, outline, &O::contrast));
            add((prefix + "-gradient").c_str(), ViewAttributes::Field(kAttributeBool, gradient, outline, &O::gradient));
            add((prefix + "-gradient-angle").c_str(),
                ViewAttributes::Field(kAttributeDouble, 0.0, outline, &O::gradientAngle));
            add((prefix + "-gradient-follow-value").c_str(),
                ViewAttributes::Field(kAttributeBool, false, outline, &O::gradientFollowValue));
            add((prefix + "-gradient-size").c_str(),
                ViewAttributes::Field(kAttributeDouble, 1.0, outline, &O::gradientSize));
            add((prefix + "-gradient-start-color").c_str(),
                ViewAttributes::Field(kAttributeColour, none, outline, &O::gradientStartColour));
            add((prefix + "-gradient-end-color").c_str(),
                ViewAttributes::Field(kAttributeColour, none, outline, &O::gradientEndColour));
            add((prefix + "-color").c_str(), ViewAttributes::Field(kAttributeColour, none, outline, &O::colour));
            add((prefix + "-hover-color").c_str(),
                ViewAttributes::Field(kAttributeColour, none, outline, &O::hoverColour));
        };
        addOutline("center-outline", &V::centerOutline, true);
        addOutline("center-outer-outline", &V::centerOuterOutline, false);
        addOutline("center-extra-outline", &V::centerExtraOutline, false);
        add("border-hover-color", ViewAttributes::Field(kAttributeColour, none, &V::borderHoverColour));
        add("hover-color-on-ring", ViewAttributes::Field(kAttributeBool, true, &V::hoverColourOnRing));
        add("max-angle-color", ViewAttributes::Field(kAttributeColour, none, &V::maxAngleColour));
        add("bipolar-side-opacity", ViewAttributes::Field(kAttributeDouble, 1.0, &V::bipolarSideOpacity));
        add("shadow-color", ViewAttributes::Field(kAttributeColour, juce::Colour(0x90000000u), &V::shadowColour));
        add("shadow-offset-x-factor", ViewAttributes::Field(kAttributeDouble, 4.0, &V::shadowOffsetXFactor));
        add("shadow-offset-y-factor", ViewAttributes::Field(kAttributeDouble, 4.0, &V::shadowOffsetYFactor));
        add("shadow-hover-color",
            ViewAttributes::Field(kAttributeColour, juce::Colour(0x90000000u), &V::shadowHoverColour));
        add("ring-inner-shadow-position", ViewAttributes::Field(kAttributeInt, 0, &V::ringInnerShadowPosition));
        add("ring-drop-shadow-position", ViewAttributes::Field(kAttributeInt, 0, &V::ringDropShadowPosition));
        const auto addShadow = [&](const std::string& prefix, ShadowEffect V::*shadow, bool enabled) {
            add((prefix + "shadow").c_str(), ViewAttributes::Field(kAttributeBool, enabled, shadow, &ShadowEffect::enabled));
            add((prefix + "shadow-color").c_str(),
                ViewAttributes::Field(kAttributeColour, juce::Colour(0xFF000000u), shadow, &ShadowEffect::colour));
            add((prefix + "shadow-radius").c_str(),
                ViewAttributes::Field(kAttributeDouble, 0.0, shadow, &ShadowEffect::radius));
        };
        addShadow("ring-inner-", &V::ringInnerShadow, false);
        addShadow("ring-drop-", &V::ringDropShadow, false);
        return list;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
