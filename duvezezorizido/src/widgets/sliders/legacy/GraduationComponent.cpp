/*
 * Draws a ruler of labelled major marks and plain minor marks along the value range of a mapping.
 * SetAttributes reads the XML through the steps that DescribeOwnAttributes declares, then
 * UpdateAfterChildrenLoading settles the colour and calls Layout, which turns the mapping, the
 * steps and the distances into pixel positions. Those positions sit in majors and minors, and
 * painting just draws them, so a change to a value that Layout uses shows up after the next Layout
 * call. The attribute setters therefore lay out and repaint, while the XML steps just store
 * values.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/GraduationComponent.h"

#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Upper limits passed to the attribute readers: the first for lengths in pixels, the second for
// steps, the factor and the ends of the mapping.
constexpr int kMaxPixels = 100000;
constexpr float kMaxNumber = 1.0e9f;

} // namespace

GraduationComponent::GraduationComponent(const std::string& name) : SmartComponent(name) {}

GraduationComponent::~GraduationComponent() = default;

std::unique_ptr<GraduationComponent> GraduationComponent::Create(const xml_tools::Node*, const std::string& name,
                                                                 DeclarativeUI::SShared&)
{
    return std::make_unique<GraduationComponent>(name);
}

void GraduationComponent::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                        DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, styleNode, shared);
    DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
}

// Takes the mapping from one of two sources that exclude each other: the parameter named by param,
// or the mapping-type, mapping-min and mapping-max attributes. With neither, the mapping stays as
// it was.
void GraduationComponent::ReadMapping(XmlAttributeReader& read)
{
    const std::string prefix = "Graduation component " + GetComponentName();
    const auto& constants = read.shared.numericConstants;
    const xml_tools::Attribute* param = GetNodeAttribute("param", read.node, read.style);
    if (param != nullptr) {
        bool internal = GetNodeAttributeAsBool("internal", read.node, read.style, false, constants);
        const std::string paramName = read.shared.ExpandTextConstants(xml_tools::ValueOf(param));
        const int32_t id = ResolveParamId(GetComponentName(), read.shared, paramName, internal);
        if (read.shared.parameterControllerGenerator != nullptr) {
            // The controller lives until the end of this block, so its mapping is assigned to the
            // member and not kept by pointer. Without a generator, a controller or a mapping the
            // member keeps its value.
            const std::unique_ptr<DeclarativeUI::IParameterController> controller =
                read.shared.parameterControllerGenerator->CreateParameterController(id, this, nullptr);
            if (controller && controller->GetMapping())
                mapping = *controller->GetMapping();
        }
    }
    const xml_tools::Attribute* type = GetNodeAttribute("mapping-type", read.node, read.style);
    const std::optional<float> minimum =
        XMLUtils::GetOptionalAttributeWithMax<float>("mapping-min", read.node, read.style, constants, kMaxNumber);
    const std::optional<float> maximum =
        XMLUtils::GetOptionalAttributeWithMax<float>("mapping-max", read.node, read.style, constants, kMaxNumber);
    // One of the three is enough and the others take their defaults: a mapping-max of 10 alone
    // gives a linear mapping from 0 to 10.
    if (type || minimum || maximum) {
        // Thrown as soon as param is present, even if it yielded no mapping above.
        if (param != nullptr)
            THROW_CEXCEPTION(prefix + ": can't define " + "mapping-type" + ", " + "mapping-min" + " or "
                             + "mapping-max" + " if " + "param" + " is defined.");
        const std::string typeName =
            type ? read.shared.ExpandTextConstants(xml_tools::ValueOf(type)) : std::string("linear");
        mapping = MappingTools::RangedPotardMapping(minimum.value_or(0.0f), maximum.value_or(1.0f),
                                                    MappingTools::CreatePotardMappingByName(typeName));
    }
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // Without a graduation-color the marks take the text colour at this point. The flag is then
    // set, so a second call keeps that colour even if the text colour has changed since.
    if (!graduationColourGiven) {
        graduationColour = juce::Colour(GetTextColour());
        graduationColourGiven = true;
    }
    Layout();
}

void GraduationComponent::UpdateChildrenBounds() { Layout(); }

// Builds the lists anew: a major mark at the start of the range, marks on multiples of the step,
// and one at the end. With a linear mapping 0..10, a step of 2, the 15 pixel minimum, no padding
// and 100 pixels running forward at scale 1, the majors come to 0, 20, 40, 60, 80 and 100. With a
// step of 1 the odd values are dropped, as 10 pixels are too close, and the result is the same.
void GraduationComponent::Layout()
{
    majors.clear();
    minors.clear();
    const float s = GetScale();
    const float length = static_cast<float>(IsVertical() ? getHeight() : getWidth());
    const float pad = static_cast<float>(padding) * s;
    const float span = length - 2.0f * pad;
    const bool forward = IsForward();
    // The pixel of normalized 0. When the ruler doesn't run forward this is the far end, and pos
    // subtracts from it.
    const float origin = forward ? pad : pad + span;
    // The clamp puts a value beyond the range on the end of the ruler; the end mark below relies
    // on it when f has stepped past the range.
    const auto normalized = [this](float v) { return std::clamp(mapping.ValueToNormalized(v), 0.0f, 1.0f); };
    const auto pos = [&](float v) { return forward ? origin + span * normalized(v) : origin - span * normalized(v); };
    const float a = mapping.NormalizedToValue(0.0f);
    const float b = mapping.NormalizedToValue(1.0f);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // A mapping can fall from a to b. The steps then change sign so that f still walks from a
    // towards b, while lo and hi stay ordered for the range test.
    const bool decreasing = b < a;
    const float step = decreasing ? -graduationStep : graduationStep;
    const bool hasSub = subGraduationStep.has_value();
    const float sub = hasSub ? (decreasing ? -*subGraduationStep : *subGraduationStep) : 0.0f;
    const float majorGap = static_cast<float>(minDistance) * s;
    const float minorGap = static_cast<float>(subMinDistance) * s;
    const auto addMinor = [&](float p) {
        if (minors.empty() || std::abs(minors.back() - p) > minorGap)
            minors.push_back(p);
    };

    // The factor changes the number shown and not the position, which comes from the unmultiplied
    // value.
    majors.push_back({origin, a * factor});
    if (hasSub)
        for (int k = 1; std::abs(static_cast<float>(k) * sub) < std::abs(step); ++k)
            addMinor(pos(static_cast<float>(k) * sub));

    // Starts at the multiple of the step nearest to a, so that the labels between the ends are
    // multiples of the step. Rounding may land on or before the start, which has its mark already;
    // one step more is then enough. For a = 0.2 and a step of 0.5 the rounding gives 0, so f
    // starts at 0.5; for a = 0.3 it gives 0.5 directly.
    float f = std::round(a / step) * step;
    if (normalized(f) <= 0.0f)
        f += step;
    while (lo < f && f < hi) {
        const float p = pos(f);
        if (majors.empty() || std::abs(majors.back().position - p) > majorGap) {
            majors.push_back({p, f * factor});
            // k * sub stays short of a full step: with a step of 1 and a sub step of 0.25, k runs
            // from 1 to 3. Multiplying instead of adding up keeps rounding errors from growing.
            if (hasSub)
                for (int k = 1; std::abs(static_cast<float>(k) * sub) < std::abs(step); ++k) {
                    const float offset = static_cast<float>(k) * sub;
                    if (!decreasing && !(lo < offset && offset < hi))
                        break;
                    addMinor(pos(f + offset));
                }
        } else if (hasSub) {
            // Too close to the last labelled mark, it stays as a minor one when there are sub
            // graduations and is dropped otherwise. It skips the distance test of addMinor.
            minors.push_back(p);
        }
        // A step below the value's precision would never leave the range.
        if (f + step == f)
            break;
        f += step;
    }
    const float end = pos(f);
    // The end label wins over a neighbour that is too close. For a linear 0..11 with a step of 2
    // on 100 pixels, 10 sits at 90.9, less than 15 from the end, and gives way to 11. The size
    // test keeps the first mark on a short ruler.
    if (majors.size() > 1 && std::abs(majors.back().position - end) < majorGap)
        majors.pop_back();
    majors.push_back({end, b * factor});
}

// position is already in scaled pixels, while the horizontal measures are worked out unscaled and
// multiplied by the scale when drawing.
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
    // The text's justification decides the side: left puts the lines at the left edge with the
    // text after them, right mirrors that, and otherwise the lines go on both edges with the text
    // across the full width.
    if ((justification & juce::Justification::left) != 0) {
        // Centres a minor line on the major ones: with widths 8 and 6 it starts at 1 and ends at
        // 7.
        tickX = major ? 0 : static_cast<int>((lineWidth - subLineWidth) * 0.5f);
        tx = lw + static_cast<int>(lineDistance);
        tw = declaredWidth - tx;
    } else if ((justification & juce::Justification::right) != 0) {
        // For a declared width of 40 a major line starts at 32 and a minor one at 40 - 6 - 1 = 33,
        // so it ends at 39, centred again.
        tickX = declaredWidth - lw + (major ? 0 : static_cast<int>((lineWidth - subLineWidth) * -0.5f));
        tw = tickX - static_cast<int>(lineDistance);
    } else {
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
        const int width = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        g.setColour(juce::Colour(GetTextColour()));
        g.setFont(font);
        g.drawText(text, static_cast<int>(major.position - static_cast<float>(width / 2)), 0, width, getHeight(),
                   justification, false);
    }
    // Set again, because drawing a label leaves the text colour in g.
    g.setColour(graduationColour);
    for (float minor : minors)
        g.fillRect(minor, 0.0f, 1.0f, 2.0f);
}

void GraduationComponent::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    if (IsVertical())
        PaintVertical(g);
    else
        PaintHorizontal(g);
}

const AttributesDescription& GraduationComponent::DescribeAttributes() const
{
    // Built on the first call and shared by later ones, whichever instance asks. The own steps and
    // entries must therefore take the component as an argument and not capture one.
    static const AttributesDescription description = [this] {
        AttributesDescription built = WidgetDescription(*this, "graduation");
        DescribeOwnAttributes(built);
        return built;
    }();
    return description;
}

// Declared in reading order.
void GraduationComponent::DescribeOwnAttributes(AttributesDescription& built)
{
    using Ruler = GraduationComponent;
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;
    const auto ruler = [](Holder& holder) -> Ruler& { return static_cast<Ruler&>(static_cast<SmartComponent&>(holder)); };
    const auto failure = [](const Ruler& r, const std::string& what) {
        return "Graduation component " + r.GetComponentName() + ": " + what;
    };
    // Each change lays the ruler out again.
    const auto relaid = [](auto GraduationComponent::*field, int32_t kind, auto defaultValue) {
        using Field = std::remove_reference_t<decltype(std::declval<GraduationComponent&>().*field)>;
        // The type of the field is deduced, so one helper serves int, float and bool fields; the
        // value is cast to it before the new layout.
        return WidgetAttributeEntry<GraduationComponent>(
            kind, AttributeValue(defaultValue),
            [field](const GraduationComponent& r) { return AttributeValue(r.*field); },
            [field](GraduationComponent& r, const AttributeValue& value) {
                r.*field = static_cast<Field>(value);
                r.Layout();
                r.repaint();
            });
    };
    // A number of pixels or a plain number, the value when absent.
    const auto pixels = [ruler](const char* name, int GraduationComponent::*field, int xmlDefault) {
        return [ruler, name, field, xmlDefault](Holder& holder, Reader& read) {
            ruler(holder).*field = XMLUtils::GetAttributeWithMax<int32_t>(name, read.node, read.style, xmlDefault,
                                                                           read.shared.numericConstants, kMaxPixels);
        };
    };
    const auto number = [ruler](const char* name, float GraduationComponent::*field, float xmlDefault, float most) {
        return [ruler, name, field, xmlDefault, most](Holder& holder, Reader& read) {
            ruler(holder).*field = XMLUtils::GetAttributeWithMax<float>(name, read.node, read.style, xmlDefault,
                                                                         read.shared.numericConstants, most);
        };
    };
    constexpr float kMostPixels = static_cast<float>(kMaxPixels);

    DeclareWidgetAttribute(built, "padding", relaid(&Ruler::padding, kAttributeInt, 0), XmlForm::kInteger,
                           AttributeValue(0), pixels("padding", &Ruler::padding, 0));
    // Must come before mapping-precision: ReadMapping can replace the whole mapping, and with it a
    // precision set earlier.
    built.AddXmlStep(WidgetNamedStep("mapping", [ruler](Holder& holder, Reader& read) { ruler(holder).ReadMapping(read); }));
    built.AddXmlStep(WidgetXmlOnlyStep("mapping-precision", XmlForm::kInteger, std::nullopt, [ruler](Holder& holder, Reader& read) {
        if (const std::optional<int32_t> precision = XMLUtils::GetOptionalAttributeWithMax<int32_t>(
                "mapping-precision", read.node, read.style, read.shared.numericConstants, 100)) {
            Ruler& r = ruler(holder);
            r.mapping.precision = *precision;
            r.mapping.finePrecision = *precision;
        }
    }));
    // A zero step would never advance: it is not taken.
    DeclareWidgetAttribute(
        built, "graduation-step",
        WidgetAttributeEntry<GraduationComponent>(
            kAttributeDouble, 0.1f, [](const GraduationComponent& r) { return AttributeValue(r.graduationStep); },
            [](GraduationComponent& r, const AttributeValue& value) {
                const float step = static_cast<float>(value);
                // A value refused here leaves the old step in place; from XML the same values
                // throw.
                if (step != 0.0f && std::isfinite(step)) {
                    r.graduationStep = step;
                    r.Layout();
                    r.repaint();
                }
            }),
        XmlForm::kDecimal, AttributeValue(0.1f), [ruler, failure](Holder& holder, Reader& read) {
            Ruler& r = ruler(holder);
            r.graduationStep = XMLUtils::GetAttributeWithMax<float>("graduation-step", read.node, read.style, 0.1f,
                                                                    read.shared.numericConstants, kMaxNumber);
            if (!(r.graduationStep != 0.0f) || !std::isfinite(r.graduationStep))
                THROW_CEXCEPTION(failure(r, "graduation-step must not be 0."));
        });
    // None when absent.
    built.AddXmlStep(WidgetXmlOnlyStep("sub-graduation-step", XmlForm::kDecimal, std::nullopt,
                                       [ruler, failure](Holder& holder, Reader& read) {
        Ruler& r = ruler(holder);
        r.subGraduationStep = XMLUtils::GetOptionalAttributeWithMax<float>(
            "sub-graduation-step", read.node, read.style, read.shared.numericConstants, kMaxNumber);
        // With 0, k * sub in Layout would stay below the step for every k and the loop over the
        // minor marks would not end.
        if (r.subGraduationStep && (!(*r.subGraduationStep != 0.0f) || !std::isfinite(*r.subGraduationStep)))
            THROW_CEXCEPTION(failure(r, "sub-graduation-step must not be 0."));
    }));
    // Layout stores the labels already multiplied, so a new factor needs a new layout although no
    // mark moves.
    DeclareWidgetAttribute(built, "factor", relaid(&Ruler::factor, kAttributeDouble, 1.0f), XmlForm::kDecimal,
                           AttributeValue(1.0f), number("factor", &Ruler::factor, 1.0f, kMaxNumber));
    DeclareWidgetAttribute(built, "min-distance", relaid(&Ruler::minDistance, kAttributeInt, 15), XmlForm::kInteger,
                           AttributeValue(15), pixels("min-distance", &Ruler::minDistance, 15));
    DeclareWidgetAttribute(built, "sub-graduation-min-distance", relaid(&Ruler::subMinDistance, kAttributeInt, 5),
                           XmlForm::kInteger, AttributeValue(5),
                           pixels("sub-graduation-min-distance", &Ruler::subMinDistance, 5));
    // As it is when absent.
    static const std::map<std::string, int> kRulerStyleNames{
        {"bottom-to-top", static_cast<int>(Style::BottomToTop)},
        {"top-to-bottom", static_cast<int>(Style::TopToBottom)},
        {"left-to-right", static_cast<int>(Style::LeftToRight)},
        {"right-to-left", static_cast<int>(Style::RightToLeft)},
    };
    built.AddXmlStep(WidgetXmlOnlyStep(
        "style", XmlForm::kKeyword, std::nullopt,
        [ruler, failure](Holder& holder, Reader& read) {
            const xml_tools::Attribute* styleAttribute = GetNodeAttribute("style", read.node, read.style);
            if (styleAttribute == nullptr)
                return;
            Ruler& r = ruler(holder);
            const std::string text = read.shared.ExpandTextConstants(xml_tools::ValueOf(styleAttribute));
            const auto found = kRulerStyleNames.find(text);
            if (found == kRulerStyleNames.end())
                THROW_CEXCEPTION(failure(r, "unknown style '" + text + "'."));
            r.style = static_cast<Style>(found->second);
        },
        &kRulerStyleNames));
    DeclareWidgetAttribute(built, "draw-text", relaid(&Ruler::drawText, kAttributeBool, true), XmlForm::kConstantBool,
                           AttributeValue(true), [ruler](Holder& holder, Reader& read) {
                               ruler(holder).drawText = GetNodeAttributeAsBool("draw-text", read.node, read.style,
                                                                               true, read.shared.numericConstants);
                           });
    DeclareWidgetAttribute(built, "graduation-line-width", relaid(&Ruler::lineWidth, kAttributeDouble, 8.0f),
                           XmlForm::kDecimal, AttributeValue(8.0f),
                           number("graduation-line-width", &Ruler::lineWidth, 8.0f, kMostPixels));
    DeclareWidgetAttribute(built, "sub-graduation-line-width", relaid(&Ruler::subLineWidth, kAttributeDouble, 6.0f),
                           XmlForm::kDecimal, AttributeValue(6.0f),
                           number("sub-graduation-line-width", &Ruler::subLineWidth, 6.0f, kMostPixels));
    // Half the line width when absent.
    DeclareWidgetAttribute(built, "graduation-line-distance", relaid(&Ruler::lineDistance, kAttributeDouble, 4.0f),
                           XmlForm::kDecimal, std::nullopt, [ruler](Holder& holder, Reader& read) {
                               // Relies on graduation-line-width having been read two declarations
                               // earlier: a width of 12 gives a distance of 6.
                               Ruler& r = ruler(holder);
                               r.lineDistance = XMLUtils::GetAttributeWithMax<float>(
                                   "graduation-line-distance", read.node, read.style, r.lineWidth * 0.5f,
                                   read.shared.numericConstants, kMostPixels);
                           });
    built.AddXmlStep(WidgetXmlOnlyStep("graduation-color", XmlForm::kText, std::nullopt, [ruler](Holder& holder, Reader& read) {
        // If absent, graduationColourGiven stays as it was, and UpdateAfterChildrenLoading falls
        // back to the text colour while it is false.
        if (const xml_tools::Attribute* colour = GetNodeAttribute("graduation-color", read.node, read.style)) {
            Ruler& r = ruler(holder);
            r.graduationColour = AColour::ReadColourAttribute(colour, read.shared);
            r.graduationColourGiven = true;
        }
    }));
}

} // namespace Vellmar::DuveZezorizIdo
