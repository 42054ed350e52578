/*
 * Passes the process-wide accessibility switch on to the announcer and keeps its value in a
 * one-line text file. Reading the file leaves the switch alone, while writing it sets the switch
 * first and then stores the value.
 */
#include "wrapperlib/src/GUI/AccessibilityState.h"

#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {

// The switch is the editor's accessibility mode, which its announcements check.
bool IsAccessibilityEnabled()
{
    return DuveZezorizIdo::IsAccessibilityModeOn();
}

void SetAccessibilityEnabled(bool enabled)
{
    DuveZezorizIdo::SetAccessibilityMode(enabled);
}

std::pair<bool, bool> ReadAccessibilityState(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return {false, false};
    std::string line;
    std::getline(file, line);
    // getline stops at the newline only, so a file holding "1\r\n" would otherwise compare as
    // "1\r" and read as off.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return {line == "1", true};
}

bool WriteAccessibilityState(const std::string& path, bool enabled)
{
    SetAccessibilityEnabled(enabled);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to create.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    std::ofstream file(path, std::ios::trunc);
    if (!file)
        return false;
    file << (enabled ? "1" : "0");
    return static_cast<bool>(file);
}

} // namespace Vellmar::WrapperLib
