/*
 * Draws a ruler: major marks with value labels, and optional minor marks between them, along the
 * height or the width of the widget. SetAttributes takes the value mapping either from a
 * parameter's controller or from an explicit type and limits, then reads the steps, gaps and look.
 * Layout turns these into pixel positions kept in two lists, and painting draws from the lists
 * without computing them again. Whatever changes the size, the mapping, a step or a gap must
 * therefore run Layout before the next paint, as the setters in DescribeAttributes do.
 */
#include "duvezezorizido/src/widgets/GraduationComponent.h"

#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Upper limits handed to the attribute readers, one for pixel sizes and one for plain numbers.
constexpr int kMaxPixels = 100000;
constexpr float kMaxNumber = 1.0e9f;

} // namespace

GraduationComponent::GraduationComponent(const std::string& name) : SmartComponent(name) {}

GraduationComponent::~GraduationComponent() = default;

// Ignores the node: the new ruler has only its defaults until SetAttributes reads the node.
std::unique_ptr<GraduationComponent> GraduationComponent::Create(const xml_tools::Node*, const std::string& name,
                                                                 DeclarativeUI::SShared&)
{
    return std::make_unique<GraduationComponent>(name);
}

// The order of the reads matters in two places: the precision is written into the mapping after
// the mapping has been chosen, and the line distance takes its default from the line width read
// before it.
void GraduationComponent::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                        DeclarativeUI::SShared& shared)
{
    const std::string prefix = "Graduation component " + GetComponentName();
    const auto& constants = shared.numericConstants;
    padding = XMLUtils::GetAttributeWithMax<int32_t>("padding", node, styleNode, 0, constants, kMaxPixels);

    const xml_tools::Attribute* param = GetNodeAttribute("param", node, styleNode);
    if (param != nullptr) {
        bool internal = GetNodeAttributeAsBool("internal", node, styleNode, false, constants);
        const std::string paramName = shared.ExpandTextConstants(xml_tools::ValueOf(param));
        const int32_t id = ResolveParamId(GetComponentName(), shared, paramName, internal);
        if (shared.parameterControllerGenerator != nullptr) {
            // The controller is created without a view and lives only for this block: its mapping
            // is copied, so the ruler does not follow the parameter afterwards. Without a
            // generator, controller or mapping, the current mapping stays.
            const std::unique_ptr<DeclarativeUI::IParameterController> controller =
                shared.parameterControllerGenerator->CreateParameterController(id, this, nullptr);
            if (controller && controller->GetMapping())
                mapping = *controller->GetMapping();
        }
    }
    const xml_tools::Attribute* type = GetNodeAttribute("mapping-type", node, styleNode);
    const std::optional<float> minimum =
        XMLUtils::GetOptionalAttributeWithMax<float>("mapping-min", node, styleNode, constants, kMaxNumber);
    const std::optional<float> maximum =
        XMLUtils::GetOptionalAttributeWithMax<float>("mapping-max", node, styleNode, constants, kMaxNumber);
    // One of the three attributes is enough; the others fall back to linear, 0 and 1. A lone
    // mapping-min of -60 gives a linear range from -60 to 1. They exclude "param", since both
    // would define the same mapping.
    if (type || minimum || maximum) {
        if (param != nullptr)
            THROW_CEXCEPTION(prefix + ": can't define " + "mapping-type" + ", " + "mapping-min" + " or "
                             + "mapping-max" + " if " + "param" + " is defined.");
        const std::string typeName =
            type ? shared.ExpandTextConstants(xml_tools::ValueOf(type)) : std::string("linear");
        mapping = MappingTools::RangedPotardMapping(minimum.value_or(0.0f), maximum.value_or(1.0f),
                                                    MappingTools::CreatePotardMappingByName(typeName));
    }
    // Comes after both ways of setting the mapping, because each replaces the whole object and
    // would discard a precision set earlier.
    if (const std::optional<int32_t> precision = XMLUtils::GetOptionalAttributeWithMax<int32_t>(
            "mapping-precision", node, styleNode, constants, 100)) {
        mapping.precision = *precision;
        mapping.finePrecision = *precision;
    }

    graduationStep =
        XMLUtils::GetAttributeWithMax<float>("graduation-step", node, styleNode, 0.1f, constants, kMaxNumber);
    // Layout divides by the step and advances by it, so zero is refused. The finite test also
    // catches NaN, which passes the comparison with zero.
    if (!(graduationStep != 0.0f) || !std::isfinite(graduationStep))
        THROW_CEXCEPTION(prefix + ": graduation-step must not be 0.");
    subGraduationStep =
        XMLUtils::GetOptionalAttributeWithMax<float>("sub-graduation-step", node, styleNode, constants, kMaxNumber);
    // Leaving the attribute out is valid and means no minor marks; a given value has to meet the
    // same conditions as the major step.
    if (subGraduationStep && (!(*subGraduationStep != 0.0f) || !std::isfinite(*subGraduationStep)))
        THROW_CEXCEPTION(prefix + ": sub-graduation-step must not be 0.");
    factor = XMLUtils::GetAttributeWithMax<float>("factor", node, styleNode, 1.0f, constants, kMaxNumber);
    minDistance = XMLUtils::GetAttributeWithMax<int32_t>("min-distance", node, styleNode, 15, constants, kMaxPixels);
    subMinDistance = XMLUtils::GetAttributeWithMax<int32_t>("sub-graduation-min-distance", node, styleNode, 5,
                                                            constants, kMaxPixels);

    if (const xml_tools::Attribute* styleAttribute = GetNodeAttribute("style", node, styleNode)) {
        const std::string text = shared.ExpandTextConstants(xml_tools::ValueOf(styleAttribute));
        if (text == "bottom-to-top")
            style = Style::BottomToTop;
        else if (text == "top-to-bottom")
            style = Style::TopToBottom;
        else if (text == "left-to-right")
            style = Style::LeftToRight;
        else if (text == "right-to-left")
            style = Style::RightToLeft;
        else
            THROW_CEXCEPTION(prefix + ": unknown style '" + text + "'.");
    }

    drawText = GetNodeAttributeAsBool("draw-text", node, styleNode, true, constants);
    lineWidth = XMLUtils::GetAttributeWithMax<float>("graduation-line-width", node, styleNode, 8.0f, constants,
                                                     static_cast<float>(kMaxPixels));
    subLineWidth = XMLUtils::GetAttributeWithMax<float>("sub-graduation-line-width", node, styleNode, 6.0f, constants,
                                                        static_cast<float>(kMaxPixels));
    // Defaults to half the major line width, so 8 gives 4; this is why the line width is read
    // first.
    lineDistance = XMLUtils::GetAttributeWithMax<float>("graduation-line-distance", node, styleNode, lineWidth * 0.5f,
                                                        constants, static_cast<float>(kMaxPixels));
    if (const xml_tools::Attribute* colour = GetNodeAttribute("graduation-color", node, styleNode)) {
        graduationColour = AColour::ReadColourAttribute(colour, shared);
        graduationColourGiven = true;
    }
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // Without its own colour the ruler takes the text colour once the children are loaded. Setting
    // the flag makes a later call keep that colour.
    if (!graduationColourGiven) {
        graduationColour = juce::Colour(GetTextColour());
        graduationColourGiven = true;
    }
    Layout();
}

// Mark positions are pixels derived from the size and the scale, so new bounds make the stored
// ones stale.
void GraduationComponent::UpdateChildrenBounds() { Layout(); }

// Rebuilds both lists from scratch. The two ends of the range get major marks of their own, and
// the multiples of the step between them are added where there is room. Positions come from the
// mapping's own values, while factor changes only the labels: with a factor of 100, the mark at
// 0.5 reads 50.
void GraduationComponent::Layout()
{
    majors.clear();
    minors.clear();
    const float s = GetScale();
    const float length = static_cast<float>(IsVertical() ? getHeight() : getWidth());
    const float pad = static_cast<float>(padding) * s;
    const float span = length - 2.0f * pad;
    const bool forward = IsForward();
    // With a length of 220 and a scaled padding of 10, span is 200. A normalized 0.25 then lies at
    // 10 + 50 = 60 going forward and at 210 - 50 = 160 going backward.
    const float origin = forward ? pad : pad + span;
    // Clamping keeps values outside the range on the nearer end of the ruler; the start and the
    // end of the walk below rely on it.
    const auto normalized = [this](float v) { return std::clamp(mapping.ValueToNormalized(v), 0.0f, 1.0f); };
    const auto pos = [&](float v) { return forward ? origin + span * normalized(v) : origin - span * normalized(v); };
    const float a = mapping.NormalizedToValue(0.0f);
    const float b = mapping.NormalizedToValue(1.0f);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const bool decreasing = b < a;
    // A mapping whose value falls as the normalized position rises is walked with negative steps,
    // so marks are still produced from the origin outwards.
    const float step = decreasing ? -graduationStep : graduationStep;
    const bool hasSub = subGraduationStep.has_value();
    const float sub = hasSub ? (decreasing ? -*subGraduationStep : *subGraduationStep) : 0.0f;
    const float majorGap = static_cast<float>(minDistance) * s;
    const float minorGap = static_cast<float>(subMinDistance) * s;
    // Compares only with the last minor mark added, which is enough while marks arrive in order
    // along the ruler.
    const auto addMinor = [&](float p) {
        if (minors.empty() || std::abs(minors.back() - p) > minorGap)
            minors.push_back(p);
    };

    majors.push_back({origin, a * factor});
    // The strict comparison leaves out the place of the next major mark: a step of 1 with a
    // sub-step of 0.25 gives k = 1 to 3. Multiplying by k avoids the rounding error a running sum
    // would gather.
    if (hasSub)
        for (int k = 1; std::abs(static_cast<float>(k) * sub) < std::abs(step); ++k)
            addMinor(pos(static_cast<float>(k) * sub));

    // Starts at the multiple of the step nearest to the range's start, and moves one step on if
    // that is not past the origin. With a step of 0.1, a start of 0.23 rounds to 0.2, which clamps
    // to 0, so the walk begins at 0.3; a start of 0.27 begins at 0.3 directly.
    float f = std::round(a / step) * step;
    if (normalized(f) <= 0.0f)
        f += step;
    while (lo < f && f < hi) {
        const float p = pos(f);
        // The gap must be exceeded, not just reached. With marks 10 pixels apart and a gap of 15,
        // every second one is kept, at 20, 40, 60 and so on.
        if (majors.empty() || std::abs(majors.back().position - p) > majorGap) {
            majors.push_back({p, f * factor});
            if (hasSub)
                for (int k = 1; std::abs(static_cast<float>(k) * sub) < std::abs(step); ++k) {
                    const float offset = static_cast<float>(k) * sub;
                    if (!decreasing && !(lo < offset && offset < hi))
                        break;
                    addMinor(pos(f + offset));
                }
        } else if (hasSub) {
            // A major mark without enough room is kept as a minor one, without the minor gap test.
            minors.push_back(p);
        }
        // A step below the value's precision would never leave the range.
        if (f + step == f)
            break;
        f += step;
    }
    // Once f has left the range, clamping places it on the far end.
    const float end = pos(f);
    // The end mark wins over a major too close to it: on a 0 to 1 range 100 pixels long with a
    // step of 0.3 and a gap of 15, the mark at 90 gives way to the one at 100. The size test
    // protects the mark at the origin.
    if (majors.size() > 1 && std::abs(majors.back().position - end) < majorGap)
        majors.pop_back();
    majors.push_back({end, b * factor});
}

// The text justification picks the side of the mark, and the label gets the rest of the width.
// Position is already in pixels, while the horizontal measures are in declared units and are
// scaled here. For a width of 60, a line of 8 and a distance of 4, left puts the mark at 0 and the
// text at 12, and right puts the mark at 52 with the text in the 48 before it.
void GraduationComponent::DrawGraduation(juce::Graphics& g, float position, float value, bool major) const
{
    const float s = GetScale();
    const int justification = GetTextDrawable().GetJustification();
    const int declaredWidth = declaredBounds.getWidth();
    const int lw = static_cast<int>(major ? lineWidth : subLineWidth);
    int tickX = 0;
    int tx = 0;
    int tw = 0;
    g.setColour(graduationColour);
    if ((justification & juce::Justification::left) != 0) {
        // Centres the shorter minor mark on the major ones: with widths 8 and 6 it is shifted by
        // 1.
        tickX = major ? 0 : static_cast<int>((lineWidth - subLineWidth) * 0.5f);
        tx = lw + static_cast<int>(lineDistance);
        tw = declaredWidth - tx;
    } else if ((justification & juce::Justification::right) != 0) {
        tickX = declaredWidth - lw + (major ? 0 : static_cast<int>((lineWidth - subLineWidth) * -0.5f));
        tw = tickX - static_cast<int>(lineDistance);
    } else {
        // Neither left nor right: a mark is drawn at both edges, the left one here and the right
        // one by the common call below, and the label spans the full width.
        tw = declaredWidth;
        g.fillRect(0.0f, position, static_cast<float>(lw) * s, 2.0f * s);
        tickX = declaredWidth - lw;
    }
    g.fillRect(static_cast<float>(tickX) * s, position, static_cast<float>(lw) * s, 2.0f * s);
    if (!major || !drawText)
        return;
    const juce::Font font = GetTextDrawable().GetFont();
    g.setColour(juce::Colour(GetTextColour()));
    g.setFont(font);
    g.drawText(MappingTools::FloatToString(value, mapping.precision), static_cast<int>(static_cast<float>(tx) * s),
               static_cast<int>(position - font.getHeight() * 0.5f), static_cast<int>(static_cast<float>(tw) * s),
               static_cast<int>(font.getHeight()), juce::Justification(justification), false);
}

void GraduationComponent::PaintVertical(juce::Graphics& g) const
{
    for (const Major& major : majors)
        DrawGraduation(g, major.position, major.value, true);
    // The value is unused for minor marks, which return before the label is drawn.
    for (float minor : minors)
        DrawGraduation(g, minor, 0.0f, false);
}

void GraduationComponent::PaintHorizontal(juce::Graphics& g) const
{
    const juce::Font font = GetTextDrawable().GetFont();
    const juce::Justification justification(GetTextDrawable().GetJustification());
    for (const Major& major : majors) {
        g.setColour(graduationColour);
        g.fillRect(major.position, 0.0f, 1.0f, 2.0f);
        if (!drawText)
            continue;
        const std::string text = MappingTools::FloatToString(major.value, mapping.precision);
        // Rounded up so that the box is not narrower than its text; half of it is then taken off
        // the position to centre the label on its mark.
        const int width = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        g.setColour(juce::Colour(GetTextColour()));
        g.setFont(font);
        g.drawText(text, static_cast<int>(major.position - static_cast<float>(width / 2)), 0, width, getHeight(),
                   justification, false);
    }
    g.setColour(graduationColour);
    for (float minor : minors)
        g.fillRect(minor, 0.0f, 1.0f, 2.0f);
}

void GraduationComponent::PaintDrawables(juce::Graphics& g)
{
    // The base class paints first, so the marks end up on top of its drawables.
    SmartComponent::PaintDrawables(g);
    if (IsVertical())
        PaintVertical(g);
    else
        PaintHorizontal(g);
}

// Built once, on the first call, and shared by all rulers. That works because the entries hold
// member pointers and receive the ruler to read or change as an argument, rather than keeping the
// one that built them.
const AttributesDescription& GraduationComponent::DescribeAttributes() const
{
    static const AttributesDescription description = [this] {
        AttributesDescription built = WidgetDescription(*this, "graduation");
        // Each change lays the ruler out again.
        const auto relaid = [](auto GraduationComponent::*field, int32_t kind, auto defaultValue) {
            using Field = std::remove_reference_t<decltype(std::declval<GraduationComponent&>().*field)>;
            // The setter casts to the field's own type, so one helper serves the integer, float
            // and bool fields.
            return WidgetAttributeEntry<GraduationComponent>(
                kind, AttributeValue(defaultValue),
                [field](const GraduationComponent& ruler) { return AttributeValue(ruler.*field); },
                [field](GraduationComponent& ruler, const AttributeValue& value) {
                    ruler.*field = static_cast<Field>(value);
                    ruler.Layout();
                    ruler.repaint();
                });
        };
        // The defaults given here repeat those used in SetAttributes, so the two have to be
        // changed together.
        built.Add("padding", relaid(&GraduationComponent::padding, kAttributeInt, 0));
        built.Add("factor", relaid(&GraduationComponent::factor, kAttributeDouble, 1.0f));
        built.Add("min-distance", relaid(&GraduationComponent::minDistance, kAttributeInt, 15));
        built.Add("sub-graduation-min-distance", relaid(&GraduationComponent::subMinDistance, kAttributeInt, 5));
        built.Add("draw-text", relaid(&GraduationComponent::drawText, kAttributeBool, true));
        built.Add("graduation-line-width", relaid(&GraduationComponent::lineWidth, kAttributeDouble, 8.0f));
        built.Add("sub-graduation-line-width", relaid(&GraduationComponent::subLineWidth, kAttributeDouble, 6.0f));
        built.Add("graduation-line-distance", relaid(&GraduationComponent::lineDistance, kAttributeDouble, 4.0f));
        built.Add("graduation-step",
                  WidgetAttributeEntry<GraduationComponent>(
                      kAttributeDouble, 0.1f, [](const GraduationComponent& ruler) { return AttributeValue(ruler.graduationStep); },
                      [](GraduationComponent& ruler, const AttributeValue& value) {
                          // A zero step would never advance: it is not taken.
                          const float step = static_cast<float>(value);
                          // A refused value leaves the old step and layout in place, whereas
                          // SetAttributes throws for the same values.
                          if (step != 0.0f && std::isfinite(step)) {
                              ruler.graduationStep = step;
                              ruler.Layout();
                              ruler.repaint();
                          }
                      }));
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
