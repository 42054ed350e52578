/*
 * Implements a slider drawn as a straight bar, with its attributes, geometry, painting, hover
 * state and slots. SetAttributes fills the fields from XML, then UpdateAfterChildrenLoading turns
 * the inner sizes into fractions of the component. After that GetInnerRect is the frame in which
 * bar, marker, spans, ranges and regions are laid out, with 0 at the left or bottom. mouseMove
 * sorts the pointer into hoverZone 0, 1 or 2, which the painting code and the cursor both read.
 * Slots change colours and the outline flag, and then ask for a repaint.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Stands for "no colour set". It is fully transparent, so painting with it leaves no trace.
constexpr uint32_t kNoColour = 0x00FFFFFFu;

bool IsSet(juce::Colour colour)
{
    // The whole ARGB value is compared, not just the alpha: 0x00000000 is transparent too but
    // counts as set.
    return colour.getARGB() != kNoColour;
}

// The overlay composed onto the base; the overlay alone over a transparent base.
juce::Colour Mix(juce::Colour base, juce::Colour overlay)
{
    return base.getAlpha() == 0 ? overlay : base.overlaidWith(overlay);
}

// The foreground flag is true while the value bar is filled and false while the area behind it is.
bool AppliesTo(BarShadowPosition position, bool foreground)
{
    return position == BarShadowPosition::All || (position == BarShadowPosition::Foreground && foreground)
           || (position == BarShadowPosition::Background && !foreground);
}

// A fraction (0..1) of the length, a pixel size (> 1), or a margin (< 0).
float ToFraction(float size, int length)
{
    // Margins are resolved first, so that the result can then be scaled like a pixel size: -20 in
    // a length of 100 becomes 80 and then 0.8.
    if (size < 0.0f)
        size += static_cast<float>(length);
    // Exactly 1 means the full length, not one pixel. A size of 50 in a length of 200 becomes
    // 0.25, and a zero length skips the division.
    if (size > 1.0f && length > 0)
        size /= static_cast<float>(length);
    return size;
}

} // namespace

// Accepts the three words exactly as written and throws for anything else, with the context in
// front of the message.
BarShadowPosition ParseShadowPosition(const std::string& text, const std::string& context)
{
    if (text == "all")
        return BarShadowPosition::All;
    if (text == "foreground")
        return BarShadowPosition::Foreground;
    if (text == "background")
        return BarShadowPosition::Background;
    THROW_CEXCEPTION(context + ": unknown shadow position : '" + text + "'");
}

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    // Both shadows start enabled. Whether one is drawn still depends on its position setting and
    // on its being visible at the current scale.
    innerShadow.inner = true;
    innerShadow.enabled = true;
    dropShadow.enabled = true;
}

// ---- Attributes ----

void SoftBar::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The table begins with the base slider's entries, so the base SetAttributes is not called.
    // The qualified name selects this class's table even when the object is of a derived class.
    SoftBar::DescribeAttributes().ReadXml(*this, read, kSliderViewSteps);
}

namespace {

// Gives null for a holder that is not a soft bar, and the accessors built on it pass that null on.
SoftBar* AsBar(AttributesHolder& holder)
{
    return dynamic_cast<SoftBar*>(&holder);
}
const SoftBar* AsBar(const AttributesHolder& holder)
{
    return dynamic_cast<const SoftBar*>(&holder);
}

// Must offer the same words as ParseShadowPosition. The table stores the address of this map.
const std::map<std::string, int> kBarShadowWords{{"all", static_cast<int>(BarShadowPosition::All)},
                                                  {"foreground", static_cast<int>(BarShadowPosition::Foreground)},
                                                  {"background", static_cast<int>(BarShadowPosition::Background)}};

float ReadBarFloat(const char* name, const XmlAttributeReader& read, float current)
{
    return read.Decimal(name, current);
}

// Declared in reading order; the entries that a step reads under other names
// sit beside it.
AttributesDescription BuildSoftBarDescription(const SoftBar& first)
{
    using Reader = XmlAttributeReader;
    // The qualified call fetches the base table. A virtual call would come back into
    // SoftBar::DescribeAttributes while its static is still being initialised.
    AttributesDescription list = first.ISlider::DescribeAttributes();
    list.className = "softbar";
    const FieldAccess<SoftBar> access([](AttributesHolder& holder) { return AsBar(holder); },
                                      [](const AttributesHolder& holder) { return AsBar(holder); });
    // The bar's own fields: written only when changed, then one repaint.
    const auto viewField = [](int32_t kind, AttributeValue defaultValue, auto field) {
        return ViewAttributes::Field<SoftBar>(kind, std::move(defaultValue), field);
    };
    // Adds a reading step only. Where such a value also has a named entry, as with "inner-width",
    // that entry is added on its own.
    const auto step = [&list](const char* name, XmlForm form, std::optional<AttributeValue> xmlDefault,
                              std::function<void(SoftBar&, Reader&)> read) {
        AddViewStep<SoftBar>(list, name, form, std::move(xmlDefault), std::move(read));
    };
    // A float read as it is when absent.
    const auto declareFloat = [&](const char* name, float defaultValue, float SoftBar::*field) {
        // The lambda keeps the name as a bare pointer for the life of the table, so callers have
        // to pass string literals.
        DeclareViewAttribute<SoftBar>(list, name, viewField(kAttributeDouble, AttributeValue(defaultValue), field),
                                      XmlForm::kDecimal,
                                      std::nullopt, [name, field](SoftBar& bar, Reader& read) {
                                          bar.*field = ReadBarFloat(name, read, bar.*field);
                                      });
    };
    const auto floatStep = [&](const char* name, float SoftBar::*field) {
        step(name, XmlForm::kDecimal, std::nullopt,
             [name, field](SoftBar& bar, Reader& read) { bar.*field = ReadBarFloat(name, read, bar.*field); });
    };
    // A flag that an absent attribute resets to its default.
    const auto declareFlag = [&](const char* name, bool defaultValue, bool SoftBar::*field) {
        DeclareViewAttribute<SoftBar>(list, name, viewField(kAttributeBool, AttributeValue(defaultValue), field),
                                      XmlForm::kConstantBool,
                                      AttributeValue(defaultValue),
                                      [name, defaultValue, field](SoftBar& bar, Reader& read) {
                                          bar.*field =
                                              GetNodeAttributeAsBool(name, read.node, read.style, defaultValue,
                                                                     read.shared.numericConstants);
                                      });
    };
    // A colour read as it is when absent.
    const auto declareColour = [&](const char* name, juce::Colour SoftBar::*field) {
        // The default is the "not set" colour, which makes the hover code fall back to the normal
        // one.
        DeclareViewAttribute<SoftBar>(list, name, viewField(kAttributeColour, juce::Colour(kNoColour), field),
                                      XmlForm::kText, std::nullopt, [name, field](SoftBar& bar, Reader& read) {
                                          bar.*field = AColour::ReadColourAttributeOrDefault(
                                              name, read.node, read.style, bar.*field, read.shared);
                                      });
    };
    const auto declarePosition = [&](const char* name, BarShadowPosition SoftBar::*field) {
        AttributeEntry entry = viewField(kAttributeInt, AttributeValue(static_cast<int>(BarShadowPosition::All)), field);
        // Used when the value arrives as text rather than from a node. Its own name parameter
        // hides the outer one and becomes the context of the error.
        entry.parser = [](const std::string& text, const std::string& name) {
            return AttributeValue(static_cast<int>(ParseShadowPosition(text, name)));
        };
        DeclareViewAttribute<SoftBar>(list, name, std::move(entry), XmlForm::kKeyword,
                                      AttributeValue(static_cast<int>(BarShadowPosition::All)),
                                      [name, field](SoftBar& bar, Reader& read) {
                                          // The element's name leads the error message here, not
                                          // the component's name. It is built from pointer and
                                          // size, so it needs no terminating zero.
                                          const std::string context(read.node->name(), read.node->name_size());
                                          bar.*field = ParseShadowPosition(
                                              read.shared.GetAttributeWithConstants(name, read.node, read.style, "all"),
                                              context);
                                      });
        // Applies to the step that the declaration above has just appended, so the two must stay
        // together.
        list.xmlSteps.back().keywords = &kBarShadowWords;
    };

    // Inner sizes in pixels, or margins (negative); fractions of the
    // component once loaded.
    list.Add("inner-width", viewField(kAttributeDouble, AttributeValue(1.0f), &SoftBar::innerWidth));
    list.Add("inner-height", viewField(kAttributeDouble, AttributeValue(1.0f), &SoftBar::innerHeight));
    // Reads width and height from two attributes each, since a size can be given directly or as a
    // margin.
    step("inner-size", XmlForm::kStep, std::nullopt, [](SoftBar& bar, Reader& read) {
        const auto readSize = [&](const char* innerName, const char* marginName, float& size) {
            // Zero serves as "not given", so inner-width='0' has the same effect as leaving it
            // out.
            const int32_t inner = read.Integer(innerName, 0);
            const int32_t margin = read.Integer(marginName, 0);
            if (inner != 0 && margin != 0)
                THROW_CEXCEPTION(std::string("Can't have both ") + innerName + " and " + marginName + " for slider "
                                 + bar.GetComponentName());
            // A margin is stored negated so that ToFraction can tell it from a size:
            // margin-width='20' becomes -20. With neither given the field keeps its value.
            if (inner != 0)
                size = static_cast<float>(inner);
            else if (margin != 0)
                size = -static_cast<float>(margin);
        };
        readSize("inner-width", "margin-width", bar.innerWidth);
        readSize("inner-height", "margin-height", bar.innerHeight);
    });
    floatStep("marker-size", &SoftBar::markerSize);
    floatStep("main-param-handle-size", &SoftBar::mainParamHandleSize);
    declareFloat("span-thickness", 1.0f, &SoftBar::spanThickness);
    floatStep("span-gap", &SoftBar::spanGap);
    declareFlag("bipolar", false, &SoftBar::bipolar);
    declareFlag("bipolar-equal-thickness", false, &SoftBar::bipolarEqualThickness);
    declareFlag("full-position", true, &SoftBar::fullPosition);
    declareFlag("inner-center", false, &SoftBar::innerCenter);
    declareFloat("center-thickness", 1.0f, &SoftBar::centerThickness);
    declareColour("bar-hover-color", &SoftBar::barHoverColour);
    declareColour("center-color", &SoftBar::centerColour);
    declareColour("border-hover-color", &SoftBar::borderHoverColour);
    // The number is read as it is. IsHoveredForBar treats 0 and 1 specially and handles every
    // other value alike.
    DeclareViewAttribute<SoftBar>(list, "hover-behavior", viewField(kAttributeInt, AttributeValue(0), &SoftBar::hoverBehavior),
                                  XmlForm::kInteger, AttributeValue(0), [](SoftBar& bar, Reader& read) {
                                      bar.hoverBehavior = read.Integer("hover-behavior", 0);
                                  });
    declareFlag("reverse-bar-drawing", false, &SoftBar::reverseBarDrawing);
    declarePosition("bar-inner-shadow-position", &SoftBar::innerShadowPosition);
    declarePosition("bar-drop-shadow-position", &SoftBar::dropShadowPosition);
    // Each shadow is read from all of its prefixed attributes.
    for (const auto& [prefix, member, inner] : {std::tuple{"bar-inner-", &SoftBar::innerShadow, true},
                                                std::tuple{"bar-drop-", &SoftBar::dropShadow, false}}) {
        // The member pointer is copied into each lambda because the lambdas outlive the loop, and
        // structured bindings can't be captured directly before C++20.
        const FieldAccess<ShadowEffect> shadow(
            [access, member = member](AttributesHolder& holder) -> ShadowEffect* {
                SoftBar* bar = access.get(holder);
                return bar ? &(bar->*member) : nullptr;
            },
            [access, member = member](const AttributesHolder& holder) -> const ShadowEffect* {
                const SoftBar* bar = access.getConst(holder);
                return bar ? &(bar->*member) : nullptr;
            });
        // The constants come from the context that the "build-context" step stores. Until that has
        // run, the lambda returns null.
        AddShadowAttributes(list, prefix, shadow,
                            [access](const AttributesHolder& holder) -> const ArithmeticExpression::HashedConstants* {
                                const SoftBar* bar = access.getConst(holder);
                                return bar && bar->sharedContext ? &bar->sharedContext->numericConstants : nullptr;
                            });
        // The inner flag is written after Parse, so each shadow keeps its fixed kind whatever
        // Parse leaves there.
        step(prefix, XmlForm::kStep, std::nullopt,
             [prefix = prefix, member = member, inner = inner](SoftBar& bar, Reader& read) {
                 ShadowEffect::Parse(bar.*member, read.node, read.style, read.shared, prefix);
                 (bar.*member).inner = inner;
             });
    }
    // Only a pointer is stored, so the shared context has to outlive the bar's later uses of it,
    // in the shadow entries and the gradient slot.
    step("build-context", XmlForm::kStep, std::nullopt,
         [](SoftBar& bar, Reader& read) { bar.sharedContext = &read.shared; });
    return list;
}

} // namespace

const AttributesDescription& SoftBar::DescribeAttributes() const
{
    // Built from the first bar that asks and then shared by every soft bar, which is why the
    // lambdas take the bar as an argument.
    static const AttributesDescription description = BuildSoftBarDescription(*this);
    return description;
}

void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    // Needs the attributes read and the component sized. A result between 0 and 1 passes through a
    // second call unchanged, and as a fraction it follows later changes of size.
    innerWidth = ToFraction(innerWidth, getWidth());
    innerHeight = ToFraction(innerHeight, getHeight());
}

// ---- Geometry ----

float SoftBar::CornerSize() const
{
    return GetRoundedCornersSize();
}

// Centres the inner area in the component: a width of 200 with fraction 0.5 gives x 50 and width
// 100. The fields must already be fractions, so this is valid only after
// UpdateAfterChildrenLoading.
juce::Rectangle<float> SoftBar::GetInnerRect() const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float innerW = width * innerWidth;
    const float innerH = height * innerHeight;
    return {(width - innerW) / 2.0f, (height - innerH) / 2.0f, innerW, innerH};
}

juce::Rectangle<float> SoftBar::GetValueRect(float value, float thickness) const
{
    if (fullPosition)
        return ISlider::GetValueRect(value, thickness);
    // The thickness is taken off the travel, so the rectangle stays inside for values from 0 to 1:
    // in an inner width of 100, thickness 10 at value 1 starts at 90. Vertically the value is
    // flipped, because y grows downwards.
    const juce::Rectangle<float> inner = GetInnerRect();
    if (IsHorizontal())
        return {inner.getX() + (inner.getWidth() - thickness) * value, inner.getY(), thickness, inner.getHeight()};
    return {inner.getX(), inner.getY() + (inner.getHeight() - thickness) * (1.0f - value), inner.getWidth(), thickness};
}

juce::Rectangle<float> SoftBar::GetMarkerRect(float value) const
{
    // Unlike GetValueRect, this clamps the value and applies the scale itself, so callers pass
    // neither a clamped value nor a size.
    const float v = juce::jlimit(0.0f, 1.0f, value);
    const float size = markerSize * Scale();
    const juce::Rectangle<float> inner = GetInnerRect();
    if (IsHorizontal())
        return {inner.getX() + (inner.getWidth() - size) * v, inner.getY(), size, inner.getHeight()};
    return {inner.getX(), inner.getY() + (inner.getHeight() - size) * (1.0f - v), inner.getWidth(), size};
}

juce::Rectangle<float> SoftBar::GetBarRect(float value) const
{
    // Negative values count as 0, which keeps the width or height from turning negative.
    const float vc = std::max(value, 0.0f);
    const juce::Rectangle<float> inner = GetInnerRect();
    const float x0 = inner.getX(), y0 = inner.getY(), innerW = inner.getWidth(), innerH = inner.getHeight();
    const float halfW = static_cast<float>(getWidth()) / 2.0f;
    const float halfH = static_cast<float>(getHeight()) / 2.0f;
    if (IsHorizontal()) {
        // A bipolar bar grows from the middle: with an inner width of 100, value 0.75 fills 25
        // pixels to the right of it and 0.25 fills 25 to the left. The component's middle can be
        // used because the inner area is centred in it.
        if (bipolar) {
            const float d = std::abs(vc - 0.5f) * innerW;
            return vc > 0.5f ? juce::Rectangle<float>(halfW, y0, d, innerH)
                             : juce::Rectangle<float>(halfW - d, y0, d, innerH);
        }
        // The reversed bar fills what the value leaves free: 0.3 of 100 pixels gives a bar from 30
        // to 100 instead of 0 to 30. The bipolar branch above takes no notice of this flag.
        const float w = innerW * vc;
        return reverseBarDrawing ? juce::Rectangle<float>(x0 + w, y0, innerW - w, innerH)
                                 : juce::Rectangle<float>(x0, y0, w, innerH);
    }
    if (bipolar) {
        // Values above 0.5 extend upwards from the middle, the rest downwards.
        const float d = std::abs(vc - 0.5f) * innerH;
        return vc > 0.5f ? juce::Rectangle<float>(x0, halfH - d, innerW, d)
                         : juce::Rectangle<float>(x0, halfH, innerW, d);
    }
    const float h = innerH * vc;
    return reverseBarDrawing ? juce::Rectangle<float>(x0, y0, innerW, innerH - h)
                             : juce::Rectangle<float>(x0, y0 + innerH - h, innerW, h);
}

// Takes a start, a signed length and a thickness, all as fractions of the inner area, and returns
// the rectangle of the span.
juce::Rectangle<float> SoftBar::GetSpanRect(float a, float b, float fraction) const
{
    const juce::Rectangle<float> inner = GetInnerRect();
    const float along = IsHorizontal() ? inner.getWidth() : inner.getHeight();
    // Half of the scaled gap, as a fraction of the travel: a gap of 4 pixels over 100 gives 0.02.
    // An inner area with no length gets no gap.
    const float gap = along > 0.0f ? spanGap * Scale() * 0.5f / along : 0.0f;
    float start = 0.0f, length = 0.0f;
    // The gap is taken at the start only, so the far end stays put: start 0.2 and length 0.5 with
    // gap 0.02 become 0.22 and 0.48, still ending at 0.7. At least 0.01 remains, so a short span
    // does not vanish.
    if (b > 0.0f) {
        start = a + gap;
        length = std::max(b - gap, 0.01f);
    } else {
        start = a - gap;
        length = std::min(b + gap, -0.01f);
    }
    // Turns a negative span around so that the code below can count on start being the lower end:
    // 0.5 with length -0.3 becomes 0.2 with length 0.3.
    if (length < 0.0f) {
        start += length;
        length = -length;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (IsHorizontal()) {
        const float h = inner.getHeight() * fraction;
        // Both ends are clamped separately, so a span that runs past the inner area is cut at its
        // edge rather than moved.
        const float left = juce::jlimit(0.0f, inner.getWidth(), inner.getWidth() * start);
        const float right = juce::jlimit(0.0f, inner.getWidth(), inner.getWidth() * (start + length));
        return {inner.getX() + left, (height - h) / 2.0f, right - left, h};
    }
    const float w = inner.getWidth() * fraction;
    // The upper end of the span becomes the top edge: start 0.2 and length 0.3 in a height of 100
    // cover 50 to 80 from the top.
    const float top = juce::jlimit(0.0f, inner.getHeight(), (1.0f - start - length) * inner.getHeight());
    const float bottom = juce::jlimit(0.0f, inner.getHeight(), (1.0f - start) * inner.getHeight());
    return {(width - w) / 2.0f, inner.getY() + top, w, bottom - top};
}

// ---- Painting ----

bool SoftBar::IsHoveredForBar() const
{
    // Chooses which pointer position lights the bar: behaviour 0 wants zone 1, behaviour 1 wants
    // zone 2. Other values accept any hover, and also a drag that has moved since the press.
    if (hoverBehavior == 0)
        return hoverZone == 1;
    if (hoverBehavior == 1)
        return hoverZone == 2;
    return IsHovered() || movedSincePress;
}

void SoftBar::PaintBarShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path)
{
    // Nothing is drawn for an empty path or for a shadow that does not show at the current scale.
    if (path.isEmpty() || !shadow.IsVisibleAt(Scale()))
        return;
    shadow.DrawForPath(g, path, Scale());
}

// Fills with whatever colour or gradient is current on g, so the caller sets that first. The
// shadows follow the same rounded outline and are drawn after the fill.
void SoftBar::FillBarRect(juce::Graphics& g, const juce::Rectangle<float>& area, float corner, bool foreground)
{
    g.fillRoundedRectangle(area, corner);
    juce::Path path;
    path.addRoundedRectangle(area, corner);
    if (innerShadow.enabled && AppliesTo(innerShadowPosition, foreground))
        PaintBarShadow(g, innerShadow, path);
    if (dropShadow.enabled && AppliesTo(dropShadowPosition, foreground))
        PaintBarShadow(g, dropShadow, path);
}

void SoftBar::PaintDrawables(juce::Graphics& g)
{
    // Without a controller nothing is painted, not even the background.
    if (!HasController())
        return;
    const float value = GetDisplayedValue(GetShownParamId());
    const bool hovered = IsHoveredForBar();
    const juce::Rectangle<float> inner = GetInnerRect();
    const float corner = CornerSize();
    const juce::Colour background(GetBackgroundColour());
    const juce::Colour hoverColour(GetHoverSet().GetBackgroundColour());

    // The hover colour is used only if one was set; otherwise the normal background stays while
    // the pointer is over the bar.
    g.setColour(hovered && IsSet(hoverColour) ? hoverColour : background);
    FillBarRect(g, inner, corner, false);
    if (inner.getWidth() > 0.0f && inner.getHeight() > 0.0f) {
        g.setColour(hoverZone == 2 && IsSet(hoverColour) ? hoverColour : background);
        FillBarRect(g, inner, corner, false);
    }

    const juce::Colour foreground(GetForeground().GetColour());
    const juce::Colour barColour = hovered && IsSet(barHoverColour) ? barHoverColour : foreground;
    g.setColour(barColour);
    if (GetForeground().GetGradientEnabled()) {
        const Gradient& gradient = GetForeground().FindGradient();
        if (!gradient.stops.empty()) {
            // The gradient is laid over the whole inner area, not over the bar, so a growing bar
            // uncovers more of it and the colours stay where they are.
            g.setFillType(gradient.GetFillType(inner, barColour));
        } else {
            // Without stops a fade is made up: the bar colour sits at the right or bottom end and
            // thins out towards the other. Horizontally it ends fully transparent, vertically at
            // alpha 51, a fifth of the full 255.
            juce::Point<float> from, to;
            juce::Colour other;
            if (IsHorizontal()) {
                from = {inner.getRight(), inner.getY()};
                to = {inner.getX(), inner.getY()};
                other = juce::Colour(kNoColour);
            } else {
                from = {inner.getX(), inner.getBottom()};
                to = {inner.getX(), inner.getY()};
                other = foreground.withAlpha(static_cast<juce::uint8>(51));
            }
            // Exchanging the end points turns the fade round together with the bar.
            if (reverseBarDrawing)
                std::swap(from, to);
            juce::ColourGradient fade(barColour, from, other, to, false);
            const float size = GetBackground().FindGradient().size;
            if (size > 0.0f && size < 1.0f) {
                // A smaller size gives a steeper fall: 0.5 gives exponent 2, so step 5 sits at
                // position 0.5 with alpha 255 * 0.25, rounded to 64. Sizes below 0.125 are held at
                // exponent 8.
                const float exponent = std::min(1.0f / size, 8.0f);
                for (int i = 1; i <= 9; ++i) {
                    const float alpha = juce::jlimit(0.0f, 255.0f, 255.0f * std::pow(0.1f * static_cast<float>(i), exponent));
                    fade.addColour(1.0 - 0.1 * i, barColour.withAlpha(static_cast<juce::uint8>(juce::roundToInt(alpha))));
                }
            }
            g.setGradientFill(fade);
        }
    }
    // Mode 2 leaves out the value bar only; the background, centre line, border and overlays are
    // still painted.
    if (viewPaintMode != 2)
        FillBarRect(g, GetBarRect(value), corner, true);

    // The centre line straddles the middle of the component: width 200 and thickness 2 put it at x
    // 99. With innerCenter it spans only the inner area, otherwise the whole component, and it
    // lies over the bar.
    const float c = centerThickness * Scale();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    juce::Rectangle<float> centre;
    if (IsHorizontal())
        centre = innerCenter ? juce::Rectangle<float>(width / 2 - c / 2, inner.getY(), c, inner.getHeight())
                             : juce::Rectangle<float>(width / 2 - c / 2, 0.0f, c, height);
    else
        centre = innerCenter ? juce::Rectangle<float>(inner.getX(), height / 2 - c / 2, inner.getWidth(), c)
                             : juce::Rectangle<float>(0.0f, height / 2 - c / 2, width, c);
    g.setColour(centerColour);
    g.fillRoundedRectangle(centre, corner);

    float thickness = GetBorderEnabled() ? GetBorder().GetThickness() : 0.0f;
    // Very thin borders are raised to 0.1, while exactly 0 still means no border.
    if (thickness > 0.0f && thickness < 0.1f)
        thickness = 0.1f;
    const juce::Colour borderColour =
        hoverZone == 1 && IsSet(borderHoverColour) ? borderHoverColour : juce::Colour(GetBorderColour());
    if (thickness > 0.0f)
        StrokeBorderWith(g, borderColour.getARGB(), thickness, inner);

    // The learn overlay sets its colour on g when a learn mode is on.
    if (!IsInactive() && PaintLearnOverlayOf(g, GetShownParamId()))
        g.fillRoundedRectangle(inner, corner);

    // Painted last, so it dims everything drawn before it.
    if (IsDisabledForEvents() && disabledOverlayColour != kNoColour) {
        g.setColour(juce::Colour(disabledOverlayColour));
        g.fillRoundedRectangle(inner, corner);
    }
}

void SoftBar::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                               int32_t)
{
    const juce::Rectangle<float> marker = GetMarkerRect(value);
    g.setColour(Mix(colour, overlayColour));
    // The radius is limited to half the shorter side: a marker of 4 by 20 with corner size 6 gets
    // radius 2.
    g.fillRoundedRectangle(marker, std::min(std::min(marker.getWidth(), marker.getHeight()) / 2.0f, CornerSize()));
}

// Sets no colour, so the caller must have put one on g.
void SoftBar::FillSpanRect(juce::Graphics& g, float start, float length, float fraction)
{
    g.fillRoundedRectangle(GetSpanRect(start, length, fraction), CornerSize());
}

void SoftBar::PaintSpanOutline(juce::Graphics& g, float a, float b)
{
    const juce::Rectangle<float> inner = GetInnerRect();
    const float gap = b <= 0.0f ? spanGap * Scale() / 2.0f : 0.0f;
    // The half pixel centres a line of height 1 on the middle. The lines fill what the span leaves
    // free: over an inner width of 100, start 0.2 and length 0.5 give lines from 0 to 20 and from
    // 70 to 100.
    const float y = static_cast<float>(getHeight()) / 2.0f - 0.5f;
    const float leftEnd = inner.getX() + inner.getWidth() * a - gap;
    if (leftEnd > inner.getX())
        g.fillRect(juce::Rectangle<float>(inner.getX(), y, leftEnd - inner.getX(), 1.0f));
    const float rightStart = inner.getX() + inner.getWidth() * (a + b) + gap;
    if (rightStart < inner.getRight())
        g.fillRect(juce::Rectangle<float>(rightStart, y, inner.getRight() - rightStart, 1.0f));
}

void SoftBar::PaintValueSpan(juce::Graphics& g, float start, float length, juce::Colour colour,
                             juce::Colour overlayColour, bool bothSides)
{
    g.setColour(Mix(colour, overlayColour));
    // A span without length appears as a marker, but only when no gap is set. The marker gets the
    // unmixed colours because PaintValueMarker mixes them itself.
    if (length == 0.0f) {
        if (spanGap == 0.0f)
            PaintValueMarker(g, start, colour, overlayColour, GetShownParamId());
    } else {
        FillSpanRect(g, start, length, spanThickness);
        // The mirrored half is the same span with its length negated: start 0.5 and length 0.2
        // also cover 0.3 to 0.5, before the gap. It is half as thick unless equal thickness is
        // asked for.
        if (bothSides)
            FillSpanRect(g, start, -length, bipolarEqualThickness ? spanThickness : spanThickness * 0.5f);
    }
    // Uses the mixed colour still set on g, so it has to come after the span.
    if (showSpanOutline)
        PaintSpanOutline(g, start, length);
}

void SoftBar::PaintValueRange(juce::Graphics& g, float from, float to, juce::Colour colour,
                              juce::Colour overlayColour, ValueRangeOptions)
{
    // Tested before clamping, so a reversed range is dropped even where clamping would make both
    // ends equal.
    if (from > to)
        return;
    from = juce::jlimit(0.0f, 1.0f, from);
    to = juce::jlimit(0.0f, 1.0f, to);
    const juce::Rectangle<float> inner = GetInnerRect();
    if (inner.getWidth() <= 0.0f || inner.getHeight() <= 0.0f)
        return;
    // Takes the border's thickness whether or not the border is enabled. Thin values are raised to
    // 0.1 as in PaintDrawables, but 0 becomes 1 so that the range still gets an outline.
    float thickness = GetBorder().GetThickness();
    if (thickness > 0.0f && thickness < 0.1f)
        thickness = 0.1f;
    if (thickness == 0.0f)
        thickness = 1.0f;
    juce::Colour mixed = Mix(colour, overlayColour);
    // The disabled overlay is blended into the outline's colour here instead of being filled over
    // an area.
    if (IsDisabledForEvents())
        mixed = mixed.overlaidWith(juce::Colour(disabledOverlayColour));
    g.setColour(mixed);
    // In a vertical bar the higher value gives the top edge: 0.2 to 0.5 of a height of 100 covers
    // 50 to 80 from the top.
    const juce::Rectangle<float> area =
        IsHorizontal() ? juce::Rectangle<float>::leftTopRightBottom(inner.getX() + inner.getWidth() * from,
                                                                     inner.getY(),
                                                                     inner.getX() + inner.getWidth() * to,
                                                                     inner.getBottom())
                       : juce::Rectangle<float>::leftTopRightBottom(inner.getX(),
                                                                     inner.getY() + inner.getHeight() * (1.0f - to),
                                                                     inner.getRight(),
                                                                     inner.getY() + inner.getHeight() * (1.0f - from));
    g.drawRect(area, thickness);
}

void SoftBar::RepaintValueArea(float a, float b)
{
    // Only the two marker areas are repainted, not the whole bar. Rounding outwards to whole
    // pixels takes in partly covered edges.
    repaint(GetMarkerRect(a).getSmallestIntegerContainer());
    repaint(GetMarkerRect(b).getSmallestIntegerContainer());
}

void SoftBar::PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour,
                          juce::Colour overlayColour, int32_t paramId)
{
    if (region.start > region.end)
        return;
    // Scales the colour's own alpha and stops at 255: alpha 128 with factor 0.5 gives 64, and
    // alpha 200 with factor 2 gives 255.
    const auto alphaOf = [&](float factor) {
        return static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor)));
    };
    const juce::Colour c1 = colour.withAlpha(alphaOf(region.alphaStart));
    const juce::Colour c2 = colour.withAlpha(alphaOf(region.alphaEnd));
    const juce::Rectangle<float> inner = GetInnerRect();
    juce::Rectangle<float> area;
    juce::ColourGradient gradient;
    if (IsHorizontal()) {
        const float left = inner.getX() + std::min(inner.getWidth() * region.start, inner.getWidth());
        // Held at or beyond the left edge, so the width can't turn negative.
        const float right = std::max(inner.getX() + inner.getWidth() * region.end, left);
        area = juce::Rectangle<float>::leftTopRightBottom(left, inner.getY(), right, inner.getBottom());
        gradient = juce::ColourGradient(c1, area.getX(), area.getY(), c2, area.getRight(), area.getY(), false);
    } else {
        // The region starts at the bottom: start 0.25 and end 0.75 of a height of 100 give bottom
        // 75 and top 25, measured from the inner top edge.
        const float bottom = inner.getY() + inner.getHeight() - std::min(inner.getHeight() * region.start, inner.getHeight());
        const float top = std::min(inner.getY() + inner.getHeight() * (1.0f - region.end), bottom);
        area = juce::Rectangle<float>::leftTopRightBottom(inner.getX(), top, inner.getRight(), bottom);
        gradient = juce::ColourGradient(c1, area.getX(), area.getBottom(), c2, area.getX(), area.getY(), false);
    }
    // The gradient runs across the region itself, from the start alpha to the end alpha, whatever
    // the region's size.
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(area, std::min(std::min(area.getWidth(), area.getHeight()) / 2.0f, CornerSize()));
    // Drawn after the fill and in the unfaded colour, so the value stands out from the region.
    PaintValueMarker(g, region.value, colour, overlayColour, paramId);
}

// ---- Hover ----

bool SoftBar::HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t& paramId)
{
    // Names the main parameter only in zone 1 and otherwise leaves paramId alone. mouseMove calls
    // this with zone 0, so here its main parameter comes back unchanged.
    if (hoverZone == 1)
        paramId = GetShownParamId();
    return false;
}

void SoftBar::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    try {
        const int32_t main = GetShownParamId();
        int32_t p = main;
        const int32_t saved = hoverZone;
        // The zone is cleared for the call so that the answer does not depend on where the pointer
        // was before. It is put back afterwards because the comparison below needs the previous
        // zone.
        hoverZone = 0;
        HandleMouseEvent(kSliderMove, e, p);
        hoverZone = saved;
        int32_t zone = 0;
        // If the handler names no other parameter, the zone is 1 inside the inner area and 0
        // outside. If it does, the zone is 2, unless the pointer is on the main parameter's
        // handle, which takes precedence when it has a size.
        if (p == main) {
            zone = GetInnerRect().getSmallestIntegerContainer().contains(e.getPosition()) ? 1 : 0;
        } else {
            zone = 2;
            if (mainParamHandleSize > 0.0f
                && GetValueRect(GetDisplayedValue(main), mainParamHandleSize * Scale()).contains(e.position))
                zone = 1;
        }
        // Set on every move, not only when the zone changes, because the parameter can change
        // while the zone stays 2.
        activeParamId = zone == 1 ? main : p;
        // Updating the cursor also repaints the whole bar, so it is done only when the zone
        // differs.
        if (zone != hoverZone) {
            hoverZone = zone;
            UpdateMouseCursor();
        }
    } catch (const std::exception& error) {
        // Standard exceptions are logged and end here, so they do not leave the mouse callback.
        CLog::Log("gui", 4, "SoftBar::mouseMove on ", GetComponentName(), ": ", error.what());
    }
}

void SoftBar::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    // Back to no zone, so the hover colours and the resize cursor go when the pointer leaves.
    hoverZone = 0;
    UpdateMouseCursor();
}

void SoftBar::UpdateMouseCursor()
{
    // The resize cursor follows the bar's direction and appears only over another parameter's part
    // of an active bar.
    if (hoverZone == 2 && !IsInactive())
        setMouseCursor(IsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
    // Needed even when the cursor stays the same, because the colours depend on the hover zone.
    repaint();
}

// ---- Slots ----

bool SoftBar::CreateSlot(const std::string& name)
{
    // Each known name registers its handler and returns true; other names go to the base class.
    // The handlers hold a plain this pointer, so they may run only while the bar exists.
    if (name == "ShowSpanOutline") {
        RegisterSlot(name, std::function<void(int)>([this](int on) {
                         showSpanOutline = on != 0;
                         repaint();
                     }));
        return true;
    }
    if (name == "SetBorderHoverColor" || name == "SetCenterColor") {
        // A member pointer picks the field once, at registration, so that one handler serves both
        // colours.
        juce::Colour SoftBar::*member = name == "SetCenterColor" ? &SoftBar::centerColour : &SoftBar::borderHoverColour;
        RegisterSlot(name, std::function<void(const std::string&)>([this, member](const std::string& text) {
                         this->*member = juce::Colour(ParseHexColour(text));
                         repaint();
                     }));
        return true;
    }
    if (name == "SetForegroundGradientColor") {
        RegisterSlot(name, std::function<void(const std::string&)>([this](const std::string& text) {
                         try {
                             // Parsed into a local list first, so text that throws leaves the
                             // previous stops in place. The error is logged and the repaint still
                             // follows.
                             std::vector<Gradient::Stop> stops = Gradient::ParseColours(text, sharedContext);
                             GetForeground().GetGradientForEdit().stops = std::move(stops);
                         } catch (const std::exception& error) {
                             CLog::Log("gui", 4, "Error on parsing gradient color ", text, " : ", error.what());
                         }
                         repaint();
                     }));
        return true;
    }
    return ISlider::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
