#include "basictools/system/AtomicFile.h"

#include <atomic>
#include <fstream>
#include <system_error>

#include <unistd.h>

bool WriteFileReplacing(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), code))
    {
        fs::create_directories(path.parent_path(), code);
        if (code)
        {
            error = "cannot create folder " + path.parent_path().string() + ": " + code.message();
            return false;
        }
    }
    // Unique per process and call, so that two writers never share one.
    static std::atomic<unsigned> writeCount{0};
    fs::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(writeCount.fetch_add(1));
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
        {
            error = "cannot open " + temporary.string() + " for writing";
            return false;
        }
        if (!file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush())
        {
            file.close();
            fs::remove(temporary, code);
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    fs::rename(temporary, path, code);
    if (code)
    {
        error = "cannot replace " + path.string() + ": " + code.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}
