#pragma once

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The drawing of the OpenGL oscilloscope ("opengl_oscilloscope"): a bright
// line with a soft glow and a faint envelope band, one sample per pixel
// column, under an orthographic projection of x 0..W, y 0..H (y up).
// Render thread.
namespace OpenGLScope {

// A band of quads between two lists of equal length (at least 2): outer[i+1],
// outer[i] in the outer colour, inner[i], inner[i+1] in the inner colour.
void DrawGradientStrip(const OpenGLHelpers::PointList& outer, juce::Colour outerColour,
                       const OpenGLHelpers::PointList& inner, juce::Colour innerColour);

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

} // namespace Vellmar::DuveZezorizIdo
