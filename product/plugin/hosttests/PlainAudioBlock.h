#pragma once

// A host's audio blocks on the SDK's interfaces: one stereo output bus of
// 32-bit samples and the context passed with each block.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <vector>

namespace KestrolynHostTests {

// What a host's audio thread keeps from block to block: the output bus of
// `frames` samples a channel and its context (120 BPM, tempo valid, the
// project's time from 0). Not copied: the bus points into its own buffers.
// The audio thread's, allocated at construction only.
class PlainStereoBlock
{
public:
    PlainStereoBlock(Steinberg::int32 frames, double sampleRate)
        : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)), frames(frames)
    {
        channels[0] = left.data();
        channels[1] = right.data();
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        context.state = Steinberg::Vst::ProcessContext::kTempoValid;
        context.tempo = 120.0;
        context.sampleRate = sampleRate;
    }
    PlainStereoBlock(const PlainStereoBlock&) = delete;
    PlainStereoBlock& operator=(const PlainStereoBlock&) = delete;

    // The data of the next real-time block into the bus, with these inputs
    // (kept by the caller until the block is processed).
    Steinberg::Vst::ProcessData Data(Steinberg::Vst::IEventList* events, Steinberg::Vst::IParameterChanges* changes)
    {
        Steinberg::Vst::ProcessData data{};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = frames;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        data.processContext = &context;
        return data;
    }
    // Once the block is processed: the project's time moves on by it.
    void Advance() { context.projectTimeSamples += frames; }

    std::vector<float> left;
    std::vector<float> right;
    Steinberg::Vst::ProcessContext context{};

private:
    Steinberg::int32 frames;
    float* channels[2] = {nullptr, nullptr};
    Steinberg::Vst::AudioBusBuffers bus{};
};

} // namespace KestrolynHostTests
