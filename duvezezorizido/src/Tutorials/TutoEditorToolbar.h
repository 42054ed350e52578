#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class TutoEditorController;
class VellmarDialog;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::TutoEditor {

inline constexpr const char* kWrongTutoNameText = "Wrong character in tutorial name !";
inline constexpr const char* kParseInternalErrorText = "Error parsing the tutorial (internal).";
inline constexpr const char* kParserNotFoundText = "The parser hasn't been found in : ";
inline constexpr const char* kParseSucceededText = "Tutorials successfully parsed";
inline constexpr const char* kParseFailedText = "Error parsing the tutorial, no file were generated. Check the Tuto ID.";

// The answer of an import: the dialog's description and whether it closes.
struct ParseOutcome
{
    bool succeeded = false;
    std::string message;
};

// The outside parser's folder: "<data root>/Vellmar/parse_tuto/".
std::string DefaultParserFolder();

// Imports the tutorials of the online document id through the program
// "parse_tuto" of parserFolder, started from an argument list without a
// shell ("-id", id, "-o", the tutorials folder, "-token", the folder's
// "token.json", which is never read here). The tutorials folder's files are
// backed up first. It succeeds only when the program exits with status 0
// and wrote at least one file, every file a tutorial the catalogue accepts;
// then the catalogue is reloaded and the open tutorial reread from its file.
// Otherwise the program's files are removed and the backed-up files come
// back. Message thread; waits for the program.
ParseOutcome ParseTutorials(TutoEditorController& controller, const std::string& id, const std::string& parserFolder);

// Anchors every catalogue tutorial's zones on the live editor, step by step
// as the runner shows them, and rewrites their zone elements in the files
// (each by a temporary file renamed over it). False, logged, when a file
// could not be read or written; nothing, false, without a runner.
bool MigrateTutorials(TutoEditorController& controller);

// The top strip of the tutorial editor window: chooses the tutorial the
// editor works on and handles tutorial files as a whole (create, duplicate,
// load, delete, save, export, run, import, migration). Message thread.
class TutoEditorToolbar : public juce::Component, public juce::Button::Listener
{
public:
    enum class Mode
    {
        Normal,
        TitleEntry,
        DeleteConfirm,
    };
    // Menu ids; a "Load" item is kLoadBase + its catalogue index.
    enum MenuId : int
    {
        kNew = 1,
        kDuplicate = 2,
        kDelete = 3,
        kExport = 4,
        kExportAll = 5,
        kRunTuto = 6,
        kParse = 7,
        kLoadBase = 8,
    };

    // showStepViews shows or hides the window's step editor and step list
    // (null: the toolbar has no such owner).
    TutoEditorToolbar(TutoEditorController& controller, std::function<void(bool)> showStepViews);
    ~TutoEditorToolbar() override;

    // The window's look-and-feel for the menu, migration and save buttons.
    void SetButtonsLookAndFeel(juce::LookAndFeel* lookAndFeel);

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;
    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;

    void ShowMode(Mode mode);
    // A command of the menu by its id (0: dismissed), as a choice runs it.
    void RunCommand(int id);
    // The "Parse" button of the parse dialog: true closes it.
    bool ParseTutorialsFromDocs(VellmarDialog& dialog);
    // The command menu as it would be shown.
    juce::PopupMenu BuildMenu();

    juce::TextButton menuButton{"Menu"};
    juce::TextButton migrationButton{"Migration"};
    juce::Label titleLabel;
    juce::TextButton saveButton{"Save"};
    juce::Label titlePrompt{{}, "Define the tutorial title:"};
    juce::TextEditor titleEditor;
    juce::TextButton titleSaveButton{"Save"};
    juce::TextButton cancelButton{"Cancel"};
    juce::Label nameClashLabel{{}, "Name already exists, save under another name."};
    juce::TextButton yesButton{"Yes"};
    juce::TextButton noButton{"No"};
    juce::Label deletePrompt{{}, "Delete the current tutorial ?"};
    std::unique_ptr<VellmarDialog> parseDialog;
    juce::Colour background{0xFF27272D};
    bool duplicate = false;
    // The folder ParseTutorialsFromDocs starts the parser from.
    std::string parserFolder;

private:
    void OnTitleSaved();
    void OpenParseDialog();
    void ChooseExportFolder(bool all);

    TutoEditorController& controller;
    std::function<void(bool)> showStepViews;
    // The tutorial names the last menu was built from.
    std::vector<std::string> menuNames;
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
