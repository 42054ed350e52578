#include "engine/oscillator/KestrolynVCO.h"

#include "basictools/resources/Resources.h"
#include "engine/framework/AllocationCounter_test.h"
#include "engine/oscillator/OscillatorTestSupport_test.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace Vellmar::Processor {
namespace {

using dsp::testing::Channels;
using Vco = KestrolynVCO;

constexpr float kRate = 96000.0f;
constexpr std::uint32_t kBlock = 96;

// Voice v of a set: its own pitch, width and seed, and a mix of sources that differs from
// its neighbours' (the saw mix, sub, noise, Metalizer and Ultrasaw each on in some voices).
std::unique_ptr<Vco> MakeVoice(std::uint32_t v)
{
    auto voice = std::make_unique<Vco>("Osc1", 300u + 7u * v);
    voice->Init(kRate, kBlock);
    for (std::uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
        voice->SetParameterNormalized(i, 0.0f);
    voice->SetParameterNormalized(Vco::kVolumeSquare, 0.3f + 0.05f * static_cast<float>(v));
    voice->SetParameterNormalized(Vco::kVolumeSaw, v % 2 == 0 ? 0.8f : 0.0f);
    voice->SetParameterNormalized(Vco::kVolumeSubOsc, v % 3 == 0 ? 0.6f : 0.0f);
    voice->SetParameterNormalized(Vco::kSubOscWave, v % 2 == 0 ? 1.0f : 0.0f);
    voice->SetParameterNormalized(Vco::kVolumeNoise, v == 2 ? 0.5f : 0.0f);
    voice->SetParameterNormalized(Vco::kVolumeTriangle, v == 5 ? 0.7f : 0.0f);
    voice->SetParameterNormalized(Vco::kMetalizer, 0.8f);
    voice->SetParameterNormalized(Vco::kUltrasawAmount, v % 4 == 0 ? 0.7f : 0.0f);
    voice->SetParameterNormalized(Vco::kUltrasawRate, 0.6f);
    voice->SetParameterNormalized(Vco::kPulseWidth, 0.1f * static_cast<float>(v));
    voice->SetParameterNormalized(Vco::kDispVintageAmount, 1.0f);
    voice->SetParameterNormalized(Vco::kConfDispPitch, 0.1f * static_cast<float>(v));
    voice->SetParameterPlain(Vco::kFreq, 60.0f + 331.0f * static_cast<float>(v));
    return voice;
}

struct VoiceSet
{
    explicit VoiceSet(std::uint32_t count)
    {
        for (std::uint32_t v = 0; v < count; ++v) {
            voices.push_back(MakeVoice(v));
            inputs.emplace_back(Vco::kInputCount, kBlock);
            outputs.emplace_back(1, kBlock);
        }
    }
    dsp::ProcessContext Context(std::uint32_t v, std::uint32_t count)
    {
        dsp::ProcessContext context;
        context.inputs = inputs[v].data();
        context.inputCount = inputs[v].size();
        context.outputs = outputs[v].data();
        context.outputCount = outputs[v].size();
        context.sampleCount = count;
        return context;
    }
    void Feed(std::uint32_t block)
    {
        for (std::uint32_t v = 0; v < voices.size(); ++v)
            for (std::uint32_t i = 0; i < kBlock; ++i) {
                const float t = static_cast<float>(block * kBlock + i);
                inputs[v][Vco::kLfoIn][i] = std::sin(0.0007f * t + static_cast<float>(v));
                inputs[v][Vco::kEnvelopeIn][i] = std::fmod(0.0003f * t, 1.0f);
            }
    }

    std::vector<std::unique_ptr<Vco>> voices;
    std::vector<Channels> inputs;
    std::vector<Channels> outputs;
};

// Voices run side by side give what each gives run alone with RunModule, bit for bit:
// every voice count, voices that close their gate and open it again, a voice with a block
// of another length, and a voice listed twice; idle voices (their phases stepped together)
// with gates opening and closing and block lengths changing.
TEST(VcoVoicesTest, VoicesRunSideBySideMatchVoicesRunAlone)
{
    Resources::GetInstance().AddNewResourcesPath(std::string(KESTROLYN_SOURCE_DIR) + "/resources");
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> order;  // voices in run order
        std::uint32_t shortVoice;          // runs blocks of 52 samples (9: none)
        bool gating;                       // voice 1 closes its gate in blocks 4 to 7
        std::uint32_t idleVoices = 0;      // bit v: voice v's gate opens every third block, not in 10 to 15
        bool lengthsChange = false;        // every voice runs blocks of 96, 52 and 94 samples in turn
    };
    const Case cases[] = {
        {"one voice", {0}, 9, false},
        {"three voices", {0, 1, 2}, 9, true},
        {"five voices", {4, 0, 3, 1, 2}, 9, false},
        {"eight voices", {0, 1, 2, 3, 4, 5, 6, 7}, 9, true},
        {"eight voices, one short block", {0, 1, 2, 3, 4, 5, 6, 7}, 3, false},
        {"a voice listed twice", {0, 1, 2, 1, 3}, 9, false},
        {"idle voices", {0, 1, 2, 3, 4, 5, 6, 7}, 9, false, 0xffu},
        {"idle voices, lengths changing", {0, 1, 2, 3, 4, 5, 6, 7}, 9, true, 0xb6u, true},
        {"idle voices listed twice", {0, 1, 2, 1, 3, 0}, 9, false, 0x0fu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSet alone(8), together(8);
        for (std::uint32_t block = 0; block < 24; ++block) {
            SCOPED_TRACE(block);
            const bool gateOpen = !c.gating || block < 4 || block >= 8;
            for (VoiceSet* set : {&alone, &together}) {
                set->Feed(block);
                set->voices[1]->SetParameterNormalized(Vco::kGenerateOutput, gateOpen ? 1.0f : 0.0f);
                for (std::uint32_t v = 0; v < 8; ++v)
                    if ((c.idleVoices >> v & 1u) != 0) {
                        const bool open = (block + v) % 3 == 0 && (block < 10 || block >= 16);
                        set->voices[v]->SetParameterNormalized(Vco::kGenerateOutput, open ? 1.0f : 0.0f);
                    }
                if (block == 12)
                    set->voices[0]->SetParameterNormalized(Vco::kPulseWidth, 0.9f);
            }
            std::vector<Vco*> listed;
            std::vector<dsp::ProcessContext> contexts;
            for (const std::uint32_t v : c.order) {
                constexpr std::uint32_t kLengths[3] = {kBlock, 52, 94};
                const std::uint32_t count =
                    c.lengthsChange ? kLengths[(block + v) % 3] : (v == c.shortVoice ? 52 : kBlock);
                ASSERT_TRUE(dsp::RunModule(*alone.voices[v], alone.Context(v, count)));
                listed.push_back(together.voices[v].get());
                contexts.push_back(together.Context(v, count));
            }
            Vco::RunVoices(listed.data(), contexts.data(), static_cast<std::uint32_t>(listed.size()));
            for (const std::uint32_t v : c.order) {
                SCOPED_TRACE(v);
                ASSERT_EQ(std::memcmp(alone.outputs[v][0], together.outputs[v][0], kBlock * sizeof(float)), 0);
                const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
                EXPECT_EQ(bits(alone.voices[v]->GetPhaseGenerator().GetPhase()),
                          bits(together.voices[v]->GetPhaseGenerator().GetPhase()));
                EXPECT_EQ(bits(alone.voices[v]->GetControlValues().lfoPhase1),
                          bits(together.voices[v]->GetControlValues().lfoPhase1));
                EXPECT_EQ(bits(alone.voices[v]->GetControlValues().lfoPhase2),
                          bits(together.voices[v]->GetControlValues().lfoPhase2));
            }
        }
        // The outputs compared are the voices' sound, not silence.
        double energy = 0.0;
        for (const std::uint32_t v : c.order)
            for (std::uint32_t i = 0; i < kBlock; ++i)
                energy += together.outputs[v][0][i] * together.outputs[v][0][i];
        EXPECT_GT(energy, 1.0);
    }
}

// Blocks of eight voices side by side allocate nothing, with gates and parameters moving
// and idle voices among them.
TEST(VcoVoicesTest, VoicesRunSideBySideAllocateNothing)
{
    Resources::GetInstance().AddNewResourcesPath(std::string(KESTROLYN_SOURCE_DIR) + "/resources");
    VoiceSet set(8);
    std::vector<Vco*> listed;
    std::vector<dsp::ProcessContext> contexts;
    for (std::uint32_t v = 0; v < 8; ++v) {
        listed.push_back(set.voices[v].get());
        contexts.push_back(set.Context(v, kBlock));
    }
    set.Feed(0);
    Vco::RunVoices(listed.data(), contexts.data(), 8);
    std::uint64_t allocations = 0;
    {
        const dsp::testing::AllocationCounter counter;
        for (std::uint32_t block = 1; block < 40; ++block) {
            set.voices[block % 8]->SetParameterNormalized(Vco::kGenerateOutput, block % 3 == 0 ? 0.0f : 1.0f);
            set.voices[(block + 5) % 8]->SetParameterNormalized(Vco::kGenerateOutput, block % 2 == 0 ? 0.0f : 1.0f);
            set.voices[(block + 3) % 8]->SetParameterNormalized(Vco::kPulseWidth, 0.02f * static_cast<float>(block));
            Vco::RunVoices(listed.data(), contexts.data(), 8);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace Vellmar::Processor
