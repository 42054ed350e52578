// A preset load recorded as one undo step, on the product's controller with
// its preset manager, browser controller and engine.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Params/UndoSystem.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace undotest {

using namespace presettest;

// The controller's history on a clock of the test's own, its tasks run at once.
Vellmar::WrapperLib::UndoSystem& UseTestClock(Fixture& f, int64_t& nowNs)
{
    Vellmar::WrapperLib::UndoSystem::Environment environment;
    environment.now = [&nowNs] { return nowNs; };
    environment.post = [](std::function<void()> task) {
        task();
        return true;
    };
    environment.isMessageThread = [] { return true; };
    f.controller->mUndoSystem = std::make_shared<Vellmar::WrapperLib::UndoSystem>(environment);
    return *f.controller->mUndoSystem;
}

Dz::PresetData NamedPreset(Fixture& f, const std::string& name, const std::vector<uint32_t>& ids,
                           const std::vector<float>& values)
{
    Dz::PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    for (size_t i = 0; i < ids.size(); ++i)
        preset.SetValue(f.Name(ids[i]), values[i]);
    return preset;
}

std::vector<float> Values(Fixture& f, const std::vector<uint32_t>& ids)
{
    std::vector<float> values;
    for (uint32_t id : ids)
        values.push_back(f.Value(id));
    return values;
}

void ExpectValues(Fixture& f, const std::vector<uint32_t>& ids, const std::vector<float>& wanted)
{
    ASSERT_EQ(ids.size(), wanted.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NEAR(f.Value(ids[i]), wanted[i], 1e-6f) << f.Name(ids[i]);
}

// Loads the preset synchronously or on the loader's worker, and lets the
// message thread run what the load posted.
bool Load(Fixture& f, const Dz::PresetData& preset, bool async)
{
    Dz::PresetLoadRequest request;
    request.async = async;
    if (!f.Manager().LoadPresetFromData(preset, request))
        return false;
    if (async)
        f.Loader().WaitUntilIdle();
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return true;
}

} // namespace undotest

// An edited sound, then a preset loaded: one step named after the preset,
// whose undo brings the edited sound back (not the preset before the edit)
// and whose redo the preset; the history records again after it.
TEST(BaseControllerUndo, APresetLoadIsOneStepUndoneAndRedone)
{
    using namespace undotest;
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "on the loader's worker" : "synchronous");
        Fixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        // A browser without database: it lists nothing and loads files.
        f.controller->CreatePresetBrowserController("", {});
        ASSERT_NE(f.Manager().FindBrowserController(), nullptr);
        int64_t nowNs = 10'000'000'000;
        Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
        const std::vector<uint32_t> ids = PlainPresetParams(3);
        ASSERT_EQ(ids.size(), 3u);

        ASSERT_TRUE(Load(f, NamedPreset(f, "First", ids, {0.125f, 0.25f, 0.375f}), async));
        ASSERT_EQ(undo.GetTransactionCount(), 1);
        nowNs += 1'000'000'000;
        // The musician's edit after the load belongs to the sound the next load replaces.
        ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[1], ParamValue(0.5f)));
        ASSERT_EQ(undo.GetTransactionCount(), 2);
        const std::vector<float> edited = Values(f, ids);
        nowNs += 1'000'000'000;

        ASSERT_TRUE(Load(f, NamedPreset(f, "Second", ids, {0.625f, 0.75f, 0.875f}), async));
        ASSERT_EQ(undo.GetTransactionCount(), 3) << "the load's own changes are no steps";
        EXPECT_EQ(undo.GetTransactionName(3), "Preset Load : Second");
        EXPECT_TRUE(undo.IsEnabled());
        EXPECT_FALSE(f.controller->IsPresetChangeUndoOpen());
        const std::vector<float> loaded = Values(f, ids);
        ExpectValues(f, ids, {0.625f, 0.75f, 0.875f});

        nowNs += 1'000'000'000;
        undo.Undo();
        ExpectValues(f, ids, edited);
        EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "First");
        EXPECT_EQ(undo.GetCurrentIndex(), 2);
        EXPECT_EQ(undo.GetTransactionCount(), 3) << "an undo's load is no new step";
        nowNs += 1'000'000'000;
        undo.Redo();
        ExpectValues(f, ids, loaded);
        EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Second");
        EXPECT_EQ(undo.GetCurrentIndex(), 3);
        EXPECT_EQ(undo.GetTransactionCount(), 3);

        nowNs += 1'000'000'000;
        EXPECT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[0], ParamValue(0.0625f)));
        EXPECT_EQ(undo.GetTransactionCount(), 4);
    }
}

// Without a browser controller the begin refuses before it disables the
// history (replaces disabling it first and leaving it disabled); the load
// goes on, and later edits are recorded. With recording off a load records
// nothing and leaves the enabled state as it was.
TEST(BaseControllerUndo, ARefusedOrSwitchedOffPresetChangeLeavesTheHistoryAsItWas)
{
    using namespace undotest;
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    int64_t nowNs = 10'000'000'000;
    Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    ASSERT_EQ(ids.size(), 2u);

    f.Manager().SetBrowserController(nullptr);
    EXPECT_THROW(f.controller->BeginPresetChangeUndo(0), std::runtime_error);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_FALSE(f.controller->IsPresetChangeUndoOpen());
    ASSERT_TRUE(Load(f, NamedPreset(f, "Refused", ids, {0.25f, 0.5f}), false));
    ExpectValues(f, ids, {0.25f, 0.5f});
    EXPECT_EQ(undo.GetTransactionCount(), 0);
    EXPECT_TRUE(undo.IsEnabled());
    nowNs += 1'000'000'000;
    EXPECT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[0], ParamValue(0.75f)));
    EXPECT_EQ(undo.GetTransactionCount(), 1);

    f.controller->SetUndoRecording(false, false);
    undo.SetEnabled(false);
    nowNs += 1'000'000'000;
    ASSERT_TRUE(Load(f, NamedPreset(f, "Unrecorded", ids, {0.125f, 0.25f}), false));
    EXPECT_EQ(undo.GetTransactionCount(), 1);
    EXPECT_FALSE(undo.IsEnabled()) << "the enabled state is left as it was";
}
