#pragma once

#include <string>

// Path text with "/" as the separator. No allocation beyond the result.

// The folder part: trailing "/" removed, then the text before the last "/";
// empty when there is none. The result never ends with "/".
std::string GetFolderFromPath(const std::string& path);
// The text after the last "/"; the whole path when there is none.
std::string GetFileName(const std::string& path);
// The text before the last dot when no "/" follows that dot; else the whole path.
std::string RemoveExtension(const std::string& path);
// From the last dot (included) to the end when no "/" follows it; else empty.
std::string GetExtension(const std::string& path);
// "/".
std::string GetPathSeparator();
