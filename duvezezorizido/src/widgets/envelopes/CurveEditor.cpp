/*
 * Lets the user draw a sampled curve with the mouse and keeps undo and redo stacks of whole
 * curves. A gesture runs through PressAt, DragTo and ReleaseAt: the press copies curve into work,
 * drags run ApplyTool, and the release copies the drawn range back, sends the curve and pushes a
 * snapshot. Freehand and flatten write straight into curve, the other tools into work. Refresh
 * rebuilds the paths that PaintDrawables uses, while editedByDrag and inUndoRedo tell it when to
 * take no snapshot.
 */
#include "duvezezorizido/src/widgets/envelopes/CurveEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double value) { return static_cast<int>(std::lround(value)); }

// The glow is stroked, four times each paint, 50 x glow-size pixels wide: a
// factor past this is refused, as one that is not a number.
constexpr float kMaxCurveFactor = 100.0f;

// A missing attribute gives the neutral factor 1; a value outside 0 to 100 throws. The negated
// range test also catches a NaN, for which both comparisons are false.
float ReadFactor(const char* name, const std::string& component, const xml_tools::Node* node,
                 const xml_tools::Node* styleNode)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return 1.0f;
    const std::string text(attribute->value(), attribute->value_size());
    const float value = StdStofC(text);
    if (!(value >= 0.0f && value <= kMaxCurveFactor))
        throw CException(component + ": " + name + " must be a number from 0 to 100: " + text,
                         "duvezezorizido/src/widgets/CurveEditor", __LINE__);
    return value;
}
} // namespace

CurveEditor::CurveEditor(const std::string& name, juce::Colour colour, float glow, float alpha,
                         DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                         const std::vector<std::string>& titles)
    : CurveSmallView(name, colour, generator, paramIds, titles), glowSize(glow), alphaValue(alpha)
{
    // The slots capture this, so they must not be called after the editor is gone.
    RegisterSlot<void(int)>("SetActive", [this](int value) { SetTool(value); });
    RegisterSlot<void()>("Undo", [this] { Undo(); });
    RegisterSlot<void()>("Redo", [this] { Redo(); });
}

CurveEditor::~CurveEditor() = default;

std::unique_ptr<CurveEditor> CurveEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    const juce::Colour colour =
        AColour::ReadColourAttributeOrDefault("color", node, styleNode, juce::Colour(0xFFFFFFFFu), shared);
    // Both factors are read before the constructor runs, so a refused value throws and no editor
    // is created.
    return std::make_unique<CurveEditor>(name, colour, ReadFactor("glow-size", name, node, styleNode),
                                         ReadFactor("alpha-value", name, node, styleNode),
                                         shared.parameterControllerGenerator, parameters.paramIds,
                                         parameters.paramTitles);
}

// ---- Geometry

juce::Point<float> CurveEditor::ToCurvePosition(juce::Point<float> position) const
{
    // Maps pixels to -1..1 on both axes with y pointing up: in a 200 px wide editor x = 150
    // becomes 0.5, and the top edge becomes y = 1. The lower bound of 1 avoids a division by zero
    // before layout, and the clamp holds a drag that leaves the editor at its edge.
    const float width = static_cast<float>(std::max(1, getWidth()));
    const float height = static_cast<float>(std::max(1, getHeight()));
    return {std::clamp(2.0f * position.x / width - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * position.y / height, -1.0f, 1.0f)};
}

int CurveEditor::IndexOf(float x) const
{
    // The clamp keeps x = 1 from giving an index past the last sample.
    return std::clamp(Round((x + 1.0) * half), 0, std::max(0, sampleCount - 1));
}

void CurveEditor::FillLine(std::vector<float>& buffer, float xa, float ya, float xb, float yb) const
{
    // Equal x values would make the step below divide by zero, so a purely vertical move writes
    // nothing.
    if (xa == xb || buffer.empty())
        return;
    // Sorts the ends by x, so a line drawn leftwards fills the same samples. With half = 4, a line
    // from (-1, 0) to (0, 1) has p0 = 0, p1 = 4 and step 0.25, and samples 0 to 4 get 0, 0.25,
    // 0.5, 0.75 and 1.
    const double p0 = (std::min(xa, xb) + 1.0) * half;
    const double p1 = (std::max(xa, xb) + 1.0) * half;
    const double left = xa < xb ? ya : yb;
    const double right = xa < xb ? yb : ya;
    const double step = (right - left) / (p1 - p0);
    const int last = std::min(Round(p1), static_cast<int>(buffer.size()) - 1);
    double value = left;
    for (int i = std::max(0, Round(p0)); i <= last; ++i, value += step)
        buffer[static_cast<size_t>(i)] = static_cast<float>(value);
}

// ---- Tools

void CurveEditor::ApplyTool(float x, float y)
{
    // x0 and x1 are already in ascending order here, while the parameters x and y are the
    // pointer's own position. The shapes below take their height from y, so it follows the pointer
    // in a leftward drag too.
    const int start = IndexOf(x0);
    const int end = IndexOf(x1);
    const double span = end - start;
    switch (tool) {
    case kFreehand:
    case kFlatten:
        // An empty range: ReleaseAt then has nothing to copy from work, and RebuildPaths draws the
        // whole curve as curvePath.
        x0 = x1 = 0.0f;
        if (tool == kFreehand)
            FillLine(curve, lastPoint.x, lastPoint.y, x, y);
        else
            FillLine(curve, lastPoint.x, 0.0f, x, 0.0f);
        // The next move continues from here, which joins the separate mouse positions into one
        // unbroken line.
        lastPoint = {x, y};
        // Freehand sends every move. The flag keeps Refresh from storing each one as an undo step;
        // ReleaseAt stores the finished stroke and clears it.
        if (tool == kFreehand) {
            SendCurve(false);
            editedByDrag = true;
        }
        return;
    case kLine:
        FillLine(work, x0, y0, x1, y1);
        break;
    case kExponential:
        // A range of one sample has no shape to draw.
        if (end > start)
            for (int i = start; i <= end; ++i) {
                // Runs from 0 at the first sample to y at the last. With k = 2 the midpoint
                // reaches 0.632 / 0.865, about 0.73 of y. For k = 0 the formula would be 0 / 0, so
                // its limit, the straight line t, is used.
                const double t = (i - start) / span;
                const double k = exponent;
                const double shaped = k == 0.0 ? t : (1.0 - std::exp(-k * t)) / (1.0 - std::exp(-k));
                work[static_cast<size_t>(i)] = static_cast<float>(shaped * y);
            }
        break;
    case kSine:
        // One full period over the range. The test keeps span from being zero in the division.
        if (end > start)
            for (int n = 0; n <= end - start; ++n)
                work[static_cast<size_t>(start + n)] = static_cast<float>(std::sin(n * 2.0 * kPi / span) * y);
        break;
    case kNoise:
        for (int i = start; i <= end; ++i) {
            // The state read as a signed number keeps the noise centred on the curve.
            const double noise = static_cast<int32_t>(noiseSeed) * 1e-10 * y;
            // Adds to curve and not to work, so repeated moves do not pile up noise. A signed
            // 32-bit value times 1e-10 stays within about 0.215, so that is the largest share of y
            // added. The seed runs on, so each move gives a new pattern.
            work[static_cast<size_t>(i)] = static_cast<float>(noise + curve[static_cast<size_t>(i)]);
            noiseSeed = noiseSeed * 196314165u + 907633515u;
        }
        break;
    case kSquare:
        // The first half gets -y, the rest y: for samples 10 to 14, 10 and 11 are low and 12 to 14
        // high. A negative y swaps them.
        for (int i = start; i <= end; ++i)
            work[static_cast<size_t>(i)] = start + span * 0.5 <= i ? y : -y;
        break;
    default:
        return;
    }
    // Marks work as holding a shape not yet in curve, which makes RebuildPaths draw the range from
    // work.
    editPending = true;
}

// ---- Gestures

void CurveEditor::PressAt(float x, float y)
{
    lastPoint = downPoint = {x, y};
    // Turns the state that only shows the last exponential back into the drawing tool, since
    // ApplyTool ignores the former.
    if (tool == kExponentialShown)
        tool = kExponential;
    // Samples a tool leaves alone keep the curve's values.
    work = curve;
    work.resize(static_cast<size_t>(sampleCount), 0.0f);
    if (Controller* controller = CurveController()) {
        // Remembered in gesturing, so that ReleaseAt calls EndEdit only after a BeginEdit.
        controller->BeginEdit();
        gesturing = true;
    }
}

void CurveEditor::DragTo(float x, float y)
{
    if (!editable || !IsCurveParamDataValid())
        return;
    x0 = downPoint.x;
    y0 = downPoint.y;
    x1 = x;
    y1 = y;
    // A leftward drag swaps both ends as pairs: a press at x = 0.5 moved to -0.25 gives x0 = -0.25
    // and x1 = 0.5, each with its own y.
    if (downPoint.x > x) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    ApplyTool(x, y);
    Refresh();
}

void CurveEditor::ReleaseAt(float x, float y)
{
    if (editable && IsCurveParamDataValid()) {
        // Saved before the range is cleared below, because RebuildPaths needs it to keep the
        // released exponential highlighted.
        savedX0 = x0;
        savedX1 = x1;
        releasePoint = {x, y};
        // The samples after the range's first one up to its last: the first
        // keeps its value. After the freehand tools the range is empty.
        const int start = IndexOf(x0);
        const int end = IndexOf(x1);
        // With start 3 and end 6 this copies samples 4, 5 and 6.
        if (end > start)
            std::copy(work.begin() + start + 1, work.begin() + end + 1, curve.begin() + start + 1);
        if (tool == kExponential)
            tool = kExponentialShown;
        x0 = x1 = y0 = y1 = 0.0f;
        downPoint = {};
        editPending = false;
        SendCurve(false);
        PushSnapshot();
        editedByDrag = false;
    }
    // Every begun gesture ends, also when the data turned invalid meanwhile.
    if (gesturing) {
        gesturing = false;
        if (Controller* controller = CurveController())
            controller->EndEdit();
    }
}

void CurveEditor::mouseDown(const juce::MouseEvent& e)
{
    const juce::Point<float> at = ToCurvePosition(e.position);
    PressAt(at.x, at.y);
}

void CurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Point<float> at = ToCurvePosition(e.position);
    DragTo(at.x, at.y);
    repaint();
}

void CurveEditor::mouseUp(const juce::MouseEvent& e)
{
    const juce::Point<float> at = ToCurvePosition(e.position);
    ReleaseAt(at.x, at.y);
    repaint();
}

// ---- History

void CurveEditor::PushSnapshot()
{
    if (!IsCurveParamDataValid())
        return;
    // An unchanged curve adds no step, so repeated refreshes neither grow the history nor clear
    // the redo stack.
    if (!undoStack.empty() && undoStack.back() == curve)
        return;
    undoStack.push_back(curve);
    // A new snapshot starts the redo stack again, with itself on it.
    redoStack.clear();
    redoStack.push_back(curve);
}

void CurveEditor::Undo()
{
    // The top entry stands for the present curve, so a step back needs another one beneath it.
    // With A below B, B moves to the redo stack and A becomes the curve.
    if (undoStack.size() < 2)
        return;
    inUndoRedo = true;
    redoStack.push_back(std::move(undoStack.back()));
    undoStack.pop_back();
    curve = undoStack.back();
    SendCurve(true);
}

void CurveEditor::Redo()
{
    if (redoStack.empty())
        return;
    // Set before sending, so that a refresh caused by it takes no snapshot; a snapshot of a
    // differing curve would clear the redo stack. Refresh resets the flag.
    inUndoRedo = true;
    curve = std::move(redoStack.back());
    redoStack.pop_back();
    // The restored curve also goes on the undo stack, whose top is thus the curve in use.
    undoStack.push_back(curve);
    SendCurve(true);
}

// ---- Refresh and layout

void CurveEditor::UpdateViewFromModel(int32_t /*paramId*/)
{
    ReadCurve();
    Refresh();
}

void CurveEditor::Refresh()
{
    UpdateQuantization();
    if (CurveController())
        RebuildPaths();
    UpdateRemanence();
    // Catches curve changes that come from outside a freehand drag or a history step.
    if (!editedByDrag && !inUndoRedo)
        PushSnapshot();
    inUndoRedo = false;
    repaint();
}

void CurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!loaded)
        return;
    UpdateQuantization();
    UpdateRemanence();
    // The paths hold pixel coordinates, so a new size makes the old ones useless.
    RebuildPaths();
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    // work is indexed by sample number and needs one entry per sample. PressAt and RebuildPaths
    // size it again, which follows a changed count.
    work.assign(static_cast<size_t>(sampleCount), 0.0f);
}

void CurveEditor::RebuildPaths()
{
    // Cleared before the check, so invalid data leaves nothing to paint instead of an outdated
    // curve.
    curvePath.clear();
    fillPath.clear();
    editPath.clear();
    if (!IsCurveParamDataValid() || sampleCount == 0)
        return;
    work.resize(static_cast<size_t>(sampleCount), 0.0f);
    const float width = static_cast<float>(getWidth());
    const float middle = static_cast<float>(getHeight()) * 0.5f;
    const float sx = width / static_cast<float>(sampleCount);
    // The exponential just released stays highlighted over its saved range.
    const bool highlight = editPending || tool == kExponentialShown;
    const bool saved = !editPending && tool == kExponentialShown;
    // Splits the samples into curve up to start, work up to end, and curve again. With 100 samples
    // over 200 px, start 20 and end 40, editPath covers x = 40 to 80 and curvePath the rest. While
    // no range is set, start equals end and the two parts of curvePath meet.
    const int start = IndexOf(saved ? savedX0 : x0);
    const int end = IndexOf(saved ? savedX1 : x1);
    const auto curveRow = [this](int k) { return RowOf(curve[static_cast<size_t>(QuantizedIndex(k))]); };

    float lastRow = curveRow(0);
    curvePath.startNewSubPath(0.0f, lastRow);
    fillPath.startNewSubPath(0.0f, middle);
    for (int k = 0; k <= start && k < sampleCount; ++k) {
        lastRow = curveRow(k);
        curvePath.lineTo(k * sx, lastRow);
        fillPath.lineTo(k * sx, lastRow);
    }
    editPath.startNewSubPath(start * sx, lastRow);
    if (highlight)
        for (int j = start + 1; j <= end && j < sampleCount; ++j) {
            lastRow = RowOf(work[static_cast<size_t>(QuantizedIndex(j))]);
            editPath.lineTo(j * sx, lastRow);
            fillPath.lineTo(j * sx, lastRow);
        }
    // Starts at the last row drawn, so the curve joins the edited stretch without a gap.
    curvePath.startNewSubPath(end * sx, lastRow);
    for (int i = end + 1; i < sampleCount; ++i) {
        const float row = curveRow(i);
        curvePath.lineTo(i * sx, row);
        fillPath.lineTo(i * sx, row);
    }
    // Ends on the middle line where the path began, so the fill lies between the curve and that
    // line.
    fillPath.lineTo(width, middle);
}

// ---- Painting

void CurveEditor::PaintDrawables(juce::Graphics& g)
{
    // Keeps line widths in proportion to the height: loaded at 200 px and shown at 300 px, the 3
    // px stroke becomes 4.5 px.
    const float a = loadedHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(loadedHeight) : 1.0f;
    const juce::Component* parent = getParentComponent();
    if (isEnabled() && (parent == nullptr || parent->isEnabled())) {
        BaseLookAndFeel& lookAndFeel = ALookAndFeel::GetInstance();
        const float glow = glowSize * 50.0f * a;
        lookAndFeel.StrokeWithGlow(g, curvePath, 3.0f * a, glow, curveColour);
        const double fillAlpha = 255.0 * alphaValue * 0.3;
        // The factor may be as high as 100, so the alpha is limited before the cast to eight bits,
        // which would wrap: a factor of 2 gives 153, one of 10 would give 765.
        const int alpha = fillAlpha <= 0.0 ? 0 : fillAlpha >= 255.0 ? 255 : Round(fillAlpha);
        g.setColour(curveColour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.fillPath(fillPath);
        lookAndFeel.StrokeWithGlow(g, editPath, 3.0f * a, glow, editColour);
        // The cast selects the overload that takes 0 to 255; the float one expects 0 to 1.
        juce::Colour trace = lightColour.withAlpha(static_cast<juce::uint8>(255));
        for (const juce::Path& path : remanencePaths) {
            g.setColour(trace);
            g.strokePath(path, juce::PathStrokeType(6.0f * a));
            // Each further trace has 0.8 of the alpha before it: 255, 204, 163, 130.
            trace = trace.withAlpha(static_cast<juce::uint8>(std::min(255, Round(trace.getAlpha() * 0.8))));
        }
        return;
    }
    // A disabled editor shows only the faint curve and its fill, without glow, edited stretch or
    // traces.
    const juce::Colour dim = curveColour.withAlpha(static_cast<juce::uint8>(13));
    g.setColour(dim);
    g.strokePath(curvePath, juce::PathStrokeType(6.0f * a));
    g.fillPath(fillPath);
}

} // namespace Vellmar::DuveZezorizIdo
