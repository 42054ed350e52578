/*
 * Runs the top strip of the tutorial editor and the file operations behind it. A menu choice goes
 * from buttonClicked through RunCommand to the controller, while ShowMode swaps the strip between
 * its normal buttons, the title entry and the delete question. The import backs the tutorials up,
 * lets an outside program write into their folder, and then accepts its files or restores the
 * backup. The migration moves the runner and the controller through each tutorial together and
 * rewrites the zones in its file. The controller may have no runner and no shared state, so both
 * pointers are tested before use.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorToolbar.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/dialogs/VellmarDialog.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/AtomicFile.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Vellmar::DuveZezorizIdo::TutoEditor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "TutoEditor";

// Lists the regular files directly inside the folder, in no fixed order and without its
// subfolders. The iterator reports through error codes, so a missing or unreadable folder gives an
// empty list and a failure midway keeps what was found so far.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::error_code kind; it->is_regular_file(kind))
            files.push_back(it->path());
    return files;
}

// Every file is a tutorial file that the catalogue reads without error.
bool AllAcceptedAsTutorials(const std::vector<fs::path>& files, DeclarativeUI::SShared& shared)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const fs::path& file : files) {
        if (file.extension() != ".xml")
            return false;
        entries.emplace_back(file.stem().string(), file.string());
    }
    std::vector<TutoDescription> catalogue;
    bool categoriesUsed = false;
    std::vector<uint32_t> paramIds;
    std::string newsTutoName;
    TutorialAction::GetTutosAndParams(entries, catalogue, categoriesUsed, paramIds, newsTutoName, shared);
    // The catalogue leaves out files it refuses, so the counts match when each one was taken: two
    // files of which one is refused give 1 against 2. An empty list would match too, 0 against 0,
    // which is why the caller tests for that first.
    return catalogue.size() == files.size();
}

// Moves the backup's files back into the folder, each removed from the
// backup once its copy is whole; the backup folder goes when it is empty.
void RestoreBackup(const fs::path& backup, const fs::path& folder)
{
    // An empty path means there is no backup folder to bring files back from.
    if (backup.empty())
        return;
    std::error_code error;
    for (const fs::path& file : FilesIn(backup)) {
        const fs::path target = folder / file.filename();
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
        // The copy left in the backup may be the last whole one, so it is not removed, and the
        // folder is then not empty and stays as well.
        if (error) {
            CLog::Log(kLog, 4, "[ParseTutorialsFromDocs] Cannot restore ", target.string(), ": ", error.message());
            continue;
        }
        fs::remove(file, error);
    }
    if (fs::is_empty(backup, error))
        fs::remove(backup, error);
}

} // namespace

std::string DefaultParserFolder()
{
    return Resources::GetInstance().GetProgramDataFolder() + "/Vellmar/parse_tuto/";
}

ParseOutcome ParseTutorials(TutoEditorController& controller, const std::string& id, const std::string& parserFolder)
{
    // The checks up to the backup return without touching the folder. From the backup on, each
    // return follows either the acceptance of the parser's files or a restore of the old ones.
    if (id.empty())
        return {false, kParseInternalErrorText};
    std::error_code error;
    if (parserFolder.empty() || !fs::exists(parserFolder, error))
        return {false, kParserNotFoundText + parserFolder};

    // The parser writes into the resources' tutorials; the catalogue is
    // reloaded only when the editor has a runner.
    const auto reloadCatalogue = [&controller] {
        if (controller.mTutoAction != nullptr && controller.mShared != nullptr)
            controller.mTutoAction->ReloadTutos(*controller.mShared);
    };
    // The empty last part gives the path a trailing separator, as in tutorials/, which is the form
    // the parser receives after -o.
    const fs::path output = fs::path(Resources::GetInstance().GetResourcesFolder()) / "gui_xml" / "tutorials" / "";
    std::string backup;
    // Backup fills in the path of its folder. It is passed to RestoreBackup on failure too, so
    // files already moved there come back.
    if (!controller.Backup(&backup)) {
        RestoreBackup(backup, output);
        reloadCatalogue();
        return {false, kParseInternalErrorText};
    }

    // What the backup left in the folder (all of it when it held no
    // tutorial) is not the parser's: it is neither judged nor, after a
    // failed parse, removed.
    const std::vector<fs::path> before = FilesIn(output);

    const fs::path program = fs::path(parserFolder) / "parse_tuto";
    const fs::path token = fs::path(parserFolder) / "token.json";
    bool started = false;
    int exitCode = -1;
    if (fs::is_regular_file(program, error)) {
        juce::ChildProcess process;
        // The stream flags of 0 ask for no captured output. Nothing here reads it, and a child
        // blocked on a full pipe would not end, while the wait below has no time limit.
        started = process.start(juce::StringArray{program.string(), "-id", id, "-o", output.string(), "-token",
                                                  token.string()},
                                0);
        if (started) {
            process.waitForProcessToFinish(-1);
            exitCode = static_cast<int>(process.getExitCode());
        }
    }
    if (!started)
        CLog::Log(kLog, 4, "[ParseTutorialsFromDocs] The parser could not be started: ", program.string());

    std::vector<fs::path> written;
    // A file counts as written when its path was not in the earlier listing. The paths can be
    // compared directly because both listings start from the same output path.
    for (const fs::path& file : FilesIn(output))
        if (std::find(before.begin(), before.end(), file) == before.end())
            written.push_back(file);
    // The catalogue check needs an SShared by reference. Without one in the controller it gets
    // this local one, which lives until the function returns.
    DeclarativeUI::SShared noShared;
    DeclarativeUI::SShared& shared = controller.mShared != nullptr ? *controller.mShared : noShared;
    if (started && exitCode == 0 && !written.empty() && AllAcceptedAsTutorials(written, shared)) {
        reloadCatalogue();
        // The open tutorial is read again: its old model would overwrite what the parser wrote.
        if (controller.mLoaded && fs::exists(controller.mCurrentPath, error))
            controller.LoadTutoFromPath(controller.mCurrentPath);
        // The backup folder is kept after a success, with the previous tutorials in it.
        return {true, kParseSucceededText};
    }
    CLog::Log(kLog, 4, "[ParseTutorialsFromDocs] The parse failed (exit status ", exitCode, ", ", written.size(),
              " files); the tutorials come back from the backup");
    // The parser's files go first, so that they do not remain beside the restored ones; the reload
    // follows last, when the old files are back.
    for (const fs::path& file : written)
        fs::remove(file, error);
    RestoreBackup(backup, output);
    reloadCatalogue();
    return {false, kParseFailedText};
}

bool MigrateTutorials(TutoEditorController& controller)
{
    TutorialAction* runner = controller.mTutoAction;
    if (runner == nullptr)
        return false;
    // Turns false at the first file that fails, but the loop goes on with the others.
    bool whole = true;
    static const std::string kScreenEnd = "</screen>";
    for (const std::string& name : runner->GetTutoNames()) {
        CLog::Log("gui", 1, "Migration", "Start migrating tuto: ", name);
        // Runner and controller open the same tutorial, because the zones are anchored on the live
        // interface while the runner shows the step.
        runner->LoadTuto(runner->GetTutoIdFromName(name));
        controller.LoadTutoFromName(name);
        const std::string path = controller.mCurrentPath;
        std::string text = xml_tools::ReadFileToString(path);
        if (text.empty()) {
            CLog::Log("gui", 3, "Migration", "Can not read tuto file: ", path);
            whole = false;
            continue;
        }
        // Step 0 is the one shown after loading, so it is handled here and the loop starts at 1.
        controller.AnchorZones();
        controller.RewriteZones(text, 0);
        size_t position = 0;
        for (size_t step = 1; step < controller.mSteps.size(); ++step) {
            runner->GoToStep(1);
            controller.SelectStep(static_cast<int32_t>(step));
            // The search runs in the text as already rewritten, because earlier steps may have
            // changed its length. For step 1 it finds the first closing tag, and the 9 characters
            // of that tag are added, so the rewrite starts behind the first screen.
            position = text.find(kScreenEnd, position);
            if (position == std::string::npos)
                break;
            controller.AnchorZones();
            position += kScreenEnd.size();
            controller.RewriteZones(text, position);
        }
        runner->CloseTuto();
        std::string failure;
        if (!WriteFileReplacing(path, text, failure)) {
            CLog::Log("gui", 4, "Migration", "Can not write tuto file: ", failure);
            whole = false;
        }
    }
    CLog::Log("gui", 1, "Migration", "End migration of all tuto");
    return whole;
}

// ---- The toolbar ----

TutoEditorToolbar::TutoEditorToolbar(TutoEditorController& owner, std::function<void(bool)> showStepViewsIn)
    : parserFolder(DefaultParserFolder()), controller(owner), showStepViews(std::move(showStepViewsIn))
{
    menuButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
    migrationButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008B8B));
    saveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    titleLabel.setJustificationType(juce::Justification::centred);
    for (juce::Button* button :
         {static_cast<juce::Button*>(&menuButton), static_cast<juce::Button*>(&migrationButton),
          static_cast<juce::Button*>(&saveButton), static_cast<juce::Button*>(&titleSaveButton),
          static_cast<juce::Button*>(&cancelButton), static_cast<juce::Button*>(&yesButton),
          static_cast<juce::Button*>(&noButton)})
        button->addListener(this);
    addAndMakeVisible(menuButton);
    addAndMakeVisible(titleLabel);
    for (juce::Component* child : {static_cast<juce::Component*>(&migrationButton),
                                   static_cast<juce::Component*>(&saveButton), static_cast<juce::Component*>(&titlePrompt),
                                   static_cast<juce::Component*>(&titleEditor),
                                   static_cast<juce::Component*>(&titleSaveButton),
                                   static_cast<juce::Component*>(&cancelButton),
                                   static_cast<juce::Component*>(&nameClashLabel),
                                   static_cast<juce::Component*>(&yesButton), static_cast<juce::Component*>(&noButton),
                                   static_cast<juce::Component*>(&deletePrompt)})
        addChildComponent(*child);
    // ShowMode does not touch this button. It is shown here in debug mode, and RunCommand hides it
    // for New, Duplicate and Load.
    migrationButton.setVisible(controller.mDebugMode);
}

TutoEditorToolbar::~TutoEditorToolbar()
{
    // The dialog's Parse button calls back into this toolbar, so the dialog goes before the
    // members it would reach.
    parseDialog.reset();
    for (juce::Button* button : {static_cast<juce::Button*>(&menuButton), static_cast<juce::Button*>(&migrationButton),
                                 static_cast<juce::Button*>(&saveButton)})
        button->setLookAndFeel(nullptr);
}

void TutoEditorToolbar::SetButtonsLookAndFeel(juce::LookAndFeel* lookAndFeel)
{
    for (juce::Button* button : {static_cast<juce::Button*>(&menuButton), static_cast<juce::Button*>(&migrationButton),
                                 static_cast<juce::Button*>(&saveButton)})
        button->setLookAndFeel(lookAndFeel);
}

void TutoEditorToolbar::paint(juce::Graphics& g) { g.fillAll(background); }

void TutoEditorToolbar::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // For a width of 1000, c is 200: Menu takes 0 to 200, the title 200 to 800 and Save 800 to
    // 1000, while Migration covers 205 to 405 on top of the title.
    const int c = w / 5;
    menuButton.setBounds(0, 0, c, h);
    migrationButton.setBounds(c + 5, 0, c, h);
    titleLabel.setBounds(c, 0, w - 2 * c, h);
    saveButton.setBounds(w - c, 0, c, h);
    // The title entry and the delete question use the same places, which works because ShowMode
    // shows one mode at a time. The editor has a fixed place from 200 to 400, and its buttons
    // follow.
    for (juce::Label* label : {&titlePrompt, &nameClashLabel, &deletePrompt})
        label->setBounds(10, 0, 200, h);
    titleEditor.setBounds(200, 0, 200, h);
    titleSaveButton.setBounds(400, 0, c, h);
    cancelButton.setBounds(400 + c, 0, c, h);
    yesButton.setBounds(200, 0, c, h);
    noButton.setBounds(200 + c, 0, c, h);
}

// Sets the visibility of each group from the new mode alone, so the mode before does not matter.
// The name clash label and the migration button are in no group and are handled elsewhere.
void TutoEditorToolbar::ShowMode(Mode mode)
{
    const bool normal = mode == Mode::Normal;
    const bool entry = mode == Mode::TitleEntry;
    const bool confirm = mode == Mode::DeleteConfirm;
    for (juce::Component* child : {static_cast<juce::Component*>(&menuButton), static_cast<juce::Component*>(&titleLabel),
                                   static_cast<juce::Component*>(&saveButton)})
        child->setVisible(normal);
    for (juce::Component* child : {static_cast<juce::Component*>(&titlePrompt), static_cast<juce::Component*>(&titleEditor),
                                   static_cast<juce::Component*>(&titleSaveButton),
                                   static_cast<juce::Component*>(&cancelButton)})
        child->setVisible(entry);
    for (juce::Component* child : {static_cast<juce::Component*>(&deletePrompt), static_cast<juce::Component*>(&yesButton),
                                   static_cast<juce::Component*>(&noButton)})
        child->setVisible(confirm);
    // Calling an empty std::function would throw, and the toolbar can be built without one.
    if (showStepViews)
        showStepViews(normal);
}

juce::PopupMenu TutoEditorToolbar::BuildMenu()
{
    // Kept in a member because RunCommand turns a Load id back into a name with this list, even if
    // the catalogue has been reloaded since.
    menuNames = controller.mTutoAction != nullptr ? controller.mTutoAction->GetTutoNames() : std::vector<std::string>{};
    juce::PopupMenu menu;
    menu.addItem(kNew, "New");
    menu.addItem(kDuplicate, "Duplicate");
    juce::PopupMenu load;
    // The third name gets id 8 + 2 = 10. The fixed command ids must stay below kLoadBase, or they
    // would collide with these.
    for (size_t i = 0; i < menuNames.size(); ++i)
        load.addItem(kLoadBase + static_cast<int>(i), menuNames[i]);
    menu.addSubMenu("Load", load);
    menu.addSeparator();
    menu.addItem(kParse, "Parse Google Docs");
    menu.addSeparator();
    menu.addItem(kDelete, "Delete");
    menu.addItem(kExport, "Export");
    menu.addItem(kExportAll, "Export All");
    menu.addSeparator();
    menu.addItem(kRunTuto, "Run Tuto");
    return menu;
}

void TutoEditorToolbar::buttonClicked(juce::Button* button)
{
    if (button == &menuButton) {
        // showMenu blocks until the menu closes and returns 0 when nothing was chosen, which
        // RunCommand ignores.
        const int chosen = BuildMenu().showMenu(juce::PopupMenu::Options()
                                                    .withTargetComponent(&menuButton)
                                                    .withMinimumWidth(menuButton.getWidth()));
        RunCommand(chosen);
    } else if (button == &saveButton) {
        controller.Save();
    } else if (button == &titleSaveButton) {
        OnTitleSaved();
    } else if (button == &cancelButton) {
        duplicate = false;
        ShowMode(Mode::Normal);
        nameClashLabel.setVisible(false);
    } else if (button == &yesButton) {
        controller.Delete();
        titleLabel.setText({}, juce::dontSendNotification);
        ShowMode(Mode::Normal);
    } else if (button == &noButton) {
        ShowMode(Mode::Normal);
    } else if (button == &migrationButton) {
        // Without a runner the button stays. Otherwise it goes after one migration, whatever the
        // result; failures are found in the log.
        if (controller.mTutoAction == nullptr)
            return;
        MigrateTutorials(controller);
        migrationButton.setVisible(false);
    }
}

void TutoEditorToolbar::RunCommand(int id)
{
    TutorialAction* runner = controller.mTutoAction;
    switch (id) {
        case 0:
            return;
        case kNew:
        case kDuplicate:
            migrationButton.setVisible(false);
            ShowMode(Mode::TitleEntry);
            // Remembered until the title is saved, since New and Duplicate share the same entry.
            duplicate = id == kDuplicate;
            return;
        case kDelete:
            ShowMode(Mode::DeleteConfirm);
            return;
        case kExport:
        case kExportAll:
            ChooseExportFolder(id == kExportAll);
            return;
        case kRunTuto:
            if (runner == nullptr || !controller.mLoaded)
                return;
            // The runner works from the files, so edits are saved before the reload, and a
            // tutorial still open in it is closed before this one loads.
            controller.Save();
            if (controller.mShared != nullptr)
                runner->ReloadTutos(*controller.mShared);
            // The reload may have moved the open tutorial (after a Delete, say).
            controller.FindTutoIndex();
            runner->CloseTuto();
            runner->LoadTuto(controller.mTutoIndex);
            return;
        case kParse:
            OpenParseDialog();
            return;
        default:
            break;
    }
    // Id 10 gives index 2. A negative difference wraps to a huge index here, but the comparison
    // with kLoadBase catches it first. With one tutorial listed, id 13 gives index 5 and is logged
    // and ignored.
    const size_t index = static_cast<size_t>(id - kLoadBase);
    if (id < kLoadBase || index >= menuNames.size()) {
        CLog::Log(kLog, 4, "[ButtonClicked] id ", id, " not found");
        return;
    }
    controller.LoadTutoFromName(menuNames[index]);
    titleLabel.setText(menuNames[index], juce::dontSendNotification);
    saveButton.setVisible(true);
    migrationButton.setVisible(false);
}

void TutoEditorToolbar::OnTitleSaved()
{
    const std::string title = titleEditor.getText().toStdString();
    if (!IsValidTutoName(title)) {
        // The message takes the place of the title in the editor. It is no valid name itself, so
        // pressing Save again is refused as well.
        titleEditor.setText(kWrongTutoNameText, juce::dontSendNotification);
        return;
    }
    // A taken name leaves the entry open with duplicate unchanged, so the next attempt does the
    // same operation under another name.
    if (!controller.CreateTuto(title, duplicate)) {
        nameClashLabel.setVisible(true);
        return;
    }
    titleLabel.setText(title, juce::dontSendNotification);
    duplicate = false;
    ShowMode(Mode::Normal);
    nameClashLabel.setVisible(false);
}

void TutoEditorToolbar::ChooseExportFolder(bool all)
{
    chooser = std::make_unique<juce::FileChooser>(all ? "Export all tutorials into: " : "Export current tutorial into: ",
                                                  juce::File::getCurrentWorkingDirectory(), "*", true);
    if (!chooser->browseForDirectory())
        return;
    controller.Export(chooser->getResult().getFullPathName().toStdString(), all);
}

void TutoEditorToolbar::OpenParseDialog()
{
    parseDialog = std::make_unique<VellmarDialog>("TEST", 500, 150, this, true);
    parseDialog->SetWindowTitle("Parse Tutorials from Google Docs");
    parseDialog->SetDescription("WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence "
                                "deleting zones and linked presets. A backup will be created in the tutorial root "
                                "folder.",
                                -1);
    parseDialog->AddTextEditor("tuto_id", "Tuto ID", "Tuto ID", 75, 150, [](VellmarDialog&) { return true; });
    // The lambda's result decides whether the dialog closes, so a failed parse leaves it open with
    // the message and the id can be corrected.
    parseDialog->AddButton("Parse", [this](VellmarDialog& dialog) { return ParseTutorialsFromDocs(dialog); });
    parseDialog->RunModal();
}

bool TutoEditorToolbar::ParseTutorialsFromDocs(VellmarDialog& dialog)
{
    dialog.CollectResults();
    const ParseOutcome outcome = ParseTutorials(controller, dialog.GetAttributeValue("tuto_id"), parserFolder);
    dialog.SetDescription(outcome.message, -1);
    return outcome.succeeded;
}

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
