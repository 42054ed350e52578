// The asynchronous preset loader against a running audio thread: loads
// queued from the test thread, applied on the worker, while host blocks with
// automation render on an audio thread of their own.

#include "wrapperlib/src/PresetTestController_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace presettest;

namespace {

// Builds the preset by a fixed formula, so calling it again with the same ids and n gives the
// expected values of a load. Value i is ((n + i) mod 16) / 16: n = 23 gives 7/16 = 0.4375 for the
// first id and 0.5 for the second. Sixteenths are exact in float, and two presets whose n differ
// by less than 16 differ in every parameter.
Dz::PresetData NumberedPreset(Fixture& f, const std::vector<uint32_t>& ids, int n)
{
    Dz::PresetData preset;
    preset.id.name = "Threaded " + std::to_string(n);
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    for (size_t i = 0; i < ids.size(); ++i)
        preset.SetValue(f.Name(ids[i]), static_cast<float>((n + static_cast<int>(i)) % 16) / 16.0f);
    return preset;
}

} // namespace

TEST(AsyncPresetLoaderThreaded, LoadsOnTheWorkerWhileTheAudioThreadRendersAutomation)
{
    Fixture f;
    ASSERT_NE(f.Engine(), nullptr);
    f.StartProcessing(128);
    f.ProcessBlock();
    const std::vector<uint32_t> ids = PlainPresetParams(8);
    ASSERT_EQ(ids.size(), 8u);
    // Automation keeps overwriting this parameter during the loads, so its final value depends on
    // timing and the comparison below leaves it out.
    const uint32_t automated = ids.back();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load())
        {
            f.changes.queues[0].id = automated;
            // Cycles through 0, 0.125 and so on up to 0.875, so consecutive blocks carry different
            // values.
            f.changes.queues[0].value = (n++ % 8) / 8.0;
            f.changes.count = 1;
            f.ProcessBlock();
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    std::atomic<int> loaded{0};
    f.Loader().SetCompletionHandler([&](const Dz::PresetLoadRequest&, int outcome) {
        if (outcome == Dz::kPresetLoaded)
            loaded.fetch_add(1);
    });
    constexpr int kLoads = 24;
    Dz::PresetLoadRequest request;
    request.async = true;
    for (int n = 0; n < kLoads; ++n)
    {
        ASSERT_TRUE(f.Manager().ApplyLoadedPreset(NumberedPreset(f, ids, n), request));
        if (n % 4 == 0)
            f.Loader().WaitUntilIdle();
    }
    f.Loader().WaitUntilIdle();
    // Eight blocks cover one full cycle of the automation values, even when the loads finish
    // sooner.
    while (blocks.load() < 8)
        std::this_thread::yield();
    stop.store(true);
    // Until this join the audio thread owns f.changes and calls ProcessBlock; only afterwards may
    // the test thread do both itself.
    audio.join();

    // A newer request for the same slot may replace an older one, so not all 24 need to load.
    // Those with n = 0, 4, 8, 12, 16 and 20 are waited for before the next is queued, which gives
    // the bound of 6.
    EXPECT_GE(loaded.load(), kLoads / 4);
    EXPECT_FALSE(f.Manager().IsPresetLoading());
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Threaded " + std::to_string(kLoads - 1));
    const Dz::PresetData last = NumberedPreset(f, ids, kLoads - 1);
    f.changes.count = 0;
    f.ProcessBlock();
    // Stops before the last id, the automated one: 7 of the 8 are compared.
    for (size_t i = 0; i + 1 < ids.size(); ++i)
    {
        EXPECT_FLOAT_EQ(f.Value(ids[i]), *last.GetValue(f.Name(ids[i]))) << f.Name(ids[i]);
        std::optional<uint32_t> index = f.EngineIndex(ids[i]);
        ASSERT_TRUE(index);
        // Lies outside the presets' range of 0 to 0.9375, so a value left unwritten cannot pass as
        // a match.
        float engineValue = -1.0f;
        ASSERT_TRUE(f.Engine()->GetParameterValue(*index, &engineValue));
        EXPECT_NEAR(engineValue, *last.GetValue(f.Name(ids[i])), 1e-6f) << f.Name(ids[i]);
    }
}

TEST(AsyncPresetLoaderThreaded, StopDropsPendingRequestsAndRefusesLaterOnes)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    Dz::PresetLoadRequest request;
    request.async = true;
    // Thirty requests exceed the ring's 11 entries; a full ring drops its oldest entry rather than
    // refusing the new one.
    for (int n = 0; n < 30; ++n)
        f.Loader().QueuePresetData(NumberedPreset(f, ids, n), request);
    f.Manager().Stop();
    EXPECT_TRUE(f.Manager().IsStopping());
    EXPECT_FALSE(f.Loader().IsBusy());
    EXPECT_FALSE(f.Loader().QueuePresetData(NumberedPreset(f, ids, 99), request));
    EXPECT_FALSE(f.Manager().LoadPresetFromData(NumberedPreset(f, ids, 99), request));
    EXPECT_NE(f.Manager().GetEventsJson().find("\"Event\":\"Elapsed\""), std::string::npos);
}

TEST(AsyncPresetLoaderThreaded, ARestoredStateIsNotReplacedByLoadsQueuedBeforeIt)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(4);
    ASSERT_EQ(ids.size(), 4u);
    // The worker holds in its first request's completion until the state is restored,
    // so the later requests are still queued when the restore runs.
    std::promise<void> restored;
    std::shared_future<void> restoredDone = restored.get_future().share();
    std::atomic<int> completions{0};
    f.Loader().SetCompletionHandler([&](const Dz::PresetLoadRequest&, int) {
        // fetch_add returns the previous count, so only the first completion blocks; any later one
        // would just be counted.
        if (completions.fetch_add(1) == 0)
            restoredDone.wait();
    });
    Dz::PresetLoadRequest request;
    request.async = true;
    // Six requests fit in the ring of 11, so none is lost to overflow.
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(f.Loader().QueuePresetData(NumberedPreset(f, ids, n), request));
    while (completions.load() == 0)
        std::this_thread::yield();

    // With n = 9 the first value is 0.5625, while the queued presets 0 to 5 give 0 to 0.3125, so a
    // late load would show in the values as well as in the name.
    Dz::PresetData state = NumberedPreset(f, ids, 9);
    state.id.name = "Restored";
    ASSERT_TRUE(f.controller->setStateFromPresetData(state, true));
    // Releasing the worker before the restore would let it apply the queued requests first.
    restored.set_value();
    f.Loader().WaitUntilIdle();

    // Only the held request completes; the five behind it are discarded without reaching the
    // handler.
    EXPECT_EQ(completions.load(), 1);
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Restored");
    const Dz::PresetData expected = NumberedPreset(f, ids, 9);
    for (uint32_t id : ids)
        EXPECT_FLOAT_EQ(f.Value(id), *expected.GetValue(f.Name(id))) << f.Name(id);
}
