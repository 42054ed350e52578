#include "duvezezorizido/src/graphics/ComponentFXStack.h"
#include "duvezezorizido/src/graphics/StateColour.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::Pixel;
using drawabletest::Render;
using drawabletest::ThrownMessage;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A widget of the given bounds inside a parent, with its own render context.
struct Widget
{
    explicit Widget(juce::Rectangle<int> bounds, float scale = 1.0f)
    {
        context.scale = scale;
        widget.SetRenderContext(&context);
        parent.addAndMakeVisible(widget);
        parent.setBounds(0, 0, 200, 200);
        widget.setBounds(bounds);
    }
    std::unique_ptr<ComponentFXStack> Read(const std::string& attributes)
    {
        element = std::make_unique<Element>("<w " + attributes + "/>");
        return ComponentFXStack::CreateFromXML(widget, element->Node(), nullptr, element->shared);
    }
    RenderContext context;
    juce::Component parent;
    SmartComponent widget{"Panel"};
    std::unique_ptr<Element> element;
};

TEST(ComponentFX, StackFromXML)
{
    const struct {
        const char* attributes;
        std::vector<std::string> types;
        std::vector<int> layers;
    } rows[] = {
        {R"(x="1")", {}, {}},
        {R"(fx2="drop-shadow")", {}, {}},
        {R"(fx1="")", {}, {}},
        {R"(fx1="drop-shadow" fx3="inner-shadow")", {"drop-shadow"}, {0}},
        {R"(fx1="inner-shadow" fx2="inner-shadow" fx2-inner-shadow-over-children="1" fx3="dual-inner-shadow")",
         {"inner-shadow", "inner-shadow", "dual-inner-shadow"},
         {1, 2, 1}},
        {R"(fx1="dual-inner-shadow" fx1-dual-inner-shadow-over-children="true")", {"dual-inner-shadow"}, {2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        Widget w({10, 10, 40, 30});
        const std::unique_ptr<ComponentFXStack> stack = w.Read(row.attributes);
        if (row.types.empty()) {
            EXPECT_EQ(stack, nullptr);
            continue;
        }
        ASSERT_NE(stack, nullptr);
        ASSERT_EQ(stack->effects.size(), row.types.size());
        for (size_t i = 0; i < row.types.size(); ++i) {
            EXPECT_EQ(stack->effects[i]->GetTypeName(), row.types[i]);
            EXPECT_EQ(stack->effects[i]->layer, row.layers[i]);
            EXPECT_TRUE(stack->effects[i]->enabled);
            EXPECT_TRUE(stack->effects[i]->useCache);
        }
    }
}

TEST(ComponentFX, ShadowAttributes)
{
    Widget w({10, 10, 40, 30});
    w.element = std::make_unique<Element>(R"(<w fx1="drop-shadow" fx1-drop-shadow-color="80FF0000"
        fx1-drop-shadow-radius="GAP * 2" fx1-drop-shadow-offset="2.9,-2.9" fx1-drop-shadow-allow-approximation="0"
        fx1-use-cache="0" fx2="inner-shadow" fx2-inner-shadow-offset="GAP, 1" fx2-on="0"
        fx3="dual-inner-shadow" fx3-dual-inner-shadow-radius="4" fx3-dual-inner-shadow-offset="1,2"/>)");
    w.element->shared.AddNumericConstant("GAP", 3.0, false);
    const std::unique_ptr<ComponentFXStack> stack =
        ComponentFXStack::CreateFromXML(w.widget, w.element->Node(), nullptr, w.element->shared);
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->effects.size(), 3u);

    const auto& drop = dynamic_cast<const ComponentDropShadow&>(*stack->effects[0]);
    EXPECT_TRUE(drop.shadow.enabled); // without "fx1-drop-shadow"
    EXPECT_FALSE(drop.shadow.inner);
    EXPECT_EQ(drop.shadow.colour.getARGB(), 0x80FF0000u);
    EXPECT_EQ(drop.shadow.radius, 6.0f);
    EXPECT_EQ(drop.shadow.offset, juce::Point<int>(2, -2));
    EXPECT_FALSE(drop.allowApproximation);
    EXPECT_FALSE(drop.useCache);

    const auto& inner = dynamic_cast<const ComponentInnerShadow&>(*stack->effects[1]);
    EXPECT_TRUE(inner.shadow.inner);
    EXPECT_EQ(inner.shadow.offset, juce::Point<int>(3, 1));
    EXPECT_EQ(inner.shadow.colour.getARGB(), 0xFF000000u);
    EXPECT_FALSE(inner.enabled);

    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*stack->effects[2]);
    EXPECT_TRUE(dual.second.inner);
    EXPECT_FALSE(dual.first.inner);
    EXPECT_EQ(dual.first.radius, 4.0f);
    EXPECT_EQ(dual.first.offset, juce::Point<int>(1, 2));
}

TEST(ComponentFX, StackErrors)
{
    // source: the stated source of the error, empty when none is stated.
    const struct { const char* attributes; const char* message; const char* source; } rows[] = {
        {R"(fx1="glow")", "[ComponentFXStack] Unknown fx type : glow", "duvezezorizido/src/graphics/ComponentFXStack"},
        {R"(fx1="drop-shadow" fx1-drop-shadow-offset="4")",
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"4\".",
         "duvezezorizido/src/graphics/ShadowEffect"},
        {R"(fx1="drop-shadow" fx1-drop-shadow-offset="1,2,3")",
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"1,2,3\".",
         "duvezezorizido/src/graphics/ShadowEffect"},
        {R"(fx1="inner-shadow" fx1-inner-shadow-radius="400000000000000000000000000000000000000")",
         "attribute shadow-radius too big", ""},
        // The cache image and the blur passes grow with the radius.
        {R"(fx1="drop-shadow" fx1-drop-shadow-radius="10^6")",
         "attribute shadow-radius too big: 1000000.000000 (max 1000.000000)", ""},
        {R"(fx1="drop-shadow" fx1-drop-shadow-radius="(2 - 2^(0 - 23)) * 2^127")", "attribute shadow-radius too big: ",
         ""},
        {R"(fx1="drop-shadow" fx1-drop-shadow-radius="1000.5")",
         "attribute shadow-radius too big: 1000.500000 (max 1000.000000)", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        Widget w({10, 10, 40, 30});
        const std::string message = ThrownMessage([&] { w.Read(row.attributes); });
        EXPECT_EQ(message.substr(0, std::string(row.message).size()), row.message);
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource([&] { w.Read(row.attributes); })),
                      row.source);
        }
    }
}

TEST(ComponentFX, ScaledRadiiOffsetsAndBounds)
{
    const struct {
        float scale, radius;
        juce::Point<int> offset;
        int drawnRadius;
        juce::Point<int> drawnOffset;
        juce::Rectangle<int> bounds;
    } rows[] = {
        {1.5f, 2.0f, {0, 0}, 3, {0, 0}, {7, 17, 46, 36}},
        {1.5f, 2.0f, {2, -3}, 3, {3, -4}, {10, 13, 46, 36}},
        {1.0f, 0.9f, {0, 0}, 0, {0, 0}, {9, 19, 42, 32}},
        {1.0f, 0.0f, {1, 1}, 0, {1, 1}, {11, 21, 40, 30}},
        {1.5f, 1.0f, {1, 1}, 1, {1, 1}, {9, 19, 44, 34}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << " " << row.radius);
        Widget w({10, 20, 40, 30}, row.scale);
        ShadowEffect shadow;
        shadow.radius = row.radius;
        shadow.offset = row.offset;
        EXPECT_EQ(shadow.ScaledRadius(row.scale), row.drawnRadius);
        EXPECT_EQ(shadow.ScaledOffset(row.scale), row.drawnOffset);
        EXPECT_EQ(shadow.IsVisibleAt(row.scale), row.drawnRadius >= 1);
        ComponentDropShadow drop(&w.widget, shadow);
        EXPECT_EQ(drop.GetBounds(), row.bounds);
        ComponentInnerShadow inner(&w.widget, shadow);
        EXPECT_EQ(inner.GetBounds(), w.widget.getBounds());
    }
}

// A shadow offset to the right and down falls beside the shape there, and
// neither on the shape nor on its far side.
TEST(ComponentFX, DropShadowFallsOutsideWhereTheOffsetPoints)
{
    for (const bool approximate : {true, false}) {
        SCOPED_TRACE(approximate);
        ShadowEffect shadow;
        shadow.radius = 4.0f;
        shadow.offset = {6, 6};
        const juce::Rectangle<float> box(20, 20, 40, 40);
        const juce::Image image = Render(100, 100, [&](juce::Graphics& g) {
            if (approximate)
                shadow.DrawForRectangle(g, box, 1.0f);
            else {
                juce::Path path;
                path.addRectangle(box);
                shadow.DrawForPath(g, path, 1.0f);
            }
        });
        EXPECT_EQ(Pixel(image, 40, 40), kWhite);                   // the shape itself
        EXPECT_EQ(Pixel(image, 15, 40), kWhite);                   // left, beyond the blur
        EXPECT_NE(Pixel(image, 62, 45), kWhite);                   // right of the shape
        EXPECT_NE(Pixel(image, 45, 62), kWhite);                   // below it
        EXPECT_LT(image.getPixelAt(62, 45).getBrightness(), 0.8f); // clearly dark
        EXPECT_EQ(Pixel(image, 90, 90), kWhite);
    }
    // Scale 1.5 reaches further: the offset becomes 9.
    ShadowEffect shadow;
    shadow.radius = 2.0f;
    shadow.offset = {6, 0};
    const juce::Image near = Render(100, 100, [&](juce::Graphics& g) {
        shadow.DrawForRectangle(g, {20, 20, 40, 40}, 1.0f);
    });
    const juce::Image far = Render(100, 100, [&](juce::Graphics& g) {
        shadow.DrawForRectangle(g, {20, 20, 40, 40}, 1.5f);
    });
    EXPECT_EQ(Pixel(near, 70, 40), kWhite);
    EXPECT_NE(Pixel(far, 70, 40), kWhite);
}

TEST(ComponentFX, InnerShadowStaysInside)
{
    for (const int kind : {DrawableShape::kRectangle, DrawableShape::kEllipse, DrawableShape::kPath}) {
        SCOPED_TRACE(kind);
        ShadowEffect shadow;
        shadow.inner = true;
        shadow.radius = 4.0f;
        shadow.offset = {4, 4};
        const juce::Rectangle<float> box(20, 20, 40, 40);
        const juce::Image image = Render(100, 100, [&](juce::Graphics& g) {
            if (kind == DrawableShape::kRectangle)
                shadow.DrawForRectangle(g, box, 1.0f);
            else if (kind == DrawableShape::kEllipse)
                shadow.DrawForEllipse(g, box, 1.0f);
            else {
                juce::Path path;
                path.addRoundedRectangle(box, 6.0f);
                shadow.DrawForPath(g, path, 1.0f);
            }
        });
        EXPECT_EQ(Pixel(image, 15, 40), kWhite);  // outside, left
        EXPECT_EQ(Pixel(image, 65, 40), kWhite);  // outside, right
        EXPECT_EQ(Pixel(image, 40, 40), kWhite);  // the middle, beyond the band
        EXPECT_NE(Pixel(image, 22, 40), kWhite);  // the edge the offset leaves
        EXPECT_NE(Pixel(image, 40, 22), kWhite);
    }
}

TEST(ComponentFX, NothingDrawnWithoutRadiusOrAlpha)
{
    const struct { float radius; uint32_t colour; bool enabled; } rows[] = {
        {0.0f, 0xFF000000u, true}, {0.9f, 0xFF000000u, true}, {5.0f, 0x00000000u, true}, {5.0f, 0xFF000000u, false},
    };
    for (const auto& row : rows) {
        ShadowEffect shadow;
        shadow.radius = row.radius;
        shadow.colour = juce::Colour(row.colour);
        shadow.enabled = row.enabled;
        const juce::Image image = Render(60, 60, [&](juce::Graphics& g) {
            juce::Path path;
            path.addEllipse(10, 10, 30, 30);
            shadow.DrawForPath(g, path, 1.0f);
            shadow.DrawForRectangle(g, {10, 10, 30, 30}, 1.0f);
            shadow.DrawForEllipse(g, {10, 10, 30, 30}, 1.0f);
        });
        for (int y = 0; y < 60; y += 3)
            for (int x = 0; x < 60; x += 3)
                ASSERT_EQ(Pixel(image, x, y), kWhite) << x << "," << y;
    }
}

TEST(ComponentFX, InnerShadowFollowsTheBorder)
{
    for (const bool border : {false, true}) {
        SCOPED_TRACE(border);
        Widget w({0, 0, 60, 40});
        if (border) {
            w.widget.SetBorderEnabled(true);
            w.widget.GetBorder().SetThickness(3.0f);
            w.widget.SetBorderColour(0xFF000000u);
        }
        ShadowEffect shadow;
        shadow.radius = 3.0f;
        ComponentInnerShadow inner(&w.widget, shadow);
        inner.allowApproximation = false;
        const juce::Image image = Render(60, 40, [&](juce::Graphics& g) { inner.Draw(g, {0, 0, 60, 40}); });
        EXPECT_EQ(Pixel(image, 1, 20) != kWhite, !border); // inside the 3-unit border ring
        EXPECT_NE(Pixel(image, 4, 20), kWhite);
        EXPECT_EQ(Pixel(image, 30, 20), kWhite);
    }
}

TEST(ComponentFX, CacheIsReusedUntilTheWidgetMoves)
{
    Widget w({0, 0, 60, 40});
    ShadowEffect shadow;
    shadow.radius = 3.0f;
    ComponentDropShadow drop(&w.widget, shadow);
    EXPECT_FALSE(drop.HasCache());
    Render(80, 80, [&](juce::Graphics& g) { drop.Draw(g, {-5, -5, 70, 50}); });
    EXPECT_TRUE(drop.HasCache());
    w.widget.setBounds(0, 0, 70, 40);
    EXPECT_FALSE(drop.HasCache());
    drop.enabled = false;
    Render(80, 80, [&](juce::Graphics& g) { drop.Draw(g, {-5, -5, 80, 50}); });
    EXPECT_FALSE(drop.HasCache());
    drop.enabled = true;
    drop.useCache = false;
    Render(80, 80, [&](juce::Graphics& g) { drop.Draw(g, {-5, -5, 80, 50}); });
    EXPECT_FALSE(drop.HasCache());
}

struct GlowFX : IComponentFX
{
    explicit GlowFX(SmartComponent* component) : IComponentFX(component, 1) {}
    juce::Rectangle<int> GetBounds() const override { return {}; }
    std::string_view GetTypeName() const override { return "glow"; }
    void Paint(juce::Graphics&, const juce::Rectangle<int>&) override {}
    void CopyToImpl(IComponentFX&) const override {}
};

TEST(ComponentFX, CopyAppendsAfterExistingEffects)
{
    testsupport::LogCapture log("gui debug\n");
    Widget source({0, 0, 40, 40});
    std::unique_ptr<ComponentFXStack> stack =
        source.Read(R"(fx1="inner-shadow" fx1-inner-shadow-radius="5" fx1-inner-shadow-over-children="1" fx1-on="0"
                      fx2="dual-inner-shadow" fx2-dual-inner-shadow-radius="2" fx2-use-cache="0")");
    ASSERT_NE(stack, nullptr);
    stack->effects.insert(stack->effects.begin() + 1, std::make_unique<GlowFX>(&source.widget));

    Widget target({0, 0, 40, 40});
    std::unique_ptr<ComponentFXStack> targetList = target.Read(R"(fx1="drop-shadow")");
    ComponentFXStack::CopyTo(*stack, target.widget, targetList);
    ASSERT_EQ(targetList->effects.size(), 3u);
    EXPECT_EQ(targetList->effects[0]->GetTypeName(), "drop-shadow");
    const auto& inner = dynamic_cast<const ComponentInnerShadow&>(*targetList->effects[1]);
    EXPECT_EQ(inner.GetComponent(), &target.widget);
    EXPECT_EQ(inner.layer, 2);
    EXPECT_FALSE(inner.enabled);
    EXPECT_EQ(inner.shadow.radius, 5.0f);
    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*targetList->effects[2]);
    EXPECT_FALSE(dual.useCache);
    EXPECT_EQ(dual.second.radius, 2.0f);
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Trying to copy unknown FX type :glow. Maybe you forgot to add it to the "
                                  "ComponentFXStack::CopyTo() method.")
                      .size(),
                  1u);
    }

    std::unique_ptr<ComponentFXStack> none;
    ComponentFXStack::CopyTo(*stack, target.widget, none);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->effects.size(), 2u);

    // A copy into another class is refused and leaves the target as it was.
    ComponentDropShadow wrong(&target.widget);
    inner.CopyToImpl(wrong);
    EXPECT_EQ(wrong.shadow.radius, 0.0f);
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Trying to copy an ComponentInnerShadow into a component FX that is not a "
                                  "ComponentInnerShadow.")
                      .size(),
                  1u);
    }
}

TEST(ComponentFX, StateColourFollowsItsOwner)
{
    const Element element(R"(<w tint="FF112233" hover-tint="FF445566"/>)");
    StateColour colour;
    EXPECT_EQ(colour.Get().getARGB(), 0x00000000u);
    Widget w({0, 0, 10, 10});
    StateColour::ReadFromXML(colour, "tint", element.Node(), nullptr, element.shared, &w.widget);
    EXPECT_TRUE(colour.hasHover);
    EXPECT_FALSE(colour.hasDisabled);
    EXPECT_EQ(colour.Get().getARGB(), 0xFF112233u);
    w.widget.forcedHover = true;
    EXPECT_EQ(colour.Get().getARGB(), 0xFF445566u);
    w.widget.setEnabled(false); // no disabled variant: hover still shows
    EXPECT_EQ(colour.Get().getARGB(), 0xFF445566u);

    const Element disabled(R"(<w disable-tint="FF778899"/>)");
    StateColour::ReadFromXML(colour, "tint", disabled.Node(), nullptr, disabled.shared, &w.widget);
    EXPECT_FALSE(colour.hasHover);
    EXPECT_EQ(colour.Get().getARGB(), 0xFF778899u);
    w.parent.setEnabled(true);
    w.widget.setEnabled(true);
    w.parent.setEnabled(false); // an ancestor disables it too
    EXPECT_EQ(colour.Get().getARGB(), 0xFF778899u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
