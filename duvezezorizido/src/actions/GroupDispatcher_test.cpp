/*
 * Builds a dispatcher from XML over three fake group parameters and four real components, then
 * drives it as the interface would, through slots, clicks and parameter changes.
 * GroupDispatcherBuild journals the emitted signals in order, so the tests can check both what was
 * reported and in which sequence. Take empties the journal between steps. The linked-view test
 * goes further and builds two connected actions, where a group made by clicks decides which
 * parameters move together.
 */
#include "duvezezorizido/src/actions/GroupDispatcher.h"
#include "duvezezorizido/src/actions/ViewLinkedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// Three entries over the group parameters 1, 2, 3 (five items each), shown by
// the components "C1", "C2" (both for entry 0) and "C3", "C4"; signals
// journalled as "<signal> <args>".
struct GroupDispatcherBuild
{
    // With five items a value is the group divided by 4, so 0.25 is group 1 and 0.75 is group 3.
    // The components are registered by name because the dispatcher looks them up while it is
    // built; parameter values that a test needs at the start are set before Make.
    GroupDispatcherBuild() : tree("")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        for (int32_t id : {1, 2, 3})
            generator.model.params[id] = {"Group" + std::to_string(id), 0.0f, 5};
        for (const char* name : {"C1", "C2", "C3", "C4"}) {
            components.push_back(std::make_unique<SmartComponent>(name));
            components.back()->setBounds(0, 0, 10, 10);
            tree.builder.shared.components[name] = components.back().get();
        }
    }
    // Returns an empty string on success and the message of the refusal otherwise, so one
    // comparison covers both outcomes.
    std::string Make(const std::string& element = R"(<group_dispatcher>)"
                                                  R"(<node name="N0" param="1"><component name="C1"/><component name="C2"/></node>)"
                                                  R"(<node name="N1" param="2"><component name="C3"/></node>)"
                                                  R"(<node name="N2" param="3"><component name="C4"/></node>)"
                                                  R"(</group_dispatcher>)")
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "group_dispatcher", "GD");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        dispatcher = dynamic_cast<GroupDispatcher*>(action.get());
        if (dispatcher == nullptr)
            return "no dispatcher";
        // Connected once the dispatcher exists, so the journal starts with the first signal after
        // the build.
        dispatcher->GetSignalAs<void(int, int)>("GroupChanged")->connect([this](int entry, int group) {
            journal.push_back("GroupChanged " + std::to_string(entry) + " " + std::to_string(group));
        });
        // The signal name is captured by value: it is the loop variable, gone by the time the
        // signal fires, while the literal it points to stays.
        for (const char* signal : {"SelectGroup", "GroupIsEmpty", "GroupIsNonEmpty"})
            dispatcher->GetSignalAs<void(int)>(signal)->connect(
                [this, signal](int group) { journal.push_back(signal + (" " + std::to_string(group))); });
        return {};
    }
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, Args... args)
    {
        auto function = dispatcher->GetSlotAs<Signature>(slot);
        // Stops before an empty slot is called. The ASSERT leaves Call only, so the test itself
        // goes on.
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }
    // Calls the mouse handlers directly. JUCE's hit testing, which honours
    // setInterceptsMouseClicks, plays no part, so the enabled state is checked separately.
    void Click(const std::string& name)
    {
        SmartComponent& component = *tree.builder.shared.components.at(name);
        component.mouseDown(widgettest::EventOn(component));
        component.mouseUp(widgettest::EventOn(component));
    }
    SmartComponent& Component(const std::string& name) { return *tree.builder.shared.components.at(name); }
    // Empties the parameter journal too, so each step starts clean on both sides.
    Strings Take()
    {
        Strings taken;
        taken.swap(journal);
        generator.model.journal.clear();
        return taken;
    }
    // The action is declared after the generator, the tree and the components, and is therefore
    // destroyed before them: its destructor still finds live components to stop listening to.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::vector<std::unique_ptr<SmartComponent>> components;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    GroupDispatcher* dispatcher = nullptr;
    Strings journal;
};

// The order is that of RefreshEmptyness: groups 1 to 4, each with its state, whether it changed or
// not.
const Strings kGroupDispatcherOnlyTwo = {"GroupIsEmpty 1", "GroupIsNonEmpty 2", "GroupIsEmpty 3", "GroupIsEmpty 4"};
const Strings kGroupDispatcherNone = {"GroupIsEmpty 1", "GroupIsEmpty 2", "GroupIsEmpty 3", "GroupIsEmpty 4"};

} // namespace

TEST(GroupDispatcher, AClickGroupsAndASecondClickUngroups)
{
    GroupDispatcherBuild built;
    ASSERT_EQ(built.Make(), "");
    built.Call<void(int)>("EditModeChanged", 1);
    // This second call is what enables the components; switching edit mode on only sets the flag.
    built.Call<void(int)>("CurrentGroupNumberChanged", 2);
    EXPECT_TRUE(built.Component("C3").isEnabled());
    // Discards anything reported during the setup, so the next Take shows the click alone.
    built.Take();

    built.Click("C3");
    EXPECT_FLOAT_EQ(built.generator.model.Value(2), 0.5f); // 2 / (5 - 1)
    // The exact list matters: counting by hand after the view update had already recounted would
    // add signals or raise the count to 2.
    Strings expected = {"GroupChanged 1 2"};
    expected.insert(expected.end(), kGroupDispatcherOnlyTwo.begin(), kGroupDispatcherOnlyTwo.end());
    EXPECT_EQ(built.Take(), expected);
    EXPECT_EQ(built.Component("C3").GetBorder().GetColour(), 0xffec9cf9u);
    EXPECT_FLOAT_EQ(built.Component("C3").GetBorder().GetDashLength(), -1.0f);
    EXPECT_EQ(built.dispatcher->GetGroupCounts()[2], 1);

    // The entry is already in the current group, so the same click takes it out.
    built.Click("C3");
    EXPECT_FLOAT_EQ(built.generator.model.Value(2), 0.0f);
    expected = {"GroupChanged 1 0"};
    expected.insert(expected.end(), kGroupDispatcherNone.begin(), kGroupDispatcherNone.end());
    EXPECT_EQ(built.Take(), expected);
    EXPECT_EQ(built.Component("C3").GetBorder().GetColour(), 0xffffffffu); // white in edit mode
    EXPECT_FLOAT_EQ(built.Component("C3").GetBorder().GetDashLength(), 2.0f);
    EXPECT_EQ(built.dispatcher->GetGroupCounts()[2], 0);

    // Either component of an entry stands for it.
    built.Click("C2");
    // C2 belongs to entry 0, whose parameter is 1. C1 takes the colour as well, because a view
    // update paints all components of the entry.
    EXPECT_FLOAT_EQ(built.generator.model.Value(1), 0.5f);
    EXPECT_EQ(built.Component("C1").GetBorder().GetColour(), 0xffec9cf9u);
}

// Entry 2 starts in group 1 and the others are ungrouped, so both kinds of border can be compared
// after the mode ends.
TEST(GroupDispatcher, LeavingEditModeDisablesTheComponentsAndGreysTheUngrouped)
{
    GroupDispatcherBuild built;
    built.generator.model.params[3].value = 0.25f; // group 1
    ASSERT_EQ(built.Make(), "");
    built.Call<void(int)>("EditModeChanged", 1);
    // Group 0 is enough here: the call is needed for the refresh that enables the components.
    built.Call<void(int)>("CurrentGroupNumberChanged", 0);
    EXPECT_TRUE(built.Component("C1").isEnabled());
    // Leaving edit mode refreshes by itself, without another call for the current group.
    built.Call<void(int)>("EditModeChanged", 0);
    EXPECT_FALSE(built.Component("C1").isEnabled());
    EXPECT_EQ(built.Component("C1").GetBorder().GetColour(), 0xff5e5e62u);
    EXPECT_FLOAT_EQ(built.Component("C1").GetBorder().GetDashLength(), 2.0f);
    // A grouped component keeps its solid border outside edit mode; only the ungrouped ones are
    // dashed.
    EXPECT_FLOAT_EQ(built.Component("C4").GetBorder().GetDashLength(), -1.0f);
}

TEST(GroupDispatcher, ClearGroupUngroupsItsEntries)
{
    GroupDispatcherBuild built;
    built.generator.model.params[1].value = 0.75f; // group 3
    built.generator.model.params[3].value = 0.75f;
    ASSERT_EQ(built.Make(), "");
    built.Call<void(int)>("ClearGroupInt", 3);
    EXPECT_FLOAT_EQ(built.generator.model.Value(1), 0.0f);
    EXPECT_FLOAT_EQ(built.generator.model.Value(3), 0.0f);
    // Both writes report their own changes first, so only the last two signals are compared: the
    // group is told empty, then the selection returns to none.
    const Strings taken = built.Take();
    // Keeps end() - 2 inside the list.
    ASSERT_GE(taken.size(), 2u);
    EXPECT_EQ((Strings{taken.end() - 2, taken.end()}), (Strings{"GroupIsEmpty 3", "SelectGroup 0"}));
}

TEST(GroupDispatcher, RefreshSlotsReportTheCurrentGroups)
{
    GroupDispatcherBuild built;
    built.generator.model.params[2].value = 0.5f; // group 2
    ASSERT_EQ(built.Make(), "");
    built.Call<void(int)>("RefreshGroup", 1);
    // The entries are 0 to 2, so this call must add nothing to the journal.
    built.Call<void(int)>("RefreshGroup", 3); // outside the list
    built.Call<void()>("RefreshEmptyness");
    Strings expected = {"GroupChanged 1 2"};
    expected.insert(expected.end(), kGroupDispatcherOnlyTwo.begin(), kGroupDispatcherOnlyTwo.end());
    EXPECT_EQ(built.Take(), expected);
}

TEST(GroupDispatcher, ItemIndexesAboveFourCountAsTheLastGroup)
{
    GroupDispatcherBuild built;
    // 0.95 x 7 = 6.65, which rounds to item 7 of 0 to 7 and counts as group 4.
    built.generator.model.params[1] = {"Wide", 0.95f, 8}; // item 7
    ASSERT_EQ(built.Make(), "");
    // The counts are all zero until something recounts, so this call has to come before they are
    // read.
    built.Call<void()>("RefreshEmptyness");
    EXPECT_EQ(built.dispatcher->GetGroupCounts()[4], 1);
    built.Call<void(int)>("ClearGroupInt", 9); // no such group: nothing
    EXPECT_FLOAT_EQ(built.generator.model.Value(1), 0.95f);
    built.Call<void(int)>("CurrentGroupNumberChanged", 7);
    EXPECT_EQ(built.dispatcher->GetCurrentGroup(), 0);
}

// The entry outlives its component: it keeps its parameter and still counts towards its group.
TEST(GroupDispatcher, ADeletedComponentIsDropped)
{
    GroupDispatcherBuild built;
    ASSERT_EQ(built.Make(), "");
    // Destroying the component notifies the dispatcher, which drops its pointer.
    built.components[2].reset(); // C3
    // The map holds a plain pointer, which would otherwise be left pointing to the destroyed
    // component.
    built.tree.builder.shared.components.erase("C3");
    EXPECT_TRUE(built.dispatcher->GetGroupEntries()[1].components.empty());
    // Walks all the components of all entries, so a pointer left behind would be used here.
    built.Call<void(int)>("CurrentGroupNumberChanged", 1);
    built.generator.model.Set(2, 0.25f);
    EXPECT_EQ(built.dispatcher->GetGroupCounts()[1], 1);
}

TEST(GroupDispatcher, GroupChangesDriveALinkedViewGroup)
{
    GroupDispatcherBuild built;
    // All three start at 0.1, so the checks below tell a value that was passed on from one left
    // alone.
    for (int32_t id : {11, 12, 13})
        built.generator.model.params[id].value = 0.1f;
    // The entry index sent with GroupChanged selects the view parameter by position: entries 0, 1
    // and 2 go with parameters 11, 12 and 13.
    const auto actions = xml_tools::CreateDocumentFromString(
        R"(<actions><group_dispatcher title="GD">)"
        R"(<node name="N0" param="1"><component name="C1"/></node>)"
        R"(<node name="N1" param="2"><component name="C3"/></node>)"
        R"(<node name="N2" param="3"><component name="C4"/></node></group_dispatcher>)"
        R"(<view_linked_group title="VLG"><multiple_params param="11"/><multiple_params param="12"/>)"
        R"(<multiple_params param="13"/></view_linked_group>)"
        R"(<connect src="GD" signal="GroupChanged" dest="VLG" slot="ChangeGroupValue"/></actions>)",
        false);
    // BuildActionsNode also makes the connection, so Make is not used and the signals are not
    // journalled here.
    ASSERT_TRUE(built.tree.builder.BuildActionsNode(actions->root));
    auto& dispatcher = dynamic_cast<GroupDispatcher&>(*built.tree.builder.shared.actions.at("GD"));
    auto edit = dispatcher.GetSlotAs<void(int)>("EditModeChanged");
    auto select = dispatcher.GetSlotAs<void(int)>("CurrentGroupNumberChanged");
    ASSERT_TRUE(edit.has_value() && select.has_value());
    (*edit)(1);
    (*select)(1);
    // The two clicks put entries 0 and 1 in group 1. A change of parameter 11 then reaches 12,
    // while 13 belongs to the ungrouped entry 2 and keeps its 0.1.
    built.Click("C1");
    built.Click("C3");
    built.generator.model.Set(11, 0.6f);
    EXPECT_FLOAT_EQ(built.generator.model.Value(12), 0.6f);
    EXPECT_FLOAT_EQ(built.generator.model.Value(13), 0.1f);
}

TEST(GroupDispatcher, DeclarationErrorsStopTheBuildWithTheirText)
{
    // The texts are compared whole, including the space that ends the first one. GD is the action
    // name given by Make.
    const std::pair<const char*, const char*> rows[] = {
        {R"(<group_dispatcher><node name="N0"><component name="C1"/></node></group_dispatcher>)",
         "[Group Dispatcher] GD : The node N0 does not have a parameter "},
        {R"(<group_dispatcher><node name="N0" param="1"><component name="Nobody"/></node></group_dispatcher>)",
         "[Group Dispatcher] GD : Child component Nobody of node N0 does not exist."},
    };
    for (const auto& [element, error] : rows) {
        SCOPED_TRACE(element);
        // A fresh build for each row, so nothing from one refusal carries over to the next.
        GroupDispatcherBuild built;
        EXPECT_EQ(built.Make(element), error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
