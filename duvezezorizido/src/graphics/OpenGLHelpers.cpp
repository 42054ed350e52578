/*
 * Builds 2D geometry on the CPU and draws it with fixed-function OpenGL, along with stencil
 * masking, off-screen rendering, batched line shaders and a two-pass glow. The builders fill point
 * or float lists and make no GL calls, while the drawing functions need a current context and use
 * its matrix, blending and colour. Long lines are split by PlanSegmentBatches, and
 * SetSegmentUniforms draws one quad per batch. The glow renders its content into one buffer, blurs
 * that vertically into a second, then draws the second with a horizontal blur. RenderToFrameBuffer
 * brackets both off-screen steps and restores matrix and attribute state afterwards.
 */
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace OpenGLHelpers {

namespace {

using Point = juce::Point<float>;

// Must not exceed the 64 points that the segment array in SetSegmentUniforms has room for, because
// a whole batch is copied into it.
constexpr int kMaxBatchPoints = 64;

Point Normalize(Point v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector stays zero instead of being divided by its length.
    return length > 0.0f ? v / length : Point();
}

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
Point Perp(Point v) { return {-v.y, v.x}; }

float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

void SetColour(juce::Colour colour)
{
    // Sets the current GL colour, which stays in force for later vertices until it is changed.
    glColor4f(colour.getRed() / 255.0f, colour.getGreen() / 255.0f, colour.getBlue() / 255.0f,
              colour.getAlpha() / 255.0f);
}

void DrawClientArray(const FloatList& vertices, GLenum mode)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed x, y pairs. GL reads the caller's memory during glDrawArrays,
    // so the list only has to live until that call returns.
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// ---- Geometry builders

void PathToPolylines(const juce::Path& path, PolylineList& out)
{
    if (path.isEmpty())
        return;
    // Curves arrive here as short straight segments. New polylines are added to those already in
    // the list.
    juce::PathFlatteningIterator it(path, juce::AffineTransform(), juce::Path::defaultToleranceForMeasurement);
    bool startNew = true;
    while (it.next()) {
        if (startNew)
            out.emplace_back();
        // Only the start of each segment is stored, since its end is the start of the next. The
        // closing segment also adds its end, so a closed triangle yields four points, the last
        // repeating the first.
        out.back().emplace_back(it.x1, it.y1);
        startNew = it.closesSubPath;
        if (it.closesSubPath)
            out.back().emplace_back(it.x2, it.y2);
    }
}

void AppendArcPoints(PointList& out, Point centre, float radius, int n, float a0, float a1)
{
    // At least one step, which also keeps the division below from being by zero.
    n = std::max(n, 1);
    out.reserve(out.size() + static_cast<size_t>(n) + 1);
    if (a1 <= a0)
        return;
    const float step = (a1 - a0) / static_cast<float>(n);
    // Both ends are included, so n steps give n + 1 points. Two arcs with the same n and angles
    // therefore match point for point, which DrawRingSector relies on.
    for (int i = 0; i <= n; ++i) {
        const float theta = a0 + static_cast<float>(i) * step;
        out.emplace_back(centre.x + radius * std::cos(theta), centre.y + radius * std::sin(theta));
    }
}

// Samples each cubic at its start and 19 inner positions, leaving its end to the next segment's
// start. The segments must therefore join end to start. Only the last end is added separately, so
// two segments give 41 points.
void FlattenCubics(const std::vector<CubicSegment>& segments, PointList& out)
{
    out.clear();
    if (segments.empty())
        return;
    out.reserve(20 * segments.size() + 1);
    for (const CubicSegment& s : segments) {
        // Twenty steps of 0.05; the accumulated float stays just below 1 at the
        // twentieth, so the count is fixed rather than taken from the sum.
        float t = 0.0f;
        for (int step = 0; step < 20; ++step, t += 0.05f) {
            const float u = 1.0f - t;
            // The Bernstein weights of a cubic. They add up to 1, and at t = 0 the result is
            // exactly the first control point.
            out.push_back(s[0] * (u * u * u) + s[1] * (3.0f * t * u * u) + s[2] * (3.0f * t * t * u) +
                          s[3] * (t * t * t));
        }
    }
    out.push_back(segments.back()[3]);
}

// Turns a polyline into an outline of the given width, as x, y floats in triangle strip order.
// Each segment is computed from a window of four points, its two ends and one neighbour on either
// side, so both joins can be mitred. Fewer than two distinct points leave the output empty.
void BuildThickLineStrip(const PointList& input, FloatList& out, float width)
{
    out.clear();
    // A zero-length segment has no direction (its mitre would be 0 x infinity):
    // a point that repeats the one before is dropped.
    PointList points;
    points.reserve(input.size());
    for (const Point p : input)
        if (points.empty() || points.back().getDistanceFrom(p) >= 0.0001f)
            points.push_back(p);
    const size_t n = points.size();
    if (n < 2)
        return;
    const float hw = width / 2.0f;
    const auto dir = [](Point a, Point b) { return Normalize(b - a); };

    PointList w;
    size_t segments = 0;
    // A first point that equals the last marks a closed line. The window list then wraps round so
    // that the seam is joined like any other corner. A square given as five points makes a list of
    // eight and five segments, the fifth running over the first again.
    if (n >= 3 && points[0].getDistanceFrom(points[n - 1]) < 0.0001f) {
        w.reserve(n + 3);
        w.push_back(points[n - 2]);
        for (size_t i = 0; i + 1 < n; ++i)
            w.push_back(points[i]);
        w.push_back(points[0]);
        w.push_back(points[1]);
        w.push_back(points[2]);
        segments = n;
    } else {
        w.reserve(n + 2);
        // An open line has no neighbour beyond its ends, so one is mirrored there. It continues
        // the end segment straight on, which makes the end cut square.
        w.push_back(points[0] * 2.0f - points[1]);
        w.insert(w.end(), points.begin(), points.end());
        w.push_back(points[n - 1] * 2.0f - points[n - 2]);
        segments = n - 1;
    }

    // Room for four points per segment plus three more for a sharp join, at two floats each.
    out.reserve(segments * 4 * 2 + 6 * segments);
    const auto push = [&out](Point p) {
        out.push_back(p.x);
        out.push_back(p.y);
    };
    for (size_t j = 1; j <= segments; ++j) {
        const Point p0 = w[j - 1], p1 = w[j], p2 = w[j + 1], p3 = w[j + 2];
        const Point d01 = dir(p0, p1), d12 = dir(p1, p2), d23 = dir(p2, p3);
        Point m, m2;
        float l = hw, l2 = hw;
        // The dot product is the cosine of the turn. The mitre reaches hw divided by the cosine of
        // half the turn: about 1.41 hw at a right angle and 2.83 hw at the limit of -0.75. Beyond
        // that, near 139 degrees, it would grow without bound as the line doubles back, so the
        // segment's own perpendicular is used at plain half width.
        if (Dot(d01, d12) >= -0.75f) {
            m = Normalize(Perp(d01 + d12));
            l = hw / Dot(m, Perp(d12));
        } else {
            m = Perp(d12);
            if (Dot(p0 - p1, Perp(d12)) > 0.0f) {
                push(p1 + Perp(d01) * hw);
                push(p1 + Perp(d12) * hw);
            } else {
                push(p1 - Perp(d12) * hw);
                push(p1 - Perp(d01) * hw);
            }
            push(p1);
        }
        if (Dot(d12, d23) >= -0.75f) {
            m2 = Normalize(Perp(d12 + d23));
            l2 = hw / Dot(m2, Perp(d12));
        } else {
            m2 = Perp(d12);
        }
        // Left and right points alternate, as a strip needs. At a mitred join the next segment
        // begins with the same pair, so the pieces meet without a gap.
        push(p1 + m * l);
        push(p1 - m * l);
        push(p2 + m2 * l2);
        push(p2 - m2 * l2);
    }
}

void CopyPointsToFloats(const PointList& points, FloatList& out)
{
    out.resize(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        out[2 * i] = points[i].x;
        out[2 * i + 1] = points[i].y;
    }
}

int EllipseSegmentCount(float radiusX, float radiusY)
{
    // Half the smaller radius, but at least 20: radii 100 and 60 give 30, and anything up to 40
    // gives 20. The minimum also keeps the count from being zero, by which the full angle is
    // divided.
    return static_cast<int>(std::max(std::min(radiusX, radiusY) / 2.0f, 20.0f));
}

namespace {
// Calls emit(sin, cos) for k = 0 .. n of the angle 2 pi k / n, rotating the
// pair incrementally.
template <typename Emit>
void ForEachEllipseAngle(int n, Emit emit)
{
    const double phi = juce::MathConstants<double>::twoPi / n;
    const double stepSin = std::sin(phi), stepCos = std::cos(phi);
    double s = 0.0, c = 1.0;
    for (int k = 0; k <= n; ++k) {
        emit(static_cast<float>(s), static_cast<float>(c));
        // The angle addition formulas advance the pair by one step without further sin or cos
        // calls. The new sine is held back because the cosine line still needs the old one.
        // Doubles keep the rounding drift small over many steps.
        const double nextS = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = nextS;
    }
}
} // namespace

// Writes the centre, then n + 1 rim points whose last returns to the first, so a triangle fan
// closes by itself. With n = 20 that is 22 points, or 44 floats.
void BuildEllipseFan(Point centre, float radiusX, float radiusY, FloatList& out)
{
    const int n = EllipseSegmentCount(radiusX, radiusY);
    out.clear();
    out.reserve(2 * (static_cast<size_t>(n) + 2));
    out.push_back(centre.x);
    out.push_back(centre.y);
    ForEachEllipseAngle(n, [&](float s, float c) {
        out.push_back(centre.x - radiusX * s);
        out.push_back(centre.y + radiusY * c);
    });
}

// Writes outer and inner points in turn for a quad strip, with the thickness centred on the
// radius. A radius of 10 and a thickness of 4 give edges at 12 and 8.
void BuildEllipseRing(Point centre, float radiusX, float radiusY, float thickness, FloatList& out)
{
    const int n = EllipseSegmentCount(radiusX, radiusY);
    const float half = thickness / 2.0f;
    out.clear();
    out.reserve(4 * (static_cast<size_t>(n) + 1));
    ForEachEllipseAngle(n, [&](float s, float c) {
        out.push_back(centre.x - (radiusX + half) * s);
        out.push_back(centre.y + (radiusY + half) * c);
        out.push_back(centre.x - (radiusX - half) * s);
        out.push_back(centre.y + (radiusY - half) * c);
    });
}

// Splits a long line into overlapping runs of at most 64 points, each owning a vertical strip from
// x0 to x1. Neighbouring strips touch without overlapping, while their point runs overlap so that
// a strip's edge still has the line around it. The scans rely on x not decreasing. With 100 points
// spaced 1 apart and width 2, the first batch has points 0 to 63 and strip 0 to 61, the second
// points 59 to 99 and strip 61 to 101.
std::vector<SegmentBatch> PlanSegmentBatches(const float* points, int count, int lineWidth)
{
    std::vector<SegmentBatch> batches;
    const auto x = [points](int i) { return points[2 * i]; };
    const float w = static_cast<float>(lineWidth);
    // s is the first point of the batch, e the point where the previous strip ended, and k the
    // batch number.
    int s = 0, e = 0, k = 0;
    while (count - s > 0) {
        const int r = count - s;
        const int m = std::min(r, kMaxBatchPoints);
        const int last = s + m - 1;
        SegmentBatch batch{s, m, x(e), 0.0f, k};
        int d = last;
        if (r > kMaxBatchPoints) {
            // The highest point a line width before the batch's last one; when
            // the whole batch lies within one width, its last point.
            for (int i = last; i > s; --i)
                if (x(last) - x(i) >= w) {
                    d = i;
                    break;
                }
            // A strip never starts before the previous one ended.
            d = std::max(d, e);
            batch.x1 = x(d);
        } else {
            // The last strip runs one line width past the final point, leaving room for the line's
            // end.
            batch.x1 = x(last) + w;
        }
        batches.push_back(batch);
        if (r <= kMaxBatchPoints)
            break;
        e = d;
        // Steps back a line width from the strip's end, so the next batch also knows the points
        // just left of its strip.
        int next = s + 1;
        for (int i = d; i > s; --i)
            if (x(d) - x(i) >= w) {
                next = i;
                break;
            }
        // Crowded points (a batch within one line width) would keep the walk
        // at the same start for ever: the next batch starts one point later
        // at least.
        s = std::max(next, s + 1);
        ++k;
    }
    return batches;
}

// ---- Immediate fills

void FillRectangle(const juce::Rectangle<float>& area, juce::Colour colour)
{
    SetColour(colour);
    const FloatList vertices{area.getX(),     area.getY(),      area.getRight(), area.getY(),
                             area.getRight(), area.getBottom(), area.getX(),     area.getBottom()};
    // The corners go round the rectangle in order, as GL_QUADS requires; a zigzag order would fold
    // the quad.
    DrawClientArray(vertices, GL_QUADS);
}

void FillEllipse(Point centre, float radiusX, float radiusY, juce::Colour colour)
{
    FloatList vertices;
    BuildEllipseFan(centre, radiusX, radiusY, vertices);
    SetColour(colour);
    DrawClientArray(vertices, GL_TRIANGLE_FAN);
}

void DrawEllipseRing(Point centre, float radiusX, float radiusY, juce::Colour colour, float thickness)
{
    FloatList vertices;
    BuildEllipseRing(centre, radiusX, radiusY, thickness, vertices);
    SetColour(colour);
    DrawClientArray(vertices, GL_QUAD_STRIP);
}

// Fills the band between two radii with a blend from c1 on r1 to c2 on r2. When a1 is not greater
// than a0 both arcs are empty and nothing is drawn.
void DrawRingSector(int n, Point centre, float r1, juce::Colour c1, float r2, juce::Colour c2, float a0, float a1)
{
    glBegin(GL_QUADS);
    PointList a, b;
    AppendArcPoints(a, centre, r1, n, a0, a1);
    AppendArcPoints(b, centre, r2, n, a0, a1);
    if (a.size() >= 2)
        for (size_t i = 0; i + 1 < a.size(); ++i) {
            SetColour(c1);
            glVertex2f(a[i].x, a[i].y);
            glVertex2f(a[i + 1].x, a[i + 1].y);
            SetColour(c2);
            glVertex2f(b[i + 1].x, b[i + 1].y);
            glVertex2f(b[i].x, b[i].y);
        }
    glEnd();
}

void DrawGradientStrip(const PointList& outer, juce::Colour outerColour, const PointList& inner,
                       juce::Colour innerColour)
{
    // Points are paired by index, so the lists must have equal length. The strip is not closed:
    // repeat the first point to go all the way round.
    if (outer.size() != inner.size() || outer.size() < 2)
        return;
    glBegin(GL_QUADS);
    for (size_t i = 0; i + 1 < outer.size(); ++i) {
        SetColour(outerColour);
        glVertex2f(outer[i + 1].x, outer[i + 1].y);
        glVertex2f(outer[i].x, outer[i].y);
        SetColour(innerColour);
        glVertex2f(inner[i].x, inner[i].y);
        glVertex2f(inner[i + 1].x, inner[i + 1].y);
    }
    glEnd();
}

// Draws a band 3 units wide along one side of a closed outline, fading from onOutline to
// outerEdge. The last point must repeat the first, which is why the neighbours at both ends skip
// the duplicate and use p[m - 2] and p[1].
void DrawGlowBand(const PointList& p, juce::Colour onOutline, juce::Colour outerEdge)
{
    const size_t m = p.size();
    if (m < 3)
        return;
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i < m; ++i) {
        const Point previous = i == 0 ? p[m - 2] : p[i - 1];
        const Point next = i == m - 1 ? p[1] : p[i + 1];
        // The averaged direction of the two adjoining edges, so neighbouring quads share one
        // offset at a corner. For an outline running along +x the offset is (0, -3), so the
        // direction of travel decides the side.
        const Point t = Normalize(Normalize(next - p[i]) + Normalize(p[i] - previous));
        SetColour(onOutline);
        glVertex2f(p[i].x, p[i].y);
        SetColour(outerEdge);
        glVertex2f(p[i].x + 3.0f * t.y, p[i].y - 3.0f * t.x);
    }
    glEnd();
}

// Darkens the four borders with quads that fade inwards from black at alpha 153 of 255, or 60
// percent. Blending must already be on for the fade to show. The side and top or bottom quads
// overlap in the corners, which come out darker.
void DrawEdgeShading(float width, float height, float edgeWidth, float edgeHeight)
{
    const juce::Colour dark = juce::Colours::black.withAlpha(static_cast<juce::uint8>(153));
    const juce::Colour clear = juce::Colours::transparentBlack;
    // c0 lies next to d1 and c1 next to d0, so that the four points run round the quad.
    const auto quad = [&](Point d0, Point d1, Point c0, Point c1) {
        SetColour(dark);
        glVertex2f(d0.x, d0.y);
        glVertex2f(d1.x, d1.y);
        SetColour(clear);
        glVertex2f(c0.x, c0.y);
        glVertex2f(c1.x, c1.y);
    };
    const float W = width, H = height, ew = edgeWidth, eh = edgeHeight;
    glBegin(GL_QUADS);
    quad({0, 0}, {0, H}, {ew, H}, {ew, 0});
    quad({W, 0}, {W, H}, {W - ew, H}, {W - ew, 0});
    quad({0, 0}, {W, 0}, {W, eh}, {0, eh});
    quad({0, H}, {W, H}, {W, H - eh}, {0, H - eh});
    glEnd();
}

void DrawTextureQuad(GLuint texture, const juce::Rectangle<int>& size, bool flip, bool clear)
{
    const float w = static_cast<float>(size.getWidth()), h = static_cast<float>(size.getHeight());
    // Multiplies the current matrix rather than replacing it, so the caller must have loaded the
    // identity first.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    // With flip both texture axes are reversed, so the corner at (0, 0) samples (1, 1) and the
    // picture is turned by 180 degrees.
    const float a = flip ? 1.0f : 0.0f, b = flip ? 0.0f : 1.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(a, a);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(a, b);
    glVertex2f(0.0f, h);
    glTexCoord2f(b, b);
    glVertex2f(w, h);
    glTexCoord2f(b, a);
    glVertex2f(w, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// ---- Masking

void DrawInsideStencilMask(const float* vertices, int count, int strideBytes, const std::function<void()>& content,
                           GLenum mode)
{
    if (vertices == nullptr || count == 0)
        return;
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The test fails for every fragment, so nothing is painted, yet each fragment flips the
    // stencil. Pixels covered an odd number of times end up set, which lets a plain fan describe a
    // concave outline.
    glStencilFunc(GL_NEVER, 0, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, strideBytes, vertices);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    // Each pixel is cleared as soon as content touches it, so it accepts one fragment only.
    // Overlapping parts of content do not blend twice, and a second layer would not show.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    content();

    glDisable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
}

// ---- Off-screen rendering

void RenderToFrameBuffer(juce::OpenGLFrameBuffer* frameBuffer, const std::function<void()>& content,
                         std::optional<juce::Colour> clearColour)
{
    // The matrix and attributes are saved because everything below, and content itself, may change
    // them.
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    int width = 0, height = 0;
    if (frameBuffer != nullptr) {
        frameBuffer->makeCurrentRenderingTarget();
        width = frameBuffer->getWidth();
        height = frameBuffer->getHeight();
    }
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    // Gives content a clean matrix, which the glOrtho calls of DrawTextureQuad and BlurVertical
    // build on.
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Colour blends as usual, while alpha accumulates as coverage: 0.5 drawn over 0.5 gives 0.75.
    // The buffer can then be composited later with a meaningful alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    if (clearColour) {
        glClearColor(clearColour->getFloatRed(), clearColour->getFloatGreen(), clearColour->getFloatBlue(),
                     clearColour->getFloatAlpha());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    content();
    // The attribute stack does not cover the framebuffer binding, so it is reset by hand, to the
    // default framebuffer.
    if (frameBuffer != nullptr)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Restores the matrix mode too, so the pop below acts on the same stack as the push above even
    // if content switched modes.
    glPopAttrib();
    glPopMatrix();
}

// ---- Diagnostics

std::string FormatGLError(uint32_t code, const std::string& file, int line)
{
    const char* name = "Unknown error";
    switch (code) {
    case 1280: name = "GL_INVALID_ENUM"; break;
    case 1281: name = "GL_INVALID_VALUE"; break;
    case 1282: name = "GL_INVALID_OPERATION"; break;
    case 1285: name = "GL_OUT_OF_MEMORY"; break;
    default: break;
    }
    return "[OpenGL Error] " + std::to_string(code) + ": " + name + " at " + file + ": " + std::to_string(line);
}

void CheckGLError(const std::string& file, int line, const std::function<uint32_t()>& nextError)
{
    // GL may hold several errors at once, so they are read until 0 comes back. They are taken even
    // when logging is off, so old errors are not blamed on a later check.
    for (uint32_t code = nextError(); code != 0; code = nextError())
        if (CLog::GetInstance().IsActive("gui", 3))
            CLog::Log("gui", 3, FormatGLError(code, file, line));
}

void CheckGLError(const std::string& file, int line)
{
    CheckGLError(file, line, [] { return static_cast<uint32_t>(glGetError()); });
}

} // namespace OpenGLHelpers

// ---- Shader batches

namespace GLLineRenderer {

// Runs content once, not per point, masked to the polygon that the points outline.
void ForEachPoint(const OpenGLHelpers::FloatList& points, const std::function<void()>& content)
{
    if (points.size() < 2)
        return;
    OpenGLHelpers::DrawInsideStencilMask(points.data(), static_cast<int>(points.size() / 2), 0, content,
                                         GL_TRIANGLE_FAN);
}

// Draws the line as well as setting its uniforms, one quad per batch. The program must already be
// in use, because glUniform calls act on the current program.
void SetSegmentUniforms(const OpenGLHelpers::FloatList& points, int count, int lineWidth,
                        const juce::Rectangle<float>& area,
                        const std::function<void(juce::OpenGLShaderProgram&)>& perBatch,
                        juce::OpenGLShaderProgram& program)
{
    // A count larger than the list holds would make the batches read past its end.
    count = std::min(count, static_cast<int>(points.size() / 2));
    const GLuint id = program.getProgramID();
    const auto location = [id](const char* name) { return glGetUniformLocation(id, name); };
    std::array<float, 2 * 64> segments{};
    for (const OpenGLHelpers::SegmentBatch& batch : OpenGLHelpers::PlanSegmentBatches(points.data(), count, lineWidth)) {
        // A short last batch must not leave the previous batch's points in the tail of the array.
        std::fill(segments.begin(), segments.end(), 0.0f);
        std::copy_n(points.data() + 2 * batch.first, 2 * batch.count, segments.begin());
        const float stripWidth = batch.x1 - batch.x0, totalWidth = area.getWidth(), height = area.getHeight();
        glUniform1fv(location("segments"), static_cast<GLsizei>(segments.size()), segments.data());
        glUniform1i(location("nb_segments"), batch.count);
        glUniform1fv(location("width"), 1, &stripWidth);
        glUniform1fv(location("total_width"), 1, &totalWidth);
        glUniform1fv(location("offset_x"), 1, &batch.x0);
        glUniform1fv(location("height"), 1, &height);
        glUniform1i(location("iter"), batch.iteration);
        // Called after the common uniforms, so it can override them, and before glBegin, since
        // uniforms cannot be set inside a begin/end pair.
        perBatch(program);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(batch.x0, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(batch.x0, height);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(batch.x1, height);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(batch.x1, 0.0f);
        glEnd();
    }
}

} // namespace GLLineRenderer

// ---- Glow

GlowRenderer::~GlowRenderer() { ReleaseBuffers(); }

void GlowRenderer::ReleaseBuffers()
{
    for (std::unique_ptr<juce::OpenGLFrameBuffer>* buffer : {&sourceBuffer, &passBuffer})
        if (*buffer) {
            (*buffer)->release();
            buffer->reset();
        }
}

void GlowRenderer::BlurHorizontal(IOpenGLRenderer* renderer, const juce::Rectangle<float>& area,
                                  const std::function<void()>& content)
{
    if (renderer == nullptr)
        return;
    const float w = area.getWidth(), h = area.getHeight();
    // Only a change of size discards the buffers; moving the area keeps them.
    if (w != lastArea.getWidth() || h != lastArea.getHeight())
        ReleaseBuffers();
    const auto create = [&](std::unique_ptr<juce::OpenGLFrameBuffer>& buffer) {
        buffer = std::make_unique<juce::OpenGLFrameBuffer>();
        buffer->initialise(renderer->GetOpenGLContext(), static_cast<int>(w), static_cast<int>(h));
    };
    if (!sourceBuffer)
        create(sourceBuffer);
    // Cleared to transparent, so that only what content paints contributes to the glow.
    OpenGLHelpers::RenderToFrameBuffer(sourceBuffer.get(), content, juce::Colours::transparentBlack);
    if (!passBuffer)
        create(passBuffer);
    OpenGLHelpers::RenderToFrameBuffer(
        passBuffer.get(), [&] { BlurVertical(w, h, *renderer, *this); }, juce::Colours::transparentBlack);

    renderer->SelectShaderProgram("common/ConvoBlurX");
    if (juce::OpenGLShaderProgram* program = renderer->GetCurrentShaderProgram()) {
        program->setUniform("width", w);
        // The number of the texture unit, not a texture id; the glBindTexture call below puts the
        // buffer's texture on it.
        program->setUniform("sourceTexture", 0);
        // Sigma is scaled along with the display, so the blur looks equally wide at every
        // rendering scale.
        program->setUniform("sigma", renderer->GetRenderingScale() * sigma);
        program->setUniform("glowMultiplier", glowMultiplier);
    }
    // White keeps a colour left over from content from tinting the texture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, passBuffer->getTextureID());
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    // Placed at the area's own position, whereas the vertical pass works from (0, 0) of its
    // buffer.
    glVertex2f(area.getX(), area.getY());
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(area.getX(), area.getBottom());
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(area.getRight(), area.getBottom());
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(area.getRight(), area.getY());
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    renderer->SelectShaderProgram("common/Default");
    lastArea = area;
}

void GlowRenderer::BlurVertical(float width, float height, IOpenGLRenderer& renderer, GlowRenderer& glow)
{
    // Maps the buffer to units of the area's size. It runs inside RenderToFrameBuffer, which has
    // just loaded the identity.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    renderer.SelectShaderProgram("common/ConvoBlurY");
    if (juce::OpenGLShaderProgram* program = renderer.GetCurrentShaderProgram()) {
        program->setUniform("height", height);
        program->setUniform("sourceTexture", 0);
        program->setUniform("sigma", renderer.GetRenderingScale() * glow.sigma);
        program->setUniform("glowMultiplier", glow.glowMultiplier);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glow.sourceBuffer ? glow.sourceBuffer->getTextureID() : 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, height);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(width, height);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(width, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Leaves the default program selected, so later drawing does not go through the blur shader.
    renderer.SelectShaderProgram("common/Default");
}

} // namespace Vellmar::DuveZezorizIdo
