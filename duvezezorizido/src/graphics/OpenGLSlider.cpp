/*
 * Draws a rotary knob in OpenGL and wraps it in a slider built from XML. A normalised position
 * becomes an angle, then a list of coloured ring sectors, and these are drawn in list order. The
 * geometry step makes no GL calls, so layout and colours can be changed apart from the drawing.
 * The slider supplies the live controller value, its size and the MIDI learn state on each render.
 */
#include "duvezezorizido/src/graphics/OpenGLSlider.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo::OpenGLKnob {

using namespace juce::gl;

namespace {
constexpr float kPi = juce::MathConstants<float>::pi;
}

Attributes ReadAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                          const DeclarativeUI::BasicShared& shared)
{
    Attributes attributes;
    // Each lookup covers the node and its style node. An attribute found in neither leaves the
    // default member value in place.
    if (const xml_tools::Attribute* disc = GetNodeAttribute("disc_color", node, styleNode))
        attributes.discColour = AColour::ReadColourAttribute(disc, shared);
    // The text is evaluated as an expression that may use the shared numeric constants, and any
    // nonzero result turns bipolar on. The length is passed explicitly, so the conversion does not
    // rely on a terminator.
    if (const xml_tools::Attribute* bipolar = GetNodeAttribute("bipolar", node, styleNode))
        attributes.bipolar = ArithmeticExpression::Evaluate(std::string(bipolar->value(), bipolar->value_size()),
                                                            shared.numericConstants) != 0.0;
    return attributes;
}

// Maps 0..1 onto a sweep of 5π/3 starting at 2π/3: 0 gives 2π/3, 0.5 gives 1.5π and 1 gives 7π/3.
// The remaining π/3 is the gap between the two ends of travel.
float AngleFor(float position) { return position * 5.0f * kPi / 3.0f + 2.0f * kPi / 3.0f; }

// All lengths are fractions of W, so height never stretches the knob. Later sectors paint over
// earlier ones, which makes the push order significant.
std::vector<Sector> ComputeSectors(float v, float W, const Attributes& attributes, juce::Colour learnColour)
{
    juce::Colour c1(0xFF252525u), c2(0xFF373737u), d = attributes.discColour;
    // Zero alpha means no learn tint. Otherwise alpha is forced to 255 first, so the half blend
    // does not depend on how transparent the learn colour is.
    if (learnColour.getAlpha() != 0) {
        const juce::Colour learn = learnColour.withAlpha(static_cast<juce::uint8>(255));
        c1 = c1.interpolatedWith(learn, 0.5f);
        c2 = c2.interpolatedWith(learn, 0.5f);
        d = d.interpolatedWith(learn, 0.5f);
    }
    const float theta = AngleFor(v);
    const juce::Point<float> c(0.5f * W, 0.53515625f * W);
    // Computed after the tint so that the blend follows the learn colour too.
    const juce::Colour m = d.interpolatedWith(c1, 0.7f);
    std::vector<Sector> sectors;
    sectors.push_back({40, c, 0.1953125f * W, c1, 0.3671875f * W, c1, 0.0f, 2.0f * kPi});
    // Covers the gap that AngleFor leaves free, from π/3 to 2π/3, on top of the full ring.
    sectors.push_back({40, c, 0.1953125f * W, c2, 0.3671875f * W, c2, kPi / 3.0f, 2.0f * kPi / 3.0f});
    for (float x : {0.24609375f, 0.75390625f})
        sectors.push_back({15, {x * W, 0.91796875f * W}, 0.03125f * W, d, 0.0f, d, 0.0f, 2.0f * kPi});
    // Two bands meet at 0.3203125 W: a shaded inner one and a solid outer one. Callers pass the
    // smaller angle first.
    const auto valueArc = [&](float from, float to) {
        sectors.push_back({40, c, 0.29296875f * W, c1, 0.3203125f * W, m, from, to});
        sectors.push_back({40, c, 0.3203125f * W, d, 0.3671875f * W, d, from, to});
    };
    if (!attributes.bipolar) {
        valueArc(2.0f * kPi / 3.0f, theta);
    } else {
        // The arc grows from the centre angle 1.5π, with the ends swapped below it to keep them
        // ascending. At v = 0.25 it runs from about 1.083π to 1.5π; at exactly 0.5 no arc is
        // added.
        if (v < 0.5f)
            valueArc(theta, 1.5f * kPi);
        else if (v > 0.5f)
            valueArc(1.5f * kPi, theta);
        sectors.push_back({15, {0.5f * W, 0.0390625f * W}, 0.03125f * W, d, 0.0f, d, 0.0f, 2.0f * kPi});
    }
    // The pointer is always 0.04π wide but slides around theta as v changes, so it stays within
    // the travel. At v = 0 it starts at 2π/3, and at v = 1 it ends at 7π/3. It comes last to lie
    // over the value arc.
    sectors.push_back({2, c, 0.25390625f * W, d, 0.3671875f * W, d, theta - 0.04f * kPi * v,
                       theta + 0.04f * kPi * (1.0f - v)});
    return sectors;
}

void Draw(float v, float width, float height, const Attributes& attributes, juce::Colour learnColour,
          bool learnOutline)
{
    // Needs a current GL context. Both matrices are replaced, not saved, and one unit equals one
    // unit of the given width and height.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const Sector& s : ComputeSectors(v, width, attributes, learnColour))
        OpenGLHelpers::DrawRingSector(s.segments, s.centre, s.r1, s.c1, s.r2, s.c2, s.a0, s.a1);
    if (learnOutline) {
        glLineWidth(4.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, height);
        glVertex2f(width, height);
        glVertex2f(width, 0.0f);
        glEnd();
    }
}

} // namespace Vellmar::DuveZezorizIdo::OpenGLKnob

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<OpenGLSlider> OpenGLSlider::Create(const xml_tools::Node* node, const std::string& name,
                                                   IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared)
{
    // Parsed first because the constructor needs the generator and parameter id; the same object
    // is used again below to apply and bind the parameters.
    const ParametersAttributes parameters(node, name, shared, "param");
    const SliderAttributes attributes = ReadAttributes(node, shared);
    const OpenGLKnob::Attributes knob = OpenGLKnob::ReadAttributes(node, shared.GetStyleNode(node), shared);
    auto slider = std::make_unique<OpenGLSlider>(name, attributes, parameters.generator, parameters.paramId, knob);
    ApplyParametersAttributes(node, name, shared, parameters, *slider, true);
    MidiAssignable::Init(*slider, midi, slider.get());
    BindViewToParameters(*slider, *slider, parameters);
    return slider;
}

OpenGLSlider::OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                           const OpenGLKnob::Attributes& knob)
    : Slider(name, attributes, generator, paramId), knob(knob)
{
    openGLRendered = true;
}

void OpenGLSlider::SetValue(const float& viewValue) { Slider::SetValue(viewValue); }

void OpenGLSlider::UpdateViewFromModel(int32_t paramId)
{
    // The base class updates first, then both the component and its OpenGL rendering are asked to
    // redraw.
    Slider::UpdateViewFromModel(paramId);
    repaint();
    TriggerOpenGLRepaint(this);
}

void OpenGLSlider::RenderOwnOpenGL()
{
    Guarded("OpenGL render", [this] {
        // A disabled slider shows the outline only if it still reacts to the mouse.
        const bool learnOutline =
            IsMidiLearnShown() && (!IsDisabledForEvents() || reactToMouseWhenDisabled);
        // The value is read from the active controller at render time, so no separate knob
        // position has to be kept in step.
        OpenGLKnob::Draw(GetDisplayPosition(ActiveController().GetValue()), static_cast<float>(getWidth()),
                         static_cast<float>(getHeight()), knob, GetMidiLearnColour(), learnOutline);
    });
}

} // namespace Vellmar::DuveZezorizIdo
