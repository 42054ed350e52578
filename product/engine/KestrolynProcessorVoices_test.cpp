/*
 * Drives a complete KestrolynProcessor through the shared fixture and checks its channel table,
 * its voice life cycle and its CPU limiter. Tests usually set parameters, send notes, render
 * blocks and then read voice records, envelope states, oscillator parameters or raw channel
 * buffers. Parameter and note changes are mostly followed by Block() before the reading, because
 * much of the engine's state is updated while a block runs. Some tests call hooks such as
 * OnStartVoice, OnKillVoice or OnVoiceFinished directly, to choose the voice number and to see the
 * effect of one call without rendering. The helpers look objects up through Synth() on each call,
 * so they also work after a test replaces the processor.
 */
#include "product/engine/KestrolynSynthFixture_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::Processor {
namespace {

using testing::kAmpEnvelopeFirst;
using testing::Own;
using ADSR = dsp::KestrolynADSR;
using Channel = KestrolynProcessor::Channel;

// The filter envelope's parameters start the flat index, so kFilterEnvelopeFirst + ADSR::kRelease
// is simply ADSR::kRelease. The sum is still written out to keep both envelopes addressed in the
// same way.
constexpr uint32_t kFilterEnvelopeFirst = 0;

// Amp and FilterEnvelope return references into the running synth, so writing through them changes
// the voice under test. Such a reference must not be kept once a test has replaced the processor.
class KestrolynVoiceTest : public testing::SynthFixture
{
protected:
    // Notes of the voices neither released nor fading out, in note order.
    std::vector<uint8_t> SoundingNotes()
    {
        // ActiveVoices() still lists voices that are fading or releasing, hence the filter on the
        // record. A note held by two unison voices appears twice. Sorting makes the result
        // independent of which voice took which key.
        std::vector<uint8_t> notes;
        for (uint8_t v : ActiveVoices())
        {
            const auto& record = Synth().GetVoiceInfo(v);
            if (!record.stolen && !record.released)
                notes.push_back(record.note.note);
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    ADSR& Amp(uint32_t v) { return Synth().GetAmpEnvelopes().GetClone(v); }
    ADSR& FilterEnvelope(uint32_t v) { return Synth().GetFilterEnvelopes().GetClone(v); }
    float Light(uint32_t v) { return Synth().GetOwnParameter(kDispersionLedFirst + v).GetNormalized(); }
    float Frequency(uint32_t v) { return Synth().GetOscillators().GetClone(v).GetParameter(KestrolynVCO::kFreq).GetPlain(); }

    // Both envelopes: instant attack and decay, full sustain, the given release.
    void HoldingEnvelopes(float releaseNormalized = 0.0f)
    {
        // Both envelopes use the same parameter offsets from their first index, so one loop sets
        // the two blocks alike. A test that wants another sustain or attack must set it after this
        // call, or it is overwritten.
        for (uint32_t first : {kFilterEnvelopeFirst, kAmpEnvelopeFirst})
        {
            Set(first + ADSR::kAttack, 0.0f);
            Set(first + ADSR::kDecay, 0.0f);
            Set(first + ADSR::kSustain, 1.0f);
            Set(first + ADSR::kRelease, releaseNormalized);
        }
    }
    // The next attack takes 12.5 s, so a restarted envelope stays in its attack.
    void SlowAttack()
    {
        Set(kFilterEnvelopeFirst + ADSR::kAttack, 1.0f);
        Set(kAmpEnvelopeFirst + ADSR::kAttack, 1.0f);
    }
    float Velocity(ADSR& envelope) { return envelope.GetParameter(ADSR::kNoteVelocity).GetPlain(); }
};

// Channel table -----------------------------------------------------------------

TEST_F(KestrolynVoiceTest, PoolHoldsFiftyThreeBuffersOfTheRoundedBlock)
{
    // The block is rounded up to a multiple of four samples: 44, 48 and 96 stay as they are, while
    // 45 becomes 48 and gives 53 * 48 = 2544 floats.
    const struct
    {
        float rate;
        uint32_t block;
        size_t floats;
    } rows[] = {{44100.0f, 44, 53 * 44}, {44100.0f, 45, 53 * 48}, {96000.0f, 96, 53 * 96}, {48000.0f, 48, 53 * 48}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.block);
        Synth().Init(row.rate, row.block);
        EXPECT_EQ(Synth().GetChannelPool().size(), row.floats);
        // Sixteen bytes are four floats. With the start aligned and each buffer a multiple of four
        // floats long, every buffer in the pool begins on a 16-byte boundary too.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Synth().GetChannelPool().data()) % 16, 0u);
    }
}

TEST_F(KestrolynVoiceTest, PoolIsCarvedInItsOrder)
{
    // Entries are compared by address. Entry 409 takes buffer 24, ahead of entry 24, so the
    // entries from there on sit one buffer later: 24 is in buffer 25 and 39 in buffer 40. Entry
    // 429 has buffer 52, the last of the 53. The stride S holds because kBlock needs no rounding.
    const float* pool = Synth().GetChannelPool().data();
    constexpr uint32_t S = kBlock;
    const struct
    {
        uint32_t entry;
        uint32_t buffer;
    } rows[] = {{0, 0}, {7, 7}, {8, 8}, {16, 16}, {23, 23}, {409, 24}, {24, 25}, {39, 40},
                {396, 41}, {397, 42}, {410, 43}, {411, 44}, {422, 45}, {429, 52}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(Synth().GetChannel(row.entry), pool + row.buffer * S);
    }
}

TEST_F(KestrolynVoiceTest, TableSharesBuffersBetweenModules)
{
    // Equal pointers mean that one module reads exactly what another writes, without a copy. The
    // test therefore compares addresses and not samples, and no block needs to run first.
    KestrolynProcessor& s = Synth();
    SynthModulations& m = s.GetModulations();
    auto D = [&](uint32_t v, uint32_t d) { return m.GetVoiceDestinationBuffer(v, d).data; };
    auto G = [&](uint32_t d) { return m.GetGlobalDestinationBuffer(d).data; };

    EXPECT_EQ(s.GetChannel(48), s.GetChannel(Channel::kVibrato));  // core input 8
    EXPECT_EQ(s.GetChannel(Channel::kVibratoOutput), s.GetChannel(Channel::kVibrato));
    EXPECT_EQ(s.GetChannel(412), s.GetChannel(410));
    EXPECT_EQ(s.GetChannel(413), s.GetChannel(411));
    EXPECT_EQ(s.GetChannel(377), G(27));
    EXPECT_EQ(s.GetChannel(394), s.GetChannel(396));
    EXPECT_EQ(s.GetChannel(395), s.GetChannel(397));
    EXPECT_EQ(s.GetChannel(398), G(30));
    EXPECT_EQ(s.GetChannel(399), G(28));
    // The eight entries take the odd destinations first and then the even ones: entry 415 is
    // destination 33 and entry 419 is destination 34.
    const uint32_t busModulation[8] = {31, 33, 35, 37, 32, 34, 36, 38};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(s.GetChannel(414 + i), G(busModulation[i])) << i;

    for (uint32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(s.GetChannel(265 + v), s.GetChannel(v));        // core output v is voice output v
        EXPECT_EQ(s.GetChannel(40 + v), s.GetChannel(24 + v));
        EXPECT_EQ(s.GetChannel(89 + v), s.GetChannel(24 + v));
        EXPECT_EQ(s.GetChannel(97 + v), s.GetChannel(32 + v));
        EXPECT_EQ(s.GetChannel(57 + v), s.GetChannel(16 + v));
        EXPECT_EQ(s.GetChannel(73 + v), s.GetChannel(16 + v));
        EXPECT_EQ(s.GetChannel(361 + v), s.GetChannel(16 + v));  // filter envelope output
        EXPECT_EQ(s.GetChannel(81 + v), s.GetChannel(8 + v));
        EXPECT_EQ(s.GetChannel(313 + v), s.GetChannel(8 + v));   // amplitude envelope output
        EXPECT_EQ(s.GetChannel(105 + v), s.GetChannel(422 + v));
        // These entries interleave two buffers per voice. Voice 3 has entries 384 and 385, which
        // share the buffers of entries 27 and 35.
        EXPECT_EQ(s.GetChannel(378 + 2 * v), s.GetChannel(24 + v));
        EXPECT_EQ(s.GetChannel(379 + 2 * v), s.GetChannel(32 + v));
        EXPECT_EQ(s.GetChannel(49 + v), D(v, 39));
        EXPECT_EQ(s.GetChannel(113 + v), D(v, 11));
        // Each destination owns eight consecutive entries, one per voice: destination 10 of voice
        // 7 is entry 121 + 80 + 7 = 208. Destination 12 follows at 209, since destination 11 lies
        // before this range, at 113.
        for (uint32_t d = 0; d <= 10; ++d)
            EXPECT_EQ(s.GetChannel(121 + 8 * d + v), D(v, d)) << d;
        EXPECT_EQ(s.GetChannel(209 + v), D(v, 12));
        EXPECT_EQ(s.GetChannel(217 + v), D(v, 13));
        EXPECT_EQ(s.GetChannel(225 + v), D(v, 14));
        for (uint32_t d = 23; d <= 26; ++d)
            EXPECT_EQ(s.GetChannel(233 + 8 * (d - 23) + v), D(v, d)) << d;
        // The envelope inputs come in groups of five per voice, the first of them unconnected and
        // the other four fed by modulation. For voice 7 the first group is entries 308 to 312,
        // which ends right before the amplitude envelope outputs at 313.
        EXPECT_EQ(s.GetChannel(273 + 5 * v), nullptr);
        EXPECT_EQ(s.GetChannel(321 + 5 * v), nullptr);
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(s.GetChannel(274 + 5 * v + i), D(v, 19 + i)) << i;
            EXPECT_EQ(s.GetChannel(322 + 5 * v + i), D(v, 15 + i)) << i;
        }
        EXPECT_EQ(s.GetChannel(369 + v), D(v, 27));
        EXPECT_EQ(s.GetChannel(65 + v), nullptr);  // core inputs 25 to 32
    }
    for (uint32_t e = 400; e <= 406; ++e)
        EXPECT_EQ(s.GetChannel(e), nullptr) << e;
    EXPECT_EQ(s.GetChannel(430), nullptr);
}

// Run cycle ------------------------------------------------------------------------

TEST_F(KestrolynVoiceTest, VoiceFrequencyFollowsTheNoteTable)
{
    // The plain value of the fine tune is the frequency of note 69 in hertz. The other rows follow
    // as 440 * 2^((note - 69) / 12), so note 81 gives 880 and note 57 gives 220.
    SetPlain(Own(kFineTune), 440.0f);
    const struct
    {
        uint8_t note;
        float hertz;
    } rows[] = {{69, 440.0f}, {81, 880.0f}, {57, 220.0f}, {0, 8.1758f}, {127, 12543.854f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.note));
        NoteOn(row.note);
        Block();
        ASSERT_EQ(ActiveVoices().size(), 1u);
        // The tolerance is relative, because the notes span more than ten octaves: it allows about
        // 0.025 Hz at note 127 but only 0.00002 Hz at note 0.
        EXPECT_NEAR(Frequency(0), row.hertz, row.hertz * 2e-6f);
        // The pitch channel carries the note number less 24, so note 69 reads 45.
        EXPECT_EQ(Synth().GetChannel(Channel::kPitch)[0], static_cast<float>(row.note) - 24.0f);
        // The key is let go and a block rendered before the next row, which again expects a single
        // active voice and reads voice 0.
        NoteOff(row.note);
        Block();
    }
}

TEST_F(KestrolynVoiceTest, FineTuneScalesEveryVoice)
{
    SetPlain(Own(kFineTune), 400.0f);
    NoteOn(69);
    Block();
    EXPECT_NEAR(Frequency(0), 400.0f, 1e-3f);
}

TEST_F(KestrolynVoiceTest, PitchBendGlidesTheFrequency)
{
    SetPlain(Own(kFineTune), 440.0f);
    SetPlain(Own(kBendRange), 2.0f);
    SetPlain(Own(kVst3PitchBend), 0.0f);  // centre
    NoteOn(69);
    Block();
    SetPlain(Own(kVst3PitchBend), 1.0f);
    Block();
    EXPECT_GT(Frequency(0), 440.0f);
    // The bound lies below the target of 493.88 Hz, so a bend that jumped there within one block
    // would fail here.
    EXPECT_LT(Frequency(0), 493.0f);  // on its way over 40 ms
    // Fifty blocks of 48 samples at 48 kHz last 50 ms, longer than the 40 ms glide, so the target
    // has been reached: 440 * 2^(2 / 12) = 493.8833.
    Blocks(50);
    EXPECT_NEAR(Frequency(0), 493.8833f, 1e-2f);  // two semitones up
}

TEST_F(KestrolynVoiceTest, UnisonDetunesTheVoicesOfOneNote)
{
    SetPlain(Own(kFineTune), 440.0f);
    SetPlain(Own(kUnisonOn), 1.0f);
    SetPlain(Own(kUnisonVoiceNb), 2.0f);
    SetPlain(Own(kDetune), 0.7f);
    NoteOn(69);
    Block();
    ASSERT_EQ(ActiveVoices(), (std::vector<uint8_t>{0, 1}));
    // A detune of 0.7 puts the two voices 0.3 semitone below and above the note, at about 432.44
    // and 447.69 Hz. The detune value is thus not itself the offset in semitones.
    EXPECT_NEAR(Frequency(0), 440.0f * std::exp2(-0.3f / 12.0f), 1e-3f);
    EXPECT_NEAR(Frequency(1), 440.0f * std::exp2(0.3f / 12.0f), 1e-3f);
}

TEST_F(KestrolynVoiceTest, OnlyTheFilterClonesOfActiveVoicesRun)
{
    Poly();
    Block();
    // A filter clone serves four voices, so the clone is the voice number divided by four: voice 5
    // needs clone 1, voices 2 and 6 need clones 0 and 1. The empty row checks that nothing runs
    // once the voices are gone.
    const struct
    {
        std::vector<uint32_t> voices;
        std::vector<uint32_t> clones;
    } rows[] = {{{5}, {1}}, {{2, 6}, {0, 1}}, {{3}, {0}}, {{}, {}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.voices.size());
        // StartVoice is called directly because note allocation would choose the voice numbers
        // itself, and the rows depend on exact ones.
        for (uint32_t v : row.voices)
            Synth().StartVoice(v, engine::NoteInfo{60, 100, 0, 0}, false);
        Block();
        std::vector<uint32_t> clones;
        for (uint32_t i = 0; i < Synth().GetActiveFilterCloneCount(); ++i)
            clones.push_back(Synth().GetActiveFilterClone(i));
        EXPECT_EQ(clones, row.clones);
        // Panic clears the voices so that the next row sees only its own. Going back to 0 makes
        // the next row's 1 a change of value again.
        Set(Own(kPanic), 1.0f);
        Set(Own(kPanic), 0.0f);
    }
}

TEST_F(KestrolynVoiceTest, SilenceWithoutNotes)
{
    Blocks(20);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        EXPECT_EQ(left[i], 0.0f) << i;
        EXPECT_EQ(right[i], 0.0f) << i;
    }
    EXPECT_TRUE(ActiveVoices().empty());
}

TEST_F(KestrolynVoiceTest, FeedbackValuesFollowTheSelectedVoice)
{
    Poly();
    HoldingEnvelopes();
    // This must follow HoldingEnvelopes, which sets both sustains to 1. Different levels, 0.5 and
    // 1.0, show that the two feedback values are not swapped.
    Set(kAmpEnvelopeFirst + ADSR::kSustain, 0.5f);
    NoteOn(60, 127);
    Blocks(60);  // the sustain levels have settled
    ASSERT_EQ(ActiveVoices().size(), 1u);
    const uint32_t v = ActiveVoices()[0];
    EXPECT_EQ(Synth().GetModulations().GetSelectedVoice(), static_cast<int32_t>(v));
    EXPECT_NEAR(Synth().GetOwnParameter(kFeedbackAmpEnvelope).GetNormalized(), 0.5f, 1e-3f);
    EXPECT_NEAR(Synth().GetOwnParameter(kFeedbackFilterEnvelope).GetNormalized(), 1.0f, 1e-3f);
    // The engine wrote this value itself for display, and it must not be left marked as a changed
    // parameter.
    EXPECT_FALSE(Synth().IsOwnParameterChanged(kFeedbackAmpEnvelope));

    Set(Own(kPanic), 1.0f);
    Set(Own(kPanic), 0.0f);
    Block();
    EXPECT_EQ(Synth().GetOwnParameter(kFeedbackAmpEnvelope).GetNormalized(), 0.0f);
    EXPECT_EQ(Synth().GetOwnParameter(kFeedbackFilterEnvelope).GetNormalized(), 0.0f);
}

TEST_F(KestrolynVoiceTest, FeedbackLfoShowsTheSharedOrTheFirstVoiceLfo)
{
    for (float rateType : {0.0f, 2.0f})
    {
        SCOPED_TRACE(rateType);
        SetPlain(Own(kLfoRateType), rateType);
        NoteOn(60);
        Blocks(3);
        // With rate type 2 each voice has its own LFO, and voice 0 writes channel 32; with type 0
        // the shared LFO's channel 397 is shown. The feedback is the first sample of the block
        // limited to 0 to 1, so a negative sample shows as 0.
        const float* shown = Synth().GetChannel(rateType == 2.0f ? 32 : 397);
        EXPECT_EQ(Synth().GetOwnParameter(kFeedbackLfo).GetNormalized(), std::clamp(shown[0], 0.0f, 1.0f));
        NoteOff(60);
        Block();
    }
}

// Voice hooks ----------------------------------------------------------------------

TEST_F(KestrolynVoiceTest, PolyRetriggerRestartsBothEnvelopesWithTheNewVelocity)
{
    Poly();
    HoldingEnvelopes();
    NoteOn(60, 100);
    Blocks(3);
    ASSERT_EQ(Amp(0).GetState(), ADSR::kSustainState);
    ASSERT_TRUE(Synth().IsRetriggerMode());
    // The attack is lengthened only after the envelopes have reached sustain. With the instant
    // attack a restarted envelope could be back in sustain by the time the state is read, and the
    // restart would go unnoticed.
    SlowAttack();

    NoteOn(60, 50);  // the same key again: the sounding voice is taken over in place
    Block();
    EXPECT_EQ(ActiveVoices(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Amp(0).GetState(), ADSR::kAttackState);
    EXPECT_EQ(FilterEnvelope(0).GetState(), ADSR::kAttackState);
    // The factor is close to 1 / 127, so velocity 50 is stored as about 0.3937.
    EXPECT_FLOAT_EQ(Velocity(Amp(0)), 50.0f * 0.00787402f);
    EXPECT_FLOAT_EQ(Velocity(FilterEnvelope(0)), 50.0f * 0.00787402f);
}

TEST_F(KestrolynVoiceTest, MonoLegatoCarriesTheEnvelopesOn)
{
    SetPlain(Own(kPlayMode), 1.0f);
    SetPlain(Own(kMonoPriority), 2.0f);  // the last note wins
    HoldingEnvelopes();
    NoteOn(60, 100);
    Blocks(3);
    ASSERT_EQ(Amp(0).GetState(), ADSR::kSustainState);
    ASSERT_FALSE(Synth().IsRetriggerMode());
    SlowAttack();

    NoteOn(67, 30);
    Block();
    EXPECT_EQ(ActiveVoices(), (std::vector<uint8_t>{0}));
    // The slow attack set above would show if the envelopes had restarted. In legato only the
    // pitch moves on: velocity 30 is ignored in favour of the first note's 100, and the glide
    // target becomes 67.
    EXPECT_EQ(Amp(0).GetState(), ADSR::kSustainState);
    EXPECT_EQ(FilterEnvelope(0).GetState(), ADSR::kSustainState);
    EXPECT_FLOAT_EQ(Velocity(Amp(0)), 100.0f * 0.00787402f);
    EXPECT_EQ(Synth().GetGlider().GetSmoother(0).GetTarget(), 67.0f);
}

TEST_F(KestrolynVoiceTest, MonoLegatoAfterReleaseReopensTheGates)
{
    SetPlain(Own(kPlayMode), 1.0f);
    HoldingEnvelopes(1.0f);  // 25 s release: the voice still sounds
    NoteOn(60, 100);
    Blocks(3);
    NoteOff(60);
    Block();
    ASSERT_EQ(Amp(0).GetState(), ADSR::kReleaseState);
    ASSERT_TRUE(Synth().IsVoiceReleased(0));
    SlowAttack();

    // The play mode is as in the legato test above, but the gates are closed now. The voice is
    // reused while still releasing, its envelopes attack again and the new velocity 40 is taken.
    NoteOn(64, 40);
    Block();
    EXPECT_EQ(ActiveVoices(), (std::vector<uint8_t>{0}));
    EXPECT_FALSE(Synth().IsVoiceReleased(0));
    EXPECT_EQ(Amp(0).GetState(), ADSR::kAttackState);
    EXPECT_EQ(FilterEnvelope(0).GetState(), ADSR::kAttackState);
    EXPECT_FLOAT_EQ(Velocity(Amp(0)), 40.0f * 0.00787402f);
}

TEST_F(KestrolynVoiceTest, VelocityJumpsOnlyForAnAmplitudeEnvelopeAtRest)
{
    Block();
    const engine::NoteInfo note{60, 90, 0, 0};
    // Clears both flags so that the next assertions show only what the OnStartVoice call in
    // between has set.
    auto clearPending = [&] {
        Amp(0).SetResetPending(false);
        FilterEnvelope(0).SetResetPending(false);
    };

    clearPending();  // legato onto a voice at rest
    Synth().OnStartVoice(0, note, true);
    EXPECT_TRUE(Amp(0).IsResetPending());
    EXPECT_FALSE(FilterEnvelope(0).IsResetPending());

    // The order of the three calls matters: this one depends on the gate that the first call
    // opened. No block runs in between, so nothing else touches the flags.
    clearPending();  // legato onto a sounding voice (gate open)
    Synth().OnStartVoice(0, note, true);
    EXPECT_FALSE(Amp(0).IsResetPending());
    EXPECT_FALSE(FilterEnvelope(0).IsResetPending());

    clearPending();  // a fresh start
    Synth().OnStartVoice(0, note, false);
    EXPECT_TRUE(Amp(0).IsResetPending());
    EXPECT_TRUE(FilterEnvelope(0).IsResetPending());
}

TEST_F(KestrolynVoiceTest, UnisonLegatoKeepsTheOscillatorAndFilterLaneRunning)
{
    for (const float legato : {1.0f, 0.0f})
    {
        SCOPED_TRACE(legato);
        SetPlain(Own(kUnisonOn), 1.0f);
        SetPlain(Own(kUnisonLegato), legato);
        Block();
        ASSERT_EQ(Synth().IsUnisonLegato(), legato > 0.5f);
        KestrolynVCO& oscillator = Synth().GetOscillators().GetClone(1);
        // The flag is cleared and a marker value of 99 is put into the voice's filter lane. After
        // the start both tell whether a reset took place: with unison legato the flag stays clear
        // and the marker survives. Voice 1 is lane 1 of clone 0.
        oscillator.SetResetPending(false);
        dsp::FilterCircuitState& circuit = Synth().GetFilters().GetClone(0).GetCircuit().GetState();
        dsp::LaneSet(circuit.feedbackCapState, 1, 99.0f);

        Synth().OnStartVoice(1, engine::NoteInfo{60, 127, 0, 0}, false);
        // The velocity is taken in both cases; unison legato spares only the oscillator and the
        // filter lane.
        EXPECT_FLOAT_EQ(Velocity(Amp(1)), 127.0f * 0.00787402f);
        EXPECT_EQ(oscillator.IsResetPending(), legato < 0.5f);
        EXPECT_EQ(dsp::LaneGet(circuit.feedbackCapState, 1) == 99.0f, legato > 0.5f);
    }
}

TEST_F(KestrolynVoiceTest, VoiceFinishedSilencesAndResetsItsLane)
{
    Poly();
    Block();
    Synth().StartVoice(5, engine::NoteInfo{60, 100, 0, 0}, false);
    EXPECT_EQ(Light(5), 1.0f);
    EXPECT_TRUE(Synth().AreVoiceConnectionsOn(5));
    EXPECT_EQ(Synth().GetOscillators().GetClone(5).GetParameterNormalized(KestrolynVCO::kGenerateOutput), 1.0f);

    // Voice 5 is lane 1 of clone 1. All eight lanes are marked with 99, so a reset that hits the
    // wrong lane or the wrong clone shows up: lane 0 of clone 1 belongs to voice 4 and lane 1 of
    // clone 0 to voice 1, and both must keep the marker.
    dsp::FilterCircuitState& clone0 = Synth().GetFilters().GetClone(0).GetCircuit().GetState();
    dsp::FilterCircuitState& clone1 = Synth().GetFilters().GetClone(1).GetCircuit().GetState();
    for (int lane = 0; lane < 4; ++lane)
    {
        dsp::LaneSet(clone0.feedbackCapState, lane, 99.0f);
        dsp::LaneSet(clone1.feedbackCapState, lane, 99.0f);
    }
    Synth().OnVoiceFinished(5);
    EXPECT_EQ(dsp::LaneGet(clone1.feedbackCapState, 1), 0.0f);
    EXPECT_EQ(dsp::LaneGet(clone1.feedbackCapState, 0), 99.0f);
    EXPECT_EQ(dsp::LaneGet(clone0.feedbackCapState, 1), 99.0f);
    EXPECT_EQ(Light(5), 0.0f);
    EXPECT_FALSE(Synth().AreVoiceConnectionsOn(5));
    EXPECT_EQ(Synth().GetOscillators().GetClone(5).GetParameterNormalized(KestrolynVCO::kGenerateOutput), 0.0f);
    EXPECT_FALSE(Synth().GetModulations().IsVoiceOn(5));
}

TEST_F(KestrolynVoiceTest, ReleasedVoiceFinishesOnceBothEnvelopesRest)
{
    Poly();
    HoldingEnvelopes();
    NoteOn(62);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 1u);
    const uint32_t v = ActiveVoices()[0];
    EXPECT_EQ(Light(v), 1.0f);
    EXPECT_FALSE(Synth().IsVoiceIdle(v));

    // Releasing the key only marks the voice as released. It stays active until both envelopes
    // have come to rest and the update of a later block finishes it.
    NoteOff(62);
    Block();
    EXPECT_TRUE(Synth().IsVoiceReleased(v));
    Blocks(4);  // 1 ms releases have ended; the next block's update frees the voice
    EXPECT_TRUE(Synth().IsVoiceIdle(v));
    EXPECT_TRUE(ActiveVoices().empty());
    EXPECT_EQ(Light(v), 0.0f);
    EXPECT_FALSE(Synth().AreVoiceConnectionsOn(v));
}

TEST_F(KestrolynVoiceTest, IdleNeedsBothEnvelopesClosedAndAtRest)
{
    Block();
    EXPECT_TRUE(Synth().IsVoiceIdle(3));
    // An open gate alone keeps the voice busy, even though the envelope state still reads at rest.
    FilterEnvelope(3).SetParameterNormalized(ADSR::kGateIn, 1.0f);
    EXPECT_FALSE(Synth().IsVoiceIdle(3));
    FilterEnvelope(3).SetParameterNormalized(ADSR::kGateIn, 0.0f);
    // The output state is written directly to imitate a release, with the gate closed and without
    // rendering. Either envelope is enough to keep the voice from being idle.
    Amp(3).SetParameterPlain(ADSR::kOutState, 4.0f);  // releasing
    EXPECT_FALSE(Synth().IsVoiceIdle(3));
    Amp(3).SetParameterPlain(ADSR::kOutState, 0.0f);
    EXPECT_TRUE(Synth().IsVoiceIdle(3));
}

// 5 ms are five blocks of 48 samples at 48 kHz.
TEST_F(KestrolynVoiceTest, KillFadesTheVoiceOutThenResetsTheEnvelopes)
{
    Poly();
    // The 25 s release makes sure that the voice falls silent through the kill fade and not
    // through its own release.
    HoldingEnvelopes(1.0f);
    NoteOn(60);
    Blocks(2);
    ASSERT_EQ(Amp(0).GetState(), ADSR::kSustainState);
    Synth().OnKillVoice(0);
    EXPECT_TRUE(Synth().IsVoiceFadingOut(0));
    EXPECT_FALSE(Synth().IsVoiceIdle(0));
    EXPECT_EQ(Light(0), 0.0f);
    // After four of the five fade blocks the envelopes are still untouched. The fifth ends the
    // fade and resets both of them.
    Blocks(4);
    EXPECT_EQ(Amp(0).GetState(), ADSR::kSustainState);
    Block();
    EXPECT_FALSE(Synth().IsVoiceFadingOut(0));
    EXPECT_EQ(Amp(0).GetState(), ADSR::kIdle);
    EXPECT_EQ(FilterEnvelope(0).GetState(), ADSR::kIdle);
    EXPECT_TRUE(Synth().IsVoiceIdle(0));
    // The voice is already idle here but leaves the active list only with the update of the next
    // block.
    Block();
    EXPECT_TRUE(ActiveVoices().empty());

    // A voice that is not rendered yet has nothing to fade: it is reset at once.
    Synth().OnKillVoice(3);
    EXPECT_FALSE(Synth().IsVoiceFadingOut(3));
    EXPECT_TRUE(Synth().IsVoiceIdle(3));
}

TEST_F(KestrolynVoiceTest, PerVoiceLfoRestartsOnEveryStart)
{
    // With rate type 2 the LFO clone has the voice's own number, here 4. Types 0 and 1 both use
    // clone 0, which a further voice start must not restart.
    const struct
    {
        float rateType;
        uint32_t clone;
        bool restarted;
    } rows[] = {{2.0f, 4, true}, {0.0f, 0, false}, {1.0f, 0, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rateType);
        Poly();
        SetPlain(Own(kLfoRateType), row.rateType);
        Block();
        Synth().OnStartVoice(4, engine::NoteInfo{60, 100, 0, 0}, false);
        dsp::KestrolynLFO& lfo = Synth().GetLfos().GetClone(row.clone);
        EXPECT_EQ(lfo.GetParameterNormalized(dsp::IGenerator::kGateIn), 1.0f);
        // The gate already stands at 1, so its value cannot show a restart. The changed flags are
        // cleared first, and writing the same 1 again then marks the gate as changed. The second
        // start is a legato one, yet it restarts the voice's own LFO.
        lfo.SetAllParametersChanged(false);
        Synth().OnStartVoice(4, engine::NoteInfo{62, 100, 0, 0}, true);
        EXPECT_EQ(lfo.IsParameterChanged(dsp::IGenerator::kGateIn), row.restarted);
        EXPECT_EQ(lfo.GetParameterNormalized(dsp::IGenerator::kGateIn), 1.0f);
        Synth().OnVoiceFinished(4);
    }
}

TEST_F(KestrolynVoiceTest, SharedLfoGateClosesWithTheLastKey)
{
    Poly();
    SetPlain(Own(kLfoRateType), 0.0f);
    // The long release keeps both voices sounding after their keys are up, which shows that the
    // shared gate follows the held keys and not the active voices.
    HoldingEnvelopes(1.0f);
    NoteOn(60);
    NoteOn(64);
    Block();
    dsp::KestrolynLFO& shared = Synth().GetLfos().GetClone(0);
    EXPECT_EQ(shared.GetParameterNormalized(dsp::IGenerator::kGateIn), 1.0f);
    NoteOff(60);
    Block();
    EXPECT_EQ(shared.GetParameterNormalized(dsp::IGenerator::kGateIn), 1.0f);
    NoteOff(64);
    Block();
    EXPECT_EQ(shared.GetParameterNormalized(dsp::IGenerator::kGateIn), 0.0f);
}

TEST_F(KestrolynVoiceTest, KilledMpeVoiceLeavesItsChannelWhenFinished)
{
    Poly();
    Set(Own(kMpeEnabled), 1.0f);
    NoteOn(60, 100, 2);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 1u);
    const uint8_t v = ActiveVoices()[0];
    ASSERT_TRUE(Synth().GetChannelVoices(2).Contains(v));
    Synth().OnKillVoice(v);
    Blocks(5);  // the fade
    // The end of the fade does not take the voice off its channel's list. That happens when the
    // next block finishes the voice.
    EXPECT_TRUE(Synth().GetChannelVoices(2).Contains(v));
    Block();
    EXPECT_TRUE(ActiveVoices().empty());
    EXPECT_FALSE(Synth().GetChannelVoices(2).Contains(v));
    EXPECT_FALSE(Synth().IsVoiceLive(v));
}

// A mono return moves the whole unison group to the held key's channel, though only
// voice 0 records that key's note; once the group finishes, no voice may stay behind
// in that channel's list.
TEST_F(KestrolynVoiceTest, MonoUnisonGroupLeavesTheReturnChannelWhenFinished)
{
    SetPlain(Own(kPlayMode), 1.0f);
    SetPlain(Own(kMonoPriority), 2.0f);  // the last note wins
    SetPlain(Own(kUnisonOn), 1.0f);
    SetPlain(Own(kUnisonVoiceNb), 2.0f);
    Set(Own(kMpeEnabled), 1.0f);
    SetPlain(Own(kMpePitchRange), 48.0f);
    HoldingEnvelopes();
    Block();

    NoteOn(60, 100, 2);
    Block();
    NoteOn(64, 100, 3);
    Block();
    NoteOff(64, 3);  // the group returns to the key held on channel 2
    Block();
    // Both voices of the group must be listed on channel 2, including the one that does not record
    // the key's note.
    ASSERT_EQ(Synth().GetChannelVoices(2).GetCount(), 2u);
    NoteOff(60, 2);
    Blocks(5);
    ASSERT_TRUE(ActiveVoices().empty());
    EXPECT_TRUE(Synth().GetChannelVoices(2).IsEmpty());
    EXPECT_TRUE(Synth().GetChannelVoices(3).IsEmpty());

    NoteOn(67, 100, 4);
    Block();
    ASSERT_EQ(ActiveVoices(), (std::vector<uint8_t>{0, 1}));
    // The index is the channel, so this bends channel 2 while the new notes play on channel 4. A
    // voice left behind in the list of channel 2 would pick up an offset of 0.5 * 48 = 24
    // semitones.
    SetPlain(Own(kMpePitchBendFirst + 2), 0.5f);
    Blocks(5);
    EXPECT_EQ(Synth().GetPitchOffset(0), 0.0f);
    EXPECT_EQ(Synth().GetPitchOffset(1), 0.0f);
}

TEST_F(KestrolynVoiceTest, StartTakesTheExpressionStartValues)
{
    Poly();
    Set(Own(kMpeEnabled), 1.0f);
    SetPlain(Own(kMpePitchRange), 48.0f);
    // The channel's bend and brightness are set before the note exists, so the voice must fetch
    // them when it starts. After a single block both are at their full values, 0.5 * 48 = 24
    // semitones and 0.25, without gliding up from zero.
    SetPlain(Own(kMpePitchBendFirst + 1), 0.5f);
    SetPlain(Own(kMpeBrightnessFirst + 1), 0.25f);
    Block();
    NoteOn(60, 100, 1);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 1u);
    const uint8_t v = ActiveVoices()[0];
    EXPECT_FLOAT_EQ(Synth().GetPitchOffset(v), 24.0f);
    EXPECT_FLOAT_EQ(Synth().GetModulations().GetVoiceSourceBuffer(v, SynthModulations::kBrightnessSource).data[0], 0.25f);
}

TEST_F(KestrolynVoiceTest, PolyKeyPressureReachesTheVoiceSource)
{
    Poly();
    NoteOn(60);
    NoteOn(64);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 2u);
    // Status 0xA0 is MIDI polyphonic key pressure, here for note 64 at full value. Note 64 was
    // played second and sits on voice 1, so voice 0 must stay at exactly 0.
    Midi(0xA0, 64, 127);
    Blocks(60);  // 40 ms glides
    EXPECT_FALSE(Synth().IsGlobalPressureMode());
    EXPECT_FALSE(Synth().GetModulations().IsSourceGlobal(SynthModulations::kPressureSource));
    SynthModulations& m = Synth().GetModulations();
    EXPECT_FLOAT_EQ(m.GetVoiceSourceBuffer(1, SynthModulations::kPressureSource).data[0], 1.0f);
    EXPECT_EQ(m.GetVoiceSourceBuffer(0, SynthModulations::kPressureSource).data[0], 0.0f);
    EXPECT_FLOAT_EQ(m.GetGlobalSourceBuffer(SynthModulations::kPressureSource).data[0], 1.0f);  // the winner's value
}

TEST_F(KestrolynVoiceTest, PressureModeAlwaysMarksItsSource)
{
    Block();
    SynthModulations& m = Synth().GetModulations();
    ASSERT_EQ(m.GetChangedSources() & 1u, 0u);
    const bool global = m.IsSourceGlobal(SynthModulations::kPressureSource);
    // Setting the mode that is already in force must still flag the source. The bit was asserted
    // clear before, so it can only come from this call.
    Synth().SetPressureMode(global);
    EXPECT_EQ(m.GetChangedSources() & 1u, 1u);
    Synth().SetPressureMode(!global);
    EXPECT_EQ(m.IsSourceGlobal(SynthModulations::kPressureSource), !global);
}

// Eight keys in one block with the limiter on. The engine's own timings are scaled to
// nothing; the histories then carry a first block whose one voice seemed to cost 30 % of the
// block (as a cold start does) and the measured block load of the row. The estimate alone
// decides: the first replayed note starts, each later one finds no room and takes over
// the oldest voice, whatever the measured load.
TEST_F(KestrolynVoiceTest, LimitedChordFollowsTheEstimateWhateverTheMeasuredLoad)
{
    const float measuredPercents[] = {32.0f, 60.0f};  // below and above the 50 % limit
    // The scale turns nanoseconds into a fraction of the block: 1e10 * 1e-12 = 0.01, or 1 %. Sixty
    // percent is 6e11 ns, beyond 32 bits, hence the casts to int64_t.
    constexpr double kNanosecondsPerPercent = 1e10;   // at the scale of 1e-12
    for (const float measuredPercent : measuredPercents)
    {
        SCOPED_TRACE(measuredPercent);
        // Each row gets a new processor, so that no measurement or waiting note carries over from
        // the row before. The limiter reference is taken only afterwards, as it belongs to this
        // instance.
        synth = std::make_unique<KestrolynProcessor>();
        synth->Init(kSampleRate, kBlock);
        Poly();
        SetPlain(Own(kPolyMaxAllowedCpu), 50.0f);
        engine::CpuUsageLimiter& limiter = Synth().GetCpuLimiter();
        limiter.SetScale(1e-12f);
        const uint8_t chord[8] = {48, 52, 55, 59, 60, 64, 67, 71};
        for (uint8_t note : chord)
            NoteOn(note);
        Block();
        ASSERT_EQ(ActiveVoices().size(), 1u);
        ASSERT_EQ(Synth().GetWaitingNotes().size(), 7u);  // no voice cost measured yet

        // The measurements go in after the first block, which has to start one note and leave
        // seven waiting while no voice cost is known.
        limiter.AddMeasurementNs(engine::CpuUsageLimiter::VoicesProcess, static_cast<int64_t>(30.0 * kNanosecondsPerPercent));
        limiter.AddMeasurementNs(engine::CpuUsageLimiter::FullProcess,
                                 static_cast<int64_t>(measuredPercent * kNanosecondsPerPercent));
        Blocks(5);
        EXPECT_TRUE(Synth().GetWaitingNotes().empty());
        const std::vector<uint8_t> sounding = SoundingNotes();
        ASSERT_EQ(sounding.size(), 2u);
        // The notes are sorted, so back() finds the last replayed note only because 71 is also the
        // highest of the chord.
        EXPECT_EQ(sounding.back(), 71);  // the last replayed note holds the voice it took
    }
}

// The limiter's end-of-block check fades voices of a held chord out while the injected
// load is above the limit; once the load is back within it, those notes stay silent
// though their keys are still held, and nothing is stolen again.
TEST_F(KestrolynVoiceTest, NotesTheLimiterTakesDoNotComeBack)
{
    Poly();
    const uint8_t chord[8] = {48, 52, 55, 59, 60, 64, 67, 71};
    for (uint8_t note : chord)
        NoteOn(note);
    Block();  // the limiter is off: all eight start
    ASSERT_EQ(SoundingNotes(), std::vector<uint8_t>(chord, chord + 8));

    // The limiter is switched on only after the whole chord has started. Had it been on before,
    // notes could have been left waiting and there would not be eight voices to take from.
    SetPlain(Own(kPolyMaxAllowedCpu), 50.0f);
    Block();
    engine::CpuUsageLimiter& limiter = Synth().GetCpuLimiter();
    ASSERT_TRUE(limiter.IsEnabled());
    limiter.SetScale(1e-12f);
    constexpr double kNanosecondsPerPercent = 1e10;  // at the scale of 1e-12
    // Eight voices at 10 % each and 10 % besides: four must go.
    limiter.AddMeasurementNs(engine::CpuUsageLimiter::VoicesProcess, static_cast<int64_t>(80.0 * kNanosecondsPerPercent));
    limiter.AddMeasurementNs(engine::CpuUsageLimiter::FullProcess, static_cast<int64_t>(90.0 * kNanosecondsPerPercent));
    // The check is called directly, so the injected load is judged before another block adds a
    // measurement. From 90 %, taking four voices at 10 % each leaves 50 %, which counts as within
    // the limit.
    ASSERT_EQ(Synth().RunEndOfBlockCheck(), 4u);
    // The taken voices may still be fading and so be in the active list; SoundingNotes leaves them
    // out at once.
    const std::vector<uint8_t> kept = SoundingNotes();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_TRUE(Synth().GetWaitingNotes().empty());

    Blocks(20);  // the engine's own load, scaled to nothing; the stolen voices have faded out
    EXPECT_EQ(SoundingNotes(), kept);
    EXPECT_EQ(ActiveVoices().size(), 4u);
    EXPECT_TRUE(Synth().GetWaitingNotes().empty());
    // Each key still counts as pressed once, so the missing notes were silenced by the limiter and
    // not by a release.
    for (uint8_t note : chord)
        EXPECT_EQ(Synth().GetKeyDownCount(note), 1) << int(note);
}

TEST_F(KestrolynVoiceTest, SoftReleaseEmptiesTheLimiterHistories)
{
    SetPlain(Own(kPolyMaxAllowedCpu), 50.0f);
    Block();
    engine::CpuUsageLimiter& limiter = Synth().GetCpuLimiter();
    ASSERT_TRUE(limiter.IsEnabled());
    // One measurement is added so that the histories are known not to be empty before they are
    // cleared.
    limiter.AddMeasurementNs(engine::CpuUsageLimiter::StartVoice, 1000);
    ASSERT_FALSE(limiter.GetHistory(engine::CpuUsageLimiter::StartVoice).IsEmpty());
    // Writing 0 to this parameter is enough to trigger the clearing; it does not have to be set to
    // 1 first.
    Set(Own(kPresetLoading), 0.0f);
    for (uint32_t h = 0; h < engine::CpuUsageLimiter::kHistoryCount; ++h)
        EXPECT_TRUE(limiter.GetHistory(h).IsEmpty()) << h;
    // The scale must come through the clearing intact. It is 1e-6 per nanosecond, so a block of 48
    // samples at 48 kHz, which lasts 1,000,000 ns, measures 1.0 when fully used.
    EXPECT_FLOAT_EQ(limiter.GetScale(), 1e-9f / 48.0f * 48000.0f);
}

}  // namespace
}  // namespace Vellmar::Processor
