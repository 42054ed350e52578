/*
 * Builds cursors from XML and checks them against a fake parameter model. Values set on the model
 * should move the bar, the overlay and the selector, while drags should appear in the model's
 * journal as a begin, a value and an end. Parameter 7 is used throughout, and its item count
 * decides how many steps a drag can reach. Mouse handlers are called directly with made-up events,
 * and the last test also reads the real desktop pointer.
 */
#include "duvezezorizido/src/widgets/pads/Cursor.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

// A cursor built from the XML with parameter 7 of the given item count.
struct CursorTree
{
    // The item count and the generator have to be in place before Build, because a cursor receives
    // its generator while it is being created. The build's message is kept, and an empty one means
    // success.
    CursorTree(const std::string& xml, int32_t items) : tree(xml)
    {
        generator.model.params[7].items = items;
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    Cursor& Widget() { return tree.As<Cursor>("Pick"); }

    // Declared before the tree and so destroyed after it, since the tree's shared data holds a
    // pointer to this member. Copying the struct would leave that pointer aimed at the source
    // object.
    FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(Cursor, ReadsItsAttributes)
{
    // The flags are written both as "1" and as "true" to cover the two spellings, and colours are
    // eight hex digits in ARGB order.
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="200" h="40" horizontal="1" margin-left="10")"
                     R"( margin-right="4" cursor-thickness="3" cursor-color="FF00FF00" cursor-corner-size="2")"
                     R"( selector-hover-only="true" selector-clamp-to-edges="1" upper-overlay-color="80000000"/>)",
                     5);
    ASSERT_EQ(built.error, "");
    const Cursor& cursor = built.Widget();
    EXPECT_TRUE(cursor.horizontal);
    EXPECT_FLOAT_EQ(cursor.marginLeft, 10.0f);
    EXPECT_FLOAT_EQ(cursor.marginRight, 4.0f);
    EXPECT_FLOAT_EQ(cursor.cursorThickness, 3.0f);
    EXPECT_EQ(cursor.cursorColour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(cursor.cursorCornerSize, 2.0f);
    EXPECT_TRUE(cursor.selectorHoverOnly);
    EXPECT_TRUE(cursor.selectorClampToEdges);
    EXPECT_EQ(cursor.overlayColour, 0x80000000u);

    // A second cursor without optional attributes pins the defaults.
    CursorTree plain(R"(<cursor title="Pick" param="7" x="0" y="0" w="40" h="200"/>)", 5);
    ASSERT_EQ(plain.error, "");
    EXPECT_FALSE(plain.Widget().horizontal);
    EXPECT_FLOAT_EQ(plain.Widget().cursorThickness, 5.0f);
    EXPECT_EQ(plain.Widget().cursorColour, 0xFF000000u);
    EXPECT_EQ(plain.Widget().overlayColour, 0x00FFFFFFu);
}

TEST(Cursor, MarginsAcrossTheDragDirectionFailTheBuild)
{
    // Rows without a horizontal attribute describe a vertical cursor, since that is the default
    // direction.
    const struct
    {
        const char* attributes;
        const char* error;
        const char* source;
    } rows[] = {
        {R"(horizontal="1" margin-top="1")",
         "Pick: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal",
         "(Vellmar::DuveZezorizIdo::Cursor::SetAttributes:264)"},
        {R"(horizontal="1" margin-bottom="2")",
         "Pick: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal",
         "(Vellmar::DuveZezorizIdo::Cursor::SetAttributes:264)"},
        {R"(margin-left="1")",
         "Pick: you cannot use margin-left or margin-right attr if cursor drag direction is vertical",
         "(Vellmar::DuveZezorizIdo::Cursor::SetAttributes:269)"},
        {R"(margin-right="3")",
         "Pick: you cannot use margin-left or margin-right attr if cursor drag direction is vertical",
         "(Vellmar::DuveZezorizIdo::Cursor::SetAttributes:269)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        CursorTree built(std::string(R"(<cursor title="Pick" param="7" )") + row.attributes + "/>", 5);
        EXPECT_EQ(built.error, row.error);
        // The source text includes the number given to the exception, so the two checks can be
        // told apart by more than their message.
        EXPECT_EQ(built.tree.thrownSource, row.source);
    }
}

// Drags of a 5-step parameter on a horizontal cursor of usable length 200 (10
// pixels of margin on the left): the nearest step, written with a gesture.
TEST(Cursor, DragsPickTheNearestStep)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="210" h="20" horizontal="1" margin-left="10"/>)", 5);
    ASSERT_EQ(built.error, "");
    Cursor& cursor = built.Widget();
    // With 5 items there are 4 steps of 50 pixels. x = 130 gives 120 / 50 = 2.4, so step 2 and
    // value 0.5; x = 70 gives 1.2, so step 1 and 0.25. x = 0 gives -0.2, which rounds to step 0,
    // and x = 400 gives 7.8, which is clamped to step 4.
    const struct
    {
        float x;
        float value;
    } rows[] = {{10.0f + 0.6f * 200.0f, 0.5f}, {10.0f, 0.0f}, {0.0f, 0.0f}, {400.0f, 1.0f}, {10.0f + 0.3f * 200.0f, 0.25f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        cursor.DragToValue({row.x, 10.0f});
        EXPECT_FLOAT_EQ(built.generator.model.Value(7), row.value);
    }
    // These three entries come from the first row's drag, the first to change the value.
    EXPECT_EQ(built.generator.model.journal.front(), "begin 7");
    EXPECT_EQ(built.generator.model.journal[1], "7=0.5");
    EXPECT_EQ(built.generator.model.journal[2], "end 7");
    // The same step again writes nothing.
    const size_t written = built.generator.model.journal.size();
    cursor.DragToValue({10.0f + 0.3f * 200.0f, 10.0f});
    EXPECT_EQ(built.generator.model.journal.size(), written);
}

TEST(Cursor, AParameterWithOneItemIgnoresDrags)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="20" h="200"/>)", 1);
    ASSERT_EQ(built.error, "");
    // One item leaves zero steps, so the drag returns before dividing. The point is at the top,
    // where a cursor with more items would select 1.
    built.Widget().DragToValue({10.0f, 0.0f});
    EXPECT_TRUE(built.generator.model.journal.empty());
}

// The bar follows the parameter; a value outside 0..1 sits at the nearer end;
// a drag at the drawn bar keeps the value (vertical, margin-top 10).
TEST(Cursor, TheBarFollowsTheValue)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="20" h="110" margin-top="10"/>)", 5);
    ASSERT_EQ(built.error, "");
    Cursor& cursor = built.Widget();
    // The track runs from y = 10 to y = 110. A value of 2 is clamped to 1 and sits at 10, and -1
    // is clamped to 0 and sits at 110. Clamping to the edges is off, so at the top the 5 pixel bar
    // reaches from 7.5 to 12.5, into the margin.
    const struct
    {
        float value;
        float centreY;
    } rows[] = {{1.0f, 10.0f}, {0.0f, 110.0f}, {0.5f, 60.0f}, {2.0f, 10.0f}, {-1.0f, 110.0f}, {0.75f, 35.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        built.generator.model.Set(7, row.value);
        EXPECT_FLOAT_EQ(cursor.GetCursorBounds().getCentreY(), row.centreY);
        EXPECT_FLOAT_EQ(cursor.GetCursorBounds().getHeight(), 5.0f);
        // The overlay covers the track from the bar to the bottom end.
        EXPECT_FLOAT_EQ(cursor.GetOverlayBounds().getY(), row.centreY);
        EXPECT_FLOAT_EQ(cursor.GetOverlayBounds().getBottom(), 110.0f);
    }
    // Cleared so that any entry found afterwards must come from the drag. The last row left the
    // bar at y = 35, which maps back to step 3 of 4, the value already set.
    built.generator.model.journal.clear();
    cursor.DragToValue(cursor.GetCursorBounds().getCentre());
    EXPECT_TRUE(built.generator.model.journal.empty());
    EXPECT_FLOAT_EQ(built.generator.model.Value(7), 0.75f);
}

TEST(Cursor, PaintsTheOverlayAndTheBarAndHitsOnlyThem)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="100" h="20" horizontal="1")"
                     R"( cursor-color="FFFF0000" upper-overlay-color="FF0000FF"/>)",
                     5);
    ASSERT_EQ(built.error, "");
    Cursor& cursor = built.Widget();
    built.generator.model.Set(7, 0.5f);
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g(image);
        cursor.PaintDrawables(g);
    }
    // The bar spans 47.5 to 52.5 and the overlay 50 to 100, so x = 50 lies in both and shows that
    // the bar is painted last. x = 20 lies in neither and stays transparent.
    EXPECT_EQ(image.getPixelAt(50, 10), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(image.getPixelAt(80, 10), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(image.getPixelAt(20, 10).getAlpha(), 0);
    EXPECT_TRUE(cursor.hitTest(50, 10));
    EXPECT_FALSE(cursor.hitTest(20, 10));
}

TEST(Cursor, TheSelectorFollowsTheBarAndShowsOnHover)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="100" h="20" horizontal="1")"
                     R"( selector-hover-only="1" selector-clamp-to-edges="1">)"
                     R"(<label title="Pick_CursorSelector" x="0" y="0" w="20" h="20"/></cursor>)",
                     5);
    ASSERT_EQ(built.error, "");
    Cursor& cursor = built.Widget();
    SmartComponent* selector = cursor.GetSelector();
    ASSERT_NE(selector, nullptr);
    // Loading hides the selector before any mouse event arrives.
    EXPECT_FALSE(selector->isVisible());
    built.generator.model.Set(7, 0.5f);
    EXPECT_EQ(selector->getBounds().getCentreX(), 50);
    // Clamped to the edges: the selector stays whole inside the widget.
    built.generator.model.Set(7, 0.0f);
    // Value 0 asks for centre 0, which the clamp moves to 10, half of the selector's width.
    EXPECT_EQ(selector->getX(), 0);
    // The bar covers 0 to 5 here, so the hit at 15 comes from the selector, which is still hidden.
    EXPECT_TRUE(cursor.hitTest(15, 10));
    cursor.mouseEnter(widgettest::EventOn(cursor, {50.0f, 10.0f}));
    EXPECT_TRUE(selector->isVisible());
    // x = 90 is outside both the bar and the selector; an exit at a point inside either would
    // leave the selector visible.
    cursor.mouseExit(widgettest::EventOn(cursor, {90.0f, 10.0f}));
    EXPECT_FALSE(selector->isVisible());
}

// After a drag the pointer rests on the bar along the drag axis, at the
// release's coordinate across it.
TEST(Cursor, ReleasingLeavesThePointerOnTheBar)
{
    CursorTree built(R"(<cursor title="Pick" param="7" x="0" y="0" w="210" h="20" horizontal="1" margin-left="10"/>)", 5);
    ASSERT_EQ(built.error, "");
    // The test works with screen coordinates and the real pointer, so the tree is shown first.
    built.tree.Show();
    Cursor& cursor = built.Widget();
    cursor.DragToValue({130.0f, 10.0f});
    ASSERT_FLOAT_EQ(cursor.GetPosition(), 0.5f);
    // The release is deliberately off the bar: at value 0.5 the bar's centre is x = 110, so the
    // pointer must move from 140 to 110 while its y stays at 12.
    cursor.mouseUp(widgettest::EventOn(cursor, {140.0f, 12.0f}));
    const juce::Point<int> pointer = juce::Desktop::getMousePosition();
    // Converts the centre to integers as EndDrag does, so both sides round the same way.
    const juce::Point<int> bar = cursor.localPointToGlobal(cursor.GetCursorBounds().getCentre().toInt());
    EXPECT_EQ(pointer.x, bar.x);
    EXPECT_EQ(pointer.y, cursor.localPointToGlobal(juce::Point<int>(140, 12)).y);
}

} // namespace Vellmar::DuveZezorizIdo
