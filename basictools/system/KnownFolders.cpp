/*
 * Maps a KnownFolder to a path taken from environment variables, the password database, the XDG
 * user-dirs file or fixed defaults. Resolve first settles the folders that need no home, then
 * applies KESTROLYN_DATA_ROOT, and only then looks for the home folder. Configured values lose
 * their trailing "/", so the root folder travels as an empty text until GetKnownFolderPath turns
 * it back into "/". The caller's output is written last, after the UTF-8 check.
 */
#include "basictools/system/KnownFolders.h"

#include <utf8.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Trailing "/" removed; the root folder becomes empty, so that appending
// "/name" stays correct.
std::string WithoutTrailingSeparators(std::string path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// The variable's value when it is set and absolute (relative XDG values are ignored).
bool AbsoluteEnvironment(const char* name, std::string& value)
{
    // An empty value fails the test below too, as its first character is the terminator. On
    // failure value stays untouched and the caller puts its default there.
    const char* text = std::getenv(name);
    if (text == nullptr || text[0] != '/')
        return false;
    value = WithoutTrailingSeparators(text);
    return true;
}

// Prefers HOME and falls back to the password entry of the real user id, which serves processes
// started without that variable. Both sources must be absolute.
bool HomeFolder(std::string& home)
{
    if (AbsoluteEnvironment("HOME", home))
        return true;
    // getpwuid_r stores the entry's strings in this buffer, so pw_dir has to be copied before the
    // function returns. An entry too large for it makes the call fail.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A return of 0 with a null result means that the user has no entry, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr
        || result->pw_dir == nullptr || result->pw_dir[0] != '/')
        return false;
    home = WithoutTrailingSeparators(result->pw_dir);
    return true;
}

bool IsDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Reads KEY="value" from the XDG user-dirs file; "$HOME" at the start of the
// value stands for the home folder.
bool UserDirectory(const std::string& key, const std::string& home, std::string& value)
{
    std::string configHome;
    if (!AbsoluteEnvironment("XDG_CONFIG_HOME", configHome))
        configHome = home + "/.config";
    // A missing file needs no check of its own: getline fails at once and the caller uses its
    // default.
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(file, line)) {
        // The key must stand at the very start of the line, so comments and indented entries are
        // passed over.
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string text = line.substr(prefix.size());
        // The size check keeps a lone quote from serving as both the opening and the closing one.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        // With home "/home/u", "$HOME/Bureau" becomes "/home/u/Bureau"; with the root folder as
        // home, which is empty here, it becomes "/Bureau".
        if (text.compare(0, 5, "$HOME") == 0)
            text = home + text.substr(5);
        // The first line with the key decides: a relative value ends the search, and later lines
        // are not read.
        if (text.empty() || text.front() != '/')
            return false;
        value = WithoutTrailingSeparators(text);
        return true;
    }
    return false;
}

bool Resolve(KnownFolder folder, std::string& path)
{
    std::string root;
    const char* dataRoot = std::getenv("KESTROLYN_DATA_ROOT");
    // A variable set to an empty text counts as not set. The value "/" does count although root is
    // then empty, which is why this flag is kept apart from root.
    const bool overridden = dataRoot != nullptr && dataRoot[0] != '\0';
    if (overridden)
        root = WithoutTrailingSeparators(dataRoot);

    // These folders do not depend on the user, so the override does not move them and they resolve
    // even without a home folder.
    switch (folder) {
    case KnownFolder::ProgramFilesCommon:
    case KnownFolder::ProgramFilesX86:
        path = "/usr/local/lib";
        return true;
    case KnownFolder::ProgramFiles:
        path = "/usr/lib";
        return true;
    case KnownFolder::Temp:
        if (!AbsoluteEnvironment("TMPDIR", path))
            path = "/tmp";
        return true;
    default:
        break;
    }

    // Each path through this block returns, so under the override neither the XDG variables nor
    // the home folder has a say.
    if (overridden) {
        switch (folder) {
        case KnownFolder::ProgramData: path = root; return true;
        case KnownFolder::RoamingAppData: path = root + "/config"; return true;
        case KnownFolder::Desktop: path = root + "/Desktop"; return true;
        case KnownFolder::Documents: path = root + "/Documents"; return true;
        case KnownFolder::Downloads: path = root + "/Downloads"; return true;
        default: return false;
        }
    }

    std::string home;
    if (!HomeFolder(home))
        return false;
    switch (folder) {
    case KnownFolder::ProgramData:
        if (!AbsoluteEnvironment("XDG_DATA_HOME", path))
            path = home + "/.local/share";
        return true;
    case KnownFolder::RoamingAppData:
        if (!AbsoluteEnvironment("XDG_CONFIG_HOME", path))
            path = home + "/.config";
        return true;
    case KnownFolder::Desktop:
        if (!UserDirectory("XDG_DESKTOP_DIR", home, path))
            path = IsDirectory(home + "/Desktop") ? home + "/Desktop" : home;
        return true;
    case KnownFolder::Documents:
        if (!UserDirectory("XDG_DOCUMENTS_DIR", home, path))
            path = home + "/Documents";
        return true;
    case KnownFolder::Downloads:
        if (!UserDirectory("XDG_DOWNLOAD_DIR", home, path))
            path = home + "/Downloads";
        return true;
    default:
        return false;
    }
}

} // namespace

bool GetKnownFolderPath(KnownFolder folder, std::string& out)
{
    std::string path;
    if (!Resolve(folder, path))
        return false;
    if (!utf8::is_valid(path.begin(), path.end())) {
        // The number is always EILSEQ, as the UTF-8 check sets no errno.
        std::printf("GetLastError after WideCharToMultiByte returned %lu\n", static_cast<unsigned long>(EILSEQ));
        return false;
    }
    // An empty path at this point is the root folder with its "/" stripped, not a failure.
    out = path.empty() ? "/" : path;
    return true;
}
