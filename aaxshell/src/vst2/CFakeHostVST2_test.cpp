// The VST2 fake host over a recording effect made by an entry of the test's
// own: the chunk sizes, the version text, the editor's resizing and the
// output events a plug-in sends outside a block.

#include "aaxshell/src/vst2/CFakeHostVST2.h"

#include "aaxshell/src/AAXShell_Records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Vellmar::Vst2;

// The effect the entry makes; the test owns it.
struct RecordingEffect
{
    AEffect effect{};
    HostCallback host = nullptr;
    std::vector<char> chunk = std::vector<char>(100);
    std::vector<char> restored;
    intptr_t restoredSize = -1;
    uint32_t vendorVersion = 0;
    ERect rect{0, 0, 300, 400};
    int idles = 0;
    void* openedWindow = nullptr;
    // Sent from processReplacing, one note per block when set.
    bool sendInBlock = false;
};

RecordingEffect* gRecordingEffect = nullptr;

intptr_t RecordingDispatcher(AEffect*, int32_t opcode, int32_t, intptr_t value, void* ptr, float)
{
    RecordingEffect& fx = *gRecordingEffect;
    switch (opcode)
    {
    case effGetVendorString: std::strcpy(static_cast<char*>(ptr), "Vellmar"); return 1;
    case effGetVendorVersion: return fx.vendorVersion;
    case effGetChunk: *static_cast<void**>(ptr) = fx.chunk.data(); return static_cast<intptr_t>(fx.chunk.size());
    case effSetChunk:
        fx.restoredSize = value;
        fx.restored.assign(static_cast<char*>(ptr), static_cast<char*>(ptr) + value);
        return 1;
    case effEditGetRect: *static_cast<ERect**>(ptr) = &fx.rect; return 1;
    case effEditOpen: fx.openedWindow = ptr; return 1;
    case effEditIdle: ++fx.idles; return 1;
    default: return 0;
    }
}

void SendNote(AEffect* effect, uint8_t pitch)
{
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = static_cast<char>(pitch);
    note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    gRecordingEffect->host(effect, audioMasterProcessEvents, 0, 0, &events, 0.0f);
}

void RecordingProcess(AEffect* effect, float**, float**, int32_t)
{
    if (gRecordingEffect->sendInBlock)
        SendNote(effect, 1);
}

AEffect* RecordingEntry(HostCallback host)
{
    RecordingEffect& fx = *gRecordingEffect;
    fx.host = host;
    fx.effect.magic = kEffectMagic;
    fx.effect.dispatcher = &RecordingDispatcher;
    fx.effect.processReplacing = &RecordingProcess;
    fx.effect.numParams = 3;
    fx.effect.uniqueID = 0x4B53544C;
    return &fx.effect;
}

class OutputNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override { return nullptr; }
    AAX_ITransport* GetTransport() override { return nullptr; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override
    {
        posted.push_back(*packet);
        return AAX_SUCCESS;
    }
    std::vector<AAX_CMidiPacket> posted; // audio thread only
};

class Container : public AAX_IViewContainer
{
public:
    int32_t GetType() override { return AAX_eViewContainer_Type_HWND; }
    void* GetPtr() override { return reinterpret_cast<void*>(0x2a); }
    AAX_Result GetModifiers(uint32_t*) override { return AAX_SUCCESS; }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    AAX_Result HandleParameterMouseDown(AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result HandleParameterMouseDrag(AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result HandleParameterMouseUp(AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }
    std::vector<AAX_Point> sizes;
};

class FakeHostVST2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRecordingEffect = &fx;
        context.mOutputPP = outputs;
        context.mInputPP = outputs;
        context.mBufferLengthP = &length;
        context.mMIDINodeOutP = &output;
        host.Init();
    }
    void TearDown() override
    {
        host.Quit();
        gRecordingEffect = nullptr;
    }

    RecordingEffect fx;
    CFakeHostVST2 host{nullptr, (gRecordingEffect = &fx, &RecordingEntry)};
    OutputNode output;
    float* outputs[2] = {nullptr, nullptr};
    int32_t length = 0;
    AAXShell_AlgorithmContext context{};
};

TEST_F(FakeHostVST2, AHundredByteChunkIsReportedAs160AndHandedBackAsAHundredBytes)
{
    for (size_t i = 0; i < fx.chunk.size(); ++i)
        fx.chunk[i] = static_cast<char>(i * 7);
    int32_t size = 0;
    host.GetState(size, nullptr);
    EXPECT_EQ(size, 160);
    std::vector<char> data(static_cast<size_t>(size), 0);
    host.GetState(size, data.data());
    EXPECT_EQ(std::vector<char>(data.begin(), data.begin() + 100), fx.chunk);
    host.SetState(size, data.data());
    EXPECT_EQ(fx.restoredSize, 100);
    EXPECT_EQ(fx.restored, fx.chunk);
}

// The data call is given the whole chunk's size: a chunk too small for the
// state gets nothing, and the size it needs.
TEST_F(FakeHostVST2, AChunkTooSmallForTheStateGetsNothing)
{
    for (size_t i = 0; i < fx.chunk.size(); ++i)
        fx.chunk[i] = static_cast<char>(i * 7);
    std::vector<char> data(200, 'x');
    int32_t size = 159;
    host.GetState(size, data.data());
    EXPECT_EQ(size, 160);
    EXPECT_EQ(data, std::vector<char>(200, 'x'));
    host.GetState(size, data.data());
    EXPECT_EQ(std::vector<char>(data.begin(), data.begin() + 100), fx.chunk);
}

TEST_F(FakeHostVST2, TheVendorVersionTextGivesItsBytesFromTheHighestNonZeroOne)
{
    const std::pair<uint32_t, const char*> cases[] = {{0x10203, "V1.2.3"}, {5, "V5"}, {0x01000000, "V1.0.0.0"}, {0, ""}};
    for (const auto& [version, text] : cases)
    {
        fx.vendorVersion = version;
        EXPECT_EQ(host.GetVendorVersion(), text) << version;
    }
    EXPECT_EQ(host.GetUniqueID(), 0x4B53544C);
    EXPECT_EQ(host.GetParameterCount(), 3);
}

TEST_F(FakeHostVST2, OnlyTheFirstTimerWakeupAfterOpeningResizesTheView)
{
    Container container;
    host.CreateGUI(&container);
    EXPECT_EQ(fx.openedWindow, container.GetPtr());
    host.TimerWakeup();
    host.TimerWakeup();
    EXPECT_EQ(fx.idles, 2);
    ASSERT_EQ(container.sizes.size(), 1u);
    EXPECT_EQ(container.sizes[0].vert, 300.0f);
    EXPECT_EQ(container.sizes[0].horz, 400.0f);
    // A size request without a width is answered and changes nothing.
    EXPECT_EQ(fx.host(&fx.effect, audioMasterSizeWindow, 0, 200, nullptr, 0.0f), 1);
    EXPECT_EQ(fx.host(&fx.effect, audioMasterSizeWindow, 500, 250, nullptr, 0.0f), 1);
    ASSERT_EQ(container.sizes.size(), 2u);
    EXPECT_EQ(container.sizes[1].horz, 500.0f);
    float width = 0.0f, height = 0.0f;
    host.GetViewSize(width, height);
    EXPECT_EQ(width, 400.0f);
    EXPECT_EQ(height, 300.0f);
    host.CloseGUI();
}

// In place of posting to the last block's context from the sender's thread:
// events sent outside a block are played at the start of the next one, and
// those sent from within a block at once.
TEST_F(FakeHostVST2, ThreadedEventsSentOutsideABlockArePlayedInTheNextBlock)
{
    SendNote(&fx.effect, 60);
    EXPECT_TRUE(output.posted.empty());
    host.Process(&context);
    ASSERT_EQ(output.posted.size(), 1u);
    EXPECT_EQ(output.posted[0].mData[1], 60);
    EXPECT_EQ(output.posted[0].mTimestamp, 0u);

    constexpr int kSent = 200;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (int i = 0; i < kSent; ++i)
            SendNote(&fx.effect, static_cast<uint8_t>(i % 128));
        sent = true;
    });
    fx.sendInBlock = true;
    int blocks = 0;
    while (!sent.load())
    {
        host.Process(&context);
        ++blocks;
    }
    sender.join();
    host.Process(&context);
    ++blocks;
    // Every event once: the sender's, and one per block from within it.
    EXPECT_EQ(output.posted.size(), 1u + kSent + static_cast<size_t>(blocks));
    size_t fromBlocks = 0;
    for (const AAX_CMidiPacket& packet : output.posted)
        fromBlocks += packet.mData[1] == 1 ? 1 : 0;
    EXPECT_GE(fromBlocks, static_cast<size_t>(blocks));
}

// The plug-in may ask for the sample rate on any thread while blocks run: it
// always gets the context's rate.
TEST_F(FakeHostVST2, ThreadedTheSampleRateIsReadWhileBlocksRun)
{
    float rate = 48000.0f;
    context.mSampleRateP = &rate;
    host.Process(&context);
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        started = true;
        while (!done.load())
        {
            if (fx.host(&fx.effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f) != 48000)
                ++wrong;
            ++reads;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!started.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Blocks run until the reader has read a hundred times during them.
    int blocks = 0;
    const int before = reads.load();
    while ((reads.load() - before < 100 || blocks < 100) && std::chrono::steady_clock::now() < deadline)
    {
        host.Process(&context);
        ++blocks;
    }
    done = true;
    reader.join();
    EXPECT_GE(reads.load() - before, 100);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
