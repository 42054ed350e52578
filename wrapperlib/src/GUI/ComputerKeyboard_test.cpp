// The computer keyboard's key table, octaves, activity and releases.
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

using Vellmar::WrapperLib::ComputerKeyboard;

struct Note
{
    int note;
    bool on;
    bool force;
    bool operator==(const Note& other) const
    {
        return note == other.note && on == other.on && force == other.force;
    }
};

// The keyboard over recorded notes, a set of keys held down and a modifier flag.
struct KeyboardFixture
{
    std::vector<Note> notes;
    std::set<int> down;
    bool modifier = false;
    int modal = 0;

    // watchDesktop stays false here, so no timer or focus listener is set up and the tests call
    // the checks themselves. The lambdas hold this fixture's address: it must not move, and it
    // must outlive the keyboard, whose destructor still records note ends.
    ComputerKeyboard::Environment Make(bool standalone = true, bool instrument = true)
    {
        ComputerKeyboard::Environment environment;
        environment.sendNote = [this](int note, bool on, bool force) { notes.push_back({note, on, force}); };
        environment.isKeyDown = [this](int keyCode) { return down.count(keyCode) > 0; };
        environment.isModifierHeld = [this] { return modifier; };
        environment.modalComponentCount = [this] { return modal; };
        environment.standalone = standalone;
        environment.instrument = instrument;
        return environment;
    }
};

constexpr int kZ = ComputerKeyboard::kOctaveDownScanCode;
constexpr int kX = ComputerKeyboard::kOctaveUpScanCode;

TEST(ComputerKeyboardTest, KeysPlayTheirNoteShiftedByTheOctave)
{
    struct Row
    {
        int scanCode;
        int octaveSteps; // negative: Z presses, positive: X presses
        int expectedNote;
    };
    // The first fifteen rows cover the whole key table at octave 0. The rest shift the outer keys:
    // 48 - 36 = 12 for A three octaves down, 62 + 24 = 86 for L two up.
    const Row rows[] = {
        {30, 0, 48},  {17, 0, 49}, {31, 0, 50}, {18, 0, 51}, {32, 0, 52}, {33, 0, 53}, {20, 0, 54}, {34, 0, 55},
        {21, 0, 56},  {35, 0, 57}, {22, 0, 58}, {36, 0, 59}, {37, 0, 60}, {24, 0, 61}, {38, 0, 62},
        {30, -1, 36}, {30, -3, 12}, {38, -3, 26}, {30, 1, 60}, {38, 2, 86},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "scan " << row.scanCode << " octave " << row.octaveSteps);
        // A new keyboard for each row starts at octave 0, so the octave presses of one row do not
        // add to those of the next.
        KeyboardFixture fixture;
        ComputerKeyboard keyboard(fixture.Make());
        for (int i = 0; i < std::abs(row.octaveSteps); ++i)
            EXPECT_TRUE(keyboard.PressKey(row.octaveSteps < 0 ? kZ : kX, 0));
        EXPECT_EQ(keyboard.GetOctave(), row.octaveSteps);
        // The key code plays no part in choosing the note, so 'A' serves for every scan code.
        EXPECT_TRUE(keyboard.PressKey(row.scanCode, 'A'));
        // Octave presses with no key held send nothing, which leaves this note as the only entry.
        EXPECT_EQ(fixture.notes, (std::vector<Note>{{row.expectedNote, true, false}}));
        // Checks the static lookup against the same expectation: scan code 38 at octave -3 gives
        // 62 - 36 = 26.
        ASSERT_EQ(ComputerKeyboard::BaseNoteForScanCode(row.scanCode).value_or(-1) + 12 * row.octaveSteps,
                  row.expectedNote);
    }
    EXPECT_FALSE(ComputerKeyboard::BaseNoteForScanCode(kZ).has_value());
    EXPECT_FALSE(ComputerKeyboard::BaseNoteForScanCode(16).has_value()); // Q
}

TEST(ComputerKeyboardTest, OctaveKeysStopAtTheLimitsAndFallThrough)
{
    KeyboardFixture fixture;
    ComputerKeyboard keyboard(fixture.Make());
    // Z then X returns to octave 0.
    EXPECT_TRUE(keyboard.PressKey(kZ, 'Z'));
    EXPECT_TRUE(keyboard.PressKey(kX, 'X'));
    EXPECT_EQ(keyboard.GetOctave(), 0);
    // The fourth Z is not consumed: the octave stays -3.
    const bool downs[] = {true, true, true, false};
    for (bool expected : downs)
        EXPECT_EQ(keyboard.PressKey(kZ, 'Z'), expected);
    EXPECT_EQ(keyboard.GetOctave(), ComputerKeyboard::kLowestOctave);
    // From -3, five presses reach 2 and the sixth is refused.
    const bool ups[] = {true, true, true, true, true, false};
    for (bool expected : ups)
        EXPECT_EQ(keyboard.PressKey(kX, 'X'), expected);
    EXPECT_EQ(keyboard.GetOctave(), ComputerKeyboard::kHighestOctave);
    // No key was held at any octave change, so there was no note to end.
    EXPECT_TRUE(fixture.notes.empty());
}

TEST(ComputerKeyboardTest, PlaysOnlyForAnInstrumentInTheStandaloneWithoutModifiers)
{
    struct Row
    {
        bool standalone;
        bool instrument;
        bool modifier;
        bool plays;
    };
    const Row rows[] = {
        {true, true, false, true},
        {false, true, false, false}, // a plug-in host
        {true, false, false, false}, // an effect
        {true, true, true, false},   // shift, ctrl or alt held
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.standalone << row.instrument << row.modifier);
        KeyboardFixture fixture;
        fixture.modifier = row.modifier;
        ComputerKeyboard keyboard(fixture.Make(row.standalone, row.instrument));
        EXPECT_EQ(keyboard.IsActive(), row.plays);
        EXPECT_EQ(keyboard.PressKey(30, 'A'), row.plays);
        // An inactive keyboard refuses the octave keys too, not just the note keys.
        EXPECT_EQ(keyboard.PressKey(kZ, 'Z'), row.plays);
        // Played: the note, then its end at the octave change.
        EXPECT_EQ(fixture.notes.size(), row.plays ? 2u : 0u);
    }
}

TEST(ComputerKeyboardTest, AutoRepeatPlaysOneNoteAndTheReleaseEndsIt)
{
    KeyboardFixture fixture;
    ComputerKeyboard keyboard(fixture.Make());
    fixture.down = {'A', 'S'};
    // Repeats are consumed but add no note, so three presses of A and one of S leave two notes
    // below.
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_TRUE(keyboard.PressKey(30, 'A'));
    EXPECT_TRUE(keyboard.PressKey(31, 'S'));
    EXPECT_TRUE(keyboard.IsHeld(30));
    // Both keys are still in the down set, so this pass ends nothing.
    keyboard.ReleaseReleasedKeys();
    EXPECT_EQ(fixture.notes.size(), 2u);

    // A released; a modifier pressed meanwhile does not keep its note.
    fixture.down = {'S'};
    fixture.modifier = true;
    keyboard.ReleaseReleasedKeys();
    // Starts carry force false and ends carry force true; S has no end because its key is still
    // down.
    EXPECT_EQ(fixture.notes, (std::vector<Note>{{48, true, false}, {50, true, false}, {48, false, true}}));
    EXPECT_FALSE(keyboard.IsHeld(30));
    EXPECT_TRUE(keyboard.IsHeld(31));
}

TEST(ComputerKeyboardTest, OctaveChangeFocusLossAndModalChecksEndHeldNotes)
{
    KeyboardFixture fixture;
    ComputerKeyboard keyboard(fixture.Make());
    fixture.down = {'A'};
    keyboard.PressKey(30, 'A');
    keyboard.PressKey(kX, 'X');
    // The end names 48, the note that was started, and not 60, because the release comes before
    // the octave step.
    EXPECT_EQ(fixture.notes, (std::vector<Note>{{48, true, false}, {48, false, true}}));

    keyboard.PressKey(30, 'A'); // now 60
    keyboard.ReleaseAll();
    EXPECT_EQ(fixture.notes.back(), (Note{60, false, true}));

    // Under a modal component the timer finds the releases the editor misses.
    keyboard.PressKey(30, 'A');
    fixture.down.clear();
    keyboard.CheckReleasesUnderModal();
    // A is no longer down, but without a modal component the check does not look, so the key stays
    // held.
    EXPECT_TRUE(keyboard.IsHeld(30));
    fixture.modal = 1;
    keyboard.CheckReleasesUnderModal();
    EXPECT_FALSE(keyboard.IsHeld(30));
    // Three presses of A, each with its end: one by the octave change, one by ReleaseAll and one
    // by the modal check.
    EXPECT_EQ(fixture.notes.size(), 6u);
}

// An idle keyboard wakes nobody: the modal check runs only while a note is held.
TEST(ComputerKeyboardTest, TheModalCheckRunsOnlyWhileAKeyIsHeld)
{
    // Creates JUCE's message manager before the keyboard, because watchDesktop makes it use a
    // timer and a desktop listener.
    juce::MessageManager::getInstance();
    KeyboardFixture fixture;
    ComputerKeyboard::Environment environment = fixture.Make();
    environment.watchDesktop = true;
    ComputerKeyboard keyboard(environment);
    EXPECT_FALSE(keyboard.IsCheckingReleases());

    struct Row
    {
        const char* step;
        std::function<void()> act;
        bool checking;
    };
    // The rows share one keyboard and run in order, each from the state the last one left. "octave
    // up" ends A although its key is still down, which stops the check. "A under a modal" clears
    // the down set yet stays held, since only the next row's pass looks for the release, and that
    // pass needs the modal count set here.
    const Row rows[] = {
        {"A pressed", [&] { fixture.down = {'A'}; keyboard.PressKey(30, 'A'); }, true},
        {"S pressed", [&] { fixture.down.insert('S'); keyboard.PressKey(31, 'S'); }, true},
        {"A released", [&] { fixture.down.erase('A'); keyboard.ReleaseReleasedKeys(); }, true},
        {"S released", [&] { fixture.down.clear(); keyboard.ReleaseReleasedKeys(); }, false},
        {"a key of no note", [&] { keyboard.PressKey(2, '1'); }, false},
        {"A again", [&] { fixture.down = {'A'}; keyboard.PressKey(30, 'A'); }, true},
        {"octave up", [&] { keyboard.PressKey(kX, 'X'); }, false},
        {"A under a modal", [&] { keyboard.PressKey(30, 'A'); fixture.modal = 1; fixture.down.clear(); }, true},
        {"the check's pass", [&] { keyboard.CheckReleasesUnderModal(); }, false},
        {"D then focus lost", [&] { keyboard.PressKey(32, 'D'); keyboard.ReleaseAll(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        EXPECT_EQ(keyboard.IsCheckingReleases(), row.checking);
    }
}

TEST(ComputerKeyboardTest, DestructionEndsHeldNotes)
{
    // Held notes used to keep sounding after the editor closed: the
    // keyboard's destruction now ends them, even with a modifier held.
    KeyboardFixture fixture;
    {
        // The inner scope destroys the keyboard while the fixture that records its notes is still
        // alive.
        ComputerKeyboard keyboard(fixture.Make());
        fixture.down = {'A', 'K'};
        keyboard.PressKey(30, 'A');
        keyboard.PressKey(37, 'K');
        // Set only after the presses, which an active modifier would have refused.
        fixture.modifier = true;
    }
    // The ends follow the order of the key table, in which A comes before K.
    EXPECT_EQ(fixture.notes,
              (std::vector<Note>{{48, true, false}, {60, true, false}, {48, false, true}, {60, false, true}}));
}

} // namespace
