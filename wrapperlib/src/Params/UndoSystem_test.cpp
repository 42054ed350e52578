/*
 * Checks the undo history against a clock that moves only when a test advances it and a message
 * queue that runs only when a test pumps it, so windows of 120 ms and 3 s can be hit to the
 * millisecond. The fixture's Edit records a change as a user would make it, and the fake
 * controller and preset manager log what the history later applies. Positions and transaction
 * names count from 1, with 0 as the initial state, while GetTransaction counts from 0. Retries and
 * purges posted to the queue take effect at RunPending.
 */
#include "wrapperlib/src/Params/UndoSystem.h"

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IUndoParamTarget.h"
#include "wrapperlib/src/Params/IUndoPresetBrowser.h"
#include "wrapperlib/src/Params/IUndoPresetManager.h"
#include "wrapperlib/src/Params/LambdaUndoableChange.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/PresetUndoableChange.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::IUndoSystem;
using Vellmar::DuveZezorizIdo::PresetData;

namespace {

constexpr int64_t kMs = 1000000;

// The clock the system reads and the message queue it posts to. The queue
// takes posts from any thread; tasks run when the test pumps it.
struct TestEnvironment
{
    // Begins at 100 s because the system's own time stamps begin at 0: both the echo window and
    // the 3 s window after Clear are then already over, and a test can record at once.
    std::atomic<int64_t> now{100000 * kMs};
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // Set to the thread that builds the fixture, so an EndGesture from another thread takes the
    // posting path.
    std::thread::id messageThread = std::this_thread::get_id();

    UndoSystem::Environment Make()
    {
        UndoSystem::Environment environment;
        // The callbacks hold a pointer to this object, which therefore has to outlive each system
        // built from it.
        environment.now = [this] { return now.load(); };
        environment.post = [this](std::function<void()> task) {
            std::lock_guard<std::mutex> lock(mutex);
            tasks.push_back(std::move(task));
            // Posting succeeds every time here, so a reset in these tests comes from a change that
            // failed and not from the queue.
            return true;
        };
        environment.isMessageThread = [this] { return std::this_thread::get_id() == messageThread; };
        return environment;
    }
    void Advance(int64_t ms) { now += ms * kMs; }
    size_t Pending()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return tasks.size();
    }
    // Runs the tasks queued before the call (a retry queues the next one).
    void RunPending()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The tasks are swapped out and run without the lock, since a retry that posts itself
            // again would otherwise lock the same mutex twice. What it posts lands in the emptied
            // queue and waits for the next call.
            batch.swap(tasks);
        }
        for (auto& task : batch)
            task();
    }
};

// The controller side: parameter objects, descriptors and the edits that
// the undo system makes, in order.
class UndoTargetController : public IUndoParamTarget
{
public:
    struct Edit
    {
        char step; // 'B'egin, 'P'erform, 'E'nd
        int32_t origin;
        uint32_t id;
        ParamValue value;
    };

    void AddInternal(uint32_t id, const std::string& name, const ItemList* items = nullptr)
    {
        ParamDescriptor& descriptor = descriptors[id];
        descriptor.mDisplayName = descriptor.mName = name;
        descriptor.mItemList = items;
        descriptor.mHasItems = items != nullptr;
        // The parameter gets a pointer into the descriptor's map entry; std::map does not move its
        // entries, so adding further ids leaves it valid.
        parameters[id] = std::make_unique<InternalParam>(id, name, "", &descriptor.GetItems(), 0.0f,
                                                          descriptor.mHasItems, notifier);
    }
    void AddHost(uint32_t id, const std::string& name, float minValue, float maxValue, const std::string& unit)
    {
        ParamDescriptor& descriptor = descriptors[id];
        descriptor.mDisplayName = descriptor.mName = name;
        descriptor.mMapping.minValue = minValue;
        descriptor.mMapping.maxValue = maxValue;
        descriptor.mUnit = unit;
        parameters[id] = std::make_unique<VstParam>(id, descriptor, notifier);
    }

    void BeginEdit(int32_t source, uint32_t id) override { edits.push_back({'B', source, id, ParamValue()}); }
    bool PerformEdit(int32_t origin, uint32_t id, const ParamValue& value) override
    {
        edits.push_back({'P', origin, id, value});
        // Stored so that the next fixture Edit finds the undone or redone value as its old value.
        // Nothing is recorded in the history from here.
        values[id] = value;
        return true;
    }
    void EndEdit(int32_t source, uint32_t id) override { edits.push_back({'E', source, id, ParamValue()}); }
    ParamInterface* FindParamInterface(uint32_t id) override
    {
        // An unknown id gives null here, while GetParamDescriptor creates an empty descriptor for
        // it.
        auto found = parameters.find(id);
        return found != parameters.end() ? found->second.get() : nullptr;
    }
    const ParamDescriptor& GetParamDescriptor(uint32_t id) override { return descriptors[id]; }
    void MarkCurrentPresetModified() override { ++modifiedMarks; }

    // The values PerformEdit delivered, in order (one per applied change).
    std::vector<std::pair<uint32_t, float>> Performed() const
    {
        std::vector<std::pair<uint32_t, float>> result;
        for (const Edit& edit : edits)
            if (edit.step == 'P')
                result.emplace_back(edit.id, edit.value.GetFloat());
        return result;
    }

    ParameterNotifier notifier;
    std::map<uint32_t, ParamDescriptor> descriptors;
    std::map<uint32_t, std::unique_ptr<BaseParameter>> parameters;
    std::map<uint32_t, ParamValue> values;
    std::vector<Edit> edits;
    int modifiedMarks = 0;
};

// The preset side: the temporary file is a real preset file, and the
// browser reads back what it is asked to load.
class FakePresetManager : public IUndoPresetManager, public IUndoPresetBrowser
{
public:
    explicit FakePresetManager(const std::filesystem::path& folder) : temporaryPath(folder / "undo.tmp.preset") {}

    std::string WriteTemporaryPreset(const PresetData& preset) override
    {
        EXPECT_TRUE(PresetData::WritePresetFile(temporaryPath, preset));
        return temporaryPath.string();
    }
    bool DeleteTemporaryPreset() override { return std::filesystem::remove(temporaryPath); }
    void SetLoadingFromHistory(bool fromHistory) override { loadingFromHistory = fromHistory; }
    // With hasBrowser off, a preset step gets null and throws, which is how the failure test
    // brings Apply into its exception path.
    IUndoPresetBrowser* GetUndoPresetBrowser() override { return hasBrowser ? this : nullptr; }
    void MarkCurrentPresetModified() override { ++modifiedMarks; }

    bool LoadPresetFromPath(int32_t asyncFlag, int32_t slot, const std::string& path, int32_t readFlags,
                            bool) override
    {
        EXPECT_EQ(0, asyncFlag);
        EXPECT_EQ(0, slot);
        EXPECT_EQ(3, readFlags);
        // The flag has to be up during the load; the tests check afterwards that it is down again.
        EXPECT_TRUE(loadingFromHistory);
        PresetData preset;
        // Reading the real file proves that it was written before the load and is not deleted
        // until after it.
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
        loaded.push_back(preset.id.name);
        return true;
    }

    std::filesystem::path temporaryPath;
    bool hasBrowser = true;
    bool loadingFromHistory = false;
    int modifiedMarks = 0;
    std::vector<std::string> loaded;
};

PresetData NamedPreset(const std::string& name)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "User";
    preset.values["Cutoff"] = name == "Before" ? 0.25f : 0.75f;
    return preset;
}

struct CountingListener : IUndoSystem::Listener
{
    void UndoSystemChanged() override { ++count; }
    int count = 0;
};

constexpr uint32_t kCutoff = 10;
constexpr uint32_t kResonance = 11;
constexpr uint32_t kSwitch = 12;
constexpr uint32_t kDepth = 0x80000000u | 13;

class UndoSystemTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, not of this list: environment comes
    // before undo, which takes its callbacks, and folder before presets, which takes its path.
    UndoSystemTest() : undo(environment.Make()), presets(folder.path)
    {
        // The range 0 to 100 separates the stored value from the shown one: 0.1 is stored and
        // named as 10.0 Hz.
        controller.AddHost(kCutoff, "Cutoff", 0.0f, 100.0f, "Hz");
        controller.AddHost(kResonance, "Resonance", 0.0f, 1.0f, "");
        switchItems.names = {"Off", "On"};
        switchItems.values = {0, 1};
        controller.AddInternal(kSwitch, "Switch", &switchItems);
        controller.AddInternal(kDepth, "Depth");
        undo.AddListener(&listener);
    }

    // A user edit as the controller records it: the current value is the old one.
    void Edit(uint32_t id, float value)
    {
        auto found = controller.values.find(id);
        const ParamValue oldValue = found != controller.values.end() ? found->second : ParamValue(0.0f);
        // Set whether or not the system accepts the change. An edit ignored in a window still
        // becomes the old value of the next one, and some expected names rely on that.
        controller.values[id] = ParamValue(value);
        undo.AddChange(std::make_unique<ParameterUndoableChange>(id, oldValue, ParamValue(value), controller));
    }
    void AddPresetLoad(const std::string& infoBefore = "Before", const std::string& infoAfter = "After")
    {
        undo.AddChange(std::make_unique<PresetUndoableChange>(presets, true, NamedPreset("Before"),
                                                              NamedPreset("After"), 0, infoBefore, infoAfter, "",
                                                              false));
    }
    const ParameterUndoableChange& ParameterChange(int32_t transaction, size_t change)
    {
        // The transaction has to exist, since its pointer is not checked. A wrong change index or
        // another type of change throws and fails the test.
        return dynamic_cast<const ParameterUndoableChange&>(*undo.GetTransaction(transaction)->changes.at(change));
    }

    TestEnvironment environment;
    UndoSystem undo;
    testsupport::TempFolder folder;
    UndoTargetController controller;
    FakePresetManager presets;
    ItemList switchItems;
    CountingListener listener;
};

// ---- Grouping by time and gesture ----

TEST_F(UndoSystemTest, EditsAreGroupedByTheTimeBetweenThem)
{
    struct Case
    {
        const char* what;
        uint32_t secondId;
        int64_t gapMs;
        int32_t transactions;
        size_t changesInLast;
    };
    // The window is open at its upper end: 119 ms is below 120 ms and merges, while exactly 120 ms
    // starts a new transaction. Edits of one parameter that merge leave one change, edits of two
    // parameters leave two.
    const Case cases[] = {
        {"same parameter 50 ms apart", kCutoff, 50, 1, 1},
        {"two parameters 100 ms apart", kResonance, 100, 1, 2},
        {"two parameters 119 ms apart", kResonance, 119, 1, 2},
        {"two parameters 120 ms apart", kResonance, 120, 2, 1},
        {"two parameters 200 ms apart", kResonance, 200, 2, 1},
        {"same parameter 200 ms apart", kCutoff, 200, 2, 1},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        undo.Clear();
        // One millisecond more than the 3 s after Clear in which changes are ignored.
        environment.Advance(3001);
        // Makes the old value 0 again, so each row starts alike and neither 0.2 nor 0.4 can be a
        // return to the start.
        controller.values.clear();
        Edit(kCutoff, 0.2f);
        environment.Advance(row.gapMs);
        Edit(row.secondId, 0.4f);
        EXPECT_EQ(row.transactions, undo.GetTransactionCount());
        EXPECT_EQ(row.transactions, undo.GetCurrentIndex());
        EXPECT_EQ(row.changesInLast, undo.GetTransaction(row.transactions - 1)->changes.size());
    }
}

TEST_F(UndoSystemTest, EditsOfOneParameterMergeAndVanishWhenTheyReturnToTheStart)
{
    controller.values[kCutoff] = ParamValue(0.1f);
    Edit(kCutoff, 0.3f);
    environment.Advance(50);
    Edit(kCutoff, 0.6f);
    ASSERT_EQ(1, undo.GetTransactionCount());
    const ParameterUndoableChange& change = ParameterChange(0, 0);
    // The merged change spans both edits: it keeps the 0.1 from before the first and takes the 0.6
    // of the second, and 0.3 is forgotten.
    EXPECT_EQ(ParamValue(0.1f), change.GetOldValue());
    EXPECT_EQ(ParamValue(0.6f), change.GetNewValue());
    EXPECT_EQ("Cutoff : 10.0 Hz > 60.0 Hz", change.GetName());

    environment.Advance(50);
    // Back at 0.1 the change has no effect left and goes, and AddChange purges the empty
    // transaction because no gesture is under way. The reference taken above is dangling after
    // this line.
    Edit(kCutoff, 0.1f);
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoSystemTest, AGestureKeepsItsEditsInOneTransaction)
{
    undo.BeginGesture(kCutoff);
    Edit(kCutoff, 0.2f);
    environment.Advance(200);
    // 200 ms is beyond the window, so it is the gesture alone that holds the edits together. The
    // third edit merges into the first one's cutoff change, which leaves two changes.
    Edit(kResonance, 0.4f);
    environment.Advance(200);
    Edit(kCutoff, 0.3f);
    undo.EndGesture(kCutoff);
    EXPECT_EQ(1, undo.GetTransactionCount());
    EXPECT_EQ(2u, undo.GetTransaction(0)->changes.size());

    // A new gesture 200 ms later starts a new transaction ...
    environment.Advance(200);
    undo.BeginGesture(kResonance);
    // The first change of a gesture joins the last transaction only if it is quick enough, and 200
    // ms after the last gesture ended is too late.
    Edit(kResonance, 0.5f);
    undo.EndGesture(kResonance);
    EXPECT_EQ(2, undo.GetTransactionCount());

    // ... one within 120 ms of the end of the last one joins it.
    environment.Advance(100);
    undo.BeginGesture(kCutoff);
    // The time counts from EndGesture, which set the last change time, so 100 ms is within the
    // window.
    Edit(kCutoff, 0.9f);
    undo.EndGesture(kCutoff);
    EXPECT_EQ(2, undo.GetTransactionCount());
    EXPECT_EQ(2u, undo.GetTransaction(1)->changes.size());
}

TEST_F(UndoSystemTest, AnEmptiedTransactionWaitsForTheEndOfItsGesture)
{
    undo.BeginGesture(kCutoff);
    Edit(kCutoff, 0.5f);
    environment.Advance(50);
    Edit(kCutoff, 0.0f);
    // The value is back at 0 and the transaction is empty, but a purge does nothing while a
    // gesture is under way, so it can still be seen and named.
    ASSERT_EQ(1, undo.GetTransactionCount());
    EXPECT_EQ("<Empty Transaction>", undo.GetTransactionName(1));
    // Runs on the message thread, so the purge happens inside the call and no pumping is needed.
    undo.EndGesture(kCutoff);
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0, undo.GetCurrentIndex());
}

TEST_F(UndoSystemTest, TransactionsAndDescriptionsOpenNamedSteps)
{
    undo.BeginTransaction("", true);
    undo.AddLambdaChange([] { return true; }, [] { return true; }, "A");
    // Far beyond the window: the open transaction is what makes B join A.
    environment.Advance(500);
    undo.AddLambdaChange([] { return true; }, [] { return true; }, "B");
    undo.EndTransaction(false);
    EXPECT_EQ("Initial State", undo.GetTransactionName(0));
    // The transaction was begun with an empty name, so its name is put together from those of its
    // changes.
    EXPECT_EQ("A | B", undo.GetTransactionName(1));
    EXPECT_EQ("", undo.GetTransactionName(2));

    // EndTransaction(false): the next change, however quick, starts anew.
    environment.Advance(10);
    // Only 10 ms have passed, so without the closed transaction the next change would merge.
    EXPECT_TRUE(undo.WouldStartNewTransaction());
    undo.BeginTransaction("Track 3 Convert To Synthesis", false);
    Edit(kCutoff, 0.5f);
    undo.EndTransaction(true);
    EXPECT_EQ(2, undo.GetTransactionCount());
    EXPECT_EQ("Track 3 Convert To Synthesis", undo.GetTransactionName(2));
    EXPECT_FALSE(undo.GetTransaction(1)->reverseOrder);

    // A description names the next transaction only while it is fresh.
    environment.Advance(500);
    undo.SetPendingDescription("Sequencer Regen");
    EXPECT_TRUE(undo.HasFreshDescription());
    environment.Advance(100);
    // 100 ms after the description it is still fresh, so it both starts the transaction and names
    // it.
    Edit(kResonance, 0.5f);
    EXPECT_EQ("Sequencer Regen", undo.GetTransactionName(3));
    environment.Advance(500);
    undo.SetPendingDescription("Stale");
    environment.Advance(130);
    EXPECT_FALSE(undo.HasFreshDescription());
    // 130 ms is too old. The edit still gets a transaction of its own, since the last change is
    // 630 ms back, but it is named after the change.
    Edit(kResonance, 0.7f);
    EXPECT_EQ("Resonance : 0.500 > 0.700", undo.GetTransactionName(4));
}

TEST_F(UndoSystemTest, ParameterChangesAreNamedFromItemsInternalDecimalsAndHostText)
{
    controller.values[kSwitch] = ParamValue(0.0f);
    Edit(kSwitch, 1.0f);
    EXPECT_EQ("Switch : Off > On", ParameterChange(0, 0).GetName());

    environment.Advance(200);
    controller.values[kDepth] = ParamValue(0.25f);
    Edit(kDepth, 0.5f);
    EXPECT_EQ("Depth : 0.250 > 0.500", ParameterChange(1, 0).GetName());

    environment.Advance(200);
    const unsigned char bytes[20] = {1, 2, 3};
    // Bytes have no text of the old and new value to show, so the name says only that the
    // parameter was modified.
    undo.AddChange(std::make_unique<ParameterUndoableChange>(kDepth, ParamValue(0.0f), ParamValue(bytes, 20),
                                                             controller));
    EXPECT_EQ("Depth modified", ParameterChange(2, 0).GetName());

    // A host's comma-decimal locale does not change the history's texts.
    testsupport::ScopedCommaDecimalLocale locale;
    // Stands after the other checks, so that they have already run on a machine where this one has
    // to be skipped.
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    environment.Advance(200);
    controller.values[kDepth] = ParamValue(0.5f);
    Edit(kDepth, 0.75f);
    EXPECT_EQ("Depth : 0.500 > 0.750", ParameterChange(3, 0).GetName());
}

// The host's "s-ms" shows as "s", but the history names the parameter's own
// unit; a NaN value names the first item.
TEST_F(UndoSystemTest, ParameterChangesNameTheUnitAsWrittenAndANaNItemAsTheFirst)
{
    constexpr uint32_t kAttack = 14;
    controller.AddHost(kAttack, "Attack", 0.0f, 1.0f, "s-ms");
    controller.values[kAttack] = ParamValue(0.25f);
    Edit(kAttack, 0.5f);
    EXPECT_EQ("Attack : 0.250 s-ms > 0.500 s-ms", ParameterChange(0, 0).GetName());

    environment.Advance(200);
    controller.values[kSwitch] = ParamValue(1.0f);
    // NaN equals no item value, and the name falls back to the first item, Off.
    Edit(kSwitch, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ("Switch : On > Off", ParameterChange(1, 0).GetName());
}

// ---- Moving along the history ----

TEST_F(UndoSystemTest, UndoAndRedoApplyTheValuesWithTheUndoSource)
{
    controller.values[kCutoff] = ParamValue(0.1f);
    Edit(kCutoff, 0.2f);
    environment.Advance(50);
    Edit(kResonance, 0.4f);
    environment.Advance(200);
    Edit(kCutoff, 0.3f);
    ASSERT_EQ(2, undo.GetTransactionCount());
    listener.count = 0;

    environment.Advance(200);
    undo.Undo();
    EXPECT_EQ(1, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.IsBusy());
    environment.Advance(200);
    undo.Undo();
    EXPECT_EQ(0, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.CanUndo());
    // The last change of a transaction is undone first.
    using Step = std::pair<uint32_t, float>;
    // The first undo restores cutoff to 0.2. The second runs its transaction backwards, resonance
    // to 0 and then cutoff to 0.1.
    EXPECT_EQ((std::vector<Step>{{kCutoff, 0.2f}, {kResonance, 0.0f}, {kCutoff, 0.1f}}), controller.Performed());
    for (const auto& edit : controller.edits)
        EXPECT_EQ(IUndoParamTarget::kUndoOrigin, edit.origin);
    // Three changes, each a begin, a perform and an end, which puts the first change at indices 0
    // to 2.
    ASSERT_EQ(9u, controller.edits.size());
    EXPECT_EQ('B', controller.edits[0].step);
    EXPECT_EQ('E', controller.edits[2].step);
    EXPECT_EQ(3, controller.modifiedMarks);
    // One notification for each Undo, sent when its move is complete, although the second one
    // applied two changes.
    EXPECT_EQ(2, listener.count);

    controller.edits.clear();
    environment.Advance(200);
    undo.GoTo(2);
    EXPECT_EQ(2, undo.GetCurrentIndex());
    // One GoTo crosses both transactions, and redo runs the changes in the order they were
    // recorded.
    EXPECT_EQ((std::vector<Step>{{kCutoff, 0.2f}, {kResonance, 0.4f}, {kCutoff, 0.3f}}), controller.Performed());

    // Outside the history nothing moves.
    controller.edits.clear();
    // Position 3 is one past the two transactions, -1 is below the start, and Redo finds nothing
    // ahead of the last position.
    undo.GoTo(3);
    undo.GoTo(-1);
    undo.Redo();
    EXPECT_EQ(2, undo.GetCurrentIndex());
    EXPECT_TRUE(controller.edits.empty());
}

TEST_F(UndoSystemTest, ForwardOrderUndoesFromTheFirstChange)
{
    undo.BeginTransaction("Both", false);
    Edit(kCutoff, 0.2f);
    Edit(kResonance, 0.4f);
    undo.EndTransaction(false);
    environment.Advance(200);
    undo.Undo();
    using Step = std::pair<uint32_t, float>;
    // In forward order the index is count minus applied: 2 - 2 = 0 picks cutoff first, then 2 - 1
    // = 1 picks resonance.
    EXPECT_EQ((std::vector<Step>{{kCutoff, 0.0f}, {kResonance, 0.0f}}), controller.Performed());
}

TEST_F(UndoSystemTest, ANewEditDeletesTheRedoEntries)
{
    for (float value : {0.1f, 0.2f, 0.3f})
    {
        Edit(kCutoff, value);
        environment.Advance(200);
    }
    undo.Undo();
    environment.Advance(200);
    undo.Undo();
    environment.Advance(200);
    ASSERT_EQ(3, undo.GetTransactionCount());
    // The position is 1 of 3 here. The edit drops the two undone transactions and adds its own,
    // which makes two.
    Edit(kResonance, 0.5f);
    EXPECT_EQ(2, undo.GetTransactionCount());
    EXPECT_EQ(2, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ("Resonance : 0.000 > 0.500", undo.GetTransactionName(2));
}

// The history has no limit: every edit of a long session can be undone, back
// to the values the session started from.
TEST_F(UndoSystemTest, TheHistoryKeepsEveryTransactionAndUndoesThemAllToTheStart)
{
    constexpr int32_t kEdits = 201;
    constexpr float kStartDepth = 0.5f;
    constexpr float kStartCutoff = 0.25f;
    controller.values[kDepth] = ParamValue(kStartDepth);
    controller.values[kCutoff] = ParamValue(kStartCutoff);
    for (int32_t step = 1; step <= kEdits; ++step)
    {
        // Odd steps edit cutoff and even ones depth. The values run from 0.001 to 0.201 without
        // repeating and miss both start values, so no change cancels out and the count stays
        // exact.
        Edit(step % 2 == 0 ? kDepth : kCutoff, static_cast<float>(step) / 1000.0f);
        environment.Advance(200);
    }
    ASSERT_EQ(kEdits, undo.GetTransactionCount());
    EXPECT_EQ(kEdits, undo.GetCurrentIndex());
    for (int32_t step = 0; step < kEdits; ++step)
    {
        ASSERT_TRUE(undo.CanUndo()) << step;
        undo.Undo();
        environment.Advance(200);
        environment.RunPending();
    }
    EXPECT_EQ(0, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.CanUndo());
    // PerformEdit writes the undone values back, so these are the result of the undo steps and not
    // what the loop above left.
    EXPECT_FLOAT_EQ(controller.values[kDepth].GetFloat(), kStartDepth);
    EXPECT_FLOAT_EQ(controller.values[kCutoff].GetFloat(), kStartCutoff);
}

TEST_F(UndoSystemTest, ChangesAreIgnoredInTheWindowsAfterAnUndoStepAndAfterClear)
{
    Edit(kCutoff, 0.5f);
    environment.Advance(200);
    undo.Undo();
    // The echo of the undo step.
    environment.Advance(119);
    // Ignored as an echo, but the fixture keeps 0.5 as the current value, which is why the name
    // below begins with 0.500.
    Edit(kResonance, 0.5f);
    EXPECT_EQ(1, undo.GetTransactionCount());
    EXPECT_FALSE(undo.WouldStartNewTransaction());
    environment.Advance(1);
    EXPECT_TRUE(undo.WouldStartNewTransaction());
    Edit(kResonance, 0.6f);
    // Still one: the cutoff edit was undone and could be redone, so the new edit replaced it.
    EXPECT_EQ(1, undo.GetTransactionCount());
    EXPECT_EQ("Resonance : 0.500 > 0.600", undo.GetTransactionName(1));

    undo.Clear();
    EXPECT_EQ(0, undo.GetTransactionCount());
    environment.Advance(2999);
    Edit(kCutoff, 0.7f);
    EXPECT_EQ(0, undo.GetTransactionCount());
    // Makes exactly 3000 ms since Clear, which is no longer inside the window, so the next edit
    // counts.
    environment.Advance(1);
    Edit(kCutoff, 0.8f);
    EXPECT_EQ(1, undo.GetTransactionCount());

    environment.Advance(200);
    undo.SetEnabled(false);
    Edit(kCutoff, 0.9f);
    EXPECT_EQ(1, undo.GetTransactionCount());
}

// The idle query: no step is being applied, built or just left behind, so a
// change now would begin a step of its own.
TEST_F(UndoSystemTest, WouldStartNewTransactionTellsWhetherTheHistoryIsIdle)
{
    auto step = [](UndoSystem& history) {
        history.AddLambdaChange([] { return true; }, [] { return true; }, "Step");
    };
    auto advance = [this](int64_t ms) { environment.Advance(ms); };
    struct Row
    {
        const char* what;
        std::function<void(UndoSystem&)> setUp;
        int64_t thenMs; // the time that passes before the question
        // True when a change made now would be recorded in a new transaction; it is false both
        // where the change would merge and where it would be ignored.
        bool idle;
    };
    const Row rows[] = {
        {"an empty history", [](UndoSystem&) {}, 0, true},
        {"the last step 119 ms old", step, 119, false},
        {"the last step 120 ms old", step, 120, true},
        {"the last step still open",
         [&](UndoSystem& history) {
             history.BeginTransaction("Open", true);
             // Without this step BeginTransaction alone would make the answer true, since its
             // first change starts a transaction.
             step(history);
         },
         1000, false},
        {"the last step closed anew",
         [&](UndoSystem& history) {
             history.BeginTransaction("Closed", true);
             step(history);
             // Answered with no time passed, so it is the closing and not the clock that makes the
             // next change start anew.
             history.EndTransaction(false);
         },
         0, true},
        {"a gesture under way",
         [&](UndoSystem& history) {
             history.BeginGesture(kCutoff);
             // Uses up the start of the gesture. From then on changes merge however much time
             // passes, here 1000 ms.
             step(history);
         },
         1000, false},
        {"an open step with redo possible",
         [&](UndoSystem& history) {
             step(history);
             advance(200);
             step(history);
             advance(200);
             history.Undo();
             advance(200);
             // Even an open transaction takes no more changes while something can be redone, so a
             // change would start a new one.
             history.OpenTransaction();
         },
         0, true},
        {"119 ms after an undo step",
         [&](UndoSystem& history) {
             step(history);
             advance(200);
             history.Undo();
         },
         119, false},
        {"disabled", [](UndoSystem& history) { history.SetEnabled(false); }, 0, false},
        {"2999 ms after Clear", [](UndoSystem& history) { history.Clear(); }, 2999, false},
        {"3000 ms after Clear", [](UndoSystem& history) { history.Clear(); }, 3000, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        advance(5000);
        // Each row gets a history of its own, so what one row leaves open or disabled does not
        // reach the next.
        UndoSystem history(environment.Make());
        row.setUp(history);
        advance(row.thenMs);
        EXPECT_EQ(row.idle, history.WouldStartNewTransaction());
    }

    // Asked by a change while its step is applied.
    std::optional<bool> idleWhileApplying;
    undo.AddLambdaChange([] { return true; },
                         [&] {
                             // The system is busy while it runs this, so a change made here would
                             // be ignored. The optional shows below that the step ran at all.
                             idleWhileApplying = undo.WouldStartNewTransaction();
                             return true;
                         },
                         "Step");
    advance(200);
    undo.Undo();
    ASSERT_TRUE(idleWhileApplying.has_value());
    EXPECT_FALSE(*idleWhileApplying);
}

// ---- Preset loads ----

TEST_F(UndoSystemTest, PresetLoadsAreNamedFromThePresetAfter)
{
    AddPresetLoad();
    EXPECT_EQ("Preset Load : After", undo.GetTransactionName(1));
    PresetData multi = NamedPreset("Multi");
    multi.parts.resize(2);
    multi.parts[1].name = "Bass";
    PresetUndoableChange part(presets, false, NamedPreset("Before"), multi, 2, "", "", "", false);
    // The part number counts from 1, so part 2 takes its name from parts[1].
    EXPECT_EQ("Preset Load (Part 2) : Bass", part.GetName());
    PresetUndoableChange named(presets, false, NamedPreset("Before"), multi, 2, "", "", "Swap", false);
    // A text of its own replaces the name built from the preset.
    EXPECT_EQ("Swap", named.GetName());
}

TEST_F(UndoSystemTest, UndoAcrossAPresetLoadReloadsThePresetBeforeWithoutReplayingLaterEdits)
{
    Edit(kCutoff, 0.2f); // transaction 1
    environment.Advance(200);
    AddPresetLoad(); // transaction 2
    environment.Advance(200);
    Edit(kResonance, 0.4f); // transaction 3
    environment.Advance(200);
    Edit(kCutoff, 0.3f); // transaction 4
    ASSERT_EQ(4, undo.GetTransactionCount());

    environment.Advance(200);
    // The way from 4 to 1 crosses the preset load at index 1. Transactions 2 and 3 are marked
    // undone without running and only the load is undone, so no parameter edit reaches the
    // controller.
    undo.GoTo(1);
    EXPECT_EQ(1, undo.GetCurrentIndex());
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_TRUE(controller.edits.empty());
    EXPECT_EQ(std::vector<std::string>{"Before"}, presets.loaded);
    EXPECT_EQ(1, presets.modifiedMarks); // marked on undo only
    EXPECT_FALSE(presets.loadingFromHistory);
    EXPECT_FALSE(std::filesystem::exists(presets.temporaryPath));

    // Redo replays from the preset load on.
    environment.Advance(200);
    // The preset load is the first step on this way, so nothing is skipped: it loads After and
    // then replays the two edits behind it.
    undo.GoTo(4);
    EXPECT_EQ(4, undo.GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"Before", "After"}), presets.loaded);
    using Step = std::pair<uint32_t, float>;
    EXPECT_EQ((std::vector<Step>{{kResonance, 0.4f}, {kCutoff, 0.3f}}), controller.Performed());
    EXPECT_EQ(1, presets.modifiedMarks);

    // Redo from the start marks what lies before the preset load applied.
    controller.edits.clear();
    environment.Advance(200);
    undo.GoTo(0);
    // Again the two later edits are skipped. The preset load is undone first, and then the cutoff
    // edit before it, back to 0.
    EXPECT_EQ((std::vector<Step>{{kCutoff, 0.0f}}), controller.Performed());
    controller.edits.clear();
    environment.Advance(200);
    undo.GoTo(2);
    EXPECT_EQ(2, undo.GetCurrentIndex());
    // The cutoff edit at index 0 lies before the load and is marked applied without running, as
    // the loaded preset replaces its value anyway.
    EXPECT_TRUE(controller.edits.empty());
    EXPECT_EQ((std::vector<std::string>{"Before", "After", "Before", "After"}), presets.loaded);
}

// ---- Failures ----

TEST_F(UndoSystemTest, APresetUndoWithoutBrowserResetsTheHistoryAndDeletesTheTemporaryFile)
{
    Edit(kCutoff, 0.2f);
    environment.Advance(200);
    AddPresetLoad();
    presets.hasBrowser = false;
    environment.Advance(200);
    listener.count = 0;
    testsupport::LogCapture log("internal debug\n");
    undo.Undo();
    EXPECT_FALSE(undo.IsBusy());
    // The cutoff edit goes too, although the failed step was not its own, because a reset empties
    // the whole history.
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0, undo.GetCurrentIndex());
    // An exception resets the history at once; only a change that returns false is tried again.
    EXPECT_EQ(0u, environment.Pending()); // no retry
    EXPECT_FALSE(std::filesystem::exists(presets.temporaryPath));
    EXPECT_FALSE(presets.loadingFromHistory);
    EXPECT_EQ(1, listener.count);
    // The log entry carries the text of the exception, which Apply hands on as the reason for the
    // reset.
    EXPECT_EQ(1u, log.Matching(4, "The preset Browser Controller hasn't been created yet").size());

    // The history works again once the echo window has passed.
    environment.Advance(200);
    Edit(kResonance, 0.5f);
    EXPECT_EQ(1, undo.GetTransactionCount());
}

TEST_F(UndoSystemTest, ARefusedChangeIsRetriedThenAChangeThatKeepsFailingResetsTheHistory)
{
    int undoCalls = 0;
    int refusals = 2;
    // Refuses while the counter is above zero: the calls see 2, 1 and 0, so the third succeeds and
    // undoCalls ends at 3.
    undo.AddLambdaChange([] { return true; }, [&] { ++undoCalls; return refusals-- <= 0; }, "Flaky");
    environment.Advance(200);
    undo.Undo();
    EXPECT_TRUE(undo.IsBusy());
    EXPECT_EQ(1u, environment.Pending());
    environment.Advance(200);
    Edit(kCutoff, 0.5f); // ignored while busy
    undo.GoTo(1);        // refused while busy
    environment.RunPending();
    EXPECT_TRUE(undo.IsBusy());
    environment.RunPending();
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_EQ(0, undo.GetCurrentIndex());
    // The flaky change remains as a redo entry; had the edit made while busy been recorded, it
    // would have replaced it.
    EXPECT_EQ(1, undo.GetTransactionCount());
    EXPECT_EQ(3, undoCalls);
    EXPECT_EQ(0u, environment.Pending());

    environment.Advance(200);
    // Recorded at position 0, it replaces the flaky change and becomes the only transaction.
    undo.AddLambdaChange([] { return false; }, [] { return false; }, "Stuck");
    environment.Advance(200);
    undo.Undo();
    const int64_t firstRefusal = environment.now.load();
    // Every retry comes 300 ms after the last, so the tenth is exactly 3000 ms after the first
    // refusal and gives up. The limit of 20 ends the loop if the system never stops.
    for (int retry = 0; retry < 20 && undo.IsBusy(); ++retry)
    {
        EXPECT_EQ(1u, environment.Pending());
        environment.Advance(300);
        environment.RunPending();
    }
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0u, environment.Pending());
    // Given up at the first retry 3 s after the first refusal.
    const int64_t gaveUpAfter = environment.now.load() - firstRefusal;
    EXPECT_GE(gaveUpAfter, UndoSystem::kRetryLimitNs);
    EXPECT_LT(gaveUpAfter, UndoSystem::kRetryLimitNs + 300 * kMs);
}

TEST_F(UndoSystemTest, ClearVoidsAPendingRetryAndMayBeCalledByAChange)
{
    undo.AddLambdaChange([] { return true; }, [] { return false; }, "Refused");
    environment.Advance(200);
    undo.Undo();
    ASSERT_TRUE(undo.IsBusy());
    undo.Clear();
    EXPECT_FALSE(undo.IsBusy());
    // The retry is still in the queue, but its generation is out of date, so it returns without
    // posting another.
    environment.RunPending();
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0u, environment.Pending());

    // A preset load may clear the history from inside the step that runs it.
    environment.Advance(3001);
    // The transaction that owns this callable is dropped while it runs, so it has to be kept alive
    // until it returns. Apply then sees the new generation and leaves the emptied history as it
    // is.
    undo.AddLambdaChange([] { return true; }, [this] { undo.Clear(); return true; }, "Clears");
    environment.Advance(200);
    undo.Undo();
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_EQ(0, undo.GetCurrentIndex());
}

TEST_F(UndoSystemTest, AnEmptyCallableResetsTheHistory)
{
    // Accepted when recorded; it is the undo step that throws, by calling an empty std::function,
    // and Apply answers with a reset.
    undo.AddLambdaChange(nullptr, nullptr, "Empty");
    environment.Advance(200);
    undo.Undo();
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_EQ(0, undo.GetTransactionCount());
    EXPECT_THROW(LambdaUndoableChange(nullptr, nullptr, "").Redo(), std::bad_function_call);
}

TEST_F(UndoSystemTest, SetUndoOrderSetsTheOpenOrderOrTheLastTransaction)
{
    Edit(kCutoff, 0.5f);
    environment.Advance(200);
    undo.SetUndoOrder(false);
    // No new transaction is waiting, so the order goes to the one already recorded.
    EXPECT_FALSE(undo.GetTransaction(0)->reverseOrder);
    undo.BeginTransaction("Next", true);
    undo.SetUndoOrder(false);
    Edit(kResonance, 0.5f);
    // BeginTransaction asked for reverse order, and the later call changed that before the first
    // change created the transaction.
    EXPECT_FALSE(undo.GetTransaction(1)->reverseOrder);
}

TEST_F(UndoSystemTest, MarkTransactionFlagsTheNamedOrLastTransactionOnceTheHistoryIsQuiet)
{
    Edit(kCutoff, 0.5f);
    undo.MarkTransaction(5); // within 120 ms of the change
    EXPECT_EQ(undo.GetTransaction(0)->flag, 0);
    environment.Advance(200);
    undo.MarkTransaction(5);
    EXPECT_EQ(undo.GetTransaction(0)->flag, 5);

    undo.BeginTransaction("Named", true);
    undo.MarkTransaction(7);
    // The begun transaction has no change yet, so 7 is held for it and the earlier one keeps its
    // 5.
    EXPECT_EQ(undo.GetTransaction(0)->flag, 5);
    Edit(kResonance, 0.5f);
    undo.EndTransaction(false);
    EXPECT_EQ(undo.GetTransaction(1)->flag, 7);

    environment.Advance(200);
    undo.SetEnabled(false);
    undo.MarkTransaction(1);
    undo.SetEnabled(true);
    EXPECT_EQ(undo.GetTransaction(1)->flag, 7);

    undo.Clear();
    environment.Advance(200);
    // The time since Clear is returned in nanoseconds even when the call marks nothing.
    EXPECT_FLOAT_EQ(undo.MarkTransaction(2), 200.0f * kMs); // within 3 s of Clear: nothing kept
}

// ---- Threads ----

// The controller's BeginEdit and EndEdit may arrive on another thread while
// the message thread records and moves: the gesture state stays consistent
// and the purge runs on the message thread.
TEST_F(UndoSystemTest, ThreadedGesturesWhileTheMessageThreadRecords)
{
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int round = 0; round < 2000; ++round)
        {
            // The ids go through 11, 12 and 13, and each begin has its end, so the set must be
            // empty once the thread is done.
            undo.BeginGesture(kResonance + static_cast<uint32_t>(round % 3));
            undo.EndGesture(kResonance + static_cast<uint32_t>(round % 3));
        }
        done = true;
    });
    int rounds = 0;
    // Goes on until the other thread has finished, but for at least 50 rounds, so a fast thread
    // does not cut the recording short.
    while (!done.load() || rounds < 50)
    {
        Edit(kCutoff, static_cast<float>(rounds % 10) / 10.0f);
        // 130 ms puts each edit outside both the grouping window and the echo window of the undo
        // before it.
        environment.Advance(130);
        if (rounds % 7 == 0)
        {
            undo.Undo();
            environment.Advance(130);
        }
        (void)undo.WouldStartNewTransaction();
        // Purges posted by EndGesture on the other thread run here, on the thread that owns the
        // transactions.
        environment.RunPending();
        ++rounds;
    }
    editor.join();
    // Purges may have been posted after the last round, and the join makes sure that no more will
    // follow.
    environment.RunPending();
    EXPECT_FALSE(undo.IsGestureInProgress());
    EXPECT_FALSE(undo.IsBusy());
    // How the edits are grouped depends on how the threads interleave, so only what holds in each
    // case is checked, not a number of transactions.
    EXPECT_LE(undo.GetCurrentIndex(), undo.GetTransactionCount());
}

} // namespace
