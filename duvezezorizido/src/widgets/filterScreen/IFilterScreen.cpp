/*
 * Keeps a filter's response curve in step with its bound parameters, draws it with OpenGL or in
 * software, and turns mouse drags into parameter changes. Parameter changes and resizes only set
 * the dirty flag and ask for a repaint; the next paint calls RebuildCurve, which asks the derived
 * class for decibels and turns them into vertices. Both drawing paths share these vertices, in
 * units of half pixels across and pixels up from the bottom. A drag writes to the parameter and
 * not to the curve. ReadAttributes has to run before the first layout, since the frequencies come
 * from the axis it sets.
 */
#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kFilterScreenPhaseLimit = 3.2986722f; // 1.05 pi

// The four base titles come first, so a derived class's own roles start at kBaseRoleCount and must
// be listed in the order of its enum.
std::vector<std::string> FilterScreenRoles(const std::vector<std::string>& derived)
{
    std::vector<std::string> roles{"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};
    roles.insert(roles.end(), derived.begin(), derived.end());
    return roles;
}

MappingTools::RangedPotardMapping FilterScreenLinear(float minimum, float maximum)
{
    return MappingTools::RangedPotardMapping(minimum, maximum, 1, 1.0f);
}

float FilterScreenFloat(const char* name, const xml_tools::Node* node, const xml_tools::Node* style, float value,
                        DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, style, value, shared.numericConstants, FLT_MAX);
}

} // namespace

// Both bounds must be above 0 for the logarithms. For 20 to 20000 Hz logMinimum is about 1.301 and
// logRange is 3, so x = 0.5 gives 20 * 10^1.5, about 632 Hz.
LogFrequencyAxis::LogFrequencyAxis(double minimumHz, double maximumHz)
    : minimum(minimumHz),
      maximum(maximumHz),
      logMinimum(std::log10(minimumHz)),
      logRange(std::log10(maximumHz / minimumHz))
{
}

double LogFrequencyAxis::ToFrequency(double x) const
{
    const double f = std::pow(10.0, logMinimum + std::clamp(x, 0.0, 1.0) * logRange);
    // Rounding in pow can step just outside the range. The min and max keep the clamp valid when
    // the bounds are given in descending order.
    return std::clamp(f, std::min(minimum, maximum), std::max(minimum, maximum));
}

IFilterScreen::IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::string>& derivedRoles, const std::vector<int32_t>& paramIds,
                             const std::vector<std::string>& titles)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, FilterScreenRoles(derivedRoles), paramIds, titles),
      magnitudeAxis(FilterScreenLinear(-80.0f, 60.0f)),
      phaseAxis(FilterScreenLinear(-kFilterScreenPhaseLimit, kFilterScreenPhaseLimit))
{
    openGLRendered = true;
    // Needs the parameters already bound by the base constructor, because it looks them up by
    // role. The mapping is stored as a copy.
    resonanceMapping = MappingOfRoles(kResonanceCont, kResonance);
}

IFilterScreen::~IFilterScreen() = default;

// Gives -1 for a role beyond the list, the same id that marks an undeclared parameter, so callers
// need just one test.
int32_t IFilterScreen::RoleId(size_t role) const { return role < paramList.size() ? paramList[role] : -1; }

float IFilterScreen::ReadNormalized(int32_t paramId) { return GetParameterController(paramId).GetValue(); }

float IFilterScreen::ReadMapped(int32_t paramId)
{
    const float normalized = ReadNormalized(paramId);
    const MappingTools::RangedPotardMapping* mapping = GetParameterController(paramId).GetMapping();
    // A parameter without a mapping yields its normalized value unchanged.
    return mapping != nullptr ? mapping->NormalizedToValue(normalized) : normalized;
}

// Takes the resonance back to 0..1 through the mapping that produced it, then into the range of
// qMapping. With a linear 0..1 resonance, 0.3 is simply looked up at 0.3 in qMapping.
float IFilterScreen::ChainedQ(const MappingTools::RangedPotardMapping& qMapping) const
{
    return qMapping.NormalizedToValue(resonanceMapping.ValueToNormalized(resonance));
}

// The control role wins over the value role. The first declared one decides alone: if it has no
// mapping, the result is a default mapping and the other role is not tried.
MappingTools::RangedPotardMapping IFilterScreen::MappingOfRoles(size_t controlRole, size_t valueRole)
{
    for (const size_t role : {controlRole, valueRole}) {
        const int32_t id = RoleId(role);
        if (id == -1)
            continue;
        const MappingTools::RangedPotardMapping* mapping = GetParameterController(id).GetMapping();
        return mapping != nullptr ? *mapping : MappingTools::RangedPotardMapping();
    }
    return MappingTools::RangedPotardMapping();
}

void IFilterScreen::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    drawShadows = GetNodeAttributeAsBool("draw-shadows", node, style, false, shared.numericConstants);
    drawGlow = GetNodeAttributeAsBool("draw-glow", node, style, false, shared.numericConstants);
    const float maxDb = FilterScreenFloat("dB-scale-max", node, style, 60.0f, shared);
    const float minDb = FilterScreenFloat("dB-scale-min", node, style, -80.0f, shared);
    SetDbRange(minDb, maxDb);
    adaptiveYAxis = GetNodeAttributeAsBool("adaptative-y-axis", node, style, false, shared.numericConstants);
    // The floor is the upper limit after SetDbRange has run, so this must follow that call.
    // RebuildCurve never adapts the axis to a top below it.
    if (adaptiveYAxis)
        adaptiveFloor = magnitudeAxis.maxValue;
    const float maxHz = FilterScreenFloat("freq-max", node, style, 20000.0f, shared);
    const float minHz = FilterScreenFloat("freq-min", node, style, 20.0f, shared);
    frequencyAxis = LogFrequencyAxis(minHz, maxHz);
    const bool defaultCutoff =
        GetNodeAttributeAsBool("default-cutoff-mapping", node, style, false, shared.numericConstants);
    lineThickness = FilterScreenFloat("line-thickness", node, style, 4.0f, shared);
    fillAlpha = FilterScreenFloat("pretty-alpha-amount", node, style, 0.4f, shared);
    fillColour =
        AColour::ReadColourAttributeOrDefault("alpha-color", node, style, juce::Colour(kTransparentWhite), shared)
            .getARGB();
    // With neither cutoff parameter declared there is no mapping to borrow, so the built-in 20 to
    // 20000 Hz one is used, as it is on request.
    if (defaultCutoff || (RoleId(kCutoffCont) == -1 && RoleId(kCutoff) == -1))
        cutoffMapping = MappingTools::RangedPotardMapping(20.0f, 20000.0f, 4, 6.0f);
    else
        cutoffMapping = MappingOfRoles(kCutoffCont, kCutoff);
}

bool IFilterScreen::CreateSlot(const std::string& name)
{
    // The component's side forwards to the view's, which arrives here again.
    return ForwardViewHook<ViewHook::kSlot>(
        this,
        [&] {
            if (name == "SetAlphaColor") {
                // The slot captures this, so it must not be called after the screen is gone.
                RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetFillColour(text); });
                return true;
            }
            return SmartComponent::CreateSlot(name);
        },
        [&] { return IViewControlled::CreateSlot(name); });
}

// The colour is read while drawing and is not part of the vertices, so a repaint is enough and the
// curve stays clean.
void IFilterScreen::SetFillColour(const std::string& hexText)
{
    fillColour = ParseHexColour(hexText);
    RequestRepaint();
}

void IFilterScreen::SetDbRange(float minDb, float maxDb)
{
    // The first comparison turns down empty and reversed ranges, and also a limit that is no
    // number.
    if (minDb < maxDb && !(minDb == -80.0f && maxDb == 60.0f))
        magnitudeAxis = FilterScreenLinear(minDb, maxDb);
}

void IFilterScreen::RequestRepaint()
{
    TriggerOpenGLRepaint(this);
    if (PaintsInSoftware())
        repaint();
}

// ---- Parameters

void IFilterScreen::UpdateViewFromModel(int32_t paramId)
{
    // Undeclared roles have the id -1 too, so without this test -1 would match the first of them
    // and be read as a parameter.
    if (paramId == -1)
        return;
    try {
        if (paramId == RoleId(kCutoff)) {
            // Goes through cutoffMapping and not the parameter's own mapping, since the
            // default-cutoff-mapping attribute may have replaced it.
            const float value = cutoffMapping.NormalizedToValue(ReadNormalized(paramId));
            if (value != cutoff) {
                cutoff = value;
                dirty = true;
            }
        } else if (paramId == RoleId(kResonance)) {
            const float value = resonanceMapping.NormalizedToValue(ReadNormalized(paramId));
            if (value != resonance) {
                resonance = value;
                // Only a new resonance lets the decibel axis adapt again; moving the cutoff leaves
                // the scale still.
                readaptPending = true;
                dirty = true;
            }
        } else if (paramId != RoleId(kCutoffCont) && paramId != RoleId(kResonanceCont)) {
            // The two base _Cont parameters are filtered out above, as they serve as sources of
            // mappings and do not shape the curve themselves.
            OnOtherParamChanged(paramId, dirty);
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[IFilterScreen] ", GetComponentName(), ": ", error.what());
    }
    // Stands outside the try block, so a change already marked is still repainted after an error.
    if (dirty)
        RequestRepaint();
}

void IFilterScreen::UpdateAfterChildrenLoading()
{
    for (const size_t role : {kCutoff, kResonance})
        if (RoleId(role) != -1)
            UpdateViewFromModel(RoleId(role));
}

void IFilterScreen::UpdateChildrenBounds()
{
    // Two points a pixel; a screen under 2 pixels wide draws nothing.
    const int width = getWidth();
    // Index i is also the vertex's x in half pixels.
    frequencies.assign(width >= 2 ? static_cast<size_t>(2 * width) : 0, 0.0f);
    const double count = static_cast<double>(frequencies.size());
    // The fraction i / count never reaches 1, so the last point stays just below the maximum. At a
    // width of 300 there are 600 points, and on a 20 to 20000 Hz axis the last lies near 19771 Hz.
    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = static_cast<float>(frequencyAxis.ToFrequency(static_cast<double>(i) / count));
    dirty = true;
    RequestRepaint();
}

// ---- Geometry

void IFilterScreen::RebuildCurveIfNeeded()
{
    // An empty strip means nothing has been built yet, or that the screen is too narrow; in the
    // latter case the rebuild has no frequencies to work on.
    if (dirty || curveStrip.empty())
        RebuildCurve();
}

// Evaluates the response for a caller's own list without touching the stored curve. The output is
// sized beforehand because ComputeResponse fills existing elements and does not append.
std::vector<float> IFilterScreen::ResponseOver(const std::vector<float>& frequencyList)
{
    std::vector<float> out(frequencyList.size(), 0.0f);
    ComputeResponse(frequencyList, out);
    return out;
}

void IFilterScreen::RebuildCurve()
{
    dirty = false;
    std::vector<float> response(frequencies.size(), 0.0f);
    ComputeResponse(frequencies, response);
    if (adaptiveYAxis && readaptPending && !response.empty()) {
        // Serves as the mark for no finite response found, in which case the axis stays as it is.
        float peak = -FLT_MAX;
        for (const float r : response)
            if (std::isfinite(r) && r > peak)
                peak = r;
        if (peak > -FLT_MAX)
            SetDbRange(magnitudeAxis.minValue, std::max(peak + 3.0f, adaptiveFloor));
    }
    readaptPending = false;
    const MappingTools::RangedPotardMapping& axis = showPhase ? phaseAxis : magnitudeAxis;
    const float height = static_cast<float>(getHeight());
    // Cleared before the early return below, so a screen that became too narrow does not keep its
    // old vertices.
    curvePoints.clear();
    curveStrip.clear();
    glowStrip.clear();
    fillPolygon.clear();
    for (size_t i = 0; i < response.size(); ++i) {
        const float r = response[i];
        // No number and -inf fall below the screen, +inf rises above it.
        float y;
        // The test for no number is needed because such a value fails both range comparisons and
        // would reach the mapping. Inside the range, -10 dB on an axis of -80 to 60 lies halfway,
        // so y is 50 at a height of 100.
        if (std::isnan(r) || r < axis.minValue)
            y = -10.0f;
        else if (r > axis.maxValue)
            y = height + 10.0f;
        else
            y = axis.ValueToNormalized(r) * height;
        curvePoints.emplace_back(static_cast<float>(i), y);
    }
    if (curvePoints.empty())
        return;
    const float scale = GetScale();
    // The thickness is multiplied by the scale here, so the strips depend on the scale at the time
    // of the rebuild.
    OpenGLHelpers::BuildThickLineStrip(curvePoints, curveStrip, scale * lineThickness);
    if (drawGlow)
        OpenGLHelpers::BuildThickLineStrip(curvePoints, glowStrip, scale * 3.0f * lineThickness);
    OpenGLHelpers::CopyPointsToFloats(curvePoints, fillPolygon);
    const float right = 2.0f * static_cast<float>(getWidth());
    // Closes the area along the bottom edge: bottom right, bottom left, then up to the first curve
    // point, whose x is 0.
    fillPolygon.insert(fillPolygon.end(), {right, 0.0f, 0.0f, 0.0f, 0.0f, curvePoints.front().y});
}

uint8_t IFilterScreen::FillTopAlpha() const
{
    // Written as a negation so that a value that is no number also gives 0. Together with the next
    // test it keeps the cast within 0..255; 0.4 becomes 102.
    if (!(fillAlpha > 0.0f))
        return 0;
    if (fillAlpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(fillAlpha * 255.0f));
}

float IFilterScreen::ZeroLineY() const
{
    // On an axis of -80 to 60 and a height of 100, 0 dB lies at 80 / 140 * 100, about 57 pixels
    // from the bottom.
    return magnitudeAxis.ValueToNormalized(0.0f) * static_cast<float>(getHeight());
}

juce::Colour IFilterScreen::CurveColour() { return juce::Colour(GetCurrentDrawables().GetForeground().GetColour()); }

// ---- Drawing

bool IFilterScreen::PaintsInSoftware() const
{
    // Software painting is also the fallback while no OpenGL context is attached, so the curve
    // still appears then.
    if (ViewComp::SoftwareRasteriserFound())
        return true;
    const RenderContext* context = GetRenderContext();
    return context == nullptr || context->openGL == nullptr || context->openGL->context == nullptr;
}

// The drawables give the screen its colours only: fg the curve, bg the zero
// line; the base painting would cover the screen with them.
void IFilterScreen::PaintDrawables(juce::Graphics& g)
{
    // With OpenGL active the curve comes from RenderOwnOpenGL, and painting here would draw it a
    // second time.
    if (!PaintsInSoftware())
        return;
    RebuildCurveIfNeeded();
    PaintGeometry(g);
}

void IFilterScreen::PaintGeometry(juce::Graphics& g)
{
    // Screen units are half pixels across and pixels up from the bottom.
    const float height = static_cast<float>(getHeight());
    const float width = static_cast<float>(getWidth());
    // At a height of 100 the vertex (100, 57) lands on pixel (50, 43), because JUCE's y axis
    // points down.
    const auto toPixels = [height](float x, float y) { return juce::Point<float>(x / 2.0f, height - y); };
    const juce::Colour curve = CurveColour();
    const float z = ZeroLineY();
    g.setColour(juce::Colour(GetCurrentDrawables().GetBackgroundColour()));
    g.fillRect(juce::Rectangle<float>(0.0f, height - z, width, 1.0f));
    if (fillPolygon.size() >= 6) {
        juce::Path area;
        area.startNewSubPath(toPixels(fillPolygon[0], fillPolygon[1]));
        for (size_t k = 2; k + 1 < fillPolygon.size(); k += 2)
            area.lineTo(toPixels(fillPolygon[k], fillPolygon[k + 1]));
        area.closeSubPath();
        area.setUsingNonZeroWinding(false);
        // Fully transparent white stands for no fill colour of its own, so the fill follows the
        // curve's colour.
        const juce::Colour base = juce::Colour(fillColour).getAlpha() == 0 && (fillColour & 0xFFFFFFu) == 0xFFFFFFu
                                      ? curve
                                      : juce::Colour(fillColour);
        // withAlpha replaces the colour's own alpha, so the opacity comes from fillAlpha alone and
        // fades to 0 at 85 percent of the height.
        juce::ColourGradient gradient(base.withAlpha(FillTopAlpha()), 0.0f, 0.0f, base.withAlpha(uint8_t{0}), 0.0f,
                                      0.85f * height, false);
        g.saveState();
        g.reduceClipRegion(juce::Rectangle<int>(0, 0, getWidth(), static_cast<int>(std::ceil(0.85f * height))));
        g.setGradientFill(gradient);
        g.fillPath(area);
        g.restoreState();
    }
    if (curvePoints.size() >= 2) {
        juce::Path line;
        line.startNewSubPath(toPixels(curvePoints.front().x, curvePoints.front().y));
        for (size_t k = 1; k < curvePoints.size(); ++k)
            line.lineTo(toPixels(curvePoints[k].x, curvePoints[k].y));
        g.setColour(curve);
        g.strokePath(line, juce::PathStrokeType(lineThickness));
    }
    if (drawShadows) {
        const juce::Colour dark = juce::Colours::black.withAlpha(0.6f);
        const juce::Colour clear = juce::Colours::black.withAlpha(0.0f);
        const float edge = 30.0f;
        // Each band fades from dark at its edge to clear 30 pixels inwards. Bands overlap in the
        // corners, which come out darker.
        const auto band = [&](float x0, float y0, float x1, float y1, juce::Rectangle<float> area) {
            g.setGradientFill(juce::ColourGradient(dark, x0, y0, clear, x1, y1, false));
            g.fillRect(area);
        };
        band(0.0f, 0.0f, edge, 0.0f, {0.0f, 0.0f, edge, height});
        band(width, 0.0f, width - edge, 0.0f, {width - edge, 0.0f, edge, height});
        band(0.0f, 0.0f, 0.0f, edge, {0.0f, 0.0f, width, edge});
        band(0.0f, height, 0.0f, height - edge, {0.0f, height - edge, width, edge});
    }
}

void IFilterScreen::RenderOwnOpenGL()
{
    using namespace juce::gl;
    const RenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    // The renderer is needed by the glow only.
    IOpenGLRenderer* gl = context->openGL;
    const juce::Colour curve = CurveColour();
    RebuildCurveIfNeeded();
    const float right = 2.0f * static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Sets up the vertex units, two across per pixel. It is run again inside and after the glow
    // pass, so the strips do not depend on the projection the blur leaves behind.
    const auto project = [right, height] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, right, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    };
    const auto drawStrip = [](const OpenGLHelpers::FloatList& strip) {
        // Fewer than four floats are fewer than two vertices, which cannot form a strip.
        if (strip.size() < 4)
            return;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    project();
    const float z = ZeroLineY();
    OpenGLHelpers::FillRectangle({0.0f, z - 1.0f, right, 1.0f},
                                 juce::Colour(GetCurrentDrawables().GetBackgroundColour()));
    const juce::Colour base =
        fillColour == kTransparentWhite ? curve : juce::Colour(fillColour);
    GLLineRenderer::ForEachPoint(fillPolygon, [&] {
        glBegin(GL_QUADS);
        glColor4f(base.getFloatRed(), base.getFloatGreen(), base.getFloatBlue(), 0.0f);
        // OpenGL's y runs upwards, so 0.15 of the height is the same line as 0.85 from the top in
        // the software path.
        glVertex2f(0.0f, 0.15f * height);
        glVertex2f(right, 0.15f * height);
        glColor4f(base.getFloatRed(), base.getFloatGreen(), base.getFloatBlue(), FillTopAlpha() / 255.0f);
        glVertex2f(right, height);
        glVertex2f(0.0f, height);
        glEnd();
    });
    const float scale = GetScale();
    if (drawGlow && gl != nullptr) {
        glow.sigma = 8.0f * scale;
        glow.glowMultiplier = 1.0f;
        glow.BlurHorizontal(gl, {0.0f, 0.0f, right, height}, [&] {
            project();
            glColor4f(curve.getFloatRed(), curve.getFloatGreen(), curve.getFloatBlue(), curve.getFloatAlpha());
            drawStrip(glowStrip);
        });
        project();
    }
    // The fill quad leaves its own colour and alpha current, so the curve's colour has to be set
    // again.
    glColor4f(curve.getFloatRed(), curve.getFloatGreen(), curve.getFloatBlue(), curve.getFloatAlpha());
    drawStrip(curveStrip);
    if (drawShadows)
        OpenGLHelpers::DrawEdgeShading(right, height, 60.0f * scale, 30.0f * scale);
    OpenGLHelpers::CheckGLError("IFilterScreen", 149);
}

void IFilterScreen::OnOpenGLContextClosing()
{
    SmartComponent::OnOpenGLContextClosing();
    // The buffers belong to the closing context, so they are released here and not left until the
    // destructor.
    glow.ReleaseBuffers();
}

// ---- Mouse

void IFilterScreen::BeginDragAt(int x, int y)
{
    drag.lastX = x;
    drag.lastY = y;
}

void IFilterScreen::StepDrag(int32_t paramId, int delta)
{
    // An undeclared target is never read nor written.
    if (paramId == -1)
        return;
    try {
        // The drag is relative to the parameter's current value, and the clamp stops it at either
        // end of 0..1.
        const double value =
            std::clamp(static_cast<double>(ReadNormalized(paramId)) + delta * kDragSensitivity, 0.0, 1.0);
        SetParamValueById(paramId, value, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[IFilterScreen] ", GetComponentName(), ": ", error.what());
    }
}

void IFilterScreen::DragTo(int x, int y)
{
    // An empty step writes nothing. Otherwise its direction selects which of the two drag
    // parameters receives the delta.
    if (const std::optional<AxisLockedDrag::Step> step = drag.Move(x, y, kDeadZone))
        StepDrag(step->horizontal ? GetHorizontalDragParamId() : GetVerticalDragParamId(), step->delta);
}

void IFilterScreen::EndDrag()
{
    drag.End();
}

void IFilterScreen::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    BeginDragAt(e.x, e.y);
    // Lets the drag carry on beyond the edges of the screen; mouseUp puts the pointer back.
    e.source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    DragTo(e.x, e.y);
}

void IFilterScreen::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    EndDrag();
    RestoreMousePosition(e);
}

} // namespace Vellmar::DuveZezorizIdo
