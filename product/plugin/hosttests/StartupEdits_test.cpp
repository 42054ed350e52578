// A musician's first edit, made at once after the host creates the
// instrument: the module's threads still start the instance (the initial
// preset, the host's values restart) while the host edits, sets up offline
// processing, activates and renders on its process thread, twice, then saves.
// What is heard is compared sample by sample with a state that holds the edit.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// The chord of the session, held from the first block of each render.
const std::vector<int16> kChord = {48, 52, 55, 59, 60, 64, 67, 71};
// A filter parameter that the initial sound lets be heard ("Filter Dispersion
// Cutoff Amount" is not: the initial sound has no vintage amount to scale it).
constexpr const char16_t* kEditedTitle = u"Brute Factor";
constexpr double kEditedValue = 0.75;
constexpr auto kRenderTime = 400ms;
// The fault showed in about half of a host's sessions.
constexpr int kSessions = 6;

using Changes = std::vector<std::pair<Vst::ParamID, double>>;

// Samples that differ, a length difference counting each missing sample.
size_t CountDifferences(const std::vector<float>& a, const std::vector<float>& b)
{
    size_t count = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// What one session left: its two exports, the host's copy of the edited
// value and the saved state.
struct Session
{
    std::vector<float> first;
    std::vector<float> second;
    double hostValue = -1.0;
    std::string state;
};

class StartupEditsThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    // Created and initialised on the host's thread; the host lists the
    // parameters, hands the component's state to the controller and keeps
    // its own copy of the values, as hosts do right after creation.
    std::unique_ptr<PlainInstance> Open()
    {
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize())
            return nullptr;
        PlainStream component(instance->GetState());
        if (instance->Controller()->setComponentState(&component) != kResultOk)
            return nullptr;
        instance->Host().MirrorValues(instance->Controller());
        edited = instance->FindParameter(kEditedTitle);
        return edited == Vst::kNoParamId ? nullptr : std::move(instance);
    }

    // Set up offline, activated, the chord rendered and stopped, on a process
    // thread of the host's own; the changes go with the first block.
    static std::vector<float> Export(PlainInstance& instance, const Changes& changes)
    {
        std::vector<float> rendered;
        std::thread process([&] {
            if (!instance.Activate(48000.0, 512, Vst::kOffline))
                return;
            rendered = instance.Render(kRenderTime, kChord, changes);
            instance.Deactivate();
        });
        process.join();
        return rendered;
    }

    // A session: opened, edited at once from the host's thread (the
    // controller and the next block both get the value, as a host passes an
    // edit on), exported twice and saved.
    Session Run(bool edit)
    {
        Session session;
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance)
            return session;
        Changes changes;
        if (edit)
        {
            if (instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
                return session;
            changes.emplace_back(edited, kEditedValue);
        }
        session.first = Export(*instance, changes);
        session.second = Export(*instance, {});
        session.hostValue = instance->Controller()->getParamNormalized(edited);
        session.state = instance->GetState();
        return session;
    }

    // A fresh instance given the state, exported once.
    std::vector<float> RenderRestored(const std::string& state)
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->SetState(state) != kResultOk)
            return {};
        return Export(*instance, {});
    }

    // The edit in a state of its own: an instance that only edits and saves.
    std::string EditedState()
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
            return {};
        return instance->GetState();
    }

    // Every engine draws the same random sources: equal sounds render equal samples.
    FixedEngineSeeds seeds;
    PlainModule module;
    Vst::ParamID edited = Vst::kNoParamId;
};

TEST_F(StartupEditsThreaded, AnEditAtOnceAfterCreationIsHeardInTheFirstExportAndAfterARestore)
{
    const Session unedited = Run(false);
    ASSERT_FALSE(unedited.first.empty());
    const std::string editedState = EditedState();
    ASSERT_FALSE(editedState.empty());
    const std::vector<float> heard = RenderRestored(editedState);
    ASSERT_EQ(heard.size(), unedited.first.size());
    // The edit is heard in most samples of the chord.
    ASSERT_GT(CountDifferences(heard, unedited.first), heard.size() / 2);

    int lost = 0;
    for (int session = 0; session < kSessions; ++session)
    {
        SCOPED_TRACE(session);
        const Session edited = Run(true);
        ASSERT_EQ(edited.first.size(), heard.size());
        ASSERT_EQ(edited.second.size(), unedited.second.size());
        EXPECT_EQ(edited.hostValue, kEditedValue);
        const size_t firstDifferences = CountDifferences(edited.first, heard);
        EXPECT_EQ(firstDifferences, 0u) << "first export";
        lost += CountDifferences(edited.first, unedited.first) == 0 ? 1 : 0;
        // Still heard in the second export.
        EXPECT_GT(CountDifferences(edited.second, unedited.second), edited.second.size() / 2);
        EXPECT_EQ(CountDifferences(RenderRestored(edited.state), heard), 0u) << "restored";
    }
    EXPECT_EQ(lost, 0) << "sessions whose first export had no edit";
}

} // namespace
