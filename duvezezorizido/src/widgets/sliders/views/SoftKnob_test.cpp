/*
 * Builds SoftKnob views from markup and checks the fields that the attributes resolve to, rendered
 * pixels, pointer zones and the attribute descriptors. The pixel tests typically set a parameter
 * value in the generator, build the view, assign plain colours and read single pixels at angles
 * worked out from the 100 x 100 layout. Spans, markers and ranges are also painted directly onto a
 * blank image. Small subclasses replace the ring shape, the centre painting or the mouse handling,
 * so that what the base class asks of them can be observed.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace Vellmar::DuveZezorizIdo;

namespace {
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// A 100 x 100 knob (R 50, ring band 30..50 by default) with a red
// foreground and a blue background.
struct SoftKnobTest : ::testing::Test
{
    // The colours are assigned after the build, so they replace whatever the markup or the
    // defaults gave. A test that needs another background has to set it after this call.
    SoftKnob& Build(const std::string& element)
    {
        SoftKnob& knob = test.Build(element);
        knob.GetForeground().SetColour(kRed);
        knob.SetBackgroundColour(kBlue);
        return knob;
    }
    // The colour on the ring's centre line at that angle (degrees, clockwise from the top).
    uint32_t RingAt(const juce::Image& image, float degrees) const
    {
        const float radians = degrees * juce::MathConstants<float>::pi / 180.0f;
        const int x = static_cast<int>(std::lround(50.0f + 40.0f * std::sin(radians)));
        const int y = static_cast<int>(std::lround(50.0f - 40.0f * std::cos(radians)));
        return image.getPixelAt(x, y).getARGB();
    }
    viewtest::ViewUnderTest<SoftKnob> test;
};
} // namespace

// The hover pair is derived too. With only a ring thickness of 0.3 it equals the normal pair,
// while a hover thickness of 0.2 gets its own centre, 0.94 - 0.2 = 0.74, instead of taking over
// 0.64.
TEST_F(SoftKnobTest, SizeRuleOfTheAttributes)
{
    struct Row
    {
        const char* attributes;
        float centre, ring, hoverCentre, hoverRing;
    } rows[] = {
        {"", 0.54f, 0.4f, 0.54f, 0.4f},
        {"ring-thickness='0.3'", 0.64f, 0.3f, 0.64f, 0.3f},
        {"center-size='0.6'", 0.6f, 0.4f, 0.6f, 0.4f},
        {"ring-thickness='0' center-size='0.5'", 0.5f, 0.44f, 0.5f, 0.44f},
        {"ring-thickness='0' center-size='0'", 0.54f, 0.4f, 0.54f, 0.4f},
        {"ring-thickness='0.3' hover-ring-thickness='0.2'", 0.64f, 0.3f, 0.74f, 0.2f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        // A view of its own for this row, so that no attribute carries over from the row before.
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.Build(std::string("<softknob ") + row.attributes + "/>");
        EXPECT_NEAR(knob.view->centerSize, row.centre, 1e-6f);
        EXPECT_NEAR(knob.view->ringThickness, row.ring, 1e-6f);
        EXPECT_NEAR(knob.view->hoverCenterSize, row.hoverCentre, 1e-6f);
        EXPECT_NEAR(knob.view->hoverRingThickness, row.hoverRing, 1e-6f);
    }
}

TEST_F(SoftKnobTest, DefaultsThatFollowOtherAttributes)
{
    // Only one angle, one centre colour and one value colour are given; the left angle, the hover
    // colour and the minimum and maximum value colours must follow them.
    SoftKnob& knob = Build("<softknob angle='2.0' center-color='FF102030' center-value-color='FF00FF00'/>");
    EXPECT_FLOAT_EQ(knob.leftAngle, 2.0f);
    // The geometry has to have received the angle as well: the ends of the travel are at -2 and 2
    // instead of the default 2.67.
    EXPECT_FLOAT_EQ(knob.Geometry().Theta(0.0f), -2.0f);
    EXPECT_FLOAT_EQ(knob.Geometry().Theta(1.0f), 2.0f);
    EXPECT_EQ(knob.centerHoverColour, knob.centerColour);
    EXPECT_EQ(knob.centerValueMinColour, juce::Colour(kGreen));
    EXPECT_EQ(knob.centerValueMaxColour, juce::Colour(kGreen));
    EXPECT_TRUE(knob.hasCenter);
    EXPECT_FALSE(test.view->IsBipolar());
}

// The span rows sit on the excluded bounds: a minimum of 1.0 and a maximum of 0 are both refused.
// The pair 0.6 and 0.4 is valid one by one and fails only on the order of the two.
TEST_F(SoftKnobTest, AttributeErrorsNameTheNode)
{
    struct Row
    {
        const char* attributes;
        const char* message;
    } rows[] = {
        {"bipolar='1' reverse-ring-drawing='1'",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {"background-value-span-min='1.0'", "softknob: value of background-value-span-min should be in [0;1["},
        {"background-value-span-max='0'", "softknob: value of background-value-span-max should be in ]0;1]"},
        {"background-value-span-min='0.6' background-value-span-max='0.4'",
         "softknob: value of background-value-span-min should be strictly less than value of "
         "background-value-span-max"},
        {"center-position='over-ring'", "softknob: unknown center-position : 'over-ring'"},
        {"center-shadow-position='top'", "softknob: unknown center-shadow-position : 'top'"},
        {"ring-drop-shadow-position='inside'", "softknob: unknown ring shadow position : 'inside'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        viewtest::ViewUnderTest<SoftKnob> knob;
        EXPECT_EQ(knob.Error(std::string("<softknob ") + row.attributes + "/>"), row.message);
    }
    viewtest::ViewUnderTest<SoftKnob> outline;
    const std::string message =
        outline.Error("<softknob ring-outline-3D='1' background-value-span-min='0.2'/>");
    // Only the two attribute names are looked for, so the wording around them may change without
    // breaking this test.
    EXPECT_NE(message.find("ring-outline-3D"), std::string::npos);
    EXPECT_NE(message.find("background-value-span-min"), std::string::npos);
}

// The minimum colour is set explicitly in the markup, yet the slot must overwrite it along with
// the other two. This differs from building, where the value colour only fills in what the markup
// leaves out.
TEST_F(SoftKnobTest, CentreValueColourSlotColoursEveryValue)
{
    SoftKnob& knob = Build("<softknob center-value-color='FF000000' center-value-min-color='FF0000FF'/>");
    const auto slot = knob.GetSlotAs<void(const std::string&)>("SetCenterValueColor");
    // Asserted before the call below, which dereferences the result.
    ASSERT_TRUE(slot.has_value());
    (*slot)("FF112233");
    EXPECT_EQ(knob.centerValueColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(knob.centerValueMinColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(knob.centerValueMaxColour.getARGB(), 0xFF112233u);
}

// The angles are chosen on both sides of each arc end. For value 0.5 the arc stops at 0 degrees,
// so -5 is foreground and 5 is track. The track covers 153 degrees either way, which leaves 180 in
// the gap at the bottom, where the pixel must stay fully transparent.
TEST_F(SoftKnobTest, ValueArcForEachMode)
{
    struct Row
    {
        const char* attributes;
        float value;
        std::vector<std::pair<float, uint32_t>> ring; // degrees, colour
    } rows[] = {
        // Value 0 draws no arc: the track only.
        {"", 0.0f, {{-150.0f, kBlue}, {0.0f, kBlue}, {150.0f, kBlue}, {180.0f, 0u}}},
        {"", 1.0f, {{-150.0f, kRed}, {0.0f, kRed}, {150.0f, kRed}, {180.0f, 0u}}},
        // 0.5 ends straight up.
        {"", 0.5f, {{-90.0f, kRed}, {-5.0f, kRed}, {5.0f, kBlue}, {90.0f, kBlue}}},
        // Bipolar 0.3: from the top counter-clockwise to theta(0.3), about -61 degrees.
        {"bipolar='1'", 0.3f, {{-30.0f, kRed}, {-55.0f, kRed}, {-70.0f, kBlue}, {30.0f, kBlue}}},
        // Reverse drawing 0.8: the last fifth, from about 92 degrees to the maximum.
        {"reverse-ring-drawing='1'", 0.8f, {{120.0f, kRed}, {150.0f, kRed}, {80.0f, kBlue}, {0.0f, kBlue}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.attributes << " v=" << row.value);
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.generator.params.values[1] = row.value;
        knob.Build(std::string("<softknob ") + row.attributes + "/>");
        // These views do not come from the fixture's Build, so the two colours have to be assigned
        // here before rendering.
        knob.view->GetForeground().SetColour(kRed);
        knob.view->SetBackgroundColour(kBlue);
        const juce::Image image = knob.Render();
        for (const auto& [degrees, colour] : row.ring) {
            SCOPED_TRACE(degrees);
            EXPECT_EQ(RingAt(image, degrees), colour);
        }
    }
}

TEST_F(SoftKnobTest, DiscreteRingDrawsDotsUpToTheValue)
{
    test.generator.params.values[1] = 0.6f;
    Build("<softknob ring-discrete='1' ring-discrete-nb-values='5' ring-discrete-values-radius='6'/>");
    // Replaces the blue that Build assigned, so that a place without a dot reads as 0 instead of
    // as track colour.
    test.view->SetBackgroundColour(0u);
    const juce::Image image = test.Render();
    // Dots at 0, 0.25 and 0.5 on the outer rim (radius 50), none at 0.75.
    const auto dotAt = [&](float value) {
        const float a = test.view->Geometry().Theta(value);
        const auto p = test.view->Geometry().PointAt(50.0f, a);
        return image.getPixelAt(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))).getARGB();
    };
    EXPECT_EQ(dotAt(0.0f), kRed);
    EXPECT_EQ(dotAt(0.25f), kRed);
    EXPECT_EQ(dotAt(0.5f), kRed);
    EXPECT_EQ(dotAt(0.75f), 0u);
}

TEST_F(SoftKnobTest, CentreDiscPointerAndDisabledColour)
{
    test.generator.params.values[1] = 0.5f;
    // No centre colour: no disc, but the pointer (straight up, from 28.35 to 11.3 px above the centre).
    Build("<softknob center-value-color='FF00FF00'/>");
    juce::Image image = test.Render();
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
    // 20 pixels above the centre, well between the two ends of the pointer.
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), kGreen);

    viewtest::ViewUnderTest<SoftKnob> disc;
    disc.generator.params.values[1] = 0.5f;
    disc.Build("<softknob center-color='FF102030'/>");
    disc.view->GetForeground().SetColour(kRed);
    disc.view->SetBackgroundColour(kBlue);
    EXPECT_EQ(disc.Render().getPixelAt(50, 50).getARGB(), 0xFF102030u);

    // Disabled with a disable colour: it is composed over the ring and the centre.
    disc.view->disabledOverlayColour = 0xFFFFFF00u;
    disc.view->setEnabled(false);
    image = disc.Render();
    EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), 0xFFFFFF00u);
    EXPECT_EQ(RingAt(image, -90.0f), 0xFFFFFF00u);
}

// On 100 x 60 the limit is 0.5 x 30 = 15 pixels around (50, 30), so (65, 30) is the last column
// that hits and (66, 30) misses.
TEST_F(SoftKnobTest, HitTestRadiusLeavesTheDrawingAlone)
{
    test.Build("<softknob hittest-radius='0.5'/>", 100, 60);
    EXPECT_TRUE(test.view->hitTest(65, 30));
    EXPECT_FALSE(test.view->hitTest(66, 30));
    EXPECT_FALSE(test.view->hitTest(50, 46));
    // Without the attribute even the corner (0, 0) hits, far outside the knob's circle.
    viewtest::ViewUnderTest<SoftKnob> whole;
    whole.Build("<softknob/>", 100, 60);
    EXPECT_TRUE(whole.view->hitTest(0, 0));
}

namespace {
// A knob whose feature claims the pointer for parameter 2 wherever it is.
struct ClaimedKnob : SoftKnob
{
    using SoftKnob::SoftKnob;
    // The id is written before the base class runs, so the base sees the parameter as already
    // claimed. The claim depends on FeaturesHandleMouse, so a knob that keeps the pointer for
    // itself is never overruled here.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId) override
    {
        if (FeaturesHandleMouse() && claims)
            paramId = 2;
        return SoftKnob::HandleMouseEvent(kind, e, paramId);
    }
    // Clearing this turns the knob into one whose features ignore the pointer, without needing a
    // second subclass.
    bool claims = true;
};
} // namespace

namespace {
// A knob of another ring shape and a centre that records how it is asked to paint.
struct ShapedKnob : SoftKnob
{
    using SoftKnob::SoftKnob;
    // Adds the whole bounding box and ignores the last three numbers, so the ring covers the
    // corners, which a round one cannot reach.
    void AddRingSegment(juce::Path& path, float x, float y, float w, float h, float, float, float) override
    {
        path.addRectangle(x, y, w, h);
        ++segments;
    }
    // Only records the flags and paints nothing, so the number of entries tells how often a render
    // asked for the centre.
    void PaintCenterLayer(juce::Graphics&, bool hovered, bool active) override
    {
        layers.push_back({hovered, active});
    }
    void PaintCenterShadow(juce::Graphics&, bool, juce::Colour centreColour) override
    {
        shadowColours.push_back(centreColour.getARGB());
    }
    int segments = 0;
    std::vector<std::pair<bool, bool>> layers;
    std::vector<uint32_t> shadowColours;
};
} // namespace

TEST(SoftKnobLayers, RingShapeAndCentreLayersAreTheSubclasssToReplace)
{
    viewtest::ViewUnderTest<ShapedKnob> test;
    ShapedKnob& knob = test.Build("<softknob center-color='FF102030'/>");
    knob.SetBackgroundColour(kBlue);
    // A single render fills all three records, and they are compared before another render can add
    // to them.
    const juce::Image image = test.Render();
    EXPECT_GT(knob.segments, 0);
    EXPECT_EQ(image.getPixelAt(2, 2).getARGB(), kBlue); // the corner of the square ring
    EXPECT_EQ(knob.shadowColours, std::vector<uint32_t>{0xFF102030u});
    ASSERT_EQ(knob.layers.size(), 1u);
    // The second flag is the active one: true here and false once the knob is disabled.
    EXPECT_TRUE(knob.layers[0].second);

    knob.setEnabled(false);
    // The records pile up over renders. Without clearing, the count of one below would include the
    // entry of the first render.
    knob.layers.clear();
    test.Render();
    ASSERT_EQ(knob.layers.size(), 1u);
    EXPECT_FALSE(knob.layers[0].second);
}

// With R 50 the zone boundary is 28.5 pixels from the centre. (50, 8) is 42 away and counts as
// ring; (50, 95) is 45 away but at 180 degrees, beyond the travel, so it falls back to the main
// parameter just like the centre does.
TEST(SoftKnobHover, ZonesOfAClaimingFeature)
{
    // The knob gets parameters 1 and 2: 1 is the one it works on by itself, 2 the one its feature
    // claims.
    viewtest::ViewUnderTest<ClaimedKnob> test({1, 2});
    ClaimedKnob& knob = test.Build("<softknob center-color='FF202020'/>");
    struct Row
    {
        float x, y;
        int zone;
        int32_t active;
        bool featuresHandle, inValueZone;
    } rows[] = {
        {50.0f, 50.0f, 0, 1, false, false}, // over the centre: the main parameter keeps it
        {50.0f, 8.0f, 1, 2, true, true},    // on the ring
        {50.0f, 95.0f, 0, 1, false, false}, // on the ring band but beyond the travel + 0.1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        knob.mouseMove(viewtest::MouseAt(knob, {row.x, row.y}));
        EXPECT_EQ(knob.hoverZone, row.zone);
        EXPECT_EQ(knob.activeParamId, row.active);
        EXPECT_EQ(knob.FeaturesHandleMouse(), row.featuresHandle);
        EXPECT_EQ(knob.IsPointerInValueZone(), row.inValueZone);
        // 7 is neither of the knob's parameters, so finding it again afterwards proves that the
        // base class did not write the id.
        int32_t id = 7;
        // The qualified call bypasses the override and tests the base alone: in zone 0 it writes
        // the main parameter 1, on the ring it leaves the id for the features.
        knob.SoftKnob::HandleMouseEvent(kSliderPress, viewtest::MouseAt(knob, {row.x, row.y}), id);
        EXPECT_EQ(id, row.zone == 0 ? 1 : 7);
    }
    knob.mouseExit(viewtest::MouseAt(knob, {0.0f, 0.0f}));
    // Leaving the knob gives 2, the value for "in no zone", and not 0, which would mean the
    // centre.
    EXPECT_EQ(knob.hoverZone, 2);

    // With this flag the features get the pointer even over the centre, the very point where they
    // were refused in the first row.
    knob.featuresInterceptCenter = true;
    knob.mouseMove(viewtest::MouseAt(knob, {50.0f, 50.0f}));
    EXPECT_TRUE(knob.FeaturesHandleMouse());
}

// The same point over the middle, but with no centre colour. There is nothing to keep apart from
// the ring, so the zone stays at 2 and the features may handle the pointer everywhere.
TEST(SoftKnobHover, NoCentreMeansNoZoneTracking)
{
    viewtest::ViewUnderTest<ClaimedKnob> test({1, 2});
    ClaimedKnob& knob = test.Build("<softknob/>");
    knob.mouseMove(viewtest::MouseAt(knob, {50.0f, 50.0f}));
    EXPECT_EQ(knob.hoverZone, 2);
    EXPECT_TRUE(knob.FeaturesHandleMouse());
}

// (50, 8) is the point that gave zone 1 with a claiming feature. When nothing claims it, the ring
// position alone must not change the zone or the active parameter.
TEST(SoftKnobHover, UnclaimedPointerIsInNoZone)
{
    viewtest::ViewUnderTest<ClaimedKnob> test({1, 2});
    ClaimedKnob& knob = test.Build("<softknob center-color='FF202020'/>");
    knob.claims = false;
    knob.mouseMove(viewtest::MouseAt(knob, {50.0f, 8.0f}));
    EXPECT_EQ(knob.hoverZone, 2);
    EXPECT_EQ(knob.activeParamId, 1);
}

// Over a whole turn, theta(0.9) is 2 pi x 0.9 - pi, or 144 degrees, and theta(1.1) is 216, which
// is the same direction as -144. Both samples near the bottom are therefore inside the span, while
// 120 degrees is value 0.83 and lies before it.
TEST_F(SoftKnobTest, FullTurnWithValueWrapContinuesPastTheBottom)
{
    ISliderAttribute attributes;
    attributes.valueWrap = true;
    test.Build("<softknob angle='3.14159265' left-angle='3.14159265'/>", 100, 100, attributes);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        // The block ends the drawing context before any pixel of the image is read.
        juce::Graphics g(image);
        // 0.9 .. 1.1 crosses the bottom (value 1 = 180 degrees).
        test.view->PaintValueSpan(g, 0.9f, 0.2f, juce::Colour(kGreen), juce::Colour(kTransparentWhite), false);
    }
    // The span band lies between 36.7 and 43.3 pixels from the centre.
    const auto at = [&](float degrees) {
        const float radians = degrees * juce::MathConstants<float>::pi / 180.0f;
        return image.getPixelAt(static_cast<int>(std::lround(50.0f + 40.0f * std::sin(radians))),
                                static_cast<int>(std::lround(50.0f - 40.0f * std::cos(radians))))
            .getARGB();
    };
    EXPECT_EQ(at(170.0f), kGreen);
    EXPECT_EQ(at(-170.0f), kGreen); // past the end, continued from the other side
    EXPECT_EQ(at(120.0f), 0u);
}

// Nothing but the marker or the range is painted onto these blank images, so every other pixel
// must remain transparent.
TEST_F(SoftKnobTest, MarkerAndRangeOnTheRing)
{
    Build("<softknob value-marker-width='0.1'/>");
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        test.view->PaintValueMarker(g, 0.5f, juce::Colour(kGreen), juce::Colour(kTransparentWhite),
                                    test.view->GetShownParamId());
    }
    EXPECT_EQ(RingAt(image, 0.0f), kGreen);
    // 30 degrees corresponds to a value of about 0.6, too far from the marker at 0.5 to be covered
    // by it.
    EXPECT_EQ(RingAt(image, 30.0f), 0u);

    juce::Image range(juce::Image::ARGB, 100, 100, true);
    {
        // The outer radius is 50 x (1 - 0.4 - 0.02) = 29 and the thickness 50 x 0.2 = 10, so the
        // band runs from 19 to 29.
        juce::Graphics g(range);
        // Without a centre the band is t / 2 thick inside 1 - t - 0.02.
        test.view->PaintValueRange(g, 0.25f, 0.75f, juce::Colour(kGreen), juce::Colour(kTransparentWhite), {});
        test.view->PaintValueRange(g, 0.9f, 0.8f, juce::Colour(kRed), juce::Colour(kTransparentWhite), {});
    }
    EXPECT_EQ(range.getPixelAt(50, 50 - 24).getARGB(), kGreen); // top, radius 24 (between 19 and 29)
    EXPECT_EQ(range.getPixelAt(50, 10).getAlpha(), 0);          // not on the ring itself
    EXPECT_EQ(range.getPixelAt(26, 50).getAlpha(), 0);          // -90 degrees: value 0.2, outside the range
}

// Descriptors reach the view's fields by attribute name. Each setter must change the same field
// that the getter reads, which the table checks as a round trip before the fields themselves are
// compared.
TEST_F(SoftKnobTest, DescriptorListNamesTheKnob)
{
    Build("<softknob/>");
    const AttributesDescription& description = test.view->DescribeAttributes();
    EXPECT_EQ(description.className, "softknob");
    const AttributeEntry& radius = description.GetAttribute("radius");
    radius.setter(*test.view, AttributeValue(0.5));
    EXPECT_FLOAT_EQ(test.view->radius, 0.5f);
    // 0.5 survives the way from double to float and back unchanged, so the comparison can be
    // exact. The numbers in the table below have the same property.
    EXPECT_DOUBLE_EQ(static_cast<double>(radius.getter(*test.view)), 0.5);
    EXPECT_NE(description.FindAttribute("center-value-color"), nullptr);

    // Members of the outline records and of the ring shadows are reached too.
    struct Row
    {
        const char* name;
        AttributeValue value;
    };
    const Row rows[] = {{"center-outer-outline-contrast", AttributeValue(0.25)},
                        {"center-extra-outline-gradient", AttributeValue(true)},
                        {"center-outline-hover-color", AttributeValue(juce::Colour(0xFF102030u))},
                        {"ring-gradient-size", AttributeValue(3.0)},
                        {"center-position", AttributeValue(int64_t{1})}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry* entry = description.FindAttribute(row.name);
        // Asserted because the pointer is dereferenced next; an unknown name would otherwise end
        // the whole run instead of this test.
        ASSERT_NE(entry, nullptr);
        entry->setter(*test.view, row.value);
        EXPECT_EQ(entry->getter(*test.view), row.value);
    }
    EXPECT_FLOAT_EQ(test.view->centerOuterOutline.contrast, 0.25f);
    EXPECT_TRUE(test.view->centerExtraOutline.gradient);
    EXPECT_FLOAT_EQ(test.view->ringGradient.size, 3.0f);
    // The entry deals in plain integers while the field is an enumeration; 1 must arrive as
    // OverOutlines.
    EXPECT_EQ(test.view->centerPosition, CenterLayerPosition::OverOutlines);
}

// A number the field cannot hold is refused with the conversion's error and
// leaves the field; a text entry's getter refers to the stored text.
TEST_F(SoftKnobTest, ViewEntriesRefuseNumbersTheirFieldCannotHold)
{
    Build("<softknob ring-discrete-nb-values='5' radius='0.8' center-position='over-outlines' center-text='A'/>");
    const AttributesDescription& description = test.view->DescribeAttributes();
    struct Row
    {
        const char* name;
        AttributeValue value;
        const char* error;
    };
    const Row rows[] = {
        {"ring-discrete-nb-values", AttributeValue(int64_t{1} << 33), "doesn't fit in an int."},
        {"center-position", AttributeValue(int64_t{1} << 33), "doesn't fit in an int."},
        {"radius", AttributeValue(1e39), "doesn't fit in a float."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry& entry = description.GetAttribute(row.name);
        // Read through the same getter as after the attempt, so a partly written field would show
        // up as a difference.
        const AttributeValue before = entry.getter(*test.view);
        try {
            entry.setter(*test.view, row.value);
            // Reached only when the setter accepted the number. It records a failure and goes on,
            // so the unchanged-value check below still runs.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(row.error), std::string::npos) << error.what();
        }
        EXPECT_EQ(entry.getter(*test.view), before);
    }
    // Checked on the fields as well, so that a getter returning a stale value could not hide a
    // write.
    EXPECT_EQ(test.view->ringDiscreteNbValues, 5);
    EXPECT_EQ(test.view->centerPosition, CenterLayerPosition::OverOutlines);
    EXPECT_FLOAT_EQ(test.view->radius, 0.8f);

    const AttributeValue text = description.GetAttribute("center-text").getter(*test.view);
    EXPECT_EQ(text.Index(), 5u); // referenced, not copied
    // The same address proves that the getter hands out the field itself. The value is therefore
    // only usable while the view and its text exist.
    EXPECT_EQ(&static_cast<const std::string&>(text), &test.view->centerText);
}

// The two ring shadows have their descriptors (flag, colour, radius,
// offset), the centre value's shadow none; the ring gradient has its five
// entries.
TEST_F(SoftKnobTest, DescriptorListHoldsTheRingShadowsAndTheRingGradient)
{
    Build(R"(<softknob ring-drop-shadow="1" ring-drop-shadow-radius="3"/>)");
    const AttributesDescription& description = test.view->DescribeAttributes();
    // The names are put together from a prefix and a member, so "ring-drop-" with "shadow-offset"
    // looks up "ring-drop-shadow-offset". The third prefix must find nothing for any of the four.
    for (const char* member : {"shadow", "shadow-color", "shadow-radius", "shadow-offset"}) {
        SCOPED_TRACE(member);
        EXPECT_NE(description.FindAttribute(std::string("ring-inner-") + member), nullptr);
        EXPECT_NE(description.FindAttribute(std::string("ring-drop-") + member), nullptr);
        EXPECT_EQ(description.FindAttribute(std::string("center-value-drop-") + member), nullptr);
    }
    EXPECT_EQ(description.GetAttribute("ring-drop-shadow").getter(*test.view), AttributeValue(true));
    EXPECT_EQ(description.GetAttribute("ring-drop-shadow-radius").getter(*test.view), AttributeValue(3.0f));
    // The offset travels as text but is stored as a point: "2,-3" becomes (2, -3), and the getter
    // has to write it back in the same form.
    description.GetAttribute("ring-inner-shadow-offset").setter(*test.view, AttributeValue(std::string("2,-3")));
    EXPECT_EQ(test.view->ringInnerShadow.offset, juce::Point<int>(2, -3));
    // Marks this record as the inner shadow; writing the offset must not disturb it.
    EXPECT_TRUE(test.view->ringInnerShadow.inner);
    EXPECT_EQ(description.GetAttribute("ring-inner-shadow-offset").getter(*test.view),
              AttributeValue(std::string("2,-3")));
    struct Row
    {
        const char* name;
        int32_t kind;
        AttributeValue defaultValue;
    };
    const Row rows[] = {{"ring-gradient-size", kAttributeDouble, AttributeValue(1.0)},
                        {"ring-gradient-type", kAttributeInt, AttributeValue(int64_t{0})},
                        {"ring-mirror-gradient", kAttributeBool, AttributeValue(false)},
                        {"ring-gradient-color", kAttributeString, AttributeValue(std::string())},
                        {"ring-gradient-direction", kAttributeString, AttributeValue(std::string("down"))}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry* entry = description.FindAttribute(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, row.kind);
        // Compares the default held by the descriptor itself, not what this view currently has,
        // which would be read through the getter.
        EXPECT_EQ(entry->value, row.defaultValue);
    }
}

// Written always through the write access, which repaints, even with the
// value the gradient holds.
TEST_F(SoftKnobTest, RingGradientEntriesWriteTheGradientAndRepaint)
{
    Build("<softknob/>");
    const AttributesDescription& description = test.view->DescribeAttributes();
    // JUCE drops repaint requests of a component that isn't visible, and the counter would then
    // stay at 0.
    test.view->setVisible(true);
    int repaints = 0;
    // The component takes ownership of the counter, so the test must not delete it.
    test.view->setCachedComponentImage(new widgettest::RepaintCounter(repaints));
    // Installing a cached image triggers a repaint of its own, so the count starts from here.
    repaints = 0;
    description.GetAttribute("ring-gradient-type").setter(*test.view, AttributeValue(int64_t{2}));
    EXPECT_EQ(test.view->ringGradient.type, 2);
    EXPECT_GT(repaints, 0);
    // Writes 2 a second time: the repaint has to come even though the gradient already holds that
    // value.
    repaints = 0;
    description.GetAttribute("ring-gradient-type").setter(*test.view, AttributeValue(int64_t{2}));
    EXPECT_GT(repaints, 0);
    description.GetAttribute("ring-mirror-gradient").setter(*test.view, AttributeValue(true));
    EXPECT_TRUE(test.view->ringGradient.mirror);
    const AttributeEntry& direction = description.GetAttribute("ring-gradient-direction");
    direction.setter(*test.view, AttributeValue(std::string("0,0,1,1")));
    EXPECT_FLOAT_EQ(test.view->ringGradient.x1, 1.0f);
    EXPECT_FLOAT_EQ(test.view->ringGradient.y1, 1.0f);
    // Compared with the gradient's own text form instead of the string that was written, because
    // the getter may spell the same direction differently.
    EXPECT_EQ(direction.getter(*test.view), AttributeValue(test.view->ringGradient.DirectionToText()));
    const AttributeEntry& colours = description.GetAttribute("ring-gradient-color");
    // Two stops separated by a semicolon, each a position and a colour.
    colours.setter(*test.view, AttributeValue(std::string("0,FFFF0000;1,FF0000FF")));
    EXPECT_EQ(test.view->ringGradient.stops.size(), 2u);
    EXPECT_EQ(colours.getter(*test.view), AttributeValue(test.view->ringGradient.ColoursToText()));
    // Removes the counter, which refers to the local count, before that variable goes out of
    // scope. The view belongs to the fixture and lives longer.
    test.view->setCachedComponentImage(nullptr);
}

// Each centre colour turns the centre on and off again, with no repaint.
TEST_F(SoftKnobTest, CentreColourEntriesRecomputeTheActiveCentre)
{
    for (const char* name : {"center-color", "center-hover-color", "center-value-color"}) {
        SCOPED_TRACE(name);
        // A fresh knob for each colour. Otherwise a colour left by the previous round could keep
        // the centre on and hide an entry that does nothing.
        viewtest::ViewUnderTest<SoftKnob> fresh;
        SoftKnob& knob = fresh.Build("<softknob/>");
        ASSERT_FALSE(knob.hasCenter);
        knob.setVisible(true);
        int repaints = 0;
        knob.setCachedComponentImage(new widgettest::RepaintCounter(repaints));
        // Clears what making the counter known to the component has added, so that the final 0
        // covers the two writes only.
        repaints = 0;
        const AttributeEntry& entry = knob.DescribeAttributes().GetAttribute(name);
        entry.setter(knob, AttributeValue(juce::Colour(0xFF102030u)));
        EXPECT_TRUE(knob.hasCenter);
        EXPECT_EQ(entry.getter(knob), AttributeValue(juce::Colour(0xFF102030u)));
        // Fully transparent white: the alpha of 0 is what turns the centre off, whatever the other
        // channels hold.
        entry.setter(knob, AttributeValue(juce::Colour(0x00FFFFFFu)));
        EXPECT_FALSE(knob.hasCenter);
        EXPECT_EQ(repaints, 0);
        // The count is destroyed before the view, so the counter that refers to it has to go
        // first.
        knob.setCachedComponentImage(nullptr);
    }
}

// The four position entries turn their words into numbers for the editor.
TEST_F(SoftKnobTest, PositionEntriesParseTheirWords)
{
    Build("<softknob/>");
    const AttributesDescription& description = test.view->DescribeAttributes();
    struct Row
    {
        const char* name;
        const char* word;
        int64_t number;
        const char* unknownMessage;
    };
    const Row rows[] = {
        {"center-shadow-position", "over-outlines", 1, "K: unknown center-shadow-position : 'top'"},
        {"center-position", "over-outlines-ring", 2, "K: unknown center-position : 'top'"},
        {"ring-inner-shadow-position", "foreground", 1, "K: unknown ring shadow position : 'top'"},
        {"ring-drop-shadow-position", "background", 2, "K: unknown ring shadow position : 'top'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry& entry = description.GetAttribute(row.name);
        // Asserted first, since an entry may come without a parser and the next lines call it.
        ASSERT_TRUE(entry.parser);
        EXPECT_EQ(entry.parser(row.word, "K"), AttributeValue(row.number));
        try {
            entry.parser("top", "K");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            // rfind from position 0 equal to 0 is a "starts with" test, so text may follow the
            // expected message.
            EXPECT_EQ(std::string(error.what()).rfind(row.unknownMessage, 0), 0u) << error.what();
        }
    }
}

// Value 1 puts the arc over the top of the ring. Its outer edge is at y = 50 - 40 = 10, so any
// colour at y 8 can only come from the glow.
TEST_F(SoftKnobTest, SpanGlowSpillsPastTheRing)
{
    for (const bool glowing : {false, true}) {
        SCOPED_TRACE(glowing);
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.generator.params.values[1] = 1.0f;
        knob.Build(glowing ? "<softknob radius='0.8' span-glow='6'/>" : "<softknob radius='0.8'/>");
        BaseLookAndFeel look("knob");
        knob.view->setLookAndFeel(&look);
        knob.view->GetForeground().SetColour(kRed);
        const juce::Image image = knob.Render();
        // The look is declared after the knob and destroyed before it, so it must be detached
        // first; JUCE does not allow a look to go while a component still uses it.
        knob.view->setLookAndFeel(nullptr);
        // R = 40: two pixels outside the ring, straight up.
        EXPECT_EQ(image.getPixelAt(50, 8).getAlpha() > 0, glowing);
    }
}

// A hovered knob overlays its ring with its own "hover-color" only: an opaque
// track without one leaves the value arc in the foreground colour.
TEST_F(SoftKnobTest, OnlyTheKnobsOwnHoverColourOverlaysTheHoveredRing)
{
    const struct
    {
        bool hoverColour;
        uint32_t arc;
        uint32_t track;
    } rows[] = {
        {false, kRed, kBlue},
        {true, kGreen, kGreen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hoverColour);
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.generator.params.values[1] = 0.5f;
        knob.Build("<softknob/>");
        knob.view->GetForeground().SetColour(kRed);
        knob.view->SetBackgroundColour(kBlue);
        // What the component's "hover-color" sets.
        if (row.hoverColour)
            knob.view->GetHoverSet().SetBackgroundColour(kGreen);
        // Puts the knob into its hovered state without sending it a mouse event.
        knob.view->forcedHover = true;
        const juce::Image image = knob.Render();
        EXPECT_EQ(RingAt(image, -90.0f), row.arc);
        EXPECT_EQ(RingAt(image, 90.0f), row.track);
    }
}

// The sample at y 10 is 40 pixels from the centre, outside the band, and may have colour only when
// hovered. The one at radius 24 is in the middle of the band and must be the plain range colour
// either way.
TEST_F(SoftKnobTest, HoveredRangeGlowsAroundItsBand)
{
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered);
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.Build("<softknob/>");
        BaseLookAndFeel look("knob");
        knob.view->setLookAndFeel(&look);
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g(image);
            // Only the hovered flag differs between the two rounds, so a change at the outer
            // sample can have no other cause.
            ValueRangeOptions options;
            options.hovered = hovered;
            knob.view->PaintValueRange(g, 0.25f, 0.75f, juce::Colour(kGreen), juce::Colour(kTransparentWhite), options);
        }
        knob.view->setLookAndFeel(nullptr);
        // The band lies between radii 19 and 29; the halo reaches radius 40.
        EXPECT_EQ(image.getPixelAt(50, 10).getAlpha() > 0, hovered);
        EXPECT_EQ(image.getPixelAt(50, 50 - 24).getARGB(), kGreen);
    }
}

// The disc spans 23 to 77. Stretched over it, the 40-pixel texture would also cover x = 70; drawn
// at its own size it stops at 63, and the disc's colour shows there.
TEST_F(SoftKnobTest, NoiseTextureIsDrawnUnscaled)
{
    viewtest::ImageFolder images;
    images.Make("noise.png", viewtest::PngBytes(40, 40, juce::Colour(kGreen)));
    Build("<softknob center-color='FF202020' center-noise='1' center-noise-texture='noise.png'/>");
    const juce::Image image = test.Render();
    // The disc (radius 27) starts at 23: the 40-pixel texture ends at 63.
    EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), kGreen);
    EXPECT_EQ(image.getPixelAt(70, 50).getARGB(), 0xFF202020u);
}

// The limit of 0.3 x 50 = 15 pixels leaves the ring and much of the disc outside the area that
// takes the pointer, so clipping the drawing to it would show at once.
TEST_F(SoftKnobTest, HitTestRadiusDoesNotChangeTheDrawing)
{
    const auto render = [](const char* element) {
        viewtest::ViewUnderTest<SoftKnob> knob;
        knob.generator.params.values[1] = 0.7f;
        knob.Build(element);
        knob.view->GetForeground().SetColour(kRed);
        knob.view->SetBackgroundColour(kBlue);
        return knob.Render();
    };
    const juce::Image plain = render("<softknob center-color='FF102030'/>");
    const juce::Image limited = render("<softknob center-color='FF102030' hittest-radius='0.3'/>");
    // Every third pixel in both directions is enough to cross the ring, the gap and the disc many
    // times. ASSERT stops at the first difference instead of reporting hundreds.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(plain.getPixelAt(x, y), limited.getPixelAt(x, y)) << x << "," << y;
}
