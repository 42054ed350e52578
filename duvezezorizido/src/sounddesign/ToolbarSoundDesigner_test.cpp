/*
 * Checks the items of the pack list, the toolbar's layout, and when a choice or a click starts a
 * validation. Items are read from the list's menu, and choices are made silently and then reported
 * by calling the listener.
 */
#include "duvezezorizido/src/sounddesign/ToolbarSoundDesigner.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Controller = SoundDesignerModeController;

// The items as (id, text); a separator shows as (0, "-").
std::vector<std::pair<int, std::string>> Items(juce::ComboBox& box)
{
    std::vector<std::pair<int, std::string>> items;
    // The iterator stands before the first item, so next() must succeed before getItem() is used.
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        items.emplace_back(item.itemID, item.isSeparator ? "-" : item.text.toStdString());
    }
    return items;
}

// One pack takes id 1, so the pseudo-packs get 2 and 3. The width 801 is odd on purpose of the
// check: both halves must be 400.
TEST_F(SoundDesignPack, ThePackListHoldsThePacksThenTheTwoPseudoPacks)
{
    Add("Glass Lead");
    ToolbarSoundDesigner toolbar(&controller);
    EXPECT_EQ(toolbar.packList.getTextWhenNothingSelected(), "Select Bank");
    EXPECT_EQ(toolbar.validateButton.getButtonText(), "Refresh Validation");
    toolbar.packList.RefreshItems();
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Halvane Pulse"}, {0, "-"}, {2, "Full Result List"}, {3, "From Selection"}};
    EXPECT_EQ(Items(toolbar.packList), expected);
    toolbar.packList.RefreshItems();
    EXPECT_EQ(Items(toolbar.packList), expected) << "refilled, not appended";

    toolbar.setSize(801, 30);
    EXPECT_EQ(toolbar.packList.getBounds(), juce::Rectangle<int>(0, 0, 400, 30));
    EXPECT_EQ(toolbar.validateButton.getBounds(), juce::Rectangle<int>(400, 0, 400, 30));
}

// Away from the validation tab a chosen pack is loaded but not validated;
// on it, the pack is validated as a task.
TEST_F(SoundDesignPack, ChoosingAPackValidatesOnlyOnTheValidationTabThreaded)
{
    // The silent selection only supplies the text that comboBoxChanged reads. With tab 1 active
    // the load shows in the status, while neither the choice nor the button moves the state from
    // idle.
    Add("Glass Lead");
    ToolbarSoundDesigner toolbar(&controller);
    toolbar.packList.RefreshItems();
    controller.activeTab = 1;
    toolbar.packList.setSelectedId(1, juce::dontSendNotification);
    toolbar.comboBoxChanged(&toolbar.packList);
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusSuccess}, std::string("Selected Pack Halvane Pulse")));
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskIdle);
    toolbar.buttonClicked(&toolbar.validateButton);
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskIdle);

    controller.activeTab = 0;
    // The pack is still selected, so the same call now loads it again and also starts the task.
    toolbar.comboBoxChanged(&toolbar.packList);
    // The finished state remains until it is acknowledged below, so a task that ends before the
    // first look is still noticed.
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
        std::this_thread::yield();
    controller.AcknowledgeFinishedTask();
    EXPECT_EQ(controller.GetStatus().second, "Halvane Pulse is valid !");
}

// Pressed without a browser controller the list keeps its two pseudo-packs
// and the failure is the status.
TEST(ToolbarSoundDesigner, WithoutBrowserThePackListReportsTheFailure)
{
    // There is no fixture here, so the message manager is created before the component that needs
    // it. The preset manager is given no browser controller, which makes GetPackNames throw inside
    // RefreshItems.
    juce::MessageManager::getInstance();
    IPresetManager presets;
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    ComboBoxSoundDesigner list(&controller);
    list.RefreshItems();
    // (A list's first item is never preceded by a separator.)
    const std::vector<std::pair<int, std::string>> expected = {{1, "Full Result List"}, {2, "From Selection"}};
    EXPECT_EQ(Items(list), expected);
    EXPECT_EQ(controller.GetStatus(),
              std::make_pair(int32_t{kStatusError}, std::string("The preset Browser Controller hasn't been created yet")));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
