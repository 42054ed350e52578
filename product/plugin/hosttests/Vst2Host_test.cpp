// The bundle's VST2 entry driven by our VST2 test host.
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "basictools/testing/PitchMeasure.h"
#include "wrapperlib/src/vst2/Vst2TestHost.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>

#include <X11/Xlib.h>

namespace {

using namespace Vellmar::Vst2;

// Rejects NaN and both infinities; an empty buffer passes.
bool Finite(const std::vector<float>& samples)
{
    for (float sample : samples)
        if (!std::isfinite(sample))
            return false;
    return true;
}

TEST(Vst2Host, HostReportingVersionZeroGetsNoEffect)
{
    Vst2TestHost host(0);
    EXPECT_FALSE(host.Load(KestrolynHostTests::ModulePath()));
    // The count shows that the entry asked the host for its version exactly once before it gave
    // up.
    EXPECT_EQ(host.versionQueries, 1);
}

TEST(Vst2Host, BothEntriesGiveTheInstrument)
{
    for (const char* entry : {"VSTPluginMain", "MAIN"})
    {
        SCOPED_TRACE(entry);
        // A fresh host for each entry name, so the second entry is not helped by an effect the
        // first one made.
        Vst2TestHost host;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath(), entry));
        Vellmar::Vst2::AEffect* effect = host.Effect();
        EXPECT_EQ(effect->uniqueID, FourCC('K', 'S', 'T', 'L'));
        // One byte per part of the version: 1.0.6 is 65536 + 0 + 6 = 65542.
        EXPECT_EQ(effect->version, (1 << 16) + (0 << 8) + 6);
        EXPECT_EQ(effect->numOutputs, 2);
        EXPECT_EQ(effect->numInputs, 0);
        EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
        EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
        EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
        EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
        EXPECT_EQ(host.Dispatch(effGetPlugCategory), kPlugCategSynth);
        char name[64] = {};
        host.Dispatch(effGetEffectName, 0, 0, name);
        EXPECT_STREQ(name, "Kestrolyn One");
        // The buffer is reused, so the vendor string has to overwrite the longer effect name and
        // end itself with a null.
        host.Dispatch(effGetVendorString, 0, 0, name);
        EXPECT_STREQ(name, "Vellmar");
        EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
        host.Close();
    }
}

// A host of the hardware-integration standard asks through the effect's
// vendor-specific opcode; a value is written only into a buffer that holds it.
TEST(Vst2Host, TheStandardsHostQuestionsAreAnsweredThroughTheVendorSpecificOpcode)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    constexpr int32_t kVendorSpecific = 50;
    int32_t answer = 0;
    // The index holds the family in its high half and the question, 12, in its low half; the value
    // argument gives the size of the answer buffer in bytes.
    EXPECT_EQ(host.Dispatch(kVendorSpecific, static_cast<int32_t>(0x4E49000C), 4, &answer), 1);
    EXPECT_EQ(answer, 3);
    // A recognisable value in a buffer of two bytes: it must still be there afterwards, which
    // shows that the refusal came before any write.
    int16_t shortBuffer = 0x55;
    EXPECT_EQ(host.Dispatch(kVendorSpecific, static_cast<int32_t>(0x4E49000C), 2, &shortBuffer), 0);
    EXPECT_EQ(shortBuffer, 0x55);
    EXPECT_EQ(host.Dispatch(kVendorSpecific, static_cast<int32_t>(0x4E49000C), 4, nullptr), 0);
    // The same low half, 12, with a zero high half: the question alone is not enough without the
    // family.
    EXPECT_EQ(host.Dispatch(kVendorSpecific, 12, 4, &answer), 0) << "another family";
    host.Close();
}

// A host that says it takes the standard's vendor calls gets the key colours
// when it opens the effect and each played key's state; one that does not
// gets none.
TEST(Vst2Host, AHostTakingVendorCallsGetsTheKeyColoursAtOpenAndThePlayedKeysState)
{
    // The plug-in's calls carry the "KI" family in the index's high half.
    constexpr int32_t kKeyState = 0x4B490000 | 19;
    constexpr int32_t kKeyColour = 0x4B490000 | 20;
    for (const bool takes : {true, false})
    {
        SCOPED_TRACE(takes ? "takes vendor calls" : "takes none");
        Vst2TestHost host;
        host.takesVendorCalls = takes;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
        host.Start(48000.0f, 512);
        // Read straight after the start and without polling, so the key colours must have arrived
        // by the time Start returns.
        std::vector<Vst2TestHost::VendorCall> calls = host.VendorCalls();
        if (takes)
        {
            // No key-zone parameters here: every key gets the colour of a keyboard without zones.
            ASSERT_EQ(calls.size(), 128u);
            // The calls must come in key order, 0 to 127, each with the key number followed by the
            // colour byte.
            for (size_t key = 0; key < calls.size(); ++key)
            {
                EXPECT_EQ(calls[key].index, kKeyColour);
                EXPECT_EQ(calls[key].payload, (std::vector<uint8_t>{static_cast<uint8_t>(key), 16})) << key;
            }
        }
        std::vector<float> left;
        std::vector<float> right;
        host.Process({{0, 0x90, 60, 100}}, 512, left, right);
        // Searches all calls received so far, since the key state follows the 128 colour calls and
        // may arrive during any later block.
        auto keyStateOf60 = [&](uint8_t state) {
            for (const Vst2TestHost::VendorCall& call : host.VendorCalls())
                if (call.index == kKeyState && call.payload == std::vector<uint8_t>{60, state})
                    return true;
            return false;
        };
        // A host that takes the calls leaves the loop as soon as the state arrives, within 10
        // seconds. The other one can't see it arrive, so it runs the whole second, which is the
        // time allowed for a wrong call to show up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(takes ? 10 : 1);
        while (!keyStateOf60(1) && std::chrono::steady_clock::now() < deadline)
        {
            // Blocks keep running while the test waits, and the sleep leaves time for other
            // threads of the plug-in.
            host.Process({}, 512, left, right);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(keyStateOf60(1), takes);
        if (!takes)
        {
            EXPECT_TRUE(host.VendorCalls().empty());
        }
        host.Close();
    }
}

TEST(Vst2Host, OpensProcessesNotesAndCloses)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(48000.0f, 512);
    std::vector<float> left;
    std::vector<float> right;
    // Three notes start at the same sample, so several voices begin within one block.
    host.Process({{0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {0, 0x90, 67, 100}}, 512, left, right);
    EXPECT_TRUE(Finite(left));
    EXPECT_TRUE(Finite(right));
    // Twenty blocks of 512 samples are about 213 ms at 48 kHz, so the release meets notes that are
    // already sounding.
    for (int block = 0; block < 20; ++block)
        host.Process({}, 512, left, right);
    // The note-off lies at sample 10, inside the block and not on its edge; the other two notes
    // are still held when the effect closes.
    host.Process({{10, 0x80, 60, 0}}, 512, left, right);
    EXPECT_TRUE(Finite(left));
    host.Close();
}

TEST(Vst2Host, ChunkIsAWrappedOpaqueBank)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(44100.0f, 256);
    const std::string chunk = host.Chunk();
    // The wrapper's 16 bytes, the bank header's 28, its 128 reserved bytes and the 4 of the data
    // size, 176 in all. The check is fatal because substr throws when its start lies past the end.
    ASSERT_GE(chunk.size(), 16u + 28u + 128u + 4u);
    EXPECT_EQ(chunk.substr(0, 4), "VstW");
    // The bank begins after the 16-byte wrapper, so the offsets 16, 24 and 32 are the bank's own
    // 0, 8 and 16.
    EXPECT_EQ(chunk.substr(16, 4), "CcnK");
    EXPECT_EQ(chunk.substr(24, 4), "FBCh");
    EXPECT_EQ(chunk.substr(32, 4), "KSTL");
    host.Close();
}

// Rate and block size shared by the tests and helpers below; one block lasts about 10.7 ms.
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;

// The bundle as a VST3 host holds it (JUCE's hosting), to read what a VST3
// host sees of the same instrument.
class Vst3Instance
{
public:
    explicit Vst3Instance(double rate = kRate)
        : instance(KestrolynHostTests::CreateInstance(format, KestrolynHostTests::ScanInstrument(format), rate, kBlock))
    {
    }
    // Doesn't check for null: callers test the instance with operator bool first.
    juce::AudioPluginInstance* operator->() const { return instance.get(); }
    explicit operator bool() const { return instance != nullptr; }

    // The VST2 index of the parameter (its position in the controller's list); -1 when none.
    int32_t IndexOf(Steinberg::Vst::ParamID id) const
    {
        // Without an instance or a controller the pointer is null, the loop doesn't run and the
        // result is -1.
        Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller(Component());
        for (Steinberg::int32 index = 0; controller && index < controller->getParameterCount(); ++index)
        {
            Steinberg::Vst::ParameterInfo info{};
            if (controller->getParameterInfo(index, info) == Steinberg::kResultOk && info.id == id)
                return index;
        }
        return -1;
    }
    // The VST2 index of the parameter IMidiMapping names for a controller
    // number (128 channel pressure, 129 pitch bend) of a channel; -1 when none.
    int32_t MappedIndex(int16_t channel, int16_t controllerNumber) const
    {
        Steinberg::FUnknownPtr<Steinberg::Vst::IMidiMapping> mapping(Component());
        Steinberg::Vst::ParamID id = 0;
        // Returns before the lookup, because the id would still be 0 and could match a real
        // parameter.
        if (!mapping ||
            mapping->getMidiControllerAssignment(0, channel, controllerNumber, id) != Steinberg::kResultTrue)
            return -1;
        return IndexOf(id);
    }

private:
    Steinberg::Vst::IComponent* Component() const
    {
        return instance != nullptr ? KestrolynHostTests::GetComponent(*instance) : nullptr;
    }

    // The order of these members matters: JUCE is initialised before the format and the instance
    // are made, and shut down only after both are gone. The constructor also uses the format to
    // create the instance.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Waits, with a generous bound, until the condition holds.
bool Eventually(const std::function<bool()>& condition)
{
    // The condition is tested before the clock, so one that already holds succeeds without a wait.
    // The bound is checked only between calls, so a slow condition can overrun it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The left channel of `seconds` of playing: the MIDI goes with the first block.
std::vector<float> Play(Vst2TestHost& host, const std::vector<Vst2TestHost::Midi>& midi, double seconds)
{
    std::vector<float> played;
    std::vector<float> left;
    std::vector<float> right;
    // Rounded down to whole blocks: one second is 48000 / 512 = 93.75, so 93 blocks or 47616
    // samples are played. Callers that index into the result have to allow for the shortfall.
    const int blocks = static_cast<int>(seconds * kRate / kBlock);
    for (int block = 0; block < blocks; ++block)
    {
        host.Process(block == 0 ? midi : std::vector<Vst2TestHost::Midi>{}, kBlock, left, right);
        played.insert(played.end(), left.begin(), left.end());
        // The song position moves only while the host reports a running transport; with that flag
        // unset it stays where it is.
        if (host.timeInfo.flags & kVstTransportPlaying)
            host.timeInfo.samplePos += kBlock;
    }
    return played;
}

// The root mean square from the given index to the end. The index must be below the size, or the
// division has no samples to count.
double Rms(const std::vector<float>& samples, size_t from)
{
    double energy = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        energy += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(energy / static_cast<double>(samples.size() - from));
}

// A file that can't be opened gives an empty string, so the searches callers make in it find
// nothing and report failure in their own way.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string FactoryPresetFolder()
{
    return KestrolynHostTests::BundlePath() + "/Contents/Resources/presets/Kestrolyn One/Factory/Factory";
}

TEST(Vst2Host, ControllersPitchBendAndPressureReachTheParametersAVst3HostMapsThemTo)
{
    struct Row
    {
        const char* message;
        int16_t controllerNumber;
        Vst2TestHost::Midi midi;
        float expected;
    };
    // The data bytes of a bend are the low seven bits, then the high seven: 0x00, 0x20 is 32 * 128
    // = 4096 of at most 16383. The other rows scale a single data byte by 127.
    const Row rows[] = {
        {"pitch bend up", 129, {0, 0xE0, 0x7F, 0x7F}, 1.0f},
        {"pitch bend a quarter", 129, {0, 0xE0, 0x00, 0x20}, 4096.0f / 16383.0f},
        {"channel pressure", 128, {0, 0xD0, 100, 0}, 100.0f / 127.0f},
        {"mod wheel", 1, {0, 0xB0, 1, 64}, 64.0f / 127.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        // The temporary VST3 instance is gone at the end of this statement, before the VST2 host
        // loads the same bundle.
        const int32_t index = Vst3Instance().MappedIndex(0, row.controllerNumber);
        ASSERT_GE(index, 0);
        Vst2TestHost host;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
        host.Start(kRate, kBlock);
        std::vector<float> left, right;
        host.Process({row.midi}, kBlock, left, right);
        // Polled, because the value read through the effect need not have changed yet when the
        // block returns.
        EXPECT_TRUE(Eventually([&] { return std::fabs(host.Parameter(index) - row.expected) < 1e-4f; }))
            << host.Parameter(index);
        host.Close();
    }
}

TEST(Vst2Host, PitchBendReachesTheEngine)
{
    // The bend goes ahead of the note in the same block, so the note is bent from its start. A
    // failed load returns 0, whose logarithm is minus infinity, and the checks on the result then
    // fail.
    auto playA4 = [](uint8_t lsb, uint8_t msb) {
        Vst2TestHost host;
        if (!host.Load(KestrolynHostTests::ModulePath()))
            return 0.0;
        host.Start(kRate, kBlock);
        const std::vector<float> played = Play(host, {{0, 0xE0, lsb, msb}, {0, 0x90, 69, 100}}, 1.0);
        host.Close();
        // Drops the first half second, with the attack, and leaves 47616 - 24000 = 23616 samples
        // for the measurement.
        const std::vector<float> held(played.begin() + 24000, played.end());
        return testsupport::MeasurePitch(held, kRate, 150.0, 1200.0);
    };
    // Turns a frequency ratio into semitones: 466.16 Hz against 440 Hz gives 1, and 440 Hz gives
    // 0.
    const double up = 12.0 * std::log2(playA4(0x7F, 0x7F) / 440.0);
    const double down = 12.0 * std::log2(playA4(0x00, 0x00) / 440.0);
    // The centre of the 14-bit range: 64 * 128 = 8192.
    const double centre = 12.0 * std::log2(playA4(0x00, 0x40) / 440.0);
    // Whole semitones of the bend range, either way.
    EXPECT_GE(up, 0.95);
    // The test doesn't fix the bend range; it only requires a whole number of semitones, at least
    // one, and the same distance downwards.
    EXPECT_NEAR(up, std::round(up), 0.05);
    EXPECT_NEAR(down, -up, 0.05);
    EXPECT_NEAR(centre, 0.0, 0.05);
}

// The onsets of a played signal: the level of 5 ms windows rising above half
// its loudest after falling below a quarter.
int CountOnsets(const std::vector<float>& samples)
{
    // 240 samples are 5 ms at 48 kHz. The signal must fill at least one window, since the loudest
    // level is read from the list without a check; samples left over at the end are ignored.
    constexpr size_t kWindow = 240;
    std::vector<double> levels;
    for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow)
        levels.push_back(Rms(std::vector<float>(samples.begin() + static_cast<long>(start),
                                                samples.begin() + static_cast<long>(start + kWindow)), 0));
    const double loudest = *std::max_element(levels.begin(), levels.end());
    int onsets = 0;
    // Starts as quiet so that an attack in the first window counts. The two thresholds keep a
    // wavering note from counting twice: with a loudest level of 0.8, a rise above 0.4 counts, and
    // only a fall below 0.2 allows the next, so a dip to 0.3 changes nothing.
    bool quiet = true;
    for (double level : levels)
    {
        if (quiet && level > 0.5 * loudest)
        {
            ++onsets;
            quiet = false;
        }
        else if (level < 0.25 * loudest)
            quiet = true;
    }
    return onsets;
}

// "Up Arp" with its arpeggiator following the host's tempo in eighth notes
// (the fifth of the eight synced rates): a preset file is a state the
// instrument accepts.
std::string SyncedArpeggioState()
{
    // The preset is text in which each name follows its length, as in "9 Arp_OffOn". An added
    // entry therefore needs the right length in front: Arp_MidiSync has 12 characters and
    // Arp_RateSynced has 14.
    std::string preset = ReadFile(FactoryPresetFolder() + "/Up Arp");
    auto insertBefore = [&preset](const std::string& entry, const std::string& inserted) {
        const size_t at = preset.find(entry);
        if (at != std::string::npos)
            preset.insert(at, inserted);
        return at != std::string::npos;
    };
    // The position is found before the insertions and used after them, so the count has to stand
    // ahead of both places; text inserted in front of it would shift it.
    const size_t count = preset.find(" 28 0 0 0 ");
    // The rate is the fifth of eight steps spread over 0 to 1, so 4 / 7 = 0.5714286. If any of the
    // expected text is absent the result is empty, which the caller treats as a failure.
    if (count == std::string::npos || !insertBefore("9 Arp_OffOn ", "12 Arp_MidiSync 1.000000000e+00 ") ||
        !insertBefore("16 Arp_RateUnSynced ", "14 Arp_RateSynced 5.714285970e-01 "))
        return {};
    // Two entries were added, so the count goes from 28 to 30. Old and new text are both 10
    // characters long.
    preset.replace(count, 10, " 30 0 0 0 ");
    return preset;
}

TEST(Vst2Host, TheArpeggiatorFollowsTheHostTempo)
{
    const std::string state = SyncedArpeggioState();
    ASSERT_FALSE(state.empty());
    struct Row
    {
        double tempo;
        int stepsInThreeSeconds; // eighth notes
    };
    // A beat holds two eighth notes: 60 beats a minute give 2 steps a second and 6 in three
    // seconds, 180 give 6 a second and 18.
    for (const Row row : {Row{60.0, 6}, Row{180.0, 18}})
    {
        SCOPED_TRACE(row.tempo);
        Vst2TestHost host;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
        // The time information is complete before the start, so the first query the effect makes
        // already finds the tempo.
        host.answersTime = true;
        host.timeInfo.sampleRate = kRate;
        host.timeInfo.tempo = row.tempo;
        host.timeInfo.timeSigNumerator = 4;
        host.timeInfo.timeSigDenominator = 4;
        host.timeInfo.flags = kVstTempoValid | kVstTimeSigValid;
        host.Start(kRate, kBlock);
        // A record of all parameters before the restore: the first one that differs shows that the
        // new state has begun to take effect.
        std::vector<float> values;
        for (int32_t index = 0; index < host.Effect()->numParams; ++index)
            values.push_back(host.Parameter(index));
        // The restore may be applied on the message thread, after the call.
        ASSERT_TRUE(host.SetChunk(state));
        ASSERT_TRUE(Eventually([&] {
            for (int32_t index = 0; index < host.Effect()->numParams; ++index)
                if (host.Parameter(index) != values[static_cast<size_t>(index)])
                    return true;
            return false;
        }));
        // Some 0.2 seconds of blocks without notes let the restored state settle in the engine;
        // what they play is thrown away.
        Play(host, {}, 0.2);
        const std::vector<float> played = Play(host, {{0, 0x90, 60, 100}}, 3.0);
        EXPECT_GT(host.timeQueries, 0);
        // One step of tolerance, because the played time is cut to whole blocks and a step can
        // fall at either end of it.
        EXPECT_NEAR(CountOnsets(played), row.stepsInThreeSeconds, 1);
        host.Close();
    }
}

// The latency a VST3 host reads at the rate.
int Vst3Latency(double rate)
{
    // The latency is read between prepareToPlay and releaseResources, while the instance is set up
    // for the rate. With no instance the result is -1, which can't pass for a latency.
    Vst3Instance instance(rate);
    if (!instance)
        return -1;
    instance->prepareToPlay(rate, kBlock);
    const int latency = instance->getLatencySamples();
    instance->releaseResources();
    return latency;
}

TEST(Vst2Host, LatencyIsTheInitialDelayAndAChangeIsAnnounced)
{
    const int latency48k = Vst3Latency(kRate);
    const int latency96k = Vst3Latency(2.0 * kRate);
    ASSERT_GT(latency48k, 0);
    // The engine's control block is a time: it follows the rate.
    ASSERT_NE(latency48k, latency96k);

    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(kRate, kBlock);
    EXPECT_EQ(host.Effect()->initialDelay, latency48k);
    // The effect is suspended before its rate changes. The count is taken after that, so the one
    // further announcement expected below belongs to the rate alone.
    host.Dispatch(effMainsChanged, 0, 0);
    const int announced = host.ioChanges;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 2.0f * kRate);
    EXPECT_EQ(host.Effect()->initialDelay, latency96k);
    EXPECT_EQ(host.ioChanges, announced + 1);
    // Resuming at the same set-up changes nothing.
    host.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(host.Effect()->initialDelay, latency96k);
    EXPECT_EQ(host.ioChanges, announced + 1);
    host.Close();
}

TEST(Vst2Host, ProgramsAreTheFactoryBank)
{
    // Sets on both sides, so neither the order of the directory listing nor that of the programs
    // matters.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FactoryPresetFolder()))
        files.insert(entry.path().filename().string());
    ASSERT_GT(files.size(), 1u);

    // A first run: the catalogue is still being filled when the host asks.
    KestrolynHostTests::ScopedDataRoot dataRoot;
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(kRate, kBlock);
    const int32_t count = host.Effect()->numPrograms;
    std::set<std::string> names;
    for (int32_t program = 0; program < count; ++program)
    {
        // One byte more than the longest name, for the closing null, and zeroed so that a refused
        // call leaves an empty name.
        char name[kVstMaxProgNameLen + 1] = {};
        EXPECT_EQ(host.Dispatch(effGetProgramNameIndexed, program, 0, name), 1);
        names.insert(name);
    }
    EXPECT_EQ(names, files);
    char name[kVstMaxProgNameLen + 1] = {};
    // The first index past the end must be refused.
    EXPECT_EQ(host.Dispatch(effGetProgramNameIndexed, count, 0, name), 0);

    // The last program, one from within and the first, in an order in which each selection is a
    // change from the one before. It needs a bank of more than four programs.
    for (int32_t program : {count - 1, 3, 0})
    {
        SCOPED_TRACE(program);
        host.Dispatch(effSetProgram, 0, program);
        // The number and the name are read back at once, without polling: they must follow the
        // selection even if the preset itself loads later.
        EXPECT_EQ(host.Dispatch(effGetProgram), program);
        char current[kVstMaxProgNameLen + 1] = {};
        char indexed[kVstMaxProgNameLen + 1] = {};
        host.Dispatch(effGetProgramName, 0, 0, current);
        host.Dispatch(effGetProgramNameIndexed, program, 0, indexed);
        EXPECT_STREQ(current, indexed);
    }
    host.Close();
}

// The parameter the factory MIDI configuration assigns to a controller of
// channel 1, as its VST2 index; -1 when none.
int32_t AssignedIndex(int controllerNumber)
{
    const std::string configuration =
        ReadFile(KestrolynHostTests::BundlePath() + "/Contents/Resources/plugin.prefmidi.xml");
    // The closing quote after the number keeps controller 7 from matching 70. MIDI channel 1 is
    // written as 0, and the attributes must stand in exactly this order for the text to match.
    const std::string key = "controller=\"" + std::to_string(controllerNumber) + "\" channel=\"0\" paramid=\"";
    const size_t at = configuration.find(key);
    if (at == std::string::npos)
        return -1;
    // The text begins with the digits of the id, and stoul stops at the quote that ends them.
    const unsigned long id = std::stoul(configuration.substr(at + key.size()));
    return Vst3Instance().IndexOf(static_cast<Steinberg::Vst::ParamID>(id));
}

// The sustain pedal (CC 64) has its own engine parameter: it holds a released note.
TEST(Vst2Host, TheSustainPedalHoldsAReleasedNote)
{
    // The pedal goes down before the note in the same block, then the note is released and 1.5
    // seconds more are played. Those are 140 blocks or 71680 samples, and the level is taken from
    // sample 47786, about one second after the release.
    auto levelAfterRelease = [](uint8_t pedal) {
        Vst2TestHost host;
        if (!host.Load(KestrolynHostTests::ModulePath()))
            return 0.0;
        host.Start(kRate, kBlock);
        Play(host, {{0, 0xB0, 64, pedal}, {0, 0x90, 60, 100}}, 0.5);
        const std::vector<float> released = Play(host, {{0, 0x80, 60, 0}}, 1.5);
        host.Close();
        return Rms(released, released.size() * 2 / 3);
    };
    const double held = levelAfterRelease(127);
    const double free = levelAfterRelease(0);
    // The held note must be audible in its own right, so that the comparison below is not made
    // between two silences. The note without the pedal has to be at least 20 dB lower.
    EXPECT_GT(held, 0.01);
    EXPECT_LT(free, 0.1 * held);
}

TEST(Vst2Host, AnAssignedControllerMovesTheStoredValueAndTheState)
{
    // Fatal when no assignment is found, since -1 is no index to read a parameter by.
    const int32_t index = AssignedIndex(7);
    ASSERT_GE(index, 0);
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(kRate, kBlock);
    std::vector<float> left, right;
    host.Process({{0, 0xB0, 7, 115}}, kBlock, left, right);
    const float expected = 115.0f / 127.0f;
    EXPECT_TRUE(Eventually([&] { return std::fabs(host.Parameter(index) - expected) < 1e-3f; }))
        << host.Parameter(index);
    // Saved only after the wait above, so the controller's value has arrived before the state is
    // taken.
    const std::string saved = host.Chunk();
    host.Close();

    // A second effect that never receives the controller, so the value can only come from the
    // saved state.
    Vst2TestHost restored;
    ASSERT_TRUE(restored.Load(KestrolynHostTests::ModulePath()));
    restored.Start(kRate, kBlock);
    ASSERT_TRUE(restored.SetChunk(saved));
    EXPECT_TRUE(Eventually([&] { return std::fabs(restored.Parameter(index) - expected) < 1e-3f; }));
    restored.Close();
}

// The program of the named factory preset; -1 when no program has the name.
int32_t ProgramNamed(Vst2TestHost& host, const std::string& wanted)
{
    // Asks for each name in turn and stops at the first match; the number found is what a host
    // would send to select that preset.
    for (int32_t program = 0; program < host.Effect()->numPrograms; ++program)
    {
        char name[kVstMaxProgNameLen + 1] = {};
        host.Dispatch(effGetProgramNameIndexed, program, 0, name);
        if (wanted == name)
            return program;
    }
    return -1;
}

TEST(Vst2Host, SetProgramAndAMidiProgramChangeLoadTheProgramsPreset)
{
    for (const bool byMidi : {false, true})
    {
        SCOPED_TRACE(byMidi ? "MIDI program change" : "setProgram");
        Vst2TestHost host;
        ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
        host.Start(kRate, kBlock);
        const int32_t program = ProgramNamed(host, "Round Sub Bass");
        ASSERT_GE(program, 0);
        // The state names the current preset.
        const std::string name = "14 Round Sub Bass ";
        // The name must be absent at first, otherwise finding it later would prove nothing. The 14
        // is the length of the preset's name, as in the preset files.
        ASSERT_EQ(host.Chunk().find(name), std::string::npos);
        if (byMidi)
        {
            std::vector<float> left, right;
            // A program change carries a single data byte, so the program's number has to lie
            // within 0 to 127.
            host.Process({{0, 0xC0, static_cast<uint8_t>(program), 0}}, kBlock, left, right);
        }
        else
            host.Dispatch(effSetProgram, 0, program);
        // Each poll also processes a block, so a load that waits for audio to run can go on, and
        // then takes the whole state again to look for the name.
        EXPECT_TRUE(Eventually([&] {
            std::vector<float> left, right;
            host.Process({}, kBlock, left, right);
            return host.Chunk().find(name) != std::string::npos;
        }));
        host.Close();
    }
}

// ---- The editor, as a VST2 host on X11 opens it ----

// A host's window for the editor: a top-level X11 window of the editor's size.
class EditorParent
{
public:
    EditorParent(Display* display, const ERect& rect, int x = 0, int y = 0)
        : display(display), width(rect.right - rect.left), height(rect.bottom - rect.top)
    {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, 0);
        // The sync returns once the server has handled the requests, so the window exists before
        // its id is handed to the effect.
        XMapWindow(display, window);
        XSync(display, False);
    }
    // Destroys the window but not the display, which belongs to the fixture and has to stay open
    // for as long as this object lives.
    ~EditorParent()
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    // A copy would destroy the same window a second time.
    EditorParent(const EditorParent&) = delete;
    EditorParent& operator=(const EditorParent&) = delete;

    // The X11 window id itself travels as the pointer's value; it is not the address of anything.
    void* Id() const { return reinterpret_cast<void*>(window); }
    void Raise() const
    {
        XRaiseWindow(display, window);
        XSync(display, False);
    }
    // The viewable windows inside this one.
    int ShownChildren() const
    {
        // The sync comes first so that this connection's pending requests are handled before the
        // tree is read. Only direct children are counted, and a failed query counts as none.
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        int shown = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned int index = 0; index < count; ++index)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                ++shown;
        }
        // Xlib allocates the list, so it is given back here; a window without children yields a
        // null list.
        if (children != nullptr)
            XFree(children);
        return shown;
    }
    // Colours the window shows: its own black background alone is one.
    size_t Colours() const
    {
        // The set keeps one of each pixel value, so its size is the number of different colours in
        // the picture.
        const KestrolynHostTests::Snapshot picture = KestrolynHostTests::Capture(display, window, width, height);
        return std::unordered_set<uint32_t>(picture.rgb.begin(), picture.rgb.end()).size();
    }

    Display* display;
    int width;
    int height;
    Window window = 0;
};

// Enough colours that the editor's panels and controls, not a plain fill, show.
constexpr size_t kDrawnColours = 64;

// The host's editor idle, as hosts call it, until the editor shows in the
// window and is drawn; false when it never does.
bool IdleUntilDrawn(Vst2TestHost& host, const EditorParent& parent)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < bound)
    {
        // The editor is idled before each look at the window, about every 50 ms, because it may
        // rely on this call to draw.
        host.Dispatch(effEditIdle);
        // Exactly one child must be visible, so a second one left over from an earlier opening
        // would fail too. The picture is taken only once that holds.
        if (parent.ShownChildren() == 1 && parent.Colours() >= kDrawnColours)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The display is opened as the fixture is constructed. When that fails, the fatal check in SetUp
// skips the test's body, but TearDown still runs and so has to check for null itself.
class Vst2HostEditorThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(display, nullptr) << "no X display"; }
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    Display* display = XOpenDisplay(nullptr);
};

TEST_F(Vst2HostEditorThreaded, TheEditorOpensAtOneHundredPercentInTheHostsWindowAndClosesTwice)
{
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(KestrolynHostTests::ModulePath()));
    host.Start(kRate, kBlock);
    ASSERT_NE(host.Effect()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(host.Dispatch(effEditGetRect), 0); // no pointer to set
    EXPECT_EQ(host.Dispatch(effEditOpen), 0);    // no window
    ERect rect{};
    ASSERT_TRUE(host.EditorRect(rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 1000);
    EXPECT_EQ(rect.bottom, 764);

    // Both rounds use the same window, so the second opening also shows that the first close left
    // it fit for use.
    EditorParent parent(display, rect);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ERect before{};
        ASSERT_TRUE(host.EditorRect(before));
        ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, parent.Id()), 1);
        EXPECT_TRUE(IdleUntilDrawn(host, parent)) << "the editor did not show in the host's window";
        ERect open{};
        ASSERT_TRUE(host.EditorRect(open));
        // The size must be the same with the editor open as it was before.
        EXPECT_EQ(open.right, 1000);
        EXPECT_EQ(open.bottom, 764);
        host.Dispatch(effEditClose);
        // Checked without a wait: the editor has to be out of the window when the close call
        // returns. An idle call that comes after it must do no harm.
        EXPECT_EQ(parent.ShownChildren(), 0);
        EXPECT_EQ(host.Dispatch(effEditIdle), 0);
    }
    // The instrument plays on once its editor is gone.
    std::vector<float> left;
    std::vector<float> right;
    host.Process({{0, 0x90, 60, 100}}, kBlock, left, right);
    for (int block = 0; block < 8; ++block)
        host.Process({}, kBlock, left, right);
    // The buffers hold only the last of nine blocks, about 96 ms after the note began, so a
    // positive sample there means the note is sounding.
    EXPECT_TRUE(Finite(left));
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 0.0f);
    host.Close();
}

// Two effects, each with its editor in its own window; the second is closed by
// the host with its editor still open.
TEST_F(Vst2HostEditorThreaded, TwoInstancesShowTheirEditorsInTheirOwnWindows)
{
    Vst2TestHost first;
    Vst2TestHost second;
    ASSERT_TRUE(first.Load(KestrolynHostTests::ModulePath()));
    ASSERT_TRUE(second.Load(KestrolynHostTests::ModulePath()));
    first.Start(kRate, kBlock);
    second.Start(kRate, kBlock);
    ERect rect{};
    ASSERT_TRUE(first.EditorRect(rect));
    ERect secondRect{};
    ASSERT_TRUE(second.EditorRect(secondRect));
    EXPECT_EQ(secondRect.right, rect.right);
    EXPECT_EQ(secondRect.bottom, rect.bottom);

    EditorParent firstParent(display, rect);
    // Offset by 100 pixels, so the two windows overlap, and each is raised before its drawing is
    // checked.
    EditorParent secondParent(display, rect, 100, 100);
    ASSERT_EQ(first.Dispatch(effEditOpen, 0, 0, firstParent.Id()), 1);
    ASSERT_EQ(second.Dispatch(effEditOpen, 0, 0, secondParent.Id()), 1);
    secondParent.Raise();
    EXPECT_TRUE(IdleUntilDrawn(second, secondParent));
    first.Dispatch(effEditClose);
    EXPECT_EQ(firstParent.ShownChildren(), 0);
    // Closing one editor must leave the other one in place.
    EXPECT_EQ(secondParent.ShownChildren(), 1);
    // Closes the effect without an effEditClose first. The host's window outlives it, so the
    // editor must have been taken out of that window.
    second.Close();
    EXPECT_EQ(secondParent.ShownChildren(), 0);

    // The first effect opens its editor again after the second effect is gone, which would fail if
    // closing one instance took down something that both share.
    firstParent.Raise();
    ASSERT_EQ(first.Dispatch(effEditOpen, 0, 0, firstParent.Id()), 1);
    EXPECT_TRUE(IdleUntilDrawn(first, firstParent));
    first.Dispatch(effEditClose);
    first.Close();
}

} // namespace
