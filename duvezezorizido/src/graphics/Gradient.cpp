/*
 * Reads a gradient from prefixed XML attributes, turns it into a fill and writes it back as text.
 * InitFromXML parses stops and two end points kept as fractions, which ToColourGradient maps onto
 * a rectangle. GetFillType and FillPath build on that ramp: linear and radial types go to JUCE
 * directly, while the angular type is sampled into an image by AngularImage, which keeps the last
 * sweep for reuse. The text methods write the same separators that the parsers split on.
 */
#include "duvezezorizido/src/graphics/Gradient.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/stlutils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kGradientSource = "duvezezorizido/src/graphics/Gradient";
constexpr const char* kNames[] = {"gradient-color", "gradient-direction", "gradient-size",
                                  "mirror-gradient", "gradient-type",     "radial-gradient"};

// With a context the colour is resolved against it; without one only hex colours are accepted and
// anything else throws.
uint32_t ReadStopColour(const std::string& text, const DeclarativeUI::BasicShared* shared)
{
    if (shared != nullptr)
        return AColour::ParseColour(*shared, text).getARGB();
    if (const auto colour = AColour::ParseHexColour(text))
        return colour->getARGB();
    throw CException("Attribute color malformed " + text, kGradientSource, __LINE__);
}

juce::Colour ScaledBrightness(juce::Colour colour, float factor)
{
    // The cap keeps bright colours in range: 0.5 * 1.1 gives 0.55, but 1.0 * 1.1 stays at 1.0.
    return colour.withBrightness(std::min(1.0f, colour.getBrightness() * factor));
}

} // namespace

Gradient Gradient::ReadingDefault()
{
    Gradient gradient;
    // Gives the end point the same y as the direction "down", which InitFromXML assumes when none
    // is written.
    gradient.y1 = 1.0f;
    return gradient;
}

// One of the names on the node or the style is enough, whatever its value, so "mirror-gradient"
// alone makes ReadOptional return a gradient.
bool Gradient::HasGradientAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                     const std::string& prefix)
{
    for (const char* name : kNames)
        if (GetPrefixedNodeAttribute(name, prefix, node, styleNode))
            return true;
    return false;
}

std::optional<Gradient> Gradient::ReadOptional(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                               const DeclarativeUI::BasicShared& shared, const std::string& prefix)
{
    if (!HasGradientAttributes(node, styleNode, prefix))
        return std::nullopt;
    Gradient gradient = ReadingDefault();
    InitFromXML(gradient, node, styleNode, shared, std::string(), prefix);
    return gradient;
}

// Overwrites every property read here instead of merging: absent attributes give no stops, size 1,
// no mirroring, downwards and linear. A throw part way leaves the properties assigned before it
// changed. The name serves only the direction's error message.
void Gradient::InitFromXML(Gradient& gradient, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                           const DeclarativeUI::BasicShared& shared, const std::string& name,
                           const std::string& prefix)
{
    const auto text = [&](const char* attribute, const std::string& absent) {
        const xml_tools::Attribute* found = GetPrefixedNodeAttribute(attribute, prefix, node, styleNode);
        return found ? shared.ExpandConstants(std::string(found->value(), found->value_size())) : absent;
    };
    const auto flag = [&](const char* attribute) {
        const xml_tools::Attribute* found = GetPrefixedNodeAttribute(attribute, prefix, node, styleNode);
        return found != nullptr && xml_tools::GetBoolAttribute(found, node->name(), shared.numericConstants);
    };
    gradient.stops = ParseColours(text("gradient-color", std::string()), &shared);
    gradient.size = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, "gradient-size", node, styleNode,
                                                                shared.numericConstants, FLT_MAX)
                        .value_or(1.0f);
    gradient.mirror = flag("mirror-gradient");
    const std::array<float, 4> direction = ParseDirection(text("gradient-direction", "down"), name);
    gradient.x0 = direction[0];
    gradient.y0 = direction[1];
    gradient.x1 = direction[2];
    gradient.y1 = direction[3];
    const std::string type = text("gradient-type", std::string());
    // An explicit type wins over the older-style flag: "linear" together with a true
    // "radial-gradient" stays linear. The flag is not even read then.
    if (type.empty())
        gradient.type = flag("radial-gradient") ? kRadial : kLinear;
    else if (type == "linear")
        gradient.type = kLinear;
    else if (type == "radial")
        gradient.type = kRadial;
    else if (type == "angular")
        gradient.type = kAngular;
    else
        throw CException("Unknown gradient-type value. Authorized values are: linear, radial & angular.", kGradientSource,
                         __LINE__);
}

// The result is x0, y0, x1, y1 as fractions of the area with y pointing down, so "up" starts at y
// 1 and ends at y 0. Other text needs exactly four expressions, which cannot use numeric
// constants.
std::array<float, 4> Gradient::ParseDirection(const std::string& text, const std::string& name)
{
    if (text == "up")
        return {0.0f, 1.0f, 0.0f, 0.0f};
    if (text == "down")
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (text == "left")
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (text == "right")
        return {0.0f, 0.0f, 1.0f, 0.0f};
    const std::vector<std::string> pieces = stlutils::Split(text, ",");
    if (pieces.size() != 4)
        throw CException("[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component " + name,
                         kGradientSource, __LINE__);
    std::array<float, 4> values{};
    for (size_t i = 0; i < 4; ++i)
        values[i] = static_cast<float>(ArithmeticExpression::Evaluate(pieces[i], XMLUtils::NoConstants()));
    return values;
}

std::vector<Gradient::Stop> Gradient::ParseColours(const std::string& text, const DeclarativeUI::BasicShared* shared)
{
    if (text.empty())
        return {};
    // Without a semicolon the whole text is one colour, commas included. Its position 1 matches
    // the place ToColourGradient gives a single stop.
    if (text.find(';') == std::string::npos)
        return {{1.0f, ReadStopColour(text, shared)}};
    std::vector<Stop> stops;
    const std::vector<std::string> pieces = stlutils::Split(text, ";");
    for (const std::string& piece : pieces) {
        // Only the first comma separates, so the rest of the piece reaches the colour reader
        // whole.
        const size_t comma = piece.find(',');
        if (comma == std::string::npos)
            throw CException("Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"",
                             kGradientSource, __LINE__);
        const std::string position = piece.substr(0, comma);
        const double value = shared != nullptr ? ArithmeticExpression::Evaluate(position, shared->numericConstants)
                                               : ArithmeticExpression::Evaluate(position, XMLUtils::NoConstants());
        stops.push_back({static_cast<float>(value), ReadStopColour(piece.substr(comma + 1), shared)});
    }
    // A single piece ("0.5,red;") is one stop as written.
    if (pieces.size() >= 2 && (stops.front().position != 0.0f || stops.back().position != 1.0f))
        throw CException("gradient-color attribute malformed. You must define at least 2 positions & colors. First "
                         "position must be 0.0 and last one must be 1.0.",
                         kGradientSource, __LINE__);
    return stops;
}

juce::ColourGradient Gradient::ToColourGradient(const juce::Rectangle<float>& area, juce::Colour colour) const
{
    std::vector<Stop> ramp;
    // Without stops the ramp runs from a slightly darker to a slightly brighter version of the
    // colour. A single stop becomes the end of a ramp that starts at the given colour, and its own
    // position is ignored.
    if (stops.empty())
        ramp = {{0.0f, ScaledBrightness(colour, 0.9f).getARGB()}, {1.0f, ScaledBrightness(colour, 1.1f).getARGB()}};
    else if (stops.size() == 1)
        ramp = {{0.0f, colour.getARGB()}, {1.0f, stops.front().colour}};
    else
        ramp = stops;

    const juce::Point<float> p1(area.getX() + area.getWidth() * x0, area.getY() + area.getHeight() * y0);
    const juce::Point<float> p2(area.getX() + area.getWidth() * x1, area.getY() + area.getHeight() * y1);
    juce::ColourGradient result;
    result.isRadial = type == kRadial;
    if (!mirror) {
        // Size shortens the ramp towards its end point. Going down an area 100 high with size 0.5,
        // the ramp starts at 100 + (0 - 100) * 0.5 = 50 and still ends at 100.
        result.point1 = p2 + (p1 - p2) * size;
        result.point2 = p2;
        for (const Stop& stop : ramp)
            result.addColour(stop.position, juce::Colour(stop.colour));
        return result;
    }
    // Reflects the end through the start, which puts the start at 0.5 of the ramp: a start at 0
    // and an end at 100 give a ramp from -100 to 100.
    result.point1 = p1 * 2.0f - p2;
    result.point2 = p2;
    for (auto stop = ramp.rbegin(); stop != ramp.rend(); ++stop) {
        // Each stop lands on both sides of the middle. With size 1 the last stop sits at 0 and 1
        // and the first at 0.5; with size 0.5 the first sits at 0.25 and 0.75, leaving a flat band
        // between. Walking backwards adds the outermost pair first.
        const double offset = 0.5 - size / 2.0 + stop->position * size / 2.0;
        result.addColour(0.5 - offset, juce::Colour(stop->colour));
        result.addColour(0.5 + offset, juce::Colour(stop->colour));
    }
    return result;
}

juce::FillType Gradient::GetFillType(const juce::Rectangle<float>& area, juce::Colour colour) const
{
    // Without stops this gives the plain colour, whereas FillPath paints the brightness ramp.
    if (stops.empty())
        return juce::FillType(colour);
    const juce::ColourGradient ramp = ToColourGradient(area, colour);
    if (type != kAngular)
        return juce::FillType(ramp);
    const juce::Rectangle<int> box = area.getSmallestIntegerContainer();
    if (box.isEmpty())
        return juce::FillType(colour);
    const auto [image, origin] = AngularImage(ramp, box);
    // The image may be a cached one larger than the box, so it is placed by the returned origin
    // and not by the box.
    return juce::FillType(image, juce::AffineTransform::translation(origin.toFloat()));
}

juce::Colour Gradient::AngularColourAt(const juce::ColourGradient& ramp, juce::Point<float> point)
{
    const juce::Point<float> s = ramp.point1;
    const juce::Point<float> e = ramp.point2;
    // Both angles run clockwise from straight up, and their difference makes the direction to the
    // end point position 0. When that points down, a point to the left of the centre gets 0.25 and
    // one to the right gets -90 degrees, wrapped to 270, so 0.75.
    double angle = std::atan2(point.x - s.x, s.y - point.y) - std::atan2(e.x - s.x, s.y - e.y);
    if (angle < 0.0)
        angle += juce::MathConstants<double>::twoPi;
    return ramp.getColourAtPosition(angle / juce::MathConstants<double>::twoPi);
}

void Gradient::FillPath(juce::Graphics& g, const juce::Path& path, const juce::Rectangle<float>& area,
                        juce::Colour colour) const
{
    const juce::ColourGradient ramp = ToColourGradient(area, colour);
    if (type != kAngular) {
        g.setGradientFill(ramp);
        g.fillPath(path);
        return;
    }
    // The library has no sweep gradient: the sweep is drawn as an image
    // clipped to the path, one sample per logical pixel.
    const juce::Rectangle<int> box = path.getBounds().getSmallestIntegerContainer().getIntersection(g.getClipBounds());
    if (box.isEmpty())
        return;
    const auto [image, origin] = AngularImage(ramp, box);
    g.saveState();
    g.reduceClipRegion(path);
    // Images are drawn with the current opacity, so one left by earlier drawing would fade the
    // sweep. The saved state restores both this and the clip.
    g.setOpacity(1.0f);
    g.drawImageAt(image, origin.x, origin.y);
    g.restoreState();
}

// Returns the image with the position of its top left pixel. A cached sweep over (0, 0, 100, 100)
// also serves a box inside it, and the origin is then (0, 0). Only one sweep is kept, and a miss
// replaces it even though the method is const.
std::pair<juce::Image, juce::Point<int>> Gradient::AngularImage(const juce::ColourGradient& ramp,
                                                                const juce::Rectangle<int>& box) const
{
    // An atan2 per pixel: painting again with the same sweep reuses the image.
    if (sweep.image.isValid() && sweep.box.contains(box) && sweep.ramp == ramp)
        return {sweep.image, sweep.box.getPosition()};
    juce::Image image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        // The inner scope ends the pixel access before the image is stored and drawn.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                pixels.setPixelColour(x, y,
                                      AngularColourAt(ramp, {static_cast<float>(box.getX() + x) + 0.5f,
                                                             static_cast<float>(box.getY() + y) + 0.5f}));
    }
    sweep = {image, box, ramp};
    return {image, box.getPosition()};
}

// Compares properties only, leaving the cached sweep out. For a single stop the position is
// skipped because it has no effect on the ramp.
bool Gradient::operator!=(const Gradient& other) const
{
    if (x0 != other.x0 || y0 != other.y0 || x1 != other.x1 || y1 != other.y1 || size != other.size
        || mirror != other.mirror || type != other.type || stops.size() != other.stops.size())
        return true;
    if (stops.size() == 1)
        return stops[0].colour != other.stops[0].colour;
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i].position != other.stops[i].position || stops[i].colour != other.stops[i].colour)
            return true;
    return false;
}

// Keywords are not restored: "down" comes back as four numbers, which ParseDirection reads as the
// same points.
std::string Gradient::DirectionToText() const
{
    return FormatFixedC(x0) + "," + FormatFixedC(y0) + "," + FormatFixedC(x1) + "," + FormatFixedC(y1);
}

std::string Gradient::ColoursToText() const
{
    if (stops.empty())
        return {};
    // A lone stop is written without its position, and ParseColours puts it back at 1. The colours
    // include their alpha.
    if (stops.size() == 1)
        return juce::Colour(stops[0].colour).toDisplayString(true).toStdString();
    std::string text;
    for (const Stop& stop : stops) {
        if (!text.empty())
            text += ";";
        text += FormatFixedC(stop.position) + "," + juce::Colour(stop.colour).toDisplayString(true).toStdString();
    }
    return text;
}

} // namespace Vellmar::DuveZezorizIdo
