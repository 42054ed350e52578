/*
 * Binds the points of the basic curve editor to parameters in both directions and draws fading
 * markers for played velocities. Incoming changes arrive in UpdateViewFromModel, which sorts them
 * by id into a marker, a point or the point count. Mouse edits go the other way: the base class
 * changes the points first, then WritePointsToParameters stores the count and all positions. The
 * pixel centres of the points are the state both directions share, so values are scaled by the
 * component's size on the way in and divided by it on the way out.
 */
#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/curves/MarkerFade.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Handed to the exception as its source name; the tests compare this text.
constexpr const char* kVelocityCurveEditorSource = "duvezezorizido/src/widgets/VelocityCurveEditor";

// Index in the id list, not a parameter id: the 128 feedback ids come before it and the X/Y pairs
// after it.
constexpr size_t kVelocityCountPosition = 128;
// Holds no alpha; PaintDrawables puts the fade level into the top byte.
constexpr juce::uint32 kVelocityMarkerColour = 0xD3D3D3u;

// True only when the node's own text reads as the integer 1.
bool VelocityFlagAttribute(const char* name, const xml_tools::Node* node)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, nullptr);
    if (attribute == nullptr)
        return false;
    // strtol skips leading blanks and stops at the first character that is no digit, so "true"
    // reads as 0 and gives false.
    return std::strtol(xml_tools::ValueOf(attribute).c_str(), nullptr, 10) == 1;
}

// The 1/127 step nearest to the value, halves away from zero.
float VelocityQuantized(float value) { return std::round(value * 127.0f) / 127.0f; }

} // namespace

VelocityCurveEditor::VelocityCurveEditor(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, bool seqXAxisConstraint,
                                         bool firstXAxisFixed, bool lastXAxisFixed, int gapSize)
    : BasicCurveEditor(name), IViewControlled(generator, ids, this), seqXAxisConstraint(seqXAxisConstraint)
{
    // The length is tested first because the unsigned subtraction would wrap for a short list. 129
    // ids give no pairs and 133 give two, while 132 leave three ids after the count and are
    // refused.
    if (ids.size() < kVelocityCountPosition + 1 || (ids.size() - kVelocityCountPosition - 1) % 2 != 0)
        THROW_CEXCEPTION_AT("Velocity curve editor - Wrong number of curve parameters", kVelocityCurveEditorSource,
                            __LINE__);
    firstXFixed = firstXAxisFixed;
    lastXFixed = lastXAxisFixed;
    this->gapSize = gapSize;
    std::copy_n(ids.begin(), kFeedbackCount, feedbackIds.begin());
    countId = ids[kVelocityCountPosition];
    for (size_t i = kVelocityCountPosition + 1; i + 1 < ids.size(); i += 2)
        pairs.push_back({ids[i], ids[i + 1]});
    // A point without its own X and Y parameter could not be stored, so the pairs set the limit.
    maxPoints = static_cast<int>(pairs.size());
}

// Ends the ticks before the fade arrays that timerCallback uses are destroyed.
VelocityCurveEditor::~VelocityCurveEditor() { stopTimer(); }

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const bool seq = VelocityFlagAttribute("seqxaxisconstraint", node);
    const bool first = VelocityFlagAttribute("firstxaxisfixed", node);
    const bool last = VelocityFlagAttribute("lastxaxisfixed", node);
    const int gap = XMLUtils::GetAttributeWithMax<int>("gap-size", node, nullptr, 0, shared.numericConstants, INT_MAX);
    return std::make_unique<VelocityCurveEditor>(name, shared.parameterControllerGenerator, parameters.paramIds, seq,
                                                 first, last, gap);
}

float VelocityCurveEditor::ValueOf(int32_t id) { return GetParameterController(id).GetValue(); }

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first, because LoadPoint ignores pairs that have no point yet. The pass over
    // the pairs then puts the first and last point at the edges. Feedback parameters are not read,
    // so loading shows no marker.
    ResetPoints();
    UpdateViewFromModel(countId);
    for (const PointIds& pair : pairs) {
        UpdateViewFromModel(pair.x);
        UpdateViewFromModel(pair.y);
    }
}

void VelocityCurveEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    // No branch ends the search, so an id used in several positions updates each of them.
    for (int k = 0; k < kFeedbackCount; ++k) {
        if (feedbackIds[static_cast<size_t>(k)] != paramId)
            continue;
        const float v = ValueOf(paramId);
        // A value of 0 starts nothing and leaves a marker that is already fading alone.
        if (v > 0.0f && v <= 1.0f) {
            fadeCounters[static_cast<size_t>(k)] = kFadeTicks;
            markerPositions[static_cast<size_t>(k)] = v;
            // One timer serves all slots; starting it again while it runs restarts the current
            // interval.
            startTimer(kFadeIntervalMs);
        }
    }
    for (size_t t = 0; t < pairs.size(); ++t)
        if (pairs[t].x == paramId || pairs[t].y == paramId)
            LoadPoint(static_cast<int>(t));
    if (paramId == countId)
        LoadPointCount();
}

void VelocityCurveEditor::LoadPoint(int pair)
{
    const int count = GetPointCount();
    if (pair >= count)
        return;
    const PointIds& ids = pairs[static_cast<size_t>(pair)];
    float x = ValueOf(ids.x);
    const float y = ValueOf(ids.y);
    // The ends sit at the edges whatever their X parameters hold. At 1000 x 127, an inner point of
    // 0.5, 0.5 lands on (500, 63), since 63.5 is cut off.
    if (pair == 0)
        x = 0.0f;
    else if (pair == count - 1)
        x = 1.0f;
    const juce::Point<int> target(static_cast<int>(static_cast<float>(getWidth()) * x),
                                  static_cast<int>(static_cast<float>(getHeight()) * (1.0f - y)));
    if (GetPoint(pair).GetCentre() == target)
        return;
    GetPoint(pair).SetCentre(target.x, target.y);
    RebuildPaths();
}

void VelocityCurveEditor::LoadPointCount()
{
    // A count beyond the declared pairs takes all of them.
    const int n = std::min(GetParameterController(countId).GetItemIndex(), GetMaxPointCount());
    // Fewer than two points make no segment, so such a count leaves the present curve.
    if (n == GetPointCount() || n < 2)
        return;
    // The points are rebuilt from the parameters rather than added or dropped one by one, so
    // positions come from the stored values.
    for (auto& point : points)
        removeChildComponent(point.get());
    points.clear();
    for (int i = 0; i < n; ++i) {
        const PointIds& ids = pairs[static_cast<size_t>(i)];
        AddPoint(static_cast<float>(static_cast<int>(static_cast<float>(getWidth()) * ValueOf(ids.x))),
                 static_cast<float>(static_cast<int>(static_cast<float>(getHeight()) * (1.0f - ValueOf(ids.y)))));
    }
    ConstrainAllPoints();
    RebuildPaths();
}

void VelocityCurveEditor::WritePointsToParameters()
{
    const int m = GetMaxPointCount();
    // Three points with four pairs give 0.75; without pairs the division is avoided and 0 is
    // written.
    SetParamValueById(countId, m == 0 ? 0.0 : static_cast<double>(GetPointCount()) / m, false);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // A component without area has no scale to divide by, so only the count is stored.
    if (width <= 0.0f || height <= 0.0f)
        return;
    for (int i = 0; i < GetPointCount() && i < m; ++i) {
        const juce::Point<int> centre = GetPoint(i).GetCentre();
        // At a width of 1000, x = 503 becomes 63.9 steps and is stored as 64/127. Y is flipped
        // first, as pixels grow downwards and values upwards.
        SetParamValueById(pairs[static_cast<size_t>(i)].x, VelocityQuantized(static_cast<float>(centre.x) / width),
                          false);
        SetParamValueById(pairs[static_cast<size_t>(i)].y,
                          VelocityQuantized(1.0f - static_cast<float>(centre.y) / height), false);
    }
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    // The base class handles the click first so that a point it adds is part of the write.
    BasicCurveEditor::mouseDown(e);
    if (e.mods.isLeftButtonDown())
        WritePointsToParameters();
}

void VelocityCurveEditor::OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                         const juce::MouseEvent& e)
{
    if (index <= GetPointCount())
        BasicCurveEditor::OnPointDragged(point, index, centre, e);
    WritePointsToParameters();
}

void VelocityCurveEditor::OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                                           const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    if (index < GetPointCount())
        BasicCurveEditor::OnPointMouseDown(point, index, centre, e);
    // Points behind a removed one move down a pair, so all of them are written again. Pairs past
    // the new count keep their old values. A click the base class ignores, as on an end point,
    // still writes.
    WritePointsToParameters();
}

void VelocityCurveEditor::timerCallback()
{
    if (!TickMarkerFades(fadeCounters, kFadeTicks))
        stopTimer();
    // Also runs after the last tick, so that a marker whose counter reached 0 disappears.
    repaint();
}

void VelocityCurveEditor::PaintDrawables(juce::Graphics& g)
{
    BasicCurveEditor::PaintDrawables(g);
    const int count = GetPointCount();
    if (count < 2)
        return;
    const int width = getWidth();
    const int height = getHeight();
    // The point size scaled to the current height. Markers travel over the width less this size,
    // half of it kept free at each side: with 1000 and 50, velocity 1 lands at 975.
    const int a = GetReferenceHeight() > 0 ? GetPointSize() * height / GetReferenceHeight() : GetPointSize();
    for (int k = 0; k < kFeedbackCount; ++k) {
        const int c = fadeCounters[static_cast<size_t>(k)];
        if (c <= 0)
            continue;
        const float level = static_cast<float>(c) * 0.05f;
        // 20 ticks left give full alpha and 1 tick gives 13 of 255.
        const int alpha = level <= 0.0f ? 0 : (level >= 1.0f ? 255 : static_cast<int>(std::lround(level * 255.0f)));
        g.setColour(juce::Colour((static_cast<juce::uint32>(alpha) << 24) | kVelocityMarkerColour));
        const int x = static_cast<int>(static_cast<float>(width - a) * markerPositions[static_cast<size_t>(k)]
                                       + static_cast<float>(a) / 2.0f);
        // Takes the first segment whose right end lies beyond x, or the last segment when x is at
        // or past the final point.
        int j = count - 2;
        for (int i = 0; i <= count - 2; ++i)
            if (GetPoint(i + 1).GetCentre().x > x) {
                j = i;
                break;
            }
        const juce::Point<int> p = GetPoint(j).GetCentre();
        const juce::Point<int> q = GetPoint(j + 1).GetCentre();
        // Two points at the same x would divide by zero, so the left one's height is used.
        const float y = q.x == p.x ? static_cast<float>(p.y)
                                   : static_cast<float>(p.y)
                                         + static_cast<float>(q.y - p.y) * static_cast<float>(x - p.x)
                                               / static_cast<float>(q.x - p.x);
        if (y < static_cast<float>(height))
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, static_cast<float>(height) - y));
    }
}

} // namespace Vellmar::DuveZezorizIdo
