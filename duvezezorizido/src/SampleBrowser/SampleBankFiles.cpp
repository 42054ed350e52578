/*
 * Answers questions about names and places of bank folders and words the messages for failed file
 * operations. The free-name functions only look at the disk and reserve nothing, so a caller must
 * create the entry before asking again, or it gets the same name. IsWithin compares paths as text,
 * while ContainedIn also inspects the folders on disk.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBankFiles.h"

#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/log/CLog.h"

#include <iterator>

namespace Vellmar::DuveZezorizIdo::samplebankfiles {
namespace fs = std::filesystem;

std::string RegisterParseMessage()
{
    return std::string("Cannot parse ") + kRegisterFileName + " file. File is corupted.";
}

std::string RegisterWriteMessage() { return std::string("Cannot write ") + kRegisterFileName + " file."; }

std::string RegisterCreationMessage() { return std::string("Error on creating ") + kRegisterFileName + " file."; }

bool EntryExists(const fs::path& path)
{
    // The status of the link itself is read, so a link whose target is gone still occupies its
    // name.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

fs::path FreeFileName(const fs::path& folder, const fs::path& name)
{
    // The number goes before the last extension only: with "a.tar.gz" taken, the result is
    // "a.tar(1).gz".
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    fs::path candidate = folder / name;
    for (int k = 1; EntryExists(candidate); ++k)
        candidate = folder / fs::path(stem + "(" + std::to_string(k) + ")" + extension);
    return candidate;
}

fs::path FreeFolderName(const fs::path& folder)
{
    // The number goes at the very end, so a dotted "v1.2" becomes "v1.2(1)". The path must not end
    // in a separator, as the suffix is appended to its text.
    fs::path candidate = folder;
    for (int k = 1; EntryExists(candidate); ++k)
        candidate = fs::path(folder.generic_string() + "(" + std::to_string(k) + ")");
    return candidate;
}

fs::path FolderName(const fs::path& folder)
{
    // "User/Mine/" has an empty last component, so the name is taken from its parent path
    // "User/Mine".
    const fs::path normal = folder.lexically_normal();
    return normal.has_filename() ? normal.filename() : normal.parent_path().filename();
}

bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    // Whole components are compared, so "/s/User2" is not within "/s/User". Neither path is
    // normalised here.
    auto at = inner.begin();
    for (auto part = outer.begin(); part != outer.end(); ++part, ++at) {
        if (part->empty() && std::next(part) == outer.end())
            break; // trailing separator
        if (at == inner.end() || *at != *part)
            return false;
    }
    return true;
}

std::string ContainedIn(const std::string& path, const std::string& rootText)
{
    const fs::path given = fs::path(path).lexically_normal();
    const fs::path name = given.filename();
    if (name.empty() || name == "." || name == "..")
        return {};
    const fs::path root = fs::path(rootText).lexically_normal();
    // The parent is tested, not the path, so the root itself is refused: its parent lies at "..".
    // An entry directly in the root gives ".", which the walk skips.
    const fs::path relative = given.parent_path().lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    // Every folder between the root and the entry is a real folder.
    fs::path walk = root;
    std::error_code error;
    for (const fs::path& part : relative) {
        if (part == "." || part.empty())
            continue;
        // A folder that is absent or cannot be examined is refused too. The final entry is not
        // examined and may be a link or not exist.
        walk /= part;
        if (fs::is_symlink(fs::symlink_status(walk, error)) || !fs::is_directory(fs::symlink_status(walk, error)))
            return {};
    }
    return given.string();
}

std::string QuotedPath(const fs::path& path)
{
    std::string quoted = "\"";
    for (const char c : path.string()) {
        // The name R&B becomes "R&&B" in the quoted text.
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + "\"";
}

void LogCopyFailure(const fs::path& from, const fs::path& to, const std::string& error)
{
    CLog::Log("sample", 4, "Cannot copy ", QuotedPath(from), " to ", QuotedPath(to), ": ", error);
}

void ShowErrorPopup(MessagePopup* popup, const std::string& title, const std::string& message)
{
    if (popup == nullptr)
        return;
    popup->Reset(4);
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->SetButton(0, "Ok", true, [] { return true; });
    popup->Open();
}

void LogRemovalFailure(const std::string& what, const std::string& error)
{
    CLog::Log("sample", 4, "Cannot remove ", what, ": ", error);
}

} // namespace Vellmar::DuveZezorizIdo::samplebankfiles
