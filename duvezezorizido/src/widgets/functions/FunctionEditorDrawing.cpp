/*
 * Paints the curve editor: a software pass draws the grid, and either that pass or an OpenGL pass
 * adds the curve. Both take it from one cached polyline, rebuilt only when curveDirty is set, so
 * an edit that leaves the flag alone does not show. Polyline y grows upwards, while breakpoints,
 * markers and the rubber band count downwards, so the software pass flips the polyline and the
 * OpenGL pass flips the others.
 */
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/graphics/IDrawable.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Scales the alpha the colour already has instead of replacing it, so a translucent grid colour
// stays in proportion: alpha 200 times 0.35 gives 70. The cap keeps factors above 1 from wrapping
// round in the uint8.
juce::Colour WithAlphaTimes(juce::Colour colour, float factor)
{
    const int alpha = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

std::array<float, 4> Rgba(juce::Colour colour)
{
    return {colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha()};
}

// The 1-pixel outline of a rectangle 2 pixels thick.
void GridLine(juce::Graphics& g, float x, float y, float w, float h)
{
    g.drawRect(juce::Rectangle<float>(x, y, w, h), 1.0f);
}

} // namespace

juce::Colour FunctionEditor::GridLineColour(uint32_t i) const
{
    const uint32_t h = horizontalDivisions;
    float factor = 1.0f;
    if (h == 12)
        factor = i % 3 == 0 ? 1.0f : 0.35f;
    else if (h == 16)
        factor = i % 4 == 0 ? 1.0f : 0.35f;
    else if (h == 32)
        factor = i % 8 == 0 ? 1.0f : (i % 4 == 0 ? 0.675f : 0.35f);
    else if (h > 12)
        factor = i % 8 == 0 ? 1.0f : 0.35f;
    return WithAlphaTimes(gridColour, factor);
}

void FunctionEditor::PaintGrid(juce::Graphics& g)
{
    const float m = margin;
    const float d = height - 2.0f * m;
    const float e = width - 2.0f * m;
    // Zero divisions would divide by zero below; treated as one, they still leave the left and
    // right edges.
    const uint32_t h = std::max(horizontalDivisions, 1u);
    for (uint32_t i = 0; i <= h; ++i) {
        g.setColour(GridLineColour(i));
        GridLine(g, static_cast<float>(i) * e / static_cast<float>(h) + m, m, 2.0f, d);
    }
    GridLine(g, m, m, e, 2.0f);
    GridLine(g, m, d + m, e, 2.0f);
    if (bipolarDisplay)
        GridLine(g, m, d / 2.0f + m, e, 2.0f);
    g.setColour(WithAlphaTimes(gridColour, 0.35f));
    const uint32_t v = std::max(verticalDivisions, 1u);
    for (uint32_t j = 1; j < v; ++j)
        GridLine(g, m, static_cast<float>(j) * d / static_cast<float>(v) + m, e, 2.0f);
}

bool FunctionEditor::DrawnInSoftware() const
{
    const RenderContext* context = GetRenderContext();
    return context == nullptr || context->openGL == nullptr || !context->openGL->usesOpenGL.load();
}

void FunctionEditor::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    PaintGrid(g);
    if (!DrawnInSoftware())
        return;
    // Without the OpenGL pass the curve is stroked from the same polyline.
    const std::vector<float>& line = GetCurvePolyline();
    if (polylinePairs < 1)
        return;
    juce::Path path;
    const auto h = static_cast<float>(getHeight());
    path.startNewSubPath(line[0], h - line[1]);
    for (int i = 1; i < polylinePairs; ++i)
        path.lineTo(line[static_cast<size_t>(2 * i)], h - line[static_cast<size_t>(2 * i + 1)]);
    g.setColour(curveColour);
    // Same width as the 3.0 * 0.8 thickness given to the shader, so the curve keeps its weight
    // when the renderer changes.
    g.strokePath(path, juce::PathStrokeType(std::max(2.4f * GetScale(), 1.0f)));
    if (!rubberBand.isEmpty()) {
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.fillRect(rubberBand);
    }
}

void FunctionEditor::SetHighlighted(bool on)
{
    SmartComponent::SetHighlighted(on);
    if (on && pointContainer)
        pointContainer->repaint();
}

void FunctionEditor::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintHighlightOverlay(g);
    if (functionMode == kEnvelope) {
        const float x = static_cast<float>(endPin.getX()) + margin - std::max(pinLineSize / 2.0f, 1.0f);
        g.setColour(pinColour);
        g.drawLine(x, margin, x, height - margin, pinLineSize);
    } else if (functionMode == kLoopableEnvelope) {
        DrawLoop(g, startPin, endPin, static_cast<int>(height - 2.0f * margin),
                 static_cast<int>((2.0f * margin - static_cast<float>(startPin.getHeight())) / 2.0f));
    }
}

const std::vector<float>& FunctionEditor::GetCurvePolyline()
{
    // polylinePairs is taken before the padding goes in, so loops must use it and not
    // polyline.size(): 100 pairs make 200 floats, stored as 328. Width, height, margin and
    // maxTension feed the result too, so a change to one of them also needs curveDirty.
    if (curveDirty) {
        polyline.clear();
        points.BuildPolyline(width, height, margin, maxTension, polyline);
        polylinePairs = static_cast<int>(polyline.size() / 2);
        // The segment upload reads 128 floats past any pair.
        polyline.insert(polyline.end(), 128, 0.0f);
        curveDirty = false;
    }
    return polyline;
}

// feedbackSegment counts from 1, with 0 for no marker: value i means the stretch from breakpoint i
// - 1 to breakpoint i, and i == n the stretch from the last one round to the first. The phase is
// the fraction of that stretch already covered.
std::optional<juce::Rectangle<float>> FunctionEditor::GetFeedbackMarker(int which) const
{
    const int i = feedbackSegment[static_cast<size_t>(which)];
    const float p = feedbackPhase[static_cast<size_t>(which)];
    const auto n = static_cast<int>(points.size());
    if (i == 0 || i > n || i < 0 || !points.HasDrawingArea())
        return std::nullopt;
    const FunctionPoint& start = points[static_cast<size_t>(i - 1)];
    const bool wrap = i == n;
    const FunctionPoint& end = points[wrap ? 0 : static_cast<size_t>(i)];
    const float x0 = start.pixelX;
    const float y0 = start.pixelY;
    // For the wrapping stretch the first breakpoint is pushed one drawing width to the right so
    // that x keeps growing. With width 220 and margin 10, a start at 170 and a first breakpoint at
    // 50 give x1 = 250; phase 0.75 lands on 230, which the code below brings back to 30.
    const float x1 = wrap ? (width - 2.0f * margin) + end.pixelX : end.pixelX;
    const float y1 = end.pixelY;
    float x = x0 + (x1 - x0) * p;
    float y = y1;
    if (x0 != x1 && x != x1)
        y = x == x0 ? y0
                    : points.EvaluateCurve(x0, y0, x1, y1, x,
                                           std::clamp(start.Tension(), -FunctionPoints::TensionBound(maxTension),
                                                      FunctionPoints::TensionBound(maxTension)));
    if (x >= margin) {
        if (x > std::ceil(width - margin))
            x = x + 2.0f * margin - width;
    } else {
        x = width - 2.0f * margin + x;
    }
    const float side = GetScale() * static_cast<float>(pointSize) * 0.5f;
    return juce::Rectangle<float>(x - side / 2.0f, y - side / 2.0f, side, side);
}

// Advances the animation clock as a side effect, so it belongs once in a frame. The difference is
// taken in integers because a large timestamp turned into a float would lose small steps:
// 16,700,000 ns become 16,700 microseconds and then 0.0167 s.
FunctionTracerUniforms FunctionEditor::ComputeShaderUniforms(int64_t nowNanoseconds)
{
    FunctionTracerUniforms u;
    const int64_t elapsedMicroseconds = (nowNanoseconds - previousFrameNanoseconds) / 1000;
    animationTime += static_cast<float>(elapsedMicroseconds) * 0.000001f;
    previousFrameNanoseconds = nowNanoseconds;
    const float scale = GetScale();
    u.time = animationTime;
    u.looped = edgeContinuity ? 1 : 0;
    u.thickness = std::max(scale * 3.0f * 0.8f, 1.0f);
    u.glowSize = scale * 10.0f * 0.6f;
    u.bipolar = bipolarDisplay ? 1 : 0;
    u.colour = Rgba(curveColour);
    u.curveFeedback = feedbackSegment[0] > 0 ? 1 : 0;
    u.fillFeedback = u.curveFeedback;
    // A negative feedbackWidth stands for a tenth of the editor width, 30 pixels at width 300;
    // other values are scaled, and neither goes below 1.
    const float playheadWidth = feedbackWidth < 0.0f ? width * 0.1f : feedbackWidth * scale;
    u.feedbackWidth = std::max(playheadWidth, 1.0f);
    if (const auto marker = GetFeedbackMarker(0))
        u.feedbackX0 = std::floor(marker->getCentreX());
    if (stereoFeedback)
        if (const auto marker = GetFeedbackMarker(1))
            u.feedbackX1 = std::floor(marker->getCentreX());
    u.feedbackColour = Rgba(feedbackColour);
    // Point feedback is drawn as separate dots by RenderOwnOpenGL, so the shader gets type 0 for
    // it.
    u.feedbackType = feedbackType == kPoint ? 0 : feedbackType;
    u.stereo = stereoFeedback ? 1 : 0;
    u.marginBottom = scale * static_cast<float>(pointSize) * 0.43f;
    return u;
}

void FunctionEditor::RenderOwnOpenGL()
{
    RenderContext* context = GetRenderContext();
    if (context == nullptr || context->openGL == nullptr)
        return;
    OpenGLRenderState& renderer = *context->openGL;
    const std::vector<float>& line = GetCurvePolyline();
    if (polylinePairs < 1)
        return;
    renderer.SelectShaderProgram("common/FunctionTracer");
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the bottom left, which is the polyline's own system,
    // so its vertices need no flip.
    glOrtho(0.0, width, 0.0, height, -width, width);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    const FunctionTracerUniforms u = ComputeShaderUniforms(static_cast<int64_t>(now));
    // Without a program the curve is skipped, yet the clock has already advanced and the rubber
    // band and dots still follow.
    if (juce::OpenGLShaderProgram* program = renderer.GetCurrentShaderProgram()) {
        const auto setUniforms = [&u](juce::OpenGLShaderProgram& shader) {
            shader.setUniform("time", u.time);
            shader.setUniform("looped", u.looped);
            shader.setUniform("thickness", u.thickness);
            shader.setUniform("glow_size", u.glowSize);
            shader.setUniform("fill_under_curve", u.fillUnderCurve);
            shader.setUniform("alpha_fill", u.alphaFill);
            shader.setUniform("bipolar", u.bipolar);
            shader.setUniform("color", u.colour[0], u.colour[1], u.colour[2], u.colour[3]);
            shader.setUniform("curve_feedback", u.curveFeedback);
            shader.setUniform("fill_feedback", u.fillFeedback);
            shader.setUniform("feedback_width", u.feedbackWidth);
            shader.setUniform("feedback_x0", u.feedbackX0);
            shader.setUniform("feedback_x1", u.feedbackX1);
            shader.setUniform("feedback_color", u.feedbackColour[0], u.feedbackColour[1], u.feedbackColour[2],
                              u.feedbackColour[3]);
            shader.setUniform("feedback_type", u.feedbackType);
            shader.setUniform("stereo", u.stereo);
            shader.setUniform("margin_bottom", u.marginBottom);
        };
        GLLineRenderer::SetSegmentUniforms(line, polylinePairs, static_cast<int>(std::ceil(u.glowSize)),
                                           juce::Rectangle<float>(0.0f, 0.0f, width, height), setUniforms,
                                           *program);
    }
    // The shapes below are plain fills and must not go through the tracer shader.
    renderer.SelectShaderProgram("common/Default");
    if (rubberBand.getWidth() > 0 && rubberBand.getHeight() > 0) {
        const auto r = rubberBand.toFloat();
        // Flipping swaps the edges, so the old bottom becomes the new top: at height 200 a band
        // from 50 to 80 spans 120 to 150, with a positive height.
        OpenGLHelpers::FillRectangle(juce::Rectangle<float>::leftTopRightBottom(r.getX(), height - r.getBottom(),
                                                                               r.getRight(), height - r.getY()),
                                     juce::Colours::white.withAlpha(0.5f));
    }
    if (feedbackType == kPoint)
        for (int which = 0; which < (stereoFeedback ? 2 : 1); ++which)
            if (const auto marker = GetFeedbackMarker(which)) {
                const float radius = GetScale() * static_cast<float>(feedbackPointSize) * 0.5f;
                OpenGLHelpers::FillEllipse({marker->getCentreX(), height - marker->getCentreY()}, radius, radius,
                                           curveColour);
            }
}

} // namespace Vellmar::DuveZezorizIdo
