/*
 * Runs the toolbar, the import and the migration on real files below a temporary folder, with a
 * shell script as the parser program. The fixture points the resources folder there, puts a
 * runner, a controller and a toolbar on top of one tutorial, and restores the resources folder at
 * the end. The tests call the operations directly or go through the toolbar's commands and
 * buttons, then compare the files on disk, the runner's catalogue and the visible controls. A
 * fixed local time makes the name of a backup folder predictable.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorToolbar.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::TutoEditor {
namespace {

namespace fs = std::filesystem;

struct NoOverlay : SmartComponent
{
    NoOverlay() : SmartComponent("Zone Selection") {}
    std::vector<TutoZone> mZones;
};

// A tutorial folder with one tutorial, its runner, the controller and the
// toolbar, below a temporary data root; a parser folder of its own.
class TutoEditorToolbarTest : public ::testing::Test
{
protected:
    TutoEditorToolbarTest()
    {
        shared.rootComponent = &root;
        tutorials = files.MakeFolder("resources/gui_xml/tutorials");
        // Set before the runner and controller are built, so that whatever they take from
        // Resources is the temporary folder.
        Resources::GetInstance().SetResourcesFolder(files.path + "/resources");
        files.MakeFile("resources/gui_xml/tutorials/01_Old.xml", kOld);
        files.MakeFile("resources/gui_xml/tutorials/notes.txt", "notes");
        runner = std::make_unique<TutorialAction>("Tutorial", &presetManager, shared, std::vector<int32_t>{-1});
        runner->folder = tutorials;
        runner->ReloadTutos(shared);
        controller = std::make_unique<TutoEditorController>(&presetManager, runner.get(), &overlay, shared, false);
        // tm_mon counts from 0, so 2 is March. The backup folder is then called
        // tutorials_backup_05-March_14-07-09.
        controller->mLocalTime = [] {
            std::tm time{};
            time.tm_mday = 5;
            time.tm_mon = 2;
            time.tm_hour = 14;
            time.tm_min = 7;
            time.tm_sec = 9;
            return time;
        };
        controller->InitAfterAllGUILoaded(shared);
        toolbar = std::make_unique<TutoEditorToolbar>(*controller, [this](bool shown) { stepViewsShown = shown; });
        parser = files.MakeFolder("data/Vellmar/parse_tuto");
        files.MakeFile("data/Vellmar/parse_tuto/token.json", "secret");
    }
    ~TutoEditorToolbarTest() override
    {
        // The toolbar holds a reference to the controller, so it goes first; the controller's
        // runner and overlay are members that live longer.
        toolbar.reset();
        controller.reset();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // A parser that records its arguments, writes the file and exits with the status.
    void WriteParser(const std::string& fileName, const std::string& content, int status)
    {
        // The script writes its arguments one per line into arguments.txt beside itself. They
        // start with -id, the id, -o and the folder, so $4 is where the file goes. The content is
        // put between single quotes in the script and must not contain one.
        const std::string script = files.MakeFile(
            "data/Vellmar/parse_tuto/parse_tuto",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n"
            "printf '%s' '" + content + "' > \"$4/" + fileName + "\"\nexit " + std::to_string(status) + "\n");
        // The script needs the execute permission to be started as a program.
        fs::permissions(script, fs::perms::owner_all);
    }
    std::vector<std::string> TutorialFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tutorials))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        // The directory iterator has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr const char* kOld = "<rootnode><screen cond=\"next\" title=\"Old\"/></rootnode>";
    static constexpr const char* kValid = "<rootnode><screen cond=\"next\" title=\"Parsed\"/></rootnode>";

    // Members are built in this order and destroyed in reverse: JUCE comes first and goes last,
    // around the components, and files must precede dataRoot, which uses its path.
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder files;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", files.path + "/data"};
    // Read while the members are initialised, before the constructor body changes the folder.
    std::string previousResources = Resources::GetInstance().GetResourcesFolder();
    std::string tutorials;
    std::string parser;
    IPresetManager presetManager;
    DeclarativeUI::SShared shared;
    SmartComponent root{"Root"};
    NoOverlay overlay;
    std::unique_ptr<TutorialAction> runner;
    std::unique_ptr<TutoEditorController> controller;
    std::unique_ptr<TutoEditorToolbar> toolbar;
    bool stepViewsShown = true;
};

TEST_F(TutoEditorToolbarTest, AParseSucceedsOnlyWithStatusZeroAndAcceptedTutorials)
{
    struct Row
    {
        const char* name;
        const char* content;
        int status;
        bool succeeded;
    };
    // The first row meets each condition. The others break one each: the exit status, the
    // catalogue's acceptance, and the .xml extension.
    const Row rows[] = {
        {"01_Parsed.xml", kValid, 0, true},
        {"01_Parsed.xml", kValid, 1, false},
        // A screen without "cond" drops the file from the catalogue.
        {"01_Bad.xml", "<rootnode><screen title=\"Bad\"/></rootnode>", 0, false},
        {"01_Parsed.txt", kValid, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + std::string(" ") + std::to_string(row.status));
        WriteParser(row.name, row.content, row.status);
        const ParseOutcome outcome = ParseTutorials(*controller, "doc-1", parser);
        EXPECT_EQ(outcome.succeeded, row.succeeded);
        if (row.succeeded) {
            EXPECT_EQ(outcome.message, "Tutorials successfully parsed");
            // notes.txt is gone as well, because the backup took the whole folder and not just the
            // tutorials.
            EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Parsed.xml"}));
            EXPECT_EQ(runner->GetTutoNames(), (std::vector<std::string>{"01_Parsed"}));
            const std::string backup = files.path + "/resources/gui_xml/tutorials_backup_05-March_14-07-09";
            EXPECT_EQ(testsupport::ReadFile(backup + "/01_Old.xml"), kOld);
            // Back to the state of the other rows.
            fs::remove(tutorials + "/01_Parsed.xml");
            // The clock is fixed, so a backup left here would have the same name as the next one.
            // The folder is emptied first because fs::remove fails on a folder that still holds
            // files.
            for (const char* name : {"01_Old.xml", "notes.txt"})
                fs::rename(backup + "/" + name, tutorials + "/" + name);
            fs::remove(backup);
            runner->ReloadTutos(shared);
        } else {
            EXPECT_EQ(outcome.message, "Error parsing the tutorial, no file were generated. Check the Tuto ID.");
            // The backup moved both files out, so finding them here shows that they were restored.
            EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Old.xml", "notes.txt"}));
            EXPECT_EQ(testsupport::ReadFile(tutorials + "/01_Old.xml"), kOld);
            EXPECT_EQ(runner->GetTutoNames(), (std::vector<std::string>{"01_Old"}));
        }
    }
    // The parser gets its arguments one by one; the token is only named.
    EXPECT_EQ(testsupport::ReadFile(parser + "/arguments.txt"),
              "-id\ndoc-1\n-o\n" + tutorials + "/\n-token\n" + parser + "/token.json\n");
    EXPECT_EQ(testsupport::ReadFile(parser + "/token.json"), "secret");
}

// A folder without tutorials is not backed up: the files in it are not the
// parser's, and a failed parse leaves them; only what it wrote goes.
TEST_F(TutoEditorToolbarTest, AParseIntoAFolderWithoutTutorialsKeepsTheOtherFiles)
{
    fs::remove(tutorials + "/01_Old.xml");
    runner->ReloadTutos(shared);
    struct Row
    {
        const char* name;
        int status;
        bool succeeded;
        std::vector<std::string> files;
    };
    // The row that succeeds comes last, because it leaves a tutorial in the folder and a further
    // parse would then make a backup.
    const Row rows[] = {
        {"01_Parsed.xml", 1, false, {"notes.txt"}},
        {"01_Parsed.txt", 0, false, {"notes.txt"}},
        {"01_Parsed.xml", 0, true, {"01_Parsed.xml", "notes.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + std::string(" ") + std::to_string(row.status));
        WriteParser(row.name, kValid, row.status);
        EXPECT_EQ(ParseTutorials(*controller, "doc-1", parser).succeeded, row.succeeded);
        EXPECT_EQ(TutorialFiles(), row.files);
        EXPECT_EQ(testsupport::ReadFile(tutorials + "/notes.txt"), "notes");
    }
    EXPECT_EQ(runner->GetTutoNames(), (std::vector<std::string>{"01_Parsed"}));
    // No tutorial was there to save, so no backup folder was made, though the parser ran three
    // times.
    EXPECT_FALSE(fs::exists(files.path + "/resources/gui_xml/tutorials_backup_05-March_14-07-09"));
}

TEST_F(TutoEditorToolbarTest, AParseWithoutIdOrParserNeverTouchesTheTutorials)
{
    // The empty id is refused before the folder is looked at, so its message is the internal one
    // although the parser folder exists.
    EXPECT_EQ(ParseTutorials(*controller, "", parser).message, "Error parsing the tutorial (internal).");
    EXPECT_EQ(ParseTutorials(*controller, "doc", files.path + "/missing/").message,
              "The parser hasn't been found in : " + files.path + "/missing/");
    EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Old.xml", "notes.txt"}));
    // A parser folder without the program: nothing was generated, the tutorials come back.
    EXPECT_EQ(ParseTutorials(*controller, "doc", parser).message,
              "Error parsing the tutorial, no file were generated. Check the Tuto ID.");
    EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Old.xml", "notes.txt"}));
}

TEST_F(TutoEditorToolbarTest, TitlesWithOtherCharactersAreRefusedAndTakenNamesKeepTheEntryOpen)
{
    toolbar->RunCommand(TutoEditorToolbar::kNew);
    EXPECT_TRUE(toolbar->titleEditor.isVisible());
    EXPECT_FALSE(toolbar->menuButton.isVisible());
    EXPECT_FALSE(stepViewsShown);

    toolbar->titleEditor.setText("Caf\xc3\xa9", juce::dontSendNotification);
    toolbar->buttonClicked(&toolbar->titleSaveButton);
    EXPECT_EQ(toolbar->titleEditor.getText(), "Wrong character in tutorial name !");
    // The editor now holds the message itself, which is refused as a title too, so no file
    // appears.
    toolbar->buttonClicked(&toolbar->titleSaveButton);
    EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Old.xml", "notes.txt"}));

    // A valid name that is taken: the entry stays open with the clash label until Cancel hides
    // both.
    toolbar->titleEditor.setText("01_Old", juce::dontSendNotification);
    toolbar->buttonClicked(&toolbar->titleSaveButton);
    EXPECT_TRUE(toolbar->nameClashLabel.isVisible());
    EXPECT_TRUE(toolbar->titleEditor.isVisible());
    toolbar->buttonClicked(&toolbar->cancelButton);
    EXPECT_FALSE(toolbar->nameClashLabel.isVisible());
    EXPECT_TRUE(toolbar->menuButton.isVisible());

    toolbar->RunCommand(TutoEditorToolbar::kNew);
    // Spaces, parentheses, an ampersand and an apostrophe are accepted and go into the file name
    // unchanged.
    toolbar->titleEditor.setText("02_Tour (new) & it's", juce::dontSendNotification);
    toolbar->buttonClicked(&toolbar->titleSaveButton);
    EXPECT_EQ(toolbar->titleLabel.getText(), "02_Tour (new) & it's");
    EXPECT_TRUE(fs::exists(tutorials + "/02_Tour (new) & it's.xml"));
    EXPECT_TRUE(stepViewsShown);
}

TEST_F(TutoEditorToolbarTest, TheLoadItemsFollowTheCatalogueAndYesDeletes)
{
    // The menu itself is not examined. Building it fills the list of names that the Load commands
    // below look up.
    const juce::PopupMenu menu = toolbar->BuildMenu();
    toolbar->RunCommand(TutoEditorToolbar::kLoadBase + 0);
    EXPECT_EQ(toolbar->titleLabel.getText(), "01_Old");
    EXPECT_TRUE(toolbar->saveButton.isVisible());
    EXPECT_EQ(controller->mCurrentPath, tutorials + "/01_Old.xml");
    // With one tutorial listed, index 5 is out of range, so the command changes nothing and the
    // title stays.
    toolbar->RunCommand(TutoEditorToolbar::kLoadBase + 5);
    EXPECT_EQ(toolbar->titleLabel.getText(), "01_Old");

    toolbar->RunCommand(TutoEditorToolbar::kDelete);
    EXPECT_TRUE(toolbar->yesButton.isVisible());
    toolbar->buttonClicked(&toolbar->yesButton);
    EXPECT_EQ(toolbar->titleLabel.getText(), "");
    EXPECT_FALSE(fs::exists(tutorials + "/01_Old.xml"));
    EXPECT_TRUE(toolbar->menuButton.isVisible());
}

// After a Delete the catalogue is stale: the run looks the open tutorial up
// again once the catalogue is reloaded.
TEST_F(TutoEditorToolbarTest, RunTutoRunsTheOpenTutorialAfterADelete)
{
    fs::remove(tutorials + "/01_Old.xml");
    for (const char* name : {"01_A", "02_B", "03_C"})
        files.MakeFile("resources/gui_xml/tutorials/" + std::string(name) + ".xml",
                       "<rootnode><screen cond=\"next\" title=\"" + std::string(name) + "\"/></rootnode>");
    runner->ReloadTutos(shared);
    controller->LoadTutoFromName("01_A");
    toolbar->RunCommand(TutoEditorToolbar::kDelete);
    toolbar->buttonClicked(&toolbar->yesButton);
    controller->LoadTutoFromName("02_B");
    // The catalogue still lists the deleted 01_A at 0, so 02_B is found at 1.
    ASSERT_EQ(controller->mTutoIndex, 1);

    toolbar->RunCommand(TutoEditorToolbar::kRunTuto);
    // The reload drops 01_A, which moves 02_B from 1 to 0; running the old index would have
    // started 03_C.
    ASSERT_EQ(runner->GetCatalogue().size(), 2u);
    EXPECT_EQ(controller->mTutoIndex, 0);
    EXPECT_EQ(runner->GetCurrentTuto(), 0);
    EXPECT_EQ(runner->GetCatalogue()[0].name, "02_B");
}

// Without a runner the parse still runs: the parser writes into the
// resources' tutorials, and no catalogue is reloaded.
TEST_F(TutoEditorToolbarTest, AParseWithoutARunnerReachesTheParser)
{
    // This controller has no runner, so the fixture's runner keeps its catalogue: it still lists
    // 01_Old at the end, although the file has moved to the backup.
    TutoEditorController alone(&presetManager, nullptr, &overlay, shared, false);
    alone.mLocalTime = controller->mLocalTime;
    WriteParser("01_Parsed.xml", kValid, 0);
    const ParseOutcome outcome = ParseTutorials(alone, "doc-2", parser);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.message, "Tutorials successfully parsed");
    EXPECT_EQ(testsupport::ReadFile(parser + "/arguments.txt"),
              "-id\ndoc-2\n-o\n" + tutorials + "/\n-token\n" + parser + "/token.json\n");
    EXPECT_EQ(TutorialFiles(), (std::vector<std::string>{"01_Parsed.xml"}));
    EXPECT_EQ(testsupport::ReadFile(files.path + "/resources/gui_xml/tutorials_backup_05-March_14-07-09/01_Old.xml"),
              kOld);
    EXPECT_EQ(runner->GetTutoNames(), (std::vector<std::string>{"01_Old"}));
}

TEST_F(TutoEditorToolbarTest, TheMigrationAnchorsEachStepsZonesInTheFiles)
{
    root.setBounds(0, 0, 800, 600);
    auto viewport = std::make_unique<SmartComponent>("Main Viewport");
    // The anchor is 120 because the 60 counts twice: once as the position and once when that
    // position is taken in the viewport's own coordinates. The zones at y 200 and 300 then get
    // offsets 80 and 180.
    viewport->setBounds(0, 60, 800, 500);
    // The raw pointer is registered before the ownership moves to root below; moving the
    // unique_ptr does not change the address.
    shared.components["Main Viewport"] = viewport.get();
    root.addAndMakeVisible(*viewport);
    root.AddSmartChild(std::move(viewport));
    // Run a second time because the viewport did not exist when the fixture first called it.
    controller->InitAfterAllGUILoaded();
    fs::remove(tutorials + "/01_Old.xml");
    // The second zone has no id, and the rewrite gives it an empty one. The line breaks and titles
    // around the zones must come out untouched.
    files.MakeFile("resources/gui_xml/tutorials/01_Zones.xml",
                   "<rootnode>\n<screen cond=\"next\" title=\"A\">\n<zone x=\"5\" y=\"200\" w=\"20\" h=\"20\" "
                   "id=\"1\"/>\n</screen>\n<screen cond=\"next\" title=\"B\">\n<zone x=\"7\" y=\"300\" w=\"10\" "
                   "h=\"10\"/>\n</screen>\n</rootnode>");
    runner->ReloadTutos(shared);

    EXPECT_TRUE(MigrateTutorials(*controller));
    // Offsets from the viewport's anchor (its position taken in its own coordinates: y 120).
    EXPECT_EQ(testsupport::ReadFile(tutorials + "/01_Zones.xml"),
              "<rootnode>\n<screen cond=\"next\" title=\"A\">\n<zone x=\"5\" y=\"200\" w=\"20\" h=\"20\" "
              "id=\"1\" parent=\"Main Viewport\" offset-y=\"80\" />\n</screen>\n<screen cond=\"next\" "
              "title=\"B\">\n<zone x=\"7\" y=\"300\" w=\"10\" h=\"10\" id=\"\" parent=\"Main Viewport\" "
              "offset-y=\"180\" />\n</screen>\n</rootnode>");
    root.DeleteAllSmartChildren();
}

TEST(TutoEditorToolbarMigration, NeedsARunner)
{
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder files;
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", files.path);
    DeclarativeUI::SShared shared;
    NoOverlay overlay;
    // The last argument switches debug mode on, which makes the migration button visible in the
    // toolbar's constructor.
    TutoEditorController controller(nullptr, nullptr, &overlay, shared, true);
    EXPECT_FALSE(MigrateTutorials(controller));
    TutoEditorToolbar toolbar(controller, nullptr);
    EXPECT_TRUE(toolbar.migrationButton.isVisible());
    // The click returns before the migration and before the line that hides the button.
    toolbar.buttonClicked(&toolbar.migrationButton);
    EXPECT_TRUE(toolbar.migrationButton.isVisible());
    toolbar.RunCommand(TutoEditorToolbar::kRunTuto);
    EXPECT_FALSE(controller.mLoaded);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::TutoEditor
