/*
 * Drives a piano roll with mouse events, key presses, slots and parameter changes, and compares
 * the outcome in up to three places: the committed list, the working list of an edit in progress,
 * and the stored data behind the parameter. Apart from the creation test, every test starts from a
 * fixture that builds a fresh GUI tree around one roll. Notes are put in through the tree's Store,
 * which the roll follows, and read back through Stored. Many tests are tables of rows; some
 * rebuild the fixture for each row, others run their rows as one continuing sequence.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using freeroll::Note;
using freerolltest::Event;
using freerolltest::kLeft;
using freerolltest::MakeNote;

// The middle of the row of a pitch in the fixture's roll.
float FreePianoRollY(int pitch) { return static_cast<float>(71 - pitch) * 10.0f + 5.0f; }

// A roll of 12 rows, pitches 60 to 71 from bottom to top, 10 pixels per row and per step over 32
// steps. So x 36 is step 3.6, and pitch 62 has its middle at y (71 - 62) * 10 + 5 = 95.
struct FreePianoRollFixture
{
    explicit FreePianoRollFixture(const std::string& attributes = "", size_t dataBytes = freeroll::kImageBytes)
        : tree(freerolltest::RollXml(attributes), dataBytes)
    {
        // A failed build leaves roll null and the reason in error, so tests assert on error before
        // they touch the roll.
        error = tree.Build();
        if (error.empty())
            roll = &tree.Roll();
    }
    void Key(int code, int mods = 0) { roll->keyPressed(juce::KeyPress(code, juce::ModifierKeys(mods), 0)); }
    void DoubleClick(float x, float y) { roll->mouseDoubleClick(Event(*roll, x, y, {}, -1, -1, 2)); }
    void TrackLength(int steps)
    {
        tree.FakeTrackLength(steps);
        // The faked value is followed by an explicit update, which makes the roll take over the
        // new track length.
        roll->UpdateViewFromModel(freerolltest::kTrackLengthId);
    }

    freerolltest::FreeRollTree tree;
    FreePianoRoll1024* roll = nullptr;
    std::string error;
};

TEST(FreePianoRoll, CreationChecksItsAttributesInOrder)
{
    struct Row
    {
        const char* attributes;
        std::string error;
    };
    // Two boundaries are worth noting. 100 rows from note 29 would end past 128 and fail, while
    // 128 rows from note 0 pass, so a lowest note equal to 128 minus the rows is allowed. The row
    // with two bad values expects the message about the rows, which fixes the order of the checks.
    const Row rows[] = {
        {R"(rows-count="0")", "Number of rows should be between 1 and 128 to be a valid piano roll"},
        {R"(rows-count="129")", "Number of rows should be between 1 and 128 to be a valid piano roll"},
        {R"(min-midi-note="-1")", "Minimum midi note should positive or null"},
        {R"(rows-count="100" min-midi-note="29")", "Minimum midi note should be smaller than 128 - 100"},
        {R"(rows-count="0" min-midi-note="-1")", "Number of rows should be between 1 and 128 to be a valid piano roll"},
        {R"(track-max-length="-1")", "Track length note should positive or null"},
        {R"(rows-count="128" min-midi-note="0")", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        freerolltest::FreeRollTree tree(freerolltest::RollXmlWith(row.attributes));
        EXPECT_EQ(tree.Build(), row.error);
        if (!row.error.empty()) {
            // The error must also be reported as coming from the roll's own source, not from the
            // tree that builds it.
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/widgets/FreePianoRoll");
        }
    }
    // One byte short is enough to be refused. The 12292 in the message is a 4-byte count plus 1024
    // notes of 12 bytes.
    freerolltest::FreeRollTree wrongSize(freerolltest::RollXml(), freeroll::kImageBytes - 1);
    EXPECT_EQ(wrongSize.Build(), "data param must be size of 12292 because you have specified 1024 notes, you can "
                                 "change it with the attribute 'nb-notes'.");
}

TEST(FreePianoRoll, BuiltFromXmlWithItsDefaultsColoursSlotsAndSignal)
{
    FreePianoRollFixture fixture(R"(notes-color="#FF112233")");
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    EXPECT_EQ(roll.GetRows(), 12u);
    EXPECT_EQ(roll.GetLowestNote(), 60u);
    EXPECT_EQ(roll.GetTrackMaxLength(), 32u);
    EXPECT_EQ(roll.notesColour, juce::Colour(0xFF112233u));
    EXPECT_EQ(roll.bgDark, juce::Colour(0xFF4C4C4Cu));
    EXPECT_EQ(roll.playbackLineColour, juce::Colour(0xFFFF4040u));
    EXPECT_EQ(roll.cursorColour, juce::Colour(0xFFFFFFFFu));
    EXPECT_TRUE(roll.getWantsKeyboardFocus());
    // A slot is fetched by its exact signature, so these checks pin the parameter types as well as
    // the names.
    for (const char* slot : {"duplicate", "legato", "applyscale", "clear"})
        EXPECT_TRUE(roll.GetSlotAs<void()>(slot)) << slot;
    EXPECT_TRUE(roll.GetSlotAs<void(int)>("transpose"));
    EXPECT_TRUE(roll.GetSlotAs<void(const std::string&)>("loadfile"));

    // "HoveredNote": the pitch under the pointer, -1 when it leaves.
    std::vector<int> hovered;
    roll.GetSignalAs<void(int)>("HoveredNote")->connect([&hovered](int pitch) { hovered.push_back(pitch); });
    // Pitch 65 has its middle at y 65, which is why pixel and expected pitch look alike.
    roll.mouseMove(Event(roll, 100, FreePianoRollY(65)));
    roll.mouseExit(Event(roll, 100, FreePianoRollY(65)));
    EXPECT_EQ(hovered, (std::vector<int>{65, -1}));
}

TEST(FreePianoRoll, DoubleClicksCreateReplaceAndDeleteNotes)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // An allowed pitch: a selected note of length 1, velocity 100, at the whole step.
    fixture.DoubleClick(36, FreePianoRollY(62));
    freeroll::NoteList stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 1u);
    EXPECT_EQ(stored[0].start, 3.0f);
    EXPECT_EQ(stored[0].length, 1.0f);
    EXPECT_EQ(stored[0].pitch, 62);
    EXPECT_EQ(stored[0].velocity, 100);
    EXPECT_TRUE(roll.GetCommitted()[0].IsSelected());
    EXPECT_EQ(roll.GetSelectionRange().start, 3.0f);
    EXPECT_EQ(roll.GetSelectionRange().end, 4.0f);
    // The same pitch in the same step: replaced. Elsewhere: added.
    fixture.tree.Store({MakeNote(3.5f, 0.25f, 62)});
    fixture.DoubleClick(31, FreePianoRollY(62));
    fixture.DoubleClick(51, FreePianoRollY(62));
    stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 2u);
    EXPECT_EQ(stored[0].start, 3.0f);
    EXPECT_EQ(stored[0].length, 1.0f);
    EXPECT_EQ(stored[1].start, 5.0f);
    // Outside the scale (major): nothing.
    fixture.tree.SetDiscrete(freerolltest::kScaleId, 1, 18);
    fixture.DoubleClick(151, FreePianoRollY(61));
    EXPECT_EQ(fixture.tree.Stored().count, 2u);
    // On a note: deleted.
    fixture.DoubleClick(55, FreePianoRollY(62));
    stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 1u);
    EXPECT_EQ(stored[0].start, 3.0f);
}

// Only a replacement purges (and so requantises) the list before a note is
// drawn: a stored note outside the scale keeps its pitch until then.
TEST(FreePianoRoll, ADrawnNoteRequantisesTheListOnlyWhenItReplacesOne)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.tree.SetDiscrete(freerolltest::kScaleId, 1, 18);
    // Stored after the scale was set, so pitch 61 stays as it is although the scale lacks it.
    fixture.tree.Store({MakeNote(0.0f, 1.0f, 61)});
    const struct
    {
        float step;
        uint32_t count;
        uint8_t storedPitch;
    } rows[] = {{10.0f, 2, 61}, {10.5f, 2, 60}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        EXPECT_TRUE(roll.AddNoteAt(row.step, 2.0f));
        ASSERT_EQ(roll.GetCommitted().count, row.count);
        EXPECT_EQ(roll.GetCommitted()[0].pitch, row.storedPitch);
        EXPECT_EQ(roll.GetCommitted()[row.count - 1].start, 10.0f);
    }
}

TEST(FreePianoRoll, AFullListTakesNoFurtherNote)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // A long note on the top row and 1023 short ones on pitch 60, each 0.005 long and 0.01 apart,
    // so that none overlap and no overlap rule can reduce the count of 1024.
    std::vector<Note> notes{MakeNote(0.0f, 20.0f, 71)};
    for (int i = 1; i < 1024; ++i)
        notes.push_back(MakeNote(static_cast<float>(i) * 0.01f, 0.005f, 60));
    fixture.tree.Store(notes);
    // Step 20.5 on pitch 65 is empty, so this would create a note if there were room.
    fixture.DoubleClick(205, FreePianoRollY(65));
    EXPECT_EQ(roll.GetCommitted().count, 1024u);
    // Select all, copy and paste: the paste finds no free place either and the count must not
    // change.
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    fixture.Key('C', juce::ModifierKeys::commandModifier);
    fixture.Key('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ(roll.GetCommitted().count, 1024u);
    // A Ctrl-drag copies while there is room only.
    freerolltest::Drag(roll, 100, FreePianoRollY(71), 150, FreePianoRollY(71),
                       kLeft.withFlags(juce::ModifierKeys::commandModifier));
    EXPECT_EQ(roll.GetCommitted().count, 1024u);
    // Found by its pitch, since its index may change once it starts later than some of the short
    // notes.
    const auto moved = std::find_if(roll.GetCommitted().begin(), roll.GetCommitted().end(),
                                    [](const Note& note) { return note.pitch == 71; });
    ASSERT_NE(moved, roll.GetCommitted().end());
    EXPECT_FLOAT_EQ(moved->start, 5.0f);
    EXPECT_EQ(fixture.tree.Stored().count, 1024u);
}

// A note at 2.5 grabbed in its middle and dragged; the stored start and pitch.
TEST(FreePianoRoll, MovesSnapAfterTheDeadZoneAndStayInsideTheGrid)
{
    struct Row
    {
        const char* name;
        float dx, dy;
        int dragMods;
        float start;
        int pitch;
    };
    // The note runs from 2.5 to 3.5. Beyond the dead zone its start settles on the nearest whole
    // step or the nearest position with its own fraction of .5: 2.5 + 1.4 = 3.9 gives 4.0, and 2.5
    // + 1.8 = 4.3 gives 4.5. The limits are 0 on the left and 32 - 1 = 31 on the right, so the
    // length is never cut.
    const Row rows[] = {
        {"0.3 step: inside the dead zone, unsnapped", 3, 0, 0, 2.8f, 64},
        {"0.1 step: snapped back", 1, 0, 0, 2.5f, 64},
        {"1.4 steps: the grid line between", 14, 0, 0, 4.0f, 64},
        {"1.8 steps: its own fraction a step later", 18, 0, 0, 4.5f, 64},
        {"-1.4 steps: the grid line before", -14, 0, 0, 1.0f, 64},
        {"-1.8 steps: its own fraction two steps earlier", -18, 0, 0, 0.5f, 64},
        {"with Alt: free", 14, 0, juce::ModifierKeys::altModifier, 3.9f, 64},
        {"never before step 0", -60, 0, 0, 0.0f, 64},
        {"never past the track", 400, 0, 0, 31.0f, 64},
        {"two rows up", 0, -20, 0, 2.5f, 66},
        {"never off the rows", 0, -200, 0, 2.5f, 71},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        FreePianoRoll1024& roll = *fixture.roll;
        fixture.tree.Store({MakeNote(2.5f, 1.0f, 64)});
        const float y = FreePianoRollY(64);
        // The pointer is moved over the note before the press, as a real mouse would do; the press
        // then has to select the mode checked below.
        roll.mouseMove(Event(roll, 30, y));
        roll.mouseDown(Event(roll, 30, y, kLeft));
        ASSERT_EQ(roll.GetMode(), 3);
        // A drag that first passes the threshold settles where the row says.
        if (std::abs(row.dx) > 10.0f)
            roll.mouseDrag(Event(roll, 30 + row.dx, y + row.dy, kLeft.withFlags(row.dragMods), 30, y));
        // Rows of up to one step get this single drag event; longer ones have already had one at
        // the same position.
        roll.mouseDrag(Event(roll, 30 + row.dx, y + row.dy, kLeft.withFlags(row.dragMods), 30, y));
        roll.mouseUp(Event(roll, 30 + row.dx, y + row.dy, juce::ModifierKeys(row.dragMods), 30, y));
        const freeroll::NoteList stored = fixture.tree.Stored();
        ASSERT_EQ(stored.count, 1u);
        EXPECT_NEAR(stored[0].start, row.start, 1e-4);
        EXPECT_EQ(stored[0].pitch, row.pitch);
        EXPECT_FLOAT_EQ(stored[0].length, 1.0f);
    }
}

// A note of 2 steps at step 2, its end grabbed at x 39, its start at x 21.
TEST(FreePianoRoll, StretchesKeepATenthOfAStepAndTheTrack)
{
    struct Row
    {
        const char* name;
        float grabX, dx;
        float start, length;
    };
    // The note spans x 20 to 40. Stretching the end keeps the start at 2, so the longest length is
    // 32 - 2 = 30. Stretching the start keeps the end at 4: in each of those rows start and length
    // add up to 4, as in 1.5 + 2.5 and 3.9 + 0.1.
    const Row rows[] = {
        {"end: half a step, unsnapped", 39, 5, 2.0f, 2.5f},
        {"end: never shorter than 0.1", 39, -50, 2.0f, 0.1f},
        {"end: never past the track", 39, 400, 2.0f, 30.0f},
        {"start: half a step earlier", 21, -5, 1.5f, 2.5f},
        {"start: never after the end less 0.1", 21, 50, 3.9f, 0.1f},
        {"start: never before 0", 21, -60, 0.0f, 4.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        fixture.tree.Store({MakeNote(2.0f, 2.0f, 64)});
        freerolltest::Drag(*fixture.roll, row.grabX, FreePianoRollY(64), row.grabX + row.dx, FreePianoRollY(64));
        const freeroll::NoteList stored = fixture.tree.Stored();
        ASSERT_EQ(stored.count, 1u);
        EXPECT_NEAR(stored[0].start, row.start, 1e-4);
        EXPECT_NEAR(stored[0].length, row.length, 1e-4);
    }
}

TEST(FreePianoRoll, AMovedNoteDeletesOrCutsTheNoteItLandsOn)
{
    struct Row
    {
        const char* name;
        float toX;
        std::vector<std::pair<float, float>> notes; // start, length
    };
    // The first note, 0 to 2, is grabbed at step 1. Dropped at x 40 it moves by 3 and covers 3 to
    // 5, over the start of the other note at 4, which is deleted. Dropped at x 60 it moves by 5
    // and starts at 5, inside the other, which is cut to 4 to 5.
    const Row rows[] = {
        {"started within 0.1 of the other: it is deleted", 40, {{3.0f, 2.0f}}},
        {"started later: the other is cut", 60, {{4.0f, 1.0f}, {5.0f, 2.0f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        fixture.tree.Store({MakeNote(0.0f, 2.0f, 64), MakeNote(4.0f, 2.0f, 64)});
        freerolltest::Drag(*fixture.roll, 10, FreePianoRollY(64), row.toX, FreePianoRollY(64));
        const freeroll::NoteList stored = fixture.tree.Stored();
        ASSERT_EQ(stored.count, row.notes.size());
        for (uint32_t i = 0; i < stored.count; ++i) {
            EXPECT_FLOAT_EQ(stored[i].start, row.notes[i].first);
            EXPECT_FLOAT_EQ(stored[i].length, row.notes[i].second);
        }
    }
}

// What each step of a gesture and of a keyboard edit leaves in the working
// list, the committed list and the stored data (the note's start).
TEST(FreePianoRoll, GesturesEditTheWorkingListAndCommitOnRelease)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.tree.Store({MakeNote(2.0f, 1.0f, 64)});
    const float y = FreePianoRollY(64);
    // One row is one action and the state right after it. The rows run in order on the same roll,
    // so each begins where the last one ended.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool working;
        float committedStart, workingStart, storedStart;
    };
    // A mouse drag changes the working list alone until the release: 2, 5, 2 in the middle of the
    // drag, then 5 everywhere. An arrow key also writes the stored data at once, but the committed
    // list stays at 5 until the next press commits 7. The note starts on whole steps, so Right
    // advances it by a full step each time.
    const Step steps[] = {
        {"press on the note", [&] { roll.mouseMove(Event(roll, 25, y)); roll.mouseDown(Event(roll, 25, y, kLeft)); },
         true, 2, 2, 2},
        {"drag it three steps", [&] { roll.mouseDrag(Event(roll, 55, y, kLeft, 25, y)); }, true, 2, 5, 2},
        {"release", [&] { roll.mouseUp(Event(roll, 55, y, {}, 25, y)); }, false, 5, 5, 5},
        {"Right", [&] { fixture.Key(juce::KeyPress::rightKey); }, true, 5, 6, 6},
        {"Right again", [&] { fixture.Key(juce::KeyPress::rightKey); }, true, 5, 7, 7},
        {"press on empty space commits", [&] { roll.mouseDown(Event(roll, 305, 15, kLeft)); }, true, 7, 7, 7},
        {"release", [&] { roll.mouseUp(Event(roll, 305, 15, {}, 305, 15)); }, false, 7, 7, 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // After a release the working list is no longer active, yet it still holds the last notes,
        // so its start can be read in every row.
        EXPECT_EQ(roll.IsWorking(), step.working);
        ASSERT_EQ(roll.GetCommitted().count, 1u);
        EXPECT_FLOAT_EQ(roll.GetCommitted()[0].start, step.committedStart);
        EXPECT_FLOAT_EQ(roll.GetWorking()[0].start, step.workingStart);
        EXPECT_FLOAT_EQ(fixture.tree.Stored()[0].start, step.storedStart);
    }
}

TEST(FreePianoRoll, ArrowsNudgeFromAccumulatedOffsets)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // Without a selection the arrows are not handled.
    fixture.tree.Store({MakeNote(2.25f, 1.0f, 60), MakeNote(8.0f, 1.0f, 62)});
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // The arrows act on the selection, and note 0, the one at 2.25, becomes the anchor that
    // decides the snapping for all selected notes.
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    ASSERT_EQ(roll.GetNudgeAnchor(), 0);
    // Right alternates between the grid line and the anchor's own fraction.
    for (float expected : {3.0f, 3.25f, 4.0f, 4.25f}) {
        fixture.Key(juce::KeyPress::rightKey);
        EXPECT_FLOAT_EQ(roll.GetWorking()[0].start, expected);
        EXPECT_FLOAT_EQ(fixture.tree.Stored()[0].start, expected);
    }
    // The second note took the anchor's total shift of 2 steps, from 8 to 10; it is not snapped by
    // itself.
    EXPECT_FLOAT_EQ(roll.GetWorking()[1].start, 10.0f);
    // Alt: a fortieth of a step.
    fixture.Key(juce::KeyPress::leftKey, juce::ModifierKeys::altModifier);
    // 4.25 - 1/40 = 4.225.
    EXPECT_FLOAT_EQ(roll.GetWorking()[0].start, 4.225f);
    // Shift+Right: one step longer.
    fixture.Key(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ(roll.GetWorking()[0].length, 2.0f);
    // Up by one, Shift+Up by an octave but never out of the rows (60..71).
    fixture.Key(juce::KeyPress::upKey);
    EXPECT_EQ(roll.GetWorking()[0].pitch, 61);
    fixture.Key(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier);
    // The octave is shortened for the whole selection. After the single step up the pitches are 61
    // and 63; the upper one can rise by 8 to reach 71, so both rise by 8 and keep their interval.
    EXPECT_EQ(roll.GetWorking()[0].pitch, 69);
    EXPECT_EQ(roll.GetWorking()[1].pitch, 71);
    // Plain letters are not handled.
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress('a')));
}

TEST(FreePianoRoll, VelocityDragsStayWithinOneTo127AndRightDragsChangeNothing)
{
    struct Row
    {
        float dy;
        int velocity;
    };
    // With Alt held, dragging up raises the velocity and dragging down lowers it. The two long
    // drags run into the limits of 127 and 1; the short one shows a change of a single pixel.
    for (const Row& row : {Row{-100, 127}, Row{100, 1}, Row{-1, 121}}) {
        SCOPED_TRACE(row.dy);
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        fixture.tree.Store({MakeNote(2.0f, 2.0f, 64)});
        freerolltest::Drag(*fixture.roll, 30, FreePianoRollY(64), 30, FreePianoRollY(64) + row.dy,
                           kLeft.withFlags(juce::ModifierKeys::altModifier));
        EXPECT_EQ(fixture.tree.Stored()[0].velocity, row.velocity);
    }
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    fixture.tree.Store({MakeNote(2.0f, 2.0f, 64)});
    // The right button drags across 12 steps, far beyond any dead zone, and the note must still
    // start at 2.
    freerolltest::Drag(*fixture.roll, 30, FreePianoRollY(64), 150, FreePianoRollY(64),
                       juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ(fixture.tree.Stored()[0].start, 2.0f);
}

TEST(FreePianoRoll, RubberBandsToggleTheNotesTheyTouch)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.tree.Store({MakeNote(1.0f, 1.0f, 64), MakeNote(5.0f, 1.0f, 66), MakeNote(20.0f, 1.0f, 64)});
    // The band starts on empty space and spans steps 0.5 to 7.5 and pitches 67 to 63. It touches
    // the notes at 1 and 5; the one at 20 lies on a covered pitch but outside the steps.
    freerolltest::Drag(roll, 5, FreePianoRollY(67), 75, FreePianoRollY(63));
    const freeroll::NoteList& notes = roll.GetCommitted();
    EXPECT_TRUE(notes[0].IsSelected());
    EXPECT_TRUE(notes[1].IsSelected());
    EXPECT_FALSE(notes[2].IsSelected());
    EXPECT_FLOAT_EQ(roll.GetSelectionRange().start, 1.0f);
    // The band's whole steps, widened over the selected notes.
    EXPECT_FLOAT_EQ(roll.GetSelectionRange().end, 8.0f);
    // The release must put the roll back in mode 0, with no gesture left running.
    EXPECT_EQ(roll.GetMode(), 0);
}

// Host or preset data: a count above 1024 and a scale outside 0..17 are
// clamped, pitches stay within 0..127.
TEST(FreePianoRoll, StoredDataAndScalesOutOfRangeAreClamped)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // A hand-made image of the right size, so that only its contents are out of range: the count
    // in the first four bytes, then the pitch of the first note at byte 12.
    std::vector<char> bytes(freeroll::kImageBytes, 0);
    const uint32_t count = 5000;
    std::memcpy(bytes.data(), &count, 4);
    bytes[12] = static_cast<char>(200);
    // Written straight into the parameter, past Store, so the roll has to be told with the update
    // below.
    fixture.tree.parameters.params[freerolltest::kDataId].data = bytes;
    roll.UpdateViewFromModel(freerolltest::kDataId);
    EXPECT_EQ(roll.GetCommitted().count, 1024u);
    EXPECT_EQ(roll.GetCommitted()[0].pitch, 127);
    // The list of scales is widened to 24 items first, so that item 23 can be chosen at all; the
    // roll must settle on 17, its last scale.
    fixture.tree.parameters.params[freerolltest::kScaleId].items = freerolltest::Items(24);
    fixture.tree.SetDiscrete(freerolltest::kScaleId, 23, 24);
    EXPECT_EQ(roll.GetScaleIndex(), 17);
}

// Shown pitches follow the scale and its mode; "applyscale" makes them the entered ones.
TEST(FreePianoRoll, ScaleChangesRequantiseTheEnteredPitches)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // The roll keeps two pitches per note: the entered one, here 61, and the shown one, which is
    // worked out from it again at each change. Scale 1 shows 60 and mode 3 then shows 62, both
    // derived from 61 and not from each other.
    fixture.tree.Store({MakeNote(0.0f, 1.0f, 61)});
    fixture.tree.SetDiscrete(freerolltest::kScaleId, 1, 18);
    EXPECT_EQ(fixture.tree.Stored()[0].pitch, 60);
    fixture.tree.SetDiscrete(freerolltest::kScaleModeId, 3, 4);
    EXPECT_EQ(fixture.tree.Stored()[0].pitch, 62);
    EXPECT_EQ(roll.GetCommitted()[0].enteredPitch, 61);
    (*roll.GetSlotAs<void()>("applyscale"))();
    EXPECT_EQ(roll.GetCommitted()[0].enteredPitch, 62);
    fixture.tree.SetDiscrete(freerolltest::kScaleId, 0, 18);
    // Back at scale 0 the note stays at 62, because applying the scale has replaced the entered
    // 61.
    EXPECT_EQ(fixture.tree.Stored()[0].pitch, 62);
}

// Notes that the scale made overlap are resolved in list order: the first
// deletes an unselected second one, and is cut by a selected one.
TEST(FreePianoRoll, ApplyingTheScaleResolvesTheOverlapsItMakes)
{
    struct Expected
    {
        float start, length;
    };
    const struct
    {
        const char* name;
        bool selectAll;
        std::vector<Expected> notes;
    } rows[] = {
        {"unselected", false, {{0.0f, 2.0f}}},
        {"selected", true, {{0.0f, 1.0f}, {1.0f, 2.0f}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        FreePianoRoll1024& roll = *fixture.roll;
        // The notes overlap in time, 0 to 2 and 1 to 3, but lie on different pitches. The scale
        // then puts both on 60, and the count of 2 below shows that changing the scale alone does
        // not resolve the overlap.
        fixture.tree.Store({MakeNote(0.0f, 2.0f, 60), MakeNote(1.0f, 2.0f, 61)});
        fixture.tree.SetDiscrete(freerolltest::kScaleId, 1, 18);
        ASSERT_EQ(fixture.tree.Stored().count, 2u);
        ASSERT_EQ(fixture.tree.Stored()[1].pitch, 60);
        if (row.selectAll)
            fixture.Key('A', juce::ModifierKeys::commandModifier);
        (*roll.GetSlotAs<void()>("applyscale"))();
        const freeroll::NoteList stored = fixture.tree.Stored();
        ASSERT_EQ(stored.count, row.notes.size());
        for (uint32_t i = 0; i < stored.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(stored[i].start, row.notes[i].start);
            EXPECT_FLOAT_EQ(stored[i].length, row.notes[i].length);
            // Both notes now have 60 as their entered pitch, so the 61 is gone for good.
            EXPECT_EQ(roll.GetCommitted()[i].enteredPitch, 60);
        }
    }
}

TEST(FreePianoRoll, SlotsTransposeClearDuplicateAndLegato)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.TrackLength(8);
    ASSERT_EQ(roll.GetTrackLength(), 8);
    fixture.tree.Store({MakeNote(0.0f, 1.0f, 60), MakeNote(4.0f, 1.0f, 62)});

    (*roll.GetSlotAs<void(int)>("transpose"))(2);
    EXPECT_EQ(fixture.tree.Stored()[0].pitch, 62);
    // Off the rows: nothing.
    (*roll.GetSlotAs<void(int)>("transpose"))(10);
    EXPECT_EQ(fixture.tree.Stored()[1].pitch, 64);

    // Nothing selected: every note legato, the last to the track length.
    (*roll.GetSlotAs<void()>("legato"))();
    freeroll::NoteList stored = fixture.tree.Stored();
    EXPECT_FLOAT_EQ(stored[0].length, 4.0f);
    EXPECT_FLOAT_EQ(stored[1].length, 4.0f);

    // Duplicate without a selection doubles the track, within its maximum.
    roll.DeselectAll(0.0f);
    (*roll.GetSlotAs<void()>("duplicate"))();
    stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 4u);
    // The copies are shifted by the old track length of 8: 0 becomes 8 and 4 becomes 12.
    EXPECT_FLOAT_EQ(stored[2].start, 8.0f);
    EXPECT_FLOAT_EQ(stored[3].start, 12.0f);
    EXPECT_EQ(roll.GetTrackLength(), 16);
    // The parameter is normalised over lengths 1 to 32, so 16 steps are (16 - 1) / (32 - 1).
    EXPECT_FLOAT_EQ(fixture.tree.parameters.params[freerolltest::kTrackLengthId].value, 15.0f / 31.0f);

    (*roll.GetSlotAs<void()>("clear"))();
    EXPECT_EQ(fixture.tree.Stored().count, 0u);
}

// Legato purges and resorts after each note before it takes the next index:
// the first note, unselected, is deleted by the second one's overlap, so the
// note at 3 moves to index 1 and keeps its length.
TEST(FreePianoRoll, LegatoPurgesAfterEachNoteBeforeTakingTheNextIndex)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.TrackLength(8);
    fixture.tree.Store(
        {MakeNote(1.0f, 0.1f, 60), MakeNote(1.05f, 0.5f, 60), MakeNote(3.0f, 1.0f, 62), MakeNote(5.0f, 1.0f, 64)});
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // x 10.2 is step 1.02, which lies in the first note, 1.0 to 1.1, but before the second begins
    // at 1.05. The Shift click therefore takes the first note alone out of the selection.
    roll.mouseMove(Event(roll, 10.2f, FreePianoRollY(60), shift));
    roll.mouseDown(Event(roll, 10.2f, FreePianoRollY(60), kLeft.withFlags(juce::ModifierKeys::shiftModifier)));
    roll.mouseUp(Event(roll, 10.2f, FreePianoRollY(60), shift));
    ASSERT_FALSE(roll.GetCommitted()[0].IsSelected());
    ASSERT_EQ(roll.GetCommitted().SelectedCount(), 3u);

    (*roll.GetSlotAs<void()>("legato"))();
    const freeroll::NoteList stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 3u);
    const struct
    {
        // The note at 1.05 is stretched to 3, a length of 1.95, and deletes the unselected one.
        // The list is now one shorter, so the next index, 2, is the note at 5, stretched to the
        // track's end at 8. The note at 3 was passed over and stays 1 long instead of 2.
        float start, length;
    } expected[] = {{1.05f, 1.95f}, {3.0f, 1.0f}, {5.0f, 3.0f}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(stored[i].start, expected[i].start);
        EXPECT_FLOAT_EQ(stored[i].length, expected[i].length);
    }
}

// The paste's final range, the copied span from the paste position, reaches the companions too.
TEST(FreePianoRoll, APasteTellsItsListenersTheRangeItEndsWith)
{
    // Records the ranges in the order in which they are told; the notes do not matter here.
    struct Ranges : FreePianoRollListener<freeroll::kMaxNotes>
    {
        void NotesChanged(const freeroll::NoteList&) override {}
        void SelectionRangeChanged(const float range[2]) override { ranges.emplace_back(range[0], range[1]); }
        std::vector<std::pair<float, float>> ranges;
    };
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // Declared after the fixture, so it is destroyed before the roll it is linked to.
    Ranges listener;
    listener.LinkTo(roll);
    fixture.tree.Store({MakeNote(1.0f, 1.0f, 60), MakeNote(2.0f, 1.0f, 62)});
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    fixture.Key('C', juce::ModifierKeys::commandModifier);
    // Clears the selection and sets the paste position to step 6. The copied span is 1 to 3, so
    // the pasted one must be 6 to 8.
    roll.DeselectAll(6.0f);
    fixture.Key('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ(roll.GetCommitted().count, 4u);
    EXPECT_EQ(roll.GetSelectionRange().start, 6.0f);
    EXPECT_EQ(roll.GetSelectionRange().end, 8.0f);
    ASSERT_FALSE(listener.ranges.empty());
    // A paste may report other ranges on the way; the last one has to agree with the roll.
    EXPECT_EQ(listener.ranges.back(), std::make_pair(6.0f, 8.0f));
}

// Deleting drops a keyboard edit's offsets and working list, not the anchor's grid state.
TEST(FreePianoRoll, DeletingDuringAKeyboardEditKeepsTheAnchorOnItsGrid)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.tree.Store({MakeNote(2.0f, 1.0f, 60), MakeNote(8.0f, 1.0f, 62)});
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    // Starts the keyboard edit: the working list becomes active and the anchor lands on a whole
    // step.
    fixture.Key(juce::KeyPress::rightKey);
    ASSERT_TRUE(roll.IsWorking());
    ASSERT_TRUE(roll.IsNudgeAnchorOnGrid());
    EXPECT_TRUE(roll.DeleteSelectedNotes());
    EXPECT_FALSE(roll.IsWorking());
    EXPECT_TRUE(roll.IsNudgeAnchorOnGrid());
    EXPECT_EQ(fixture.tree.Stored().count, 0u);
}

// Committing a keyboard edit keeps the anchor's grid state, so the next
// Right goes on to the anchor's own fraction.
TEST(FreePianoRoll, CommittingAKeyboardEditKeepsTheAnchorOnItsGrid)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    fixture.tree.Store({MakeNote(2.25f, 1.0f, 60)});
    fixture.Key('A', juce::ModifierKeys::commandModifier);
    fixture.Key(juce::KeyPress::rightKey);
    ASSERT_FLOAT_EQ(roll.GetWorking()[0].start, 3.0f);
    ASSERT_TRUE(roll.IsNudgeAnchorOnGrid());
    (*roll.GetSlotAs<void(int)>("transpose"))(1);
    EXPECT_FALSE(roll.IsWorking());
    EXPECT_TRUE(roll.IsNudgeAnchorOnGrid());
    fixture.Key(juce::KeyPress::rightKey);
    // 3.25 is the whole step 3 plus the anchor's original fraction of .25, so the fraction was
    // remembered across the commit.
    EXPECT_FLOAT_EQ(fixture.tree.Stored()[0].start, 3.25f);
    EXPECT_EQ(fixture.tree.Stored()[0].pitch, 61);
}

// The marked count is taken against the committed list, also when the
// working list is active and holds another number of notes.
TEST(FreePianoRoll, SortAndPurgeDropsMarkedNotesUpToTheCommittedCount)
{
    // A listener with empty callbacks, used for its PushWorkingNotes, which puts a list of any
    // size into the roll as the working one.
    struct Pusher : FreePianoRollListener<freeroll::kMaxNotes>
    {
        void NotesChanged(const freeroll::NoteList&) override {}
        void SelectionRangeChanged(const float[2]) override {}
    };
    const struct
    {
        uint32_t committed, working, marked, kept;
    } rows[] = {
        {3, 1, 2, 0}, // at most the committed count: the working list's last two, its only note included
        {1, 3, 2, 3}, // beyond the committed count: none
        {3, 3, 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.committed << " committed, " << row.working << " working");
        FreePianoRollFixture fixture;
        ASSERT_EQ(fixture.error, "");
        FreePianoRoll1024& roll = *fixture.roll;
        std::vector<Note> notes;
        for (uint32_t i = 0; i < row.committed; ++i)
            notes.push_back(MakeNote(static_cast<float>(i), 1.0f, 60));
        fixture.tree.Store(notes);
        freeroll::NoteList working;
        for (uint32_t i = 0; i < row.working; ++i)
            working.Append(MakeNote(static_cast<float>(i), 1.0f, 62));
        Pusher pusher;
        pusher.LinkTo(roll);
        pusher.PushWorkingNotes(working);
        ASSERT_TRUE(roll.IsWorking());
        roll.SortAndPurge(row.marked);
        EXPECT_EQ(roll.GetWorking().count, row.kept);
        EXPECT_EQ(fixture.tree.Stored().count, row.kept);
        // The purge works on the active working list and writes the stored data; the committed
        // list keeps its count.
        EXPECT_EQ(roll.GetCommitted().count, row.committed);
    }
}

TEST(FreePianoRoll, ImportsAMidiFileOrShowsWhyNot)
{
    FreePianoRollFixture fixture;
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    auto popup = std::make_unique<MessagePopup>("MessagePopup");
    // The popup's ownership moves to the tree in the next line, but the object itself stays where
    // it is, so this reference remains valid.
    MessagePopup& shown = *popup;
    fixture.tree.root.AddSmartChild(std::move(popup));
    // Initialised again after the popup was added, so that the roll can work with it when an
    // import fails.
    fixture.tree.Init();
    testsupport::TempFolder folder;
    const auto write = [&folder](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder.path + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    };

    (*roll.GetSlotAs<void(const std::string&)>("loadfile"))(write("two.mid", freerolltest::TwoNoteFile()));
    freeroll::NoteList stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 2u);
    // Pitches 60 and 64 already lie within the rows, so they are taken over without a shift.
    EXPECT_EQ(stored[0].pitch, 60);
    EXPECT_EQ(stored[0].channel, 1);
    EXPECT_FLOAT_EQ(stored[1].start, 2.0f);
    EXPECT_EQ(stored[1].pitch, 64);
    EXPECT_FALSE(shown.IsOpen());

    // Two octaves below the rows: shifted up by 24.
    const std::vector<uint8_t> low = freerolltest::MidiFileBytes(
        96, {{0x00, 0x90, 36, 90, 0x60, 0x80, 36, 0, 0x00, 0x90, 40, 90, 0x60, 0x80, 40, 0, 0x00, 0xFF, 0x2F, 0x00}});
    roll.ImportMidiFile(write("low.mid", low));
    stored = fixture.tree.Stored();
    ASSERT_EQ(stored.count, 2u);
    // 36 + 24 = 60 and 40 + 24 = 64. Both notes are shifted by the same amount, which keeps the
    // interval between them.
    EXPECT_EQ(stored[0].pitch, 60);
    EXPECT_EQ(stored[1].pitch, 64);

    // A malformed file: the notes stay, the popup tells why.
    std::vector<uint8_t> broken = freerolltest::TwoNoteFile();
    // A single byte after the end of an otherwise valid file is enough for it to be refused.
    broken.push_back(0);
    const std::string path = write("broken.mid", broken);
    roll.ImportMidiFile(path);
    EXPECT_EQ(fixture.tree.Stored().count, 2u);
    EXPECT_TRUE(shown.IsOpen());
    EXPECT_EQ(shown.GetMessage(),
              "An error occured when trying to open the file " + path + ". The file is not a valid MIDI file.");
    EXPECT_EQ(shown.GetTitle(), "Error");
    // A folder cannot be read as a file, which leads to the other message. The popup is still open
    // from the failure before, so the text is what shows that this import failed too.
    roll.ImportMidiFile(folder.path);
    EXPECT_EQ(shown.GetMessage(),
              "An error occured when trying to open the file " + folder.path + ". The file may be missing.");
}

TEST(FreePianoRoll, PaintsNotesOverTheGroupsOfFourSteps)
{
    FreePianoRollFixture fixture(R"(notes-color="#FF2040C0")");
    ASSERT_EQ(fixture.error, "");
    FreePianoRoll1024& roll = *fixture.roll;
    // With the track as long as the grid, the probed steps all lie inside the track.
    fixture.tree.FakeTrackLength(32);
    roll.UpdateViewFromModel(freerolltest::kTrackLengthId);
    fixture.tree.Store({MakeNote(2.0f, 2.0f, 64, 127)});
    const juce::Image image = widgettest::PaintedImage(roll);
    // Pitch 64 is a white key; 63 is black, darkened.
    EXPECT_EQ(image.getPixelAt(15, 75), juce::Colour(0xFF4C4C4Cu));
    // Both probes are on pitch 64, at steps 1.5 and 5.5. They fall in the first and second group
    // of four steps, which alternate in brightness.
    EXPECT_EQ(image.getPixelAt(55, 75), juce::Colour(0xFF545454u));
    EXPECT_EQ(image.getPixelAt(15, 85), juce::Colour(0xFF3F3F3Fu));
    // Step 3 is the middle of the note, which covers x 20 to 40. Its velocity of 127 is the
    // maximum, hence the colour for 1.0.
    EXPECT_EQ(image.getPixelAt(30, 75), roll.GetNoteColour(1.0f));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
