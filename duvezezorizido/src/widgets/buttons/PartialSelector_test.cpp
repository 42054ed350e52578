/*
 * Builds partialselector and copyicon widgets from small XML trees and checks how they react to
 * slots, parameter changes and timer steps. The selector tests share one fixture, which hands a
 * fake parameter model to the builder, builds the tree and then records the statuses the selector
 * emits. Results are read back as journal entries of the model, signals, looks and colours. Blinks
 * and pulses are stepped by hand, so no test waits for a timer. The build error has to be checked
 * before the selector is used, since the pointer stays null after a failed build.
 */
#include "duvezezorizido/src/widgets/buttons/PartialSelector.h"

#include "duvezezorizido/src/actions/ComponentFlasher.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/CopyIcon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;

// Four items over parameters 10 (active, 9 steps), 11-14 (selected), 15-18
// (switched off) and 19-22 (exclusive).
struct PartialSelectorTree
{
    // A test that passes its own attributes replaces all three default colours, so the image tests
    // start without any colour declared.
    explicit PartialSelectorTree(const std::string& attributes = R"( partial-default-color="#ff000001")"
                                                                 R"( partial-selected-color="#ff000002")"
                                                                 R"( partial-active-color="#ff000003")")
        : tree(R"(<partialselector title="P" nb-partial="4" multi-param="PARAM_IDX" param-idx-min="10")"
               R"( param-idx-max="22")" + attributes + R"( x="0" y="0" w="200" h="20">)"
               + R"(<label title="P_Item_1"/><label title="P_Item_2"/><label title="P_Item_3"/>)"
               + R"(<label title="P_Item_4"/></partialselector>)")
    {
        // With nine steps, step k is stored as k / 8. Item 2 is step 3 because 0 means no item, so
        // it reads as 0.375.
        generator.model.params[10].items = 9;
        tree.builder.shared.parameterControllerGenerator = &generator;
        tree.builder.shared.constants["PARAM_IDX"] = "0";
        error = tree.Build();
        if (error.empty()) {
            selector = &tree.As<PartialSelector>("P");
            // Connected after the build, so earlier statuses are not recorded; a later status of
            // the same item overwrites the one before. The lambda captures this, so the fixture
            // must stay where it was constructed.
            selector->itemStatusSignal.connect([this](int item, int status) { statuses[item] = status; });
        }
    }
    // Declared ahead of the tree because members are destroyed in reverse order: the builder holds
    // a pointer to the generator, which therefore outlives the widgets.
    FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
    PartialSelector* selector = nullptr;
    std::map<int, int> statuses;
};

} // namespace

TEST(PartialSelector, TheLastActiveItemWritesTheActiveParameterAndTheSelection)
{
    PartialSelectorTree built;
    ASSERT_EQ(built.error, "");
    // Ids 10 to 22 give 13 entries: 1 for the active item and three blocks of 4 flags.
    ASSERT_EQ(built.selector->paramIds.size(), 13u);
    EXPECT_EQ(built.selector->GetItemCount(), 4);
    EXPECT_FALSE(built.selector->getWantsKeyboardFocus());
    // The selection is set up on the list first, because the slot carries only the active item;
    // the selected flags written later come from this state.
    built.selector->ClearSelection();
    built.selector->SetSelected(1, false);
    built.selector->SetSelected(2, false);
    std::vector<int> emitted;
    built.selector->lastActiveSignal.connect([&emitted](int item) { emitted.push_back(item); });
    // Drops the writes made so far, so the comparison below sees exactly what the slot call
    // causes, in order.
    built.generator.model.journal.clear();
    auto slot = built.selector->GetSlotAs<void(const std::string&, int)>("PartialSelect_LastActive");
    ASSERT_TRUE(slot);
    (*slot)("P", 2);
    EXPECT_EQ(emitted, std::vector<int>{2});
    // 3 / 8 into the 9-step active parameter; 1 for exactly the selection.
    EXPECT_EQ(built.generator.model.journal,
              (std::vector<std::string>{"10=0.375", "11=0", "12=1", "13=1", "14=0"}));
    // Item 2 is both active and selected and reports 3, so active outranks selected. Item 1 is
    // selected only and reports 1.
    EXPECT_EQ(built.statuses[2], 3);
    EXPECT_EQ(built.statuses[1], 1);
    EXPECT_EQ(built.statuses[0], 0);
    EXPECT_EQ(built.tree.Widget("P_Item_3").GetBackgroundColour(), 0xff000003u);
    EXPECT_EQ(built.tree.Widget("P_Item_2").GetBackgroundColour(), 0xff000002u);
    EXPECT_EQ(built.tree.Widget("P_Item_1").GetBackgroundColour(), 0xff000001u);
    // Beyond the items: ignored.
    (*slot)("P", 4);
    // Index 4 is one past the last of the four items, so the count stays at the single emission
    // from before.
    EXPECT_EQ(emitted.size(), 1u);
}

TEST(PartialSelector, TheStartTellsTheListItsLastActiveItemEvenNone)
{
    // Value 0 is step 0, no item, and is told as -1. Value 3/8 is step 3 and is told as item 2.
    const struct
    {
        float active;
        std::vector<int> lastActive;
    } rows[] = {{0.0f, {-1}}, {3.0f / 8.0f, {2}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.active);
        PartialSelectorTree built;
        ASSERT_EQ(built.error, "");
        built.generator.model.params[10].value = row.active;
        std::vector<int> told;
        // Connected after the build, so told holds just what the start below emits: one call per
        // row, even when there is no active item.
        built.selector->GetSignalAs<void(const std::string&, int)>("SCList_LastActive")
            ->connect([&told](const std::string& list, int item) {
                EXPECT_EQ(list, "P");
                told.push_back(item);
            });
        built.selector->InitAfterAllGUILoaded();
        EXPECT_EQ(told, row.lastActive);
        EXPECT_EQ(built.selector->GetLastActive(), row.lastActive.front());
    }
}

TEST(PartialSelector, AnExclusiveItemDisablesTheOthers)
{
    PartialSelectorTree built(R"( partial-img-path="parts" partial-default-img="_n" partial-disabled-img="_d")"
                              R"( partial-selected-img="_s")");
    ASSERT_EQ(built.error, "");
    // The switch-off block starts at 10 + 1 + 4 = 15, so id 15 belongs to item 0.
    built.generator.model.Set(15, 1.0f); // item 0 switched off
    EXPECT_EQ(built.selector->LookOf(0).suffix, "_d");
    EXPECT_EQ(built.selector->LookOf(3).suffix, "_n");
    built.generator.model.Set(12, 1.0f); // item 1 selected
    // The exclusive block starts at 19, so id 20 is item 1, the same item that id 12 selected.
    built.generator.model.Set(20, 1.0f); // item 1 exclusive
    EXPECT_TRUE(built.selector->anyExclusive);
    // Item 0 was already switched off; items 2 and 3 lose their normal look solely because item 1
    // is exclusive. A disabled item reports 0.
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(built.selector->LookOf(i).suffix, "_d");
        EXPECT_EQ(built.statuses[i], 0);
    }
    // The exclusive item itself is not disabled and keeps its selected look and status.
    EXPECT_EQ(built.selector->LookOf(1).suffix, "_s");
    EXPECT_EQ(built.statuses[1], 1);
    EXPECT_EQ(built.selector->LookOf(7).status, -1);
}

TEST(PartialSelector, ABlinkTouchesOnlyTheItemsAndStopsWhenSpent)
{
    PartialSelectorTree built;
    ASSERT_EQ(built.error, "");
    auto blink = built.selector->GetSlotAs<void(int)>("PartialSelect_Blink");
    ASSERT_TRUE(blink);
    (*blink)(11);
    // Index 11 would fit the 12 entries of blinkRemaining but lies beyond the four items, so the
    // item count is the limit that matters and no timer starts.
    EXPECT_FALSE(built.selector->IsBlinking());
    (*blink)(2);
    ASSERT_TRUE(built.selector->IsBlinking());
    // 800 ms at 200 ms: four blinking passes, then the normal look.
    for (int pass = 0; pass < 4; ++pass) {
        built.selector->BlinkStep();
        EXPECT_TRUE(built.selector->IsBlinking());
    }
    // The fourth pass uses up the remaining blink while the timer is still running; it takes a
    // fifth pass to stop it.
    EXPECT_EQ(built.selector->blinkRemaining[2], 0);
    // Cleared so that the size below counts what the final pass alone emits, one status for each
    // of the four items.
    built.statuses.clear();
    built.selector->BlinkStep();
    EXPECT_FALSE(built.selector->IsBlinking());
    EXPECT_EQ(built.statuses.size(), 4u);
}

TEST(PartialSelector, FlashPartialFlashesTheBlinkingItemsThroughItsFlasher)
{
    PartialSelectorTree plain;
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.selector->flasher, nullptr);

    PartialSelectorTree built(R"( flash-partial="1")");
    ASSERT_EQ(built.error, "");
    ASSERT_NE(built.selector->flasher, nullptr);
    const ComponentFlasher& flasher = *built.selector->flasher;
    EXPECT_EQ(flasher.GetListenerName(), "flash-box-opt-P");
    const ComponentFlasherConfig& config = flasher.GetConfig();
    EXPECT_EQ(config.flashColour, 0xffffffffu);
    EXPECT_EQ(config.fadeInTicks, 2);
    EXPECT_EQ(config.holdTicks, 0);
    EXPECT_EQ(config.fadeOutTicks, 4);
    EXPECT_EQ(config.refreshRateHz, 20);
    ASSERT_EQ(flasher.GetComponents().size(), 4u);
    // The entries are keyed by item component. They are registered with the build but stay
    // inactive until an item blinks.
    for (const auto& [component, entry] : flasher.GetComponents()) {
        EXPECT_EQ(entry.attribute, "bg-color");
        EXPECT_FALSE(entry.active);
    }

    (*built.selector->GetSlotAs<void(int)>("PartialSelect_Blink"))(2);
    // One pass is run by hand before looking at the flasher; item 2 is then active while item 0,
    // which was not asked to blink, is not.
    built.selector->BlinkStep();
    SmartComponent* blinking = built.selector->GetItems()[2].component;
    EXPECT_TRUE(flasher.GetComponents().at(blinking).active);
    EXPECT_FALSE(flasher.GetComponents().at(built.selector->GetItems()[0].component).active);
}

TEST(PartialSelector, ImageModeNeedsItsDefaultSuffix)
{
    // An image path without a default suffix makes the build fail, so only the error and its
    // source are examined and the selector is left alone.
    PartialSelectorTree built(R"( partial-img-path="parts")");
    EXPECT_NE(built.error.find("Partial Editor - Missing default image suffix"), std::string::npos) << built.error;
    EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource), "duvezezorizido/src/widgets/PartialSelector");
}

TEST(CopyIcon, StatusesColourTheIconAndReachOnlyItsIndex)
{
    widgettest::Tree tree(R"(<copyicon title="Five" index="5" default-color="#ff000010" selected-color="#ff000020")"
                          R"( active-color="#ff000030" default-circle-color="#ff000040")"
                          R"( active-circle-color="#ff6480c8" show-on-copy="1" tooltip-copy="Copy")"
                          R"( tooltip-paste="Paste"/><copyicon title="Four" index="4" show-on-copy="true"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& five = tree.As<CopyIcon>("Five");
    auto& four = tree.As<CopyIcon>("Four");
    // The dimmed circle is derived from active-circle-color: 100, 128, 200 become 76, 98, 153,
    // roughly three quarters of each channel, with the alpha kept.
    EXPECT_EQ(five.colours[CopyIcon::kDimmedActiveCircle], 0xff4c6299u);
    EXPECT_EQ(five.tooltip, "Copy");
    auto update = five.GetSlotAs<void(int, int)>("UpdateStatus");
    auto updateFour = four.GetSlotAs<void(int, int)>("UpdateStatus");
    ASSERT_TRUE(update && updateFour);
    (*update)(4, 3);
    (*updateFour)(4, 3);
    // The slot takes a zero-based item while the index attribute counts from one: item 4 reaches
    // index 5 and passes by index 4.
    EXPECT_EQ(five.status, 3);
    EXPECT_EQ(four.status, 0);
    EXPECT_EQ(five.GetTextColour(), 0xff000030u);
    EXPECT_EQ(five.GetBackgroundColour(), 0xff4c6299u);
    five.SetMode(1);
    EXPECT_EQ(five.tooltip, "Cancel Copy/Paste");
    five.SetMode(0);
    EXPECT_EQ(five.tooltip, "Copy");
    // Going through mode 1 and back drops the active status, so the circle returns to its default
    // colour.
    EXPECT_EQ(five.status, 0);
    EXPECT_EQ(five.GetBackgroundColour(), 0xff000040u);
    // In copy mode, leaving the active status hides it.
    (*update)(4, 3);
    EXPECT_TRUE(five.isVisible());
    (*update)(4, 0);
    EXPECT_FALSE(five.isVisible());
    // "true" is not "1": the other icon never hides itself.
    (*updateFour)(3, 3);
    (*updateFour)(3, 0);
    EXPECT_TRUE(four.isVisible());
}

TEST(CopyIcon, APulseRunsThreeCyclesAndRestoresTheColours)
{
    widgettest::Tree tree(R"(<copyicon title="Icon" active-color="#ffffffff" active-circle-color="#ffffffff"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& icon = tree.As<CopyIcon>("Icon");
    // Fills the current colours first; they are what the pulse is compared with and what it must
    // return to.
    icon.UpdateColours();
    icon.StartPulse();
    ASSERT_TRUE(icon.IsPulseTimerRunning());
    int steps = 0;
    bool brightened = false;
    // The limit of 200 ends the loop if the pulse never stops; a full pulse takes 78 steps, well
    // below it.
    while (icon.IsPulseTimerRunning() && steps < 200) {
        icon.PulseStep();
        // Once true it stays true, so a single step with a differing text colour is enough.
        brightened = brightened || icon.GetTextColour() != icon.colours[CopyIcon::kCurrentText];
        ++steps;
    }
    EXPECT_EQ(steps, 3 * 26);
    EXPECT_TRUE(brightened);
    EXPECT_FALSE(icon.pulsing);
    EXPECT_EQ(icon.GetTextColour(), icon.colours[CopyIcon::kCurrentText]);
    EXPECT_EQ(icon.GetBackgroundColour(), icon.colours[CopyIcon::kCurrentCircle]);
}

} // namespace Vellmar::DuveZezorizIdo
