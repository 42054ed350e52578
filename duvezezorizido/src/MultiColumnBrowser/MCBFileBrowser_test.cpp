// The file browser over a temporary folder tree.
#include "duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "duvezezorizido/src/dialogs/PopupsXml_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;
using FileNames = std::vector<std::string>;

const char* const kFileBrowserPopups = dialogtest::kPopupsXml;

// The attributes are pasted into the browser's open tag, so they must be well-formed attribute
// text and must not repeat one already given here. The three list containers carry the names that
// list-names refers to.
std::string FileBrowserXml(const std::string& attributes)
{
    return std::string(kFileBrowserPopups) +
           R"(<MCBFileBrowser title="Browser" x="0" y="0" w="300" h="200" animation-duration-ms="0" )"
           R"(root-folder="Presets" user-folders-file="Lists/user_folders.json" )" +
           attributes +
           R"(><MCBBrowsertextitem title="Item" x="0" y="0" w="90" h="20" list-names="C0;C1;C2"/>)"
           R"(<mcbbrowserlistcontainer title="C0" x="0" y="0" w="100" h="200"/>)"
           R"(<mcbbrowserlistcontainer title="C1" x="100" y="0" w="100" h="200"/>)"
           R"(<mcbbrowserlistcontainer title="C2" x="200" y="0" w="100" h="200"/></MCBFileBrowser>)";
}

// Makes missing parent folders first, because an output stream creates a file but no folder. An
// existing file is overwritten.
void FileBrowserTouch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string FileBrowserRead(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own resource folder, a second folder outside it, and a parameter source.
// Tests add their extra files or resource paths first and then call Build, which loads the tree.
class MCBFileBrowserTest : public testing::Test
{
protected:
    MCBFileBrowserTest()
    {
        juce::MessageManager::getInstance();
        const fs::path presets = base / "Presets";
        // The names cover the scan's cases: 2, 3 and 10 for number order, an upper-case extension,
        // a file type to reject, a hidden folder, and a name with two dots of which only the last
        // part is the extension.
        for (const char* file : {"Factory/Bass/Take 10.preset", "Factory/Bass/Take 2.preset",
                                 "Factory/Bass/take 3.PRESET", "Factory/Bass/notes.txt", "Factory/Bass/.hidden/x.preset",
                                 "Factory/Lead.preset", "User/Mine/Pad.WAV.preset", "User/Mine/Old/Keep.preset"})
            FileBrowserTouch(presets / file);
        fs::create_directories(outside);
        FileBrowserTouch(outside / "Elsewhere.preset");
        // The link sits in the browsed user part but leads out of it, so a scan or a removal that
        // followed it would reach Elsewhere.preset.
        fs::create_directory_symlink(outside, presets / "User/Linked");
    }
    // Runs before the members are destroyed, so the browser goes while its parameter source and
    // folders still exist.
    ~MCBFileBrowserTest() override { tree.reset(); }

    // A call replaces any earlier tree, so references from a previous Build are then dead. The
    // checks here are EXPECT ones because a function that returns a value cannot use ASSERT.
    MCBFileBrowser& Build(const std::string& attributes = {})
    {
        tree = std::make_unique<guitest::Tree>(FileBrowserXml(attributes));
        // Must come before Build, which creates the widgets that ask for controllers.
        tree->builder.shared.parameterControllerGenerator = &generator;
        EXPECT_EQ(tree->Build(), "");
        auto& browser = tree->As<MCBFileBrowser>("Browser");
        browser.ReloadData();
        return browser;
    }
    // A null node gives an empty list, so a caller that must tell a missing folder from an empty
    // one checks the node itself first.
    static FileNames Children(const MCBTreeNode* node)
    {
        FileNames names;
        if (node != nullptr)
            for (const auto& child : node->GetChildren())
                if (child)
                    names.emplace_back(child->GetDisplayName());
        return names;
    }
    // The node must not be null. The result belongs to the tree, so it has to be looked up again
    // after a reload, and null means that no child has that display name.
    static MCBTreeNode* Child(MCBTreeNode* node, const std::string& displayName)
    {
        for (const auto& child : node->GetChildren())
            if (child && child->GetDisplayName() == displayName)
                return child.get();
        return nullptr;
    }
    MessagePopup& Popup() { return tree->As<MessagePopup>("MessagePopup"); }

    // Declaration order matters here: base is initialised from resources, and outside from
    // outsideFolder, so each folder must be declared before the path made from it.
    guitest::ResourcesFolder resources;
    fs::path base{resources.folder.path};
    testsupport::TempFolder outsideFolder;
    fs::path outside{fs::path(outsideFolder.path) / "Outside"};
    mcbtest::DataParameters generator;
    std::unique_ptr<guitest::Tree> tree;
};

TEST_F(MCBFileBrowserTest, ShowsFoldersFirstInNaturalOrderWithTheAcceptedExtensionsOnly)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset" create-user-directory="1")");
    // Without a setting for it, the root folder is split into its factory and user parts. Both are
    // merged under one root node, which is why Bass and Mine appear side by side below.
    EXPECT_EQ(browser.GetRootEntries(), (FileNames{"Presets/Factory", "Presets/User"}));
    ASSERT_NE(browser.GetRoot(), nullptr);
    // The user directory sorts last; the link is not followed.
    EXPECT_EQ(Children(browser.GetRoot()), (FileNames{"Bass", "Mine", "Lead", "User"}));
    MCBTreeNode* bass = Child(browser.GetRoot(), "Bass");
    ASSERT_NE(bass, nullptr);
    // Digits compare as numbers and case is ignored: 2, 3, 10. A plain byte order would give "Take
    // 10", "Take 2", "take 3". The list also shows that .PRESET is accepted, while notes.txt and
    // the hidden folder are left out.
    EXPECT_EQ(Children(bass), (FileNames{"Take 2", "take 3", "Take 10"}));
    EXPECT_TRUE(bass->IsFactory());
    MCBTreeNode* mine = Child(browser.GetRoot(), "Mine");
    // Only the last extension is dropped from the display name, so Pad.WAV.preset shows as
    // "Pad.WAV". The full path checked below still carries the whole file name.
    EXPECT_EQ(Children(mine), (FileNames{"Old", "Pad.WAV"}));
    EXPECT_FALSE(mine->IsFactory());
    EXPECT_FALSE(Child(mine, "Pad.WAV")->IsFactory());
    EXPECT_EQ(Child(mine, "Pad.WAV")->GetFullPath(false), (base / "Presets/User/Mine/Pad.WAV.preset").generic_string());
    // Without a bound parameter the first leaf is chosen.
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    // The first leaf is found by going down into the first folder, so it is Bass's "Take 2" and
    // not the top-level "Lead".
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "Take 2");
    EXPECT_TRUE(browser.IsSelectionMissing());
}

TEST_F(MCBFileBrowserTest, LegacyWildcardsGiveTheExtensionsAndBothAttributesAreRefused)
{
    // Each wildcard loses its leading star, so "*.wav" becomes ".wav". The entry "x.mp3" does not
    // start with a star and is dropped.
    MCBFileBrowser& browser = Build(R"(wildcards="*.wav;*.aif;x.mp3")");
    EXPECT_EQ(browser.GetExtensions(), (FileNames{".wav", ".aif"}));
    // Builds by hand, because the fixture's Build expects an empty error text and this one must
    // fail.
    tree = std::make_unique<guitest::Tree>(FileBrowserXml(R"(wildcards="*.wav" extensions=".wav")"));
    tree->builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(tree->Build(), "[MCBFileBrowser] cannot use both attributes 'wildcards' and 'extensions' together, "
                             "prefer using attribute extensions");
    EXPECT_EQ(tree->thrownSource, "(duvezezorizido/src/MultiColumnBrowser/MCBFileBrowser:646)");
}

// The wildcard "*" is the extension "": no file is listed, only the allowed
// folders (neither hidden nor ignored ones).
TEST_F(MCBFileBrowserTest, ALoneStarWildcardListsTheAllowedFoldersOnly)
{
    // Removing the star leaves an empty string, but the list of extensions still has one entry.
    // Filtering therefore stays on, unlike in a browser with no extensions at all, where files and
    // hidden folders are listed.
    MCBFileBrowser& browser = Build(R"(wildcards="*" ignore-folder="Old")");
    EXPECT_EQ(browser.GetExtensions(), FileNames{""});
    ASSERT_NE(browser.GetRoot(), nullptr);
    EXPECT_EQ(Children(browser.GetRoot()), (FileNames{"Bass", "Mine"}));
    EXPECT_EQ(Children(Child(browser.GetRoot(), "Bass")), FileNames{});
    EXPECT_EQ(Children(Child(browser.GetRoot(), "Mine")), FileNames{});
}

// The order is made last, so folders the tree gains after the scan sort in too.
TEST_F(MCBFileBrowserTest, FoldersMadeByMergingNamesSortAmongTheOthers)
{
    // Both files sit directly in Factory. Each name is split at " - ", so "Kit - Snare" and "Kit -
    // Hat" become the leaves Snare and Hat of a new folder Kit.
    FileBrowserTouch(base / "Presets/Factory/Kit - Snare.preset");
    FileBrowserTouch(base / "Presets/Factory/Kit - Hat.preset");
    MCBFileBrowser& browser = Build(R"(extensions=".preset" merge-similar-node-delimiter=" - ")");
    ASSERT_NE(browser.GetRoot(), nullptr);
    EXPECT_EQ(Children(browser.GetRoot()), (FileNames{"Bass", "Kit", "Mine", "Lead"}));
    EXPECT_EQ(Children(Child(browser.GetRoot(), "Kit")), (FileNames{"Hat", "Snare"}));
    // The stored index must agree with the sorted place: Bass is 0 and Kit is 1. A merged folder
    // left with its index from before the sort would fail here.
    EXPECT_EQ(*Child(browser.GetRoot(), "Kit")->GetIndexInParent(), 1u);
}

TEST_F(MCBFileBrowserTest, WithoutExtensionsEveryEntryIsListedIgnoredAndHiddenFoldersToo)
{
    // With neither extensions nor wildcards the filter is off as a whole, so the ignore-folder
    // setting has no effect either.
    MCBFileBrowser& browser = Build(R"(ignore-folder="Old")");
    ASSERT_NE(browser.GetRoot(), nullptr);
    MCBTreeNode* bass = Child(browser.GetRoot(), "Bass");
    ASSERT_NE(bass, nullptr);
    // Looks up by path instead of display name, so the entry's full file name, dot and extension
    // included, is what must match.
    EXPECT_NE(MCBTreeNode::FindByPath(bass, ".hidden"), nullptr);
    EXPECT_NE(MCBTreeNode::FindByPath(bass, "notes.txt"), nullptr);
    EXPECT_NE(MCBTreeNode::FindByPath(Child(browser.GetRoot(), "Mine"), "Old"), nullptr);
}

TEST_F(MCBFileBrowserTest, AttributesAbsentFromTheNodeComeFromItsPredefinedStyle)
{
    // The document must stay alive as long as widgets may use its nodes, so it is a local of the
    // test that outlives the tree reset at the end.
    const auto styles = xml_tools::CreateDocumentFromString(
        R"(<style extensions=".wav;.preset" ignore-folder="all" uses-factory-user-path="0"/>)", false);
    tree = std::make_unique<guitest::Tree>(FileBrowserXml(R"(predefined-style="Files")"));
    tree->builder.shared.parameterControllerGenerator = &generator;
    // Registered under the name that predefined-style gives, and before Build, since the
    // attributes are read while the browser is made.
    tree->builder.shared.predefinedStyles["Files"] = styles->root;
    ASSERT_EQ(tree->Build(), "");
    const auto& browser = tree->As<MCBFileBrowser>("Browser");
    EXPECT_EQ(browser.GetExtensions(), (FileNames{".wav", ".preset"}));
    // The browser base reads the style too: one root entry, the root folder.
    EXPECT_EQ(browser.GetRootEntries(), (FileNames{"Presets"}));
    // The fixture would otherwise keep the tree until its destructor, after the local style
    // document is gone.
    tree.reset();
}

TEST_F(MCBFileBrowserTest, SaveAsNamesAreCheckedAndAnExistingFileAsksBeforeReplacing)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset;.bak" create-user-directory="1")");
    // The user directory is a folder named User inside the user part, hence the doubled name.
    // Nothing in the fixture makes it, so its existence shows that create-user-directory took
    // effect.
    const fs::path user = base / "Presets/User/User";
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(browser.GetUserDirectory(), user);
    // Refused are the empty name, a space or dot at either end, Windows device names in either
    // case, and names with a path separator. "../Lead" would otherwise land in the folder above
    // the user directory.
    for (const char* refused : {"", " Lead", "Lead ", ".Lead", "Lead.", "CON", "com1", "../Lead", "a/b"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(browser.ValidateSaveAsName(refused));
        EXPECT_FALSE(Popup().isVisible());
    }
    EXPECT_TRUE(fs::is_empty(user));

    // The typed name reaches the signal, not the browser's listener.
    struct SignalCounter : IMCBBrowser::Listener
    {
        void OnBrowserSignal(IMCBBrowser*, const std::string&, const std::string&) override { ++told; }
        void OnBrowserClicked(IMCBBrowser*) override {}
        void OnBrowserCloseRequested(IMCBBrowser*) override {}
        int told = 0;
    } listener;
    browser.SetListener(&listener);
    std::vector<std::string> names;
    // The signal has to be created by name before it can be fetched, and it must be fetched with
    // the same function type.
    ASSERT_TRUE(browser.CreateSignal("ItemNameChanged"));
    browser.GetSignalAs<void(const std::string&)>("ItemNameChanged")->connect(
        [&names](const std::string& text) { names.push_back(text); });
    ASSERT_TRUE(browser.ValidateSaveAsName("Lead"));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(names, (FileNames{"Lead"}));
    EXPECT_EQ(listener.told, 0);
    // The listener is a local, while the browser lives until the fixture's destructor, so the
    // pointer is taken back before the test ends.
    browser.SetListener(nullptr);
    // The test puts the file there itself, so that the same name, which passed without a question
    // above, now finds an existing file. Lead is checked as Lead.preset, with the first of the two
    // extensions.
    FileBrowserTouch(user / "Lead.preset");
    // True although the question is still open: the text-input popup may close, and the message
    // popup takes over. The outcome then depends on the button pressed there.
    ASSERT_TRUE(browser.ValidateSaveAsName("Lead"));
    EXPECT_EQ(Popup().GetMessage(), "File 'Lead' already exists. Do you want to replace it?");
    EXPECT_EQ(Popup().GetButton(0).text, "Ok");
    EXPECT_EQ(Popup().GetButton(1).text, "Cancel");
    Popup().OnButtonClicked(0);
    // The saved file is now the selection, under the last top-level folder.
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "Take 2");
    // The file was made after the first load, so seeing it here proves that confirming the
    // replacement read the tree again.
    EXPECT_EQ(Children(Child(browser.GetRoot(), "User")), (FileNames{"Lead"}));
}

// Without "selected-item", the saved file's name goes to "selected-item-name"
// as text of the parameter's size, without notification.
TEST_F(MCBFileBrowserTest, SavingWritesTheNameAsTextOfTheParametersSize)
{
    // Given before Build, so the size is in place whenever the browser asks for it.
    generator.dataSizes[22] = 8;
    MCBFileBrowser& browser = Build(R"(extensions=".preset" create-user-directory="1" selected-item-name="22")");
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // With a size of 8, "Lead" is filled up with four zero bytes, the 11 characters of "Pad
    // 0123456" are cut to the first 8, and "Exact_08" fits exactly with no zero at the end. The
    // first expected value needs an explicit length, as a string made from the literal alone would
    // stop at its first zero.
    const Row rows[] = {
        {"Lead", std::string("Lead\0\0\0\0", 8)},
        {"Pad 0123456", "Pad 0123"},
        {"Exact_08", "Exact_08"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the check below covers this save alone.
        generator.journal.clear();
        ASSERT_TRUE(browser.ValidateSaveAsName(row.name));
        EXPECT_EQ(generator.data[22], row.bytes);
        EXPECT_TRUE(generator.journal.empty());
    }
}

TEST_F(MCBFileBrowserTest, WithoutUserDirectorySaveAsOpensNothing)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset")");
    browser.ShowSaveAs();
    EXPECT_FALSE(tree->Widget("TextInputPopup").isVisible());
}

TEST_F(MCBFileBrowserTest, UserFoldersAreKeptOnceInTheListFileAndRemovedWithoutTouchingTheDisk)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset")");
    const fs::path list = base / "Lists/user_folders.json";
    browser.AddUserFolder(outside.string());
    // The same folder spelled with a trailing "/." must be recognised as the one already listed,
    // so the count stays 1.
    browser.AddUserFolder(outside.string() + "/.");
    ASSERT_EQ(browser.GetUserFolders().size(), 1u);
    EXPECT_NE(FileBrowserRead(list).find(outside.generic_string()), std::string::npos);
    MCBTreeNode* folder = Child(browser.GetRoot(), "Outside");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(Children(folder), FileNames{"Elsewhere"});
    // The folder is a direct child of the root, so its index in the parent is also its row in
    // column 0.
    EXPECT_TRUE(browser.GetItemInfo(0, *folder->GetIndexInParent()).deletable);

    // Only asks; the folder goes once button 0 is pressed. After that the node is no longer in the
    // tree, so the test searches by name again instead of using the old pointer.
    browser.RequestRemoveNode(folder);
    EXPECT_EQ(Popup().GetTitle(), "Remove Folder");
    Popup().OnButtonClicked(0);
    EXPECT_TRUE(browser.GetUserFolders().empty());
    EXPECT_EQ(Child(browser.GetRoot(), "Outside"), nullptr);
    // Removing a user folder takes it off the list and out of the tree, but its files stay on
    // disk.
    EXPECT_TRUE(fs::exists(outside / "Elsewhere.preset"));
    EXPECT_EQ(FileBrowserRead(list).find(outside.generic_string()), std::string::npos);

    // A folder that does not exist is reported in a popup and is not added to the list.
    browser.AddUserFolder((base / "Missing").string());
    EXPECT_EQ(Popup().GetTitle(), "User Folder Error");
    EXPECT_TRUE(browser.GetUserFolders().empty());
}

TEST_F(MCBFileBrowserTest, RemovalStaysInsideTheBrowsedFoldersAndNeverFollowsALink)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset")");
    // Nodes a caller could hand in whose paths lead out of the tree.
    MCBFileBrowserTreeNode escaping("x", (base / "Presets/User/../../..").string() + "/" +
                                             fs::relative(outside, "/").string(), false);
    // These nodes hang in no tree, so the path they carry is marked as complete.
    escaping.SetHasCompletePath(true);
    EXPECT_FALSE(browser.RemoveNodeData(&escaping));
    // As text this path lies below the root. It is refused because one of its folders is a link,
    // and a delete would hit the file outside.
    MCBFileBrowserTreeNode linked("x", (base / "Presets/User/Linked/Elsewhere.preset").string(), true);
    linked.SetHasCompletePath(true);
    EXPECT_FALSE(browser.RemoveNodeData(&linked));
    // The root is not strictly below itself, so it is refused too.
    MCBFileBrowserTreeNode root("x", base.string(), false);
    root.SetHasCompletePath(true);
    EXPECT_FALSE(browser.RemoveNodeData(&root));
    EXPECT_TRUE(fs::exists(outside / "Elsewhere.preset"));

    MCBTreeNode* old = Child(Child(browser.GetRoot(), "Mine"), "Old");
    ASSERT_NE(old, nullptr);
    // Old still holds Keep.preset, so this also shows that a folder goes with its contents while
    // its sibling Pad.WAV.preset stays.
    EXPECT_TRUE(browser.RemoveNode(old));
    EXPECT_FALSE(fs::exists(base / "Presets/User/Mine/Old"));
    EXPECT_TRUE(fs::exists(base / "Presets/User/Mine/Pad.WAV.preset"));
}

// The root itself, and what lies above it, is never below it: a last
// component "." or "..", or ".." that climbs out, is refused. The root lies
// one level below the test's own folder, so that nothing else could go.
TEST_F(MCBFileBrowserTest, TheRootAndTheFoldersAboveItAreNeverRemoved)
{
    const fs::path above = fs::path(outsideFolder.path) / "Above";
    const fs::path rootFolder = above / "Res";
    FileBrowserTouch(rootFolder / "Presets/User/Mine/Pad.preset");
    FileBrowserTouch(above / "Keep.txt");
    // Added before Build, because the relative root folder is resolved against the resource paths.
    // The check after Build makes sure that this root, and not the fixture's own, is the one under
    // test.
    Resources::GetInstance().AddNewResourcesPath(rootFolder.string());
    MCBFileBrowser& browser = Build(R"(extensions=".preset")");
    // Appending an empty component adds a trailing separator, so the comparison expects the root
    // path to end with one.
    ASSERT_EQ(fs::path(browser.GetRootPath()).lexically_normal(), (rootFolder / "").lexically_normal());
    const std::string root = rootFolder.string();
    // The paths differ in where they end. "/Presets/../.." and the four steps up from Mine reach
    // Above, and "/Presets/../" is the root again. "/Presets/User/.." is Presets and "Mine/." is
    // Mine, both inside the root, yet they are refused because of their last component.
    for (const std::string& path : {root + "/..", root + "/.", root + "/./", root + "/Presets/../..",
                                    root + "/Presets/User/Mine/../../../..", root + "/Presets/User/..",
                                    root + "/Presets/User/Mine/.", root + "/Presets/User/Mine/./", root + "/Presets/../",
                                    root, root + "/"}) {
        SCOPED_TRACE(path);
        MCBFileBrowserTreeNode node("x", path, false);
        node.SetHasCompletePath(true);
        EXPECT_FALSE(browser.RemoveNodeData(&node));
    }
    EXPECT_TRUE(fs::exists(above / "Keep.txt"));
    EXPECT_TRUE(fs::exists(rootFolder / "Presets/User/Mine/Pad.preset"));
}

// A root below a linked folder (say a home folder on a linked disk) removes
// its own entries; a link between the root and the path is still refused.
TEST_F(MCBFileBrowserTest, ARootBelowALinkedFolderRemovesItsEntriesButNoLinkInside)
{
    const fs::path real = fs::path(outsideFolder.path) / "Real";
    for (const char* file : {"Presets/Factory/Lead.preset", "Presets/User/Mine/Pad.preset",
                             "Presets/User/Mine/Old/Keep.preset"})
        FileBrowserTouch(real / file);
    // This link lies inside the browsed tree and points to its neighbour Mine, so following it
    // would remove files that are themselves inside the root.
    fs::create_directory_symlink(real / "Presets/User/Mine", real / "Presets/User/Again");
    const fs::path linked = fs::path(outsideFolder.path) / "Linked";
    fs::create_directory_symlink(real, linked);
    // The root is given through the link, so every path in the tree has a link above the root.
    // Only links below the root may lead to a refusal.
    Resources::GetInstance().AddNewResourcesPath(linked.string());
    MCBFileBrowser& browser = Build(R"(extensions=".preset")");

    // Two cases: here the path is the link itself, and next it is a file reached through it. Both
    // must be refused, and Pad.preset must remain in the real folder.
    MCBFileBrowserTreeNode again("x", (linked / "Presets/User/Again").string(), false);
    again.SetHasCompletePath(true);
    EXPECT_FALSE(browser.RemoveNodeData(&again));
    MCBFileBrowserTreeNode throughAgain("x", (linked / "Presets/User/Again/Pad.preset").string(), true);
    throughAgain.SetHasCompletePath(true);
    EXPECT_FALSE(browser.RemoveNodeData(&throughAgain));
    EXPECT_TRUE(fs::exists(real / "Presets/User/Mine/Pad.preset"));

    MCBTreeNode* mine = Child(browser.GetRoot(), "Mine");
    ASSERT_NE(mine, nullptr);
    MCBTreeNode* old = Child(mine, "Old");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(browser.RemoveNode(old));
    // Checked through the real path, to show that the removal reached the actual folder behind the
    // linked root.
    EXPECT_FALSE(fs::exists(real / "Presets/User/Mine/Old"));
    EXPECT_TRUE(fs::exists(real / "Presets/User/Mine/Pad.preset"));
}

TEST_F(MCBFileBrowserTest, SelectedItemParameterMovesTheSelectionAndTellsItsNames)
{
    MCBFileBrowser& browser = Build(R"(extensions=".preset" selected-item="20")");
    std::vector<std::string> told;
    for (const char* signal : {"ItemPathChanged", "ItemNameChanged", "ParentItemNameChanged",
                               "FirstColumnItemNameChanged"}) {
        ASSERT_TRUE(browser.CreateSignal(signal));
        auto* emitted = browser.GetSignalAs<void(const std::string&)>(signal);
        ASSERT_NE(emitted, nullptr) << signal;
        // The signal name is copied into the lambda, since the loop variable changes. All four
        // append to one list, so the comparison below also fixes the order in which they are told.
        emitted->connect([&told, signal](const std::string& text) { told.push_back(std::string(signal) + "=" + text); });
    }
    // Found before the cases are built, because the expected path text is this node's own name and
    // not the full path on disk.
    MCBTreeNode* keep = Child(Child(Child(browser.GetRoot(), "Mine"), "Old"), "Keep");
    ASSERT_NE(keep, nullptr);
    const struct
    {
        std::string value;
        std::string selected;
        bool missing;
        std::vector<std::string> names;
    } cases[] = {
        {(base / "Presets/User/Mine/Old/Keep.preset").string(), "Keep", false,
         {"ItemPathChanged=" + std::string(keep->GetName()), "ItemNameChanged=Keep", "ParentItemNameChanged=Old",
          "FirstColumnItemNameChanged=Mine"}},
        // A path the tree does not hold: the first leaf, with the name taken from the text.
        {"/nowhere/Ghost.preset", "Take 2", true,
         {"ItemPathChanged=", "ItemNameChanged=Ghost", "ParentItemNameChanged=", "FirstColumnItemNameChanged="}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        told.clear();
        // The new text takes effect only through the update call on the next line, which reads the
        // parameter again.
        generator.data[20] = entry.value;
        browser.UpdateViewFromModel(20);
        ASSERT_NE(browser.GetSelectedNode(), nullptr);
        EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), entry.selected);
        // The current column must move with the selection, to the depth of the node now selected.
        EXPECT_EQ(browser.GetCurrentColumn(), browser.GetSelectedNode()->GetDepth());
        EXPECT_EQ(browser.IsSelectionMissing(), entry.missing);
        EXPECT_EQ(told, entry.names);
    }
    // Another parameter leaves the selection.
    told.clear();
    // The stored text now names an existing file, so if the update for 21 read parameter 20 again,
    // the selection would move to Lead. It stays on "Take 2" from the last case.
    generator.data[20] = (base / "Presets/Factory/Lead.preset").string();
    browser.UpdateViewFromModel(21);
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "Take 2");
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
