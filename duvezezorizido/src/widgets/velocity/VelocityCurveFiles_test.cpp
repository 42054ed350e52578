/*
 * Runs VelocityCurveFiles against real files in a temporary installation. A CurveRoot points the
 * resource lookup at its own folder, so it has to exist before Folder, List or FindProfileFile is
 * called, and its Put creates the files those calls find. Read and Write take the full path that
 * Put returns. CurveText supplies the expected text of a written file as well as input for
 * reading.
 */
#include "duvezezorizido/src/widgets/velocity/VelocityCurveFiles.h"

#include "duvezezorizido/src/widgets/velocity/VelocityTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using velocitytest::CurveRoot;
using velocitytest::CurveText;
using Points = std::vector<VelocityCurveFiles::Point>;

// The folder prefix carries the user flag into the compared text, so a curve reported under the
// wrong folder fails the comparison. Sorting is needed because List gives directory order, which
// the file system decides.
std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    for (const VelocityCurveFiles::Profile& profile : VelocityCurveFiles::List())
        names.push_back((profile.user ? "User/" : "Factory/") + profile.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VelocityCurveFiles, TheFolderLiesBesideTheResourcesFolder)
{
    CurveRoot root;
    EXPECT_EQ(VelocityCurveFiles::Folder(), root.Profiles());
}

TEST(VelocityCurveFiles, AWrittenCurveHasOnePointPerLineWithSixDecimalsAndReadsBack)
{
    CurveRoot root;
    // Put creates the User folder as well as an empty file; Write makes no folders of its own.
    const std::string path = root.Put("User/soft.vel", "");
    // Each value is exact in binary and within six decimals, for example 0.25 as "0.250000", so
    // the points read back can be compared for equality.
    const Points points = {{0.0f, 0.0f}, {0.25f, 0.5f}, {1.0f, 1.0f}};
    ASSERT_TRUE(VelocityCurveFiles::Write(path, points));
    EXPECT_EQ(xml_tools::ReadFileToString(path),
              CurveText({{"0.000000", "0.000000"}, {"0.250000", "0.500000"}, {"1.000000", "1.000000"}}) + "\n")
        << "the printer ends the document with an empty line";
    Points read;
    EXPECT_EQ(VelocityCurveFiles::Read(path, read), VelocityCurveFiles::ReadResult::Loaded);
    EXPECT_EQ(read, points);
    // Overwritten as it is.
    ASSERT_TRUE(VelocityCurveFiles::Write(path, {{0.0f, 1.0f}, {1.0f, 0.0f}}));
    // The second curve has two points where the first had three, and "read" still holds those
    // three. Equality therefore shows both that the file was truncated and that Read replaces the
    // vector's contents instead of appending.
    EXPECT_EQ(VelocityCurveFiles::Read(path, read), VelocityCurveFiles::ReadResult::Loaded);
    EXPECT_EQ(read, (Points{{0.0f, 1.0f}, {1.0f, 0.0f}}));
}

TEST(VelocityCurveFiles, WritingIntoAMissingFolderFails)
{
    CurveRoot root;
    EXPECT_FALSE(VelocityCurveFiles::Write(root.Profiles() + "Nowhere/x.vel", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
}

TEST(VelocityCurveFiles, ReadingFindsTheCoordinatesByNameAndDropsAPointlessFile)
{
    using Result = VelocityCurveFiles::ReadResult;
    struct Row
    {
        const char* what;
        std::string text;
        Result result;
        Points points;
    };
    // The row without x begins with a complete point, so its empty outcome shows that points read
    // before the faulty one are dropped too. Points are given only for the rows that load.
    const Row rows[] = {
        {"y before x", R"(<rootnode><velocity-curve-point y="0.5" x="0.25"/></rootnode>)", Result::Loaded,
         {{0.25f, 0.5f}}},
        {"other nodes and attributes, values not clamped",
         R"(<?xml version="1.0"?><rootnode><other x="9" y="9"/><velocity-curve-point x="1" z="3" y="2"/></rootnode>)",
         Result::Loaded, {{1.0f, 2.0f}}},
        {"the first rootnode", R"(<rootnode><velocity-curve-point x="0" y="1"/></rootnode><rootnode/>)",
         Result::Loaded, {{0.0f, 1.0f}}},
        {"a point without x",
         R"(<rootnode><velocity-curve-point x="0" y="0"/><velocity-curve-point y="1"/></rootnode>)",
         Result::MissingCoordinate, {}},
        {"a point without y", R"(<rootnode><velocity-curve-point x="1"/></rootnode>)", Result::MissingCoordinate, {}},
        {"no rootnode", R"(<curve><velocity-curve-point x="0" y="0"/></curve>)", Result::Unreadable, {}},
        {"empty file", "", Result::Unreadable, {}},
    };
    CurveRoot root;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = root.Put("Factory/curve.vel", row.text);
        // The point (7, 7) occurs in no row, so finding it afterwards proves that a failed Read
        // left the caller's vector alone.
        Points read = {{7.0f, 7.0f}};
        EXPECT_EQ(VelocityCurveFiles::Read(path, read), row.result);
        const Points expected = row.result == Result::Loaded ? row.points : Points{{7.0f, 7.0f}};
        EXPECT_EQ(read, expected) << "kept unless loaded";
    }
}

TEST(VelocityCurveFiles, BadNumbersAndBadXmlThrow)
{
    CurveRoot root;
    Points read;
    const std::string word =
        root.Put("Factory/word.vel", R"(<rootnode><velocity-curve-point x="soft" y="0"/></rootnode>)");
    EXPECT_THROW(VelocityCurveFiles::Read(word, read), std::invalid_argument);
    // 1e99 is a valid double but lies above the largest float, about 3.4e38, so the range error
    // shows that the text is parsed as a float.
    const std::string huge =
        root.Put("Factory/huge.vel", R"(<rootnode><velocity-curve-point x="1e99" y="0"/></rootnode>)");
    EXPECT_THROW(VelocityCurveFiles::Read(huge, read), std::out_of_range);
    const std::string broken = root.Put("Factory/broken.vel", R"(<rootnode><velocity-curve-point x="0" y="0">)");
    EXPECT_THROW(VelocityCurveFiles::Read(broken, read), CException);
}

// Each coordinate reads as a float, not clamped; NaN is refused as a number
// that does not parse.
TEST(VelocityCurveFiles, ANaNCoordinateIsRefusedAndInfinitiesAreRead)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* text;
        std::optional<float> read; // none: refused
    };
    // The refused spellings cover a sign, capitals and the form with parentheses. The accepted
    // values can be compared with ==, since an infinity equals itself, whereas a NaN would not.
    const Row rows[] = {{"nan", std::nullopt}, {"-nan", std::nullopt}, {"NAN(1)", std::nullopt},
                        {"inf", kInf},         {"-infinity", -kInf},   {"1e30", 1e30f},
                        {"-1", -1.0f},         {"0", 0.0f},            {"1", 1.0f}};
    CurveRoot root;
    for (const Row& row : rows) {
        // Each text is tried once as x and once as y, with 0.5 as the other coordinate, so a check
        // made on one coordinate only would fail here.
        for (const bool isX : {true, false}) {
            SCOPED_TRACE(std::string(isX ? "x " : "y ") + row.text);
            const std::string path = root.Put("Factory/curve.vel", isX ? CurveText({{row.text, "0.5"}})
                                                                       : CurveText({{"0.5", row.text}}));
            Points read = {{7.0f, 7.0f}};
            if (!row.read) {
                EXPECT_THROW(VelocityCurveFiles::Read(path, read), std::invalid_argument);
                EXPECT_EQ(read, (Points{{7.0f, 7.0f}}));
                continue;
            }
            ASSERT_EQ(VelocityCurveFiles::Read(path, read), VelocityCurveFiles::ReadResult::Loaded);
            EXPECT_EQ(read, (Points{isX ? VelocityCurveFiles::Point{*row.read, 0.5f}
                                        : VelocityCurveFiles::Point{0.5f, *row.read}}));
        }
    }
}

TEST(VelocityCurveFiles, TheListHoldsFactoryThenUserCurvesOnlyWithAFactoryFolder)
{
    CurveRoot root;
    root.Put("User/mine.vel", "");
    EXPECT_TRUE(ProfileNames().empty()) << "no Factory folder";
    // From here a Factory folder exists, so the User curve stored earlier appears too. The text
    // file, the name with a capital extension and the directory called folder.vel must stay out,
    // while "soft" is listed once for each folder.
    root.Put("Factory/hard.vel", "");
    root.Put("Factory/soft.vel", "");
    root.Put("Factory/notes.txt", "");
    root.Put("Factory/upper.VEL", "");
    root.Put("User/soft.vel", "");
    std::filesystem::create_directories(root.Profiles() + "User/folder.vel");
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Factory/hard", "Factory/soft", "User/mine", "User/soft"}));
    // Looks at the unsorted result, because ProfileNames would hide a wrong order of the two
    // groups. The size is asserted first since the indexes below depend on it.
    const auto profiles = VelocityCurveFiles::List();
    ASSERT_EQ(profiles.size(), 4u);
    EXPECT_FALSE(profiles[0].user);
    EXPECT_FALSE(profiles[1].user);
    EXPECT_TRUE(profiles[2].user);
    EXPECT_TRUE(profiles[3].user);
}

TEST(VelocityCurveFiles, AProfileIsFoundByItsNameWhateverItsExtension)
{
    CurveRoot root;
    EXPECT_FALSE(VelocityCurveFiles::FindProfileFile("soft", false).has_value()) << "no folder";
    // The name must match in full and in case: "soft" finds soft.curve and not Soft.vel, and "sof"
    // finds neither.
    root.Put("Factory/soft.curve", "");
    root.Put("Factory/Soft.vel", "");
    EXPECT_EQ(VelocityCurveFiles::FindProfileFile("soft", false), root.Profiles() + "Factory/soft.curve");
    EXPECT_FALSE(VelocityCurveFiles::FindProfileFile("soft", true).has_value()) << "not a User curve";
    EXPECT_FALSE(VelocityCurveFiles::FindProfileFile("sof", false).has_value());
}

TEST(VelocityCurveFiles, OnlyNamesThatStayInTheUserFolderAreSafe)
{
    // Two dots are refused anywhere in the name, even in "a..b" where they lead nowhere, while a
    // single dot at either end is accepted.
    const std::pair<const char*, bool> rows[] = {
        {"soft", true}, {"My curve (2)", true}, {"", false},   {"a/b", false},    {"/soft", false},
        {"..", false},  {"../soft", false},     {"a..b", false}, {"soft.", true}, {".hidden", true},
    };
    for (const auto& [name, safe] : rows)
        EXPECT_EQ(VelocityCurveFiles::IsSafeName(name), safe) << name;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
