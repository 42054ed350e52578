/*
 * Runs the file-picking combobox against real files in a temporary resource folder. Build turns an
 * XML element into a widget tree, swaps the blocking menu for a recorder and connects the four
 * signals to one log. Tests then click through Pick or call slots, and compare the recorded menu,
 * the log, the current file and the disk. Selection, saving, deletion, opening, declaration errors
 * and parameter binding are each covered this way. A test must build successfully before it uses
 * the browser, because the browser pointer, the recorder and the log connections are set up there.
 */
#include "duvezezorizido/src/widgets/comboboxes/MiniFileBrowser.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;


// Data parameters whose data size is the size of their bytes.
class MiniFileSizedController : public widgettest::FakeBoundController
{
public:
    using FakeBoundController::FakeBoundController;
    // GetData hands the size back through its argument, so the buffer a test places in a parameter
    // decides the answer: 256 bytes for parameter 7 and 32 for parameter 8 in the controlled test.
    int32_t GetDataSize() const override
    {
        size_t size = 0;
        GetData(size);
        return static_cast<int32_t>(size);
    }
};

struct MiniFileSizedParameters : widgettest::FakeParameters
{
    // The component and the view are ignored. The controller works on params[id], which is how a
    // test can read back from parameters what the browser has written.
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        return std::make_unique<MiniFileSizedController>(id, params[id]);
    }
};

// A menu as it was shown: its entries' texts in order ("-" for a separator)
// and their ids.
struct MiniFileBrowserShownMenu
{
    std::vector<std::string> texts;
    // Keyed by text, so entries with the same text share one slot and the last one shown wins; all
    // separators end up under "-". Use texts to check order or repeats.
    std::map<std::string, int> ids;
};

// The resource folder is a temporary "res/"; the browser "B" is built from
// its element with the popups (unless told otherwise).
struct MiniFileBrowserFixture : testing::Test
{
    // The old resource folder is read in the initializer list, before the body replaces it, so the
    // destructor can put it back for later tests.
    MiniFileBrowserFixture() : previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        // Creates JUCE's message manager on the test's thread before any component exists, which
        // makes this thread the message thread.
        juce::MessageManager::getInstance();
        fs::create_directories(folder.path + "/res");
        Resources::GetInstance().SetResourcesFolder(folder.path + "/res/");
    }
    ~MiniFileBrowserFixture() override
    {
        // Members are destroyed after this body has run. Without the explicit reset the widgets
        // would outlive the temporary resource setting and be torn down with the previous folder
        // already restored.
        tree.reset();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    void File(const std::string& relative) { folder.MakeFile("res/" + relative, "x"); }
    std::string Res(const std::string& relative) const { return folder.path + "/res/" + relative; }

    // The build's error, empty when it built.
    std::string Build(const std::string& element, bool popups = true)
    {
        // The popups are put in front of the element, in the same tree. A second call replaces the
        // tree and everything in it, so references taken from an earlier build must not be used
        // afterwards; shown, choose and emitted carry over.
        tree = std::make_unique<guitest::Tree>((popups ? guitest::kMessageAndTextInputPopups : std::string()) + element);
        // Has to be set before the tree is built, because a browser with bound parameters gets its
        // controllers while it is being constructed.
        tree->builder.shared.parameterControllerGenerator = &parameters;
        const std::string error = tree->Build();
        // On an error browser is left as it was and may point into the tree just replaced. Callers
        // therefore assert an empty result before touching it.
        if (!error.empty())
            return error;
        browser = &tree->As<MiniFileBrowser>("B");
        // Stands in for the real menu, which would wait for a user. It records the top-level
        // entries and answers with an id at once, so a whole click is finished when mouseDown
        // returns.
        browser->runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            shown = {};
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
                const juce::PopupMenu::Item& item = it.getItem();
                // Applies to every entry of every menu opened in these tests: an action that is
                // unavailable is left out of the menu, not greyed out, and the current file gets
                // no tick.
                EXPECT_TRUE(item.isEnabled);
                EXPECT_FALSE(item.isTicked);
                const std::string text = item.isSeparator ? "-" : item.text.toStdString();
                shown.texts.push_back(text);
                shown.ids[text] = item.itemID;
            }
            // Without a chooser the answer is 0, which the browser takes as a dismissed menu.
            return choose ? choose(shown) : 0;
        };
        // Connected after the build, so signals sent during construction are not logged. Each
        // record is the signal's name, a space and the text; an empty text leaves a trailing
        // space, as in "FileNameChanged ".
        for (const char* name : {"FilePathChanged", "FileNameWithExtensionChanged", "FileNameChanged", "SaveFile"})
            browser->GetSignalAs<void(const std::string&)>(name)->connect(
                [this, name](const std::string& text) { emitted.push_back(std::string(name) + " " + text); });
        return {};
    }
    // Opens the menu with a real click and picks the entry of that text
    // (none: dismissed).
    void Pick(const std::string& text = "")
    {
        // The text is captured by value because the chooser stays installed after Pick returns. A
        // text that is not in the menu also yields 0, so a wrong entry name looks like a dismissal
        // and the caller has to check the effect.
        choose = [text](MiniFileBrowserShownMenu& menu) {
            const auto found = menu.ids.find(text);
            return found != menu.ids.end() ? found->second : 0;
        };
        browser->mouseDown(widgettest::EventAt(*browser, 2.0f, 2.0f));
    }
    void SetFile(const std::string& text) { (*browser->GetSlotAs<void(const std::string&)>("SetFile"))(text); }
    MessagePopup& Message() { return tree->As<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return tree->As<TextInputPopup>("TextInputPopup"); }

    testsupport::TempFolder folder;
    std::string previousResources;
    MiniFileSizedParameters parameters;
    std::unique_ptr<guitest::Tree> tree;
    // Owned by tree; valid until the next Build or the end of the test.
    MiniFileBrowser* browser = nullptr;
    std::function<int(MiniFileBrowserShownMenu&)> choose;
    MiniFileBrowserShownMenu shown;
    std::vector<std::string> emitted;
};

TEST(MiniFileBrowserExtension, ReducesAnItemToItsLowerCaseExtension)
{
    // In "a.b/c" the dot belongs to a folder, so there is no extension. "x.tar.GZ" counts from its
    // last dot, and "wav" without a dot gives an empty result instead of ".wav".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {".wav", ".wav"}, {"*.wav", ".wav"}, {"*.WAV", ".wav"}, {"wav", ""},
        {"a.b/c", ""},    {"x.tar.GZ", ".gz"}, {"dir/Take.AIF", ".aif"},
    };
    for (const auto& [item, extension] : cases)
        EXPECT_EQ(MiniFileBrowser::ReduceExtension(item), extension) << item;
}

TEST_F(MiniFileBrowserFixture, ListsTheFilesOfTheDeclaredTypesWhateverTheirCase)
{
    for (const char* name : {"kick.wav", "Kick.WAV", "pad.aif", "notes.txt"})
        File(std::string("s/") + name);
    // A directory whose name ends in a listed extension must not be taken for a file.
    fs::create_directories(Res("s/sub.wav"));
    // The empty item between the two semicolons is dropped, leaving two extensions. Were it kept,
    // it would reduce to an empty extension, which matches files without one.
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" extension=".WAV;;*.aif"><folder path="s"/></mini_file_browser>)"),
              "");
    EXPECT_EQ(browser->GetExtensions(), (std::vector<std::string>{".wav", ".aif"}));
    // Needs a case-sensitive file system, since kick.wav and Kick.WAV have to exist side by side.
    const std::set<std::string> expected = {Res("s/Kick.WAV"), Res("s/kick.wav"), Res("s/pad.aif")};
    EXPECT_EQ(browser->GetFileSet(), expected);
    Pick();
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"Kick", "kick", "pad"}));
}

TEST_F(MiniFileBrowserFixture, AnItemWithoutADotMatchesFilesWithoutExtension)
{
    File("s/notes");
    File("s/kick.wav");
    // "wav" has no dot and reduces to the empty extension, so kick.wav is left out and the bare
    // name notes is listed.
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" extension="wav"><folder path="s"/></mini_file_browser>)"), "");
    EXPECT_EQ(browser->GetFileSet(), std::set<std::string>{Res("s/notes")});
}

TEST_F(MiniFileBrowserFixture, MenuPutsDefaultFirstThenByteOrderAndTheEntries)
{
    // Plain byte order would be Beta, Default, alpha, as capitals sort before small letters. The
    // expected menu moves Default to the front and keeps that order for the rest.
    for (const char* name : {"Default.wav", "alpha.wav", "Beta.wav"})
        File(std::string("s/") + name);
    File("t/z.wav");
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" extension=".wav"><folder path="s"/><separator/>)"
                    R"(<folder path="t" dont-show-in-list="1"/><save/><save_as text="Keep as"/><delete/><open/>)"
                    "</mini_file_browser>"),
              "");
    // Every folder is listed for stepping; the menu lists only the shown ones.
    EXPECT_EQ(browser->GetFileSet().size(), 4u);
    Pick();
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"Default", "Beta", "alpha", "-", "Keep as", "Open..."}));
    // Opening the menu refills the file set with the files it shows. The hidden folder's z.wav
    // drops out and the count goes from 4 to 3.
    EXPECT_EQ(browser->GetFileSet().size(), 3u);

    // With a current file of a writable folder: "Save" and "Delete" too.
    Pick("Beta");
    EXPECT_EQ(browser->GetCurrentFile(), Res("s/Beta.wav"));
    EXPECT_EQ(browser->GetText(), "Beta");
    Pick();
    EXPECT_EQ(shown.texts,
              (std::vector<std::string>{"Default", "Beta", "alpha", "-", "Save", "Keep as", "Delete", "Open..."}));
    // Picking Beta logged its own change signals. Clearing them lets the next check prove that
    // "Save" sends SaveFile and nothing else.
    emitted.clear();
    Pick("Save");
    EXPECT_EQ(emitted, std::vector<std::string>{"SaveFile " + Res("s/Beta.wav")});
}

TEST_F(MiniFileBrowserFixture, NextAndPreviousWrapInByteOrder)
{
    File("s/A.wav");
    File("s/B.wav");
    File("s/C.wav");
    File("one/Solo.wav");
    ASSERT_EQ(Build(R"(<mini_file_browser title="B"><folder path="s"/></mini_file_browser>)"
                    R"(<mini_file_browser title="One"><folder path="one"/></mini_file_browser>)"),
              "");
    struct Case
    {
        std::string current;
        std::string step;
        std::string expected;
    };
    // The files in order are A, B, C. Stepping past either end wraps round, and with no current
    // file "next" starts at A and "prev" at C.
    const std::vector<Case> cases = {
        {"C.wav", "next", "A.wav"}, {"C.wav", "prev", "B.wav"}, {"", "next", "A.wav"},
        {"", "prev", "C.wav"},      {"A.wav", "prev", "C.wav"}, {"A.wav", "next", "B.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + " " + c.step);
        browser->SetCurrentFile(c.current.empty() ? std::string() : Res("s/" + c.current));
        SetFile(c.step);
        EXPECT_EQ(browser->GetCurrentFile(), Res("s/" + c.expected));
    }
    // One file: nothing happens.
    MiniFileBrowser& one = tree->As<MiniFileBrowser>("One");
    (*one.GetSlotAs<void(const std::string&)>("SetFile"))("next");
    // A lone file is not selected even though nothing is current, so stepping here does not act as
    // "select the first file".
    EXPECT_EQ(one.GetCurrentFile(), "");
}

TEST_F(MiniFileBrowserFixture, SlotsFindByNameSetAPathAndResetTheName)
{
    File("a/x.wav");
    File("b/y.wav");
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" empty-selection-text="No file"><folder path="a"/>)"
                    R"(<folder path="b" is-read-only="1"/></mini_file_browser>)"),
              "");
    // The name is given with its extension and is looked up across the folders, read-only ones
    // included. The three change signals follow in a fixed order: path, name with extension, bare
    // name.
    SetFile("y.wav");
    EXPECT_EQ(browser->GetCurrentFile(), Res("b/y.wav"));
    EXPECT_EQ(emitted, (std::vector<std::string>{"FilePathChanged " + Res("b/y.wav"),
                                                 "FileNameWithExtensionChanged y.wav", "FileNameChanged y"}));
    EXPECT_EQ(browser->GetText(), "y");
    SetFile("missing.wav");
    EXPECT_EQ(browser->GetCurrentFile(), Res("b/y.wav"));

    // A path only when something is there; it need not lie in a folder.
    const std::string outside = folder.MakeFile("elsewhere/z.aif", "x");
    (*browser->GetSlotAs<void(const std::string&)>("SetFilePath"))(folder.path + "/elsewhere/none.aif");
    EXPECT_EQ(browser->GetCurrentFile(), Res("b/y.wav"));
    (*browser->GetSlotAs<void(const std::string&)>("SetFilePath"))(outside);
    EXPECT_EQ(browser->GetCurrentFile(), outside);

    emitted.clear();
    (*browser->GetSlotAs<void()>("ResetFileName"))();
    // Resetting clears the shown name only. No FilePathChanged is sent and the current file stays,
    // so the label and the current file differ from here on.
    EXPECT_EQ(emitted, (std::vector<std::string>{"FileNameWithExtensionChanged ", "FileNameChanged "}));
    EXPECT_EQ(browser->GetText(), "No file");
    EXPECT_EQ(browser->GetCurrentFile(), outside);
}

TEST_F(MiniFileBrowserFixture, SaveAsAsksANameAndConfirmsAReplacement)
{
    File("ro/kick.wav");
    File("rw/kick.wav");
    // The save_as entry has no extension of its own and takes the browser's, reduced from "*.WAV"
    // to ".wav". The target is rw, because the folder declared after it is read-only and is passed
    // over.
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" extension="*.WAV"><folder path="ro" is-read-only="1"/>)"
                    R"(<folder path="rw"/><folder path="ro2" is-read-only="1" create-if-doesnt-exist="1"/>)"
                    "<save_as/></mini_file_browser>"),
              "");
    browser->SetCurrentFile(Res("ro/kick.wav"));
    emitted.clear();
    Pick("Save as...");
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTitle(), "Save As");
    EXPECT_EQ(Input().GetTitleIcon(), "");
    ASSERT_NE(Input().GetTextBox(), nullptr);
    // The text box starts with the current file's name without its extension, even when that file
    // lies in a read-only folder.
    EXPECT_EQ(Input().GetTextBox()->GetText(), "kick");

    // Refused names keep the popup open and show nothing.
    // A name that would leave the folder is refused as well.
    for (const char* bad : {"", "CON", "com1", " lead", "lead ", ".lead", "lead.", "../lead", "sub/lead"}) {
        // CON and com1 are device names reserved by Windows and are refused in either case. The
        // calls go straight to ConfirmSaveAs, which uses the folder and extension kept since "Save
        // as..." was picked.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(browser->ConfirmSaveAs(bad));
        EXPECT_FALSE(Message().IsOpen());
    }
    EXPECT_TRUE(emitted.empty());

    // A new name saves into the last writable folder and becomes current.
    ASSERT_TRUE(Input().confirmCallback);
    // Goes through the callback stored in the popup, to show that it leads to the same
    // confirmation.
    EXPECT_TRUE(Input().confirmCallback("Lead"));
    EXPECT_FALSE(Message().IsOpen());
    // SaveFile comes ahead of the signals for the new current file. Just the log listens here, so
    // no Lead.wav is written and the signal is what can be checked.
    EXPECT_EQ(emitted.front(), "SaveFile " + Res("rw/Lead.wav"));
    EXPECT_EQ(browser->GetCurrentFile(), Res("rw/Lead.wav"));

    // An existing one asks first; Cancel writes nothing, Ok saves.
    emitted.clear();
    // True closes the name popup although nothing is saved yet; the decision passes to the message
    // popup, where button 0 is "Ok" and button 1 is "Cancel".
    EXPECT_TRUE(browser->ConfirmSaveAs("kick"));
    ASSERT_TRUE(Message().IsOpen());
    EXPECT_EQ(Message().GetTitle(), "Save As");
    EXPECT_EQ(Message().GetMessage(), "File 'kick' already exists. Do you want to replace it?");
    EXPECT_EQ(Message().GetButton(0).text, "Ok");
    EXPECT_EQ(Message().GetButton(1).text, "Cancel");
    Message().OnButtonClicked(1);
    EXPECT_TRUE(emitted.empty());
    EXPECT_TRUE(browser->ConfirmSaveAs("kick"));
    Message().OnButtonClicked(0);
    EXPECT_FALSE(Message().IsOpen());
    ASSERT_FALSE(emitted.empty());
    EXPECT_EQ(emitted.front(), "SaveFile " + Res("rw/kick.wav"));
    EXPECT_EQ(browser->GetCurrentFile(), Res("rw/kick.wav"));
}

TEST_F(MiniFileBrowserFixture, DeleteIsOfferedForWritableFoldersAndAsksFirst)
{
    File("ro/a.wav");
    File("rw/b.wav");
    ASSERT_EQ(Build(R"(<mini_file_browser title="B"><folder path="ro" is-read-only="1"/><folder path="rw"/>)"
                    "<delete/></mini_file_browser>"),
              "");
    // Opens the menu afresh and dismisses it, because the entries depend on the current file at
    // the moment of opening.
    const auto offered = [this] {
        Pick();
        return std::find(shown.texts.begin(), shown.texts.end(), "Delete") != shown.texts.end();
    };
    EXPECT_FALSE(offered());
    browser->SetCurrentFile(Res("ro/a.wav"));
    EXPECT_FALSE(offered());
    // Asked directly, it removes nothing outside the writable folders.
    browser->Delete();
    EXPECT_FALSE(Message().IsOpen());
    // The same folder reached by another spelling is the same folder.
    browser->SetCurrentFile(Res("ro/../rw/b.wav"));
    EXPECT_TRUE(offered());

    Pick("Delete");
    ASSERT_TRUE(Message().IsOpen());
    EXPECT_EQ(Message().GetTitle(), "Delete");
    EXPECT_EQ(Message().GetMessage(), "Are you sure you want to remove this file?");
    Message().OnButtonClicked(1);
    EXPECT_TRUE(fs::exists(Res("rw/b.wav")));
    Pick("Delete");
    Message().OnButtonClicked(0);
    // Unlike saving, which is left to a connected writer, the browser removes the file itself as
    // soon as "Ok" is clicked.
    EXPECT_FALSE(fs::exists(Res("rw/b.wav")));
    EXPECT_EQ(browser->GetCurrentFile(), "");
    EXPECT_TRUE(fs::exists(Res("ro/a.wav")));
}

TEST_F(MiniFileBrowserFixture, OpenUsesThePatternOfTheTypes)
{
    const std::string chosen = folder.MakeFile("anywhere/Take.wav", "x");
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" extension=".wav;.aif"><folder path="s" )"
                    R"(create-if-doesnt-exist="1"/><open text="Find"/></mini_file_browser>)"
                    R"(<mini_file_browser title="All"><open/></mini_file_browser>)"),
              "");
    std::vector<std::string> patterns;
    // Replaces the file dialog. The lambda refers to this test's locals, so it must not be called
    // once the test body has ended.
    browser->chooseFile = [&](const std::string& pattern) -> std::optional<std::string> {
        patterns.push_back(pattern);
        return chosen;
    };
    // The missing folder is made when the menu first opens.
    EXPECT_FALSE(fs::exists(Res("s")));
    Pick("Find");
    EXPECT_TRUE(fs::is_directory(Res("s")));
    // The chosen file lies outside the declared folders and still becomes current.
    EXPECT_EQ(browser->GetCurrentFile(), chosen);
    MiniFileBrowser& all = tree->As<MiniFileBrowser>("All");
    all.chooseFile = [&](const std::string& pattern) -> std::optional<std::string> {
        patterns.push_back(pattern);
        // No value means the dialog was cancelled, which leaves the current file as it was.
        return std::nullopt;
    };
    all.FindFile();
    // Each extension gets a "*" in front and the semicolons stay, so ".wav;.aif" becomes
    // "*.wav;*.aif". Without extensions the pattern is "*".
    EXPECT_EQ(patterns, (std::vector<std::string>{"*.wav;*.aif", "*"}));
    EXPECT_EQ(all.GetCurrentFile(), "");
}

TEST_F(MiniFileBrowserFixture, DeclarationErrorsStopTheBuild)
{
    File("file.wav");
    fs::create_directories(Res("ok"));
    struct Case
    {
        std::string element;
        bool popups;
        std::string error;
        std::string source; // "(<source>:<line>)" as stated; empty when none is stated
    };
    // The message quotes the full path: the relative "none" is resolved against the resource
    // folder first.
    const std::string missing = Res("none");
    // Builds the location text that the error is expected to state. It is compared exactly, so the
    // path and numbers in the table must match what the browser passes when it throws.
    const auto at = [](int line) {
        return "(duvezezorizido/src/widgets/MiniFileBrowser:" + std::to_string(line) + ")";
    };
    const std::vector<Case> cases = {
        {R"(<folder path="ok"/><button/>)", true, "MiniFileBrowser : invalid sub-node button", at(533)},
        {R"(<folder/>)", true, "Attribute (path) required not defined", ""},
        {R"(<folder path="none"/>)", true,
         "MiniFileBrowser : folder path " + missing
             + " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force creating the folder at "
               "runtime.",
         at(498)},
        {R"(<folder path="file.wav"/>)", true,
         "MiniFileBrowser : folder path " + Res("file.wav") + " is not a directory.", at(501)},
        {R"(<folder path="ok" is-read-only="1"/><save_as extension=".wav"/>)", true,
         "[MiniFileBrowser] You're adding a SaveAs option but all folders are read only.", at(131)},
        {R"(<folder path="ok"/><save_as extension=".wav"/>)", false, "Mandatory component TextInputPopup not found",
         at(123)},
        {R"(<folder path="ok"/><delete/>)", false, "Mandatory component MessagePopup not found", at(141)},
        {R"(<folder path="ok"/><save_as/>)", true, "Attribute (extension) required not defined", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string error = Build(R"(<mini_file_browser title="B">)" + c.element + "</mini_file_browser>", c.popups);
        // The build may wrap the message in further text, so a substring is searched for. A build
        // that succeeds returns an empty string and fails this check too.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.source.empty()) {
            EXPECT_EQ(tree->thrownSource, c.source);
        }
    }
    // Without popups and without entries that need them the browser builds.
    EXPECT_EQ(Build(R"(<mini_file_browser title="B"><folder path="ok"/><open/></mini_file_browser>)", false), "");
}

TEST_F(MiniFileBrowserFixture, ControlledBrowserFollowsItsParameters)
{
    File("s/a.wav");
    File("s/b.wav");
    // The zero-filled buffers fix the sizes the controllers report: 256 bytes for the path and 32
    // for the name.
    parameters.params[7].data.emplace(256, '\0');
    parameters.params[8].data.emplace(32, '\0');
    parameters.params[9].value = 0.5f; // not a data parameter
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" empty-selection-text="-"><folder path="s"/>)"
                    R"(<multiple_params title="file-path" param="7"/><multiple_params title="file-name" param="8"/>)"
                    R"(</mini_file_browser>)"),
              "");
    auto* controlled = dynamic_cast<MiniFileBrowserControlled*>(browser);
    ASSERT_NE(controlled, nullptr);
    SetFile("a.wav");
    // The parameter holds the path; nothing changes before it comes back.
    EXPECT_EQ(std::string(parameters.params[7].data->data(), Res("s/a.wav").size()), Res("s/a.wav"));
    // The slot has written the parameter but the view has not moved. The view changes in
    // UpdateViewFromModel, which the test calls by hand in place of the model's notification.
    EXPECT_EQ(browser->GetCurrentFile(), "");
    EXPECT_TRUE(emitted.empty());
    controlled->UpdateViewFromModel(7);
    EXPECT_EQ(browser->GetCurrentFile(), Res("s/a.wav"));
    EXPECT_EQ(emitted.front(), "FilePathChanged " + Res("s/a.wav"));
    // The name went to its parameter, cut or padded to its size.
    ASSERT_EQ(parameters.params[8].data->size(), 32u);
    // Reading up to the first zero byte gives "a"; the remaining bytes of the 32 are padding.
    EXPECT_EQ(std::string(parameters.params[8].data->data()), "a");
    controlled->UpdateViewFromModel(8);
    EXPECT_EQ(browser->GetText(), "a");

    // The element's own "param" binds the path; a plain one without any.
    ASSERT_EQ(Build(R"(<mini_file_browser title="B" param="7"><folder path="s"/></mini_file_browser>)"), "");
    // The cast tells which of the two classes was created for the element.
    EXPECT_NE(dynamic_cast<MiniFileBrowserControlled*>(browser), nullptr);
    ASSERT_EQ(Build(R"(<mini_file_browser title="B"><folder path="s"/></mini_file_browser>)"), "");
    EXPECT_EQ(dynamic_cast<MiniFileBrowserControlled*>(browser), nullptr);

    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"(param="9")", "MiniFileBrowser : file path param must be a data."},
        {R"(><multiple_params title="file-name" param="9"/)", "MiniFileBrowser : file name param must be a data."},
        {R"(><multiple_params title="other" param="7"/)", "B : unsupported parameter other"},
        // The sub-nodes are read first.
        {R"(param="9"><button/)", "MiniFileBrowser : invalid sub-node button"},
        {R"(><multiple_params title="other" param="7"/><button/)", "MiniFileBrowser : invalid sub-node button"},
    };
    for (const auto& [attributes, error] : refused) {
        SCOPED_TRACE(attributes);
        // The fragments are spliced into the opening tag, and the ">" added here closes whatever
        // they leave open. For example param="9"><button/ ends the browser's own tag, and the
        // added ">" then completes the button, making it a sub-node.
        const std::string built = Build(R"(<mini_file_browser title="B" )" + attributes + "></mini_file_browser>");
        EXPECT_NE(built.find(error), std::string::npos) << built;
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
