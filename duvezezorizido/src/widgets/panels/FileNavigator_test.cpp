/*
 * Exercises FileNavigator without a real dialog: a scripted subclass answers RunChooser from a
 * queue, a fake parameter controller keeps the bytes written, and a recorder turns the four
 * signals into one ordered list of strings. Each dialog test therefore follows a choice from the
 * queue through the Open methods to the parameter and the signals. In the tests the folder tree
 * and the generator are declared before the navigator, so they outlive it; the controllers write
 * through pointers into the generator.
 */
#include "duvezezorizido/src/widgets/panels/FileNavigator.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::TempFolder;

// A 256-byte data parameter that keeps what is written and who was told.
struct FileNavigatorData : DeclarativeUI::IParameterController
{
    float GetValue() const override { return 0.0f; }
    const std::vector<std::string>& GetTextArray() const override { return texts; }
    bool SetValue(float, bool) override { return false; }
    bool IsDataParameter() const override { return true; }
    int32_t GetDataSize() const override { return 256; }
    // Hands out the generator's buffer itself, so a test can preload a stored path by assigning to
    // the generator's bytes. Before anything is stored the size is 0.
    const char* GetData(size_t& size) const override
    {
        size = bytes->size();
        return bytes->data();
    }
    bool SetData(const void* data, size_t size, bool update) override
    {
        // Copies exactly size bytes, zeros included, so the test can compare the stored length
        // with kPathBytes as well as the text in front of the padding.
        bytes->assign(static_cast<const char*>(data), size);
        ++*writes;
        notified = update;
        return true;
    }
    std::vector<std::string> texts;
    // Both pointers lead into the generator that made the controller. They stay null until
    // CreateParameterController sets them, and GetData and SetData use them unchecked.
    std::string* bytes = nullptr;
    int* writes = nullptr;
    bool notified = false;
};

struct FileNavigatorGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        auto controller = std::make_unique<FileNavigatorData>();
        controller->bytes = &bytes;
        controller->writes = &writes;
        return controller;
    }
    // Kept here rather than in the controller because the controller is handed away to its caller;
    // all controllers of one generator share this buffer and this count.
    std::string bytes;
    int writes = 0;
};

// A navigator whose dialogs answer from a queue; records their set-up.
class FileNavigatorScripted : public FileNavigator
{
public:
    using FileNavigator::FileNavigator;
    // Each dialog takes one answer from the front. An empty queue stands for a cancelled dialog.
    std::deque<std::vector<std::string>> answers;
    std::vector<std::string> titles;
    std::vector<std::string> folders;

protected:
    std::vector<std::string> RunChooser(ChooserKind, const std::string& title) override
    {
        titles.push_back(title);
        // Read at the moment the dialog would open, so the list shows how GetInitialFolder changes
        // from one dialog to the next.
        folders.push_back(GetInitialFolder());
        // The front is copied before pop_front, which destroys the queue's own element.
        std::vector<std::string> answer = answers.empty() ? std::vector<std::string>{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
};

// A folder tree with UTF-8 names: "Über/Échantillon ß.wav", "Über/Piano 日本.wav",
// "Über/Sous-dossier é".
struct FileNavigatorFolders
{
    FileNavigatorFolders()
        : first(folder.MakeFile("Über/Échantillon ß.wav", "x")),
          second(folder.MakeFile("Über/Piano 日本.wav", "x")),
          sub(folder.MakeFolder("Über/Sous-dossier é"))
    {
    }
    // Must stay declared ahead of the three paths: members are initialised in declaration order,
    // and their initialisers create the files inside this folder.
    TempFolder folder;
    std::string first, second, sub;
};

struct FileNavigatorSignals
{
    explicit FileNavigatorSignals(FileNavigator& navigator)
    {
        // The lambdas hold this, so the recorder has to stay at its address for as long as the
        // navigator may emit.
        navigator.fileChanged.connect([this](const std::string& path) { events.push_back("file " + path); });
        navigator.multiFileChanged.connect([this](const std::string& list) { events.push_back("files " + list); });
        navigator.folderChanged.connect([this](const std::string& path) { events.push_back("folder " + path); });
        navigator.fileChangedVoid.connect([this] { events.push_back("void"); });
    }
    // One list for all four signals, which lets a test check the order between them, such as
    // "void" coming after "file".
    std::vector<std::string> events;
};

// Takes the text in front of the first zero. A block with no zero comes back whole, because find
// then gives npos.
std::string FileNavigatorStored(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

} // namespace

TEST(FileNavigator, BuiltFromXmlItFindsItsDefaultFolderAndSelector)
{
    FileNavigatorFolders tree;
    testsupport::ScopedEnvironment root("KESTROLYN_DATA_ROOT", tree.folder.path);
    FileNavigatorGenerator generator;
    // The default path is given twice and only the second folder exists, so the expected value
    // shows that a missing folder is passed over.
    widgettest::Tree built(R"(<file_navigator title="Nav" param="7" wildcard="  " default-path="__PROGRAM_DATA__/missing")"
                           R"( default-path="__PROGRAM_DATA__/Über" selector-name="Open" folder-navigator-title="Pick")"
                           R"( x="0" y="0" w="50" h="20"><label title="Open" x="0" y="0" w="10" h="10"/></file_navigator>)");
    built.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(built.Build(), "");
    auto& navigator = built.As<FileNavigator>("Nav");
    EXPECT_EQ(built.builder.shared.constants.at("__PROGRAM_DATA__"), tree.folder.path);
    EXPECT_EQ(navigator.defaultPath, tree.folder.path + "/Über");
    EXPECT_EQ(navigator.selector, &built.Widget("Open"));
    EXPECT_EQ(navigator.folderTitle, "Pick");
    EXPECT_EQ(navigator.fileTitle, "Please select a file to load...");
    // The XML's wildcard is two blanks, which counts the same as an empty one.
    EXPECT_EQ(FileNavigator::Patterns(navigator.wildcard), "*");

    // Neither default exists: the home folder stays.
    widgettest::Tree missing(R"(<file_navigator title="Nav" default-path="/no/such/folder"/>)");
    ASSERT_EQ(missing.Build(), "");
    EXPECT_EQ(missing.As<FileNavigator>("Nav").defaultPath,
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString());
}

TEST(FileNavigator, ChoicesReachTheParameterAndTheSignals)
{
    FileNavigatorFolders tree;
    FileNavigatorGenerator generator;
    FileNavigatorScripted navigator("Nav", "*.wav", &generator, 7);
    FileNavigatorSignals signals(navigator);

    navigator.answers = {{tree.first}};
    EXPECT_TRUE(navigator.OpenFileBrowser(true));
    EXPECT_EQ(navigator.chosenPath, tree.first);
    EXPECT_EQ(FileNavigatorStored(generator.bytes), tree.first);
    EXPECT_EQ(generator.bytes.size(), FileNavigator::kPathBytes);

    // Three files: each followed by ";", only the first in the parameter.
    navigator.answers = {{tree.second, tree.first, tree.second}};
    // The same file is chosen twice and must appear twice in the list: duplicates are not removed.
    EXPECT_TRUE(navigator.OpenMultiFileBrowser(true));
    EXPECT_EQ(FileNavigatorStored(generator.bytes), tree.second);

    navigator.answers = {{tree.sub}};
    EXPECT_TRUE(navigator.OpenFolderBrowser(true));
    // A folder where a file is wanted still reaches the parameter, no signal.
    navigator.answers = {{tree.sub}};
    EXPECT_FALSE(navigator.OpenFileBrowser(true));
    EXPECT_EQ(FileNavigatorStored(generator.bytes), tree.sub);
    // A folder among several files stops the list.
    navigator.answers = {{tree.first, tree.sub}};
    EXPECT_FALSE(navigator.OpenMultiFileBrowser(true));
    // Cancelled: nothing changes.
    const int writes = generator.writes;
    // Each earlier dialog used up its single answer, so the queue is empty here and this one
    // counts as cancelled.
    EXPECT_FALSE(navigator.OpenFolderBrowser(true));
    EXPECT_EQ(generator.writes, writes);

    // Compares the complete list, so it also proves that the two refused choices and the cancelled
    // dialog emitted nothing: three successes give six events.
    EXPECT_EQ(signals.events,
              (std::vector<std::string>{"file " + tree.first, "void",
                                        "files " + tree.second + ";" + tree.first + ";" + tree.second + ";", "void",
                                        "folder " + tree.sub, "void"}));
}

TEST(FileNavigator, DialogsOpenWhereTheParameterOrTheDefaultSays)
{
    FileNavigatorFolders tree;
    FileNavigatorGenerator generator;
    FileNavigatorScripted navigator("Nav", "*", &generator, 7);
    navigator.defaultPath = tree.folder.path;
    generator.bytes = FileNavigator::PathBlock(tree.sub);
    // Takes the path stored in the parameter over into lastPath, which is where the first dialog
    // is then expected to open.
    navigator.UpdateViewFromModel(7);
    auto useDefault = navigator.GetSlotAs<void(int)>("UseDefaultPath");
    auto open = navigator.GetSlotAs<void()>("OpenFileBrowser");
    // Both slots are dereferenced below, so a missing name or a different signature has to end the
    // test here.
    ASSERT_TRUE(useDefault && open);
    (*open)();
    (*useDefault)(1);
    (*open)();
    (*useDefault)(0);
    (*open)();
    // No answers are queued, so all three dialogs are cancelled and leave lastPath alone; that is
    // why switching the default off again returns to the sub-folder.
    EXPECT_EQ(navigator.folders, (std::vector<std::string>{tree.sub, tree.folder.path, tree.sub}));
    EXPECT_EQ(navigator.titles.front(), "Please select a file to load...");
}

// Replaces the case where the cut kept the first 256 bytes whatever they were.
TEST(FileNavigator, ALongPathIsCutAtAWholeCharacter)
{
    const std::string ascii(300, 'a');
    // A path of 300 bytes fills the block completely, which leaves no terminating zero inside the
    // 256 bytes.
    EXPECT_EQ(FileNavigator::PathBlock(ascii), std::string(256, 'a'));
    // "é" is two bytes: the one that would straddle byte 256 is left out.
    std::string accented(255, 'a');
    accented += "é/tail";
    const std::string block = FileNavigator::PathBlock(accented);
    ASSERT_EQ(block.size(), 256u);
    // Adds the character zero, not a string literal, since appending "\0" as a C string would add
    // nothing and the lengths would differ.
    EXPECT_EQ(block, std::string(255, 'a') + '\0');
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(block.c_str(), 256));
}

// On Linux "\\" is a character of a file name, kept in the parameter and the signal.
TEST(FileNavigator, ABackslashInAFileNameIsKept)
{
    FileNavigatorFolders tree;
    // The literal's two backslashes are one character in the file's name.
    const std::string named = tree.folder.MakeFile("Über/Kick\\Snare.wav", "x");
    FileNavigatorGenerator generator;
    FileNavigatorScripted navigator("Nav", "*.wav", &generator, 7);
    FileNavigatorSignals signals(navigator);
    navigator.answers = {{named}};
    EXPECT_TRUE(navigator.OpenFileBrowser(true));
    EXPECT_EQ(FileNavigatorStored(generator.bytes), named);
    EXPECT_EQ(navigator.chosenPath, named);
    EXPECT_EQ(signals.events, (std::vector<std::string>{"file " + named, "void"}));
    EXPECT_EQ(FileNavigator::PortablePath("a\\b/c"), "a\\b/c");
}

TEST(FileNavigator, WithoutAParameterItStillSignals)
{
    FileNavigatorFolders tree;
    FileNavigatorGenerator generator;
    // The generator is supplied all the same, so the count of 0 writes below comes from the id of
    // -1 and not from a lack of a controller source.
    FileNavigatorScripted navigator("Nav", "*", &generator, -1);
    FileNavigatorSignals signals(navigator);
    navigator.answers = {{tree.first}};
    EXPECT_TRUE(navigator.OpenFileBrowser(true));
    EXPECT_EQ(generator.writes, 0);
    EXPECT_EQ(signals.events, (std::vector<std::string>{"file " + tree.first, "void"}));
}

} // namespace Vellmar::DuveZezorizIdo
