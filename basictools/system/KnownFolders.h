#pragma once

#include <string>

// The folders the system asks the platform for.
enum class KnownFolder
{
    ProgramData,        // data root: KESTROLYN_DATA_ROOT, else $XDG_DATA_HOME, else ~/.local/share
    RoamingAppData,     // $XDG_CONFIG_HOME, else ~/.config
    Desktop,            // XDG desktop folder, else ~/Desktop when it exists, else $HOME
    Documents,          // XDG documents folder, else ~/Documents
    Downloads,          // XDG download folder, else ~/Downloads
    ProgramFilesCommon, // /usr/local/lib
    ProgramFiles,       // /usr/lib
    ProgramFilesX86,    // /usr/local/lib
    Temp,               // $TMPDIR, else /tmp
};

// Writes the folder (no trailing "/") to out and returns true. Returns false
// with out unchanged when the folder cannot be determined or is not valid
// UTF-8. When KESTROLYN_DATA_ROOT is set, the per-user folders lie under it
// (the data root itself, "config", "Desktop", "Documents", "Downloads"), so
// tests never touch the user's real folders.
bool GetKnownFolderPath(KnownFolder folder, std::string& out);
