/*
 * Runs the local preset comboboxes against a real preset manager whose files are written to a
 * temporary resources folder. Build writes the files, builds the element tree, links the manager,
 * and replaces the browser's runMenu with a function that records the menu and answers with the id
 * the test wants. A test that uses the fixture's browser calls Build first, then drives it through
 * Pick, slots or popup buttons, and checks the index, the shown text, the files and the fake
 * parameter 10. Two tests make a local tree instead, for errors and target offsets that need no
 * manager.
 */
#include "duvezezorizido/src/widgets/comboboxes/LocalPresetComboboxBrowser.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;


// A parameter 10 in two targets; the browser shows target 0.
constexpr const char kLocalPresetComboManager[] =
    R"(<localpresetmanager title="LPM" extension="lpr" path="presets/combo" show-subfolders="1" handler="Browser,Ctl">)"
    R"(<controlled-block><controlled param="10"/></controlled-block>)"
    R"(<controlled-block><controlled param="10"/></controlled-block>)"
    R"(<controlled-block><controlled param="10"/></controlled-block>)"
    "</localpresetmanager>";

// Body of a preset file with one parameter. The value goes in as written, so it must need no XML
// escaping. Loading such a file sets parameter 10 of the target, which is how the tests see that a
// load took place.
std::string LocalPresetComboFile(const std::string& value)
{
    return "<rootnode><protection flag=\"User\"/><size nb-params=\"1\"/><param value=\"" + value
           + "\"/></rootnode>";
}

// One menu shown: its rows by id, and the entries without a row.
// A row as it was shown: the browser drops its rows once the menu is closed.
struct LocalPresetComboRowState
{
    std::string name;
    bool removable = false;
    bool current = false;
};

// Filled anew each time the menu opens. The row pointers are for use inside a chooser, while
// states holds copies that can still be checked after the menu has closed. Entries are keyed by
// text, so two with the same text would leave just the later one.
struct LocalPresetComboShownMenu
{
    std::vector<std::pair<int, LocalPresetPopupItem*>> rows; // valid while the menu is shown
    std::vector<LocalPresetComboRowState> states;
    std::vector<std::string> headers;
    std::map<std::string, std::pair<int, bool>> entries; // text -> id, enabled
};

struct LocalPresetComboFixture : testing::Test
{
    // The resources folder is held by a process-wide singleton, so the old value is kept here and
    // put back by the destructor; otherwise later tests would read from a deleted folder.
    LocalPresetComboFixture() : previousResources(Resources::GetInstance().GetResourcesFolder()) {}
    ~LocalPresetComboFixture() override
    {
        // Both go while the resources folder still points at the temporary one. Left to member
        // destruction, they would go after it had been put back.
        action.reset();
        tree.reset();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // Builds the browser element (and a controlled one) with the popups and the manager.
    void Build(const std::string& browserAttributes, const std::vector<std::string>& files)
    {
        // JUCE's message manager must exist before components are built; if this call creates it,
        // this thread becomes the message thread.
        juce::MessageManager::getInstance();
        fs::create_directories(folder.path + "/res/resources");
        Resources::GetInstance().SetResourcesFolder(folder.path + "/res/resources/");
        for (const std::string& file : files)
            folder.MakeFile("res/resources/presets/combo/" + file, LocalPresetComboFile("0.25"));
        // Four items make parameter 20 discrete, which the "Ctl" element demands. Item k is then
        // the value k / 3.
        generator.model.params[20].items = 4;
        tree = std::make_unique<guitest::Tree>(
            guitest::kMessageAndTextInputPopups + R"(<localpresetcombobrowser title="Browser" )" + browserAttributes + "/>"
            + R"(<localpresetcombobrowser_controlled title="Ctl" param="20" target-id-offset="1"/>)");
        // Set before the build, because the controlled browser takes the generator in its
        // constructor. The generator is declared before the tree and so outlives it.
        tree->builder.shared.parameterControllerGenerator = &generator;
        // With false the build leaves out the init step, which would throw as long as no manager
        // is linked. The manager is created next, and tree->Init() then completes the start. A
        // failed ASSERT leaves just this function, so callers check HasFailure() afterwards.
        ASSERT_EQ(tree->Build(false), "");
        document = xml_tools::CreateDocumentFromString(kLocalPresetComboManager, false);
        action = tree->builder.CreateAction(document->root, "localpresetmanager", "LPM");
        manager = dynamic_cast<LocalPresetManager*>(action.get());
        ASSERT_NE(manager, nullptr);
        tree->Init();
        browser = &tree->As<LocalPresetComboboxBrowser>("Browser");
        browser->runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            shown = {};
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.isSectionHeader)
                    shown.headers.push_back(item.text.toStdString());
                else if (item.customComponent != nullptr) {
                    // The item's custom component is not the row itself but has it as its first
                    // child.
                    auto* row = dynamic_cast<LocalPresetPopupItem*>(item.customComponent->getChildComponent(0));
                    shown.rows.emplace_back(item.itemID, row);
                    shown.states.push_back({row->GetName(), row->IsRemovable(), row->IsCurrent()});
                }
                else if (!item.isSeparator)
                    shown.entries[item.text.toStdString()] = {item.itemID, item.isEnabled};
            }
            // Without a chooser the answer is 0, the id of a dismissed menu.
            return choose ? choose(shown) : 0;
        };
    }

    // Opens the menu and answers with the id choose gives.
    void Pick(std::function<int(LocalPresetComboShownMenu&)> chooser)
    {
        // The chooser stays in place after the call, so a later OpenMenu without Pick would answer
        // the same way.
        choose = std::move(chooser);
        browser->OpenMenu();
    }
    void PickRow(const std::string& name)
    {
        // Answers the id of the first row with this name. A name that is not listed gives 0, so
        // the menu counts as dismissed and the caller's next check fails.
        Pick([name](LocalPresetComboShownMenu& menu) {
            for (auto& [id, row] : menu.rows)
                if (row->GetName() == name)
                    return id;
            return 0;
        });
    }
    std::string Folder() const { return manager->GetFolder(); }
    MessagePopup& Message() { return tree->As<MessagePopup>("MessagePopup"); }

    testsupport::TempFolder folder;
    std::string previousResources;
    widgettest::FakeGenerator generator;
    std::unique_ptr<guitest::Tree> tree;
    // Holds the nodes the manager is created from. It is declared before the action, so it is
    // destroyed after it.
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    LocalPresetManager* manager = nullptr;
    LocalPresetComboboxBrowser* browser = nullptr;
    LocalPresetComboShownMenu shown;
    std::function<int(LocalPresetComboShownMenu&)> choose;
};

} // namespace

// One long session in which each step builds on the files and the current preset left by the step
// before, so the blocks cannot be reordered. It starts with Bright, Dark and Mine at indices 0, 1
// and 2.
TEST_F(LocalPresetComboFixture, ListsLoadsSavesAndRemovesThroughTheMenu)
{
    Build(R"(show-save="1" show-preset-name="1" custom-item="More" browser-header="Filters")",
          {"Factory/Bright.lpr", "Factory/Dark.lpr", "User/Mine.lpr"});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(browser->GetText(), "None");

    Pick([](LocalPresetComboShownMenu&) { return 0; });
    ASSERT_EQ(shown.rows.size(), 3u);
    EXPECT_EQ(shown.headers, std::vector<std::string>{"Filters"});
    // Row ids count from 1, so the row at index 2 has id 3 and 0 stays free for a dismissed menu.
    EXPECT_EQ(shown.rows[2].first, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shown.states[i].removable, i == 2) << i;
    // "Save" is listed but disabled as long as no preset is current, since there is no name to
    // save under; "Save As" needs none.
    EXPECT_FALSE(shown.entries.at("Save").second);
    EXPECT_TRUE(shown.entries.at("Save As").second);
    EXPECT_EQ(shown.entries.at("More").first, 6);

    // Loading the user preset makes it current and enables "Save".
    generator.model.params[10].value = 0.0f;
    // The parameter was set to 0 just before, so the 0.25 checked below can come from the file
    // alone.
    PickRow("Mine");
    EXPECT_EQ(browser->GetCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(generator.model.params[10].value, 0.25f);
    EXPECT_EQ(browser->GetText(), "Mine");
    Pick([](LocalPresetComboShownMenu&) { return 0; });
    EXPECT_TRUE(shown.entries.at("Save").second);
    EXPECT_TRUE(shown.states[2].current);

    // "Save As" saves the entered name, then closes the popup.
    generator.model.params[10].value = 0.75f;
    // The parameter holds 0.75 by now, so "Wide" is saved with 0.75. The last check of this test
    // relies on that value.
    Pick([](LocalPresetComboShownMenu& menu) { return menu.entries.at("Save As").first; });
    TextInputPopup& input = tree->As<TextInputPopup>("TextInputPopup");
    EXPECT_EQ(input.GetTitle(), "Save As");
    ASSERT_NE(input.GetTextBox(), nullptr);
    EXPECT_EQ(input.GetTextBox()->GetText(), "Mine");
    ASSERT_TRUE(input.confirmCallback);
    // Calls the callback directly, without pressing the popup's button; the button path is tested
    // further down.
    EXPECT_TRUE(input.confirmCallback("Wide"));
    EXPECT_TRUE(fs::exists(Folder() + "/User/Wide.lpr"));
    EXPECT_EQ(browser->GetCurrentName(), "Wide");
    // "Wide" sorts after "Mine" among the user presets, so the order is Bright 0, Dark 1, Mine 2,
    // Wide 3.
    EXPECT_EQ(browser->GetCurrentIndex(), 3);

    // A name with a separator is refused and reported, nothing is written outside.
    for (const char* bad : {"../Escape", "sub/Inner"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(browser->SaveAs(bad, true));
        EXPECT_TRUE(Message().IsOpen());
        EXPECT_EQ(Message().GetTitle(), "Error");
        EXPECT_EQ(Message().GetMessage(), "Invalid file name.");
        // Closed in each round, so that the next IsOpen() proves a new error and not the old one.
        Message().Close();
    }
    EXPECT_FALSE(fs::exists(Folder() + "/Escape.lpr"));
    EXPECT_FALSE(fs::exists(Folder() + "/User/sub"));
    // A Save As that fails closes its popup all the same, its error shown.
    Pick([](LocalPresetComboShownMenu& menu) { return menu.entries.at("Save As").first; });
    ASSERT_TRUE(input.IsOpen());
    input.GetTextBox()->SetTextBoxText("../Escape");
    input.OnButtonClicked(0);
    EXPECT_FALSE(input.IsOpen()) << "a failed Save As kept its popup";
    EXPECT_TRUE(Message().IsOpen());
    EXPECT_EQ(Message().GetMessage(), "Invalid file name.");
    Message().Close();

    // A press on the right 15 % of a user row asks first; Cancel keeps the file.
    Pick([](LocalPresetComboShownMenu& menu) {
        LocalPresetPopupItem& row = *menu.rows[2].second;
        // 0.9 of the width lies past the 0.85 mark where the remove zone begins. The press marks
        // the request and the returned id names the row, so id 3 becomes pending removal 2.
        row.PressAt(0.9f * static_cast<float>(row.getWidth()));
        return menu.rows[2].first;
    });
    EXPECT_EQ(browser->GetPendingRemoval(), 2);
    EXPECT_EQ(Message().GetTitle(), "Delete");
    EXPECT_EQ(Message().GetMessage(), "Are you sure you want to remove this preset ?");
    // Button 1 is "Cancel" and button 0 is "Ok" in this question.
    Message().OnButtonClicked(1);
    EXPECT_TRUE(fs::exists(Folder() + "/User/Mine.lpr"));
    // Asked again (a closed question keeps no answer), Ok removes it; the
    // next menu no longer lists it.
    Pick([](LocalPresetComboShownMenu& menu) {
        LocalPresetPopupItem& row = *menu.rows[2].second;
        row.PressAt(0.9f * static_cast<float>(row.getWidth()));
        return menu.rows[2].first;
    });
    EXPECT_EQ(browser->GetPendingRemoval(), 2);
    Message().OnButtonClicked(0);
    EXPECT_FALSE(fs::exists(Folder() + "/User/Mine.lpr"));
    Pick([](LocalPresetComboShownMenu&) { return 0; });
    ASSERT_EQ(shown.rows.size(), 3u);
    // With "Mine" gone, "Wide" moves up from index 3 to 2.
    EXPECT_EQ(shown.states[2].name, "Wide");

    // A press left of the icon loads.
    generator.model.params[10].value = 0.0f;
    Pick([](LocalPresetComboShownMenu& menu) {
        // One pixel from the left edge is outside the remove zone, so the same returned id now
        // means a load.
        menu.rows[2].second->PressAt(1.0f);
        return menu.rows[2].first;
    });
    EXPECT_EQ(browser->GetCurrentName(), "Wide");
    EXPECT_FLOAT_EQ(generator.model.params[10].value, 0.75f);
}

// The three factory files put "Global", the only user preset, at index 3.
TEST_F(LocalPresetComboFixture, GlobalPresetRulesAndTheCustomEntry)
{
    Build(R"(use-global="1" custom-item="More")", {"Factory/A.lpr", "Factory/B.lpr", "Factory/C.lpr"});
    ASSERT_FALSE(HasFailure());
    std::vector<int> global;
    int custom = 0;
    browser->GetSignalAs<void(int)>("GlobalPresetClicked")->connect([&](int value) { global.push_back(value); });
    browser->GetSignalAs<void()>("CustomItemClicked")->connect([&] { ++custom; });

    (*browser->GetSlotAs<void()>("LoadGlobal"))(); // none yet: nothing
    EXPECT_EQ(manager->GetLastError(), LocalPresetManager::kNoError);
    generator.model.params[10].value = 0.5f;
    (*browser->GetSlotAs<void()>("SaveGlobal"))();
    ASSERT_EQ(manager->GetUserNames(), std::vector<std::string>{"Global"});
    (*browser->GetSlotAs<void()>("SaveGlobal"))(); // an existing "Global" is replaced
    EXPECT_EQ(manager->GetLastError(), LocalPresetManager::kNoError);

    // Moves the parameter away from the saved 0.5, so the check after the load cannot pass by
    // accident.
    generator.model.params[10].value = 0.0f;
    (*browser->GetSlotAs<void()>("LoadGlobal"))();
    EXPECT_EQ(manager->GetCurrentIndex(), 3u);
    EXPECT_FLOAT_EQ(generator.model.params[10].value, 0.5f);

    Pick([](LocalPresetComboShownMenu&) { return 0; });
    ASSERT_EQ(shown.rows.size(), 4u);
    // "Global" is a user preset, yet with "use-global" its row has no remove icon.
    EXPECT_FALSE(shown.states[3].removable);
    PickRow("Global");
    PickRow("B");
    // The signal carries 1 for "Global" and 0 for another preset. The exact list also proves there
    // were no further emissions.
    EXPECT_EQ(global, (std::vector<int>{1, 0}));
    Pick([](LocalPresetComboShownMenu& menu) { return menu.entries.at("More").first; });
    EXPECT_EQ(custom, 1);
}

// The browser starts with no current preset, index -1. The expected values fit a step modulo the
// count: back from -1 over five gives (-1 - 1 + 5) % 5 = 3, forward gives 0. With no presets the
// index stays at -1.
TEST_F(LocalPresetComboFixture, NextAndPreviousWrapOverAnyNumberOfPresets)
{
    struct Row
    {
        int presets;
        const char* slot;
        int32_t expected; // current index after one step from none
    };
    const Row rows[] = {
        {0, "SetNextItem", -1}, {0, "SetPreviousItem", -1}, {1, "SetNextItem", 0},
        {1, "SetPreviousItem", 0}, {5, "SetNextItem", 0}, {5, "SetPreviousItem", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " over " + std::to_string(row.presets));
        // The old tree and manager go before their files are deleted. Each row needs an empty
        // folder, or presets of the row before would be counted too.
        tree.reset();
        action.reset();
        std::vector<std::string> files;
        for (int i = 0; i < row.presets; ++i)
            files.push_back("Factory/p" + std::to_string(i) + ".lpr");
        fs::remove_all(folder.path + "/res");
        Build("", files);
        ASSERT_FALSE(HasFailure());
        (*browser->GetSlotAs<void()>(row.slot))();
        EXPECT_EQ(browser->GetCurrentIndex(), row.expected);
        // Skipped for 0 and 1 presets, where a full turn would show nothing about wrapping.
        if (row.presets > 1) {
            // Five steps more come back to the same preset.
            for (int i = 0; i < row.presets; ++i)
                (*browser->GetSlotAs<void()>(row.slot))();
            EXPECT_EQ(browser->GetCurrentIndex(), row.expected);
            EXPECT_EQ(manager->GetCurrentIndex(), static_cast<uint64_t>(row.expected));
        }
    }
}

// Unlike the browser, the manager starts at index 0 and not at none. One step over five presets
// therefore gives 1 forward and 4 backward, where the browser gives 0 and 3.
TEST_F(LocalPresetComboFixture, ManagerStepsWithNoOneOrSeveralPresets)
{
    struct Row
    {
        int presets;
        const char* slot;
        uint64_t expected; // the manager's current index after one step from the start
        int32_t error;
    };
    // No preset: "LoadNext" does nothing, "LoadPrevious" gives the out-of-bounds report.
    const Row rows[] = {
        {0, "LoadNext", 0, LocalPresetManager::kNoError},
        {0, "LoadPrevious", 0, LocalPresetManager::kFileNotFound},
        {1, "LoadNext", 0, LocalPresetManager::kNoError},
        {1, "LoadPrevious", 0, LocalPresetManager::kNoError},
        {5, "LoadNext", 1, LocalPresetManager::kNoError},
        {5, "LoadPrevious", 4, LocalPresetManager::kNoError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " over " + std::to_string(row.presets));
        tree.reset();
        action.reset();
        std::vector<std::string> files;
        for (int i = 0; i < row.presets; ++i)
            files.push_back("User/u" + std::to_string(i) + ".lpr");
        fs::remove_all(folder.path + "/res");
        Build("", files);
        ASSERT_FALSE(HasFailure());
        (*manager->GetSlotAs<void()>(row.slot))();
        EXPECT_EQ(manager->GetCurrentIndex(), row.expected);
        EXPECT_EQ(manager->GetLastError(), row.error);
    }
}

// The browser shows target 0, so a name reported for target 1 must leave it unchanged.
TEST_F(LocalPresetComboFixture, FollowsItsTargetAndIgnoresOtherTargetsNames)
{
    Build(R"(show-preset-name="1")", {"Factory/A.lpr", "User/x/a.lpr", "User/x/b.lpr"});
    ASSERT_FALSE(HasFailure());
    // Sub-folders: one header x, then rows a and b.
    Pick([](LocalPresetComboShownMenu&) { return 0; });
    EXPECT_EQ(shown.headers, std::vector<std::string>{"x"});
    ASSERT_EQ(shown.rows.size(), 3u);
    EXPECT_EQ(shown.states[1].name, "a");
    EXPECT_EQ(shown.states[2].name, "b");

    browser->CurrentPresetChanged(1, "A");
    EXPECT_EQ(browser->GetCurrentIndex(), -1);
    browser->CurrentPresetChanged(0, "A");
    EXPECT_EQ(browser->GetCurrentIndex(), 0);
    EXPECT_EQ(browser->GetText(), "A");
    (*browser->GetSlotAs<void()>("UnselectPreset"))();
    EXPECT_EQ(browser->GetCurrentIndex(), -1);
    EXPECT_EQ(browser->GetText(), "None");

    auto& controlled = tree->As<LocalPresetComboboxBrowserControlled>("Ctl");
    // With an offset of 1, item 3 selects target 2 and item 1 selects target 0. Item 0 would give
    // -1 and is held at 0.
    for (const auto& [item, target] : std::vector<std::pair<int, int64_t>>{{0, 0}, {1, 0}, {3, 2}}) {
        SCOPED_TRACE(item);
        generator.model.params[20].value = static_cast<float>(item) / 3.0f;
        controlled.UpdateViewFromModel(20);
        EXPECT_EQ(controlled.GetTarget(), target);
    }
}

TEST_F(LocalPresetComboFixture, RefusesAContinuousParameterAndAMissingManager)
{
    juce::MessageManager::getInstance();
    widgettest::FakeGenerator localGenerator;
    {
        // Parameter 21 is left as the fake generator makes it, which is continuous. The error
        // comes up during the build itself, so no init step and no popups are needed.
        guitest::Tree local(R"(<localpresetcombobrowser_controlled title="Ctl" param="21"/>)");
        local.builder.shared.parameterControllerGenerator = &localGenerator;
        EXPECT_EQ(local.Build(false), "Local Preset Combo Browser Controlled: parameter must be discrete.");
    }
    guitest::Tree local(guitest::kMessageAndTextInputPopups + R"(<localpresetcombobrowser title="Browser"/>)");
    // Here Build() includes the init step, where the missing manager is noticed. Both popups are
    // present, so their absence cannot be the error reported.
    EXPECT_EQ(local.Build(), "Local Preset Combo Browser : no manager linked.");
}

// "target-id-offset" is read as atoi reads it, a number no int holds
// saturated; item k then selects target k - offset (0 below 1) for any offset.
TEST_F(LocalPresetComboFixture, ReadsItsTargetOffsetAsAtoiSaturated)
{
    juce::MessageManager::getInstance();
    widgettest::FakeGenerator localGenerator;
    // Four items turn parameter 21, continuous by default, into a discrete one.
    localGenerator.model.params[21].items = 4;
    localGenerator.model.params[21].value = 1.0f; // item 3
    const struct
    {
        const char* written;
        int64_t target;
    } rows[] = {{"1", 2},          {"2.5", 1},
                {"3", 0},          {"2147483648", 0},
                {"nan", 3},        {"-2147483649", 3 + int64_t{2147483648}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        guitest::Tree local(
            std::string(R"(<localpresetcombobrowser_controlled title="Ctl" param="21" target-id-offset=")")
            + row.written + R"("/>)");
        local.builder.shared.parameterControllerGenerator = &localGenerator;
        // No manager is linked, so the init step is left out; the target can be worked out without
        // one.
        ASSERT_EQ(local.Build(false), "");
        auto& controlled = local.As<LocalPresetComboboxBrowserControlled>("Ctl");
        controlled.UpdateViewFromModel(21);
        EXPECT_EQ(controlled.GetTarget(), row.target);
    }
}

} // namespace Vellmar::DuveZezorizIdo
