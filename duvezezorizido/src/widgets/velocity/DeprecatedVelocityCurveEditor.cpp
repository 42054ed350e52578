/*
 * Shows a velocity curve as draggable points whose count and coordinates live in parameters, and
 * draws a fading bar for each recent input velocity. Parameter changes enter through
 * UpdateViewFromModel, which starts a bar, moves one point or rebuilds the point set. Mouse edits
 * go the other way: the points are changed first, then SendCurveToParameters writes the whole
 * curve. Both directions share the same scaling, in which a point's top-left corner travels over
 * the editor size minus the handle size. The count has to be applied before the coordinates,
 * because coordinates of points not yet present are ignored.
 */
#include "duvezezorizido/src/widgets/velocity/DeprecatedVelocityCurveEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Travels with the exception as its source name. The refusal test compares this exact text, so the
// two change together.
constexpr const char* kDeprecatedVelocityCurveEditorSource =
    "duvezezorizido/src/widgets/ivoryne1/DeprecatedVelocityCurveEditor";

// The attribute's leading decimal digits; 0 when absent or not a number.
int VelocityEditorIntAttribute(const xml_tools::Node* node, const char* name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (attribute == nullptr)
        return 0;
    const std::string text = xml_tools::ValueOf(attribute);
    return SaturatedAtoi(text.c_str());
}

// Only the number 1 sets a flag: an absent attribute or a text such as "true" reads as 0, and "2"
// is off as well.
bool VelocityEditorFlagAttribute(const xml_tools::Node* node, const char* name)
{
    return VelocityEditorIntAttribute(node, name) == 1;
}

constexpr const char* kWrongCurveParameters = "Velocity curve editor - Wrong number of curve parameters";

} // namespace

// The size test comes first because the subtraction is unsigned and would wrap for a short list.
// With 128 indicators and the count, 129 ids give no pair and 131 give one, while 130 leaves half
// a pair and throws. A list of 145 ids gives 16 coordinates and so a maximum of 8 points.
DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<int32_t>& paramIds, bool sequentialX,
                                                             bool firstXFixed, bool lastXFixed, int gapSize)
    : DeprecatedBasicCurveEditor(name, sequentialX, firstXFixed, lastXFixed, gapSize),
      IViewControlled(generator, paramIds, this)
{
    // The indicators and the count come first, then whole (x, y) pairs.
    if (paramIds.size() < kIndicatorCount + 1 || (paramIds.size() - kIndicatorCount - 1) % 2 != 0)
        THROW_CEXCEPTION_AT(kWrongCurveParameters, kDeprecatedVelocityCurveEditorSource, __LINE__);
    indicatorIds.assign(paramIds.begin(), paramIds.begin() + kIndicatorCount);
    countId = paramIds[kIndicatorCount];
    curveIds.assign(paramIds.begin() + kIndicatorCount + 1, paramIds.end());
    maximumPoints = static_cast<int>(curveIds.size() / 2);
}

// The timer is a base class, so its own destructor runs only after the countdown array is gone;
// stopping here ends the ticks while the members still exist.
DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor() { stopTimer(); }

// The list is not checked here: an empty or one-id list still reaches the constructor, whose
// exception passes on to the caller.
std::unique_ptr<DeprecatedVelocityCurveEditor> DeprecatedVelocityCurveEditor::Create(const xml_tools::Node* node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (ids.empty() && parameters.paramId >= 0)
        ids.push_back(parameters.paramId);
    return std::make_unique<DeprecatedVelocityCurveEditor>(
        name, parameters.generator, ids, VelocityEditorFlagAttribute(node, "seqxaxisconstraint"),
        VelocityEditorFlagAttribute(node, "firstxaxisfixed"), VelocityEditorFlagAttribute(node, "lastxaxisfixed"),
        VelocityEditorIntAttribute(node, "gap-size"));
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first so that the points exist when their coordinates arrive. With four
    // points stored and only the two default ones present, pairs 2 and 3 would be skipped by
    // ApplyCurvePoint.
    UpdateViewFromModel(countId);
    for (const int32_t id : curveIds)
        UpdateViewFromModel(id);
}

// ---- Parameters to the view

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(int32_t paramId)
{
    // A failing parameter access is logged and ends this update only; it does not reach whoever
    // reported the change.
    try {
        for (size_t k = 0; k < indicatorIds.size(); ++k) {
            if (indicatorIds[k] != paramId)
                continue;
            const float v = GetParameterController(paramId).GetValue();
            // Written as a negated range so that NaN is refused too. A value of 0 starts no bar,
            // and a bar already fading keeps its position and countdown.
            if (!(v > 0.0f && v <= 1.0f))
                return;
            // A repeated hit starts again at full strength. Twenty steps of 60 ms make a fade of
            // about 1.2 seconds.
            countdowns[k] = kFadeSteps;
            positions[k] = v;
            startTimer(kFadeTickMs);
        }
        const auto curve = std::find(curveIds.begin(), curveIds.end(), paramId);
        if (curve != curveIds.end()) {
            ApplyCurvePoint(static_cast<size_t>(curve - curveIds.begin()));
            return;
        }
        if (paramId == countId)
            ApplyPointCount();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DeprecatedVelocityCurveEditor] ", GetComponentName(), " update failed: ", error.what());
    }
}

void DeprecatedVelocityCurveEditor::ApplyCurvePoint(size_t curvePosition)
{
    // Either coordinate of a pair leads to the same point: positions 2 and 3 both give point 1.
    // Both values are then read again, so a change of y alone also applies the x held by its
    // parameter.
    const size_t l = curvePosition / 2;
    if (l >= static_cast<size_t>(GetNumPoints()))
        return;
    const float x = GetParameterController(curveIds[2 * l]).GetValue();
    const float y = GetParameterController(curveIds[2 * l + 1]).GetValue();
    const int ps = GetPointSize();
    // The y axis is flipped because pixels grow downwards. In a 200 x 100 editor with 40-pixel
    // handles, (0.25, 0.5) becomes 0.25 x 160 = 40 and 0.5 x 60 = 30.
    const juce::Point<int> target(static_cast<int>(x * static_cast<float>(getWidth() - ps)),
                                  static_cast<int>((1.0f - y) * static_cast<float>(getHeight() - ps)));
    DeprecatedBasicPoint& point = GetPoint(static_cast<int>(l));
    if (point.getPosition() == target)
        return;
    point.setTopLeftPosition(target);
    ConstrainAllPoints();
}

void DeprecatedVelocityCurveEditor::ApplyPointCount()
{
    DeclarativeUI::IParameterController& controller = GetParameterController(countId);
    const int items = static_cast<int>(controller.GetTextArray().size());
    if (items <= 0)
        return;
    // The value selects an item by its integer part, and 1.0 is held at the last item. With 9
    // items and a maximum of 8, a stored 3 / 8 gives 3.375 and so 3 points, which matches what
    // SendCurveToParameters wrote.
    int n = std::min(static_cast<int>(static_cast<float>(items) * controller.GetValue()), items - 1);
    // More points than there are pairs would have no parameters.
    n = std::min(n, maximumPoints);
    // An unchanged count must not rebuild, since that would throw away the current positions.
    // Counts below 2 are ignored because the two end points remain.
    if (n == GetNumPoints() || n < 2)
        return;
    // The reset leaves the two default points, so the loop adds only n - 2 more. Their positions
    // are provisional until updates for their coordinate parameters place them.
    ResetToDefault();
    for (int i = 2; i < n; ++i)
        AddPoint(1.0f, 1.0f);
    RebuildPaths();
}

// ---- The view to the parameters

std::vector<std::pair<float, float>> DeprecatedVelocityCurveEditor::GetPoints() const
{
    // Inverse of the scaling in ApplyCurvePoint: (40, 30) in spans of 160 x 60 gives (0.25, 0.5).
    // An editor no larger than a handle has no span, and 0 is returned in place of a division by
    // zero.
    const int ps = GetPointSize();
    const float spanX = static_cast<float>(getWidth() - ps);
    const float spanY = static_cast<float>(getHeight() - ps);
    std::vector<std::pair<float, float>> result;
    for (int i = 0; i < GetNumPoints(); ++i) {
        const DeprecatedBasicPoint& point = GetPoint(i);
        const float x = spanX > 0.0f ? static_cast<float>(point.getX()) / spanX : 0.0f;
        const float y = spanY > 0.0f ? 1.0f - static_cast<float>(point.getY()) / spanY : 0.0f;
        result.emplace_back(x, y);
    }
    return result;
}

void DeprecatedVelocityCurveEditor::SendCurveToParameters()
{
    try {
        const float count =
            maximumPoints > 0 ? static_cast<float>(GetNumPoints()) / static_cast<float>(maximumPoints) : 0.0f;
        GetParameterController(countId).SetValue(count, false);
        const auto values = GetPoints();
        // Points beyond the available pairs are not written, and pairs beyond the current points
        // keep their old values. If a write throws, the parameters set before it stay changed.
        for (size_t i = 0; i < values.size() && 2 * i + 1 < curveIds.size(); ++i) {
            GetParameterController(curveIds[2 * i]).SetValue(values[i].first, false);
            GetParameterController(curveIds[2 * i + 1]).SetValue(values[i].second, false);
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DeprecatedVelocityCurveEditor] ", GetComponentName(), " write failed: ", error.what());
    }
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    // The base handles the press first, so a point it adds is already part of the curve that gets
    // written. The write follows even when no point was added.
    DeprecatedBasicCurveEditor::mouseDown(e);
    if (e.mods.isLeftButtonDown())
        SendCurveToParameters();
}

// The position is constrained before the write, so the parameters receive where the point ended up
// and not where the mouse was.
void DeprecatedVelocityCurveEditor::OnPointDragged(int index, juce::Point<int> position)
{
    if (index <= GetNumPoints()) {
        ConstrainPoint(index, position.x, position.y);
        RebuildPaths();
    }
    SendCurveToParameters();
}

// Removing a point renumbers those after it, so the whole curve is written and not just one pair.
void DeprecatedVelocityCurveEditor::OnPointPressed(int index, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    if (index < GetNumPoints()) {
        RemovePoint(index);
        RebuildPaths();
    }
    SendCurveToParameters();
}

// ---- Indicators

void DeprecatedVelocityCurveEditor::timerCallback()
{
    bool running = false;
    for (int& countdown : countdowns) {
        if (countdown >= 1 && countdown <= kFadeSteps)
            --countdown;
        running = running || countdown > 0;
    }
    if (!running)
        stopTimer();
    // Repaints on the last step too; otherwise the faintest bar would stay on screen after the
    // timer stops.
    repaint();
}

std::optional<juce::Rectangle<float>> DeprecatedVelocityCurveEditor::IndicatorBar(size_t k) const
{
    const int n = GetNumPoints();
    if (n < 2 || k >= kIndicatorCount || countdowns[k] <= 0)
        return std::nullopt;
    const int ps = GetPointSize();
    const int half = ps / 2;
    const int x = static_cast<int>(static_cast<float>(getWidth() - ps) * positions[k] + static_cast<float>(half));
    int s = 0;
    const auto centreX = [this, half](int i) {
        return static_cast<float>(GetPoint(i).getX()) + static_cast<float>(half);
    };
    // Finds the segment under the bar and stops at the last one, so that s + 1 stays a valid
    // point. With centres at 20, 100 and 180, a bar at x = 100 belongs to the second segment.
    while (s < n - 2 && !(centreX(s + 1) > static_cast<float>(x)))
        ++s;
    const float x0 = static_cast<float>(GetPoint(s).getX() + half);
    const float y0 = static_cast<float>(GetPoint(s).getY() + half);
    const float x1 = static_cast<float>(GetPoint(s + 1).getX() + half);
    const float y1 = static_cast<float>(GetPoint(s + 1).getY() + half);
    // Linear interpolation between the two centres. Points stacked on the same x would divide by
    // zero, so the first one's height is used.
    const float y = x1 != x0 ? y0 + (static_cast<float>(x) - x0) / (x1 - x0) * (y1 - y0) : y0;
    const float height = static_cast<float>(getHeight());
    if (!(y < height))
        return std::nullopt;
    return juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, height - y);
}

void DeprecatedVelocityCurveEditor::PaintDrawables(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::PaintDrawables(g);
    for (size_t k = 0; k < kIndicatorCount; ++k) {
        const std::optional<juce::Rectangle<float>> bar = IndicatorBar(k);
        if (!bar)
            continue;
        // A countdown of 20 is opaque, and 19 gives 0.95 x 255, rounded to 242. The colour
        // constant carries no alpha of its own, so it would be invisible without withAlpha.
        const double alpha = countdowns[k] * 0.05;
        const int alphaByte = alpha >= 1.0 ? 255 : static_cast<int>(std::lround(alpha * 255.0));
        g.setColour(juce::Colour(0xD3D3D3u).withAlpha(static_cast<juce::uint8>(alphaByte)));
        g.fillRect(*bar);
    }
}

} // namespace Vellmar::DuveZezorizIdo
