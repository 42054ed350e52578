// Host state through the built bundle: saved by one instance, restored into a
// fresh one, as a VST3 host (JUCE's hosting) and a VST2 host do it.
#include "product/plugin/hosttests/HostTestSupport.h"

#include "wrapperlib/src/vst2/Vst2TestHost.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;

// A host's state stream over bytes in memory.
class BytesStream : public IBStream
{
public:
    explicit BytesStream(std::string bytes = {}) : bytes(std::move(bytes)) {}

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const int64 count = std::max<int64>(0, std::min<int64>(numBytes, static_cast<int64>(bytes.size()) - position));
        if (count > 0)
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead)
            *numBytesRead = static_cast<int32>(count);
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        const size_t end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
        if (bytes.size() < end)
            bytes.resize(end);
        std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
        position += numBytes;
        if (numBytesWritten)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 target = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos
                                                                            : static_cast<int64>(bytes.size()) + pos;
        if (target < 0)
            return kResultFalse;
        position = target;
        if (result)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos)
            *pos = position;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::string bytes;
    int64 position = 0;
};

// What a render sounds like, independent of the engine's randomly drawn start
// phases: its level and its brightness (the level of its first difference
// relative to its own), over the held part.
struct SoundFeatures
{
    double rms = 0.0;
    double brightness = 0.0;
};

SoundFeatures Features(const std::vector<float>& samples)
{
    SoundFeatures features;
    double energy = 0.0, slope = 0.0;
    const size_t from = samples.size() / 4;
    for (size_t i = from + 1; i < samples.size(); ++i)
    {
        energy += static_cast<double>(samples[i]) * samples[i];
        const double step = static_cast<double>(samples[i]) - samples[i - 1];
        slope += step * step;
    }
    const double count = static_cast<double>(samples.size() - from);
    features.rms = std::sqrt(energy / count);
    features.brightness = energy > 0.0 ? std::sqrt(slope / energy) : 0.0;
    return features;
}

// True when both features agree within the relative tolerance.
bool SameSound(const std::vector<float>& a, const std::vector<float>& b, double tolerance)
{
    const SoundFeatures x = Features(a), y = Features(b);
    auto near = [tolerance](double p, double q) { return std::fabs(p - q) <= tolerance * std::max(p, q); };
    return x.rms > 1e-3 && near(x.rms, y.rms) && near(x.brightness, y.brightness);
}

std::string ReadFile(const std::string& path)
{
    juce::MemoryBlock block;
    juce::File(path).loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// A factory preset that sounds unlike the default one: a plain preset file is
// also a state the instrument accepts.
std::string FactoryPresetState()
{
    return ReadFile(BundlePath() + "/Contents/Resources/presets/Kestrolyn One/Factory/Factory/Round Sub Bass");
}

// A host parameter whose value a saved state must bring back: writable in the
// host, and marked in the bundle's description as saved in the state and
// loaded again. Chosen from the flags at run time, so the set follows the
// description.
struct RoundTripParameter
{
    int32 index = 0; // position in the host's list, also the VST2 index
    Vst::ParamID id = 0;
    int32 steps = 0;
    std::string name;
};

// The description's host parameters in their order, with the flags that decide
// whether a state restores them.
struct DescribedParameter
{
    std::string name;
    std::string title;
    bool restored = true;
};

std::vector<DescribedParameter> DescribedHostParameters()
{
    std::vector<DescribedParameter> parameters;
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(BundlePath() + "/Contents/Resources/Kestrolyn One.xml"));
    const juce::XmlElement* vst = root ? root->getChildByName("vst") : nullptr;
    if (vst == nullptr)
        return parameters;
    for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param"))
    {
        DescribedParameter entry;
        entry.name = param->getStringAttribute("name").toStdString();
        entry.title = param->getStringAttribute("display_name", param->getStringAttribute("name")).toStdString();
        // A parameter kept out of the modified mark, kept in the preferences or
        // showing a meter is saved nowhere unless "savedinstate" says otherwise.
        const bool savedElsewhere = param->getBoolAttribute("notsetmodified") ||
                                    param->getBoolAttribute("savedinpreffile") ||
                                    param->getBoolAttribute("ismetervalue");
        entry.restored =
            param->getBoolAttribute("savedinstate", !savedElsewhere) && !param->getBoolAttribute("ignoreonload");
        parameters.push_back(std::move(entry));
    }
    return parameters;
}

std::vector<RoundTripParameter> RoundTripParameters(Vst::IEditController& controller)
{
    const std::vector<DescribedParameter> described = DescribedHostParameters();
    std::vector<RoundTripParameter> chosen;
    size_t titled = 0;
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        // Parameters past the description's own are the reserved ones.
        if (controller.getParameterInfo(index, info) != kResultOk || static_cast<size_t>(index) >= described.size())
            continue;
        const DescribedParameter& entry = described[static_cast<size_t>(index)];
        using Utf16 = juce::CharPointer_UTF16::CharType;
        const juce::String title(juce::CharPointer_UTF16(reinterpret_cast<const Utf16*>(info.title)));
        if (title.toStdString() == entry.title)
            ++titled;
        // The MIDI controller parameters, which hosts cannot automate (mod
        // wheel, all notes off), carry a performance, not the sound.
        constexpr int32 notWritable = Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsProgramChange;
        if ((info.flags & notWritable) != 0 || (info.flags & Vst::ParameterInfo::kCanAutomate) == 0 || !entry.restored)
            continue;
        chosen.push_back({index, info.id, info.stepCount, entry.name});
    }
    // The host's list follows the description's order (macros rename a few).
    EXPECT_GT(titled, described.size() * 9 / 10);
    return chosen;
}

// A random value the parameter can hold: one of its steps, or any position.
double RandomNormalized(std::mt19937& random, int32 steps)
{
    if (steps > 0)
        return static_cast<double>(random() % static_cast<uint32_t>(steps + 1)) / steps;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

class HostState : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> Create()
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, description, kRate, kBlock);
        if (instance)
        {
            // Rendered as a host bounces a project: nothing depends on how long a block took.
            instance->setNonRealtime(true);
            instance->prepareToPlay(kRate, kBlock);
        }
        return instance;
    }
    static std::string SaveComponentState(juce::AudioPluginInstance& instance, tresult* result = nullptr)
    {
        BytesStream stream;
        const tresult saved = GetComponent(instance)->getState(&stream);
        if (result)
            *result = saved;
        return stream.bytes;
    }
    static tresult RestoreComponentState(juce::AudioPluginInstance& instance, const std::string& bytes)
    {
        BytesStream stream(bytes);
        return GetComponent(instance)->setState(&stream);
    }
    // The instance's edit controller (the component's object; not referenced further).
    static Vst::IEditController* EditController(juce::AudioPluginInstance& instance)
    {
        FUnknownPtr<Vst::IEditController> controller(GetComponent(instance));
        return controller.getInterface();
    }
    // Both channels of a chord held for the given blocks.
    static std::vector<float> Play(juce::AudioPluginInstance& instance, int blocks)
    {
        std::vector<float> out;
        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                for (int note : {48, 55, 64})
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            instance.processBlock(buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                out.insert(out.end(), buffer.getReadPointer(channel), buffer.getReadPointer(channel) + kBlock);
        }
        return out;
    }
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 256;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::PluginDescription description = ScanInstrument(format);
};

TEST_F(HostState, AFreshInstanceStartsOnTheFactoryBanksDefaultPreset)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = Create();
    ASSERT_NE(instance, nullptr);
    tresult result = kResultFalse;
    const std::string state = SaveComponentState(*instance, &result);
    ASSERT_EQ(result, kResultOk);
    ASSERT_TRUE(state.starts_with("22 serialization::archive 10 0 "));
    // The identity's name and bank follow the values as "<length> <text>".
    EXPECT_NE(state.find(" 4 Init 7 Factory 91 "), std::string::npos) << state.substr(state.size() - 300);
}

TEST_F(HostState, SavedStateRestoresTheSameBytesAndTheSameSound)
{
    // The sounds are compared: every instance draws the same random sources.
    const FixedEngineSeeds seeds;
    const std::string preset = FactoryPresetState();
    ASSERT_FALSE(preset.empty());
    std::unique_ptr<juce::AudioPluginInstance> first = Create();
    ASSERT_NE(first, nullptr);
    const std::string fresh = SaveComponentState(*first);
    ASSERT_EQ(RestoreComponentState(*first, preset), kResultOk);
    const std::string saved = SaveComponentState(*first);
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved != fresh);
    EXPECT_NE(saved.find(" 14 Round Sub Bass 7 Factory 91 "), std::string::npos);

    std::unique_ptr<juce::AudioPluginInstance> second = Create();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(RestoreComponentState(*second, saved), kResultOk);
    EXPECT_TRUE(SaveComponentState(*second) == saved);

    // And through the host's own state calls.
    juce::MemoryBlock hostState;
    first->getStateInformation(hostState);
    std::unique_ptr<juce::AudioPluginInstance> third = Create();
    ASSERT_NE(third, nullptr);
    third->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    EXPECT_TRUE(SaveComponentState(*third) == saved);

    std::unique_ptr<juce::AudioPluginInstance> untouched = Create();
    ASSERT_NE(untouched, nullptr);
    const std::vector<float> expected = Play(*first, 100);
    // Level and brightness of the same preset agree within 10 %; the default preset differs
    // by about 25 % in level and 65 % in brightness.
    EXPECT_TRUE(SameSound(Play(*second, 100), expected, 0.1));
    EXPECT_TRUE(SameSound(Play(*third, 100), expected, 0.1));
    EXPECT_FALSE(SameSound(Play(*untouched, 100), expected, 0.1));
}

// Where two states first differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const size_t offset = static_cast<size_t>(at.first - a.begin());
    if (at.first == a.end() && at.second == b.end())
        return "none";
    return "at byte " + std::to_string(offset) + ": \"" + a.substr(offset > 40 ? offset - 40 : 0, 80) + "\" / \"" +
           b.substr(offset > 40 ? offset - 40 : 0, 80) + "\"";
}

// Every parameter a state restores, compared between two instances; the
// differences are listed, not asserted one by one.
std::string ValueDifferences(Vst::IEditController& a, Vst::IEditController& b,
                             const std::vector<RoundTripParameter>& set)
{
    std::string differences;
    int count = 0;
    for (const RoundTripParameter& parameter : set)
    {
        const double x = a.getParamNormalized(parameter.id), y = b.getParamNormalized(parameter.id);
        if (std::fabs(x - y) > 1e-6 && ++count <= 20)
            differences += parameter.name + " " + std::to_string(x) + " -> " + std::to_string(y) + "; ";
    }
    return count == 0 ? std::string() : std::to_string(count) + " differ: " + differences;
}

TEST_F(HostState, EveryRestoredParameterComesBackAsSaved)
{
    struct Case
    {
        const char* name;
        bool random;                    // every parameter of the set at random
        std::vector<std::string> named; // else these at 0.7
    };
    // The default macros' destinations and the linked envelopes, macros untouched.
    const std::vector<std::string> destinations = {
        "Cutoff",           "KestrolynVCF_AmtEnvCutoff", "KestrolynVCF_Resonance", "FilterEnvs_Attack",
        "FilterEnvs_Decay", "FilterEnvs_Sustain",        "FilterEnvs_Release",     "AmpEnvs_Attack",
        "AmpEnvs_Decay",    "AmpEnvs_Release"};
    for (const Case& c : {Case{"untouched", false, {}}, Case{"ten destinations set", false, destinations},
                          Case{"every parameter set at random", true, {}}})
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<juce::AudioPluginInstance> first = Create();
        ASSERT_NE(first, nullptr);
        Vst::IEditController* source = EditController(*first);
        ASSERT_NE(source, nullptr);
        const std::vector<RoundTripParameter> set = RoundTripParameters(*source);
        ASSERT_GT(set.size(), 1000u);
        // The macros' positions are among what comes back.
        EXPECT_EQ(std::count_if(set.begin(), set.end(),
                                [](const RoundTripParameter& p) { return p.name.starts_with("__Macro"); }),
                  8);
        std::mt19937 random(2812);
        size_t named = 0;
        for (const RoundTripParameter& parameter : set)
        {
            if (c.random)
                source->setParamNormalized(parameter.id, RandomNormalized(random, parameter.steps));
            else if (std::find(c.named.begin(), c.named.end(), parameter.name) != c.named.end() && ++named)
                source->setParamNormalized(parameter.id, 0.7);
        }
        EXPECT_EQ(named, c.named.size());
        Play(*first, 2);
        const std::string saved = SaveComponentState(*first);

        std::unique_ptr<juce::AudioPluginInstance> second = Create();
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(RestoreComponentState(*second, saved), kResultOk);
        Play(*second, 2);
        // A restore from the host's thread is applied on the module's message
        // thread; a save runs there after it.
        const std::string again = SaveComponentState(*second);
        EXPECT_EQ(ValueDifferences(*source, *EditController(*second), set), "");
        EXPECT_TRUE(again == saved) << FirstDifference(saved, again);

        // And through the host's own state calls (component and controller).
        juce::MemoryBlock hostState;
        first->getStateInformation(hostState);
        std::unique_ptr<juce::AudioPluginInstance> third = Create();
        ASSERT_NE(third, nullptr);
        third->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
        SaveComponentState(*third);
        EXPECT_EQ(ValueDifferences(*source, *EditController(*third), set), "");
    }
}

TEST_F(HostState, EmptyAndBrokenStatesKeepTheCurrentSound)
{
    std::unique_ptr<juce::AudioPluginInstance> source = Create();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(RestoreComponentState(*source, FactoryPresetState()), kResultOk);
    const std::string saved = SaveComponentState(*source);
    std::unique_ptr<juce::AudioPluginInstance> instance = Create();
    ASSERT_NE(instance, nullptr);
    const std::string current = SaveComponentState(*instance);

    EXPECT_EQ(RestoreComponentState(*instance, ""), kResultOk);
    EXPECT_EQ(SaveComponentState(*instance), current);
    EXPECT_EQ(GetComponent(*instance)->setState(nullptr), kResultOk);

    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 48; ++round)
    {
        SCOPED_TRACE(round);
        std::string bytes = saved;
        switch (round % 4)
        {
        case 0:
            bytes.resize(random() % bytes.size());
            break;
        case 1:
            for (int flips = 0; flips < 3; ++flips)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        case 2: // a VST2 bank that claims far more data than it has
            bytes = "CcnK" + be(0x7fffffff) + "FBCh" + be(1) + be(0x4b53544c) + be(1) + be(1) +
                    std::string(128, '\0') + be(0x7ffffff0) + bytes;
            break;
        default:
            bytes = std::string(1 + random() % 32, static_cast<char>(random())) + "23 serialization::archive" +
                    bytes.substr(25, random() % (bytes.size() - 25));
            break;
        }
        const tresult result = RestoreComponentState(*instance, bytes);
        ASSERT_TRUE(result == kResultOk || result == kResultFalse) << result;
        if (result != kResultOk)
        {
            ++refused;
            ASSERT_EQ(SaveComponentState(*instance), current);
        }
        else
        {
            // A flip that still parses is a state of its own: start again from the known one.
            ASSERT_EQ(RestoreComponentState(*instance, current), kResultOk);
        }
    }
    EXPECT_GT(refused, 24);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
}

// The same round trip through the VST2 entry's chunk; its parameter indices
// are the VST3 list's positions.
TEST_F(HostState, EveryRestoredParameterComesBackThroughTheVst2Chunk)
{
    using Vellmar::Vst2::Vst2TestHost;
    std::vector<RoundTripParameter> set;
    {
        std::unique_ptr<juce::AudioPluginInstance> probe = Create();
        ASSERT_NE(probe, nullptr);
        set = RoundTripParameters(*EditController(*probe));
    }
    ASSERT_GT(set.size(), 1000u);
    Vst2TestHost hosts[2];
    for (Vst2TestHost& host : hosts)
    {
        ASSERT_TRUE(host.Load(ModulePath()));
        host.Start(48000.0f, 256);
    }
    Vellmar::Vst2::AEffect* source = hosts[0].Effect();
    Vellmar::Vst2::AEffect* restored = hosts[1].Effect();
    std::mt19937 random(2813);
    for (const RoundTripParameter& parameter : set)
        source->setParameter(source, parameter.index, static_cast<float>(RandomNormalized(random, parameter.steps)));
    std::vector<float> left, right;
    hosts[0].Process({}, 256, left, right);
    const std::string chunk = hosts[0].Chunk();
    ASSERT_TRUE(hosts[1].SetChunk(chunk));
    hosts[1].Process({}, 256, left, right);

    std::string differences;
    int count = 0;
    for (const RoundTripParameter& parameter : set)
    {
        const float x = source->getParameter(source, parameter.index);
        const float y = restored->getParameter(restored, parameter.index);
        if (std::fabs(x - y) > 1e-6f && ++count <= 20)
            differences += parameter.name + " " + std::to_string(x) + " -> " + std::to_string(y) + "; ";
    }
    EXPECT_EQ(count, 0) << differences;
    const std::string again = hosts[1].Chunk();
    EXPECT_TRUE(again == chunk) << FirstDifference(chunk, again);
    for (Vst2TestHost& host : hosts)
        host.Close();
}

TEST(HostStateVst2, ChunkOutAndInGivesTheSameChunkAndSound)
{
    using Vellmar::Vst2::Vst2TestHost;
    Vst2TestHost hosts[3];
    for (Vst2TestHost& host : hosts)
    {
        ASSERT_TRUE(host.Load(ModulePath()));
        host.Start(48000.0f, 256);
    }
    ASSERT_TRUE(hosts[0].SetChunk(FactoryPresetState()));
    const std::string chunk = hosts[0].Chunk();
    ASSERT_GE(chunk.size(), 16u + 28u + 128u + 4u);
    EXPECT_EQ(chunk.substr(0, 4), "VstW");
    EXPECT_NE(chunk.find(" 14 Round Sub Bass 7 Factory 91 "), std::string::npos);

    ASSERT_TRUE(hosts[1].SetChunk(chunk));
    EXPECT_TRUE(hosts[1].Chunk() == chunk);
    // A half chunk is refused and changes nothing.
    EXPECT_FALSE(hosts[1].SetChunk(chunk.substr(0, chunk.size() / 2)));
    EXPECT_TRUE(hosts[1].Chunk() == chunk);

    std::vector<float> played[3];
    for (int h = 0; h < 3; ++h)
        for (int block = 0; block < 100; ++block)
        {
            std::vector<float> left, right;
            std::vector<Vst2TestHost::Midi> notes;
            if (block == 0)
                notes = {{0, 0x90, 48, 100}, {0, 0x90, 55, 100}, {0, 0x90, 64, 100}};
            hosts[h].Process(notes, 256, left, right);
            played[h].insert(played[h].end(), left.begin(), left.end());
        }
    EXPECT_TRUE(SameSound(played[1], played[0], 0.05));
    EXPECT_FALSE(SameSound(played[2], played[0], 0.05));
    for (Vst2TestHost& host : hosts)
        host.Close();
}

} // namespace
