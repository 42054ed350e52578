// The parameter bridge over the recording plug-in: which hosted parameters
// become AAX parameters, and which host changes reach the plug-in.

#include "aaxshell/src/AAXShell_Defs.h"
#include "aaxshell/src/AAXShell_Parameters.h"
#include "aaxshell/src/FakeAAXHost_test.h"
#include "aaxshell/src/vst3/CFakeHostVST3.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "aaxshell/src/vst3/FakeVst3Plugin_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class BridgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeVst3::ResetRecording();
        // The instance hosts what it finds; the recording plug-in takes its place.
        auto* fake = new CFakeHostVST3(&parameters, "");
        fake->mVst3Loader = new CVST3Loader(FakeVst3::NewFactory(), FakeVst3::kProcessorClass, &parameters);
        fakeHost = fake;
        if (IFakeHost* found = parameters.mFakeHost.exchange(fake))
        {
            found->Quit();
            delete found;
        }
        ASSERT_EQ(parameters.Initialize(&controller), AAX_SUCCESS);
        output.assign(256, 0.0f);
        outputs[0] = output.data();
        context.mSampleRateP = &sampleRate;
        context.mMIDINodeInP = &midiIn;
        context.mTransportNodeP = &transportNode;
        context.mOutputPP = outputs;
        context.mBufferLengthP = &samples;
    }

    // One block; the points the processor received in it.
    std::vector<FakeVst3::Point> Block()
    {
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.points.clear();
        }
        fakeHost->Process(&context);
        std::lock_guard<std::mutex> lock(r.mutex);
        return r.points;
    }
    size_t ControllerValueCount(Steinberg::Vst::ParamID id)
    {
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        return static_cast<size_t>(std::count_if(r.controllerValues.begin(), r.controllerValues.end(),
                                                 [id](const auto& entry) { return entry.first == id; }));
    }

    AAXShell_Parameters parameters;
    FakeAAX::Controller controller;
    CFakeHostVST3* fakeHost = nullptr; // owned by the parameters
    FakeAAX::MidiNode midiIn;
    FakeAAX::MidiNode transportNode;
    float sampleRate = 48000.0f;
    int32_t samples = 256;
    std::vector<float> output;
    float* outputs[2] = {};
    AAXShell_AlgorithmContext context{};
};

TEST_F(BridgeFixture, AnUnpublishedParameterIsLeftOutAndTheOthersKeepTheirIndicesAndFiftySteps)
{
    int32_t count = 0;
    parameters.GetNumberOfParameters(&count);
    ASSERT_EQ(count, FakeVst3::kParameterCount); // the bypass, and all but the read-only one
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        char id[32] = {};
        parameters.GetParameterIDFromIndex(i, id, sizeof(id));
        ids.emplace_back(id);
    }
    EXPECT_EQ(ids[0], "MasterBypassID");
    EXPECT_EQ(ids[FakeVst3::kReadOnlyParameter], "7");
    EXPECT_EQ(ids[FakeVst3::kReadOnlyParameter + 1], "9");
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "8"), ids.end());
    int32_t steps = 0;
    parameters.GetParameterNumberOfSteps("9", &steps);
    EXPECT_EQ(steps, 50);
    double value = 0.0;
    parameters.GetParameterNormalizedValue("3", &value);
    EXPECT_EQ(value, 0.25);
}

TEST_F(BridgeFixture, AHostChangeWithinOneMillionthSendsNothingAndALargerOneGoesToBothSides)
{
    parameters.SetParameterNormalizedValue("3", 0.25 + 5e-7);
    EXPECT_TRUE(Block().empty());
    EXPECT_EQ(ControllerValueCount(3), 0u);
    parameters.SetParameterNormalizedValue("3", 0.6);
    const std::vector<FakeVst3::Point> points = Block();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].id, 3u);
    EXPECT_EQ(points[0].value, 0.6);
    EXPECT_EQ(ControllerValueCount(3), 1u);
}

// One edit flag for all parameters: while the plug-in's editor holds a
// gesture on one, no host change of any is sent back.
TEST_F(BridgeFixture, WhileTheEditorHoldsAGestureNoHostChangeIsSentBack)
{
    CVST3Loader& loader = *fakeHost->mVst3Loader;
    loader.beginEdit(4);
    loader.performEdit(4, 0.75);
    parameters.SetParameterNormalizedValue("3", 0.9);
    const std::vector<FakeVst3::Point> points = Block();
    ASSERT_EQ(points.size(), 1u); // the editor's own edit
    EXPECT_EQ(points[0].id, 4u);
    EXPECT_EQ(ControllerValueCount(3), 0u);
    loader.endEdit(4);
    EXPECT_EQ(controller.Gestures(), (std::vector<std::string>{"touch 4", "release 4"}));
    EXPECT_EQ(controller.HostValue("4"), 0.75);
    parameters.SetParameterNormalizedValue("3", 0.1);
    EXPECT_EQ(Block().size(), 1u);
}

// The host allocates the chunk from the size call's answer and says so in
// fSize: the data call writes the state that was sized, and a state grown
// since, or never sized, is not written past the chunk: -20008, nothing
// written. Guard bytes after the chunk (and the allocation's end, under
// AddressSanitizer) catch a write past it.
TEST_F(BridgeFixture, AStateThatOutgrewTheHostsChunkIsNotWrittenPastIt)
{
    const auto setState = [](const std::string& state) {
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.controllerState = state;
    };
    setState(std::string(40, 'a'));
    uint32_t size = 0;
    ASSERT_EQ(parameters.GetChunkSize(cWrapper_ProductID, &size), AAX_SUCCESS);
    ASSERT_EQ(size, 40u + 60u);
    setState(std::string(200, 'b')); // an edit that grows the state

    constexpr size_t kGuardBytes = 16;
    constexpr uint8_t kUnwritten = 0xA5;
    std::vector<uint8_t> bytes(size + kGuardBytes, kUnwritten);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    const auto guardsKept = [&] {
        return std::all_of(bytes.begin() + size, bytes.end(), [](uint8_t b) { return b == kUnwritten; });
    };
    chunk->fSize = static_cast<int32_t>(size);
    EXPECT_EQ(parameters.GetChunk(cWrapper_ProductID, chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk->fSize, static_cast<int32_t>(size));
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + 56, sizeof length);
    EXPECT_EQ(length, 40);
    EXPECT_EQ(std::string(bytes.begin() + 60, bytes.begin() + size), std::string(40, 'a'));
    EXPECT_TRUE(guardsKept());

    // The second call finds no sized state: the grown one does not fit.
    std::fill(bytes.begin() + 56, bytes.end(), kUnwritten);
    chunk->fSize = static_cast<int32_t>(size);
    EXPECT_EQ(parameters.GetChunk(cWrapper_ProductID, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_TRUE(std::all_of(bytes.begin() + 56, bytes.end(), [](uint8_t b) { return b == kUnwritten; }))
        << "nothing written";

    // Without a size call, a chunk large enough takes the state.
    std::vector<uint8_t> large(200 + 60, 0);
    auto* whole = reinterpret_cast<AAX_SPlugInChunk*>(large.data());
    whole->fSize = static_cast<int32_t>(large.size());
    EXPECT_EQ(parameters.GetChunk(cWrapper_ProductID, whole), AAX_SUCCESS);
    EXPECT_EQ(whole->fSize, 260);
    EXPECT_EQ(std::string(large.begin() + 60, large.end()), std::string(200, 'b'));
}

} // namespace
