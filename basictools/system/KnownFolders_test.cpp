/*
 * Drives GetKnownFolderPath through the environment, with each test setting the variables its
 * folders depend on, so that the results do not vary with the machine. Covered are the data root
 * override, the XDG values with their defaults, the system folders, and a refusal that leaves the
 * output alone.
 */
#include "basictools/system/KnownFolders.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempFolder;

// Starts from a marker text, so a call that returns true without writing shows up as "unchanged"
// in the comparison.
std::string Known(KnownFolder folder)
{
    std::string path = "unchanged";
    EXPECT_TRUE(GetKnownFolderPath(folder, path));
    return path;
}

TEST(KnownFolders, DataRootOverridesEveryUserFolder)
{
    TempFolder temp;
    // Both trailing slashes have to go; otherwise the config folder would end in "/root///config".
    ScopedEnvironment root("KESTROLYN_DATA_ROOT", temp.path + "/root//");
    // A competing XDG value, which must lose against the data root.
    ScopedEnvironment dataHome("XDG_DATA_HOME", temp.path + "/xdg");
    const std::pair<KnownFolder, std::string> cases[] = {
        {KnownFolder::ProgramData, temp.path + "/root"},
        {KnownFolder::RoamingAppData, temp.path + "/root/config"},
        {KnownFolder::Desktop, temp.path + "/root/Desktop"},
        {KnownFolder::Documents, temp.path + "/root/Documents"},
        {KnownFolder::Downloads, temp.path + "/root/Downloads"},
    };
    for (const auto& [folder, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Known(folder), expected);
    }
}

TEST(KnownFolders, XdgFoldersAndDefaults)
{
    TempFolder temp;
    const std::string home = temp.MakeFolder("home");
    // A data root from the outer environment would win over all the values tested below, so it has
    // to be absent.
    ScopedEnvironment root("KESTROLYN_DATA_ROOT", std::nullopt);
    ScopedEnvironment homeVariable("HOME", home);
    // The user-dirs file is looked for under XDG_CONFIG_HOME first; only without it is the one
    // written to home/.config below found.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);

    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(Known(KnownFolder::ProgramData), home + "/.local/share");
        EXPECT_EQ(Known(KnownFolder::RoamingAppData), home + "/.config");
        EXPECT_EQ(Known(KnownFolder::Documents), home + "/Documents");
        EXPECT_EQ(Known(KnownFolder::Downloads), home + "/Downloads");
    }
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", temp.path + "/xdg-data/");
        EXPECT_EQ(Known(KnownFolder::ProgramData), temp.path + "/xdg-data");
    }
    {
        // A relative value counts as not set, so the default under the home folder comes back.
        ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(Known(KnownFolder::ProgramData), home + "/.local/share");
    }

    // Desktop: the home folder itself until ~/Desktop exists, then the XDG entry.
    EXPECT_EQ(Known(KnownFolder::Desktop), home);
    // The order matters: the folder appears after the check above and before the user-dirs file
    // exists, so each of the three Desktop sources gets its turn.
    temp.MakeFolder("home/Desktop");
    EXPECT_EQ(Known(KnownFolder::Desktop), home + "/Desktop");
    // Holds a comment line, a value with $HOME and an absolute value. Documents has no entry and
    // so keeps its default below.
    temp.MakeFile("home/.config/user-dirs.dirs",
                  "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOWNLOAD_DIR=\"/srv/in\"\n");
    EXPECT_EQ(Known(KnownFolder::Desktop), home + "/Bureau");
    EXPECT_EQ(Known(KnownFolder::Downloads), "/srv/in");
    EXPECT_EQ(Known(KnownFolder::Documents), home + "/Documents");
}

TEST(KnownFolders, SystemFolders)
{
    {
        ScopedEnvironment tmp("TMPDIR", std::nullopt);
        EXPECT_EQ(Known(KnownFolder::Temp), "/tmp");
    }
    {
        ScopedEnvironment tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(Known(KnownFolder::Temp), "/var/tmp");
    }
    EXPECT_EQ(Known(KnownFolder::ProgramFilesCommon), "/usr/local/lib");
    EXPECT_EQ(Known(KnownFolder::ProgramFiles), "/usr/lib");
    EXPECT_EQ(Known(KnownFolder::ProgramFilesX86), "/usr/local/lib");
}

TEST(KnownFolders, InvalidUtf8FailsAndKeepsOutput)
{
    // The byte 0xFF never occurs in UTF-8, so the folder resolves and then fails the final check.
    ScopedEnvironment root("KESTROLYN_DATA_ROOT", "/tmp/bad\xFF");
    std::string path = "unchanged";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GetKnownFolderPath(KnownFolder::ProgramData, path));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the number open.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GetLastError after WideCharToMultiByte returned ", 0), 0u);
    EXPECT_EQ(path, "unchanged");
}

} // namespace
