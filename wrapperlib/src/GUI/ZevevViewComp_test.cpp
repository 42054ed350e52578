/*
 * Checks the plug-in editor's root component without a host window: the height limit as a pure
 * function of screen facts and, on a live root, its signals, named slots, arrow keys and size
 * updates. Tests that need a component share a fixture that builds a fresh root each time, so
 * requested heights, the optimize state and connections do not carry over from one test to the
 * next. Timer callbacks are not waited for; the size update is called directly.
 */
#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Vellmar::WrapperLib::ZevevViewComp;
using Facts = ZevevViewComp::ScreenFacts;

// The message manager exists before a test body runs, and no base view is attached, so size
// changes stay within the component.
struct Root : testing::Test
{
    Root() { juce::MessageManager::getInstance(); }
    ZevevViewComp root;
};

TEST(ZevevViewCompHeight, TheMaximumHeightFollowsTheScreenBelowTheEditor)
{
    struct Row
    {
        const char* what;
        float scale;
        Facts facts;
        int32_t expected;
    };
    Facts shown{.viewShowing = true, .displayFound = true, .userAreaTop = 0, .userAreaHeight = 2000,
                .viewScreenTop = 100};
    // Only 500 remains below the editor here (600 - 100), less than the lower bound at scale 1
    // (1150) and at scale 0.5 (575), so the bound decides both rows.
    Facts shownSmall = shown;
    shownSmall.userAreaHeight = 600;
    Facts shownNks = shownSmall;
    shownNks.nksHost = true;
    Facts shownNoDisplay = shown;
    shownNoDisplay.displayFound = false;
    // With the view not showing, the root's own y is subtracted instead of a screen position: 1600
    // - 40 leaves 1560. The small variant leaves 760, which the lower bound replaces.
    Facts hidden{.displayFound = true, .userAreaHeight = 1600, .rootY = 40, .rootHasParent = true};
    Facts hiddenSmall = hidden;
    hiddenSmall.userAreaHeight = 800;
    const Row rows[] = {
        {"shown, tall screen", 1.0f, shown, 1900},
        {"shown, small screen: the lower bound", 1.0f, shownSmall, 1150},
        {"shown, small screen, bound scaled", 0.5f, shownSmall, 575},
        {"under an NKS host: no lower bound, 68 kept free", 1.0f, shownNks, 600 - 100 - 68},
        {"shown without a display", 1.0f, shownNoDisplay, INT_MAX},
        {"hidden, tall screen", 1.0f, hidden, 1600 - 40},
        {"hidden, small screen: the lower bound", 1.0f, hiddenSmall, 1150},
        {"hidden without a display", 1.0f, Facts{}, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ZevevViewComp::MaximumHeightFor(row.scale, row.facts), row.expected);
    }
}

TEST_F(Root, TheComponentsOwnMaximumHeightIsNeverBelowTheLowerBoundOutsideNksHosts)
{
    // This far down there may be no room left below the editor; the bound must hold all the same.
    // A result of kNoLimit passes as well.
    root.setBounds(0, 5000, 800, 500);
    EXPECT_GE(root.GetMaximumHeight(), static_cast<int32_t>(root.GetScale() * 1150.0f));
}

TEST_F(Root, ShowSplashNamesTheInstrumentsPictureOrNothing)
{
    std::vector<std::string> emitted;
    root.currentGuiVariation.connect([&](const std::string& path) { emitted.push_back(path); });
    root.ShowSplash("Piano");
    root.ShowSplash("");
    EXPECT_EQ(emitted, (std::vector<std::string>{"images/instrument_splash/Piano.jpg", ""}));
}

TEST_F(Root, ArrowKeysBecomeSignalsAndAreConsumed)
{
    struct Row
    {
        int keyCode;
        int upDown;    // -1: not emitted
        int leftRight; // -1: not emitted
    };
    const Row rows[] = {
        {juce::KeyPress::upKey, 1, -1},
        {juce::KeyPress::downKey, 0, -1},
        {juce::KeyPress::leftKey, -1, 0},
        {juce::KeyPress::rightKey, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyCode);
        // -1 lies outside the emitted values 0 and 1, so it proves that the other axis stayed
        // silent.
        int upDown = -1;
        int leftRight = -1;
        auto a = root.upOrDownArrowKeyPressed.connect([&](int value) { upDown = value; });
        auto b = root.leftOrRightArrowKeyPressed.connect([&](int value) { leftRight = value; });
        EXPECT_TRUE(root.keyPressed(juce::KeyPress(row.keyCode)));
        EXPECT_EQ(upDown, row.upDown);
        EXPECT_EQ(leftRight, row.leftRight);
        // The lambdas refer to locals of this pass, so both must be disconnected before those
        // locals go out of scope.
        a.disconnect();
        b.disconnect();
    }
    // No connection listens: still consumed.
    EXPECT_TRUE(root.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
}

TEST_F(Root, TheSignalsAndSlotsAreRegisteredByName)
{
    for (const char* name : {"CurrentGuiBuildInvalid", "SlotLoaded", "KeyPressedEchap", "GuiLoaded", "BaseViewLoaded"})
        EXPECT_NE(root.GetSignalAs<void()>(name), nullptr) << name;
    for (const char* name : {"CurrentSlotEdited", "SetAudioSettingsEnabled", "CanOptimizeSize",
                             "UpOrDownArrowKeyPressed", "LeftOrRightArrowKeyPressed"})
        EXPECT_NE(root.GetSignalAs<void(int)>(name), nullptr) << name;
    EXPECT_NE(root.GetSignalAs<void(const std::string&)>("CurrentGuiVariation"), nullptr);
    for (const char* name : {"OpenAudioSettings", "OpenAbout", "OptimizeSize", "Automap", "FocusSearchBar", "ZoomIn",
                             "ZoomOut"}) {
        SCOPED_TRACE(name);
        std::optional<std::function<void()>> slot = root.GetSlotAs<void()>(name);
        ASSERT_TRUE(slot.has_value());
        (*slot)(); // without a view each does nothing harmful
    }
}

TEST_F(Root, CanOptimizeSizeTellsWhenATallerHeightFitsAndOptimizeSizeTakesIt)
{
    std::vector<int> emitted;
    root.canOptimizeSize.connect([&](int value) { emitted.push_back(value); });
    root.setBounds(0, 0, 800, 300);
    root.requestedHeight = 600;
    // The height is 300 and 600 is asked for, so this update reports 1.
    root.UpdateSize();
    EXPECT_TRUE(root.CanOptimize());
    root.UpdateSize(); // unchanged: not emitted again
    (*root.GetSlotAs<void()>("OptimizeSize"))();
    // The screen may allow less than 600, hence the minimum.
    EXPECT_EQ(root.getHeight(), std::min(600, root.GetMaximumHeight()));
    root.UpdateSize();
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
}

TEST_F(Root, ARootSizedByItsBuilderKeepsItsHeightThroughTheSizeUpdate)
{
    // The builder gives the root its size without asking for a height.
    root.setSize(800, 500);
    (*root.GetSlotAs<void()>("OptimizeSize"))();
    // Without a requested height the current one stands in for it, so 500 is already optimal.
    EXPECT_EQ(root.getHeight(), 500);
    EXPECT_FALSE(root.CanOptimize());
}

TEST_F(Root, WithoutAnEditorViewTheSizeUpdaterDoesNotRunAndFittingGivesZero)
{
    std::vector<int> loaded;
    root.baseViewLoaded.connect([&] { loaded.push_back(1); });
    root.StartSizeUpdater(nullptr);
    EXPECT_FALSE(root.HasSizeUpdater());
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(root.FitBaseViewToRoot(), 0);
}

} // namespace
