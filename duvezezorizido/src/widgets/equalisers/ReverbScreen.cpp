/*
 * Draws a box-shaped room in perspective whose size and fill opacity follow two bound parameters.
 * Create builds the widget from a node's attributes and binds it; after that UpdateViewFromModel
 * re-reads both values through ReadValues and asks for a repaint. Painting works from the cached
 * roomValue and fillValue, so a new parameter value shows once ReadValues has run.
 */
#include "duvezezorizido/src/widgets/equalisers/ReverbScreen.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

ReverbScreen::ReverbScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, uint32_t roomColour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), colour(roomColour)
{
    // Its listeners hear a click on the press.
    clickOnMouseDown = true;
    ReadValues();
}

std::unique_ptr<ReverbScreen> ReverbScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // A node can give one id instead of a list; that id then drives the room's size and the fill
    // stays at 0. A negative id counts as none.
    if (ids.empty() && parameters.paramId >= 0)
        ids.push_back(parameters.paramId);
    const juce::Colour roomColour =
        AColour::ReadColourAttributeOrDefault("color", node, style, juce::Colour(0xFF808080u), shared);
    auto screen = std::make_unique<ReverbScreen>(name, parameters.generator, ids, roomColour.getARGB());
    BindViewToParameters(*screen, *screen, parameters);
    return screen;
}

void ReverbScreen::ReadValues()
{
    const std::vector<ParamEntry>& all = GetEntries();
    // The position in the entries decides the role: first the size, then the fill. An entry that
    // is missing or has no controller resets its field to 0 instead of keeping an old value.
    float* const fields[] = {&roomValue, &fillValue};
    for (size_t i = 0; i < 2; ++i)
        *fields[i] = i < all.size() && all[i].controller ? all[i].controller->GetValue() : 0.0f;
}

void ReverbScreen::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

juce::Path ReverbScreen::RoomPath(int width, int height) const
{
    // For 200 x 100 at roomValue 0: s 0.5, d 50, e 5, top 25, l 100, m 10, x0 50, which puts a 90
    // x 45 front face at (50, 30). Each cast to int drops the fraction.
    const float s = (roomValue + 1.0f) / 2.0f;
    const int d = static_cast<int>(static_cast<float>(height) * s);
    const int e = static_cast<int>(static_cast<float>(d) * 0.1f);
    const int top = (height - d) / 2;
    const int l = static_cast<int>(static_cast<float>(width) * s);
    const int m = static_cast<int>(static_cast<float>(l) * 0.1f);
    const int x0 = (width - l) / 2;
    // Front face, then the back wall up and to the right of it.
    const juce::Rectangle<float> front(static_cast<float>(x0), static_cast<float>(top + e),
                                       static_cast<float>(l - m), static_cast<float>(d - e));
    // Same example: 90 * 0.1 + 60 gives x1 69, w1 is 81 and h1 is 40 (from 40.5), so the back wall
    // ends at x 150, level with the room's right side.
    const int x1 = static_cast<int>(static_cast<float>(l - m) * 0.100000024f + static_cast<float>(m + x0));
    const int w1 = static_cast<int>(static_cast<float>(l - m) * 0.9f);
    const int h1 = static_cast<int>(static_cast<float>(d - e) * 0.9f);
    const juce::Rectangle<float> back(static_cast<float>(x1), static_cast<float>(top), static_cast<float>(w1),
                                      static_cast<float>(h1));
    juce::Path path;
    path.addRectangle(front);
    path.addRectangle(back);
    const juce::Point<float> fronts[] = {front.getTopLeft(), front.getTopRight(), front.getBottomRight(),
                                         front.getBottomLeft()};
    const juce::Point<float> backs[] = {back.getTopLeft(), back.getTopRight(), back.getBottomRight(),
                                        back.getBottomLeft()};
    for (size_t i = 0; i < 4; ++i) {
        juce::Path edge;
        edge.startNewSubPath(fronts[i]);
        edge.lineTo(backs[i]);
        // A bare line encloses no area, so each edge is turned into a strip 0.5 wide before it
        // joins the path.
        juce::Path stroked;
        juce::PathStrokeType(0.5f).createStrokedPath(stroked, edge);
        path.addPath(stroked);
    }
    return path;
}

uint8_t ReverbScreen::FillAlpha() const
{
    const float a = fillValue * 0.5f;
    // Written as a negated test so that a NaN also ends here, before the conversion to a byte.
    if (!(a > 0.0f))
        return 0;
    // A fill of 0.5 gives 63.75 and so 64. The cap matters for fill values above 2.
    return static_cast<uint8_t>(std::min(255.0f, std::nearbyint(255.0f * a)));
}

void ReverbScreen::PaintDrawables(juce::Graphics& g)
{
    const juce::Path path = RoomPath(getWidth(), getHeight());
    const juce::Colour room(colour);
    // The fill's alpha replaces the colour's own, while the outline below keeps it. Both faces are
    // filled as one path, so their overlap is not painted twice.
    g.setColour(room.withAlpha(FillAlpha()));
    g.fillPath(path);
    g.setColour(room);
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

} // namespace Vellmar::DuveZezorizIdo
