/*
 * Checks the held-note stack, the step walk and the note sequence that uses both. The walk is
 * tried on bare list lengths first; SequenceFixture then pushes held notes, builds the sequence
 * and compares the note numbers it plays. Order, octave and pattern settings come before Build,
 * the call that arranges the notes. The rebuild tests play two entries, change the held notes and
 * check where playing goes on.
 */
#include "engine/arp/ArpNoteSequence.h"

#include "basictools/log/CLog.h"
#include "engine/arp/ArpTestNotes_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::engine {
namespace {

using testing::C4, testing::D4, testing::E4, testing::G4, testing::B4, testing::C5, testing::E5, testing::E6;

TEST(NoteStack, AFullStackDropsTheOldestQuarterOrRefusesTheEntry)
{
    NoteStack discarding;
    NoteStack refusing;
    for (uint32_t i = 0; i < NoteStack::kCapacity; ++i)
    {
        const HeldNote entry{static_cast<uint8_t>(i), 100, static_cast<uint8_t>(i % 16)};
        ASSERT_TRUE(discarding.Push(entry, true));
        ASSERT_TRUE(refusing.Push(entry, false));
    }
    // The last loop entry is also note 127 on channel 15 (127 % 16 = 15), so only velocity 1
    // against 100 tells the two apart.
    const HeldNote extra{127, 1, 15};

    // A quarter of 128 is 32: entries 0 to 31 go, 96 stay, and the new one lands at index 96,
    // making 97.
    EXPECT_TRUE(discarding.Push(extra, true));
    EXPECT_EQ(discarding.Count(), 97u);
    EXPECT_EQ(discarding[0].note, 32);  // the former 33rd entry
    EXPECT_EQ(discarding[96], extra);

    EXPECT_FALSE(refusing.Push(extra, false));
    EXPECT_EQ(refusing.Count(), 128u);
    EXPECT_EQ(refusing[127].note, 127);
    EXPECT_EQ(refusing[127].channel, 127 % 16);
}

TEST(NoteStack, AFullStackLogsTheDiscardAndTheRefusal)
{
    struct Sink : CLog::Output
    {
        void WriteLine(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    };
    // mkdtemp writes the chosen name over the six X characters, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "notestack_log_XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadConfiguration reads it.
    std::ofstream(folder / "log.conf") << "LogInRelease 1\nLogOutputColors 0\naudio_engine debug\n";
    CLog::DestroyInstance();
    CLog& log = CLog::GetInstance();
    {
        std::lock_guard<std::mutex> lock(log.Mutex());
        log.LoadConfiguration((folder / "log.conf").string(), "", false);
    }
    Sink sink;
    log.SetOutput(&sink);

    NoteStack stack;
    // 129 pushes: the last finds the stack full, logs the discard and leaves 97 entries. The 31
    // pushes after the loop refill it to 128 without a second discard.
    for (uint32_t i = 0; i <= NoteStack::kCapacity; ++i)
        stack.Push({static_cast<uint8_t>(i), 1, 0}, true);
    while (stack.Count() < NoteStack::kCapacity)
        stack.Push({1, 1, 0}, true);
    // With dropping switched off, the full stack refuses this note, which gives the second log
    // line.
    stack.Push({2, 1, 0}, false);

    // Detaching and cleaning up come before the checks, because a failing ASSERT returns at once
    // and would leave the logger pointing at a dead sink.
    log.SetOutput(nullptr);
    CLog::DestroyInstance();
    std::filesystem::remove_all(folder);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_TRUE(sink.lines[0].ends_with(" | audio_engine | notice  | NoteStack is full, discarding 25% of the queue\n"))
        << sink.lines[0];
    EXPECT_TRUE(sink.lines[1].ends_with(" | audio_engine | error   | NoteStack is full, note could not be push\n"))
        << sink.lines[1];
}

TEST(NoteStack, RemovalKeepsArrivalOrderAndSearchMatchesNoteAndChannel)
{
    NoteStack stack;
    stack.Push({C4, 90, 0}, false);
    stack.Push({E4, 91, 1}, false);
    stack.Push({E4, 92, 0}, false);
    stack.Push({G4, 93, 0}, false);

    // E4 is held on two channels; index 2 shows that the channel must match as well, since index 1
    // has the same note on channel 1.
    EXPECT_EQ(stack.Find(E4, 0), 2);
    EXPECT_EQ(stack.Find(E4, 2), -1);
    stack.RemoveAt(1);
    ASSERT_EQ(stack.Count(), 3u);
    EXPECT_EQ(stack[0], (HeldNote{C4, 90, 0}));
    EXPECT_EQ(stack[1], (HeldNote{E4, 92, 0}));
    EXPECT_EQ(stack[2], (HeldNote{G4, 93, 0}));
    EXPECT_EQ(stack.Find(E4, 1), -1);
}

struct WalkCase
{
    const char* name;
    int32_t mode;
    bool repeatEnds;
    uint32_t length;
    std::vector<uint32_t> expected;
};

TEST(SequenceStepGenerator, WalksFromAResetInEachMode)
{
    // With repeated ends the turning entry plays twice (0, 1, 2, 2, 1, 0, 0), otherwise once. A
    // list of one entry has nowhere to turn and must give 0 each time.
    const std::vector<WalkCase> cases{
        {"forward", 0, false, 3, {0, 1, 2, 0, 1, 2}},
        {"backward", 1, false, 3, {2, 1, 0, 2, 1, 0}},
        {"back and forth with repeated ends", 2, true, 3, {0, 1, 2, 2, 1, 0, 0, 1}},
        {"back and forth", 2, false, 3, {0, 1, 2, 1, 0, 1}},
        {"back and forth from the top", 3, false, 3, {2, 1, 0, 1, 2, 1}},
        {"back and forth over one entry", 2, true, 1, {0, 0, 0, 0}},
        {"from the top over one entry", 3, false, 1, {0, 0, 0}},
    };
    for (const WalkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SequenceStepGenerator walk;
        walk.SetWalkMode(c.mode);
        walk.SetRepeatEnds(c.repeatEnds);
        walk.SetLength(c.length);
        // The reset comes after mode and length are set, because the starting entry depends on
        // both: 2 for a backward walk over three entries.
        walk.ResetWalk();
        std::vector<uint32_t> steps;
        for (size_t i = 0; i < c.expected.size(); ++i)
            steps.push_back(walk.NextStep());
        EXPECT_EQ(steps, c.expected);
    }
}

TEST(SequenceStepGenerator, BackwardPassesEndOnEveryStepThatPlaysTheFirstEntry)
{
    SequenceStepGenerator walk;
    walk.SetWalkMode(SequenceStepGenerator::kBackward);
    walk.SetLength(4);
    walk.ResetWalk();
    // Twelve steps over four entries play 3, 2, 1, 0 three times, so steps 3, 7 and 11 each end a
    // pass.
    for (int step = 0; step < 12; ++step)
    {
        SCOPED_TRACE(step);
        const uint32_t entry = walk.NextStep();
        EXPECT_EQ(walk.HasPassEnded(), entry == 0 && step > 0);
    }
    EXPECT_EQ(walk.GetCompletedPasses(), 3u);
}

TEST(SequenceStepGenerator, RandomWalksStayWithinTheList)
{
    SequenceStepGenerator walk;
    walk.SetRandom(true);
    walk.SetWalkSeed(0x2468ACE1u);
    walk.SetLength(1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(walk.NextStep(), 0u);
    walk.SetLength(5);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 500; ++i)
    {
        const uint32_t entry = walk.NextStep();
        ASSERT_LT(entry, 5u);
        ++seen[entry];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
}

class SequenceFixture : public ::testing::Test
{
protected:
    // Key 15 is ascending and key 16 descending; index 0 of this list is current until
    // SelectPattern picks another.
    SequenceFixture() { sequence.SetPatterns({15, 16}); }

    void Hold(const std::vector<uint8_t>& notes)
    {
        // Reset empties what an earlier case held, so one fixture can run several cases; settings
        // made before the call survive it.
        sequence.Reset();
        for (const uint8_t note : notes)
            sequence.HeldNotes().Push({note, 100, 0}, true);
        sequence.Build();
    }

    std::vector<uint8_t> Notes() const
    {
        std::vector<uint8_t> notes;
        for (const SequenceNote& entry : sequence.GetSequence())
            notes.push_back(entry.note);
        return notes;
    }

    // Stops early once the sequence is no longer live, so the result can be shorter than steps: a
    // limit of two passes over three notes gives 6 entries for Play(10).
    std::vector<uint8_t> Play(int steps)
    {
        std::vector<uint8_t> notes;
        for (int i = 0; i < steps && sequence.IsLive(); ++i)
            notes.push_back(sequence.PlayNextEntry().note);
        return notes;
    }

    ArpNoteSequence sequence;
};

TEST_F(SequenceFixture, OctaveModesPlaceTheCopiesBeforeOrAfterOrderingOrRepeatThePattern)
{
    struct BuildCase
    {
        const char* name;
        std::vector<uint8_t> held;  // arrival order
        int32_t octaveMode;
        float spread;
        std::vector<uint8_t> expected;
    };
    // C4 and E5 show the difference: raised by 12 before sorting, 60, 76, 72, 88 become 60, 72,
    // 76, 88; raised after, each octave stays a block. A spread of 2.5 over two notes gives 5
    // entries, the fifth being the first arrival, E4, raised by 24. 120 + 12 and 120 + 24 both
    // stop at 127.
    const std::vector<BuildCase> cases{
        {"E4 first, copies before ordering", {E4, C4}, 0, 2.0f, {C4, E4, C5, E5}},
        {"E4 first, copies after ordering", {E4, C4}, 2, 2.0f, {C4, E4, C5, E5}},
        {"C4 and E5, copies before ordering", {C4, E5}, 0, 2.0f, {C4, C5, E5, E6}},
        {"C4 and E5, pattern repeated", {C4, E5}, 1, 2.0f, {C4, E5, C5, E6}},
        {"C4 and E5, copies after ordering", {C4, E5}, 2, 2.0f, {C4, E5, C5, E6}},
        {"half an octave more takes the first arrivals", {E4, C4}, 0, 2.5f, {C4, E4, C5, E5, E6}},
        {"one octave", {G4, C4, E4}, 1, 1.0f, {C4, E4, G4}},
        {"raised notes stop at 127", {120}, 0, 3.0f, {120, 127, 127}},
    };
    for (const BuildCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sequence.SetOctaveMode(c.octaveMode);
        sequence.SetSpread(c.spread);
        Hold(c.held);
        EXPECT_EQ(Notes(), c.expected);
        EXPECT_EQ(sequence.GetLength(), c.expected.size());
    }
}

TEST_F(SequenceFixture, OrderModesAndTheCurrentPatternArrangeTheHeldNotes)
{
    sequence.SetOrderMode(ArpNoteSequence::kOrderArrival);
    Hold({G4, C4, E4});
    EXPECT_EQ(Notes(), (std::vector<uint8_t>{G4, C4, E4}));
    sequence.SetOrderMode(ArpNoteSequence::kOrderReversed);
    sequence.Build();
    EXPECT_EQ(Notes(), (std::vector<uint8_t>{E4, C4, G4}));
    sequence.SetOrderMode(ArpNoteSequence::kOrderSorted);
    sequence.SelectPattern(1);
    sequence.Build();
    EXPECT_EQ(Notes(), (std::vector<uint8_t>{G4, E4, C4}));
    sequence.SelectPattern(7);  // beyond the list: the first pattern
    EXPECT_EQ(sequence.GetPatternKey(), 15);
}

TEST_F(SequenceFixture, ReleasingTheNoteJustPlayedContinuesWithTheNextEntry)
{
    Hold({C4, E4, G4});
    EXPECT_EQ(Play(2), (std::vector<uint8_t>{C4, E4}));
    sequence.HeldNotes().RemoveAt(static_cast<uint32_t>(sequence.HeldNotes().Find(E4, 0)));
    sequence.Rebuild(true);
    EXPECT_EQ(Play(3), (std::vector<uint8_t>{G4, C4, G4}));
}

TEST_F(SequenceFixture, ReleasingAnotherNoteKeepsThePlayedOnesSuccessor)
{
    Hold({C4, E4, G4});
    EXPECT_EQ(Play(2), (std::vector<uint8_t>{C4, E4}));
    sequence.HeldNotes().RemoveAt(static_cast<uint32_t>(sequence.HeldNotes().Find(C4, 0)));
    // The sorted list becomes D4, E4, G4. E4 was played last, so G4 comes next and the newcomer D4
    // waits for the next pass.
    sequence.HeldNotes().Push({D4, 100, 0}, true);
    sequence.Rebuild(true);
    EXPECT_EQ(Play(3), (std::vector<uint8_t>{G4, D4, E4}));
}

TEST_F(SequenceFixture, KeepingPlaceAllowsForTheStartOffset)
{
    sequence.SetStartOffset(1);
    Hold({C4, E4, G4, B4});
    EXPECT_EQ(Play(2), (std::vector<uint8_t>{E4, G4}));
    sequence.HeldNotes().RemoveAt(static_cast<uint32_t>(sequence.HeldNotes().Find(C4, 0)));
    sequence.Rebuild(true);
    // G4, played last, moves from index 2 to 1. The walk must be placed with the offset of 1 taken
    // off; placing it at 1 and adding the offset again would skip B4 and play E4.
    EXPECT_EQ(Play(3), (std::vector<uint8_t>{B4, E4, G4}));
}

TEST_F(SequenceFixture, AWalkRestartedBeforeAChangeStillStartsAtTheBeginning)
{
    Hold({C4, E4, G4});
    EXPECT_EQ(Play(2), (std::vector<uint8_t>{C4, E4}));
    // The reset cancels the place to keep: Rebuild(true) must then begin at C4 and not after E4.
    sequence.ResetWalk();
    sequence.HeldNotes().Push({B4, 100, 0}, true);
    sequence.Rebuild(true);
    EXPECT_EQ(Play(4), (std::vector<uint8_t>{C4, E4, G4, B4}));
}

TEST_F(SequenceFixture, NoteRepeatsAndStartOffsets)
{
    struct RepeatCase
    {
        const char* name;
        uint32_t repeats;
        uint32_t startOffsetSteps;
        std::vector<uint8_t> expected;
    };
    // Offsets count steps, repeats included. With two repeats the steps run C4, C4, E4, E4, G4,
    // G4, so an offset of 3 starts on the second E4.
    const std::vector<RepeatCase> cases{
        {"each entry twice", 2, 0, {C4, C4, E4, E4, G4, G4, C4}},
        {"offset of three steps with two repeats", 2, 3, {E4, G4, G4, C4, C4}},
        {"offset of one entry", 1, 1, {E4, G4, C4, E4}},
    };
    for (const RepeatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sequence.SetRepeatCount(c.repeats);
        sequence.SetStartOffset(c.startOffsetSteps);
        Hold({C4, E4, G4});
        EXPECT_EQ(Play(static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST_F(SequenceFixture, APassLimitSilencesTheSequenceAfterItsPasses)
{
    sequence.SetPassLimit(2, true);
    Hold({C4, E4, G4});
    EXPECT_EQ(Play(10), (std::vector<uint8_t>{C4, E4, G4, C4, E4, G4}));
    EXPECT_FALSE(sequence.IsLive());
    EXPECT_TRUE(sequence.IsPassLimitExhausted());

    // Lifting the limit makes the sequence live again without a reset or a new Build.
    sequence.SetPassLimit(2, false);
    EXPECT_TRUE(sequence.IsLive());
}

TEST(ArpNoteSequence, TheRedrawnRandomPatternPlaysEveryNoteOncePerCycle)
{
    ArpNoteSequence sequence;
    sequence.SetPatterns({18});
    sequence.Reset();
    for (const uint8_t note : {C4, E4, G4, B4})
        sequence.HeldNotes().Push({note, 100, 0}, true);
    sequence.Build();
    for (int cycle = 0; cycle < 5; ++cycle)
    {
        SCOPED_TRACE(cycle);
        std::vector<uint8_t> notes;
        for (int step = 0; step < 4; ++step)
            notes.push_back(sequence.PlayNextEntry().note);
        // Sorting leaves out the order, which varies with the clock seed; a note drawn twice or
        // missed within four steps would still show.
        std::sort(notes.begin(), notes.end());
        EXPECT_EQ(notes, (std::vector<uint8_t>{C4, E4, G4, B4}));
        EXPECT_EQ(sequence.GetLength(), 4u);
    }
}

TEST_F(SequenceFixture, BackAndForthOverOneHeldNoteKeepsReturningIt)
{
    sequence.SetWalkMode(SequenceStepGenerator::kBackAndForthFromBottom);
    sequence.SetRepeatEnds(true);
    Hold({E4});
    EXPECT_EQ(Play(5), (std::vector<uint8_t>(5, E4)));
}

}  // namespace
}  // namespace Vellmar::engine
