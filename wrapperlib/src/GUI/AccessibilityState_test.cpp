/*
 * Checks how the state file is parsed and that a write reaches both the switch and the file. The
 * tests use real files below a folder taken from an environment variable, or /tmp without it.
 */
#include "wrapperlib/src/GUI/AccessibilityState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace Vellmar::WrapperLib;

std::string StateFile(const char* name)
{
    const char* root = std::getenv("KESTROLYN_DATA_ROOT");
    std::filesystem::path folder = std::filesystem::path(root != nullptr ? root : "/tmp") / "accessibility-test";
    // Creates the fixed folder only; a name such as "nested/x.txt" leaves its own folder to the
    // code under test.
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

TEST(AccessibilityState, OnlyAFirstLineOfOneIsOn)
{
    struct Row
    {
        const char* text;
        bool on;
    };
    // "11" and " 1" rule out prefix and trimmed matches; an empty file is readable but off.
    const Row rows[] = {{"1", true}, {"1\nmore", true}, {"0", false}, {"11", false}, {" 1", false}, {"", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        const std::string path = StateFile("state.txt");
        std::ofstream(path, std::ios::trunc) << row.text;
        auto [on, readable] = ReadAccessibilityState(path);
        EXPECT_TRUE(readable);
        EXPECT_EQ(on, row.on);
    }
    auto [on, readable] = ReadAccessibilityState(StateFile("missing.txt") + ".absent");
    EXPECT_FALSE(readable);
    EXPECT_FALSE(on);
}

TEST(AccessibilityState, WritingSetsTheSwitchAndReadsBack)
{
    const std::string path = StateFile("nested/AccessibilityState.txt");
    EXPECT_TRUE(WriteAccessibilityState(path, true));
    EXPECT_TRUE(IsAccessibilityEnabled());
    EXPECT_EQ(ReadAccessibilityState(path), std::make_pair(true, true));
    // The switch is process-wide, so ending on false also leaves it off for later tests.
    EXPECT_TRUE(WriteAccessibilityState(path, false));
    EXPECT_FALSE(IsAccessibilityEnabled());
    EXPECT_EQ(ReadAccessibilityState(path), std::make_pair(false, true));
}

} // namespace
