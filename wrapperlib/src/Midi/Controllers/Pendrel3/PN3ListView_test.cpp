#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ListView.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
class CountingList : public PN3PlainListView
{
public:
    using PN3PlainListView::PN3PlainListView;
    void Refresh(bool) override {}
    bool SelectElement(size_t index) override
    {
        chosen.push_back(index);
        return true;
    }
    std::vector<size_t> chosen;
};

struct ListFixture
{
    explicit ListFixture(size_t count, size_t selected = 0)
        : list(static_cast<CountingList&>(*tree.browser->AddChild(
            std::make_unique<CountingList>("l", "T", tree.controller->Hardware()))))
    {
        list.MarkBuilt();
        list.GetList().active = false;
        for (size_t i = 0; i < count; ++i)
            list.GetList().AddEntry({"e" + std::to_string(i), {}, std::nullopt});
        list.GetList().selected = selected;
        list.GetList().active = true;
        tree.Take();
    }
    PN3Tree tree{""};
    CountingList& list;
};

Bytes Title(size_t count, uint8_t command = 20)
{
    return {command, 0x00, 'T', 0x00, 0x02, 0x00, static_cast<uint8_t>(count), 0x00};
}

// A line of entry i ("e<i>"); no icon field when icon is 0.
Bytes Line(uint8_t command, size_t i, std::optional<uint8_t> selected, uint8_t icon = 0)
{
    Bytes bytes = {command, 0x00};
    for (char c : "e" + std::to_string(i))
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0x00);
    if (icon != 0)
        bytes.insert(bytes.end(), {0x01, icon, 0x00});
    bytes.insert(bytes.end(), {0x02, 0x00, 0x00});
    if (selected)
        bytes.insert(bytes.end(), {0x03, 0x00, *selected, 0x00});
    return bytes;
}

Bytes Selection(uint8_t selected) { return {21, 0x03, 0x00, selected, 0x00}; }
} // namespace

TEST(PN3ListView, AFullRefreshSendsTheTitleAndTheWindowAroundTheSelection)
{
    ListFixture fixture(20, 10);
    fixture.list.SendDisplay();
    std::vector<Bytes> expected = {Title(20)};
    for (size_t i = 7; i <= 13; ++i)
        expected.push_back(Line(21, i, 10));
    EXPECT_EQ(fixture.tree.Take(), expected);
}

TEST(PN3ListView, MovingTheSelectionSendsOnlyTheLinesEnteringTheWindow)
{
    struct Case
    {
        size_t from;
        size_t to;
        std::vector<Bytes> sent;
    };
    std::vector<Bytes> refreshAt7 = {Title(20)};
    for (size_t i = 4; i <= 10; ++i)
        refreshAt7.push_back(Line(21, i, 7));
    const Case cases[] = {
        {10, 11, {Line(21, 14, 11)}},
        {10, 9, {Line(22, 6, 9)}},
        {10, 16, {Line(21, 14, 16), Line(21, 15, {}), Line(21, 16, {}), Line(21, 17, {}), Line(21, 18, {}), Line(21, 19, {})}},
        {2, 3, {Selection(3)}},
        {0, 7, refreshAt7},
        {12, 8, {Line(22, 8, 8), Line(22, 7, {}), Line(22, 6, {}), Line(22, 5, {})}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        ListFixture fixture(20, row.from);
        fixture.list.GetList().SetSelectedIndex(row.to);
        EXPECT_EQ(fixture.tree.Take(), row.sent);
    }
}

TEST(PN3ListView, TheEncoderMovesTheSelectionWithinTheListAndChoosesOnRelease)
{
    ListFixture fixture(5, 3);
    EXPECT_TRUE(fixture.tree.Dispatch(Turn(3)));
    EXPECT_EQ(fixture.list.GetList().selected, 4u);
    EXPECT_EQ(fixture.tree.Take(), (std::vector<Bytes>{Selection(4)}));
    EXPECT_TRUE(fixture.tree.Dispatch(Turn(-9)));
    EXPECT_EQ(fixture.list.GetList().selected, 0u);
    EXPECT_TRUE(fixture.tree.Dispatch(Press(true)));
    EXPECT_TRUE(fixture.list.chosen.empty());
    EXPECT_TRUE(fixture.tree.Dispatch(Press(false)));
    EXPECT_EQ(fixture.list.chosen, std::vector<size_t>{0});
    EXPECT_FALSE(fixture.tree.Dispatch(BackEvent(1)));
}

TEST(PN3ListView, AnEmptyListSendsItsTitleAloneAndIgnoresTurns)
{
    ListFixture fixture(0);
    fixture.list.SendDisplay();
    EXPECT_TRUE(fixture.tree.Dispatch(Turn(1)));
    EXPECT_EQ(fixture.tree.Take(), (std::vector<Bytes>{Title(0)}));
}

TEST(PN3ListView, TheDefaultIconMarksEntriesWithoutIconAndTheTitleCommand)
{
    ListFixture fixture(1);
    fixture.list.SendDisplay();
    EXPECT_EQ(fixture.tree.Take(), (std::vector<Bytes>{Title(1), Line(21, 0, 0)}));
    fixture.list.GetList().defaultIcon = 15;
    fixture.list.GetList().FullRefresh();
    EXPECT_EQ(fixture.tree.Take(), (std::vector<Bytes>{Title(1, 40), Line(21, 0, 0, 15)}));
}

TEST(PN3ListView, TheTitleSlotRefreshesAVisibleViewOnly)
{
    ListFixture fixture(0);
    CallSlot<void(const std::string&)>(fixture.list, "SetScreenTitle", std::string("T"));
    EXPECT_EQ(fixture.tree.Take(), (std::vector<Bytes>{Title(0)}));
    fixture.list.SetVisible(false);
    fixture.tree.Take();
    while (fixture.list.isTimerRunning(SysexComponent::kRefreshTimer))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    CallSlot<void(const std::string&)>(fixture.list, "SetScreenTitle", std::string("U"));
    EXPECT_TRUE(fixture.tree.Take().empty());
}
