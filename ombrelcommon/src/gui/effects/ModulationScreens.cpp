/*
 * Turns the parameters of three effects into curves: a clipped sine for drive, a sine with shifted
 * copies for the ensemble chorus and a level transfer line for the compressor. UpdateViewFromModel
 * compares the changed id with the roles the screen shows, stores the value and asks for a
 * repaint; the next DrawScreen calls UpdateCurve, which builds the points and passes them on as
 * strip and fill polygon. Roles are addressed by their index in RoleNames, so the order of those
 * lists must match the numbers used in the methods.
 */
#include "ombrelcommon/src/gui/effects/ModulationScreens.h"

#include "ombrelcommon/src/gui/effects/CurveScreens.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

constexpr float kModulationPi = 3.14159265358979f;

// The node's attribute, then its style's; current is kept when neither gives one.
float ModulationFloat(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared, float current)
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, shared.GetStyleNode(node), current,
                                                shared.numericConstants, FLT_MAX);
}

} // namespace

// ---- Drive

DriveScreen::DriveScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                         const std::vector<std::string>& titles,
                         DeclarativeUI::IParameterControllerGenerator* generator)
    : CentredWaveScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// Static because the constructor passes it to the base before the object exists. Role 0, the view,
// is the one the curve follows.
const std::vector<std::string>& DriveScreen::RoleNames()
{
    static const std::vector<std::string> names{"View", "Control"};
    return names;
}

void DriveScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    lineThickness = ModulationFloat("line-thickness", node, shared, lineThickness);
    fillAlpha = ModulationFloat("pretty-alpha-amount", node, shared, fillAlpha);
    // Set ahead of the base call, which uses them as defaults; afterwards they would overwrite the
    // ratios read from the XML.
    paddingXRatio = 0.05f;
    paddingYRatio = 0.1f;
    IFXScreen::InitScreenFromXML(node, shared);
}

// Fetches the first value. For an unbound role the id is -1, which IsRole rejects, so drive keeps
// its default.
void DriveScreen::UpdateAfterChildrenLoading() { UpdateViewFromModel(RoleId(0)); }

void DriveScreen::UpdateViewFromModel(int32_t paramId)
{
    if (!IsRole(paramId, 0))
        return;
    if (const std::optional<float> value = RoleValue(0); value && Store(drive, *value))
        Invalidate();
}

void DriveScreen::UpdateCurve()
{
    const int n = static_cast<int>(innerWidth);
    const float step = 1.0f / (innerWidth - 1.0f);
    OpenGLHelpers::PointList points;
    // A padding ratio above 0.5 makes the inner width negative; without the max the cast to size_t
    // would ask for a huge reserve. The loop then adds no point.
    points.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    float t = 0.0f;
    for (int i = 0; i <= n; ++i, t += step) {
        // Drive 0 leaves a pure sine. Drive 1 doubles it, so it is cut flat wherever the sine
        // exceeds 0.5, in the first half from t = 1/12 to 5/12.
        const float s = std::clamp((1.0f + drive) * std::sin(2.0f * kModulationPi * t), -1.0f, 1.0f);
        // Maps -1 to 1 onto the inner height: with paddingY 20 and innerHeight 160, s = -1, 0 and
        // 1 land at y = 20, 100 and 180.
        points.emplace_back(paddingX + static_cast<float>(i), paddingY + (s + 1.0f) * innerHeight / 2.0f);
    }
    SetCentredCurve(points, GetScale() * lineThickness);
}

// ---- Ensemble chorus

EnsembleChorusScreen::EnsembleChorusScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                           const std::vector<std::string>& titles,
                                           DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// Indices 0 and 1 are the two rates, of which sync selects one, 4 is the sync switch and 5 the
// depth; the methods here do not read the control roles 2, 3 and 6.
const std::vector<std::string>& EnsembleChorusScreen::RoleNames()
{
    static const std::vector<std::string> names{"RateHzView",        "RateSyncedView", "RateHzControl",
                                                "RateSyncedControl", "Sync",           "DepthView",
                                                "DepthControl"};
    return names;
}

void EnsembleChorusScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    if (const xml_tools::Attribute* colour = GetNodeAttribute("depth-color", node, shared.GetStyleNode(node)))
        depthColour = AColour::ReadColourAttribute(colour, shared).getARGB();
    IFXScreen::InitScreenFromXML(node, shared);
}

// Does not use the padding ratios, so the XML values have no effect on this screen. A resize is
// what makes the sine itself stale, as its shape depends on no parameter; hence curveDirty is set
// here.
void EnsembleChorusScreen::ComputePadding(float width, float height)
{
    paddingX = 0.0f;
    paddingY = 0.1f * height;
    waveLength = 0.3f * width;
    curveDirty = true;
}

void EnsembleChorusScreen::UpdateViewFromModel(int32_t paramId)
{
    // Only the rate of the current mode is taken; a change of the other one is ignored until sync
    // switches.
    if (IsRole(paramId, sync ? 1 : 0))
        if (const std::optional<float> value = RoleValue(sync ? 1 : 0)) {
            rate = *value;
            geometryDirty = true;
        }
    if (IsRole(paramId, 4))
        if (DeclarativeUI::IParameterController* control = RoleController(4)) {
            const bool on = control->GetItemIndex() > 0;
            if (on != sync) {
                // Must be set before the nested call, which uses it to decide which rate role to
                // accept.
                sync = on;
                // The rate shown follows the mode at once.
                if (const int32_t shown = RoleId(sync ? 1 : 0); shown != -1)
                    UpdateViewFromModel(shown);
            }
        }
    if (IsRole(paramId, 5))
        if (const std::optional<float> value = RoleValue(5); value && Store(depth, *value))
            geometryDirty = true;
    if (geometryDirty)
        Repaint();
}

void EnsembleChorusScreen::UpdateCurve()
{
    // Rate and depth changes also mark the geometry dirty, but they act on the alpha and offsets
    // in DrawCurve, so the stored strip stays good.
    if (!curveDirty)
        return;
    // Leaves room on the right for the wet copy, which is shifted by 0.3 of the width. At width
    // 300 the wave is 210 long and has 211 points, and the copy at 90 ends at 300.
    const float length = static_cast<float>(getWidth()) - waveLength;
    const int n = static_cast<int>(length + 1.0f);
    const float step = 1.0f / length;
    OpenGLHelpers::PointList points;
    points.reserve(static_cast<size_t>(std::max(n, 0)));
    float t = 0.0f;
    for (int i = 0; i < n; ++i, t += step)
        points.emplace_back(length * t,
                            paddingY + (std::sin(2.0f * kModulationPi * t) + 1.0f) * innerHeight / 2.0f);
    SetCurve(points, 3.0f * GetScale());
    curveDirty = false;
    if (points.empty())
        return;
    const float mid = paddingY + innerHeight / 2.0f;
    // Closes the polygon along the middle line, so the fill lies between the wave and its axis,
    // above and below.
    fillPolygon.insert(fillPolygon.end(), {length, mid, 0.0f, mid, 0.0f, points.front().y});
}

void EnsembleChorusScreen::DrawBackground(FXPainter& painter)
{
    const float mid = paddingY + innerHeight / 2.0f;
    painter.FillRectangle(0.0f, mid - 1.0f, innerWidth, mid, GetBgColour());
    // The fill drawn next lies under the wet copy; it is drawn only for a polygon.
    fillMoved = !fillPolygon.empty();
    if (fillMoved) {
        painter.PushTransform();
        painter.Translate(0.3f * static_cast<float>(getWidth()), 0.0f);
    }
}

void EnsembleChorusScreen::DrawFill(FXPainter& painter)
{
    DrawGradientBand(*this, painter, 0.4f);
    if (fillMoved) {
        fillMoved = false;
        painter.PopTransform();
    }
}

// Ghosts grow more opaque outwards, more so at a higher rate. With half 4, rate 0.5 and a full
// depth alpha, k = 2 gives 0.4 * 255 = 102 and k = 4 gives 153; at rate 0 they all get 51.
// DrawCurve passes k from 1 to half, so half is not 0 here.
uint8_t EnsembleChorusScreen::GhostAlpha(int k) const
{
    const float half = static_cast<float>(ghostCount / 2);
    const float amount = (0.2f + 0.8f * rate * static_cast<float>(k) / half) * static_cast<float>(depthColour >> 24);
    return static_cast<uint8_t>(std::min(255.0f, std::nearbyint(amount)));
}

void EnsembleChorusScreen::DrawCurve(FXPainter& painter)
{
    const auto width = static_cast<float>(getWidth());
    const int half = ghostCount / 2;
    // At width 300, depth 1 and half 3 the spread is 63 / 3 = 21. The wet copy stands at 90, the
    // left ghosts at 69, 48 and 27, the right ones at 111, 132 and 153. Depth 0 puts them all on
    // the wet copy.
    const float spread = half > 0 ? depth * 0.7f * 0.3f * width / static_cast<float>(half) : 0.0f;
    painter.PushTransform();
    painter.FillTriangleStrip(curveStrip, GetFgColour());
    painter.Translate(0.3f * width, 0.0f);
    painter.FillTriangleStrip(curveStrip, GetFgColour());
    for (int k = 1; k <= half; ++k) {
        painter.Translate(-spread, 0.0f);
        painter.FillTriangleStrip(curveStrip, WithAlpha(depthColour, GhostAlpha(k)));
    }
    // The translations add up, so this returns from the last left ghost to the wet copy before the
    // right side starts.
    painter.Translate(static_cast<float>(half) * spread, 0.0f);
    for (int k = 1; k <= half; ++k) {
        painter.Translate(spread, 0.0f);
        painter.FillTriangleStrip(curveStrip, WithAlpha(depthColour, GhostAlpha(k)));
    }
    painter.PopTransform();
}

// ---- Compressor

CompressorScreen::CompressorScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                   const std::vector<std::string>& titles,
                                   DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// The curve uses roles 0, 2 and 4; role 3 is needed only for its mapping.
const std::vector<std::string>& CompressorScreen::RoleNames()
{
    static const std::vector<std::string> names{"ThresholdView", "ThresholdControl", "RatioView", "RatioControl",
                                                "MakeUp"};
    return names;
}

void CompressorScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    fillAlpha = ModulationFloat("pretty-alpha-amount", node, shared, fillAlpha);
    paddingXRatio = 0.13f;
    paddingYRatio = 0.1f;
    IFXScreen::InitScreenFromXML(node, shared);
}

void CompressorScreen::UpdateViewFromModel(int32_t paramId)
{
    if (IsRole(paramId, 0))
        if (const std::optional<float> value = RoleValue(0); value && Store(threshold, *value))
            geometryDirty = true;
    if (IsRole(paramId, 2))
        if (const std::optional<float> value = RoleValue(2)) {
            // The view's value is normalized, so the control's mapping turns it into the real
            // ratio. Without that mapping the old ratio stays.
            DeclarativeUI::IParameterController* control = RoleController(3);
            const MappingTools::RangedPotardMapping* mapping = control ? control->GetMapping() : nullptr;
            if (mapping == nullptr)
                CLog::Log("gui", 3, "CompressorScreen ", GetComponentName(), ": no RatioControl mapping");
            else if (Store(ratio, mapping->NormalizedToValue(*value)))
                geometryDirty = true;
        }
    if (IsRole(paramId, 4))
        if (const std::optional<float> value = RoleValue(4); value && makeUp != (*value > 0.5f)) {
            makeUp = *value > 0.5f;
            geometryDirty = true;
        }
    if (geometryDirty)
        Repaint();
}

void CompressorScreen::UpdateCurve()
{
    const int n = static_cast<int>(innerWidth);
    const float step = 1.0f / innerWidth;
    OpenGLHelpers::PointList points;
    // A ratio of 0 divides the level above the threshold by nothing: no curve.
    if (!(ratio > 0.0f)) {
        // Passing no points empties fillPolygon too, so DrawScreen leaves out the fill.
        SetCurve(points, 2.0f * GetScale());
        return;
    }
    // Make-up raises the line by half the level lost at full input. With threshold 0.5 and ratio 4
    // the line would end at 0.625; the loss of 0.375 gives a lift of 0.1875, and it ends at
    // 0.8125.
    const float lift = makeUp ? 0.5f * (1.0f - threshold - (1.0f - threshold) / ratio) : 0.0f;
    points.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    float s = 0.0f;
    for (int i = 0; i <= n; ++i, s += step) {
        // Below the threshold output equals input; above it the excess is divided by the ratio:
        // for threshold 0.5 and ratio 4, an input of 0.75 gives 0.5625.
        const float g = s <= threshold ? s : threshold + (s - threshold) / ratio;
        points.emplace_back(static_cast<float>(i), paddingY + (lift + g) * innerHeight);
    }
    SetCurve(points, 2.0f * GetScale());
    if (points.empty())
        return;
    // Closes the area along the bottom padding line and back up to the first point.
    fillPolygon.insert(fillPolygon.end(), {innerWidth, paddingY, 0.0f, paddingY, 0.0f, points.front().y});
}

void CompressorScreen::DrawFill(FXPainter& painter)
{
    if (fillAlpha <= 0.0f)
        return;
    const auto width = static_cast<float>(getWidth());
    const uint32_t fill = GetFillColour();
    // Same colour with alpha 0, so the blend between the edges changes the opacity and not the
    // hue.
    const uint32_t clear = WithAlpha(fill, 0);
    const uint32_t top = WithAlpha(fill, AlphaByte(fillAlpha));
    const float topY = paddingY + innerHeight;
    // The bottom edge comes first, since the software painter shades a quad from its first edge to
    // the opposite one. The quad may span the full width because the polygon cuts it to the area
    // under the curve.
    painter.FillQuads({{0.0f, paddingY, clear}, {width, paddingY, clear}, {width, topY, top}, {0.0f, topY, top}});
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
