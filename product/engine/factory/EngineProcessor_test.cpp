/*
 * Exercises one processor made by the factory through its host-facing calls: the parameter table,
 * value and data access, latency, and rendered audio. The rendering tests share a pattern: Prepare
 * sets up playback, HeldSaw chooses the sound, and Block and Blocks send parameter changes and
 * MIDI messages while their output collects in rendered. Since rendered keeps growing, a test
 * clears it, or skips its start, before measuring a later stretch.
 */
#include "product/engine/factory/EngineProcessorFixture_test.h"

#include <cstdlib>

using namespace Vellmar::Processor;

TEST_F(EngineProcessor, InterfaceAsTheHostSeesIt)
{
    EXPECT_EQ(*processor->GetInfo(), 2607u);
    EXPECT_EQ(processor->GetParameterCount(), 2607u);
    EXPECT_EQ(processor->GetInfoLevel(), 9u);
    const Info_V6* info = processor->GetInfo_V6();
    EXPECT_EQ(info->mMinSampleRate, 44100.0f);
    EXPECT_EQ(info->mMaxSampleRate, 384000.0f);
    EXPECT_EQ(info->mBlockSize, 44u);
    // The block size is the whole number of samples in one millisecond: 44100 / 1000 = 44.1 gives
    // 44, and 48000 gives 48.
    EXPECT_EQ(processor->GetBlockSize(48000.0f), 48u);
    EXPECT_EQ(processor->GetBlockSize(44100.0f), 44u);

    // The map is keyed by name, so two parameters sharing one would leave fewer than 2607 entries.
    EXPECT_EQ(indices.size(), 2607u) << "every index has a distinct name";
    EXPECT_EQ(Index("ToolTipUpdate"), 2605u);
    EXPECT_EQ(Index("ToolTipText"), 2606u);
    EXPECT_EQ(Index("Panic"), 2488u);
    EXPECT_EQ(Index("FineTune"), 2561u);
    ParameterInfo text;
    ASSERT_TRUE(processor->GetParameterInfo(2606, &text));
    EXPECT_EQ(text.mValueKind, 0u);
    EXPECT_EQ(text.mDataSize, 256u);
    ParameterInfo past;
    // An arbitrary marker: the refused call must leave the caller's id untouched.
    uint32_t id = 77;
    EXPECT_FALSE(processor->GetParameterInfoChecked(2607, &id, &past));
    EXPECT_EQ(id, 77u);

    // No synth parameter carries data.
    char bytes[16] = {};
    // The size goes in as the buffer's capacity and comes back as the bytes delivered: 0 for a
    // parameter without data, and 16 for parameter 2606, whose 256 bytes exceed this buffer.
    uint32_t size = sizeof bytes;
    EXPECT_FALSE(processor->GetParameterValueText(10, bytes, &size));
    EXPECT_EQ(size, 0u);
    size = sizeof bytes;
    EXPECT_TRUE(processor->GetParameterValueText(2606, bytes, &size));
    EXPECT_EQ(size, sizeof bytes);

    // The synth writes empty tooltips.
    EXPECT_TRUE(processor->SetParameterValue(2605, 12.0f));
    OutputPacket* packets = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(processor->GetOutputPackets(&packets, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(packets[0].mId, 2606u);
    ASSERT_EQ(packets[0].mSize, 256u);
    EXPECT_EQ(std::vector<uint8_t>(packets[0].mData, packets[0].mData + 256), std::vector<uint8_t>(256, 0));
    // A packet is handed out once, so a second call without a new request finds nothing.
    EXPECT_FALSE(processor->GetOutputPackets(&packets, &count));
    // 2607 is one past the last index: the request itself is accepted but yields no packet.
    EXPECT_TRUE(processor->SetParameterValue(2605, 2607.0f));
    EXPECT_FALSE(processor->GetOutputPackets(&packets, &count));
    EXPECT_FALSE(processor->SetParameterValue(2606, 0.5f));
    EXPECT_FALSE(processor->SetParameterValue(2607, 0.5f));

    float value = 0.5f;
    EXPECT_TRUE(processor->SetParameterValue(Index("FineTune"), 0.5f));
    EXPECT_TRUE(processor->GetParameterValue(Index("FineTune"), &value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_FALSE(processor->GetParameterValue(2607, &value));

    Prepare();
    processor->GetInfo_V6()->mBlockSize = 48;
    EXPECT_EQ(processor->GetTotalLatency(), 48 + processor->GetProcessorLatency());
    EXPECT_TRUE(handler.lines.empty());
}

TEST_F(EngineProcessor, SilentBeforeTheRateAndWithoutNotes)
{
    // Starting from ones shows that silence is actually written, not just that the buffers were
    // left alone.
    left.assign(48, 1.0f);
    right.assign(48, 1.0f);
    Block({}, {{0x90, 69, 100}});
    EXPECT_EQ(Peak(rendered), 0.0f);

    Prepare();
    rendered.clear();
    // No note follows here, so exact silence also proves that the note sent before Prepare was not
    // kept for later.
    HeldSaw();
    Blocks(BlocksFor(0.5f));
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_EQ(Peak(rendered), 0.0f);
}

TEST_F(EngineProcessor, NoteSixtyNineSoundsAtFourHundredForty)
{
    Prepare();
    HeldSaw();
    Block({}, {{0x90, 69, 100}});
    Blocks(BlocksFor(1.5f));
    ASSERT_TRUE(AllFinite(rendered));
    // Skips the first half second, leaving about one second to measure once the attack has passed.
    const size_t settled = static_cast<size_t>(0.5f * kSampleRate);
    EXPECT_GT(Peak(rendered, settled), 0.01f);
    EXPECT_NEAR(MeasureFrequency(rendered, settled), 440.0, 0.5);

    // "Panic" silences the held note.
    Block({{"Panic", 1.0f}});
    // Panic mutes the engine while it is on, so it is released before measuring; silence
    // afterwards means the note is really gone.
    Block({{"Panic", 0.0f}});
    rendered.clear();
    Blocks(BlocksFor(0.25f));
    EXPECT_TRUE(AllFinite(rendered));
    EXPECT_LT(Peak(rendered), 1e-6f);

    processor->Reset();
}

// With KESTROLYN_FIXED_SEED set, every processor draws the same random sources: two of
// them play the same noise sample for sample; without it each draws its own.
TEST_F(EngineProcessor, AFixedSeedMakesEveryProcessorRenderTheSameNoise)
{
    const auto render = [this] {
        // The seed variable is read during creation, so each render needs a new processor; reusing
        // one would carry its random state on.
        processor.reset(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
        EXPECT_NE(processor, nullptr);
        if (processor == nullptr || !processor->Init(&handler, nullptr, 0))
            return std::vector<float>{};
        Prepare();
        rendered.clear();
        Block({{"VST3_PitchBend", 0.5f},
               {"KestrolynVCO_VolumeNoise", 0.8f},
               {"AmpEnvs_Attack", 0.0f},
               {"AmpEnvs_Sustain", 1.0f},
               {"Cutoff", 1.0f}},
              {{0x90, 60, 100}});
        Blocks(20);
        return rendered;
    };
    setenv("KESTROLYN_FIXED_SEED", "12345", 1);
    const std::vector<float> first = render();
    const std::vector<float> second = render();
    // Cleared before the assertions, because a failing ASSERT returns at once and would leave the
    // variable set for later tests. The last render below also needs it gone.
    unsetenv("KESTROLYN_FIXED_SEED");
    // Two silent renders would compare equal, so the noise must first be audible.
    ASSERT_GT(Peak(first), 0.01f);
    EXPECT_EQ(first, second);
    EXPECT_NE(render(), first);
}
