/*
 * Lays out the export tab and turns its button clicks into controller operations, some at once and
 * some after a question. When a file or bank is needed, the click goes through AskFile or AskBank,
 * and the answer arrives later in a callback that sets up the controller or the task and calls
 * Start. The tab may be gone by then, so these callbacks hold a SafePointer and give up when it is
 * null or the answer is empty. The questions go through two replaceable hooks, which the
 * constructor sets to JUCE's dialogs.
 */
#include "duvezezorizido/src/sounddesign/TabExport.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/widgets/banks/BankMenu.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr juce::uint32 kExportButtonColour = 0xFF47464D;
constexpr juce::uint32 kExportWhite = 0xFFFFFFFF;

// Reads the bytes as UTF-8, so that accented letters in names and paths survive.
juce::String ExportText(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// The platform's dialog for request; the chooser stays with the tab until
// the next one.
void LaunchChooser(std::unique_ptr<juce::FileChooser>& chooser, const TabExport::FileRequest& request,
                   std::function<void(const std::string&)> answer)
{
    using Kind = TabExport::FileRequest::Kind;
    const juce::File start = request.initialPath.empty() ? juce::File::getCurrentWorkingDirectory()
                                                         : juce::File(ExportText(request.initialPath));
    // Kept in the tab's member because launchAsync returns at once and the dialog needs its
    // FileChooser alive until the answer. Assigning a new one destroys the one before.
    chooser = std::make_unique<juce::FileChooser>(ExportText(request.title), start, ExportText(request.pattern), true);
    // The flags for opening a file; the other two kinds replace them as a whole instead of adding
    // to them.
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    if (request.kind == Kind::ChooseFolder)
        flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    else if (request.kind == Kind::SaveFile)
        flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync(flags, [answer = std::move(answer)](const juce::FileChooser& done) {
        const juce::File result = done.getResult();
        // JUCE gives a default File when the dialog is cancelled. It is passed on as an empty
        // string, which the callbacks take as no choice.
        answer(result == juce::File() ? std::string() : result.getFullPathName().toStdString());
    });
}

void ShowMenu(const std::vector<std::string>& names, juce::Component& target, std::function<void(int)> answer)
{
    juce::PopupMenu menu;
    // Ids start at 1 because JUCE answers 0 for a menu that was dismissed.
    int id = 1;
    for (const std::string& name : names)
        menu.addItem(id++, ExportText(name));
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target),
                       [answer = std::move(answer)](int chosen) { answer(chosen); });
}

} // namespace

TabExport::TabExport(SoundDesignerModeController* owner) : controller(owner)
{
    const std::pair<juce::TextButton*, const char*> buttons[] = {
        {&yamlButton, "Export to Yaml"},
        {&inAppButton, "Export to InApp"},
        {&csvButton, "Export to .CSV"},
        {&exportCommentsButton, "Export Comments"},
        {&exportArtistsButton, "Export Artists"},
        {&spellIssuesButton, "Spell Issues"},
        {&importAsFactoryButton, "Import As Factory"},
        {&importAsDefaultButton, "Import As Default"},
        {&importCommentsButton, "Import Comments"},
        {&exportAllParamsButton, "Export all params\nto .CSV"},
        {&exportDiffButton, "Export diff between\npresets to .CSV"},
        {&selectFolderButton, "Select Folder"},
    };
    for (const auto& [button, text] : buttons)
    {
        button->setButtonText(text);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kExportButtonColour));
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(kExportWhite));
        // The button only refers to the look and feel and does not own it, so the destructor has
        // to detach it again.
        button->setLookAndFeel(&lookAndFeel);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // The loop has made every button visible, so these two are hidden after it. They remain
    // children with bounds and a listener.
    yamlButton.setVisible(false);
    inAppButton.setVisible(false);
    selectionLabel.setText("Actions on presets selected in the result list:", juce::dontSendNotification);
    selectionLabel.setLookAndFeel(&lookAndFeel);
    addAndMakeVisible(selectionLabel);

    // Laid out and kept up to date, not shown.
    folderLabel.setJustificationType(juce::Justification::centred);
    // A null controller is accepted here and gives an empty folder name; buttonClicked turns it
    // away later.
    const std::string folder = controller != nullptr ? controller->ReadExportFolder() : std::string();
    folderLabel.setText(ExportText("Export Folder: " + folder), juce::dontSendNotification);

    chooseFile = [this](const FileRequest& request, std::function<void(const std::string&)> answer) {
        LaunchChooser(fileChooser, request, std::move(answer));
    };
    chooseFromMenu = ShowMenu;
}

TabExport::~TabExport()
{
    // Detaches the children before the members are destroyed. That covers the buttons and
    // selectionLabel; folderLabel is not a child and was never given this look and feel.
    for (juce::Component* child : getChildren())
        child->setLookAndFeel(nullptr);
}

std::vector<std::string> TabExport::FactoryBankChoices(int32_t productKind)
{
    return BuiltInFactoryBankNames(productKind);
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void TabExport::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // A grid of rows H / 16 high and columns W / 6 wide, with remainders dropped. At 680 x 960, b
    // is 60 and c is 113, so csvButton starts at (226, 60) and the sixth column ends at 678, 2
    // pixels short of the edge.
    const int b = H / 16;
    const int c = W / 6;
    selectFolderButton.setBounds(W / 2, 0, W / 2, H / 32);
    folderLabel.setBounds(0, 0, W / 2, H / 32);
    yamlButton.setBounds(0, b, c, b);
    inAppButton.setBounds(c, b, c, b);
    csvButton.setBounds(2 * c, b, c, b);
    exportCommentsButton.setBounds(3 * c, b, c, b);
    exportArtistsButton.setBounds(4 * c, b, c, b);
    spellIssuesButton.setBounds(5 * c, b, c, b);
    importAsDefaultButton.setBounds(0, 3 * b, c, b);
    importAsFactoryButton.setBounds(c, 3 * b, c, b);
    // Column 2 stays empty in this row, so that the comments import sits two rows below the
    // comments export.
    importCommentsButton.setBounds(3 * c, 3 * b, c, b);
    // Starts three quarters of a row above the buttons it describes: with H = 960 its top is 300 -
    // 45 = 255 and its height 30, so it ends at 285, clear of the row at 300.
    selectionLabel.setBounds(0, 5 * b - (3 * b) / 4, W / 2, H / 32);
    exportAllParamsButton.setBounds(0, 5 * b, c, b);
    exportDiffButton.setBounds(c, 5 * b, c, b);
}

void TabExport::Start(std::function<void()> task)
{
    // Needs a controller; buttonClicked has returned before this point when there is none.
    controller->RunTask(std::move(task), true);
}

void TabExport::AskFile(const FileRequest& request, std::function<void(const std::string&)> answer)
{
    // With an empty hook nothing is asked and answer is never called, so the click has no effect.
    if (chooseFile)
        chooseFile(request, std::move(answer));
}

void TabExport::AskBank()
{
    const std::vector<std::string> banks = FactoryBankChoices(GetInstrumentKind(kOwnInstrumentId));
    if (!chooseFromMenu)
        return;
    juce::Component::SafePointer<TabExport> self(this);
    // The menu answers after AskBank has returned, so the names are captured by value. With three
    // banks, ids 1 to 3 pass the check and id 2 takes banks[1]; a dismissed menu does nothing.
    chooseFromMenu(banks, importAsFactoryButton, [self, banks](int chosen) {
        if (self == nullptr || chosen < 1 || static_cast<size_t>(chosen) > banks.size())
            return;
        const std::string bank = banks[static_cast<size_t>(chosen) - 1];
        self->AskFile({FileRequest::Kind::OpenFile, "Choose an exported file...", "", "*"}, [self, bank](const std::string& path) {
            // Checked a second time, since the tab can also be deleted while the file dialog is
            // open.
            if (self == nullptr || path.empty())
                return;
            // ImportAsFactoryBank takes no arguments, so the file and the bank have to be in the
            // controller before the task starts.
            self->controller->importFilePath = path;
            self->controller->importBankName = bank;
            self->Start([owner = self->controller] { owner->ImportAsFactoryBank(); });
        });
    });
}

void TabExport::ChooseExportFolder()
{
    juce::Component::SafePointer<TabExport> self(this);
    AskFile({FileRequest::Kind::ChooseFolder, "Choose a directory...", "", "*"}, [self](const std::string& path) {
        if (self == nullptr || path.empty())
            return;
        // Reached only with a real choice, so a cancelled dialog leaves both the label and the
        // stored folder as they were.
        self->folderLabel.setText(ExportText("Export path: " + path), juce::dontSendNotification);
        self->controller->SetExportFolder(path);
    });
}

void TabExport::ExportSelectedPresets(bool differencesOnly)
{
    // The folder is read at each click and only proposes a place: "/tmp/out" gives
    // "/tmp/out/presets_diff.csv" for the differences. The path chosen goes straight into the task
    // and does not change the export folder.
    const std::string folder = controller->ReadExportFolder();
    const std::string proposed = folder + "/" + (differencesOnly ? "presets_diff.csv" : "presets.csv");
    juce::Component::SafePointer<TabExport> self(this);
    AskFile({FileRequest::Kind::SaveFile, "Export params to...", proposed, "*.csv"},
            [self, differencesOnly](const std::string& path) {
                if (self == nullptr || path.empty())
                    return;
                self->Start([owner = self->controller, path, differencesOnly] {
                    owner->ExportPresetDifferences(path, differencesOnly);
                });
            });
}

void TabExport::buttonClicked(juce::Button* button)
{
    if (controller == nullptr)
        return;
    // Tasks capture this copy of the controller's pointer, so they do not reach through the tab
    // when they run. The answers to questions use self instead, because they need the tab itself.
    SoundDesignerModeController* owner = controller;
    juce::Component::SafePointer<TabExport> self(this);
    if (button == &yamlButton)
        Start([owner] { owner->ExportPackYaml(); });
    else if (button == &inAppButton)
        Start([owner] { owner->ExportPackInApp(); });
    else if (button == &csvButton)
        Start([owner] { owner->ExportPackCsv(); });
    else if (button == &exportCommentsButton)
        Start([owner] { owner->ExportComments(); });
    else if (button == &exportArtistsButton)
        Start([owner] { owner->ExportArtists(); });
    else if (button == &spellIssuesButton)
        Start([owner] { owner->ExportSpellIssues(); });
    else if (button == &importAsDefaultButton)
        AskFile({FileRequest::Kind::OpenFile, "Choose a exported file...", "", "*"}, [self](const std::string& path) {
            if (self == nullptr || path.empty())
                return;
            // The three imports share this field, so each answer sets it just before starting its
            // own task.
            self->controller->importFilePath = path;
            self->Start([owner = self->controller] { owner->ImportAsDefaultPreset(); });
        });
    else if (button == &importAsFactoryButton)
        AskBank();
    else if (button == &importCommentsButton)
        AskFile({FileRequest::Kind::OpenFile, "Choose the comments file...", "", "*"}, [self](const std::string& path) {
            if (self == nullptr || path.empty())
                return;
            self->controller->importFilePath = path;
            self->Start([owner = self->controller] { owner->ImportComments(); });
        });
    else if (button == &selectFolderButton)
        ChooseExportFolder();
    else if (button == &exportAllParamsButton)
        ExportSelectedPresets(false);
    else if (button == &exportDiffButton)
        ExportSelectedPresets(true);
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
