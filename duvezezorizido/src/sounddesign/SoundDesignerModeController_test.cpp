/*
 * Drives a controller that runs sound-design tools as tasks on a worker thread, with the test body
 * in the role of the message thread. A task is started with RunTask, watched through the atomic
 * taskState until it reads finished, and acknowledged, which brings the state back to idle so that
 * the next task is accepted. Where the two threads race, promises, atomics or a condition variable
 * fix the order of events, so that a wrong read shows up as a wrong result. The settings range
 * from a controller without a preset manager, working on plain files, through a small pack with a
 * browser and database, to the shipped bank copied into a temporary root. Outcomes are judged by
 * status, findings, files on disk and database rows.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include "basictools/testing/TestSupport.h"
#include "TestPaths.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using testsupport::TempFolder;
using Controller = SoundDesignerModeController;

// The counters are plain ints: OnTaskFinished is expected on the test's own thread, from within
// AcknowledgeFinishedTask, not from the worker. lastTab starts at -1 so that a missing call cannot
// pass for a report of tab 0.
struct CountingObserver : ObserverSoundDesigner
{
    void OnPackLoaded() override { ++packsLoaded; }
    void OnTaskFinished(const int32_t& tab) override
    {
        ++tasksFinished;
        lastTab = tab;
    }
    int packsLoaded = 0;
    int tasksFinished = 0;
    int32_t lastTab = -1;
};

// Has no time limit, so it suits tasks that need nothing from the waiting thread. Call it before
// the task is acknowledged: once the state is idle again, the finished state it waits for does not
// come.
void WaitUntilFinished(const Controller& controller)
{
    // The acquire load is what allows plain variables written by the task to be read after this
    // loop. It counts on the worker publishing the finished state with release order or stronger.
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
        std::this_thread::yield();
}

TEST(SoundDesignerModeController, RunTaskThreadedOneAtATime)
{
    // A null preset manager is enough here, since the test touches nothing but the task state, the
    // status and the observers.
    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    CountingObserver observer;
    controller.AddObserver(&observer);
    controller.activeTab = 2;
    int refreshes = 0;
    controller.SetInfoBarRefresh([&] { ++refreshes; });

    // The promise holds the first task in its running state until the test has made its checks, so
    // the refusal below does not depend on timing.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool secondRan = false;
    // The final true puts the task on a worker. Run inline it would block here, waiting for a
    // release that this same thread gives further down. The future is captured by copy, so the
    // task has its own handle on it.
    controller.RunTask([&, released] { released.wait(); controller.SetStatus(kStatusSuccess, "first done"); }, true);
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskRunning);
    // A task offered while another runs is refused with a warning; the running one and its state
    // are left alone.
    controller.RunTask([&] { secondRan = true; }, true);
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusWarning}, std::string("A task is running. Wait or cancel it")));
    // Read while the first task is still held, so nothing its SetStatus call may cause is in the
    // count.
    EXPECT_EQ(refreshes, 2);

    release.set_value();
    WaitUntilFinished(controller);
    EXPECT_EQ(controller.GetStatus().second, "first done");
    // Finished but not yet acknowledged by the bar: dropped without a message.
    controller.RunTask([&] { secondRan = true; }, true);
    EXPECT_EQ(controller.GetStatus().second, "first done");
    // The end of the task alone does not notify observers; that happens when the finished state is
    // acknowledged.
    EXPECT_EQ(observer.tasksFinished, 0);

    // The first acknowledgement consumes the finished state: it notifies the observer with the
    // active tab, 2, sets the state to idle and answers true. The second one below finds no
    // finished task, so it answers false.
    EXPECT_TRUE(controller.AcknowledgeFinishedTask());
    EXPECT_EQ(observer.tasksFinished, 1);
    EXPECT_EQ(observer.lastTab, 2);
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskIdle);
    EXPECT_FALSE(controller.AcknowledgeFinishedTask());

    controller.RunTask([&] { secondRan = true; }, true);
    WaitUntilFinished(controller);
    EXPECT_TRUE(secondRan);
    // The observer is declared after the controller and is therefore destroyed first. Removing it
    // here keeps the controller from holding a pointer to an object that has gone.
    controller.RemoveObserver(&observer);
}

// A task works on the selected rows as they were when it started while the
// editor changes the browser's rows and selection on the message thread.
TEST_F(SoundDesignPack, ATaskThreadedReadsTheSelectionItStartedWith)
{
    // Two presets are selected in a known order; the order counts, because the result is compared
    // without sorting.
    const std::vector<std::string> selected = {Add("Alpha Lead"), Add("Beta Lead")};
    SelectRows(selected);
    std::vector<std::string> expected;
    for (const std::string& path : selected)
        expected.push_back(NormalizePath(path, true));
    // Keeps the task from reading until the lists have been changed at least once. Otherwise it
    // could finish before any edit, and a read of the live lists would go unnoticed.
    std::atomic<bool> editing{false};
    std::vector<std::string> seen;
    controller.RunTask(
        [&] {
            while (!editing.load())
                std::this_thread::yield();
            seen = controller.GetPresetPathsToProcess();
        },
        true);
    // Copied out of the model, because the loop grows and cuts the very vector this row comes
    // from.
    PresetBrowserRow extra = model->resultRows.front();
    for (int round = 0; controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished; ++round)
    {
        model->resultRows.push_back(extra);
        // Cycles through 0, 1 and 2. After round 0 the live selection has one entry more than the
        // task was started with, so reading it would already give a different answer.
        browser->selectedRows.push_back(round % 3);
        // Past eight rows both lists fall back to one entry. They therefore grow, reallocate and
        // shrink while the task reads, and stay small however long it takes.
        if (model->resultRows.size() > 8)
        {
            model->resultRows.resize(1);
            browser->selectedRows.assign(1, 0);
        }
        // Set after the edit, not before it, so the task cannot get ahead of the first change.
        editing = true;
    }
    // The worker wrote this plain vector. Reading it is in order because the loop above ended on
    // an acquire load of the finished state.
    EXPECT_EQ(seen, expected);
    controller.AcknowledgeFinishedTask();
}

// Waits, bounded, for the task to leave its running state.
bool FinishesInSeconds(const Controller& controller)
{
    // The steady clock is not moved by changes of the system time. On timeout the answer is false
    // and the caller chooses how to fail; the tests use ASSERT_TRUE, so they do not go on to read
    // results that a running task may still be writing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The pack list stays usable while a task runs: a validation started on a
// pack validates that pack, under its name, while other picks come in.
TEST_F(SoundDesignPack, AValidationThreadedKeepsThePackItStartedWith)
{
    Add("Alpha Lead");
    PresetData liked = sounddesigntest::CommentedPackPreset("Liked Lead");
    // The liked flag is the marker of this test: it yields a finding, which proves later that the
    // presets of this pack were the ones validated.
    liked.id.liked = true;
    Add(liked);
    SelectPack();
    // Holds the validation back until another pick has been made. When ValidatePack begins, the
    // controller's current choice is then no longer the pack the task was started on.
    std::atomic<bool> picking{false};
    controller.RunTask(
        [&] {
            while (!picking.load())
                std::this_thread::yield();
            controller.ValidatePack();
        },
        true);
    // The loop gives up after 20 seconds, so a task that does not end turns into a failed
    // assertion below instead of endless picking.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished
           && std::chrono::steady_clock::now() < deadline)
    {
        // The browser selects no row: each pick finds no preset.
        EXPECT_FALSE(controller.LoadPack(Controller::kFromSelection));
        // Follows the first LoadPack call, so the worker wakes after the choice has changed.
        picking = true;
    }
    ASSERT_TRUE(FinishesInSeconds(controller));
    controller.AcknowledgeFinishedTask();
    // The pack's presets were validated: the liked one is a finding.
    ASSERT_TRUE(controller.errors.issues.contains(kIssueFavoriteFlag));
    EXPECT_EQ(controller.errors.issues.at(kIssueFavoriteFlag).front().preset.id.name, "Liked Lead");
    // The picks did take effect on the controller: although LoadPack answered false, it left the
    // full result list as pack name and set useResultList. The running task kept its own pack
    // regardless.
    EXPECT_EQ(controller.packName, Controller::kFullResultList);
    EXPECT_TRUE(controller.useResultList);
}

// A pack task queries the browser under the instrument filter it started
// with while the message thread changes that filter: the worker never reads
// the browser's filter state.
TEST_F(SoundDesignPack, APackTaskThreadedKeepsTheInstrumentFilterItStartedWith)
{
    // Both sides of the comparison are sorted, because the order in which the database returns the
    // paths is not what is tested here.
    std::vector<std::string> expected = {NormalizePath(Add("Alpha Lead"), true), NormalizePath(Add("Beta Lead"), true)};
    std::sort(expected.begin(), expected.end());
    // A preset of the multi-part host in another bank: its variation holds
    // no preset of the pack.
    PresetData elsewhere = sounddesigntest::CommentedPackPreset("Host Pad");
    // This preset gives the second instrument a variation to filter by. With the browser set to
    // that variation, neither of the two leads matches.
    elsewhere.id.instrumentId = kMultiHostInstrumentId;
    elsewhere.id.bankName = "Elsewhere";
    Add(elsewhere);
    SelectPack();
    std::string otherVariation;
    model->GetDatabase().Execute("SELECT display_name FROM Variations WHERE instrument_id = ? ORDER BY key_id LIMIT 1",
                                 {kMultiHostInstrumentId}, SingleTextCallback, &otherVariation);
    // Without a name there would be no filter to set, and the checks below would say nothing about
    // filtering.
    ASSERT_FALSE(otherVariation.empty());
    FilterVariationsController& filter = browser->GetInstrumentsController();

    std::mutex mutex;
    // One condition variable serves both directions: the worker waits for filterChanged, the test
    // for firstQueryDone. With two threads that each test their own flag, notify_one is enough.
    std::condition_variable changed;
    bool filterChanged = false;   // guarded by mutex
    bool firstQueryDone = false;  // guarded by mutex
    // Takes the vector by value so that it can sort its own copy and hand it back.
    const auto sorted = [](std::vector<std::string> paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    std::vector<std::string> firstPaths;
    // Goes to false on the first mismatch and stays there. In the loop below the query stands on
    // the left of &&, so all 20 rounds really query, even after a mismatch.
    bool laterPathsKept = true;
    size_t factoryPresets = 0;
    controller.RunTask(
        [&] {
            {
                std::unique_lock lock(mutex);
                // The predicate covers a notification sent before this wait began as well as a
                // spurious wake-up. The time limit lets the task go on and the test fail if the
                // signal does not come.
                changed.wait_for(lock, std::chrono::seconds(20), [&] { return filterChanged; });
            }
            // The browser's filter now excludes the pack.
            firstPaths = sorted(controller.GetPresetPathsToProcess());
            {
                // The flag is set under the mutex so that the waiting side cannot check it, miss
                // the change and then sleep through the notification.
                const std::lock_guard lock(mutex);
                firstQueryDone = true;
            }
            // From here on the test toggles the filter. The first query has thus seen a changed
            // but steady filter, while the 20 that follow meet one that is moving.
            changed.notify_one();
            // The filter changes on the message thread meanwhile.
            for (int round = 0; round < 20; ++round)
                laterPathsKept = sorted(controller.GetPresetPathsToProcess()) == expected && laterPathsKept;
            // Asks for the factory presets by a second route, so the filter kept by the task is
            // checked for more than the path query.
            factoryPresets = controller.GetAllFactoryPresets().size();
        },
        true);
    // Changed before filterChanged is set, so the worker's first query is sure to run with the
    // browser already filtered. The empty listing below confirms that a live read would find
    // nothing.
    filter.SetSelected(otherVariation, true);
    EXPECT_TRUE(ListedNames().empty());
    {
        std::unique_lock lock(mutex);
        filterChanged = true;
        changed.notify_one();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return firstQueryDone; });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Even rounds clear the variation and odd rounds select it, so the browser's filter keeps
    // switching between showing and hiding the pack while the worker queries.
    for (int round = 0; controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished
                        && std::chrono::steady_clock::now() < deadline;
         ++round)
        filter.SetSelected(otherVariation, round % 2 != 0);
    ASSERT_TRUE(FinishesInSeconds(controller));
    controller.AcknowledgeFinishedTask();

    // The worker's plain results are read after the finished state was seen, which the assertion
    // above guarantees. The expected count of factory presets is 2: the pad in the other bank is
    // not among them.
    EXPECT_EQ(firstPaths, expected);
    EXPECT_TRUE(laterPathsKept);
    EXPECT_EQ(factoryPresets, expected.size());
}

// Fixes edit the findings a validation fills and share the task state: while
// a task runs they are refused and change nothing.
TEST_F(SoundDesignPack, AFixThreadedIsRefusedWhileATaskRuns)
{
    PresetData liked = sounddesigntest::CommentedPackPreset("Liked Lead");
    liked.id.liked = true;
    const std::string path = Add(liked);
    // Built on the controller's own preset root, so that the source and target paths of the
    // finding agree with where the pack lies.
    ValidationIssues found(controller.errors.GetPresetRoot());
    found.AddIssue(kIssueFavoriteFlag, "Liked Lead", Read(path));
    // A copy outside the controller's lists. The same findings are offered twice, first refused
    // and later accepted.
    std::vector<ValidationIssue> issues = found.issues.at(kIssueFavoriteFlag);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The wait is bounded, so the worker ends by itself even if a failure keeps the release from
    // being reached.
    controller.RunTask([released] { released.wait_for(std::chrono::seconds(20)); }, true);
    EXPECT_FALSE(controller.FixAll(issues));
    EXPECT_TRUE(controller.RefuseWhileTaskRuns());
    EXPECT_EQ(controller.GetStatus(), sounddesigntest::Status(kStatusWarning, "A task is running. Wait or cancel it"));
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskRunning);
    // The file on disk is the proof that the refused fix changed nothing; the status alone would
    // not show it.
    EXPECT_TRUE(Read(path).id.liked);
    release.set_value();
    ASSERT_TRUE(FinishesInSeconds(controller));
    controller.AcknowledgeFinishedTask();

    // The same question and the same fix succeed once the task has been acknowledged, so it was
    // the running task that caused the refusal and not the findings.
    EXPECT_FALSE(controller.RefuseWhileTaskRuns());
    EXPECT_TRUE(controller.FixAll(issues));
    EXPECT_EQ(controller.GetStatus(), sounddesigntest::Status(kStatusSuccess, "Fixed 1 Presets"));
    // Read at the finding's targetPath, the place where a fix is saved. Both paths are printed on
    // failure to show whether the file was looked for in the wrong place.
    EXPECT_FALSE(Read(issues.front().targetPath).id.liked) << issues.front().targetPath << " / " << path;
}

// The window closed while FixAll lets messages through deletes the controller
// and the findings: FixAll stops without touching them.
TEST_F(SoundDesignPack, AControllerDeletedBetweenFixesEndsFixAll)
{
    std::vector<std::string> paths;
    for (const char* name : {"Liked One", "Liked Two"})
    {
        PresetData liked = sounddesigntest::CommentedPackPreset(name);
        liked.id.liked = true;
        paths.push_back(Add(liked));
    }
    // A controller of its own on the heap, since the fixture's one cannot be deleted in the middle
    // of a test. The findings are held the same way, so both can go at once.
    auto owned = std::make_unique<Controller>(&presets, static_cast<int32_t>(kOwnInstrumentId));
    auto issues = std::make_unique<std::vector<ValidationIssue>>();
    {
        ValidationIssues found(owned->errors.GetPresetRoot());
        for (size_t i = 0; i < paths.size(); ++i)
            found.AddIssue(kIssueFavoriteFlag, i == 0 ? "Liked One" : "Liked Two", Read(paths[i]));
        *issues = found.issues.at(kIssueFavoriteFlag);
    }
    ASSERT_EQ(issues->size(), 2u);
    // Copied now, because the findings will have been deleted by the time the path is needed.
    const std::string firstTarget = issues->at(0).targetPath;
    // The window's close, as its message arrives during the first pump.
    juce::MessageManager::callAsync([&] {
        owned.reset();
        issues.reset();
    });
    // The call goes through a plain pointer because owned is reset while FixAll is still on the
    // stack. The argument refers to the deleted vector from that moment too, so FixAll may use
    // neither afterwards.
    Controller* fixing = owned.get();
    EXPECT_FALSE(fixing->FixAll(*issues));
    // Three results fix the moment of the close: the controller is gone, the first preset was
    // fixed, and the second is still there with its liked flag. The close therefore came between
    // the two fixes.
    EXPECT_EQ(owned, nullptr) << "the close did not arrive";
    EXPECT_FALSE(Read(firstTarget).id.liked) << "the first fix did not run";
    ASSERT_TRUE(std::filesystem::exists(paths[1])) << "a fix ran after the close";
    EXPECT_TRUE(Read(paths[1]).id.liked) << "a fix ran after the close";
}

// A save writes the file its identity names and the database lists it; a
// name that is no file name, or a part's slot, saves nothing.
TEST_F(SoundDesignPack, SavePresetWritesTheIdentitysFileAndListsIt)
{
    const PresetData preset = sounddesigntest::CommentedPackPreset("Saved Lead");
    // Checked in three places: the file can be read back, the database gives a key for its path,
    // and the browser lists its name.
    EXPECT_TRUE(controller.SavePreset(preset));
    EXPECT_EQ(Read(PathOf(preset)).id.comment, "A bright lead.");
    EXPECT_FALSE(model->GetPresetKeyFromPath(NormalizePath(PathOf(preset), true)).empty());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Saved Lead"}));

    // The separator in this name would lead out of the pack's folder, so it cannot serve as a file
    // name, and neither a file nor a row may result.
    const PresetData escaping = sounddesigntest::CommentedPackPreset("../Escaping");
    EXPECT_FALSE(controller.SavePreset(escaping));
    EXPECT_FALSE(std::filesystem::exists(PathOf(escaping)));
    const PresetData part = sounddesigntest::CommentedPackPreset("Part Lead");
    // The second argument, 1, is the slot of a part. The first half of the returned pair is the
    // success flag, and the file must not have been written either.
    EXPECT_FALSE(presets.SavePresetFileAndUpdatePresetList(part, 1, true, true).first);
    EXPECT_FALSE(std::filesystem::exists(PathOf(part)));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Saved Lead"}));
}

// A delete removes the preset's row and file; a file the database does not
// know is left and the answer says so.
TEST_F(SoundDesignPack, DeletePresetFileRemovesOnlyAPresetOfTheDatabase)
{
    const std::string listed = Add("Listed Lead");
    const PresetData unknown = sounddesigntest::CommentedPackPreset("Unknown Lead");
    // Written straight to disk and not entered in the database, so the file exists without a row.
    ASSERT_TRUE(PresetData::WritePresetFile(PathOf(unknown), unknown));
    EXPECT_TRUE(controller.DeletePresetFile(listed));
    EXPECT_FALSE(std::filesystem::exists(listed));
    // Row and file must go together: the path no longer has a key, and the name has left the
    // listing.
    EXPECT_TRUE(model->GetPresetKeyFromPath(NormalizePath(listed, false)).empty());
    EXPECT_TRUE(ListedNames().empty());
    EXPECT_FALSE(controller.DeletePresetFile(PathOf(unknown)));
    EXPECT_TRUE(std::filesystem::exists(PathOf(unknown)));
}

// A save from a task waits for the message manager's lock: this thread is
// the message thread, and nothing is written until it dispatches.
TEST_F(SoundDesignPack, ASaveThreadedTakesTheMessageManagersLock)
{
    const PresetData preset = sounddesigntest::CommentedPackPreset("Saved Lead");
    std::atomic<bool> entered = false;
    std::atomic<bool> saved = false;
    // Kept apart from saved, which is false both before the save has returned and after a refused
    // one. This flag tells the two apart.
    std::atomic<bool> returned = false;
    controller.RunTask(
        [&] {
            entered = true;
            saved = controller.SavePreset(preset);
            returned = true;
        },
        true);
    // Once the task runs, the save has a moment to go wrong without the lock.
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!entered.load() && std::chrono::steady_clock::now() < started)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Without this the checks after the pause could pass merely because the worker had not started
    // yet.
    ASSERT_TRUE(entered.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned.load());
    EXPECT_FALSE(std::filesystem::exists(PathOf(preset)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each turn dispatches messages for about 10 ms, which is what lets the worker obtain the
    // lock. A plain wait for the finished state would not do here: the worker waits for this
    // thread and this thread would wait for the worker.
    while (!returned.load() && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_TRUE(FinishesInSeconds(controller));
    controller.AcknowledgeFinishedTask();
    EXPECT_TRUE(saved.load());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Saved Lead"}));
}

// Fetching the presets to validate tells what is missing; the validation's own
// status does not hide it.
TEST_F(SoundDesignPack, ValidatingWithoutAPackAsksForOne)
{
    // A fresh controller on which no pack has been loaded, while the browser is there, so the
    // missing pack is the one thing to report.
    Controller alone(&presets, static_cast<int32_t>(kOwnInstrumentId));
    alone.ValidatePack();
    EXPECT_EQ(alone.GetStatus(), sounddesigntest::Status(kStatusError, "Please select a pack"));
}

// Only a pack or the result list needs the browser controller: with neither
// the answer is the status.
TEST_F(SoundDesignPack, WithoutABrowserOnlyAPackOrTheResultListThrows)
{
    presets.SetBrowserController(nullptr);
    // Each row sets the three fields that choose the source of the presets. The first row chooses
    // none, and it is the one that must answer without an exception.
    const struct
    {
        const char* source;
        bool useResultList;
        bool selectionOnly;
        const char* pack;
    } cases[] = {
        {"neither", false, false, ""},
        {"pack", false, false, "Halvane Pulse"},
        {"result list", true, false, ""},
        {"selection", true, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        controller.useResultList = c.useResultList;
        controller.selectionOnly = c.selectionOnly;
        controller.packName = c.pack;
        // Identities and paths are fetched by two separate methods, and both must treat the
        // missing browser alike.
        for (const auto& fetch : std::vector<std::function<size_t()>>{
                 [this] { return controller.GetPresetsToProcess().size(); },
                 [this] { return controller.GetPresetPathsToProcess().size(); }})
        {
            // Puts a known status in place, so that a message left by the row before cannot
            // satisfy the check.
            controller.SetStatus(kStatusNotice, "before");
            try
            {
                EXPECT_EQ(fetch(), 0u);
                // Reached when fetch has returned normally, which is right for the first row
                // alone. In any other row this comparison fails and reports the missing exception.
                EXPECT_STREQ(c.source, "neither") << "no throw";
                EXPECT_EQ(controller.GetStatus(), sounddesigntest::Status(kStatusError, "Please select a pack"));
            }
            catch (const std::runtime_error& error)
            {
                // The counterpart of the check above: an exception in the row without a source is
                // a failure.
                EXPECT_STRNE(c.source, "neither");
                EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
            }
        }
    }
}

// A pack's row without a file is an unreadable preset: a finding 43 with its
// display path and the status "Can't read " with it; the next preset goes on.
TEST_F(SoundDesignPack, APackRowWithoutAFileIsAnUnreadableFinding)
{
    // Records the status at the moment the extra check of a preset is called. This is needed
    // because ValidatePack ends with a status of its own, which replaces the message about the
    // unreadable preset.
    struct StatusAtExtra : Controller
    {
        using Controller::Controller;
        void ValidatePresetExtra(ValidationIssues&, ValidationIssues&, const PresetData& preset) override
        {
            seen.emplace_back(preset.id.name, GetStatus());
        }
        std::vector<std::pair<std::string, sounddesigntest::Status>> seen;
    };
    Add("Alpha Lead");
    Add("Beta Lead");
    // Changes the row directly in the database, so the pack still lists the preset but no longer
    // knows a file for it.
    ASSERT_EQ(model->GetDatabase().Execute("UPDATE Preset_Id SET file_path = '' WHERE name = ?", {"Alpha Lead"}), 0);
    StatusAtExtra validating(&presets, static_cast<int32_t>(kOwnInstrumentId));
    validating.errors = ValidationIssues(root);
    validating.warnings = ValidationIssues(root);
    ASSERT_TRUE(validating.LoadPack("Halvane Pulse"));
    validating.ValidatePack();

    // The display path is the instrument's name, a slash and the file path. As the row has no file
    // path, it ends after the slash.
    const std::string displayPath = GetInstrumentName(kOwnInstrumentId, true) + "/";
    ASSERT_EQ(validating.errors.issues.count(kIssueUnreadablePreset), 1u);
    ASSERT_EQ(validating.errors.issues.at(kIssueUnreadablePreset).size(), 1u);
    EXPECT_EQ(validating.errors.issues.at(kIssueUnreadablePreset).front().message, displayPath);
    // One entry for two rows: the extra check is skipped for the preset that could not be read and
    // still runs for the next one.
    ASSERT_EQ(validating.seen.size(), 1u);
    EXPECT_EQ(validating.seen[0].first, "Beta Lead");
    EXPECT_EQ(validating.seen[0].second, sounddesigntest::Status(kStatusError, "Can't read " + displayPath));
    EXPECT_EQ(validating.GetStatus(), sounddesigntest::Status(kStatusWarning, "Halvane Pulse is not valid"));
    // An unreadable preset counts as done, so the progress reaches its end.
    EXPECT_EQ(validating.progress.load(), 1.0);
}

// Each source of the presets every tool works on. A pack gives the
// database's identities: a file edited on disk since it was entered lists as
// the database has it, and one that has gone is still listed. The result
// rows give their files' identities, unreadable ones left out; the selection
// only its rows that exist.
TEST_F(SoundDesignPack, EachSourceGivesItsPresetsToProcess)
{
    const std::string alpha = Add("Alpha Lead");
    const std::string beta = Add("Beta Lead");
    const std::string gone = Add("Gone Lead");
    SelectRows({alpha, beta, gone});
    // Of the three rows, 1 is Beta Lead, 2 is Gone Lead, whose file is removed below, and 7 lies
    // past the end. The selection must therefore yield Beta Lead alone.
    browser->selectedRows = {1, 2, 7};
    PresetData edited = Read(alpha);
    edited.id.comment = "Edited on disk.";
    // Writes the file without telling the database. The two now disagree on the comment, which
    // shows later where an identity came from.
    ASSERT_TRUE(PresetData::WritePresetFile(alpha, edited));
    ASSERT_TRUE(std::filesystem::remove(gone));

    struct Case
    {
        const char* source;
        bool useResultList;
        bool selectionOnly;
        const char* pack;
        std::vector<std::string> names;
        const char* alphaComment; // null: Alpha Lead is not listed
        bool fromDatabase;
        const char* status;       // null: the status stays as it was
    };
    // Alpha Lead's comment tells the sources apart: "A bright lead." is what the database holds,
    // "Edited on disk." is what the file holds. Gone Lead appears in the pack row alone, since the
    // other sources need a readable file.
    const Case cases[] = {
        {"pack", false, false, "Halvane Pulse", {"Alpha Lead", "Beta Lead", "Gone Lead"}, "A bright lead.", true, nullptr},
        {"result list", true, false, "", {"Alpha Lead", "Beta Lead"}, "Edited on disk.", false, nullptr},
        {"selection", true, true, "", {"Beta Lead"}, nullptr, false, nullptr},
        {"no pack", false, false, "", {}, nullptr, false, "Please select a pack"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        controller.useResultList = c.useResultList;
        controller.selectionOnly = c.selectionOnly;
        controller.packName = c.pack;
        controller.SetStatus(kStatusNotice, "before");
        std::vector<std::string> names;
        for (const PresetDataId& identity : controller.GetPresetsToProcess())
        {
            names.push_back(identity.name);
            // An identity that comes from the database carries a key other than 0; one read from a
            // file has 0.
            EXPECT_EQ(identity.databaseKey != 0, c.fromDatabase) << identity.name;
            if (identity.name == "Alpha Lead")
            {
                EXPECT_EQ(identity.comment, c.alphaComment);
            }
        }
        EXPECT_EQ(names, c.names);
        // A row without an expected message must still show "before", which proves that fetching
        // its presets set no status at all.
        EXPECT_EQ(controller.GetStatus(), sounddesigntest::Status(c.status != nullptr ? kStatusError : kStatusNotice,
                                                                  c.status != nullptr ? c.status : "before"));
    }

    // Without the browser's list only the selection tells why nothing comes.
    browser->SetModel(static_cast<PresetBrowserModel*>(nullptr));
    controller.useResultList = true;
    for (const bool selectionOnly : {false, true})
    {
        SCOPED_TRACE(selectionOnly);
        controller.selectionOnly = selectionOnly;
        controller.SetStatus(kStatusNotice, "before");
        EXPECT_TRUE(controller.GetPresetsToProcess().empty());
        EXPECT_EQ(controller.GetStatus(),
                  selectionOnly
                      ? sounddesigntest::Status(kStatusError, "Unable to get presets from the result list selection")
                      : sounddesigntest::Status(kStatusNotice, "before"));
    }
    // Gives the browser its list back before the fixture is torn down.
    browser->SetModel(model);
}

// A task's exception becomes the status; the worker and the process go on.
TEST(SoundDesignerModeController, TaskExceptionThreadedBecomesStatus)
{
    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    controller.RunTask([] { throw std::runtime_error("The preset Browser Controller hasn't been created yet"); }, true);
    WaitUntilFinished(controller);
    EXPECT_EQ(controller.GetStatus(),
              std::make_pair(int32_t{kStatusError}, std::string("The preset Browser Controller hasn't been created yet")));
    // The second task depends on this. While the state is still finished a new task is dropped,
    // and the wait after it would return at once with the old status.
    controller.AcknowledgeFinishedTask();
    // An int is not derived from std::exception, so it carries no message to show. Just the error
    // code of the status is checked.
    controller.RunTask([] { throw 42; }, true);
    WaitUntilFinished(controller);
    EXPECT_EQ(controller.GetStatus().first, kStatusError);
}

TEST(SoundDesignerModeController, DestructorCancelsThreadedTask)
{
    // Both flags are declared outside the inner block, because the worker may write to them until
    // the controller's destructor has returned.
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
    {
        Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
        controller.RunTask(
            [&] {
                started = true;
                // The task ends when a cancel is requested and for no other reason. Nobody in this
                // test calls for one, so the request has to come from the destructor.
                while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskCancelRequested)
                    std::this_thread::yield();
                stopped = true;
            },
            true);
        // If the controller were destroyed before the task began, stopped could stay false for a
        // reason that has nothing to do with cancelling.
        while (!started)
            std::this_thread::yield();
    }
    // Holds right after the block without further waiting, so the destructor not only asked for
    // the cancel but waited for the task to end.
    EXPECT_TRUE(stopped);
}

// Ends the program with the threads' stacks when the scope is not left in a
// minute: a deadlock fails the run instead of holding it up.
class HangGuard
{
public:
    // The text is kept as a pointer and used by the watcher thread, so it has to outlive the
    // guard. A string literal does.
    explicit HangGuard(const char* what)
        : watcher([this, what] {
              std::unique_lock lock(mutex);
              // Answers with the value of done: true when the scope was left in time, false after
              // a minute. The predicate also covers a scope left before the watcher reached this
              // wait.
              if (!left.wait_for(lock, std::chrono::minutes(1), [this] { return done; }))
              {
                  std::fprintf(stderr, "%s never returned\n", what);
                  std::abort();
              }
          })
    {
    }
    // done is set under the mutex so that the watcher cannot miss it between its check and its
    // sleep. The join then keeps the mutex and the condition variable alive until the watcher has
    // let go of them.
    ~HangGuard()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        left.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable left;
    bool done = false; // guarded by mutex
    // Must stay the last member. Members are initialised in the order of their declaration, and
    // the thread uses the three above as soon as it starts.
    std::thread watcher;
};

using ClosingPack = SoundDesignPack;

// The window closes, on the message thread, while a task waits for the
// message manager's lock: the task gives up and the closing returns, with the
// browser and the presets as they were. This thread is the message thread and
// dispatches nothing meanwhile, so the lock never comes.
TEST_F(ClosingPack, DestroyingTheControllerWhileATaskWaitsForTheMessageThreadThreaded)
{
    // The capitals are deliberate: capitalizing would rename this preset to "Big Pad", so a file
    // of that name would show that the task wrote something.
    const std::string path = Add("BIG PAD");
    // Gives the parameter filter a folder that exists, so the absence of Cutoff.csv at the end is
    // not due to a missing target.
    presets.SetGUIValue(Controller::kExportFolderKey, folder.MakeFolder("exports"), false, 0);
    struct Row
    {
        const char* what;
        std::function<void(Controller&)> task;
    };
    const Row rows[] = {
        {"factory bank import", [](Controller& c) { c.ImportAsFactoryBank(); }},
        {"filter by sound designer", [](Controller& c) { c.FilterBySoundDesigner("ALL"); }},
        {"filter by parameter value", [](Controller& c) { c.FilterByParameterValue("Cutoff", 2, 0.5f); }},
        {"capitalize names", [](Controller& c) { c.CapitalizeNames(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto closing = std::make_unique<Controller>(&presets, static_cast<int32_t>(kOwnInstrumentId));
        ASSERT_TRUE(closing->LoadPack("Halvane Pulse"));
        // Needed by the factory bank import; the other rows run with the same setup.
        closing->importFilePath = path;
        closing->importBankName = "Imported";
        // The worker gets a plain pointer. Going through the unique_ptr would race with the reset
        // that this thread performs on it.
        Controller* task = closing.get();
        std::atomic<bool> started = false;
        closing->RunTask(
            [task, &started, &row] {
                started = true;
                row.task(*task);
            },
            true);
        // The flag is set just before the operation, so the destructor meets a task that has been
        // entered and not one still waiting for its thread.
        while (!started)
            std::this_thread::yield();
        {
            // Lives around the reset alone, so the minute measures the destructor and not the
            // loading or the checks.
            const HangGuard guard("The controller's destructor");
            closing.reset();
        }
        // The checks cover the traces the operations could leave: an imported or renamed row, a
        // moved file, a capitalized copy and an exported table.
        EXPECT_EQ(ListedNames(), (std::vector<std::string>{"BIG PAD"}));
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(PathOf("Big Pad")));
        EXPECT_FALSE(std::filesystem::exists(folder.path + "/exports/Cutoff.csv"));
    }
}

PresetData MakePreset(const std::string& name) { return sounddesigntest::PackPreset(name); }

// A pack as mere files, with neither browser nor database. The environment variable stays in force
// as long as the fixture lives. It takes its value from root, so root has to be declared before
// it.
struct PackFixture
{
    PackFixture()
    {
        folder = root.path + "/Kestrolyn One/Factory/Halvane Pulse";
        std::filesystem::create_directories(folder);
    }
    std::string Write(const PresetData& preset)
    {
        // The file is named after the preset, with no cleaning of the name, so the names used here
        // have to be valid file names.
        const std::string path = folder + "/" + preset.id.name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    TempFolder root;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    std::string folder;
};

// Validation through a task over a pack with one fault per preset, then the
// fixes: a single Fix and Fix All.
TEST(SoundDesignerModeController, ValidateThreadedAndFix)
{
    PackFixture pack;
    const std::string clean = pack.Write(MakePreset("Clean Lead"));
    const std::string words = pack.Write(MakePreset("lead with echo"));
    // Built in a lambda so that the path can be const and the altered preset does not linger in
    // the test.
    const std::string liked = [&] {
        PresetData preset = MakePreset("Liked Lead");
        preset.id.liked = true;
        return pack.Write(preset);
    }();
    const std::string broken = pack.folder + "/Broken";
    std::ofstream(broken) << "not a preset";

    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    controller.errors = ValidationIssues(pack.root.path);
    controller.warnings = ValidationIssues(pack.root.path);
    // The unreadable file comes third of four. The finding for the liked preset after it shows
    // that the validation goes on past a file it cannot read.
    controller.RunTask([&] { controller.ValidatePresetFiles("Halvane Pulse", {clean, words, broken, liked}); }, true);
    WaitUntilFinished(controller);
    controller.AcknowledgeFinishedTask();
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusWarning}, std::string("Halvane Pulse is not valid")));
    EXPECT_EQ(controller.progress.load(), 1.0);
    ASSERT_TRUE(controller.errors.issues.contains(kIssueUnreadablePreset));
    ASSERT_TRUE(controller.errors.issues.contains(kIssueNameWordCapital));
    ASSERT_TRUE(controller.errors.issues.contains(kIssueFavoriteFlag));
    // One finding each for the badly capitalized, the unreadable and the liked preset; the fourth
    // adds none.
    EXPECT_EQ(controller.errors.CountIssues(), 3u);

    // Fix: the renamed preset is written, the old file goes.
    ValidationIssue rename = controller.errors.issues.at(kIssueNameWordCapital).front();
    // ApplyFix corrects the finding in memory, name and target path included; SaveFixedPreset
    // brings it to disk. The words show the rule: "lead with echo" becomes "Lead with Echo", the
    // small word staying small.
    ASSERT_TRUE(controller.ApplyFix(rename));
    EXPECT_TRUE(controller.SaveFixedPreset(rename, true));
    EXPECT_EQ(controller.GetStatus().second, "Fixed Lead with Echo");
    EXPECT_FALSE(std::filesystem::exists(words));
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(pack.folder + "/Lead with Echo", saved, 0));
    EXPECT_EQ(saved.id.name, "Lead with Echo");
    // With its one finding fixed, the code itself disappears from the map, so contains answers
    // false instead of finding an empty list.
    EXPECT_FALSE(controller.errors.issues.contains(kIssueNameWordCapital));

    // Fix All, the second of three fails: the first and third are saved.
    ValidationIssue favourite = controller.errors.issues.at(kIssueFavoriteFlag).front();
    ValidationIssue noName = favourite;
    // A preset without a name cannot be fixed. Placed in the middle, it shows that a failure
    // neither stops the fixes after it nor undoes the one before.
    noName.preset.id.name.clear();
    PresetData cleanPreset;
    ASSERT_TRUE(PresetData::ReadPresetFile(clean, cleanPreset, 0));
    ValidationIssues extra(pack.root.path);
    extra.AddIssue(kIssueCommentFullStop, "Clean Lead", cleanPreset);
    std::vector<ValidationIssue> all = {favourite, noName, extra.issues.at(kIssueCommentFullStop).front()};
    EXPECT_FALSE(controller.FixAll(all));
    EXPECT_EQ(controller.GetStatus().second, "Some Fixes failed");
    // FixAll goes through the same task state as a worker task and leaves it finished, to be
    // acknowledged like any other.
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskFinished);
    ASSERT_TRUE(PresetData::ReadPresetFile(liked, saved, 0));
    EXPECT_FALSE(saved.id.liked);
    ASSERT_TRUE(PresetData::ReadPresetFile(clean, saved, 0));
    // The preset had no comment, so adding the full stop leaves the full stop alone.
    EXPECT_EQ(saved.id.comment, ".");
    EXPECT_TRUE(std::filesystem::exists(broken));
}

// A same-path save keeps the preset; a failed save keeps the old file and
// the finding, and reports the failure.
TEST(SoundDesignerModeController, SaveKeepsPresetOnSamePathAndOnFailure)
{
    PackFixture pack;
    PresetData preset = MakePreset("Liked Lead");
    preset.id.liked = true;
    const std::string path = pack.Write(preset);
    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    controller.errors = ValidationIssues(pack.root.path);
    controller.errors.AddIssue(kIssueFavoriteFlag, "Liked Lead", preset);
    ValidationIssue issue = controller.errors.issues.at(kIssueFavoriteFlag).front();
    ASSERT_EQ(issue.sourcePath, path);

    // The failing attempt works on a copy, so the original finding keeps its target path for the
    // second half of the test.
    ValidationIssue failing = issue;
    ASSERT_TRUE(controller.ApplyFix(failing));
    // The path runs through the preset file as if it were a folder, so the file system cannot
    // create the target.
    failing.targetPath = path + "/cannot/be/here";
    EXPECT_FALSE(controller.SaveFixedPreset(failing, true));
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusError}, std::string("Error when trying to fix Liked Lead")));
    PresetData onDisk;
    // A failed write must come before any removal of the old file. The preset is still readable
    // here and still liked, and its finding remains.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, onDisk, 0));
    EXPECT_TRUE(onDisk.id.liked);
    EXPECT_TRUE(controller.errors.issues.contains(kIssueFavoriteFlag));

    // Here source and target are the same path. A rename removes the old file after writing the
    // new one; doing so in this case would delete the preset just saved, hence the read that
    // follows.
    ASSERT_TRUE(controller.ApplyFix(issue));
    EXPECT_TRUE(controller.SaveFixedPreset(issue, true));
    ASSERT_TRUE(PresetData::ReadPresetFile(path, onDisk, 0));
    EXPECT_FALSE(onDisk.id.liked);
    EXPECT_TRUE(controller.errors.IsEmpty());
}

// The shipped factory bank laid into a temporary preset root with its
// database, the sound-designer marker in the data root.
struct ShippedBankBrowser : testing::Test
{
    ShippedBankBrowser()
    {
        // Creates JUCE's message manager on this thread and so makes it the message thread for the
        // tests below.
        juce::MessageManager::getInstance();
        folder.MakeFile("Vellmar/sounddesignmode.txt");
        const std::filesystem::path shipped = std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/presets"
                                              / GetInstrumentName(kOwnInstrumentId, true) / "Factory";
        const std::filesystem::path target = std::filesystem::path(root) / GetInstrumentName(kOwnInstrumentId, true) / "Factory";
        std::filesystem::create_directories(target);
        std::filesystem::copy(shipped, target, std::filesystem::copy_options::recursive);
        // The browser needs its model and its bank root before presets are entered in the loop
        // below.
        browser->SetModel(model);
        browser->SetBankRoot(root);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(target))
        {
            PresetDataId identity;
            // Folders and files that do not read as a preset are passed over. What is entered must
            // get a key other than 0.
            if (entry.is_regular_file() && PresetData::ReadPresetId(entry.path(), identity, 0)) {
                EXPECT_NE(browser->AddPresetToDatabase(identity, NormalizePath(entry.path().string(), true), 0, true), 0);
            }
        }
        presets.SetBrowserController(browser);
    }
    // The browser was built with a reference to presets, and presets was given the browser. The
    // link is undone while both are still alive.
    ~ShippedBankBrowser() override { presets.SetBrowserController(nullptr); }

    TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    // Normalized once, so that paths built from it match those stored in the database. The members
    // below use it in their initialisers, so it has to stay above them.
    std::string root = NormalizePath(folder.MakeFolder("presets"), true);
    std::shared_ptr<PresetBrowserModel> model = std::make_shared<PresetBrowserModel>(
        root + "/db.db3", std::vector<std::string>{GetInstrumentName(kOwnInstrumentId, true)});
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> browser = std::make_shared<PresetBrowserController>(
        root + "/db.db3", presets, std::vector<std::string>{GetInstrumentName(kOwnInstrumentId, true)});
};

// Gives one line for each finding, errors before warnings, with code, preset name and message. It
// is printed when a pack expected to be valid is not.
std::string DescribeFindings(const Controller& controller)
{
    std::string text;
    for (const ValidationIssues* list : {&controller.errors, &controller.warnings})
        for (const auto& [code, findings] : list->issues)
            for (const ValidationIssue& finding : findings)
                text += std::to_string(code) + " " + finding.preset.id.name + ": " + finding.message + "\n";
    return text;
}

// The checker the bundle opens: the system's English dictionary and our
// word list, laid out as the bundle's "dictionary/" in a temporary folder.
SpellCheckerPtr OpenBundleLikeSpellChecker(const TempFolder& folder)
{
    const std::filesystem::path resources = std::filesystem::path(folder.path) / "resources";
    std::filesystem::create_directories(resources / "dictionary");
    const std::pair<std::filesystem::path, const char*> files[] = {
        {"/usr/share/hunspell/en_US.aff", kSpellAffixFile},
        {"/usr/share/hunspell/en_US.dic", kSpellDictionaryFile},
        {std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/dictionary/en_US_vellmar.dic", kSpellWordListFile}};
    // copy_file is given an error code, so a missing dictionary yields a null checker, for the
    // caller to report, and no exception. Without an overwrite option it also fails on a file that
    // exists, so call this once per folder.
    for (const auto& [source, name] : files)
    {
        std::error_code error;
        std::filesystem::copy_file(source, resources / name, error);
        if (error)
            return nullptr;
    }
    return OpenSpellChecker((resources / kSpellAffixFile).string(), (resources / kSpellDictionaryFile).string(),
                            (resources / kSpellWordListFile).string());
}

// Each kind and pack of the shipped bank validates clean through the pack
// validation task, spelling included; a finding fails with its code and preset.
TEST_F(ShippedBankBrowser, EveryPackValidatesThreaded)
{
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    controller.errors = ValidationIssues(root);
    controller.warnings = ValidationIssues(root);
    controller.spellChecker = OpenBundleLikeSpellChecker(folder);
    ASSERT_NE(controller.spellChecker, nullptr) << "the spell checker needs the system's en_US dictionary";
    // Shows that the checker finds a mistake, here "leed", before its silence on the shipped
    // presets is taken as a good result.
    std::istringstream probe("A bright leed.");
    EXPECT_EQ(FindMisspelledWords(controller.spellChecker.get(), probe).size(), 1u);
    // The order is part of the check: bytes are compared, and "Mono" precedes "MonoToStereo" as
    // its prefix.
    const std::vector<std::string> packs = {"Factory", "Halvane Pulse", "Mono", "MonoToStereo", "Orrowick Textures",
                                            "Stereo"};
    EXPECT_EQ(controller.GetPackNames(), packs);
    for (const std::string& pack : packs)
    {
        SCOPED_TRACE(pack);
        ASSERT_TRUE(controller.LoadPack(pack));
        EXPECT_EQ(controller.GetStatus().second, "Selected Pack " + pack);
        controller.RunTask([&] { controller.ValidatePack(); }, true);
        WaitUntilFinished(controller);
        // Each pass has to acknowledge its task, or the next RunTask in the loop would be dropped
        // and the old status read again.
        controller.AcknowledgeFinishedTask();
        EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusSuccess}, pack + " is valid !"))
            << DescribeFindings(controller);
        EXPECT_EQ(controller.progress.load(), 1.0);
    }
    EXPECT_FALSE(controller.LoadPack("No Such Pack"));
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusError}, std::string("No Preset in bank No Such Pack")));
}

// A renaming fix moves the preset's row with its file.
TEST_F(ShippedBankBrowser, RenamedPresetMovesItsRow)
{
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    controller.errors = ValidationIssues(root);
    ASSERT_TRUE(controller.LoadPack("Halvane Pulse"));
    const std::vector<std::string> before = controller.GetPresetPathsToProcess();
    ASSERT_FALSE(before.empty());
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(before.front(), preset, 0));
    // The finding is added by hand and the name need not be wrong. What matters is that it carries
    // the preset with its source and target paths.
    controller.errors.AddIssue(kIssueNameWordCapital, preset.id.name, preset);
    ValidationIssue issue = controller.errors.issues.at(kIssueNameWordCapital).front();
    ASSERT_EQ(NormalizePath(issue.sourcePath, true), before.front());
    // Name and target path get the same ending, so the saved identity and its file still agree, as
    // after a real renaming fix.
    issue.preset.id.name += " Two";
    issue.targetPath += " Two";
    EXPECT_TRUE(controller.SaveFixedPreset(issue, false));
    const std::vector<std::string> after = controller.GetPresetPathsToProcess();
    // The same number of rows, none with the old path and exactly one with the new: the row was
    // moved, neither duplicated nor lost.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(std::count(after.begin(), after.end(), before.front()), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), NormalizePath(issue.targetPath, true)), 1);
    EXPECT_FALSE(std::filesystem::exists(before.front()));
}

// The exports of a pack land in the chosen folder; a folder that cannot take
// them is a failure.
TEST_F(ShippedBankBrowser, ExportsThreadedReportTheirOutcome)
{
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    ASSERT_TRUE(controller.LoadPack("Halvane Pulse"));
    const std::string exports = folder.MakeFolder("exports");
    presets.SetGUIValue(Controller::kExportFolderKey, exports, false, 0);
    // Takes a member function so that each export goes through the same cycle of start, wait and
    // acknowledge. The state is idle again when it returns, and the status belongs to that export.
    const auto run = [&](void (Controller::*operation)()) {
        controller.RunTask([&, operation] { (controller.*operation)(); }, true);
        WaitUntilFinished(controller);
        controller.AcknowledgeFinishedTask();
        return controller.GetStatus();
    };
    EXPECT_EQ(run(&Controller::ExportPackYaml),
              std::make_pair(int32_t{kStatusSuccess}, std::string("Successfully exported Halvane Pulse to .YAML")));
    EXPECT_EQ(run(&Controller::ExportPackCsv),
              std::make_pair(int32_t{kStatusSuccess}, std::string("Successfully exported to CSV")));
    const std::string golden = std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/src/sounddesign/golden/";
    const auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // The database lists the pack in its own order; the lines are the same.
    EXPECT_EQ(sortedLines(testsupport::ReadFile(exports + "/Halvane Pulse.csv")),
              sortedLines(testsupport::ReadFile(golden + "Halvane Pulse.csv")));
    EXPECT_EQ(sortedLines(testsupport::ReadFile(exports + "/Halvane Pulse_info.yml")),
              sortedLines(testsupport::ReadFile(golden + "Halvane Pulse_info.yml")));

    // The folder is named but not created. Both exports have to report an error, even though files
    // from the successful run lie one level above.
    presets.SetGUIValue(Controller::kExportFolderKey, exports + "/missing", false, 0);
    EXPECT_EQ(run(&Controller::ExportPackYaml).first, kStatusError);
    EXPECT_EQ(run(&Controller::ExportPackCsv),
              std::make_pair(int32_t{kStatusError}, std::string("Error when trying to open file")));
}

// Pack names in byte order after the database's case-insensitive one; the
// selection pseudo-pack with nothing selected.
TEST_F(ShippedBankBrowser, PackNamesAndEmptySelection)
{
    for (const char* bank : {"alpha", "Zeta"})
    {
        PresetData preset = MakePreset("One");
        preset.id.bankName = bank;
        // A user bank, not a factory one. The path is derived from the identity after this change,
        // since it depends on the identity's fields.
        preset.id.factory = false;
        const std::string path =
            preset.id.GetPresetFilePath(std::filesystem::path(root) / GetInstrumentName(kOwnInstrumentId, true), false)
                .string();
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
        ASSERT_NE(browser->AddPresetToDatabase(preset.id, NormalizePath(path, true), 0, true), 0);
    }
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    CountingObserver observer;
    controller.AddObserver(&observer);
    const std::vector<std::string> names = controller.GetPackNames();
    // The six names of the shipped bank and the two added here.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "Factory");
    // 'Z' has a lower byte value than 'a', so Zeta comes first. A case-insensitive order would put
    // alpha at the front.
    EXPECT_LT(std::find(names.begin(), names.end(), "Zeta"), std::find(names.begin(), names.end(), "alpha"));
    EXPECT_EQ(names.back(), "alpha");

    browser->selectedRows.clear();
    // The answer is false because nothing is selected, yet the controller still switches to the
    // selection: the pack name and both flags change.
    EXPECT_FALSE(controller.LoadPack(Controller::kFromSelection));
    EXPECT_EQ(controller.packName, "Full Result List");
    EXPECT_TRUE(controller.useResultList);
    EXPECT_TRUE(controller.selectionOnly);
    EXPECT_EQ(controller.GetStatus(),
              std::make_pair(int32_t{kStatusError}, std::string("No Preset in bank From Selection")));
    // Observers hear of the load even though it found no preset.
    EXPECT_EQ(observer.packsLoaded, 1);
    controller.RemoveObserver(&observer);
}

TEST(SoundDesignerModeController, CancelledValidationStopsBeforeThePreset)
{
    PackFixture pack;
    // The small first letter would give a finding if the preset were looked at, so an empty error
    // list proves that the validation stopped before it.
    const std::string file = pack.Write(MakePreset("lead"));
    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    // Set by hand, with the validation called on this thread, so the cancel is in place from the
    // start and no timing is involved.
    controller.taskState = Controller::kTaskCancelRequested;
    controller.ValidatePresetFiles("Halvane Pulse", {file});
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusWarning}, std::string("Validation cancelled")));
    EXPECT_EQ(controller.progress.load(), 1.0);
    EXPECT_TRUE(controller.errors.IsEmpty());
    // No worker stands behind this state, so nothing else would bring it back to idle before the
    // controller is destroyed.
    controller.taskState = Controller::kTaskIdle;
}

TEST(SoundDesignerModeController, WithoutBrowserThePackOperationsThrow)
{
    IPresetManager presets;
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    // Called directly, the exception reaches the caller. The same lack inside a task, below, ends
    // up as an error status instead.
    EXPECT_THROW(controller.GetPackNames(), std::runtime_error);
    controller.packName = "Halvane Pulse";
    controller.RunTask([&] { controller.ValidatePack(); }, true);
    WaitUntilFinished(controller);
    EXPECT_EQ(controller.GetStatus(),
              std::make_pair(int32_t{kStatusError}, std::string("The preset Browser Controller hasn't been created yet")));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
