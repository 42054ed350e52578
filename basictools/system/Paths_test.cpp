/*
 * Runs tables of paths through the functions and compares the texts, with weight on the edges:
 * trailing slashes, absent folders or extensions, dots in folder names, and backslashes, which do
 * not separate.
 */
#include "basictools/system/Paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase
{
    const char* path;
    const char* expected;
};

TEST(Paths, GetFolderFromPath)
{
    // Trailing slashes go before the split, so "/a/b/" gives the parent "/a". For "/file" the
    // folder is empty rather than "/".
    const PathCase cases[] = {
        {"/a/b/file.so", "/a/b"},
        {"/a/b/", "/a"},
        {"/a/b//", "/a"},
        {"a/b", "a"},
        {"/file", ""},
        {"file", ""},
        {"///", ""},
        {"", ""},
        {"/a\\b/c", "/a\\b"}, // a backslash is an ordinary character
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderFromPath(c.path), c.expected);
    }
}

TEST(Paths, GetFileName)
{
    // Trailing slashes are not dropped here, unlike for the folder, so "/a/" has an empty name.
    const PathCase cases[] = {
        {"/a/b.txt", "b.txt"},
        {"b.txt", "b.txt"},
        {"/a/", ""},
        {"C:\\a\\b.txt", "C:\\a\\b.txt"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileName(c.path), c.expected);
    }
}

TEST(Paths, RemoveExtensionAndGetExtension)
{
    struct Case
    {
        const char* path;
        const char* withoutExtension;
        const char* extension;
    };
    // Only the last dot counts, even as the first or last character: ".hidden" is all extension,
    // and "file." has the extension ".".
    const Case cases[] = {
        {"/dir.old/file", "/dir.old/file", ""},
        {"/dir/file", "/dir/file", ""},
        {"/dir/file.tar.gz", "/dir/file.tar", ".gz"},
        {"/dir/file.png", "/dir/file", ".png"},
        {"file.", "file", "."},
        {".hidden", "", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension);
        EXPECT_EQ(GetExtension(c.path), c.extension);
    }
}

TEST(Paths, NumberedFileNameKeepsExtension)
{
    EXPECT_EQ(RemoveExtension("img.png") + "2" + GetExtension("img.png"), "img2.png");
    // With no extension the second part is empty, so the number lands at the end.
    EXPECT_EQ(RemoveExtension("img") + "2" + GetExtension("img"), "img2");
    EXPECT_EQ(GetPathSeparator(), "/");
}

} // namespace
