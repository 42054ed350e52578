/*
 * Exercises the locator against temporary folders, with the data root redirected through an
 * environment variable. Most tests use the locator of this test program and replace the instance
 * around each test, because the data root and module path are read once, in the constructor. A
 * derived fixture captures the log to check texts, levels and line counts. What depends on the
 * module's own file name or folder is checked through copies of a small library, placed at chosen
 * paths and queried through exported functions.
 */
#include "basictools/resources/Resources.h"
#include "basictools/resources/ResourceSearchList.h"

#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include "TestPaths.h"

namespace {

using Vellmar::Resources;
using testsupport::ScopedEnvironment;
using testsupport::ScopedWorkingDirectory;
using testsupport::TempFolder;

std::string Parent(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// A fresh locator of this test program, with its data root in a temporary folder.
class ResourcesTest : public testing::Test
{
protected:
    // Members are initialised before this body runs, so the variable already points to the
    // temporary root. Dropping any earlier instance makes the first Locator call build one that
    // reads it.
    ResourcesTest() { Resources::DestroyInstance(); }
    ~ResourcesTest() override { Resources::DestroyInstance(); }

    Resources& Locator() { return Resources::GetInstance(); }
    // The product folder under the data root: "<root>/Vellmar/basictools_tests/".
    std::string ProductFolder() const { return dataRoot + "/Vellmar/basictools_tests/"; }

    // The order of these three members matters: the folder is made inside temp, and the variable
    // is then set to that folder. They are destroyed in reverse, after the fixture's destructor
    // has released the locator.
    TempFolder temp;
    const std::string dataRoot = temp.MakeFolder("data-root");
    ScopedEnvironment dataRootVariable{"KESTROLYN_DATA_ROOT", dataRoot};
};

TEST_F(ResourcesTest, SearchListFollowsTheModuleFolders)
{
    // The link leads to the running program, which is the module that holds this locator.
    // Resolving it gives the plain path to compare with.
    const std::string module = std::filesystem::canonical("/proc/self/exe").string();
    const std::string m = Parent(module);
    const std::string m1 = Parent(m);
    const std::string m2 = Parent(m1);
    const std::vector<std::string> expected = {
        m + "/",
        m + "/resources/",
        m1 + "/resources/",
        m1 + "/",
        "",
        m2 + "/data/resources/",
        dataRoot + "/Vellmar/basictools_tests/",
        dataRoot + "/Vellmar/basictools_tests/resources/",
    };
    EXPECT_EQ(Locator().GetProductName(), "basictools_tests");
    EXPECT_EQ(Locator().GetSearchList(), expected);
    // The list is built already, so this call has to leave it as it is.
    Locator().EnsureInitialised();
    EXPECT_EQ(Locator().GetSearchList(), expected);
}

// Without a module path the module's entries are relative to the working
// directory, never under the file-system root.
TEST_F(ResourcesTest, AnEmptyModulePathGivesRelativeModuleEntries)
{
    // The relative "resources" and "Resources" names are looked up on disk while the list is
    // built. An empty working directory makes sure that neither exists at first.
    ScopedWorkingDirectory cwd(temp.MakeFolder("cwd"));
    const std::vector<std::string> expected = {
        "", "resources/", "resources/", "", "", "data/resources/",
        dataRoot + "/Vellmar/R/", dataRoot + "/Vellmar/R/resources/",
    };
    EXPECT_EQ(Vellmar::BuildResourceSearchList("", dataRoot, "R"), expected);
    // A bundle's "Resources" tree in the working directory is taken as its resources folder.
    temp.MakeFolder("cwd/Resources");
    // Both prefixes are empty without a module path, so the one folder changes entries 1 and 2
    // together.
    const std::vector<std::string> list = Vellmar::BuildResourceSearchList("", dataRoot, "R");
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[1], "Resources/");
    EXPECT_EQ(list[2], "Resources/");
}

TEST_F(ResourcesTest, ProgramDataFolderLosesTrailingSeparators)
{
    const std::pair<std::string, std::string> cases[] = {
        {temp.path + "/p///", temp.path + "/p"},
        {"/", ""},
    };
    for (const auto& [root, expected] : cases) {
        SCOPED_TRACE(root);
        ScopedEnvironment variable("KESTROLYN_DATA_ROOT", root);
        // The data root is read in the constructor, so the old instance has to go before the new
        // value counts.
        Resources::DestroyInstance();
        EXPECT_EQ(Locator().GetProgramDataFolder(), expected);
        // A root of "/" has become empty, so entry 6 is "/Vellmar/basictools_tests/" with a single
        // leading separator.
        EXPECT_EQ(Locator().GetSearchList()[6], expected + "/Vellmar/basictools_tests/");
    }
}

TEST_F(ResourcesTest, FindFileAbsolutePathOnlyHasToExist)
{
    const std::string file = temp.MakeFile("x/y.xml");
    const struct
    {
        std::string path;
        // The second case is a folder, which counts as found just like a file.
        bool found;
    } cases[] = {{file, true}, {temp.path + "/x", true}, {temp.path + "/x/missing.xml", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A start value that must disappear: absolute paths clear the out folder on a hit and on a
        // miss.
        std::string folder = "previous";
        EXPECT_EQ(Locator().FindFile(c.path, folder, true), c.found);
        EXPECT_EQ(folder, "");
    }
}

TEST_F(ResourcesTest, FindFileTriesResourcesFolderThenSearchList)
{
    temp.MakeFile("data-root/Vellmar/basictools_tests/presets/a.txt");
    temp.MakeFile("data-root/Vellmar/basictools_tests/resources/only-here.txt");
    temp.MakeFile("res/presets/a.txt");

    std::string folder;
    // No resources folder is set yet, so the file is found through the product folder, entry 6 of
    // the list. The next file exists in entry 7 alone.
    ASSERT_TRUE(Locator().FindFile("presets/a.txt", folder, true));
    EXPECT_EQ(folder, ProductFolder());
    ASSERT_TRUE(Locator().FindFile("only-here.txt", folder, false));
    EXPECT_EQ(folder, ProductFolder() + "resources/");

    Locator().SetResourcesFolder(temp.path + "/res");
    // The same relative path now exists in two places, and the resources folder is tried before
    // the list.
    ASSERT_TRUE(Locator().FindFile("presets/a.txt", folder, true));
    EXPECT_EQ(folder, temp.path + "/res/");

    // A leading "/" makes a path absolute; other text is relative.
    ASSERT_TRUE(Locator().FindFile("presets", folder, true));
    // "presets" is a folder without a leading "/", so it is searched for like a relative file and
    // found under the resources folder.
    EXPECT_EQ(folder, temp.path + "/res/");

    folder = "kept";
    EXPECT_FALSE(Locator().FindFile("presets/missing.txt", folder, true));
    EXPECT_EQ(folder, "kept");
}

TEST_F(ResourcesTest, FindFileOverExplicitFolders)
{
    temp.MakeFile("b/f.txt");
    temp.MakeFile("c/f.txt");
    std::string folder;
    // Nothing exists under "a", and both "b" and "c" hold the file, so the answer shows that the
    // given order decides.
    EXPECT_TRUE(Resources::FindFile("f.txt", folder, false, temp.path + "/a/", {temp.path + "/b/", temp.path + "/c/"}));
    EXPECT_EQ(folder, temp.path + "/b/");
    EXPECT_FALSE(Resources::FindFile("g.txt", folder, false, temp.path + "/b/", {}));
    // Still the folder of the search before: a miss on a relative path leaves the out folder
    // untouched.
    EXPECT_EQ(folder, temp.path + "/b/");
}

TEST_F(ResourcesTest, FindFilePathGivesFullPath)
{
    const std::string file = temp.MakeFile("data-root/Vellmar/basictools_tests/x64/lib.so");
    std::string path;
    ASSERT_TRUE(Locator().FindFilePath("x64/lib.so", path));
    EXPECT_EQ(path, file);
    // The path is appended after a hit and not on a miss, so the old text comes back whole.
    path = "kept";
    EXPECT_FALSE(Locator().FindFilePath("x64/none.so", path));
    EXPECT_EQ(path, "kept");
}

TEST_F(ResourcesTest, ResourcesFolderGetsTrailingSeparator)
{
    EXPECT_EQ(Locator().GetResourcesFolder(), "");
    const std::pair<std::string, std::string> cases[] = {{"/r/gui", "/r/gui/"}, {"/r/gui/", "/r/gui/"}, {"", ""}};
    for (const auto& [folder, expected] : cases) {
        SCOPED_TRACE(folder);
        Locator().SetResourcesFolder(folder);
        EXPECT_EQ(Locator().GetResourcesFolder(), expected);
    }
}

TEST_F(ResourcesTest, AddNewResourcesPathMovesFolderToFront)
{
    const std::vector<std::string> initial = Locator().GetSearchList();

    // An empty folder must change neither the list nor the resources folder, although the call
    // builds the list.
    Locator().AddNewResourcesPath("");
    EXPECT_EQ(Locator().GetSearchList(), initial);
    EXPECT_EQ(Locator().GetResourcesFolder(), "");

    Locator().AddNewResourcesPath("/gui");
    Locator().AddNewResourcesPath("/other/");
    // Adding "/gui" a second time moves it instead of repeating it. The front of the list goes
    // from "/gui/" to "/other/", "/gui/" and then to "/gui/", "/other/".
    Locator().AddNewResourcesPath("/gui");
    std::vector<std::string> expected = initial;
    expected.insert(expected.begin(), {"/gui/", "/other/"});
    EXPECT_EQ(Locator().GetSearchList(), expected);
    EXPECT_EQ(Locator().GetResourcesFolder(), "/gui/");
}

TEST_F(ResourcesTest, AddNewResourcesPathBeforeFirstSearchBuildsListFirst)
{
    Locator().AddNewResourcesPath(temp.path + "/gui");
    const std::vector<std::string> list = Locator().GetSearchList();
    // The eight built entries plus the new one. A list of one would mean that the folder went in
    // before the list was built, and then stayed alone.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list.front(), temp.path + "/gui/");
}

TEST_F(ResourcesTest, SharedFolderAndPackImages)
{
    // Holds as long as no data/Shared folder lies two levels above the test program's folder,
    // since that place is tried before the data root.
    try {
        Locator().FindSharedFolder();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ERROR : unable to find Shared folder");
    }
    temp.MakeFolder("data-root/Vellmar/Shared");
    EXPECT_EQ(Locator().FindSharedFolder(), dataRoot + "/Vellmar/Shared/");
    // The shared folder ends with "/" and the appended part begins with one, hence the doubled
    // separator, which the file system reads as one.
    EXPECT_EQ(Locator().GetPackImagesFolder(), dataRoot + "/Vellmar/Shared//images/ombrel8_images/packs");
}

TEST_F(ResourcesTest, FindLibraryFolderCandidates)
{
    try {
        Locator().FindLibraryFolder("sqlite");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ERROR : unable to find sqlite folder");
    }

    // The data root is the last candidate, so finding the library there shows that the earlier
    // ones were passed over.
    temp.MakeFile("data-root/Vellmar/Shared/x64/sqlite.so");
    EXPECT_EQ(Locator().FindLibraryFolder("sqlite"), dataRoot + "/Vellmar/Shared/x64");

    {
        const std::string work = temp.MakeFolder("work");
        temp.MakeFile("work/sqlite.so");
        // The working directory now holds a copy too, and it is tried before the data root, where
        // the first copy still lies.
        ScopedWorkingDirectory cwd(work);
        EXPECT_EQ(Locator().FindLibraryFolder("sqlite"), "./");
        // The folder "./" already ends with a separator and GetLibraryFilePath adds another.
        EXPECT_EQ(Locator().GetLibraryFilePath("sqlite"), ".//sqlite.so");
    }

    // Beside the resources folder comes first of all.
    temp.MakeFile("product/Shared/x64/sqlite.so");
    // This folder has to exist although the library is not in it: the file system walks through it
    // before ".." leads back up.
    temp.MakeFolder("product/res");
    Locator().SetResourcesFolder(temp.path + "/product/res");
    EXPECT_EQ(Locator().FindLibraryFolder("sqlite"), temp.path + "/product/res/../Shared/x64");
    EXPECT_EQ(Locator().GetLibraryFilePath("sqlite"), temp.path + "/product/res/../Shared/x64/sqlite.so");
}

// The whole folder name has to be "data", so "/A/database" does not count. For "/data/x.xml" the
// folder above is the root, returned as an empty text.
TEST(Resources, GetDataFolderParent)
{
    const struct
    {
        const char* path;
        bool isData;
        const char* folder;
    } cases[] = {
        {"/A/data/gui.xml", true, "/A"},
        {"/A/gui/x.xml", false, "/A/gui"},
        {"/A/database/x.xml", false, "/A/database"},
        {"/data/x.xml", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        EXPECT_EQ(Resources::GetDataFolderParent(c.path, folder), c.isData);
        EXPECT_EQ(folder, c.folder);
    }
}

// Log texts, with "description" logging everything.
class ResourcesLogTest : public ResourcesTest
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests below can rely on
        // captured lines.
        if (!testsupport::LogCapture::Active("description", 0))
            GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    }

    // Constructed before the test body makes its first Locator call, so the lines of the locator's
    // constructor are captured as well.
    testsupport::LogCapture log{"description debug\n"};
};

TEST_F(ResourcesLogTest, ConstructionAndSearchListLines)
{
    const std::string module = std::filesystem::canonical("/proc/self/exe").string();
    // This one call creates the locator and builds its list, which produces all the lines expected
    // below. The list also supplies the folder texts to compare with.
    const std::vector<std::string> list = Locator().GetSearchList();
    const struct
    {
        int level;
        std::string text;
    } expected[] = {
        {1, "[CONF] ProgramData Path : " + dataRoot + "\n"},
        {2, "[CONF] GetDyLibFullPath filename:" + module + "\n"},
        {2, "[CONF] productname:basictools_tests\n"},
        {2, "[CONF] Get Current Binary Folder absolute path:" + list[0] + "\n"},
        {2, "[CONF] Get Working copy resources folder:" + list[5] + "\n"},
        {2, "[CONF] Get Program Data Product Absolute path:" + list[6] + "\n"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        // Exactly one line each, so neither the construction nor the building of the list has run
        // twice.
        EXPECT_EQ(log.Matching(e.level, e.text).size(), 1u);
    }
    EXPECT_TRUE(log.Matching(4, "[CONF] ProgramData not found").empty());
}

TEST_F(ResourcesLogTest, FoundFileLogsOneLine)
{
    temp.MakeFile("res/presets/a.txt");
    // The file also exists in the product folder. The search must stop at its first hit and not
    // report this one.
    temp.MakeFile("data-root/Vellmar/basictools_tests/presets/a.txt");
    Locator().SetResourcesFolder(temp.path + "/res/");
    std::string folder;
    ASSERT_TRUE(Locator().FindFile("presets/a.txt", folder, true));
    EXPECT_EQ(folder, temp.path + "/res/");
    EXPECT_EQ(log.Matching(1, "[CONF] File found on " + temp.path + "/res/presets/a.txt\n").size(), 1u);
    // The shorter text would match a hit in any folder, so a count of 1 rules out a second one.
    EXPECT_EQ(log.Matching(1, "[CONF] File found on ").size(), 1u);
}

TEST_F(ResourcesLogTest, MissingFileLogsEveryCandidate)
{
    // Taken before the resources folder is set. SetResourcesFolder does not touch the list, so
    // these entries are still the ones that the search tries.
    const std::vector<std::string> list = Locator().GetSearchList();
    ASSERT_EQ(list.size(), 8u);
    std::string candidates;
    for (const std::string& entry : list)
        candidates += entry + "missing.txt\n";
    Locator().SetResourcesFolder(temp.path + "/res");

    for (const bool warn : {true, false}) {
        SCOPED_TRACE(warn);
        // Both rounds produce the same texts at different levels, 3 with the warning and 1
        // without, so each starts from an empty capture.
        log.lines.clear();
        std::string folder;
        EXPECT_FALSE(Locator().FindFile("missing.txt", folder, warn));
        // Each candidate ends with a newline of its own, so the message ends with two: the last
        // candidate's and that of the log line.
        const auto lines = log.Matching(warn ? 3 : 1, "[CONF] File not found on " + candidates + "\n");
        EXPECT_EQ(lines.size(), 1u);
        // The file was tried under the resources folder too, but the miss line names the list's
        // candidates alone.
        EXPECT_EQ(log.Matching(warn ? 3 : 1, temp.path + "/res/missing.txt").size(), 0u);

        log.lines.clear();
        EXPECT_FALSE(Locator().FindFile("/nowhere/missing.txt", folder, warn));
        EXPECT_EQ(log.Matching(warn ? 3 : 1, "[CONF] File not found: /nowhere/missing.txt\n").size(), 1u);
    }
}

TEST_F(ResourcesLogTest, UnsetResourcesFolderIsAnErrorEachTime)
{
    EXPECT_EQ(Locator().GetResourcesFolder(), "");
    EXPECT_EQ(Locator().GetResourcesFolder(), "");
    EXPECT_EQ(log.Matching(4, "Resources Folder not yet defined").size(), 2u);

    // The library search reads the resources folder twice.
    log.lines.clear();
    // Both reads happen while the candidate paths are put together, before the first one is
    // checked. The two lines therefore do not depend on where the library is found.
    EXPECT_THROW(Locator().FindLibraryFolder("sqlite"), std::runtime_error);
    EXPECT_EQ(log.Matching(4, "Resources Folder not yet defined").size(), 2u);

    log.lines.clear();
    Locator().SetResourcesFolder("/r");
    EXPECT_EQ(Locator().GetResourcesFolder(), "/r/");
    EXPECT_TRUE(log.Matching(4, "Resources Folder not yet defined").empty());
}

TEST_F(ResourcesLogTest, AddNewResourcesPathLogsEvenWhenEmpty)
{
    // The line is written before the check for an empty folder, so a call that changes nothing
    // still leaves a trace.
    Locator().AddNewResourcesPath("");
    Locator().AddNewResourcesPath("/gui");
    EXPECT_EQ(log.Matching(1, "AddNewResourcesPath : \n").size(), 1u);
    EXPECT_EQ(log.Matching(1, "AddNewResourcesPath : /gui\n").size(), 1u);
}

// Copies of a small library, each with its own locator, placed and named by the test.
class ResourcesModuleTest : public testing::Test
{
protected:
    struct Probe
    {
        DynamicLibrary library;
        std::string Text(const char* function)
        {
            const auto call = reinterpret_cast<const char* (*)()>(library.GetSymbol(function));
            // A symbol that is not there gives a readable text, so the comparison fails with the
            // function's name in it. The returned characters are copied into a string before the
            // library can be unloaded.
            return call != nullptr ? call() : "<missing " + std::string(function) + ">";
        }
        int TestHosts()
        {
            const auto call = reinterpret_cast<int (*)()>(library.GetSymbol("ProbeTestHosts"));
            // -1 lies outside the expected range of 0 to 2, so a missing function cannot pass for
            // a result.
            return call != nullptr ? call() : -1;
        }
    };

    // Copies the library to the relative path and loads it.
    std::unique_ptr<Probe> Load(const std::string& relativePath)
    {
        const std::filesystem::path file = std::filesystem::path(temp.path) / relativePath;
        std::filesystem::create_directories(file.parent_path());
        // copy_file throws when the target exists, so a test has to use a different path for each
        // copy. The folders must exist first, as it does not create them.
        std::filesystem::copy_file(KESTROLYN_RESOURCES_PROBE, file);
        auto probe = std::make_unique<Probe>();
        EXPECT_TRUE(probe->library.Load(file.c_str())) << probe->library.GetLastError();
        return probe;
    }

    TempFolder temp;
    const std::string dataRoot = temp.MakeFolder("data-root");
    ScopedEnvironment dataRootVariable{"KESTROLYN_DATA_ROOT", dataRoot};
};

TEST_F(ResourcesModuleTest, ProductNameComesFromTheModuleFile)
{
    const struct
    {
        const char* file;
        // The first name is the one that the locator replaces. The second begins with the same
        // text and must stay, which shows that the whole name is compared.
        const char* product;
    } cases[] = {{"a/Morvelt 3.so", "Morvelt 4"}, {"b/Morvelt 3b.so", "Morvelt 3b"}, {"c/kestrolynProcessor.so", "kestrolynProcessor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto probe = Load(c.file);
        EXPECT_EQ(probe->Text("ProbeProductName"), c.product);
        const std::string list = probe->Text("ProbeSearchList");
        // The newlines on both sides make this match a whole entry. Without them the entry for the
        // product's "resources/" subfolder would match as well.
        EXPECT_NE(list.find("\n" + dataRoot + "/Vellmar/" + c.product + "/\n"), std::string::npos) << list;
    }
}

TEST_F(ResourcesModuleTest, BundleResourceTreeIsFound)
{
    // Created before the library is asked for its list, because the choice between "resources" and
    // "Resources" is made while the list is built.
    temp.MakeFolder("K.vst3/Contents/Resources");
    auto probe = Load("K.vst3/Contents/x86_64-linux/Kestrolyn One.so");
    const std::string contents = temp.path + "/K.vst3/Contents";
    // The module lies in Contents/x86_64-linux, so the bundle's tree is found one level up, in
    // entry 2. Beside the module no such folder exists and the lower-case name stays. The working
    // directory's empty entry shows up as a blank line.
    const std::string expected = contents + "/x86_64-linux/\n" + contents + "/x86_64-linux/resources/\n" + contents
        + "/Resources/\n" + contents + "/\n\n" + temp.path + "/K.vst3/data/resources/\n" + dataRoot
        + "/Vellmar/Kestrolyn One/\n" + dataRoot + "/Vellmar/Kestrolyn One/resources/\n";
    EXPECT_EQ(probe->Text("ProbeSearchList"), expected);
}

TEST_F(ResourcesModuleTest, UnitTestHostsByModuleName)
{
    const struct
    {
        const char* file;
        // The last two cases give 0 because the comparison is exact: one differs in the case of a
        // letter, the other has a character too many.
        int hosts; // bit 0 wrapper library's tests, bit 1 GUI library's tests
    } cases[] = {
        {"1/wrapperlib_tests.so", 1},
        {"2/libwrapperlib_tests.so", 1},
        {"3/duvezezorizido_tests.so", 2},
        {"4/libduvezezorizido_tests.so", 2},
        {"5/Wrapperlib_tests.so", 0},
        {"6/wrapperlib_tests2.so", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Load(c.file)->TestHosts(), c.hosts);
    }
    // Asked directly, the functions judge this test program, whose module name is
    // "basictools_tests" and matches neither.
    EXPECT_FALSE(Resources::IsUnitTestHost());
    EXPECT_FALSE(Resources::IsGuiUnitTestHost());
}

} // namespace
