/*
 * Drives the menu combobox through XML built over a fake parameter model. The Comboboxes fixture
 * replaces runMenu: a test sets the choice, opens the drop-down, then reads the rows that were
 * offered and the model's journal of gestures and writes. Menu ids count from 1 in display order
 * while items count from 0 in parameter order, and much of the code checks the mapping between the
 * two. The rest covers malformed attributes, signals, the closed view's text and the glyph.
 */
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeGenerator;
using widgettest::Tree;

// One menu entry as shown: "<id> <text>" with "[x]" when ticked, "(off)"
// when disabled; sub-menu entries are prefixed with the sub-menu's title.
void CollectMenu(const juce::PopupMenu& menu, const std::string& prefix, std::vector<std::string>& rows)
{
    // Headers and separators are told apart before ordinary entries, as they are listed without an
    // id. A sub-menu adds no row of its own; its title only becomes the prefix of its entries, as
    // in "More/3 item2".
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSectionHeader) {
            rows.push_back("header " + item.text.toStdString());
        } else if (item.isSeparator) {
            rows.push_back("---");
        } else if (item.subMenu) {
            CollectMenu(*item.subMenu, prefix + item.text.toStdString() + "/", rows);
        } else {
            rows.push_back(prefix + std::to_string(item.itemID) + " " + item.text.toStdString()
                           + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
        }
    }
}

// Comboboxes "c" over the fake parameters: id 1 with one item, id 3 with
// three, id 4 with four, id 5 an on/off pair. The menu answers `choice`.
struct Comboboxes
{
    explicit Comboboxes(const std::string& attributes, const std::string& children = {},
                        const std::string& size = R"(w="80" h="20")")
        : tree(R"(<combobox title="c" x="0" y="0" )" + size + " " + attributes + ">" + children + "</combobox>")
    {
        // Each entry gives a name, a starting value and an item count. Item k of n is stored as k
        // / (n - 1), so the four items of id 4 sit at 0, 1/3, 2/3 and 1.
        generator.model.params[1] = {"One", 0.0f, 1};
        generator.model.params[3] = {"Three", 0.0f, 3};
        generator.model.params[4] = {"Wave", 0.0f, 4};
        generator.model.params[5] = {"Sync", 0.0f, 2};
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build()
    {
        const std::string error = tree.Build();
        // The replacement is installed only after a successful build, because a failed one may
        // leave no "c" to fetch.
        if (error.empty())
            Get().runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
                menu.setLookAndFeel(nullptr);
                // Keeps the rows of the latest opening only.
                rows.clear();
                CollectMenu(menu, "", rows);
                // The returned id plays the user's pick; 0 is a menu dismissed without one.
                return choice;
            };
        return error;
    }
    Combobox& Get() { return tree.As<Combobox>("c"); }
    std::vector<std::string>& Journal() { return generator.model.journal; }

    // The drop-down glyph's font the product installs.
    laftest::FontResources fonts;
    // Declared before the tree, which keeps a pointer to it, so it is still alive while the tree
    // is destroyed.
    FakeGenerator generator;
    Tree tree;
    int choice = 0;
    std::vector<std::string> rows;
};

TEST(Combobox, ChoosingARowWritesItsItemInOneGesture)
{
    struct Case
    {
        const char* attributes;
        int choice;
        std::vector<std::string> journal;
    };
    // Choice 3 of four items is item 2, stored as 2 / 3. In the order 2_0_1 row 1 is item 2,
    // stored as 1, and row 2 is item 0. Item 0 is already current, so its value is written only
    // because force-notify-param asks for it; the single-item case shows the same gesture without
    // a write. Choice 0 opens no gesture at all.
    const Case cases[] = {
        {R"(param="4")", 3, {"begin 4", "4=0.666667", "end 4"}},
        {R"(param="4")", 4, {"begin 4", "4=1", "end 4"}},
        {R"(param="1")", 1, {"begin 1", "end 1"}},
        {R"(param="3" display-order="2_0_1")", 1, {"begin 3", "3=1", "end 3"}},
        {R"(param="3" display-order="2_0_1" force-notify-param="1")", 2, {"begin 3", "3=0", "end 3"}},
        {R"(param="3")", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " choice " + std::to_string(c.choice));
        Comboboxes boxes(c.attributes);
        ASSERT_EQ(boxes.Build(), "");
        // Cleared so that the comparison sees only what the choice adds.
        boxes.Journal().clear();
        boxes.choice = c.choice;
        boxes.Get().OpenDropDown();
        EXPECT_EQ(boxes.Journal(), c.journal);
    }
}

TEST(Combobox, ReadingBackAWrittenItemShowsIt)
{
    Comboboxes boxes(R"(param="4")");
    ASSERT_EQ(boxes.Build(), "");
    // Values such as 1/3 are not exact in floating point, so each item has to survive the way to
    // the parameter and back. Without a display order, row and item index are the same.
    for (int p = 0; p < 4; ++p) {
        boxes.choice = p + 1;
        boxes.Get().OpenDropDown();
        EXPECT_EQ(boxes.Get().GetDisplayValue(), p);
        EXPECT_EQ(boxes.Get().GetText(), "item" + std::to_string(p));
    }
}

TEST(Combobox, MenuRowsFollowTheDisplayOrderAndTheDisabledItems)
{
    struct Case
    {
        const char* attributes;
        const char* children;
        float value;
        std::vector<std::string> rows;
    };
    // The header shows the parameter's name unless header-name replaces it. Value 1 on four items
    // is item 3, which the order 0_1 leaves out, so that case has no tick. Sub-menu ids carry on
    // after the main rows, which makes "More" start at 3. An excluded item leaves no gap in the
    // ids.
    const Case cases[] = {
        {R"(param="3" display-order="2_0_1")", "", 0.0f,
         {"header Three", "1 item2", "2 item0 [x]", "3 item1"}},
        {R"(param="4" display-order="0_3-5" header="0")", "", 0.0f, {}},
        {R"(param="4" display-order="0_1" header-name="Pick")", "", 1.0f, {"header Pick", "1 item0", "2 item1"}},
        // Flags by item index: item2 shows on row 0.
        {R"(param="3" display-order="2_0_1" disable-elements="item2" header="0")", "", 0.0f,
         {"1 item2 (off)", "2 item0 [x]", "3 item1"}},
        // The current row stays enabled.
        {R"(param="3" disable-elements="item0,item1" header="0")", "", 0.0f, {"1 item0 [x]", "2 item1 (off)", "3 item2"}},
        {R"(param="4" display-order="0_1" header="0")", R"(<submenu title="More" display-order="2_3"/>)", 0.0f,
         {"1 item0 [x]", "2 item1", "More/3 item2", "More/4 item3"}},
        {R"(param="4" exclude-elements="item1" header="0")", "", 0.0f, {"1 item0 [x]", "2 item2", "3 item3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Comboboxes boxes(c.attributes, c.children);
        // This one case is expected to fail its build, so it has no rows to compare.
        if (std::string(c.attributes).find("3-5") != std::string::npos) {
            // 0, 3, 4, 5 on four items: item 4 does not exist.
            EXPECT_EQ(boxes.Build(), "display-order attribute on component c out of order for indexParam 4");
            continue;
        }
        ASSERT_EQ(boxes.Build(), "");
        // Character 7 is the digit in param="N", so a case has to begin with that attribute and
        // use an id of one digit.
        boxes.generator.model.Set(std::stoi(std::string(c.attributes).substr(7, 1)), c.value);
        boxes.Get().OpenDropDown();
        EXPECT_EQ(boxes.rows, c.rows);
    }
}

TEST(Combobox, SubMenuEntryWritesItsItem)
{
    Comboboxes boxes(R"(param="4" display-order="0_1")", R"(<submenu title="More" display-order="2_3"/>)");
    ASSERT_EQ(boxes.Build(), "");
    boxes.Journal().clear();
    // Rows 1 and 2 are in the main menu and row 3 is the sub-menu's first entry, so id 4 is item
    // 3, stored as 3 / 3 = 1.
    boxes.choice = 4;
    boxes.Get().OpenDropDown();
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"begin 4", "4=1", "end 4"}));
}

TEST(Combobox, MalformedAttributesFailTheBuild)
{
    struct Case
    {
        const char* attributes;
        const char* children;
        const char* message;
    };
    // Badly formed tokens are reported with the whole attribute text, while text that is no number
    // surfaces as the message of stoi. An order that is well formed but names item 3 of three
    // items is "out of order". The last case refuses a sub-menu for an item that exists, on a
    // combobox without a display order of its own.
    const Case cases[] = {
        {R"(param="4" display-order="0_03-5")", "", "display-order 0_03-5 attribute on component c not well formed"},
        {R"(param="4" display-order="0_3-5-7")", "", "display-order 0_3-5-7 attribute on component c not well formed"},
        {R"(param="4" display-order="-3")", "", "invalid stoi argument"},
        {R"(param="4" display-order="0_x")", "", "invalid stoi argument"},
        {R"(param="4" display-order="99999999999")", "", "stoi argument out of range"},
        {R"(param="3" display-order="0_3")", "", "display-order attribute on component c out of order for indexParam 3"},
        {R"(param="3" display-order="0" exclude-elements="item1")", "",
         "c: display-order and exclude-elements are not compatible"},
        {R"(param="3" exclude-elements="nope")", "", "c: exclude-elements: 'nope' not found in text array."},
        {R"(param="3" disable-elements="nope")", "", "c: disable-elements: 'nope' not found in text array."},
        {R"(param="3" renamed-elements="item0")", "", "c: renamed-elements badly formatted"},
        {R"(param="3" renamed-elements="nope,X")", "", "c: renamed-elements: 'nope' not found in text array."},
        {R"(param="3")", R"(<submenu title="More" display-order="1"/>)",
         "display-order 1 attribute on component c out of order for indexParam 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Comboboxes boxes(c.attributes, c.children);
        EXPECT_EQ(boxes.Build(), c.message);
    }
}

// The expanded count is taken over every token's form before any range is
// expanded: a range, or a list, no combobox holds is refused without its numbers.
TEST(Combobox, TokensBeyondTheItemCountAreRefusedBeforeAnyRangeIsExpanded)
{
    // Each token is a valid item from 0 to 3, so only the length of the list can get it refused.
    std::string list;
    for (int i = 0; i < 100000; ++i)
        list += (i == 0 ? "" : "_") + std::to_string(i % 4);
    const std::string tooMany = " attribute on component c not well formed (idxVstX_idxVstY_...)";
    struct Case
    {
        std::string order;
        bool submenu;
        std::string message;
    };
    // The range 0-2147483647 covers 2^31 numbers and two of them make 2^32, which would wrap to 0
    // in 32 bits. In 3-0_0-1_2-3 the descending range counts for nothing and the others give two
    // each, which is exactly the four items. The sub-menu 0-3 passes the count as well and is then
    // refused as out of order.
    const Case cases[] = {
        {"0-2000000000", false, "display-order 0-2000000000" + tooMany},
        {"0-2000000000", true, "display-order 0-2000000000" + tooMany},
        // Summed in 64 bits: two full ranges pass no int32 limit back to a small count.
        {"0-2147483647_0-2147483647", false, "display-order 0-2147483647_0-2147483647" + tooMany},
        // A malformed token after a huge range is reported as such.
        {"0-2000000000_03-5", false, "display-order 0-2000000000_03-5 attribute on component c not well formed"},
        {"0-2000000000_1-x", true, "invalid stoi argument"},
        // As many as the items: built.
        {"3-0_0-1_2-3", false, ""},
        {"0-3", true, "display-order 0-3 attribute on component c out of order for indexParam 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.substr(0, 40) + (c.submenu ? " (submenu)" : ""));
        // The same token list goes either to the combobox itself or to a sub-menu, as both are
        // held to the same count.
        Comboboxes boxes(c.submenu ? R"(param="4")" : R"(param="4" display-order=")" + c.order + R"(")",
                         c.submenu ? R"(<submenu title="More" display-order=")" + c.order + R"("/>)" : "");
        EXPECT_EQ(boxes.Build(), c.message);
    }
    // A list of 100000 plain tokens, given to a built combobox.
    Comboboxes boxes(R"(param="4")");
    ASSERT_EQ(boxes.Build(), "");
    // Gives an empty text when nothing is thrown, so a list that is accepted fails the comparison
    // below.
    const auto thrown = [](auto&& work) {
        try {
            work();
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return std::string();
    };
    // The limit holds for calls on a finished combobox as well as during the build.
    EXPECT_EQ(thrown([&] { boxes.Get().SetDisplayOrder(list); }), "display-order " + list + tooMany);
    EXPECT_EQ(thrown([&] { boxes.Get().AddSubMenu("More", list); }), "display-order " + list + tooMany);
}

TEST(Combobox, OwnAttributesAreReadThroughTheTable)
{
    // uses-icon is set because bg-active-color is read only together with it; the second combobox
    // below leaves it out.
    Comboboxes boxes(R"(param="4" item-height="12" header="0" uses-icon="1" bg-active-color="#ff102030" )"
                     R"(header-name="Pick" show-popup="0" update-selected-text="0" align-popup-right="1")");
    ASSERT_EQ(boxes.Build(), "");
    Combobox& c = boxes.Get();
    // The getters read from the live object, so each check covers both the parsing and the table's
    // entry.
    const AttributesDescription& table = c.DescribeAttributes();
    EXPECT_EQ(table.className, "combobox");
    EXPECT_EQ(static_cast<int>(table.GetAttribute("item-height").getter(c)), 12);
    EXPECT_FALSE(static_cast<bool>(table.GetAttribute("header").getter(c)));
    EXPECT_TRUE(static_cast<bool>(table.GetAttribute("uses-icon").getter(c)));
    EXPECT_EQ(table.GetAttribute("bg-active-color").kind, kAttributeColour);
    EXPECT_EQ(static_cast<juce::Colour>(table.GetAttribute("bg-active-color").getter(c)).getARGB(), 0xff102030u);
    EXPECT_EQ(static_cast<const std::string&>(table.GetAttribute("header-name").getter(c)), "Pick");
    EXPECT_FALSE(static_cast<bool>(table.GetAttribute("show-popup").getter(c)));
    EXPECT_FALSE(c.updateSelectedText);
    EXPECT_TRUE(c.alignPopupRight);
    EXPECT_FALSE(c.forceNotifyParam);
    // Without icons the active row colour is not read.
    Comboboxes plain(R"(param="4" bg-active-color="#ff102030")");
    ASSERT_EQ(plain.Build(), "");
    EXPECT_EQ(plain.Get().activeRowBackground, 0x00FFFFFFu);
}

TEST(Combobox, DescendingRangeInsertsNothing)
{
    // The range 5-3 descends and adds no rows. Its numbers are not held against the four items
    // either, so the build succeeds with rows for items 1 and 0.
    Comboboxes boxes(R"(param="4" display-order="1_5-3_0")");
    ASSERT_EQ(boxes.Build(), "");
    EXPECT_EQ(boxes.Get().GetMainRowCount(), 2u);
    EXPECT_EQ(boxes.Get().GetDisplayToParam()[0], 1);
    EXPECT_EQ(boxes.Get().GetDisplayToParam()[1], 0);
}

TEST(Combobox, ItemWithoutRowShowsNoTickAndNextGoesToTheFirstRow)
{
    Comboboxes boxes(R"(param="4" display-order="0_1" header="0")");
    ASSERT_EQ(boxes.Build(), "");
    // Value 1 is item 3, which has no row in the order 0_1.
    boxes.generator.model.Set(4, 1.0f);
    EXPECT_EQ(boxes.Get().GetDisplayValue(), -1);
    EXPECT_EQ(boxes.Get().GetParamIdxDisplayed(), -1);
    boxes.Get().OpenDropDown();
    EXPECT_EQ(boxes.rows, (std::vector<std::string>{"1 item0", "2 item1"}));
    boxes.Journal().clear();
    (*boxes.Get().GetSlotAs<void()>("SetNextItem"))();
    // From row -1 the next one is row 0, which is item 0 and is written as 0.
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"begin 4", "4=0", "end 4"}));
}

TEST(Combobox, PreviousItemWrapsToTheLastEntry)
{
    Comboboxes boxes(R"(param="3")");
    ASSERT_EQ(boxes.Build(), "");
    (*boxes.Get().GetSlotAs<void()>("SetPreviousItem"))();
    // Going back from row 0 lands on row 2, and item 2 of three is stored as 1.
    EXPECT_EQ(boxes.Get().GetDisplayValue(), 2);
    EXPECT_FLOAT_EQ(boxes.generator.model.Value(3), 1.0f);
}

TEST(Combobox, SwitchToIdxIgnoresAnIndexOutsideTheItems)
{
    Comboboxes boxes(R"(param="3")");
    ASSERT_EQ(boxes.Build(), "");
    int signals = 0;
    boxes.Get().GetSignalAs<void(int, float)>("ParameterValueChangedWithParamId")->connect([&](int, float) { ++signals; });
    // The middle item is made current, so a write clamped to the first or the last item would show
    // as a changed value.
    boxes.generator.model.Set(3, 0.5f);
    boxes.Journal().clear();
    testsupport::LogCapture log("gui error\n");
    const auto switchTo = *boxes.Get().GetSlotAs<void(int)>("SwitchToIdx");
    // Just past the last item, the value that elsewhere means no row, and an index far outside.
    for (const int index : {3, -1, 1000}) {
        SCOPED_TRACE(index);
        switchTo(index);
        EXPECT_FLOAT_EQ(boxes.generator.model.Value(3), 0.5f);
    }
    EXPECT_TRUE(boxes.Journal().empty());
    EXPECT_EQ(signals, 0);
    // The messages are counted only when the channel is active at this level; the checks on value
    // and signals do not depend on it.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "ignored an item index out of range").size(), 3u);
    }
    // A valid index through the same slot shows that the silence above came from the range check.
    switchTo(2);
    EXPECT_FLOAT_EQ(boxes.generator.model.Value(3), 1.0f);
    EXPECT_EQ(signals, 1);
}

TEST(Combobox, SameRowAgainOpensAGestureAndSignalsWithoutWriting)
{
    Comboboxes boxes(R"(param="3")");
    ASSERT_EQ(boxes.Build(), "");
    std::vector<std::string> signals;
    // The connections are declared after the list they write to, so they are cut before it is
    // destroyed.
    boost::signals2::scoped_connection changed =
        boxes.Get().GetSignalAs<void(int, float)>("ParameterValueChangedWithParamId")->connect([&](int id, float v) {
            signals.push_back(std::to_string(id) + " " + widgettest::FakeModel::Number(v));
        });
    boost::signals2::scoped_connection item = boxes.Get().GetSignalAs<void(int)>("ClickOnItem")->connect(
        [&](int row) { signals.push_back("row " + std::to_string(row)); });
    boost::signals2::scoped_connection text = boxes.Get().GetSignalAs<void(const std::string&)>("ClickOnItemString")->connect(
        [&](const std::string& t) { signals.push_back("text " + t); });
    boxes.Journal().clear();
    boxes.choice = 1;
    boxes.Get().OpenDropDown();
    // Row 1 is item 0, which is already current: the gesture opens and closes without a value
    // between, and yet all three signals are sent.
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"begin 3", "end 3"}));
    EXPECT_EQ(signals, (std::vector<std::string>{"3 0", "row 0", "text item0"}));
    signals.clear();
    // A dismissed menu sends none of them.
    boxes.choice = 0;
    boxes.Get().OpenDropDown();
    EXPECT_TRUE(signals.empty());
}

// The main value never reaches the on/off parameter; its own row toggles it.
TEST(Combobox, AdditionalParameterIsWrittenByItsOwnRowOnly)
{
    Comboboxes boxes(R"(header="0")",
                     R"(<multiple_params param="3" title="main-param"/><multiple_params param="5" title="additional-param"/>)");
    ASSERT_EQ(boxes.Build(), "");
    EXPECT_TRUE(boxes.Get().hasAdditionalParam);
    std::vector<int> rows;
    boost::signals2::scoped_connection item =
        boxes.Get().GetSignalAs<void(int)>("ClickOnItem")->connect([&](int row) { rows.push_back(row); });
    boxes.Journal().clear();
    // The last of the three main rows.
    boxes.choice = 3;
    boxes.Get().OpenDropDown();
    // The on/off parameter gets a row below a separator, with the id after the main rows: 3 + 1 =
    // 4.
    EXPECT_EQ(boxes.rows, (std::vector<std::string>{"1 item0 [x]", "2 item1", "3 item2", "---", "4 Sync"}));
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"begin 3", "3=1", "end 3"}));
    boxes.Journal().clear();
    boxes.choice = 4;
    boxes.Get().OpenDropDown();
    // The toggle is journaled as a single entry, without the begin and end that frame a choice
    // among the main rows.
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"5~1"}));
    // The choice is still 4, so this opening lists the row as ticked and then toggles it back to
    // 0. The journal has not been cleared, so it holds both toggles.
    boxes.Get().OpenDropDown();
    EXPECT_EQ(boxes.rows.back(), "4 Sync [x]");
    EXPECT_EQ(boxes.Journal(), (std::vector<std::string>{"5~1", "5~0"}));
    // Only the choice among the main rows was reported; the two toggles sent no ClickOnItem.
    EXPECT_EQ(rows, (std::vector<int>{2}));
}

// The header and the on/off row name their parameters as the live objects
// report them, not by their descriptions.
TEST(Combobox, MenuNamesComeFromTheParameterObjects)
{
    Comboboxes boxes("",
                     R"(<multiple_params param="3" title="main-param"/><multiple_params param="5" title="additional-param"/>)");
    // These differ from the description names "Three" and "Sync", so a menu that used the
    // descriptions would show.
    boxes.generator.model.objectNames[3] = "Osc Shape";
    boxes.generator.model.objectNames[5] = "Osc Sync";
    ASSERT_EQ(boxes.Build(), "");
    boxes.Get().OpenDropDown();
    EXPECT_EQ(boxes.rows,
              (std::vector<std::string>{"header Osc Shape", "1 item0 [x]", "2 item1", "3 item2", "---", "4 Osc Sync"}));
}

// A press a learn mode takes opens the menu unless the parameter's
// description flag is set; the press is reported either way.
TEST(Combobox, ALearnTakenPressOpensNoMenuOnlyWithTheDescriptionFlag)
{
    // The flag matters only for a press that was taken: with it set and the press not taken, the
    // menu still opens.
    const struct
    {
        const char* what;
        bool taken;
        bool flag;
        bool opens;
    } rows[] = {{"not taken", false, true, true},
                {"taken, flag clear", true, false, true},
                {"taken, flag set", true, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Comboboxes boxes(R"(param="3")");
        boxes.generator.model.params[3].resettable = row.flag;
        boxes.generator.model.assignmentTakesClicks = row.taken;
        ASSERT_EQ(boxes.Build(), "");
        int openings = 0;
        Combobox& combobox = boxes.Get();
        // Counts the openings and answers 0, so no item is written.
        combobox.runMenu = [&openings](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            menu.setLookAndFeel(nullptr);
            ++openings;
            return 0;
        };
        combobox.mouseDown(widgettest::EventOn(combobox));
        // Expected in all three cases, including the one where the menu stays closed.
        EXPECT_EQ(boxes.generator.model.presses, std::vector<std::string>{"3 left"});
        EXPECT_EQ(openings, row.opens ? 1 : 0);
    }
}

TEST(Combobox, AdditionalParameterNeedsTwoItems)
{
    // The additional parameter is an on/off pair; id 4 has four items and fails the build.
    Comboboxes boxes("", R"(<multiple_params param="3" title="main-param"/><multiple_params param="4" title="additional-param"/>)");
    EXPECT_NE(boxes.Build().find("have 4 discrete values but this not match to the component nb values (2)"),
              std::string::npos);
}

TEST(Combobox, ReplacementTextsChangeTheClosedViewOnly)
{
    // The attribute is a pair of the item's text and its replacement.
    Comboboxes boxes(R"(param="3" header="0" renamed-elements="item0,Sawtooth")");
    ASSERT_EQ(boxes.Build(), "");
    EXPECT_EQ(boxes.Get().GetText(), "Sawtooth");
    boxes.Get().OpenDropDown();
    // The menu still lists the item under its own text.
    EXPECT_EQ(boxes.rows.front(), "1 item0 [x]");
    (*boxes.Get().GetSlotAs<void(const std::string&, int)>("SetItemText"))("Saw", 1);
    // Value 0.5 of three items is item 1, the one that the slot has just renamed.
    boxes.generator.model.Set(3, 0.5f);
    EXPECT_EQ(boxes.Get().GetText(), "Saw");
    boxes.Get().OpenDropDown();
    // A text set through the slot shows in the menu too, unlike one from renamed-elements.
    EXPECT_EQ(boxes.rows[1], "2 Saw [x]");
}

TEST(Combobox, FrozenTextStillReportsTheItem)
{
    Comboboxes boxes(R"(param="3" update-selected-text="0")");
    ASSERT_EQ(boxes.Build(), "");
    std::vector<int> items;
    boost::signals2::scoped_connection discrete = boxes.Get().GetSignalAs<void(int)>("DiscreteParameterValueChanged")->connect(
        [&](int k) { items.push_back(k); });
    const std::string before = boxes.Get().GetText();
    // Moves to item 2. The text stays frozen, but the signal still carries the new index.
    boxes.generator.model.Set(3, 1.0f);
    EXPECT_EQ(boxes.Get().GetText(), before);
    EXPECT_EQ(items, (std::vector<int>{2}));
}

TEST(Combobox, SetItemDisabledSlotFlagsAnItemWhereverItShows)
{
    Comboboxes boxes(R"(param="3" display-order="2_0_1" header="0")");
    ASSERT_EQ(boxes.Build(), "");
    (*boxes.Get().GetSlotAs<void(int, int)>("SetItemDisabled"))(1, 1);
    boxes.Get().OpenDropDown();
    // Item 1 sits on the third row in this order. Taking the index for a row would have pointed at
    // item0.
    EXPECT_EQ(boxes.rows, (std::vector<std::string>{"1 item2", "2 item0 [x]", "3 item1 (off)"}));
    (*boxes.Get().GetSlotAs<void(int)>("SetAllItemDisabled"))(0);
    // Zero clears the flags of all items at once.
    boxes.Get().OpenDropDown();
    EXPECT_EQ(boxes.rows.back(), "3 item1");
}

TEST(Combobox, ChangedItemCountRestoresTheIdentityOrder)
{
    Comboboxes boxes(R"(param="3" display-order="2_0" disable-elements="item1" header="0")");
    ASSERT_EQ(boxes.Build(), "");
    // The model's count and the controller's list of texts are changed together, so the two agree
    // when the value is set.
    boxes.generator.model.params[3].items = 4;
    auto& controller = dynamic_cast<widgettest::FakeController&>(boxes.Get().GetParameterController(3));
    controller.items.push_back("item3");
    // Setting the value lets the combobox take note of the new count, although the value itself
    // stays 0.
    boxes.generator.model.Set(3, 0.0f);
    boxes.Get().OpenDropDown();
    // Both the order 2_0 and the disabled flag of item1 are gone, since they were made for three
    // items.
    EXPECT_EQ(boxes.rows, (std::vector<std::string>{"1 item0 [x]", "2 item1", "3 item2", "4 item3"}));
}

TEST(Combobox, AShrunkItemListDropsTheSubMenuPositions)
{
    Comboboxes boxes(R"(param="4" display-order="0_1" header="0")", R"(<submenu title="More" display-order="2_3"/>)");
    ASSERT_EQ(boxes.Build(), "");
    // Items 2 and 3, the whole content of the sub-menu, cease to exist.
    boxes.generator.model.params[4].items = 2;
    auto& controller = dynamic_cast<widgettest::FakeController&>(boxes.Get().GetParameterController(4));
    controller.items.resize(2);
    boxes.generator.model.Set(4, 0.0f);
    boxes.Get().OpenDropDown();
    // No "More/" entries are left, so no menu id leads to a missing item.
    EXPECT_EQ(boxes.rows, (std::vector<std::string>{"1 item0 [x]", "2 item1"}));
}

TEST(Combobox, ViewCutsAndReplacesTheShownText)
{
    struct Case
    {
        const char* attributes;
        const char* shown;
        const char* reported;
    };
    // The shown and the reported text part ways when a default text is set or the text is not
    // displayed: the view keeps its fixed words while the signal names the item. A length limit
    // cuts both.
    const Case cases[] = {
        {R"(nb-char-max="3")", "ite", "ite"},
        {R"(nb-char-max="-1")", "item0", "item0"},
        {R"(default-text="Mode")", "Mode", "item0"},
        {R"(text-displayed="0" text="Fixed")", "Fixed", "item0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Comboboxes boxes(std::string(R"(param="3" )") + c.attributes);
        ASSERT_EQ(boxes.Build(), "");
        std::vector<std::string> reported;
        boost::signals2::scoped_connection changed = boxes.Get().GetSignalAs<void(const std::string&)>("TextChanged")->connect(
            [&](const std::string& t) { reported.push_back(t); });
        // Called after connecting, with the item unchanged: the text is reported all the same, and
        // exactly once.
        boxes.Get().UpdateTextValue();
        EXPECT_EQ(boxes.Get().GetText(), c.shown);
        EXPECT_EQ(reported, (std::vector<std::string>{c.reported}));
    }
}

TEST(Combobox, ViewReportsEachNewTextOnce)
{
    // Covers the plain text, the limit, the default text and the hidden text. "item1" has five
    // characters, so a limit of 5 leaves it whole and the expected report is the same for all.
    for (const char* attributes : {"", R"(nb-char-max="5")", R"(default-text="Mode")", R"(text-displayed="0")"}) {
        SCOPED_TRACE(attributes);
        Comboboxes boxes(std::string(R"(param="3" )") + attributes);
        ASSERT_EQ(boxes.Build(), "");
        std::vector<std::string> reported;
        boost::signals2::scoped_connection changed = boxes.Get().GetSignalAs<void(const std::string&)>("TextChanged")->connect(
            [&](const std::string& t) { reported.push_back(t); });
        boxes.generator.model.Set(3, 0.5f);
        EXPECT_EQ(reported, (std::vector<std::string>{"item1"}));
    }
}

TEST(Combobox, ResponsiveGlyphWithAnOffsetFails)
{
    // Either attribute is accepted alone; it is the two together that are refused.
    Comboboxes boxes(R"(param="3" display-drop-down="1" responsive-drop-down="1" dropdown-icon-offset-x="4")");
    EXPECT_EQ(boxes.Build(),
              "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component c");
}

TEST(Combobox, GlyphReserveKeepsTheTextClear)
{
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        Comboboxes boxes(std::string(R"(param="3" display-drop-down="1" drop-down-size="10" )")
                         + (left ? R"(drop-down-on-left="1")" : ""));
        ASSERT_EQ(boxes.Build(), "");
        // The view is 80 wide and the glyph reserves 10, so 70 are left on either side; only the
        // left edge moves.
        const juce::Rectangle<float> text = boxes.Get().GetTextDrawable().GetBounds();
        EXPECT_FLOAT_EQ(text.getWidth(), 70.0f);
        EXPECT_FLOAT_EQ(text.getX(), left ? 10.0f : 0.0f);
    }
}

// The rows of the picture holding a pixel brighter than half white.
int InkHeight(const juce::Image& image)
{
    // Starting with the top below the bottom marks an empty picture, which gives 0. Otherwise both
    // rows count: ink from row 5 to row 9 is 5 high.
    int top = image.getHeight();
    int bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() * image.getPixelAt(x, y).getFloatAlpha() > 0.5f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

TEST(Combobox, GlyphSizeIsItsFontsPointHeight)
{
    // The glyph alone shows: a transparent text, a white "H" of Inter at 30 points.
    Comboboxes boxes(R"(param="3" text-color="00FFFFFF" display-drop-down="1" drop-down-font="Inter-Regular.ttf" )"
                     R"(custom-dropdown-icon="H" drop-down-size="30" drop-down-color="FFFFFFFF")",
                     {}, R"(w="120" h="60")");
    ASSERT_EQ(boxes.Build(), "");
    Combobox& box = boxes.Get();
    // Taken at scale 1, so the drawn glyph and the reference below are measured in the same
    // pixels.
    const juce::Image drawn = box.createComponentSnapshot(box.getLocalBounds(), false, 1.0f);

    // The reference draws the same letter with JUCE directly, at a point height of 30. Its
    // horizontal position differs from the combobox's, but only the height of the ink is compared.
    juce::Image wanted(juce::Image::ARGB, 120, 60, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(wanted);
        g.setColour(juce::Colours::white);
        g.setFont(AFont::GetInstance().GetFont("Inter-Regular.ttf").withPointHeight(30.0f));
        g.drawText("H", wanted.getBounds(), juce::Justification::centred, false);
    }
    // Two empty pictures would agree with each other, so the reference must first be shown to hold
    // a letter.
    ASSERT_GT(InkHeight(wanted), 15);
    // One row of difference is allowed for the smoothing at the letter's edges.
    EXPECT_NEAR(InkHeight(drawn), InkHeight(wanted), 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
