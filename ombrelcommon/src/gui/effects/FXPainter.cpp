/*
 * Draws the same set of shapes through two back ends: one issues fixed-function OpenGL calls, the
 * other builds JUCE paths and fills them on a Graphics. Coordinates are pixels with y pointing up;
 * the Graphics painter passes each point through ToScreen, while the OpenGL one relies on the
 * projection that DrawPixelPass loads before it calls the draw function. Where OpenGL blends a
 * colour per vertex, the Graphics painter approximates it with a linear gradient, so vertex order
 * matters to it. Shapes with too few points are skipped by both.
 */
#include "ombrelcommon/src/gui/effects/FXPainter.h"

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/log/CLog.h"

#include <juce_opengl/juce_opengl.h>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using namespace juce::gl;

// Sets the current OpenGL colour, which applies to the vertices issued after it, so it must come
// before each glVertex2f.
void FXPainterSetColour(uint32_t argb)
{
    const juce::Colour c(argb);
    glColor4ub(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}

juce::Point<float> FXPainterMid(juce::Point<float> a, juce::Point<float> b) { return (a + b) * 0.5f; }

} // namespace

void GLFXPainter::FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb)
{
    // Callers may give the corners in either order; sorting them avoids a rectangle of negative
    // size.
    OpenGLHelpers::FillRectangle(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), std::min(y0, y1),
                                                                            std::max(x0, x1), std::max(y0, y1)),
                                 juce::Colour(argb));
}

void GLFXPainter::FillQuads(const std::vector<FXVertex>& vertices)
{
    if (vertices.size() < 4)
        return;
    glBegin(GL_QUADS);
    // Steps in whole quads, so one to three left-over vertices are ignored.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4)
        for (size_t k = i; k < i + 4; ++k) {
            FXPainterSetColour(vertices[k].argb);
            glVertex2f(vertices[k].x, vertices[k].y);
        }
    glEnd();
}

void GLFXPainter::FillTriangleStrip(const std::vector<float>& xy, uint32_t argb)
{
    if (xy.size() < 6)
        return;
    FXPainterSetColour(argb);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed x, y pairs. The address is taken as client memory, so no
    // buffer may be bound to GL_ARRAY_BUFFER; xy has to live only until glDrawArrays returns.
    glVertexPointer(2, GL_FLOAT, 0, xy.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(xy.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void GLFXPainter::FillTriangleFan(const std::vector<FXVertex>& vertices)
{
    if (vertices.size() < 3)
        return;
    // The first vertex is shared by all triangles, so n vertices give n - 2 of them.
    glBegin(GL_TRIANGLE_FAN);
    for (const FXVertex& v : vertices) {
        FXPainterSetColour(v.argb);
        glVertex2f(v.x, v.y);
    }
    glEnd();
}

void GLFXPainter::FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb)
{
    OpenGLHelpers::FillEllipse({cx, cy}, rx, ry, juce::Colour(argb));
}

void GLFXPainter::InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content)
{
    GLLineRenderer::ForEachPoint(polygon, content);
}

// Pushes and pops must pair up, and they act on the modelview matrix that DrawPixelPass leaves
// selected.
void GLFXPainter::PushTransform() { glPushMatrix(); }

void GLFXPainter::Translate(float dx, float dy) { glTranslatef(dx, dy, 0.0f); }

void GLFXPainter::PopTransform() { glPopMatrix(); }

void GraphicsFXPainter::PopTransform()
{
    // A pop without a matching push leaves the offset unchanged.
    if (offsets.empty())
        return;
    offset = offsets.back();
    offsets.pop_back();
}

void GraphicsFXPainter::FillShaded(const juce::Path& path, juce::Point<float> from, uint32_t fromArgb,
                                   juce::Point<float> to, uint32_t toArgb)
{
    // With equal colours, or with both ends at one point, a gradient has nothing to blend or no
    // direction, so a plain colour is used.
    if (fromArgb == toArgb || from == to)
        g.setColour(juce::Colour(fromArgb));
    else
        g.setGradientFill(juce::ColourGradient(juce::Colour(fromArgb), from, juce::Colour(toArgb), to, false));
    g.fillPath(path);
}

void GraphicsFXPainter::FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb)
{
    g.setColour(juce::Colour(argb));
    // The two-corner constructor sorts the corners itself, so it does not matter which y is larger
    // after ToScreen.
    g.fillRect(juce::Rectangle<float>(ToScreen(x0, y0), ToScreen(x1, y1)));
}

void GraphicsFXPainter::FillQuads(const std::vector<FXVertex>& vertices)
{
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        const FXVertex* q = &vertices[i];
        juce::Path path;
        path.startNewSubPath(ToScreen(q[0].x, q[0].y));
        for (int k = 1; k < 4; ++k)
            path.lineTo(ToScreen(q[k].x, q[k].y));
        path.closeSubPath();
        // The gradient goes from the middle of edge 0-1 to the middle of edge 2-3 and reads only
        // the colours of vertices 0 and 2. Vertices 1 and 3 should therefore share those colours,
        // or the result differs from OpenGL's.
        FillShaded(path, FXPainterMid(ToScreen(q[0].x, q[0].y), ToScreen(q[1].x, q[1].y)), q[0].argb,
                   FXPainterMid(ToScreen(q[2].x, q[2].y), ToScreen(q[3].x, q[3].y)), q[2].argb);
    }
}

void GraphicsFXPainter::FillTriangleStrip(const std::vector<float>& xy, uint32_t argb)
{
    if (xy.size() < 6)
        return;
    juce::Path path;
    // Each point starts a triangle with the next two, so 4 points (8 floats) give two triangles,
    // at i = 0 and 2. Collecting them in one path fills the strip once, without blending shared
    // edges twice.
    for (size_t i = 0; i + 5 < xy.size(); i += 2) {
        juce::Point<float> a = ToScreen(xy[i], xy[i + 1]);
        juce::Point<float> b = ToScreen(xy[i + 2], xy[i + 3]);
        const juce::Point<float> c = ToScreen(xy[i + 4], xy[i + 5]);
        // One winding for all, so that overlapping triangles do not cancel.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0f)
            std::swap(a, b);
        path.addTriangle(a, b, c);
    }
    g.setColour(juce::Colour(argb));
    g.fillPath(path);
}

void GraphicsFXPainter::FillTriangleFan(const std::vector<FXVertex>& vertices)
{
    if (vertices.size() < 3)
        return;
    const juce::Point<float> centre = ToScreen(vertices[0].x, vertices[0].y);
    // Each slice is filled on its own because its gradient has its own direction, from the centre
    // to the middle of its outer edge. The rim colour is that of the slice's first rim vertex.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        const juce::Point<float> a = ToScreen(vertices[i].x, vertices[i].y);
        const juce::Point<float> b = ToScreen(vertices[i + 1].x, vertices[i + 1].y);
        juce::Path path;
        path.addTriangle(centre, a, b);
        FillShaded(path, centre, vertices[0].argb, FXPainterMid(a, b), vertices[i].argb);
    }
}

void GraphicsFXPainter::FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb)
{
    g.setColour(juce::Colour(argb));
    const juce::Point<float> c = ToScreen(cx, cy);
    g.fillEllipse(c.x - rx, c.y - ry, 2.0f * rx, 2.0f * ry);
}

void GraphicsFXPainter::InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content)
{
    if (polygon.size() < 6)
        return;
    juce::Path path;
    // Even-odd filling: where the outline overlaps itself, an area covered twice lies outside the
    // clip.
    path.setUsingNonZeroWinding(false);
    path.startNewSubPath(ToScreen(polygon[0], polygon[1]));
    for (size_t i = 2; i + 1 < polygon.size(); i += 2)
        path.lineTo(ToScreen(polygon[i], polygon[i + 1]));
    path.closeSubPath();
    // Restores the previous clip region on leaving the scope, even if content throws.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(path);
    content();
}

void GLFXPainter::DrawPixelPass(int width, int height, const std::function<void(FXPainter&)>& draw,
                                const std::string& kind, const std::string& name)
{
    try {
        // glOrtho multiplies the current matrix, so each matrix is reset first. One unit becomes
        // one pixel, with the origin at the bottom left: at a height of 200, y = 200 is the top
        // edge.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLFXPainter painter;
        draw(painter);
    } catch (const std::exception& error) {
        // An exception from draw is logged with the kind and name of the widget and goes no
        // further; what was drawn before it stays.
        CLog::Log("gui", 4, kind, " ", name, ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
