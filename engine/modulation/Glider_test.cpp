/*
 * Plays notes into an eight-voice glider and measures its pitch block by block. A glide's length
 * is the number of 48-sample blocks, 1 ms each, until the reported pitch equals the target. Each
 * test starts from a configured glider that has already run one block, because some parameters
 * take effect only when a block is processed. Most tests then play a first note to set the
 * starting pitch and a second one to glide.
 */
#include "engine/modulation/Glider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Vellmar::engine {
namespace {

constexpr float kSampleRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr double kBlockSeconds = kBlock / 48000.0;

// A glide lasts `seconds` to the nearest control block.
void ExpectGlideSeconds(int blocks, double seconds)
{
    // Also rejects the -1 that BlocksToArrive returns when the target is not reached.
    ASSERT_GT(blocks, 0);
    // A 1 s glide should take 1000 blocks, and 999 to 1001 pass, since the summed float steps may
    // land a block early or late.
    EXPECT_LE(std::abs(blocks - static_cast<int>(std::lround(seconds / kBlockSeconds))), 1)
        << blocks << " blocks for " << seconds << " s";
}

struct FakeTuning
{
    // Note 64 on channel 2 gets 0.5 whatever the offset is, so a test can tell that both note and
    // channel were passed on.
    float GetRetuningSemitones(uint8_t note, uint8_t channel) const { return note == 64 && channel == 2 ? 0.5f : offset; }
    float offset = 0.0f;
};

// A glider at 48 kHz with 48-sample blocks, "On" and "Speed" at 1 as the
// synth sets them, "Time" 1 s, and an optional "Time" modulation input.
class GliderTest : public ::testing::Test
{
protected:
    GliderTest() { Configure(1.0f, 1.0f); }

    // Replaces the glider, so no pitch, last voice or rate law survives from an earlier row. The
    // input buffer is not touched.
    void Configure(float speed, float timeSeconds)
    {
        glider = std::make_unique<SynthGlider>();
        glider->SetParameterPlain(SynthGlider::kOn, 1.0f);
        glider->SetParameterPlain(SynthGlider::kSpeed, speed);
        glider->SetParameterPlain(SynthGlider::kTime, timeSeconds);
        glider->Init(kSampleRate, kBlock);
        // The 12-semitone range of the constant-rate law is set while a block applies changed
        // parameters, so this must come before the first note.
        RunBlock();
    }
    void RunBlock()
    {
        dsp::ProcessContext context;
        context.inputs = inputs.data();
        context.inputCount = 1;
        context.sampleCount = kBlock;
        ASSERT_TRUE(dsp::RunModule(*glider, context));
    }
    // Blocks until the voice's reported pitch reaches the target.
    int BlocksToArrive(uint32_t voice)
    {
        const float target = glider->GetSmoother(voice).GetTarget();
        for (int blocks = 1; blocks <= 100000; ++blocks) {
            RunBlock();
            if (glider->GetPitch(voice) == target)
                return blocks;
        }
        return -1;
    }
    // The header float sits just in front of the channel data, at index 3, and decides whether the
    // input counts. The offset goes into the first sample only.
    void ConnectTimeModulation(float offset)
    {
        timeInput[3] = 1.23456f;
        timeInput[4] = offset;
    }

    std::unique_ptr<SynthGlider> glider;
    std::array<float, 4 + kBlock> timeInput{};
    std::array<float*, 1> inputs{timeInput.data() + 4};
};

TEST_F(GliderTest, FirstNoteAfterResetStartsAtItsOwnPitch)
{
    glider->StartNote(0, 64.0f, nullptr, 0);
    EXPECT_EQ(glider->GetPitch(0), 64.0f);
    RunBlock();
    EXPECT_EQ(glider->GetPitch(0), 64.0f);

    // At 12 semitones per second the pitch rises 0.012 per block, so one block leaves it between
    // the two notes.
    glider->StartNote(0, 76.0f, nullptr, 0);
    RunBlock();
    ASSERT_GT(glider->GetPitch(0), 64.0f);
    ASSERT_LT(glider->GetPitch(0), 76.0f);

    glider->Reset(true);
    glider->StartNote(3, 50.0f, nullptr, 0);
    EXPECT_EQ(glider->GetPitch(3), 50.0f);
    // The first note after a reset fills the starting pitch of every voice, not just its own.
    EXPECT_EQ(glider->GetLastPitch(5), 50.0f);
}

TEST_F(GliderTest, GlideTimeFollowsTheLaw)
{
    const struct
    {
        float speed;
        float timeSeconds;
        float from, to;
        double expectedSeconds;
    } rows[] = {
        // Constant rate: 12 semitones per "Time".
        {1.0f, 1.0f, 60.0f, 84.0f, 2.0},
        {1.0f, 1.0f, 60.0f, 66.0f, 0.5},
        {1.0f, 1.0f, 72.0f, 60.0f, 1.0},
        {1.0f, 0.5f, 48.0f, 72.0f, 1.0},
        // Constant time.
        {0.0f, 1.0f, 60.0f, 61.0f, 1.0},
        {0.0f, 1.0f, 60.0f, 67.0f, 1.0},
        {0.0f, 1.0f, 60.0f, 84.0f, 1.0},
        {0.0f, 1.0f, 84.0f, 36.0f, 1.0},
        {0.0f, 0.25f, 60.0f, 72.0f, 0.25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "speed " << row.speed << " time " << row.timeSeconds << " from "
                                        << row.from << " to " << row.to);
        Configure(row.speed, row.timeSeconds);
        glider->StartNote(0, row.from, nullptr, 0);
        RunBlock();
        // A new note on another voice glides from where the last note is.
        glider->StartNote(1, row.to, nullptr, 0);
        // The start pitch is set by StartNote itself, before any block has moved the glide.
        EXPECT_EQ(glider->GetPitch(1), row.from);
        ExpectGlideSeconds(BlocksToArrive(1), row.expectedSeconds);
    }
}

TEST_F(GliderTest, SpeedBetweenTheLawsKeepsTheLastLaw)
{
    // Neither law is chosen at 0.5: the range is set only at exactly 1 or 0. The 12 semitones from
    // Configure stay, so 24 semitones take 2 s.
    glider->SetParameterPlain(SynthGlider::kSpeed, 0.5f);
    glider->StartNote(0, 60.0f, nullptr, 0);
    RunBlock();
    glider->StartNote(0, 84.0f, nullptr, 0);
    ExpectGlideSeconds(BlocksToArrive(0), 2.0);
}

TEST_F(GliderTest, TimeZeroArrivesInTheFirstBlock)
{
    for (float speed : {1.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        // A zero time is raised to a tiny minimum, which makes one block's step far larger than
        // the 60 semitones to cover.
        Configure(speed, 0.0f);
        glider->StartNote(0, 40.0f, nullptr, 0);
        RunBlock();
        glider->StartNote(0, 100.0f, nullptr, 0);
        EXPECT_EQ(BlocksToArrive(0), 1);
    }
}

TEST_F(GliderTest, TimeModulationOffsetsTheNormalizedTime)
{
    const struct
    {
        bool connected;
        float offset;
        double expectedSeconds;  // one octave at constant rate
    } rows[] = {
        {false, 0.0f, 0.5},
        {true, 0.5f, 1.0},
        {true, -0.25f, 0.25},
        {true, 0.9f, 1.0},  // held to normalized 1
        {false, 0.5f, 0.5}, // marker 0: input ignored
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.connected << " " << row.offset);
        Configure(1.0f, 0.5f);
        // The buffer outlives Configure, so the header and offset of the previous row must be
        // cleared here.
        timeInput.fill(0.0f);
        if (row.connected)
            ConnectTimeModulation(row.offset);
        else
            timeInput[4] = row.offset;
        glider->StartNote(0, 60.0f, nullptr, 0);
        RunBlock();
        // StartNote uses the plain time, but each block that moves a glide sets the time again
        // with modulation. With 0.5 + 0.5 the octave takes 1 s, and 0.5 + 0.9 is held to 1.
        glider->StartNote(0, 72.0f, nullptr, 0);
        ExpectGlideSeconds(BlocksToArrive(0), row.expectedSeconds);
    }
}

TEST_F(GliderTest, QuantizeRoundsTowardWhereTheGlideCameFrom)
{
    glider->SetParameterPlain(SynthGlider::kQuantize, 1.0f);
    glider->StartNote(0, 60.0f, nullptr, 0);
    RunBlock();
    glider->StartNote(0, 64.0f, nullptr, 0);
    bool arrived = false;
    // Four semitones at 0.012 per block need about 334 blocks, so the limit only stops a glide
    // that never arrives.
    for (int block = 0; block < 1000 && !arrived; ++block) {
        RunBlock();
        const float current = glider->GetSmoother(0).GetCurrent();
        const float reported = glider->GetPitch(0);
        arrived = current == 64.0f;
        SCOPED_TRACE(current);
        if (current < 61.0f)
            ASSERT_EQ(reported, 60.0f);
        else if (!arrived)
            ASSERT_TRUE(reported == 61.0f || reported == 62.0f || reported == 63.0f);
        else
            ASSERT_EQ(reported, 64.0f);
    }
    ASSERT_TRUE(arrived);

    // Falling: rounded up.
    glider->StartNote(0, 60.0f, nullptr, 0);
    RunBlock();
    // The pitch is now about 63.988, which rounds up to 64 while falling.
    EXPECT_EQ(glider->GetPitch(0), 64.0f);
}

TEST_F(GliderTest, StartFromLastTargetOrFromThePresentPitch)
{
    for (bool fromTarget : {false, true}) {
        SCOPED_TRACE(fromTarget);
        Configure(1.0f, 1.0f);
        glider->SetParameterNormalized(SynthGlider::kStartFromLastTarget, fromTarget ? 1.0f : 0.0f);
        glider->StartNote(0, 60.0f, nullptr, 0);
        RunBlock();
        glider->StartNote(0, 72.0f, nullptr, 0);
        // 250 blocks of 0.012 semitones bring the pitch to about 63, clearly apart from the target
        // of 72.
        for (int block = 0; block < 250; ++block)
            RunBlock();
        const float present = glider->GetPitch(0);
        ASSERT_GT(present, 62.0f);
        ASSERT_LT(present, 64.0f);
        glider->StartNote(1, 48.0f, nullptr, 0);
        EXPECT_FLOAT_EQ(glider->GetPitch(1), fromTarget ? 72.0f : present);
    }
}

// While off, GetPitch returns the target and Process leaves the smoothers where they are.
TEST_F(GliderTest, OffReportsTheNotePitchAtOnce)
{
    glider->SetParameterPlain(SynthGlider::kOn, 0.0f);
    glider->StartNote(0, 60.0f, nullptr, 0);
    RunBlock();
    glider->StartNote(0, 72.0f, nullptr, 0);
    EXPECT_EQ(glider->GetPitch(0), 72.0f);
    RunBlock();
    EXPECT_EQ(glider->GetPitch(0), 72.0f);
}

TEST_F(GliderTest, VoiceBeyondTheLastIsIgnored)
{
    glider->StartNote(0, 60.0f, nullptr, 0);
    RunBlock();
    // Index 8 is the first one past the voices. The note must not become the last one either, so
    // voice 1 still starts from 60.
    glider->StartNote(8, 90.0f, nullptr, 0);
    EXPECT_EQ(glider->GetPitch(8), -1.0f);
    EXPECT_EQ(glider->GetLastPitch(0), 60.0f);
    glider->StartNote(1, 72.0f, nullptr, 0);
    EXPECT_EQ(glider->GetPitch(1), 60.0f);
}

TEST_F(GliderTest, TuningRetunesTheTargetWithinMidiRange)
{
    const FakeTuning tuning;
    glider->StartNote(0, 64.0f, &tuning, 2);
    EXPECT_EQ(glider->GetPitch(0), 64.5f);
    EXPECT_EQ(glider->GetVoiceNote(0), 64);
    EXPECT_EQ(glider->GetVoiceChannel(0), 2);

    FakeTuning sharp;
    sharp.offset = 3.0f;
    glider->StartNote(1, 126.0f, &sharp, 0);
    // 126 + 3 is 129, held to 127.
    EXPECT_EQ(glider->GetSmoother(1).GetTarget(), 127.0f);

    sharp.offset = -1.0f;
    glider->RetuneVoice(1, sharp);
    // Retuning starts from the stored note, 126 - 1, and not from the previous target of 127.
    EXPECT_EQ(glider->GetSmoother(1).GetTarget(), 125.0f);
}

TEST_F(GliderTest, ContinuousTuningFollowsItsParameter)
{
    EXPECT_TRUE(glider->IsContinuousTuning());
    EXPECT_EQ(glider->GetParameterNormalized(SynthGlider::kContinuousTuning), 1.0f);
    glider->SetParameterNormalized(SynthGlider::kContinuousTuning, 0.0f);
    // The switch is cached when a block applies parameter changes, so the new value shows only
    // after this.
    RunBlock();
    EXPECT_FALSE(glider->IsContinuousTuning());
}

}  // namespace
}  // namespace Vellmar::engine
