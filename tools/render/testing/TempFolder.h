/*
 * Gives a test a folder of its own that lives as long as the object.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Vellmar::RenderTool::fixtures {

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn_render_XXXXXX").string();
        // mkdtemp replaces the X's in `pattern` itself; on failure `path` stays empty.
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    // A copy's destructor would remove the folder while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace Vellmar::RenderTool::fixtures
