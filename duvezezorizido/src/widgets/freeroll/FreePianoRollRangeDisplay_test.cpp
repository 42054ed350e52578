/*
 * Checks the range display against a real roll in a small GUI tree, then by calling its listener
 * methods directly and probing painted pixels. The first test covers the link and the attributes,
 * the second the choice between caret, bar and marks.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRollRangeDisplay.h"

#include "duvezezorizido/src/widgets/freeroll/FreeRollTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using freerolltest::MakeNote;

// A 320 x 40 strip under the fixture's roll: a step is 10 pixels.
struct FreePianoRollRangeDisplayFixture
{
    explicit FreePianoRollRangeDisplayFixture(const std::string& attributes = "")
        : tree(freerolltest::RollXml(
            "", R"(<freepianoroll-rangedisplay title="Range" x="0" y="240" w="320" h="40" free-piano-roll="Roll" )"
                    + attributes + "/>"))
    {
        // On a failed build both pointers stay null, so a test must assert that error is empty
        // before it uses them.
        error = tree.Build();
        if (!error.empty())
            return;
        roll = &tree.Roll();
        display = &tree.As<FreePianoRollRangeDisplay1024>("Range");
    }
    // Paints the display again at each call, so a probe sees the latest range and notes.
    juce::Colour PixelAt(int x, int y) { return widgettest::PaintedImage(*display).getPixelAt(x, y); }

    freerolltest::FreeRollTree tree;
    FreePianoRoll1024* roll = nullptr;
    FreePianoRollRangeDisplay1024* display = nullptr;
    std::string error;
};

TEST(FreePianoRollRangeDisplay, FollowsItsRollWithItsDrawingAttributes)
{
    FreePianoRollRangeDisplayFixture fixture(R"(nb-notes="16" range-height="10" cursor-color="#FF00FF00")");
    ASSERT_EQ(fixture.error, "");
    FreePianoRollRangeDisplay1024& display = *fixture.display;
    EXPECT_EQ(display.GetLinkedRoll(), fixture.roll);
    // The value is kept as given, though the display type still holds 1024 notes.
    EXPECT_EQ(display.noteCapacity, 16);
    EXPECT_FLOAT_EQ(display.rangeHeight, 10.0f);
    EXPECT_EQ(display.cursorColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(display.rangeColour, juce::Colour(0x33FFFFFFu));
    fixture.tree.Store({MakeNote(10.0f, 2.0f, 64, 100, freeroll::kSelected)});
    EXPECT_EQ(display.GetNotes().count, 1u);
    // Collapses the roll's range to step 3; both ends must arrive here through the listener.
    fixture.roll->DeselectAll(3.0f);
    EXPECT_FLOAT_EQ(display.GetRangeStart(), 3.0f);
    EXPECT_FLOAT_EQ(display.GetRangeEnd(), 3.0f);
}

TEST(FreePianoRollRangeDisplay, ShowsACaretOrABarOverTheRangeAndTheSelectedNotes)
{
    FreePianoRollRangeDisplayFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRollRangeDisplay1024& display = *fixture.display;
    const float caret[2] = {3.0f, 3.0f};
    const float bar[2] = {2.0f, 4.0f};
    const float inverted[2] = {4.0f, 2.0f};
    // An empty range: the caret at its step, with an arrow head on top.
    display.SelectionRangeChanged(caret);
    // Step 3 is x 30. The stem covers about 28.5 to 31.5 and, being 20 high, y 20 to 40.
    EXPECT_EQ(fixture.PixelAt(30, 35), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(fixture.PixelAt(30, 22), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(fixture.PixelAt(50, 35).getAlpha(), 0);
    // A range: the bar over it, no caret.
    display.SelectionRangeChanged(bar);
    // Steps 2 to 4 are x 20 to 40, and the bar fills the top 20 pixels.
    EXPECT_GT(fixture.PixelAt(30, 5).getAlpha(), 0);
    EXPECT_EQ(fixture.PixelAt(30, 35).getAlpha(), 0);
    // Inverted: no bar unless notes are selected; then it covers them.
    display.SelectionRangeChanged(inverted);
    EXPECT_EQ(fixture.PixelAt(30, 5).getAlpha(), 0);
    freeroll::NoteList notes;
    notes.Append(MakeNote(10.0f, 2.0f, 64, 100, freeroll::kSelected));
    display.NotesChanged(notes);
    // The note spans x 100 to 120. At y 8 the probe is below the 4-pixel mark, so it can hit the
    // bar alone.
    EXPECT_GT(fixture.PixelAt(105, 8).getAlpha(), 0);
    // The selected note's mark, 4 pixels high.
    EXPECT_EQ(fixture.PixelAt(105, 2), juce::Colour(0xFFFFFFFFu));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
