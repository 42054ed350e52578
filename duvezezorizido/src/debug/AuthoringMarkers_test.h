#pragma once

#include "basictools/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::debugtest {

// Marker files of the authoring modes in the shared data folder of the test
// program (its temporary data root), removed again when the fixture ends.
class AuthoringMarkers
{
public:
    AuthoringMarkers()
    {
        Resources& resources = Resources::GetInstance();
        resources.EnsureInitialised();
        folder = resources.GetProgramDataFolder() + "/Vellmar";
        std::filesystem::create_directories(folder);
    }
    ~AuthoringMarkers()
    {
        for (const std::string& file : files) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
    AuthoringMarkers(const AuthoringMarkers&) = delete;
    AuthoringMarkers& operator=(const AuthoringMarkers&) = delete;

    // "<mode>mode.txt" with the content.
    std::string Put(const std::string& mode, const std::string& content = {})
    {
        const std::string file = Path(mode);
        std::ofstream(file, std::ios::binary) << content;
        files.push_back(file);
        return file;
    }
    std::string Path(const std::string& mode) const { return folder + "/" + mode + "mode.txt"; }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string folder;
    std::vector<std::string> files;
};

} // namespace Vellmar::DuveZezorizIdo::debugtest
