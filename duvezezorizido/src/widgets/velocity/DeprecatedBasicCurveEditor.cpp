/*
 * Keeps a row of handles in left-to-right order and turns their centres into two paths, a line and
 * the area under it. A handle passes its presses and drags to the owner with its index; the owner
 * limits the position, moves the handle and rebuilds the paths. UpdateAfterChildrenLoading has to
 * run once the bounds are set, because it records the height and handle size that later resizes
 * scale from. Inserting or removing a handle renumbers the row, so an index kept across such a
 * change can mean a different handle.
 */
#include "duvezezorizido/src/widgets/velocity/DeprecatedBasicCurveEditor.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// ---- Point handles

DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name,
                                                                       DeprecatedBasicCurveEditor& owner, int index)
    : SmartComponent(name), owner(owner), index(index)
{
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& e)
{
    downPosition = getPosition();
    // A right click removes (deletes) this handle.
    const juce::Component::SafePointer<DeprecatedBasicPoint> self(this);
    // The owner may erase this handle during the call, so no member may be touched afterwards
    // until the safe pointer has been checked.
    owner.OnPointPressed(index, e);
    if (self != nullptr)
        pressed = true;
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // The offset counts from the press, not from the last drag event, so it is added to the
    // position stored at the press; adding it to the current position would count earlier movement
    // again.
    const juce::Point<int> offset = e.getOffsetFromDragStart();
    const int x = std::clamp(downPosition.x + offset.x, 0, std::max(0, owner.getWidth()));
    const int y = std::clamp(downPosition.y + offset.y, 0, std::max(0, owner.getHeight()));
    owner.OnPointDragged(index, {x, y});
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent&) { pressed = false; }

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::PaintDrawables(juce::Graphics& g)
{
    if (pressed && HasImageAttribute("bg-image-hover")) {
        const juce::Image image = GetImageAttribute("bg-image-hover");
        if (image.isValid()) {
            g.drawImage(image, getLocalBounds().toFloat());
            return;
        }
    }
    SmartComponent::PaintDrawables(g);
}

// ---- Editor

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, bool sequential, bool firstFixed,
                                                       bool lastFixed, int gap)
    : SmartComponent(name), sequentialX(sequential), firstXFixed(firstFixed), lastXFixed(lastFixed), gapSize(gap)
{
}

// The handles are owned by points and merely registered as children, so they are detached before
// they are destroyed.
DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor() { RemoveAllPoints(); }

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    // Must precede ResetToDefault: AddPoint sizes its handles through GetPointSize, which divides
    // by this height.
    referenceHeight = getHeight();
    previousBounds = getBounds();
    int width = 0, height = 0;
    referencePointSize = GetImageAttributeSize("bg-image", width, height) ? width : kDefaultPointSize;
    ResetToDefault();
}

int DeprecatedBasicCurveEditor::GetPointSize() const
{
    // Multiplying before dividing keeps the precision: 40 * 103 / 100 gives 41. Before a reference
    // height is known the unscaled size is returned.
    return referenceHeight > 0 ? referencePointSize * getHeight() / referenceHeight : referencePointSize;
}

void DeprecatedBasicCurveEditor::RemoveAllPoints()
{
    for (const auto& point : points)
        removeChildComponent(point.get());
    points.clear();
}

void DeprecatedBasicCurveEditor::ResetToDefault()
{
    RemoveAllPoints();
    DeleteAllSmartChildren();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    // AddPoint leaves the paths alone, so this call is what builds them for the two new points.
    ConstrainAllPoints();
}

// A handle reports events by its stored index, which must equal its place in points; run this
// after every insertion or erasure.
void DeprecatedBasicCurveEditor::Renumber()
{
    for (size_t i = 0; i < points.size(); ++i)
        points[i]->SetIndex(static_cast<int>(i));
}

void DeprecatedBasicCurveEditor::AddPoint(float x, float y)
{
    const int count = GetNumPoints();
    const int ps = GetPointSize();
    // The number in the name is the count at creation. Renumber does not update it, so it cannot
    // serve as the handle's index.
    auto point = std::make_unique<DeprecatedBasicPoint>(GetComponentName() + std::to_string(count), *this, count);
    // Positions span the size less one handle, so 1.0 puts the handle flush with the far edge: in
    // a 200 x 100 editor with 40-pixel handles, (0.75, 0.5) becomes (120, 30).
    point->setBounds(static_cast<int>(static_cast<float>(getWidth() - ps) * x),
                     static_cast<int>(static_cast<float>(getHeight() - ps) * y), ps, ps);
    for (const char* key : {"bg-image", "bg-image-hover"})
        if (const auto found = imageNames.find(key); found != imageNames.end())
            point->imageNames[key] = found->second;
    point->setVisible(true);
    addChildComponent(point.get());
    const int newX = point->getX();
    // Searching for a strictly greater x places a new handle after those with the same x. One at
    // or beyond the last handle's x becomes the new end point.
    const auto after =
        std::find_if(points.begin(), points.end(), [newX](const auto& other) { return other->getX() > newX; });
    points.insert(after, std::move(point));
    Renumber();
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    // Accepts 1 to count - 2, so with two points or fewer nothing can be removed.
    if (index <= 0 || index >= GetNumPoints() - 1)
        return;
    const auto at = points.begin() + index;
    removeChildComponent(at->get());
    points.erase(at);
    Renumber();
    RebuildPaths();
}

// Limits are the neighbours' left edges, so two handles may share an x but cannot swap order. With
// neighbours at 0 and 160, a wanted x of 190 becomes 160.
void DeprecatedBasicCurveEditor::ConstrainPoint(int i, int x, int y)
{
    const int n = GetNumPoints();
    if (i < 0 || i >= n)
        return;
    const int ps = GetPointSize();
    const int right = getWidth() - ps;
    int lower = 0, upper = 0;
    if (i == 0) {
        lower = 0;
        upper = firstXFixed ? 0 : (n > 1 ? GetPoint(1).getX() : right);
    } else if (i == n - 1) {
        lower = lastXFixed ? right : GetPoint(i - 1).getX();
        upper = right;
    } else {
        lower = GetPoint(i - 1).getX();
        upper = GetPoint(i + 1).getX();
    }
    // Unlike std::clamp, this min and max pair stays defined when upper is below lower, as when
    // the editor is smaller than a handle; the upper limit then wins.
    x = std::min(std::max(x, lower), upper);
    y = std::min(std::max(y, 0), getHeight() - ps);
    GetPoint(i).setTopLeftPosition(x, y);
}

void DeprecatedBasicCurveEditor::ConstrainAllPoints()
{
    // Runs left to right, so each handle is checked against a left neighbour already in place and
    // a right one not yet adjusted.
    for (int i = 0; i < GetNumPoints(); ++i)
        ConstrainPoint(i, GetPoint(i).getX(), GetPoint(i).getY());
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::OnPointDragged(int index, juce::Point<int> position)
{
    if (index > GetNumPoints())
        return;
    ConstrainPoint(index, position.x, position.y);
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::OnPointPressed(int index, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && index < GetNumPoints()) {
        RemovePoint(index);
        RebuildPaths();
    }
}

juce::Point<int> DeprecatedBasicCurveEditor::CentreOf(const DeprecatedBasicPoint& point) const
{
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getHeight() / 2};
}

// A gap below 1 gives one joined polyline; from 1 upwards each segment becomes its own sub-path,
// shortened at both ends. The area path uses the full centres in either case.
void DeprecatedBasicCurveEditor::RebuildPaths()
{
    std::vector<juce::Point<int>> centres;
    for (const auto& point : points)
        centres.push_back(CentreOf(*point));
    // Scaled with the height, held within int's range.
    const int gap = referenceHeight > 0 ? SaturatedInt(static_cast<double>(gapSize) * getHeight() / referenceHeight)
                                        : gapSize;
    if (gap >= 1) {
        juce::Path segments;
        bool any = false;
        for (size_t i = 0; i + 1 < centres.size(); ++i) {
            const juce::Point<double> a = centres[i].toDouble();
            const juce::Point<double> b = centres[i + 1].toDouble();
            const double length = a.getDistanceFrom(b);
            // Coinciding centres have no direction, and the division below would be by zero.
            if (length <= 0.0)
                continue;
            // A vector of gap pixels along the segment. From (20, 80) to (180, 20) the length is
            // about 170.9, so a gap of 6 gives a step of about (5.6, -2.1).
            const juce::Point<double> step = (b - a) * (gap / length);
            const juce::Point<double> start = a + step;
            const juce::Point<double> end = b - step;
            segments.startNewSubPath(static_cast<float>(SaturatedInt(start.x)), static_cast<float>(SaturatedInt(start.y)));
            segments.lineTo(static_cast<float>(SaturatedInt(end.x)), static_cast<float>(SaturatedInt(end.y)));
            any = true;
        }
        if (!any)
            return;
        curvePath = segments;
    } else {
        curvePath.clear();
        for (size_t i = 0; i < centres.size(); ++i) {
            const juce::Point<float> c = centres[i].toFloat();
            if (i == 0)
                curvePath.startNewSubPath(c);
            else
                curvePath.lineTo(c);
        }
    }
    areaPath.clear();
    if (!centres.empty()) {
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        areaPath.startNewSubPath(0.0f, height);
        // Level stretches carry the area from the first centre to the left edge and from the last
        // centre to the right edge.
        areaPath.lineTo(0.0f, static_cast<float>(centres.front().y));
        for (const juce::Point<int>& c : centres)
            areaPath.lineTo(c.toFloat());
        areaPath.lineTo(width, static_cast<float>(centres.back().y));
        areaPath.lineTo(width, height);
    }
    repaint();
}

void DeprecatedBasicCurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Without a loaded reference or a usable old size there is no ratio to scale by, so only the
    // new bounds are remembered.
    if (referenceHeight <= 0 || previousBounds.getWidth() <= 0 || previousBounds.getHeight() <= 0) {
        previousBounds = getBounds();
        return;
    }
    const double width = getWidth();
    const double height = getHeight();
    for (const auto& point : points) {
        int size = static_cast<int>(height / referenceHeight * referencePointSize);
        if (size % 2 != 0)
            ++size;
        // Scales from the bounds of the previous layout: y 60 at height 100 becomes 120 at height
        // 200. previousBounds must therefore change only after the loop.
        const int x = static_cast<int>(point->getX() / static_cast<double>(previousBounds.getWidth()) * width);
        const int y = static_cast<int>(point->getY() / static_cast<double>(previousBounds.getHeight()) * height);
        point->setBounds(x, y, size, size);
    }
    previousBounds = getBounds();
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // The check for zero points also protects GetPoint(0) below, whose at() throws on an empty
    // row.
    if (!e.mods.isLeftButtonDown() || GetNumPoints() >= maximumPoints || GetNumPoints() == 0)
        return;
    // The handle's own width: made even, it can exceed the computed point size by one.
    const int ps = GetPoint(0).getWidth();
    const float spanX = static_cast<float>(getWidth() - ps);
    const float spanY = static_cast<float>(getHeight() - ps);
    // Both spans are divisors below.
    if (spanX <= 0.0f || spanY <= 0.0f)
        return;
    // Half a handle is subtracted to centre the handle on the click. Close to an edge the result
    // falls below 0 or above 1, and ConstrainAllPoints then pulls the handle back inside.
    AddPoint((static_cast<float>(e.x) - static_cast<float>(ps) / 2.0f) / spanX,
             (static_cast<float>(e.y) - static_cast<float>(ps) / 2.0f) / spanY);
    modified = true;
    ConstrainAllPoints();
}

juce::Colour DeprecatedBasicCurveEditor::CurveColour()
{
    return juce::Colour(GetCurrentDrawables().GetForeground().GetColour());
}

void DeprecatedBasicCurveEditor::PaintDrawables(juce::Graphics& g)
{
    // Stroke sizes grow with the height as the handles do: at twice the reference height 3 and 30
    // become 6 and 60.
    const float k = referenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(referenceHeight) : 1.0f;
    const juce::Colour colour = CurveColour();
    ALookAndFeel::GetInstance().StrokeWithGlow(g, curvePath, 3.0f * k, 30.0f * k, colour);
    if (g.getClipBounds().isEmpty() || areaPath.isEmpty())
        return;
    // Half the curve's own alpha, rounded: 255 gives 128. The fill fades from this at the top to
    // fully transparent at the bottom edge.
    const int half = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * 0.5)));
    const float height = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(half)), 0.0f, 0.0f,
                                           colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, height, false));
    g.fillPath(areaPath);
}

} // namespace Vellmar::DuveZezorizIdo
