#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// One vertex of a screen primitive: a position in the screen's projection
// (origin bottom-left, y up, one unit per pixel) and its ARGB colour.
struct FXVertex
{
    float x = 0.0f;
    float y = 0.0f;
    uint32_t argb = 0;
};

// Where an effect screen's layers are drawn: the editor's OpenGL pass or,
// without one, the widget's software paint. The screens build their geometry
// apart from either and hand it over here.
class FXPainter
{
public:
    virtual ~FXPainter() = default;

    // The axis-aligned rectangle between two corners.
    virtual void FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb) = 0;
    // Quads of four vertices each, colours interpolated between the vertices.
    virtual void FillQuads(const std::vector<FXVertex>& vertices) = 0;
    // A triangle strip of x, y pairs in one colour.
    virtual void FillTriangleStrip(const std::vector<float>& xy, uint32_t argb) = 0;
    // A triangle fan: the first vertex is the centre.
    virtual void FillTriangleFan(const std::vector<FXVertex>& vertices) = 0;
    virtual void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) = 0;
    // The content drawn only inside the polygon of x, y pairs (even-odd rule),
    // each inside pixel at most once; nothing for an empty polygon.
    virtual void InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content) = 0;
    // What follows is moved by (dx, dy) until the matching PopTransform.
    virtual void PushTransform() = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void PopTransform() = 0;
};

// Immediate fixed-function OpenGL in the current projection. Render thread,
// context current.
class GLFXPainter : public FXPainter
{
public:
    void FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb) override;
    void FillQuads(const std::vector<FXVertex>& vertices) override;
    void FillTriangleStrip(const std::vector<float>& xy, uint32_t argb) override;
    void FillTriangleFan(const std::vector<FXVertex>& vertices) override;
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) override;
    void InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content) override;
    void PushTransform() override;
    void Translate(float dx, float dy) override;
    void PopTransform() override;

    // One pass over a width × height pixel area (origin bottom left): the
    // projection set, then draw through a painter of this kind. A thrown
    // error is logged under the widget's kind and name.
    static void DrawPixelPass(int width, int height, const std::function<void(FXPainter&)>& draw,
                              const std::string& kind, const std::string& name);
};

// The toolkit's 2-D graphics over a widget of the given height (y flipped).
// A quad's colours run from its first edge to its opposite edge, a fan
// triangle's from the centre to its outer edge. Message thread.
class GraphicsFXPainter : public FXPainter
{
public:
    GraphicsFXPainter(juce::Graphics& g, float height) : g(g), height(height) {}

    void FillRectangle(float x0, float y0, float x1, float y1, uint32_t argb) override;
    void FillQuads(const std::vector<FXVertex>& vertices) override;
    void FillTriangleStrip(const std::vector<float>& xy, uint32_t argb) override;
    void FillTriangleFan(const std::vector<FXVertex>& vertices) override;
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t argb) override;
    void InsidePolygon(const std::vector<float>& polygon, const std::function<void()>& content) override;
    void PushTransform() override { offsets.push_back(offset); }
    void Translate(float dx, float dy) override { offset += juce::Point<float>(dx, dy); }
    void PopTransform() override;

private:
    juce::Point<float> ToScreen(float x, float y) const { return {x + offset.x, height - (y + offset.y)}; }
    void FillShaded(const juce::Path& path, juce::Point<float> from, uint32_t fromArgb, juce::Point<float> to,
                    uint32_t toArgb);

    juce::Graphics& g;
    const float height;
    juce::Point<float> offset;
    std::vector<juce::Point<float>> offsets;
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
