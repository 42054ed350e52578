/*
 * Checks the bar from both ends: elements are built into real sliders, then their rectangles,
 * pixels, thrown texts, slots and attribute entries are compared with worked values. BarFixture
 * gives most tests a bar of known size and colours over fake parameter 1, and its Paint draws into
 * an offscreen image so that single pixels can be probed. Features need a composed slider, so the
 * test of feature zones builds one directly with a small feature that claims the pointer. Hover
 * state, MIDI records and public fields are often set by hand before painting, which keeps each
 * case independent of real input.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The colour within one step of antialiasing.
::testing::AssertionResult Near(juce::Colour actual, uint32_t expected)
{
    // All four channels, alpha included, may differ by at most 2 of 255. 0xFF0002FD passes for an
    // expected 0xFF0000FF, while 0xFF0003FF fails.
    const juce::Colour wanted(expected);
    const auto close = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 2; };
    if (close(actual.getAlpha(), wanted.getAlpha()) && close(actual.getRed(), wanted.getRed())
        && close(actual.getGreen(), wanted.getGreen()) && close(actual.getBlue(), wanted.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString(true) << " instead of " << wanted.toDisplayString(true);
}

// Both colours are opaque and differ in each of red, green and blue, so one pixel tells which
// rectangle covers it.
constexpr uint32_t kBackground = 0xFF102030u;
constexpr uint32_t kForeground = 0xFFE0C010u;

// A bar built from its element over fake parameter 1.
struct BarFixture
{
    // When the build fails, error keeps the text and bar stays null, so a test that may fail to
    // build must look at error before it touches bar.
    explicit BarFixture(const std::string& element, int width = 100, int height = 20, float value = 0.0f)
        : tree(element)
    {
        params[1].value = value;
        // Set before Build, because the slider receives its parameter generator when it is
        // constructed.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
        if (error.empty()) {
            // The lookup goes by title, which is why the elements in these tests carry title B.
            bar = &tree.As<SoftBar>("B");
            bar->setBounds(0, 0, width, height);
            // The build has already applied the attributes once, before the bar had this size. The
            // inner sizes go back to 1 and the attributes are read again, so that
            // UpdateAfterChildrenLoading works out the fractions from the bounds set here:
            // inner-width 50 in a width of 100 becomes 0.5. Without the reset, a fraction from the
            // first pass could survive.
            bar->innerWidth = 1.0f;
            bar->innerHeight = 1.0f;
            bar->SetAttributes(tree.document->root->first_node(), tree.builder.shared);
            bar->UpdateAfterChildrenLoading();
            // The colours come after SetAttributes, so reading the attributes cannot replace them.
            bar->SetBackgroundColour(kBackground);
            bar->GetForeground().SetColour(kForeground);
            // A fully transparent overlay leaves the pixels as they are; the overlay test sets its
            // own colour.
            bar->disabledOverlayColour = 0x00FFFFFFu;
        }
    }
    juce::Image Paint()
    {
        // The image starts cleared, so a pixel with alpha 0 is one that nothing was drawn on.
        // PaintDrawables is called directly and needs no window.
        juce::Image image(juce::Image::ARGB, bar->getWidth(), bar->getHeight(), true);
        juce::Graphics g(image);
        bar->PaintDrawables(g);
        return image;
    }

    // The order of these members matters: generator is built from params, and tree works with the
    // generator. Destruction runs in reverse, so the tree goes while the generator and the
    // parameters still exist.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    widgettest::Tree tree;
    std::string error;
    // Points to the component found in the tree; null after a failed build.
    SoftBar* bar = nullptr;
};

TEST(SoftBar, InnerRectangleFromSizesAndMargins)
{
    struct Row
    {
        const char* element;
        juce::Rectangle<float> inner;
    };
    // A margin is the total for both sides: margin-width 10 leaves 100 - 10 = 90, starting at 5.
    // An inner-width of 1 means the full width and not one pixel, while 50 is taken as pixels and
    // centred at (100 - 50) / 2 = 25.
    const Row rows[] = {
        {R"(<softbar title="B" param="1" horizontal="1"/>)", {0, 0, 100, 20}},
        {R"(<softbar title="B" param="1" horizontal="1" margin-width="10"/>)", {5, 0, 90, 20}},
        {R"(<softbar title="B" param="1" horizontal="1" inner-width="1"/>)", {0, 0, 100, 20}},
        {R"(<softbar title="B" param="1" horizontal="1" inner-width="50" margin-height="4"/>)", {25, 2, 50, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        BarFixture fixture(row.element);
        ASSERT_EQ(fixture.error, "");
        EXPECT_EQ(fixture.bar->GetInnerRect(), row.inner);
    }
}

TEST(SoftBar, MalformedAttributesThrowTheirTexts)
{
    struct Row
    {
        const char* element;
        const char* message;
    };
    const Row rows[] = {
        {R"(<softbar title="B" param="1" inner-width="5" margin-width="2"/>)",
         "Can't have both inner-width and margin-width for slider B"},
        {R"(<softbar title="B" param="1" inner-height="5" margin-height="2"/>)",
         "Can't have both inner-height and margin-height for slider B"},
        {R"(<softbar title="B" param="1" bar-drop-shadow-position="middle"/>)",
         "softbar: unknown shadow position : 'middle'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        BarFixture fixture(row.element);
        // The whole text is compared, including the slider's name or the "softbar" context in
        // front.
        EXPECT_EQ(fixture.error, row.message);
    }
    EXPECT_EQ(ParseShadowPosition("foreground", "x"), BarShadowPosition::Foreground);
    EXPECT_EQ(ParseShadowPosition("background", "x"), BarShadowPosition::Background);
}

TEST(SoftBar, BarRectangles)
{
    BarFixture horizontal(R"(<softbar title="B" param="1" horizontal="1"/>)");
    EXPECT_EQ(horizontal.bar->GetBarRect(0.25f), juce::Rectangle<float>(0, 0, 25, 20));
    // Reversed drawing fills the other part of the rectangle: at 0.25 the bar runs from 25 to 100
    // instead of from 0 to 25.
    horizontal.bar->reverseBarDrawing = true;
    EXPECT_EQ(horizontal.bar->GetBarRect(0.25f), juce::Rectangle<float>(25, 0, 75, 20));

    BarFixture bipolar(R"(<softbar title="B" param="1" horizontal="1" bipolar="1"/>)");
    // A bipolar bar spans from the centre to the value, so it is empty at 0.5, covers 50 to 75 at
    // 0.75 and 25 to 50 at 0.25.
    EXPECT_EQ(bipolar.bar->GetBarRect(0.5f).getWidth(), 0.0f);
    EXPECT_EQ(bipolar.bar->GetBarRect(0.75f), juce::Rectangle<float>(50, 0, 25, 20));
    EXPECT_EQ(bipolar.bar->GetBarRect(0.25f), juce::Rectangle<float>(25, 0, 25, 20));

    BarFixture vertical(R"(<softbar title="B" param="1"/>)", 20, 100);
    // A vertical bar grows upwards from the bottom: a quarter of 100 is 25 high, and its top is at
    // 100 - 25 = 75.
    EXPECT_EQ(vertical.bar->GetBarRect(0.25f), juce::Rectangle<float>(0, 75, 20, 25));
}

TEST(SoftBar, ShortSpansAreDrawnOneHundredthLong)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)");
    const juce::Rectangle<float> span = fixture.bar->GetSpanRect(0.5f, 0.004f, 1.0f);
    EXPECT_FLOAT_EQ(span.getX(), 50.0f);
    EXPECT_FLOAT_EQ(span.getWidth(), 1.0f); // 0.01 of 100 px
    // A negative length extends back from the start: 0.5 - 0.2 gives a left edge at 30 and a width
    // of 20. The fraction 0.5 halves the height to 10 and centres it, hence y at 5.
    const juce::Rectangle<float> half = fixture.bar->GetSpanRect(0.5f, -0.2f, 0.5f);
    EXPECT_NEAR(half.getX(), 30.0f, 1e-4f);
    EXPECT_NEAR(half.getWidth(), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(half.getY(), 5.0f);
    EXPECT_FLOAT_EQ(half.getHeight(), 10.0f);
}

TEST(SoftBar, ValueBandsUseTheWholeComponentOrTheInnerRectangle)
{
    // The margin leaves an inner rectangle from 10 to 90. Both modes give 45 to 55 in the middle,
    // so only the value 1 below shows where the band ends up with fullPosition off: it stays
    // inside and ends at 90.
    BarFixture full(R"(<softbar title="B" param="1" horizontal="1" margin-width="20"/>)");
    EXPECT_EQ(full.bar->GetValueRect(0.5f, 10.0f), juce::Rectangle<float>(45, 0, 10, 20));
    full.bar->fullPosition = false;
    EXPECT_EQ(full.bar->GetValueRect(0.5f, 10.0f), juce::Rectangle<float>(45, 0, 10, 20));
    EXPECT_EQ(full.bar->GetValueRect(1.0f, 10.0f), juce::Rectangle<float>(80, 0, 10, 20));
    // The marker also stays inside the inner rectangle: one pixel wide, it takes 89 to 90 at the
    // top value.
    EXPECT_EQ(full.bar->GetMarkerRect(1.0f), juce::Rectangle<float>(89, 0, 1, 20));
}

TEST(SoftBar, PaintsBackgroundAndValueBarRegions)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)", 100, 20, 0.25f);
    const juce::Image image = fixture.Paint();
    // At 0.25 the bar ends at x = 25. Pixels 24 and 26 lie on either side of that edge, and y = 10
    // is halfway down, away from the top and bottom borders.
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), kForeground);
    EXPECT_EQ(image.getPixelAt(24, 10).getARGB(), kForeground);
    EXPECT_EQ(image.getPixelAt(26, 10).getARGB(), kBackground);
    EXPECT_EQ(image.getPixelAt(90, 10).getARGB(), kBackground);
}

TEST(SoftBar, PaintModeTwoLeavesOutTheValueBar)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)", 100, 20, 0.5f);
    fixture.bar->centerColour = juce::Colour(0xFFFF0000u);
    fixture.bar->centerThickness = 2.0f;
    fixture.bar->viewPaintMode = 2;
    const juce::Image image = fixture.Paint();
    // The value 0.5 would normally cover this pixel, so the background colour here shows that the
    // value bar was left out.
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), kBackground);
    EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), 0xFFFF0000u); // centre line still drawn
}

TEST(SoftBar, DisabledOverlayCoversTheInnerRectangle)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)", 100, 20, 0.0f);
    fixture.bar->disabledOverlayColour = 0xFF00FF00u;
    fixture.bar->setEnabled(false);
    const juce::Image image = fixture.Paint();
    // The overlay is opaque, so its own colour is what remains over the background.
    EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), 0xFF00FF00u);
}

TEST(SoftBar, MarkerAndSpanPainting)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1" marker-size="4"/>)");
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g(image);
        fixture.bar->PaintValueSpan(g, 0.5f, 0.0f, juce::Colour(0xFF0000FFu), juce::Colour(0x00000000u), false);
    }
    EXPECT_TRUE(Near(image.getPixelAt(49, 10), 0xFF0000FFu)); // zero length: the marker at 48..52
    EXPECT_EQ(image.getPixelAt(60, 10).getAlpha(), 0);
    {
        juce::Graphics g(image);
        // The span runs from 70 to 90, clear of the marker painted before it on the same image,
        // and pixel 80 is its middle.
        fixture.bar->PaintValueSpan(g, 0.7f, 0.2f, juce::Colour(0x00000000u), juce::Colour(0xFFFF00FFu), false);
    }
    EXPECT_TRUE(Near(image.getPixelAt(80, 10), 0xFFFF00FFu)); // transparent base: the overlay alone
}

TEST(SoftBar, HoverZoneFollowsThePointer)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)");
    // No handle size is set and no feature claims the pointer, so the move counts as being on the
    // main value.
    fixture.bar->mouseMove(slidertest::MouseAt(*fixture.bar, {50, 10}, {50, 10}));
    EXPECT_EQ(fixture.bar->hoverZone, 1);
    EXPECT_EQ(fixture.bar->activeParamId, 1);
    fixture.bar->mouseExit(slidertest::MouseAt(*fixture.bar, {150, 10}, {150, 10}));
    EXPECT_EQ(fixture.bar->hoverZone, 0);
}

TEST(SoftBar, SlotsChangeColoursAndOutline)
{
    BarFixture fixture(R"(<softbar title="B" param="1"/>)");
    const auto centre = fixture.bar->GetSlotAs<void(const std::string&)>("SetCenterColor");
    ASSERT_TRUE(centre);
    (*centre)("FF112233");
    // The text is hexadecimal with alpha first.
    EXPECT_EQ(fixture.bar->centerColour.getARGB(), 0xFF112233u);
    const auto outline = fixture.bar->GetSlotAs<void(int)>("ShowSpanOutline");
    ASSERT_TRUE(outline);
    (*outline)(1);
    EXPECT_TRUE(fixture.bar->showSpanOutline);
    const auto gradient = fixture.bar->GetSlotAs<void(const std::string&)>("SetForegroundGradientColor");
    ASSERT_TRUE(gradient);
    (*gradient)("0,FF000000;1,FFFFFFFF");
    // Each stop is a position and a colour joined by a comma, with semicolons between stops.
    EXPECT_EQ(fixture.bar->GetForeground().FindGradient().stops.size(), 2u);
    EXPECT_TRUE(fixture.bar->GetSlotAs<void(int)>("DisableWheel")); // the slider's slots stay reachable
}

TEST(SoftBar, DescribesItsAttributesAfterTheSlider)
{
    BarFixture fixture(R"(<softbar title="B" param="1"/>)");
    const AttributesDescription& list = fixture.bar->DescribeAttributes();
    EXPECT_EQ(list.className, "softbar");
    ASSERT_NE(list.FindAttribute("reverse"), nullptr);
    ASSERT_NE(list.FindAttribute("bar-drop-shadow"), nullptr);
    const AttributeEntry& bipolar = list.GetAttribute("bipolar");
    // The entry is not bound to one bar: setter and getter are handed the component to work on.
    bipolar.setter(*fixture.bar, AttributeValue(true));
    EXPECT_TRUE(fixture.bar->bipolar);
    EXPECT_TRUE(static_cast<bool>(bipolar.getter(*fixture.bar)));
}

// Written only when changed, then one repaint; the shadow records repaint never.
TEST(SoftBar, ViewEntriesRepaintOnlyOnAChange)
{
    BarFixture fixture(R"(<softbar title="B" param="1"/>)");
    // JUCE passes repaints to the cached image only while the component is visible, so the counter
    // would stay at 0 on a hidden bar.
    fixture.bar->setVisible(true);
    int repaints = 0;
    fixture.bar->setCachedComponentImage(new widgettest::RepaintCounter(repaints));
    const AttributesDescription& list = fixture.bar->DescribeAttributes();
    const struct
    {
        const char* name;
        AttributeValue same;
        // "same" must equal what the fixture leaves in the bar, such as 1 for inner-width, or the
        // first setter call would already count as a change.
        AttributeValue other;
    } cases[] = {
        {"inner-width", AttributeValue(1.0f), AttributeValue(0.5f)},
        {"bipolar", AttributeValue(false), AttributeValue(true)},
        {"center-color", AttributeValue(juce::Colour(0x00FFFFFFu)), AttributeValue(juce::Colour(0xFF102030u))},
        {"hover-behavior", AttributeValue(0), AttributeValue(2)},
        {"bar-drop-shadow-position", AttributeValue(0), AttributeValue(1)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const AttributeEntry& entry = list.GetAttribute(row.name);
        repaints = 0;
        entry.setter(*fixture.bar, row.same);
        EXPECT_EQ(repaints, 0);
        entry.setter(*fixture.bar, row.other);
        EXPECT_EQ(repaints, 1);
        // The getter must hand back the same kind of value that the setter takes; the shadow
        // position, for one, travels as an integer and not as the enum.
        EXPECT_EQ(entry.getter(*fixture.bar).Kind(), row.other.Kind());
    }
    EXPECT_EQ(fixture.bar->innerWidth, 0.5f);
    EXPECT_EQ(fixture.bar->dropShadowPosition, BarShadowPosition::Foreground);
    repaints = 0;
    list.GetAttribute("bar-drop-shadow-radius").setter(*fixture.bar, AttributeValue(3.0f));
    EXPECT_EQ(repaints, 0);
    // The component owns the counter, and the counter writes to the local variable repaints. It is
    // removed here because that variable is gone before the fixture is destroyed.
    fixture.bar->setCachedComponentImage(nullptr);
}

TEST(SoftBar, ShadowOffsetsAreReadAndWrittenAsText)
{
    BarFixture fixture(R"(<softbar title="B" param="1"/>)");
    const AttributesDescription& list = fixture.bar->DescribeAttributes();
    for (const char* name : {"bar-drop-shadow-offset", "bar-inner-shadow-offset"}) {
        SCOPED_TRACE(name);
        const AttributeEntry& offset = list.GetAttribute(name);
        EXPECT_EQ(offset.kind, kAttributeString);
        EXPECT_EQ(static_cast<const std::string&>(offset.getter(*fixture.bar)), "0,0");
        offset.setter(*fixture.bar, AttributeValue(""));
        EXPECT_EQ(static_cast<const std::string&>(offset.getter(*fixture.bar)), "0,0");
        const struct
        {
            const char* text;
            const char* read;
        } cases[] = {{"2*3,4", "6,4"}, {"1.9,-1.9", "1,-1"}};
        // Each part is evaluated as an expression, so 2*3 gives 6, and then cut towards zero: 1.9
        // and -1.9 become 1 and -1, where rounding would give 2 and -2. The last row is also the
        // state that the bad texts below must leave behind.
        for (const auto& row : cases) {
            offset.setter(*fixture.bar, AttributeValue(row.text));
            EXPECT_EQ(static_cast<const std::string&>(offset.getter(*fixture.bar)), row.read) << row.text;
        }
        // A bad part or a wrong count leaves both offsets unchanged.
        for (const char* bad : {"3,x", "1", "1,2,3"}) {
            // In "3,x" the first part is valid, so x must not be stored before the second part has
            // been read too.
            EXPECT_ANY_THROW(offset.setter(*fixture.bar, AttributeValue(bad))) << bad;
            EXPECT_EQ(static_cast<const std::string&>(offset.getter(*fixture.bar)), "1,-1") << bad;
        }
    }
    // The two attribute entries write to separate shadow records, each ending with the last good
    // offset.
    EXPECT_EQ(fixture.bar->dropShadow.offset, juce::Point<int>(1, -1));
    EXPECT_EQ(fixture.bar->innerShadow.offset, juce::Point<int>(1, -1));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Claims the pointer for parameter 2 on moves, as a secondary handle does.
class ClaimsMoves : public SliderFeature
{
public:
    // The claim is made by changing paramId. The result false leaves the event unconsumed, so the
    // bar goes on to set its zone and cursor.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent&, int32_t& paramId)
    {
        if (kind == kSliderMove && claim)
            paramId = 2;
        return false;
    }
    // Switching this off lets one bar be tested with and without a claiming feature.
    bool claim = true;
};

TEST(SoftBar, FeatureZoneAndMainHandleHover)
{
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator(params);
    params[1].value = 0.5f;
    params[2];
    ISliderAttribute attributes;
    attributes.orientation = 1;
    // The composed slider is built directly because no element here names this set of features.
    // Parameter 1 is the main one and 2 is the one the feature claims.
    SliderComposer<SoftBar, FeatureSet<ClaimsMoves>> bar("B", attributes, &generator, {1, 2}, "probe");
    bar.setBounds(0, 0, 100, 20);
    bar.mouseMove(slidertest::MouseAt(bar, {10, 10}, {10, 10}));
    EXPECT_EQ(bar.hoverZone, 2);
    EXPECT_EQ(bar.activeParamId, 2);
    EXPECT_TRUE(bar.IsPointerInValueZone());
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    bar.mainParamHandleSize = 10.0f; // the main value's handle: 45..55
    bar.mouseMove(slidertest::MouseAt(bar, {50, 10}, {50, 10}));
    // The feature still claims every move, but inside the main value's handle the main parameter
    // wins.
    EXPECT_EQ(bar.hoverZone, 1);
    EXPECT_EQ(bar.activeParamId, 1);
    bar.GetFeature<ClaimsMoves>().claim = false;
    bar.mouseMove(slidertest::MouseAt(bar, {10, 10}, {10, 10}));
    // At x = 10 the pointer is outside the handle, yet without a claim it still counts as zone 1,
    // now with the normal cursor instead of the resize one.
    EXPECT_EQ(bar.hoverZone, 1);
    EXPECT_EQ(bar.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST(SoftBar, HoverBehaviourChoosesTheBarHoverColour)
{
    struct Row
    {
        int behaviour;
        int zone;
        bool hovered;
    };
    // Behaviour 0 reacts to zone 1 alone of the two zones tried, behaviour 1 to zone 2 alone. The
    // value 1 makes the bar fill the width, so pixel 50 belongs to it.
    const Row rows[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.behaviour) + " in zone " + std::to_string(row.zone));
        BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)", 100, 20, 1.0f);
        fixture.bar->barHoverColour = juce::Colour(0xFF00FF00u);
        fixture.bar->hoverBehavior = row.behaviour;
        fixture.bar->hoverZone = row.zone;
        const juce::Image image = fixture.Paint();
        EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), row.hovered ? 0xFF00FF00u : kForeground);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(SoftBar, DropShadowPositionChoosesTheRectangles)
{
    const std::string shadow = R"( bar-drop-shadow="1" bar-drop-shadow-radius="4" bar-drop-shadow-offset="4,0")";
    struct Row
    {
        const char* position;
        bool besideTheBar;
    };
    const Row rows[] = {{"foreground", true}, {"all", true}, {"background", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1" bar-drop-shadow-position=")"
                               + std::string(row.position) + "\"" + shadow + "/>",
                           100, 20, 0.25f);
        ASSERT_EQ(fixture.error, "");
        const juce::Image image = fixture.Paint();
        // The bar ends at 25 and the offset of 4 moves its shadow to about 29, so pixel 27 is
        // beside the bar but under its shadow. With "background" the bar casts none and the pixel
        // keeps the plain background. Pixel 80 is out of reach in each case.
        EXPECT_EQ(image.getPixelAt(27, 10).getARGB() != kBackground, row.besideTheBar);
        EXPECT_EQ(image.getPixelAt(80, 10).getARGB(), kBackground);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

// A lookup that knows no assignments, so the colours in these tests depend only on the fields of
// the record itself.
struct NoAssignments : IMidiAssignmentLookup
{
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};

TEST(SoftBar, TheLearnColourFollowsTheRecordOfTheParameter)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1"/>)");
    ASSERT_EQ(fixture.error, "");
    EXPECT_EQ(LearnColourOf(*fixture.bar, 1).getARGB(), 0x00FFFFFFu);
    NoAssignments assignments;
    // This is a reference to the bar's own record, so each change below shows in the next call of
    // LearnColourOf.
    MidiAssignable& record = fixture.bar->GetMidiAssignable(1);
    record.manager = &assignments;
    record.assignable = true;
    record.midiLearnOn = true;
    EXPECT_EQ(LearnColourOf(*fixture.bar, 1).getARGB(), 0x808A2BE2u);
    EXPECT_EQ(FeatureSupport::LearnColour(*fixture.bar, 1).getARGB(), 0x808A2BE2u);
    // The next MIDI controller assigned to it.
    record.controller = 74;
    record.channel = 0;
    EXPECT_EQ(LearnColourOf(*fixture.bar, 1).getARGB(), 0x80FF0000u);
    fixture.bar->setEnabled(false);
    // A disabled bar gets the transparent colour even though learning is still on and a controller
    // is set.
    EXPECT_EQ(LearnColourOf(*fixture.bar, 1).getARGB(), 0x00FFFFFFu);
}

TEST(SoftBar, LearnModeTintsTheInnerRectangle)
{
    BarFixture fixture(R"(<softbar title="B" param="1" horizontal="1" margin-width="20"/>)", 100, 20, 0.0f);
    ASSERT_EQ(fixture.error, "");
    NoAssignments assignments;
    MidiAssignable& record = fixture.bar->GetMidiAssignable(1);
    record.manager = &assignments;
    record.assignable = true;
    // A manager and the assignable flag alone add no tint; it appears once midiLearnOn is set.
    EXPECT_EQ(fixture.Paint().getPixelAt(50, 10).getARGB(), kBackground);
    record.midiLearnOn = true;
    const juce::Image learning = fixture.Paint();
    // The tint is about half transparent, so it blends with the background: red goes from 16 to
    // about 77. Rounding in that blend is why Near is used instead of an exact match.
    EXPECT_TRUE(Near(learning.getPixelAt(50, 10), juce::Colour(kBackground).overlaidWith(juce::Colour(0x808A2BE2u)).getARGB()));
    // Outside the inner rectangle nothing is drawn.
    EXPECT_EQ(learning.getPixelAt(3, 10).getARGB(), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
