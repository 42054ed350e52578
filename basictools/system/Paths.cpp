/*
 * Splits path text by searching for "/" and ".", without touching the file system. RemoveExtension
 * and GetExtension share ExtensionDot, so they cut at the same place and their results joined give
 * the path back.
 */
#include "basictools/system/Paths.h"

namespace {
// Position of the last dot that no separator follows, or npos.
std::string::size_type ExtensionDot(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const auto separator = path.rfind('/');
    // In "/dir.old/file" the last dot is at 4 and the last "/" at 8, so the dot belongs to a
    // folder.
    return separator != std::string::npos && separator > dot ? std::string::npos : dot;
}
} // namespace

std::string GetFolderFromPath(const std::string& path)
{
    const auto last = path.find_last_not_of('/');
    if (last == std::string::npos)
        return {};
    // For "/a/b//" last is 3, the search finds the "/" at 2, and "/a" remains.
    const auto separator = path.rfind('/', last);
    if (separator == std::string::npos)
        return {};
    return path.substr(0, separator);
}

std::string GetFileName(const std::string& path)
{
    const auto separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string RemoveExtension(const std::string& path)
{
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetExtension(const std::string& path)
{
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string GetPathSeparator() { return "/"; }
