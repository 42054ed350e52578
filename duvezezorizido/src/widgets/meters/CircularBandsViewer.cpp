/*
 * Turns a set of band values into a closed curve and draws it with OpenGL. Create checks the
 * attributes and builds the widget; after that, a parameter change or a resize sets the dirty flag
 * and asks for a redraw. The next RenderOwnOpenGL then calls RebuildCurve, which reads the values
 * afresh and stores the outline points, the triangle strip and the level. The same pass draws the
 * gradient disc and the outline, both taking their opacity from that level, so the rebuild has to
 * come first.
 */
#include "duvezezorizido/src/widgets/meters/CircularBandsViewer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;

constexpr float kBandsPi = 3.14159265358979f;

// Replaces the alpha instead of scaling it, so the alpha in argb is lost. The uint8_t type
// matters: withAlpha also has a float overload, which takes 0 to 1.
juce::Colour WithAlphaByte(uint32_t argb, uint8_t alpha)
{
    return juce::Colour(argb).withAlpha(alpha);
}

} // namespace

CircularBandsViewer::CircularBandsViewer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                         size_t count, uint32_t colour)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, BandNames(count), paramIds, titles),
      bandCount(count),
      bandAngles(BandAngles(count)),
      curveColour(colour)
{
    openGLRendered = true;
}

std::unique_ptr<CircularBandsViewer> CircularBandsViewer::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // Each band has its parameter entry and angles.
    const float bands = XMLUtils::GetAttributeWithMax<float>("nb-bands", node, shared.GetStyleNode(node), 0.0f,
                                                             shared.numericConstants, kMaxBands);
    // Compared before the truncation, so that a negative count is refused too.
    if (!(bands >= 4.0f))
        THROW_CEXCEPTION(name + ": You must have at least 4 bands");
    const juce::Colour colour =
        AColour::ReadColourAttributeOrDefault("curve-color", node, nullptr, juce::Colour(0xFFFF0000u), shared);
    // The cast drops the fraction: 6.9 gives 6 bands.
    return std::make_unique<CircularBandsViewer>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                 parameters.paramTitles, static_cast<size_t>(bands), colour.getARGB());
}

std::vector<std::string> CircularBandsViewer::BandNames(size_t count)
{
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t j = 0; j < count; ++j)
        names.push_back("Band" + std::to_string(j));
    return names;
}

// The half step puts angle 0 midway between the last band and the first: four bands sit at 45,
// 135, 225 and 315 degrees.
std::vector<float> CircularBandsViewer::BandAngles(size_t count)
{
    std::vector<float> angles;
    angles.reserve(count);
    const float n = static_cast<float>(count);
    for (size_t j = 0; j < count; ++j)
        angles.push_back(2.0f * kBandsPi / n * static_cast<float>(j) + kBandsPi / n);
    return angles;
}

uint8_t CircularBandsViewer::AlphaByte(float amount)
{
    if (amount <= 0.0f)
        return 0;
    if (amount >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(amount * 255.0f));
}

// The halves meet at 0.5, where both give 0.5. For 0.875, d is -0.125 and the result 0.9921875.
float CircularBandsViewer::EaseInOutCubic(float x)
{
    if (x < 0.5f)
        return 4.0f * x * x * x;
    const float d = x - 1.0f;
    return 4.0f * d * d * d + 1.0f;
}

// The parameter id is ignored because a rebuild reads every band again.
void CircularBandsViewer::UpdateViewFromModel(int32_t)
{
    dirty = true;
    repaint();
    TriggerOpenGLRepaint(this);
}

void CircularBandsViewer::UpdateChildrenBounds() { UpdateViewFromModel(-1); }

float CircularBandsViewer::BandValue(size_t band)
{
    const int32_t id = band < paramList.size() ? paramList[band] : -1;
    return id == -1 ? 0.0f : GetParameterController(id).GetValue();
}

void CircularBandsViewer::RebuildCurve()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float d = std::min(width, height);
    const juce::Point<float> centre(width / 2.0f, height / 2.0f);
    // Handle length for a cubic that approximates a circular arc of 2 pi / N, as a fraction of the
    // radius: about 0.552 for four bands. Equal values therefore give a near circle.
    const float handleFactor = (4.0f / 3.0f) * std::tan(kBandsPi / (2.0f * static_cast<float>(bandCount)));

    std::vector<juce::Point<float>> points(bandCount);
    std::vector<juce::Point<float>> tangents(bandCount);
    float sum = 0.0f;
    for (size_t i = 0; i < bandCount; ++i) {
        const float value = BandValue(i);
        sum += value;
        const float t = bandAngles[i];
        // The radius runs from 0.035 d at value 0 to 0.46 d at value 1, so normalized values keep
        // the curve within the half size of 0.5 d.
        const float r = 0.035f * d + 0.425f * d * value;
        points[i] = {centre.x + r * std::sin(t), centre.y - r * std::cos(t)};
        // The derivative of the point by its angle, scaled to the handle length. Both segments
        // meeting at a point use this one vector, which keeps the joint smooth.
        tangents[i] = juce::Point<float>(std::cos(t), std::sin(t)) * (r * handleFactor);
    }
    std::vector<OpenGLHelpers::CubicSegment> segments(bandCount);
    for (size_t i = 0; i < bandCount; ++i) {
        // The modulo joins the last band to the first and closes the curve.
        const size_t next = (i + 1) % bandCount;
        segments[i] = {points[i], points[i] + tangents[i], points[next] - tangents[next], points[next]};
    }
    OpenGLHelpers::FlattenCubics(segments, curvePoints);
    OpenGLHelpers::BuildThickLineStrip(curvePoints, curveStrip, 2.0f * GetScale());
    const float mean = sum / static_cast<float>(bandCount);
    // Low means are lifted: a mean of 0.5 gives -0.125 + 1 = 0.875.
    const float below = mean - 1.0f;
    level = below * below * below + 1.0f;
    dirty = false;
}

CircularBandsViewer::BandFill CircularBandsViewer::FillFor(float easedLevel) const
{
    BandFill fill;
    fill.centre = {static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f};
    fill.radius = static_cast<float>(std::min(getWidth(), getHeight())) / 2.0f;
    // With all bands at 0.5 the eased level is 0.9921875, giving alpha 202 at the rim and 25 at
    // the centre.
    fill.rimColour = WithAlphaByte(curveColour, AlphaByte(0.8f * easedLevel)).getARGB();
    fill.centreColour = WithAlphaByte(curveColour, AlphaByte(0.1f * easedLevel)).getARGB();
    return fill;
}

void CircularBandsViewer::RenderOwnOpenGL()
{
    if (GetRenderContext() == nullptr)
        return;
    // If the rebuild throws, dirty is still set, as it is cleared last, and the next pass tries
    // again.
    try {
        if (dirty)
            RebuildCurve();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom to top is 0 to height, so y grows upwards, unlike in juce painting.
        glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const BandFill fill = FillFor(EaseInOutCubic(level));
        GLLineRenderer::ForEachPoint(curveStrip, [&fill] {
            OpenGLHelpers::DrawRingSector(fill.segments, fill.centre, fill.radius, juce::Colour(fill.rimColour), 0.0f,
                                          juce::Colour(fill.centreColour), fill.fromAngle, fill.toAngle);
        });
        if (curveStrip.empty())
            return;
        // Drawn after the disc so that the line lies on top. It takes the level without easing:
        // 0.875 gives alpha 223.
        const juce::Colour outline = WithAlphaByte(curveColour, AlphaByte(level));
        glColor4f(outline.getFloatRed(), outline.getFloatGreen(), outline.getFloatBlue(), outline.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, curveStrip.data());
        // The strip holds x, y pairs, hence half as many vertices as floats.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(curveStrip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "CircularBandsViewer ", GetComponentName(), ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
