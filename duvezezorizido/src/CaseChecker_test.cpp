/*
 * Checks CaseChecker against real files in temporary folders, comparing exact error texts. Most
 * cases go through ThrownBy, which turns a thrown CException into its message, so one comparison
 * covers both success and failure. The remaining test calls VerifyPathCase directly, without the
 * memory of passed paths.
 */
#include "duvezezorizido/src/CaseChecker.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An empty result means the path passed. Exceptions of other types are not caught and fail the
// test.
std::string ThrownBy(CaseChecker& checker, const std::string& path)
{
    try {
        checker.Check(path);
    } catch (const CException& error) {
        return testsupport::MessageOf(error);
    }
    return {};
}

TEST(CaseChecker, ReportsTheFirstElementThatDiffers)
{
    testsupport::TempFolder folder;
    folder.MakeFile("Images/100%/Knob.png");
    CaseChecker checker;
    checker.enabled = true;
    const std::string missing = "Internal error: path doesn't exist: ";
    // The reported path ends at the first wrong element: for images/100%/Knob.png it stops at
    // images. In the last row Knob.png is a file and has no listing, so x below it counts as
    // missing.
    const struct { std::string path; std::string error; } rows[] = {
        {folder / "Images/100%/Knob.png", ""},
        {folder / "images/100%/Knob.png",
         "Path " + (folder / "images") + " doesn't have the right case: expected Images"},
        {folder / "Images/100%/knob.PNG",
         "Path " + (folder / "Images/100%/knob.PNG") + " doesn't have the right case: expected Knob.png"},
        {folder / "Images/100%/Missing.png", missing + (folder / "Images/100%/Missing.png")},
        // "." and ".." are resolved before the check (they used to fail every
        // "__SHARED__" image, whose folder is reached through "..").
        {folder / "Images/./100%/Knob.png", ""},
        {folder / "Images/../Images/100%/Knob.png", ""},
        {folder / "Images/../images/100%/Knob.png",
         "Path " + (folder / "images") + " doesn't have the right case: expected Images"},
        {folder / "Images/100%/Knob.png/x", missing + (folder / "Images/100%/Knob.png/x")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ThrownBy(checker, row.path), row.error);
    }
}

TEST(CaseChecker, RelativePathsAreCheckedFromTheWorkingDirectory)
{
    testsupport::TempFolder folder;
    folder.MakeFile("gui/Main.xml");
    // Declared after folder, so it is destroyed first.
    const testsupport::ScopedWorkingDirectory inside(folder.path);
    CaseChecker checker;
    checker.enabled = true;
    EXPECT_EQ(ThrownBy(checker, "gui/Main.xml"), "");
    // The expected text starts from current_path(), as VerifyPathCase does, so both spell the
    // working directory alike.
    EXPECT_EQ(ThrownBy(checker, "gui/main.xml"),
              "Path " + (std::filesystem::current_path() / "gui/main.xml").string()
                  + " doesn't have the right case: expected Main.xml");
}

TEST(CaseChecker, RemembersOnlyThePathsThatPassed)
{
    testsupport::TempFolder folder;
    folder.MakeFile("Skin/knob.png");
    CaseChecker checker;
    // Off: nothing is looked at, not even a missing file.
    EXPECT_EQ(ThrownBy(checker, folder / "nowhere/at/all.png"), "");

    checker.enabled = true;
    const std::string good = folder / "Skin/knob.png";
    const std::string bad = folder / "skin/knob.png";
    EXPECT_EQ(ThrownBy(checker, good), "");
    // Renaming the folder shows that a passed path is not listed again.
    std::filesystem::rename(folder / "Skin", folder / "SKIN");
    EXPECT_EQ(ThrownBy(checker, good), "");
    const std::string mismatch = "Path " + (folder / "skin") + " doesn't have the right case: expected SKIN";
    // The second identical failure shows that a rejected path is examined again.
    EXPECT_EQ(ThrownBy(checker, bad), mismatch);
    EXPECT_EQ(ThrownBy(checker, bad), mismatch);

    // With the memory emptied, the path that passed before is compared with the renamed folder and
    // now fails.
    checker.Clear();
    EXPECT_EQ(ThrownBy(checker, good), "Path " + (folder / "Skin") + " doesn't have the right case: expected SKIN");
}

// The three files are separate entries only on a case-sensitive file system.
TEST(CaseChecker, TheExactEntryWinsAmongEntriesDifferingInCase)
{
    testsupport::TempFolder folder;
    folder.MakeFile("a/Knob.png");
    folder.MakeFile("a/knob.png");
    folder.MakeFile("a/KNOB.png");
    EXPECT_NO_THROW(VerifyPathCase(folder / "a/knob.png"));
    EXPECT_NO_THROW(VerifyPathCase(folder / "a/Knob.png"));
    // No entry is spelled kNob.png, so a match ignoring case is found and reported as the wrong
    // case.
    EXPECT_THROW(VerifyPathCase(folder / "a/kNob.png"), CException);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
