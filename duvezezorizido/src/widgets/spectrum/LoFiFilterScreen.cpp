/*
 * Draws up to two low-pass filter curves and a vertical line at half the "freq" value over the
 * spectrum view of the base class, and turns mouse drags into parameter changes. Parameter updates
 * and resizes only store values and set rebuild flags; the curve geometry is built later, at the
 * start of a paint. Two paint paths, OpenGL and software, share the same curve maths, fill outline
 * and alpha rules, so a visual change has to be made in both. A timer handles the delayed return
 * to the neutral display mode.
 */
#include "duvezezorizido/src/widgets/spectrum/LoFiFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

const char* const kLoFiStreamTitles[] = {"audio-input", "audio-output"};
// The position of a title here becomes the position of its id in roleIds, so this order has to
// agree with the role constants passed to RoleId.
const char* const kLoFiRoleTitles[] = {"freq",          "freq-cont",        "jitter",          "pre-filter-on",
                                       "pre-filter-freq", "post-filter-on", "post-filter-freq"};

// Returns the id stored at the same index as the matching title, which relies on paramTitles and
// paramIds running in parallel. A missing title throws, so Create fails before any screen is
// built.
int32_t LoFiDeclaredId(const ParametersAttributes& parameters, const char* title)
{
    const auto found = std::find(parameters.paramTitles.begin(), parameters.paramTitles.end(), title);
    if (found == parameters.paramTitles.end())
        THROW_CEXCEPTION(std::string(title) + " param not defined");
    return parameters.paramIds[static_cast<size_t>(found - parameters.paramTitles.begin())];
}

// Maps a normalized value to an offset of -4 to +4 octaves: 0 gives -4, 0.5 gives 0 and 0.75 gives
// +2, which CutoffHz turns into four times nyquistHz.
float LoFiOctaves(float normalized)
{
    return (2.0f * normalized - 1.0f) * 4.0f;
}

juce::Colour LoFiScaledAlpha(juce::Colour colour, float factor)
{
    // Both limits are applied before the narrowing cast, since a float outside 0..255 cannot be
    // converted to uint8_t reliably. Alpha 255 with factor 0.25 gives 63.75, which rounds to 64.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<uint8_t>(std::max(alpha, 0.0f)));
}

} // namespace

std::unique_ptr<LoFiFilterScreen> LoFiFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> streamIds;
    for (const char* title : kLoFiStreamTitles)
        streamIds.push_back(LoFiDeclaredId(parameters, title));
    std::vector<int32_t> roleIds;
    for (const char* title : kLoFiRoleTitles)
        roleIds.push_back(LoFiDeclaredId(parameters, title));
    auto screen = std::make_unique<LoFiFilterScreen>(name, shared.parameterControllerGenerator, streamIds, roleIds);
    screen->ReadAttributes(node, name, shared, streamIds.size());
    return screen;
}

LoFiFilterScreen::LoFiFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& streamIds, const std::vector<int32_t>& ids)
    : Spectrum(name, generator, streamIds, 4.0f), roleIds(ids)
{
    // Pads a short id list with -1, the mark for an undeclared role that UpdateViewFromModel and
    // StepDrag ignore. This must come before the controllers are initialised from the list.
    roleIds.resize(kRoleCount, -1);
    nyquistColour.normal = juce::Colour(0xFFFFFFFFu);
    nyquistColour.owner = this;
    curveColour.normal = juce::Colour(0xFF0000FFu);
    curveColour.owner = this;
    InitParameterControllers(roleIds);
    RegisterSlot<void(const std::string&)>("SetDisplayMode", [this](const std::string& mode) { SetFilterDisplay(mode); });
}

LoFiFilterScreen::~LoFiFilterScreen() = default;

void LoFiFilterScreen::ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                      DeclarativeUI::SShared& shared, size_t count)
{
    Spectrum::ReadAttributes(node, name, shared, count);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    StateColour::ReadFromXML(nyquistColour, "nyquist-color", node, style, shared, this);
    nyquistThickness =
        XMLUtils::GetAttributeWithMax<float>("nyquist-thickness", node, style, nyquistThickness, shared.numericConstants, FLT_MAX);
    StateColour::ReadFromXML(curveColour, "filter-curve-color", node, style, shared, this);
    filterCurveThickness = XMLUtils::GetAttributeWithMax<float>("filter-curve-thickness", node, style, 2.0f,
                                                               shared.numericConstants, FLT_MAX);
}

// Counts in units of 100 ns, so 10000 ticks make one millisecond. The steady clock keeps the idle
// delay unaffected by changes to the system time.
int64_t LoFiFilterScreen::NowTicks() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
}

void LoFiFilterScreen::SetFilterDisplay(const std::string& mode)
{
    // Idle does not change the display at once: it stamps the time and leaves timerCallback to
    // clear the mode after 300 ms. A repeated idle restarts that wait, and an unknown mode string
    // is ignored.
    if (mode == "idle") {
        idleTime = NowTicks();
        idlePending = true;
    } else if (mode == "pre-filter") {
        filterDisplay = FilterDisplay::PreFilter;
        RequestRepaint();
    } else if (mode == "post-filter") {
        filterDisplay = FilterDisplay::PostFilter;
        RequestRepaint();
    }
}

void LoFiFilterScreen::RequestRepaint()
{
    TriggerOpenGLRepaint(this);
    if (PaintsInSoftware())
        repaint();
}

// ---- Parameters

float LoFiFilterScreen::ReadValue(int32_t paramId)
{
    return GetParameterController(paramId).GetValue();
}

void LoFiFilterScreen::UpdateViewFromModel(int32_t paramId)
{
    // An undeclared role (-1) is never read.
    if (paramId == -1)
        return;
    try {
        // Because -1 has already been turned away, an undeclared role cannot match in any of these
        // comparisons.
        if (paramId == RoleId(kPreFilterOn) || paramId == RoleId(kPostFilterOn)) {
            const bool pre = paramId == RoleId(kPreFilterOn);
            const bool on = ReadValue(paramId) > 0.5f;
            bool& stored = pre ? preOn : postOn;
            if (on != stored) {
                // Switching on marks the curve for building, as its frequency may have changed
                // while it was off. Switching off needs no geometry, so the flag is cleared and
                // the repaint has to be requested explicitly.
                stored = on;
                (pre ? rebuildPre : rebuildPost) = on;
                RequestRepaint();
            }
        } else if (paramId == RoleId(kPreFilterFreq) || paramId == RoleId(kPostFilterFreq)) {
            const bool pre = paramId == RoleId(kPreFilterFreq);
            const float octaves = LoFiOctaves(ReadValue(paramId));
            float& stored = pre ? preOctaves : postOctaves;
            if (octaves != stored) {
                (pre ? rebuildPre : rebuildPost) = pre ? preOn : postOn;
                // The value is stored even when the filter is off; the curve is then built from it
                // once the filter is switched on.
                stored = octaves;
            }
        } else if (paramId == RoleId(kFreq)) {
            // Half of the plain value, so 44100 gives 22050. Both cutoffs are multiples of this
            // number, hence both enabled curves are marked stale.
            nyquistHz = static_cast<float>(GetParameterController(paramId).GetPlainValue() * 0.5);
            rebuildPre = preOn;
            rebuildPost = postOn;
        } else {
            Spectrum::UpdateViewFromModel(paramId);
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[LoFiFilterScreen] ", GetComponentName(), ": ", error.what());
    }
    // Also reached after a logged exception. The flags stay set until RebuildCurvesIfNeeded runs,
    // so any update arriving before the next paint asks for a repaint again.
    if (rebuildPre || rebuildPost)
        RequestRepaint();
}

void LoFiFilterScreen::UpdateAfterChildrenLoading()
{
    Spectrum::UpdateAfterChildrenLoading();
    // Pulls the starting values through the same path as later changes. The two drag-only roles,
    // freq-cont and jitter, are left out because they feed nothing drawn by this class.
    for (const size_t role : {kFreq, kPreFilterOn, kPreFilterFreq, kPostFilterOn, kPostFilterFreq})
        UpdateViewFromModel(RoleId(role));
}

void LoFiFilterScreen::UpdateChildrenBounds()
{
    Spectrum::UpdateChildrenBounds();
    // Curve points depend on the component's size and the band edges, so a resize makes them
    // stale. A disabled filter can be skipped, since enabling it sets its flag.
    rebuildPre = preOn;
    rebuildPost = postOn;
}

void LoFiFilterScreen::timerCallback()
{
    // Latches on: once point frequencies exist the line can be placed, and it is not hidden again
    // here.
    if (!nyquistVisible && !GetPointFrequencies().empty())
        nyquistVisible = true;
    if (idlePending && (NowTicks() - idleTime) / 10000 >= 300) {
        idlePending = false;
        filterDisplay = FilterDisplay::None;
        RequestRepaint();
    }
    Spectrum::timerCallback();
}

// ---- Curves

float LoFiFilterScreen::CutoffHz(float octaves) const
{
    const float fc = std::pow(2.0f, octaves) * nyquistHz;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With nyquistHz at 11025 and -1 octave the unclamped result is 5512.5.
    return std::clamp(fc, GetMinFrequency(), std::max(GetMinFrequency(), GetMaxFrequency()));
}

// Computes the curve with y pointing up from the bottom edge, then derives the requested outputs
// from it: the thick strip, the closed fill outline and the bare centre line. Passing null skips
// either of the last two.
void LoFiFilterScreen::BuildFilterCurve(OpenGLHelpers::FloatList& strip, float octaves, OpenGLHelpers::FloatList* fill,
                                        OpenGLHelpers::PointList* pointsOut)
{
    const double fc4 = std::pow(static_cast<double>(CutoffHz(octaves)), 4.0);
    const double height = static_cast<double>(getHeight());
    OpenGLHelpers::PointList points;
    const std::vector<float>& edges = GetBandEdges();
    for (size_t i = 0; i < edges.size(); ++i) {
        const double e4 = std::pow(static_cast<double>(edges[i]), 4.0);
        // The ratio has the shape of a second-order Butterworth power response. Far below the
        // cutoff y is 0.9 of the height, at the cutoff about 0.45, and it crosses zero near 1.31
        // times the cutoff. For a height of 200 that means 180, then roughly 90, then below the
        // view.
        const auto y = static_cast<float>(0.9 * height * (1.6666667 * std::log10(fc4 / (e4 + fc4)) + 1.0));
        // The edge index serves as the x coordinate, so skipping a non-finite value leaves the
        // other points where they belong and the line simply bridges the gap.
        if (std::isfinite(y))
            points.emplace_back(static_cast<float>(i), y);
    }
    strip.clear();
    OpenGLHelpers::BuildThickLineStrip(points, strip, GetScale() * filterCurveThickness);
    if (fill != nullptr) {
        fill->clear();
        if (!points.empty()) {
            OpenGLHelpers::CopyPointsToFloats(points, *fill);
            // Closes the outline along the bottom edge: right corner, left corner, then up to the
            // height of the first point.
            fill->insert(fill->end(), {static_cast<float>(getWidth()), 0.0f, 0.0f, 0.0f, 0.0f, points.front().y});
        }
    }
    // Moving has to be the last step, as the strip and the fill are both read from these points.
    if (pointsOut != nullptr)
        *pointsOut = std::move(points);
}

// Both paint paths call this before drawing. Only the post-filter curve gets a fill outline.
void LoFiFilterScreen::RebuildCurvesIfNeeded()
{
    if (rebuildPre) {
        BuildFilterCurve(preStrip, preOctaves, nullptr);
        rebuildPre = false;
    }
    if (rebuildPost) {
        BuildFilterCurve(postStrip, postOctaves, &postFill);
        rebuildPost = false;
    }
}

float LoFiFilterScreen::PreCurveAlphaFactor() const
{
    return filterDisplay == FilterDisplay::PreFilter ? 1.0f : 0.25f;
}

float LoFiFilterScreen::PostCurveAlphaFactor() const
{
    // The post curve is dimmed only when the pre curve is selected and actually drawn; with the
    // pre-filter off it keeps full strength.
    return filterDisplay == FilterDisplay::PreFilter && preOn ? 0.5f : 1.0f;
}

// ---- Drawing

void LoFiFilterScreen::RenderOpenGLContent()
{
    using namespace juce::gl;
    // Returning before the rebuild keeps the flags set, so the work is done on the first paint
    // that has a context.
    if (GetRenderContext() == nullptr)
        return;
    RebuildCurvesIfNeeded();
    Spectrum::RenderOpenGLContent();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the bottom left, matching the y-up coordinates that
    // BuildFilterCurve produces.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const juce::Colour curve = curveColour.Get();
    const auto drawStrip = [](const OpenGLHelpers::FloatList& strip, juce::Colour colour) {
        // The list holds x,y pairs, so fewer than four floats means fewer than two vertices. That
        // is also the state of a curve not yet built.
        if (strip.size() < 4)
            return;
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    const auto drawPre = [&] {
        if (preOn)
            drawStrip(preStrip, LoFiScaledAlpha(curve, PreCurveAlphaFactor()));
    };
    const auto drawPost = [&] {
        if (!postOn)
            return;
        GLLineRenderer::ForEachPoint(postFill, [&] {
            glBegin(GL_QUADS);
            glColor4f(curve.getFloatRed(), curve.getFloatGreen(), curve.getFloatBlue(), 0.0f);
            glVertex2f(0.0f, 0.15f * height);
            glVertex2f(width, 0.15f * height);
            // The gradient runs from transparent at 0.15 of the height to a fifth of the curve's
            // alpha at the top. Alpha 255 gives 51, or 0.2; truncating to a whole step matches the
            // 8-bit value used in PaintOverlay.
            glColor4f(curve.getFloatRed(), curve.getFloatGreen(), curve.getFloatBlue(),
                      std::trunc(static_cast<float>(curve.getAlpha()) * 0.2f) / 255.0f);
            glVertex2f(width, height);
            glVertex2f(0.0f, height);
            glEnd();
        });
        drawStrip(postStrip, LoFiScaledAlpha(curve, PostCurveAlphaFactor()));
    };
    // The later curve lies on top, so the pre curve is drawn last only while it is selected.
    if (filterDisplay == FilterDisplay::PreFilter) {
        drawPost();
        drawPre();
    } else {
        drawPre();
        drawPost();
    }
    if (nyquistVisible) {
        const float w = GetScale() * nyquistThickness;
        const float x = FrequencyToPosition(nyquistHz);
        OpenGLHelpers::FillRectangle({x - w / 2.0f, 0.0f, w, height}, nyquistColour.Get());
    }
    OpenGLHelpers::CheckGLError("LoFiFilterScreen", 1);
}

void LoFiFilterScreen::PaintDrawables(juce::Graphics& g)
{
    if (!PaintsInSoftware()) {
        Spectrum::PaintDrawables(g);
        return;
    }
    RebuildCurvesIfNeeded();
    // The order sets the layering: curves cover the grid and spectra, and labels stay readable
    // above the curves.
    PaintGridAndSpectra(g);
    PaintOverlay(g);
    PaintLabels(g);
}

void LoFiFilterScreen::PaintOverlay(juce::Graphics& g)
{
    const float height = static_cast<float>(getHeight());
    const float width = static_cast<float>(getWidth());
    const juce::Colour curve = curveColour.Get();
    // Flips y for JUCE, whose origin is at the top: with a height of 200, a curve value of 180
    // lands at pixel 20.
    const auto toPixels = [height](float x, float y) { return juce::Point<float>(x, height - y); };
    // The strips' centre lines, rebuilt from the same curve.
    const auto strokeCurve = [&](float octaves, juce::Colour colour) {
        OpenGLHelpers::FloatList unused;
        OpenGLHelpers::PointList points;
        BuildFilterCurve(unused, octaves, nullptr, &points);
        if (points.size() < 2)
            return;
        juce::Path line;
        line.startNewSubPath(toPixels(points.front().x, points.front().y));
        for (size_t k = 1; k < points.size(); ++k)
            line.lineTo(toPixels(points[k].x, points[k].y));
        g.setColour(colour);
        g.strokePath(line, juce::PathStrokeType(GetScale() * filterCurveThickness));
    };
    const auto paintPre = [&] {
        if (preOn)
            strokeCurve(preOctaves, LoFiScaledAlpha(curve, PreCurveAlphaFactor()));
    };
    const auto paintPost = [&] {
        if (!postOn)
            return;
        // postFill must already be current, which PaintDrawables ensures by rebuilding first. Six
        // floats are three points, the least that can enclose an area.
        if (postFill.size() >= 6) {
            juce::Path area;
            area.startNewSubPath(toPixels(postFill[0], postFill[1]));
            for (size_t k = 2; k + 1 < postFill.size(); k += 2)
                area.lineTo(toPixels(postFill[k], postFill[k + 1]));
            area.closeSubPath();
            area.setUsingNonZeroWinding(false);
            const auto topAlpha = static_cast<uint8_t>(std::trunc(static_cast<float>(curve.getAlpha()) * 0.2f));
            g.saveState();
            // The gradient reaches zero at 0.85 of the height from the top, the same level as 0.15
            // from the bottom in the OpenGL path. Rounding up keeps the last partial row, so a
            // height of 201 clips at 171. The saved state stops this clip from cutting the curve
            // and line drawn afterwards.
            g.reduceClipRegion(juce::Rectangle<int>(0, 0, getWidth(), static_cast<int>(std::ceil(0.85f * height))));
            g.setGradientFill(juce::ColourGradient(curve.withAlpha(topAlpha), 0.0f, 0.0f, curve.withAlpha(uint8_t{0}),
                                                   0.0f, 0.85f * height, false));
            g.fillPath(area);
            g.restoreState();
        }
        strokeCurve(postOctaves, LoFiScaledAlpha(curve, PostCurveAlphaFactor()));
    };
    if (filterDisplay == FilterDisplay::PreFilter) {
        paintPost();
        paintPre();
    } else {
        paintPre();
        paintPost();
    }
    if (nyquistVisible) {
        const float w = GetScale() * nyquistThickness;
        g.setColour(nyquistColour.Get());
        g.fillRect(juce::Rectangle<float>(FrequencyToPosition(nyquistHz) - w / 2.0f, 0.0f, w, height));
    }
    (void)width;
}

// ---- Mouse

void LoFiFilterScreen::BeginDragAt(int x, int y)
{
    // The axis locks stay from the last drag: the dead zone holds the first drag only.
    drag.lastX = x;
    drag.lastY = y;
}

void LoFiFilterScreen::StepDrag(int32_t paramId, int delta)
{
    if (paramId == -1)
        return;
    try {
        // Each step starts from the parameter's current value and is clamped to 0..1, so movement
        // past a limit is not accumulated.
        const double value = std::clamp(static_cast<double>(ReadValue(paramId)) + delta * kDragSensitivity, 0.0, 1.0);
        SetParamValueById(paramId, value, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[LoFiFilterScreen] ", GetComponentName(), ": ", error.what());
    }
}

void LoFiFilterScreen::DragTo(int x, int y)
{
    // Horizontal movement edits freq-cont and vertical movement edits jitter. No step is returned
    // when the movement should change nothing.
    if (const std::optional<AxisLockedDrag::Step> step = drag.Move(x, y, kDeadZone))
        StepDrag(step->horizontal ? RoleId(kFreqCont) : RoleId(kJitter), step->delta);
}

void LoFiFilterScreen::mouseDown(const juce::MouseEvent& e)
{
    if (IsDbAutoScale()) {
        RestartAutoScale();
        RequestLevelsRedraw();
    }
    BeginDragAt(juce::roundToInt(e.position.x), juce::roundToInt(e.position.y));
    // Lets the drag continue when the pointer would hit the screen edge; mouseUp restores the
    // pointer position afterwards.
    e.source.enableUnboundedMouseMovement(true);
}

void LoFiFilterScreen::mouseDrag(const juce::MouseEvent& e)
{
    DragTo(juce::roundToInt(e.position.x), juce::roundToInt(e.position.y));
}

void LoFiFilterScreen::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    RestoreMousePosition(e);
}

} // namespace Vellmar::DuveZezorizIdo
