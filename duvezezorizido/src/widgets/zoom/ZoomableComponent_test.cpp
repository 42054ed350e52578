/*
 * Builds small zoomables from XML, sends them made-up mouse, wheel, click and slot calls, and
 * checks the content's bounds, the view position and the values sent on "IsScrolling". Most tests
 * share one fixture, which owns the widget tree and keeps raw pointers into it. The pointers are
 * set when the build reports no error, so a test asserts on the error before it uses them. Events
 * are handed straight to the zoomable or its viewport, while anything driven by a timer needs the
 * message loop to be run in the test.
 */
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 zoomable over a 1000 x 400 content, built by the builder.
struct ZoomableTree
{
    // The attributes are spliced into the open zoomable tag, so each string has to start with a
    // space. The children follow the content label as its siblings, which makes them children of
    // the zoomable and not of the content.
    explicit ZoomableTree(const std::string& attributes = "", const std::string& children = "")
        : tree(R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="100" attached_comp="Content")" + attributes
               + R"(><label title="Content" x="0" y="0" w="1000" h="400" check-bounds="0"/>)" + children + "</zoomablecomponent>")
    {
        error = tree.Build();
        // On a failed build both pointers stay null and only the error text is usable.
        if (error.empty()) {
            zoomable = &tree.As<ZoomableComponent>("Zoom");
            content = &tree.Widget("Content");
            // Connected after the build, so values sent while building are not recorded. The
            // lambda captures this, so the fixture has to stay where it was constructed.
            auto* signal = zoomable->GetSignalAs<void(int)>("IsScrolling");
            if (signal != nullptr)
                signal->connect([this](int value) { scrolling.push_back(value); });
        }
    }
    // A press, a drag to each offset in turn and a release, on the content
    // and delivered to the zoomable as its viewport's mouse listener.
    void Drag(std::vector<juce::Point<int>> offsets, juce::ModifierKeys mods = {})
    {
        // The press point is in the content's own coordinates. The events name the content as
        // their component even though the zoomable receives them.
        const juce::Point<float> down(50.0f, 40.0f);
        const auto event = [&](juce::Point<float> at, bool dragged) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, content, content, juce::Time::getCurrentTime(), down,
                                    juce::Time::getCurrentTime(), 1, dragged);
        };
        zoomable->mouseDown(event(down, false));
        // Content moved by the zoom: the pointer stays where it is on screen.
        const juce::Point<int> origin = content->getScreenPosition();
        for (const juce::Point<int> offset : offsets) {
            // A scroll or zoom between two drags moves the content under the pointer, and the
            // shift adds that movement back. If the first drag moved the content 30 left, an
            // offset of -70 becomes local x 50 - 70 + 30 = 10, which is still 70 left of the press
            // on screen.
            const juce::Point<int> shift = origin - content->getScreenPosition();
            zoomable->mouseDrag(event(down + (offset + shift).toFloat(), true));
        }
        // The release ends the gesture, so a following Drag starts from a fresh press.
        zoomable->mouseUp(event(down, true));
    }
    void Wheel(float dx, float dy, juce::ModifierKeys mods = {})
    {
        // Value-initialised, so the reversed, smooth and inertial flags are false and the deltas
        // are taken as given.
        juce::MouseWheelDetails wheel{};
        wheel.deltaX = dx;
        wheel.deltaY = dy;
        const juce::Point<float> at(10.0f, 10.0f);
        VellmarViewport& viewport = zoomable->GetViewport();
        viewport.mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 0.0f, &viewport, &viewport, juce::Time::getCurrentTime(),
                                                 at, juce::Time::getCurrentTime(), 0, false),
                                wheel);
    }
    // The view position is the negated position of the content: content at x -70 gives a view x of
    // 70.
    juce::Point<int> View() const { return zoomable->GetViewport().getViewPosition(); }

    // Owns the widgets that the raw pointers below refer to.
    widgettest::Tree tree;
    std::string error;
    ZoomableComponent* zoomable = nullptr;
    SmartComponent* content = nullptr;
    std::vector<int> scrolling;
};

} // namespace

TEST(ZoomableComponent, TheAttachedComponentMovesIntoTheViewport)
{
    // The x of 300 fits in the range of a 1000 wide content, while the y of 1000 lies beyond its
    // 400 height and has to be clamped.
    ZoomableTree built(R"( default-scroll-x="300" default-scroll-y="1000")");
    ASSERT_EQ(built.error, "");
    VellmarViewport& viewport = built.zoomable->GetViewport();
    EXPECT_EQ(viewport.getName(), "ZoomViewport");
    EXPECT_EQ(viewport.getViewedComponent(), built.content);
    EXPECT_EQ(viewport.getParentComponent(), built.zoomable);
    EXPECT_EQ(viewport.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    // Still owned as an XML child of the zoomable.
    EXPECT_EQ(built.zoomable->FindChildByName("Content", false), built.content);
    // The default scroll, clamped to the scrollable range.
    EXPECT_EQ(built.View().x, 300);
    // The maximum visible height leaves out the horizontal bar, so the last content row ends above
    // the bar and not behind it.
    EXPECT_EQ(built.View().y, 400 - viewport.getMaximumVisibleHeight());
}

TEST(ZoomableComponent, DeclarationErrorsStopTheBuild)
{
    const struct
    {
        const char* xml;
        const char* message;
        const char* source; // empty: the required-attribute reader's
    } rows[] = {
        {R"(<zoomablecomponent title="Z"/>)", "Attribute (attached_comp) required not defined", ""},
        {R"(<zoomablecomponent title="Z" attached_comp="C" controller_comp="X"/>)",
         "Zoomable Z uses deprecated attribute controller_comp", "duvezezorizido/src/widgets/ZoomableComponent"},
        {R"(<zoomablecomponent title="Z" attached_comp="C" adapt-to-children-height="1" adapt-to-children-width="1"/>)",
         "Z : A zoomable comp can't adapt to children both width and height.",
         "duvezezorizido/src/widgets/ZoomableComponent"},
        {R"(<zoomablecomponent title="Z" attached_comp="C"><label title="D"/></zoomablecomponent>)",
         "ZoomableComponent Z : undefined attached_comp C",
         "Vellmar::DuveZezorizIdo::ZoomableComponent::UpdateAfterChildrenLoading"},
        {R"(<zoomablecomponent title="Z" attached_comp="C"><label title="C"/><zoomableheader title="H"/></zoomablecomponent>)",
         "H : A zoomable header must have fixed-edge attribute.", "duvezezorizido/src/widgets/ZoomableComponent"},
        {R"(<zoomablecomponent title="Z" attached_comp="C"><label title="C"/><zoomableheader title="H" fixed-edge="middle"/></zoomablecomponent>)",
         R"(H : zoomable header fixed-edge attribute should be one of "top", "bottom", "left", "right".)",
         "duvezezorizido/src/widgets/ZoomableComponent"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        widgettest::Tree tree(row.xml);
        // The streamed second build runs only when the expectation fails, so on success the source
        // checked below is the one recorded by the first build.
        EXPECT_NE(tree.Build().find(row.message), std::string::npos) << tree.Build(false);
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), row.source);
        }
    }
    // A header outside a zoomable.
    widgettest::Tree outside(R"(<label title="P"><zoomableheader title="H" fixed-edge="top"/></label>)");
    // The build itself accepts a header under a label. The error comes from the explicit init call
    // below.
    ASSERT_EQ(outside.Build(false), "");
    EXPECT_THROW(outside.Widget("H").InitAfterAllGUILoaded(), std::runtime_error);
}

TEST(ZoomableComponent, WheelScrollsAndReportsScrollingUntilItRests)
{
    ZoomableTree built;
    ASSERT_EQ(built.error, "");
    // A negative delta moves the view down or right.
    built.Wheel(0.0f, -0.25f);
    // 0.25 x 14 x 16 pixels down.
    EXPECT_EQ(built.View(), juce::Point<int>(0, 56));
    // One wheel step changes the visible area once, so exactly one 1 is expected before the timer
    // has had a chance to send the 0.
    ASSERT_EQ(built.scrolling, std::vector<int>{1});
    EXPECT_TRUE(built.zoomable->IsScrollingNow());
    const int span = 400 - built.zoomable->GetViewport().getHeight();
    // The proportion has the sign of the content's position, not of the view: -56 / 300, about
    // -0.187.
    EXPECT_FLOAT_EQ(built.zoomable->GetScrollProportion().y, -56.0f / static_cast<float>(span));
    // A layout re-places the content and puts the view back at the stored
    // proportion (of the range less the horizontal bar).
    built.zoomable->UpdateChildrenBounds();
    // The tolerance covers the horizontal bar, which changes the range slightly. A bar 5 pixels
    // wide shifts 56 by about 1.
    EXPECT_NEAR(built.View().y, 56, 2);
    // Ctrl: the zoomable scrolls nothing.
    built.Wheel(0.0f, -0.25f, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(built.View().y, 56);
    // The closing 0 is sent by a timer 500 ms after the last change, and timers fire only while
    // messages are dispatched. The loop therefore has to run for longer than that.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(650);
    EXPECT_EQ(built.scrolling.back(), 0);
    EXPECT_FALSE(built.zoomable->IsScrollingNow());
}

TEST(ZoomableComponent, HiddenBarsStillScrollButReportNothing)
{
    ZoomableTree built(R"( show-scrollbar="false")");
    ASSERT_EQ(built.error, "");
    built.Wheel(0.0f, -0.25f);
    built.Wheel(-0.25f, 0.0f);
    EXPECT_EQ(built.View(), juce::Point<int>(56, 56));
    // Every visible area has the zoomable's size: nothing is stored.
    EXPECT_TRUE(built.scrolling.empty());
    // The stored proportion is still its initial 0, so the layout puts the view back at the origin
    // and both scrolls are lost.
    built.zoomable->UpdateChildrenBounds();
    EXPECT_EQ(built.View(), juce::Point<int>(0, 0));
}

TEST(ZoomableComponent, CtrlDragZoomsAroundThePressAndAPlainDragScrolls)
{
    ZoomableTree built;
    ASSERT_EQ(built.error, "");
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    // Down by 20 over a height of 100: factor 1.2 around x 50 of the press.
    built.Drag({{0, 20}}, ctrl);
    // 1000 x (1 + 20 / 100) = 1200.
    EXPECT_EQ(built.content->getWidth(), 1200);
    // The release clears the flag, otherwise the next plain drag would start as a zoom.
    EXPECT_FALSE(built.zoomable->zoomDragActive);
    // Up zooms out, never narrower than the zoomable.
    built.Drag({{0, -90}, {0, -180}}, ctrl);
    // Up by 90 over a height of 100 is a factor of 0.1, which would shrink 1200 to 120. The width
    // stops at the zoomable's 200, and the second step cannot take it lower.
    EXPECT_EQ(built.content->getWidth(), 200);

    // Back to the full size, because a content as wide as the zoomable has nothing to scroll
    // horizontally.
    built.content->setBounds(0, 0, 1000, 400);
    built.Drag({{-30, 0}, {-70, 0}});
    // Both offsets are measured from the press, so the view ends at 70 and not at 30 + 70 = 100.
    EXPECT_EQ(built.View().x, 70);
    EXPECT_EQ(built.content->getWidth(), 1000);
    // Shift holds the scroll.
    built.Drag({{-30, 0}}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    // Without Shift the same drag would have moved the view on to 100.
    EXPECT_EQ(built.View().x, 70);
    // A scroll bar's own drag is not the zoomable's.
    juce::ScrollBar& bar = built.zoomable->GetViewport().getHorizontalScrollBar();
    // The position is 35 left of the press, so the view would visibly move if the zoomable took
    // this drag as its own.
    const juce::MouseEvent onBar(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 2.0f}, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &bar, &bar, juce::Time::getCurrentTime(), {40.0f, 2.0f},
                                 juce::Time::getCurrentTime(), 1, true);
    built.zoomable->mouseDown(onBar);
    built.zoomable->mouseDrag(onBar);
    EXPECT_EQ(built.View().x, 70);
}

// Each Ctrl-drag multiplies the width: a long series stops at the largest
// zoomed size instead of overflowing the int it is cast to.
TEST(ZoomableComponent, ALongZoomStopsAtTheLargestSize)
{
    ZoomableTree built;
    ASSERT_EQ(built.error, "");
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    int width = built.content->getWidth();
    for (int i = 0; i < 40; ++i) {
        // Down by 90 over a height of 100 is a factor of 1.9. From 1000 the limit is reached at
        // the 16th drag; unlimited, the width would pass the range of int at the 23rd.
        built.Drag({{0, 90}}, ctrl);
        SCOPED_TRACE(i);
        // Equal widths are allowed, since the remaining drags leave the width at the limit.
        ASSERT_GE(built.content->getWidth(), width);
        width = built.content->getWidth();
        // The anchor offset grows with the content, so the position is checked as well as the
        // size.
        EXPECT_GT(built.content->getX(), -(1 << 25));
    }
    EXPECT_EQ(width, 1 << 24);
    built.Drag({{0, -50}}, ctrl);
    // The limit does not block zooming out: up by 50 over 100 is a factor of 0.5, which halves 1
    // << 24.
    EXPECT_EQ(built.content->getWidth(), 1 << 23);
}

// Only the anchor's offset is truncated: x -37 zoomed by 0.9 around 10 moves
// by truncate(47 x -0.1) = -4, to -33 (not the truncated -32.3).
TEST(ZoomableComponent, ZoomingAroundAnAnchorTruncatesTheOffsetAlone)
{
    const struct
    {
        // Axis 1 changes x and width, axis 0 changes y and height. The other pair has to stay
        // untouched.
        int axis;
        float factor;
        juce::Point<int> anchor;
        juce::Rectangle<int> expected;
    } rows[] = {
        {1, 0.9f, {10, 0}, {-33, -37, 900, 400}},
        {0, 0.9f, {0, 10}, {-37, -33, 1000, 360}},
        {1, 1.1f, {10, 0}, {-41, -37, 1100, 400}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.axis);
        SCOPED_TRACE(row.factor);
        ZoomableTree built;
        ASSERT_EQ(built.error, "");
        // A content at -37 is scrolled by 37, so an anchor at 10 lies 47 into the content. With
        // factor 1.1 the offset is truncate(4.7) = 4 and the edge moves from -37 to -41.
        built.content->setBounds(-37, -37, 1000, 400);
        built.zoomable->ZoomAt(row.axis, row.factor, row.anchor);
        EXPECT_EQ(built.content->getBounds(), row.expected);
    }
}

TEST(ZoomableComponent, WithoutButtonCombosAPlainDragZoomsAndScrolls)
{
    ZoomableTree built(R"( button-combos="false")");
    ASSERT_EQ(built.error, "");
    built.Drag({{-40, 10}});
    // The one drag does both: its 10 down gives 1000 x 1.1 = 1100, and its 40 to the left scrolls
    // the view.
    EXPECT_EQ(built.content->getWidth(), 1100);
    EXPECT_GT(built.View().x, 0);
}

TEST(ZoomableComponent, ZoomButtonsAndZoomReset)
{
    ZoomableTree built("", R"(<button title="h_zoom_in" x="0" y="0" w="10" h="10"/>)"
                           R"(<button title="h_zoom_out" x="10" y="0" w="10" h="10"/>)");
    ASSERT_EQ(built.error, "");
    SmartComponent& in = built.tree.Widget("h_zoom_in");
    SmartComponent& out = built.tree.Widget("h_zoom_out");
    // Drawn above the viewport.
    EXPECT_GT(built.zoomable->getIndexOfChildComponent(&in),
              built.zoomable->getIndexOfChildComponent(&built.zoomable->GetViewport()));
    built.zoomable->onSmartComponentClicked(&in, widgettest::EventOn(in, {0.0f, 0.0f}));
    EXPECT_EQ(built.content->getWidth(), 1100);
    built.zoomable->onSmartComponentClicked(&out, widgettest::EventOn(out, {0.0f, 0.0f}));
    // The two steps are factors of 1.1 and 0.9, not inverses, so one click on each gives 1000 x
    // 1.1 x 0.9 = 990 and not the starting width.
    EXPECT_EQ(built.content->getWidth(), 990);
    const juce::MouseEvent doubleClick(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                       juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, built.content, built.content, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                       juce::Time::getCurrentTime(), 2, false);
    built.zoomable->mouseDoubleClick(doubleClick);
    // The reset sets both axes to the zoomable's size and the position to the origin, whatever the
    // zoom was.
    EXPECT_EQ(built.content->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
}

TEST(ZoomableComponent, SlotsScrollToTheEnds)
{
    ZoomableTree built;
    ASSERT_EQ(built.error, "");
    auto toProportion = built.zoomable->GetSlotAs<void(double, double)>("ScrollToProportion");
    auto toTopLeft = built.zoomable->GetSlotAs<void()>("ScrollToTopLeft");
    auto toBottomRight = built.zoomable->GetSlotAs<void()>("ScrollToBottomRight");
    ASSERT_TRUE(toProportion && toTopLeft && toBottomRight);
    // Proportions of the content less the whole viewport, as JUCE takes them.
    const juce::Point<int> end(1000 - 200, 400 - 100);
    (*toProportion)(-1.0, 2.0);
    // Proportions outside 0 to 1 are limited: -1 becomes the left end and 2 the bottom end.
    EXPECT_EQ(built.View(), juce::Point<int>(0, end.y));
    (*toBottomRight)();
    EXPECT_EQ(built.View(), end);
    (*toTopLeft)();
    EXPECT_EQ(built.View(), juce::Point<int>(0, 0));
    // Moving the content itself stays in range.
    built.zoomable->ScrollBy(1, -5000);
    // The content's x ranges from -800, its right edge on the zoomable's right edge, up to 0.
    EXPECT_EQ(built.content->getX(), 200 - 1000);
    built.zoomable->ScrollBy(0, 50);
    // The content already sits at the top, so a positive delta has no room and is dropped.
    EXPECT_EQ(built.content->getY(), 0);
}

TEST(ZoomableComponent, AChildDraggedNearAnEdgeArmsTheAutoScroll)
{
    ZoomableTree built;
    ASSERT_EQ(built.error, "");
    built.zoomable->OnChildDraggedY(5);
    // The sign gives the direction: negative towards the top, positive towards the bottom.
    EXPECT_EQ(built.zoomable->GetAutoScrollDirection(), -10);
    // Inside an edge zone while armed: stopped; the next call re-arms.
    built.zoomable->OnChildDraggedY(95);
    EXPECT_EQ(built.zoomable->GetAutoScrollDirection(), 0);
    built.zoomable->OnChildDraggedY(95);
    EXPECT_EQ(built.zoomable->GetAutoScrollDirection(), 10);
    // The scroll steps come from a timer, so the view moves only while the loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    EXPECT_GT(built.View().y, 0);
    built.zoomable->OnChildDraggedY(50);
    // A position in the middle, away from both edge zones, disarms the scroll.
    EXPECT_EQ(built.zoomable->GetAutoScrollDirection(), 0);
}

TEST(ZoomableComponent, StretchAndAdaptToTheAttachedSize)
{
    // 1000 x 495 stretched to 200 wide: 98.99, within 2 pixels of 100.
    widgettest::Tree stretched(R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="100" attached_comp="C")"
                               R"( stretch-width="1" show-scrollbar="false"><label title="C" x="0" y="0" w="1000")"
                               R"( h="495" check-bounds="0"/></zoomablecomponent>)");
    ASSERT_EQ(stretched.Build(), "");
    stretched.Widget("Zoom").UpdateChildrenBounds();
    EXPECT_EQ(stretched.Widget("C").getBounds().getWidth(), 200);
    EXPECT_EQ(stretched.Widget("C").getBounds().getHeight(), 100);

    // Without max-height the zoomable collapses.
    ZoomableTree adapted(R"( adapt-to-children-height="1")");
    ASSERT_EQ(adapted.error, "");
    adapted.zoomable->UpdateChildrenBounds();
    // maxHeight is 0 when the attribute is absent and still acts as the cap.
    EXPECT_EQ(adapted.zoomable->getHeight(), 0);
    ZoomableTree capped(R"( adapt-to-children-height="1" max-height="150")");
    ASSERT_EQ(capped.error, "");
    capped.zoomable->UpdateChildrenBounds();
    // The content is 400 high, so the cap of 150 decides.
    EXPECT_EQ(capped.zoomable->getHeight(), 150);
}

TEST(ZoomableComponent, ALeftHeaderStaysOnItsEdgeAndFollowsTheVerticalScroll)
{
    ZoomableTree built(R"( show-scrollbar="false")",
                       R"(<zoomableheader title="Rows" fixed-edge="left" x="0" y="0" w="30" h="400" check-bounds="0"/>)");
    ASSERT_EQ(built.error, "");
    auto& header = built.tree.As<ZoomableHeader>("Rows");
    // The header is declared as a child of the zoomable but displayed inside the viewport, like
    // the content.
    EXPECT_EQ(header.getParentComponent(), &built.zoomable->GetViewport());
    ASSERT_EQ(built.zoomable->GetHeaders().size(), 1u);
    built.zoomable->GetViewport().setViewPosition(120, 40);
    // Only the vertical scroll is followed: y becomes -40, while the horizontal 120 leaves x at 0.
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(0, -40, 30, 400));
    // The horizontal bar starts right of the header.
    built.zoomable->UpdateChildrenBounds();
    EXPECT_EQ(built.zoomable->GetViewport().GetHorizontalBarStart(), 30);
    // The bar gets what the header leaves of the width: 200 - 30 = 170.
    EXPECT_EQ(built.zoomable->GetViewport().GetHorizontalBarLength(), 170);
}

TEST(ZoomableComponent, LiveAttributesActOnTheViewport)
{
    ZoomableTree built(R"( scrollbar-width="9" scrollbar-color="#ff112233")");
    ASSERT_EQ(built.error, "");
    const AttributesDescription& table = built.zoomable->DescribeAttributes();
    EXPECT_EQ(table.className, "zoomablecomponent");
    const AttributeEntry* width = table.FindAttribute("scrollbar-width");
    const AttributeEntry* colour = table.FindAttribute("scrollbar-color");
    ASSERT_TRUE(width && colour);
    EXPECT_EQ(static_cast<int>(width->getter(*built.zoomable)), 9);
    EXPECT_EQ(built.zoomable->GetViewport().getScrollBarThickness(), 9);
    EXPECT_EQ(static_cast<juce::Colour>(colour->getter(*built.zoomable)), juce::Colour(0xff112233u));
    // Setting through the table has to reach the bar itself at once, with no layout or rebuild in
    // between.
    colour->setter(*built.zoomable, AttributeValue(juce::Colour(0xff445566u)));
    EXPECT_EQ(built.zoomable->GetViewport().getHorizontalScrollBar().findColour(juce::ScrollBar::thumbColourId),
              juce::Colour(0xff445566u));
}

} // namespace Vellmar::DuveZezorizIdo
