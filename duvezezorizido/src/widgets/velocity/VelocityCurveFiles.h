#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::VelocityCurveFiles {

// Stored velocity curves: "<name>.vel" files in the "Factory" (installed)
// and "User" (saved) subfolders of "resources/vel_profiles/" beside the
// resources folder. A file is UTF-8 XML: a "rootnode" holding one
// "velocity-curve-point" per point, in increasing x, with x (input
// velocity) and y (output, 1 at the top), both 0..1 with six decimals.
// Message thread.

constexpr const char* kExtension = "vel";
// The User folder as the resource lookup finds it.
constexpr const char* kUserFolderRelative = "resources/vel_profiles/User";

using Point = std::pair<float, float>;

struct Profile
{
    std::string name;
    bool user = false;
};

// The folder holding "Factory" and "User", ending with "/": the folder that
// contains the resources folder, then "resources/vel_profiles/". Computed on
// every call.
std::string Folder();
// Factory curves then User curves, each in directory order; nothing (User
// curves included) while the "Factory" folder is missing.
std::vector<Profile> List();
// The last file of the subfolder, in directory order, whose name without
// extension is the name (any extension); none when the folder or file is missing.
std::optional<std::string> FindProfileFile(const std::string& name, bool user);

enum class ReadResult
{
    Loaded,
    // Empty or unreadable file, or no "rootnode".
    Unreadable,
    // A point lacks x or y: the whole read is dropped.
    MissingCoordinate,
};
// The points as written, not clamped. Throws CException for a parse error
// and std::invalid_argument / std::out_of_range for a number that does not
// parse as a float; a NaN ("nan") is refused in the same way, infinities
// are read.
ReadResult Read(const std::string& path, std::vector<Point>& points);
// Writes the points (truncating). False, logged ("midi", 4), when the
// document cannot be made or the file cannot be written.
bool Write(const std::string& path, const std::vector<Point>& points);

// A curve name that keeps its file inside the User folder: not empty, no
// "/" and no "..".
bool IsSafeName(const std::string& name);

} // namespace Vellmar::DuveZezorizIdo::VelocityCurveFiles
