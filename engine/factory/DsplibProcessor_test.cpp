/*
 * Drives the DsplibProcessor adapter through its host-side calls with a fake synth behind it, then
 * checks what reached the synth and what came back to the host. FakeSynth records its inputs and
 * gives predictable output, so a test compares its public fields with the record it passed in.
 * Block supplies that record together with its audio buffers, and the FlatAdapter fixture owns a
 * new processor for each test. Audio reaches the synth only after SetSampleRate, so tests that
 * need sound call Prepare first. Events pushed by a test stay queued across Process calls until
 * ClearEventQueues.
 */
#include "engine/factory/DsplibProcessor.h"

#include "engine/framework/UnitModule.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Vellmar::Processor;
using Vellmar::dsp::EngineEvent;
using Vellmar::dsp::EventQueue;
using Vellmar::dsp::ProcessContext;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <typename Entry, uint32_t Capacity>
struct FakeQueue
{
    uint64_t GetCount() const { return count; }
    const Entry* GetEvents() const { return entries; }
    const Entry* GetPackets() const { return entries; }
    void Clear() { count = 0; }
    void Push(const Entry& entry) { entries[count++] = entry; }

    uint64_t count = 0;
    Entry entries[Capacity] = {};
};

// A size of zero with a null pointer is how the fake says that a parameter has no data bytes.
struct FakeData
{
    uint64_t size = 0;
    const uint8_t* data = nullptr;
};

// There is no terminating zero, so comparisons must use sizeof and memcmp rather than string
// functions.
const uint8_t kBlobBytes[12] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'};

// Three parameters: "Gain" (its value is written to every output sample),
// "Pitch", and "Blob" with 12 data bytes. Echoes its MIDI input and then
// `emitted` into its MIDI output.
class FakeSynth : public Vellmar::dsp::UnitModule
{
public:
    static constexpr uint32_t kGain = 0;
    static constexpr uint32_t kPitch = 1;
    static constexpr uint32_t kBlob = 2;

    // The names decide how many parameters the synth has, so a subclass can vary them without
    // touching the rest of the fake.
    explicit FakeSynth(const std::vector<std::string>& names = {"Gain", "Pitch", "Blob"})
        : UnitModule("", 0, 2, names)
    {
    }

    void Clear() override { ++clearCalls; }
    void Prepare(float sampleRate, uint32_t blockSize) override
    {
        preparedRate = sampleRate;
        preparedBlock = blockSize;
    }
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext&) override
    {
        ++applyCalls;
        return true;
    }
    // Records the call before producing output. The MIDI echo comes first and `emitted` second, an
    // order the MIDI output test relies on.
    bool Process(const ProcessContext& context) override
    {
        ++processCalls;
        // Has to be read during the call, because the adapter puts the caller's mode back before
        // its own Process returns.
        seenControl = _mm_getcsr();
        // The copy still holds pointers to the host's buffers, so follow them only while the
        // test's Block is alive.
        seen = context;
        // Copies the queue itself, since the context holds only a pointer to it and
        // ClearEventQueues may empty the queue before the test looks.
        seenEvents = *context.midiIn;
        // The qualified call bypasses the override below, so setting `reported` changes what the
        // host reads but not the audio level.
        const float level = UnitModule::GetParameterNormalized(kGain);
        for (uint32_t c = 0; c < context.outputCount; ++c)
            std::fill_n(context.outputs[c], context.sampleCount, level);
        for (uint32_t i = 0; i < context.midiIn->count; ++i)
            context.midiOut->Push(context.midiIn->events[i]);
        for (const EngineEvent& event : emitted)
            context.midiOut->Push(event);
        return true;
    }

    float GetParameterNormalized(uint32_t index) override
    {
        return reported ? *reported : UnitModule::GetParameterNormalized(index);
    }

    // The adapter is a template over the synth type and calls these members by name. That is why
    // they can return the test's own queue and data types and need no `override`.
    FakeQueue<OutputParameterEvent, 64>& GetOutputParameterEvents() { return parameterEvents; }
    FakeQueue<OutputPacket, 10>& GetOutputPackets() { return packets; }
    void GetTooltipText(uint32_t index, uint32_t capacity, char* text)
    {
        // The index in the text lets a test see which parameter the adapter asked about.
        std::snprintf(text, capacity, "tip %u", index);
    }
    FakeData GetParameterData(uint32_t index)
    {
        return index == kBlob ? FakeData{sizeof kBlobBytes, kBlobBytes} : FakeData{};
    }
    bool SetParameterData(uint32_t index, const void* data, uint64_t size)
    {
        // The explicit size keeps exactly the bytes passed in, with no need for a terminator and
        // no stop at an embedded zero.
        dataSet.push_back({index, std::string(static_cast<const char*>(data), size)});
        return true;
    }
    // An arbitrary value unlike the block sizes in use, so that a sum such as 48 + 7 shows both
    // parts.
    int32_t GetLatency() { return 7; }

    float preparedRate = 0.0f;
    uint32_t preparedBlock = 0;
    int clearCalls = 0;
    int applyCalls = 0;
    int processCalls = 0;
    unsigned seenControl = 0;  // MXCSR while the synth ran
    ProcessContext seen;
    EventQueue seenEvents;
    std::vector<EngineEvent> emitted;
    std::optional<float> reported;  // answers every GetParameterNormalized
    std::vector<std::pair<uint32_t, std::string>> dataSet;
    FakeQueue<OutputParameterEvent, 64> parameterEvents;
    FakeQueue<OutputPacket, 10> packets;
};

// Names at the edge of the 256-byte description: 255 characters fit, 256 do
// not; the third name is empty.
class LongNameSynth : public FakeSynth
{
public:
    LongNameSynth() : FakeSynth({std::string(255, 'a'), std::string(300, 'b'), ""}) {}
};

using Processor = DsplibProcessor<FakeSynth, 1>;

// Index space of the fake: its three parameters, then the two tooltip ones.
constexpr uint32_t kTooltipUpdate = 3;
// Its text is delivered as a packet or described as data; the tests expect writing it as a float
// value to be refused.
constexpr uint32_t kTooltipText = 4;
constexpr uint32_t kParameterCount = 5;

// Keeps the logged lines with their type so that tests can check both the wording and the number
// of reports.
class RecordingHandler : public IProcessorHandler
{
public:
    void Log(const char* text, int32_t type) override { lines.push_back({text, type}); }
    void Dump(const uint8_t*, uint64_t) override {}

    std::vector<std::pair<std::string, int32_t>> lines;
};

// One host process record with its own buffers.
struct Block
{
    // Lays the buffers out as outputs, then inputs, then one feedback channel. With 2 outputs and
    // 1 input, pointers 0 and 1 are outputs, 2 is the input and 3 is the feedback. The samples
    // start at 0.5 so that a zero afterwards proves that something wrote it.
    explicit Block(uint32_t samples, uint32_t outputs = 2, uint32_t inputs = 0)
        : buffers(outputs + inputs + 1, std::vector<float>(samples, 0.5f))
    {
        for (auto& buffer : buffers)
            pointers.push_back(buffer.data());
        // Taken only after the last push_back, because growing the vector could move its storage.
        // A copied Block would still point into the original, so use each one in place.
        data.mOutputs = pointers.data();
        data.mOutputNumber = outputs;
        data.mInputs = inputs > 0 ? pointers.data() + outputs : nullptr;
        data.mInputNumber = inputs;
        data.mFeedbacks = pointers.data() + outputs + inputs;
        data.mFeedbackNumber = 1;
        data.mSampleNumber = samples;
    }

    // Covers the input and feedback buffers as well as the outputs.
    bool AllZero() const
    {
        for (const auto& buffer : buffers)
            for (float sample : buffer)
                if (sample != 0.0f)
                    return false;
        return true;
    }

    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    VellmarProcessData data;
};

class FlatAdapter : public testing::Test
{
protected:
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with an
    // unprepared processor.
    void Prepare(float rate = 44100.0f) { ASSERT_TRUE(processor->SetSampleRate(&rate)); }
    FakeSynth& Synth() { return processor->GetSynth(); }
    // Expects success even when the queue is full: a dropped message is not reported to the host.
    void PushNote(uint8_t status, uint8_t note, uint8_t velocity)
    {
        const uint8_t bytes[3] = {status, note, velocity};
        EXPECT_TRUE(processor->PushMidiEvent(bytes));
    }

    // Googletest builds a new fixture object for each test, so call counters and queued events
    // never carry over from one test to the next.
    std::unique_ptr<Processor> processor = std::make_unique<Processor>();
};

}  // namespace

TEST_F(FlatAdapter, InformationRecordBeforeAndAfterInit)
{
    // The parameter count reads 0 until Init and 5 afterwards, the last two being the tooltip
    // parameters.
    EXPECT_EQ(*processor->GetInfo(), 0u);
    Info_V6* info = processor->GetInfo_V6();
    // Both accessors must give the same object, seen through its older base type, so a host using
    // either one reads the same values.
    EXPECT_EQ(static_cast<Info*>(info), processor->GetInfo_V5());
    EXPECT_EQ(info->mOutputNumber, 2u);
    EXPECT_EQ(info->mInputNumber, 0u);
    EXPECT_EQ(info->mBlockSize, 44u);
    EXPECT_EQ(info->mMinSampleRate, 44100.0f);
    EXPECT_EQ(info->mMaxSampleRate, 384000.0f);

    RecordingHandler handler;
    EXPECT_TRUE(processor->Init(&handler, nullptr, 100));
    EXPECT_EQ(*processor->GetInfo(), kParameterCount);
    EXPECT_EQ(processor->GetParameterCount(), kParameterCount);
    EXPECT_EQ(processor->GetInfoLevel(), 9u);

    // The host writes its block size into the live record.
    info->mBlockSize = 48;
    // Total latency adds the block size found in the record at the time of the call, so the 48
    // just written gives 48 + 7 = 55 instead of 44 + 7 = 51.
    EXPECT_EQ(processor->GetProcessorLatency(), 7);
    EXPECT_EQ(processor->GetTotalLatency(), 48 + 7);

    // MIDI output travels in the process record only.
    MidiEvent* midi = nullptr;
    // Starts at -1 so that the 0 below proves the call wrote the count even though it returned
    // false.
    int32_t midiCount = -1;
    EXPECT_FALSE(processor->GetOutputMidiEvents(&midi, &midiCount));
    EXPECT_EQ(midiCount, 0);
}

TEST_F(FlatAdapter, BlockSizeFollowsTheClampedRate)
{
    // The rate is clamped to 44100..384000, divided by 1000 and truncated: 352800 gives 352.8 and
    // so 352, while 22050 is first raised to 44100 and gives 44. NaN ends at the upper limit, as
    // positive infinity does.
    const struct
    {
        float rate;
        uint32_t block;
    } cases[] = {
        {44100.0f, 44},  {48000.0f, 48},   {88200.0f, 88},   {96000.0f, 96},   {176400.0f, 176},
        {192000.0f, 192}, {352800.0f, 352}, {384000.0f, 384}, {22050.0f, 44},   {0.0f, 44},
        {-48000.0f, 44}, {500000.0f, 384}, {kInfinity, 384}, {kNaN, 384},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(processor->GetBlockSize(c.rate), c.block);
    }
}

TEST_F(FlatAdapter, SetSampleRatePreparesTheSynthForTheClampedRate)
{
    const struct
    {
        float rate;
        float preparedRate;
        uint32_t preparedBlock;
    } cases[] = {
        {22050.0f, 44100.0f, 44},    {44100.0f, 44100.0f, 44},   {48000.0f, 48000.0f, 48},
        {96000.0f, 96000.0f, 96},    {500000.0f, 384000.0f, 384}, {kNaN, 384000.0f, 384},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        float rate = c.rate;
        EXPECT_TRUE(processor->SetSampleRate(&rate));
        EXPECT_EQ(Synth().preparedRate, c.preparedRate);
        EXPECT_EQ(Synth().preparedBlock, c.preparedBlock);
        // Compares bytes because NaN never equals itself. The clamped rate goes to the synth only;
        // the caller's variable keeps what it held.
        EXPECT_EQ(std::memcmp(&rate, &c.rate, sizeof rate), 0) << "the caller's rate changed";
    }
}

// Without a rate, Process still returns true but writes zeros and skips the synth. The note pushed
// beforehand must survive that call and arrive with the first real block.
TEST_F(FlatAdapter, ProcessBeforeTheRateIsSetGivesSilenceAndKeepsTheEvents)
{
    PushNote(0x90, 69, 100);
    Block block(44);
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_TRUE(block.AllZero());
    EXPECT_EQ(Synth().applyCalls, 0);
    EXPECT_EQ(Synth().processCalls, 0);

    Prepare();
    // Set on the synth directly; the fake writes this level to its outputs, so 0.25 in the buffers
    // proves that it ran.
    Synth().SetParameterNormalized(FakeSynth::kGain, 0.25f);
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(Synth().processCalls, 1);
    ASSERT_EQ(Synth().seenEvents.count, 1u);
    EXPECT_EQ(Synth().seenEvents.events[0].data1, 69);
    EXPECT_EQ(block.buffers[0][43], 0.25f);
    EXPECT_EQ(block.buffers[1][0], 0.25f);
    // Stays silent because the fake writes only to context.outputs, which does not include this
    // channel.
    EXPECT_EQ(block.buffers[2][0], 0.0f) << "feedback channel";
}

TEST_F(FlatAdapter, ProcessHandsTheRecordToTheSynth)
{
    Prepare(48000.0f);
    PushNote(0x90, 60, 90);
    PushNote(0xB0, 1, 64);
    Block block(48);
    // The numbers differ from each other and from the 120 tempo default, so a value copied into
    // the wrong context field shows up below.
    block.data.mTransport = {1, 48000.0f, 133.0f, true, 17.5f};
    block.data.mReserved1 = 5;
    block.data.mReserved2 = 0.75f;
    // Borrows an output buffer because only the pointer and the count are checked, never the
    // samples.
    float* sidechain[1] = {block.buffers[0].data()};
    block.data.mSidechainInputs = sidechain;
    block.data.mSidechainNumber = 1;
    EXPECT_TRUE(processor->Process(&block.data));

    const ProcessContext& seen = Synth().seen;
    // Equal pointers mean that the synth works directly in the host's buffers, without a copy in
    // between.
    EXPECT_EQ(seen.outputs, block.data.mOutputs);
    EXPECT_EQ(seen.outputCount, 2u);
    EXPECT_EQ(seen.inputs, nullptr);
    EXPECT_EQ(seen.inputCount, 0u);
    EXPECT_EQ(seen.sidechainInputs, sidechain);
    EXPECT_EQ(seen.sidechainCount, 1u);
    EXPECT_EQ(seen.auxOutputs, block.data.mFeedbacks);
    EXPECT_EQ(seen.auxOutputCount, 1u);
    EXPECT_EQ(seen.sampleCount, 48u);
    EXPECT_EQ(seen.tempo, 133.0f);
    EXPECT_EQ(seen.songPosition, 17.5f);
    EXPECT_TRUE(seen.playing);
    EXPECT_EQ(seen.offline, 1);
    EXPECT_EQ(seen.hostInt, 5u);
    EXPECT_EQ(seen.hostFloat, 0.75f);
    ASSERT_EQ(Synth().seenEvents.count, 2u);
    // The second message pushed is second in the queue, so arrival order is kept.
    const EngineEvent& control = Synth().seenEvents.events[1];
    EXPECT_EQ(control.type, 1u);
    EXPECT_EQ(control.sampleOffset, 0);
    EXPECT_EQ(control.status, 0xB0);
    EXPECT_EQ(control.data1, 1);
    EXPECT_EQ(control.data2, 64);
    EXPECT_FALSE(Synth().IsResetPending());

    // Any offline value other than 1 is online.
    block.data.mTransport.mOffline = 2;
    processor->Process(&block.data);
    EXPECT_EQ(Synth().seen.offline, 0);
}

TEST_F(FlatAdapter, ProcessSkipsTheSynthForChannelsItLacks)
{
    Prepare();
    Synth().SetParameterNormalized(FakeSynth::kGain, 1.0f);
    // The synth has 2 outputs and no inputs; each row has one channel too many on one side. The
    // gain of 1 would make the outputs non-zero if the synth ran.
    const struct
    {
        uint32_t outputs;
        uint32_t inputs;
    } cases[] = {{3, 0}, {2, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.outputs << " outputs, " << c.inputs << " inputs");
        Block block(44, c.outputs, c.inputs);
        EXPECT_TRUE(processor->Process(&block.data));
        for (uint32_t o = 0; o < c.outputs; ++o)
            EXPECT_EQ(block.buffers[o][0], 0.0f);
        // The processor is shared by both rows, so this count also covers the earlier one.
        EXPECT_EQ(Synth().processCalls, 0);
    }
}

TEST_F(FlatAdapter, MidiOutputCarriesTheSynthsMessages)
{
    Prepare();
    PushNote(0x90, 64, 1);
    EngineEvent other;
    // Only type 1 events become MIDI output, so this one must be missing from the result. Three
    // events enter the synth's queue and two reach the host.
    other.type = 2;
    other.status = 0x80;
    EngineEvent off;
    off.type = 1;
    off.sampleOffset = 12;
    off.status = 0x80;
    off.data1 = 64;
    Synth().emitted = {other, off};
    Block block(44);
    processor->Process(&block.data);

    ASSERT_EQ(block.data.mMidiOutputNumber, 2u);
    const MidiEvent* events = block.data.mMidiOutput;
    const uint8_t expected[2][4] = {{0x90, 64, 1, 0}, {0x80, 64, 0, 0}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(events[i].mBytes, expected[i], 4), 0);
        // The note-off was emitted at offset 12, yet the host's event carries 0.
        EXPECT_EQ(events[i].mSampleOffset, 0u);
        EXPECT_EQ(events[i].mLength, 3u);
        EXPECT_EQ(events[i].mReserved, 0u);
    }

    // Without ClearEventQueues the synth's output keeps growing.
    processor->Process(&block.data);
    // The input note is still queued as well, so the second call adds its echo and the note-off
    // again: 2 + 2 = 4.
    EXPECT_EQ(block.data.mMidiOutputNumber, 4u);
    processor->ClearEventQueues();
    // Both sources have to go: ClearEventQueues drops the input that would be echoed, and this
    // drops what the fake adds itself.
    Synth().emitted.clear();
    processor->Process(&block.data);
    EXPECT_EQ(block.data.mMidiOutputNumber, 0u);

    // This processor has no MIDI output buses: a record that names some is
    // left alone.
    MidiOutputBus bus;
    MidiOutputBus* buses[1] = {&bus};
    block.data.mMidiOutputBuses = buses;
    block.data.mMidiOutputBusNumber = 1;
    processor->Process(&block.data);
    EXPECT_EQ(bus.mEvents, nullptr);
}

TEST_F(FlatAdapter, FullInputQueueDropsFurtherMessages)
{
    Prepare();
    // One message more than the queue holds, each with its own note and velocity pair. Message 255
    // is note 127 with velocity 2 and message 256 is note 0 with velocity 3, so the checks below
    // show that the newest message is dropped, not the oldest.
    for (uint32_t i = 0; i < 257; ++i)
        PushNote(0x90, static_cast<uint8_t>(i % 128), static_cast<uint8_t>(i / 128 + 1));
    Block block(44);
    processor->Process(&block.data);
    ASSERT_EQ(Synth().seenEvents.count, 256u);
    EXPECT_EQ(Synth().seenEvents.events[255].data1, 255 % 128);
    EXPECT_EQ(Synth().seenEvents.events[255].data2, 255 / 128 + 1);

    // Process leaves the input to the host's ClearEventQueues.
    processor->Process(&block.data);
    EXPECT_EQ(Synth().seenEvents.count, 256u);
    EXPECT_TRUE(processor->ClearEventQueues());
    PushNote(0x80, 5, 0);
    processor->Process(&block.data);
    ASSERT_EQ(Synth().seenEvents.count, 1u);
    EXPECT_EQ(Synth().seenEvents.events[0].data1, 5);
}

TEST_F(FlatAdapter, ParameterValuesRouteToTheSynth)
{
    EXPECT_TRUE(processor->SetParameterValue(FakeSynth::kPitch, 0.625f));
    float value = 0.0f;
    EXPECT_TRUE(processor->GetParameterValue(FakeSynth::kPitch, &value));
    EXPECT_EQ(value, 0.625f);
    EXPECT_EQ(Synth().GetParameter(FakeSynth::kPitch).GetNormalized(), 0.625f);

    // Set: the tooltip text cannot be written; indices past the last are refused.
    for (uint32_t index : {kTooltipText, kParameterCount, 1000u})
    {
        SCOPED_TRACE(index);
        EXPECT_FALSE(processor->SetParameterValue(index, 0.5f));
    }

    // For a synth parameter the answer is written to the caller even when it is negative and the
    // call fails. The tooltip parameters leave the caller's value alone: the update one always
    // succeeds, while the text one is judged by the value passed in, failing for -1 and NaN.
    // Indices past the last fail and write nothing.
    const struct
    {
        uint32_t index;
        std::optional<float> synthAnswer;
        float callersValue;
        bool result;
        float valueAfter;
    } cases[] = {
        {FakeSynth::kGain, -1.0f, 0.5f, false, -1.0f},
        {FakeSynth::kGain, 0.0f, 0.5f, true, 0.0f},
        {kTooltipUpdate, std::nullopt, 0.5f, true, 0.5f},
        {kTooltipUpdate, std::nullopt, -1.0f, true, -1.0f},
        {kTooltipText, std::nullopt, 0.5f, true, 0.5f},
        {kTooltipText, std::nullopt, -1.0f, false, -1.0f},
        {kTooltipText, std::nullopt, kNaN, false, kNaN},
        {kParameterCount, std::nullopt, 0.5f, false, 0.5f},
        {1000, std::nullopt, 0.5f, false, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", caller's value " << c.callersValue);
        // Rows without an answer reset this to empty, so the value from an earlier row does not
        // linger.
        Synth().reported = c.synthAnswer;
        float got = c.callersValue;
        EXPECT_EQ(processor->GetParameterValue(c.index, &got), c.result);
        // NaN compares unequal even to itself, so EXPECT_EQ could never pass for that row.
        if (std::isnan(c.valueAfter))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, c.valueAfter);
    }
    Synth().reported = kNaN;
    EXPECT_FALSE(processor->GetParameterValue(FakeSynth::kGain, &value));
}

TEST_F(FlatAdapter, TooltipRequestBecomesTheNextPacket)
{
    // Queued before the tooltip request, yet it must come out after it.
    Synth().packets.Push({FakeSynth::kBlob, 12, kBlobBytes});
    // The value is a parameter index sent as a float and truncated, so 1.7 asks for the tooltip of
    // parameter 1.
    EXPECT_TRUE(processor->SetParameterValue(kTooltipUpdate, 1.7f));

    OutputPacket* packets = nullptr;
    int32_t count = -1;
    EXPECT_TRUE(processor->GetOutputPackets(&packets, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(packets[0].mId, kTooltipText);
    EXPECT_EQ(packets[0].mSize, 256u);
    EXPECT_STREQ(reinterpret_cast<const char*>(packets[0].mData), "tip 1");

    // The synth's packets follow on the next call, then nothing.
    EXPECT_TRUE(processor->GetOutputPackets(&packets, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(packets[0].mId, FakeSynth::kBlob);
    EXPECT_FALSE(processor->GetOutputPackets(&packets, &count));
    EXPECT_EQ(packets, nullptr);
    EXPECT_EQ(count, 0);

    // Values that name no parameter leave nothing pending.
    for (float value : {5.0f, 2607.0f, -1.0f, -3.0f, kNaN})
    {
        SCOPED_TRACE(value);
        EXPECT_TRUE(processor->SetParameterValue(kTooltipUpdate, value));
        EXPECT_FALSE(processor->GetOutputPackets(&packets, &count));
    }
    // A fraction above -1 truncates to parameter 0; the last index still asks.
    for (float value : {-0.5f, 4.0f})
    {
        SCOPED_TRACE(value);
        EXPECT_TRUE(processor->SetParameterValue(kTooltipUpdate, value));
        EXPECT_TRUE(processor->GetOutputPackets(&packets, &count));
        EXPECT_STREQ(reinterpret_cast<const char*>(packets[0].mData), value < 0 ? "tip 0" : "tip 4");
    }
}

TEST_F(FlatAdapter, OutputParameterEventsAreHandedOutOnce)
{
    Synth().parameterEvents.Push({1, 0.5f, 0});
    Synth().parameterEvents.Push({2, 0.25f, 0});
    OutputParameterEvent* events = nullptr;
    int32_t count = -1;
    EXPECT_TRUE(processor->GetOutputParameterEvents(&events, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(events[1].mIndex, 2u);
    EXPECT_EQ(events[1].mValue, 0.25f);

    // The first call used up the queue. An empty queue gives false, a null pointer and a zero
    // count, so the old pointer is not left with the caller.
    EXPECT_FALSE(processor->GetOutputParameterEvents(&events, &count));
    EXPECT_EQ(events, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(FlatAdapter, ParameterDescriptions)
{
    const struct
    {
        uint32_t index;
        bool result;
        const char* name;
        uint32_t kind;
        uint64_t dataSize;
    } cases[] = {
        {FakeSynth::kGain, true, "Gain", kValueKindFloat, 0},
        {FakeSynth::kBlob, true, "Blob", kValueKindData, 12},
        {kTooltipUpdate, true, "ToolTipUpdate", kValueKindFloat, 0},
        {kTooltipText, true, "ToolTipText", kValueKindData, 256},
        {kParameterCount, false, "", kValueKindFloat, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        ParameterInfo info;
        // A marker value: for an index past the last parameter the id must stay 99, while valid
        // indices overwrite it.
        uint32_t id = 99;
        EXPECT_EQ(processor->GetParameterInfoChecked(c.index, &id, &info), c.result);
        EXPECT_STREQ(info.mName, c.name);
        EXPECT_EQ(info.mValueKind, c.kind);
        EXPECT_EQ(info.mDataSize, c.dataSize);
        EXPECT_EQ(id, c.index < kParameterCount ? c.index : 99u);
        EXPECT_EQ(info.mRangeFirst, 0.0f);
        EXPECT_EQ(info.mRangeSecond, 1.0f);
        EXPECT_EQ(info.mFlags, 0u);
    }
}

// Uses its own processor because the fixture is tied to FakeSynth and its short names.
TEST(FlatAdapterNames, NamesThatDoNotFitFailAndAreReported)
{
    auto processor = std::make_unique<DsplibProcessor<LongNameSynth, 1>>();

    // Before Init there is no handler to report to.
    ParameterInfo info;
    // Must fail quietly: the name is too long, but nothing can be logged yet.
    EXPECT_FALSE(processor->GetParameterInfo(1, &info));

    RecordingHandler handler;
    processor->Init(&handler, nullptr, 0);
    ParameterInfo fits;
    EXPECT_TRUE(processor->GetParameterInfo(0, &fits));
    EXPECT_EQ(std::string(fits.mName), std::string(255, 'a'));
    EXPECT_TRUE(handler.lines.empty());

    ParameterInfo tooLong;
    EXPECT_FALSE(processor->GetParameterInfo(1, &tooLong));
    ASSERT_EQ(handler.lines.size(), 1u);
    // The reported length counts the terminator, 300 + 1 = 301, against a field of 256. The name
    // in the message is itself cut to the 255 characters that fit.
    EXPECT_EQ(handler.lines[0].first, "Param name too long: (301 chars instead of 256) : " + std::string(255, 'b'));
    EXPECT_EQ(handler.lines[0].second, 2);

    // An empty name fails, yet the checked form still writes the id.
    ParameterInfo empty;
    uint32_t id = 99;
    EXPECT_FALSE(processor->GetParameterInfoChecked(2, &id, &empty));
    EXPECT_EQ(id, 2u);
    // Still one line from before, so an empty name fails without being logged.
    EXPECT_EQ(handler.lines.size(), 1u);
}

TEST_F(FlatAdapter, ParameterDataBytes)
{
    // The size goes in as capacity and comes out as the number of bytes the data has. With a
    // capacity of 11 the 12-byte blob is not copied, but the caller learns that 12 are needed. A
    // synth parameter without data sets the size to 0, while the tooltip parameters and bad
    // indices leave it at 64.
    const struct
    {
        uint32_t index;
        uint32_t capacity;
        bool result;
        uint32_t sizeAfter;
        bool copied;
    } cases[] = {
        {FakeSynth::kGain, 64, false, 0, false},
        {FakeSynth::kBlob, 11, false, 12, false},
        {FakeSynth::kBlob, 12, true, 12, true},
        {FakeSynth::kBlob, 64, true, 12, true},
        {kTooltipUpdate, 64, false, 64, false},
        {kTooltipText, 64, true, 64, false},
        {kParameterCount, 64, false, 64, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", capacity " << c.capacity);
        char buffer[64] = {};
        uint32_t size = c.capacity;
        EXPECT_EQ(processor->GetParameterValueText(c.index, buffer, &size), c.result);
        EXPECT_EQ(size, c.sizeAfter);
        if (c.copied)
            EXPECT_EQ(std::memcmp(buffer, kBlobBytes, sizeof kBlobBytes), 0);
        else
            EXPECT_EQ(buffer[0], 0);
    }

    const uint32_t size = 3;
    EXPECT_TRUE(processor->SetParameterData(FakeSynth::kBlob, "xyz", &size));
    ASSERT_EQ(Synth().dataSet.size(), 1u);
    EXPECT_EQ(Synth().dataSet[0], (std::pair<uint32_t, std::string>{FakeSynth::kBlob, "xyz"}));
    EXPECT_FALSE(processor->SetParameterData(kTooltipUpdate, "xyz", &size));
    // Accepted but not passed on: the synth's record still holds one entry at the end.
    EXPECT_TRUE(processor->SetParameterData(kTooltipText, "xyz", &size));
    EXPECT_FALSE(processor->SetParameterData(kParameterCount, "xyz", &size));
    EXPECT_EQ(Synth().dataSet.size(), 1u);
}

// Reset must reach the synth's Clear exactly once, and a value set by the host beforehand has to
// read back unchanged.
TEST_F(FlatAdapter, ResetClearsTheSynthAndKeepsParameters)
{
    processor->SetParameterValue(FakeSynth::kPitch, 0.375f);
    EXPECT_TRUE(processor->Reset());
    EXPECT_EQ(Synth().clearCalls, 1);
    float value = 0.0f;
    processor->GetParameterValue(FakeSynth::kPitch, &value);
    EXPECT_EQ(value, 0.375f);
}

// The host holds the processor as an IProcessor and deletes it through that pointer, so the
// interface needs a virtual destructor and plain `new` must yield 16-byte alignment.
TEST(FlatAdapterMemory, AlignedAndReleasedThroughTheInterface)
{
    for (int i = 0; i < 4; ++i)
    {
        IProcessor* processor = new (std::nothrow) Processor;
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(processor) % 16, 0u);
        delete processor;
    }
}

TEST_F(FlatAdapter, ProcessRunsWithFlushToZeroAndRestoresTheCallersMode)
{
    Prepare(48000.0f);
    Block block(48);
    constexpr unsigned kFlushBits = 0x8040;  // FTZ and DAZ
    const unsigned saved = _mm_getcsr();
    // Clears both bits first; if the test thread already had them set, the check would pass
    // without the adapter doing anything.
    _mm_setcsr(saved & ~kFlushBits);
    const unsigned callers = _mm_getcsr();
    EXPECT_TRUE(processor->Process(&block.data));
    const unsigned after = _mm_getcsr();
    // Restored before the register checks, so later tests on this thread get their original mode
    // back whether or not those checks pass.
    _mm_setcsr(saved);
    EXPECT_EQ(Synth().seenControl & kFlushBits, kFlushBits);
    // Compares the whole register, so rounding mode and exception flags must come back too, not
    // just the two flush bits.
    EXPECT_EQ(after, callers);
}

// NaN and both infinities return false and leave the stored 0.25 in place. Finite values outside
// 0..1 are accepted and clamped instead: 7 becomes 1 and -1e30 becomes 0.
TEST_F(FlatAdapter, NonFiniteValuesAreRefusedAndOthersClamped)
{
    ASSERT_TRUE(processor->SetParameterValue(FakeSynth::kPitch, 0.25f));
    for (const float value : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(value);
        EXPECT_FALSE(processor->SetParameterValue(FakeSynth::kPitch, value));
        EXPECT_EQ(Synth().GetParameter(FakeSynth::kPitch).GetNormalized(), 0.25f);
    }
    EXPECT_TRUE(processor->SetParameterValue(FakeSynth::kPitch, 7.0f));
    EXPECT_EQ(Synth().GetParameter(FakeSynth::kPitch).GetNormalized(), 1.0f);
    EXPECT_TRUE(processor->SetParameterValue(FakeSynth::kPitch, -1e30f));
    EXPECT_EQ(Synth().GetParameter(FakeSynth::kPitch).GetNormalized(), 0.0f);
}

// Process still succeeds when the host sends a tempo or position that is NaN or infinite; the
// synth sees tempo 120 and position 0 in their place. Two rounds are used because NaN and infinity
// need not fail the same comparison.
TEST_F(FlatAdapter, NonFiniteTransportReachesTheSynthAsDefaults)
{
    Prepare(48000.0f);
    Block block(48);
    block.data.mTransport = {1, 48000.0f, kNaN, true, kNaN};
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(Synth().seen.songPosition, 0.0f);
    EXPECT_EQ(Synth().seen.tempo, 120.0f);
    block.data.mTransport = {1, 48000.0f, kInfinity, true, -kInfinity};
    EXPECT_TRUE(processor->Process(&block.data));
    EXPECT_EQ(Synth().seen.songPosition, 0.0f);
    EXPECT_EQ(Synth().seen.tempo, 120.0f);
}
