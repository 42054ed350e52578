// The host's copy of the values through the built bundle: a restored state is
// there when setState returns, and what the instrument changes by itself (the
// initial preset, preset loads, restores, MIDI controllers) reaches the values
// the host holds, in the plain host on the SDK's interfaces and in JUCE's
// hosting.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "wrapperlib/src/vst2/Vst2TestHost.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// Generous: the message thread answers within milliseconds.
constexpr auto kBound = 5s;
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A factory preset that sounds unlike the default one: a preset file is also
// a state the instrument accepts.
std::string FactoryPresetState(const char* name = "Round Sub Bass")
{
    return ReadFile(BundlePath() + "/Contents/Resources/presets/Kestrolyn One/Factory/Factory/" + name);
}

// The parameters a host writes: automatable, neither read-only (meters, the
// MIDI activity) nor program changes; with their step counts.
std::map<Vst::ParamID, int32> WritableParameters(Vst::IEditController& controller)
{
    std::map<Vst::ParamID, int32> writable;
    constexpr int32 notWritable = Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsProgramChange;
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && (info.flags & notWritable) == 0 &&
            (info.flags & Vst::ParameterInfo::kCanAutomate) != 0)
            writable[info.id] = info.stepCount;
    }
    return writable;
}

// The first parameter with the flag (kNoParamId when none).
Vst::ParamID FirstWithFlag(Vst::IEditController& controller, int32 flag)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && (info.flags & flag) != 0)
            return info.id;
    }
    return Vst::kNoParamId;
}

// The controller's values of the parameters, read at once.
std::map<Vst::ParamID, double> ControllerValues(Vst::IEditController& controller,
                                                const std::map<Vst::ParamID, int32>& ids)
{
    std::map<Vst::ParamID, double> values;
    for (const auto& [id, steps] : ids)
        values[id] = controller.getParamNormalized(id);
    return values;
}

// "" when every parameter of ids has the same value in both; else the count
// and the first few differences.
std::string Differences(const std::map<Vst::ParamID, double>& expected, const std::map<Vst::ParamID, double>& actual,
                        const std::map<Vst::ParamID, int32>& ids)
{
    int count = 0;
    std::string first;
    for (const auto& [id, steps] : ids)
    {
        auto want = expected.find(id);
        auto got = actual.find(id);
        const double a = want == expected.end() ? -1.0 : want->second;
        const double b = got == actual.end() ? -1.0 : got->second;
        if (std::fabs(a - b) <= 1e-6)
            continue;
        if (++count <= 6)
            first += " [" + std::to_string(id) + "] " + std::to_string(a) + " != " + std::to_string(b);
    }
    return count == 0 ? std::string() : std::to_string(count) + " differ:" + first;
}

// How many parameters of ids changed between the two readings.
int Changed(const std::map<Vst::ParamID, double>& before, const std::map<Vst::ParamID, double>& after,
            const std::map<Vst::ParamID, int32>& ids)
{
    int count = 0;
    for (const auto& [id, steps] : ids)
        count += std::fabs(before.at(id) - after.at(id)) > 1e-6 ? 1 : 0;
    return count;
}

double RandomNormalized(std::mt19937& random, int32 steps)
{
    if (steps > 0)
        return static_cast<double>(random() % static_cast<uint32_t>(steps + 1)) / steps;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

// The user's MIDI configuration "Host Test" (the default one) with the
// controller a learn assigned: CC 71, channel 1, on the parameter.
void WriteLearnedController(const std::string& dataRoot, Vst::ParamID target)
{
    const std::filesystem::path folder = std::filesystem::path(dataRoot) / "Vellmar" / "Kestrolyn One" / "tmp";
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / "plugin.prefmidi.xml");
    file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
         << "<defaultmidiconfig name=\"Host Test\" factory=\"0\"/>\n<midiconfig name=\"Host Test\" factory=\"0\">\n"
         << "<assignment controller=\"71\" channel=\"0\" paramid=\"" << target << "\"/>\n"
         << "</midiconfig>\n</rootnode>\n";
}

// ---- The plain host ----

class HostSyncPlainThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        ASSERT_EQ(module.Error(), "");
    }

    // Created and initialised as a host does it: the host reads every value
    // once the instance is initialised, and again on each restart, then
    // gives the component's state to the controller.
    std::unique_ptr<PlainInstance> Start()
    {
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize())
            return nullptr;
        instance->Host().MirrorValues(instance->Controller());
        PlainStream component(instance->GetState());
        if (instance->Controller()->setComponentState(&component) != kResultOk)
            return nullptr;
        return instance;
    }

    // Waits for a restart of the values after the count, then compares the
    // host's copy with the controller's values (read after a getState, which
    // runs on the message thread after the work queued there); a difference
    // waits for the next restart, within the bound. The differences left.
    static std::string HostDifferences(PlainInstance& instance, int before, const std::map<Vst::ParamID, int32>& ids)
    {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        int seen = before;
        std::string differences = "no restart of the values";
        while (instance.Host().WaitForRestart(
            Vst::kParamValuesChanged, seen,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())))
        {
            seen = instance.Host().RestartCount(Vst::kParamValuesChanged);
            instance.GetState();
            differences = Differences(ControllerValues(*instance.Controller(), ids), instance.Host().HostValues(), ids);
            if (differences.empty())
                break;
        }
        return differences;
    }

    // A controller move as a host delivers it: the helper parameter's change
    // to the processor in a block and to the controller (processing active).
    static void SendController(PlainInstance& instance, Vst::ParamID helper, int value)
    {
        const double normalized = value / 127.0;
        EXPECT_TRUE(instance.Play(20ms, {{helper, normalized}}));
        EXPECT_EQ(instance.Controller()->setParamNormalized(helper, normalized), kResultOk);
    }

    // The helper parameter of a controller on channel 1, as the host's MIDI mapping finds it.
    static Vst::ParamID Helper(PlainInstance& instance, int16 controller)
    {
        FUnknownPtr<Vst::IMidiMapping> mapping(instance.Controller());
        Vst::ParamID id = Vst::kNoParamId;
        if (!mapping || mapping->getMidiControllerAssignment(0, 0, controller, id) != kResultOk)
            return Vst::kNoParamId;
        return id;
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
};

// A strict host's check: random values, then a saved state restored from the
// host's thread; every parameter read at once is the saved one.
TEST_F(HostSyncPlainThreaded, ARestoredStateIsThereWhenSetStateReturns)
{
    std::unique_ptr<PlainInstance> instance = Start();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->SetState(FactoryPresetState()), kResultOk);
    const std::string saved = instance->GetState();
    ASSERT_FALSE(saved.empty());
    const std::map<Vst::ParamID, int32> ids = WritableParameters(*instance->Controller());
    ASSERT_GT(ids.size(), 1000u);
    const std::map<Vst::ParamID, double> expected = ControllerValues(*instance->Controller(), ids);

    std::mt19937 random(4711);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        for (const auto& [id, steps] : ids)
            instance->Controller()->setParamNormalized(id, RandomNormalized(random, steps));
        const std::map<Vst::ParamID, double> randomised = ControllerValues(*instance->Controller(), ids);
        ASSERT_GT(Changed(expected, randomised, ids), 1000);
        const int before = instance->Host().RestartCount(Vst::kParamValuesChanged);
        // The first round from a thread of the host's other than the one that
        // created the instance, the second from that one.
        tresult result = kResultFalse;
        if (round == 0)
            std::thread([&] { result = instance->SetState(saved); }).join();
        else
            result = instance->SetState(saved);
        ASSERT_EQ(result, kResultOk);
        EXPECT_EQ(Differences(expected, ControllerValues(*instance->Controller(), ids), ids), "");
        // The host hears of it after its call and reads the same values.
        EXPECT_EQ(HostDifferences(*instance, before, ids), "");
    }
    EXPECT_EQ(instance->GetState(), saved);
}

// The same through the VST2 entry: the values read right after effSetChunk
// are the saved ones (its indices are the VST3 list's positions).
TEST_F(HostSyncPlainThreaded, AChunkIsThereWhenEffSetChunkReturns)
{
    std::vector<std::pair<int32, int32>> writable; // index, steps
    {
        std::unique_ptr<PlainInstance> probe = Start();
        ASSERT_NE(probe, nullptr);
        const std::map<Vst::ParamID, int32> ids = WritableParameters(*probe->Controller());
        for (int32 index = 0; index < probe->Controller()->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info{};
            if (probe->Controller()->getParameterInfo(index, info) == kResultOk && ids.count(info.id) != 0)
                writable.emplace_back(index, info.stepCount);
        }
    }
    ASSERT_GT(writable.size(), 1000u);
    Vellmar::Vst2::Vst2TestHost host;
    ASSERT_TRUE(host.Load(ModulePath()));
    host.Start(48000.0f, 256);
    Vellmar::Vst2::AEffect* effect = host.Effect();
    const std::string chunk = host.Chunk();
    ASSERT_FALSE(chunk.empty());
    std::vector<float> saved;
    for (const auto& [index, steps] : writable)
        saved.push_back(effect->getParameter(effect, index));
    std::mt19937 random(4712);
    for (const auto& [index, steps] : writable)
        effect->setParameter(effect, index, static_cast<float>(RandomNormalized(random, steps)));
    ASSERT_TRUE(host.SetChunk(chunk));
    int differ = 0;
    for (size_t i = 0; i < writable.size(); ++i)
        differ += std::fabs(effect->getParameter(effect, writable[i].first) - saved[i]) > 1e-6f ? 1 : 0;
    EXPECT_EQ(differ, 0);
    host.Close();
}

// After each of these the host's copy of every value is the controller's.
TEST_F(HostSyncPlainThreaded, TheHostsValuesFollowTheInitialPresetLoadsRestoresAndALearnedController)
{
    Vst::ParamID resonance = Vst::kNoParamId;
    {
        std::unique_ptr<PlainInstance> probe = Start();
        ASSERT_NE(probe, nullptr);
        resonance = probe->FindParameter(u"Resonance");
    }
    ASSERT_NE(resonance, Vst::kNoParamId);
    WriteLearnedController(dataRoot.Path(), resonance);

    std::unique_ptr<PlainInstance> instance = Start();
    ASSERT_NE(instance, nullptr);
    Vst::IEditController& controller = *instance->Controller();
    const std::map<Vst::ParamID, int32> ids = WritableParameters(controller);
    ASSERT_GT(ids.size(), 1000u);
    {
        SCOPED_TRACE("the initial preset");
        EXPECT_EQ(HostDifferences(*instance, 0, ids), "");
    }
    ASSERT_TRUE(instance->Activate(kRate, kBlock));
    const Vst::ParamID program = FirstWithFlag(controller, Vst::ParameterInfo::kIsProgramChange);
    ASSERT_NE(program, Vst::kNoParamId);
    const Vst::ParamID cc71 = Helper(*instance, 71);
    ASSERT_NE(cc71, Vst::kNoParamId);
    const std::string other = FactoryPresetState();

    struct Step
    {
        const char* what;
        std::function<void()> run;
        Vst::ParamID moved; // a parameter the step must move, or kNoParamId
    };
    const Step steps[] = {
        {"a program change", [&] { controller.setParamNormalized(program, 2.0 / 127.0); }, Vst::kNoParamId},
        {"a restore", [&] { EXPECT_EQ(instance->SetState(other), kResultOk); }, Vst::kNoParamId},
        {"another program change", [&] { controller.setParamNormalized(program, 5.0 / 127.0); }, Vst::kNoParamId},
        {"the learned controller", [&] { SendController(*instance, cc71, 100); }, resonance},
        {"the learned controller again", [&] { SendController(*instance, cc71, 10); }, resonance},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        instance->GetState();
        const std::map<Vst::ParamID, double> before = ControllerValues(controller, ids);
        const int restarts = instance->Host().RestartCount(Vst::kParamValuesChanged);
        step.run();
        EXPECT_EQ(HostDifferences(*instance, restarts, ids), "");
        const std::map<Vst::ParamID, double> after = ControllerValues(controller, ids);
        EXPECT_GT(Changed(before, after, ids), 0);
        if (step.moved != Vst::kNoParamId)
        {
            EXPECT_NE(before.at(step.moved), after.at(step.moved));
        }
    }
}

TEST_F(HostSyncPlainThreaded, TheHostsValuesFollowAFactoryAssignedController)
{
    std::unique_ptr<PlainInstance> instance = Start();
    ASSERT_NE(instance, nullptr);
    Vst::IEditController& controller = *instance->Controller();
    const std::map<Vst::ParamID, int32> ids = WritableParameters(controller);
    ASSERT_EQ(HostDifferences(*instance, 0, ids), "");
    ASSERT_TRUE(instance->Activate(kRate, kBlock));
    const Vst::ParamID cutoff = instance->FindParameter(u"Cutoff");
    const Vst::ParamID cc74 = Helper(*instance, 74);
    ASSERT_NE(cutoff, Vst::kNoParamId);
    ASSERT_NE(cc74, Vst::kNoParamId);
    for (int value : {20, 90})
    {
        SCOPED_TRACE(value);
        const int restarts = instance->Host().RestartCount(Vst::kParamValuesChanged);
        SendController(*instance, cc74, value);
        EXPECT_EQ(HostDifferences(*instance, restarts, ids), "");
        EXPECT_NEAR(instance->Host().HostValues()[cutoff], value / 127.0, 1e-4);
    }
}

// ---- JUCE's hosting ----

class HostSyncJuceThreaded : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> Create()
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(format, ScanInstrument(format), kRate, kBlock);
        if (instance)
            instance->prepareToPlay(kRate, kBlock);
        return instance;
    }
    static Vst::IEditController& Controller(juce::AudioPluginInstance& instance)
    {
        FUnknownPtr<Vst::IEditController> controller(GetComponent(instance));
        return *controller.getInterface();
    }
    // The host's values: JUCE's parameter objects.
    static std::map<Vst::ParamID, double> HostValues(juce::AudioPluginInstance& instance)
    {
        std::map<Vst::ParamID, double> values;
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
                values[static_cast<Vst::ParamID>(hosted->getParameterID().getLargeIntValue())] = parameter->getValue();
        return values;
    }
    static juce::AudioProcessorParameter* FindByTitle(juce::AudioPluginInstance& instance, const juce::String& title)
    {
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
            if (parameter->getName(128) == title)
                return parameter;
        return nullptr;
    }
    // Runs the host's message loop until JUCE's values equal the controller's
    // (read after a state save, which the module's message thread makes after
    // the work queued there), within the bound. The differences left.
    static std::string PumpUntilTheHostMatches(juce::AudioPluginInstance& instance,
                                               const std::map<Vst::ParamID, int32>& ids)
    {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        std::string differences;
        do
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            juce::MemoryBlock barrier;
            instance.getStateInformation(barrier);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            // JUCE keeps values as floats.
            std::map<Vst::ParamID, double> expected = ControllerValues(Controller(instance), ids);
            for (auto& [id, value] : expected)
                value = static_cast<float>(value);
            differences = Differences(expected, HostValues(instance), ids);
        } while (!differences.empty() && std::chrono::steady_clock::now() < deadline);
        return differences;
    }
    static void SendController(juce::AudioPluginInstance& instance, int controller, int value)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
        instance.processBlock(buffer, midi);
    }

    ScopedDataRoot dataRoot;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

TEST_F(HostSyncJuceThreaded, TheHostsValuesFollowTheInitialPresetLoadsRestoresAndALearnedController)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    Vst::ParamID resonance = Vst::kNoParamId;
    {
        std::unique_ptr<juce::AudioPluginInstance> probe = Create();
        ASSERT_NE(probe, nullptr);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(FindByTitle(*probe, "Resonance"));
        ASSERT_NE(hosted, nullptr);
        resonance = static_cast<Vst::ParamID>(hosted->getParameterID().getLargeIntValue());
    }
    WriteLearnedController(dataRoot.Path(), resonance);

    std::unique_ptr<juce::AudioPluginInstance> instance = Create();
    ASSERT_NE(instance, nullptr);
    Vst::IEditController& controller = Controller(*instance);
    const std::map<Vst::ParamID, int32> ids = WritableParameters(controller);
    ASSERT_GT(ids.size(), 1000u);
    {
        SCOPED_TRACE("the initial preset");
        EXPECT_EQ(PumpUntilTheHostMatches(*instance, ids), "");
        // The macros hold the initial preset's values, not 0.
        EXPECT_GT(HostValues(*instance)[resonance], 0.0);
    }
    const std::string other = FactoryPresetState();
    struct Step
    {
        const char* what;
        std::function<void()> run;
        Vst::ParamID moved;
    };
    const Step steps[] = {
        {"a program", [&] { instance->setCurrentProgram(2); }, Vst::kNoParamId},
        // The component's own setState: JUCE re-reads nothing by itself.
        {"a restore",
         [&] {
             PlainStream stream(other);
             EXPECT_EQ(GetComponent(*instance)->setState(&stream), kResultOk);
         },
         Vst::kNoParamId},
        {"another program", [&] { instance->setCurrentProgram(5); }, Vst::kNoParamId},
        {"the learned controller", [&] { SendController(*instance, 71, 100); }, resonance},
        {"the learned controller again", [&] { SendController(*instance, 71, 10); }, resonance},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const std::map<Vst::ParamID, double> before = HostValues(*instance);
        step.run();
        EXPECT_EQ(PumpUntilTheHostMatches(*instance, ids), "");
        const std::map<Vst::ParamID, double> after = HostValues(*instance);
        EXPECT_GT(Changed(before, after, ids), 0);
        if (step.moved != Vst::kNoParamId)
        {
            EXPECT_NE(before.at(step.moved), after.at(step.moved));
        }
    }
}

TEST_F(HostSyncJuceThreaded, TheHostsValuesFollowAFactoryAssignedController)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    std::unique_ptr<juce::AudioPluginInstance> instance = Create();
    ASSERT_NE(instance, nullptr);
    const std::map<Vst::ParamID, int32> ids = WritableParameters(Controller(*instance));
    ASSERT_EQ(PumpUntilTheHostMatches(*instance, ids), "");
    juce::AudioProcessorParameter* cutoff = FindByTitle(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    for (int value : {20, 90})
    {
        SCOPED_TRACE(value);
        SendController(*instance, 74, value);
        EXPECT_EQ(PumpUntilTheHostMatches(*instance, ids), "");
        EXPECT_NEAR(cutoff->getValue(), value / 127.0, 1e-4);
    }
}

} // namespace
