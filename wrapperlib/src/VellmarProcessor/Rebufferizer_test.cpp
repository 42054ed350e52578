/*
 * Runs host blocks of one length through engine blocks of another and checks the delay, the sample
 * offsets and the refusals that result, then the capacities of the record that carries a block.
 * Most tests set the rebufferizer up for 44-sample engine blocks, fill a Host and call Process,
 * which calls EchoEngine::RenderBlock once for each engine block that is complete. The engine
 * copies input to output, so the host's output shows the delay directly, and it logs the events it
 * was handed for checks afterwards. Fill carries over between Process calls, so each case starts
 * with a new rebufferizer.
 */
#include "wrapperlib/src/VellmarProcessor/Rebufferizer.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Vellmar::WrapperLib;

namespace {

// Echoes its input and records the parameter values each block received.
struct EchoEngine : Rebufferizer::Engine
{
    float ReadCurrentValue(uint32_t) override { return current; }
    bool RenderBlock(ProcessDataWithBuffers& block) override
    {
        // The recording below is the test's own; only the rebufferizer is checked for allocations.
        const bool armed = testsupport::AllocationCounter::armed.exchange(false);
        std::vector<ParameterPacket> received(block.ParameterChanges().begin(), block.ParameterChanges().end());
        blocks.push_back(received);
        // One entry is added per rendered block even when it has no events, so blocks[b] and
        // midi[b] describe the same engine block.
        midi.emplace_back(block.MidiEvents().begin(), block.MidiEvents().end());
        // Inputs are indexed by the output channel, so the engine needs at least as many inputs as
        // outputs.
        for (uint32_t c = 0; c < block.mData.mOutputNumber; ++c)
            for (uint32_t i = 0; i < block.mData.mSampleNumber; ++i)
                block.mData.mOutputs[c][i] = block.mData.mInputs[c][i];
        // Puts back what exchange returned instead of true, so a call made with counting off
        // leaves it off.
        testsupport::AllocationCounter::armed.store(armed);
        return true;
    }
    float current = 0.0f;
    std::vector<std::vector<ParameterPacket>> blocks;
    std::vector<std::vector<MidiPacket>> midi;
};

// Owns two channels of audio each way and a record that points into them. The record holds the
// addresses of this object's own pointer arrays, so a Host has to stay where it was constructed:
// in a copy, data would still refer to the original's arrays.
struct Host
{
    explicit Host(uint32_t frames) : in(2, std::vector<float>(frames)), out(2, std::vector<float>(frames))
    {
        for (int c = 0; c < 2; ++c)
        {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        data.mData.mInputs = inPointers;
        data.mData.mOutputs = outPointers;
        data.mData.mInputNumber = 2;
        data.mData.mOutputNumber = 2;
        data.mData.mSampleNumber = frames;
        data.mData.mTransport.mSampleRate = 44100.0f;
    }
    std::vector<std::vector<float>> in, out;
    float* inPointers[2];
    float* outPointers[2];
    ProcessDataWithBuffers data;
};

Vellmar::Processor::Info_V6 EchoInfo(uint32_t blockSize)
{
    Vellmar::Processor::Info_V6 info;
    info.mInputNumber = 2;
    info.mOutputNumber = 2;
    info.mBlockSize = blockSize;
    info.mInterfaceLevel = 9;
    return info;
}

}  // namespace

TEST(Rebufferizer, HostBlocksOf64WithEngineBlock44ComeOutOneEngineBlockLate)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    EchoEngine engine;
    Host host(64);
    // Samples left over after each call, modulo 44: 64 leaves 20, 20 + 64 = 84 leaves 40, 40 + 64
    // = 104 renders two blocks and leaves 16, then 80 leaves 36 and 100 leaves 12.
    const std::vector<uint32_t> expectedFill = {20, 40, 16, 36, 12};
    uint32_t sample = 0;
    std::vector<float> output;
    for (size_t call = 0; call < expectedFill.size(); ++call)
    {
        SCOPED_TRACE(call);
        // The ramp runs on across calls and starts at 1, so a 0 in the output can only be delay
        // and a lost or repeated sample shows as a wrong value.
        for (uint32_t i = 0; i < 64; ++i, ++sample)
            host.in[0][i] = host.in[1][i] = static_cast<float>(sample + 1);
        testsupport::ScopedAllocationCheck allocations;
        ASSERT_TRUE(rebufferizer.Process(host.data, engine));
        // Read before output.insert below, whose growth of the vector would otherwise be counted
        // as well.
        EXPECT_EQ(allocations.Count(), 0u);
        EXPECT_EQ(rebufferizer.GetFillPosition(), expectedFill[call]);
        output.insert(output.end(), host.out[0].begin(), host.out[0].end());
    }
    for (uint32_t i = 0; i < 44; ++i)
        EXPECT_EQ(output[i], 0.0f) << i;
    // Input sample 0, value 1, comes out at 44; the last of the 320 output samples holds 319 - 44
    // + 1 = 276.
    for (uint32_t i = 44; i < output.size(); ++i)
        ASSERT_EQ(output[i], static_cast<float>(i - 44 + 1)) << i;
}

TEST(Rebufferizer, DirectModeRendersTwoBlocksWithoutDelay)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    // 88 is two whole engine blocks, so nothing has to be held over between calls and output i
    // equals input i, without the 44 zeros of the buffered case.
    ASSERT_TRUE(rebufferizer.SetFixedBlockSize(88));
    EchoEngine engine;
    Host host(88);
    for (uint32_t i = 0; i < 88; ++i)
        host.in[0][i] = static_cast<float>(i + 1);
    ASSERT_TRUE(rebufferizer.Process(host.data, engine));
    EXPECT_EQ(rebufferizer.GetBlocksInLastCall(), 2u);
    for (uint32_t i = 0; i < 88; ++i)
        ASSERT_EQ(host.out[0][i], static_cast<float>(i + 1)) << i;
}

TEST(Rebufferizer, FixedBlockSizeOf4096IsRefused)
{
    Rebufferizer rebufferizer;
    // 4095 is the largest size accepted. The refusal must also leave no size stored, which is why
    // the getter is read before the valid call.
    EXPECT_FALSE(rebufferizer.SetFixedBlockSize(4096));
    EXPECT_FALSE(rebufferizer.GetFixedBlockSize().has_value());
    EXPECT_TRUE(rebufferizer.SetFixedBlockSize(4095));
    EXPECT_EQ(rebufferizer.GetFixedBlockSize(), 4095u);
}

TEST(Rebufferizer, ParameterChangesReachTheEngineBlocksAtTheirBoundaries)
{
    struct Case
    {
        uint32_t frames;
        std::vector<ParameterPacket> changes;
        std::vector<float> expectedPerBlock;
    };
    // The second engine block starts at host sample 44. In the first row the last change lies
    // before it, at 40, so its value 0.75 holds there. In the second row 44 is halfway between the
    // changes at 0 and 88, so the block starts at 0.0 + (44 / 88) * 1.0 = 0.5.
    const std::vector<Case> cases = {
        {64, {{7, 0, 0.25f}, {7, 40, 0.75f}}, {0.25f, 0.75f}},
        {128, {{7, 0, 0.0f}, {7, 88, 1.0f}}, {0.0f, 0.5f}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.frames);
        Rebufferizer rebufferizer;
        rebufferizer.SetUp(EchoInfo(44), 0);
        EchoEngine engine;
        Host host(row.frames);
        for (const ParameterPacket& change : row.changes)
            host.data.PushParameterChange(change);
        ASSERT_TRUE(rebufferizer.Process(host.data, engine));
        // Drive the following block without changes so the second engine block completes.
        host.data.ClearParameterChanges();
        ASSERT_TRUE(rebufferizer.Process(host.data, engine));
        // At least, not exactly: two calls of 64 samples complete 2 engine blocks, two of 128
        // complete 5, and the rows describe only the first two.
        ASSERT_GE(engine.blocks.size(), row.expectedPerBlock.size());
        for (size_t b = 0; b < row.expectedPerBlock.size(); ++b)
        {
            SCOPED_TRACE(b);
            // A block must be given a value even when no host change falls inside it, as in the
            // second block of either row.
            ASSERT_FALSE(engine.blocks[b].empty());
            EXPECT_EQ(engine.blocks[b].front().mId, 7u);
            EXPECT_NEAR(engine.blocks[b].front().mValue, row.expectedPerBlock[b], 1e-6);
        }
    }
}

TEST(Rebufferizer, SeveralChangesAtOffsetZeroAreAllDeliveredInOrder)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    EchoEngine engine;
    Host host(64);
    for (float v : {0.1f, 0.2f, 0.3f})
        host.data.PushParameterChange({3, 0, v});
    ASSERT_TRUE(rebufferizer.Process(host.data, engine));
    // The 64 samples complete one engine block. Changes that share an id and an offset must not be
    // merged into the last one, so all three are expected.
    ASSERT_EQ(engine.blocks.at(0).size(), 3u);
    EXPECT_FLOAT_EQ(engine.blocks[0][0].mValue, 0.1f);
    EXPECT_FLOAT_EQ(engine.blocks[0][2].mValue, 0.3f);
}

TEST(Rebufferizer, MidiEventsMoveToTheirEngineBlockSample)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    EchoEngine engine;
    Host host(64);
    MidiPacket early{{0x90, 60, 100, 0}, 10, 3, 0};
    MidiPacket late{{0x80, 60, 0, 0}, 50, 3, 0};
    MidiPacket beyond{{0x80, 61, 0, 0}, 70, 3, 0};
    host.data.PushMidiEvent(early);
    host.data.PushMidiEvent(late);
    host.data.PushMidiEvent(beyond);
    ASSERT_TRUE(rebufferizer.Process(host.data, engine));
    // Left in place, the events would be delivered again: the one at 10 would land at 20 + 10 = 30
    // in the second engine block, which would then hold three.
    host.data.ClearMidiEvents();
    ASSERT_TRUE(rebufferizer.Process(host.data, engine));
    ASSERT_EQ(engine.midi.at(0).size(), 1u);
    EXPECT_EQ(engine.midi[0][0].mSampleOffset, 10u);
    // The second engine block starts at host sample 44: 50 lands on 6, 70 (beyond the host block) on 63 - 44.
    ASSERT_EQ(engine.midi.at(1).size(), 2u);
    EXPECT_EQ(engine.midi[1][0].mSampleOffset, 6u);
    EXPECT_EQ(engine.midi[1][1].mSampleOffset, 19u);
}

TEST(Rebufferizer, HostChannelsBeyondTheInfoAreRefused)
{
    Rebufferizer rebufferizer;
    auto info = EchoInfo(44);
    // The host still offers two inputs. Process has to refuse before it renders anything, so the
    // engine's log stays empty.
    info.mInputNumber = 1;
    rebufferizer.SetUp(info, 0);
    EchoEngine engine;
    Host host(64);
    EXPECT_FALSE(rebufferizer.Process(host.data, engine));
    EXPECT_TRUE(engine.blocks.empty());
}

TEST(Rebufferizer, ShortHostBlocksCompleteAnEngineBlockAboutEveryThirdCall)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    EchoEngine engine;
    Host host(16);
    std::vector<uint32_t> blocks;
    for (int call = 0; call < 6; ++call)
    {
        ASSERT_TRUE(rebufferizer.Process(host.data, engine));
        blocks.push_back(rebufferizer.GetBlocksInLastCall());
    }
    // The fill goes 16, 32, then 48 renders a block and leaves 4; 20, 36, then 52 renders the next
    // and leaves 8.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{0, 0, 1, 0, 0, 1}));
}

// Short and long host blocks with changes at every kind of offset (a fixed
// seed): every value the engine receives is a finite number, also where a
// change falls on the sample an interpolation starts from after a short
// block's shift.
TEST(Rebufferizer, InterpolatedChangesStayFiniteOverShortAndLongBlocks)
{
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(EchoInfo(44), 0);
    EchoEngine engine;
    // The generator's sequence is fixed by the standard, and plain remainders keep the draws alike
    // on every platform. Adding, removing or reordering a draw below changes all later ones and
    // loses the case named here.
    std::mt19937 random(91);  // its 46th call shifts onto a change's own sample
    for (int call = 0; call < 64; ++call)
    {
        // Every fifth call has 1 to 100 frames, the others 1 to 20, so many calls complete no
        // engine block and changes have to be carried over.
        const uint32_t frames = 1 + random() % (call % 5 == 0 ? 100 : 20);
        Host host(frames);
        const uint32_t changes = random() % 6;
        std::vector<int32_t> offsets;
        for (uint32_t k = 0; k < changes; ++k)
            offsets.push_back(static_cast<int32_t>(random() % frames));
        // Puts the changes in time order; equal offsets stay in, so several changes on one sample
        // are covered too.
        std::sort(offsets.begin(), offsets.end());
        for (int32_t offset : offsets)
            host.data.PushParameterChange({7, offset, static_cast<float>(random() % 1000) / 999.0f});
        ASSERT_TRUE(rebufferizer.Process(host.data, engine));
    }
    size_t values = 0;
    for (const auto& block : engine.blocks)
        for (const ParameterPacket& packet : block)
        {
            EXPECT_TRUE(std::isfinite(packet.mValue)) << values;
            ++values;
        }
    // Keeps the test from passing merely because the engine received few values or none.
    EXPECT_GT(values, 20u);
}

TEST(ProcessDataWithBuffers, EachListHoldsItsCapacityAndTheOutputOnlyRecordTakesNoChanges)
{
    using Lists = ProcessDataWithBuffers::Lists;
    for (const Lists lists : {Lists::All, Lists::OutputOnly})
    {
        SCOPED_TRACE(lists == Lists::All ? "all lists" : "output only");
        ProcessDataWithBuffers record(lists);
        const bool all = lists == Lists::All;
        const uint32_t parameters = all ? ProcessDataWithBuffers::kParameterCapacity : 0;
        const uint32_t data = all ? ProcessDataWithBuffers::kDataCapacity : 0;
        EXPECT_EQ(record.ParameterChangeRoom(), parameters);
        // For the output-only record this loop runs zero times, so the push after it is the very
        // first one and must already fail.
        for (uint32_t i = 0; i < parameters; ++i)
            ASSERT_TRUE(record.PushParameterChange({i, 0, 0.5f}));
        EXPECT_FALSE(record.PushParameterChange({7, 0, 0.5f}));
        EXPECT_EQ(record.ParameterChangeRoom(), 0u);
        for (uint32_t i = 0; i < data; ++i)
            ASSERT_TRUE(record.PushDataChange({i, 0, 0, nullptr}));
        EXPECT_FALSE(record.PushDataChange({7, 0, 0, nullptr}));
        EXPECT_EQ(record.DataChanges().size(), data);
        // The engine's lists are there in both: MIDI out, output parameters, slot MIDI.
        for (uint32_t i = 0; i < ProcessDataWithBuffers::kMidiCapacity; ++i)
            ASSERT_TRUE(record.PushMidiOutputEvent(MidiPacket{{0x90, 60, 100, 0}, i, 3, 0}));
        EXPECT_FALSE(record.PushMidiOutputEvent(MidiPacket{}));
        for (uint32_t i = 0; i < ProcessDataWithBuffers::kOutputParameterCapacity; ++i)
            ASSERT_TRUE(record.PushOutputParameterEvent({i, static_cast<int32_t>(i), 0.25f}));
        EXPECT_FALSE(record.PushOutputParameterEvent({1, 0, 0.25f}));
        // Moves every offset back by 4000 and drops the events that would fall before 0. Event i
        // was pushed at offset i, so the 96 left of a full list are 4000 to 4095, and the first is
        // now at 0.
        record.ShiftOutputParameterEvents(4000);
        ASSERT_EQ(record.OutputParameterEvents().size(), 96u);
        EXPECT_EQ(record.OutputParameterEvents()[0].mId, 4000u);
        EXPECT_EQ(record.OutputParameterEvents()[0].mSampleOffset, 0);
        record.SetSlotMidiOutputCount(4);
        for (uint32_t list = 0; list < ProcessDataWithBuffers::kSlotMidiLists; ++list)
        {
            auto slotList = record.GetSlotMidiOutput(list);
            ASSERT_TRUE(slotList.has_value());
            EXPECT_EQ(slotList->capacity, ProcessDataWithBuffers::kMidiCapacity);
            EXPECT_EQ(*slotList->count, 0u);
            slotList->events[slotList->capacity - 1].mSampleOffset = 9;  // the whole list is writable
        }
        record.ClearEvents();
        EXPECT_EQ(record.ParameterChangeRoom(), parameters);
        EXPECT_TRUE(record.MidiEvents().empty());
    }
}
