/*
 * Tests the range selector by building it from markup over a fake parameter model, then reading
 * back parameter values, the model's journal of edits and painted pixels. Most tests use the Range
 * fixture and call the mouse handlers directly; the keyboard test sends events through the
 * window's peer instead, so that the child under the handle receives them too. Build must succeed
 * before a selector is fetched, and it returns the error text, empty on success.
 */
#include "duvezezorizido/src/widgets/selectors/RangeSelector.h"

#include "basictools/text/CNumberText.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/keyboards/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::DragEventAt;
using widgettest::EventAt;

// Listed as the first base of Range so that the generator is constructed before the Tree that uses
// its address and destroyed after it.
struct RangeGeneratorHolder
{
    widgettest::FakeGenerator generator;
};

// A 201-pixel selector over a child of the same width, so that value v sits
// at x = int(200 v): start 601, stop 602.
struct Range : RangeGeneratorHolder, widgettest::Tree
{
    // Only prepares the markup and the model; the selector itself appears in Build. The values
    // must be in place by then because the selector's constructor reads and checks them. Extra
    // attributes go into the selector's own tag, and the child markup is replaceable.
    explicit Range(float start = 0.2f, float stop = 0.6f, const std::string& attributes = "",
                   const std::string& child = R"(<smartcomponent title="Zone_Child" x="0" y="0" w="201" h="50"/>)")
        : Tree(R"(<rangeselector title="Zone" x="0" y="0" w="201" h="50" param-id-start="601" param-id-stop="602" )"
               + attributes + ">" + child + "</rangeselector>")
    {
        builder.shared.parameterControllerGenerator = &generator;
        generator.model.params[601].value = start;
        generator.model.params[602].value = stop;
    }
    RangeSelector& Selector() { return As<RangeSelector>("Zone"); }
    float Start() { return generator.model.Value(601); }
    float Stop() { return generator.model.Value(602); }
    // Calls the handler directly with the selector as the event's component, so the child never
    // sees this press.
    void Press(float x, float y) { Selector().mouseDown(EventAt(Selector(), x, y)); }
};

// The grabbed end changes during the drag: whichever handle is passed takes over, and the other
// stays at its last value.
TEST(RangeSelector, DraggingAHandlePastTheOtherPushesItAlong)
{
    Range range;
    ASSERT_EQ(range.Build(), "");
    range.Press(40.0f, 5.0f);
    ASSERT_TRUE(range.Selector().IsDragging());
    EXPECT_EQ(range.Selector().GetDraggedParamId(), 601);
    const struct
    {
        float x;
        float start, stop;
        int32_t dragged;
    } steps[] = {
        {160.0f, 0.2f, 0.8f, 602}, // the start crosses the stop: the stop follows
        {100.0f, 0.2f, 0.5f, 602},
        {44.0f, 0.2f, 0.22f, 602},
        {20.0f, 0.1f, 0.22f, 601}, // below the start: the start follows again
        {-30.0f, 0.0f, 0.22f, 601},
    };
    // The steps build on each other. At x = 44 the value is 0.22, still above the start's 0.2, so
    // the stop keeps the drag; at x = 20 it is 0.1, so the start takes over and the stop remains
    // at 0.22.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.x);
        range.Selector().mouseDrag(DragEventAt(range.Selector(), 40.0f, 5.0f, step.x, 5.0f));
        EXPECT_NEAR(range.Start(), step.start, 1e-6);
        EXPECT_NEAR(range.Stop(), step.stop, 1e-6);
        EXPECT_EQ(range.Selector().GetDraggedParamId(), step.dragged);
        EXPECT_LE(range.Start(), range.Stop());
    }
    range.Selector().mouseUp(EventAt(range.Selector(), -30.0f, 5.0f));
    EXPECT_FALSE(range.Selector().IsDragging());
    // One gesture per step.
    const auto& journal = range.generator.model.journal;
    // A handover step counts for the handle that receives it: the first three steps write 602 and
    // the last two 601.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 602"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 601"), 2);
}

// A handle dragged across a keyboard child: the press reaches the key under
// it first, the drag plays no other key, and the release ends that note.
TEST(RangeSelector, AHandleDraggedAcrossAKeyboardPlaysAtMostTheFirstKey)
{
    // 12 keys over the selector's 201 pixels (key parameters 100 to 111); the start at 0.2 sits at x = 40.
    const std::string keyboard =
        R"(<soft-keyboard title="Zone_Child" x="0" y="0" w="201" h="50" check-bounds="0" param="100" nb-keys="12")"
        R"( first-midi-note="60"><ibutton title="Zone_Child White Key Template" x="0" y="0" w="26" h="50")"
        R"( bg-color="FFFFFFFF"/><ibutton title="Zone_Child Black Key Template" x="0" y="0" w="16" h="30")"
        R"( bg-color="FF000000"/></soft-keyboard>)";
    Range range(0.2f, 0.6f, "", keyboard);
    ASSERT_EQ(range.Build(), "");
    // The selector needs a window, since the peer fetched next is what delivers the events.
    range.Show();
    juce::ComponentPeer* peer = range.root.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    // Goes through JUCE's own dispatch, so the component under the pointer gets the event and the
    // selector hears it as a listener. The time moves on by 50 ms with each call to keep events in
    // order.
    const auto send = [&](float x, float y, bool held) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    };
    // The keys that sounded: ids 100 to 111 written with a value above 0.
    const auto sounded = [&] {
        // A set, so a key written several times counts once.
        std::set<std::string> ids;
        for (const std::string& entry : range.generator.model.journal) {
            // Value entries have the form id, separator, value, as in 602~0.3. Entries without a
            // separator, such as begin 601, are skipped.
            const size_t equals = entry.find_first_of("=~");
            if (equals == std::string::npos)
                continue;
            const int id = std::atoi(entry.substr(0, equals).c_str());
            if (id >= 100 && id <= 111 && Vellmar::AtofC(entry.substr(equals + 1).c_str()) > 0.0)
                ids.insert(entry.substr(0, equals));
        }
        return ids;
    };
    // A move without the button first, then the press at the start handle, x = 40.
    send(40.0f, 5.0f, false);
    send(40.0f, 5.0f, true);
    ASSERT_TRUE(range.Selector().IsDragging());
    EXPECT_EQ(sounded().size(), 1u) << "the press did not reach the key under the handle";
    // The values are about 0.45, 0.75 and 0.975. The start follows the first, then the second
    // passes the stop at 0.6 and hands over, which is why the check below looks at the stop.
    for (const float x : {90.0f, 150.0f, 195.0f})
        send(x, 5.0f, true);
    EXPECT_GT(range.Stop(), 0.9f) << "the handle did not follow the drag";
    send(195.0f, 5.0f, false);
    EXPECT_FALSE(range.Selector().IsDragging());
    // Still the single key from the press: the drag crossed others while the child's own mouse
    // handling was off.
    EXPECT_EQ(sounded().size(), 1u) << "the drag played the keys it crossed";
    for (int id = 100; id <= 111; ++id)
        EXPECT_EQ(range.generator.model.params[id].value, 0.0f) << id << " still held";
    // Handling must be back on after the release, or the keyboard would stay deaf to later
    // presses.
    auto& child = range.As<SoftKeyboard>("Zone_Child");
    EXPECT_TRUE(child.IsOwnMouseHandlingOn());

    // Without a handle grabbed the keyboard glides as before.
    range.generator.model.journal.clear();
    // y = 45 lies below the 10 pixel band, so no handle is grabbed and the keyboard keeps its
    // handling. The press and the drag then sound one key each, at x = 10 and x = 100.
    send(10.0f, 45.0f, false);
    send(10.0f, 45.0f, true);
    send(100.0f, 45.0f, true);
    send(100.0f, 45.0f, false);
    EXPECT_EQ(sounded().size(), 2u);
}

// Rows sit just either side of each limit. With the start at 40, x = 49 is 9 pixels away and
// grabs, while 51 is 11 away and does not. In the wide case 99 is 18.8 pixels from 80.2 and 101 is
// 20.8.
TEST(RangeSelector, AHandleIsGrabbedNearItInTheTopTenPixels)
{
    const struct
    {
        float x, y;
        bool twiceAsWide;
        int32_t grabbed; // -1: none
    } rows[] = {
        {40.0f, 10.0f, false, 601}, {40.0f, 11.0f, false, -1}, {49.0f, 0.0f, false, 601},
        {51.0f, 0.0f, false, -1},   {120.0f, 3.0f, false, 602},
        // Twice as wide: the start sits at 401 x 0.2 = 80.2 and reaches 20 pixels.
        {99.0f, 0.0f, true, 601},   {101.0f, 0.0f, true, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + (row.twiceAsWide ? " wide" : ""));
        // A new selector for each row, so no earlier press or resize carries over.
        Range range;
        ASSERT_EQ(range.Build(), "");
        if (row.twiceAsWide) {
            range.Selector().setSize(402, 50);
            // Called explicitly so that the child's bounds and the grab distance match the new
            // width before the press.
            range.Selector().UpdateChildrenBounds();
            EXPECT_FLOAT_EQ(range.Selector().GetGrabDistance(), 20.0f);
        }
        range.Press(row.x, row.y);
        EXPECT_EQ(range.Selector().IsDragging(), row.grabbed != -1);
        if (row.grabbed != -1) {
            EXPECT_EQ(range.Selector().GetDraggedParamId(), row.grabbed);
        }
    }
    // Both within reach: the start wins.
    Range close(0.5f, 0.52f);
    ASSERT_EQ(close.Build(), "");
    // The handles sit at 100 and 104, so the press is 2 pixels from both.
    close.Press(102.0f, 0.0f);
    EXPECT_EQ(close.Selector().GetDraggedParamId(), 601);
}

// Both rows bind the same id, 603, and differ only in the end it drives.
TEST(RangeSelector, ASplitParameterMovesItsEnd)
{
    const struct
    {
        const char* attribute;
        int32_t moved;
    } rows[] = {{R"(split-param-start="603")", 601}, {R"(split-param-stop="603")", 602}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attribute);
        Range range(0.2f, 0.6f, row.attribute);
        ASSERT_EQ(range.Build(), "");
        // Drops what building recorded, so the comparison below can demand the exact entries.
        range.generator.model.journal.clear();
        // Changing the split parameter must reach UpdateViewFromModel, which copies 0.3 to the
        // bound end as one begin, value, end gesture.
        range.generator.model.Set(603, 0.3f);
        const std::string id = std::to_string(row.moved);
        EXPECT_EQ(range.generator.model.journal, (std::vector<std::string>{"begin " + id, id + "~0.3", "end " + id}));
    }
}

// The first four rows fail in the constructor, before a child is looked for, so they need none.
// The last has valid values and fails only on the child's name.
TEST(RangeSelector, BuildErrors)
{
    const struct
    {
        float start, stop;
        const char* child;
        const char* error;
    } rows[] = {
        {0.7f, 0.6f, "", "Value param 602 is lower than value param 601"},
        {1.5f, 1.6f, "", "Param Value should be normalized 1.5"},
        {0.2f, 1.5f, "", "Param Value should be normalized 1.5"},
        {-0.5f, 0.6f, "", "Param Value should be normalized -0.5"},
        {0.2f, 0.6f, R"(<smartcomponent title="Other"/>)", "Midi Zone should have a keyboard child name Zone_Child"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        Range range(row.start, row.stop, "", row.child);
        const std::string error = range.Build();
        // A substring match, because std::to_string pads the value: 1.5 is reported as 1.500000.
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
    // Create resolves param-id-start first and throws there, so this tree needs neither a
    // generator nor parameter values.
    widgettest::Tree missing(R"(<rangeselector title="Zone" param-id-stop="602"/>)");
    EXPECT_NE(missing.Build().find("Attribute (param-id-start) required not defined"), std::string::npos);
    EXPECT_EQ(testsupport::SourceNameOf(missing.thrownSource), "duvezezorizido/src/widgets/RangeSelector");
}

// Encodes a single-colour image as PNG in memory, so the test needs no image stored on disk
// beforehand.
std::string RangePngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

TEST(RangeSelector, OnlyTheSecondImageMarksTheStartAndTheStopGetsTheTriangle)
{
    guitest::ResourcesFolder resources;
    // Dropped here and again at the end, so the image manager used with this temporary folder is
    // not shared with other tests.
    VellmarImageManager::DestroyInstance();
    resources.folder.MakeFile("handle.png", RangePngBytes(6, 8, juce::Colours::blue));
    {
        // The inner block destroys the selector, and the image it holds, before the manager is
        // dropped again.
        Range range(0.2f, 0.6f, R"(selector-img-path2="handle.png" selector-color="FFFF0000")");
        ASSERT_EQ(range.Build(), "");
        juce::Image image(juce::Image::ARGB, 201, 50, true);
        {
            // The Graphics object ends with this block, so drawing is finished before pixels are
            // read. Only the overlay is painted, onto a cleared image, so untouched pixels keep
            // alpha 0.
            juce::Graphics g(image);
            range.Selector().PaintHighlightOverlay(g);
        }
        // Dimmed outside [40, 120).
        EXPECT_EQ(image.getPixelAt(10, 30).getAlpha(), 128);
        EXPECT_EQ(image.getPixelAt(160, 30).getAlpha(), 128);
        EXPECT_EQ(image.getPixelAt(80, 30).getAlpha(), 0);
        // The start's image, stretched to the height, from x = 40.
        EXPECT_EQ(image.getPixelAt(42, 25), juce::Colours::blue);
        // The stop's triangle and line in the handle colour.
        EXPECT_EQ(image.getPixelAt(120, 1).getRed(), 255);
        // y = 40 is below the triangle's 10 pixels, so this pixel can only come from the line.
        EXPECT_EQ(image.getPixelAt(120, 40).getRed(), 255);
        // Near the top the triangle reaches almost 6 pixels to each side of 120, so 123 is inside;
        // by y = 8 it has narrowed to about 1, which leaves 126 outside.
        EXPECT_EQ(image.getPixelAt(123, 1).getRed(), 255);
        EXPECT_EQ(image.getPixelAt(126, 8).getAlpha(), 128); // outside the triangle: dimming only
    }
    VellmarImageManager::DestroyInstance();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
