// The debug keys of the editor view, taken only while the "debug" marker file
// is in the test program's data root. This program has no desktop: the
// window Shift+D opens is tested with the builder's own tests.
#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"

#include <gtest/gtest.h>

namespace {

using Vellmar::DuveZezorizIdo::UIBuilder;
using Vellmar::DuveZezorizIdo::debugtest::AuthoringMarkers;
using Vellmar::WrapperLib::ZevevBaseView;
using Vellmar::WrapperLib::ZevevViewComp;

constexpr Steinberg::int16 kDebugKeysShift = 1;

struct DebugKeys : testing::Test
{
    DebugKeys() { juce::MessageManager::getInstance(); }
    ~DebugKeys() override
    {
        builder.CloseDebugToolWindow();
        view->rebuildHelper.stopTimer();
        view->release();
    }

    ZevevViewComp root;
    UIBuilder builder{nullptr, nullptr, &root, 0};
    ZevevBaseView* view = new ZevevBaseView(nullptr, Steinberg::ViewRect(0, 0, 50, 40), &builder, &root, true);
};

TEST_F(DebugKeys, ShiftRStartsTheRebuildAndBothKeysAreTheHostsOutsideDebugMode)
{
    EXPECT_EQ(view->onKeyDown('D', 0, kDebugKeysShift), Steinberg::kResultFalse);
    EXPECT_EQ(builder.GetDebugToolWindow(), nullptr);
    EXPECT_EQ(view->onKeyDown('R', 0, kDebugKeysShift), Steinberg::kResultFalse);
    EXPECT_FALSE(view->rebuildHelper.isTimerRunning());

    AuthoringMarkers markers;
    markers.Put("debug");
    EXPECT_EQ(view->onKeyDown('R', 0, kDebugKeysShift), Steinberg::kResultTrue);
    EXPECT_TRUE(view->rebuildHelper.isTimerRunning());
    EXPECT_EQ(view->rebuildHelper.view, view);
}

} // namespace
