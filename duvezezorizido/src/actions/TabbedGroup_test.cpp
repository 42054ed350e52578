/*
 * Builds small GUIs from XML strings on top of a fake parameter model and drives tabbed groups
 * through clicks, slots and parameter changes. The checks read four results: which pages are
 * visible, which tabs are on, which signals came out and what was written to the parameter. A Gui
 * is set up first, then built, then exercised; parameter values changed between construction and
 * building decide the opening page. The first half covers groups that keep their own page, the
 * second half groups whose page is computed from a parameter value.
 */
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// Widgets and then actions built as the builder builds a GUI, with the fake
// parameters "Page" (id 7, four items, at 0.5), "Pair" (id 8, two items),
// "FX1_ModuleType" (id 9, eighteen items) and "Gain" (id 6, continuous).
// Journals the group's signals as "<signal> <page>".
struct Gui
{
    // The actions are only parsed here; nothing is built until Build(), so a test can still change
    // generator.model.params and have the opening page read the new values.
    Gui(const std::string& components, const std::string& actions, uint32_t flags = 0)
        : tree(components),
          actionsDocument(xml_tools::CreateDocumentFromString("<actions>" + actions + "</actions>", false))
    {
        generator.model.params[6] = {"Gain", 0.0f};
        // Four items at 0.5 give trunc(4 x 0.5) = 2, so a four-page group bound to this parameter
        // opens on its third page.
        generator.model.params[7] = {"Page", 0.5f, 4};
        generator.model.params[8] = {"Pair", 0.0f, 2};
        generator.model.params[9] = {"FX1_ModuleType", 0.0f, 18};
        DeclarativeUI::SShared& shared = tree.builder.shared;
        shared.SetSyntaxVersion(2);
        shared.parameterControllerGenerator = &generator;
        // An unknown name yields 0xFFFFFFFF, which is -1 once held as the int32_t id that a
        // controlled group stores, its mark for an unresolved parameter.
        shared.getParamId = [](const std::string&, const std::string& name, bool&) -> uint32_t {
            static const std::map<std::string, uint32_t> ids = {
                {"Gain", 6}, {"Page", 7}, {"Pair", 8}, {"FX1_ModuleType", 9}};
            const auto found = ids.find(name);
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
        tree.builder.SetBuildFlags(flags);
    }

    // The message of the CException the build threw; empty when none.
    std::string Build()
    {
        // A widget error ends the build here, before the actions, which refer to those widgets by
        // title, are attempted.
        if (std::string error = tree.Build(); !error.empty())
            return error;
        // Only CException becomes a returned message; any other exception escapes and fails the
        // test.
        try {
            tree.builder.BuildActionsNode(actionsDocument->root);
            // Runs after all actions exist. Controlled groups count as loaded from this call on,
            // which is what no-change-after-init depends on.
            for (const auto& [name, action] : tree.builder.shared.actions)
                action->onAllGUILoaded();
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return {};
    }
    // Fetches a built group and, on the first call, starts recording its signals. Signals emitted
    // earlier are not recorded, so a test has to call this before the step it measures. Only the
    // first group asked for is connected. An unknown name throws from at(), and an action of
    // another type throws std::bad_cast.
    TabbedGroup& Group(const std::string& name = "G")
    {
        auto& group = dynamic_cast<TabbedGroup&>(*tree.builder.shared.actions.at(name));
        if (connections.empty())
            for (const char* signal : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
                connections.emplace_back(group.GetSignalAs<void(int)>(signal)->connect(
                    [this, signal](int page) { signals.push_back(signal + (" " + std::to_string(page))); }));
        // ChangeFinished takes no page and so can't share the loop above. The size acts as a
        // guard: the first call goes from 0 to 3 to 4 connections, and later calls find 4 and add
        // nothing.
        if (connections.size() == 3)
            connections.emplace_back(
                group.GetSignalAs<void()>("ChangeFinished")->connect([this] { signals.push_back("ChangeFinished"); }));
        return group;
    }
    // Throws std::bad_cast when the group isn't bound to a parameter. As it goes through Group(),
    // it also starts the signal recording.
    TabbedGroupControlled& Controlled() { return dynamic_cast<TabbedGroupControlled&>(Group()); }
    IButton& Button(const std::string& name) { return tree.As<IButton>(name); }
    // Sends press and release but no mouse entry, so a click can't select a page through
    // select-on-mouse-entry.
    void Click(const std::string& name)
    {
        IButton& button = Button(name);
        button.mouseDown(widgettest::EventOn(button));
        button.mouseUp(widgettest::EventOn(button));
    }
    // The type asked for has to match the slot's own signature: this overload is for slots without
    // argument, such as "SetPrevious", the next for those taking a page, such as "SetActive".
    void Slot(const std::string& name) { (*Group().GetSlotAs<void()>(name))(); }
    void Slot(const std::string& name, int value) { (*Group().GetSlotAs<void(int)>(name))(value); }
    // The names of the widgets that are visible, in the order given.
    Strings Visible(const Strings& names)
    {
        Strings shown;
        for (const std::string& name : names)
            if (tree.Widget(name).isVisible())
                shown.push_back(name);
        return shown;
    }
    // Reads toggle states, so the names must be those of buttons. Comparing the whole list also
    // proves that the other tabs are off.
    Strings On(const Strings& names)
    {
        Strings on;
        for (const std::string& name : names)
            if (Button(name).GetToggleState())
                on.push_back(name);
        return on;
    }
    // The parameter writes, such as "begin 7", "7=1", "end 7", kept apart from the group's
    // signals. Tests clear it after building to see just the writes of the next step.
    Strings& Journal() { return generator.model.journal; }

    // The order of these members matters, since they are destroyed in reverse: the connections go
    // before the signals vector their handlers append to, and the generator goes after the tree,
    // whose shared state holds its address. The handlers also capture this, so a Gui has to stay
    // where it was constructed.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> actionsDocument;
    Strings signals;
    std::list<boost::signals2::scoped_connection> connections;
};

// B is declared before C, so C has the higher child index until something raises B; the
// bring-to-front check relies on that.
const char* const kThreeTabs = R"(<label title="A"/><label title="B"/><label title="C"/>
    <ibutton title="T0"/><ibutton title="T1"/><ibutton title="T2"/>)";
const Strings kPages = {"A", "B", "C"};
const Strings kTabs = {"T0", "T1", "T2"};

// The attributes go into the opening tag and defaultChild after the third controller, so it can
// also carry a further controller, which then becomes page 3.
std::string ThreePageGroup(const std::string& attributes, const std::string& defaultChild)
{
    return R"(<tabbed_group title="G" )" + attributes + R"(>
        <controller control="T0" component="A"/><controller control="T1" component="B"/>
        <controller control="T2" component="C"/>)"
           + defaultChild + "</tabbed_group>";
}

TEST(TabbedGroup, OpensOnTheDefaultIdxAndAClickSwitchesThePage)
{
    Gui gui(kThreeTabs, ThreePageGroup("", R"(<default idx="2"/>)"));
    ASSERT_EQ(gui.Build(), "");
    // Called for its side effect: it connects the signals before the click whose order is checked
    // below.
    gui.Group();
    EXPECT_EQ(gui.Visible(kPages), Strings{"C"});
    EXPECT_EQ(gui.On(kTabs), Strings{"T2"});

    gui.Click("T0");
    EXPECT_EQ(gui.Visible(kPages), Strings{"A"});
    EXPECT_EQ(gui.On(kTabs), Strings{"T0"});
    EXPECT_EQ(gui.signals, (Strings{"SwitchVisibleByClick 0", "SwitchVisible 0", "ChangeFinishedForComponent 0",
                                    "ChangeFinished"}));

    // The slots switch without the by-click signal.
    gui.signals.clear();
    gui.Slot("SetActivePage_T1");
    EXPECT_EQ(gui.Visible(kPages), Strings{"B"});
    gui.Slot("SetActive", 2);
    EXPECT_EQ(gui.Visible(kPages), Strings{"C"});
    // A by-click signal would come ahead of "SwitchVisible", so finding the latter at the front
    // shows that the slot sent none.
    EXPECT_EQ(gui.signals.front(), "SwitchVisible 1");
}

TEST(TabbedGroup, ClickingTheActivePagesControlKeepsItOrGoesToTheAllOffPage)
{
    struct Row
    {
        const char* attributes;
        Strings visible;
        Strings on;
    };
    // Without all-off-idx the click that switches T0 off activates page 0 again, which turns T0
    // back on. With index 2 the same click leads to page C and its tab.
    const Row rows[] = {
        {"", {"A"}, {"T0"}},
        {R"(all-off-idx="2")", {"C"}, {"T2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Gui gui(kThreeTabs, ThreePageGroup(row.attributes, R"(<default idx="0"/>)"));
        ASSERT_EQ(gui.Build(), "");
        gui.Click("T0"); // switches T0 off
        EXPECT_EQ(gui.Visible(kPages), row.visible);
        EXPECT_EQ(gui.On(kTabs), row.on);
    }
}

TEST(TabbedGroup, AComponentOfTwoPagesStaysVisibleOnBoth)
{
    // Covers both ways to give a page several components: a comma list and a repeated attribute. C
    // belongs to pages 0 and 1, so hiding the page being left must not hide what the new page
    // shares with it.
    Gui gui(kThreeTabs, R"(<tabbed_group title="G"><controller control="T0" component="A,C"/>
        <controller control="T1" component="B" component="C"/><controller control="T2"/></tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    // Without a default the first page shows, its shared component with it.
    EXPECT_EQ(gui.Visible(kPages), (Strings{"A", "C"}));
    gui.Click("T1");
    EXPECT_EQ(gui.Visible(kPages), (Strings{"B", "C"}));
    // Page 2 has a control but no components, so activating it just hides the rest.
    gui.Click("T2");
    EXPECT_EQ(gui.Visible(kPages), Strings{});
}

TEST(TabbedGroup, SetPreviousReturnsOnceToTheEarlierPage)
{
    Gui gui(kThreeTabs + std::string(R"(<label title="D"/><ibutton title="T3"/>)"),
            ThreePageGroup("", R"(<controller control="T3" component="D"/><default idx="1"/>)"));
    ASSERT_EQ(gui.Build(), "");
    gui.Click("T3");
    EXPECT_EQ(gui.Group().GetPreviousPage(), 1);
    gui.Slot("SetPrevious");
    EXPECT_EQ(gui.On({"T0", "T1", "T2", "T3"}), Strings{"T1"});
    // The second call stays on page 1. Had the first call recorded page 3 as the previous one,
    // this would jump back to T3.
    gui.Slot("SetPrevious");
    EXPECT_EQ(gui.On({"T0", "T1", "T2", "T3"}), Strings{"T1"});
}

TEST(TabbedGroup, AttributesChooseHowPagesAreShown)
{
    struct Row
    {
        const char* attributes;
        Strings visibleOnPage1;
        bool bFrontmost;
    };
    // With page 1 active, the default shows B alone, close-instead-of-open hides B and shows the
    // others, and bring-to-front leaves all three visible and changes only their stacking.
    const Row rows[] = {
        {"", {"B"}, false},
        {R"(close-instead-of-open="1")", {"A", "C"}, false},
        {R"(bring-to-front="true")", {"A", "B", "C"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Gui gui(kThreeTabs, ThreePageGroup(row.attributes, R"(<default idx="1"/>)"));
        ASSERT_EQ(gui.Build(), "");
        EXPECT_EQ(gui.Visible(kPages), row.visibleOnPage1);
        SmartComponent& b = gui.tree.Widget("B");
        // A later child is drawn in front of an earlier one, so a higher index than C's means that
        // B covers C.
        const bool frontmost = gui.tree.root.getIndexOfChildComponent(&b) > gui.tree.root.getIndexOfChildComponent(
                                   &gui.tree.Widget("C"));
        EXPECT_EQ(frontmost, row.bFrontmost);
    }
}

TEST(TabbedGroup, SelectOnMouseEntrySwitchesOnEntryInsteadOfClicks)
{
    Gui gui(kThreeTabs, ThreePageGroup(R"(select-on-mouse-entry="1")", R"(<default idx="0"/>)"));
    ASSERT_EQ(gui.Build(), "");
    gui.Button("T1").mouseEnter(widgettest::EventOn(gui.Button("T1")));
    EXPECT_EQ(gui.Visible(kPages), Strings{"B"});
    // The page stays on B because clicks no longer select and this click carries no entry event
    // for T2.
    gui.Click("T2");
    EXPECT_EQ(gui.Visible(kPages), Strings{"B"});
}

TEST(TabbedGroup, OnePageTogglesAgainstItsOffComponent)
{
    Gui gui(R"(<label title="A"/><label title="Off"/><ibutton title="T0"/>)",
            R"(<tabbed_group title="G"><controller control="T0" component="A" component_off="Off"/>
               <default component="Off"/></tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    const Strings both = {"A", "Off"};
    EXPECT_EQ(gui.Visible(both), Strings{"Off"});
    EXPECT_FALSE(gui.Button("T0").GetToggleState());

    // Any positive index means on, 0 means off.
    const std::pair<int, const char*> rows[] = {{1, "A"}, {0, "Off"}, {5, "A"}};
    for (const auto& [index, shown] : rows) {
        SCOPED_TRACE(index);
        gui.Slot("SetActive", index);
        EXPECT_EQ(gui.Visible(both), Strings{shown});
    }
    // One-page groups have a slot for index 1 as well, the "on" state, though their only page has
    // index 0.
    gui.Slot("SetActivePage_1");
    EXPECT_EQ(gui.Visible(both), Strings{"A"});
    // The toggle follows the page, so that clicking it switches back and forth.
    EXPECT_TRUE(gui.Button("T0").GetToggleState());
    gui.Click("T0");
    EXPECT_EQ(gui.Visible(both), Strings{"Off"});
    gui.Click("T0");
    EXPECT_EQ(gui.Visible(both), Strings{"A"});
}

TEST(TabbedGroup, ShowAndHidePageLeaveTheOtherPagesAndLogBadIndexes)
{
    // Created before the Gui so that it captures the build too and outlives the group that logs.
    testsupport::LogCapture log("gui error\n");
    Gui gui(kThreeTabs, ThreePageGroup("", R"(<default idx="0"/>)"));
    ASSERT_EQ(gui.Build(), "");
    gui.Slot("ShowPage", 2);
    EXPECT_EQ(gui.Visible(kPages), (Strings{"A", "C"}));
    gui.Slot("HidePage_0");
    EXPECT_EQ(gui.Visible(kPages), Strings{"C"});
    // T0 is gone as well, since hiding a page takes its control along with its components.
    EXPECT_EQ(gui.Visible(kTabs), (Strings{"T1", "T2"}));
    gui.Slot("AllVisible");
    EXPECT_EQ(gui.Visible(kPages), kPages);

    // Bad indexes from slots are logged; nothing is thrown at the emitter.
    gui.Slot("HidePage", 3);
    // Valid indexes are 0 to 2. The call raises an error inside the slot before any page is
    // touched, so all three stay visible.
    gui.Slot("SetActive", 3);
    EXPECT_EQ(gui.Visible(kPages), kPages);
    // The messages can be looked for only when this category and level are being logged; the
    // visibility checks above hold either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Inavlid index for TabbedGroup::HidePage ").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Idx 3 not valid for tabbed button group G").size(), 1u);
    }
}

TEST(TabbedGroup, ADeletedComponentLeavesTheGroupInert)
{
    Gui gui(kThreeTabs, ThreePageGroup("", R"(<default idx="1"/>)"));
    ASSERT_EQ(gui.Build(), "");
    TabbedGroup& group = gui.Group();
    gui.tree.root.RemoveAndDeleteSmartChild(&gui.tree.Widget("C"));
    // Drops the builder's entry for the widget just deleted, so that the name no longer leads to
    // it.
    gui.tree.builder.shared.components.erase("C");
    // Losing C, a component of page 2, empties the whole group and not just that page.
    EXPECT_TRUE(group.GetPages().empty());
    gui.signals.clear();
    EXPECT_NO_THROW(group.SetActivePage(0, false));
    gui.Click("T0");
    EXPECT_EQ(gui.signals, Strings{});
    // Emptying the group changes no visibility: B was the active page and stays shown, and the
    // click on T0 has no page left to switch to.
    EXPECT_EQ(gui.Visible({"A", "B"}), Strings{"B"});
}

TEST(TabbedGroup, DeclarationErrorsFailTheBuild)
{
    struct Row
    {
        const char* actions;
        const char* error;
    };
    // Two rows rest on less obvious rules. "A,,B" has an empty name in the middle, which is looked
    // up and leaves the double space in the message. A default without idx counts as -1, which is
    // out of range like idx 2 in a group of two pages.
    const Row rows[] = {
        {R"(<tabbed_group title="G" bring-to-front="1" close-instead-of-open="1"/>)",
         "Attributes bring-to-front and close-instead-of-open are exclusives"},
        {R"(<tabbed_group title="G"><controller control="T0" component="A" component_off="B"/>
            <controller control="T1" component="C"/></tabbed_group>)",
         "Cannot add another connection when using a tabbed group controlled by one toggle for component G"},
        {R"(<tabbed_group title="G"><controller control="A" component="B"/></tabbed_group>)",
         "Controller (A) on group G should be a ButtonBase object (button, ibutton)"},
        {R"(<tabbed_group title="G"><controller control="T0" component="A,,B"/></tabbed_group>)",
         "[G] Mandatory component  not found."},
        {R"(<tabbed_group title="G"><controller control="T0" component="A"/>
            <controller control="T1" component="B"/><default idx="2"/></tabbed_group>)",
         "Idx 2 not valid for tabbed button group G"},
        {R"(<tabbed_group title="G"><controller control="T0" component="A"/>
            <controller control="T1" component="B"/><default/></tabbed_group>)",
         "Idx -1 not valid for tabbed button group G"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        Gui gui(kThreeTabs, row.actions);
        EXPECT_EQ(gui.Build(), row.error);
    }
}

TEST(TabbedGroup, AFinalCommaInAComponentListAddsNothing)
{
    Gui gui(kThreeTabs, R"(<tabbed_group title="G"><controller control="T0" component="A,B,"/>
        <controller control="T1" component="C"/></tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    // Unlike the empty name between two commas, the one after the last comma is dropped, so "A,B,"
    // gives two components.
    EXPECT_EQ(gui.Group().GetPages()[0].components.size(), 2u);
}

// ---- Bound to a parameter

const char* const kFourTabs = R"(<label title="A"/><label title="B"/><label title="C"/><label title="D"/>
    <ibutton title="T0"/><ibutton title="T1"/><ibutton title="T2"/><ibutton title="T3"/>)";
const Strings kFourPages = {"A", "B", "C", "D"};

// The param attribute on the default element is what makes the built group a
// TabbedGroupControlled.
std::string FourPageGroup(const std::string& parameter, const std::string& attributes = {})
{
    return R"(<tabbed_group title="G" )" + attributes + R"(>
        <controller control="T0" component="A"/><controller control="T1" component="B"/>
        <controller control="T2" component="C"/><controller control="T3" component="D"/>
        <default param=")"
           + parameter + R"("/></tabbed_group>)";
}

TEST(TabbedGroupControlled, ThePageFollowsTheParameterAndAClickWritesIt)
{
    Gui gui(kFourTabs, FourPageGroup("Page"));
    ASSERT_EQ(gui.Build(), "");
    EXPECT_TRUE(gui.Controlled().IsLoaded());
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"C"});

    gui.Journal().clear();
    gui.Click("T3");
    // Page 3 of four items is written as 3 / (4 - 1) = 1, enclosed in one begin and end pair.
    EXPECT_EQ(gui.Journal(), (Strings{"begin 7", "7=1", "end 7"}));
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"D"});

    // Host automation: the page follows.
    gui.generator.model.Set(7, 0.25f);
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"B"});
    EXPECT_EQ(gui.On({"T0", "T1", "T2", "T3"}), Strings{"T1"});
}

TEST(TabbedGroupControlled, AnEffectTypePageFollowsItsParameterWithoutControls)
{
    std::string labels;
    for (int i = 0; i < 18; ++i)
        labels += R"(<label title="P)" + std::to_string(i) + R"("/>)";
    Gui gui(labels, R"(<tabbed_group title="G"><for src="i" from="0" to="17"><controller component="P${i}"/></for>
        <default param="FX1_ModuleType"/></tabbed_group>)");
    // Set before building so that the group opens on it: 18 x 5/17 is about 5.29, which truncates
    // to page 5.
    gui.generator.model.params[9].value = 5.0f / 17.0f;
    ASSERT_EQ(gui.Build(), "");
    Strings all;
    for (int i = 0; i < 18; ++i)
        all.push_back("P" + std::to_string(i));
    EXPECT_EQ(gui.Group().GetPages().size(), 18u);
    EXPECT_EQ(gui.Visible(all), Strings{"P5"});

    // Covers both ends and a middle value. 1.0 gives 18 x 1 = 18, kept down to the last index 17;
    // 12/17 gives about 12.7 and so page 12.
    const std::pair<float, const char*> rows[] = {{0.0f, "P0"}, {1.0f, "P17"}, {12.0f / 17.0f, "P12"}};
    for (const auto& [value, page] : rows) {
        SCOPED_TRACE(page);
        gui.generator.model.Set(9, value);
        EXPECT_EQ(gui.Visible(all), Strings{page});
    }
    gui.Journal().clear();
    // Writes 3/17, which reads back as trunc(18 x 3/17) = trunc(3.18) = 3, so the page shown and
    // the value written agree.
    gui.Slot("ActivateParameterIdx_3");
    EXPECT_EQ(gui.Visible(all), Strings{"P3"});
    EXPECT_EQ(gui.Journal(), (Strings{"begin 9", "9=" + widgettest::FakeModel::Number(3.0f / 17.0f), "end 9"}));
}

TEST(TabbedGroupControlled, LoadingEmitsTheParametersPage)
{
    Gui gui(kFourTabs, FourPageGroup("Page", R"(set-active-on-show="false")"));
    // The build steps are run by hand instead of through Gui::Build(), because the signals have to
    // be connected between building the actions and the loaded notice that emits.
    ASSERT_EQ(gui.tree.Build(), "");
    gui.tree.builder.BuildActionsNode(gui.actionsDocument->root);
    TabbedGroupControlled& group = gui.Controlled();
    EXPECT_FALSE(group.IsLoaded());
    group.onAllGUILoaded();
    EXPECT_EQ(gui.signals, Strings{"SwitchVisible 2"});
    EXPECT_TRUE(group.IsLoaded());
}

TEST(TabbedGroupControlled, NoChangeAfterInitLeavesThePageToClicks)
{
    Gui gui(kFourTabs, FourPageGroup("Page", R"(no-change-after-init="true")"));
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"C"});
    // A value of 0 would select page A, but the group is already loaded, so the change is ignored.
    gui.generator.model.Set(7, 0.0f);
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"C"});
    gui.Click("T1");
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"B"});
    // The click still writes: page 1 of four items is 1 / (4 - 1).
    EXPECT_FLOAT_EQ(gui.generator.model.Value(7), 1.0f / 3.0f);
}

TEST(TabbedGroupControlled, ParameterSlotsWriteInOneGesture)
{
    Gui gui(kFourTabs, FourPageGroup("Page"));
    gui.generator.model.params[7].defaultValue = 0.25f;
    ASSERT_EQ(gui.Build(), "");
    gui.Journal().clear();
    gui.Slot("ActivateParameter", 2); // already the parameter's page: nothing written
    EXPECT_EQ(gui.Journal(), Strings{});
    gui.Slot("ActivateParameter", 0);
    EXPECT_EQ(gui.Journal(), (Strings{"begin 7", "7=0", "end 7"}));
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"A"});
    // Returns the parameter to its default of 0.25, hence trunc(4 x 0.25) = 1 and page B.
    gui.Slot("ResetParameter");
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"B"});

    // Switched by hand, the page comes back to the parameter's on refresh.
    gui.Group().TabbedGroup::SetActivePage(3, false);
    gui.Slot("RefreshParameter");
    EXPECT_EQ(gui.Visible(kFourPages), Strings{"B"});
}

// A page index beyond the parameter's items (a mismatch only strict builds
// report) writes at most 1, and a continuous parameter 0, never a value
// outside the normalized range.
TEST(TabbedGroupControlled, WrittenValuesStayNormalized)
{
    // Page 3 over the two items of "Pair" gives 3 / (2 - 1) = 3, limited to 1. "Gain" has no items
    // to divide by and gets 0.
    const std::pair<const char*, const char*> rows[] = {{"Pair", "8=1"}, {"Gain", "6=0"}};
    for (const auto& [parameter, written] : rows) {
        SCOPED_TRACE(parameter);
        Gui gui(kFourTabs, FourPageGroup(parameter));
        ASSERT_EQ(gui.Build(), "");
        gui.Journal().clear();
        gui.Click("T3");
        // Stops the test here if the gesture isn't exactly begin, value, end, as the next line
        // indexes the middle entry.
        ASSERT_EQ(gui.Journal().size(), 3u);
        EXPECT_EQ(gui.Journal()[1], written);
    }
}

TEST(TabbedGroupControlled, StrictBuildsCheckTheItemsAgainstThePages)
{
    struct Row
    {
        std::string actions;
        const char* error;
    };
    // Several pages need as many items as pages, while a single page needs two items, one for off
    // and one for on. So "Pair" is wrong for four pages and right for one, and "Page" the reverse.
    const Row rows[] = {
        {FourPageGroup("Page"), ""},
        {FourPageGroup("Pair"),
         "There is not as many parameter id as buttons in the tabbed group 'G'. comp: 4 param: 2"},
        {R"(<tabbed_group title="G"><controller control="T0" component="A"/><default param="Pair"/></tabbed_group>)",
         ""},
        {R"(<tabbed_group title="G"><controller control="T0" component="A"/><default param="Page"/></tabbed_group>)",
         "Parameter used for tabbed group 'G' with 2 elements should have 2 items instead of 4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        // The flag value 2 turns the check on; with the default of 0 the four-page group on "Pair"
        // builds without error, as the test above relies on.
        Gui gui(kFourTabs, row.actions, 2);
        EXPECT_EQ(gui.Build(), row.error);
    }
}

TEST(TabbedGroupControlled, OnePageWritesTheToggleState)
{
    Gui gui(R"(<label title="A"/><ibutton title="T0"/>)",
            R"(<tabbed_group title="G"><controller control="T0" component="A"/><default param="Pair"/></tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    // "Pair" starts at 0, which is page 0 and so means off. With no component_off given, nothing
    // shows in place of A.
    EXPECT_EQ(gui.Visible({"A"}), Strings{});
    gui.Journal().clear();
    gui.Click("T0");
    // Switching on counts as index 1 of two items: 1 / (2 - 1) = 1.
    EXPECT_EQ(gui.Journal(), (Strings{"begin 8", "8=1", "end 8"}));
    EXPECT_EQ(gui.Visible({"A"}), Strings{"A"});
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
