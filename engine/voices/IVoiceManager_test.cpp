/*
 * Drives a FakeVoiceSynth through note events and block steps, then compares the calls it recorded
 * and the voice state with what the voice manager must do. A case usually presses or releases
 * keys, moves time on with BeginBlock, lets Update free finished voices and replay waiting notes,
 * and reads back starts, releases, kills and the active list. A Start holds the voice index, the
 * note, and whether the voice was taken over while it still sounded. The first groups cover
 * events, poly, mono, unison and settings without a CPU limit; the later ones feed measured times
 * to the limiter by hand, so that results do not depend on the real clock.
 */
#include "engine/voices/IVoiceManager.h"
#include "engine/voices/testing/FakeVoiceSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::engine {
namespace {

using testing::FakeVoiceSynth;
using testing::VoiceManager;
using Start = FakeVoiceSynth::Start;
using Bytes = std::vector<uint8_t>;

// Holds notes 60, 61, ... one per block, so that earlier notes are older.
void HoldNotesInTurn(FakeVoiceSynth& synth, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        // Age is counted in blocks: without this step the notes would share one stamp and count as
        // equally old. On a fresh synth note 60 + i lands on voice i, which the expected indices
        // in the steal tests rely on.
        synth.BeginBlock();
        synth.On(static_cast<uint8_t>(60 + i));
    }
}

TEST(VoiceManagerEvents, NoteOnWithVelocityZeroReleasesAndOtherEventsAreIgnored)
{
    FakeVoiceSynth synth;
    synth.On(60);
    // A note-on status with velocity 0 has to count as a key release.
    synth.HandleNoteEvent(0x90, 60, 0);
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
    EXPECT_EQ(synth.GetKeyDownCount(60), 0);
    EXPECT_TRUE(synth.GetHeldKeys().empty());

    // Empties the recorded calls, so the check for no starts covers only the three events that
    // follow.
    synth.ClearCalls();
    synth.HandleNoteEvent(0xA0, 62, 100);  // key pressure
    synth.HandleNoteEvent(0xB0, 62, 100);  // controller
    synth.HandleNoteEvent(0x90, 200, 100); // note number out of range
    EXPECT_TRUE(synth.starts.empty());
    EXPECT_EQ(synth.GetKeyDownCount(62), 0);
}

TEST(VoiceManagerEvents, ChannelAndReleaseVelocityReachTheRecord)
{
    FakeVoiceSynth synth;
    synth.On(60, 100, 5);
    EXPECT_EQ(synth.GetVoiceInfo(0).note.channel, 5);
    EXPECT_EQ(synth.GetVoiceInfo(0).note.velocity, 100);
    // The release velocity overwrites the one from the press, so the record goes from 100 to 33.
    synth.Off(60, 33, 9);  // the channel is not compared on release
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
    EXPECT_EQ(synth.GetVoiceInfo(0).note.velocity, 33);
}

TEST(VoiceManagerEvents, AQueueIsHandledInOrder)
{
    auto midi = [](uint32_t type, uint8_t status, uint8_t data1, uint8_t data2) {
        dsp::EngineEvent event;
        event.type = type;
        event.status = status;
        event.data1 = data1;
        event.data2 = data2;
        return event;
    };
    dsp::EventQueue queue;
    queue.Push(midi(1, 0x90, 60, 100));
    queue.Push(midi(1, 0xB0, 64, 127));
    // Type 2 is handled as a note just like type 1, and 62 gets voice 1 because the release of 60
    // comes later in the queue.
    queue.Push(midi(2, 0x90, 62, 100));
    queue.Push(midi(0, 0x90, 64, 100));  // never written: not an event
    queue.Push(midi(1, 0x80, 60, 0));
    FakeVoiceSynth synth;
    synth.HandleNoteEvents(queue);
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 60, false}, {1, 62, false}}));
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
}

TEST(VoiceManagerPoly, ReuseNoteRestartsTheSoundingVoiceThenPrefersItsLastVoice)
{
    FakeVoiceSynth synth;
    synth.On(60);
    synth.Off(60);
    synth.On(60);  // still releasing: restarted in place
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 60, false}, {0, 60, true}}));
    EXPECT_EQ(synth.Active(), Bytes{0});
    EXPECT_FALSE(synth.GetVoiceInfo(0).released);

    // A release alone does not free a voice. It stays in the active list until its sound has ended
    // and Update has run.
    synth.Off(60);
    synth.EndSound(0);
    synth.Update();
    EXPECT_EQ(synth.finished, std::vector<uint32_t>{0});
    EXPECT_TRUE(synth.Active().empty());

    synth.ClearCalls();
    // The two earlier note-ons have left the rotation at voice 2, so voice 1 is passed over
    // although it is idle.
    synth.On(62);  // the rotation has moved on
    synth.On(60);  // back to the idle voice that played 60
    EXPECT_EQ(synth.starts, (std::vector<Start>{{2, 62, false}, {0, 60, false}}));
    // The list reads in index order, not start order: voice 2 started before voice 0.
    EXPECT_EQ(synth.Active(), (Bytes{0, 2}));
}

TEST(VoiceManagerPoly, RotateWalksThroughTheVoices)
{
    FakeVoiceSynth synth;
    synth.SetAssignMode(VoiceManager::AssignMode::Rotate);
    std::vector<uint32_t> voices;
    // Each round frees its voice before the next note, so only the rotation can explain a new
    // index. Eight voices give 0 to 7, and the ninth note wraps round to 0.
    for (int i = 0; i < 9; ++i) {
        synth.On(60);
        synth.Off(60);
        synth.EndAllSounds();
        synth.Update();
        voices.push_back(synth.starts.back().voice);
    }
    EXPECT_EQ(voices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
}

// In Rotate mode a held key pressed again takes another voice instead of restarting the first.
// Each press is counted, so each note-off releases one voice: first voice 0, then voice 1.
TEST(VoiceManagerPoly, RotateGivesARepeatedKeyASecondVoiceAndTwoNoteOffs)
{
    FakeVoiceSynth synth;
    synth.SetAssignMode(VoiceManager::AssignMode::Rotate);
    synth.On(60);
    synth.On(60);
    EXPECT_EQ(synth.Active(), (Bytes{0, 1}));
    EXPECT_EQ(synth.GetKeyDownCount(60), 2);
    synth.Off(60);
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
    synth.Off(60);
    EXPECT_EQ(synth.releases, (std::vector<uint32_t>{0, 1}));
}

TEST(VoiceManagerPoly, StealingTakesTheOldestReleasedThenTheOldestHeldVoice)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeVoiceSynth&)> setup;
        uint32_t expectedVoice;
    };
    // Released voices come before held ones, then the older start wins, then the lower index.
    const Case cases[] = {
        {"ninth note takes the oldest held voice", [](FakeVoiceSynth& s) { HoldNotesInTurn(s, 8); }, 0},
        {"oldest released voice first",
         [](FakeVoiceSynth& s) {
             HoldNotesInTurn(s, 8);
             // Notes 65 and 62 sit on voices 5 and 2. Voice 2 is expected though it was released
             // last, because age counts from the start of the note and not from its release.
             s.Off(65);
             s.Off(62);
         },
         2},
        {"a released voice beats an older held one",
         [](FakeVoiceSynth& s) {
             // Voice 7 is the youngest of the eight, yet it is the only released one and so goes
             // first.
             HoldNotesInTurn(s, 8);
             s.Off(67);
         },
         7},
        {"equally old voices: the lowest index",
         [](FakeVoiceSynth& s) {
             // No block begins between these notes, so all eight stamps are equal.
             for (uint8_t n = 60; n < 68; ++n)
                 s.On(n);
         },
         0},
        {"a restarted voice is young again",
         [](FakeVoiceSynth& s) {
             HoldNotesInTurn(s, 8);
             s.BeginBlock();
             // The key reuses voice 0 and gives it a new stamp, which leaves voice 1 as the
             // oldest.
             s.On(60);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVoiceSynth synth;
        c.setup(synth);
        // Drops the calls made by the setup, so the single start checked below is the one for note
        // 72.
        synth.ClearCalls();
        synth.On(72);
        ASSERT_EQ(synth.starts.size(), 1u);
        EXPECT_EQ(synth.starts[0], (Start{c.expectedVoice, 72, true}));  // taken over in place
        EXPECT_EQ(synth.NoteOf(c.expectedVoice), 72);
        // A take-over restarts the voice directly; it must not also go through a kill.
        EXPECT_TRUE(synth.kills.empty());
        EXPECT_EQ(synth.Active().size(), 8u);
        EXPECT_TRUE(synth.GetWaitingNotes().empty());
        EXPECT_TRUE(synth.Deferred().empty());
    }
}

TEST(VoiceManagerPoly, StealScoresTellReleasedFromHeldVoices)
{
    FakeVoiceSynth synth;
    // With nothing to steal the result still names voice 0, so a caller has to look at the score
    // to tell that there was no candidate.
    EXPECT_EQ(synth.FindVoiceToSteal().voice, 0u);
    EXPECT_EQ(synth.FindVoiceToSteal().score, VoiceManager::kNoCandidateScore);
    HoldNotesInTurn(synth, 2);  // stamps 2 and 3
    // The lowest score is stolen. A held voice scores its stamp plus 2^51, a released one its
    // stamp alone, so voice 1 with score 3 later beats voice 0 with 2 + 2^51 although it is
    // younger.
    EXPECT_EQ(synth.FindVoiceToSteal().score, 2u + (uint64_t{1} << 51));
    synth.Off(61);
    EXPECT_EQ(synth.FindVoiceToSteal().voice, 1u);
    EXPECT_EQ(synth.FindVoiceToSteal().score, 3u);
}

TEST(VoiceManagerPoly, NoteOffReleasesOneVoiceOfTheNote)
{
    FakeVoiceSynth synth;
    synth.On(60);
    synth.On(62);
    synth.Off(62);
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{1});
    synth.Off(62);  // nothing left to release
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{1});
}

TEST(VoiceManagerPoly, StealExcessVoicesTakesAnotherVoiceEachRound)
{
    FakeVoiceSynth synth;
    HoldNotesInTurn(synth, 4);
    synth.Off(62);
    // A voice already marked as stolen is no candidate in the next round; otherwise one voice
    // would be picked three times. The released voice 2 goes first, then the oldest held ones, 0
    // and 1.
    synth.StealExcessVoices(3);
    EXPECT_EQ(synth.kills, (std::vector<uint32_t>{2, 0, 1}));
    for (uint32_t v : {0u, 1u, 2u})
        EXPECT_TRUE(synth.GetVoiceInfo(v).stolen);
    // Killed voices keep their record and their stolen mark until this call frees them.
    synth.Update();
    EXPECT_EQ(synth.Active(), Bytes{3});
    EXPECT_FALSE(synth.GetVoiceInfo(0).stolen);
    EXPECT_FALSE(synth.GetVoiceInfo(0).active);
}

TEST(VoiceManagerPoly, ANoteStillSoundsWhenEveryVoiceIsStolen)
{
    FakeVoiceSynth synth;
    HoldNotesInTurn(synth, 8);
    synth.StealExcessVoices(8);
    synth.ClearCalls();
    // All eight voices are already stolen, so the search finds no candidate and falls back to
    // voice 0, which is still fading out.
    synth.On(72);
    ASSERT_EQ(synth.starts.size(), 1u);
    EXPECT_EQ(synth.starts[0].voice, 0u);
    EXPECT_EQ(synth.starts[0].note, 72);
    synth.Update();  // the killed voices go, the new note stays
    EXPECT_EQ(synth.Active(), Bytes{0});
    EXPECT_TRUE(synth.GetVoiceInfo(0).active);
    // The new start has to clear the stolen mark, or Update would free the voice together with the
    // killed ones and the note would be lost.
    EXPECT_FALSE(synth.GetVoiceInfo(0).stolen);
    synth.Off(72);
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
}

TEST(VoiceManagerPoly, ATakeOverOfAVoiceThatIsNotSoundingStartsItInTheActiveList)
{
    FakeVoiceSynth synth;
    // The start is recorded as fresh, not as a take-over, since the voice was silent. It must
    // still enter the active list, through which Update later frees it.
    synth.StealForNote(NoteInfo{64, 100, 0, 0});  // nothing to steal: voice 0, which is free
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 64, false}}));
    EXPECT_EQ(synth.Active(), Bytes{0});
    synth.EndSound(0);
    synth.Update();
    EXPECT_FALSE(synth.GetVoiceInfo(0).active);
    EXPECT_EQ(synth.finished, std::vector<uint32_t>{0});
}

TEST(VoiceManagerMono, PrioritiesDecideWhichKeySounds)
{
    struct Step
    {
        // The sign only encodes press or release, so key 0 cannot be used in these tables.
        int key;  // +n presses n, -n releases n
        // Note expected on voice 0 after the step. It stays in the record once the last key is up,
        // with released set.
        uint8_t note;
        bool released;
    };
    struct Case
    {
        const char* name;
        int32_t priority;
        std::vector<Step> steps;
    };
    // Priority decides only whether a new press takes the voice. When the sounding key goes up,
    // the voice returns to the most recently pressed key still held: with LowNote and 60, 62, 64
    // down, releasing 60 leads to 64 and not to the lower 62.
    const Case cases[] = {
        {"LowNote keeps the lower key",
         VoiceManager::LowNote,
         {{+60, 60, false}, {+64, 60, false}, {-64, 60, false}, {+64, 60, false}, {-60, 64, false}, {-64, 64, true}}},
        {"LowNote returns to the most recent key", VoiceManager::LowNote,
         {{+60, 60, false}, {+62, 60, false}, {+64, 60, false}, {-60, 64, false}}},
        {"HighNote keeps the higher key", VoiceManager::HighNote,
         {{+60, 60, false}, {+55, 60, false}, {+64, 64, false}, {-64, 55, false}, {-55, 60, false}, {-60, 60, true}}},
        {"LastNote follows every key", VoiceManager::LastNote,
         {{+60, 60, false}, {+55, 55, false}, {-55, 60, false}, {-60, 60, true}}},
        {"a repeated key counts once", VoiceManager::LastNote, {{+60, 60, false}, {+60, 60, false}, {-60, 60, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVoiceSynth synth;
        // Play mode 0 without unison gives one mono voice, so every step must act on voice 0.
        synth.ApplyPlayMode(0, 0, 0);
        synth.SetMonoPriority(c.priority);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.key);
            if (step.key > 0)
                synth.On(static_cast<uint8_t>(step.key));
            else
                synth.Off(static_cast<uint8_t>(-step.key));
            EXPECT_EQ(synth.NoteOf(0), step.note);
            EXPECT_EQ(synth.GetVoiceInfo(0).released, step.released);
            EXPECT_EQ(synth.Active(), Bytes{0});
        }
        for (const Start& start : synth.starts)
            EXPECT_EQ(start.voice, 0u);
    }
}

TEST(VoiceManagerMono, LegatoAndReturnReachTheSoundingVoice)
{
    FakeVoiceSynth synth;
    synth.ApplyPlayMode(1, 0, 0);
    synth.On(60);
    synth.On(64);
    synth.Off(64);  // back to 60: re-targeted, record kept
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 60, false}, {0, 64, true}, {0, 60, true}}));
    // The return to 60 counts as a note change too, so the previous note is 64.
    EXPECT_EQ(synth.GetVoiceInfo(0).lastNote, 64);
    synth.Off(60);
    synth.On(62);  // releasing but sounding: taken over
    synth.Off(62);
    // Update is not called here on purpose: the voice is silent but still in the active list. The
    // take-over flag must follow the sound and not the list, so 65 starts fresh.
    synth.EndSound(0);
    synth.On(65);  // idle but not yet freed: a fresh start
    EXPECT_EQ(synth.starts.size(), 5u);
    EXPECT_EQ(synth.starts[3], (Start{0, 62, true}));
    EXPECT_EQ(synth.starts[4], (Start{0, 65, false}));
}

TEST(VoiceManagerUnison, FiveVoicesPlayOneNote)
{
    FakeVoiceSynth synth;
    // The voice count is cut down to a whole number, 5.7 to 5, and unison makes the mode mono with
    // the polyphony equal to the group size.
    synth.ApplyPlayMode(0, 1, 5.7f);
    EXPECT_EQ(synth.GetPolyphony(), 5u);
    EXPECT_EQ(synth.GetUnisonSize(), 5u);
    EXPECT_TRUE(synth.IsMonoMode());
    synth.On(60);
    EXPECT_EQ(synth.Active(), (Bytes{0, 1, 2, 3, 4}));
    for (uint32_t v = 0; v < 5; ++v)
        EXPECT_EQ(synth.NoteOf(v), 60);
    synth.On(62);
    EXPECT_EQ(synth.starts.back(), (Start{4, 62, true}));
    // Key 60 is still held, so the whole group goes back to it and nothing is released until 60
    // goes up as well.
    synth.Off(62);
    synth.Off(60);
    EXPECT_EQ(synth.releases, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(VoiceManagerUnison, AGrownGroupStartsItsNewVoicesInTheActiveList)
{
    FakeVoiceSynth synth;
    synth.ApplyPlayMode(0, 0, 0);
    synth.On(60);
    synth.SetPolyphony(2);
    synth.SetUnisonSize(2);
    synth.On(62);  // legato into voice 0; voice 1 was silent
    // The flag is decided for each voice of the group: voice 0 is taken over while voice 1 starts
    // fresh.
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 60, false}, {0, 62, true}, {1, 62, false}}));
    EXPECT_EQ(synth.Active(), (Bytes{0, 1}));
}

TEST(VoiceManagerUnison, DetuneSpread)
{
    constexpr float a = 3.0f / 7.0f, b = 5.0f / 7.0f, c = 1.0f / 7.0f;
    struct Case
    {
        uint32_t count;
        float expected[8];
    };
    // An odd group has an undetuned first voice, and the rest come in pairs of opposite sign.
    // Whole groups repeat through the eight entries and leftover entries are 0: with 3 voices two
    // groups fill six entries and the last two stay 0. Groups of 0 or 1 have no detune at all.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {-a, a, -a, a, -a, a, -a, a}},
        {3, {0, -a, a, 0, -a, a, 0, 0}},
        {5, {0, -a, a, -b, b, 0, 0, 0}},
        {8, {-a, a, -b, b, -c, c, -1, 1}},
    };
    // With this amount a, b and c become 0.15, 0.25 and 0.05.
    const float amount = 0.35f;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.count);
        float table[8];
        // Fills the table with a value that no row expects, so an entry left unwritten shows up.
        std::fill(table, table + 8, 9.0f);
        VoiceManager::ComputeUnisonDetune(row.count, amount, table);
        for (int v = 0; v < 8; ++v)
            EXPECT_FLOAT_EQ(table[v], row.expected[v] * amount) << "voice " << v;
    }
}

TEST(VoiceManagerSettings, PlayModeParameters)
{
    struct Case
    {
        float playMode, unisonOn, unisonVoices;
        uint32_t polyphony;
        bool mono;
        uint32_t unison;
    };
    // Modes 0 and 1 are mono, 2 gives four voices, 3 gives eight, and 7 behaves like 3. The unison
    // voice count matters only while unison is on: it is ignored in the first row, and sets
    // polyphony, mono mode and group size in the row with three voices.
    const Case cases[] = {
        {0, 0, 4, 1, true, 1}, {1, 0, 4, 1, true, 1}, {2, 0, 4, 4, false, 1},
        {3, 0, 4, 8, false, 1}, {3, 1, 3, 3, true, 3}, {7, 0, 0, 8, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playMode << " " << c.unisonOn << " " << c.unisonVoices);
        FakeVoiceSynth synth;
        synth.ApplyPlayMode(c.playMode, c.unisonOn, c.unisonVoices);
        EXPECT_EQ(synth.GetPolyphony(), c.polyphony);
        EXPECT_EQ(synth.IsMonoMode(), c.mono);
        EXPECT_EQ(synth.GetUnisonSize(), c.unison);
        EXPECT_EQ(synth.GetAllocatedVoices().size(), c.polyphony);
    }
    FakeVoiceSynth synth;
    // The switch point itself, 0.5, still belongs to ReuseNote; only values above it select
    // Rotate.
    synth.ApplyAssignMode(0.5f);
    EXPECT_EQ(synth.GetAssignMode(), VoiceManager::AssignMode::ReuseNote);
    synth.ApplyAssignMode(0.51f);
    EXPECT_EQ(synth.GetAssignMode(), VoiceManager::AssignMode::Rotate);
    synth.ApplyMonoPriority(1.9f);
    EXPECT_EQ(synth.GetMonoPriority(), VoiceManager::HighNote);
    synth.ApplyCpuLimit(40);
    EXPECT_TRUE(synth.GetCpuLimiter().IsEnabled());
    EXPECT_EQ(synth.GetCpuLimiter().GetBudget(), 40.0f);
    // A limit of 0 turns the limiter off instead of setting an empty budget.
    synth.ApplyCpuLimit(0);
    EXPECT_FALSE(synth.GetCpuLimiter().IsEnabled());
}

TEST(VoiceManagerSettings, FewerVoicesFadeOutTheVoicesAbove)
{
    FakeVoiceSynth synth;
    HoldNotesInTurn(synth, 8);
    // Polyphony falls from eight to four. Index decides here and not age: voices 4 to 7 go
    // although they are the youngest.
    synth.ApplyPlayMode(2, 0, 0);
    EXPECT_EQ(synth.kills, (std::vector<uint32_t>{4, 5, 6, 7}));
    synth.Update();
    EXPECT_EQ(synth.Active(), (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(synth.GetAllocatedVoices().size(), 4u);
}

TEST(VoiceManagerSettings, SwitchingBetweenPolyAndMonoStealsTheVoicesThatNoLongerFit)
{
    FakeVoiceSynth synth;
    synth.On(60);
    synth.On(62);
    synth.SetMonoMode(true);  // every sounding voice goes
    EXPECT_EQ(synth.kills, (std::vector<uint32_t>{0, 1}));

    FakeVoiceSynth unison;
    unison.ApplyPlayMode(0, 1, 4);
    unison.On(60);
    // Eight voices are allowed now, so lack of room is not the reason: the other unison copies of
    // the note go and voice 0 alone carries it on.
    unison.ApplyPlayMode(3, 0, 0);  // to poly: voice 0 keeps sounding
    EXPECT_EQ(unison.GetVoiceInfo(0).stolen, false);
    for (uint32_t v = 1; v < 4; ++v)
        EXPECT_TRUE(unison.GetVoiceInfo(v).stolen) << v;
}

TEST(VoiceManagerSettings, ResetClearsVoicesButKeepsKeys)
{
    FakeVoiceSynth synth;
    synth.On(60);
    synth.On(62);
    // Sets the records and the rotation back but leaves the key state alone, so keys held across a
    // reset need ClearHeldKeys to be forgotten.
    synth.Reset();
    EXPECT_TRUE(synth.Active().empty());
    EXPECT_FALSE(synth.GetVoiceInfo(0).active);
    EXPECT_EQ(synth.GetVoiceInfo(0).lastNote, 255);
    EXPECT_EQ(synth.GetVoiceInfo(0).ageStamp, ~uint64_t{0});
    EXPECT_EQ(synth.GetRoundRobinCounter(), 0u);
    EXPECT_EQ(synth.GetHeldKeys().size(), 2u);
    synth.ClearHeldKeys();
    EXPECT_TRUE(synth.GetHeldKeys().empty());
    EXPECT_FALSE(synth.IsAnyKeyDown());
}

// Limiter figures at scale 1e-6: 100000 ns are 10 % of a block.
class VoiceManagerWithLimiter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        synth.ApplyCpuLimit(23);
        limiter().SetScale(1e-6f);
    }
    CpuUsageLimiter& limiter() { return synth.GetCpuLimiter(); }
    // Per-voice cost 5 %, voice start 2 %, base 12 %; one voice rendered.
    void MeasureOneVoice()
    {
        limiter().AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 50000);
        limiter().AddMeasurementNs(CpuUsageLimiter::StartVoice, 20000);
        // The base is the full time less the voice time: 170000 - 50000 ns, or 12 %.
        limiter().AddMeasurementNs(CpuUsageLimiter::FullProcess, 170000);
    }

    FakeVoiceSynth synth;
};

// Two voices cost 12 + 2 x 5 = 22 %, within the budget of 23 %, but the 2 % for a start would
// exceed it. The voice is therefore started now and joins the active list in the next block.
TEST_F(VoiceManagerWithLimiter, ANoteStartedForTheNextBlockJoinsTheActiveListThen)
{
    synth.On(60);
    MeasureOneVoice();
    synth.On(62);
    EXPECT_EQ(synth.starts.back(), (Start{1, 62, false}));
    EXPECT_EQ(synth.Active(), Bytes{0});
    EXPECT_EQ(synth.Deferred(), Bytes{1});
    // The deferred voice already counts as busy although the active list does not show it yet.
    EXPECT_EQ(synth.GetBusyVoiceCount(), 2u);
    synth.BeginBlock();
    EXPECT_EQ(synth.Active(), (Bytes{0, 1}));
    EXPECT_TRUE(synth.Deferred().empty());
}

TEST_F(VoiceManagerWithLimiter, ADeferredVoiceWhoseKeyWentUpIsStillFreed)
{
    synth.On(60);
    MeasureOneVoice();
    synth.On(62);
    // The key goes up while the voice is in the deferred list only. It must still move to the
    // active list, or Update could not free it when its sound ends.
    synth.Off(62);
    synth.BeginBlock();
    EXPECT_EQ(synth.Active(), (Bytes{0, 1}));  // plays its release
    synth.EndSound(1);
    synth.Update();
    EXPECT_EQ(synth.finished, std::vector<uint32_t>{1});
    EXPECT_FALSE(synth.GetVoiceInfo(1).active);
    EXPECT_EQ(synth.Active(), Bytes{0});
}

TEST_F(VoiceManagerWithLimiter, NoRoomStealsAVoice)
{
    synth.On(60);
    MeasureOneVoice();
    // Now even the 22 % for two voices is too much, so 62 takes over voice 0 instead of adding a
    // voice.
    limiter().SetBudget(20);
    synth.On(62);
    EXPECT_EQ(synth.starts.back(), (Start{0, 62, true}));
    EXPECT_EQ(synth.Active(), Bytes{0});
}

TEST_F(VoiceManagerWithLimiter, WithNoRoomAndEveryVoiceStolenTheNoteTakesAFreeVoice)
{
    synth.On(60);
    MeasureOneVoice();
    // 22 % plus 2 % for the start fits into 30 %, so 62 starts on voice 1 at once.
    limiter().SetBudget(30);
    synth.On(62);
    synth.Off(60);
    synth.EndSound(0);
    synth.Update();
    // Voice 0 has been freed and voice 1 is now fading out, so the next search finds no candidate.
    synth.StealExcessVoices(1);
    EXPECT_EQ(synth.kills, std::vector<uint32_t>{1});
    EXPECT_TRUE(synth.GetWaitingNotes().empty());  // a stolen note does not wait to come back
    limiter().SetBudget(20);
    synth.ClearCalls();
    synth.On(64);  // no room, nothing left to steal: voice 0, which is free
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 64, false}}));
    synth.Update();
    EXPECT_EQ(synth.Active(), Bytes{0});
    synth.Off(64);
    EXPECT_EQ(synth.releases, std::vector<uint32_t>{0});
}

TEST_F(VoiceManagerWithLimiter, WaitingNotesAreReplayedWhileTheirKeyIsDown)
{
    synth.On(60);  // nothing in use: starts at once
    synth.On(62);  // no per-voice cost measured yet: waits
    synth.On(64);
    synth.Off(64);  // stays in the list until the replay drops it
    EXPECT_EQ(synth.starts.size(), 1u);
    ASSERT_EQ(synth.GetWaitingNotes().size(), 2u);
    EXPECT_EQ(synth.GetWaitingNoteCount(), 2u);
    EXPECT_EQ(synth.GetWaitingNotes()[0].note, 62);
    // The replay drops 64, whose key is up, and starts 62. There is still no measured voice cost,
    // so a replayed note does not wait a second time.
    synth.Update();
    ASSERT_EQ(synth.starts.size(), 2u);
    EXPECT_EQ(synth.starts.back(), (Start{1, 62, false}));
    EXPECT_EQ(synth.GetVoiceInfo(1).note.replayed, 1);
    EXPECT_TRUE(synth.GetWaitingNotes().empty());
    EXPECT_EQ(synth.Active(), (Bytes{0, 1}));
}

TEST_F(VoiceManagerWithLimiter, TheWaitingListKeepsEightNotes)
{
    synth.On(60);
    // Nine notes arrive for eight places. The list turns away the newcomer, 69, and keeps the
    // earlier notes 61 to 68.
    for (uint8_t n = 61; n <= 69; ++n)
        synth.On(n);
    ASSERT_EQ(synth.GetWaitingNotes().size(), 8u);
    EXPECT_EQ(synth.GetWaitingNotes()[7].note, 68);
    EXPECT_EQ(synth.GetWaitingNoteCount(), 8u);
}

TEST_F(VoiceManagerWithLimiter, EndOfBlockCheckStealsTheVoicesOverBudget)
{
    struct Case
    {
        float budget;
        int64_t perVoiceNs, baseNs;
        uint32_t expected;
    };
    // The load is base plus six voices and may exceed the budget by 5 % of its value. For a budget
    // of 5, 65 / 10 rounds up to 7 and is capped at 6. In the last row the base alone is over
    // budget, but voices of 1 ns save nothing, so none is stolen.
    const Case cases[] = {
        {50, 100000, 100000, 2},  // projected 70 > 52.5: ceil(20 / 10)
        {70, 100000, 100000, 0},  // 70 is within 1.05 x 70
        {5, 100000, 100000, 6},   // never more than the rendered voices
        {200, 100000, 800000, 0}, // over 100 % but under the budget
        {50, 1, 1000000, 0},      // no per-voice cost worth counting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        FakeVoiceSynth six;
        HoldNotesInTurn(six, 6);
        // The limit is set after the notes. With it on and no voice cost measured, the notes after
        // the first would wait and fewer than six voices would sound.
        six.ApplyCpuLimit(c.budget);
        six.GetCpuLimiter().SetScale(1e-6f);
        six.GetCpuLimiter().AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 6 * c.perVoiceNs);
        six.GetCpuLimiter().AddMeasurementNs(CpuUsageLimiter::FullProcess, c.baseNs + 6 * c.perVoiceNs);
        EXPECT_EQ(six.RunEndOfBlockCheck(), c.expected);
        EXPECT_EQ(six.kills.size(), c.expected);
        EXPECT_EQ(six.IsStealing(), c.expected > 0);
        if (c.expected == 2) {
            EXPECT_EQ(six.kills, (std::vector<uint32_t>{0, 1}));  // the oldest
        }
    }
}

// Voices stolen earlier that still fade out (in the active list until Update frees them)
// count towards the excess: the check takes only the rest.
TEST_F(VoiceManagerWithLimiter, EndOfBlockCheckCountsVoicesStillFadingOut)
{
    FakeVoiceSynth six;
    HoldNotesInTurn(six, 6);
    six.ApplyCpuLimit(50);
    six.GetCpuLimiter().SetScale(1e-6f);
    six.GetCpuLimiter().AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 6 * 100000);
    six.GetCpuLimiter().AddMeasurementNs(CpuUsageLimiter::FullProcess, 100000 + 6 * 100000);
    six.StealExcessVoices(1);  // voice 0 fading out
    six.ClearCalls();
    // The result is the whole excess, not the number of new kills: voice 0 already covers one of
    // the two, so only voice 1 is added.
    EXPECT_EQ(six.RunEndOfBlockCheck(), 2u);  // projected 70 % over 50 %: two voices too many
    EXPECT_EQ(six.kills, std::vector<uint32_t>{1});
    six.ClearCalls();
    // Both excess voices are fading out now, so repeating the check must not steal more.
    EXPECT_EQ(six.RunEndOfBlockCheck(), 2u);
    EXPECT_TRUE(six.kills.empty());
}

// A replayed note follows the estimate alone: with no room it takes over the oldest held
// voice in place, though an idle voice exists and the last block was measured within budget.
TEST_F(VoiceManagerWithLimiter, AReplayedNoteWithNoRoomSteals)
{
    synth.ApplyCpuLimit(50);
    synth.On(60);
    // Base 20 %, 10 % per voice, 5 % per start, two starts in this block: 62 waits.
    limiter().BeginBlock();
    limiter().AddMeasurementNs(CpuUsageLimiter::StartVoice, 50000);
    limiter().AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 100000);
    limiter().AddMeasurementNs(CpuUsageLimiter::FullProcess, 300000);
    limiter().BeginBlock();
    // With 62 there would be two voices and three starts: 20 + 2 x 10 + 3 x 5 = 55 %, over the
    // limit of 50 %.
    limiter().CountVoiceStart();
    limiter().CountVoiceStart();
    synth.On(62);
    ASSERT_EQ(synth.GetWaitingNotes().size(), 1u);
    ASSERT_EQ(synth.starts.size(), 1u);

    // The voice cost rises to 20 %: one more voice has no room.
    limiter().AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 200000);
    // Makes sure that the estimate really says no room (20 + 2 x 20 = 60 %), so the take-over
    // below has the intended cause.
    ASSERT_EQ(limiter().Evaluate(true), CpuUsageLimiter::NoRoom);
    synth.ClearCalls();
    synth.Update();
    EXPECT_EQ(synth.starts, (std::vector<Start>{{0, 62, true}}));
    EXPECT_EQ(synth.Active(), Bytes{0});
    EXPECT_EQ(synth.GetVoiceInfo(0).note.replayed, 1);
    EXPECT_TRUE(synth.GetWaitingNotes().empty());
}

// Blocks run as the synth runs them, with a load of 10 % plus the voice cost per
// rendered voice (scale 1e-6: 100000 ns are 10 % of a block).
class LimiterUnderLoad : public ::testing::Test
{
protected:
    static constexpr int64_t kBaseNs = 100000;

    LimiterUnderLoad()
    {
        synth.ApplyCpuLimit(50);
        synth.GetCpuLimiter().SetScale(1e-6f);
    }
    // The order matters: Update frees and replays voices before they are counted, and the check at
    // the end needs the times of this same block.
    void Block()
    {
        CpuUsageLimiter& limiter = synth.GetCpuLimiter();
        synth.BeginBlock();
        limiter.BeginBlock();
        synth.Update();
        const int64_t rendered = synth.GetActiveVoiceCount();
        limiter.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, rendered * voiceNs);
        limiter.AddMeasurementNs(CpuUsageLimiter::FullProcess, kBaseNs + rendered * voiceNs);
        synth.RunEndOfBlockCheck();
    }
    std::vector<uint8_t> SoundingNotes() const
    {
        std::vector<uint8_t> notes;
        // Stolen voices stay in the active list while they fade, so they have to be filtered out
        // here.
        for (uint8_t v : synth.GetActiveVoices())
            if (!synth.GetVoiceInfo(v).stolen)
                notes.push_back(synth.NoteOf(v));
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    // Cost of one voice in ns, 1 % of a block at first; a test changes it between blocks to move
    // the load.
    int64_t voiceNs = 10000;
    FakeVoiceSynth synth;
};

TEST_F(LimiterUnderLoad, TheVoicesTheLimiterStealsDoNotComeBack)
{
    // One note per block gives each voice its own age, and six voices need only 10 + 6 x 1 = 16 %,
    // so none is stolen yet.
    for (uint8_t n = 60; n < 66; ++n) {
        synth.On(n);
        Block();
    }
    ASSERT_EQ(SoundingNotes(), (Bytes{60, 61, 62, 63, 64, 65}));
    ASSERT_TRUE(synth.kills.empty());

    voiceNs = 100000;  // six voices at 10 % and 10 % besides: 70 % for a 50 % limit
    Block();
    EXPECT_EQ(synth.kills, (std::vector<uint32_t>{0, 1}));  // the two oldest
    EXPECT_TRUE(synth.IsStealing());

    voiceNs = 10000;  // the load drops
    synth.ClearCalls();
    // There is room for all six notes again and keys 60 and 61 are still down, yet a note the
    // limiter has stolen must not be started again.
    for (uint32_t b = 0; b < 500; ++b)  // half a second of 1 ms blocks
        Block();
    EXPECT_TRUE(synth.starts.empty());
    EXPECT_TRUE(synth.kills.empty());
    EXPECT_TRUE(synth.GetWaitingNotes().empty());
    EXPECT_EQ(SoundingNotes(), (Bytes{62, 63, 64, 65}));
    EXPECT_EQ(synth.GetKeyDownCount(60), 1);  // the keys are still held
    EXPECT_EQ(synth.GetKeyDownCount(61), 1);
}

TEST(VoiceManagerLimiterOff, NotesStartAtOnceAndNothingWaits)
{
    FakeVoiceSynth synth;
    EXPECT_EQ(synth.RunEndOfBlockCheck(), 0u);
    // Ten notes meet eight voices: 68 and 69 take over sounding ones at once instead of waiting or
    // being deferred.
    for (uint8_t n = 60; n < 70; ++n)
        synth.On(n);
    EXPECT_EQ(synth.starts.size(), 10u);
    EXPECT_TRUE(synth.Deferred().empty());
    EXPECT_TRUE(synth.GetWaitingNotes().empty());
}

}  // namespace
}  // namespace Vellmar::engine
