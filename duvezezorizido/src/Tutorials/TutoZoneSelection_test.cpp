/*
 * Checks the zone overlay by feeding it mouse events and comparing the zone list, the drag state
 * and painted pixels. Most tests call the handlers directly on a bare overlay with a replaced
 * menu, so no window or modal loop is involved; one sends its events through a real window peer
 * instead. A second fixture builds the overlay from XML above a scrolled viewport, to check the
 * conversion between overlay and content coordinates.
 */
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Mode = TutoZoneSelection::DragMode;

const juce::Colour kRed(0xFFFF0000);

// Gives area and scaled the same rectangle, which is consistent only at GUI scale 1.
TutoZone ZoneAt(juce::Rectangle<int> scaled, const std::string& id = {})
{
    TutoZone zone;
    zone.id = id;
    zone.area = zone.scaled = scaled;
    return zone;
}

// A 400 x 300 overlay at the given scale, fed events directly.
class TutoZoneSelectionTest : public ::testing::Test
{
protected:
    // The scale is put into the context before the overlay receives it, since the overlay reads it
    // from there when a drawing ends.
    explicit TutoZoneSelectionTest(float scale = 1.0f)
    {
        context.scale = scale;
        overlay.SetRenderContext(&context);
        overlay.setBounds(0, 0, 400, 300);
        // Replaces the modal menu with a counter and prepared answers. The count goes up first, so
        // the first call reads answer 0, and the answers start over when they run out. Without
        // answers the menu acts as dismissed.
        overlay.runMenu = [this](const juce::PopupMenu&) {
            ++menus;
            return menuAnswers.empty() ? 0 : menuAnswers[static_cast<size_t>(menus - 1) % menuAnswers.size()];
        };
    }
    // The overlay is both the event and the original component, so the points are overlay
    // coordinates. The press point is passed separately because mouseDrag measures its offset from
    // it, and the last argument marks the mouse as moved when the two points differ.
    juce::MouseEvent Event(juce::Point<int> at, juce::Point<int> down, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &overlay, &overlay, juce::Time::getCurrentTime(), down.toFloat(),
                                juce::Time::getCurrentTime(), 1, at != down);
    }
    // Press at from, drag through each point, release at the last.
    void Drag(juce::Point<int> from, std::vector<juce::Point<int>> through,
              juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        overlay.mouseDown(Event(from, from, mods));
        for (const juce::Point<int> point : through)
            overlay.mouseDrag(Event(point, from, mods));
        // The release keeps the button in its modifiers, as JUCE does; without it mouseUp would
        // return at once. With no drag points it happens at the press point.
        overlay.mouseUp(Event(through.empty() ? from : through.back(), from, mods));
    }
    void RightClick(juce::Point<int> at)
    {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        overlay.mouseDown(Event(at, at, right));
        overlay.mouseUp(Event(at, at, right));
    }
    juce::Image Paint()
    {
        // The image starts out cleared, so an alpha of 0 in a test means that nothing was painted
        // there.
        juce::Image image(juce::Image::ARGB, 400, 300, true);
        juce::Graphics g(image);
        overlay.PaintDrawables(g);
        return image;
    }

    // Declared first so that JUCE is set up before the overlay and shut down after it. The context
    // likewise stands before the overlay that points to it.
    juce::ScopedJuceInitialiser_GUI gui;
    RenderContext context;
    TutoZoneSelection overlay{"Zones"};
    int menus = 0;
    std::vector<int> menuAnswers;
};

class TutoZoneSelectionAtScale2 : public TutoZoneSelectionTest
{
protected:
    TutoZoneSelectionAtScale2() : TutoZoneSelectionTest(2.0f) {}
};

// The corners (100, 60) and (20, 20) span (20, 20, 80, 40) on screen, which is (10, 10, 40, 20) at
// scale 1. The point in between has no effect, as no zone is being edited while a new one is
// drawn.
TEST_F(TutoZoneSelectionAtScale2, ADragAppendsAZoneInScaleOnePixels)
{
    Drag({100, 60}, {{60, 40}, {20, 20}});
    ASSERT_EQ(overlay.mZones.size(), 1u);
    const TutoZone& zone = overlay.mZones[0];
    EXPECT_EQ(zone.area, juce::Rectangle<int>(10, 10, 40, 20));
    EXPECT_EQ(zone.scaled, juce::Rectangle<int>(20, 20, 80, 40));
    // The remaining fields keep their defaults, as a drawing sets only the two rectangles.
    EXPECT_EQ(zone.placed, juce::Rectangle<int>());
    EXPECT_TRUE(zone.id.empty());
    EXPECT_TRUE(zone.parent.empty());
    EXPECT_EQ(zone.offsetY, 0);
    EXPECT_EQ(zone.parentComponent, nullptr);
    EXPECT_FALSE(overlay.mCreating);
}

TEST_F(TutoZoneSelectionAtScale2, RealMouseEventsDrawAZone)
{
    // Through the window system's peer, as the editor receives them.
    overlay.addToDesktop(0);
    overlay.setVisible(true);
    juce::ComponentPeer* peer = overlay.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    // Each event is 50 milliseconds later than the one before, so their times always increase. A
    // change of the held flag between two events is what makes JUCE report a press or a release.
    const auto send = [&](float x, float y, bool held) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    };
    // Moves the pointer there first, without a button, so that the next event is a press at this
    // point.
    send(100.0f, 60.0f, false);
    send(100.0f, 60.0f, true);
    send(60.0f, 40.0f, true);
    send(20.0f, 20.0f, true);
    send(20.0f, 20.0f, false);
    ASSERT_EQ(overlay.mZones.size(), 1u);
    EXPECT_EQ(overlay.mZones[0].area, juce::Rectangle<int>(10, 10, 40, 20));
    EXPECT_EQ(overlay.mZones[0].scaled, juce::Rectangle<int>(20, 20, 80, 40));

    // Then a real drag of its right edge (at x = 100) widens it.
    send(101.0f, 40.0f, false);
    // The body covers x 20 to 99, so 101 misses it and falls in the right edge band, x 95 to 104.
    // The 20 pixels to the right widen the zone from 80 to 100, and the 5 pixels down are ignored.
    send(101.0f, 40.0f, true);
    send(121.0f, 45.0f, true);
    send(121.0f, 45.0f, false);
    ASSERT_EQ(overlay.mZones.size(), 1u);
    EXPECT_EQ(overlay.mZones[0].scaled, juce::Rectangle<int>(20, 20, 100, 40));
    overlay.removeFromDesktop();
}

TEST_F(TutoZoneSelectionTest, PressesPickTheFirstRegionInOrder)
{
    // Zone (50, 50, 100, 60): body y 55..104, edges 5 pixels either side.
    struct Case
    {
        juce::Point<int> at;
        Mode mode;
    };
    // The points sit on both sides of each border. The left band starts at x 45, so 44 misses; x
    // 52 lies in that band too, but the body is tested first. The bottom band covers y 105 to 114,
    // so 115 misses.
    const Case cases[] = {
        {{48, 80}, Mode::LeftEdge},    {{45, 80}, Mode::LeftEdge},   {{44, 80}, Mode::None},
        {{52, 80}, Mode::Move},        {{148, 80}, Mode::Move},      {{152, 80}, Mode::RightEdge},
        {{100, 45}, Mode::TopEdge},    {{100, 54}, Mode::TopEdge},   {{100, 55}, Mode::Move},
        {{100, 44}, Mode::None},       {{100, 104}, Mode::Move},     {{100, 105}, Mode::BottomEdge},
        {{100, 114}, Mode::BottomEdge}, {{100, 115}, Mode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString());
        overlay.mZones = {ZoneAt({50, 50, 100, 60})};
        // A click on empty ground leaves mCreating set, because mouseUp clears it only when it
        // adds a zone. Without this reset it would carry over into the next case.
        overlay.mCreating = false;
        overlay.mouseDown(Event(c.at, c.at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        EXPECT_EQ(overlay.mDragMode, TutoZoneSelection::ToInt(c.mode));
        EXPECT_EQ(overlay.mCreating, c.mode == Mode::None);
        EXPECT_EQ(overlay.EditedZone(), c.mode == Mode::None ? nullptr : &overlay.mZones[0]);
        overlay.mouseUp(Event(c.at, c.at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        EXPECT_EQ(overlay.mDragMode, 0);
        EXPECT_EQ(overlay.mZones.size(), 1u); // a release where it was pressed draws nothing
    }
}

TEST_F(TutoZoneSelectionTest, DragsMoveAndResizeTheScaledRectangleOnly)
{
    struct Case
    {
        juce::Point<int> press;
        std::vector<juce::Point<int>> through;
        juce::Rectangle<int> scaled;
    };
    // Each result follows from the total offset and the one side that was grabbed. For the left
    // edge, dx is -20, so x goes from 50 to 30 and the width from 100 to 120, while the vertical
    // movement is ignored. For the top edge dragged to y 200, the height would be 50 - 200 + 60 =
    // -90 and is held at 0.
    const Case cases[] = {
        {{100, 80}, {{110, 85}, {120, 90}}, {70, 60, 100, 60}},   // move, applied step by step
        {{150, 80}, {{160, 80}, {170, 95}}, {50, 50, 120, 60}},   // right edge
        {{100, 110}, {{100, 100}, {90, 90}}, {50, 50, 100, 40}},  // bottom edge
        {{100, 50}, {{100, 60}, {100, 70}}, {50, 70, 100, 40}},   // top edge
        {{100, 50}, {{100, 200}}, {50, 200, 100, 0}},             // top edge past the bottom
        {{48, 80}, {{38, 80}, {28, 60}}, {30, 50, 120, 60}},      // left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toString());
        overlay.mZones = {ZoneAt({50, 50, 100, 60})};
        Drag(c.press, c.through);
        ASSERT_EQ(overlay.mZones.size(), 1u);
        EXPECT_EQ(overlay.mZones[0].scaled, c.scaled);
        // The drags leave the scale 1 rectangle as it was.
        EXPECT_EQ(overlay.mZones[0].area, juce::Rectangle<int>(50, 50, 100, 60));
        // Leftover offsets would be subtracted from the first step of the next drag.
        EXPECT_EQ(overlay.mLastDx, 0);
        EXPECT_EQ(overlay.mLastDy, 0);
    }
}

TEST_F(TutoZoneSelectionTest, ADragAfterTheEditorEmptiedTheZonesChangesNothing)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    overlay.mZones = {ZoneAt({50, 50, 100, 60})};
    overlay.mouseDown(Event({100, 80}, {100, 80}, left));
    ASSERT_NE(overlay.EditedZone(), nullptr);
    // The overlay is not told about this, so its pointer to the zone remains set; EditedZone
    // notices that no listed zone has that address.
    overlay.mZones.clear();
    EXPECT_EQ(overlay.EditedZone(), nullptr);
    overlay.mouseDrag(Event({120, 90}, {100, 80}, left));
    overlay.mouseUp(Event({120, 90}, {100, 80}, left));
    EXPECT_TRUE(overlay.mZones.empty()); // the press was a move, not a drawing
}

TEST_F(TutoZoneSelectionTest, TheMenuNumbersClearsAndDeletesZones)
{
    struct Case
    {
        int answer;
        size_t zones;
        std::string id;
    };
    // The ids are the item numbers less 2, so 5 gives "3" and the last item, 11, gives "9". The
    // starting id "7" is none of the values that the menu sets here, so an unchanged zone can be
    // told from a renumbered one.
    const Case cases[] = {
        {TutoZoneSelection::kFirstIdItem, 1, "1"}, {5, 1, "3"},  {TutoZoneSelection::kLastIdItem, 1, "9"},
        {TutoZoneSelection::kNoIdItem, 1, ""},     {0, 1, "7"},  {TutoZoneSelection::kDeleteItem, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        overlay.mZones = {ZoneAt({50, 50, 100, 60}, "7")};
        menus = 0;
        menuAnswers = {c.answer};
        RightClick({100, 80});
        EXPECT_EQ(menus, 1);
        ASSERT_EQ(overlay.mZones.size(), c.zones);
        if (c.zones == 1) {
            EXPECT_EQ(overlay.mZones[0].id, c.id);
            EXPECT_EQ(overlay.mZones[0].scaled, juce::Rectangle<int>(50, 50, 100, 60));
        }
    }
}

TEST_F(TutoZoneSelectionTest, DismissingOneZonesMenuOpensTheNextOnesUnderTheClick)
{
    // Both bodies contain (100, 80): the first covers y 55 to 104, the second x 80 to 179 and y 65
    // to 114.
    overlay.mZones = {ZoneAt({50, 50, 100, 60}, "1"), ZoneAt({80, 60, 100, 60}, "2")};
    // The first menu is dismissed and the second gets item 7, which is the id "5".
    menuAnswers = {0, TutoZoneSelection::kFirstIdItem + 4};
    RightClick({100, 80});
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(overlay.mZones[0].id, "1");
    EXPECT_EQ(overlay.mZones[1].id, "5");
    EXPECT_TRUE(overlay.mZones.size() == 2u);
    // A right-button release draws nothing.
    overlay.mZones.clear();
    menus = 0;
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Without zones there is nothing to open a menu for, and the movement to (60, 60) would make a
    // zone if the button were the left one.
    overlay.mouseDown(Event({10, 10}, {10, 10}, right));
    overlay.mouseUp(Event({60, 60}, {10, 10}, right));
    EXPECT_TRUE(overlay.mZones.empty());
    EXPECT_EQ(menus, 0);
}

TEST_F(TutoZoneSelectionTest, AZoneUnderElevenPixelsHighHasNoBodyButItsEdgesStillDrag)
{
    // Ten pixels less five at each end leave a body of height 0. The top band covers y 45 to 54
    // and the bottom band y 55 to 64, so the two together span the whole zone.
    overlay.mZones = {ZoneAt({50, 50, 100, 10})};
    menuAnswers = {TutoZoneSelection::kDeleteItem};
    RightClick({100, 55});
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(overlay.mZones.size(), 1u);
    for (const juce::Point<int> at : {juce::Point<int>{100, 52}, juce::Point<int>{100, 55}}) {
        overlay.mouseDown(Event(at, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        EXPECT_NE(overlay.mDragMode, TutoZoneSelection::ToInt(Mode::Move)) << at.toString();
        EXPECT_NE(overlay.mDragMode, TutoZoneSelection::ToInt(Mode::None)) << at.toString();
        overlay.mouseUp(Event(at, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    }
    // The press at y 60 is in the bottom band, and 20 pixels down take the height from 10 to 30.
    Drag({100, 60}, {{100, 80}});
    EXPECT_EQ(overlay.mZones[0].scaled, juce::Rectangle<int>(50, 50, 100, 30));
}

TEST_F(TutoZoneSelectionTest, WithoutViewportTheWholeOverlayIsDarkenedOutsideTheZones)
{
    overlay.mZones = {ZoneAt({50, 50, 100, 60}, "4")};
    const juce::RectangleList<int> dark = overlay.DarkRectangles();
    EXPECT_EQ(dark.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_FALSE(dark.intersects(juce::Rectangle<int>(50, 50, 100, 60)));
    const juce::Image image = Paint();
    // The badge is 40 pixels wide at scale 1. The point is close to its corner, while the id is
    // drawn in black at the centre.
    EXPECT_EQ(image.getPixelAt(85, 85), kRed);  // inside the badge, (50, 50) to (90, 90)
    // The frame line is three pixels wide and centred on x 150, so it covers this pixel
    // completely.
    EXPECT_EQ(image.getPixelAt(150, 80), kRed); // the right frame
    EXPECT_EQ(image.getPixelAt(120, 110), kRed); // the bottom frame
    EXPECT_EQ(image.getPixelAt(120, 80).getAlpha(), 0); // lit inside
    // One layer of the dark colour on a clear image keeps its own alpha of 125; a second layer
    // would raise it.
    EXPECT_EQ(image.getPixelAt(300, 200).getAlpha(), 125);
    EXPECT_EQ(image.getPixelAt(300, 200).getRed(), 0);
}

TEST_F(TutoZoneSelectionTest, AViewportThatNamesNoComponentFailsTheCreation)
{
    DeclarativeUI::SShared shared;
    // The same document serves both halves of the test. At first no component is called "Main",
    // which throws; later one is registered that is not zoomable, which gives an overlay without a
    // viewport.
    const auto document = xml_tools::CreateDocumentFromString(R"(<tuto_zones_selection viewport="Main"/>)", false);
    EXPECT_EQ(testsupport::ThrownMessage([&] { TutoZoneSelection::Create(document->root, "Zones", shared); }),
              "Zones: viewport comp Main not found.");
    EXPECT_EQ(testsupport::SourceNameOf(
                  testsupport::ThrownSource([&] { TutoZoneSelection::Create(document->root, "Zones", shared); })),
              "duvezezorizido/src/Tutorials/TutoZoneSelection");
    SmartComponent plain("Main");
    shared.components["Main"] = &plain;
    const auto overlay = TutoZoneSelection::Create(document->root, "Zones", shared);
    EXPECT_EQ(overlay->mViewport, nullptr);
    EXPECT_EQ(overlay->Scroll(), 0);
}

// The builder's overlay over a 200 x 300 viewport on a 200 x 600 content.
class TutoZoneSelectionOverViewport : public ::testing::Test
{
protected:
    // The content is twice as high as the viewport, which leaves room to scroll. The overlay
    // stands after the zoomable component because Create looks its name up during the build.
    TutoZoneSelectionOverViewport()
        : tree(R"(<zoomablecomponent title="Main Viewport" x="0" y="0" w="200" h="300" attached_comp="Content">)"
               R"(<label title="Content" x="0" y="0" w="200" h="600" check-bounds="0"/></zoomablecomponent>)"
               R"(<tuto_zones_selection title="Zones" x="0" y="0" w="200" h="300" viewport="Main Viewport"/>)")
    {
        // The error is kept for the test to assert first, since the overlay pointer stays null
        // when the build fails.
        error = tree.Build();
        if (error.empty())
            overlay = &tree.As<TutoZoneSelection>("Zones");
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, 200, 300, true);
        juce::Graphics g(image);
        overlay->PaintDrawables(g);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    guitest::Tree tree;
    std::string error;
    TutoZoneSelection* overlay = nullptr;
};

TEST_F(TutoZoneSelectionOverViewport, ZonesAreInContentCoordinatesAndFollowTheScroll)
{
    ASSERT_EQ(error, "");
    ASSERT_NE(overlay->mViewport, nullptr);
    EXPECT_EQ(TutoZoneSelection::FindIn(tree.builder.shared), overlay);
    overlay->mViewport->GetViewport().setViewPosition(0, 100);
    ASSERT_EQ(overlay->Scroll(), 100);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const auto event = [&](juce::Point<int> at, juce::Point<int> down) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), left, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, overlay, overlay, juce::Time::getCurrentTime(), down.toFloat(),
                                juce::Time::getCurrentTime(), 1, at != down);
    };
    // At scroll 100 the screen points (10, 10) and (50, 30) lie at y 110 and 130 in the content,
    // hence the zone (10, 110, 40, 20).
    overlay->mouseDown(event({10, 10}, {10, 10}));
    overlay->mouseDrag(event({50, 30}, {10, 10}));
    overlay->mouseUp(event({50, 30}, {10, 10}));
    ASSERT_EQ(overlay->mZones.size(), 1u);
    EXPECT_EQ(overlay->mZones[0].area, juce::Rectangle<int>(10, 110, 40, 20));
    overlay->mZones[0].id = "2";

    // Frame (10, 10)-(50, 30) and badge at (10, 10) on screen; the dark area
    // is the visible part of the content less the zone.
    const juce::RectangleList<int> dark = overlay->DarkRectangles();
    EXPECT_FALSE(dark.intersects(juce::Rectangle<int>(10, 10, 40, 20)));
    EXPECT_TRUE(dark.containsRectangle({0, 0, 10, 200}));
    juce::Image image = Paint();
    EXPECT_EQ(image.getPixelAt(48, 48), kRed); // badge (10, 10) to (50, 50)
    // The badge ends just before x 50, so this red can come only from the frame line.
    EXPECT_EQ(image.getPixelAt(50, 20), kRed); // right frame at x 50
    // Just below the badge, which is higher than the zone itself and ends at y 50.
    EXPECT_EQ(image.getPixelAt(48, 52).getAlpha(), 125);
    EXPECT_EQ(image.getPixelAt(48, 148).getAlpha(), 125);

    // Back at the top, the zone appears 100 pixels lower although its rectangles have not changed.
    // The pixel that was red is now dark, and the one at y 148 is now under the badge.
    overlay->mViewport->GetViewport().setViewPosition(0, 0);
    image = Paint();
    EXPECT_EQ(image.getPixelAt(48, 148), kRed); // badge (10, 110) to (50, 150)
    EXPECT_EQ(image.getPixelAt(50, 120), kRed); // right frame at x 50
    EXPECT_EQ(image.getPixelAt(48, 48).getAlpha(), 125);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
