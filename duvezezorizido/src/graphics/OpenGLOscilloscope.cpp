/*
 * Turns a buffer of samples, one per pixel column, into point lists and draws them either as
 * OpenGL gradient strips or as filled JUCE paths. BuildWaveform does the geometry for both routes
 * with y pointing up; Draw passes it to the strip drawing, while PaintWaveform flips it to JUCE's
 * downward y. RenderOwnOpenGL is the OpenGL route, and PaintDrawables paints the waveform only
 * where a software rasteriser was found. The geometry is rebuilt for each frame from the current
 * buffer, height, zoom and scale.
 */
#include "duvezezorizido/src/graphics/OpenGLOscilloscope.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::OpenGLScope {

using namespace juce::gl;

Waveform BuildWaveform(const std::vector<float>& s, int height, float zoom, float guiScale)
{
    // Signed on purpose: for an empty buffer the bound n - 2 is -2 and the loop is skipped, where
    // an unsigned size would wrap to a huge number.
    const int n = static_cast<int>(s.size());
    const float y0 = static_cast<float>(height / 2);
    const float h = 0.3f * y0, l = 0.1f * y0;
    const float f = std::max(3.4f * guiScale, 1.5f);
    const int block = n / 15;
    Waveform w;
    w.line.reserve(s.size());
    // The line, glow and edge lists must grow in step, because DrawGradientStrip draws nothing for
    // lists of different lengths. The three envelope lists form a second such group.
    w.line.emplace_back(0.0f, y0);
    w.glowUp.emplace_back(0.0f, y0 + l);
    w.glowDown.emplace_back(0.0f, y0 - l);
    w.edgeUp.emplace_back(0.0f, y0 + f);
    w.edgeDown.emplace_back(0.0f, y0 - f);
    w.envelopeUp.emplace_back(0.0f, y0 + h);
    w.envelopeDown.emplace_back(0.0f, y0 - h);
    w.envelopeCentre.emplace_back(0.0f, y0);
    float low = y0, high = y0;
    // Stops at n - 2 because the slope reads sample i + 1. With 64 samples the line runs over x 0
    // to 62, while the envelope is closed at x 63.
    for (int i = 1; i <= n - 2; ++i) {
        const float y = y0 + y0 * zoom * s[static_cast<size_t>(i)];
        const float d = y0 * zoom * (s[static_cast<size_t>(i + 1)] - s[static_cast<size_t>(i)]);
        // The unit normal of the segment (1, d), scaled to the half-width, keeps the line equally
        // thick on slopes. A flat segment (d = 0) gives (0, f); d = 1 gives about (-0.71 f, 0.71
        // f).
        const juce::Point<float> normal = juce::Point<float>(-d, 1.0f) / std::sqrt(d * d + 1.0f) * f;
        const float x = static_cast<float>(i);
        w.glowUp.emplace_back(x, y + l);
        w.glowDown.emplace_back(x, y - l);
        w.line.emplace_back(x, y);
        w.edgeUp.push_back(juce::Point<float>(x, y) + normal);
        w.edgeDown.push_back(juce::Point<float>(x, y) - normal);
        low = std::min(low, y);
        high = std::max(high, y);
        // Narrower than 15 columns there are no blocks: the envelope runs
        // from the first to the last column only.
        if (block > 0 && i % block == block - 1) {
            // The point sits near the middle of the block just finished. With 64 samples a block
            // is 4 columns, so the first ends at i = 3 and its point lies at x 1.
            const int at = i - block / 2;
            w.envelopeUp.emplace_back(static_cast<float>(at), high + h);
            w.envelopeDown.emplace_back(static_cast<float>(at), low - h);
            w.envelopeCentre.emplace_back(static_cast<float>(at), y0 + y0 * zoom * s[static_cast<size_t>(at)]);
            // The next block starts from this column's y rather than from y0, so its range joins
            // on to the curve.
            low = high = y;
        }
    }
    const float last = static_cast<float>(std::max(n - 1, 0));
    w.envelopeUp.emplace_back(last, high + h);
    w.envelopeDown.emplace_back(last, low - h);
    w.envelopeCentre.emplace_back(last, (high + low) / 2.0f);
    return w;
}

void Draw(const std::vector<float>& samples, int width, int height, float zoom, float guiScale)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Waveform w = BuildWaveform(samples, height, zoom, guiScale);
    const juce::Colour t(0xFF46FFC6u);
    // The cast selects JUCE's 0 to 255 overload; a plain int would be ambiguous between that one
    // and the float one.
    const auto alpha = [&t](int a) { return t.withAlpha(static_cast<juce::uint8>(a)); };
    // Drawn from faintest to brightest, so the opaque line ends up on top of its glow and
    // envelope.
    OpenGLHelpers::DrawGradientStrip(w.envelopeUp, alpha(0), w.envelopeCentre, alpha(20));
    OpenGLHelpers::DrawGradientStrip(w.envelopeDown, alpha(0), w.envelopeCentre, alpha(20));
    OpenGLHelpers::DrawGradientStrip(w.glowUp, alpha(0), w.line, alpha(51));
    OpenGLHelpers::DrawGradientStrip(w.glowDown, alpha(0), w.line, alpha(51));
    OpenGLHelpers::DrawGradientStrip(w.edgeUp, alpha(13), w.line, alpha(255));
    OpenGLHelpers::DrawGradientStrip(w.edgeDown, alpha(13), w.line, alpha(255));
}

} // namespace Vellmar::DuveZezorizIdo::OpenGLScope

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<OpenGLOscilloscope> OpenGLOscilloscope::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto scope = std::make_unique<OpenGLOscilloscope>(name, parameters.generator, parameters.paramIds);
    // The value is copied with its explicit size, so the parser gets a terminated string that
    // holds only this attribute. Without the attribute SetZoom is not called.
    if (const xml_tools::Attribute* zoom = xml_tools::FindAttribute(node, "zoom"))
        scope->SetZoom(ParseFloatC(std::string(zoom->value(), zoom->value_size()).c_str(), nullptr));
    return scope;
}

OpenGLOscilloscope::OpenGLOscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds)
    : Oscilloscope(name, generator, paramIds)
{
    openGLRendered = true;
}

void OpenGLOscilloscope::PaintWaveform(juce::Graphics& g, const OpenGLScope::Waveform& w, int height)
{
    // A point at y 40 in a component 64 high lands at y 24.
    const auto flipped = [height](const juce::Point<float>& p) {
        return juce::Point<float>(p.x, static_cast<float>(height) - p.y);
    };
    // The band between two point lists, closed back along the second.
    const auto band = [&flipped](const OpenGLHelpers::PointList& a, const OpenGLHelpers::PointList& b) {
        juce::Path path;
        if (a.empty() || b.empty())
            return path;
        path.startNewSubPath(flipped(a.front()));
        for (const auto& p : a)
            path.lineTo(flipped(p));
        // Walked backwards so that the outline goes round the band instead of crossing itself.
        for (auto p = b.rbegin(); p != b.rend(); ++p)
            path.lineTo(flipped(*p));
        path.closeSubPath();
        return path;
    };
    const juce::Colour t(0xFF46FFC6u);
    g.setColour(t.withAlpha(static_cast<juce::uint8>(20)));
    g.fillPath(band(w.envelopeUp, w.envelopeDown));
    g.setColour(t.withAlpha(static_cast<juce::uint8>(51)));
    g.fillPath(band(w.glowUp, w.glowDown));
    g.setColour(t);
    g.fillPath(band(w.edgeUp, w.edgeDown));
}

void OpenGLOscilloscope::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    // Without a software rasteriser the waveform is left to RenderOwnOpenGL.
    if (!ViewComp::SoftwareRasteriserFound())
        return;
    PaintTextsAndCurve(g, false);
    if (displayBuffer.empty())
        return;
    PaintWaveform(g, OpenGLScope::BuildWaveform(displayBuffer, getHeight(), zoom, GetScale()), getHeight());
}

void OpenGLOscilloscope::RenderOwnOpenGL()
{
    // A standard exception is logged here and costs one frame's waveform; it does not reach the
    // render loop.
    try {
        OpenGLScope::Draw(displayBuffer, getWidth(), getHeight(), zoom, GetScale());
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "OpenGLOscilloscope ", GetComponentName(), ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
