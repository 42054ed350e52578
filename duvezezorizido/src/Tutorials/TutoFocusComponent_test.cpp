/*
 * Drives the overlay without an editor: each test sets zones directly on its public members, runs
 * an update and checks the rectangles, the outline or painted pixels. Expected values assume a
 * scale of 1, where a badge is 40 pixels. The anchoring tests build a small component tree around
 * the overlay, since placement converts coordinates between components.
 */
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A visible 200 x 200 overlay of its own build context.
class TutoFocusTest : public ::testing::Test
{
protected:
    TutoFocusTest()
    {
        focus = std::make_unique<TutoFocusComponent>("Tutorial_Focus", &shared);
        focus->setBounds(0, 0, 200, 200);
        focus->setVisible(true);
        // Loads the font and picks the text colour that painting needs. The fixture registers no
        // components, so there are no side panel tabs and no keyboard.
        focus->UpdateAfterChildrenLoading();
    }
    // Fills scaled by hand because zones are rescaled only when the scale changes. placed can stay
    // unset, as UpdateFocus copies it from scaled.
    static TutoZone Zone(juce::Rectangle<int> area, const std::string& id = {})
    {
        TutoZone zone;
        zone.id = id;
        zone.area = zone.scaled = area;
        return zone;
    }
    // Paints on a fully transparent image, so a lit pixel with nothing drawn on it reads as
    // transparent and the darkness as its own colour.
    juce::Colour PixelAt(int x, int y)
    {
        juce::Image image(juce::Image::ARGB, 200, 200, true);
        juce::Graphics g(image);
        focus->PaintDrawables(g);
        return image.getPixelAt(x, y);
    }

    // Members are destroyed in reverse order: the overlay goes first, then the context it points
    // to, and JUCE is shut down last.
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    std::unique_ptr<TutoFocusComponent> focus;
};

TEST_F(TutoFocusTest, LitZonesStayFourPixelsInsideTheEdgesAndTheRestIsDark)
{
    struct Case
    {
        juce::Rectangle<int> zone;
        juce::Rectangle<int> lit;
    };
    // The first zone is moved in from the left and top, the second is clear of the edges and stays
    // whole, and the last two lose 4 pixels at the right and at the bottom.
    const Case cases[] = {
        {{0, 0, 50, 50}, {4, 4, 46, 46}},
        {{10, 10, 100, 50}, {10, 10, 100, 50}},
        {{150, 20, 50, 30}, {150, 20, 46, 30}},
        {{20, 180, 30, 20}, {20, 180, 30, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone.toString());
        focus->mZones = {Zone(c.zone)};
        focus->UpdateFocus();
        ASSERT_EQ(focus->mZoneRects.getNumRectangles(), 1);
        EXPECT_EQ(focus->mZoneRects.getRectangle(0), c.lit);
        // Dark and lit together must span the whole overlay, and the next check makes sure they do
        // not overlap.
        juce::RectangleList<int> whole(focus->mDarkRects);
        whole.add(c.lit);
        EXPECT_EQ(whole.getBounds(), juce::Rectangle<int>(0, 0, 200, 200));
        EXPECT_FALSE(focus->mDarkRects.intersects(c.lit));
        EXPECT_FALSE(focus->hitTest(c.lit.getCentreX(), c.lit.getCentreY()));
        // x 2 lies inside the 4 pixel margin, so it stays dark and keeps the click in all four
        // cases.
        EXPECT_TRUE(focus->hitTest(2, 100));
    }
    // A zone of zero width lights nothing at all, not even a sliver from the margin handling.
    focus->mZones = {Zone({10, 10, 0, 50})};
    focus->UpdateFocus();
    EXPECT_TRUE(focus->mZoneRects.isEmpty());
}

TEST_F(TutoFocusTest, NumberedZonesTallerThanTheBadgeGetOne)
{
    // Only the first qualifies: the second is exactly as high as the badge, and the third has no
    // id.
    focus->mZones = {Zone({60, 20, 50, 60}, "1"), Zone({60, 120, 50, 40}, "2"), Zone({130, 20, 50, 60})};
    focus->UpdateFocus();
    EXPECT_EQ(focus->mBadgeSize, 40.0f);
    const juce::Colour yellow(0xFFFFFF00);
    // The badge spans 57 to 97 across and 17 to 57 down. Both samples lie near its edge, away from
    // the digit in the middle, which is drawn in another colour.
    EXPECT_EQ(PixelAt(65, 30), yellow); // inside the 40 x 40 badge at (57, 17)
    EXPECT_EQ(PixelAt(95, 50), yellow);
    EXPECT_NE(PixelAt(99, 50), yellow); // past the badge, inside the zone
    EXPECT_NE(PixelAt(65, 150), yellow);
    EXPECT_NE(PixelAt(135, 30), yellow);
}

TEST_F(TutoFocusTest, ZonesApartGiveOneClosedOutlineEachAndAnUpdateReplacesThem)
{
    focus->mZones = {Zone({20, 20, 40, 40}), Zone({120, 20, 40, 40})};
    // The second pass would find four loops if an update added to the outline instead of replacing
    // it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        focus->UpdateFocus();
        ASSERT_EQ(focus->mOutline.size(), 2u);
        for (const std::vector<juce::Point<float>>& loop : focus->mOutline) {
            // Four corners and the repeated start point make five; the rounded corners only add to
            // that.
            ASSERT_GE(loop.size(), 5u);
            EXPECT_EQ(loop.front(), loop.back());
        }
    }
    focus->mZones = {Zone({20, 20, 40, 40})};
    focus->UpdateFocus();
    EXPECT_EQ(focus->mOutline.size(), 1u);
}

TEST_F(TutoFocusTest, TheBandRunsOutsideTheOuterBoundaryOfTouchingZones)
{
    // Two zones side by side form one lit region; the band is 3 pixels wide,
    // on the darkened side of its outline, and none runs between the zones.
    focus->mZones = {Zone({50, 50, 60, 40}), Zone({110, 50, 40, 80})};
    focus->UpdateFocus();
    ASSERT_EQ(focus->mOutline.size(), 1u);
    EXPECT_EQ(focus->mOutline[0].front(), focus->mOutline[0].back());
    const juce::Colour yellow(0xFFFFFF00);
    const juce::Colour dark(static_cast<juce::uint8>(0), 0, 0, static_cast<juce::uint8>(100));
    struct Case
    {
        int x, y;
        juce::Colour colour;
    };
    // The left edge is at x 50, so the band covers 47 to 50: 48 and 49 are yellow, 45 is dark and
    // 51 is lit with nothing drawn on it. At the step the taller zone's left side is at x 110 with
    // its band from 107, so 105 is dark again.
    const Case cases[] = {
        {48, 70, yellow},        {49, 70, yellow},     {45, 70, dark},   {51, 70, {}}, // left side
        {80, 48, yellow},        {80, 51, {}},         {80, 45, dark},                  // top
        {130, 131, yellow},      {130, 128, {}},       {80, 91, yellow}, {80, 88, {}},  // bottoms
        {109, 70, {}},           {110, 70, {}},        {111, 70, {}},                   // where they meet
        {151, 100, yellow},      {148, 100, {}},       {105, 100, dark}, {111, 100, {}}, // the step down
    };
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g(image);
        focus->PaintDrawables(g);
    }
    for (const Case& c : cases)
        EXPECT_EQ(image.getPixelAt(c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST_F(TutoFocusTest, ScaledAreasAreTheSmallestEnclosingRectangles)
{
    // In the third case the edges 1.5 and 6 round outwards to 1 and 6, hence width 5. In the last
    // one 1.5 and 2 become 1 and 2, so a single pixel does not vanish at half scale.
    const std::tuple<juce::Rectangle<int>, float, juce::Rectangle<int>> cases[] = {
        {{5, 5, 20, 10}, 2.0f, {10, 10, 40, 20}},
        {{10, 10, 40, 20}, 2.0f, {20, 20, 80, 40}},
        {{1, 1, 3, 3}, 1.5f, {1, 1, 5, 5}},
        {{3, 3, 1, 1}, 0.5f, {1, 1, 1, 1}},
    };
    for (const auto& [area, scale, scaled] : cases)
        EXPECT_EQ(TutoFocusComponent::ScaleZoneArea(area, scale), scaled) << area.toString() << " x" << scale;
}

TEST_F(TutoFocusTest, AnchoredZonesFollowTheirParentsAndFocusedComponentsAreLit)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 200);
    root.addAndMakeVisible(*focus);
    SmartComponent knob("Cutoff");
    knob.setBounds(100, 40, 60, 60);
    root.addAndMakeVisible(knob);
    TutoZone zone = Zone({0, 0, 30, 80});
    zone.parent = "Cutoff";
    zone.parentComponent = &knob;
    zone.offsetY = 10;
    // The zones are set first because SetFocusedComponents runs the update itself.
    focus->mZones = {zone};
    focus->SetFocusedComponents({&knob});
    // The anchor is the knob's position read in its own coordinates, (200, 80)
    // on the overlay: the zone starts 10 below it and ends at the knob's bottom
    // edge read the same way, 100. The knob itself is lit too.
    EXPECT_TRUE(focus->mZoneRects.containsRectangle({4, 90, 26, 10}));
    EXPECT_FALSE(focus->mZoneRects.containsPoint(juce::Point<int>(10, 89)));
    EXPECT_FALSE(focus->mZoneRects.containsPoint(juce::Point<int>(10, 100)));
    EXPECT_TRUE(focus->mZoneRects.containsRectangle({100, 40, 60, 60}));
    root.removeChildComponent(focus.get());
}

TEST_F(TutoFocusTest, AZoneOnTheScrolledViewportIsClippedAtItsTop)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 200);
    ZoomableComponent zoomable("Zoom", "Content", false, false, false, false);
    zoomable.setBounds(0, 0, 200, 100);
    auto content = std::make_unique<SmartComponent>("Content");
    content->setBounds(0, 0, 200, 400);
    zoomable.AddSmartChild(std::move(content));
    zoomable.UpdateAfterChildrenLoading();
    root.addAndMakeVisible(zoomable);
    // The overlay needs a parent here: clipping at the viewport's top is done only when it has
    // one.
    root.addAndMakeVisible(*focus);
    // The content rows 20 .. 60, scrolled by 30: rows 30 .. 60 show, at 0 .. 30.
    zoomable.GetViewport().setViewPosition(0, 30);
    TutoZone zone = Zone({10, 20, 50, 40});
    zone.parent = "Zoom";
    zone.parentComponent = &zoomable;
    focus->mZones = {zone};
    focus->UpdateFocus();
    // The zone first lands at 20 - 30 = -10; its top is then moved to 0 and the 10 hidden rows
    // come off the height of 40.
    EXPECT_EQ(focus->mZones.front().placed, juce::Rectangle<int>(10, 0, 50, 30));
    // The placed rectangle keeps its y of 0; only the lit one is moved in to 4, which leaves 26
    // rows.
    EXPECT_TRUE(focus->mZoneRects.containsRectangle({10, 4, 50, 26}));
    EXPECT_FALSE(focus->mZoneRects.containsPoint(juce::Point<int>(20, 31)));
    root.removeChildComponent(focus.get());
    root.removeChildComponent(&zoomable);
}

TEST_F(TutoFocusTest, AViewportThatNamesNoComponentFailsTheCreation)
{
    const auto document = xml_tools::CreateDocumentFromString(R"(<tuto_focus_component viewport="Main"/>)", false);
    try {
        TutoFocusComponent::Create(document->root, "Tutorial_Focus", shared);
        // Reaching this line means that creation accepted the unknown name.
        FAIL() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "Tutorial_Focus: viewport comp Main not found.");
        // The source is the path without its extension, as the throwing code passes it.
        EXPECT_EQ(testsupport::SourceNameOf(testsupport::SourceOf(error)),
                  "duvezezorizido/src/Tutorials/TutoFocusComponent");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
