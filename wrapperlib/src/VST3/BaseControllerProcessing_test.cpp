// The product controller's engine hosting as the audio path meets it: the
// mixer's load reaches the main slot's "CPU", a host change of all notes off
// reaches the engine as a pulse, a rate that is no number runs at the lowest
// rate, an exception of the block path is logged as an assertion, a finished
// load is timed, and a slot still loading marks the preset manager loading.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"
#include "processorsdk/IProcessorFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace presettest;

TEST(BaseControllerProcessing, TheMixersLoadReachesTheMainSlotsCpuParameterTwiceASecond)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const uint32_t cpu = ProductParamId("CPU");
    ASSERT_EQ(f.Value(cpu), 0.0f);
    f.StartProcessing(256);
    // Half a second of audio at 48 kHz is 94 blocks of 256 frames.
    for (int block = 0; block < 94; ++block)
        f.ProcessBlock();
    f.controller->GetProcessDataManager()->timerCallback();
    EXPECT_GT(f.Value(cpu), 0.0f);
    f.controller->setProcessing(false);
    f.controller->setActive(false);
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

TEST(BaseControllerProcessing, AHostChangeOfAllNotesOffReachesTheEngineAsOneThenZero)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ProcessDataManager& data = *f.controller->GetProcessDataManager();
    PlugInHandler& handler = *f.controller->mPlugInsManager->ActiveSlot(0).handler;
    // Both ids come from the product's own instrument.
    EXPECT_EQ(data.GetAllSoundsOffParamId(), ProductParamId("VST3_CtrlAllSoundsOff"));
    const uint32_t notesOff = ProductParamId("VST3_CtrlAllNotesOff");
    EXPECT_EQ(data.GetAllNotesOffParamId(), notesOff);
    const EngineParamDescriptor* bound = f.controller->mEngineBridge->GetEngineParamDescriptor(notesOff);
    ASSERT_NE(bound, nullptr);
    ASSERT_GE(bound->mEngineParamIndex, 0);
    const auto index = static_cast<uint32_t>(bound->mEngineParamIndex);
    for (double hostValue : {1.0, 0.0, 0.5})
    {
        SCOPED_TRACE(hostValue);
        testhost::ParameterChanges changes;
        changes.queues.resize(1);
        changes.queues[0].id = notesOff;
        changes.queues[0].points = {{17, hostValue}};
        ProcessDataWithBuffers engine;
        ASSERT_TRUE(data.SetUpParams(&changes, engine, 0, handler));
        std::vector<std::pair<int32_t, float>> packets;
        for (const ParameterPacket& packet : engine.ParameterChanges())
            if (packet.mId == index)
                packets.emplace_back(packet.mSampleOffset, packet.mValue);
        EXPECT_EQ(packets, (std::vector<std::pair<int32_t, float>>{{17, 1.0f}, {17, 0.0f}}));
        EXPECT_FLOAT_EQ(data.GetCachedValue(notesOff), 0.0f);
    }
    // Any other parameter keeps the host's value.
    const uint32_t cutoff = ProductParamId("KestrolynVCF_Cutoff");
    const std::optional<uint32_t> cutoffIndex = f.EngineIndex(cutoff);
    ASSERT_TRUE(cutoffIndex);
    testhost::ParameterChanges changes;
    changes.queues.resize(1);
    changes.queues[0].id = cutoff;
    changes.queues[0].points = {{3, 0.5}};
    ProcessDataWithBuffers engine;
    ASSERT_TRUE(data.SetUpParams(&changes, engine, 0, handler));
    size_t cutoffPackets = 0;
    for (const ParameterPacket& packet : engine.ParameterChanges())
        cutoffPackets += packet.mId == *cutoffIndex ? 1 : 0;
    EXPECT_EQ(cutoffPackets, 1u);
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

// A rate that is no number, as -inf, runs the engines at the lowest rate of
// the main engine's range: blocks still return, and the mixer, the feedback
// streams and the fade steps all take that rate.
TEST(BaseControllerProcessing, ASampleRateThatIsNoNumberRunsAtTheLowestRateOfTheRange)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(256);
    const float lowest = f.controller->mMinSampleRate;
    ASSERT_TRUE(std::isfinite(lowest));
    ASSERT_GT(lowest, 0.0f);
    ProcessDataManager& data = *f.controller->GetProcessDataManager();
    ASSERT_GT(data.GetFeedbackStreamCount(0), 0u);
    for (const double rate : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(rate);
        f.controller->setActive(false);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, rate};
        f.controller->setupProcessing(setup);
        f.controller->setActive(true);
        for (int block = 0; block < 8; ++block)
            f.ProcessBlock();
        const PlugInsMixer& mixer = *f.controller->mPlugInsMixer;
        EXPECT_EQ(mixer.GetSampleRate(), lowest);
        EXPECT_EQ(mixer.GetReadBackPeriod(), static_cast<int32_t>(lowest * 0.030000001f));
        for (uint32_t i = 0; i < data.GetFeedbackStreamCount(0); ++i)
            EXPECT_EQ(data.GetFeedbackStreamBlock({0, i})->Rate(), lowest) << i;
        const SlotTransitionState& context = f.controller->mEngineBridge->blockContext;
        EXPECT_FLOAT_EQ(context.fastStep, 200.0f / lowest);
        EXPECT_FLOAT_EQ(context.slowStep, 0.5f / lowest);
    }
    f.controller->setActive(false);
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

// The product's engine behind a handler that throws whenever a block hands it
// a value: a standard exception with the text, or an integer without one.
class ThrowingEngineHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;
    bool SetParameterFromPacket(const ParameterPacket&) override
    {
        if (what != nullptr)
            throw std::runtime_error(what);
        throw 7;
    }
    const char* what = nullptr;
};

// Puts a handler in a slot for its life, and the slot's own back afterwards
// (before the handler's factory goes).
class SwappedSlotHandler
{
public:
    SwappedSlotHandler(SlotEntry& slot, std::unique_ptr<PlugInHandler> handler)
        : slot(slot), original(std::exchange(slot.handler, std::move(handler)))
    {
    }
    ~SwappedSlotHandler() { slot.handler = std::move(original); }
    SwappedSlotHandler(const SwappedSlotHandler&) = delete;
    SwappedSlotHandler& operator=(const SwappedSlotHandler&) = delete;

private:
    SlotEntry& slot;
    std::unique_ptr<PlugInHandler> original;
};

// An exception out of the block path reaches the log, once the ring is
// drained, in the assertion form: "false" as the expression, this
// processing's source file and a line, then the message.
TEST(BaseControllerProcessing, AnExceptionOfTheBlockPathIsLoggedInTheAssertionForm)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(256);
    f.ProcessBlock();

    DynamicLibrary library;
    ASSERT_TRUE(library.Load(KESTROLYN_ENGINE_LIBRARY)) << library.GetLastError();
    auto get = reinterpret_cast<Vellmar::Processor::GetProcessorFactoryFunction>(
        library.GetSymbol(Vellmar::Processor::kGetProcessorFactoryName));
    ASSERT_NE(get, nullptr);
    std::unique_ptr<Vellmar::Processor::IProcessorFactory> factory(get());
    SlotEntry& slot = f.controller->mPlugInsManager->ActiveSlot(0);
    auto thrower = std::make_unique<ThrowingEngineHandler>(slot.handler->GetName(), slot.handler->GetInstrumentType(),
                                                           factory.get(), nullptr);
    ASSERT_TRUE(thrower->Init(false));
    ThrowingEngineHandler& engine = *thrower;
    const SwappedSlotHandler swapped(slot, std::move(thrower));

    // A parameter flush (changes, no frames) hands the engine its value.
    f.changes.queues[0].id = ProductParamId("KestrolynVCF_Cutoff");
    f.changes.queues[0].value = 0.5;
    f.changes.count = 1;
    f.data.numSamples = 0;
    AudioThreadLog::GetInstance().Drain();
    testsupport::LogCapture log("internal error\n");
    ASSERT_TRUE(testsupport::LogCapture::Active("internal", 4));
    struct Row
    {
        const char* what;
        std::string message;
    };
    const Row rows[] = {{"engine failed", "Error in BaseController process : engine failed"},
                        {nullptr, "Unknown error in BaseController process"}};
    const std::string head = "assert fail  => false\nat file : BaseControllerProcessing.cpp:";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        engine.what = row.what;
        log.lines.clear();
        EXPECT_EQ(f.controller->process(f.data), Steinberg::kResultFalse);
        AudioThreadLog::GetInstance().Drain();
        const std::vector<std::string> entries = log.Matching(4, head);
        ASSERT_EQ(entries.size(), 1u);
        // From the form's start to the message's end (the line's own end left out).
        const std::string& line = entries[0];
        const std::string entry = line.substr(line.find(head), line.size() - line.find(head) - 1);
        const std::string tail = "\n" + row.message;
        ASSERT_GT(entry.size(), head.size() + tail.size()) << entry;
        EXPECT_EQ(entry.substr(entry.size() - tail.size()), tail) << entry;
        const std::string number = entry.substr(head.size(), entry.size() - head.size() - tail.size());
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << "the line: " << number;
    }
    f.changes.count = 0;
    f.controller->setActive(false);
}

// The product's controller with the tone test engine in its main slot; the
// engine loads asynchronously while its "Loading" is set.
class ToneEngineController : public TestController
{
public:
    bool InitProcessing() override { return CreateEngineHosting(testengines::OneProcessor(), testengines::Folder()); }
};

TEST(BaseControllerProcessing, AFinishedAsynchronousLoadIsRecordedInTheControllersPerformanceManager)
{
    LoadProductDescription();
    TestHostApplication host;
    std::unique_ptr<ToneEngineController, presettest::ControllerDeleter> controller(new ToneEngineController);
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    controller->setupProcessing(setup);
    controller->setActive(true);
    testhost::ProcessBlock block;
    block.data.numSamples = 256;
    PlugInHandler& handler = *controller->mPlugInsManager->ActiveSlot(0).handler;
    const std::string series = handler.GetName() + ": async load duration";
    auto& performance = *controller->GetPerformanceManager();
    char unit[2] = {};
    float milliseconds = -1.0f;
    ASSERT_FALSE(performance.GetNamedDataPoint(series.c_str(), unit, milliseconds));
    handler.GetProcessor()->SetParameterValue(3, 1.0f);  // "Loading"
    controller->process(block.data);
    handler.GetProcessor()->SetParameterValue(3, 0.0f);
    controller->process(block.data);
    controller->GetProcessDataManager()->timerCallback();
    ASSERT_TRUE(performance.GetNamedDataPoint(series.c_str(), unit, milliseconds));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(milliseconds, 0.0f);
    controller->setActive(false);
    controller->terminate();
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

// A controller whose main slot has no parameters builds its engine hosting
// without the "CPU" parameter.
class BareHostingController : public BaseController
{
public:
    bool Build() { return CreateEngineHosting(testengines::OneProcessor(), testengines::Folder()); }
};

TEST(BaseControllerProcessing, EngineHostingWithoutTheCpuParameterThrowsOutOfRange)
{
    std::unique_ptr<BareHostingController, ControllerTesting::Releaser> controller(new BareHostingController);
    try
    {
        controller->Build();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_EQ(std::string(error.what()), "ParamInterface for reserved internal CPU not found");
    }
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

// A controller on the one-processor test content, with a preset manager,
// active at 48 kHz and rendering through its own process(). Its tone engine
// reports that it is still loading while its "Loading" is set.
constexpr uint32_t kSlotLoadingInstrument = 77797;  // no other test uses it

class SlotLoadingController : public BaseController, public testhost::ProcessBlock
{
public:
    SlotLoadingController()
    {
        testhost::AddCpuParameter(InstrumentParamDescArray::GetInstance().Create(kSlotLoadingInstrument));
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kSlotLoadingInstrument));
        CreateEngineHosting(testengines::OneProcessor(), testengines::Folder());
        mPresetManager = std::make_shared<PresetManager>(*this);
        mInitialized = true;
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
        setupProcessing(setup);
        setActive(true);
    }
    ~SlotLoadingController() override { mPresetManager.reset(); }

    void Render(uint32_t frames)
    {
        data.numSamples = static_cast<Steinberg::int32>(frames);
        process(data);
    }
    // On the thread that renders: the engine answers from the next block.
    void SetEngineLoading(bool loading)
    {
        mPlugInsManager->ActiveSlot(0).handler->GetProcessor()->SetParameterValue(3, loading ? 1.0f : 0.0f);
    }
    PresetManager& Presets() { return *mPresetManager; }
};

struct SlotLoadingFixture
{
    ipctest::RuntimeFolder runtime;  // the console's socket
    std::unique_ptr<SlotLoadingController, ControllerTesting::Releaser> controller{new SlotLoadingController};
    RemoteController console{controller.get(), "Kestrolyn One.control"};

    ~SlotLoadingFixture() { AudioThreadLog::GetInstance().Drain(); }
    std::string IsLoadingPreset() { return console.ExecuteCommand("is_loading_preset"); }
};

TEST(BaseControllerProcessing, ABlockInWhichASlotIsStillLoadingMarksThePresetManagerLoadingUntilABlockWithoutOne)
{
    SlotLoadingFixture f;
    SlotLoadingController& c = *f.controller;
    c.Render(256);
    EXPECT_FALSE(c.Presets().IsSlotLoading());
    EXPECT_EQ(f.IsLoadingPreset(), "false");

    c.SetEngineLoading(true);
    {
        testsupport::ScopedAllocationCheck allocations(testsupport::AllocationScope::ThisThread);
        c.Render(256);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    EXPECT_TRUE(c.Presets().IsSlotLoading());
    EXPECT_FALSE(c.Presets().IsPresetLoading()) << "no preset load: host edits and state restores go on";
    EXPECT_EQ(f.IsLoadingPreset(), "true");
    c.Render(256);
    EXPECT_EQ(f.IsLoadingPreset(), "true") << "still loading";

    c.SetEngineLoading(false);
    {
        testsupport::ScopedAllocationCheck allocations(testsupport::AllocationScope::ThisThread);
        c.Render(256);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    EXPECT_FALSE(c.Presets().IsSlotLoading());
    EXPECT_EQ(f.IsLoadingPreset(), "false");

    // Processing that stops while a slot loads leaves no mark behind.
    c.SetEngineLoading(true);
    c.Render(256);
    ASSERT_EQ(f.IsLoadingPreset(), "true");
    c.setActive(false);
    EXPECT_EQ(f.IsLoadingPreset(), "false");
}

TEST(BaseControllerProcessingThreaded, TheConsoleSeesASlotsLoadingComeAndGoWhileTheAudioThreadRenders)
{
    SlotLoadingFixture f;
    SlotLoadingController& c = *f.controller;
    enum : int { kLoading, kLoaded, kStop };
    std::atomic<int> wanted{kLoading};
    std::thread audio([&] {
        for (int now = wanted.load(); now != kStop; now = wanted.load())
        {
            c.SetEngineLoading(now == kLoading);
            c.Render(256);
            std::this_thread::yield();
        }
    });
    // The console's reply polled on this (the message) thread, for at most ten seconds.
    auto repliesSoon = [&](const std::string& reply) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (f.IsLoadingPreset() != reply)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    EXPECT_TRUE(repliesSoon("true"));
    wanted.store(kLoaded);
    EXPECT_TRUE(repliesSoon("false"));
    wanted.store(kStop);
    audio.join();
}

}  // namespace
