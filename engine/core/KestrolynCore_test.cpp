/*
 * Runs whole cores block by block and checks wiring, delays, rate factors, parameters and voice
 * switching against fixed numbers. Each test builds a CoreRig, which owns the input and output
 * channels and an initialised core, then sets parameters or switches voices, runs blocks where
 * needed, and reads outputs, connections or child state. kWiring holds the expected input wiring,
 * and Destination and FilterInput turn its rows into child input indices for a voice. Child input
 * pointers and payloads change when a voice is switched or a block runs, so the order of those
 * calls and the checks matters.
 */
#include "engine/core/KestrolynCore.h"

#include "basictools/resources/Resources.h"
#include "engine/framework/FakeModule_test.h"
#include "engine/framework/ParameterNameBuffer.h"
#include "engine/oscillator/OscillatorTestSupport_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace Vellmar::Processor {
namespace {

using dsp::ConnectionMode;
using dsp::testing::Channels;
using Vco = KestrolynVCO;
using Vcf = KestrolynVCFVec<1>;

// Preset in the outputs so that a channel nobody wrote can be told from one holding silence, since
// a switched-off voice leaves its output as it was.
constexpr float kUnwritten = -7.0f;

std::string RepositoryResources()
{
    return std::string(KESTROLYN_SOURCE_DIR) + "/resources";
}

std::string NameOf(dsp::Module& module, uint32_t index)
{
    char text[128];
    dsp::ParameterNameBuffer buffer(text, sizeof text);
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

// Each of the two filter clones has 52 inputs, 13 groups of four lanes, so voice / 4 picks the
// clone and voice % 4 the lane. Voice 6, group 1 gives 52 + 4 + 2 = 58.
uint32_t FilterInput(uint32_t voice, uint32_t group) { return 52 * (voice / 4) + 4 * group + voice % 4; }

// The core at a host rate with its control block, its 225 inputs (each with the 4-float
// header) and 8 outputs preset to kUnwritten.
struct CoreRig
{
    explicit CoreRig(float rate = 44100.0f, uint32_t blockSize = 44, std::string name = "")
        : hostRate(rate), block(blockSize), in(KestrolynCore::kInputCount, blockSize),
          out(KestrolynCore::kOutputCount, blockSize)
    {
        Resources::GetInstance().AddNewResourcesPath(RepositoryResources());
        core = std::make_unique<KestrolynCore>(std::move(name));
        core->Init(hostRate, block);
        for (uint32_t k = 0; k < out.size(); ++k)
            out.Fill(k, kUnwritten);
    }
    bool Run() { return dsp::testing::RunBlock(*core, in, out, block); }
    // A playing voice: a saw at freqHz, held envelopes, cutoff at cutoffHz.
    void Play(uint32_t voice, float freqHz, float cutoffHz = 5000.0f)
    {
        core->SetVoiceActive(voice, true);
        // Frequency, volumes and cutoff are core parameters that reach every clone, so the latest
        // call also changes the voices already playing. Only the switch and the two envelope
        // inputs belong to this voice.
        core->SetParameterPlain(Vco::kFreq, freqHz);
        for (uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            core->SetParameterNormalized(i, i == Vco::kVolumeSaw ? 1.0f : 0.0f);
        core->SetParameterPlain(46 + Vcf::kCutoff, cutoffHz);
        in.Fill(17 + voice, 1.0f);  // oscillator envelope
        in.Fill(41 + voice, 1.0f);  // amplifier envelope
    }
    // Appends whole blocks and then cuts the surplus, which the next call does not get back. With
    // blocks of 44, 8192 samples take 187 blocks, or 8228 samples, and the last 36 are dropped.
    // block must not be 0, or the loop never ends.
    std::vector<float> Render(uint32_t voice, uint32_t samples)
    {
        std::vector<float> signal;
        while (signal.size() < samples)
        {
            EXPECT_TRUE(Run());
            signal.insert(signal.end(), out[voice], out[voice] + block);
        }
        signal.resize(samples);
        return signal;
    }

    float hostRate;
    uint32_t block;
    Channels in;
    Channels out;
    std::unique_ptr<KestrolynCore> core;
};

TEST(KestrolynCore, ParametersNamesAndDispersion)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    EXPECT_EQ(core.GetInputCount(), 225u);
    EXPECT_EQ(core.GetOutputCount(), 8u);
    EXPECT_EQ(core.GetParameterCount(), 74u);
    EXPECT_EQ(core.GetOwnParameterCount(), 0u);
    EXPECT_EQ(core.GetOscillators().GetInputCount(), 136u);
    EXPECT_EQ(core.GetFilters().GetInputCount(), 104u);

    struct Name
    {
        uint32_t index;
        const char* expected;
    };
    // Indices 45 and 46 straddle the border between the two cloners. A filter parameter's own
    // index is the core's minus 46, so 58 is the filter's parameter 12 and 73 its parameter 27.
    const Name names[] = {
        {0, "KestrolynVCO_Freq"},           {12, "KestrolynVCO_GenerateOutput"},
        {33, "KestrolynVCO_ConfDispRawSawHP"}, {34, "KestrolynVCO_DispersionSeed1"},
        {45, "KestrolynVCO_DispersionSeed12"}, {46, "KestrolynVCF_Cutoff"},
        {58, "KestrolynVCF_ConfDispCutoff0"},  {73, "KestrolynVCF_ConfDispGain3"},
    };
    for (const Name& n : names)
    {
        SCOPED_TRACE(n.index);
        EXPECT_EQ(NameOf(core, n.index), n.expected);
    }
    CoreRig named(44100.0f, 44, "Core");
    EXPECT_EQ(NameOf(*named.core, 0), "Core_KestrolynVCO_Freq");
    EXPECT_EQ(NameOf(*named.core, 58), "Core_KestrolynVCF_ConfDispCutoff0");

    EXPECT_FLOAT_EQ(core.GetOscillator(5).GetParameter(Vco::kConfDispSubOscVol).GetPlain(), -0.39f);
    EXPECT_FLOAT_EQ(core.GetOscillator(0).GetParameter(Vco::kConfDispRawSawHP).GetPlain(), 0.420001f);

    // Lane l of both filter clones serves voices l and l + 4.
    const float lanes[4][4] = {
        {-0.2f, 0.02f, 0.05f, -0.11f},
        {-0.27f, 0.04f, 0.08f, -0.03f},
        {-0.25f, 0.06f, 0.15f, -0.09f},
        {-0.25f, 0.03f, 0.05f, -0.22f},
    };
    const uint32_t firstParameter[4] = {Vcf::kConfDispCutoff0, Vcf::kConfDispResonance0, Vcf::kConfDispBruteFactor0,
                                        Vcf::kConfDispGain0};
    // Each column starts at its lane 0 parameter and the other lanes follow one by one, so lane 3
    // of the gain column is kConfDispGain0 + 3, core index 73, expected at -0.22.
    for (uint32_t clone = 0; clone < 2; ++clone)
        for (uint32_t lane = 0; lane < 4; ++lane)
            for (uint32_t c = 0; c < 4; ++c)
            {
                SCOPED_TRACE(::testing::Message() << "clone " << clone << " lane " << lane << " column " << c);
                EXPECT_FLOAT_EQ(core.GetFilters().GetClone(clone).GetParameter(firstParameter[c] + lane).GetPlain(),
                                lanes[lane][c]);
            }
}

TEST(KestrolynCore, ParametersRouteToTheClonersAndStopAt74)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    EXPECT_TRUE(core.SetParameterPlain(0, 1234.0f));
    EXPECT_FLOAT_EQ(core.GetOscillator(7).GetParameter(Vco::kFreq).GetPlain(), 1234.0f);
    EXPECT_TRUE(core.SetParameterNormalized(46 + Vcf::kResonance, 0.25f));
    EXPECT_FLOAT_EQ(core.GetFilters().GetClone(1).GetParameterNormalized(Vcf::kResonance), 0.25f);
    EXPECT_FLOAT_EQ(core.GetParameterNormalized(46 + Vcf::kResonance), 0.25f);
    // A later set of a lane value replaces it on both clones.
    EXPECT_TRUE(core.SetParameterPlain(58, 0.5f));
    EXPECT_FLOAT_EQ(core.GetFilters().GetClone(0).GetParameter(Vcf::kConfDispCutoff0).GetPlain(), 0.5f);
    EXPECT_FLOAT_EQ(core.GetFilters().GetClone(1).GetParameter(Vcf::kConfDispCutoff0).GetPlain(), 0.5f);

    dsp::testing::LogCapture capture;
    // 74 is the first index past the end. The setters still report true, the getter gives 0, and
    // the name call must leave the buffer's text alone, which is why the buffer is filled
    // beforehand.
    EXPECT_TRUE(core.SetParameterNormalized(74, 0.5f));
    EXPECT_TRUE(core.SetParameterPlain(74, 0.5f));
    EXPECT_EQ(core.GetParameterNormalized(74), 0.0f);
    char text[32] = "kept";
    dsp::ParameterNameBuffer buffer(text, sizeof text);
    buffer.Append("kept");
    core.GetParameterName(74, buffer);
    EXPECT_EQ(buffer.View(), "kept");
    if (capture.Active())
    {
        bool found = false;
        for (const std::string& line : capture.lines)
            found = found || line.find("ModuleContainer::GetParameterName: paramId 74 out of bounds. Accessing 1 "
                                       "additional parameters but only 0 ModuleParam are initialized") !=
                                 std::string::npos;
        EXPECT_TRUE(found);
    }
}

// The wiring of one voice: container input for voice 0 (+ v unless shared), destination
// child and oscillator input or filter group, mode and forwarding.
struct Wire
{
    uint32_t input;
    bool perVoice;
    uint32_t child;
    // An input of one oscillator clone when child is 0, or a filter group of four lanes when child
    // is 1; Destination adds the voice's offset.
    uint32_t channel;
    ConnectionMode mode;
    int forwards;
};
constexpr ConnectionMode H = ConnectionMode::Hold;
constexpr ConnectionMode V = ConnectionMode::Value;
// A row's place is the position passed to GetVoiceInputConnection, so the order must match the
// core's own list; rows 4 to 7, counted from 0, are the delayed filter controls. The 17 oscillator
// rows cover all inputs of a clone. The 11 filter rows leave out group 0, which the oscillator
// feeds through the internal connection, and group 6, which has no row.
const Wire kWiring[28] = {
    {0, true, 0, 1, H, 0},     {8, false, 0, 0, H, 0},    {9, true, 0, 3, V, 1},     {17, true, 0, 2, H, 0},
    {33, true, 1, 1, H, 0},    {41, true, 1, 2, H, 0},    {49, true, 1, 3, H, 0},    {57, true, 1, 4, H, 0},
    {65, true, 1, 5, V, 0},    {73, true, 1, 7, V, 1},    {81, true, 0, 10, V, 1},   {89, true, 0, 11, V, 1},
    {97, true, 0, 6, V, 1},    {105, true, 0, 7, V, 1},   {113, true, 0, 8, V, 1},   {121, true, 0, 9, V, 1},
    {129, true, 0, 12, V, 1},  {137, true, 0, 13, V, 1},  {145, true, 0, 14, V, 1},  {153, true, 0, 15, V, 1},
    {161, true, 0, 16, V, 1},  {169, true, 1, 8, V, 1},   {177, true, 1, 9, V, 1},   {185, true, 1, 10, V, 1},
    {193, true, 0, 5, V, 1},   {201, true, 0, 4, V, 1},   {209, true, 1, 11, V, 1},  {217, true, 1, 12, V, 1},
};

uint32_t Destination(const Wire& w, uint32_t voice)
{
    // For voice 5, oscillator channel 2 becomes 17 * 5 + 2 = 87, and filter group 1 becomes 52 + 4
    // + 1 = 57.
    return w.child == 0 ? 17 * voice + w.channel : FilterInput(voice, w.channel);
}

TEST(KestrolynCore, EveryVoiceIsWiredAndStartsSwitchedOff)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    ASSERT_EQ(core.GetInputConnectionCount(), 224u);
    ASSERT_EQ(core.GetInternalConnectionCount(), 8u);
    ASSERT_EQ(core.GetOutputConnectionCount(), 8u);
    for (uint32_t v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(::testing::Message() << "voice " << v);
        EXPECT_FALSE(core.IsVoiceActive(v));
        for (uint32_t p = 0; p < 28; ++p)
        {
            SCOPED_TRACE(::testing::Message() << "position " << p + 1);
            const Wire& w = kWiring[p];
            const auto& c = core.GetInputConnection(core.GetVoiceInputConnection(v, p));
            EXPECT_EQ(c.source, w.perVoice ? w.input + v : w.input);
            EXPECT_EQ(c.destChild, w.child);
            EXPECT_EQ(c.destInput, Destination(w, v));
            EXPECT_EQ(c.mode, w.mode);
            EXPECT_EQ(c.forwardsMark, w.forwards);
            EXPECT_FALSE(c.IsEnabled());
        }
        auto& internal = core.GetInternalConnection(core.GetVoiceInternalConnection(v));
        EXPECT_EQ(internal.sourceOutput, v);
        EXPECT_EQ(internal.destInput, v < 4 ? v : 52 + (v - 4));
        EXPECT_EQ(internal.mode, ConnectionMode::Filter);
        EXPECT_EQ(internal.kind, dsp::ResamplerKind::Fir);
        EXPECT_FALSE(internal.IsEnabled());
        // Being off also means that the filter's audio pointer is null, not merely that the
        // connection is flagged as disabled.
        EXPECT_EQ(core.GetChildInputs(1)[internal.destInput], nullptr);
        auto& output = core.GetOutputConnection(core.GetVoiceOutputConnection(v));
        EXPECT_EQ(output.sourceOutput, v);
        EXPECT_EQ(output.output, v);
        EXPECT_EQ(output.mode, ConnectionMode::Filter);
        EXPECT_EQ(output.kind, dsp::ResamplerKind::Fir);
        EXPECT_FALSE(output.IsEnabled());
    }
}

TEST(KestrolynCore, FactorsDelaysAndLatencyFollowTheHostRate)
{
    struct Case
    {
        float rate;
        uint32_t block;
        uint32_t oscillatorFactor, filterFactor;
        int32_t filterControlDelay;  // filter-rate samples
        float latency;               // host-rate samples
    };
    // The latency column is in host samples and the delay column in filter samples. At 44100 Hz,
    // 48 / 4 = 12 host samples come from the oscillator-to-filter conversion, which leaves 24 of
    // the 36 for the output decimation; at 96000 Hz, 48 / 2 = 24 leaves 24 of the 48.
    const Case cases[] = {
        {44100.0f, 44, 2, 4, 48, 36.0f},
        {48000.0f, 48, 2, 4, 48, 36.0f},
        {96000.0f, 96, 1, 2, 48, 48.0f},
        {192000.0f, 192, 1, 1, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        CoreRig rig(c.rate, c.block);
        KestrolynCore& core = *rig.core;
        EXPECT_EQ(core.GetEffectiveFactor(0), c.oscillatorFactor);
        EXPECT_EQ(core.GetEffectiveFactor(1), c.filterFactor);
        EXPECT_EQ(core.GetOscillators().GetMaxBlockSize(), c.oscillatorFactor * c.block);
        EXPECT_EQ(core.GetFilters().GetMaxBlockSize(), c.filterFactor * c.block);
        EXPECT_FLOAT_EQ(core.GetLatency(), c.latency);
        for (uint32_t v = 0; v < 8; ++v)
            for (uint32_t p = 0; p < 28; ++p)
            {
                SCOPED_TRACE(::testing::Message() << "voice " << v << " position " << p + 1);
                const bool delayed = p >= 4 && p < 8;
                EXPECT_EQ(core.GetInputConnection(core.GetVoiceInputConnection(v, p)).delay,
                          delayed ? c.filterControlDelay : 0);
            }

        // The oscillators run at factor x rate: the phase generator steps Freq / 4 per sample.
        rig.core->SetParameterPlain(Vco::kFreq, 440.0f);
        // The increment is read after a block has run with the new Freq; at 44100 Hz and factor 2
        // it is 110 / 88200. No voice is switched on here, so oscillator 3 must update its
        // increment even with its voice off.
        ASSERT_TRUE(rig.Run());
        EXPECT_FLOAT_EQ(core.GetOscillator(3).GetPhaseGenerator().GetIncrement(),
                        110.0f / (static_cast<float>(c.oscillatorFactor) * c.rate));
    }
}

// Each row: a host sample of 1 at sample 0 of the block, read back where the child sees it.
TEST(KestrolynCore, OnlyTheFilterControlSignalsAreDelayed)
{
    struct Case
    {
        float rate;
        uint32_t block;
        uint32_t filterDelay;  // filter-rate samples
    };
    for (const Case& c : {Case{44100.0f, 44, 48}, Case{96000.0f, 96, 48}, Case{192000.0f, 192, 0}})
    {
        SCOPED_TRACE(c.rate);
        CoreRig rig(c.rate, c.block);
        KestrolynCore& core = *rig.core;
        const uint32_t v = 6;
        core.SetVoiceActive(v, true);
        for (const Wire& w : kWiring)
            rig.in[w.perVoice ? w.input + v : w.input][0] = 1.0f;
        ASSERT_TRUE(rig.Run());
        for (uint32_t p = 0; p < 28; ++p)
        {
            SCOPED_TRACE(::testing::Message() << "position " << p + 1);
            const Wire& w = kWiring[p];
            if (w.mode != ConnectionMode::Hold)
                continue;  // only sample 0 is carried
            const uint32_t factor = core.GetEffectiveFactor(w.child);
            const uint32_t delay = w.child == 1 ? c.filterDelay : 0;
            const float* seen = core.GetChildInputs(w.child)[Destination(w, v)];
            ASSERT_NE(seen, nullptr);
            // Hold repeats a host sample factor times. At 44100 Hz the filter controls must show
            // ones at samples 48 to 51 and the oscillator inputs at samples 0 and 1, with zeros in
            // the rest of the block.
            for (uint32_t i = 0; i < factor * c.block; ++i)
                ASSERT_EQ(seen[i], i >= delay && i < delay + factor ? 1.0f : 0.0f) << "sample " << i;
        }
    }
}

TEST(KestrolynCore, VoiceRendersItsPitchThroughTheFilter)
{
    struct Case
    {
        float rate;
        uint32_t block;
        uint32_t voice;
        float freq;
    };
    const Case cases[] = {
        {44100.0f, 44, 0, 441.0f},
        {44100.0f, 44, 5, 220.5f},
        {48000.0f, 48, 3, 480.0f},
        {48000.0f, 48, 7, 1200.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, voice " << c.voice << " at " << c.freq);
        CoreRig rig(c.rate, c.block);
        rig.Play(c.voice, c.freq);
        // About a tenth of a second is rendered and thrown away, so that the conversion delay and
        // the start of the note stay out of the measurement.
        rig.Render(c.voice, 4400);
        const std::vector<float> signal = rig.Render(c.voice, 8192);
        double energy = 0.0;
        for (float x : signal)
        {
            ASSERT_TRUE(std::isfinite(x));
            energy += static_cast<double>(x) * x;
        }
        // A mean square above 1e-4, or an RMS above 0.01, keeps the pitch from being measured on
        // near silence.
        EXPECT_GT(energy / signal.size(), 1e-4);
        // The dispersion amounts default to 0: every voice plays its Freq.
        const double pitch = dsp::testing::MeasurePitchHz(signal, c.rate, c.freq / 3.0, c.freq * 3.0);
        EXPECT_NEAR(pitch / c.freq, 1.0, 0.003);
        for (uint32_t other = 0; other < 8; ++other)
        {
            if (other != c.voice)
            {
                EXPECT_EQ(rig.out[other][0], kUnwritten) << "voice " << other;
            }
        }
    }
}

TEST(KestrolynCore, SwitchingAVoiceOnClearsItsHistoriesAndOffSilencesItsPaths)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    const uint32_t v = 2;
    rig.Play(v, 441.0f);
    for (int block = 0; block < 20; ++block)
        ASSERT_TRUE(rig.Run());
    auto& internal = core.GetInternalConnection(core.GetVoiceInternalConnection(v));
    EXPECT_EQ(core.GetChildInputs(1)[FilterInput(v, Vcf::kAudio)], internal.GetPayload());
    // Shows that audio reached the buffer before the switch. Without it, the check for zeros
    // further down could pass even if nothing had been cleared.
    EXPECT_NE(internal.GetPayload()[40], 0.0f);

    core.SetVoiceActive(v, false);
    EXPECT_FALSE(core.IsVoiceActive(v));
    EXPECT_EQ(core.GetChildInputs(1)[FilterInput(v, Vcf::kAudio)], nullptr);
    // The earlier blocks wrote this channel, so it is preset again to show that the next block
    // leaves it alone.
    rig.out.Fill(v, kUnwritten);
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.out[v][0], kUnwritten);
    for (uint32_t p = 0; p < 28; ++p)
        EXPECT_EQ(core.GetChildInputs(kWiring[p].child)[Destination(kWiring[p], v)], nullptr) << "position " << p + 1;

    // On again: the oscillator-to-filter buffer starts from silence.
    core.SetVoiceActive(v, true);
    EXPECT_TRUE(core.IsVoiceActive(v));
    EXPECT_EQ(core.GetChildInputs(1)[FilterInput(v, Vcf::kAudio)], internal.GetPayload());
    // The filter runs at four times the host rate here, so its block is 4 * 44 = 176 samples. The
    // check has to come before the next Run, which puts new audio in the buffer.
    for (uint32_t i = 0; i < 4 * rig.block; ++i)
        ASSERT_EQ(internal.GetPayload()[i], 0.0f) << i;
    ASSERT_TRUE(rig.Run());
    EXPECT_NE(rig.out[v][0], kUnwritten);
    EXPECT_TRUE(std::isfinite(rig.out[v][rig.block - 1]));

    // Voices beyond 7 are ignored.
    core.SetVoiceActive(8, true);
    EXPECT_FALSE(core.IsVoiceActive(8));
    core.ResetVoice(8);
}

TEST(KestrolynCore, VoicesShareTheConvertedVibrato)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    // Position 1 is the vibrato, whose source is input 8 for every voice. The lambda returns a
    // reference, so the payload compared belongs to the core's own connection and not to a copy.
    auto vibratoOf = [&](uint32_t v) -> auto& { return core.GetInputConnection(core.GetVoiceInputConnection(v, 1)); };
    rig.in.Fill(8, 0.25f);
    core.SetVoiceActive(7, true);
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(core.GetChildInputs(0)[17 * 7 + Vco::kVibratoIn], vibratoOf(7).GetPayload());

    // With voice 0 on as well, voice 7 must read voice 0's converted buffer instead of its own.
    // The pointer thus depends on which voices are on, and it is read again after a further block.
    core.SetVoiceActive(0, true);
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(core.GetChildInputs(0)[17 * 7 + Vco::kVibratoIn], vibratoOf(0).GetPayload());
    EXPECT_EQ(core.GetChildInputs(0)[Vco::kVibratoIn][2 * rig.block - 1], 0.25f);
}

TEST(KestrolynCore, OnlyForwardingConnectionsPassTheConnectedMarkOn)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    // The mark sits in the float just before sample 0, inside the 4-float header, which is what
    // makes index -1 valid on these channels.
    for (uint32_t k = 0; k < KestrolynCore::kInputCount; ++k)
        rig.in[k][-1] = dsp::kConnectedMarker;
    const uint32_t v = 4;
    core.SetVoiceActive(v, true);
    ASSERT_TRUE(rig.Run());
    for (uint32_t p = 0; p < 28; ++p)
    {
        SCOPED_TRACE(::testing::Message() << "position " << p + 1);
        const float* seen = core.GetChildInputs(kWiring[p].child)[Destination(kWiring[p], v)];
        ASSERT_NE(seen, nullptr);
        const bool forwards = p == 2 || p >= 9;
        EXPECT_EQ(seen[-1], forwards ? dsp::kConnectedMarker : 0.0f);
    }
}

TEST(KestrolynCore, ResetVoiceRestsThatVoicesFilterLaneOnly)
{
    CoreRig rig;
    KestrolynCore& core = *rig.core;
    // Voice 5 sits in clone 1, lane 1. Voice 1 has the same lane in clone 0, and voice 6 has lane
    // 2 of clone 1, so a reset that hits the wrong clone or the neighbouring lane shows up below.
    for (uint32_t v : {1u, 5u, 6u})
        rig.Play(v, 330.0f, 1000.0f);
    for (int block = 0; block < 30; ++block)
        ASSERT_TRUE(rig.Run());
    const dsp::FilterCircuitState before0 = core.GetFilters().GetClone(0).GetCircuit().GetState();
    const dsp::FilterCircuitState before1 = core.GetFilters().GetClone(1).GetCircuit().GetState();
    core.ResetVoice(5);  // clone 1, lane 1
    EXPECT_TRUE(core.GetOscillator(5).IsResetPending());
    EXPECT_FALSE(core.GetOscillator(1).IsResetPending());
    const dsp::FilterCircuitState& s = core.GetFilters().GetClone(1).GetCircuit().GetState();
    // The rest state of a lane is not zero: after the reset the three capacitor states must hold
    // these values, while lane 2 and the other clone keep what they had.
    EXPECT_FLOAT_EQ(dsp::LaneGet(s.inputCapState, 1), 8.0403862f);
    EXPECT_FLOAT_EQ(dsp::LaneGet(s.biasCapState, 1), 10.8866405f);
    EXPECT_FLOAT_EQ(dsp::LaneGet(s.outputCapState, 1), 4.87500095f);
    EXPECT_EQ(dsp::LaneGet(s.inputCapState, 2), dsp::LaneGet(before1.inputCapState, 2));
    EXPECT_EQ(dsp::LaneGet(core.GetFilters().GetClone(0).GetCircuit().GetState().inputCapState, 1),
              dsp::LaneGet(before0.inputCapState, 1));
}

TEST(KestrolynCore, EightVoicesStayFiniteAcrossResets)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        SCOPED_TRACE(rate);
        // Blocks of about a millisecond, in multiples of 4 and never below 4. At 48000 Hz, 11.97
        // rounds to 12 and gives 48 samples; 192000 Hz gives 192.
        const auto block = static_cast<uint32_t>(std::max(4.0, 4.0 * std::round(rate * 11.0 / 44100.0)));
        CoreRig rig(rate, block);
        KestrolynCore& core = *rig.core;
        for (uint32_t v = 0; v < 8; ++v)
        {
            rig.Play(v, 110.0f * static_cast<float>(v + 1), 8000.0f);
            for (uint32_t i = 0; i < block; ++i)
            {
                rig.in[v][i] = std::sin(0.01f * static_cast<float>(i));  // LFO
                rig.in[49 + v][i] = 0.5f;                                // cutoff LFO
            }
        }
        // This must follow the Play calls, each of which turns every source in this range except
        // the saw down to 0.
        for (uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
            core.SetParameterNormalized(i, 1.0f);
        core.SetParameterNormalized(Vco::kMetalizer, 1.0f);
        core.SetParameterNormalized(Vco::kUltrasawAmount, 1.0f);
        core.SetParameterNormalized(46 + Vcf::kResonance, 1.0f);
        core.SetParameterNormalized(46 + Vcf::kBruteFactor, 1.0f);
        // The second pass starts from the state Reset(true) left, without setting inputs or
        // parameters again, so the outputs must stay finite after a reset as well as after a fresh
        // Init.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int b = 0; b < 40; ++b)
            {
                ASSERT_TRUE(rig.Run());
                for (uint32_t v = 0; v < 8; ++v)
                    for (uint32_t i = 0; i < block; ++i)
                        ASSERT_TRUE(std::isfinite(rig.out[v][i])) << "voice " << v << " sample " << i;
            }
            core.Reset(true);
        }
    }
}

}  // namespace
}  // namespace Vellmar::Processor
