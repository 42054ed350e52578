/*
 * Lets the user shape a polyline by adding, dragging and removing child points, and draws it as a
 * glowing line over a fading area. The deque of points is the shared state: it is ordered by x,
 * and a point's index has to equal its place in it. Mouse events and point callbacks change the
 * deque or a centre, ConstrainPoint limits the result, and RebuildPaths turns the centres into the
 * two paths that PaintDrawables uses. UpdateAfterChildrenLoading has to run before a resize can
 * scale anything, since it records the height and bounds that scaling compares with.
 */
#include "duvezezorizido/src/widgets/curves/BasicCurveEditor.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// True only when the node's own text reads as the integer 1.
bool CurveFlagAttribute(const char* name, const xml_tools::Node* node)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, nullptr);
    if (attribute == nullptr)
        return false;
    // The text is copied by its length because strtol needs a terminating zero. Text without a
    // leading number, such as true, parses as 0 and leaves the flag off.
    const std::string text(attribute->value(), attribute->value_size());
    return std::strtol(text.c_str(), nullptr, 10) == 1;
}

} // namespace

BasicCurveEditor::BasicCurveEditor(const std::string& name) : SmartComponent(name) {}

BasicCurveEditor::~BasicCurveEditor()
{
    // The points go before the component that owns them as children.
    for (auto& point : points)
        removeChildComponent(point.get());
    points.clear();
}

std::unique_ptr<BasicCurveEditor> BasicCurveEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    auto editor = std::make_unique<BasicCurveEditor>(name);
    editor->ReadCurveAttributes(node, shared);
    return editor;
}

void BasicCurveEditor::ReadCurveAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    firstXFixed = CurveFlagAttribute("firstxaxisfixed", node);
    lastXFixed = CurveFlagAttribute("lastxaxisfixed", node);
    gapSize = XMLUtils::GetAttributeWithMax<int>("gap-size", node, nullptr, 0, shared.numericConstants, INT_MAX);
}

// The two image values are only stored here. AddPoint passes them to the points it creates, so
// they have to be set before UpdateAfterChildrenLoading makes the first two.
void BasicCurveEditor::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                     DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    // The editor's own images are its points' looks.
    pointImage = shared.GetAttributeWithConstants("bg-image", node, styleNode, {});
    pointHoverImage = shared.GetAttributeWithConstants("bg-image-hover", node, styleNode, {});
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Height, bounds and point size are set before ResetPoints, because AddPoint scales by them.
    // The height recorded here counts as scale 1 from now on.
    referenceHeight = getHeight();
    previousBounds = getBounds();
    int width = 0, height = 0;
    pointSize = GetImageAttributeSize("bg-image", width, height) ? width : kDefaultPointSize;
    ResetPoints();
}

// The scale is 1 until a reference height is known. An editor loaded at height 100 and now 200
// high gives 2.
float BasicCurveEditor::HeightScale() const
{
    return referenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(referenceHeight) : 1.0f;
}

// ---- Points

void BasicCurveEditor::Renumber()
{
    // Points hand their index back in the callbacks, so an insertion or removal has to be followed
    // by this; otherwise a drag would move the wrong point.
    for (size_t i = 0; i < points.size(); ++i)
        points[i]->index = static_cast<int>(i);
}

void BasicCurveEditor::ResetPoints()
{
    for (auto& point : points)
        removeChildComponent(point.get());
    points.clear();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    // The points were put at pixels (0, 1) and (1, 0). A pinned last point now moves to the right
    // edge: in an editor 200 wide it ends at (200, 0).
    ConstrainAllPoints();
    RebuildPaths();
}

// Creates the point as a child and inserts it by x. Limiting the centre and rebuilding the paths
// is left to the caller. The number given at construction is provisional; Renumber sets the final
// one.
int BasicCurveEditor::AddPoint(float x, float y)
{
    const int number = GetPointCount();
    auto point = std::make_unique<DraggablePoint>(GetComponentName() + std::to_string(number), this, number,
                                                  juce::Point<float>());
    const int size = referenceHeight > 0 ? pointSize * getHeight() / referenceHeight : pointSize;
    point->setSize(size, size);
    point->SetPosition(x, y);
    point->SetImageAttribute("bg-image", pointImage, true);
    point->SetImageAttribute("bg-image-hover", pointHoverImage, true);
    // Being a child does not make the editor's component side the owner. The deque owns the point,
    // so it has to leave the child list before it is destroyed.
    addAndMakeVisible(*point);
    // The comparison is strict, so a new point goes behind existing ones with the same x. With
    // centres at 0, 120 and 200, x 50 stops at 120 and takes index 1.
    const auto after = std::find_if(points.begin(), points.end(),
                                    [x](const auto& p) { return static_cast<float>(p->GetCentre().x) > x; });
    const int position = static_cast<int>(after - points.begin());
    points.insert(after, std::move(point));
    Renumber();
    return position;
}

void BasicCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    const auto at = points.begin() + index;
    removeChildComponent(at->get());
    removedPoint = std::move(*at);
    points.erase(at);
    Renumber();
    RebuildPaths();
}

// x is limited by the neighbours' current centres and y by the editor's height. An end point uses
// the editor's edge in place of the missing neighbour. A pinned end gets low equal to high, so
// only its y can change.
void BasicCurveEditor::ConstrainPoint(int index, juce::Point<int> wanted)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    const int width = getWidth();
    int low = 0, high = width;
    if (index == 0) {
        high = firstXFixed ? 0 : (count > 1 ? GetPoint(1).GetCentre().x : width);
    } else if (index == count - 1) {
        low = lastXFixed ? width : GetPoint(index - 1).GetCentre().x;
    } else {
        low = GetPoint(index - 1).GetCentre().x;
        high = GetPoint(index + 1).GetCentre().x;
    }
    // Written with min and max because low may exceed high while neighbours are out of order,
    // which std::clamp does not allow. The upper limit then wins: low 120, high 100 and wanted 110
    // give 100.
    const int x = std::min(std::max(wanted.x, low), high);
    const int y = std::clamp(wanted.y, 0, std::max(0, getHeight()));
    GetPoint(index).SetCentre(x, y);
}

// Runs from left to right, so a point is measured against a left neighbour already in place and a
// right neighbour still to be handled.
void BasicCurveEditor::ConstrainAllPoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
        ConstrainPoint(i, GetPoint(i).GetCentre());
}

// ---- Paths and painting

void BasicCurveEditor::RebuildPaths()
{
    // Both paths are built in local variables and moved into the members at the end, so an early
    // return keeps the previous pair.
    if (points.empty())
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    juce::Path curve;
    if (gapSize >= 1) {
        // The gap grows with the editor: a gap-size of 5 at twice the reference height leaves 10
        // pixels.
        const float gap = static_cast<float>(SaturatedInt(static_cast<double>(gapSize) * HeightScale()));
        bool produced = false;
        for (size_t j = 0; j + 1 < points.size(); ++j) {
            const juce::Point<float> a = points[j]->GetCentre().toFloat();
            const juce::Point<float> b = points[j + 1]->GetCentre().toFloat();
            const float distance = a.getDistanceFrom(b);
            // Two points on the same spot have no direction between them, and the division below
            // would be by zero.
            if (distance <= 0.0f)
                continue;
            // The whole gap, even for points closer than twice it: their line
            // then crosses over and runs backwards.
            const juce::Point<float> step = (b - a) * (gap / distance);
            const juce::Point<int> from = (a + step).toInt();
            const juce::Point<int> to = (b - step).toInt();
            curve.startNewSubPath(from.toFloat());
            curve.lineTo(to.toFloat());
            produced = true;
        }
        if (!produced)
            return;
    } else {
        curve.startNewSubPath(points.front()->GetCentre().toFloat());
        for (size_t j = 1; j < points.size(); ++j)
            curve.lineTo(points[j]->GetCentre().toFloat());
    }
    juce::Path area;
    // The outline climbs the left edge to the first point's height, follows the points, runs level
    // to the right edge and drops to the bottom. The fill therefore spans the full width even
    // where an end point is away from its edge.
    area.startNewSubPath(0.0f, height);
    area.lineTo(0.0f, static_cast<float>(points.front()->GetCentre().y));
    for (const auto& point : points)
        area.lineTo(point->GetCentre().toFloat());
    area.lineTo(width, static_cast<float>(points.back()->GetCentre().y));
    area.lineTo(width, height);
    area.closeSubPath();
    curvePath = std::move(curve);
    areaPath = std::move(area);
    repaint();
}

void BasicCurveEditor::PaintDrawables(juce::Graphics& g)
{
    const float s = HeightScale();
    const juce::Colour colour(GetCurrentDrawables().GetForeground().GetColour());
    ALookAndFeel::GetInstance().StrokeWithGlow(g, curvePath, 3.0f * s, 30.0f * s, colour);
    if (g.getClipBounds().isEmpty() || areaPath.isEmpty())
        return;
    // Half the line's alpha at y 0, fading to nothing at the bottom. Both gradient ends have x 0,
    // which makes it vertical.
    const juce::Colour top = colour.withAlpha(static_cast<juce::uint8>(colour.getAlpha() / 2));
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                           static_cast<float>(getHeight()), false));
    g.fillPath(areaPath);
}

void BasicCurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (points.empty() || referenceHeight <= 0)
        return;
    int size = static_cast<int>(static_cast<float>(getHeight()) / static_cast<float>(referenceHeight)
                                * static_cast<float>(pointSize));
    // An even size lets the centre fall on a whole pixel: at scale 1.5 a point of 50 comes to 75
    // and is made 76.
    if (size % 2 != 0)
        ++size;
    const float oldWidth = static_cast<float>(previousBounds.getWidth());
    const float oldHeight = static_cast<float>(previousBounds.getHeight());
    for (auto& point : points) {
        // Read before setBounds, which resizes around a fixed top left corner and so shifts the
        // centre.
        const juce::Point<int> oldCentre = point->GetCentre();
        point->setBounds(point->getX(), point->getY(), size, size);
        // An editor that had no size keeps its points' centres.
        const float x = oldWidth > 0.0f ? static_cast<float>(oldCentre.x) / oldWidth * static_cast<float>(getWidth())
                                        : static_cast<float>(oldCentre.x);
        const float y = oldHeight > 0.0f
                            ? static_cast<float>(oldCentre.y) / oldHeight * static_cast<float>(getHeight())
                            : static_cast<float>(oldCentre.y);
        point->SetPosition(x, y);
    }
    // Stored after the loop, which still needs the old size. The next resize then takes its ratio
    // from the present one.
    previousBounds = getBounds();
    ConstrainAllPoints();
    RebuildPaths();
}

// ---- Mouse

void BasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // The two end points count towards the limit, so 32 leaves room for 30 added ones.
    if (!e.mods.isLeftButtonDown() || GetPointCount() >= maxPoints)
        return;
    // JUCE keeps sending the drag to the component that was pressed, here the editor. The index is
    // kept so that mouseDrag can pass the events on to the new point.
    draggedPoint = AddPoint(e.position.x, e.position.y);
    DraggablePoint& point = GetPoint(draggedPoint);
    point.mouseDown(e.getEventRelativeTo(&point));
    ConstrainAllPoints();
    RebuildPaths();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // The index is -1 unless a press has added a point, and the upper check covers a deque that
    // has become shorter since.
    if (draggedPoint >= 0 && draggedPoint < GetPointCount()) {
        DraggablePoint& point = GetPoint(draggedPoint);
        point.mouseDrag(e.getEventRelativeTo(&point));
    }
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    draggedPoint = -1;
}

// ---- DraggablePoint::Owner

void BasicCurveEditor::OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&)
{
    // The centre reported by the point may lie past a neighbour or outside the editor, so it is
    // only a wish until ConstrainPoint has placed it. The paths are rebuilt from the final centre.
    ConstrainPoint(index, centre);
    RebuildPaths();
}

void BasicCurveEditor::OnPointMouseDown(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    RemovePoint(index);
    RebuildPaths();
}

} // namespace Vellmar::DuveZezorizIdo
