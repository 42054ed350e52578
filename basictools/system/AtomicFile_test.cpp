#include "basictools/system/AtomicFile.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("atomicfile_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    fs::path folder;
};
} // namespace

TEST_F(AtomicFileTest, CreatesFoldersAndReplacesWholeContent)
{
    const fs::path path = folder / "a" / "b" / "file.txt";
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "a longer first text", error)) << error;
    ASSERT_TRUE(WriteFileReplacing(path, "short", error)) << error;
    EXPECT_EQ(Read(path), "short");
    // Only the file itself is left in its folder.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    const fs::path path = folder / "kept.txt";
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "old", error));
    {
        testsupport::ScopedFileSizeLimit limit(4);
        EXPECT_FALSE(WriteFileReplacing(path, "a text past the limit", error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(path), "old");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the temporary is removed";
}

TEST_F(AtomicFileTest, FolderThatCannotBeMadeIsReported)
{
    std::ofstream(folder / "plain") << "x";
    std::string error;
    EXPECT_FALSE(WriteFileReplacing(folder / "plain" / "file.txt", "text", error));
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}
