/*
 * Runs tab groups through the complete XML build instead of calling their parsing directly.
 * TabBuild holds one build context with shortcuts to its objects, and TabGroup writes the actions
 * text that most cases share. The tests then drive a group through its slots or its buttons and
 * compare the current tab, lights, visibility, signal order and log lines. Log expectations are
 * checked only where the capture is active for that level.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexTabGroup.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Three buttons; "s" belongs to tabs 0 and 1.
const std::string kTabComponents = "<pn3_back_button title='b 0'/><pn3_back_button title='b1'/><pn3_back_button title='b2'/>"
                                   "<syxcomponent title='a'/><syxcomponent title='s'/><syxcomponent title='c'/>"
                                   "<syxcomponent title='d'/>";

// Tab 0 holds a and s, tab 1 holds s and c, tab 2 holds d. Only the first controller has a title,
// so tab 0 can be selected by SetActive_b_0 and by SetActive_First. An empty defaultElement leaves
// the default at 0.
std::string TabGroup(const std::string& attributes, const std::string& defaultElement)
{
    return "<tab_group title='tabs' " + attributes + ">" + defaultElement
           + "<controller control='b 0' title='First'><component name='a'/><component name='s'/></controller>"
             "<controller control='b1'><component name='s'/><component name='c'/></controller>"
             "<controller control='b2'><component name='d'/></controller></tab_group>";
}

// The controller and the root come before shared because shared is built from both. In the reverse
// order of destruction it also goes first, while they still exist.
struct TabBuild
{
    TabBuild() : controller(MakeHardwareController()), root("root"), shared(controller->Hardware(), controller.get(), &root) {}
    bool Build(const std::string& components, const std::string& actions)
    {
        return SysexUIBuilder::BuildSysexBrowserFromXML(
            shared, "<rootnode><syxcomponents>" + components + "</syxcomponents><actions>" + actions + "</actions></rootnode>",
            "keys-generated.xml");
    }
    // Works only for a registered group: at() throws when the name is not among the actions.
    SysexTabGroup& Group() { return dynamic_cast<SysexTabGroup&>(*shared.GetActions().at("tabs")); }
    SysexButton& Button(const std::string& name) { return dynamic_cast<SysexButton&>(*shared.GetComponents().at(name)); }
    bool Visible(const std::string& name) { return shared.GetComponents().at(name)->IsVisible(); }
    // The slot is looked up by its exact name, with spaces already replaced in names made from a
    // control.
    void Call(const std::string& slot) { (*Group().GetSlotAs<void()>(slot))(); }
    // "Activated_<n> <v>" and "state <n>", in order.
    void Watch()
    {
        // Connects after the build, so the signals of the initial selection are not in the
        // journal. Each lambda copies its signal name, which ends with the loop pass.
        for (std::size_t tab = 0; tab < Group().GetTabCount(); ++tab) {
            const std::string signal = "Activated_" + std::to_string(tab);
            Group().GetSignalAs<void(int)>(signal)->connect(
                [this, signal](int v) { journal.push_back(signal + " " + std::to_string(v)); });
        }
        Group().StateChanged.connect([this](int v) { journal.push_back("state " + std::to_string(v)); });
    }
    HardwareControllerPtr controller;
    SysexComponent root;
    SysexShared shared;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;
} // namespace

// With default 1 the forced selection goes through tabs 0 and 2: a and d are hidden, while s stays
// because tab 1 holds it too.
TEST(SysexTabGroup, TheBuildSelectsTheDefaultTabAndHidesTheOthers)
{
    TabBuild build;
    ASSERT_TRUE(build.Build(kTabComponents, TabGroup("", "<default index='1'/>")));
    EXPECT_EQ(build.Group().GetCurrent(), 1u);
    EXPECT_FALSE(build.Button("b 0").IsOn());
    EXPECT_TRUE(build.Button("b1").IsOn());
    EXPECT_FALSE(build.Button("b2").IsOn());
    EXPECT_FALSE(build.Visible("a"));
    // Shared with tab 0, whose forced deselection must not hide it.
    EXPECT_TRUE(build.Visible("s"));
    EXPECT_TRUE(build.Visible("c"));
    EXPECT_FALSE(build.Visible("d"));
}

// A component that the description hides stays hidden even when its own tab is the one selected by
// the build.
TEST(SysexTabGroup, TheForcedSelectionOnlyHides)
{
    TabBuild build;
    testsupport::LogCapture log("controllers debug\n");
    // "c" of the default tab is hidden by the description; "s" is shared with tab 0.
    ASSERT_TRUE(build.Build("<pn3_back_button title='b 0'/><pn3_back_button title='b1'/><pn3_back_button title='b2'/>"
                            "<syxcomponent title='a'/><syxcomponent title='s'/><syxcomponent title='c' hide='1'/>"
                            "<syxcomponent title='d'/>",
                            TabGroup("", "<default index='1'/>")));
    EXPECT_FALSE(build.Visible("c"));
    EXPECT_TRUE(build.Visible("s"));
    EXPECT_FALSE(build.Visible("a"));
    if (testsupport::LogCapture::Active("controllers", 2)) {
        // The forced path collects nothing to activate, so it writes no such line.
        EXPECT_TRUE(log.Matching(2, ": Activating").empty());
    }
}

TEST(SysexTabGroup, AChangeSwitchesButtonsAndComponentsAndKeepsSharedOnesUntouched)
{
    TabBuild build;
    // No default element, so the build selects tab 0 and the test starts with a and s as the
    // active components.
    ASSERT_TRUE(build.Build(kTabComponents, TabGroup("", "")));
    build.Watch();
    std::vector<int> sharedVisibility;
    build.shared.GetComponents().at("s")->VisibilityChanged.connect([&](int v) { sharedVisibility.push_back(v); });
    testsupport::LogCapture log("controllers debug\n");

    build.Call("SetActive_b1");
    // The old tab reports 0 first, then the new tab 1, and the group's own signal closes the
    // change.
    EXPECT_EQ(build.journal, (Lines{"Activated_0 0", "Activated_1 1", "state 1"}));
    EXPECT_FALSE(build.Button("b 0").IsOn());
    EXPECT_TRUE(build.Button("b1").IsOn());
    EXPECT_FALSE(build.Visible("a"));
    EXPECT_TRUE(build.Visible("s"));
    EXPECT_TRUE(build.Visible("c"));
    // Being in both tabs, s falls out of both set differences, so SetVisible is not called and its
    // signal stays silent.
    EXPECT_TRUE(sharedVisibility.empty());
    if (testsupport::LogCapture::Active("controllers", 2)) {
        EXPECT_EQ(log.Matching(2, ": Deactivating a").size(), 1u);
        EXPECT_EQ(log.Matching(2, ": Activating c").size(), 1u);
        // The cut-off word matches "Activating s" as well as "Deactivating s".
        EXPECT_TRUE(log.Matching(2, "ctivating s").empty());
    }

    build.journal.clear();
    // Selecting the current tab ends at the first test in SetState, before any signal, whether it
    // comes by name or by number.
    build.Call("SetActive_b1"); // the current tab
    (*build.Group().GetSlotAs<void(int)>("SetActive"))(1);
    EXPECT_TRUE(build.journal.empty());

    build.Call("SetActive_First");
    EXPECT_EQ(build.Group().GetCurrent(), 0u);
    // Tab 0 is already current, so this exercises just the slot name made from 'b 0'.
    build.Call("SetActive_b_0");
    EXPECT_EQ(build.Group().GetCurrent(), 0u);
    // With notification on, the button fires ToggleOn, whose handler calls SetState(2). That hides
    // a and s, which tab 2 lacks, and shows d.
    build.Button("b2").SetStatus(true, true); // a button switched on selects its tab
    EXPECT_EQ(build.Group().GetCurrent(), 2u);
    EXPECT_FALSE(build.Button("b 0").IsOn());
    EXPECT_TRUE(build.Visible("d"));
    EXPECT_FALSE(build.Visible("s"));
}

// Each row starts from "none", reached by asking for default 5 with three tabs. The first Next
// then gives 0, because kNone plus one wraps to zero, and a Next on tab 2 is not passed on since 3
// is no tab.
TEST(SysexTabGroup, PrevNextAndResetStayWithinTheTabs)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> slots;
        uint64_t current;
    };
    // A default out of range leaves the group with no tab after the build.
    const Case cases[] = {
        {"next from none", {"Next"}, 0},
        {"prev from none", {"Prev"}, SysexTabGroup::kNone},
        {"prev on 0", {"Next", "Prev"}, 0},
        {"next at the end", {"Next", "Next", "Next", "Next"}, 2},
        {"back", {"Next", "Next", "Prev"}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        TabBuild build;
        testsupport::LogCapture log("controllers error\n");
        ASSERT_TRUE(build.Build(kTabComponents, TabGroup("", "<default index='5'/>")));
        if (testsupport::LogCapture::Active("controllers", 4)) {
            // Shows that the default was refused by SetState at the end of the build, not while
            // the XML was read.
            EXPECT_EQ(log.Matching(4, "tabs - Trying to set a state that doesn't exists : 5").size(), 1u);
        }
        ASSERT_EQ(build.Group().GetCurrent(), SysexTabGroup::kNone);
        for (const std::string& slot : row.slots)
            build.Call(slot);
        EXPECT_EQ(build.Group().GetCurrent(), row.current);
    }
    // Reset goes back to the default given in the description, here 2, not to tab 0.
    TabBuild build;
    ASSERT_TRUE(build.Build(kTabComponents, TabGroup("", "<default index='2'/>")));
    build.Call("SetActive_b1");
    build.Call("Reset");
    EXPECT_EQ(build.Group().GetCurrent(), 2u);
}

// Both rows start on tab 2 and switch its button off. Without all-off-idx the handler lights the
// button again and the tab stays; with all-off-idx 0 the group moves to tab 0.
TEST(SysexTabGroup, SwitchingOffTheActiveButtonKeepsItLitOrGoesToTheAllOffTab)
{
    struct Case
    {
        const char* attributes;
        uint64_t current;
        bool lit;
    };
    const Case cases[] = {{"", 2, true}, {"all-off-idx='0'", 0, false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.attributes);
        TabBuild build;
        ASSERT_TRUE(build.Build(kTabComponents, TabGroup(row.attributes, "<default index='2'/>")));
        build.Button("b2").SetStatus(false, true);
        EXPECT_EQ(build.Group().GetCurrent(), row.current);
        EXPECT_EQ(build.Button("b2").IsOn(), row.lit);
        // Button 'b 0' is lit in the all-off row only, so exactly one of the two buttons is on in
        // each row.
        EXPECT_EQ(build.Button("b 0").IsOn(), !row.lit);
    }
}

// An exception from the group's parsing ends the build with false, and its text appears in the log
// after the path.
TEST(SysexTabGroup, ABadControllerFailsTheBuildByItsText)
{
    struct Case
    {
        const char* label;
        std::string actions;
        std::string logged;
    };
    // Must match the builder's log text and the path that TabBuild::Build passes in.
    const std::string prefix = ": [SYXML] Error on parse file keys-generated.xml : ";
    const Case cases[] = {
        {"non-button", "<tab_group title='tabs'><controller control='a'/></tab_group>",
         prefix + "[SYXML] Cannot point non-button component 'a' to tab group 'tabs'"},
        {"unknown control", "<tab_group title='tabs'><controller control='x'/></tab_group>",
         prefix + "[SYXML] Cannot find reference to component named x in XML"},
        {"unknown component", "<tab_group title='tabs'><controller control='b1'><component name='x'/></controller></tab_group>",
         prefix + "[SYXML] Cannot find component named x in tab_group tabs"},
        {"no control", "<tab_group title='tabs'><controller/></tab_group>",
         prefix + "Attribute (control) required not defined"},
        {"no default index", "<tab_group title='tabs'><default/></tab_group>",
         prefix + "Attribute (index) required not defined"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        testsupport::LogCapture log("controllers error\n");
        TabBuild build;
        EXPECT_FALSE(build.Build(kTabComponents, row.actions));
        if (testsupport::LogCapture::Active("controllers", 4)) {
            EXPECT_EQ(log.Matching(4, row.logged).size(), 1u);
        }
    }
}

// Components are built before actions, so the component 'tabs' takes the name first and the group
// is refused. The group is still owned and initialised, which shows in b1 being on and a being
// hidden. Group() cannot be used here, so the checks go through the components.
TEST(SysexTabGroup, AGroupUnderATakenNameIsInitialisedButUnreachable)
{
    TabBuild build;
    testsupport::LogCapture log("controllers error\n");
    ASSERT_TRUE(build.Build(kTabComponents + "<syxcomponent title='tabs'/>",
                            TabGroup("", "<default index='1'/><unknown/>")));
    EXPECT_EQ(build.shared.GetActions().count("tabs"), 0u);
    EXPECT_TRUE(build.Button("b1").IsOn());
    EXPECT_FALSE(build.Visible("a"));
    if (testsupport::LogCapture::Active("controllers", 4)) {
        // An unknown child is logged and skipped; the build still succeeds.
        EXPECT_EQ(log.Matching(4, ": Unknown tag unknown in tab_group tabs").size(), 1u);
    }
}
