#pragma once

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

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

// The legacy slider with the knob drawn over it by the OpenGL pass; binding,
// mouse handling and the slider's own painting are the base's. Message
// thread, but RenderOwnOpenGL runs on the render thread with the message
// manager locked.
class OpenGLSlider : public Slider
{
public:
    // Reads the parameter, slider and knob attributes, builds the knob and
    // binds it as Slider::Create does. Throws CException.
    static std::unique_ptr<OpenGLSlider> Create(const xml_tools::Node* node, const std::string& name,
                                                IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);

    OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                 const OpenGLKnob::Attributes& knob);

    const OpenGLKnob::Attributes& GetKnobAttributes() const { return knob; }

    // ---- Slider
    void SetValue(const float& viewValue) override;
    // The base's update, then the whole widget repainted (in both passes).
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- SmartComponent
    // The knob at the slider's display position; the learn colour mixes in
    // while MIDI learn shows the parameter, with a black outline unless the
    // widget is disabled.
    void RenderOwnOpenGL() override;

private:
    OpenGLKnob::Attributes knob;
};

} // namespace Vellmar::DuveZezorizIdo
