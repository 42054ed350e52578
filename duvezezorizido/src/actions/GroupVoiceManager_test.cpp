/*
 * Drives the manager through a fixture that builds real comboboxes and buttons over a fake
 * parameter model, creates the action from an XML string and replaces the modal menu with a
 * recorded answer. A test sets `choice`, calls Click and then compares the menu rows, the lit
 * buttons, the emitted groups and the requested copies. The fixture does not call onAllGUILoaded
 * on the action, so a test that needs the first voice's group as the edited one calls it itself.
 * When the declaration is refused, `manager` stays null and `failure` holds the text, which is why
 * tests assert on the pointer before clicking.
 */
#include "duvezezorizido/src/actions/GroupVoiceManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using GroupVoiceManagerRows = std::vector<std::string>;

// Records the group copies asked of it.
struct GroupVoiceManagerPresets : IPresetManager
{
    bool CopyChildParameters(int32_t source, int32_t destination) override
    {
        // Source and destination are kept as text, so a copy of group 0 into group 2 reads "0->2".
        copies.push_back(std::to_string(source) + "->" + std::to_string(destination));
        return true;
    }
    std::vector<std::string> copies;
};

// Four voices: comboboxes "V0".."V3" over the parameters 10..13 (four
// items; 13 has eight) and edit buttons "E0".."E3"; the manager's parameter
// is 20 (four items). The menu's rows are recorded and `choice` answered.
struct GroupVoiceManagerBuild
{
    // The widgets are built first because the action looks them up by name. With fewer than four
    // groups given, the remaining comboboxes stay at item 0.
    explicit GroupVoiceManagerBuild(const std::string& element, std::vector<int> groups = {0, 0, 1, 1})
        : tree(R"(<combobox title="V0" param="10"/><combobox title="V1" param="11"/>)"
               R"(<combobox title="V2" param="12"/><combobox title="V3" param="13"/>)"
               R"(<button title="E0"/><button title="E1"/><button title="E2"/><button title="E3"/>)",
               &presets)
    {
        for (int32_t id : {10, 11, 12, 20})
            generator.model.params[id] = {"P" + std::to_string(id), 0.0f, 4};
        // Eight items let V3 show a value such as 5 that is no valid group among four.
        generator.model.params[13] = {"P13", 0.0f, 8};
        tree.builder.shared.parameterControllerGenerator = &generator;
        built = tree.Build();
        for (size_t voice = 0; voice < groups.size(); ++voice)
            SetGroup(static_cast<int>(voice), groups[voice]);
        document = xml_tools::CreateDocumentFromString(element, false);
        // A refused declaration is turned into text, so a test can compare the message; action and
        // manager then stay null.
        try {
            action = tree.builder.CreateAction(document->root, "groupvoicemanager", "Groups");
        } catch (const CException& error) {
            failure = testsupport::MessageOf(error);
        }
        manager = dynamic_cast<GroupVoiceManager*>(action.get());
        if (!manager)
            return;
        // Connected before any test action, so `emitted` holds the groups in the order they were
        // signalled. The lambdas capture this, so the fixture must not be moved.
        manager->GetSignalAs<void(int)>("CurrentEditedGroupChanged")->connect([this](int group) {
            emitted.push_back(group);
        });
        manager->runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            // Cleared on each call, so `rows` describes the last menu only.
            rows.clear();
            for (juce::PopupMenu::MenuItemIterator item(menu); item.next();) {
                const auto& entry = item.getItem();
                // Separators are told apart first, since they have no text to record. A header
                // becomes "# Assign To" and an item its id and text, such as "1 G1".
                if (entry.isSeparator)
                    rows.push_back("---");
                else
                    rows.push_back((entry.isSectionHeader ? "# " : std::to_string(entry.itemID) + " ")
                                   + entry.text.toStdString());
            }
            return choice;
        };
    }
    // The voice's combobox shows the group (item index of its parameter).
    void SetGroup(int voice, int group)
    {
        const int32_t id = 10 + voice;
        const int items = generator.model.params[id].items;
        // The model takes a value from 0 to 1, so the index is divided by the last index: group 1
        // of four items is 1/3, and group 5 of eight is 5/7.
        generator.model.Set(id, static_cast<float>(group) / static_cast<float>(items - 1));
    }
    // Reads the raw index of the combobox, which may lie outside the groups the manager accepts.
    int Shown(int voice) { return tree.As<Combobox>("V" + std::to_string(voice)).GetParamIdxDisplayed(); }
    // Calls the manager's handler directly instead of sending the event through the component, so
    // `manager` must not be null. The handler goes by the component pointer; the event only fills
    // the signature.
    void Click(const std::string& widget)
    {
        SmartComponent& component = tree.Widget(widget);
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f},
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &component, &component, now, {1.0f, 1.0f}, now, 1, false);
        manager->onSmartComponentClicked(&component, e);
    }
    // Reads all four buttons, including those a shorter declaration does not hand to the manager.
    std::vector<bool> Lit()
    {
        std::vector<bool> lit;
        for (int voice = 0; voice < 4; ++voice)
            lit.push_back(tree.As<Button>("E" + std::to_string(voice)).GetState());
        return lit;
    }

    // Members are built in this order and destroyed in reverse. The presets must exist before the
    // tree takes their address, and the action goes before the tree, so its widgets are still
    // there when it stops listening.
    GroupVoiceManagerPresets presets;
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    GroupVoiceManager* manager = nullptr;
    std::string failure;
    std::vector<int> emitted;
    GroupVoiceManagerRows rows;
    // 0 is the dismissed menu, so a click on a combobox changes nothing until a test sets another
    // id.
    int choice = 0;
};

// The number of children and the declared count are separate, so a test can make them differ. The
// count is text to allow values beyond an int, and `extra` lands inside the opening tag, so it
// needs a leading space.
std::string GroupVoiceManagerElement(int voices, const std::string& extra = {}, const char* count = "4")
{
    std::string element =
        std::string(R"(<groupvoicemanager title="Groups" param="20" nb-voices=")") + count + "\"" + extra + ">";
    for (int voice = 0; voice < voices; ++voice)
        element += R"(<children group_component="V)" + std::to_string(voice) + R"(" edit_component="E)"
                   + std::to_string(voice) + R"("/>)";
    return element + "</groupvoicemanager>";
}

} // namespace

TEST(GroupVoiceManager, CreatingANewGroupTakesTheSmallestFreeOneAsACopyOfTheEditedGroup)
{
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(4));
    ASSERT_EQ(build.built, "");
    ASSERT_NE(build.manager, nullptr) << build.failure;
    EXPECT_EQ(build.manager->GetListenerName(), "Groups_Listener");
    build.action->onAllGUILoaded();
    EXPECT_EQ(build.manager->GetEditedGroup(), 0);
    // The id is the count plus one, here 4 + 1.
    build.choice = 5; // "Create New group"
    build.Click("V2");
    EXPECT_EQ(build.rows, (GroupVoiceManagerRows{"# Assign To", "1 G1", "2 G2", "---", "5 Create New group"}));
    // V2 was in group 1, yet the copy starts from 0: the source is the edited group, not the
    // clicked voice's. Groups 0 and 1 are in use, so 2 is the smallest free one.
    EXPECT_EQ(build.presets.copies, (std::vector<std::string>{"0->2"}));
    EXPECT_EQ(build.Shown(2), 2);
    EXPECT_EQ(build.manager->GetEditedGroup(), 2);
    EXPECT_EQ(build.Lit(), (std::vector<bool>{false, false, true, false}));
    // The 0 comes from onAllGUILoaded and the 2 from the assignment.
    EXPECT_EQ(build.emitted, (std::vector<int>{0, 2}));
}

TEST(GroupVoiceManager, TheMenuListsTheGroupsInUseWithThePrefix)
{
    struct Row
    {
        std::string element;
        std::vector<int> groups;
        GroupVoiceManagerRows menu;
    };
    // With two voices in two groups none is free, so the separator and the new-group item are
    // missing. The last row uses groups 1 and 3 twice each, and the menu lists each once in
    // ascending order.
    const Row rows[] = {
        {GroupVoiceManagerElement(2, "", "2"), {0, 1}, {"# Assign To", "1 G1", "2 G2"}},
        {GroupVoiceManagerElement(2, R"( group-prefix="Group ")", "2"),
         {0, 1},
         {"# Assign To", "1 Group 1", "2 Group 2"}},
        {GroupVoiceManagerElement(4), {3, 1, 1, 3}, {"# Assign To", "2 G2", "4 G4", "---", "5 Create New group"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        GroupVoiceManagerBuild build(row.element, row.groups);
        ASSERT_NE(build.manager, nullptr) << build.failure;
        build.Click("V0");
        EXPECT_EQ(build.rows, row.menu);
    }
}

TEST(GroupVoiceManager, ChoosingAGroupAssignsItAndDismissingChangesNothing)
{
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(4));
    ASSERT_NE(build.manager, nullptr) << build.failure;
    build.action->onAllGUILoaded();
    // Drops the 0 emitted by onAllGUILoaded, so that the dismissed menu can be shown to emit
    // nothing.
    build.emitted.clear();
    build.choice = 0;
    build.Click("V0");
    EXPECT_EQ(build.Shown(0), 0);
    EXPECT_TRUE(build.emitted.empty());
    EXPECT_TRUE(build.presets.copies.empty());
    // Id 2 is group 1. V0 leaves group 0 for it, so the comboboxes show 1, 0, 1, 1 and the button
    // of V1 alone stays dark.
    build.choice = 2;
    build.Click("V0");
    EXPECT_EQ(build.Shown(0), 1);
    EXPECT_EQ(build.emitted, (std::vector<int>{1}));
    EXPECT_EQ(build.Lit(), (std::vector<bool>{true, false, true, true}));
}

TEST(GroupVoiceManager, AnEditButtonEditsItsVoicesGroup)
{
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(4));
    ASSERT_NE(build.manager, nullptr) << build.failure;
    // V3 shows group 1, which V2 shares, so both of their buttons light up.
    build.Click("E3");
    EXPECT_EQ(build.manager->GetEditedGroup(), 1);
    EXPECT_EQ(build.Lit(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(build.emitted, (std::vector<int>{1}));
    // The bound parameter is followed, never written.
    build.generator.model.journal.clear();
    // Item 0 differs from the edited group 1, so the manager follows and signals 0.
    build.generator.model.Set(20, 0.0f);
    EXPECT_EQ(build.manager->GetEditedGroup(), 0);
    EXPECT_EQ(build.Lit(), (std::vector<bool>{true, true, false, false}));
    // Among four items 0.1 still falls on item 0, so the value changes but no further signal is
    // emitted.
    build.generator.model.Set(20, 0.1f);
    EXPECT_EQ(build.emitted, (std::vector<int>{1, 0}));
    EXPECT_TRUE(build.generator.model.journal.empty());
    // The slot edits the first voice's group again.
    build.Click("E2");
    auto slot = build.manager->GetSlotAs<void()>("EditGroup1");
    ASSERT_TRUE(slot.has_value());
    (*slot)();
    // The click on E2 adds the second 1, and the slot adds the last 0, the group of V0.
    EXPECT_EQ(build.emitted, (std::vector<int>{1, 0, 1, 0}));
}

TEST(GroupVoiceManager, AnInvalidGroupValueCountsAsGroupZero)
{
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(4), {1, 1, 1, 5});
    ASSERT_NE(build.manager, nullptr) << build.failure;
    // The combobox itself keeps showing 5; only the manager's reading of it falls back to 0.
    EXPECT_EQ(build.Shown(3), 5);
    EXPECT_EQ(build.manager->GetVoiceGroupIdx(3), 0);
    // Voice 4 is one past the last index, 3, and gets the same fallback.
    EXPECT_EQ(build.manager->GetVoiceGroupIdx(4), 0);
    // Groups 0 and 1 count as used although no combobox shows 0: it comes from V3's fallback.
    EXPECT_EQ(build.manager->GetUsedGroups(), (std::set<int32_t>{0, 1}));
}

TEST(GroupVoiceManager, LogsInvalidGroupsAndAssignments)
{
    testsupport::LogCapture log("parameters error\ngui notice\n");
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(4), {1, 1, 1, 5});
    ASSERT_NE(build.manager, nullptr) << build.failure;
    build.choice = 0;
    build.Click("V0");
    build.choice = 5;
    build.Click("V1");
    // The text is checked only where that level is active. Both clicks collect the used groups and
    // so log V3 again, hence a test for presence and not for a count.
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_FALSE(
            log.Matching(4, "GroupVoiceManager : Invalid Value for GroupID recorded for combobox V3 : 5").empty());
    }
    if (testsupport::LogCapture::Active("gui", 2)) {
        // A dismissed menu is logged too, as group -1, before the assignment is abandoned.
        EXPECT_EQ(log.Matching(2, "Assign Voice 0 to group -1").size(), 1u);
        EXPECT_EQ(log.Matching(2, "Assign Voice 1 to NEW group 2").size(), 1u);
    }
}

// The new-group item is numbered count + 1, which must stay an int.
TEST(GroupVoiceManager, AHugeCountStillOffersANewGroup)
{
    // The first count is INT32_MAX itself and the second exceeds the int range; both end at
    // 2147483646.
    for (const char* count : {"2147483647", "99999999999"}) {
        SCOPED_TRACE(count);
        GroupVoiceManagerBuild build(GroupVoiceManagerElement(4, "", count));
        ASSERT_NE(build.manager, nullptr) << build.failure;
        EXPECT_EQ(build.manager->GetNbVoices(), INT32_MAX - 1);
        build.action->onAllGUILoaded();
        // 2147483646 + 1 is exactly INT32_MAX, so the id still fits. Minus one it equals the count
        // again, and the search for a free group stops at 2.
        build.choice = INT32_MAX;
        build.Click("V2");
        EXPECT_EQ(build.rows, (GroupVoiceManagerRows{"# Assign To", "1 G1", "2 G2", "---",
                                                     std::to_string(INT32_MAX) + " Create New group"}));
        EXPECT_EQ(build.Shown(2), 2);
        EXPECT_EQ(build.presets.copies, (std::vector<std::string>{"0->2"}));
    }
}

TEST(GroupVoiceManager, WithoutVoicesTheEndOfTheBuildEmitsMinusOne)
{
    GroupVoiceManagerBuild build(GroupVoiceManagerElement(0));
    ASSERT_NE(build.manager, nullptr) << build.failure;
    build.action->onAllGUILoaded();
    // With no voice to read, the edited group keeps its initial -1 and is signalled nonetheless.
    EXPECT_EQ(build.emitted, (std::vector<int>{-1}));
}

TEST(GroupVoiceManager, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        std::string element;
        const char* error;
    };
    // Each row breaks one rule, from the count through the two attributes and the widget lookup to
    // the number of voices. The last one inserts a fifth child before the closing tag of a
    // declaration for four.
    const Row rows[] = {
        {R"(<groupvoicemanager title="Groups" param="20"/>)", "Attribute (nb-voices) required not defined"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4 #"/>)", "Unknown character or missing operator"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4"><children edit_component="E0"/>)"
         R"(</groupvoicemanager>)",
         "Attribute (group_component) required not defined"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4"><children group_component="V0"/>)"
         R"(</groupvoicemanager>)",
         "Attribute (edit_component) required not defined"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4"><children group_component="Z")"
         R"( edit_component="E0"/></groupvoicemanager>)",
         "Child component Z not found for GroupVoiceManager Groups"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4"><children group_component="E0")"
         R"( edit_component="E0"/></groupvoicemanager>)",
         "Child component E0 should be a combobox for GroupVoiceManager Groups"},
        {R"(<groupvoicemanager title="Groups" param="20" nb-voices="4"><children group_component="V0")"
         R"( edit_component="V1"/></groupvoicemanager>)",
         "Child component V1 should be a button for GroupVoiceManager Groups"},
        {GroupVoiceManagerElement(4).insert(GroupVoiceManagerElement(4).rfind("</"),
                                            R"(<children group_component="V0" edit_component="E0"/>)"),
         "Too many children [5] for component Groups_Listener[Max=4]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        GroupVoiceManagerBuild build(row.element);
        EXPECT_EQ(build.action, nullptr);
        // Only the beginning is compared, so the message may carry more text after the expected
        // part.
        EXPECT_EQ(build.failure.substr(0, std::string(row.error).size()), row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
