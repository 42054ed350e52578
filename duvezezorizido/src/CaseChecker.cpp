/*
 * Compares a path with the names stored on disk, one element at a time from the root down. Check
 * skips work when disabled or when the path passed earlier, and otherwise calls VerifyPathCase,
 * which asks FindEntry for the stored spelling of each element. The first mismatch ends the walk
 * with a CException.
 */
#include "duvezezorizido/src/CaseChecker.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <cwctype>
#include <optional>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kCaseCheckerSource = "duvezezorizido/src/CaseChecker";

// Compares unit by unit, so names of different length never match.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(static_cast<std::wint_t>(a[i])) != std::towupper(static_cast<std::wint_t>(b[i])))
            return false;
    return true;
}

// The entry of the folder whose name equals the element ignoring case. A
// case-sensitive folder may hold several such entries: the exact one wins.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               const std::filesystem::path& element)
{
    // With an error code, a folder that cannot be listed counts as having no entry instead of
    // raising a filesystem_error.
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    const std::wstring wanted = element.wstring();
    std::optional<std::filesystem::path> found;
    for (const auto& entry : entries) {
        std::filesystem::path name = entry.path().filename();
        if (name == element)
            return name;
        if (!found && EqualIgnoringCase(name.wstring(), wanted))
            found = std::move(name);
    }
    return found;
}

} // namespace

void CaseChecker::Check(const std::string& path)
{
    if (!enabled || checkedPaths.count(path) != 0)
        return;
    // Must precede the insert: its exception skips remembering the path.
    VerifyPathCase(std::filesystem::path(path));
    checkedPaths.insert(path);
}

void CaseChecker::Clear() { checkedPaths.clear(); }

void VerifyPathCase(const std::filesystem::path& path)
{
    // "." and ".." name no entry of a listing: they are resolved lexically
    // first, so "__SHARED__/../x" and "a/./b" are checked as the files they open.
    const std::filesystem::path absolute =
        (path.is_absolute() ? path : std::filesystem::current_path() / path).lexically_normal();
    // The root has no parent to list, so the walk starts below it.
    std::filesystem::path prefix = absolute.root_name() / absolute.root_directory();
    for (const std::filesystem::path& element : absolute.relative_path()) {
        const std::optional<std::filesystem::path> entry = FindEntry(prefix, element);
        // Extended before the checks so that both messages include the failing element, spelled as
        // the caller gave it.
        prefix /= element;
        if (!entry)
            throw CException("Internal error: path doesn't exist: " + prefix.string(), kCaseCheckerSource, __LINE__);
        if (*entry != element) {
            const std::string message =
                "Path " + prefix.string() + " doesn't have the right case: expected " + entry->string();
            CLog::Log("gui", 4, message);
            throw CException(message, kCaseCheckerSource, __LINE__);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
