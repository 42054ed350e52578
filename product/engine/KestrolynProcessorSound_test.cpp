#include "product/engine/KestrolynSynthFixture_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <type_traits>
#include <vector>

namespace Vellmar::Processor {
namespace {

using testing::kAmpEnvelopeFirst;
using testing::Own;
using ADSR = dsp::KestrolynADSR;

constexpr uint32_t kOscillatorFirst = 42;

class KestrolynSoundTest : public testing::SynthFixture
{
protected:
    KestrolynSoundTest()
    {
        SetPlain(Own(kFineTune), 440.0f);
        Set(Own(kCutoff), 1.0f);
        Set(kAmpEnvelopeFirst + ADSR::kSustain, 1.0f);
        Set(kOscillatorFirst + KestrolynVCO::kVolumeSaw, 0.8f);
    }

    // Renders `blocks` blocks and keeps the left channel.
    std::vector<float> Render(uint32_t blocks)
    {
        std::vector<float> rendered;
        rendered.reserve(blocks * kBlock);
        for (uint32_t b = 0; b < blocks; ++b)
        {
            Block();
            rendered.insert(rendered.end(), left.begin(), left.end());
        }
        return rendered;
    }

    // Fundamental in Hz from the rising zero crossings of the signal minus its mean.
    static float MeasurePitch(const std::vector<float>& signal)
    {
        double mean = 0.0;
        for (float x : signal)
            mean += x;
        mean /= static_cast<double>(signal.size());
        double first = -1.0, last = -1.0;
        uint32_t crossings = 0;
        for (size_t i = 1; i < signal.size(); ++i)
        {
            const double a = signal[i - 1] - mean;
            const double b = signal[i] - mean;
            if (a < 0.0 && b >= 0.0)
            {
                const double t = static_cast<double>(i - 1) + a / (a - b);
                if (first < 0.0)
                    first = t;
                last = t;
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0.0f;
        return static_cast<float>((crossings - 1) * kSampleRate / (last - first));
    }
};

TEST_F(KestrolynSoundTest, NoteSixtyNineSoundsAtTheFineTunePitch)
{
    const struct
    {
        float fineTune;
        uint8_t note;
        float hertz;
    } rows[] = {{440.0f, 69, 440.0f}, {440.0f, 81, 880.0f}, {400.0f, 69, 400.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.fineTune << " Hz, note " << int(row.note));
        SetPlain(Own(kFineTune), row.fineTune);
        NoteOn(row.note);
        Render(100);  // past the attack and the connections' start
        const std::vector<float> steady = Render(500);
        EXPECT_GT(*std::max_element(steady.begin(), steady.end()), 0.01f);
        EXPECT_NEAR(MeasurePitch(steady), row.hertz, row.hertz * 0.002f);
        NoteOff(row.note);
        Render(200);
    }
}

TEST_F(KestrolynSoundTest, SilentWithoutNotesAndFiniteWithThem)
{
    // Exact +0: the silent mix reaches the effects unscaled and unsigned.
    for (float x : Render(50))
    {
        ASSERT_EQ(x, 0.0f);
        ASSERT_FALSE(std::signbit(x));
    }

    Poly();
    Set(Own(kVintageAmount), 1.0f);
    Set(Own(kDispGainStagingAmount), 1.0f);
    Set(Own(kDispEnvelopesAmount), 1.0f);
    Set(88 + KestrolynVCFVec<1>::kResonance, 1.0f);
    for (uint8_t n = 0; n < 8; ++n)
        NoteOn(static_cast<uint8_t>(24 + 11 * n), 127);
    for (float x : Render(1000))
        ASSERT_TRUE(std::isfinite(x));
    for (uint8_t n = 0; n < 8; ++n)
        NoteOff(static_cast<uint8_t>(24 + 11 * n));
    for (float x : Render(100))
        ASSERT_TRUE(std::isfinite(x));
}

// The construction defaults leave every oscillator source silent: a note then starts with
// its filter lane at rest and stays silent, also in unison legato, where a note-on resets
// nothing.
class KestrolynSilentStartTest : public testing::SynthFixture
{
};

TEST_F(KestrolynSilentStartTest, NoteWithSilentSourcesStaysBelowMinus90Dbfs)
{
    struct Case
    {
        float cutoff;     // normalized
        float resonance;  // normalized
        bool unisonLegato;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false}, {0.3f, 0.0f, false}, {0.7f, 0.0f, false}, {1.0f, 0.0f, false},
        {0.3f, 0.5f, false}, {0.7f, 0.7f, false}, {1.0f, 0.5f, false}, {0.0f, 0.0f, true},
        {0.7f, 0.0f, true},  {1.0f, 0.5f, true},
    };
    constexpr float kMinus90Dbfs = 3.1622776e-5f;
    constexpr uint32_t kResonance = 88 + KestrolynVCFVec<1>::kResonance;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "Cutoff " << c.cutoff << ", Resonance " << c.resonance
                                          << (c.unisonLegato ? ", unison legato" : ""));
        synth = std::make_unique<KestrolynProcessor>();
        synth->Init(kSampleRate, kBlock);
        Set(Own(kVst3PitchBend), 0.5f);
        Set(Own(kCutoff), c.cutoff);
        Set(kResonance, c.resonance);
        if (c.unisonLegato)
        {
            Set(Own(kUnisonOn), 1.0f);
            Set(Own(kUnisonLegato), 1.0f);
        }
        Blocks(4);
        float peak = 0.0f;
        auto listen = [&](uint32_t blocks) {
            for (uint32_t b = 0; b < blocks; ++b)
            {
                Block();
                for (uint32_t i = 0; i < kBlock; ++i)
                    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            }
        };
        NoteOn(69);
        listen(200);  // 200 ms
        // A second note over the first, then a new note after both have ended.
        NoteOn(76);
        listen(50);
        NoteOff(69);
        NoteOff(76);
        listen(300);
        NoteOn(64);
        listen(200);
        EXPECT_LT(peak, kMinus90Dbfs);
        NoteOff(64);
    }
}

TEST_F(KestrolynSoundTest, PanicSilencesAtOnce)
{
    NoteOn(60);
    const std::vector<float> before = Render(50);
    ASSERT_GT(*std::max_element(before.begin(), before.end()), 0.01f);
    Set(Own(kPanic), 1.0f);
    for (float x : Render(10))
        ASSERT_EQ(x, 0.0f);
}

// Every effect type in the first slot, its parameters drawn at random (fixed seed) before
// each of a run of Panics: from the Panic to the next note the output is silent, also
// where the effect has a random source of its own. The ensemble chorus's hiss is a sound
// of its own that a Panic does not hold back: it is switched off here.
TEST_F(KestrolynSoundTest, AfterPanicEveryEffectTypeStaysSilentUntilTheNextNote)
{
    constexpr uint32_t kBusFirst = 350;
    constexpr uint32_t kSlotFirst = kBusFirst;
    Set(kBusFirst + SynthEffectBus::kEnable, 1.0f);
    std::mt19937 random(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (uint32_t type = 1; type < FXVariant::kEffectTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        SetPlain(kSlotFirst + FXVariant::kModuleType, static_cast<float>(type));
        for (uint32_t run = 0; run < 6; ++run)
        {
            SCOPED_TRACE(run);
            for (uint32_t p = FXVariant::kFirstParameter[type]; p < FXVariant::kFirstParameter[type + 1]; ++p)
                Set(kSlotFirst + p, unit(random));
            if (type == FXVariant::kEnsembleChorusType)
                SetPlain(kSlotFirst + FXVariant::kFirstParameter[type] + dsp::EnsembleChorus::kNoiseGaindB, -60.0f);
            NoteOn(60);
            Render(10 + 7 * run);
            Set(Own(kPanic), 1.0f);
            Block();
            Set(Own(kPanic), 0.0f);
            const std::vector<float> after = Render(60);
            // The jet flanger's high-passes start a little off their rest after
            // a reset: a faint offset, far below hearing, that decays away.
            const float ceiling = type == FXVariant::kJetFlangerType ? 1e-3f : 0.0f;
            ASSERT_LE(*std::max_element(after.begin(), after.end()), ceiling);
            ASSERT_GE(*std::min_element(after.begin(), after.end()), -ceiling);
        }
    }
}

TEST_F(KestrolynSoundTest, MasterVolumeRampsAfterTheFixedBusGain)
{
    NoteOn(60);
    Render(50);
    auto gains = [&] {
        std::vector<float> g;
        const float* mix = Synth().GetChannel(KestrolynProcessor::Channel::kMixLeft);
        for (uint32_t i = 0; i < kBlock; ++i)
            if (std::fabs(mix[i]) > 1e-4f)
                g.push_back(left[i] / mix[i]);
        return g;
    };
    Block();
    for (float g : gains())
        EXPECT_NEAR(g, 1.25892541179f, 1e-5f);  // 0 dB: the bus output +2 dB

    SetPlain(Own(kSynthMasterVolume), -6.0f);
    Block();
    const std::vector<float> ramp = gains();
    ASSERT_FALSE(ramp.empty());
    EXPECT_LT(ramp.back(), ramp.front());
    EXPECT_GT(ramp.back(), 1.25892541179f * 0.5011872f);  // 5 ms have not passed
    Blocks(40);
    for (float g : gains())
        EXPECT_NEAR(g, 1.25892541179f * 0.5011872f, 1e-4f);

    SetPlain(Own(kSynthMasterVolume), 0.0f);
    Synth().ResetState(false);  // jumps
    NoteOn(62);
    Block();
    Block();
    for (float g : gains())
        EXPECT_NEAR(g, 1.25892541179f, 1e-5f);
}

// Voices the engine ends itself fade out over 5 ms instead of stopping in one sample. The
// killed voices' share of the mix is the mix less the voices that keep sounding.
TEST_F(KestrolynSoundTest, VoicesTheEngineEndsFadeOut)
{
    struct Row
    {
        const char* what;
        std::function<void()> play;
        std::function<void()> change;
    };
    auto notes = [this](std::initializer_list<uint8_t> list) {
        for (uint8_t note : list)
            NoteOn(note);
    };
    auto unison = [this, notes](float voices) {
        SetPlain(Own(kUnisonOn), 1.0f);
        SetPlain(Own(kUnisonVoiceNb), voices);
        notes({60});
    };
    const Row rows[] = {
        {"poly to mono", [&] { Poly(); notes({60, 67}); }, [&] { SetPlain(Own(kPlayMode), 0.0f); }},
        {"fewer voices", [&] { Poly(); notes({48, 50, 52, 53, 55, 57, 59, 60}); }, [&] { SetPlain(Own(kPlayMode), 2.0f); }},
        {"smaller unison", [&] { unison(4.0f); }, [&] { SetPlain(Own(kUnisonVoiceNb), 2.0f); }},
        {"unison off", [&] { unison(4.0f); }, [&] { SetPlain(Own(kUnisonOn), 0.0f); }},
        {"limiter", [&] {
             Poly();
             SetPlain(Own(kPolyMaxAllowedCpu), 50.0f);
             Synth().GetCpuLimiter().SetScale(1e-15f);  // the engine seems to cost nothing
             notes({60, 64, 67});
         },
         [&] { Synth().GetCpuLimiter().SetScale(1.0f); }},  // every nanosecond is a whole block
    };
    constexpr float kPreBusGain = 0.79432823472f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        synth = std::make_unique<KestrolynProcessor>();
        synth->Init(kSampleRate, kBlock);
        Set(Own(kVst3PitchBend), 0.5f);
        SetPlain(Own(kFineTune), 440.0f);
        Set(Own(kCutoff), 1.0f);
        Set(kAmpEnvelopeFirst + ADSR::kSustain, 1.0f);
        Set(kOscillatorFirst + KestrolynVCO::kVolumeSaw, 0.8f);
        row.play();
        Render(100);
        const std::vector<uint8_t> before = ActiveVoices();
        std::vector<std::vector<float>> voiceBlocks;
        for (uint8_t v : before)
        {
            const float* out = Synth().GetChannel(KestrolynProcessor::Channel::kVoiceOutput + v);
            voiceBlocks.emplace_back(out, out + kBlock);
        }

        row.change();
        std::vector<uint8_t> keep;
        std::vector<float> killed;
        for (uint32_t b = 0; b < 10; ++b)
        {
            Block();
            if (b == 0)
                for (uint8_t v : before)
                    if (Synth().GetVoiceInfo(v).active && !Synth().GetVoiceInfo(v).stolen)
                        keep.push_back(v);
            const float* mix = Synth().GetChannel(KestrolynProcessor::Channel::kMixLeft);
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                float share = mix[i] / kPreBusGain;
                for (uint8_t v : keep)
                    share -= Synth().GetChannel(KestrolynProcessor::Channel::kVoiceOutput + v)[i];
                killed.push_back(share);
            }
        }
        ASSERT_LT(keep.size(), before.size());
        float steady = 0.0f;
        for (size_t k = 0; k < before.size(); ++k)
            if (std::find(keep.begin(), keep.end(), before[k]) == keep.end())
                for (float x : voiceBlocks[k])
                    steady = std::max(steady, std::fabs(x));
        ASSERT_GT(steady, 0.01f);
        auto peak = [&](uint32_t fromMs, uint32_t toMs) {
            float p = 0.0f;
            for (uint32_t i = fromMs * 48; i < toMs * 48; ++i)
                p = std::max(p, std::fabs(killed[i]));
            return p;
        };
        EXPECT_GT(peak(1, 2), 0.4f * steady);  // still sounding, at about 70 %
        EXPECT_GT(peak(3, 4), 0.1f * steady);
        EXPECT_LT(peak(4, 5), peak(1, 2));
        EXPECT_LT(peak(6, 10), 1e-5f);
        for (uint8_t v : before)
        {
            if (std::find(keep.begin(), keep.end(), v) == keep.end())
            {
                EXPECT_FALSE(Synth().GetVoiceInfo(v).active) << int(v);
            }
        }
    }
}

}  // namespace
}  // namespace Vellmar::Processor
