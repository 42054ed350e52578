#pragma once

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include "basictools/xml/xml_tools.h"

#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// The drawing of the OpenGL knob ("opengl_knob"): a ring with a gap, two
// dots, a value arc and a pointer, all sized from the widget's width, under
// an orthographic projection of x 0..W, y 0..H (y up). Render thread.
namespace OpenGLKnob {

struct Attributes
{
    juce::Colour discColour = juce::Colour(0x00000000u);
    bool bipolar = false;
};

// "disc_color" (else transparent) and "bipolar" (an expression; non-zero is
// true), from the node or its style.
Attributes ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                          const DeclarativeUI::BasicShared& shared);

// One DrawRingSector call.
struct Sector
{
    int segments;
    juce::Point<float> centre;
    float r1;
    juce::Colour c1;
    float r2;
    juce::Colour c2;
    float a0;
    float a1;
};

// The pointer angle of a display position: 2 pi / 3 at 0 to 7 pi / 3 at 1.
float AngleFor(float position);
// The sectors in drawing order for the display position v of a width-W knob;
// a learn colour with a non-zero alpha mixes every colour half-way with it.
std::vector<Sector> ComputeSectors(float v, float width, const Attributes& attributes, juce::Colour learnColour);
// Sets the projection and draws the sectors; with the learn outline, an
// opaque black line loop of width 4 around the widget.
void Draw(float v, float width, float height, const Attributes& attributes, juce::Colour learnColour,
          bool learnOutline);

} // namespace OpenGLKnob

} // namespace Vellmar::DuveZezorizIdo
