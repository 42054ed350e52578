/*
 * Checks lookups in the instrument table and the installation of the factory presets. The table
 * tests read constant data and need no set-up. The path tests work in temporary folders, and where
 * a path is derived from the data root they redirect that root through an environment variable.
 * The install tests call InstallFactoryPresets repeatedly on the same pair of folders, so their
 * steps depend on order: an expected count follows from what the previous call and the file edits
 * before it left behind.
 */
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>
#include "TestPaths.h"

using namespace Vellmar::DuveZezorizIdo;

// The closing loop holds only while full names, version included, are unique, because the lookup
// returns the first match. A new entry that repeats an earlier name fails it.
TEST(InstrumentTableTest, EntriesTheSystemNames)
{
    struct Row
    {
        std::uint32_t index;
        bool withVersion;
        std::string name;
    };
    // Index 105 is the first past the end and 1000 lies far beyond it; both give an empty name, as
    // entry 0 does.
    const Row rows[] = {
        {0, true, ""},          {91, true, "Kestrolyn One"}, {91, false, "Kestrolyn One"},
        {60, true, "Morvelt"},  {105, true, ""},             {1000, false, ""},
        {16, true, "Instrument 16"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(GetInstrumentName(row.index, row.withVersion), row.name);
    }
    EXPECT_EQ(FindInstrumentIndexByName("Kestrolyn One"), 91u);
    EXPECT_EQ(FindInstrumentIndexById("Kestrolyn One"), 91u);
    EXPECT_EQ(FindInstrumentIndexByName("Morvelt"), 60u);
    EXPECT_EQ(FindInstrumentIndexByName("Nothing"), 0u);
    // An empty text gives 0, the same answer as a text without a match.
    EXPECT_EQ(FindInstrumentIndexByName(""), 0u);
    EXPECT_EQ(GetInstrumentKind(91), 1);
    EXPECT_EQ(GetInstrumentEntry(105), nullptr);
    EXPECT_EQ(GetInstrumentDisplayName(105), "");
    EXPECT_TRUE(IsMultiFamilyInstrument(1) && IsMultiFamilyInstrument(50) && IsMultiFamilyInstrument(60));
    EXPECT_FALSE(IsMultiFamilyInstrument(91));
    // Every listed name finds its own entry back.
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
        EXPECT_EQ(FindInstrumentIndexByName(GetInstrumentName(i, true)), i);
}

TEST(InstrumentTableTest, PartsAreNamedByTheirInstrument)
{
    // The same part number means different things by instrument: part 1 of the host is "Part 1"
    // with a prefix, while part 1 of this product is "Part 2" without one.
    const struct
    {
        std::int32_t part;
        std::uint32_t instrument;
        const char* prefix;
        const char* label;
    } rows[] = {
        {0, kMultiHostInstrumentId, "", ""},
        {1, kMultiHostInstrumentId, "_Slot1_", "Part 1"},
        {2, 1, "_Slot2_", "Part 2"},
        {3, 50, "_Slot3_", "Part 3"},
        {0, kOwnInstrumentId, "", "Part 1"},
        {1, kOwnInstrumentId, "", "Part 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.instrument << " part " << row.part);
        const PartName name = GetPartName(row.part, row.instrument);
        EXPECT_EQ(name.prefix, row.prefix);
        EXPECT_EQ(name.label, row.label);
    }
}

TEST(InstrumentTableTest, SuccessionAndTaxonomy)
{
    EXPECT_EQ(SupersededInstruments().size(), 11u);
    EXPECT_EQ(SupersededInstruments().at(16), 28);
    EXPECT_EQ(SupersededInstruments().at(1), 60);
    // Key order puts the smallest superseded id, 1, at the front.
    EXPECT_EQ(InstrumentSuccessionTable().front(), (std::pair<std::int32_t, std::int32_t>{1, 60}));
    EXPECT_EQ(CanonicalTypeOrder().front(), "Bass");
    EXPECT_EQ(CanonicalTypeOrder().back(), "Template");
    // A subtype listed under several types belongs to the first in table order.
    EXPECT_EQ(FindTypeOfSubtype(91, "Other"), "Bass");
    EXPECT_EQ(FindTypeOfSubtype(91, "Warm Pad"), "Pad");
    // 105 is past the table but accepted here as "any instrument". The match is case-sensitive, so
    // "warm pad" finds nothing below.
    EXPECT_EQ(FindTypeOfSubtype(105, "Warm Pad"), "Pad");
    EXPECT_EQ(FindTypeOfSubtype(91, "warm pad"), "");
}

TEST(InstrumentTableTest, VariationsOfAnInstrumentListCountEachIdentifierOnce)
{
    // Instrument 0 is counted implicitly: an empty list gives 1, {"91", "91"} gives 0 and 91 = 2,
    // and the listed "0" merges with the implicit one, so the last row gives 3.
    const struct { std::vector<std::string> list; std::int32_t expected; } rows[] = {
        {{}, 1}, {{"91", "91"}, 2}, {{"0", "5", "91"}, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list.size());
        EXPECT_EQ(CountInstrumentVariations(row.list), row.expected);
    }
    EXPECT_THROW(CountInstrumentVariations({"x"}), std::invalid_argument);
}

TEST(PresetPathsTest, FoldersLieUnderTheDataRootAndAreCreated)
{
    testsupport::TempFolder folder;
    // The root is redirected before a path is asked for, so that the folders are created inside
    // the temporary folder.
    testsupport::ScopedEnvironment root("KESTROLYN_DATA_ROOT", folder.path);
    EXPECT_EQ(GetPresetRootPath(), folder.path + "/Vellmar/Presets");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/Vellmar/Presets"));
    EXPECT_EQ(GetPreferencesFolder("Kestrolyn One"), folder.path + "/Vellmar/Kestrolyn One/tmp");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/Vellmar/Kestrolyn One/tmp"));
    // The argument "Mono" does not show in the result: the file lies in this product's own folder.
    EXPECT_EQ(GetDefaultPresetPath("Mono"), folder.path + "/Vellmar/Kestrolyn One/tmp/defaultpreset.pref");
}

TEST(PresetPathsTest, FactoryPresetsAreInstalledIntoThePresetRoot)
{
    testsupport::TempFolder shipped;
    testsupport::TempFolder root;
    shipped.MakeFile("Kestrolyn One/Factory/Factory/Init", "new init");
    shipped.MakeFile("Kestrolyn One/presets.featured.xml", "<rootnode/>");
    root.MakeFile("Kestrolyn One/Factory/Factory/Init", "old init");
    root.MakeFile("Kestrolyn One/Factory/Factory/Init.info", "liked");
    root.MakeFile("Kestrolyn One/User/Mine/Lead", "user");

    // Two files are copied: Init because its content differs, the featured list because it is
    // missing. The .info file and the user's preset have no shipped counterpart and must survive.
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 2);
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/Factory/Factory/Init"), "new init");
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/presets.featured.xml"), "<rootnode/>");
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/Factory/Factory/Init.info"), "liked");
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/User/Mine/Lead"), "user");
    // A second start copies nothing.
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 0);
    // A missing source folder gives -1, which keeps it apart from 0, "nothing to copy".
    EXPECT_EQ(InstallFactoryPresets(shipped / "none", root.path, "Kestrolyn One"), -1);
}

TEST(PresetPathsTest, AVersionedBankIsInstalledOncePerVersion)
{
    testsupport::TempFolder shipped;
    testsupport::TempFolder root;
    shipped.MakeFile("Kestrolyn One/Factory/Factory/Init", "init 1");
    shipped.MakeFile("Kestrolyn One/.factory-bank-version", "1\n");
    // The version file is installed too but not counted, hence 1 and not 2.
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 1);
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/.factory-bank-version"), "1\n");

    // The same version: the files are not compared again (a user's change stays).
    root.MakeFile("Kestrolyn One/Factory/Factory/Init", "changed");
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 0);
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/Factory/Factory/Init"), "changed");

    // A new version lays every differing file again.
    shipped.MakeFile("Kestrolyn One/Factory/Factory/Init", "init 2");
    shipped.MakeFile("Kestrolyn One/.factory-bank-version", "2\n");
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 1);
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/Factory/Factory/Init"), "init 2");
    EXPECT_EQ(testsupport::ReadFile(root / "Kestrolyn One/.factory-bank-version"), "2\n");

    // An install that failed before its end leaves the old version, so the next start installs.
    std::filesystem::remove(root / "Kestrolyn One/.factory-bank-version");
    // Without the version file the contents are compared again: "half" differs from "init 2", so
    // one file is copied.
    root.MakeFile("Kestrolyn One/Factory/Factory/Init", "half");
    EXPECT_EQ(InstallFactoryPresets(shipped.path, root.path, "Kestrolyn One"), 1);
}

TEST(PresetPathsTest, TheShippedBankInstalls)
{
    testsupport::TempFolder root;
    const std::string shipped = std::string(KESTROLYN_TEST_DATA_DIR) + "/../../resources/presets";
    // The target starts empty, so the count reflects the bank itself. The bound is a minimum: the
    // bank may grow, but not fall below 37.
    EXPECT_GE(InstallFactoryPresets(shipped, root.path, kOwnInstrumentName), 37);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "Kestrolyn One/Factory/Factory/Init"));
}
