/*
 * Turns an element's points into an outline that is painted, stroked and reported to callers.
 * Create reads the points and attributes; once the children are loaded, BuildUnitPath stores the
 * outline as fractions of the widget's size, and RebuildCurrentPath scales it to the size of the
 * moment. Painting and GetOutlinePath use only that scaled path, so it has to be rebuilt after
 * each resize. A closed shape serves as a clip region for its fills, while an open one is nothing
 * but a stroke, plus any text.
 */
#include "duvezezorizido/src/widgets/panels/CustomShapedComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kShapedSource = "duvezezorizido/src/widgets/CustomShapedComponent";
constexpr float kShapedControl = 0.45f;

// static_cast checks nothing at run time: the holder must really be a CustomShapedComponent.
CustomShapedComponent& ShapedOf(AttributesHolder& holder)
{
    return static_cast<CustomShapedComponent&>(static_cast<SmartComponent&>(holder));
}

const CustomShapedComponent& ShapedOf(const AttributesHolder& holder)
{
    return static_cast<const CustomShapedComponent&>(static_cast<const SmartComponent&>(holder));
}

// These values also index the caps array in LineStroke.
const std::map<std::string, int> kShapedEndCaps = {
    {"butt", CustomShapedComponent::kButt},
    {"square", CustomShapedComponent::kSquare},
    {"rounded", CustomShapedComponent::kRounded},
};

// The result is kept for all instances, so the accessors work on the holder passed to them and do
// not capture any.
AttributesDescription BuildShapedDescription(const CustomShapedComponent& any)
{
    AttributesDescription description = WidgetDescription(any, "custom-shaped-component");
    DeclareWidgetAttribute(
        description, "cubic-rounded-corners",
        MakeAttributeEntry(
            kAttributeBool, false, [](const AttributesHolder& h) { return AttributeValue(ShapedOf(h).cubic); },
            [](AttributesHolder& h, const AttributeValue& v) { ShapedOf(h).cubic = static_cast<bool>(v); }),
        XmlForm::kConstantBool, AttributeValue(false), [](AttributesHolder& h, XmlAttributeReader& read) {
            ShapedOf(h).cubic = read.ConstantBool("cubic-rounded-corners", false);
        });
    // Read for an open shape only.
    DeclareWidgetAttribute(
        description, "end-cap-style",
        MakeAttributeEntry(
            kAttributeInt, 0, [](const AttributesHolder& h) { return AttributeValue(ShapedOf(h).endCap); },
            [](AttributesHolder& h, const AttributeValue& v) {
                // A value set through the attribute is clamped, so 7 becomes 2 (rounded), whereas
                // an unknown keyword in the XML throws.
                ShapedOf(h).endCap = std::clamp(static_cast<int>(v), 0, 2);
            }),
        XmlForm::kKeyword, AttributeValue(0),
        [](AttributesHolder& h, XmlAttributeReader& read) {
            CustomShapedComponent& shape = ShapedOf(h);
            // closed is already final here, because the constructor sets it before ReadXml runs. A
            // closed shape skips the attribute altogether, even with an unknown keyword.
            if (shape.closed || !read.Has("end-cap-style"))
                return;
            const std::string value = read.Text("end-cap-style");
            const auto found = kShapedEndCaps.find(value);
            if (found == kShapedEndCaps.end())
                throw CException("CustomShapedComponent " + shape.GetComponentName() + " has invalid end-cap-style : "
                                     + value,
                                 kShapedSource, __LINE__);
            shape.endCap = found->second;
        },
        &kShapedEndCaps);
    return description;
}

// The unit direction from a to b.
juce::Point<float> ShapedDirection(juce::Point<float> a, juce::Point<float> b)
{
    const juce::Point<float> d = b - a;
    const float length = std::hypot(d.x, d.y);
    // Coincident points give a zero vector, which avoids a division by zero.
    return length > 0.0f ? d / length : juce::Point<float>();
}

// For two nonzero directions this holds when one is horizontal and the other vertical: (1, 0) with
// (0, 1) passes, (1, 0) with (1, 0) or with a diagonal does not. The comparison with 0 is exact,
// so a slightly slanted segment does not count as aligned.
bool ShapedAxisAligned(juce::Point<float> a, juce::Point<float> b)
{
    return (a.x == 0.0f) != (b.x == 0.0f) && (a.y == 0.0f) != (b.y == 0.0f);
}

} // namespace

CustomShapedComponent::CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> vertices,
                                             bool isClosed)
    : SmartComponent(name), closed(isClosed), mVertices(std::move(vertices))
{
    // The parameter has been moved from, so the member is checked. BuildUnitPath takes indices
    // modulo this size and relies on it not being 0.
    if (mVertices.size() < 2 || (closed && mVertices.size() < 3))
        throw CException("CustomShapedComponent " + name + " needs at least 2 points to be drawn, 3 points if closed",
                         kShapedSource, __LINE__);
}

std::unique_ptr<CustomShapedComponent> CustomShapedComponent::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    std::vector<juce::Point<float>> vertices;
    for (const xml_tools::Node* point = node->first_node("point"); point != nullptr;
         point = point->next_sibling("point")) {
        const auto coordinate = [&](const char* axis) {
            return XMLUtils::GetRequiredAttributeWithMax<float>(axis, point, nullptr, shared.numericConstants, "",
                                                                FLT_MAX);
        };
        // x is read in a statement of its own because the evaluation order of function arguments
        // is not fixed; a point lacking both coordinates is thus reported for x.
        const float x = coordinate("x");
        vertices.emplace_back(x, coordinate("y"));
    }
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Read ahead of the other attributes: the constructor needs it to check the number of points,
    // and the end-cap reader to decide whether to look at its keyword.
    const bool closed = GetNodeAttributeAsBool("closed-shape", node, style, true, shared.numericConstants);
    auto shape = std::make_unique<CustomShapedComponent>(name, std::move(vertices), closed);
    XmlAttributeReader read(node, style, shared);
    shape->DescribeAttributes().ReadXml(*shape, read, kWidgetOwnSteps);
    return shape;
}

const AttributesDescription& CustomShapedComponent::DescribeAttributes() const
{
    // Built on the first call, from whichever instance makes it, and then shared.
    static const AttributesDescription description = BuildShapedDescription(*this);
    return description;
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The unit path has to exist before it can be scaled, and it needs the size the widget has by
    // now.
    BuildUnitPath();
    RebuildCurrentPath();
}

void CustomShapedComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The unit path is left alone, which is what makes the shape stretch: a point at x = 40 in a
    // widget loaded 40 wide moves to 80 when the width doubles.
    RebuildCurrentPath();
}

void CustomShapedComponent::BuildUnitPath()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // A widget without area would divide by zero below; it keeps the unit path it had.
    if (w <= 0.0f || h <= 0.0f)
        return;
    mUnitPath.clear();
    const float r = CornerRadius();
    const size_t n = mVertices.size();
    const auto unit = [w, h](juce::Point<float> p) { return juce::Point<float>(p.x / w, p.y / h); };
    for (size_t i = 0; i < n; ++i) {
        const juce::Point<float> vertex = mVertices[i];
        // An end of an open line has one neighbour only. The modulo below wraps round to the other
        // end, so a direction taken there means nothing and must not lead to rounding.
        const bool end = !closed && (i == 0 || i + 1 == n);
        // Adding n before subtracting keeps the unsigned index from wrapping at i = 0: with 4
        // points, (0 + 4 - 1) % 4 is 3.
        const juce::Point<float> in = ShapedDirection(mVertices[(i + n - 1) % n], vertex);
        const juce::Point<float> out = ShapedDirection(vertex, mVertices[(i + 1) % n]);
        // Only corners between a horizontal and a vertical segment are rounded.
        if (!cubic || r <= 0.0f || end || !ShapedAxisAligned(in, out)) {
            if (i == 0)
                mUnitPath.startNewSubPath(unit(vertex));
            else
                mUnitPath.lineTo(unit(vertex));
            continue;
        }
        // The curve starts r before the vertex and ends r after it. For the corner (0, 0) of a
        // 100x50 rectangle with r = 10, entered upwards and left to the right, it runs from (0,
        // 10) to (10, 0) with controls (0, 4.5) and (4.5, 0).
        const juce::Point<float> before = vertex - in * r;
        if (i == 0)
            mUnitPath.startNewSubPath(unit(before));
        else
            mUnitPath.lineTo(unit(before));
        mUnitPath.cubicTo(unit(vertex - in * (kShapedControl * r)), unit(vertex + out * (kShapedControl * r)),
                          unit(vertex + out * r));
    }
    if (closed)
        mUnitPath.closeSubPath();
}

void CustomShapedComponent::RebuildCurrentPath()
{
    // Starting from the unit path each time keeps scalings from piling up over several resizes.
    mCurrentPath = mUnitPath;
    mCurrentPath.applyTransform(
        juce::AffineTransform::scale(static_cast<float>(getWidth()), static_cast<float>(getHeight())));
    // Generic rounding comes after scaling, so its radius stays in pixels at any size. Cubic
    // corners are part of the unit path and stretch with it.
    const float r = CornerRadius();
    if (r > 0.0f && !cubic)
        mCurrentPath = mCurrentPath.createPathWithRoundedCorners(r);
    repaint();
}

float CustomShapedComponent::BorderThickness() const
{
    if (!GetBorderEnabled())
        return 0.0f;
    const float t = GetBorder().GetThickness();
    // A positive thickness is raised to at least 0.1, so 0.05 becomes 0.1; zero or less means no
    // border.
    return t > 0.0f ? std::max(t, 0.1f) : 0.0f;
}

juce::PathStrokeType CustomShapedComponent::LineStroke(float thickness) const
{
    // The order must match EndCap. endCap is a public field, so it is clamped again before it is
    // used as an index.
    const juce::PathStrokeType::EndCapStyle caps[] = {juce::PathStrokeType::butt, juce::PathStrokeType::square,
                                                      juce::PathStrokeType::rounded};
    return juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, caps[std::clamp(endCap, 0, 2)]);
}

void CustomShapedComponent::PaintDrawables(juce::Graphics& g)
{
    // Restores the clip region on return, so the shape does not cut off what is drawn later with
    // the same g.
    const juce::Graphics::ScopedSaveState saved(g);
    if (closed) {
        if (mCurrentPath.isEmpty())
            return;
        // From here on everything is cut to the shape, which is why filling the whole bounds
        // colours only its inside.
        g.reduceClipRegion(mCurrentPath);
        if (const juce::Colour background(GetBackgroundColour()); !background.isTransparent()) {
            g.setColour(background);
            g.fillRect(getLocalBounds());
        }
    }
    if (const juce::Colour border(GetBorderColour()); !border.isTransparent()) {
        float t = BorderThickness();
        if (closed)
            t *= 2.0f; // the outer half is clipped away
        juce::Path stroke;
        if (t > 0.0f && !mCurrentPath.isEmpty())
            LineStroke(t).createStrokedPath(stroke, mCurrentPath);
        if (!stroke.isEmpty() && !g.isClipEmpty()) {
            g.setColour(border);
            g.fillPath(stroke);
        }
    }
    DrawText(g);
    // Painted last, so the foreground lies over the background, border and text alike. An open
    // line has no inside to cover.
    if (closed)
        if (const juce::Colour foreground(GetForeground().GetColour()); !foreground.isTransparent()) {
            g.setColour(foreground);
            g.fillRect(getLocalBounds());
        }
}

DrawableShape CustomShapedComponent::GetOutlinePath() const
{
    DrawableShape shape;
    shape.kind = DrawableShape::kPath;
    if (closed) {
        shape.path = mCurrentPath;
    } else if (const float t = BorderThickness(); t > 0.0f && !mCurrentPath.isEmpty()) {
        // The thickness is not doubled as in the closed case, since no clip takes half of it away.
        // Without a border the path stays empty.
        LineStroke(t).createStrokedPath(shape.path, mCurrentPath);
    }
    shape.rectangle = shape.path.getBounds();
    return shape;
}

DrawableShape CustomShapedComponent::GetBorderPath() const
{
    if (closed)
        return ADrawable::GetBorderPath();
    // The line itself is already what GetOutlinePath returns, so an open shape reports an empty
    // border.
    DrawableShape shape;
    shape.kind = DrawableShape::kPath;
    return shape;
}

} // namespace Vellmar::DuveZezorizIdo
