#pragma once

// A host's audio blocks on the SDK's interfaces: one stereo output bus of
// 32-bit samples and the context passed with each block, and a host's audio
// thread that plays silence.

#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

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

// A host's audio thread playing silence at the audio rate, no note and no
// automation, from its construction to its end (none for a null processor).
class PlainSilentAudio
{
public:
    PlainSilentAudio(Steinberg::Vst::IAudioProcessor* processor, Steinberg::int32 frames, double sampleRate)
        : processor(processor), frames(frames), sampleRate(sampleRate)
    {
        if (processor == nullptr)
            return;
        thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(mutex);
        started.wait(lock, [this] { return threadId != 0; });
    }
    ~PlainSilentAudio()
    {
        stop.store(true);
        if (thread.joinable())
            thread.join();
    }
    PlainSilentAudio(const PlainSilentAudio&) = delete;
    PlainSilentAudio& operator=(const PlainSilentAudio&) = delete;

    // The audio thread's system id; 0 without one.
    pid_t ThreadId() const { return threadId; }

private:
    void Run()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            threadId = static_cast<pid_t>(syscall(SYS_gettid));
        }
        started.notify_all();
        PlainStereoBlock output(frames, sampleRate);
        PlainEventList none;
        PlainParameterChanges changes;
        const auto blockLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frames / sampleRate));
        auto due = std::chrono::steady_clock::now();
        while (!stop.load())
        {
            Steinberg::Vst::ProcessData data = output.Data(&none, &changes);
            std::this_thread::sleep_until(due);
            processor->process(data);
            output.Advance();
            due += blockLength;
        }
    }

    Steinberg::Vst::IAudioProcessor* processor;
    const Steinberg::int32 frames;
    const double sampleRate;
    std::mutex mutex;
    std::condition_variable started;
    pid_t threadId = 0;  // set by the thread once it runs, under mutex until then
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace KestrolynHostTests
