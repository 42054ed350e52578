/*
 * Presses the buttons of the export tab and checks the questions they ask, the choices they store
 * in the controller and the files or status messages that result. The fixture replaces the tab's
 * two dialog callbacks with recorders that answer at once from fileAnswer and menuAnswer, so a
 * test sets those first, presses a button and then looks at the recorded requests and menus. Work
 * that runs as a controller task is waited for and acknowledged before its result is checked.
 */
#include "duvezezorizido/src/sounddesign/TabExport.h"

#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include "basictools/system/KnownFolders.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;
using Request = TabExport::FileRequest;

// The base class is built first and destroyed last, so folder and controller are ready when
// exports and the tab are made, and the controller outlives the tab.
struct ExportTab : sounddesigntest::UtilityPack
{
    ExportTab()
    {
        // Stored before the tab is built: the tab's folder label shows this path right after
        // construction, as the layout test checks.
        presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
        tab = std::make_unique<TabExport>(&controller);
        tab->setBounds(0, 0, 1200, 800);
        // Each question is recorded and answered with the next answer.
        tab->chooseFile = [this](const Request& request, std::function<void(const std::string&)> answer) {
            requests.push_back(request);
            // The answer arrives inside the call, so when buttonClicked returns the tab has
            // already taken the choice and started any task that follows from it.
            answer(fileAnswer);
        };
        tab->chooseFromMenu = [this](const std::vector<std::string>& names, juce::Component&,
                                     std::function<void(int)> answer) {
            menus.push_back(names);
            answer(menuAnswer);
        };
    }
    // The loop ends at once when no task is running, so the helper can also follow a press that
    // started none.
    void WaitForTask()
    {
        // A task may wait for the message manager's lock: messages are dispatched meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (controller.taskState.load(std::memory_order_acquire) == SoundDesignerModeController::kTaskRunning &&
               std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        // A fatal assertion returns from this helper alone: the acknowledgement below is skipped,
        // but the calling test goes on.
        ASSERT_NE(controller.taskState.load(std::memory_order_acquire), SoundDesignerModeController::kTaskRunning)
            << "the task still runs after 20 s";
        controller.AcknowledgeFinishedTask();
    }
    void Click(juce::Button& button)
    {
        tab->buttonClicked(&button);
        WaitForTask();
    }

    // Made by its initialiser, hence before the constructor body stores it as the export folder.
    std::string exports = folder.MakeFolder("exports");
    std::unique_ptr<TabExport> tab;
    std::vector<Request> requests;
    std::vector<std::vector<std::string>> menus;
    // Empty stands for a cancelled file dialog.
    std::string fileAnswer;
    // Counts menu items from 1: 2 picks names[1], and 0 is a menu closed without a choice.
    int menuAnswer = 0;
};

TEST_F(ExportTab, LayoutOfTwelveHundredByEightHundred)
{
    struct Case
    {
        const char* name;
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    // Hidden buttons keep their place instead of letting the row close up: csvButton starts at x =
    // 400, after two free slots 200 wide.
    const Case cases[] = {
        {"csvButton", &tab->csvButton, {400, 50, 200, 50}},
        {"importCommentsButton", &tab->importCommentsButton, {600, 150, 200, 50}},
        {"selectionLabel", &tab->selectionLabel, {0, 213, 600, 25}},
        {"exportDiffButton", &tab->exportDiffButton, {200, 250, 200, 50}},
        {"selectFolderButton", &tab->selectFolderButton, {600, 0, 600, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->getBounds(), c.bounds) << c.name;
    EXPECT_FALSE(tab->yamlButton.isVisible());
    EXPECT_FALSE(tab->inAppButton.isVisible());
    const juce::Image image = tab->createComponentSnapshot(tab->getLocalBounds(), false);
    // x = 10 and x = 210 fall into those two slots, and y = 60 into the button row from 50 to 100,
    // so both pixels must show the tab's background.
    EXPECT_EQ(image.getPixelAt(10, 60).getARGB(), 0xFF27272Du) << "nothing where the hidden buttons are";
    EXPECT_EQ(image.getPixelAt(210, 60).getARGB(), 0xFF27272Du);
    EXPECT_EQ(tab->folderLabel.getText().toStdString(), "Export Folder: " + exports);
}

// These exports go straight into the stored folder, named after the pack plus a suffix, without a
// file dialog. The files are checked for existence, not for content.
TEST_F(ExportTab, ExportsWriteTheirFilesInTheExportFolder)
{
    PresetData preset = sounddesigntest::CommentedPackPreset("Lead");
    preset.id.artist = "Mira";
    Add(preset);
    SelectPack();
    struct Case
    {
        juce::TextButton* button;
        std::string file;
    };
    const Case cases[] = {
        {&tab->csvButton, "Halvane Pulse.csv"},
        {&tab->exportCommentsButton, "Halvane Pulse_COMMENTS.csv"},
        {&tab->exportArtistsButton, "Halvane Pulse_ARTISTS.csv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Click(*c.button);
        EXPECT_TRUE(std::filesystem::is_regular_file(exports + "/" + c.file));
    }
    EXPECT_TRUE(requests.empty());
}

// A choice has to reach three places: the preset manager's stored value, the controller's field
// and the label. The label's wording changes too, from "Export Folder: " at construction to
// "Export path: " after a choice.
TEST_F(ExportTab, SelectFolderStoresTheChoice)
{
    const std::string chosen = folder.MakeFolder("chosen");
    fileAnswer = chosen;
    tab->buttonClicked(&tab->selectFolderButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Request::Kind::ChooseFolder);
    EXPECT_EQ(requests[0].title, "Choose a directory...");
    std::string stored;
    EXPECT_TRUE(presets.GetGUIValue(SoundDesignerModeController::kExportFolderKey, stored, 0));
    EXPECT_EQ(stored, chosen);
    EXPECT_EQ(controller.exportFolder, chosen);
    EXPECT_EQ(tab->folderLabel.getText().toStdString(), "Export path: " + chosen);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "New path : " + chosen));

    fileAnswer.clear();
    tab->buttonClicked(&tab->selectFolderButton);
    EXPECT_EQ(controller.exportFolder, chosen) << "a cancelled dialog changes nothing";
}

TEST_F(ExportTab, ImportAsDefaultSetsTheFileBeforeItsTask)
{
    // fileAnswer is still empty, so this press is a cancel: no path is stored and no task starts.
    tab->buttonClicked(&tab->importAsDefaultButton);
    EXPECT_TRUE(controller.importFilePath.empty()) << "cancelled";
    EXPECT_EQ(controller.taskState.load(), SoundDesignerModeController::kTaskIdle);

    // Nothing exists at this path. The import gets as far as its task, which then fails to open
    // the file, so the error status shows that the task really ran with the chosen path.
    fileAnswer = folder.path + "/missing.kpreset";
    // The bank belongs to the factory import; importing as default must leave it alone.
    controller.importBankName = "Kept";
    Click(tab->importAsDefaultButton);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].title, "Choose a exported file...");
    EXPECT_EQ(requests[1].pattern, "*");
    EXPECT_EQ(controller.importFilePath, fileAnswer);
    EXPECT_EQ(controller.importBankName, "Kept");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));
}

// The bank is stored once both questions are answered. A cancel at the second question therefore
// keeps the old bank, and a cancel at the first one does not reach the second.
TEST_F(ExportTab, ImportAsFactoryAsksTheBankThenTheFile)
{
    controller.importBankName = "Before";
    menuAnswer = 2;
    tab->buttonClicked(&tab->importAsFactoryButton);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], TabExport::FactoryBankChoices(GetInstrumentKind(kOwnInstrumentId)));
    ASSERT_EQ(menus[0].size(), 2u);
    EXPECT_EQ(menus[0][0], "Factory");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Choose an exported file...");
    EXPECT_EQ(controller.importBankName, "Before") << "a cancelled file dialog keeps the bank";

    menuAnswer = 0;
    tab->buttonClicked(&tab->importAsFactoryButton);
    EXPECT_EQ(requests.size(), 1u) << "no bank, no file dialog";

    menuAnswer = 2;
    fileAnswer = folder.path + "/missing.kpreset";
    Click(tab->importAsFactoryButton);
    EXPECT_EQ(controller.importBankName, menus[0][1]);
    EXPECT_EQ(controller.importFilePath, fileAnswer);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));
}

// A second "Import As Factory" answered while the first import runs is
// refused, and the running import keeps the bank and the file it started
// with: the task reads its own copies of the choices.
TEST_F(ExportTab, ADialogThreadedAnsweredWhileAnImportRunsLeavesItsChoices)
{
    // Two banks are needed so that the answers 1 and 2 stand for different choices.
    const std::vector<std::string> banks = TabExport::FactoryBankChoices(GetInstrumentKind(kOwnInstrumentId));
    ASSERT_EQ(banks.size(), 2u);
    PresetData incoming = sounddesigntest::CommentedPackPreset("Incoming Lead");
    // The preset starts outside the factory banks, so the bank name read back at the end can only
    // come from the import.
    incoming.id.factory = false;
    incoming.id.bankName = "Drafts";
    const std::string first = folder.path + "/incoming/Incoming Lead";
    ASSERT_TRUE(PresetData::WritePresetFile(first, incoming));

    menuAnswer = 1;
    fileAnswer = first;
    tab->buttonClicked(&tab->importAsFactoryButton);
    // The task has read its bank and now waits for the message manager's
    // lock, which this thread holds until it dispatches messages again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Yields without dispatching messages, unlike WaitForTask, which keeps the import blocked
    // while the second press is made.
    while (controller.GetStatus() != Status(kStatusNotice, "Importing as factory bank " + banks[0]) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(controller.GetStatus(), Status(kStatusNotice, "Importing as factory bank " + banks[0]));

    // Both choices differ from the first ones. Had the running import picked them up, it would
    // fail to open its file or write into the other bank.
    menuAnswer = 2;
    fileAnswer = folder.path + "/missing.kpreset";
    tab->buttonClicked(&tab->importAsFactoryButton);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "A task is running. Wait or cancel it"));
    EXPECT_EQ(controller.importBankName, banks[1]) << "the choice is stored all the same";
    WaitForTask();

    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully imported as Factory"));
    const std::string written = browser->GetInstrumentPresetFolder(kOwnInstrumentId).string() + "/Factory/" +
                                banks[0] + "/Incoming Lead";
    PresetData imported;
    ASSERT_TRUE(PresetData::ReadPresetFile(written, imported, 0));
    EXPECT_EQ(imported.id.bankName, banks[0]);
}

TEST_F(ExportTab, ImportCommentsSetsTheFile)
{
    // The file is not created here: what counts is the dialog's title and the path kept for the
    // import.
    fileAnswer = folder.path + "/comments.csv";
    Click(tab->importCommentsButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Choose the comments file...");
    EXPECT_EQ(controller.importFilePath, fileAnswer);
}

TEST_F(ExportTab, SelectedPresetExportsProposeTheirFileInTheExportFolder)
{
    const std::string one = Add("One");
    const std::string two = Add("Two");
    SelectRows({one, two});
    struct Case
    {
        juce::TextButton* button;
        const char* proposed;
    };
    const Case cases[] = {{&tab->exportAllParamsButton, "presets.csv"}, {&tab->exportDiffButton, "presets_diff.csv"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.proposed);
        requests.clear();
        // Differs from the proposed name, so finding this file proves that the export follows the
        // answer and not its own proposal.
        fileAnswer = exports + "/chosen_" + c.proposed;
        Click(*c.button);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, Request::Kind::SaveFile);
        EXPECT_EQ(requests[0].title, "Export params to...");
        EXPECT_EQ(requests[0].pattern, "*.csv");
        EXPECT_EQ(requests[0].initialPath, exports + "/" + c.proposed);
        EXPECT_TRUE(std::filesystem::is_regular_file(fileAnswer));
    }
}

TEST_F(ExportTab, WithoutAStoredFolderTheDesktopIsProposed)
{
    // The fixture's preset manager already holds an export folder, so a separate manager,
    // controller and tab are needed to reach the fallback.
    IPresetManager bare;
    SoundDesignerModeController alone(&bare, static_cast<int32_t>(kOwnInstrumentId));
    TabExport fresh(&alone);
    std::vector<Request> asked;
    fresh.chooseFile = [&](const Request& request, std::function<void(const std::string&)> answer) {
        asked.push_back(request);
        answer({});
    };
    fresh.buttonClicked(&fresh.exportAllParamsButton);
    std::string expected;
    GetKnownFolderPath(KnownFolder::Desktop, expected);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initialPath, expected + "/presets.csv");
    EXPECT_EQ(alone.taskState.load(), SoundDesignerModeController::kTaskIdle) << "cancelled";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
