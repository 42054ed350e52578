/*
 * Checks the inheritance, bounds, notification and scaling rules of the drawable base class
 * through the concrete fill, stroke and text drawables. Property tests read values back through
 * getters, often on a child whose parent holds the value. The drawing test renders into small
 * images and looks at pixels, taking opaque white as untouched background. Handlers and scale
 * contexts are locals that the drawables only point to.
 */
#include "duvezezorizido/src/graphics/IDrawable.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"
#include "duvezezorizido/src/graphics/FilledDrawable.h"
#include "duvezezorizido/src/graphics/StrokeDrawable.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Rect = juce::Rectangle<float>;

TEST(IDrawable, DefaultsWithoutParentOrValue)
{
    FilledDrawable fill;
    StrokeDrawable stroke;
    TextDrawable text;
    // With no value and no parent, each getter falls back to its own default.
    EXPECT_EQ(fill.GetColour(), 0u);
    EXPECT_EQ(stroke.GetColour(), 0u);
    EXPECT_EQ(text.GetTextColour(), 0u);
    EXPECT_EQ(stroke.GetThickness(), 0.0f);
    EXPECT_EQ(text.GetJustification(), 36);
    EXPECT_EQ(text.GetFittedMaxLines(), 1000);
    EXPECT_EQ(fill.GetScaledBounds(), Rect());
}

TEST(IDrawable, BoundsAndSubBounds)
{
    // Each row acts on a new drawable and returns the scaled bounds, so no sub-bounds carry over
    // from one case to the next.
    const struct { const char* name; std::function<Rect(FilledDrawable&)> act; Rect expected; } rows[] = {
        {"no relative bounds anywhere",
         [](FilledDrawable& d) { d.SetBounds({5, 5, 100, 50}); return d.GetScaledBounds(); }, {0, 0, 100, 50}},
        {"sub-bounds before bounds stay explicit",
         [](FilledDrawable& d) { d.SetSubBounds({10, 10, 20, 20}); return d.GetScaledBounds(); }, {10, 10, 20, 20}},
        {"the next bounds turn them into fractions",
         [](FilledDrawable& d) {
             d.SetSubBounds({10, 10, 20, 20});
             // The first bounds fix the fractions at {0.1, 0.2, 0.2, 0.4}. The second only
             // rescales them, which gives {20, 20, 40, 40}.
             d.SetBounds({0, 0, 100, 50});
             d.SetBounds({0, 0, 200, 100});
             return d.GetScaledBounds();
         },
         {20, 20, 40, 40}},
        {"a non-positive width takes the bounds' width",
         [](FilledDrawable& d) {
             // The width of 0 is filled in from the bounds once they arrive, while the positive
             // height of 20 is kept.
             d.SetSubBounds({10, 0, 0, 20});
             d.SetBounds({0, 0, 100, 50});
             return d.GetScaledBounds();
         },
         {10, 0, 100, 20}},
        {"bounds of zero width keep them explicit",
         [](FilledDrawable& d) {
             d.SetBounds({0, 0, 0, 50});
             d.SetSubBounds({1, 2, 3, 4});
             return d.GetScaledBounds();
         },
         {1, 2, 3, 4}},
        {"x alone from XML reaches the right edge",
         [](FilledDrawable& d) {
             // The bounds must come first: the missing width is computed while reading, as 100 -
             // 10 = 90.
             d.SetBounds({0, 0, 100, 50});
             const drawabletest::Element element(R"(<w x="10"/>)");
             d.InitBoundsFromXML(element.Node(), nullptr, element.shared, "");
             return d.GetScaledBounds();
         },
         {10, 0, 90, 50}},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, as the expectation below is shared by all rows.
        SCOPED_TRACE(row.name);
        FilledDrawable drawable;
        EXPECT_EQ(row.act(drawable), row.expected);
    }
}

TEST(IDrawable, ASetterNotifiesOnlyAChange)
{
    drawabletest::CountingHandler handler;
    FilledDrawable parent;
    parent.SetRepaintHandler(&handler);
    FilledDrawable child;
    // The child has no handler of its own, so its changes must climb to the parent's.
    child.SetParent(&parent);
    parent.SetColour(0xFF000000u);
    child.SetColour(0xFF000000u); // unset on the child: always notifies
    EXPECT_EQ(handler.count, 2);
    EXPECT_EQ(handler.last, &child);
    // Both drawables now hold this colour themselves, so storing it again is no change and the
    // count stays at 2.
    child.SetColour(0xFF000000u);
    parent.SetColour(0xFF000000u);
    EXPECT_EQ(handler.count, 2);
    child.SetColour(0xFF000001u);
    EXPECT_EQ(handler.count, 3);
}

TEST(IDrawable, ScaledPropertiesAreStoredInDesignUnits)
{
    RenderContext parentScale{2.0f, 1.0f};
    StrokeDrawable parent;
    parent.SetScaleContext(&parentScale);
    parent.SetThickness(4.0f);
    EXPECT_EQ(parent.GetThickness(), 4.0f);
    // Without a context the factor is 1, which exposes the stored value.
    parent.SetScaleContext(nullptr);
    EXPECT_EQ(parent.GetThickness(), 2.0f); // stored: 4 / 2
    parent.SetScaleContext(&parentScale);
    StrokeDrawable child;
    child.SetParent(&parent);
    RenderContext childScale{3.0f, 1.0f};
    child.SetScaleContext(&childScale);
    // Inherited values take the scale of the drawable that holds them.
    EXPECT_EQ(child.GetThickness(), 4.0f);
}

TEST(IDrawable, GradientEditingCopiesTheInheritedGradient)
{
    FilledDrawable parent;
    Gradient gradient = Gradient::ReadingDefault();
    gradient.size = 0.5f;
    parent.SetGradient(gradient);
    FilledDrawable child;
    child.SetParent(&parent);
    child.SetGradientEnabled(true);
    EXPECT_EQ(child.FindGradient().size, 0.5f);
    const AttributeEntry& size = child.DescribeAttributes().GetAttribute("gradient-size");
    // The edit goes through the attribute table, as a generic caller would make it, and must land
    // in the child's gradient alone.
    size.setter(child, 0.25);
    EXPECT_EQ(child.FindGradient().size, 0.25f);
    EXPECT_EQ(parent.FindGradient().size, 0.5f);
    // By now the child holds its own gradient, so a later change to the parent must not reach it.
    gradient.y1 = 0.0f;
    parent.SetGradient(gradient);
    EXPECT_EQ(child.FindGradient().y1, 1.0f);
}

TEST(IDrawable, StrokesAndFillsDrawOnlyWhatShows)
{
    StrokeDrawable stroke;
    stroke.SetBounds({0, 0, 20, 20});
    stroke.SetColour(0xFF000000u);
    const auto inked = [](const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getARGB() != 0xFFFFFFFFu)
                    return true;
        return false;
    };
    // No thickness is set yet, so it resolves to 0 and nothing is painted despite the opaque
    // colour.
    EXPECT_FALSE(inked(drawabletest::Render(20, 20, [&](juce::Graphics& g) { stroke.Draw(g); })));
    stroke.SetThickness(0.05f); // drawn as 0.1
    EXPECT_TRUE(inked(drawabletest::Render(20, 20, [&](juce::Graphics& g) { stroke.Draw(g); })));

    // Dashes of 5 at scale 2: 10 pixels on, 10 off, along the top edge.
    RenderContext scale{2.0f, 1.0f};
    StrokeDrawable dashed;
    dashed.SetScaleContext(&scale);
    dashed.SetBounds({0, 0, 60, 20});
    dashed.SetColour(0xFF000000u);
    dashed.SetThickness(2.0f);
    dashed.SetDashLength(10.0f);
    EXPECT_EQ(dashed.GetDashLength(), 10.0f);
    const juce::Image dashes = drawabletest::Render(60, 20, [&](juce::Graphics& g) { dashed.Draw(g); });
    // The samples sit in the middle of the first dash (0 to 10), the gap (10 to 20) and the second
    // dash (20 to 30), away from blended edges.
    EXPECT_EQ(drawabletest::Pixel(dashes, 5, 0), 0xFF000000u);
    EXPECT_EQ(drawabletest::Pixel(dashes, 15, 0), 0xFFFFFFFFu);
    EXPECT_EQ(drawabletest::Pixel(dashes, 25, 0), 0xFF000000u);

    FilledDrawable fill;
    // A height of 0 leaves no area to fill, so even an opaque colour must leave the image white.
    fill.SetBounds({0, 0, 20, 0});
    fill.SetColour(0xFF000000u);
    EXPECT_FALSE(inked(drawabletest::Render(20, 20, [&](juce::Graphics& g) { fill.Draw(g); })));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
