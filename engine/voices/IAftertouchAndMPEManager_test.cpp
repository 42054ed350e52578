/*
 * Exercises the expression manager with eight voices through a fake synth that records what the
 * hooks deliver. The tests start voices with Play, send parameter changes or key pressure, and
 * advance time with Blocks. Glides move only inside Blocks, while voice starts, channel pressure
 * and global brightness reach the hooks at once. The plain tests run with MPE off; those on the
 * fixture begin with it on.
 */
#include "engine/voices/IAftertouchAndMPEManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::engine {
namespace {

using Manager = IAftertouchAndMPEManager<8>;

// 48 kHz, 60-sample blocks: a glide of 40 ms takes 32 blocks, 1/32 of the distance each.
constexpr float kSampleRate = 48000.0f;
constexpr uint32_t kBlock = 60;
// 0.04 s x 48000 / 60 = 32. As a power of two it keeps steps such as 1/32 exact in binary floats,
// which is what lets many checks use EXPECT_EQ.
constexpr int kGlideBlocks = 32;

// Stands in for the modulation matrix and the voice manager's active list.
class FakeExpressionSynth : public Manager
{
public:
    struct Playing
    {
        uint8_t voice, note, channel;
    };

    FakeExpressionSynth() { PrepareSmoothers(kSampleRate, kBlock); }

    void SetPressureMode(bool global) override { pressureModes.push_back(global); }
    void FindVoices(uint8_t note, uint8_t channel, ScratchList& out) override
    {
        for (const Playing& p : playing) {
            if (p.note == note && p.channel == channel)
                out.Append(p.voice);
        }
    }
    // The voice's own value is stored first, because the winner may be this very voice. The winner
    // is chosen from the manager's smoothers, not from this array.
    void SetVoicePressure(uint32_t voice, float value) override
    {
        voicePressure[voice] = value;
        globalPressure = voicePressure[GetPressureWinnerVoice()];
    }
    void SetGlobalPressure(float value) override { globalPressure = value; }
    void SetVoiceBrightness(uint32_t voice, float value) override { voiceBrightness[voice] = value; }

    // Nothing removes entries from playing, so Blocks keeps passing a voice after UnregisterVoice.
    // A voice played twice would be listed twice and could step its pressure smoother twice per
    // block; tests that register a voice again call RegisterVoice directly.
    void Play(uint8_t voice, uint8_t note, uint8_t channel, const MpeStartValues& start = {}, bool legato = false)
    {
        playing.push_back({voice, note, channel});
        RegisterVoice(channel, voice, legato, start);
    }
    void Blocks(int count)
    {
        std::vector<uint8_t> active;
        for (const Playing& p : playing)
            active.push_back(p.voice);
        for (int i = 0; i < count; ++i)
            UpdateBlock(active);
    }
    std::vector<uint8_t> ChannelVoices(uint32_t channel) const
    {
        // The braces select the iterator-pair constructor, since pointers do not convert to
        // uint8_t elements.
        return {GetChannelVoices(channel).begin(), GetChannelVoices(channel).end()};
    }

    std::vector<Playing> playing;
    std::vector<bool> pressureModes;
    float voicePressure[8] = {};
    float voiceBrightness[8] = {};
    // -1 lies outside the 0 to 1 pressure range, so it cannot be mistaken for a delivered value.
    float globalPressure = -1.0f;
};

TEST(Aftertouch, ChannelPressureTurnsGlobalAndRampsOverFortyMilliseconds)
{
    FakeExpressionSynth synth;
    synth.Play(0, 60, 0);
    synth.OnAftertouchChanged(1.0f);
    EXPECT_EQ(synth.pressureModes, std::vector<bool>{true});
    struct Step
    {
        int blocks;
        float expected;
    };
    int done = 0;
    // Block counts are cumulative from the start of the glide; the loop runs only the difference,
    // here 1, 15, 15, 1 and 8 blocks. The last entry checks that the value holds after reaching
    // its target.
    for (const Step& step : {Step{1, 0.03125f}, Step{16, 0.5f}, Step{31, 0.96875f}, Step{32, 1.0f}, Step{40, 1.0f}}) {
        SCOPED_TRACE(step.blocks);
        synth.Blocks(step.blocks - done);
        done = step.blocks;
        EXPECT_EQ(synth.globalPressure, step.expected);
    }
    // Any distance takes the same time.
    synth.OnAftertouchChanged(0.5f);
    // GlideTo sets the range to the distance 0.5, so a block moves 1/64 and 16 blocks give 1 -
    // 0.25 = 0.75.
    synth.Blocks(kGlideBlocks / 2);
    EXPECT_EQ(synth.globalPressure, 0.75f);
    synth.Blocks(kGlideBlocks / 2);
    EXPECT_EQ(synth.globalPressure, 0.5f);
}

TEST(Aftertouch, KeyPressureMovesTheVoicesOfTheNoteAndTheLoudestLiveVoiceLeads)
{
    FakeExpressionSynth synth;
    synth.Play(1, 60, 0);
    synth.Play(3, 60, 0);
    synth.Play(5, 64, 0);
    synth.HandlePolyPressure(0xA0, 60, 127);
    EXPECT_EQ(synth.pressureModes, std::vector<bool>{false});
    EXPECT_FALSE(synth.IsGlobalPressureMode());
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.voicePressure[1], 1.0f);
    EXPECT_EQ(synth.voicePressure[3], 1.0f);
    EXPECT_EQ(synth.voicePressure[5], 0.0f);
    EXPECT_EQ(synth.GetPressureWinnerVoice(), 1u);  // a tie keeps the lower voice
    EXPECT_EQ(synth.globalPressure, 1.0f);

    // Voice 5 rises to 64/127, about 0.504, while voices 1 and 3 fall to 0 in the same 32 blocks,
    // so the lead changes hands.
    synth.HandlePolyPressure(0xA0, 64, 64);
    synth.HandlePolyPressure(0xA0, 60, 0);
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPressureWinnerVoice(), 5u);
    EXPECT_FLOAT_EQ(synth.globalPressure, 64.0f / 127.0f);

    // The smoother of voice 5 still holds about 0.504, but live is compared before value, so voice
    // 1 wins with 0.
    synth.UnregisterVoice(5);  // a finished voice no longer leads
    EXPECT_EQ(synth.GetPressureWinnerVoice(), 1u);

    synth.HandlePolyPressure(0xA1, 60, 127);  // no voice plays 60 on channel 1
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.voicePressure[1], 0.0f);
}

TEST(Aftertouch, WithoutMpeEveryVoiceFollowsTheGlobalBend)
{
    FakeExpressionSynth synth;
    synth.Play(0, 60, 2);
    synth.Play(4, 64, 5);
    // The target is 0.5 x 12 = 6 semitones, halfway 3. The voices' different channels play no part
    // with MPE off.
    synth.OnPitchBendChanged(0.5f, 12.0f);
    synth.Blocks(kGlideBlocks / 2);
    EXPECT_EQ(synth.GetPitchOffset(0), 3.0f);
    synth.Blocks(kGlideBlocks / 2);
    EXPECT_EQ(synth.GetPitchOffset(0), 6.0f);
    EXPECT_EQ(synth.GetPitchOffset(4), 6.0f);
    // The voice does join the list of channel 2; false is the fixed result while MPE is off.
    EXPECT_FALSE(synth.RegisterVoice(2, 6, false, {}));
}

class Mpe : public ::testing::Test
{
protected:
    Mpe()
    {
        synth.OnMpeEnabledChanged(1.0f);
        // Switching MPE on reports one mode change; dropping it leaves only the changes a test
        // causes itself.
        synth.pressureModes.clear();
    }
    FakeExpressionSynth synth;
};

TEST_F(Mpe, ChannelBendMovesOnlyItsNotesAndTheGlobalBendMovesAll)
{
    EXPECT_TRUE(synth.IsMpeEnabled());
    EXPECT_FALSE(synth.IsGlobalPressureMode());
    synth.Play(0, 60, 2);
    synth.Play(1, 64, 5);
    synth.OnChannelPitchBendChanged(2, 0.5f, 48.0f);
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPitchOffset(0), 24.0f);
    EXPECT_EQ(synth.GetPitchOffset(1), 0.0f);
    // A change of the global bend rewrites the offsets of all listed voices, even where the
    // channel bend stands still: 24 + 2 = 26 and 0 + 2 = 2.
    synth.OnPitchBendChanged(1.0f, 2.0f);
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPitchOffset(0), 26.0f);
    EXPECT_EQ(synth.GetPitchOffset(1), 2.0f);
}

TEST_F(Mpe, ANoteStartsWithTheChannelsValues)
{
    MpeStartValues start;
    start.globalBend = 1.0f;
    start.channelBend = -3.0f;
    start.channelPressure = 0.25f;
    start.globalBrightness = 0.5f;
    start.channelBrightness = 0.75f;
    // RegisterVoice adds the current value of the global pressure smoother, not a field of start,
    // so this glide must finish before Play.
    synth.OnAftertouchChanged(0.5f);
    synth.Blocks(kGlideBlocks);
    synth.Play(2, 60, 7, start);
    EXPECT_EQ(synth.GetPitchOffset(2), -2.0f);
    EXPECT_EQ(synth.voicePressure[2], 0.75f);    // channel + global pressure
    // 0.75 + 0.5 = 1.25, limited to 1.
    EXPECT_EQ(synth.voiceBrightness[2], 1.0f);   // clamped
    EXPECT_EQ(synth.ChannelVoices(7), std::vector<uint8_t>{2});
    EXPECT_FALSE(synth.RegisterVoice(7, 2, false, start));  // already listed
    EXPECT_TRUE(synth.pressureModes.empty());                // aftertouch stays per channel with MPE
}

TEST_F(Mpe, PressureAndBrightnessReachTheChannelsVoices)
{
    synth.Play(0, 60, 2);
    synth.Play(1, 62, 2);
    synth.Play(3, 64, 9);
    // No Blocks call is needed before the checks, because SetChannelPressure resets the smoother
    // and writes to the voices directly.
    synth.OnChannelAftertouchChanged(2, 0.4f);  // jumps
    EXPECT_FLOAT_EQ(synth.voicePressure[0], 0.4f);
    EXPECT_FLOAT_EQ(synth.voicePressure[1], 0.4f);
    EXPECT_EQ(synth.voicePressure[3], 0.0f);
    EXPECT_EQ(synth.GetPressureWinnerVoice(), 0u);  // first voice of the loudest live channel
    synth.OnAftertouchChanged(0.5f);                // the global pressure adds to every channel
    synth.Blocks(kGlideBlocks);
    EXPECT_FLOAT_EQ(synth.voicePressure[0], 0.9f);
    EXPECT_FLOAT_EQ(synth.voicePressure[3], 0.5f);

    synth.OnChannelBrightnessChanged(9, 0.5f);
    synth.Blocks(kGlideBlocks / 2);
    EXPECT_EQ(synth.voiceBrightness[3], 0.25f);
    // The global part applies immediately and is added to the channel's value in mid-glide: 0.1 +
    // 0.25 = 0.35. Channel 2 has no brightness of its own, so voice 0 gets 0.1.
    synth.OnGlobalBrightnessChanged(0.1f);
    EXPECT_FLOAT_EQ(synth.voiceBrightness[3], 0.35f);
    EXPECT_FLOAT_EQ(synth.voiceBrightness[0], 0.1f);
}

TEST_F(Mpe, ALegatoStartOnAnotherChannelLeavesTheOldList)
{
    synth.Play(0, 60, 2);
    // The legato flag is what takes voice 0 out of the list of channel 2; without it the voice
    // would stand in both lists and follow both channels.
    synth.RegisterVoice(5, 0, true, {});
    EXPECT_TRUE(synth.ChannelVoices(2).empty());
    EXPECT_EQ(synth.ChannelVoices(5), std::vector<uint8_t>{0});
    synth.UnregisterVoice(0);
    EXPECT_TRUE(synth.ChannelVoices(5).empty());
    EXPECT_FALSE(synth.IsVoiceLive(0));
}

TEST_F(Mpe, SwitchingClearsListsAndOffsetsUntilNotesStartAgain)
{
    synth.Play(0, 60, 2, {.channelBend = 4.0f});
    EXPECT_EQ(synth.GetPitchOffset(0), 4.0f);
    // The reset runs before the flag changes, so switching off still counts as MPE on and zeroes
    // the channel smoothers. Switching on again would not do that by itself.
    synth.OnMpeEnabledChanged(0.0f);
    synth.OnMpeEnabledChanged(1.0f);
    EXPECT_TRUE(synth.ChannelVoices(2).empty());
    EXPECT_EQ(synth.GetPitchOffset(0), 0.0f);
    EXPECT_FALSE(synth.IsVoiceLive(0));
    EXPECT_EQ(synth.GetChannelBendSmoother(2).GetCurrent(), 0.0f);
    // The channel smoother glides to 2 although its list is empty; no offset is written.
    synth.OnChannelPitchBendChanged(2, 1.0f, 2.0f);
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPitchOffset(0), 0.0f);  // the sounding note is out of the list
    // Registering puts the voice back in the list with an offset of 2. The next glide then takes
    // it to 0.5 x 2 = 1.
    synth.RegisterVoice(2, 0, false, {.channelBend = 2.0f});
    synth.OnChannelPitchBendChanged(2, 0.5f, 2.0f);
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPitchOffset(0), 1.0f);
}

TEST_F(Mpe, KeyPressureIsIgnoredAndChannelParametersNeedMpe)
{
    synth.Play(0, 60, 0);
    synth.HandlePolyPressure(0xA0, 60, 127);
    EXPECT_TRUE(synth.pressureModes.empty());
    synth.OnMpeEnabledChanged(0.0f);
    synth.OnChannelPitchBendChanged(0, 1.0f, 48.0f);
    synth.OnChannelAftertouchChanged(0, 1.0f);
    synth.OnGlobalBrightnessChanged(1.0f);
    // With MPE off these blocks write the global bend, 0 here, to the voice, so a channel bend
    // that got through would not show in the offset.
    synth.Blocks(kGlideBlocks);
    EXPECT_EQ(synth.GetPitchOffset(0), 0.0f);
    EXPECT_EQ(synth.GetGlobalBrightness(), 0.0f);
    // With MPE off, entry 0 serves voice 0 instead of channel 0, so a channel value let through
    // would land on that voice.
    EXPECT_EQ(synth.GetPressureSmoother(0).GetCurrent(), 0.0f);
}

}  // namespace
}  // namespace Vellmar::engine
