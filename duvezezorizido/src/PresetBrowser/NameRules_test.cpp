/*
 * Pins the name checks, their messages, the path form and the type labels with small inputs and
 * exact results. The expected codes are written as plain numbers, so a renumbered enum value fails
 * here. The path test works on a file in a temporary folder.
 */
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(NameRules, ValidateFileNameCases)
{
    // Several rows fix the order of the checks or a near miss: ".name " must give 2 and not 3,
    // ".." must give 3 and not 6, and "a..b" is allowed because its dots are not at an edge.
    const struct
    {
        std::string name;
        int expected;
    } cases[] = {
        {"", 1},          {" name", 2},     {"name ", 2},     {".name ", 2},     {"name.", 3},     {".name", 3},
        {"nul", 4},       {"con", 4},       {"Lpt3", 4},      {"CON.txt", 0},    {"COM10", 0},     {"My Preset", 0},
        {"a/b", 6},       {"a\\b", 6},      {"a..b", 0},      {"..", 3},         {"c:x", 6},       {"tab\there", 6},
        {"bell\x07", 6},  {"Don't", 0},     {"Ünïcode", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateFileName(row.name), row.expected);
    }
}

TEST(NameRules, ErrorMessages)
{
    EXPECT_EQ(GetNameErrorMessage(0, "preset"), "");
    EXPECT_EQ(GetNameErrorMessage(1, "preset"), "preset name cannot be empty.");
    EXPECT_EQ(GetNameErrorMessage(2, "Bank"), "Bank name cannot start or end with a space.");
    EXPECT_EQ(GetNameErrorMessage(3, "bank"), "bank name cannot start or end with a dot.");
    EXPECT_EQ(GetNameErrorMessage(4, "tag"), "tag name cannot be used because it's reserved by the system.");
    EXPECT_EQ(GetNameErrorMessage(5, "Playlist"), "Playlist already exists.");
    EXPECT_EQ(GetNameErrorMessage(6, "song"), "This song name is not allowed.");
    // 7 is not a value of the enum and must still get the general message.
    EXPECT_EQ(GetNameErrorMessage(7, "bank"), "This bank name is not allowed.");
}

TEST(NameRules, NormalizePathGivesOneForm)
{
    testsupport::TempFolder folder;
    const std::string file = folder.MakeFile("Presets/a");
    // The expected value is resolved too, because the temporary folder itself may be reached
    // through a symbolic link.
    const std::string canonical = std::filesystem::canonical(file).string();
    EXPECT_EQ(NormalizePath(folder.path + "/Presets/../Presets/a", true), canonical);
    // The file does not exist, so the existing folder is resolved and the missing name is kept
    // behind it.
    EXPECT_EQ(NormalizePath(folder.path + "/Presets/../Presets/missing", false),
              std::filesystem::canonical(folder.path).string() + "/Presets/missing");
    EXPECT_EQ(NormalizePath("c:\\Presets\\a", true), "C:/Presets/a") << "unresolved: own text, one separator";
    // A relative path is resolved against the working directory and must give the same text as the
    // absolute one, or one preset could be stored under two paths.
    testsupport::ScopedWorkingDirectory here(folder.path);
    EXPECT_EQ(NormalizePath("Presets/a", true), canonical);
}

TEST(NameRules, TypeLabels)
{
    PresetBrowsingState browsing;
    PresetDataId identity;
    identity.type = "Keys";
    identity.subtype = "Other";
    EXPECT_EQ(GetTypeLabel(browsing, identity), "Other Keys");
    browsing.primarySortKind = 2;
    EXPECT_EQ(GetTypeLabel(browsing, identity), "Keys > Other");
    // The sorted form keeps its separator even without a subtype, hence the trailing " > ".
    identity.subtype.clear();
    EXPECT_EQ(GetTypeLabel(browsing, identity), "Keys > ");
    browsing.primarySortKind = 1;
    EXPECT_EQ(GetTypeLabel(browsing, identity), "Keys");
    identity.subtype = "Bell";
    EXPECT_EQ(GetTypeLabel(browsing, identity), "Bell");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
