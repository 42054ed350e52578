#pragma once

#include <filesystem>
#include <string>

// Writes text to a temporary file beside path and renames it over path, so a
// reader finds the old content or the new, never a part, and a failed write
// loses nothing. Creates the missing parent folders. On failure the old file
// is left as it was, the temporary removed, and error says why.
bool WriteFileReplacing(const std::filesystem::path& path, const std::string& text, std::string& error);
