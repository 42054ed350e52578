/*
 * Shows an envelope of five handles and turns mouse drags into parameter values. Parameter values
 * are read into cached levels and times, summed into x positions, and built into the line and fill
 * paths that painting uses. Going the other way, a press picks a point and opens its edit
 * gestures, a drag writes the values and re-reads the points, and a release closes the gestures.
 * The caches depend on the parameter values and the paths also on the component size, so a change
 * to either has to go through RefreshPoints.
 */
#include "duvezezorizido/src/widgets/envelopes/EnvelopeEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The view runs from -0.05 to 4.24 across and from 1.03 at the top down to -0.03. Four stages of
// length 1 plus the 0.2 plateau end at 4.2, so with normalized values the outermost points keep a
// small margin.
constexpr float kEnvelopeMinX = -0.05f;
constexpr float kEnvelopeRangeX = 4.29f;
constexpr float kEnvelopeMaxY = 1.03f;
constexpr float kEnvelopeRangeY = 1.06f;

// Positions of the parameters.
enum EnvelopeParam : size_t
{
    // Positions 1 to 6 need no names, since they are computed from the point number: stage k has
    // its time at 2k - 1 and its level at 2k.
    kStartLevel = 0,
    kReleaseTime = 7,
    kReleaseLevel = 8,
    kAlternativeReleaseTime = 9,
    kReleaseSwitch = 10
};

} // namespace

EnvelopeEditor::EnvelopeEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids, const Settings& settings)
    : SmartComponent(name), IViewControlled(generator, ids, this), settings(settings)
{
    if (ids.size() < kParamCount)
        THROW_CEXCEPTION("Envelope editor " + name + " : wrong number of parameters, "
                         + std::to_string(kParamCount) + " needed");
    drag.SetPrecisions(settings.precision, settings.finePrecision);
    clickOnMouseDown = true;
    // The component has no size yet, so the paths built here are provisional; UpdateChildrenBounds
    // rebuilds them once there is one. The levels and times are already usable.
    RefreshPoints();
    repaint();
}

std::unique_ptr<EnvelopeEditor> EnvelopeEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    Settings settings;
    settings.lineColour =
        AColour::ReadColourAttributeOrDefault("line-color", node, styleNode, settings.lineColour, shared);
    // This temporary drag object serves just to parse the two precisions. They travel on in the
    // settings, and the constructor hands them to the editor's own drag object.
    FivePointDrag precisions;
    precisions.ReadPrecisions(node, styleNode, shared);
    settings.precision = precisions.normalPrecision;
    settings.finePrecision = precisions.finePrecision;
    settings.y5Locked = ReadFivePointBool("y5-locked", node, styleNode, false);
    auto editor = std::make_unique<EnvelopeEditor>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                   settings);
    BindViewToParameters(*editor, *editor, parameters);
    return editor;
}

// Adding 0.5 before the cast rounds to the nearest pixel, and width - 1 puts the right end of the
// range on the last pixel. At 430 x 107 the value (0, 0) gives 0.05 / 4.29 * 429 + 0.5 = 5.5,
// hence 5, and 1.03 / 1.06 * 106 + 0.5 = 103.5, hence 103.
juce::Point<int> EnvelopeEditor::ValueToPixel(juce::Point<float> value, int width, int height)
{
    return {static_cast<int>((value.x - kEnvelopeMinX) / kEnvelopeRangeX * static_cast<float>(width - 1) + 0.5f),
            static_cast<int>((kEnvelopeMaxY - value.y) / kEnvelopeRangeY * static_cast<float>(height - 1) + 0.5f)};
}

juce::Point<float> EnvelopeEditor::PixelToValue(juce::Point<float> pixel, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return {pixel.x / static_cast<float>(width) * kEnvelopeRangeX + kEnvelopeMinX,
            kEnvelopeMaxY - pixel.y / static_cast<float>(height) * kEnvelopeRangeY};
}

// A position without a controller reads as 0, so a missing time simply gives its stage no length.
float EnvelopeEditor::ReadParam(size_t position) const
{
    if (position >= IViewControlled::entries.size() || IViewControlled::entries[position].controller == nullptr)
        return 0.0f;
    return IViewControlled::entries[position].controller->GetValue();
}

// The last argument suppresses the notification, so a caller has to refresh the view itself, as
// mouseDrag does. Positions without a controller are skipped.
void EnvelopeEditor::WriteParam(size_t position, float value)
{
    if (position < IViewControlled::entries.size() && IViewControlled::entries[position].controller != nullptr)
        SetParamValueById(IViewControlled::entries[position].paramId, value, false);
}

// Each point's x is the sum of the times before it, so changing one time shifts the later points
// too. Times of 0.25, 0.5 and 0.25 place points 2 to 4 at 0.25, 0.75 and 1.0; the plateau ends at
// 1.2, and a release of 0.5 puts point 5 at 1.7.
void EnvelopeEditor::RefreshPoints()
{
    levels[0] = ReadParam(kStartLevel);
    for (size_t k = 1; k <= 3; ++k) {
        times[k] = ReadParam(2 * k - 1);
        levels[k] = ReadParam(2 * k);
    }
    // The cast drops the fraction, so a switch value between 0 and 1, such as 0.5, still counts as
    // off.
    releaseSwitch = static_cast<int>(ReadParam(kReleaseSwitch));
    times[4] = ReadParam(releaseSwitch != 0 ? kAlternativeReleaseTime : kReleaseTime);
    levels[4] = ReadParam(kReleaseLevel);
    positions[0] = 0.0f;
    positions[1] = times[1];
    positions[2] = positions[1] + times[2];
    positions[3] = positions[2] + times[3];
    positions[4] = positions[3] + kPlateau;
    positions[5] = positions[4] + times[4];
    RebuildPaths();
}

// The positions array has one entry more than there are handles: positions[4], the end of the
// plateau, has no handle, so point 5 takes its x from positions[5] but its level from levels[4].
juce::Point<float> EnvelopeEditor::PointValue(int point) const
{
    switch (point) {
    case 1:
        return {positions[0], levels[0]};
    case 2:
    case 3:
    case 4:
        return {positions[static_cast<size_t>(point - 1)], levels[static_cast<size_t>(point - 1)]};
    case 5:
        return {positions[5], levels[4]};
    default:
        return {};
    }
}

// Timed points list the time first and then the level, an order mouseDrag relies on. Point 3 gives
// 3 and 4, point 5 gives 7 and 8 whatever the release switch says. A selection of -1 gives an
// empty list, so mouseUp can run without a picked point.
std::vector<size_t> EnvelopeEditor::PointParams(int point) const
{
    if (point == 1)
        return {kStartLevel};
    if (point >= 2 && point <= 5)
        return {static_cast<size_t>(2 * point - 3), static_cast<size_t>(2 * point - 2)};
    return {};
}

void EnvelopeEditor::UpdateViewFromModel(int32_t)
{
    RefreshPoints();
    repaint();
}

void EnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    handleSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(-1);
}

void EnvelopeEditor::RebuildPaths()
{
    const int w = getWidth();
    const int h = getHeight();
    std::array<juce::Point<float>, 5> pixels;
    for (int k = 1; k <= 5; ++k)
        pixels[static_cast<size_t>(k - 1)] = ValueToPixel(PointValue(k), w, h).toFloat();
    const juce::Point<float> p4 = pixels[3];
    const juce::Point<float> p5 = pixels[4];
    const float side = p5.y < p4.y ? -1.0f : 1.0f;
    // Bends the release so that most of the level change comes early: the control point lies 30
    // percent of the way across and 92 percent of the way to the end level. From (100, 20) to
    // (200, 100) it is (130, 93.6). The side factor turns the bend upwards when the end level is
    // higher.
    const juce::Point<float> control(p4.x + 0.3f * std::abs(p5.x - p4.x), p4.y + side * 0.92f * std::abs(p5.y - p4.y));

    linePath.clear();
    linePath.startNewSubPath(pixels[0]);
    for (size_t k = 1; k <= 3; ++k)
        linePath.lineTo(pixels[k]);
    linePath.quadraticTo(control, p5);

    // The fill follows the line but is extended level to both side edges and closed along the
    // bottom, so no gap shows in the margins beside points 1 and 5.
    fillPath.clear();
    fillPath.startNewSubPath(0.0f, static_cast<float>(h));
    fillPath.lineTo(0.0f, pixels[0].y);
    for (size_t k = 0; k <= 3; ++k)
        fillPath.lineTo(pixels[k]);
    fillPath.quadraticTo(control, p5);
    fillPath.lineTo(static_cast<float>(w), p5.y);
    fillPath.lineTo(static_cast<float>(w), static_cast<float>(h));
    fillPath.closeSubPath();
}

void EnvelopeEditor::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const auto h = static_cast<float>(getHeight());
    const juce::Colour line = settings.lineColour;
    ALookAndFeel::GetInstance().StrokeWithGlow(g, linePath, h * 0.007f, h * 0.03f, line);
    // withAlpha replaces the colour's own alpha, so the fill fades from 33 at the top to 0 at the
    // bottom however opaque the line colour is.
    g.setGradientFill(juce::ColourGradient(line.withAlpha(static_cast<juce::uint8>(33)), 0.0f, 0.0f,
                                           line.withAlpha(static_cast<juce::uint8>(0)), 0.0f, h, false));
    g.fillPath(fillPath);
    const auto c = static_cast<float>(handleSize);
    for (int k = 1; k <= 5; ++k) {
        const juce::Point<float> at = ValueToPixel(PointValue(k), getWidth(), getHeight()).toFloat();
        const juce::Rectangle<float> handle(at.x - c / 2.0f, at.y - c / 2.0f, c, c);
        g.setColour(line);
        g.drawEllipse(handle, h * 0.005f);
        g.setColour(line.withAlpha(static_cast<juce::uint8>(128)));
        g.fillEllipse(handle.reduced(1.0f));
    }
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    if (isEnabled()) {
        const juce::Point<float> at = PixelToValue(e.position, getWidth(), getHeight());
        std::array<juce::Point<float>, FivePointDrag::kPointCount> points;
        for (int k = 1; k <= 5; ++k)
            points[static_cast<size_t>(k - 1)] = PointValue(k);
        // The threshold is compared with a squared distance, so 0.01 means 0.1 value units.
        const int picked = FivePointDrag::Pick(points, at, kPickThreshold);
        if (picked != -1) {
            // The X of a timed point is its stage time, not its position.
            const float x = picked == 1 ? 0.0f : times[static_cast<size_t>(picked - 1)];
            // The drag begins from the stage time and the level. Point 3 drawn at x = 1.0 after a
            // first stage of 0.5 starts from 0.5, and dragging it by 0.2 gives a time of 0.7
            // instead of 1.2.
            drag.Press(e, at, picked, {x, PointValue(picked).y});
            for (const size_t position : PointParams(picked))
                if (IViewControlled::entries[position].controller != nullptr)
                    IViewControlled::entries[position].controller->BeginEdit();
            repaint();
        }
    }
    SmartComponent::mouseDown(e);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (isEnabled() && drag.selected != -1) {
        const juce::Point<float> value = drag.Dragged(PixelToValue(e.position, getWidth(), getHeight()));
        const int point = drag.selected;
        if (point == 1) {
            WriteParam(kStartLevel, value.y);
        } else {
            const std::vector<size_t> params = PointParams(point);
            WriteParam(params[0], value.x);
            // A locked point 5 gets the level it had at the press written again, so just its time
            // follows the mouse.
            WriteParam(params[1], point == 5 && settings.y5Locked ? drag.atPress.y : value.y);
        }
        // The writes above send no notification, so the cached points and paths are brought up to
        // date here.
        RefreshPoints();
        repaint();
    }
    SmartComponent::mouseDrag(e);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    // Gestures opened at the press are closed even when the widget was
    // disabled meanwhile.
    for (const size_t position : PointParams(drag.selected))
        if (IViewControlled::entries[position].controller != nullptr)
            IViewControlled::entries[position].controller->EndEdit();
    // This has to follow the loop: releasing resets the selection to -1, after which PointParams
    // would return nothing and the gestures would stay open.
    drag.Release();
    SmartComponent::mouseUp(e);
}

} // namespace Vellmar::DuveZezorizIdo
