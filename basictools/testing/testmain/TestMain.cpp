// The main of every test program. A test program never reads or writes the
// user's real data folders: when the environment names no data root
// (KESTROLYN_DATA_ROOT, which CTest sets), the program makes a temporary one
// for its run and removes it afterwards, so that it passes when run directly
// from any folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
    {
        const char* given = std::getenv("KESTROLYN_DATA_ROOT");
        if (given != nullptr && *given != '\0')
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        setenv("KESTROLYN_DATA_ROOT", folder.c_str(), 1);
    }
    ~TemporaryDataRoot()
    {
        if (folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TemporaryDataRoot(const TemporaryDataRoot&) = delete;
    TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

    bool Failed() const { return folder.empty() && std::getenv("KESTROLYN_DATA_ROOT") == nullptr; }

private:
    std::string folder;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const TemporaryDataRoot dataRoot;
    if (dataRoot.Failed())
    {
        std::fprintf(stderr, "No temporary data root could be made: the tests would use the user's own folders.\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
