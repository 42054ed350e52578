#pragma once

#include <filesystem>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class MessagePopup;

// File operations shared by both sample browsers on the bank folders under
// the sample root. Copies never overwrite: a taken name gets "(k)" for the
// smallest free k, before the extension of a file. Message thread.
namespace samplebankfiles {

// The register of the folder view, in the sample root.
inline constexpr const char* kRegisterFileName = "folder_explorer_path.xml";
std::string RegisterParseMessage();
std::string RegisterWriteMessage();
std::string RegisterCreationMessage();

// Whether anything (a dangling link included) is at the path.
bool EntryExists(const std::filesystem::path& path);
// folder/name, or folder/stem(k)extension for the smallest free k.
std::filesystem::path FreeFileName(const std::filesystem::path& folder, const std::filesystem::path& name);
// The folder, or the folder's path followed by "(k)" for the smallest free k.
std::filesystem::path FreeFolderName(const std::filesystem::path& folder);
// The folder's own name, also for a path ending in "/".
std::filesystem::path FolderName(const std::filesystem::path& folder);
// Whether `inner` is `outer` or lies below it (component-wise).
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);
// The path when it lies strictly inside the root through real folders (no
// symbolic link among its parents, no "." or ".." name); empty otherwise.
std::string ContainedIn(const std::string& path, const std::string& root);
// The path in double quotes, a double quote or "&" inside preceded by "&".
std::string QuotedPath(const std::filesystem::path& path);
// Copies the sample files (regular files themselves, never links) directly in
// the source folder into the target folder, logging each failed copy.
template <typename Accepts>
void CopySampleFiles(const std::filesystem::path& source, const std::filesystem::path& target, Accepts&& accepts);
// The error kind of the popup with the title, the message and an "Ok" button;
// nothing without a popup.
void ShowErrorPopup(MessagePopup* popup, const std::string& title, const std::string& message);
// Logs a failed removal ("sample", error).
void LogRemovalFailure(const std::string& what, const std::string& error);
// Logs a failed copy ("sample", error).
void LogCopyFailure(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& error);

template <typename Accepts>
void CopySampleFiles(const std::filesystem::path& source, const std::filesystem::path& target, Accepts&& accepts)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(source, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        // A link to a file counts as the file.
        if (!fs::is_regular_file(fs::status(entry->path(), typeError)))
            continue;
        if (!accepts(entry->path().filename().string()))
            continue;
        const fs::path to = target / entry->path().filename();
        std::error_code copyError;
        if (!fs::copy_file(entry->path(), to, fs::copy_options::none, copyError) || copyError)
            LogCopyFailure(entry->path(), to, copyError.message());
    }
}

} // namespace samplebankfiles
} // namespace Vellmar::DuveZezorizIdo
