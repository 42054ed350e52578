#include "basictools/text/Version.h"

#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

using Vellmar::Version;

TEST(ParseVersion, ReadsUpToThreeNumbers)
{
    const std::pair<std::string, Version> cases[] = {
        {"1.2.3", {1, 2, 3}},  {"2.1", {2, 1, 0}},     {"3.0.12b", {3, 0, 12}}, {"1.2.3.4", {1, 2, 3}},
        {"", {0, 0, 0}},       {"1..2", {1, 2, 0}},    {"-1.x.+7", {-1, 0, 7}}, {"v2.0", {0, 0, 0}},
        {"10.20.30", {10, 20, 30}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const Version parsed = ParseVersion(text);
        EXPECT_EQ(parsed.major, expected.major);
        EXPECT_EQ(parsed.minor, expected.minor);
        EXPECT_EQ(parsed.patch, expected.patch);
    }
}

TEST(IsVersionLessOrEqual, ComparesMajorFirst)
{
    struct Case
    {
        Version a;
        std::string b;
        bool expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, "1.2.3", true},  {{1, 3, 0}, "1.2.9", false}, {{1, 2, 9}, "1.3.0", true},
        {{2, 0, 0}, "10.0.0", true}, {{1, 2, 4}, "1.2.3", false}, {{0, 0, 0}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        EXPECT_EQ(IsVersionLessOrEqual(c.a, c.b), c.expected);
        EXPECT_EQ(IsVersionLessOrEqual(c.a, ParseVersion(c.b)), c.expected);
    }
}

TEST(NaturalLess, CaseInsensitiveWithNumericRuns)
{
    struct Case
    {
        std::string a, b;
        bool expected;
    };
    const Case cases[] = {
        {"Item2", "item10", true}, {"item10", "Item2", false}, {"x", "", false},
        {"", "x", true},           {"", "", false},            {"ab", "abc", true},
        {"abc", "ab", false},      {"file9", "file12", true},  {"file12", "file9", false},
        {"a01", "a1", true},       {"a1", "a01", false},       {"ABC", "abc", false},
        {"abc", "ABD", true},      {"b", "A", false},
        // The digit runs are read from the first difference on, not from the
        // start of the number.
        {"x19", "x100", false},      {"x100", "x19", true},      {"file100", "file12", true},
        {"v1.10", "v1.9", false},    {"a012", "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.a + "' < '" + c.b + "'");
        EXPECT_EQ(NaturalLess(c.a, c.b), c.expected);
    }

    std::vector<std::string> names{"file12", "File3", "file100", "file19", "file3b", "file"};
    std::sort(names.begin(), names.end(), stlutils::NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"file", "File3", "file3b", "file100", "file12", "file19"}));
}

namespace {

// Captures "common" log lines; skips when the logger cannot be switched on.
class CommonLogCapture : public ::testing::Test, public testsupport::LineSink
{
protected:
    void SetUp() override
    {
        testsupport::LoadLogConfiguration(folder, "LogInRelease 1\nExtendedFilename 0\nOutputFile " + (folder / "log.txt") + "\n");
        CLog& log = CLog::GetInstance();
        log.SetCategoryLevel("common", 0);
        log.SetOutput(this);
        if (!log.IsActive("common", 2))
            GTEST_SKIP() << "logger not configurable";
    }

    void TearDown() override
    {
        CLog::GetInstance().SetOutput(nullptr);
        CLog::DestroyInstance();
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempFolder folder;
};

} // namespace

TEST_F(CommonLogCapture, VersionNoticesAndOverflowError)
{
    ParseVersion("1.2.3");
    EXPECT_TRUE(lines.empty());

    ParseVersion("");
    EXPECT_TRUE(Logged("Empty version"));
    ParseVersion("1.2.3.4");
    EXPECT_TRUE(Logged("Version provided with more than 3 numbers. Be careful, comparison is only performed on "
                       "the 3 first numbers"));

    // A run beyond 64 bits counts as the largest value.
    EXPECT_TRUE(NaturalLess("x1", "x99999999999999999999"));
    EXPECT_FALSE(NaturalLess("x99999999999999999999", "x1"));
    EXPECT_TRUE(Logged("Conversion from string to Long Long Int reached out of range."));
}
