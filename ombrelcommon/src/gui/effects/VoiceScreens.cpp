/*
 * Builds and draws three small effect displays: mirrored bars for unison, a folded sine for the
 * wavefolder and two shifted sines for the flanger. Parameter changes enter through
 * UpdateViewFromModel, which copies the value of a role into a plain field, marks the geometry
 * dirty and asks for a repaint; UpdateCurve turns those fields into bars or strips, and the Draw
 * methods paint them. Roles are addressed by their index in RoleNames, so the order of those lists
 * has to agree with the numbers used in IsRole, RoleValue and the drag getters. The paddings have
 * to be known before UpdateCurve runs, because the geometry is measured from them.
 */
#include "ombrelcommon/src/gui/effects/VoiceScreens.h"

#include "ombrelcommon/src/gui/effects/CurveScreens.h"

#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

constexpr float kVoicePi = 3.14159265358979f;

float VoiceFloat(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared, float current)
{
    // FLT_MAX as the limit leaves the value without a practical upper bound.
    return XMLUtils::GetAttributeWithMax<float>(name, node, shared.GetStyleNode(node), current,
                                                shared.numericConstants, FLT_MAX);
}

// One period of the sine shared by the chorus and flanger
// screens: from x = 0 to the width less the wave length.
void VoiceSine(IFXScreen& screen, float waveLength, float thickness, OpenGLHelpers::PointList& points)
{
    // The sine leaves one wave length free on the right, which is the room the flanger uses to
    // shift its copies. At width 300 and wave length 90 the length is 210, giving 211 points one
    // pixel apart.
    const float length = static_cast<float>(screen.getWidth()) - waveLength;
    const int n = static_cast<int>(length + 1.0f);
    const float step = 1.0f / length;
    points.clear();
    // A screen narrower than the wave length gives a negative count; it is raised to 0 here
    // because the cast to size_t would turn it into a huge reservation.
    points.reserve(static_cast<size_t>(std::max(n, 0)));
    float t = 0.0f;
    for (int i = 0; i < n; ++i, t += step)
        points.emplace_back(length * t, screen.paddingY
                                            + (std::sin(2.0f * kVoicePi * t) + 1.0f) * screen.innerHeight / 2.0f);
    OpenGLHelpers::BuildThickLineStrip(points, screen.curveStrip, thickness);
    OpenGLHelpers::CopyPointsToFloats(points, screen.fillPolygon);
    if (points.empty())
        return;
    const float mid = screen.paddingY + screen.innerHeight / 2.0f;
    // The polygon is closed along the centre line: from the end of the sine to the middle, back to
    // x = 0 and up to the first point. This needs a first point, hence the return above.
    screen.fillPolygon.insert(screen.fillPolygon.end(), {length, mid, 0.0f, mid, 0.0f, points.front().y});
}

} // namespace

// ---- Unison

UnisonScreen::UnisonScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                           const std::vector<std::string>& titles,
                           DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

const std::vector<std::string>& UnisonScreen::RoleNames()
{
    static const std::vector<std::string> names{"VoicesView", "VoicesControl", "DetuneView", "DetuneControl",
                                                "BlendView"};
    return names;
}

void UnisonScreen::UpdateViewFromModel(int32_t paramId)
{
    // Role 0 is read as an item index, the other two as plain values. Unlike the other screens
    // here, this one marks the geometry dirty even if the same value arrives again.
    if (IsRole(paramId, 0))
        if (DeclarativeUI::IParameterController* control = RoleController(0)) {
            voices = static_cast<float>(control->GetItemIndex() + 1);
            geometryDirty = true;
        }
    if (IsRole(paramId, 2))
        if (const std::optional<float> value = RoleValue(2)) {
            detune = *value;
            geometryDirty = true;
        }
    if (IsRole(paramId, 4))
        if (const std::optional<float> value = RoleValue(4)) {
            blend = *value;
            geometryDirty = true;
        }
    if (geometryDirty)
        Repaint();
}

void UnisonScreen::ComputePadding(float width, float height)
{
    paddingX = 0.06f * width;
    paddingY = 0.08f * height;
}

void UnisonScreen::UpdateCurve()
{
    const auto width = static_cast<float>(getWidth());
    const float d = width - 2.0f * paddingX;
    // The square root makes small detunes visible early. The bars span 0.15 of the free width at
    // detune 0, 0.575 at 0.25 and all of it at 1.
    const float spread = (0.85f * std::sqrt(detune) + 0.15f) * d;
    const float h = static_cast<float>(getHeight()) - paddingY;
    const float left = (d - spread - barWidth) * 0.5f;
    barWidth = 3.0f * GetScale();
    // Each voice gives a bar on both sides of the middle one, so 1 voice makes 3 bars and 8 voices
    // make 17. With 0 voices n is 1 and the spacing below would divide by zero.
    const int n = static_cast<int>(2.0f * voices + 1.0f);
    bars.clear();
    if (n < 2)
        return;
    const float m = 1.0f / static_cast<float>(n - 1);
    const int middle = n / 2;
    bars.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = left + paddingX + static_cast<float>(i) * spread * m;
        float top = h;
        if (i < middle) {
            const float u = static_cast<float>(i) * m;
            // The parabola rises from 0.2 at the outer bar to 1 at the middle, where u = 0.5 gives
            // 3.2 x 0.25 + 0.2. Blend mixes it towards full height: u = 0.25 gives 0.4 at blend 0
            // and 0.7 at blend 0.5.
            top = ((3.2f * u * u + 0.2f) * (1.0f - blend) + blend) * h;
        } else if (i > middle) {
            // The right half copies its mirror bar, which the ascending loop has already filled.
            top = bars[static_cast<size_t>(n - 1 - i)].y;
        }
        bars[static_cast<size_t>(i)] = {x, top};
    }
}

void UnisonScreen::DrawForeground(FXPainter& painter)
{
    const uint32_t fg = GetFgColour();
    const float r = 2.0f * paddingY / innerHeight;
    const float g = std::max(0.0f, 1.0f - std::pow(r - 1.0f, 4.0f));
    // The factor (2 - g) * g stays within 0 and 1 for g in that range, so the alpha peaks at 230.
    // For paddingY 16 and innerHeight 168, r is 0.19, g about 0.571 and the alpha 188.
    const auto bottomAlpha = static_cast<uint8_t>(std::min(255.0f, std::nearbyint((2.0f - g) * g * 230.0f)));
    const uint32_t bottom = WithAlpha(fg, bottomAlpha);
    const uint32_t top = WithAlpha(fg, 38);
    std::vector<FXVertex> quads;
    quads.reserve(bars.size() * 4);
    // Four vertices per bar, going round from the lower left corner; the colour fades from the
    // bottom alpha to 38 at the bar's top.
    for (const juce::Point<float>& bar : bars)
        quads.insert(quads.end(), {{bar.x, paddingY, bottom}, {bar.x + barWidth, paddingY, bottom},
                                   {bar.x + barWidth, bar.y, top}, {bar.x, bar.y, top}});
    painter.FillQuads(quads);
}

// ---- Wavefolder

WaveFolderScreen::WaveFolderScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                   const std::vector<std::string>& titles,
                                   DeclarativeUI::IParameterControllerGenerator* generator)
    : CentredWaveScreen(name, RoleNames(), paramIds, titles, generator),
      foldMapping(0.0f, 6.0f, static_cast<int>(MappingTools::PotardMappingType::Linear), 1.0f)
{
}

const std::vector<std::string>& WaveFolderScreen::RoleNames()
{
    static const std::vector<std::string> names{"FoldView", "FoldControl", "FoldType"};
    return names;
}

const std::array<float, WaveFolderScreen::kTableSize>& WaveFolderScreen::FoldTable(int32_t type)
{
    // The three tables are built once, on the first call, and shared by all screens.
    static const auto tables = [] {
        std::array<std::array<float, kTableSize>, 3> built{};
        for (size_t k = 0; k < kTableSize; ++k) {
            const auto kf = static_cast<float>(k);
            const float a = kVoicePi * kf / 1024.0f;
            built[0][k] = std::sin(a);
            // The triangle climbs to 1 at k = 512, falls through 0 at 1024 to -1 at 1536 and
            // returns towards 0 at the end of the period.
            built[1][k] = k <= 512 ? kf / 512.0f : k <= 1536 ? 2.0f - kf / 512.0f : kf / 512.0f - 4.0f;
            built[2][k] = 0.81f * std::sin(a) + 0.405f * std::sin(3.0f * a) + 0.2025f * std::sin(4.0f * a);
        }
        return built;
    }();
    // The clamp keeps the index valid for a type outside 0 to 2, since UpdateViewFromModel stores
    // the item index as it comes.
    return tables[static_cast<size_t>(std::clamp(type, 0, 2))];
}

float WaveFolderScreen::ReadTable(const std::array<float, kTableSize>& table, float position)
{
    const float floor = std::floor(position);
    // The position must not be negative, as the remainder would then be negative too and useless
    // as an index. UpdateCurve adds whole periods for this reason.
    const auto k = static_cast<size_t>(static_cast<int64_t>(floor) % static_cast<int64_t>(kTableSize));
    const float f = position - floor;
    // The last entry has no right neighbour in the array, so positions such as 2047.5 take its
    // value without interpolation.
    if (k + 1 >= kTableSize)
        return table[kTableSize - 1];
    return table[k] + (table[k + 1] - table[k]) * f;
}

void WaveFolderScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    fillAlpha = VoiceFloat("pretty-alpha-amount", node, shared, fillAlpha);
    // The presets are set before the base call so that padding attributes on the node can still
    // replace them.
    paddingXRatio = 0.05f;
    paddingYRatio = 0.1f;
    IFXScreen::InitScreenFromXML(node, shared);
}

void WaveFolderScreen::UpdateAfterChildrenLoading()
{
    // Only the two roles that are displayed are pulled from the model; -1 stands for a role
    // without a parameter.
    if (RoleId(0) != -1)
        UpdateViewFromModel(RoleId(0));
    if (RoleId(2) != -1)
        UpdateViewFromModel(RoleId(2));
}

void WaveFolderScreen::UpdateViewFromModel(int32_t paramId)
{
    if (IsRole(paramId, 0))
        if (const std::optional<float> value = RoleValue(0); value && Store(fold, foldMapping.NormalizedToValue(*value)))
            geometryDirty = true;
    if (IsRole(paramId, 2))
        if (DeclarativeUI::IParameterController* control = RoleController(2))
            if (const int32_t type = control->GetItemIndex(); type != foldType) {
                foldType = type;
                geometryDirty = true;
            }
    if (geometryDirty)
        Repaint();
}

void WaveFolderScreen::UpdateCurve()
{
    const std::array<float, kTableSize>& table = FoldTable(foldType);
    const float period = static_cast<float>(kTableSize);
    const int n = static_cast<int>(innerWidth);
    const float step = 1.0f / (innerWidth - 1.0f);
    OpenGLHelpers::PointList points;
    points.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    float t = 0.0f;
    for (int i = 0; i <= n; ++i, t += step) {
        const float s = std::sin(2.0f * kVoicePi * t);
        // An input of 1 covers half a period, 1024 entries. At fold 6 the offset reaches down to
        // -6144, which 7 periods lift to 8192; below fold 1 two periods are enough. Both branches
        // meet at fold 1. For type 0, fold 0.5 and s = 0.5 the table gives 1 and v is 0.75.
        const float v = fold >= 1.0f ? ReadTable(table, fold * s * 1024.0f + 7.0f * period)
                                     : s + (ReadTable(table, s * 1024.0f + 2.0f * period) - s) * std::max(fold, 0.0f);
        points.emplace_back(paddingX + static_cast<float>(i), paddingY + (v + 1.0f) * innerHeight / 2.0f);
    }
    SetCentredCurve(points, 3.0f * GetScale());
}

// ---- Flanger

FlangerScreen::FlangerScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                             const std::vector<std::string>& titles,
                             DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

const std::vector<std::string>& FlangerScreen::RoleNames()
{
    static const std::vector<std::string> names{"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"};
    return names;
}

void FlangerScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    lineThickness = VoiceFloat("line-thickness", node, shared, 3.0f);
    IFXScreen::InitScreenFromXML(node, shared);
}

void FlangerScreen::ComputePadding(float width, float height)
{
    paddingX = 0.0f;
    paddingY = 0.1f * height;
    leftOffset = 0.05f * width;
    waveLength = 0.3f * width;
    curveDirty = true;
}

void FlangerScreen::UpdateViewFromModel(int32_t paramId)
{
    if (IsRole(paramId, 0))
        if (const std::optional<float> value = RoleValue(0); value && Store(delay, *value))
            geometryDirty = true;
    if (IsRole(paramId, 2))
        if (const std::optional<float> value = RoleValue(2); value && Store(feedback, *value))
            geometryDirty = true;
    if (geometryDirty)
        Repaint();
}

void FlangerScreen::UpdateCurve()
{
    // Delay and feedback only move or tint the finished shapes, so the sine is rebuilt after
    // ComputePadding and not on each parameter change.
    if (!curveDirty)
        return;
    OpenGLHelpers::PointList points;
    VoiceSine(*this, waveLength, lineThickness * GetScale(), points);
    curveDirty = false;
}

void FlangerScreen::DrawBackground(FXPainter& painter)
{
    const float mid = paddingY + innerHeight / 2.0f;
    painter.FillRectangle(0.0f, mid - 1.0f, innerWidth, mid, GetBgColour());
    // The fill drawn next follows the delayed copy; it is drawn only for a polygon.
    fillMoved = !fillPolygon.empty();
    // The transform stays pushed when this method returns, and DrawFill pops it. The flag ties the
    // two together, so DrawFill has to follow in the same pass.
    if (fillMoved) {
        painter.PushTransform();
        painter.Translate((waveLength - leftOffset) * (delay + 1.0f) / 2.0f + leftOffset, 0.0f);
    }
}

void FlangerScreen::DrawFill(FXPainter& painter)
{
    // The density runs from 0.1 without feedback to 0.4 at feedback 1.
    DrawGradientBand(*this, painter, 0.3f * feedback + 0.1f);
    if (fillMoved) {
        fillMoved = false;
        painter.PopTransform();
    }
}

void FlangerScreen::DrawCurve(FXPainter& painter)
{
    const float span = waveLength - leftOffset;
    painter.PushTransform();
    // The translations add up. At width 300 the span is 75: delay 0 puts the copies at 37.5 and
    // 52.5, delay 1 at 0 and 90. The second sum equals the shift in DrawBackground, which keeps
    // the fill under the delayed copy.
    painter.Translate(span * (1.0f - delay) / 2.0f, 0.0f);
    painter.FillTriangleStrip(curveStrip, GetFgColour());
    painter.Translate(span * delay + leftOffset, 0.0f);
    painter.FillTriangleStrip(curveStrip, GetFgColour());
    painter.PopTransform();
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
