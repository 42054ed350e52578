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
#include <ctime>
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
// With `backToBackBlocks`, the thread first processes that many blocks without
// a wait, before the constructor returns, and times them.
class PlainSilentAudio
{
public:
    PlainSilentAudio(Steinberg::Vst::IAudioProcessor* processor, Steinberg::int32 frames, double sampleRate,
                     int backToBackBlocks = 0)
        : processor(processor), frames(frames), sampleRate(sampleRate), backToBackBlocks(backToBackBlocks)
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
    // The thread's processor time for one of the back-to-back blocks, in
    // microseconds (0 without them).
    double BackToBackBlockMicroseconds() const { return backToBackMicroseconds; }

private:
    static double ThreadCpuMicroseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
    }

    void Run()
    {
        PlainStereoBlock output(frames, sampleRate);
        PlainEventList none;
        PlainParameterChanges changes;
        const double backToBackStart = ThreadCpuMicroseconds();
        for (int i = 0; i < backToBackBlocks; ++i)
        {
            Steinberg::Vst::ProcessData data = output.Data(&none, &changes);
            processor->process(data);
            output.Advance();
        }
        const double backToBack =
            backToBackBlocks > 0 ? (ThreadCpuMicroseconds() - backToBackStart) / backToBackBlocks : 0.0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            backToBackMicroseconds = backToBack;
            threadId = static_cast<pid_t>(syscall(SYS_gettid));
        }
        started.notify_all();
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
    const int backToBackBlocks;
    std::mutex mutex;
    std::condition_variable started;
    // Set by the thread once its back-to-back blocks are done, under mutex until then.
    pid_t threadId = 0;
    double backToBackMicroseconds = 0.0;
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace KestrolynHostTests
