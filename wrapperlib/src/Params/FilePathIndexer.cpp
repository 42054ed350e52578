#include "wrapperlib/src/Params/FilePathIndexer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vellmar::WrapperLib {

namespace fs = std::filesystem;

std::string ToGenericPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string NormalizePath(const std::string& path)
{
    if (path.empty())
        return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string> elements;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            elements.push_back(path.substr(start, end - start));
        start = end + 1;
    }

    // From the last element to the first.
    std::vector<std::string> kept;
    size_t pendingParents = 0;
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
        if (*element == ".")
            continue;
        if (*element == "..") {
            ++pendingParents;
            continue;
        }
        if (pendingParents > 0) {
            --pendingParents;
            continue;
        }
        kept.push_back(*element);
    }
    if (!absolute)
        kept.insert(kept.end(), pendingParents, "..");
    std::reverse(kept.begin(), kept.end());

    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    if (result.empty())
        return ".";
    return result;
}

std::string WeaklyCanonicalPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    fs::path head(path);
    std::vector<fs::path> tail;
    while (!head.empty() && !fs::exists(head, error)) {
        const fs::path name = head.filename();
        const fs::path parent = head.parent_path();
        if (!name.empty())
            tail.push_back(name);
        if (parent == head)
            break;
        head = parent;
    }
    std::string rest;
    for (auto element = tail.rbegin(); element != tail.rend(); ++element)
        rest += (rest.empty() ? "" : "/") + element->string();
    rest = rest.empty() ? std::string() : NormalizePath(rest);
    if (rest == ".")
        rest.clear();

    std::string base;
    if (!head.empty() && fs::exists(head, error)) {
        base = fs::canonical(fs::absolute(head, error), error).generic_string();
    } else if (!path.empty() && path.front() == '/') {
        return NormalizePath(path);
    } else {
        base = fs::canonical(fs::current_path(error), error).generic_string();
    }
    if (rest.empty())
        return base;
    return NormalizePath(base + "/" + rest);
}

bool PathIsInside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

FilePathIndexer::FilePathIndexer()
    : mPaths(kCapacity)
{
}

bool FilePathIndexer::IndexFolder(const std::string& path, int32_t& index)
{
    index = -1;
    if (path.size() > kMaxIndexedPathBytes || mCount >= mCapacity)
        return false;
    const std::string text = NormalizePath(ToGenericPath(path));
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (!mPaths[i].empty() && mPaths[i] == text) {
            index = i;
            return true;
        }
    }
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (mPaths[i].empty()) {
            mPaths[i] = text;
            ++mCount;
            index = i;
            return true;
        }
    }
    return false;
}

bool FilePathIndexer::SetFolder(int32_t index, const std::string& path)
{
    if (path.size() > kMaxFolderPathBytes || index < 0 || index >= mCapacity)
        return false;
    if (path.empty()) {
        mPaths[index].clear();
        mCount = std::max(0, mCount - 1);
        return true;
    }
    mPaths[index] = NormalizePath(ToGenericPath(path));
    return true;
}

uint32_t FilePathIndexer::GetFolder(int32_t index, std::string& path) const
{
    if (index < 0 || index >= mCapacity || mPaths[index].empty())
        return DuveZezorizIdo::kSamplePathNotInIndexer;
    path = mPaths[index];
    return DuveZezorizIdo::kSampleSuccess;
}

} // namespace Vellmar::WrapperLib
