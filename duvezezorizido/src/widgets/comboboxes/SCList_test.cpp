/*
 * Builds small lists from XML, clicks and navigates them through SCList's own methods, and
 * compares selection, colours, signals and layout with expected values. ListXml writes the tag,
 * BuiltList turns it into a live widget and records what two of the list's signals report, and
 * ClickWith supplies the mouse events. The events are handed straight to the list's click handler,
 * so the real mouse position plays no part. Item indexes count from 0 while item titles count from
 * 1.
 */
#include "duvezezorizido/src/widgets/comboboxes/SCList.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Tree;

// Items are stacked 20 pixels apart and the list is at least 300 high: 6 items give 300, 25 items
// give 500. Each item holds a nested label whose title ends in _Clean, which the clean button
// check looks up by name.
std::string ListXml(const std::string& attributes, int items)
{
    const std::string height = std::to_string(std::max(300, 20 * items));
    std::string xml = R"(<sclist title="L" x="0" y="0" w="100" h=")" + height + "\" " + attributes + ">";
    for (int i = 1; i <= items; ++i)
        xml += R"(<label title="L_Item_)" + std::to_string(i) + R"(" x="0" y=")" + std::to_string(20 * (i - 1))
               + R"(" w="100" h="20" bg-color="0xFF101010">)" + R"(<label title="L_Item_)" + std::to_string(i)
               + R"(_Clean" x="80" y="0" w="20" h="20"/></label>)";
    return xml + "</sclist>";
}

juce::MouseEvent ClickWith(SmartComponent& widget, juce::ModifierKeys mods)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &widget, &widget, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

// The signal handlers capture this, so a BuiltList must stay where it was constructed. After a
// failed build list stays null and no handler is connected, so a test checks error before it uses
// list or Click.
struct BuiltList
{
    BuiltList(const std::string& attributes, int items) : tree(ListXml(attributes, items))
    {
        tree.root.setSize(400, 600);
        error = tree.Build();
        if (!error.empty())
            return;
        list = &tree.As<SCList>("L");
        list->GetSignalAs<void(const std::string&, int)>("SCList_LastActive")->connect(
            [this](const std::string& name, int index) { active.push_back(name + " " + std::to_string(index)); });
        list->GetSignalAs<void(const std::string&, int)>("SCList_CleanItem")->connect(
            [this](const std::string& name, int index) { cleaned.push_back(name + " " + std::to_string(index)); });
    }
    void Click(int item, juce::ModifierKeys mods = {})
    {
        // at() throws for an index past the last item instead of reading outside the container.
        SmartComponent& widget = *list->GetItems().at(static_cast<size_t>(item)).component;
        list->onSmartComponentClicked(&widget, ClickWith(widget, mods));
    }
    Tree tree;
    std::string error;
    SCList* list = nullptr;
    std::vector<std::string> active;
    std::vector<std::string> cleaned;
};

} // namespace

TEST(SCList, ClicksSelectAndTheActiveColourShows)
{
    BuiltList built(R"(active-color="0xFF00FF00")", 6);
    ASSERT_EQ(built.error, "");
    SCList& list = *built.list;
    ASSERT_EQ(list.GetItems().size(), 6u);
    EXPECT_EQ(list.GetVisibleCount(), 6u);

    built.Click(1);
    EXPECT_EQ(list.GetSelected(), (std::vector<int32_t>{1}));
    EXPECT_EQ(list.GetItems()[1].component->GetBackgroundColour(), 0xFF00FF00u);
    built.Click(3, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(list.GetSelected(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(list.GetLastActive(), 3);

    // Shift from the active item 2 to 5: 3, 4, 5, then the anchor.
    built.Click(2);
    // Emptied so that the check below sees the signals of the Shift click alone. The one entry
    // expected is L 2, because the anchor is still the active item after the range was added.
    built.active.clear();
    built.Click(5, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(list.GetSelected(), (std::vector<int32_t>{3, 4, 5, 2}));
    EXPECT_EQ(built.active, (std::vector<std::string>{"L 2"}));
    // Item 1 was green while selected. The plain click on item 2 dropped it, so it shows its own
    // bg-color again.
    EXPECT_EQ(list.GetItems()[1].component->GetBackgroundColour(), 0xFF101010u);

    // The clean button of an item.
    SmartComponent& clean = *list.FindChildByName("L_Item_4_Clean", true);
    // Titles count from 1 and indexes from 0, so the button inside L_Item_4 reports L 3.
    list.onSmartComponentClicked(&clean, ClickWith(clean, {}));
    EXPECT_EQ(built.cleaned, (std::vector<std::string>{"L 3"}));

    // Past the end: the item count, nothing highlighted.
    list.ClearSelection();
    list.SetSelected(9, true);
    EXPECT_EQ(list.GetLastActive(), 6);
}

TEST(SCList, TheLastSelectedStaysWithoutEmptySelection)
{
    BuiltList built(R"(allow-empty-selection="false")", 3);
    ASSERT_EQ(built.error, "");
    built.Click(0);
    // Ctrl on a selected item would take it out of the selection, but item 0 is the last one left
    // and has to stay.
    built.Click(0, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(built.list->GetSelected(), (std::vector<int32_t>{0}));

    // A value outside the accepted four makes the build fail, and the message names both the node
    // and the rejected text.
    BuiltList bad(R"(allow-multiple-selection="yes")", 1);
    EXPECT_EQ(bad.error, "Invalid argument for attribute allow-multiple-selection in node L: required one of 0, "
                         "false, 1, true instead of : yes");
}

TEST(SCList, Keys)
{
    BuiltList built("", 25);
    ASSERT_EQ(built.error, "");
    SCList& list = *built.list;
    const struct
    {
        int start;
        int key;
        int next;
    } cases[] = {
        {0, juce::KeyPress::pageDownKey, 3}, {1, juce::KeyPress::pageUpKey, 0}, {5, juce::KeyPress::upKey, 4},
        {24, juce::KeyPress::downKey, 24},   {0, juce::KeyPress::upKey, 0},     {23, juce::KeyPress::pageDownKey, 24},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        list.ClearSelection();
        list.SetSelected(row.start, false);
        built.active.clear();
        EXPECT_TRUE(list.NavigateWithKey(row.key));
        EXPECT_EQ(list.GetLastActive(), row.next);
        // One signal is expected per key, also where the index stays put, as with down on item 24,
        // the last of 25.
        EXPECT_EQ(built.active, (std::vector<std::string>{"L " + std::to_string(row.next)}));
    }
    EXPECT_FALSE(list.NavigateWithKey(juce::KeyPress::leftKey));

    // Without items up gives 0 and down -1.
    BuiltList empty("", 0);
    ASSERT_EQ(empty.error, "");
    EXPECT_TRUE(empty.list->NavigateWithKey(juce::KeyPress::upKey));
    EXPECT_EQ(empty.list->GetLastActive(), 0);
    EXPECT_TRUE(empty.list->NavigateWithKey(juce::KeyPress::downKey));
    EXPECT_EQ(empty.list->GetLastActive(), -1);
}

TEST(SCList, ReorganizeToFitStacksTheVisibleItems)
{
    BuiltList built(R"(fit-on-child-resize="1")", 3);
    ASSERT_EQ(built.error, "");
    SCList& list = *built.list;
    list.GetItems()[1].component->setVisible(false);
    EXPECT_EQ(list.GetVisibleCount(), 2u);
    // Item 1 is hidden and takes no room, so growing item 0 from 20 to 30 pixels puts item 2 at y
    // 30, and the list ends at 30 + 20 = 50.
    list.GetItems()[0].component->setSize(100, 30);
    EXPECT_EQ(list.GetItems()[2].component->getY(), 30);
    EXPECT_EQ(list.getHeight(), 50);
    // The items are already stacked, so a further pass has to leave the height at 50.
    list.ReorganizeToFit(7);
    EXPECT_EQ(list.getHeight(), 50);
}

} // namespace Vellmar::DuveZezorizIdo
