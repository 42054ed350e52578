#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the OpenGL helpers and the OpenGL-drawn widgets need of the root
// view's OpenGL renderer. Render thread, with the context current.
class IOpenGLRenderer
{
public:
    virtual ~IOpenGLRenderer() = default;
    virtual juce::OpenGLContext& GetOpenGLContext() = 0;
    // Pixels per design unit.
    virtual float GetRenderingScale() const = 0;
    // Makes the named program current; leaves none current when it is unknown
    // or failed to build.
    virtual void SelectShaderProgram(const std::string& name) = 0;
    // The current program; null when none is.
    virtual juce::OpenGLShaderProgram* GetCurrentShaderProgram() = 0;
    // Re-applies the scissor clip and viewport of the widget being drawn.
    virtual void ReapplyClipAndViewport() = 0;
};

namespace OpenGLHelpers {

using PointList = std::vector<juce::Point<float>>;
using FloatList = std::vector<float>;
using PolylineList = std::vector<PointList>;
using CubicSegment = std::array<juce::Point<float>, 4>;

// ---- Geometry builders: no OpenGL call.

// Appends the flattened sub-paths (tolerance 0.6): each closed sub-path
// becomes one polyline ending with its first point; an open sub-path gives
// the start points of its segments and the next sub-path continues its
// polyline. Polylines already in out stay.
void PathToPolylines(const juce::Path& path, PolylineList& out);
// Appends n + 1 points of the arc from a0 to a1 (radians); nothing when
// a1 <= a0. n is at least 1.
void AppendArcPoints(PointList& out, juce::Point<float> centre, float radius, int n, float a0, float a1);
// Samples each segment at t = 0, 0.05, ..., 0.95, then appends the end point
// of the last segment; no segment gives an empty list.
void FlattenCubics(const std::vector<CubicSegment>& segments, PointList& out);
// The vertices of a GL_TRIANGLE_STRIP line of the width through the points:
// mitred joints, bevelled past about 139 degrees, square ends, closed when
// the first and last points meet. A point that repeats the one before is
// dropped; empty for fewer than 2 points left.
void BuildThickLineStrip(const PointList& points, FloatList& out, float width);
// x0, y0, x1, y1, ...
void CopyPointsToFloats(const PointList& points, FloatList& out);
// The segment count of the ellipse helpers: max(min(rx, ry) / 2, 20).
int EllipseSegmentCount(float radiusX, float radiusY);
// The vertices FillEllipse draws as a fan: the centre, then n + 1 rim points
// from the top of the ellipse.
void BuildEllipseFan(juce::Point<float> centre, float radiusX, float radiusY, FloatList& out);
// The vertices DrawEllipseRing draws as a quad strip: outer, inner pairs.
void BuildEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, float thickness, FloatList& out);

// One strip of SetSegmentUniforms: its points L[first] .. L[first + count - 1],
// its x range and its number.
struct SegmentBatch
{
    int first = 0;
    int count = 0;
    float x0 = 0.0f;
    float x1 = 0.0f;
    int iteration = 0;
};
// The strips SetSegmentUniforms draws for count points (x, y pairs ordered by
// increasing x) and the line width: at most 64 points each, tiling the x range
// without overlap, each reaching a line width beyond the edges it shares.
// Points closer than the line width still advance by at least one point a
// strip, so every input ends.
std::vector<SegmentBatch> PlanSegmentBatches(const float* points, int count, int lineWidth);

// ---- Immediate fills. The colour is made current with glColor4f.

void FillRectangle(const juce::Rectangle<float>& area, juce::Colour colour);
void FillEllipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour);
void DrawEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour, float thickness);
// Quads between the arcs of radius r1 (colour c1) and r2 (colour c2); a filled
// sector when r2 is 0, nothing when a0 >= a1.
void DrawRingSector(int n, juce::Point<float> centre, float r1, juce::Colour c1, float r2, juce::Colour c2, float a0,
                    float a1);
// A band of quads between two lists of equal length (at least 2): outer[i+1],
// outer[i] in the outer colour, inner[i], inner[i+1] in the inner colour.
// Nothing for lists of different length or shorter than 2.
void DrawGradientStrip(const PointList& outer, juce::Colour outerColour, const PointList& inner,
                       juce::Colour innerColour);
// A band 3 units wide on the right of a closed outline, colour A on it and B
// at its outer edge. Nothing for fewer than 3 points.
void DrawGlowBand(const PointList& closedPoints, juce::Colour onOutline, juce::Colour outerEdge);
// Darkens the four edges of (0, 0, width, height) to 60 % black.
void DrawEdgeShading(float width, float height, float edgeWidth, float edgeHeight);
// Multiplies glOrtho(0, W, 0, H) into the current matrix and draws the texture
// over (0, 0, W, H); flip turns it by half a turn. The current colour
// modulates the texture.
void DrawTextureQuad(GLuint texture, const juce::Rectangle<int>& size, bool flip, bool clear);

// ---- Masking and shader batches.

// Draws the content only where the primitives cover an odd number of times,
// each pixel taking at most one content fragment. Needs a stencil buffer.
// Nothing for null vertices or a count of 0.
void DrawInsideStencilMask(const float* vertices, int count, int strideBytes, const std::function<void()>& content,
                           GLenum mode);

} // namespace OpenGLHelpers

namespace GLLineRenderer {
// Draws the content only inside the polygon of the x, y list (even-odd rule);
// nothing for an empty list.
void ForEachPoint(const OpenGLHelpers::FloatList& points, const std::function<void()>& content);
// Draws the polyline through the current program in the strips of
// PlanSegmentBatches. Uniforms per strip: "segments" (128 floats),
// "nb_segments", "width", "total_width", "offset_x", "height", "iter"; the
// callback sets the caller's own before the strip's quad is drawn.
void SetSegmentUniforms(const OpenGLHelpers::FloatList& points, int count, int lineWidth,
                        const juce::Rectangle<float>& area,
                        const std::function<void(juce::OpenGLShaderProgram&)>& perBatch,
                        juce::OpenGLShaderProgram& program);
} // namespace GLLineRenderer

namespace OpenGLHelpers {

// ---- Off-screen rendering and glow.

// Renders the content into the frame buffer (0 x 0 viewport without one),
// colour blending over and alpha accumulating, cleared first when a clear
// colour is given. Leaves the default frame buffer bound and restores the
// matrix and attributes.
void RenderToFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, const std::function<void()>& content,
                         std::optional<juce::Colour> clearColour = std::nullopt);

// ---- Diagnostics.

// The text logged for one OpenGL error code.
std::string FormatGLError(uint32_t code, const std::string& file, int line);
// Logs every pending OpenGL error ("gui", level 3); never stops the drawing.
void CheckGLError(const std::string& file, int line);
// The same, with the errors read from the given source until it returns 0.
void CheckGLError(const std::string& file, int line, const std::function<uint32_t()>& nextError);

} // namespace OpenGLHelpers

// A glow: the content blurred vertically into one frame buffer, then
// horizontally while drawn at its area. Keeps the two frame buffers between
// frames while the area keeps its size. Render thread of one widget.
class GlowRenderer
{
public:
    GlowRenderer() = default;
    ~GlowRenderer();
    GlowRenderer(const GlowRenderer&) = delete;
    GlowRenderer& operator=(const GlowRenderer&) = delete;

    void BlurHorizontal(IOpenGLRenderer* renderer, const juce::Rectangle<float>& area,
                        const std::function<void()>& content);
    static void BlurVertical(float width, float height, IOpenGLRenderer& renderer, GlowRenderer& glow);
    // Call while a context is current (context closing, destruction).
    void ReleaseBuffers();

    bool HasBuffers() const { return sourceBuffer != nullptr && passBuffer != nullptr; }
    const juce::OpenGLFrameBuffer* GetSourceBuffer() const { return sourceBuffer.get(); }
    const juce::OpenGLFrameBuffer* GetPassBuffer() const { return passBuffer.get(); }

    float sigma = 8.0f; // design units
    float glowMultiplier = 1.0f;

private:
    std::unique_ptr<juce::OpenGLFrameBuffer> sourceBuffer;
    std::unique_ptr<juce::OpenGLFrameBuffer> passBuffer;
    juce::Rectangle<float> lastArea;
};

} // namespace Vellmar::DuveZezorizIdo
