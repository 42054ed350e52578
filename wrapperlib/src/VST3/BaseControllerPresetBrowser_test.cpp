/*
 * Exercises the controller's MIDI controller name, lock and liked-preset calls on a light test
 * controller, whose flags and overrides play the part of the preset manager and the browser. The
 * tests go from no preset manager, through a manager without a browser, to a full browser. Results
 * are read back from parameter values, recorded edits, changed identities and the long-press mark,
 * which stays set from one call to the next until it is cleared.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace EditTesting {

TEST(BaseControllerPresetBrowser, ControllerNamesMatchWithoutSizeAndCase)
{
    struct Row
    {
        const char* name;
        float expected;
    };
    const Row rows[] = {
        {"Pendrel 49 MkII", 2.0f / 3.0f}, {"pendrel 61 mkii", 2.0f / 3.0f}, {"Pendrel 40 MkII", 0.0f},
        {"TAVRIN", 1.0f},                 {"Generic", 0.0f},                {"Unknown", 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestControllerPtr controller = MakeTestController();
        // Starts from a value that no row expects, so the names that lead to 0 must really write
        // it and cannot pass on an untouched parameter.
        controller->GetParamObject(kMidiController)->SetValue(ParamValue(0.4f), 1, 0);
        controller->SetMidiControllerName(row.name);
        EXPECT_FLOAT_EQ(controller->Value(kMidiController), row.expected);
        for (const Heard& edit : controller->recorded)
            EXPECT_EQ(edit.origin, 2);
    }
}

TEST(BaseControllerPresetBrowser, LockModesAndTheMissingBrowser)
{
    TestControllerPtr controller = MakeTestController();
    // Mode 2 gives 1 and mode 1 gives 0. Mode 3 comes while the value is 1 and leaves it there.
    controller->SetMidiControllerLock(2);
    EXPECT_FLOAT_EQ(controller->Value(kMidiControllerLock), 1.0f);
    controller->SetMidiControllerLock(3);
    EXPECT_FLOAT_EQ(controller->Value(kMidiControllerLock), 1.0f);
    controller->SetMidiControllerLock(1);
    EXPECT_FLOAT_EQ(controller->Value(kMidiControllerLock), 0.0f);
    // No preset manager: the browser is skipped; with one but no browser: the error.
    EXPECT_NO_THROW(controller->ToggleCurrentPresetLiked(true));
    EXPECT_FALSE(controller->IsLongPressHandled());
    // From here the controller claims a manager but still has no browser, so even the lock call
    // that passed above now throws.
    controller->presetManager = true;
    EXPECT_THROW(controller->SetMidiControllerLock(2), std::runtime_error);
    EXPECT_THROW(controller->SetMidiControllerName("Tavrin"), std::runtime_error);
    EXPECT_THROW(controller->ToggleCurrentPresetLiked(true), std::runtime_error);
    EXPECT_THROW(controller->RefreshHardwareBrowserLine(), std::runtime_error);
    EXPECT_THROW(controller->SignalBrowserViewIfHidden(), std::runtime_error);
}

TEST(BaseControllerPresetBrowser, LongPressThatToggledIsHandled)
{
    struct WithBrowser : TestController
    {
        bool HasPresetBrowserController() const override { return true; }
        // Counts first and answers with the new state: the first toggle gives liked, the second
        // unliked, the third liked again.
        bool ToggleBrowserPresetLiked(bool) override { return ++toggles % 2 == 1; }
        // Nothing else in this test clears the mark, so the busy case below needs it reset to
        // prove that it stays unset.
        void EndLongPress() { mLongPressHandled = false; }
        void ConnectHardwareOutput() { CreateOutputHWManager(); }
        int toggles = 0;
    };
    // The object is reference counted, so the pointer gives up its reference with release()
    // instead of deleting it.
    std::unique_ptr<WithBrowser, void (*)(WithBrowser*)> controller(new WithBrowser, [](WithBrowser* c) { c->release(); });
    controller->presetManager = true;
    controller->browserPreset.name = "Warm";
    controller->ToggleCurrentPresetLiked(false);
    EXPECT_FALSE(controller->IsLongPressHandled());
    // This second toggle unlikes the preset, yet the press counts as handled: what matters is that
    // a toggle took place, not the state it led to.
    controller->ToggleCurrentPresetLiked(true);
    EXPECT_TRUE(controller->IsLongPressHandled());
    EXPECT_EQ(controller->toggles, 2);
    // Without a hardware display the browser hears each new liked state.
    ASSERT_EQ(controller->changedIdentities.size(), 2u);
    EXPECT_EQ(controller->changedIdentities[0].name, "Warm");
    EXPECT_TRUE(controller->changedIdentities[0].liked);
    EXPECT_FALSE(controller->changedIdentities[1].liked);

    // A display that shows the liked state takes it instead.
    controller->ConnectHardwareOutput();
    controller->ToggleCurrentPresetLiked(false);
    EXPECT_EQ(controller->toggles, 3);
    EXPECT_EQ(controller->changedIdentities.size(), 2u);

    // A busy browser toggles nothing and leaves the press unhandled.
    controller->browserBusy = true;
    controller->EndLongPress();
    controller->ToggleCurrentPresetLiked(true);
    EXPECT_EQ(controller->toggles, 3);
    EXPECT_FALSE(controller->IsLongPressHandled());
}

} // namespace EditTesting
