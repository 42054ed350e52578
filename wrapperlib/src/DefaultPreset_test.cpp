/*
 * Checks the search for the default preset and its loading against files written to a temporary
 * folder. The fixture gives each test a preset root of its own and moves the global resources
 * folder for the test's duration. Most expectations come from tables: a row lays out files, names
 * a kind and states the path or the failure that must follow. The last test runs the same search
 * over the presets in the source tree, so it also guards their names and folders.
 */
#include "wrapperlib/src/DefaultPreset.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetData;

namespace {

// Gives the text of a small but complete preset. Name and bank are what the tests read back to
// tell which file was loaded.
std::string PresetText(const std::string& name, const std::string& bank)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.bankName = bank;
    preset.id.instrumentId = 91;
    preset.values["Cutoff"] = 0.5f;
    return preset.ToArchiveText();
}

// The "other" element is a decoy: it names the product, so a walk that did not keep to "item"
// elements would answer "Kestrolyn One/x" for the empty kind.
std::string Featured(const std::vector<std::string>& paths)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode>\n  <other path=\"/Kestrolyn One/x\"/>\n";
    for (const std::string& path : paths)
        text += "  <item path=\"" + path + "\"/>\n";
    return text + "</rootnode>\n";
}

// A product folder with its resources folder (for the user default file) and
// a preset root of its own.
class DefaultPresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources object is shared by the whole process, so the old folder is kept here and
        // put back in TearDown.
        previousResources = Vellmar::Resources::GetInstance().GetResourcesFolder();
        Vellmar::Resources::GetInstance().SetResourcesFolder(folder.MakeFolder("Contents/Resources"));
        // Tests write below "root/" through the folder and search through this member; both must
        // name the same place.
        root = folder.MakeFolder("root");
    }
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    std::string Find(const std::string& kind)
    {
        return FindDefaultPresetPath(kDefaultPresetProductName, root, kFeaturedPresetsFileName, kind);
    }
    // The file name is spelled out here and must stay equal to kFeaturedPresetsFileName, or the
    // search would find no featured file.
    void WriteFeatured(const std::vector<std::string>& paths)
    {
        folder.MakeFile("root/Kestrolyn One/presets.featured.xml", Featured(paths));
    }

    testsupport::TempFolder folder;
    std::string root;
    std::string previousResources;
};

// Searches before and after the user default is written, so the change of answer can only come
// from that file.
TEST_F(DefaultPresetTest, TheUserDefaultFileOverridesEveryKind)
{
    WriteFeatured({"/Kestrolyn One/Factory/Factory/Init", "/Kestrolyn One/Mono/Init Mono"});
    // The user default lives in the per-user data folder, never in the
    // installation; a data root of this test's own keeps it from other tests.
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.MakeFolder("data"));
    const std::string user = GetUserDefaultPresetFile();
    EXPECT_EQ(user, folder.path + "/data/Vellmar/Kestrolyn One/tmp/defaultpreset.pref");
    // A file beside the read-only resources is no default.
    folder.MakeFile("Contents/tmp/defaultpreset.pref", PresetText("Shipped", "Factory"));
    // With no user file yet, each kind gets its featured item. This shows that the file just made
    // under Contents/tmp is not picked up.
    EXPECT_EQ(Find(""), "Kestrolyn One/Factory/Factory/Init");
    EXPECT_EQ(Find("Mono"), "Kestrolyn One/Mono/Init Mono");

    PresetData mine;
    mine.id.name = "Mine";
    mine.id.bankName = "User";
    ASSERT_TRUE(WriteUserDefaultPreset(mine));
    // "Stereo" and "Factory" have no special treatment either: the user file is answered before
    // the kind is compared with anything.
    for (const char* kind : {"", "Mono", "Stereo", "Factory"})
        EXPECT_EQ(Find(kind), user) << kind;
    PresetData loaded;
    // The answer is an absolute path here, so the loader opens it as it stands and does not put
    // the root in front.
    ASSERT_TRUE(LoadDefaultPreset(Find(""), root, loaded));
    EXPECT_EQ(loaded.id.name, "Mine");
    std::filesystem::remove(user);
}

// Each row builds a preset root from nothing and asks for one kind. The rows cover the featured
// items first, then the fall back to bank folders, then the cases with no answer.
TEST_F(DefaultPresetTest, FeaturedItemsAndFactoryFoldersByKind)
{
    struct Row
    {
        const char* label;
        std::vector<std::string> featured; // empty: no featured file
        std::vector<std::string> files;    // under the product folder
        std::string kind;
        std::string expected;
    };
    // A row with files for the bank fallback keeps one visible file per bank, since the order of a
    // folder's entries is unspecified. In the row with ".hidden" and "A" the answer is "A" in
    // whichever order they come.
    const std::vector<Row> rows = {
        {"empty kind takes the first item of the product, whatever its bank",
         {"/Other Synth/Factory/Init", "/Kestrolyn One/Stereo/Init Stereo", "/Kestrolyn One/Factory/Factory/Init"},
         {},
         "",
         "Kestrolyn One/Stereo/Init Stereo"},
        {"paths without the leading separator",
         {"Kestrolyn One/Factory/Factory/Init"},
         {},
         "",
         "Kestrolyn One/Factory/Factory/Init"},
        {"a kind skips short items and other kinds",
         {"/Kestrolyn One/Init", "/Kestrolyn One/Stereo/Init Stereo", "/Kestrolyn One/Mono/Init Mono"},
         {},
         "Mono",
         "Kestrolyn One/Mono/Init Mono"},
        {"only the second part names the kind: an item under Factory is not the kind's",
         {"/Kestrolyn One/Factory/Mono/Init Mono", "/Kestrolyn One/Mono/Later"},
         {},
         "Mono",
         "Kestrolyn One/Mono/Later"},
        {"an item under Factory is the Factory kind's, whatever the folder after it",
         {"/Kestrolyn One/Stereo/Init Stereo", "/Kestrolyn One/Factory/Mono/Init Mono",
          "/Kestrolyn One/Factory/Factory/Init"},
         {},
         "Factory",
         "Kestrolyn One/Factory/Mono/Init Mono"},
        {"no item of the kind: its factory bank folder",
         {"/Kestrolyn One/Factory/Mono/Init Mono", "/Other Synth/Mono/Init Mono"},
         {"Factory/Mono/First Mono"},
         "Mono",
         "Kestrolyn One/Factory/Mono/First Mono"},
        {"no item of the kind and no bank folder",
         {"/Kestrolyn One/Factory/Mono/Init Mono", "/Other Synth/Mono/Init Mono"},
         {},
         "Mono",
         ""},
        {"no matching item: the first regular file of the Factory bank; dot files skipped, one-letter names taken",
         {"/Other Synth/Factory/Init"},
         {"Factory/Factory/.hidden", "Factory/Factory/A", "Factory/Mono/Init Mono"},
         "",
         "Kestrolyn One/Factory/Factory/A"},
        {"no matching item for a kind: that kind's bank",
         {"/Kestrolyn One/Factory/Factory/Init"},
         {"Factory/Factory/Init", "Factory/Mono/Init Mono"},
         "Mono",
         "Kestrolyn One/Factory/Mono/Init Mono"},
        {"no matching item and no bank folder", {"/Other Synth/Factory/Init"}, {"Factory/Mono/Init Mono"}, "Stereo", ""},
        {"no featured file: no default even with a bank", {}, {"Factory/Factory/Init"}, "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Without this, files of an earlier row would still be there and could answer for a later
        // one, such as a bank folder in a row that expects none.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // An empty list writes no file at all. That differs from a file without matching items,
        // which would lead on to the bank folder.
        if (!row.featured.empty())
            WriteFeatured(row.featured);
        for (const std::string& file : row.files)
            folder.MakeFile("root/Kestrolyn One/" + file, PresetText("x", "y"));
        EXPECT_EQ(Find(row.kind), row.expected);
    }
}

// The bank folder holds a usable Init throughout, so an empty answer shows that the search stopped
// at the featured file and did not go on to the bank.
TEST_F(DefaultPresetTest, BrokenFeaturedFiles)
{
    folder.MakeFile("root/Kestrolyn One/Factory/Factory/Init", PresetText("Init", "Factory"));
    // The text ends inside a tag, so it cannot be parsed; the search must answer empty and not
    // throw.
    folder.MakeFile("root/Kestrolyn One/presets.featured.xml", "<rootnode><item path=\"x\"");
    EXPECT_EQ(Find(""), "");
    // This is well-formed but has another root element. Had it counted as loaded, the walk would
    // find no item and the bank's Init would be the answer.
    folder.MakeFile("root/Kestrolyn One/presets.featured.xml", "<other/>");
    EXPECT_EQ(Find(""), "");
    // An item without path reached in the walk is the required-attribute
    // error: no default, the bank folder not searched. Items are read in
    // order, so one chosen before it still answers.
    struct Row
    {
        const char* featured;
        const char* kind;
        bool throws;
        const char* expected;
    };
    // The last two rows show that order decides. For "Stereo" the Mono item is passed over and the
    // walk reaches the item without a path, which throws; for the empty kind the first item
    // matches and the faulty one is never read.
    const Row rows[] = {
        {"<rootnode><item name=\"x\"/><item path=\"/Kestrolyn One/Stereo/Init Stereo\"/></rootnode>", "", true, ""},
        {"<rootnode><item name=\"x\"/></rootnode>", "", true, ""},
        {"<rootnode><item path=\"/Kestrolyn One/Mono/Init Mono\"/><item name=\"x\"/></rootnode>", "Stereo", true, ""},
        {"<rootnode><item path=\"/Kestrolyn One/Stereo/Init Stereo\"/><item name=\"x\"/></rootnode>", "", false,
         "Kestrolyn One/Stereo/Init Stereo"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.featured);
        folder.MakeFile("root/Kestrolyn One/presets.featured.xml", row.featured);
        if (row.throws)
        {
            try
            {
                Find(row.kind);
                // Reached only when Find returns normally. It records the failure without
                // throwing, so the catch below does not see it.
                ADD_FAILURE() << "no error";
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find("Attribute (path) required not defined"), std::string::npos)
                    << error.what();
            }
        }
        else
            EXPECT_EQ(Find(row.kind), row.expected);
    }
    // An empty product name answers empty at once, although the featured file left by the last row
    // has a usable item.
    EXPECT_EQ(FindDefaultPresetPath("", root, kFeaturedPresetsFileName, ""), "");
}

// Files of the same relative path lie under both the root and the working folder, with different
// names inside, so the loaded name tells which one was opened.
TEST_F(DefaultPresetTest, LoadsUnderThePresetRootOnlyAndKeepsThePresetWhenNoneIsFound)
{
    folder.MakeFile("root/Kestrolyn One/Factory/Factory/Init", PresetText("Init", "Factory"));
    // The same relative path under the working folder is never used.
    folder.MakeFile("cwd/Kestrolyn One/Factory/Factory/Init", PresetText("Impostor", "Elsewhere"));
    // This one has no counterpart under the root, so loading it must fail; a success would mean
    // the working folder was used.
    folder.MakeFile("cwd/Kestrolyn One/Factory/Factory/Only Here", PresetText("Impostor", "Elsewhere"));
    // Cut to 80 characters, the file can be opened but not read to its end, the one failure here
    // that empties the destination.
    folder.MakeFile("root/Kestrolyn One/Factory/Factory/Damaged", PresetText("Init", "Factory").substr(0, 80));
    testsupport::ScopedWorkingDirectory cwd(folder / "cwd");

    PresetData preset;
    ASSERT_TRUE(LoadDefaultPreset("Kestrolyn One/Factory/Factory/Init", root, preset));
    EXPECT_EQ(preset.id.name, "Init");
    EXPECT_EQ(preset.id.bankName, "Factory");
    // An absolute path needs no root, so the empty root does no harm.
    ASSERT_TRUE(LoadDefaultPreset(folder / "root/Kestrolyn One/Factory/Factory/Init", "", preset));
    EXPECT_EQ(preset.id.name, "Init");

    struct Failing
    {
        const char* path;
        bool kept; // else emptied
    };
    // The last row names a folder. It is refused before it is opened, so it counts as no file
    // found and the preset is kept.
    const Failing failing[] = {{"", true},
                               {"Kestrolyn One/Factory/Factory/Only Here", true},
                               {"Kestrolyn One/Factory/Factory/Damaged", false},
                               {"Kestrolyn One/Factory/Factory", true}};
    for (const Failing& row : failing)
    {
        SCOPED_TRACE(row.path);
        // Loading a good preset before each row gives the destination contents to lose; otherwise
        // kept and emptied would look alike after a row that emptied it.
        ASSERT_TRUE(LoadDefaultPreset("Kestrolyn One/Factory/Factory/Init", root, preset));
        const PresetData before = preset;
        EXPECT_FALSE(LoadDefaultPreset(row.path, root, preset));
        EXPECT_EQ(preset, row.kept ? before : PresetData());
    }
    // With no root the relative path must fail, even though the working folder holds a file at
    // just that path.
    EXPECT_FALSE(LoadDefaultPreset("Kestrolyn One/Factory/Factory/Init", "", preset));
}

// The shipped featured file names the instrument's own default; the defaults of
// the channel layouts are the one preset of each layout's factory bank folder.
// A root holding the featured file alone finds only the first.
TEST_F(DefaultPresetTest, TheShippedBankGivesTheDefaultOfEveryKind)
{
    // No user default of other tests' making overrides the featured file.
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.MakeFolder("data"));
    const std::filesystem::path shipped = std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/presets";
    // The contents of the presets folder go straight into the root, so the product folder lies
    // directly below it.
    std::filesystem::copy(shipped, root, std::filesystem::copy_options::recursive);
    // This root has the featured file but no bank folders, so any answer found there must come
    // from an item of that file.
    const std::string featuredOnly = folder.MakeFolder("featured-only/Kestrolyn One");
    std::filesystem::copy_file(shipped / "Kestrolyn One" / kFeaturedPresetsFileName,
                               featuredOnly + "/" + kFeaturedPresetsFileName);

    struct Row
    {
        const char* kind;
        const char* path;
        const char* name;
        const char* bank;
        bool featured; // named by the featured file itself
    };
    // The empty kind takes the product's first item, and "Factory" matches the second part of that
    // same path, so both rows share one answer. The other kinds have no item and fall back to
    // "Kestrolyn One/Factory/<kind>/".
    const Row rows[] = {
        {"", "Kestrolyn One/Factory/Factory/Init", "Init", "Factory", true},
        {"Factory", "Kestrolyn One/Factory/Factory/Init", "Init", "Factory", true},
        {"Mono", "Kestrolyn One/Factory/Mono/Init Mono", "Init Mono", "Mono", false},
        {"MonoToStereo", "Kestrolyn One/Factory/MonoToStereo/Init Wide", "Init Wide", "MonoToStereo", false},
        {"Stereo", "Kestrolyn One/Factory/Stereo/Init Stereo", "Init Stereo", "Stereo", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // For a kind without an item the search goes on to a bank folder that does not exist here,
        // hence the empty answer.
        EXPECT_EQ(FindDefaultPresetPath(kDefaultPresetProductName, folder / "featured-only", kFeaturedPresetsFileName,
                                        row.kind),
                  row.featured ? row.path : "");
        const std::string path = Find(row.kind);
        EXPECT_EQ(path, row.path);
        PresetData preset;
        // The path alone proves little: the preset must also load, carry the expected name and
        // bank, and hold parameter values.
        ASSERT_TRUE(LoadDefaultPreset(path, root, preset));
        EXPECT_EQ(preset.id.name, row.name);
        EXPECT_EQ(preset.id.bankName, row.bank);
        EXPECT_FALSE(preset.values.empty());
    }
}

} // namespace
