/*
 * Checks the drop target through elements built from XML text and real files in a temporary
 * folder. The tests call the drag callbacks directly, in the order a drag would, so no window or
 * mouse is involved. They cover the path filter, the errors for bad patterns, the order of the
 * signals on a drop, and the overlay that replaces the change of colour and text.
 */
#include "duvezezorizido/src/widgets/panels/FileDropTarget.h"

#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A temporary folder with two sounds, a text file and a folder.
struct FileDropTargetFiles
{
    // Must stay the first member: the initialisers below call it, and members are initialised in
    // the order they are declared.
    testsupport::TempFolder folder;
    const std::string wav = folder.MakeFile("a.wav");
    const std::string upperWav = folder.MakeFile("B.WAV");
    const std::string aif = folder.MakeFile("c.aif");
    const std::string text = folder.MakeFile("notes.txt");
    // A folder whose name ends in ".wav", so the rows below show that the type decides and not the
    // name.
    const std::string sub = folder.MakeFolder("Sounds.wav");
    // Only the path is formed; nothing is created there, which gives the rows a path that does not
    // exist.
    const std::string missing = folder / "gone.wav";
};

juce::StringArray FileDropTargetPaths(std::initializer_list<std::string> paths)
{
    juce::StringArray array;
    for (const std::string& path : paths)
        array.add(juce::String::fromUTF8(path.c_str()));
    return array;
}

} // namespace

TEST(FileDropTarget, FiltersWhatIsDraggedOverIt)
{
    const FileDropTargetFiles files;
    // The three targets take the separate routes through AcceptsPath: files only with a wildcard,
    // files and folders with a regex, and folders only without a pattern. The wildcard is written
    // "*.WAV" so that "a.wav" tests the case-insensitive match from the other side as well.
    widgettest::Tree tree(R"(<filedroptarget title="Sounds" wildcard="*.WAV;*.aif" accept-multiple="1"/>)"
                          R"(<filedroptarget title="Any" accept-folder="true" accept-multiple="1" regex=".*\.wav"/>)"
                          R"(<filedroptarget title="Folders" accept-file="0" accept-folder="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    FileDropTarget& sounds = tree.As<FileDropTarget>("Sounds");
    FileDropTarget& any = tree.As<FileDropTarget>("Any");
    FileDropTarget& folders = tree.As<FileDropTarget>("Folders");
    // Tests the conversion by itself, so a wrong expression is told apart from a wrong filter.
    EXPECT_EQ(FileDropTargetAttributes::WildcardToRegex("*.wav;*.aif"), R"(.*\.wav|.*\.aif)");
    const struct
    {
        FileDropTarget* target;
        std::vector<std::string> paths;
        bool interested;
    } rows[] = {
        {&sounds, {files.wav}, true},
        {&sounds, {files.upperWav}, true}, // case-insensitive, over the whole path
        {&sounds, {files.wav, files.aif}, true},
        {&sounds, {files.wav, files.text}, false},
        {&sounds, {files.sub}, false}, // files only
        {&sounds, {files.missing}, false},
        {&any, {files.sub, files.wav}, true}, // a folder is never tested against the pattern
        {&any, {files.missing}, true},        // what does not exist passes the type test
        {&any, {files.aif}, false},
        {&any, {"/dev/null"}, false}, // devices are refused
        {&folders, {files.sub}, true},
        {&folders, {files.wav}, false},
        {&folders, {files.sub, files.sub}, false}, // one item only
    };
    for (const auto& row : rows) {
        // Names the target and the first path in a failure message. It calls front(), so a row
        // needs at least one path.
        SCOPED_TRACE(row.target->GetComponentName() + " " + row.paths.front());
        juce::StringArray paths;
        for (const std::string& path : row.paths)
            paths.add(juce::String::fromUTF8(path.c_str()));
        EXPECT_EQ(row.target->isInterestedInFileDrag(paths), row.interested);
    }
}

TEST(FileDropTarget, RefusesContradictingOrBadPatterns)
{
    // The first row gives both kinds of pattern, the other two give one that does not compile. The
    // last part of source is the fixed line number that SetPattern passes for that kind of error.
    const struct
    {
        const char* element;
        const char* error;
        const char* source;
    } rows[] = {
        {R"(<filedroptarget title="T" wildcard="*.wav" regex=".*"/>)",
         "filedroptarget: pattern and regex are mutually exclusive.",
         "(duvezezorizido/src/widgets/FileDropTarget:167)"},
        {R"(<filedroptarget title="T" regex="(["/>)",
         "Bad regex in filedroptarget: \"([\" : ", "(duvezezorizido/src/widgets/FileDropTarget:173)"},
        // A brace is kept as written, so it can break the converted wildcard.
        {R"(<filedroptarget title="T" wildcard="a{"/>)",
         "Bad wildcard in filedroptarget: \"a{\" : ", "(duvezezorizido/src/widgets/FileDropTarget:180)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        widgettest::Tree tree(row.element);
        const std::string error = tree.Build();
        // Position 0 means the message begins with the expected text. The rest is the standard
        // library's own description of the error, which differs between libraries, so it is not
        // compared.
        EXPECT_EQ(error.find(row.error), 0u) << error;
        EXPECT_EQ(tree.thrownSource, row.source);
    }
}

TEST(FileDropTarget, ADropReportsEachPathThenTheWhole)
{
    const FileDropTargetFiles files;
    widgettest::Tree tree(R"(<filedroptarget title="Drop" accept-multiple="1" text="Samples" fg-color="#FF111111")"
                          R"( fg-color-drag="#FF00FF00" drag-text="Drop here"/>)");
    ASSERT_EQ(tree.Build(), "");
    FileDropTarget& target = tree.As<FileDropTarget>("Drop");
    // Saves "Samples" and the colour #FF111111 as the look to return to. The overlay test makes no
    // such call and expects the overlay straight after Build.
    target.UpdateAfterChildrenLoading();
    // The four signals write to one list, so the comparison at the end checks their order relative
    // to one another as well as their arguments.
    std::vector<std::string> heard;
    // The signature between the angle brackets has to be that of the signal registered under this
    // name.
    target.GetSignalAs<void(const std::string&)>("FileDropped")->connect([&heard](const std::string& path) {
        heard.push_back("dropped " + path);
    });
    target.GetSignalAs<void(const std::string&, int, int)>("FileDroppedCoords")
        ->connect([&heard](const std::string& path, int x, int y) {
            heard.push_back("at " + path + " " + std::to_string(x) + "," + std::to_string(y));
        });
    target.GetSignalAs<void()>("FileDroppedVoid")->connect([&heard] { heard.push_back("void"); });
    target.GetSignalAs<void(const std::string&)>("MultipleFilesDropped")->connect([&heard](const std::string& all) {
        heard.push_back("all " + all);
    });

    const juce::StringArray paths = FileDropTargetPaths({files.wav, files.aif, files.text});
    ASSERT_TRUE(target.isInterestedInFileDrag(paths));
    target.fileDragEnter(paths, 3, 4);
    EXPECT_EQ(target.GetForeground().GetColour(), 0xFF00FF00u);
    EXPECT_EQ(target.GetText(), "Drop here");
    // No fileDragExit comes before this call, so the restored colour and text checked next are the
    // work of filesDropped itself.
    target.filesDropped(paths, 3, 4);
    EXPECT_EQ(target.GetForeground().GetColour(), 0xFF111111u);
    EXPECT_EQ(target.GetText(), "Samples");
    // Three paths give two entries each, then one "void" and one joined entry, eight in total. The
    // joined text has two semicolons and none at the end.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "dropped " + files.wav, "at " + files.wav + " 3,4", "dropped " + files.aif,
                         "at " + files.aif + " 3,4", "dropped " + files.text, "at " + files.text + " 3,4", "void",
                         "all " + files.wav + ";" + files.aif + ";" + files.text}));
}

TEST(FileDropTarget, AnOverlayCoversTheTargetWhileADragIsOver)
{
    const FileDropTargetFiles files;
    widgettest::Tree tree(R"(<filedroptarget title="Drop" text="Samples" use-opengl-overlay="1")"
                          R"( fg-color-drag="#FF00FF00" drag-text="Drop here"/>)");
    ASSERT_EQ(tree.Build(), "");
    FileDropTarget& target = tree.As<FileDropTarget>("Drop");
    // Belongs to the target, so the pointer is good only as long as tree lives.
    SmartComponent* overlay = target.GetOverlay();
    ASSERT_NE(overlay, nullptr);
    // The overlay's name is the target's name, "Drop", followed by "_OpenGLOverlay".
    EXPECT_EQ(target.FindChildByName("Drop_OpenGLOverlay", false), overlay);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->GetText(), "Drop here");
    EXPECT_EQ(overlay->GetForeground().GetColour(), 0xFF00FF00u);

    const juce::StringArray paths = FileDropTargetPaths({files.wav});
    target.fileDragEnter(paths, 1, 1);
    EXPECT_TRUE(overlay->isVisible());
    // The target keeps its own text during the drag; "Drop here" is shown by the overlay alone.
    EXPECT_EQ(target.GetText(), "Samples");
    target.fileDragExit(paths);
    EXPECT_FALSE(overlay->isVisible());
}

} // namespace Vellmar::DuveZezorizIdo
