/*
 * Turns effect parameters into curves and fills for small effect displays. A parameter change
 * enters through UpdateViewFromModel, which stores the shown value and requests new geometry only
 * where it matters; UpdateCurve then builds the points, hands them to SetCurve and appends the
 * corners that close fillPolygon. The drawing methods use the padding and inner size of the frame,
 * and the stereo pan also reads its fill back from fillPolygon. Role indices follow the order of
 * each screen's RoleNames, so the names, the index literals and the drag indices must change
 * together.
 */
#include "ombrelcommon/src/gui/effects/CurveScreens.h"

#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

constexpr float kCurvePi = 3.14159265358979f;

float CurveIC(float x1, float y1, float x2, float y2, float x, float bend)
{
    return MappingTools::InterpolateCurve(x1, y1, x2, y2, x, bend);
}

// Presets the padding under the base attributes.
void CurvePresetPadding(IFXScreen& screen)
{
    screen.paddingXRatio = 0.05f;
    screen.paddingYRatio = 0.1f;
}

float CurveFloat(const char* name, const xml_tools::Node* node, DeclarativeUI::SShared& shared, float fallback)
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, shared.GetStyleNode(node), fallback,
                                                shared.numericConstants, FLT_MAX);
}

// The mapping of the role's parameter, or the linear default when told so or unbound.
MappingTools::RangedPotardMapping CurveMapping(bool useDefault, DeclarativeUI::IParameterController* controller,
                                               float from, float to)
{
    // The controller's mapping is copied, so the screen holds no pointer into the controller but
    // also does not follow a mapping changed later.
    if (!useDefault && controller != nullptr)
        if (const MappingTools::RangedPotardMapping* own = controller->GetMapping())
            return *own;
    return MappingTools::RangedPotardMapping(from, to, static_cast<int>(MappingTools::PotardMappingType::Linear),
                                             1.0f);
}

} // namespace

void CentredWaveScreen::DrawFill(FXPainter& painter)
{
    if (fillAlpha > 0.0f)
        DrawGradientBand(*this, painter, fillAlpha);
}

void CentredWaveScreen::DrawBackground(FXPainter& painter) { DrawHorizontalCentreLine(*this, painter); }

void CentredWaveScreen::SetCentredCurve(const OpenGLHelpers::PointList& points, float thickness)
{
    // SetCurve has to come first, because the closing corners are appended behind what fillPolygon
    // holds after it.
    SetCurve(points, thickness);
    if (points.empty())
        return;
    const float mid = paddingY + innerHeight / 2.0f;
    // Closes the outline from the right end of the centre line to x 0 and up or down to the height
    // of the first point.
    fillPolygon.insert(fillPolygon.end(), {innerWidth, mid, 0.0f, mid, 0.0f, points.front().y});
}

void DrawHorizontalCentreLine(IFXScreen& screen, FXPainter& painter)
{
    const float centre = screen.paddingY + screen.innerHeight / 2.0f;
    // The width adds the padding on both sides, so the guide crosses the whole widget and not just
    // the inner frame.
    painter.FillRectangle(0.0f, centre - 1.0f, 2.0f * screen.paddingX + screen.innerWidth, centre,
                          screen.GetBgColour());
}

void DrawGradientBand(IFXScreen& screen, FXPainter& painter, float amount)
{
    const auto width = static_cast<float>(screen.getWidth());
    const uint32_t fill = screen.GetFillColour();
    const uint32_t edge = IFXScreen::WithAlpha(fill, IFXScreen::AlphaByte(amount));
    const uint32_t clear = IFXScreen::WithAlpha(fill, 0);
    const float bottom = screen.paddingY;
    const float centre = bottom + screen.innerHeight / 2.0f;
    const float top = bottom + screen.innerHeight;
    // Two quads share the transparent centre edge, and the colour blends between their vertices.
    // With paddingY 10 and innerHeight 80 they cover 10 to 50 and 50 to 90, full amount at 10 and
    // 90 and nothing at 50.
    painter.FillQuads({{0.0f, bottom, edge}, {width, bottom, edge}, {width, centre, clear}, {0.0f, centre, clear},
                       {0.0f, centre, clear}, {width, centre, clear}, {width, top, edge}, {0.0f, top, edge}});
}

// ---- Stereo pan

StereoPanScreen::StereoPanScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                 const std::vector<std::string>& titles,
                                 DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// The order sets the role indices: 0 is the value shown, 1 the one that vertical drags edit.
const std::vector<std::string>& StereoPanScreen::RoleNames()
{
    static const std::vector<std::string> names{"View", "Control"};
    return names;
}

void StereoPanScreen::UpdateViewFromModel(int32_t paramId)
{
    if (!IsRole(paramId, 0))
        return;
    const std::optional<float> value = RoleValue(0);
    // The first read computes the angle even when the value is the initial 0.
    if (!value || (!Store(pan, *value) && panRead))
        return;
    // Set only after a value was really read, so a call that finds none leaves the first
    // computation still to be done.
    panRead = true;
    // Linear in pan and in radians: pan 0.5 gives 0.7933, about 45.45 degrees to each side of the
    // vertical.
    halfAngle = pan * 1.5550884f + 0.015707964f;
    Invalidate();
}

void StereoPanScreen::ComputePadding(float width, float height)
{
    paddingX = 0.08f * width;
    paddingY = 0.2f * height;
}

void StereoPanScreen::UpdateCurve()
{
    // Both lists are emptied before the early return, so an arc too narrow to draw leaves no old
    // shape behind.
    curveStrip.clear();
    fillPolygon.clear();
    const float a = halfAngle;
    // The arc spans sin(a) * innerWidth from end to end, which makes about one step per pixel of
    // width. With innerWidth 200 and a half angle of 30 degrees that is 100 steps of 0.6 degrees.
    const int n = static_cast<int>(std::lround(std::sin(a) * innerWidth));
    if (n < 1)
        return;
    const float step = 2.0f * a / static_cast<float>(n);
    const float c = std::cos(step);
    const float s = std::sin(step);
    const float centreX = static_cast<float>(getWidth()) / 2.0f;
    // Angles count from the vertical, so sine is the horizontal part. The walk starts at the right
    // end of the arc and finishes at the left one.
    float x = std::sin(a);
    float y = std::cos(a);
    OpenGLHelpers::PointList points;
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        points.emplace_back(centreX + x * innerWidth / 2.0f, paddingY + y * innerHeight);
        // Turns the unit vector by one step without calling sine and cosine per point. The new x
        // waits in nx because the line for y still needs the old x.
        const float nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
    SetCurve(points, 2.0f * GetScale());
    // Adds exactly two points, the centre of the sector and the arc's start again; DrawFill relies
    // on these being the last four floats.
    fillPolygon.insert(fillPolygon.end(), {centreX, paddingY, points.front().x, points.front().y});
}

void StereoPanScreen::DrawFill(FXPainter& painter)
{
    if (fillPolygon.size() < 4)
        return;
    const uint32_t fill = GetFillColour();
    // Index of the centre point's x. The arc lies before it, and the repeated start point after it
    // is left out of the fan.
    const size_t centre = fillPolygon.size() - 4;
    // The fan begins with the centre at alpha 0, so the colour grows outwards to the rim.
    std::vector<FXVertex> fan{{fillPolygon[centre], fillPolygon[centre + 1], WithAlpha(fill, 0)}};
    const uint32_t rim = WithAlpha(fill, AlphaByte(0.3f));
    for (size_t i = 0; i + 1 < centre; i += 2)
        fan.push_back({fillPolygon[i], fillPolygon[i + 1], rim});
    painter.FillTriangleFan(fan);
}

void StereoPanScreen::DrawBackground(FXPainter& painter)
{
    const float x = paddingX + innerWidth / 2.0f;
    painter.FillRectangle(x - 1.0f, 0.0f, x, static_cast<float>(getHeight()), GetBgColour());
}

// ---- Bit crusher

BitCrusherScreen::BitCrusherScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                   const std::vector<std::string>& titles,
                                   DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// Views are roles 0 and 2, their controls 1 and 3; the mappings, the updates and the drag indices
// depend on this order.
const std::vector<std::string>& BitCrusherScreen::RoleNames()
{
    static const std::vector<std::string> names{"BitDepthView", "BitDepthControl", "DownSampleView",
                                                "DownSampleControl"};
    return names;
}

void BitCrusherScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const bool defaultBits = GetNodeAttributeAsBool("default-bitdepth-mapping", node, style, false);
    const bool defaultDownsample = GetNodeAttributeAsBool("default-downsample-mapping", node, style, false);
    // The mappings come from the control roles but are applied to the values of the view roles, so
    // a view is shown on the scale of its control.
    bitDepthMapping = CurveMapping(defaultBits, RoleController(1), 16.0f, 1.5f);
    downsampleMapping = CurveMapping(defaultDownsample, RoleController(3), 1.0f, 80.0f);
    lineThickness = CurveFloat("line-thickness", node, shared, 3.0f);
    fillAlpha = CurveFloat("pretty-alpha-amount", node, shared, 0.3f);
    // Must run before the base call, which reads the padding attributes; afterwards the presets
    // would overwrite what the XML says.
    CurvePresetPadding(*this);
    IFXScreen::InitScreenFromXML(node, shared);
}

void BitCrusherScreen::UpdateViewFromModel(int32_t paramId)
{
    // Pairs each view role with its field and mapping. The mapped value is what gets stored, and
    // geometry is marked dirty only when that changes.
    const std::pair<size_t, std::pair<float*, const MappingTools::RangedPotardMapping*>> shown[] = {
        {0, {&bits, &bitDepthMapping}}, {2, {&downsample, &downsampleMapping}}};
    for (const auto& [role, target] : shown)
        if (IsRole(paramId, role))
            if (const std::optional<float> value = RoleValue(role);
                value && Store(*target.first, target.second->NormalizedToValue(*value)))
                geometryDirty = true;
    // The flag may also be set from before this call, in which case an unchanged value still leads
    // to a repaint.
    if (geometryDirty)
        Repaint();
}

void BitCrusherScreen::UpdateCurve()
{
    const float w = innerWidth;
    const float h = innerHeight;
    const float scale = GetScale();
    const int n = static_cast<int>(w);
    // The number of held steps across the frame, rounded up: width 300, scale 1 and downsample 40
    // give ceil(7.5) = 8.
    const float steps = std::ceil(w / (scale * downsample));
    OpenGLHelpers::PointList points;
    // A downsample of 0 holds no step: no curve.
    if (!std::isfinite(steps) || !(steps > 0.0f)) {
        SetCurve(points, lineThickness * scale);
        return;
    }
    // A negative width would become a huge size_t without the max; the loop below then adds no
    // point.
    points.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / (w - 1.0f);
        // All pixels of one step share the same q, which holds the sine at the value of the step's
        // start.
        const float q = std::floor(t * steps);
        // Rounds the sine to multiples of 1 / bits. With 8 steps and 10 bits, q = 1 gives 0.707,
        // then 7 / 10 = 0.7. The clamp matters for fractional bits: at 1.5 the peak 1.0 becomes
        // round(1.5) / 1.5 = 1.33 and is cut to 1.
        const float v = std::clamp(std::round(std::sin(2.0f * kCurvePi * q / steps) * bits) / bits, -1.0f, 1.0f);
        points.emplace_back(paddingX + t * w, paddingY + (v + 1.0f) * h / 2.0f);
    }
    SetCurve(points, lineThickness * scale);
    if (points.empty())
        return;
    const float centre = paddingY + h / 2.0f;
    // The outline returns along the centre line to x 0, so it takes in the left padding as well.
    fillPolygon.insert(fillPolygon.end(), {points.back().x, centre, 0.0f, centre, 0.0f, points.front().y});
}

void BitCrusherScreen::DrawFill(FXPainter& painter) { DrawGradientBand(*this, painter, fillAlpha); }

void BitCrusherScreen::DrawBackground(FXPainter& painter) { DrawHorizontalCentreLine(*this, painter); }

// ---- Distortion

MultiDistScreen::MultiDistScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                                 const std::vector<std::string>& titles,
                                 DeclarativeUI::IParameterControllerGenerator* generator)
    : IFXScreen(name, RoleNames(), paramIds, titles, generator)
{
}

// Role 2 selects the distortion type; roles 0 and 1 are the drive shown and the drive edited.
const std::vector<std::string>& MultiDistScreen::RoleNames()
{
    static const std::vector<std::string> names{"View", "Control", "DistoType"};
    return names;
}

void MultiDistScreen::InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    fillAlpha = CurveFloat("pretty-alpha-amount", node, shared, 0.3f);
    CurvePresetPadding(*this);
    IFXScreen::InitScreenFromXML(node, shared);
}

bool MultiDistScreen::ReadDrive()
{
    const std::optional<float> value = RoleValue(0);
    // The first read computes the gain even when the drive is the initial 0.
    if (!value || (!Store(drive, *value) && driveRead))
        return false;
    driveRead = true;
    // An exponential gain: drive 0 gives about 0.25, drive 0.5 about 0.99 and drive 1 about 3.96.
    gain = std::pow(10.0f, 1.2f * drive - 0.6025f);
    return true;
}

void MultiDistScreen::UpdateViewFromModel(int32_t paramId)
{
    if (IsRole(paramId, 0)) {
        if (ReadDrive())
            Invalidate();
    } else if (IsRole(paramId, 2)) {
        // Without a controller the last type stays in use, which is type 1 at the start.
        if (DeclarativeUI::IParameterController* controller = RoleController(2))
            distoType = controller->GetItemIndex();
        Invalidate();
    }
}

void MultiDistScreen::UpdateAfterChildrenLoading()
{
    // Fetches the drive after the children are loaded, so the first curve does not depend on a
    // parameter change arriving. If the drive was already read and is unchanged, nothing is
    // marked.
    if (ReadDrive())
        geometryDirty = true;
}

void MultiDistScreen::UpdateCurve()
{
    const float w = innerWidth;
    const int n = static_cast<int>(w);
    std::vector<float> shaped;
    shaped.reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    // The floor keeps the later division by peak finite when the shape is zero all along.
    float peak = 0.001f;
    for (int i = 0; i <= n; ++i) {
        // The input runs from -gain at the left edge through 0 in the middle to +gain at the right
        // edge, so a higher drive shows more of the shape.
        const float y = Shape(distoType, (2.0f * static_cast<float>(i) / w - 1.0f) * gain);
        shaped.push_back(y);
        peak = std::max(peak, std::fabs(y));
    }
    OpenGLHelpers::PointList points;
    points.reserve(shaped.size());
    // Dividing by the peak makes the largest excursion touch the frame edge whatever the type's
    // output range. With peak 0.8, a value of 0.4 lies at (0.5 + 1) / 2 = 0.75 of the height.
    for (size_t i = 0; i < shaped.size(); ++i)
        points.emplace_back(paddingX + static_cast<float>(i), paddingY + (shaped[i] / peak + 1.0f) * innerHeight / 2.0f);
    SetCurve(points, 3.0f * GetScale());
    if (points.empty())
        return;
    const float centre = paddingY + innerHeight / 2.0f;
    fillPolygon.insert(fillPolygon.end(), {points.back().x, centre, paddingX, centre, paddingX, points.front().y});
}

void MultiDistScreen::DrawFill(FXPainter& painter)
{
    if (fillAlpha > 0.0f)
        DrawGradientBand(*this, painter, fillAlpha);
}

void MultiDistScreen::DrawBackground(FXPainter& painter) { DrawHorizontalCentreLine(*this, painter); }

// Expects a magnitude, as Shape passes it; a negative input would give a negative cell index.
float MultiDistScreen::RippleShape(float a)
{
    if (a >= 1.0f)
        return 1.0f;
    if (a >= 0.5625f)
        return CurveIC(0.5625f, 0.9375f, 1.0f, 1.0f, a, -15.788583f);
    // Ten cells, each 0.05625 wide and 0.09375 high, climb to the knee at 0.5625, and the
    // alternating bend makes the ripple. For a = 0.12, k is 2 and the cell runs from 0.1125 to
    // 0.16875. The min keeps rounding just below the knee from opening an eleventh cell.
    const int k = std::min(static_cast<int>(a / 0.05625f), 9);
    const float bend = k % 2 == 0 ? -3.6384306f : 3.6384306f;
    const float fk = static_cast<float>(k);
    return CurveIC(0.05625f * fk, 0.09375f * fk, 0.05625f * (fk + 1.0f), 0.09375f * (fk + 1.0f), a, bend);
}

// Branches that use s and a are symmetric about zero, while those that test x treat the two
// polarities differently. Within a type the segments are tested in order, so each test relies on
// the earlier ones having failed.
float MultiDistScreen::Shape(int64_t type, float x)
{
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    const float a = std::fabs(x);
    switch (type) {
    case 0:
        // Saturates smoothly without a hard limit: x = 1 gives about 0.905, and large inputs
        // approach about 1.198, which is above 1.
        return 2.0501223f * x / (2.055593f * std::fabs(0.83233666f * x) + 0.5536444f);
    case 1:
        if (a > 0.6666667f)
            return s;
        if (a < 0.33333334f)
            return 2.0f * x;
        // A parabola joins the slope of 2 to the limit: a = 1/3 gives 2/3, a = 0.5 gives 2.75 / 3
        // = 0.917 and a = 2/3 gives 1.
        return s * (3.0f - (2.0f - std::fabs(3.0f * x)) * (2.0f - std::fabs(3.0f * x))) / 3.0f;
    case 2:
        return a > 0.5f ? s : 2.0f * x;
    case 3:
        return a >= 1.0f ? s : s * CurveIC(0.0f, 0.0f, 1.0f, 1.0f, a, -4.5781655f);
    case 4:
        // The two sides differ: the output is held at -0.582 below -1 and at 0.905 above 1, after
        // reaching the extremes -1 at x = -0.25 and 1 at x = 0.718663.
        if (x < -1.0f)
            return -0.5821325f;
        if (x < -0.9375f)
            return CurveIC(-1.0f, -0.5821325f, -0.9375f, -0.6023055f, x, 2.0f);
        if (x < -0.25f)
            return CurveIC(-0.9375f, -0.6023055f, -0.25f, -1.0f, x, 1.2114142f);
        if (x < 0.0f)
            return CurveIC(-0.25f, -1.0f, 0.0f, 0.0f, x, 0.7714677f);
        if (x < 0.058495f)
            return 5.4193144f * x;
        if (x < 0.718663f)
            return CurveIC(0.058495f, 0.3170028f, 0.718663f, 1.0f, x, -2.2265773f);
        if (x < 1.0f)
            return CurveIC(0.718663f, 1.0f, 1.0f, 0.9052924f, x, -0.34447402f);
        return 0.9052924f;
    case 5:
        // Near zero the negative side is three times as steep: -0.1 gives -0.4, but 0.1 gives
        // 0.133.
        if (x < -0.5f)
            return -1.0f;
        if (x < -0.125f)
            return CurveIC(-0.5f, -1.0f, -0.125f, -0.5f, x, -2.6771033f);
        if (x < 0.0f)
            return 4.0f * x;
        if (x < 0.375f)
            return 1.3333334f * x;
        if (x < 0.625f)
            return CurveIC(0.375f, 0.5f, 0.625f, 1.0f, x, -3.3231504f);
        return 1.0f;
    case 6:
        return s * RippleShape(a);
    case 7: {
        // Folds positive input into a triangle of period 0.5: 0.25 gives 1 and 0.5 gives 0 again.
        if (x > 0.0f)
            return 2.0f * std::fabs(2.0f * x - std::floor(2.0f * x + 0.5f));
        // Truncation towards zero brings negative input into the range above -0.5 up to 0, also
        // with period 0.5. For x = -0.7 the rest of -1.4 is -0.4, so r = -0.2.
        const float r = (2.0f * x - std::trunc(2.0f * x)) / 2.0f;
        if (r > -0.25f)
            return CurveIC(0.0f, 0.0f, -0.25f, -1.0f, r, -4.7152257f);
        return CurveIC(-0.25f, -1.0f, -0.5f, 0.0f, r, 4.7152257f);
    }
    case 8: {
        if (2.0f * a >= 1.9411764f)
            return s;
        // The integer division makes the stairs, in steps of 1/16. For a = 0.5 the sum is 143.99,
        // cut to 143, and 143 / 17 = 8 gives 0.5. The largest step here is 15/16; the test above
        // supplies the full level.
        const auto m = static_cast<int64_t>(std::trunc(a * 271.99f + 7.9997025f)) / 17;
        return s * static_cast<float>(m) / 16.0f;
    }
    case 9:
        // The curve is not monotonic: it rises to 0.25 at a = 0.125, returns to 0 at 0.25 and then
        // climbs to 1.
        if (a >= 1.0f)
            return s;
        if (a >= 0.25f)
            return s * CurveIC(0.25f, 0.0f, 1.0f, 1.0f, a, -13.693368f);
        if (a >= 0.125f)
            return s * CurveIC(0.125f, 0.25f, 0.25f, 0.0f, a, 4.72403f);
        return s * CurveIC(0.0f, 0.0f, 0.125f, 0.25f, a, -4.72403f);
    case 10:
        // Each segment starts at the end point of the one below it, so a changed knot has to be
        // changed in both calls.
        if (a >= 0.5444617f)
            return s;
        if (a >= 0.3978159f)
            return s * CurveIC(0.3978159f, 0.935241f, 0.5444617f, 1.0f, a, -0.6786957f);
        if (a >= 0.079563186f)
            return s * CurveIC(0.079563186f, 0.49246988f, 0.3978159f, 0.935241f, a, -1.4062476f);
        if (a >= 0.06552262f)
            return s * CurveIC(0.06552262f, 0.29668674f, 0.079563186f, 0.49246988f, a, 4.524576f);
        return s * CurveIC(0.0f, 0.0f, 0.06552262f, 0.29668674f, a, -1.9456404f);
    case 11:
        // A plateau at 0.25 spans a = 0.125 to 0.1875. The line after it starts at 2 * 0.1875 -
        // 0.125 = 0.25 and reaches 1 at 0.5625, so the pieces meet.
        if (a >= 0.5625f)
            return s;
        if (a >= 0.1875f)
            return s * (2.0f * a - 0.125f);
        if (a >= 0.125f)
            return s * 0.25f;
        return s * CurveIC(0.0f, 0.0f, 0.125f, 0.25f, a, -2.999285f);
    case 12:
        // Rises to 0.375 at a = 0.1875, dips to 0.25 at 0.25, then climbs four times as fast as
        // the input to 0.75 at 0.375. The last return uses x itself and so needs no s.
        if (a >= 1.0f)
            return s;
        if (a >= 0.375f)
            return s * CurveIC(0.375f, 0.75f, 1.0f, 1.0f, a, -10.496884f);
        if (a >= 0.25f)
            return s * ((a - 0.25f) * 4.0f + 0.25f);
        if (a >= 0.1875f)
            return s * (0.375f - 2.0f * (a - 0.1875f));
        return 2.0f * x;
    case 13: {
        // Beyond 0.75 the triangle is held at its turning point, which has the opposite sign to
        // the input: x = 0.25 gives 1, and 0.75 and above gives -1.
        if (a > 0.75f)
            return -s;
        const float u = x + 0.25f;
        return 4.0f * std::fabs(u - std::floor(u + 0.5f)) - 1.0f;
    }
    case 14:
        // Held from three quarters of a period on, where the sine has just reached -s, so the
        // curve has no jump there.
        return a > 0.75f ? -s : std::sin(2.0f * kCurvePi * x);
    case 15:
        // A sawtooth of period 0.5 that wraps at any input size: 0.2 gives 0.8, and 0.25 has
        // already jumped to -1.
        return 2.0f * (2.0f * x - 1.0f - std::floor(2.0f * x - 0.5f));
    default:
        return std::clamp(x, -1.0f, 1.0f);
    }
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
