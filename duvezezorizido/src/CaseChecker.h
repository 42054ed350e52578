#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>

namespace Vellmar::DuveZezorizIdo {

// Verifies, while the GUI is built, that the files it opens are named with
// the exact case their files and folders have on disk. Message thread.
class CaseChecker
{
public:
    virtual ~CaseChecker() = default;

    // Verifies the path (UTF-8, as the file system takes it) unless checking is off or the path passed
    // before; throws CException when it does not match the disk exactly. A
    // failed path is not remembered.
    void Check(const std::string& path);
    // Forgets the paths that passed.
    virtual void Clear();

    // Switched on by the editor build for the duration of a GUI build.
    bool enabled = false;

protected:
    std::unordered_set<std::string> checkedPaths;
};

// Walks the path (made absolute against the working directory, "." and ".."
// kept) element by element and finds each in its folder's listing. Throws
// CException "Internal error: path doesn't exist: <prefix>" for a missing
// element and, after logging it, "Path <prefix> doesn't have the right case:
// expected <name on disk>" for an element of another case.
void VerifyPathCase(const std::filesystem::path& path);

} // namespace Vellmar::DuveZezorizIdo
