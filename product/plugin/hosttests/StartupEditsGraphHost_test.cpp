// A host whose engine runs from the moment the instance is made, as a
// graph-based DAW runs it: set up and activated in real time on the host's
// thread, every block rendered by whichever of its process threads is free,
// the first block carrying every parameter's value as the host read it after
// creation (with the musician's edit, made at once), the controller told of
// the edit from the host's thread. An export flushes the instance from the
// process thread (off and on again, no new set-up) and renders offline; the
// session is exported twice, saved and restored into a fresh instance.
#include "product/plugin/hosttests/HostRenderThread.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/StartupEditSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

const std::vector<int16> kChord = {48, 52, 55, 59, 60, 64, 67, 71};
constexpr const char16_t* kEditedTitle = u"Brute Factor";
constexpr double kEditedValue = 0.75;
// One block a call: 480 samples at 48 kHz.
constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockSize = 480;
constexpr auto kBlockTime = 10ms;
// Real-time blocks before the export, and the export's.
constexpr int kIdleBlocks = 8;
constexpr int kExportBlocks = 40;
constexpr int kSessions = 12;

using Changes = std::vector<std::pair<Vst::ParamID, double>>;

using Session = StartupEditSession;

class StartupEditsGraphHostThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    // One call on the next process thread, the host's thread waiting for it.
    bool OnProcessThread(std::function<bool()> call)
    {
        HostRenderThread& thread = processThreads[nextThread++ % processThreads.size()];
        thread.Start(std::move(call));
        return thread.Wait();
    }

    // Created, initialised and given the state (when there is one) on the
    // host's thread; the component's state handed to the controller, the
    // parameters listed and every value read; set up and activated in real
    // time at once.
    std::unique_ptr<PlainInstance> Open(const std::string& state = {})
    {
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize())
            return nullptr;
        if (!state.empty() && instance->SetState(state) != kResultOk)
            return nullptr;
        PlainStream component(instance->GetState());
        if (instance->Controller()->setComponentState(&component) != kResultOk)
            return nullptr;
        instance->Host().MirrorValues(instance->Controller());
        edited = instance->FindParameter(kEditedTitle);
        if (edited == Vst::kNoParamId || !instance->Activate(kSampleRate, kBlockSize, Vst::kRealtime))
            return nullptr;
        return instance;
    }

    // The real-time blocks before the export, on the process threads: the
    // first hands the processor every value the host holds.
    bool RunIdle(PlainInstance& instance, const std::map<Vst::ParamID, double>& values)
    {
        const Changes all(values.begin(), values.end());
        for (int block = 0; block < kIdleBlocks; ++block)
            if (!OnProcessThread([&] { return instance.Play(kBlockTime, block == 0 ? all : Changes{}, {}); }))
                return false;
        return true;
    }

    // Flushed from a process thread, then the chord rendered offline block
    // after block, each on the next process thread.
    std::vector<float> Export(PlainInstance& instance)
    {
        if (!OnProcessThread([&] { return instance.Reactivate(Vst::kOffline); }))
            return {};
        std::vector<float> rendered;
        for (int block = 0; block < kExportBlocks; ++block)
        {
            std::vector<float> samples;
            if (!OnProcessThread([&] {
                    samples = instance.Render(kBlockTime, block == 0 ? kChord : std::vector<int16>{});
                    return !samples.empty();
                }))
                return {};
            rendered.insert(rendered.end(), samples.begin(), samples.end());
        }
        return rendered;
    }

    // A session, edited at once after creation when asked: the edit goes
    // with the host's values in the first block (unless the host hands back
    // none), and the controller hears it from the host's thread.
    Session Run(bool edit, const std::string& state = {}, bool handBack = true)
    {
        Session session;
        std::unique_ptr<PlainInstance> instance = Open(state);
        if (!instance)
            return session;
        std::map<Vst::ParamID, double> values;
        if (handBack)
            values = instance->Host().HostValues();
        if (edit)
        {
            values[edited] = kEditedValue;
            if (instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
                return session;
        }
        if (!RunIdle(*instance, values))
            return session;
        session.first = Export(*instance);
        session.second = Export(*instance);
        session.hostValue = instance->Controller()->getParamNormalized(edited);
        session.state = instance->GetState();
        return session;
    }

    // The edit in a state of its own: an instance that only edits and saves.
    std::string EditedState()
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
            return {};
        return instance->GetState();
    }

    FixedEngineSeeds seeds;
    PlainModule module;
    Vst::ParamID edited = Vst::kNoParamId;
    std::array<HostRenderThread, 4> processThreads;
    size_t nextThread = 0;
};

TEST_F(StartupEditsGraphHostThreaded, TheFirstEditIsHeardInBothExportsAndAfterARestore)
{
    const Session unedited = Run(false);
    ASSERT_FALSE(unedited.first.empty());
    // What the host read, handed back, is what plays already: the MIDI CC
    // helpers' values among it move no controller.
    ASSERT_EQ(CountDifferences(unedited.first, Run(false, {}, false).first), 0u) << "the host's values handed back";
    ASSERT_EQ(CountDifferences(Run(false).first, unedited.first), 0u) << "an unedited session repeats";
    const Session settled = Run(false, EditedState());
    ASSERT_EQ(settled.first.size(), unedited.first.size());
    ASSERT_GT(CountDifferences(settled.first, unedited.first), settled.first.size() / 2);

    int lost = 0;
    for (int index = 0; index < kSessions; ++index)
    {
        SCOPED_TRACE(index);
        const Session edited = Run(true);
        ASSERT_EQ(edited.first.size(), settled.first.size());
        ASSERT_EQ(edited.second.size(), settled.second.size());
        EXPECT_EQ(edited.hostValue, kEditedValue);
        EXPECT_EQ(CountDifferences(edited.first, settled.first), 0u) << "first export";
        lost += CountDifferences(edited.first, unedited.first) == 0 ? 1 : 0;
        EXPECT_EQ(CountDifferences(edited.second, settled.second), 0u) << "second export";
        EXPECT_EQ(CountDifferences(Run(false, edited.state).first, settled.first), 0u) << "restored";
    }
    EXPECT_EQ(lost, 0) << "sessions whose first export had no edit";
}

} // namespace
