/*
 * Feeds scripted MIDI and parameter changes to the arpeggiator and checks the note events that
 * come out. Rig owns one module and runs it block by block: Block fills the input queue, calls
 * RunModule and hands the output events to Track, while PlayEvents and PlayNotes repeat Block over
 * whole steps. Table tests start a fresh Rig for each row, so nothing carries over between rows.
 * Expected lists depend on block counts and on the order of events within a block. Sounding looks
 * back over the whole life of a Rig, which lets a test ask whether a note was left on.
 */
#include "engine/arp/Arpeggiator.h"

#include "engine/arp/ArpTestNotes_test.h"
#include "engine/arp/ArpRandom.h"
#include "engine/framework/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::engine {
namespace {

using dsp::IGenerator;

using testing::C4, testing::E4, testing::G4, testing::B4, testing::C5, testing::E5, testing::E6;

// One channel message as raw bytes, the form in which events enter and leave the queues.
struct Midi
{
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    // Compares the raw bytes, so a wrong channel or velocity fails an expectation just as a wrong
    // note does.
    bool operator==(const Midi&) const = default;
    // In MIDI a note-on with velocity 0 is a release, so it is not a note-on here and IsNoteOff
    // accepts it.
    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool IsNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
};

// GoogleTest prints values through this operator, so a failed list reads as "on 60/100 ch0"
// instead of bytes.
std::ostream& operator<<(std::ostream& stream, const Midi& midi)
{
    return stream << (midi.IsNoteOn() ? "on " : midi.IsNoteOff() ? "off " : "? ") << int(midi.data1) << "/"
                  << int(midi.data2) << " ch" << (midi.status & 0x0F);
}

// The channel is ORed into the status byte and has to be 0 .. 15; channel 3 gives 0x93.
Midi On(uint8_t note, uint8_t velocity = 100, uint8_t channel = 0)
{
    return {static_cast<uint8_t>(0x90 | channel), note, velocity};
}
// The default velocity equals that of On because the arpeggiator's note-offs are expected to carry
// the velocity of the note they end: On(E4, 80) is followed by Off(E4, 80).
Midi Off(uint8_t note, uint8_t velocity = 100, uint8_t channel = 0)
{
    return {static_cast<uint8_t>(0x80 | channel), note, velocity};
}

using Settings = std::vector<std::pair<uint32_t, float>>;

// One arpeggiator run block by block the way the synth runs it. At 32768 Hz with
// 32-sample blocks a free rate of 256 Hz gives one step every 4 blocks.
class Rig
{
public:
    // Powers of two keep the timing exact: at 256 Hz the phase moves 256 * 32 / 32768 = 0.25 per
    // block, without rounding, so steps start exactly on block boundaries.
    static constexpr float kSampleRate = 32768.0f;
    static constexpr uint32_t kBlockSize = 32;
    // 32768 / 256 / 32 = 4. A test that changes kRateUnSynced has to count blocks itself, because
    // PlayEvents still runs 4 blocks for each step asked for.
    static constexpr int kBlocksPerStep = 4;

    // The fixed seeds make random patterns repeat from run to run. The given settings come after
    // the defaults, so a test can replace the 256 Hz rate or start with kOffOn at 0.
    explicit Rig(std::unique_ptr<Arpeggiator> module = std::make_unique<Arpeggiator>("Arp"), const Settings& settings = {})
        : arp(std::move(module))
    {
        arp->SetRandomSeed(0x2545F491u);
        arp->SetWalkSeed(0x9E3779B9u);
        arp->Init(kSampleRate, kBlockSize);
        Set(IGenerator::kRateUnSynced, 256.0f);
        Set(Arpeggiator::kOffOn, 1.0f);
        Apply(settings);
    }

    void Set(uint32_t index, float plain) { arp->SetParameterPlain(index, plain); }
    void Apply(const Settings& settings)
    {
        for (const auto& [index, plain] : settings)
            Set(index, plain);
    }

    std::vector<Midi> Block(const std::vector<Midi>& input = {})
    {
        // Both queues live as long as the Rig; without clearing them, the events of the last block
        // would be fed in and returned again.
        in.Clear();
        out.Clear();
        for (const Midi& midi : input)
        {
            dsp::EngineEvent event;
            event.type = 1;
            event.status = midi.status;
            event.data1 = midi.data1;
            event.data2 = midi.data2;
            in.Push(event);
        }
        dsp::ProcessContext context;
        context.inputs = inputs.data();
        context.inputCount = static_cast<uint32_t>(inputs.size());
        context.midiIn = &in;
        context.midiOut = &out;
        context.sampleCount = kBlockSize;
        context.tempo = tempo;
        context.playing = playing;
        // The position adds up in double and is narrowed only here, so float rounding does not
        // build up over many blocks.
        context.songPosition = static_cast<float>(songPosition);
        dsp::RunModule(*arp, context);
        // Advances after the module has run, so the first block sees position 0. At 120 beats per
        // minute one block adds 2 * 32 / 32768 = 1/512 quarter note; while stopped the position
        // stands still.
        if (playing)
            songPosition += tempo / 60.0 * kBlockSize / kSampleRate;

        std::vector<Midi> events;
        for (uint32_t i = 0; i < out.count; ++i)
        {
            EXPECT_EQ(out.events[i].type, 1u);
            // Output is expected at the very start of a block, so the tests see timing in units of
            // whole blocks.
            EXPECT_EQ(out.events[i].sampleOffset, 0);
            events.push_back({out.events[i].status, out.events[i].data1, out.events[i].data2});
            // Tracking happens here and not in the tests, so events a test throws away still count
            // in Sounding.
            Track(events.back());
        }
        return events;
    }

    // Runs `steps` steps, the first block with `input`; the played notes in order.
    std::vector<uint8_t> PlayNotes(int steps, const std::vector<Midi>& input = {})
    {
        std::vector<uint8_t> notes;
        for (const Midi& midi : PlayEvents(steps, input))
            if (midi.IsNoteOn())
                notes.push_back(midi.data1);
        return notes;
    }
    std::vector<Midi> PlayEvents(int steps, const std::vector<Midi>& input = {})
    {
        // The input goes into the first block, and steps * 4 blocks run in all, this one included.
        // A single Block call between two runs therefore shifts where the steps fall inside the
        // next run.
        std::vector<Midi> events = Block(input);
        for (int block = 1; block < steps * kBlocksPerStep; ++block)
        {
            const std::vector<Midi> more = Block();
            events.insert(events.end(), more.begin(), more.end());
        }
        return events;
    }

    // Notes that got a note-on and no note-off since, by channel and note.
    std::vector<std::pair<int, int>> Sounding() const
    {
        std::vector<std::pair<int, int>> notes;
        for (const auto& [key, count] : sounding)
            if (count > 0)
                notes.push_back(key);
        return notes;
    }
    // Reads a parameter as it stands after the last block, which is how tests see values the
    // module writes itself, such as kCurrentMidiNote.
    float Output(uint32_t index) { return arp->GetParameter(index).GetPlain(); }

    std::unique_ptr<Arpeggiator> arp;
    float tempo = 120.0f;
    bool playing = false;
    double songPosition = 0.0;  // quarter notes

private:
    void Track(const Midi& midi)
    {
        // Channel and note together form the key, so the same pitch on two channels has to be
        // ended on each of them.
        const std::pair<int, int> key{midi.status & 0x0F, midi.data1};
        // A note-off clears the count however many note-ons came before it. Two note-ons followed
        // by one note-off are therefore silent, and tests need no equal numbers of both.
        if (midi.IsNoteOn())
            ++sounding[key];
        else if (midi.IsNoteOff())
            sounding[key] = 0;
    }

    dsp::EventQueue in;
    dsp::EventQueue out;
    // All pointers are null, so no modulation input is connected and the parameters act with their
    // own values.
    std::array<float*, Arpeggiator::kModulationInputCount> inputs{};
    std::map<std::pair<int, int>, int> sounding;
};

// All keys go down on channel 0 with one velocity, in the order given.
std::vector<Midi> Press(std::initializer_list<uint8_t> notes, uint8_t velocity = 100)
{
    std::vector<Midi> events;
    for (const uint8_t note : notes)
        events.push_back(On(note, velocity));
    return events;
}

struct StepCase
{
    const char* name;
    Settings settings;
    std::vector<uint8_t> held;  // pressed in this order in one block
    // May be larger than expected.size(); the remaining steps then have to stay silent, as in the
    // case with two passes.
    int steps;
    std::vector<uint8_t> expected;
};

// Each row checks one ordering rule through the plain list of played notes. The chord arrives in
// the same block as the first step, so even the first note comes from the ordered chord: C4 starts
// although G4 was pressed first.
TEST(Arpeggiator, StepSequences)
{
    // With two repeats the steps of C, E, G are C C E E G G; start offset 3 enters at the second
    // E, giving E G G C C. Two octaves of C4 (60) and E5 (76) are 60, 76, 72, 88: ordering after
    // copying gives 60, 72, 76, 88, while repeating the pattern per octave keeps 60, 76, 72, 88.
    // Transposing 100 by 36 gives 136, which is clamped to 127.
    const std::vector<StepCase> cases{
        {"ascending by note number", {}, {G4, C4, E4}, 6, {C4, E4, G4, C4, E4, G4}},
        {"top note before each lower note", {{Arpeggiator::kMelodicPattern, 1}}, {C4, E4, G4, B4}, 6,
         {B4, C4, B4, E4, B4, G4}},
        {"each note followed by the note two above", {{Arpeggiator::kMelodicPattern, 2}}, {C4, E4, G4, B4}, 4,
         {C4, G4, E4, B4}},
        {"backward walk", {{Arpeggiator::kProgressMode, 1}}, {C4, E4, G4}, 4, {G4, E4, C4, G4}},
        {"back and forth", {{Arpeggiator::kProgressMode, 2}}, {C4, E4, G4}, 6, {C4, E4, G4, E4, C4, E4}},
        {"each entry twice", {{Arpeggiator::kRepeatNote, 2}}, {C4, E4, G4}, 6, {C4, C4, E4, E4, G4, G4}},
        {"start offset 3 with two repeats", {{Arpeggiator::kRepeatNote, 2}, {Arpeggiator::kStartOffset, 3}},
         {C4, E4, G4}, 5, {E4, G4, G4, C4, C4}},
        {"step retrigger every third step",
         {{Arpeggiator::kRetrigMode, 2}, {Arpeggiator::kStepRetrigRates, 2}},
         {C4, E4, G4, B4}, 7, {C4, E4, G4, C4, E4, G4, C4}},
        {"two passes, then silence", {{Arpeggiator::kPatternRepeat, 2}}, {C4, E4, G4}, 10,
         {C4, E4, G4, C4, E4, G4}},
        {"two octaves", {{Arpeggiator::kSpread, 2}}, {C4, E4}, 5, {C4, E4, C5, E5, C4}},
        {"octave copies placed before ordering", {{Arpeggiator::kSpread, 2}}, {C4, E5}, 4, {C4, C5, E5, E6}},
        {"pattern repeated per octave", {{Arpeggiator::kSpread, 2}, {Arpeggiator::kOctaveMode, 1}}, {C4, E5}, 4,
         {C4, E5, C5, E6}},
        {"transpose 36 on note 100", {{Arpeggiator::kTranspose, 36}}, {100}, 2, {127, 127}},
        {"transpose -12", {{Arpeggiator::kTranspose, -12}}, {C4, E4}, 2, {48, 52}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), c.settings);
        std::vector<Midi> press;
        for (const uint8_t note : c.held)
            press.push_back(On(note));
        EXPECT_EQ(rig.PlayNotes(c.steps, press), c.expected);
    }
}

// Plays a single step per row, so the one note that comes out is the pressed note after scaling.
TEST(Arpeggiator, ScalesMoveEachPlayedNoteToTheNearestAllowedNote)
{
    struct ScaleCase
    {
        const char* name;
        Settings settings;
        uint8_t note;
        uint8_t expected;
    };
    // Note 61 lies midway between 60 and 62 and goes down. Note 70 is 3 above the fifth (67) but 2
    // below the next root, so it becomes 72. With the user scale at 0, note 71 falls to 60 and not
    // up to 72. User scale 0x80 sets bit 7, the fifth, so 65 goes to 67. On root D, 63 is one
    // semitone above the root and returns to 62.
    const std::vector<ScaleCase> cases{
        {"major, between C and D goes down", {{Arpeggiator::kPitchScale, 1}}, 61, 60},
        {"major, between F and G goes down", {{Arpeggiator::kPitchScale, 1}}, 66, 65},
        {"major, B stays", {{Arpeggiator::kPitchScale, 1}}, 71, 71},
        {"minor pentatonic, D goes up", {{Arpeggiator::kPitchScale, 11}}, 62, 63},
        {"root and fifth, B flat goes to the next root", {{Arpeggiator::kPitchScale, 13}}, 70, 72},
        {"user scale 0 is the root alone", {{Arpeggiator::kPitchScale, 14}, {Arpeggiator::kUserScale, 0}}, 71, 60},
        {"user scale fifth", {{Arpeggiator::kPitchScale, 14}, {Arpeggiator::kUserScale, 0x80}}, 65, 67},
        {"major on D", {{Arpeggiator::kPitchScale, 1}, {Arpeggiator::kScaleRootNote, 2}}, 63, 62},
        {"all twelve", {{Arpeggiator::kPitchScale, 0}}, 61, 61},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), c.settings);
        EXPECT_EQ(rig.PlayNotes(1, {On(c.note)}), std::vector<uint8_t>{c.expected});
        // The displayed note has to be the scaled pitch that was sent, not the key that was
        // pressed.
        EXPECT_EQ(rig.Output(Arpeggiator::kCurrentMidiNote), c.expected);
    }
}

// Checks the ends and the neutral point of the velocity curve: amount 1 plays 127, -1 plays 1, and
// 0 returns 1, 50 and 127 unchanged.
TEST(Arpeggiator, VelocityAmountDrawsVelocitiesTowardTheEnds)
{
    struct VelocityCase
    {
        float amount;
        uint8_t played;
        uint8_t expected;
    };
    const std::vector<VelocityCase> cases{
        {1.0f, 50, 127}, {-1.0f, 50, 1}, {0.0f, 50, 50}, {0.0f, 1, 1}, {0.0f, 127, 127}, {1.0f, 1, 127},
    };
    for (const VelocityCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.amount) + " on " + std::to_string(c.played));
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kVelocityAmount, c.amount}});
        const std::vector<Midi> events = rig.Block({On(C4, c.played)});
        // Stops the row on a wrong count, since events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], On(C4, c.expected));
    }
}

// Random octave shifts may change which octave a step plays but not its pitch class, and they do
// not disturb the order of the walk.
TEST(Arpeggiator, RandomnessKeepsNotesInTheirOctavesAndVelocitiesInRange)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kSpread, 3}, {Arpeggiator::kRandomAmount, 1}});
    const std::vector<Midi> events = rig.PlayEvents(200, Press({C4, E4}));
    int shifted = 0;
    size_t index = 0;
    // The order without randomness: C and E over three octaves, six entries. Step 7 is compared
    // with the first entry again.
    const std::vector<uint8_t> walk{C4, E4, C5, E5, C5 + 12, E5 + 12};
    for (const Midi& midi : events)
    {
        if (!midi.IsNoteOn())
            continue;
        SCOPED_TRACE(index);
        const uint8_t expected = walk[index++ % walk.size()];
        // A shift is a whole number of octaves, so the difference is a multiple of 12; a negative
        // one such as -24 also leaves remainder 0.
        EXPECT_EQ((midi.data1 - expected) % 12, 0);
        // Multiples of 12 alone would allow an octave outside the spread, so the six permitted
        // pitches are named as well.
        EXPECT_TRUE(midi.data1 == C4 || midi.data1 == E4 || midi.data1 == C5 || midi.data1 == E5 ||
                    midi.data1 == C5 + 12 || midi.data1 == E5 + 12);
        EXPECT_GE(midi.data2, 1);
        EXPECT_LE(midi.data2, 127);
        shifted += midi.data1 != expected;
    }
    // Every one of the 200 steps has to play; the count below then shows that the random shift
    // really took effect.
    EXPECT_EQ(index, 200u);
    EXPECT_GT(shifted, 0);
    // The last step may still be inside its gate, so one sounding note is allowed.
    EXPECT_TRUE(rig.Sounding().size() <= 1);
}

TEST(Arpeggiator, TheGateEndsEachNoteInsideItsStep)
{
    struct GateCase
    {
        float gate;
        int releaseBlock;  // block after the note-on block; the step lasts 8 blocks
    };
    // At 128 Hz the phase at block n is n / 8. Gate 0.5 is equal to the phase at block 4 and is
    // passed only at block 5 (0.625); gate 0.3 is passed at block 3 (0.375). Gate 0 ends the note
    // one block after it starts, and gate 1 holds it until the next step at block 8.
    const std::vector<GateCase> cases{{0.5f, 5}, {0.0f, 1}, {0.3f, 3}, {1.0f, 8}};
    for (const GateCase& c : cases)
    {
        SCOPED_TRACE(c.gate);
        Rig rig(std::make_unique<Arpeggiator>("Arp"),
                {{IGenerator::kRateUnSynced, 128.0f}, {Arpeggiator::kGate, c.gate}});
        ASSERT_EQ(rig.Block(Press({C4, E4})), std::vector<Midi>{On(C4)});
        EXPECT_EQ(rig.Output(Arpeggiator::kCurrentMidiNote), C4);
        for (int block = 1; block < c.releaseBlock; ++block)
            ASSERT_TRUE(rig.Block().empty()) << "block " << block;
        const std::vector<Midi> release = rig.Block();
        // At gate 1 the release and the next note share a block, and the note-off has to come
        // first.
        if (c.releaseBlock == 8)
            EXPECT_EQ(release, (std::vector<Midi>{Off(C4), On(E4)}));
        else
        {
            EXPECT_EQ(release, std::vector<Midi>{Off(C4)});
            // 128 lies just above the MIDI note range and stands for no note.
            EXPECT_EQ(rig.Output(Arpeggiator::kCurrentMidiNote), 128.0f);
            // After the release the rest of the step has to be empty; a second note-off would fail
            // here.
            for (int block = c.releaseBlock + 1; block < 8; ++block)
                ASSERT_TRUE(rig.Block().empty()) << "block " << block;
            EXPECT_EQ(rig.Block(), std::vector<Midi>{On(E4)});
        }
        EXPECT_EQ(rig.Output(Arpeggiator::kCurrentStepPhase), 16.0f);
    }
}

TEST(Arpeggiator, SwitchedOffNotesPassThroughAndStillEnterTheHeldNotes)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kOffOn, 0}});
    // Channel and velocity have to pass unchanged, which is why values other than the defaults are
    // used.
    EXPECT_EQ(rig.Block({On(C4, 90, 3)}), std::vector<Midi>{On(C4, 90, 3)});
    EXPECT_EQ(rig.Block({Off(C4, 17, 3)}), std::vector<Midi>{Off(C4, 17, 3)});
    EXPECT_EQ(rig.Block({On(E4, 80)}), std::vector<Midi>{On(E4, 80)});
    EXPECT_EQ(rig.Block({Midi{0x90, G4, 0}}), (std::vector<Midi>{Midi{0x90, G4, 0}}));  // note-on of velocity 0 is a release

    rig.Set(Arpeggiator::kOffOn, 1);
    // E4 is the only key still down. Its passed-through note is ended first, then the arpeggiator
    // plays it with the pressed velocity, 80.
    EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(E4, 80), On(E4, 80)}));
}

TEST(Arpeggiator, SwitchingOnTakesOverTheChordAndSwitchingOffGivesItBack)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kOffOn, 0}});
    EXPECT_EQ(rig.Block(Press({C4, E4})), (std::vector<Midi>{On(C4), On(E4)}));

    rig.Set(Arpeggiator::kOffOn, 1);
    // Both passed-through notes end before the first step, or C4 would be started while it is
    // still on.
    EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(C4), Off(E4), On(C4)}));
    EXPECT_EQ(rig.PlayNotes(2), (std::vector<uint8_t>{E4, C4}));

    rig.Set(Arpeggiator::kOffOn, 0);
    // The step that was sounding ends, then the keys still down are sounded again as a chord.
    EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(C4), On(C4), On(E4)}));
    EXPECT_TRUE(rig.PlayEvents(3).empty());
    // Only the first two events are compared, so further note-offs may follow them; the size check
    // above the comparison keeps the iterators in range.
    const std::vector<Midi> releases = rig.Block({Off(C4), Off(E4)});
    ASSERT_GE(releases.size(), 2u);
    EXPECT_EQ(std::vector<Midi>(releases.begin(), releases.begin() + 2), (std::vector<Midi>{Off(C4), Off(E4)}));
    EXPECT_TRUE(rig.Sounding().empty());
}

// The two parts run the same chord and a later G4. While on, a press made after all keys are up
// starts a new chord; while off, it joins the latched one.
TEST(Arpeggiator, ALatchedChordIsReplacedByTheNextPressWhileOnAndKeptWhileOff)
{
    {
        SCOPED_TRACE("on");
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kHold, 1}});
        EXPECT_EQ(rig.PlayNotes(2, Press({C4, E4})), (std::vector<uint8_t>{C4, E4}));
        // The keys are up but the latch goes on playing both notes.
        EXPECT_EQ(rig.PlayNotes(2, {Off(C4), Off(E4)}), (std::vector<uint8_t>{C4, E4}));
        EXPECT_EQ(rig.PlayNotes(3, {On(G4)}), (std::vector<uint8_t>{G4, G4, G4}));
    }
    {
        SCOPED_TRACE("off");
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kHold, 1}, {Arpeggiator::kOffOn, 0}});
        EXPECT_EQ(rig.Block(Press({C4, E4})), (std::vector<Midi>{On(C4), On(E4)}));
        // The latch holds back the releases, so nothing goes out.
        EXPECT_TRUE(rig.Block({Off(C4), Off(E4)}).empty());
        EXPECT_EQ(rig.Block({On(G4)}), std::vector<Midi>{On(G4)});
        rig.Set(Arpeggiator::kOffOn, 1);
        // All three notes are handed over, and the walk starts at C4, which shows that the old
        // chord was kept beside G4.
        EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(C4), Off(E4), Off(G4), On(C4)}));
    }
}

TEST(Arpeggiator, TurningHoldOffWhileSwitchedOffReleasesTheLatchedNotesWhoseKeysAreUp)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kHold, 1}, {Arpeggiator::kOffOn, 0}});
    EXPECT_EQ(rig.Block(Press({C4, E4, G4})), (std::vector<Midi>{On(C4), On(E4), On(G4)}));
    EXPECT_TRUE(rig.Block({Off(C4), Off(G4)}).empty());
    rig.Set(Arpeggiator::kHold, 0);
    // C4 and G4 were only held by the latch and end now. E4 still has its key down and has to wait
    // for its own release.
    EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(C4), Off(G4)}));
    EXPECT_EQ(rig.Block({Off(E4)}), std::vector<Midi>{Off(E4)});
    EXPECT_TRUE(rig.Sounding().empty());
}

TEST(Arpeggiator, AccumulatingHoldIgnoresReleasesAndAddsEveryPress)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kHold, 1}, {Arpeggiator::kHoldMode, 1}});
    EXPECT_EQ(rig.PlayNotes(1, {On(C4)}), std::vector<uint8_t>{C4});
    EXPECT_EQ(rig.PlayNotes(1, {Off(C4)}), std::vector<uint8_t>{C4});
    EXPECT_EQ(rig.PlayNotes(1, {On(C4)}), std::vector<uint8_t>{C4});
    // C was pressed twice and E once, and each press counts as an entry. The result fits a cycle
    // of C, C, E entered at its second C.
    EXPECT_EQ(rig.PlayNotes(4, {Off(C4), On(E4), Off(E4)}), (std::vector<uint8_t>{C4, E4, C4, C4}));

    rig.Set(Arpeggiator::kHold, 0);  // accumulated keys are dropped with the latch
    const std::vector<Midi> events = rig.PlayEvents(2);
    // At least the note-off of the last step has to appear; the next check then rules out any new
    // note.
    EXPECT_FALSE(events.empty());
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const Midi& m) { return m.IsNoteOn(); }));
    EXPECT_TRUE(rig.Sounding().empty());
}

TEST(Arpeggiator, DuplicatedPressesAreMergedUnlessAllowed)
{
    struct DuplicateCase
    {
        float allow;
        std::vector<uint8_t> notes;
        std::vector<uint8_t> velocities;
    };
    // Merged presses leave two entries, C and E, so C returns at the third step with its newer
    // velocity, 90. Allowing duplicates keeps both C entries side by side with velocities 50 and
    // 90. Choice 2 has the same result as 0 for this input.
    const std::vector<DuplicateCase> cases{
        {0, {C4, E4, C4}, {90, 100, 90}},
        {1, {C4, C4, E4}, {50, 90, 100}},
        {2, {C4, E4, C4}, {90, 100, 90}},
    };
    for (const DuplicateCase& c : cases)
    {
        SCOPED_TRACE(c.allow);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kAllowDuplicatedNotes, c.allow}});
        const std::vector<Midi> events = rig.PlayEvents(4, {On(C4, 50), On(E4, 100), On(C4, 90)});
        std::vector<uint8_t> notes;
        std::vector<uint8_t> velocities;
        // Four steps run, and only the first three note-ons are compared.
        for (const Midi& midi : events)
            if (midi.IsNoteOn() && notes.size() < 3)
            {
                notes.push_back(midi.data1);
                velocities.push_back(midi.data2);
            }
        EXPECT_EQ(notes, c.notes);
        // The first step plays before the second press of C updates its velocity.
        EXPECT_EQ(std::vector<uint8_t>(velocities.begin() + 1, velocities.end()),
                  std::vector<uint8_t>(c.velocities.begin() + 1, c.velocities.end()));
    }
}

// With three repeats, a key released after the second one must not cut the group short.
TEST(Arpeggiator, AReleaseDuringRepeatsWaitsForTheLastRepeat)
{
    {
        SCOPED_TRACE("released");
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kRepeatNote, 3}});
        EXPECT_EQ(rig.PlayNotes(2, Press({C4, E4})), (std::vector<uint8_t>{C4, C4}));
        // The third C still plays. After that the walk has only E left, twice three repeats.
        EXPECT_EQ(rig.PlayNotes(7, {Off(C4)}), (std::vector<uint8_t>{C4, E4, E4, E4, E4, E4, E4}));
    }
    {
        SCOPED_TRACE("pressed again");
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kRepeatNote, 3}});
        EXPECT_EQ(rig.PlayNotes(2, Press({C4, E4})), (std::vector<uint8_t>{C4, C4}));
        EXPECT_EQ(rig.PlayNotes(1, {Off(C4)}), std::vector<uint8_t>{C4});
        // C is pressed again in the block of the next step, after its third repeat, so it stays in
        // the walk and returns after the three E steps.
        EXPECT_EQ(rig.PlayNotes(6, {On(C4)}), (std::vector<uint8_t>{E4, E4, E4, C4, C4, C4}));
    }
}

TEST(Arpeggiator, KeyRetriggerRestartsTheWalkAtEveryPress)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kRetrigMode, 3}});
    EXPECT_EQ(rig.PlayNotes(2, Press({C4, E4, G4})), (std::vector<uint8_t>{C4, E4}));
    // After C and E the walk would go on with G, B, C. The press sends it back to the first entry
    // instead; B4 has joined but is not reached within three steps.
    EXPECT_EQ(rig.PlayNotes(3, {On(B4)}), (std::vector<uint8_t>{C4, E4, G4}));
}

// Pattern 15 shuffles the chord once and keeps that order: the second four steps equal the first
// four, and sorting them gives back the held notes.
TEST(Arpeggiator, RandomPatternPlaysEachHeldNoteOncePerCycle)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kMelodicPattern, 15}});
    const std::vector<uint8_t> notes = rig.PlayNotes(8, Press({C4, E4, G4, B4}));
    ASSERT_EQ(notes.size(), 8u);
    std::vector<uint8_t> cycle(notes.begin(), notes.begin() + 4);
    EXPECT_EQ(std::vector<uint8_t>(notes.begin() + 4, notes.end()), cycle);
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, (std::vector<uint8_t>{C4, E4, G4, B4}));
}

TEST(Arpeggiator, BarRetriggerRestartsTheWalkAtEveryBarPeriod)
{
    // 960 beats per minute: 1/64 beat per block, so the shortest bar period
    // (1/16 bar, a quarter beat) spans 16 blocks, four steps.
    struct BarCase
    {
        const char* name;
        Settings settings;
        std::vector<uint8_t> expected;
    };
    // Five notes are held so that a bar period cuts the walk short. A 1/16 bar is four steps and
    // C5 is never reached; a 1/8 bar is eight steps, one full walk plus C E G, and then it
    // restarts.
    const std::vector<BarCase> cases{
        {"every 1/16 bar", {{Arpeggiator::kRetrigMode, 1}, {Arpeggiator::kBarRetrigRates, 0}},
         {C4, E4, G4, B4, C4, E4, G4, B4, C4, E4}},
        {"every 1/8 bar", {{Arpeggiator::kRetrigMode, 1}, {Arpeggiator::kBarRetrigRates, 1}},
         {C4, E4, G4, B4, C5, C4, E4, G4, C4, E4}},
        {"no retrigger", {}, {C4, E4, G4, B4, C5, C4, E4, G4, B4, C5}},
    };
    for (const BarCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), c.settings);
        // Both are set before the first block, so the song position moves from 0 in line with the
        // steps.
        rig.tempo = 960.0f;
        rig.playing = true;
        EXPECT_EQ(rig.PlayNotes(10, Press({C4, E4, G4, B4, C5})), c.expected);
    }
}

// Covers the arpeggiator's own note as well as notes passed through while switched off.
TEST(Arpeggiator, ResetReleasesWhatSoundsInTheNextBlock)
{
    for (const float on : {1.0f, 0.0f})
    {
        SCOPED_TRACE(on);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kOffOn, on}});
        rig.PlayNotes(1, Press({C4, E4}));
        ASSERT_FALSE(rig.Sounding().empty());
        rig.arp->Reset(true);
        rig.Block();
        EXPECT_TRUE(rig.Sounding().empty());
        // No key was released, yet nothing plays: the reset also makes the arpeggiator forget the
        // keys that were down.
        EXPECT_TRUE(rig.PlayNotes(4).empty());
    }
}

// Gate 1 is the hard case, because such a note otherwise ends only when the next step plays, and
// after the last pass there is none.
TEST(Arpeggiator, AnExhaustedPassLimitLeavesNoNoteSounding)
{
    Rig rig(std::make_unique<Arpeggiator>("Arp"), {{Arpeggiator::kPatternRepeat, 1}, {Arpeggiator::kGate, 1}});
    // One pass over two notes; the other three steps have to be silent.
    EXPECT_EQ(rig.PlayNotes(5, Press({C4, E4})), (std::vector<uint8_t>{C4, E4}));
    EXPECT_TRUE(rig.Sounding().empty());
    EXPECT_EQ(rig.Output(Arpeggiator::kCurrentMidiNote), 128.0f);

    // A press after all keys are up starts the passes again.
    rig.Block({Off(C4), Off(E4)});
    // The limit counts afresh for the new chord, so again exactly one pass would be two notes.
    EXPECT_EQ(rig.PlayNotes(4, Press({G4, B4})), (std::vector<uint8_t>{G4, B4}));
}

// Paths on which a note would be left sounding: each scenario ends with every key
// up and the latch off, and then nothing may sound.
TEST(Arpeggiator, NotesEndOnEveryPathThatDropsThem)
{
    struct Scenario
    {
        const char* name;
        Settings settings;
        // Does only the part that is special to the scenario; the loop at the end of the test adds
        // the common ending.
        std::function<void(Rig&)> play;
    };
    const std::vector<Scenario> scenarios{
        {"latch mode changed while off",
         {{Arpeggiator::kOffOn, 0}, {Arpeggiator::kHold, 1}},
         [](Rig& rig) {
             rig.Block(Press({C4, E4}));
             rig.Block({Off(C4)});
             // At this point C4 is held only by the latch while the key of E4 is still down, so
             // the change meets both kinds of note.
             rig.Set(Arpeggiator::kHoldMode, 1);
             rig.Block();
             rig.Set(Arpeggiator::kOffOn, 1);
             rig.PlayEvents(2);
             rig.Block({Off(E4)});
         }},
        {"accumulating latch switched on while off, keys still down",
         {{Arpeggiator::kOffOn, 0}},
         [](Rig& rig) {
             rig.Block(Press({C4, E4}));
             // Both keys stay down through the mode change and the switch to on; their releases
             // come only after two steps.
             rig.Set(Arpeggiator::kHoldMode, 1);
             rig.Block();
             rig.Set(Arpeggiator::kOffOn, 1);
             rig.PlayEvents(2);
             rig.Block({Off(C4), Off(E4)});
         }},
        {"latch released while off with the note still held on another channel",
         {{Arpeggiator::kOffOn, 0}, {Arpeggiator::kHold, 1}},
         [](Rig& rig) {
             rig.Block({On(C4, 100, 0)});
             // The note moves from channel 0 to channel 1 while latched. Turning the latch off has
             // to end it on channel 0, although the same pitch is still held on channel 1.
             rig.Block({Off(C4, 100, 0), On(C4, 100, 1)});
             rig.Set(Arpeggiator::kHold, 0);
             rig.Block();
             rig.Block({Off(C4, 100, 1)});
         }},
        {"more than 128 latched notes while off",
         {{Arpeggiator::kOffOn, 0}, {Arpeggiator::kHold, 1}},
         [](Rig& rig) {
             // Runs 129 times: keys 0 .. 127 give every note on channel 0, and key 128 gives note
             // 0 on channel 1, one more than there are note numbers.
             for (int key = 0; key <= 128; ++key)
             {
                 const auto note = static_cast<uint8_t>(key % 128);
                 const auto channel = static_cast<uint8_t>(key / 128);
                 rig.Block({On(note, 100, channel), Off(note, 100, channel)});
             }
         }},
        {"releases of one note on two channels during repeats",
         {{Arpeggiator::kRepeatNote, 3}},
         [](Rig& rig) {
             // One step plays the first repeat. The second falls in the block of the first
             // release, and the other release comes before the third.
             rig.PlayEvents(1, {On(C4, 100, 0), On(C4, 100, 1)});
             rig.Block({Off(C4, 100, 0)});
             rig.Block({Off(C4, 100, 1)});
             EXPECT_EQ(rig.PlayNotes(8).size(), 1u);  // the last repeat, then silence
         }},
        {"switched off while a release waits for repeats",
         {{Arpeggiator::kRepeatNote, 3}},
         [](Rig& rig) {
             rig.PlayEvents(1, Press({C4, E4}));
             rig.Block({Off(C4)});
             rig.Set(Arpeggiator::kOffOn, 0);
             // C4, whose key is up, gets note-offs only, while E4, still down, is given back with
             // a note-on.
             EXPECT_EQ(rig.Block(), (std::vector<Midi>{Off(C4), Off(C4), On(E4)}));
             rig.Block({Off(E4)});
         }},
        {"switched off right after the last pass",
         {{Arpeggiator::kPatternRepeat, 1}, {Arpeggiator::kTranspose, 12}},
         [](Rig& rig) {
             // Two steps use up the single pass. Transposing by 12 makes the sounding pitches
             // differ from the keys, so ending a note by its key number would miss it.
             rig.PlayEvents(2, Press({C4, E4}));
             rig.Block();
             rig.Set(Arpeggiator::kOffOn, 0);
             rig.Block();
             rig.Block({Off(C4), Off(E4)});
         }},
        {"latched chord replaced right after the last pass",
         {{Arpeggiator::kHold, 1}, {Arpeggiator::kPatternRepeat, 1}},
         [](Rig& rig) {
             rig.PlayEvents(1, Press({C4, E4}));
             rig.Block({Off(C4), Off(E4)});
             // These four blocks take in the step after the last pass, so G4 arrives when the old
             // chord has already run out.
             rig.PlayEvents(1);
             rig.Block({On(G4)});
             rig.PlayEvents(3, {Off(G4)});
         }},
    };
    for (const Scenario& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        Rig rig(std::make_unique<Arpeggiator>("Arp"), scenario.settings);
        scenario.play(rig);
        rig.Set(Arpeggiator::kHold, 0);
        // Gives four more steps at the default rate for deferred releases and gates to finish
        // before the check.
        rig.PlayEvents(4);
        EXPECT_EQ(rig.Sounding(), (std::vector<std::pair<int, int>>{}));
    }
}

// Scripted playing with every switch, ending with all keys up and the latch off:
// every note-on that went out has had its note-off.
TEST(Arpeggiator, NoNoteStaysOnAfterEveryKeyIsReleased)
{
    const std::vector<uint32_t> switches{Arpeggiator::kOffOn,         Arpeggiator::kHold,
                                         Arpeggiator::kHoldMode,      Arpeggiator::kRepeatNote,
                                         Arpeggiator::kRetrigMode,    Arpeggiator::kPatternRepeat,
                                         Arpeggiator::kGate,          Arpeggiator::kSpread,
                                         Arpeggiator::kTranspose,     Arpeggiator::kAllowDuplicatedNotes,
                                         Arpeggiator::kProgressMode,  Arpeggiator::kMelodicPattern,
                                         Arpeggiator::kRandomAmount,  Arpeggiator::kOctaveMode,
                                         Arpeggiator::kStartOffset,   Arpeggiator::kStepRetrigRates,
                                         Arpeggiator::kPitchScale,    Arpeggiator::kVelocityAmount};
    // Counting from 1 keeps the generator state away from 0, where a xorshift generator would stay
    // for good.
    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE("script " + std::to_string(seed));
        // Odd scripts run the synth's adapter, whose "Pattern" adds the random and
        // back-and-forth walks.
        const bool adapter = seed % 2 == 1;
        Rig rig(adapter ? std::make_unique<LegacyArpeggiatorAdapter>("Arp") : std::make_unique<Arpeggiator>("Arp"));
        uint32_t state = seed * 0x9E3779B9u;
        auto next = [&state](uint32_t range) { return XorShift32(state) % range; };
        // Mirrors the keys the script holds down, so that each of them can be released at the end.
        std::vector<std::pair<uint8_t, uint8_t>> down;  // note, channel
        for (int block = 0; block < 1500; ++block)
        {
            std::vector<Midi> input;
            // Of 12 outcomes, 0 .. 2 press and 3 or 4 release; with six keys already down, 0 .. 2
            // release as well. 5 changes a parameter, 6 and 7 now and then reset or change the
            // rate, and the rest let a block pass without input.
            const uint32_t action = next(12);
            if (action < 3 && down.size() < 6)
            {
                const std::pair<uint8_t, uint8_t> key{static_cast<uint8_t>(48 + next(24)),
                                                      static_cast<uint8_t>(next(4) == 0 ? 1 : 0)};
                // A key that is already down is not pressed again, so each entry in the list needs
                // one release.
                if (std::find(down.begin(), down.end(), key) == down.end())
                {
                    down.push_back(key);
                    // The velocity is 1 .. 127, since 0 would turn the press into a release.
                    input.push_back(On(key.first, static_cast<uint8_t>(1 + next(127)), key.second));
                }
            }
            else if (action < 5 && !down.empty())
            {
                const size_t which = next(static_cast<uint32_t>(down.size()));
                input.push_back(Off(down[which].first, 64, down[which].second));
                down.erase(down.begin() + static_cast<long>(which));
            }
            else if (action == 6 && next(20) == 0)
                rig.arp->Reset(next(2) == 0);
            else if (action == 7 && next(10) == 0)
                rig.Set(IGenerator::kRateUnSynced, std::array<float, 4>{128.0f, 256.0f, 1024.0f, 2048.0f}[next(4)]);
            else if (action == 5)
            {
                // The adapter gets two extra picks that both lead to kPattern, 2 chances in 20
                // against 1 for each other switch.
                const uint32_t pick = next(static_cast<uint32_t>(switches.size()) + (adapter ? 2 : 0));
                const uint32_t index = pick < switches.size() ? switches[pick] : LegacyArpeggiatorAdapter::kPattern;
                // 0 .. 999 divided by 999 covers the whole range, both ends included, whatever the
                // parameter's plain bounds are.
                rig.arp->SetParameterNormalized(index, static_cast<float>(next(1000)) / 999.0f);
            }
            rig.Block(input);
        }
        // Keys come up one block apart, in the order they were pressed, with the arpeggiator in
        // whatever state the script left it.
        for (const auto& [note, channel] : down)
            rig.Block({Off(note, 64, channel)});
        rig.Set(Arpeggiator::kHold, 0);
        // 160 blocks, which is still 20 steps at the slowest rate a script can set, 128 Hz. That
        // leaves room for the longest group of four repeats.
        rig.PlayEvents(40);
        EXPECT_EQ(rig.Sounding(), (std::vector<std::pair<int, int>>{}));
    }
}

TEST(LegacyArpeggiatorAdapter, PatternChoicesSelectTheWalk)
{
    struct ChoiceCase
    {
        const char* name;
        float choice;
        std::vector<uint8_t> expected;
    };
    const std::vector<ChoiceCase> cases{
        {"up", 0, {C4, E4, G4, C4}},
        {"down", 1, {G4, E4, C4, G4}},
        {"up and down with doubled ends", 2, {C4, E4, G4, G4, E4, C4, C4, E4}},
    };
    for (const ChoiceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto adapter = std::make_unique<LegacyArpeggiatorAdapter>("Arp");
        // The list turns a choice into a walk by position: choice 2 picks its third entry, 4. It
        // is set before the Rig applies kPattern, so the choice is read against these four
        // entries.
        adapter->SetPatternModes({0, 1, 4, 6});
        Rig rig(std::move(adapter), {{LegacyArpeggiatorAdapter::kPattern, c.choice}});
        // The keys go down as E, G, C, so an upward result shows that notes are ordered by pitch
        // and not by press.
        EXPECT_EQ(rig.PlayNotes(static_cast<int>(c.expected.size()), Press({E4, G4, C4})), c.expected);
    }
}

TEST(LegacyArpeggiatorAdapter, RandomChoiceDrawsHeldNotes)
{
    auto adapter = std::make_unique<LegacyArpeggiatorAdapter>("Arp");
    adapter->SetPatternModes({0, 1, 4, 6});
    Rig rig(std::move(adapter), {{LegacyArpeggiatorAdapter::kPattern, 3}});
    // 60 steps are plenty for three notes to turn up, and the fixed seeds of the Rig make the
    // outcome the same in each run.
    const std::vector<uint8_t> notes = rig.PlayNotes(60, Press({C4, E4, G4}));
    ASSERT_EQ(notes.size(), 60u);
    for (const uint8_t note : {C4, E4, G4})
        EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end()) << int(note);
    EXPECT_TRUE(std::all_of(notes.begin(), notes.end(), [](uint8_t n) { return n == C4 || n == E4 || n == G4; }));
}

TEST(LegacyArpeggiatorAdapter, OffersUpAndDownPatternsAndRepeatsThePatternPerOctave)
{
    LegacyArpeggiatorAdapter adapter("Arp");
    // One more than the 37 of the plain arpeggiator; the melodic pattern is cut from 16 choices to
    // 2.
    EXPECT_EQ(adapter.GetParameterCount(), 38u);
    EXPECT_EQ(adapter.GetParameter(Arpeggiator::kMelodicPattern).GetUpperBound(), 1.0f);
    EXPECT_EQ(adapter.GetParameter(LegacyArpeggiatorAdapter::kPattern).GetUpperBound(), 6.0f);

    Rig rig(std::make_unique<LegacyArpeggiatorAdapter>("Arp"), {{Arpeggiator::kSpread, 2}});
    // No octave mode is set here, yet the chord is played whole in each octave, unlike the plain
    // arpeggiator, which orders the copies by pitch unless told otherwise.
    EXPECT_EQ(rig.PlayNotes(4, Press({C4, E5})), (std::vector<uint8_t>{C4, E5, C5, E6}));

    // "Pattern" resets "MelodicPattern" whenever it is applied, so the choice follows it.
    Rig down(std::make_unique<LegacyArpeggiatorAdapter>("Arp"));
    // Lets the initial "Pattern" be applied first; otherwise it would undo the value set next.
    down.Block();
    down.Set(Arpeggiator::kMelodicPattern, 1);
    // Choice 1 walks downward here, whereas in the plain arpeggiator it plays the top note before
    // each lower one.
    EXPECT_EQ(down.PlayNotes(4, Press({C4, E4, G4})), (std::vector<uint8_t>{G4, E4, C4, G4}));
}

TEST(Arpeggiator, ParametersAtConstruction)
{
    Arpeggiator arp("Arp");
    // A parameter added to the module changes this count and the adapter's as well.
    EXPECT_EQ(arp.GetParameterCount(), 37u);
    struct Expected
    {
        uint32_t index;
        const char* name;
        float plain;
        float normalized;
    };
    // Plain and normalized values together pin down the range: a transpose of 0 sits at 0.5
    // because its bounds are -36 and 36, and a spread of 1 sits at 0 because 1 is its lowest
    // value.
    const std::vector<Expected> cases{
        {IGenerator::kMode, "Mode", 1, 0.5f},
        {IGenerator::kControlRate, "ControlRate", 1, 1},
        {IGenerator::kSppHardFollow, "SppHardFollow", 1, 1},
        {Arpeggiator::kOffOn, "OffOn", 0, 0},
        {Arpeggiator::kSpread, "Spread", 1, 0},
        {Arpeggiator::kRepeatNote, "RepeatNote", 1, 0},
        {Arpeggiator::kGate, "Gate", 1, 1},
        {Arpeggiator::kTranspose, "Transpose", 0, 0.5f},
        {Arpeggiator::kVelocityAmount, "VelocityAmount", 0, 0.5f},
        {Arpeggiator::kMelodicPattern, "MelodicPattern", 0, 0},
        {Arpeggiator::kCurrentStepPhase, "CurrentStepPhaseInRhythmicPattern", 0, 0},
        {Arpeggiator::kCurrentMidiNote, "CurrentMIDINote", 0, 0},
    };
    for (const Expected& c : cases)
    {
        SCOPED_TRACE(c.name);
        dsp::ModuleParam& parameter = arp.GetParameter(c.index);
        EXPECT_EQ(parameter.GetName(), c.name);
        EXPECT_FLOAT_EQ(parameter.GetPlain(), c.plain);
        EXPECT_FLOAT_EQ(parameter.GetNormalized(), c.normalized);
    }
    struct Steps
    {
        uint32_t index;
        float lower;
        float upper;
    };
    // The note display reaches 128 to leave room for no note. The user scale ends at 4095, twelve
    // bits, one for each semitone. Scripts that set normalized values are spread over these
    // bounds, so a changed bound also changes what they play.
    const std::vector<Steps> steps{
        {Arpeggiator::kAllowDuplicatedNotes, 0, 2}, {Arpeggiator::kRepeatNote, 1, 4},
        {Arpeggiator::kRetrigMode, 0, 3},           {Arpeggiator::kBarRetrigRates, 0, 14},
        {Arpeggiator::kStepRetrigRates, 0, 15},     {Arpeggiator::kTranspose, -36, 36},
        {Arpeggiator::kStartOffset, 0, 7},          {Arpeggiator::kMelodicPattern, 0, 15},
        {Arpeggiator::kOctaveMode, 0, 2},           {Arpeggiator::kPatternRepeat, 0, 32},
        {Arpeggiator::kPitchScale, 0, 14},          {Arpeggiator::kUserScale, 0, 4095},
        {Arpeggiator::kScaleRootNote, 0, 11},       {Arpeggiator::kCurrentMidiNote, 0, 128},
    };
    for (const Steps& s : steps)
    {
        SCOPED_TRACE(arp.GetParameter(s.index).GetName());
        EXPECT_TRUE(arp.GetParameter(s.index).IsStepped());
        EXPECT_EQ(arp.GetParameter(s.index).GetLowerBound(), s.lower);
        EXPECT_EQ(arp.GetParameter(s.index).GetUpperBound(), s.upper);
    }
}

}  // namespace
}  // namespace Vellmar::engine
