/*
 * Runs the tutorial editor's controller on real files below a temporary folder and checks both its
 * model and the text left on disk. The fixture connects the controller to a tutorial runner, a
 * zone overlay and an observer, and fixes the clock so that dated folder names are known in
 * advance. A typical test writes a tutorial, opens it, changes it through the controller or a
 * hand-made click, then saves and compares. Expected XML goes through the editor's own parser and
 * printer, so formatting is the same on both sides. Failed writes are provoked with a file size
 * limit or with permission bits.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <Poco/Zip/ZipArchive.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

// The zone overlay as the controller sees it: a widget with its zones.
class TestZoneOverlay : public SmartComponent
{
public:
    TestZoneOverlay() : SmartComponent("Zone Selection") {}
    float GetScale() const override { return scale; }

    // Must be public and have this name: the controller's constructor template takes the address
    // of mZones from whatever overlay it is given.
    std::vector<TutoZone> mZones;
    float scale = 1.0f;
};

// Counts the controller's notifications. Tests compare with a count taken just before the action,
// because opening a tutorial may notify as well.
struct CountingObserver : TutoCompObserver
{
    void OnModelChanged() override { ++changes; }
    int changes = 0;
};

// 5 March, 14:07:09.
std::tm FixedTime()
{
    // Value-initialised, so the fields not set below are zero. tm_mon counts from 0, which makes 2
    // March.
    std::tm time{};
    time.tm_mday = 5;
    time.tm_mon = 2;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    return time;
}

// An editor with a tutorial folder, the runner over it and the controller,
// all below a temporary data root.
class TutoEditorControllerTest : public ::testing::Test
{
protected:
    TutoEditorControllerTest()
    {
        root.setBounds(0, 0, 800, 600);
        // Set before the controller's InitAfterAllGUILoaded, which looks the root component up in
        // this context.
        shared.rootComponent = &root;
        tutorials = files.MakeFolder("resources/gui_xml/tutorials");
        runner = std::make_unique<TutorialAction>("Tutorial", &presetManager, shared, std::vector<int32_t>{-1});
        runner->folder = tutorials;
        // Passing the overlay by pointer selects the constructor template, which builds the
        // TutoZoneOverlayRef from it.
        controller = std::make_unique<TutoEditorController>(&presetManager, runner.get(), &overlay, shared, false);
        // Only the parent folder is created. "Tutorials" itself is left out, so a test can see
        // SaveStepPreset create it.
        controller->mTutorialsPresetFolder = files.MakeFolder("preset/Kestrolyn One") + "/Tutorials";
        // Every stamp becomes "05-March_14-07-09", which also means that two backups in one test
        // get the same folder.
        controller->mLocalTime = FixedTime;
        controller->mObservers.push_back(&observer);
        controller->InitAfterAllGUILoaded(shared);
    }
    ~TutoEditorControllerTest() override
    {
        // The controller goes first: its destructor clears highlights on widgets and hides the
        // overlay, so both must still exist.
        controller.reset();
        root.DeleteAllSmartChildren();
    }

    template <typename T = SmartComponent>
    T& Add(std::unique_ptr<T> widget)
    {
        // The reference and the raw pointers below are taken while the unique_ptr still owns the
        // widget; the last step moves it into the root.
        T& added = *widget;
        shared.components[widget->GetComponentName()] = widget.get();
        root.addAndMakeVisible(*widget);
        // Makes the controller hear of the widget's deletion, as it would in the running editor.
        SmartComponent::AddListener(widget.get(), controller.get());
        root.AddSmartChild(std::move(widget));
        return added;
    }
    std::string WriteTuto(const std::string& name, const std::string& body)
    {
        const std::string path = files.MakeFile("resources/gui_xml/tutorials/" + name + ".xml", body);
        // The runner reads its folder again, so that lookups by name and catalogue indices include
        // the new file.
        runner->ReloadTutos(shared);
        return path;
    }
    std::string Open(const std::string& name, const std::string& body)
    {
        const std::string path = WriteTuto(name, body);
        controller->LoadTutoFromPath(path);
        return path;
    }
    std::vector<int32_t> StepIds() const
    {
        // Identifiers in list order. They are not positions: a step inserted in the middle keeps
        // the number it was given.
        std::vector<int32_t> ids;
        for (const StepController& step : controller->mSteps)
            ids.push_back(step.mIndex);
        return ids;
    }
    std::string CurrentTitle()
    {
        StepController* step = controller->CurrentStep();
        return step != nullptr ? step->mTitle : "none";
    }
    // The text as the editor prints its document.
    static std::string Printed(const std::string& text)
    {
        // Parses and prints the text once, so that a comparison with a saved file does not depend
        // on how the test wrote its XML.
        return xml_tools::NodeToString(&xml_tools::CreateDocumentFromString(text, false)->document);
    }

    // Members are destroyed in reverse order, so declaring this first keeps JUCE running until the
    // last component is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder files;
    // Initialised from files.path, so it has to be declared after files.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", files.path + "/data"};
    std::string tutorials;
    IPresetManager presetManager;
    DeclarativeUI::SShared shared;
    SmartComponent root{"Root"};
    TestZoneOverlay overlay;
    CountingObserver observer;
    std::unique_ptr<TutorialAction> runner;
    // Holds pointers to the overlay, the observer and the runner, so it is declared after them.
    std::unique_ptr<TutoEditorController> controller;
};

// Loaded, these steps get the identifiers 0, 1 and 2 for A, B and C.
const char* kThreeSteps = "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\"/>"
                          "<screen cond=\"next\" title=\"C\"/></rootnode>";

// A controller that has opened nothing must already know its preset path and its root component.
TEST_F(TutoEditorControllerTest, StartsClosedWithItsFolders)
{
    EXPECT_FALSE(controller->mLoaded);
    EXPECT_EQ(controller->mMode, 0);
    EXPECT_EQ(controller->mTutorialsSubPath, "/Kestrolyn One/Tutorials");
    EXPECT_EQ(controller->mRootComponent, &root);
    EXPECT_EQ(controller->GetTimestamp(), "05-March_14-07-09");
}

TEST_F(TutoEditorControllerTest, TimestampsNameTheMonthInEnglishInAnyLocale)
{
    // Active while the stamp is made, so a month name taken from the C locale could come out in
    // another language.
    testsupport::ScopedCommaDecimalLocale locale;
    std::tm time = FixedTime();
    time.tm_mon = 11;
    time.tm_mday = 31;
    // Midnight checks the padding of a zero to "00"; minutes and seconds stay at the 7 and 9 of
    // FixedTime.
    time.tm_hour = 0;
    EXPECT_EQ(TutoEditorController::FormatTimestamp(time), "31-December_00-07-09");
}

// The file holds an unknown attribute, an unknown child and a set between the screens, so a save
// that rebuilt the XML from the steps alone would show up as a difference.
TEST_F(TutoEditorControllerTest, ANewStepSavesAsANextScreenWithEmptyComponentsAndNoTitle)
{
    const std::string path = Open("01_New", "<rootnode><screen cond=\"next\" title=\"A\" custom=\"kept\"><note x=\"1\"/>"
                                            "</screen><set/><screen cond=\"next\" title=\"B\"/></rootnode>");
    ASSERT_EQ(StepIds(), (std::vector<int32_t>{0, 1}));
    const int changes = observer.changes;
    controller->NewStep();
    // The new step gets the next unused identifier, 2, although it stands second in the list.
    EXPECT_EQ(StepIds(), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(CurrentTitle(), "No Title");
    EXPECT_GT(observer.changes, changes);
    ASSERT_TRUE(controller->Save());
    // What the steps do not model (an attribute, a child, a sibling) survives;
    // the new screen comes right after A's, so B keeps the set before it.
    EXPECT_EQ(testsupport::ReadFile(path),
              Printed("<rootnode><screen cond=\"next\" title=\"A\" custom=\"kept\"><note x=\"1\"/></screen>"
                      "<screen cond=\"next\" components=\"\" title=\"No Title\"/><set/>"
                      "<screen cond=\"next\" title=\"B\"/></rootnode>"));
}

// The zone's x is "abc", which is no number, so step B cannot be loaded.
TEST_F(TutoEditorControllerTest, AStepThatFailsToLoadIsLeftOutAndSavedAsItWasRead)
{
    const std::string body = "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\" text=\"old\">"
                             "<zone x=\"abc\" y=\"1\" w=\"2\" h=\"3\"/></screen><screen cond=\"next\" title=\"C\"/></rootnode>";
    testsupport::LogCapture log("gui error\n");
    const std::string path = Open("01_Broken", body);
    // The failed step still uses up identifier 1, so C keeps 2.
    EXPECT_EQ(StepIds(), (std::vector<int32_t>{0, 2}));
    // The message is checked only when this log channel is active at level 4; otherwise there is
    // nothing to capture.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "[LoadTutoFromPath] Failed to load tutorial" + path + " : ").size(), 1u);
    }
    // B has no step in the model, but its element is still in the document and is printed back
    // with its old text and zone.
    ASSERT_TRUE(controller->Save());
    EXPECT_EQ(testsupport::ReadFile(path), Printed(body));
}

TEST_F(TutoEditorControllerTest, LoadsByNameAndFallsBackToTheFirstTutorial)
{
    WriteTuto("01_First", "<rootnode><screen cond=\"next\" title=\"One\"/></rootnode>");
    const std::string second = WriteTuto("02_Second", "<rootnode><screen cond=\"next\" title=\"Two\"/></rootnode>");
    controller->LoadTutoFromName("02_Second");
    EXPECT_EQ(controller->mCurrentPath, second);
    EXPECT_EQ(controller->mTutoIndex, 1);
    // No tutorial has this name, so the first of the catalogue opens and the index goes from 1
    // back to 0.
    controller->LoadTutoFromName("Missing");
    EXPECT_EQ(CurrentTitle(), "One");
    EXPECT_EQ(controller->mTutoIndex, 0);
    // A missing file keeps the model and changes the path only.
    controller->LoadTutoFromPath(tutorials + "/gone.xml");
    EXPECT_EQ(CurrentTitle(), "One");
    EXPECT_EQ(controller->mCurrentPath, tutorials + "/gone.xml");
    // The model of "01_First" is still loaded, but the path names no file, and Save must not
    // create one.
    EXPECT_FALSE(controller->Save());
}

TEST_F(TutoEditorControllerTest, RemovingAStepMakesItsNeighbourCurrent)
{
    struct Row
    {
        int32_t removed;
        int32_t selected;
        std::string current;
    };
    // In turn: the current first step is removed and the next one takes over; the current last
    // step is removed and the previous one takes over; another step is removed and the current one
    // stays.
    for (const Row& row : {Row{0, 0, "B"}, Row{2, 2, "B"}, Row{1, 0, "A"}}) {
        SCOPED_TRACE(row.removed);
        // Writes and opens the three steps again, so no row sees the removal made by the row
        // before.
        Open("01_Steps", kThreeSteps);
        controller->SelectStep(row.selected);
        controller->RemoveStep(row.removed);
        EXPECT_EQ(CurrentTitle(), row.current);
        EXPECT_EQ(controller->mSteps.size(), 2u);
    }
    // Removing the only step leaves no current step, and the overlay must not go on showing the
    // zone of the removed one.
    Open("01_One", "<rootnode><screen cond=\"next\" title=\"Only\"><zone x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></screen></rootnode>");
    EXPECT_EQ(overlay.mZones.size(), 1u);
    controller->RemoveStep(0);
    EXPECT_EQ(CurrentTitle(), "none");
    EXPECT_TRUE(overlay.mZones.empty());
}

TEST_F(TutoEditorControllerTest, SelectingAStepKeepsTheOverlaysZonesInTheStepLeft)
{
    Open("01_Zones", "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\"><zone x=\"1\" y=\"2\" w=\"3\" h=\"4\"/>"
                     "</screen></rootnode>");
    // Goes into the overlay's list only, as a zone just drawn would. Step A learns of it when
    // SelectStep stores the overlay before showing B.
    overlay.mZones.push_back(TutoZone{"7", {10, 10, 20, 20}, {10, 10, 20, 20}, {}, 0, {}, nullptr});
    controller->SelectStep(1);
    ASSERT_EQ(overlay.mZones.size(), 1u);
    EXPECT_EQ(overlay.mZones[0].area, juce::Rectangle<int>(1, 2, 3, 4));
    // The zone has ended up in the step that was left, and the overlay now shows B's zone alone.
    ASSERT_EQ(controller->mSteps[0].mZones.size(), 1u);
    EXPECT_EQ(controller->mSteps[0].mZones[0].id, "7");
    // No step has identifier 9, so the selection stays on B.
    controller->SelectStep(9);
    EXPECT_EQ(CurrentTitle(), "B");
}

TEST_F(TutoEditorControllerTest, StepTitlesTakeOnlyTheNameCharacters)
{
    const std::string path = Open("01_Titles", "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>");
    struct Row
    {
        const char* title;
        bool accepted;
    };
    // The first row uses the allowed punctuation, and the empty title is accepted too. The last
    // row is the editor's own refusal text: its "!" is not an allowed character, so it can never
    // be taken over as a title.
    const Row rows[] = {
        {"Step 2 (the {filter}) [cut] & it's_done-now.", true},
        {"", true},
        {"Caf\xc3\xa9", false},
        {"a/b", false},
        {"a:b", false},
        {"a*b", false},
        {kWrongStepNameText, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(IsValidTutoName(row.title), row.accepted);
        // Gives each row a known starting title, so a refused title that changed the step anyway
        // would be noticed.
        EXPECT_EQ(controller->SetCurrentStepTitle("Kept"), true);
        EXPECT_EQ(controller->SetCurrentStepTitle(row.title), row.accepted);
        EXPECT_EQ(CurrentTitle(), row.accepted ? row.title : "Kept");
    }
    EXPECT_EQ(std::string(kWrongStepNameText), "Wrong character in step name !");
    ASSERT_TRUE(controller->SetCurrentStepTitle("Saved Title"));
    // The screen has a title attribute, so the new title must reach the file as well as the step.
    ASSERT_TRUE(controller->Save());
    EXPECT_EQ(testsupport::ReadFile(path), Printed("<rootnode><screen cond=\"next\" title=\"Saved Title\"/></rootnode>"));
}

// The folder stays writable, so a save by rename could still replace the file; Save has to look at
// the file's own permission.
TEST_F(TutoEditorControllerTest, AReadOnlyTutorialAnswersFalseAndKeepsItsText)
{
    const std::string body = "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>";
    const std::string path = Open("01_ReadOnly", body);
    // Makes the model differ from the file, otherwise an unwanted write could leave the same text
    // and go unnoticed.
    controller->NewStep();
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // False, never a success for a file that was not written.
    EXPECT_FALSE(controller->Save());
    EXPECT_EQ(testsupport::ReadFile(path), body);
    // With the permission back, the same model saves, so the refused attempt has not spoilt it.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(controller->Save());
}

TEST_F(TutoEditorControllerTest, AFailedWriteAnswersFalseAndKeepsTheOldFile)
{
    // A title of 2000 characters takes the file far beyond the limit of 100 bytes set below.
    const std::string body = "<rootnode><screen cond=\"next\" title=\"" + std::string(2000, 'A') + "\"/></rootnode>";
    const std::string path = Open("01_Big", body);
    controller->NewStep();
    {
        // The limit has a block of its own, so it applies to the save and not to the checks after
        // it.
        testsupport::ScopedFileSizeLimit limit(100);
        EXPECT_FALSE(controller->Save());
    }
    EXPECT_EQ(testsupport::ReadFile(path), body);
    // One entry left in the folder means that the temporary file of the failed write has been
    // removed.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tutorials))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(TutoEditorControllerTest, AStepPresetIsWrittenIntoTheTutorialsPresetsAndLeavesTheCurrentPresetsFile)
{
    PresetDataId identity;
    identity.name = "Lead";
    identity.bankName = "User";
    presetManager.SetCurrentPreset(PresetData(identity), 0);
    // Recognisable text in the current preset's own file shows later whether that file was
    // rewritten or removed.
    const std::string currentFile = files.MakeFile("preset/Kestrolyn One/User/Lead", "the current preset's file");
    const std::string path =
        Open("Intro", "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\"/><screen cond=\"next\" title=\"C\" preset=\"\"/></rootnode>");
    // The folder is not there yet; SaveStepPreset has to create it.
    EXPECT_FALSE(fs::exists(controller->mTutorialsPresetFolder));
    // The third step has index 2, which gives the file name "Intro_Step3".
    controller->SelectStep(2);
    ASSERT_TRUE(controller->SaveStepPreset());

    const std::string target = controller->mTutorialsPresetFolder + "/Intro_Step3";
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(target, written, 0));
    // The preset keeps the name of the current sound; only its file is named after the tutorial
    // and step.
    EXPECT_EQ(written.id.name, "Lead");
    // The current preset's own file is neither moved into the tutorials nor removed.
    EXPECT_EQ(testsupport::ReadFile(currentFile), "the current preset's file");
    EXPECT_EQ(controller->CurrentStep()->mPreset, "/Kestrolyn One/Tutorials/Intro_Step3");
    // The step preset is on disk already, but the tutorial refers to it in its file only after
    // this save.
    ASSERT_TRUE(controller->Save());
    EXPECT_NE(testsupport::ReadFile(path).find("preset=\"/Kestrolyn One/Tutorials/Intro_Step3\""), std::string::npos);
}

TEST_F(TutoEditorControllerTest, BackupMovesTheFilesOnlyWhenATutorialIsThere)
{
    // An image alone is no reason for a backup: the call succeeds and the image stays.
    files.MakeFile("resources/gui_xml/tutorials/image.png", "png");
    EXPECT_TRUE(controller->Backup());
    EXPECT_TRUE(fs::exists(tutorials + "/image.png"));

    files.MakeFile("resources/gui_xml/tutorials/01_A.xml", "<rootnode/>");
    // Lies in a subfolder, which a backup neither enters nor moves.
    files.MakeFile("resources/gui_xml/tutorials/sub/02_B.xml", "<rootnode/>");
    std::string backup;
    ASSERT_TRUE(controller->Backup(&backup));
    EXPECT_EQ(backup, files.path + "/resources/gui_xml/tutorials_backup_05-March_14-07-09");
    EXPECT_EQ(testsupport::ReadFile(backup + "/01_A.xml"), "<rootnode/>");
    EXPECT_EQ(testsupport::ReadFile(backup + "/image.png"), "png");
    EXPECT_FALSE(fs::exists(tutorials + "/01_A.xml"));
    // The image moves this time, because a tutorial lies beside it.
    EXPECT_FALSE(fs::exists(tutorials + "/image.png"));
    EXPECT_TRUE(fs::exists(tutorials + "/sub/02_B.xml"));
}

TEST_F(TutoEditorControllerTest, ABackupWhoseCopyFailsLeavesTheOriginalInPlace)
{
    const std::string big(4000, 'x');
    // 4000 bytes exceed the limit of 1000 and the 5 bytes of "small" do not, so one backup
    // contains a failing and a succeeding copy.
    files.MakeFile("resources/gui_xml/tutorials/01_A.xml", big);
    files.MakeFile("resources/gui_xml/tutorials/02_B.xml", "small");
    std::string backup;
    {
        testsupport::ScopedFileSizeLimit limit(1000);
        EXPECT_FALSE(controller->Backup(&backup));
    }
    EXPECT_EQ(testsupport::ReadFile(tutorials + "/01_A.xml"), big);
    // The small file has moved although the other one failed, so a failure does not end the
    // backup.
    EXPECT_FALSE(fs::exists(tutorials + "/02_B.xml"));
    EXPECT_EQ(testsupport::ReadFile(backup + "/02_B.xml"), "small");
    EXPECT_FALSE(fs::exists(backup + "/01_A.xml"));
    // The cut-off copy must not stay behind under its temporary name either.
    EXPECT_FALSE(fs::exists(backup + "/01_A.xml.part"));

    // A second backup in the same second finds the copy present: the file stays.
    files.MakeFile("resources/gui_xml/tutorials/02_B.xml", "newer");
    // The fixed clock gives the same folder again, where "02_B.xml" already exists. Replacing it
    // would lose the first copy, so the call answers false.
    EXPECT_FALSE(controller->Backup());
    EXPECT_EQ(testsupport::ReadFile(tutorials + "/02_B.xml"), "newer");
    EXPECT_EQ(testsupport::ReadFile(backup + "/02_B.xml"), "small");
}

TEST_F(TutoEditorControllerTest, ExportsTheOpenTutorialOrAllWithPresetsAndAnArchive)
{
    Open("01_First", "<rootnode><screen cond=\"next\" title=\"One\"/></rootnode>");
    // Written but not opened: the single export below leaves it out, and the full export must
    // include it.
    WriteTuto("02_Second", "<rootnode><screen cond=\"next\" title=\"Two\"/></rootnode>");
    files.MakeFile("preset/Kestrolyn One/Tutorials/01_First_Step1", "preset");
    const std::string target = files.MakeFolder("export");

    ASSERT_TRUE(controller->Export(target, false));
    EXPECT_TRUE(fs::exists(target + "/01_First.xml"));

    ASSERT_TRUE(controller->Export(target, true));
    const std::string folder = target + "/export_tutorials_05-March_14-07-09";
    EXPECT_TRUE(fs::exists(folder + "/01_First.xml"));
    EXPECT_TRUE(fs::exists(folder + "/02_Second.xml"));
    EXPECT_EQ(testsupport::ReadFile(folder + "/presets/01_First_Step1"), "preset");
    EXPECT_FALSE(fs::exists(folder + ".zip.part"));
    // Entries are named from inside the export folder.
    std::ifstream zip(folder + ".zip", std::ios::binary);
    const Poco::Zip::ZipArchive archive(zip);
    // A set, so the order of the entries in the archive does not matter.
    std::set<std::string> names;
    for (auto info = archive.fileInfoBegin(); info != archive.fileInfoEnd(); ++info)
        names.insert(info->first);
    // The names do not begin with the export folder's name, and the presets folder has an entry of
    // its own.
    EXPECT_EQ(names, (std::set<std::string>{"01_First.xml", "02_Second.xml", "presets/", "presets/01_First_Step1"}));
}

TEST_F(TutoEditorControllerTest, CreatesATutorialFromTheTemplateOrAsACopy)
{
    Open("01_First", "<rootnode><screen cond=\"next\" title=\"One\"/></rootnode>");
    // The file exists, so the call is refused and "01_First" stays as it is.
    EXPECT_FALSE(controller->CreateTuto("01_First", false));

    ASSERT_TRUE(controller->CreateTuto("02_New", false));
    EXPECT_EQ(testsupport::ReadFile(tutorials + "/02_New.xml"),
              "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>");
    EXPECT_EQ(controller->mCurrentPath, tutorials + "/02_New.xml");
    // Index 1 shows that the catalogue was read again before the new file was opened.
    EXPECT_EQ(controller->mTutoIndex, 1);
    EXPECT_EQ(CurrentTitle(), "Empty Title");

    // The copy is made from the open tutorial, now "02_New" and no longer "01_First", hence the
    // title "Empty Title" below.
    ASSERT_TRUE(controller->CreateTuto("03_Copy", true));
    EXPECT_EQ(CurrentTitle(), "Empty Title");
    EXPECT_EQ(runner->GetTutoNames(), (std::vector<std::string>{"01_First", "02_New", "03_Copy"}));

    // Deletes "03_Copy", which became the open tutorial when it was created.
    controller->Delete();
    EXPECT_FALSE(controller->mLoaded);
    EXPECT_FALSE(fs::exists(tutorials + "/03_Copy.xml"));
    EXPECT_TRUE(controller->mCurrentPath.empty());
    EXPECT_TRUE(controller->mSteps.empty());
}

TEST_F(TutoEditorControllerTest, PickingAComponentTwiceLeavesTheStepAsItWas)
{
    SmartComponent& cutoff = Add(std::make_unique<SmartComponent>("Cutoff"));
    // The step already has a listener, which must outlast both clicks.
    Open("01_Pick", "<rootnode><screen cond=\"next\" title=\"A\" listeners=\"Next\"/></rootnode>");
    controller->mMode = TutoEditorController::ToInt(TutoEditorController::EditMode::ComponentSelection);
    // A click built by hand, with the widget as its event component. The handler is called
    // directly, so no window or real mouse is needed.
    const juce::MouseEvent click = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                                    juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &cutoff,
                                                    &cutoff, juce::Time(), {}, juce::Time(), 1, false);
    controller->onSmartComponentClicked(&cutoff, click);
    EXPECT_EQ(controller->CurrentStep()->mComponents, (std::vector<std::string>{"Cutoff"}));
    EXPECT_TRUE(cutoff.highlighted);
    // The second click undoes the first: the name, the highlight and the picked pointer all go.
    controller->onSmartComponentClicked(&cutoff, click);
    EXPECT_TRUE(controller->CurrentStep()->mComponents.empty());
    EXPECT_EQ(controller->CurrentStep()->mListeners, (std::vector<std::string>{"Next"}));
    EXPECT_FALSE(cutoff.highlighted);
    EXPECT_TRUE(controller->mPickedComponents.empty());
}

TEST_F(TutoEditorControllerTest, SignalSelectionPicksButtonsIntoTheSelectedRow)
{
    SmartComponent& knob = Add(std::make_unique<SmartComponent>("Knob"));
    Button& power = Add(std::make_unique<Button>("Power", true));
    Open("01_Signals", "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>");
    controller->mMode = TutoEditorController::ToInt(TutoEditorController::EditMode::SignalSelection);
    const auto click = [&](SmartComponent& component) {
        controller->onSmartComponentClicked(
            &component, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(),
                                         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time(), {},
                                         juce::Time(), 1, false));
    };
    const int changes = observer.changes;
    // A plain component is not a button and is not picked, yet the observers are told exactly
    // once.
    click(knob);
    EXPECT_TRUE(controller->mSignalPicks.empty());
    EXPECT_EQ(observer.changes, changes + 1);

    // Row 0 is selected from the start, and a new pick begins with the slot SwitchOn.
    click(power);
    EXPECT_EQ(controller->GetSignalComponent(0), &power);
    EXPECT_EQ(controller->CurrentStep()->mSignals.at("Power"), TutoSignalSlot::SwitchOn);
    EXPECT_TRUE(power.highlighted);
    // The row is found by the component's name, not by the selected row.
    controller->SetSignalSlot("Power", 2);
    EXPECT_EQ(controller->mSignalPicks.at(0)->slot, 2);
    controller->mSelectedRow = 1;
    // The highlight follows the selected row. Row 1 has no component, so the button of row 0 loses
    // its highlight.
    controller->ApplyEditMode();
    EXPECT_FALSE(power.highlighted);
    click(power); // already the component of row 0
    EXPECT_EQ(controller->GetSignalComponent(1), nullptr);

    // Back on its own row, a click on the button takes the pick out again, from the rows and from
    // the step.
    controller->mSelectedRow = 0;
    click(power);
    EXPECT_TRUE(controller->mSignalPicks.empty());
    EXPECT_TRUE(controller->CurrentStep()->mSignals.empty());
}

TEST_F(TutoEditorControllerTest, EditModesShowTheOverlayOnlyForZoneEditing)
{
    Open("01_Modes", "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>");
    // Mode 2 comes twice, so the overlay is shown, hidden, shown again and hidden again, once by
    // mode 1 and once by mode 0.
    for (const auto& [mode, shown] : {std::pair{2, true}, std::pair{1, false}, std::pair{2, true}, std::pair{0, false}}) {
        controller->mMode = mode;
        controller->ApplyEditMode();
        EXPECT_EQ(overlay.isVisible(), shown) << mode;
    }
}

TEST_F(TutoEditorControllerTest, ADeletedComponentLeavesNoReference)
{
    // Owned by the test instead of being added through Add, so that it can be destroyed in the
    // middle of the test.
    auto knob = std::make_unique<Button>("Knob", true);
    shared.components["Knob"] = knob.get();
    SmartComponent::AddListener(knob.get(), controller.get());
    Open("01_Deleted", "<rootnode><screen cond=\"next\" title=\"A\" components=\"Knob\"><signal dest=\"Knob\" slot=\"SwitchOn\"/>"
                       "</screen></rootnode>");
    EXPECT_EQ(controller->mPickedComponents.size(), 1u);
    EXPECT_EQ(controller->GetSignalComponent(0), knob.get());
    // Destroying the button notifies the controller as its listener. Nothing else is called on the
    // controller before the checks, so that notice alone must clear the pick and the signal row.
    knob.reset();
    shared.components.erase("Knob");
    EXPECT_TRUE(controller->mPickedComponents.empty());
    EXPECT_TRUE(controller->mSignalPicks.empty());
}

TEST_F(TutoEditorControllerTest, ZonesAnchorToTheToolbarsOrTheViewportAndRewriteTheirElements)
{
    SmartComponent& top = Add(std::make_unique<SmartComponent>("Toolbar_Container"));
    SmartComponent& viewport = Add(std::make_unique<SmartComponent>("Main Viewport"));
    SmartComponent& bottom = Add(std::make_unique<SmartComponent>("Toolbar_bottom_BG"));
    // The three widgets fill the window from top to bottom: 0 to 60, 60 to 560 and 560 to 600.
    top.setBounds(0, 0, 800, 60);
    viewport.setBounds(0, 60, 800, 500);
    bottom.setBounds(0, 560, 800, 40);
    // The fixture's first call came before these widgets existed, so they have to be looked up
    // again.
    controller->InitAfterAllGUILoaded();
    // The zones start at y 10, 200 and 570, one in each of the three widgets.
    Open("01_Anchor", "<rootnode><screen cond=\"next\" title=\"A\"><zone x=\"5\" y=\"10\" w=\"20\" h=\"20\" id=\"1\"/>"
                      "<zone x=\"5\" y=\"200\" w=\"20\" h=\"20\"/><zone x=\"5\" y=\"570\" w=\"20\" h=\"25\"/>"
                      "</screen></rootnode>");
    controller->AnchorZones();
    ASSERT_EQ(overlay.mZones.size(), 3u);
    EXPECT_EQ(overlay.mZones[0].parentComponent, &top);
    EXPECT_EQ(overlay.mZones[0].offsetY, 10);
    // The anchor is the parent's position taken in its own coordinates, as the
    // focus overlay places anchored zones: twice the position below the root.
    EXPECT_EQ(overlay.mZones[1].parentComponent, &viewport);
    // The viewport stands at y 60, counted twice as 120, which leaves an offset of 80.
    EXPECT_EQ(overlay.mZones[1].offsetY, 200 - 120);
    EXPECT_EQ(overlay.mZones[2].parentComponent, &bottom);
    // The bottom bar stands at 560, counted twice as 1120, so the offset is -550: offsets may be
    // negative.
    EXPECT_EQ(overlay.mZones[2].offsetY, 570 - 1120);
    // The anchors are in the current step as well as in the overlay.
    EXPECT_EQ(controller->CurrentStep()->mZones[1].parentComponent, &viewport);

    // The search is for "<zone " with its blank, so the first two elements are rewritten and
    // "<zone/>" is passed over. The second loses its own attribute, since an element is replaced
    // whole.
    std::string text = "<screen><zone x=\"5\" y=\"10\" w=\"20\" h=\"20\" id=\"1\"/><zone a=\"b\" /><zone/></screen>";
    controller->RewriteZones(text, 0);
    EXPECT_EQ(text, "<screen><zone x=\"5\" y=\"10\" w=\"20\" h=\"20\" id=\"1\" parent=\"Toolbar_Container\" "
                    "offset-y=\"10\" /><zone x=\"5\" y=\"200\" w=\"20\" h=\"20\" id=\"\" parent=\"Main Viewport\" "
                    "offset-y=\"80\" />"
                    "<zone/></screen>");
}

TEST_F(TutoEditorControllerTest, SpellChecksAppendOneLinePerMisspeltWord)
{
    testsupport::TempFolder dictionary;
    // A small dictionary replaces the one the controller opened, so the test knows exactly which
    // words are correct.
    controller->mSpellChecker =
        OpenSpellChecker(dictionary.MakeFile("t.aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n"),
                         dictionary.MakeFile("t.dic", "3\nturn\nthe\ncutoff\n"), {});
    ASSERT_NE(controller->mSpellChecker, nullptr);
    // "Turn" passes in spite of its capital and "the" is correct, so two warnings remain, in the
    // order of the text.
    controller->SpellCheck("Turn teh cutof, the");
    ASSERT_EQ(controller->mSpellWarnings.size(), 2u);
    // Only the start is compared, as the suggestions and their order are up to the spelling
    // library.
    EXPECT_EQ(controller->mSpellWarnings[0].rfind("teh -> ", 0), 0u);
    EXPECT_EQ(controller->mSpellWarnings[1], "cutof -> cutoff ");
    // Without a checker the call adds nothing, and the earlier warnings stay.
    controller->mSpellChecker.reset();
    controller->SpellCheck("teh");
    EXPECT_EQ(controller->mSpellWarnings.size(), 2u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
