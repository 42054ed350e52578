#pragma once

#include "processorsdk/IProcessorFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

// The engine's processor as a host drives it: loaded from the built library,
// created by the factory, fed block by block in the host's calling order.

using namespace Vellmar::Processor;

namespace {

const std::string kLibraryPath = KESTROLYN_BINARY_DIR "/Kestrolyn One.vst3/Contents/x86_64-linux/kestrolynProcessor.so";
constexpr float kSampleRate = 48000.0f;
// +40 dBFS: no in-range setting may drive the output past it.
constexpr float kOutputCeiling = 100.0f;

class NullHandler : public IProcessorHandler
{
public:
    void Log(const char* text, int32_t type) override { lines.push_back(std::to_string(type) + " " + text); }
    void Dump(const uint8_t*, uint64_t) override {}

    std::vector<std::string> lines;
};

class EngineProcessor : public testing::Test
{
protected:
    static void SetUpTestSuite() { library = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL); }
    static void TearDownTestSuite()
    {
        if (library != nullptr)
            dlclose(library);
        library = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(library, nullptr) << dlerror();
        auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(dlsym(library, kGetProcessorFactoryName));
        ASSERT_NE(getFactory, nullptr);
        factory.reset(getFactory());
        ASSERT_EQ(factory->GetInterfaceLevel(), 9);
        processor.reset(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(processor.get()) % 16, 0u);
        ASSERT_TRUE(processor->Init(&handler, nullptr, 0));
        for (uint32_t i = 0; i < *processor->GetInfo(); ++i)
        {
            ParameterInfo info;
            uint32_t id = 0;
            if (processor->GetParameterInfoChecked(i, &id, &info))
                indices[info.mName] = id;
        }
    }

    // The host's set-up: block size for the rate into the record, then the rate.
    void Prepare(float sampleRate = kSampleRate)
    {
        const uint32_t block = processor->GetBlockSize(sampleRate);
        processor->GetInfo_V6()->mBlockSize = block;
        left.assign(block, 0.0f);
        right.assign(block, 0.0f);
        ASSERT_TRUE(processor->SetSampleRate(&sampleRate));
    }

    uint32_t Index(const std::string& name)
    {
        const auto found = indices.find(name);
        EXPECT_NE(found, indices.end()) << name;
        return found != indices.end() ? found->second : 0;
    }

    // One block in the host's order; the block's audio is appended to `rendered`.
    void Block(const std::map<std::string, float>& changes = {}, const std::vector<std::array<uint8_t, 3>>& midi = {})
    {
        const unsigned savedControl = _mm_getcsr();
        if (hostFlushesDenormals)
            _mm_setcsr(savedControl | 0x8040);
        processor->ClearEventQueues();
        for (const auto& [name, value] : changes)
            EXPECT_TRUE(processor->SetParameterValue(Index(name), value)) << name;
        processor->BeginEvents();
        for (const auto& message : midi)
            processor->PushMidiEvent(message.data());
        float* outputs[2] = {left.data(), right.data()};
        VellmarProcessData data;
        data.mOutputs = outputs;
        data.mOutputNumber = 2;
        data.mSampleNumber = static_cast<uint32_t>(left.size());
        data.mTransport.mSampleRate = kSampleRate;
        data.mTransport.mSongPosition = songPosition;
        data.mTransport.mTempo = tempo;
        data.mTransport.mPlaying = playing;
        EXPECT_TRUE(processor->Process(&data));
        OutputParameterEvent* events = nullptr;
        int32_t count = 0;
        processor->GetOutputParameterEvents(&events, &count);
        _mm_setcsr(savedControl);
        rendered.insert(rendered.end(), left.begin(), left.end());
        if (keepRight)
            renderedRight.insert(renderedRight.end(), right.begin(), right.end());
    }
    void Blocks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            Block();
    }
    uint32_t BlocksFor(float seconds) const { return static_cast<uint32_t>(seconds * kSampleRate / left.size()); }

    // A saw on every voice's oscillator, full amplitude sustain, the filter
    // open, pitch bend centred and "FineTune" at 440 Hz for A.
    void HeldSaw()
    {
        Block({{"VST3_PitchBend", 0.5f},
               {"FineTune", 0.5f},
               {"KestrolynVCO_VolumeSaw", 0.8f},
               {"AmpEnvs_Attack", 0.0f},
               {"AmpEnvs_Sustain", 1.0f},
               {"Cutoff", 1.0f}});
    }

    static bool AllFinite(const std::vector<float>& samples)
    {
        for (float sample : samples)
            if (!std::isfinite(sample))
                return false;
        return true;
    }
    static float Peak(const std::vector<float>& samples, size_t from = 0)
    {
        float peak = 0.0f;
        for (size_t i = from; i < samples.size(); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }

    // Frequency from the rising zero crossings (interpolated) of the samples
    // from `from` on, after removing their mean.
    static double MeasureFrequency(const std::vector<float>& samples, size_t from)
    {
        double mean = 0.0;
        for (size_t i = from; i < samples.size(); ++i)
            mean += samples[i];
        mean /= static_cast<double>(samples.size() - from);
        double first = -1.0;
        double last = -1.0;
        int periods = -1;
        for (size_t i = from + 1; i < samples.size(); ++i)
        {
            const double a = samples[i - 1] - mean;
            const double b = samples[i] - mean;
            if (a < 0.0 && b >= 0.0)
            {
                const double crossing = static_cast<double>(i - 1) + a / (a - b);
                if (first < 0.0)
                    first = crossing;
                last = crossing;
                ++periods;
            }
        }
        return periods > 0 ? periods * kSampleRate / (last - first) : 0.0;
    }

    static inline void* library = nullptr;
    std::unique_ptr<IProcessorFactory> factory;
    NullHandler handler;
    std::unique_ptr<IProcessor_V9> processor;
    std::map<std::string, uint32_t> indices;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> rendered;       // left channel of every block
    std::vector<float> renderedRight;  // right channel, while keepRight is on
    bool keepRight = false;
    bool hostFlushesDenormals = true;  // the block runs with FTZ and DAZ set by the caller
    float songPosition = 0.0f;         // quarter notes, as the host reports them
    float tempo = 120.0f;              // beats per minute, as the host reports it
    bool playing = false;
};

}  // namespace
