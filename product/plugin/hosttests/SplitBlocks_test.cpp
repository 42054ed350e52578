// A host that splits its cycle (at an automation point, around a locate)
// hands the processor the rest of its buffers: blocks shorter than the
// set-up's largest, of any length. The processor writes each block's samples
// and nothing past them, and nothing into an earlier block's buffers.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

constexpr int32 kLargestBlock = 1024;
constexpr size_t kGuardFrames = 256;
constexpr float kGuard = 12345.0f;

// One block's stereo buffers, filled with the guard value past the block's
// largest length; kept alive after the block, as a host's buffers are.
struct GuardedBlock
{
    std::vector<float> left = std::vector<float>(kLargestBlock + kGuardFrames, kGuard);
    std::vector<float> right = std::vector<float>(kLargestBlock + kGuardFrames, kGuard);

    size_t ChangedFrom(int32 frames) const
    {
        size_t changed = 0;
        for (size_t i = static_cast<size_t>(frames); i < left.size(); ++i)
            changed += (left[i] != kGuard ? 1 : 0) + (right[i] != kGuard ? 1 : 0);
        return changed;
    }
};

// A block of the given length with the chord starting halfway when asked.
tresult ProcessBlock(Vst::IAudioProcessor& processor, GuardedBlock& block, int32 frames, int32 mode,
                     int64 position, bool chord)
{
    float* channels[2] = {block.left.data(), block.right.data()};
    Vst::AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    PlainEventList events;
    if (chord)
        for (int16 pitch : {48, 52, 55, 59, 60, 64, 67, 71})
        {
            Vst::Event e{};
            e.type = Vst::Event::kNoteOnEvent;
            e.sampleOffset = frames / 2;
            e.noteOn.pitch = pitch;
            e.noteOn.velocity = 0.8f;
            e.noteOn.noteId = -1;
            events.events.push_back(e);
        }
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kPlaying;
    context.tempo = 120.0;
    context.sampleRate = 48000.0;
    context.projectTimeSamples = position;
    Vst::ProcessData data{};
    data.processMode = mode;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = frames;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputEvents = &events;
    data.processContext = &context;
    return processor.process(data);
}

TEST(SplitBlocksHost, ShortBlocksWriteNothingPastTheirEndNorIntoEarlierBlocks)
{
    ScopedDataRoot root;
    PlainModule module;
    ASSERT_EQ(module.Error(), "");
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Initialize());
    // A host's split 940 + 84, lengths around the engine's 48-sample steps, one sample.
    const std::vector<int32> lengths = {1024, 940, 84, 1024, 1, 47, 49, 1023, 96, 95, 97, 500, 524, 7, 1017, 1024};
    for (int32 mode : {Vst::kRealtime, Vst::kOffline})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(instance->Activate(48000.0, kLargestBlock, mode));
        std::vector<std::unique_ptr<GuardedBlock>> blocks;
        std::vector<GuardedBlock> written;
        int64 position = 0;
        for (size_t b = 0; b < lengths.size() * 6; ++b)
        {
            const int32 frames = lengths[b % lengths.size()];
            blocks.push_back(std::make_unique<GuardedBlock>());
            GuardedBlock& block = *blocks.back();
            // The chord starts twice, so that voices sound through most blocks.
            ASSERT_EQ(ProcessBlock(*instance->Processor(), block, frames, mode, position, b == 0 || b == 40),
                      kResultOk);
            position += frames;
            ASSERT_EQ(block.ChangedFrom(frames), 0u) << "block " << b << " of " << frames << " samples";
            for (size_t k = 0; k < written.size(); ++k)
                ASSERT_TRUE(written[k].left == blocks[k]->left && written[k].right == blocks[k]->right)
                    << "block " << k << " changed while block " << b << " was processed";
            written.push_back(block);
        }
        instance->Deactivate();
    }
    instance->Shut();
}

} // namespace
