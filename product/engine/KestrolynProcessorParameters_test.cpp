/*
 * Checks how parameter values written to the synth reach the parts that act on them: oscillators,
 * filters, voice manager, LFOs, smoothers and the queue of output events. Most tests write with
 * Set (normalized) or SetPlain (plain units), run Block() and read the result from the part
 * concerned, because these settings are applied while a block is processed. Panic and preset
 * loading act inside the write itself, so their tests look at the result before any block runs.
 * GoogleTest builds a new fixture for each test, but the rows of a table share one synth, so a row
 * starts from the state the previous one left.
 */
#include "product/engine/KestrolynSynthFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::Processor {
namespace {

using testing::Own;
using Filter = KestrolynVCFVec<1>;
using ADSR = dsp::KestrolynADSR;

class KestrolynParameterTest : public testing::SynthFixture
{
protected:
    // Reads a clone other than the first, so a value that was applied to clone 0 alone would not
    // satisfy the tests.
    float OscillatorPlain(uint32_t p) { return Synth().GetOscillators().GetClone(3).GetParameter(p).GetPlain(); }
    float FilterPlain(uint32_t p) { return Synth().GetFilters().GetClone(1).GetParameter(p).GetPlain(); }
};

TEST_F(KestrolynParameterTest, WheelScalesTheLfoAmountsOnlyWhenRoutedToThem)
{
    SetPlain(Own(kAmtLfoPwMet), 0.5f);
    SetPlain(Own(kAmtLfoPitch), -0.25f);
    SetPlain(Own(kAmtLfoCutoff), 0.75f);
    SetPlain(Own(kAmtLfoAmp), -1.0f);
    // With destination 0 the wheel multiplies all four amounts: at 0.5 the pitch amount -0.25
    // becomes -0.125 and keeps its sign. With destinations 1 and 2 the amounts return to full size
    // whatever the wheel says. The fourth row proves that with the wheel at 0, right after a row
    // that had halved them.
    const struct
    {
        float destination;
        float wheel;
        float scale;
    } rows[] = {
        {0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.0f},
        {0.0f, 0.5f, 0.5f},
        {1.0f, 0.0f, 1.0f},
        {2.0f, 0.25f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "destination " << row.destination << " wheel " << row.wheel);
        SetPlain(Own(kModulationDest), row.destination);
        Set(Own(kVst3CtrlModWheel), row.wheel);
        Block();
        EXPECT_FLOAT_EQ(OscillatorPlain(KestrolynVCO::kAmtLfoPWMet), 0.5f * row.scale);
        EXPECT_FLOAT_EQ(OscillatorPlain(KestrolynVCO::kAmtLfoPitch), -0.25f * row.scale);
        EXPECT_FLOAT_EQ(FilterPlain(Filter::kAmtLfoCutoff), 0.75f * row.scale);
        EXPECT_FLOAT_EQ(FilterPlain(Filter::kAmtLfoAmp), -1.0f * row.scale);
    }
}

TEST_F(KestrolynParameterTest, WheelOnVibratoFallsBackWhenMovedAway)
{
    // The base amount of 0.2 differs from the modulated result, so the two checks can tell which
    // one the oscillators received. With the wheel and its amount both at 1 the result is exactly
    // 1.0, the full amount, not 1.2.
    SetPlain(Own(kVibratoAmount), 0.2f);
    SetPlain(Own(kModAmount), 1.0f);
    Set(Own(kVst3CtrlModWheel), 1.0f);
    SetPlain(Own(kModulationDest), 1.0f);
    Block();
    EXPECT_EQ(OscillatorPlain(KestrolynVCO::kVibratoAmount), 1.0f);

    // The wheel stays at 1 here and only the destination moves. The vibrato amount must return to
    // its own 0.2 instead of keeping the last modulated value.
    SetPlain(Own(kModulationDest), 2.0f);
    Block();
    EXPECT_FLOAT_EQ(OscillatorPlain(KestrolynVCO::kVibratoAmount), 0.2f);
}

TEST_F(KestrolynParameterTest, WheelMovesTheCutoffAlongItsScaleAndClamps)
{
    // Starts close to the top so that the wheel's push passes the end of the normalized range. The
    // expected value is exactly 1.0, in both filter clones.
    Set(Own(kCutoff), 0.9f);
    SetPlain(Own(kModulationDest), 2.0f);
    SetPlain(Own(kModAmount), 0.5f);
    Set(Own(kVst3CtrlModWheel), 1.0f);
    Block();
    for (uint32_t k = 0; k < 2; ++k)
        EXPECT_EQ(Synth().GetFilters().GetClone(k).GetParameterNormalized(Filter::kCutoff), 1.0f) << k;

    // Returning the wheel to 0 must give back 0.9, which shows that modulation is worked out from
    // the stored cutoff and does not overwrite it.
    Set(Own(kVst3CtrlModWheel), 0.0f);
    Block();
    EXPECT_FLOAT_EQ(Synth().GetFilters().GetClone(0).GetParameterNormalized(Filter::kCutoff), 0.9f);
}

TEST_F(KestrolynParameterTest, PlayModeAndUnisonConfigureTheVoiceManager)
{
    // With unison off the play mode sets the polyphony: modes 0 and 1 give one voice in mono, 2
    // gives four and 3 gives eight. With unison on, the unison voice count replaces that number
    // and the synth is mono in any of the modes listed, so mode 3 with 5 voices gives polyphony 5.
    // Voice count and legato have no effect while unison is off, as the first row shows with
    // legato set to 1.
    const struct
    {
        float playMode;
        float unisonOn;
        float voices;
        float legato;
        uint32_t polyphony;
        bool mono;
        uint32_t unisonSize;
        bool unisonLegato;
    } rows[] = {
        {2, 0, 2, 1, 4, false, 1, false},
        {0, 0, 2, 0, 1, true, 1, false},
        {1, 0, 2, 1, 1, true, 1, false},
        {3, 0, 2, 0, 8, false, 1, false},
        {3, 1, 5, 1, 5, true, 5, true},
        {1, 1, 2, 0, 2, true, 2, false},
        {0, 1, 8, 1, 8, true, 8, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "play mode " << row.playMode << " unison " << row.unisonOn << " x" << row.voices);
        SetPlain(Own(kPlayMode), row.playMode);
        SetPlain(Own(kUnisonOn), row.unisonOn);
        SetPlain(Own(kUnisonVoiceNb), row.voices);
        SetPlain(Own(kUnisonLegato), row.legato);
        Block();
        EXPECT_EQ(Synth().GetPolyphony(), row.polyphony);
        EXPECT_EQ(Synth().IsMonoMode(), row.mono);
        EXPECT_EQ(Synth().GetUnisonSize(), row.unisonSize);
        EXPECT_EQ(Synth().IsUnisonLegato(), row.unisonLegato);
        // The play mode is reported as it was set, even where unison overrides the polyphony it
        // would give.
        EXPECT_EQ(Synth().GetPlayMode(), static_cast<int32_t>(row.playMode));
        EXPECT_EQ(Synth().GetAllocatedVoices().size(), row.polyphony);
    }
}

TEST_F(KestrolynParameterTest, DetuneAloneReappliesThePlaySettings)
{
    SetPlain(Own(kUnisonOn), 1.0f);
    SetPlain(Own(kUnisonVoiceNb), 4.0f);
    Block();
    ASSERT_EQ(Synth().GetPolyphony(), 4u);
    volatile uint32_t eight = 8;  // a constant lets the compiler warn about an unreachable steal
    // Sets the polyphony behind the parameters' back, so that the engine and the unison voice
    // count disagree. The 8 survives until the play settings are applied again, which makes that
    // moment visible.
    Synth().SetPolyphony(eight);
    Block();
    EXPECT_EQ(Synth().GetPolyphony(), 8u);  // nothing changed: not re-applied
    // Detune has no bearing on the number of voices, yet changing it applies the whole group of
    // play settings, and the polyphony falls back to the 4 unison voices.
    SetPlain(Own(kDetune), 0.7f);
    Block();
    EXPECT_EQ(Synth().GetPolyphony(), 4u);
}

TEST_F(KestrolynParameterTest, UnisonDetuneFollowsDetuneEveryBlock)
{
    SetPlain(Own(kUnisonVoiceNb), 2.0f);
    SetPlain(Own(kDetune), 0.7f);
    Block();
    // Refers to the synth's own array, so the checks after the next Block() see the new values
    // without fetching it again.
    const float (&detune)[8] = Synth().GetUnisonDetune();
    // With two voices the pair of -0.3 and +0.3 repeats across all eight entries, so voices beyond
    // the first pair are detuned as well.
    for (uint32_t v = 0; v < 8; v += 2)
    {
        SCOPED_TRACE(v);
        EXPECT_NEAR(detune[v], -0.3f, 1e-6f);  // -3/7 of 0.7
        EXPECT_NEAR(detune[v + 1], 0.3f, 1e-6f);
    }
    SetPlain(Own(kUnisonVoiceNb), 3.0f);
    Block();
    EXPECT_EQ(detune[0], 0.0f);  // an odd count puts the centre voice first
    EXPECT_NEAR(detune[1], -0.3f, 1e-6f);
    EXPECT_NEAR(detune[2], 0.3f, 1e-6f);
}

TEST_F(KestrolynParameterTest, CpuLimitSwitchesTheLimiter)
{
    SetPlain(Own(kPolyMaxAllowedCpu), 30.0f);
    Block();
    EXPECT_TRUE(Synth().GetCpuLimiter().IsEnabled());
    EXPECT_FLOAT_EQ(Synth().GetCpuLimiter().GetBudget(), 30.0f);
    // A limit of 0 means no limit: the limiter is switched off, not given a budget of zero.
    // Setting 30 again must switch it back on.
    SetPlain(Own(kPolyMaxAllowedCpu), 0.0f);
    Block();
    EXPECT_FALSE(Synth().GetCpuLimiter().IsEnabled());
    SetPlain(Own(kPolyMaxAllowedCpu), 30.0f);
    Block();
    EXPECT_TRUE(Synth().GetCpuLimiter().IsEnabled());
}

TEST_F(KestrolynParameterTest, AssignModePriorityTuningAndBend)
{
    SetPlain(Own(kAssignMode), 1.0f);
    SetPlain(Own(kMonoPriority), 1.0f);
    SetPlain(Own(kFineTune), 440.0f);
    SetPlain(Own(kBendRange), 12.0f);
    // Half of the bend range: 0.5 times 12 gives the target of 6. The check reads the smoother's
    // target, not its current value, which may still be on its way there.
    SetPlain(Own(kVst3PitchBend), 0.5f);
    Block();
    EXPECT_EQ(Synth().GetAssignMode(), KestrolynVoiceManager::AssignMode::Rotate);
    // The arpeggiator follows the assign mode: duplicated notes are allowed with Rotate and
    // refused with ReuseNote.
    EXPECT_EQ(Synth().GetArpeggiator().GetParameterNormalized(SynthArpeggiator::kAllowDuplicatedNotes), 1.0f);
    EXPECT_EQ(Synth().GetMonoPriority(), KestrolynVoiceManager::HighNote);
    EXPECT_NEAR(Synth().GetTuningRatio(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Synth().GetGlobalBendSmoother().GetTarget(), 6.0f);

    SetPlain(Own(kAssignMode), 0.0f);
    // The tuning ratio is taken against 440, so 480 gives about 1.0909 and 440 itself gives 1.
    SetPlain(Own(kFineTune), 480.0f);
    Block();
    EXPECT_EQ(Synth().GetAssignMode(), KestrolynVoiceManager::AssignMode::ReuseNote);
    EXPECT_EQ(Synth().GetArpeggiator().GetParameterNormalized(SynthArpeggiator::kAllowDuplicatedNotes), 0.0f);
    EXPECT_NEAR(Synth().GetTuningRatio(), 480.0f / 440.0f, 1e-6f);
}

TEST_F(KestrolynParameterTest, ChannelExpressionAppliesOnlyWithMpe)
{
    SetPlain(Own(kMpePitchRange), 48.0f);
    // With MPE on this bend would give 0.5 times 48, or 24. The target has to stay at 0.
    SetPlain(Own(kMpePitchBendFirst + 3), 0.5f);
    Block();
    EXPECT_EQ(Synth().GetChannelBendSmoother(3).GetTarget(), 0.0f);  // MPE off: skipped

    Set(Own(kMpeEnabled), 1.0f);
    // Uses a value other than the skipped 0.5, so the expected 0.25 times 48 = 12 can come only
    // from this write.
    SetPlain(Own(kMpePitchBendFirst + 3), 0.25f);
    SetPlain(Own(kMpeBrightnessFirst + 3), 0.75f);
    Block();
    EXPECT_TRUE(Synth().IsMpeEnabled());
    EXPECT_FALSE(Synth().IsGlobalPressureMode());
    EXPECT_FLOAT_EQ(Synth().GetChannelBendSmoother(3).GetTarget(), 12.0f);
    EXPECT_FLOAT_EQ(Synth().GetBrightnessSmoother(3).GetTarget(), 0.75f);

    // Channel pressure while MPE is on moves only the global smoother.
    SetPlain(Own(kVst3AfterTouch), 0.6f);
    Block();
    EXPECT_FLOAT_EQ(Synth().GetGlobalPressureSmoother().GetTarget(), 0.6f);
    EXPECT_FALSE(Synth().IsGlobalPressureMode());

    // Switched off, the channel values are reset and no longer applied.
    Set(Own(kMpeEnabled), 0.0f);
    Block();
    EXPECT_FALSE(Synth().IsMpeEnabled());
    EXPECT_EQ(Synth().GetBrightnessSmoother(3).GetTarget(), 0.0f);
    SetPlain(Own(kMpeBrightnessFirst + 3), 0.1f);
    Block();
    EXPECT_EQ(Synth().GetBrightnessSmoother(3).GetTarget(), 0.0f);
    // The same write as under MPE, but now it does turn on global pressure mode.
    SetPlain(Own(kVst3AfterTouch), 0.3f);
    Block();
    EXPECT_TRUE(Synth().IsGlobalPressureMode());
}

TEST_F(KestrolynParameterTest, LfoRateTypeChoosesSharedOrPerVoiceLfos)
{
    // Type 2 gives each voice its own LFO, while types 0 and 1 share one. Mode and sync are
    // expected in clones 0 and 7 even when the clones are inactive. The last row repeats the first
    // to test the way back from shared to per-voice.
    const struct
    {
        float rateType;
        float mode;
        float midiSync;
        bool perVoice;
    } rows[] = {
        {2, 1, 1, true},
        {0, 2, 0, false},
        {1, 2, 1, false},
        {2, 1, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rateType);
        SetPlain(Own(kLfoRateType), row.rateType);
        Block();
        EXPECT_EQ(Synth().IsPerVoiceLfo(), row.perVoice);
        EXPECT_EQ(Synth().GetLfos().AreClonesActive(), row.perVoice);
        for (uint32_t v : {0u, 7u})
        {
            EXPECT_EQ(Synth().GetLfos().GetClone(v).GetParameter(dsp::IGenerator::kMode).GetPlain(), row.mode);
            EXPECT_EQ(Synth().GetLfos().GetClone(v).GetParameter(dsp::IGenerator::kMidiSync).GetPlain(), row.midiSync);
        }
    }
}

// "Panic" and "PresetLoading" ---------------------------------------------------

TEST_F(KestrolynParameterTest, PanicResetsOnEveryCallAtHalfOrMore)
{
    Poly();
    NoteOn(60);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 1u);

    // Below one half the value is stored but nothing is reset, and the voice keeps sounding.
    ASSERT_TRUE(Set(Own(kPanic), 0.3f));
    EXPECT_EQ(ActiveVoices().size(), 1u);
    EXPECT_EQ(Synth().GetParameterNormalized(Own(kPanic)), 0.3f);

    ASSERT_TRUE(Set(Own(kPanic), 0.5f));
    EXPECT_TRUE(ActiveVoices().empty());
    EXPECT_EQ(Synth().GetKeyDownCount(60), 0);
    EXPECT_TRUE(Synth().IsOwnParameterChanged(kFineTune));  // a full reset marks every parameter

    // Starts the voice directly, since notes sent as MIDI are ignored while Panic is high. The
    // second write of the same 0.5 must reset again, so the reset cannot depend on the value
    // having changed.
    Synth().StartVoice(2, engine::NoteInfo{64, 90, 0, 0}, false);
    ASSERT_EQ(ActiveVoices().size(), 1u);
    ASSERT_TRUE(Set(Own(kPanic), 0.5f));
    EXPECT_TRUE(ActiveVoices().empty());
}

TEST_F(KestrolynParameterTest, PanicHeldHighIgnoresMidi)
{
    Poly();
    Set(Own(kPanic), 1.0f);
    NoteOn(60);
    Block();
    EXPECT_TRUE(ActiveVoices().empty());
    EXPECT_EQ(Synth().GetKeyDownCount(60), 0);

    // Releasing Panic does not bring back the note that was ignored: one voice sounds, for note
    // 62.
    Set(Own(kPanic), 0.0f);
    NoteOn(62);
    Block();
    EXPECT_EQ(ActiveVoices().size(), 1u);
}

TEST_F(KestrolynParameterTest, PresetLoadSilencesThenResetsAndReleasesTheSustain)
{
    Poly();
    // The sustain pedal also turns on the arpeggiator's hold, and the end of the load has to
    // release both.
    Set(Own(kVst3CtrlSustainOnOff), 1.0f);
    NoteOn(60);
    NoteOn(64);
    Block();
    ASSERT_EQ(ActiveVoices().size(), 2u);
    ASSERT_EQ(Synth().GetArpeggiator().GetParameterNormalized(SynthArpeggiator::kHold), 1.0f);

    // The start of a load silences the voices at once: envelopes go idle with their gates closed.
    // No output event is sent and the meter is disarmed until the load ends.
    ASSERT_TRUE(Set(Own(kPresetLoading), 1.0f));
    EXPECT_TRUE(Synth().IsPresetLoading());
    for (const uint8_t v : ActiveVoices())
    {
        SCOPED_TRACE(int(v));
        for (EnvelopeCloner* cloner : {&Synth().GetAmpEnvelopes(), &Synth().GetFilterEnvelopes()})
        {
            EXPECT_EQ(cloner->GetClone(v).GetState(), ADSR::kIdle);
            EXPECT_EQ(cloner->GetClone(v).GetParameterNormalized(ADSR::kGateIn), 0.0f);
        }
        EXPECT_EQ(Synth().GetOwnParameter(kDispersionLedFirst + v).GetNormalized(), 0.0f);
    }
    EXPECT_EQ(Synth().GetOutputParameterEvents().GetCount(), 0u);
    EXPECT_FALSE(Synth().IsMeteringArmed());

    // Clears the change marks first, so a mark found later could only come from the end of the
    // load. Panic, by contrast, marks the parameters as changed.
    Synth().SetAllParametersChanged(false);
    ASSERT_TRUE(Set(Own(kPresetLoading), 0.0f));
    EXPECT_FALSE(Synth().IsPresetLoading());
    EXPECT_TRUE(Synth().IsMeteringArmed());
    EXPECT_TRUE(ActiveVoices().empty());
    EXPECT_FALSE(Synth().IsOwnParameterChanged(kFineTune));  // reset without marking parameters
    EXPECT_EQ(Synth().GetParameterNormalized(2485), 0.0f);
    EXPECT_EQ(Synth().GetArpeggiator().GetParameterNormalized(SynthArpeggiator::kHold), 0.0f);
    ASSERT_EQ(Synth().GetOutputParameterEvents().GetCount(), 1u);
    EXPECT_EQ(Synth().GetOutputParameterEvents()[0].mIndex, 2485u);
    EXPECT_EQ(Synth().GetOutputParameterEvents()[0].mValue, 0.0f);
    EXPECT_EQ(Synth().GetOutputParameterEvents()[0].mReserved, 0u);
}

TEST_F(KestrolynParameterTest, PresetLoadEndWithoutStartStillResetsAndReports)
{
    ASSERT_TRUE(Set(Own(kPresetLoading), 0.0f));
    EXPECT_TRUE(Synth().IsMeteringArmed());
    ASSERT_EQ(Synth().GetOutputParameterEvents().GetCount(), 1u);
    EXPECT_EQ(Synth().GetOutputParameterEvents()[0].mIndex, 2485u);
}

TEST_F(KestrolynParameterTest, SixtyFifthOutputEventIsDroppedAndReported)
{
    testing::LogLines log;
    // Each end of a load queues one event, which fills the queue to its 64 places without a log
    // line. The next event is dropped and logged, and the count stays at 64.
    for (uint32_t i = 0; i < 64; ++i)
        Set(Own(kPresetLoading), 0.0f);
    EXPECT_EQ(Synth().GetOutputParameterEvents().GetCount(), 64u);
    EXPECT_FALSE(log.Contains("OutputPacketManager buffer full : "));
    Set(Own(kPresetLoading), 0.0f);
    EXPECT_EQ(Synth().GetOutputParameterEvents().GetCount(), 64u);
    EXPECT_TRUE(log.Contains("OutputPacketManager buffer full : "));

    // Emptying the queue makes room again, so a full queue does not block later events.
    Synth().GetOutputParameterEvents().Clear();
    Set(Own(kPresetLoading), 0.0f);
    EXPECT_EQ(Synth().GetOutputParameterEvents().GetCount(), 1u);
}

TEST_F(KestrolynParameterTest, MeterRunsOnlyWhenArmedShownOnlineAndNotLoading)
{
    const struct
    {
        const char* step;
        float presetLoading;  // < 0: leave as it is
        float guiVisible;
        int32_t offline;
        bool metered;
    } rows[] = {
        {"before any preset load", -1.0f, 1.0f, 0, false},
        {"after a load", 0.0f, 1.0f, 0, true},
        {"editor hidden", -1.0f, 0.0f, 0, false},
        {"offline", -1.0f, 1.0f, 1, false},
        {"during a load", 1.0f, 1.0f, 0, false},
        {"after the next load", 0.0f, 1.0f, 0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.step);
        // Rows with a negative value write nothing and so rely on the loading state of earlier
        // rows. "editor hidden" and "offline" are still armed by "after a load", which leaves the
        // hidden editor or the offline flag as the one reason not to meter. Reordering the rows
        // would change what they test.
        if (row.presetLoading >= 0.0f)
            Set(Own(kPresetLoading), row.presetLoading);
        Set(Own(kGuiVisible), row.guiVisible);
        // Silence meters as 0: a level left at 0.7 shows the meter did not run.
        Set(Own(kVuLevelLeft), 0.7f);
        Set(Own(kVuLevelRight), 0.7f);
        Block(row.offline);
        const float expected = row.metered ? 0.0f : 0.7f;
        EXPECT_EQ(Synth().GetParameterNormalized(Own(kVuLevelLeft)), expected);
        EXPECT_EQ(Synth().GetParameterNormalized(Own(kVuLevelRight)), expected);
    }
}

TEST_F(KestrolynParameterTest, TuningMasterPresenceIsWrittenEveryBlock)
{
    ASSERT_NE(Synth().GetTuningClient(), nullptr);
    // Writes a value that may be wrong and then clears the change marks. The block must still
    // replace it with what the tuning client reports, even though no parameter counts as changed.
    Set(Own(kMtsHasMaster), 1.0f);
    Synth().SetAllParametersChanged(false);
    Block();
    EXPECT_EQ(Synth().GetParameterNormalized(Own(kMtsHasMaster)), Synth().GetTuningClient()->HasMaster() ? 1.0f : 0.0f);
}

TEST_F(KestrolynParameterTest, ShellDefaultsForDataTooltipsAndPackets)
{
    char text[4] = {'x', 'y', 'z', 0};
    // The tooltip text comes back empty, with the terminator written over the first character, so
    // the caller's old text does not show through.
    Synth().GetTooltipText(12, sizeof text, text);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(Synth().GetParameterData(12).size, 0u);
    EXPECT_TRUE(Synth().SetParameterData(12, text, 4));
    EXPECT_EQ(Synth().GetOutputPackets().GetCount(), 0u);
    // Reads past the count of 0 on purpose: the entry there carries an id with all bits set.
    EXPECT_EQ(Synth().GetOutputPackets()[9].mId, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace Vellmar::Processor
