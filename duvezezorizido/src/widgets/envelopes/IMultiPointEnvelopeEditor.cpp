#include "duvezezorizido/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr float kStraightTension = 0.0001f;

// The source named by the editor's attribute errors.
constexpr const char* kSourceUnit = "duvezezorizido/src/widgets/IMultiPointEnvelopeEditor";
// The most points an editor sizes its arrays and parameter tables for.
constexpr int32_t kMaxEditorPoints = 4096;

// round(a x 255) within 0..255.
juce::uint8 MultiPointAlphaByte(float a)
{
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(a * 255.0f));
}

// A position from its remainder into 0 .. count - 1.
int MultiPointWrapped(int j, int count)
{
    if (count <= 0)
        return 0;
    const int r = j % count;
    return r < 0 ? r + count : r;
}

// "widgets-scale" is plain decimal text, not an expression: std::stof's
// reading and failures (std::invalid_argument, std::out_of_range); a text
// that reads as no finite number fails as out of range.
float ReadWidgetsScale(const xml_tools::Node* node, const xml_tools::Node* style, float fallback)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute("widgets-scale", node, style);
    if (attribute == nullptr)
        return fallback;
    const float value = StofC(std::string(attribute->value(), attribute->value_size()));
    if (!std::isfinite(value))
        throw std::out_of_range("stof argument out of range");
    return value;
}

} // namespace

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    RegisterSignal("PointMoved", &pointMovedSignal);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    DeletePointComponents();
}

int IMultiPointEnvelopeEditor::ScaledPixels(float base) const
{
    // A scale from the description may be negative or huge: no size below 0
    // or beyond what a component can take.
    constexpr float kLargest = 1 << 20;
    const float v = GetScale() * widgetsScale * base;
    return v > 0.0f ? static_cast<int>(std::min(v, kLargest)) : 0;
}

int IMultiPointEnvelopeEditor::PointSize() const
{
    return ScaledPixels(64.0f);
}

int IMultiPointEnvelopeEditor::SegmentHandleWidth() const
{
    return ScaledPixels(26.0f);
}

int IMultiPointEnvelopeEditor::SegmentHandleHeight() const
{
    return ScaledPixels(38.0f);
}

// ---- Value and pixel

int IMultiPointEnvelopeEditor::XToPixel(int i)
{
    const int w = getWidth();
    if (i < 0 || i >= static_cast<int>(xs.size()))
        return 0;
    if (xRelative && usingRates) {
        if (i <= 0 || i >= activePointCount)
            return 0;
        const float r = invertedRates ? 1.0f - xs[static_cast<size_t>(i)] : xs[static_cast<size_t>(i)];
        const int step = maxPoints > 1 ? w / (maxPoints - 1) : w;
        const int previous = i - 1 < static_cast<int>(points.size()) ? Point(i - 1).GetCentre().x : 0;
        return previous + static_cast<int>(static_cast<float>(step) * r);
    }
    return static_cast<int>(static_cast<float>(w) * xs[static_cast<size_t>(i)]);
}

int IMultiPointEnvelopeEditor::YToPixel(int i)
{
    if (i < 0 || i >= static_cast<int>(ys.size()))
        return 0;
    const int size = PointSize();
    return static_cast<int>(static_cast<float>(size / 2)
                            + (1.0f - ys[static_cast<size_t>(i)]) * static_cast<float>(getHeight() - size));
}

float IMultiPointEnvelopeEditor::PixelToX(int x, int previous)
{
    const int w = getWidth();
    if (w <= 0)
        return 0.0f;
    if (xRelative && usingRates) {
        const int step = maxPoints > 1 ? w / (maxPoints - 1) : w;
        if (step <= 0)
            return 0.0f;
        const int p = previous == 0 ? 0 : XToPixel(previous);
        float v = static_cast<float>(x - p) / static_cast<float>(step);
        if (invertedRates)
            v = 1.0f - v;
        return std::clamp(v, 0.0f, 1.0f);
    }
    return static_cast<float>(x) / static_cast<float>(w);
}

float IMultiPointEnvelopeEditor::PixelToY(int y)
{
    const int size = PointSize();
    const int span = getHeight() - size;
    // No room for the point: no level to read.
    if (span <= 0)
        return 0.0f;
    return 1.0f - static_cast<float>(y - size / 2) / static_cast<float>(span);
}

float IMultiPointEnvelopeEditor::DisplayY(float y) const
{
    const float h = static_cast<float>(getHeight());
    if (bipolar)
        return (y - h / 2.0f) * scale + h / 2.0f;
    return scale >= 0.0f ? (y - h) * scale + h : y * scale + h;
}

// ---- Model writes

void IMultiPointEnvelopeEditor::AddPoint(int i)
{
    WriteAddedPoint(i);
    WriteActivePointCount();
    WritePointsFrom(i);
}

void IMultiPointEnvelopeEditor::RemovePoint(int i)
{
    WriteRemovedPoint(i);
    WriteActivePointCount();
    WritePointsFrom(i);
}

void IMultiPointEnvelopeEditor::WritePointsFrom(int i)
{
    if (i > 0)
        WriteTension(i - 1);
    for (int k = std::max(i, 0); k <= activePointCount - 2; ++k) {
        WritePoint(k);
        WriteTension(k);
        WriteRandom(k);
    }
    if (activePointCount > 0) {
        WritePoint(activePointCount - 1);
        WriteRandom(activePointCount - 1);
    }
}

// ---- XML

void IMultiPointEnvelopeEditor::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadPointStyle(node, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const char* attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    const auto required = [&](const char* attribute) {
        if (shared.GetAttributeWithConstants(attribute, node, style, {}).empty())
            throw CException(std::string("Attribute (") + attribute + ") required not defined", kSourceUnit,
                             __LINE__);
    };
    required("segment-color");
    segmentColour = AColour::ReadColourAttributeOrDefault("segment-color", node, style, segmentColour, shared);
    bipolarLineColour = segmentColour;
    bipolarLineColour =
        AColour::ReadColourAttributeOrDefault("bipolar-line-color", node, style, bipolarLineColour, shared);
    segmentThickness = number("segment-thickness", segmentThickness);
    alphaMultiplier = number("alpha-multiplier", alphaMultiplier);
    fillAlpha *= alphaMultiplier;
    required("max-points");
    maxPoints =
        XMLUtils::GetAttributeWithMax<int32_t>("max-points", node, style, maxPoints, constants, kMaxEditorPoints);
    // Sizes below one point leave the arrays empty; the bound editor refuses them.
    const size_t n = static_cast<size_t>(std::max(maxPoints, 0));
    xs.assign(n, 0.0f);
    ys.assign(n, 0.0f);
    randomXs.assign(n, 0.0f);
    randomYs.assign(n, 0.0f);
    tensions.assign(n > 0 ? n - 1 : 0, 0.0f);
    points.reserve(n);
    minPoints = XMLUtils::GetAttributeWithMax<int32_t>("min-points", node, style, minPoints, constants, INT_MAX);
    maxTension = number("max-tension", maxTension);
    constrainedLastPoint = flag("constrained-last-point", constrainedLastPoint);
    drawAlpha = flag("draw-alpha", drawAlpha);
    if (drawAlpha)
        prettyAlpha = flag("pretty-alpha", prettyAlpha);
    drawGlow = flag("draw-glow", drawGlow);
    fillBottom = flag("fill-bottom", fillBottom);
    bipolar = flag("bipolar", bipolar);
    widgetsScale = ReadWidgetsScale(node, style, widgetsScale);
    setValueOnMouseUp = flag("set-value-on-mouse-up", false);
    hasLevel = !flag("without-level", !hasLevel);
    usingRates = flag("using-rates", usingRates);
    invertedRates = flag("inverted-rates", invertedRates);
    xRelative = flag("x-relative", xRelative);
    forceRelativeMove = flag("force-relative-move", forceRelativeMove);
}

// ---- Children

void IMultiPointEnvelopeEditor::AddPointChild(int i, juce::Point<int> centre)
{
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<float>());
    const int size = PointSize();
    point->setSize(size, size);
    point->SetCentre(centre.x, centre.y);
    point->setVisible(pointsActive);
    point->setEnabled(pointsActive);
    addAndMakeVisible(*point);
    point->setVisible(pointsActive);
    points.push_back(std::move(point));
    if (!showRandom)
        return;
    auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(i), i, centre);
    marker->setSize(getWidth() / 4, getHeight() / 2);
    marker->setCentrePosition(centre.x, centre.y);
    marker->colour = segmentColour;
    marker->dotSize = size;
    if (static_cast<size_t>(i) < randomXs.size()) {
        marker->randomX = randomXs[static_cast<size_t>(i)];
        marker->randomY = randomYs[static_cast<size_t>(i)];
    }
    addChildComponent(*marker);
    marker->setVisible(pointsActive);
    markers.push_back(std::move(marker));
}

void IMultiPointEnvelopeEditor::AddSegmentChild(int j)
{
    std::unique_ptr<DuveZezorizIdo::BendableSegment> segment = CreateSegment("Segment " + std::to_string(j), j);
    segment->setSize(SegmentHandleWidth(), SegmentHandleHeight());
    segment->colour = segmentColour;
    addChildComponent(*segment);
    segment->toBack();
    segment->setVisible(pointsActive);
    segment->setEnabled(pointsActive);
    segments.push_back(std::move(segment));
}

std::unique_ptr<DuveZezorizIdo::BendableSegment> IMultiPointEnvelopeEditor::CreateSegment(const std::string& name,
                                                                                          int j)
{
    return std::make_unique<IMultiPointEnvelopeEditor::BendableSegment>(name, *this, j);
}

void IMultiPointEnvelopeEditor::BendableSegment::PaintDrawables(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Colour c = editor.segmentColour;
    if (!isMouseOverOrDragging())
        c = c.withAlpha(static_cast<juce::uint8>(128));
    const auto lighter = [](juce::uint8 v) {
        return static_cast<juce::uint8>(static_cast<int>(255.0f - static_cast<float>(255 - v) * 0.71428573f));
    };
    g.setColour(juce::Colour(lighter(c.getRed()), lighter(c.getGreen()), lighter(c.getBlue()), c.getAlpha()));
    const float e = 0.2f * w;
    const float m = w * 0.30769232f;
    const float o = (h - m) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(0.5f * w, 0.0f, e, o, w - e, o);
    arrows.addTriangle(e, o + m, w - e, o + m, 0.5f * w, h);
    g.fillPath(arrows);
}

void IMultiPointEnvelopeEditor::DeletePointComponents()
{
    for (auto& point : points)
        removeChildComponent(point.get());
    for (auto& marker : markers)
        removeChildComponent(marker.get());
    for (auto& segment : segments)
        removeChildComponent(segment.get());
    points.clear();
    markers.clear();
    segments.clear();
}

void IMultiPointEnvelopeEditor::RebuildPoints(bool writeLast)
{
    const int n = static_cast<int>(xs.size());
    activePointCount = std::clamp(std::max(ReadActivePointCount(), minPoints), 0, n);
    DeletePointComponents();
    for (int i = 0; i < activePointCount; ++i) {
        AddPointChild(i, {});
        const size_t k = static_cast<size_t>(i);
        ys[k] = ReadPointY(i);
        xs[k] = i == activePointCount - 1 && constrainedLastPoint ? 1.0f : ReadPointX(i);
    }
    for (int j = 0; j + 1 < activePointCount; ++j) {
        AddSegmentChild(j);
        tensions[static_cast<size_t>(j)] = ReadTension(j);
        Segment(j).SetTension(2.0f * maxTension * tensions[static_cast<size_t>(j)] - maxTension);
    }
    if (writeLast && constrainedLastPoint && activePointCount > 0)
        WritePoint(activePointCount - 1);
    SelectPoint(0, true);
    UpdatePointPositionsFrom(0);
    for (int j = 0; j + 1 < activePointCount; ++j)
        UpdateSegment(j);
}

void IMultiPointEnvelopeEditor::SizeChildren()
{
    const int size = PointSize();
    for (auto& point : points)
        point->setSize(size, size);
    for (auto& segment : segments)
        segment->setSize(SegmentHandleWidth(), SegmentHandleHeight());
    for (auto& marker : markers) {
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->dotSize = size;
    }
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    referenceHeight = getHeight();
    ReadRandomAmounts();
    RebuildPoints(false);
}

void IMultiPointEnvelopeEditor::ReadRandomAmounts()
{
    for (int i = 0; i < static_cast<int>(randomXs.size()); ++i) {
        randomXs[static_cast<size_t>(i)] = ReadRandomX(i);
        randomYs[static_cast<size_t>(i)] = ReadRandomY(i);
    }
}

void IMultiPointEnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    SizeChildren();
    UpdatePointPositionsFrom(0);
    for (int j = 0; j + 1 < activePointCount; ++j)
        UpdateSegment(j);
}

void IMultiPointEnvelopeEditor::SetPointsActive(bool on)
{
    pointsActive = on;
    for (auto& point : points) {
        point->setVisible(on);
        point->setEnabled(on);
    }
    for (auto& segment : segments) {
        segment->setVisible(on);
        segment->setEnabled(on);
    }
    for (auto& marker : markers) {
        marker->setVisible(on);
        marker->setEnabled(on);
    }
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int index)
{
    return index > 0 && index < static_cast<int>(points.size()) ? points[static_cast<size_t>(index)].get() : nullptr;
}

// ---- Placing

void IMultiPointEnvelopeEditor::NotifyPointMoved(int i)
{
    if (i < 0 || i >= static_cast<int>(points.size()))
        return;
    pointMovedSignal(i);
    for (EnvelopeListener* listener : envelopeListeners)
        listener->OnPointMoved(Point(i), i);
}

void IMultiPointEnvelopeEditor::PlacePoint(int i, int x, int y)
{
    if (i < 0 || i >= static_cast<int>(points.size()))
        return;
    Point(i).SetCentre(x, y);
    if (showRandom && i < static_cast<int>(markers.size())) {
        RandomnessMarker& marker = *markers[static_cast<size_t>(i)];
        marker.setCentrePosition(x, y);
        marker.randomX = randomXs[static_cast<size_t>(i)];
        marker.randomY = randomYs[static_cast<size_t>(i)];
        marker.repaint();
    }
}

float IMultiPointEnvelopeEditor::ReadPointTime(int i) const
{
    if (i < 0 || i >= static_cast<int>(points.size()) || getWidth() <= 0)
        return 0.0f;
    return static_cast<float>(Point(i).GetCentre().x) / static_cast<float>(getWidth());
}

void IMultiPointEnvelopeEditor::UpdatePointPosition(int i)
{
    if (i < 0 || i >= activePointCount || i >= static_cast<int>(points.size()))
        return;
    const int y = YToPixel(i);
    const int x = i == 0                                                  ? 0
                  : i == activePointCount - 1 && constrainedLastPoint ? getWidth()
                                                                          : XToPixel(i);
    PlacePoint(i, x, y);
    NotifyPointMoved(i);
    RebuildEnvelopePath();
}

void IMultiPointEnvelopeEditor::UpdatePointPositionsFrom(int i)
{
    for (int k = std::max(i, 0); k < static_cast<int>(points.size()); ++k)
        UpdatePointPosition(k);
}

void IMultiPointEnvelopeEditor::UpdateSegment(int j)
{
    if (j < 0 || j + 1 >= activePointCount || j >= static_cast<int>(segments.size())) {
        std::cout << "out of bounds dragging" << std::endl;
        return;
    }
    const juce::Point<int> a = Point(j).GetCentre();
    const juce::Point<int> b = Point(j + 1).GetCentre();
    const float xa = static_cast<float>(a.x);
    const float xb = static_cast<float>(b.x);
    const float ya = DisplayY(static_cast<float>(a.y));
    const float yb = DisplayY(static_cast<float>(b.y));
    const float mid = (xa + xb) / 2.0f;
    DuveZezorizIdo::BendableSegment& segment = Segment(j);
    const int left = static_cast<int>(mid - static_cast<float>(SegmentHandleWidth()) * 0.5f);
    const float t = 2.0f * maxTension * tensions[static_cast<size_t>(j)] - maxTension;
    const float centre = t != 0.0f ? MappingTools::InterpolateCurve(xa, ya, xb, yb, mid, t) : (ya + yb) / 2.0f;
    const int top = static_cast<int>(centre) - SegmentHandleHeight() / 2;
    segment.setTopLeftPosition(left, top);
    segment.SetTension(t);
    RebuildEnvelopePath();
}

void IMultiPointEnvelopeEditor::UpdateSegmentsFrom(int j)
{
    if (j + 1 >= activePointCount)
        return;
    // Up to the handle count itself, which wraps onto segment 0: the
    // last point's move reaches the first segment too. The wrapped indexes
    // repeat after count steps, so each segment is updated once.
    const int count = activePointCount - 1;
    const int last = std::min(static_cast<int>(segments.size()), j + std::max(count, 1) - 1);
    for (int k = j; k <= last; ++k)
        UpdateSegment(MultiPointWrapped(k, count));
}

int IMultiPointEnvelopeEditor::SegmentIndexAt(int x) const
{
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        if (Point(i).GetCentre().x > x)
            return i - 1;
    return activePointCount - 1;
}

// ---- Selection

void IMultiPointEnvelopeEditor::SelectPoint(int i, bool)
{
    if (i < 0 || i >= activePointCount || i >= static_cast<int>(points.size()))
        return;
    if (selectedPoint >= 0 && selectedPoint < static_cast<int>(points.size())) {
        Point(selectedPoint).SetHighlighted(false);
        Point(selectedPoint).repaint();
        if (showRandom && selectedPoint < static_cast<int>(markers.size())) {
            markers[static_cast<size_t>(selectedPoint)]->selected = false;
            markers[static_cast<size_t>(selectedPoint)]->repaint();
        }
    }
    selectedPoint = i;
    Point(i).SetHighlighted(true);
    Point(i).repaint();
    if (showRandom && i < static_cast<int>(markers.size())) {
        markers[static_cast<size_t>(i)]->selected = true;
        markers[static_cast<size_t>(i)]->repaint();
    }
}

// ---- Inserting and removing

int IMultiPointEnvelopeEditor::CreatePointComponents(int x, int y, float leftTension, float rightTension, bool notify)
{
    if (activePointCount >= maxPoints || activePointCount >= static_cast<int>(xs.size()))
        return -1;
    if (!hasLevel)
        y = getHeight() / 2;
    const int d = SegmentIndexAt(x);
    const int k = d + 1;
    ++activePointCount;
    AddPointChild(activePointCount - 1, {x, y});
    if (activePointCount >= 2)
        AddSegmentChild(activePointCount - 2);
    for (int m = activePointCount - 1; m >= k + 1; --m) {
        const size_t u = static_cast<size_t>(m);
        xs[u] = xs[u - 1];
        ys[u] = ys[u - 1];
        randomXs[u] = randomXs[u - 1];
        randomYs[u] = randomYs[u - 1];
        if (m >= 2)
            tensions[u - 1] = hasTension ? tensions[u - 2] : 0.5f;
    }
    const size_t kk = static_cast<size_t>(k);
    xs[kk] = PixelToX(x, d);
    ys[kk] = std::clamp(PixelToY(y), 0.0f, 1.0f);
    randomXs[kk] = 0.0f;
    randomYs[kk] = 0.0f;
    if (xRelative && k < activePointCount - 1) {
        xs[kk + 1] = usingRates ? std::clamp(1.0f - xs[kk] + xs[kk + 1], 0.0f, 1.0f) : xs[kk + 1] - xs[kk];
    }
    const int tensionCount = static_cast<int>(tensions.size());
    if (d >= 0 && d < tensionCount)
        tensions[static_cast<size_t>(d)] = leftTension;
    if (k < tensionCount)
        tensions[kk] = rightTension;
    for (EnvelopeListener* listener : envelopeListeners)
        listener->OnPointAdded(k);
    UpdatePointPositionsFrom(std::max(d, 0));
    UpdateSegmentsFrom(d);
    if (notify)
        AddPoint(k);
    return k;
}

void IMultiPointEnvelopeEditor::DeletePoint(int i, bool notify)
{
    if (activePointCount <= minPoints || i < 0)
        return;
    const int last = activePointCount - 1;
    if (i >= last && (i != last || constrainedLastPoint || !CanRemoveLastPoint()))
        return;
    for (EnvelopeListener* listener : envelopeListeners)
        if (!listener->CanRemovePoint(i))
            return;
    const size_t u = static_cast<size_t>(i);
    if (xRelative && i < last)
        xs[u + 1] = usingRates ? std::clamp(xs[u + 1] - (1.0f - xs[u]), 0.0f, 1.0f) : xs[u + 1] + xs[u];
    ShiftOutPoint(i);
    UpdatePointPositionsFrom(i - 1);
    UpdateSegmentsFrom(i - 1);
    SelectPoint(i - 1, true);
    if (notify)
        RemovePoint(i);
}

void IMultiPointEnvelopeEditor::ShiftOutPoint(int i)
{
    if (i < 0 || i >= activePointCount)
        return;
    for (int m = i; m <= activePointCount - 2; ++m) {
        const size_t v = static_cast<size_t>(m);
        xs[v] = xs[v + 1];
        ys[v] = ys[v + 1];
        randomXs[v] = randomXs[v + 1];
        randomYs[v] = randomYs[v + 1];
    }
    for (int m = i; m <= activePointCount - 3; ++m)
        tensions[static_cast<size_t>(m)] = tensions[static_cast<size_t>(m) + 1];
    if (!points.empty()) {
        removeChildComponent(points.back().get());
        points.pop_back();
    }
    if (!segments.empty()) {
        removeChildComponent(segments.back().get());
        segments.pop_back();
    }
    if (showRandom && !markers.empty()) {
        removeChildComponent(markers.back().get());
        markers.pop_back();
    }
    --activePointCount;
    if (selectedPoint >= activePointCount)
        selectedPoint = 0;
}

void IMultiPointEnvelopeEditor::SetActivePointCount(int count)
{
    const int n = static_cast<int>(xs.size());
    count = std::clamp(std::max(count, minPoints), 0, n);
    const int a = activePointCount;
    if (count == a)
        return;
    const int size = PointSize();
    const int h = getHeight() - 2 * (size / 2);
    const int w = getWidth();
    const int tensionCount = static_cast<int>(tensions.size());
    if (count > a) {
        float left = a - 1 < 0 ? 0.5f : ReadTension(a - 1);
        for (int t = a; t < count; ++t) {
            const float right = t < tensionCount ? ReadTension(t) : 0.5f;
            CreatePointComponents(static_cast<int>(ReadPointX(t) * static_cast<float>(w)),
                                  static_cast<int>((1.0f - ReadPointY(t)) * static_cast<float>(h)) + size / 2, left,
                                  right, false);
            left = right;
        }
    } else {
        // The count follows its parameter: no listener is asked and nothing
        // written; the last point survives.
        while (activePointCount > count && activePointCount >= 2)
            ShiftOutPoint(activePointCount - 2);
    }
    ReadAllPoints();
}

void IMultiPointEnvelopeEditor::ReadAllPoints()
{
    const int tensionCount = static_cast<int>(tensions.size());
    for (int i = 0; i < activePointCount; ++i) {
        const size_t u = static_cast<size_t>(i);
        xs[u] = i == activePointCount - 1 && constrainedLastPoint ? 1.0f : ReadPointX(i);
        ys[u] = ReadPointY(i);
        randomXs[u] = ReadRandomX(i);
        randomYs[u] = ReadRandomY(i);
    }
    for (int j = 0; j < tensionCount && j + 1 < activePointCount; ++j) {
        tensions[static_cast<size_t>(j)] = ReadTension(j);
        if (j < static_cast<int>(segments.size()))
            Segment(j).SetTension(2.0f * maxTension * tensions[static_cast<size_t>(j)] - maxTension);
    }
    UpdatePointPositionsFrom(0);
    for (int j = 0; j + 1 < activePointCount; ++j)
        UpdateSegment(j);
}

// ---- Moving

int IMultiPointEnvelopeEditor::ConstrainX(int i, int x, bool relative)
{
    const int w = getWidth();
    if (i <= 0)
        return 0;
    const int last = activePointCount - 1;
    int upper = w;
    if (i >= last) {
        if (constrainedLastPoint)
            return w;
    } else if (relative && xRelative) {
        upper = Point(i).GetCentre().x + w - Point(last).GetCentre().x;
    } else if (relative) {
        upper = Point(last).GetCentre().x == w ? Point(i + 1).GetCentre().x : w;
    } else {
        upper = Point(i + 1).GetCentre().x;
    }
    if (x >= upper)
        return upper;
    return std::max(x, Point(i - 1).GetCentre().x);
}

void IMultiPointEnvelopeEditor::MovePoint(int x, int y, int i, bool write, bool relative)
{
    if (i < 0 || i >= activePointCount)
        return;
    relative = relative || forceRelativeMove;
    const bool r = relative && (xRelative || (!usingRates && !constrainedLastPoint));
    const int cx = ConstrainX(i, x, r);
    const size_t u = static_cast<size_t>(i);
    const float old = xs[u];
    const float v = PixelToX(cx, i - 1);
    const float delta = v - old;
    xs[u] = !usingRates && !xRelative && i > 0 ? std::max(v, xs[u - 1]) : v;
    const int last = activePointCount - 1;
    if (!relative && xRelative && i < last) {
        xs[u + 1] -= delta;
        WritePoint(i + 1);
    }
    const int cy = ConstrainY(i, y);
    ys[u] = hasLevel ? std::clamp(PixelToY(cy), 0.0f, 1.0f) : 0.5f;
    UpdatePointPosition(i);
    EmitPointMoved(i);
    if (relative) {
        if (xRelative) {
            UpdatePointPositionsFrom(i);
            UpdateSegmentsFrom(i);
            for (int m = i; m <= last; ++m)
                EmitPointMoved(m);
        } else if (!usingRates && !constrainedLastPoint && i > 0
                   && Point(i - 1).GetCentre().x < Point(i).GetCentre().x) {
            for (int m = i + 1; m <= last; ++m) {
                const size_t k = static_cast<size_t>(m);
                xs[k] = std::clamp(xs[k] + delta, xs[k - 1], 1.0f);
                WritePoint(m);
                EmitPointMoved(m);
            }
            UpdatePointPositionsFrom(i);
            UpdateSegmentsFrom(i);
        }
    }
    if (write)
        WritePoint(i);
}

void IMultiPointEnvelopeEditor::SetBipolar(bool on)
{
    if (bipolar == on)
        return;
    bipolar = on;
    RebuildEnvelopePath();
}

// ---- Point callbacks

void IMultiPointEnvelopeEditor::OnPointDragged(DraggablePoint&, int i, juce::Point<int> centre,
                                               const juce::MouseEvent& e)
{
    MovePoint(centre.x, centre.y, i, !setValueOnMouseUp, e.mods.isShiftDown());
    SetDragInfo(XToPixel(i), i, e);
    for (ISmartComponentListener* listener : GetListeners())
        listener->onSmartComponentMouseDrag(this, e);
}

void IMultiPointEnvelopeEditor::OnPointMouseDown(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    rememberedSelection = i;
    if (i > 0 && i < activePointCount && e.mods.isRightButtonDown())
        removeOnRelease = true;
}

void IMultiPointEnvelopeEditor::OnPointMouseUp(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    if (setValueOnMouseUp)
        WritePoint(i);
    if (removeOnRelease) {
        removeOnRelease = false;
        DeletePoint(i, true);
    }
    for (ISmartComponentListener* listener : GetListeners())
        listener->onSmartComponentMouseUp(this, e);
}

void IMultiPointEnvelopeEditor::OnPointDoubleClick(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (i < 0 || i >= activePointCount)
        return;
    ys[static_cast<size_t>(i)] = bipolar || !hasLevel ? 0.5f : 0.0f;
    WritePoint(i);
    UpdatePointPosition(i);
    EmitPointMoved(i);
}

void IMultiPointEnvelopeEditor::OnPointMouseEnter(DraggablePoint&, int i, const juce::MouseEvent&)
{
    rememberedSelection = selectedPoint;
    SelectPoint(i, true);
}

void IMultiPointEnvelopeEditor::OnPointMouseExit(DraggablePoint&, int, const juce::MouseEvent&)
{
    SelectPoint(rememberedSelection, true);
}

// ---- Segment handles

int IMultiPointEnvelopeEditor::GetPointY(int n)
{
    // The handle compares the tops of its two points' components.
    return n >= 0 && n < static_cast<int>(points.size()) ? Point(n).getY() : getHeight();
}

void IMultiPointEnvelopeEditor::OnTensionDragged(int j)
{
    if (j < 0 || j >= static_cast<int>(segments.size()) || j >= static_cast<int>(tensions.size()))
        return;
    tensions[static_cast<size_t>(j)] =
        maxTension == 0.0f ? 0.0f : (maxTension + Segment(j).tension) / (2.0f * maxTension);
}

void IMultiPointEnvelopeEditor::SegmentDragged(DuveZezorizIdo::BendableSegment& segment, int j, juce::Point<int>,
                                               const juce::MouseEvent& e)
{
    segment.DragTension(static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y)),
                        e.mods.isCtrlDown() || e.mods.isRightButtonDown());
    OnTensionDragged(j);
    UpdateSegment(j);
    if (!setValueOnMouseUp)
        WriteTension(j);
}

void IMultiPointEnvelopeEditor::SegmentReleased(DuveZezorizIdo::BendableSegment&, int j, juce::Point<int>,
                                                const juce::MouseEvent&)
{
    if (setValueOnMouseUp)
        WriteTension(j);
}

void IMultiPointEnvelopeEditor::ApplyTension(int j)
{
    // A double click straightened the handle.
    OnTensionDragged(j);
}

void IMultiPointEnvelopeEditor::TensionReset(int j, bool)
{
    WriteTension(j);
    RebuildEnvelopePath();
}

// ---- Editor mouse

bool IMultiPointEnvelopeEditor::Ignored() const
{
    return !isEnabled() && !reactToMouseWhenDisabled;
}

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    if (Ignored())
        return;
    SmartComponent::mouseDown(e);
    if (!pointsActive || !e.mods.isLeftButtonDown() || activePointCount >= maxPoints)
        return;
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    const int d = SegmentIndexAt(at.x);
    const float left = d < 0 || d >= activePointCount - 1 ? 0.5f : tensions[static_cast<size_t>(d)];
    const int k = CreatePointComponents(at.x, at.y, left, 0.5f, true);
    if (k < 0)
        return;
    draggedPoint = k;
    SelectPoint(k, true);
    // The new point's component sits at the end of the list: find the one drawn at k.
    for (auto& point : points)
        if (point->GetCentre() == Point(k).GetCentre()) {
            point->mouseDown(e.getEventRelativeTo(point.get()));
            break;
        }
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (Ignored())
        return;
    SmartComponent::mouseDrag(e);
    if (draggedPoint >= 0 && draggedPoint < static_cast<int>(points.size()))
        Point(draggedPoint).mouseDrag(e.getEventRelativeTo(&Point(draggedPoint)));
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    if (Ignored())
        return;
    SmartComponent::mouseUp(e);
    if (!pointsActive)
        return;
    if (draggedPoint >= 0 && draggedPoint < static_cast<int>(points.size()))
        Point(draggedPoint).mouseUp(e.getEventRelativeTo(&Point(draggedPoint)));
    draggedPoint = -1;
}

// ---- Drawing

void IMultiPointEnvelopeEditor::RebuildEnvelopePath()
{
    const float h = static_cast<float>(getHeight());
    const float w = static_cast<float>(getWidth());
    const float b = bipolar ? h / 2.0f : fillBottom ? h : h - static_cast<float>(PointSize() / 2);
    juce::Path path;
    path.setUsingNonZeroWinding(true);
    if (!points.empty()) {
        const juce::Point<int> first = Point(0).GetCentre();
        float lastY = DisplayY(static_cast<float>(first.y));
        path.startNewSubPath(-5.0f, b);
        path.lineTo(-5.0f, lastY);
        path.lineTo(static_cast<float>(first.x), lastY);
        for (int j = 0; j + 1 < activePointCount && j + 1 < static_cast<int>(points.size()); ++j) {
            const float xa = static_cast<float>(Point(j).GetCentre().x);
            const float xb = static_cast<float>(Point(j + 1).GetCentre().x);
            if (xa < 0.0f || xb < 0.0f)
                break;
            const float ya = DisplayY(static_cast<float>(Point(j).GetCentre().y));
            const float yb = DisplayY(static_cast<float>(Point(j + 1).GetCentre().y));
            const float t = j < static_cast<int>(segments.size())
                                ? std::clamp(Segment(j).tension, -maxTension, maxTension)
                                : 0.0f;
            if (xa != xb && std::abs(t) >= kStraightTension)
                for (float k = xa; k < xb; k += 1.0f)
                    path.lineTo(k + 1.0f, MappingTools::InterpolateCurve(xa, ya, xb, yb, k, t));
            path.lineTo(xb, yb);
            lastY = yb;
        }
        path.lineTo(w + 5.0f, lastY);
        path.lineTo(w + 5.0f, bipolar ? h / 2.0f : b);
    }
    if (path == envelopePath)
        return;
    envelopePath = path;
    repaint();
}

juce::Colour IMultiPointEnvelopeEditor::DrawableColour()
{
    const ADrawable& drawables = GetCurrentDrawables();
    const FilledDrawable& fill = drawables.GetForeground();
    if (!fill.HasColour() && drawables.GetBorder().HasColour())
        return juce::Colour(drawables.GetBorder().GetColour());
    return juce::Colour(fill.GetColour());
}

juce::Path IMultiPointEnvelopeEditor::BuildVisibleFillPath(juce::Rectangle<float> area) const
{
    const float h = static_cast<float>(getHeight());
    const float left = area.getX();
    const float right = area.getRight();
    const float base = bipolar ? h / 2.0f : fillBottom ? h : h - static_cast<float>(PointSize() / 2);
    juce::Path out;
    out.setUsingNonZeroWinding(true);
    out.startNewSubPath(bipolar ? left - 5.0f : -5.0f, base);
    bool open = true;
    bool ended = false;
    juce::Point<float> previous;
    float lastY = base;
    for (juce::Path::Iterator it(envelopePath); !ended && it.next();) {
        const juce::Point<float> p(it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::startNewSubPath) {
            if (p.x > right)
                ended = true;
            else if (p.x >= left) {
                out.startNewSubPath(p);
                open = true;
                lastY = p.y;
            }
        } else if (it.elementType == juce::Path::Iterator::lineTo) {
            juce::Point<float> from = previous;
            juce::Point<float> to = p;
            if (from.x < left && to.x >= left && to.x != from.x) {
                const float y = from.y + (to.y - from.y) * (left - from.x) / (to.x - from.x);
                if (open)
                    out.lineTo(left, y);
                else
                    out.startNewSubPath(left, y);
                open = true;
            }
            if (to.x > right && from.x <= right && to.x != from.x) {
                const float y = from.y + (to.y - from.y) * (right - from.x) / (to.x - from.x);
                out.lineTo(right, y);
                lastY = y;
                ended = true;
            } else if (to.x >= left && to.x <= right) {
                out.lineTo(to);
                lastY = to.y;
            }
        } else if (it.elementType == juce::Path::Iterator::closePath) {
            out.closeSubPath();
            open = false;
        }
        previous = p;
    }
    if (open) {
        out.lineTo(right + 5.0f, lastY);
        out.lineTo(right + 5.0f, base);
    }
    return out;
}

void IMultiPointEnvelopeEditor::DrawEnvelope(juce::Graphics& g)
{
    if (points.empty())
        return;
    const juce::Colour c = segmentColour;
    const int w = getWidth();
    const int h = getHeight();
    if (bipolar && w > 0) {
        g.setColour(prettyAlpha ? DrawableColour().withAlpha(static_cast<juce::uint8>(51)) : bipolarLineColour);
        g.fillRect(0.0f, static_cast<float>(h / 2), static_cast<float>(w), 1.0f);
    }
    const float r = referenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(referenceHeight) : 1.0f;
    const float thickness = segmentThickness * r;
    const float glowSize = segmentThickness * 8.0f * r;
    const float margin = std::ceil(drawGlow ? glowSize : thickness);
    juce::Rectangle<float> clip = g.getClipBounds().toFloat().expanded(margin);
    clip.setSize(std::max(0.0f, clip.getWidth()), std::max(0.0f, clip.getHeight()));
    const juce::Path path = clip.contains(envelopePath.getBounds()) ? envelopePath : BuildVisibleFillPath(clip);
    if (drawGlow) {
        ALookAndFeel::GetInstance().StrokeWithGlow(g, path, thickness, glowSize, c);
    } else {
        g.setColour(c);
        g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    if (!drawAlpha)
        return;
    const juce::uint8 a = MultiPointAlphaByte(fillAlpha);
    if (prettyAlpha) {
        const float f = bipolar ? 1.0f : 0.9f;
        juce::ColourGradient gradient(c.withAlpha(a), 0.0f, 0.0f, c.withAlpha(bipolar ? a : juce::uint8(0)), 0.0f,
                                      static_cast<float>(h) * f, false);
        if (bipolar)
            gradient.addColour(0.5, c.withAlpha(static_cast<juce::uint8>(0)));
        g.setGradientFill(gradient);
    } else {
        g.setColour(c.withAlpha(a));
    }
    g.fillPath(path);
}

void IMultiPointEnvelopeEditor::PaintDrawables(juce::Graphics& g)
{
    DrawEnvelope(g);
}

} // namespace Vellmar::DuveZezorizIdo
