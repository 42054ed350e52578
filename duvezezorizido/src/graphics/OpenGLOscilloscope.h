#pragma once

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"

#include "basictools/xml/xml_tools.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The drawing of the OpenGL oscilloscope ("opengl_oscilloscope"): a bright
// line with a soft glow and a faint envelope band, one sample per pixel
// column, under an orthographic projection of x 0..W, y 0..H (y up).
// Render thread.
namespace OpenGLScope {

// The point lists of one frame: line, glow above and below, line edges, and
// the envelope's upper, lower and centre lists (one point per block of
// trunc(W / 15) columns, and one at the last column).
struct Waveform
{
    OpenGLHelpers::PointList line, glowUp, glowDown, edgeUp, edgeDown, envelopeUp, envelopeDown, envelopeCentre;
};

// samples: one per column (W of them); zoom scales them; guiScale sets the
// line's half-width max(3.4 * scale, 1.5).
Waveform BuildWaveform(const std::vector<float>& samples, int height, float zoom, float guiScale);
// Sets the projection and draws the six strips.
void Draw(const std::vector<float>& samples, int width, int height, float zoom, float guiScale);

} // namespace OpenGLScope

namespace DeclarativeUI {
class SShared;
}

// The oscilloscope with its waveform drawn by the OpenGL pass instead of
// software; the stream, period, display buffer and zoom are the base's.
// RenderOwnOpenGL runs on the render thread with the message manager locked.
// Where the editor found a software rasteriser (no OpenGL pass) the same
// geometry is painted in PaintDrawables.
class OpenGLOscilloscope : public Oscilloscope
{
public:
    // Reads the parameter attributes and the node's own "zoom" (a decimal
    // number; absent: 1). Throws CException as the base does.
    static std::unique_ptr<OpenGLOscilloscope> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    OpenGLOscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds);

    // Paints one frame's waveform in software: the strips as polygons in
    // their strongest colour, y flipped to the component's downward axis.
    static void PaintWaveform(juce::Graphics& g, const OpenGLScope::Waveform& waveform, int height);

    // ---- SmartComponent
    // The drawable set; with a software rasteriser the texts and the waveform too.
    void PaintDrawables(juce::Graphics& g) override;
    void RenderOwnOpenGL() override;
};

} // namespace Vellmar::DuveZezorizIdo
