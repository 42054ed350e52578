#include "duvezezorizido/src/widgets/envelopes/ADSREnvelope.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Curve values this small draw a straight stage.
constexpr float kStraightCurve = 0.00001f;

void CheckRoles(const std::vector<int32_t>& list, const std::string& name)
{
    for (size_t role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kSustain, ADSREnvelope::kRelease})
        IViewControlledWithParamList::ThrowIfParamMissing(name, list, role);
    if (list[ADSREnvelope::kFeedbackPhasePosition] != -1 && list[ADSREnvelope::kFeedbackValue] != -1)
        THROW_CEXCEPTION("(" + name + ") can't use both feedback_value and feedback_phase_position");
}

} // namespace

const std::vector<std::string>& ADSREnvelope::RoleNames()
{
    static const std::vector<std::string> names = {
        "attack", "decay", "sustain", "release", "delay", "att_curve", "dec_curve", "rel_curve", "peak",
        "initialPeak", "releaseLevel", "feedback_current_phase", "feedback_phase_position", "edited_point",
        "amplitudeStart", "feedback_value"};
    return names;
}

ADSREnvelope::ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles)
{
    CheckRoles(paramList, name);
}

ADSREnvelope::~ADSREnvelope() = default;

std::unique_ptr<ADSREnvelope> ADSREnvelope::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto envelope = std::make_unique<ADSREnvelope>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                   parameters.paramTitles);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    Settings& s = envelope->settings;
    const bool line = shared.GetAttributeWithConstants("sustain-style", node, style, "none") == "line";
    s.sustainSize = line ? number("sustain-size", 1.0f) : 0.0f;
    s.usingRates = flag("using-rates", false);
    s.linearTime = flag("linear-time", true);
    s.fillBelow = flag("fill-below", true);
    s.prettyAlpha = flag("pretty-alpha", false);
    s.bipolar = flag("bipolar", false);
    s.lineThickness = number("line-thickness", 4.0f);
    s.prettyAlphaAmount = number("pretty-alpha-amount", 0.3f);
    const float widgetsScale = number("widgets-scale", 1.0f);
    s.pointSize = number("point-size", 64.0f * widgetsScale);
    s.fakeDecayReleaseCurve = number("fake-decay-release-curve", 0.0f);
    s.fakeReleaseCurve = number("fake-release-curve", 0.0f);
    s.lineColour = AColour::ReadColourAttributeOrDefault("hl-color", node, style, s.lineColour, shared);
    s.gridColour = AColour::ReadColourAttributeOrDefault("grid-color", node, style, s.gridColour, shared);
    return envelope;
}

float ADSREnvelope::Normalized(size_t role) const
{
    if (role >= paramList.size() || paramList[role] == -1 || role >= GetEntries().size()
        || !GetEntries()[role].controller)
        return 0.0f;
    return std::clamp(GetEntries()[role].controller->GetValue(), 0.0f, 1.0f);
}

float ADSREnvelope::TimeWidth(size_t role, float slots, float available) const
{
    if (paramList[role] == -1)
        return 0.0f;
    const float v = Normalized(role);
    float amount = settings.usingRates ? 1.0f - v : v;
    const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    if (settings.linearTime && mapping != nullptr) {
        const float top = mapping->NormalizedToValue(1.0f);
        const float plain = mapping->NormalizedToValue(v);
        amount = top > 0.0f ? (settings.usingRates ? top - plain : plain) / top : 0.0f;
    }
    return std::max(0.0f, amount) / slots * available;
}

float ADSREnvelope::LevelHeight(size_t role, float fallback) const
{
    if (paramList[role] == -1)
        return fallback;
    const float h = static_cast<float>(getHeight());
    const float ph = std::trunc(GetScale() * settings.pointSize);
    return settings.bipolar ? Normalized(role) * (h - ph) + ph / 2.0f : Normalized(role) * (h - ph / 2.0f);
}

float ADSREnvelope::CurveOf(size_t role) const
{
    float c = 0.0f;
    if (paramList[role] != -1) {
        const DeclarativeUI::IParameterController* controller = GetEntries()[role].controller.get();
        const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
        c = mapping != nullptr ? mapping->NormalizedToValue(Normalized(role)) : Normalized(role);
    } else if (role == kDecayCurve) {
        c = settings.fakeDecayReleaseCurve;
    } else if (role == kReleaseCurve) {
        c = settings.fakeReleaseCurve != 0.0f ? settings.fakeReleaseCurve : settings.fakeDecayReleaseCurve;
    }
    return std::abs(c) < kStraightCurve ? 0.0f : c;
}

float ADSREnvelope::CurveY(float y0, float y1, float c, float t)
{
    if (std::abs(c) < kStraightCurve)
        return y0 + (y1 - y0) * t;
    return y0 + (y1 - y0) * std::expm1(c * t) / std::expm1(c);
}

void ADSREnvelope::Layout()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool delay = paramList[kDelay] != -1;
    const float slots = delay ? 4.0f : 3.0f;
    const float sustainWidth = w * settings.sustainSize / slots;
    const float available = std::max(0.0f, w - sustainWidth);
    const float ph = std::trunc(GetScale() * settings.pointSize);
    const float rest = settings.bipolar ? h / 2.0f : 0.0f;
    const float top = h - ph / 2.0f;

    const float release = LevelHeight(kReleaseLevel, rest);
    const float start = paramList[kAmplitudeStart] != -1 && delay ? LevelHeight(kAmplitudeStart, rest) : release;
    corners[0] = {0.0f, h - start};
    corners[1] = {TimeWidth(kDelay, slots, available), h - LevelHeight(kInitialPeak, start)};
    corners[2] = {corners[1].x + TimeWidth(kAttack, slots, available), h - LevelHeight(kPeak, top)};
    corners[3] = {corners[2].x + TimeWidth(kDecay, slots, available), h - LevelHeight(kSustain, rest)};
    corners[4] = {corners[3].x + sustainWidth + TimeWidth(kRelease, slots, available), h - release};

    shape.clear();
    shape.startNewSubPath(corners[0]);
    shape.lineTo(corners[1]);
    const auto stage = [this](juce::Point<float> from, juce::Point<float> to, float c) {
        const int pixels = static_cast<int>(std::trunc(to.x - from.x));
        for (int x = 1; x <= pixels; ++x)
            shape.lineTo(from.x + static_cast<float>(x),
                         CurveY(from.y, to.y, c, static_cast<float>(x) / (to.x - from.x)));
        shape.lineTo(to);
    };
    stage(corners[1], corners[2], CurveOf(kAttackCurve));
    stage(corners[2], corners[3], CurveOf(kDecayCurve));
    // The sustain plateau, then the release from the sustain level.
    const juce::Point<float> plateauEnd{corners[3].x + sustainWidth, corners[3].y};
    shape.lineTo(plateauEnd);
    stage(plateauEnd, corners[4], CurveOf(kReleaseCurve));
}

void ADSREnvelope::UpdateViewFromModel(int32_t /*paramId*/)
{
    Layout();
    repaint();
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    Layout();
}

void ADSREnvelope::resized()
{
    SmartComponent::resized();
    Layout();
}

void ADSREnvelope::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The editable editor's colour is drawn opaque whatever the alpha it was given.
    const juce::Colour line = settings.lineColour.withAlpha(static_cast<juce::uint8>(255));
    if (settings.gridColour.getAlpha() > 0) {
        g.setColour(settings.gridColour);
        g.drawHorizontalLine(static_cast<int>(h / 2.0f), 0.0f, w);
    }
    if (settings.fillBelow) {
        juce::Path area(shape);
        area.lineTo(corners[4].x, h);
        area.lineTo(0.0f, h);
        area.closeSubPath();
        const float alpha = std::clamp(settings.prettyAlphaAmount, 0.0f, 1.0f);
        if (settings.prettyAlpha)
            g.setGradientFill(juce::ColourGradient(line.withAlpha(alpha), 0.0f, 0.0f, line.withAlpha(0.0f), 0.0f, h,
                                                   false));
        else
            g.setColour(line.withAlpha(alpha));
        g.fillPath(area);
    }
    g.setColour(line);
    g.strokePath(shape, juce::PathStrokeType(settings.lineThickness * GetScale(), juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

} // namespace Vellmar::DuveZezorizIdo
